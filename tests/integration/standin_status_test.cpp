// The stand-in server's answer to the status query, as the Server Status page's Refresh Status
// gets it: a real UDP exchange with the server the control panel started and configured.

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/server_status.h"
#include "support/standin_fixture.h"

namespace zembrock {
namespace {

using testing::ElementsAre;

constexpr int kAnswerTimeoutMs = 3000;
// Long enough for an answer from loopback to come back many times over.
constexpr int kSilenceMs = 300;

#ifdef _WIN32
using Socket = SOCKET;
using Length = int;  // of a datagram
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket socket) {
    closesocket(socket);
}
#else
using Socket = int;
using Length = std::size_t;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket socket) {
    close(socket);
}
#endif

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A UDP socket on an ephemeral loopback port, as a query slot of the control panel.
class QuerySocket {
public:
    QuerySocket() {
#ifdef _WIN32
        WSADATA data{};
        m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in local = Loopback(0);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's address type
        if (m_socket != kNoSocket &&
            bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
            CloseSocket(m_socket);
            m_socket = kNoSocket;
        }
    }
    ~QuerySocket() {
        if (m_socket != kNoSocket) {
            CloseSocket(m_socket);
        }
#ifdef _WIN32
        if (m_started) {
            WSACleanup();
        }
#endif
    }
    QuerySocket(const QuerySocket&) = delete;
    QuerySocket& operator=(const QuerySocket&) = delete;
    QuerySocket(QuerySocket&&) = delete;
    QuerySocket& operator=(QuerySocket&&) = delete;

    bool Valid() const {
        return m_socket != kNoSocket;
    }

    bool Send(std::string_view bytes, std::uint16_t port) const {
        const sockaddr_in target = Loopback(port);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's address type
        const auto sent = sendto(m_socket, bytes.data(), static_cast<Length>(bytes.size()), 0,
                                 reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
    }

    // The next datagram to arrive within timeoutMs; nullopt when none does.
    std::optional<std::string> Receive(int timeoutMs) const {
#ifdef _WIN32
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        if (select(0, &readable, nullptr, nullptr, &timeout) != 1) {
            return std::nullopt;
        }
#else
        pollfd entry{m_socket, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) != 1) {
            return std::nullopt;
        }
#endif
        std::string buffer(65536, '\0');
        const auto size = recv(m_socket, buffer.data(), static_cast<Length>(buffer.size()), 0);
        if (size < 0) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(size));
        return buffer;
    }

private:
#ifdef _WIN32
    bool m_started = false;
#endif
    Socket m_socket = kNoSocket;
};

// A server the control panel started with the fixture's free query port and its own settings,
// with two clients of the stand-in's fixed list and one more.
class StandinStatusTest : public test::StandinFixture {
protected:
    void SetUp() override {
        StandinFixture::SetUp();
        ASSERT_TRUE(m_query.Valid());
        m_port = static_cast<std::uint16_t>(std::stoul(m_server->fields.masterPort));
        ASSERT_NE(m_port, 0U);
        m_server->fields.hostName = "^1Night ^7Ops";
        m_server->fields.maxClients = "12";
        m_server->fields.privateClients = "2";
        SetStandinOptions("--players 2 --add-player Zed +set net_ip 127.0.0.1 +set g_password secret");
        StartAndCapture();
        // The settings are pushed and the rotation started once the address is reported.
        ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->session.publicIp.empty(); }, 5));
    }

    // The server's status, read from the reply to one query.
    std::optional<ServerStatus> Query() const {
        if (!m_query.Send(kStatusQueryDatagram, m_port)) {
            return std::nullopt;
        }
        const auto reply = m_query.Receive(kAnswerTimeoutMs);
        return reply ? ParseStatusReply(*reply, 0) : std::nullopt;
    }

    std::uint16_t m_port = 0;
    QuerySocket m_query;
};

TEST_F(StandinStatusTest, ReplyTellsTheServersSettingsAndFollowsItsClients) {
    const auto status = Query();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->clients, 3);
    EXPECT_EQ(status->maxClients, 12);
    EXPECT_EQ(status->address, "127.0.0.1");
    EXPECT_EQ(status->port, m_port);
    EXPECT_EQ(std::to_string(status->secondPort), m_server->fields.serverPort);
    EXPECT_EQ(status->mapName, "mp_lambeth");  // the first map of the rotation
    EXPECT_EQ(status->hostName, "^1Night ^7Ops");
    EXPECT_EQ(status->gameTypeName, "Team Deathmatch");
    EXPECT_EQ(status->password, 1);
    EXPECT_EQ(status->privateClients, 2);
    EXPECT_EQ(status->playerLines, 3);
    EXPECT_THAT(StatusPlayers(status->statusText), ElementsAre(StatusPlayer{"Kowalski", "1250", "48"},
                                                               StatusPlayer{"^1Red Baron^7", "980", "72"},
                                                               testing::Field(&StatusPlayer::name, "Zed")));

    // A kick and a map change show in the next reply.
    m_server->console.Send("clientkick 0");
    m_server->console.Send("map mp_dome");
    const auto after = Query();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->clients, 2);
    EXPECT_EQ(after->mapName, "mp_dome");
    std::vector<std::string> names;
    for (const StatusPlayer& player : StatusPlayers(after->statusText)) {
        names.push_back(player.name);
    }
    EXPECT_THAT(names, ElementsAre("^1Red Baron^7", "Zed"));
}

TEST_F(StandinStatusTest, OnlyTheQueryItselfIsAnswered) {
    const std::string query(kStatusQueryDatagram);
    const std::vector<std::string> others = {
        "",
        "hello",
        query.substr(0, query.size() - 1),  // without its last 00
        query + "x",
        "loop" + query.substr(4),
        std::string(1000, 'L'),
    };
    for (const std::string& datagram : others) {
        SCOPED_TRACE(testing::PrintToString(datagram));
        ASSERT_TRUE(m_query.Send(datagram, m_port));
        EXPECT_FALSE(m_query.Receive(kSilenceMs).has_value());
    }
    // The server is none the worse for them.
    const auto status = Query();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->clients, 3);
}

}  // namespace
}  // namespace zembrock
