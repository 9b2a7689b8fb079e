// The browser's network ports over Qt's sockets, against peers on loopback.

#include "app/qt_network.h"

#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "browser/query_slots.h"
#include "platform/system_clock.h"
#include "support/status_reply_builder.h"

namespace zembrock {
namespace {

constexpr int kPatienceMs = 5000;

std::string Bytes(const QByteArray& bytes) {
    return bytes.toStdString();
}

// A game server's stand-in on loopback: it answers every datagram with the reply it is given.
class UdpPeer {
public:
    UdpPeer() {
        m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                received.push_back(Bytes(datagram.data()));
                sender = static_cast<std::uint16_t>(datagram.senderPort());
                if (!reply.empty()) {
                    m_socket.writeDatagram(QByteArray::fromStdString(reply), datagram.senderAddress(),
                                           sender);
                }
            }
        });
    }
    std::uint16_t Port() const { return m_socket.localPort(); }
    // A datagram from this peer to the last one that wrote to it.
    void WriteBack(const char* bytes) {
        m_socket.writeDatagram(QByteArray(bytes), QHostAddress::LocalHost, sender);
    }

    std::string reply;
    std::vector<std::string> received;
    std::uint16_t sender = 0;

private:
    QUdpSocket m_socket;
};

TEST(QtUdpSlotTest, HearsOnlyTheRemoteItIsAimedAtAndOnlyWhileOpen) {
    UdpPeer peer;
    peer.reply = std::string(65000, 'r');  // near the largest datagram: it arrives whole
    std::vector<std::string> heard;
    QtUdpSlot slot([&](std::string_view datagram) { heard.emplace_back(datagram); });
    ASSERT_TRUE(slot.Open("127.0.0.1", peer.Port()));
    ASSERT_TRUE(slot.Send("query"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, kPatienceMs));
    EXPECT_EQ(peer.received, std::vector<std::string>{"query"});
    EXPECT_EQ(heard, std::vector<std::string>{peer.reply});

    // A stranger writing to the slot's port is not heard; nor is the remote once it is closed.
    QUdpSocket stranger;
    stranger.writeDatagram(QByteArray("garbage"), QHostAddress::LocalHost, peer.sender);
    QTest::qWait(200);
    slot.Close();
    peer.WriteBack("late");
    QTest::qWait(200);
    EXPECT_EQ(heard.size(), 1U);
    EXPECT_FALSE(slot.Send("query"));
    EXPECT_FALSE(slot.Open("", peer.Port()));
}

// A query given up unanswered: its reply, coming after the next query to the same server went
// out, never passes for the answer to that one.
TEST(QtUdpSlotTest, LateReplyToAQueryGivenUpIsNotTakenForTheNextOne) {
    UdpPeer peer;
    std::vector<std::string> heard;
    QtUdpSlot slot([&](std::string_view datagram) { heard.emplace_back(datagram); });
    ASSERT_TRUE(slot.Open("127.0.0.1", peer.Port()));
    ASSERT_TRUE(slot.Send("first"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() == 1; }, kPatienceMs));
    const std::uint16_t firstPort = peer.sender;
    slot.Close();

    ASSERT_TRUE(slot.Open("127.0.0.1", peer.Port()));
    ASSERT_TRUE(slot.Send("second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() == 2; }, kPatienceMs));
    const std::uint16_t secondPort = peer.sender;
    EXPECT_NE(secondPort, firstPort);
    peer.sender = firstPort;
    peer.WriteBack("late answer to first");
    QTest::qWait(200);
    EXPECT_TRUE(heard.empty());
    peer.sender = secondPort;
    peer.WriteBack("answer to second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, kPatienceMs));
    EXPECT_EQ(heard, std::vector<std::string>{"answer to second"});
}

// The query slots on real sockets: the reply reaches the handler with its own target and a ping.
TEST(QtUdpSlotTest, QuerySlotsReadAStatusReplyFromTheNetwork) {
    UdpPeer peer;
    test::ReplyHeader header;
    header.clients = 2;
    header.maxClients = 18;
    peer.reply = test::StatusReplyBytes(header, test::ReplyStrings("mp_dome", "^1Night ^7Ops", ""));
    SystemClock clock;
    QtUdpSlotFactory factory;
    std::optional<ServerStatus> received;
    QueryTarget receivedTarget = QueryTarget::None;
    QuerySlots querySlots(factory, clock, [&](QueryTarget target, const ServerStatus& status) {
        receivedTarget = target;
        received = status;
    });
    querySlots.SendStatusQuery(0, "127.0.0.1", std::to_string(peer.Port()), QueryTarget::StatusView);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.has_value(); }, kPatienceMs));
    EXPECT_EQ(receivedTarget, QueryTarget::StatusView);
    EXPECT_EQ(received->mapName, "mp_dome");
    EXPECT_EQ(received->clients, 2);
    EXPECT_EQ(received->maxClients, 18);
    EXPECT_GE(received->ping, 0);
    ASSERT_EQ(peer.received.size(), 1U);
    EXPECT_EQ(peer.received[0], std::string(kStatusQueryDatagram));
}

TEST(QtTcpClientTest, ConnectsReceivesInPiecesAndSeesThePeerClose) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    std::string data;
    bool closed = false;
    QtTcpClient client([&](std::string_view bytes) { data += bytes; }, [&] { closed = true; });
    EXPECT_EQ(client.State(), TcpState::Closed);
    EXPECT_FALSE(client.Send("early"));
    client.Connect("127.0.0.1", server.serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.State() == TcpState::Connected; }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, kPatienceMs));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);

    ASSERT_TRUE(client.Send(std::string("\xFF\xFF\xFF\xFFgetservers", 14)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 14; }, kPatienceMs));
    EXPECT_EQ(Bytes(peer->readAll()), std::string("\xFF\xFF\xFF\xFFgetservers", 14));
    peer->write("abc");
    peer->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return data == "abc"; }, kPatienceMs));
    peer->write(QByteArray("\0def", 4));
    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kPatienceMs));
    EXPECT_EQ(data, std::string("abc\0def", 7));
    EXPECT_EQ(client.State(), TcpState::Closed);
}

TEST(QtTcpClientTest, ARefusedConnectionFails) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    QtTcpClient client([](std::string_view) {}, [] {});
    client.Connect("127.0.0.1", port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.State() == TcpState::Failed; }, kPatienceMs));
    client.Close();
    EXPECT_EQ(client.State(), TcpState::Closed);
}

}  // namespace
}  // namespace zembrock
