#include "support/free_udp_port.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zembrock::test {

std::uint16_t FreeUdpPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's address type
    auto* generic = reinterpret_cast<sockaddr*>(&address);
#ifdef _WIN32
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return 0;
    }
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    int size = sizeof(address);
    const bool bound = socket != INVALID_SOCKET && bind(socket, generic, sizeof(address)) == 0 &&
                       getsockname(socket, generic, &size) == 0;
    if (socket != INVALID_SOCKET) {
        closesocket(socket);
    }
    WSACleanup();
#else
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    socklen_t size = sizeof(address);
    const bool bound = socket >= 0 && bind(socket, generic, sizeof(address)) == 0 &&
                       getsockname(socket, generic, &size) == 0;
    if (socket >= 0) {
        close(socket);
    }
#endif
    return bound ? ntohs(address.sin_port) : std::uint16_t{0};
}

}  // namespace zembrock::test
