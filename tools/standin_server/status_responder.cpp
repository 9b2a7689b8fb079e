#include "standin_server/status_responder.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "browser/server_endpoint.h"
#include "browser/server_status.h"

namespace zembrock::standin {
namespace {

// The socket API's view of an IPv4 address.
sockaddr* AsAddress(sockaddr_in& address) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's address type
    return reinterpret_cast<sockaddr*>(&address);
}

// The last value the command line gives the variable; nullopt when it gives none.
std::optional<std::string> CommandLineVariable(const Options& options, std::string_view name) {
    std::optional<std::string> value;
    for (const auto& [variable, text] : options.variables) {
        if (std::equal(variable.begin(), variable.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            value = text;
        }
    }
    return value;
}

std::optional<std::uint16_t> PortNumber(const std::optional<std::string>& text) {
    std::uint16_t port = 0;
    if (!text || text->empty()) {
        return std::nullopt;
    }
    const char* const end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, port);
    if (error != std::errc{} || stop != end || port == 0) {
        return std::nullopt;
    }
    return port;
}

// The address of a dotted IPv4 text; nullopt when the text is not one.
std::optional<std::array<std::uint8_t, 4>> Octets(const std::string& dotted) {
    const auto endpoint = ParseEndpoint(dotted, "0");
    if (!endpoint) {
        return std::nullopt;
    }
    return endpoint->octets;
}

std::string Flag(bool on) {
    return on ? "1" : "0";
}

}  // namespace

QueryEndpoint QueryEndpointFor(const Options& options) {
    QueryEndpoint endpoint;
    endpoint.bindIp = CommandLineVariable(options, "net_ip").value_or("");
    endpoint.reported.port =
        PortNumber(CommandLineVariable(options, "net_masterServerPort")).value_or(std::uint16_t{0});
    endpoint.reported.secondPort = PortNumber(CommandLineVariable(options, "net_port")).value_or(0);
    const std::string& reported = endpoint.bindIp.empty() ? options.publicIp : endpoint.bindIp;
    endpoint.reported.address = Octets(reported).value_or(std::array<std::uint8_t, 4>{});
    return endpoint;
}

std::string StatusReplyFor(const StandinConsole& console, const ReplyHeader& reported) {
    // The keys a server browser reads, and a few more a real server sends.
    std::string info;
    const auto add = [&info](std::string_view key, const std::string& value) {
        info.append("\\").append(key).append("\\").append(value);
    };
    const auto addVariable = [&](std::string_view key) { add(key, console.Variable(std::string(key))); };
    addVariable("g_gametype");
    add("gamename", "IW5");
    addVariable("mapname");
    add("protocol", "19816");
    addVariable("shortversion");
    addVariable("sv_allowClientConsole");
    addVariable("sv_floodProtect");
    addVariable("sv_hostname");
    addVariable("sv_maxclients");
    addVariable("sv_privateClients");
    addVariable("sv_privateClientsForClients");
    add("sv_pure", "1");
    addVariable("sv_voice");
    addVariable("g_hardcore");
    addVariable("scr_team_fftype");
    addVariable("scr_game_allowkillcam");
    add("pswrd", Flag(!console.Variable("g_password").empty()));
    add("mod", Flag(!console.Variable("fs_game").empty()));

    std::string statusText = info + "\n";
    for (const SimulatedPlayer& player : console.Players()) {
        statusText +=
            std::to_string(player.score) + " " + std::to_string(player.pingMs) + " \"" + player.name + "\"\n";
    }

    ReplyHeader header = reported;
    const auto byte = [](std::size_t count) {
        return static_cast<std::uint8_t>(std::min<std::size_t>(count, 255));
    };
    header.clients = byte(console.Players().size());
    int maxClients = 0;
    const std::string slots = console.Variable("sv_maxclients");
    std::from_chars(slots.data(), slots.data() + slots.size(), maxClients);
    header.maxClients = byte(static_cast<std::size_t>(std::max(maxClients, 0)));
    return StatusReplyBytes(header, {console.Variable("mapname"), console.Variable("sv_hostname"),
                                     console.Variable("g_gametype"), statusText});
}

StatusResponder::StatusResponder(const StandinConsole& console, QueryEndpoint endpoint)
    : m_console(console), m_endpoint(std::move(endpoint)) {}

StatusResponder::~StatusResponder() {
    Close();
}

bool StatusResponder::Unbound(const std::string& why) {
    const std::string where = (m_endpoint.bindIp.empty() ? std::string("*") : m_endpoint.bindIp) + ":" +
                              std::to_string(m_endpoint.reported.port);
    WriteLine(stderr, "status queries are not answered: cannot listen on UDP " + where + " (" + why + ")");
    Close();
    return false;
}

#ifdef _WIN32

namespace {

SOCKET AsSocket(std::uintptr_t socket) {
    return static_cast<SOCKET>(socket);
}

std::string LastError() {
    return "error " + std::to_string(WSAGetLastError());
}

}  // namespace

