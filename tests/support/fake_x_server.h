#pragma once

// An X server as far as the opening request goes, for tests of what is decided from a display
// that answers. Linux only; header only.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>

namespace zembrock::test {

// Listens on a loopback TCP port the system hands out (X's ports are 6000 + the display number,
// and the system's ports lie above 6000) and answers every connection with a refusal, the answer
// Failed, which tells that an X server runs there. Display() names it as DISPLAY does.
class FakeXServer {
public:
    FakeXServer() : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            pipe2(m_stop.data(), O_CLOEXEC) != 0) {
            return;
        }
        // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    FakeXServer(const FakeXServer&) = delete;
    FakeXServer& operator=(const FakeXServer&) = delete;
    FakeXServer(FakeXServer&&) = delete;
    FakeXServer& operator=(FakeXServer&&) = delete;
    ~FakeXServer() {
        if (m_thread.joinable()) {
            static_cast<void>(write(m_stop[1], "x", 1));
            m_thread.join();
        }
        for (const int fd : {m_listener, m_stop[0], m_stop[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    // Empty when the server could not be set up or its port is no X port.
    std::string Display() const {
        if (!m_thread.joinable() || m_port < kFirstXPort) {
            return {};
        }
        return "127.0.0.1:" + std::to_string(m_port - kFirstXPort);
    }

private:
    static constexpr std::uint16_t kFirstXPort = 6000;

    void Serve() const {
        for (;;) {
            std::array<pollfd, 2> waits{{{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}}};
            if (poll(waits.data(), waits.size(), -1) < 0 || waits[1].revents != 0) {
                return;
            }
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                const char failed = 0;
                static_cast<void>(send(connection, &failed, 1, MSG_NOSIGNAL));
                close(connection);
            }
        }
    }

    int m_listener;
    std::array<int, 2> m_stop{-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

}  // namespace zembrock::test
