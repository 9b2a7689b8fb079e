#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zembrock {

// One UDP endpoint of the server browser's query slots. While open it is aimed at one remote
// host and port, sends from an ephemeral local port, and hands every datagram that arrives from
// there, whole, to the handler it was created with, on the user-interface thread. A closed
// endpoint drops whatever arrives.
class UdpSlot {
public:
    virtual ~UdpSlot() = default;
    // Harmless when the endpoint is not open.
    virtual void Close() = 0;
    // Aims the endpoint at host (dotted IPv4 or a name) and port; false when that is impossible
    // (a host that does not resolve), the endpoint then stays closed.
    virtual bool Open(const std::string& host, std::uint16_t port) = 0;
    // Sends one datagram to the remote of an open endpoint; false when it did not leave.
    virtual bool Send(std::string_view datagram) = 0;
};

// Receives one whole datagram of a slot.
using DatagramHandler = std::function<void(std::string_view datagram)>;

// Creates the query slots' endpoints, closed.
class UdpSlotFactory {
public:
    virtual ~UdpSlotFactory() = default;
    virtual std::unique_ptr<UdpSlot> CreateUdpSlot(DatagramHandler onDatagram) = 0;
};

}  // namespace zembrock