bool StatusResponder::Open() {
    const auto fail = [this](const std::string& why) { return Unbound(why); };
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return fail("no Winsock");
    }
    m_started = true;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_endpoint.reported.port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!m_endpoint.bindIp.empty()) {
        address.sin_addr.s_addr = inet_addr(m_endpoint.bindIp.c_str());
        if (address.sin_addr.s_addr == INADDR_NONE) {
            return fail("net_ip is no IPv4 address");
        }
    }
    m_socket = static_cast<std::uintptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (AsSocket(m_socket) == INVALID_SOCKET) {
        return fail(LastError());
    }
    const BOOL reuse = TRUE;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API takes options as bytes
    setsockopt(AsSocket(m_socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
               sizeof(reuse));
    int boundSize = sizeof(address);
    if (bind(AsSocket(m_socket), AsAddress(address), sizeof(address)) != 0 ||
        getsockname(AsSocket(m_socket), AsAddress(address), &boundSize) != 0) {
        return fail(LastError());
    }
    m_endpoint.reported.port = ntohs(address.sin_port);
    m_event = WSACreateEvent();
    // The event selection makes the socket non-blocking.
    if (m_event == WSA_INVALID_EVENT || WSAEventSelect(AsSocket(m_socket), m_event, FD_READ) != 0) {
        return fail(LastError());
    }
    return true;
}

bool StatusResponder::AnswerWaiting() {
    if (m_event == nullptr) {
        return false;
    }
    WSANETWORKEVENTS events{};
    WSAEnumNetworkEvents(AsSocket(m_socket), m_event, &events);
    std::array<char, 64> buffer{};
    for (int k = 0; k < kDatagramsPerPass; ++k) {
        sockaddr_in sender{};
        int senderSize = sizeof(sender);
        const int size = recvfrom(AsSocket(m_socket), buffer.data(), static_cast<int>(buffer.size()), 0,
                                  AsAddress(sender), &senderSize);
        if (size < 0) {
            // A datagram larger than the buffer, or a port unreachable for an earlier reply:
            // Windows reports them here, and the next datagram may be a query.
            const int error = WSAGetLastError();
            if (error == WSAEMSGSIZE || error == WSAECONNRESET) {
                continue;
            }
            return false;
        }
        if (std::string_view(buffer.data(), static_cast<std::size_t>(size)) != kStatusQueryDatagram) {
            continue;
        }
        const std::string reply = StatusReplyFor(m_console, m_endpoint.reported);
        sendto(AsSocket(m_socket), reply.data(), static_cast<int>(reply.size()), 0, AsAddress(sender),
               senderSize);
    }
    return true;
}

void StatusResponder::Close() {
    if (AsSocket(m_socket) != INVALID_SOCKET) {
        closesocket(AsSocket(m_socket));
        m_socket = static_cast<std::uintptr_t>(INVALID_SOCKET);
    }
    if (m_event != nullptr && m_event != WSA_INVALID_EVENT) {
        WSACloseEvent(m_event);
    }
    m_event = nullptr;
    if (m_started) {
        WSACleanup();
        m_started = false;
    }
}

#else

bool StatusResponder::Open() {
    const auto fail = [this](const std::string& why) { return Unbound(why); };
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_endpoint.reported.port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!m_endpoint.bindIp.empty() && inet_pton(AF_INET, m_endpoint.bindIp.c_str(), &address.sin_addr) != 1) {
        return fail("net_ip is no IPv4 address");
    }
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        return fail(std::strerror(errno));
    }
    const int reuse = 1;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    socklen_t boundSize = sizeof(address);
    if (bind(m_socket, AsAddress(address), sizeof(address)) != 0 ||
        getsockname(m_socket, AsAddress(address), &boundSize) != 0) {
        return fail(std::strerror(errno));
    }
    m_endpoint.reported.port = ntohs(address.sin_port);
    return true;
}

bool StatusResponder::AnswerWaiting() {
    if (m_socket < 0) {
        return false;
    }
    std::array<char, 64> buffer{};
    for (int k = 0; k < kDatagramsPerPass; ++k) {
        sockaddr_in sender{};
        socklen_t senderSize = sizeof(sender);
        const ssize_t size =
            recvfrom(m_socket, buffer.data(), buffer.size(), 0, AsAddress(sender), &senderSize);
        if (size < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;  // nothing more waiting
        }
        // A datagram larger than the buffer arrives cut to its size, which is no query's.
        if (std::string_view(buffer.data(), static_cast<std::size_t>(size)) != kStatusQueryDatagram) {
            continue;
        }
        const std::string reply = StatusReplyFor(m_console, m_endpoint.reported);
        sendto(m_socket, reply.data(), reply.size(), 0, AsAddress(sender), senderSize);
    }
    return true;
}

void StatusResponder::Close() {
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

#endif

}  // namespace zembrock::standin
