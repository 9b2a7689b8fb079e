#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zembrock {

// Where the X server of a DISPLAY value listens, read as Xlib reads "[protocol/][host]:number[.screen]":
// a display of this machine (no host, or "unix") by its Unix sockets, Linux's abstract one first,
// then the file in /tmp/.X11-unix, and by TCP on this machine when no protocol is named; another
// host's display by TCP alone. TCP port 6000 + number.
struct XDisplayAddress {
    std::vector<std::string> socketPaths;  // a path that begins with a NUL byte is an abstract socket
    std::string tcpHost;                   // empty: not reached by TCP
    std::uint16_t tcpPort = 0;

    bool operator==(const XDisplayAddress&) const = default;
};

// nullopt for a value that names no display: no number after the colon, a DECnet name
// ("host::0"), a protocol other than unix, tcp, inet or inet6.
std::optional<XDisplayAddress> ParseXDisplay(const std::string& display);

// True when an X server answers at the display within boundMs: it takes a connection and answers
// the X protocol's opening request. Any answer counts, a refusal too: the server runs (Wine brings
// the credentials this check does not send). False for a value that names no display, a socket
// nobody listens on, and a server that takes the connection but does not answer (a stopped one).
bool XDisplayAnswers(const std::string& display, std::uint32_t boundMs);

}  // namespace zembrock
