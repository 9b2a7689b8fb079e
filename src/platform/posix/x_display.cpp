#include "platform/posix/x_display.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/posix/deadline_poll.h"
#include "platform/posix/socket_fd.h"

namespace zembrock {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned long kFirstTcpPort = 6000;
constexpr unsigned long kLastTcpPort = 65535;
constexpr const char* kSocketFilePrefix = "/tmp/.X11-unix/X";
// The X protocol's opening request: byte order 'l' (little-endian), protocol version 11.0, no
// authorization name and no authorization data.
constexpr std::array<char, 12> kOpeningRequest = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first byte of the server's answer is Failed (0), Success (1) or Authenticate (2).
constexpr unsigned char kLastAnswerStatus = 2;

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool Connect(int fd, const sockaddr* address, socklen_t length, SteadyClock::time_point deadline) {
    int result = 0;
    while ((result = connect(fd, address, length)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        return true;
    }
    // A Unix socket whose queue is full (EAGAIN) belongs to a server that takes no connections.
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, deadline)) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof(error);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool AnswersOpeningRequest(int fd, SteadyClock::time_point deadline) {
    // A new connection's buffer takes these few bytes at once.
    if (send(fd, kOpeningRequest.data(), kOpeningRequest.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(kOpeningRequest.size())) {
        return false;
    }
    for (;;) {
        unsigned char status = 0;
        const ssize_t got = recv(fd, &status, 1, 0);
        if (got == 1) {
            return status <= kLastAnswerStatus;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLIN, deadline)) {
            continue;
        }
        return false;
    }
}

// Whether the server at one address answers; nullopt when no connection could be made there, so
// that the next address is tried, as Xlib tries them.
std::optional<bool> AnswerAt(int family, const sockaddr* address, socklen_t length,
                             SteadyClock::time_point deadline) {
    const SocketFd socketFd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socketFd.Get() < 0 || !Connect(socketFd.Get(), address, length, deadline)) {
        return std::nullopt;
    }
    return AnswersOpeningRequest(socketFd.Get(), deadline);
}

std::optional<bool> AnswerAtSocket(const std::string& path, SteadyClock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(static_cast<char*>(address.sun_path), path.data(), path.size());
    // An abstract name counts its bytes exactly; a file name ends with its NUL.
    const std::size_t nameBytes = path.front() == '\0' ? path.size() : path.size() + 1;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*
    return AnswerAt(AF_UNIX, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + nameBytes), deadline);
}

// The name is looked up before the deadline counts: the resolver keeps its own time-outs.
std::optional<bool> AnswerAtHost(const std::string& host, std::uint16_t port,
                                 SteadyClock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    std::optional<bool> answered;
    for (const addrinfo* entry = found; entry != nullptr && !answered; entry = entry->ai_next) {
        answered = AnswerAt(entry->ai_family, entry->ai_addr, entry->ai_addrlen, deadline);
    }
    freeaddrinfo(found);
    return answered;
}

}  // namespace

std::optional<XDisplayAddress> ParseXDisplay(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string_view host = std::string_view(display).substr(0, colon);
    const std::string_view rest = std::string_view(display).substr(colon + 1);
    const std::string_view number = rest.substr(0, rest.find('.'));
    const bool screenGiven = number.size() < rest.size();
    if (!IsDigits(number) || (screenGiven && !IsDigits(rest.substr(number.size() + 1))) ||
        (!host.empty() && host.back() == ':')) {
        return std::nullopt;
    }
    std::string_view protocol;
    if (const std::size_t slash = host.rfind('/'); slash != std::string_view::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    unsigned long value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    const bool tcpPossible = value <= kLastTcpPort - kFirstTcpPort;
    XDisplayAddress address;
    if (tcpPossible) {
        address.tcpPort = static_cast<std::uint16_t>(kFirstTcpPort + value);
    }
    if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
        const std::string file = kSocketFilePrefix + std::to_string(value);
        address.socketPaths = {std::string(1, '\0') + file, file};
        if (protocol.empty() && host.empty() && tcpPossible) {
            address.tcpHost = "localhost";
        }
        return address;
    }
    if (!tcpPossible ||
        (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")) {
        return std::nullopt;
    }
    address.tcpHost = host.empty() ? std::string("localhost") : std::string(host);
    return address;
}

bool XDisplayAnswers(const std::string& display, std::uint32_t boundMs) {
    const std::optional<XDisplayAddress> address = ParseXDisplay(display);
    if (!address) {
        return false;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(boundMs);
    for (const std::string& path : address->socketPaths) {
        if (const std::optional<bool> answered = AnswerAtSocket(path, deadline)) {
            return *answered;
        }
    }
    return !address->tcpHost.empty() &&
           AnswerAtHost(address->tcpHost, address->tcpPort, deadline).value_or(false);
}

}  // namespace zembrock
