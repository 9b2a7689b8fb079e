// The metrics and status endpoint on Qt's sockets, asked by a plain HTTP client on loopback.

#include "app/status_endpoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/status_http.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/status_reply_builder.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr int kPatienceMs = 5000;
constexpr const char* kToken = "s3cret";

// A client connection that collects what the endpoint answers.
class Client {
public:
    explicit Client(quint16 port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket,
                         [this] { m_received += m_socket.readAll().toStdString(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool Connected() {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                               kPatienceMs);
    }
    void Send(const std::string& bytes) { m_socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    // True once the endpoint closed the connection, within waitMs.
    bool ClosedWithin(int waitMs) {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                               waitMs);
    }
    bool Open() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    const std::string& Received() const { return m_received; }

private:
    QTcpSocket m_socket;
    std::string m_received;
};

std::string Request(const std::string& method, const std::string& path,
                    const std::string& authorization = {}) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (authorization.empty() ? std::string() : "Authorization: " + authorization + "\r\n") + "\r\n";
}

std::string Body(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

class StatusEndpointTest : public testing::Test {
protected:
    StatusEndpointTest() {
        m_snapshot.profile = "CTF";
        m_snapshot.up = true;
        m_snapshot.maxPlayers = 18;
        m_snapshot.players = {{"Alpha", "120", "45"}};
    }

    // Opens the endpoint on loopback at a port the system picks.
    quint16 Serve(const std::string& token = {}, const std::string& address = "127.0.0.1") {
        SupervisionOptions options;
        options.statusAddress = address;
        options.statusPort = "0";
        options.statusToken = token;
        m_endpoint.Apply(options);
        return m_endpoint.ServingPort();
    }
    // A whole exchange: the request sent, the answer up to the endpoint's close.
    std::string Ask(quint16 port, const std::string& request) {
        Client client(port);
        if (!client.Connected()) {
            return "not connected";
        }
        client.Send(request);
        EXPECT_TRUE(client.ClosedWithin(kPatienceMs));
        return client.Received();
    }
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const LogEntry& entry : m_log.Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }
    std::ptrdiff_t LogCount(const std::string& part) const {
        const std::vector<std::string> texts = LogTexts();
        return std::count_if(texts.begin(), texts.end(), [&part](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }

    test::TempFolder m_folder;
    test::FakeClock m_clock;
    test::FakeEventPump m_pump;
    EventLog m_log{m_folder / "systemlog.txt", m_clock, m_pump};
    SupervisionSnapshot m_snapshot;
    test::FakeUdpSlotFactory m_udp;
    StatusEndpoint m_endpoint{m_log, [this] { return m_snapshot; }, m_udp};
};

TEST_F(StatusEndpointTest, ServesTheMetricsAndTheStatusAndRefusesTheRest) {
    const quint16 port = Serve();
    ASSERT_NE(port, 0);
    EXPECT_EQ(LogCount("Metrics and status served at http://127.0.0.1:" + std::to_string(port) + "/metrics"),
              1);

    const std::string metrics = Ask(port, Request("GET", "/metrics"));
    EXPECT_THAT(metrics, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(metrics, HasSubstr("Content-Type: text/plain; version=0.0.4; charset=utf-8\r\n"));
    EXPECT_THAT(Body(metrics), HasSubstr("\nzembrock_players_online{profile=\"CTF\"} 1\n"));

    const std::string status = Ask(port, Request("GET", "/status?pretty"));
    EXPECT_THAT(status, HasSubstr("Content-Type: application/json; charset=utf-8\r\n"));
    EXPECT_THAT(Body(status), HasSubstr(R"("players":[{"name":"Alpha","score":120,"ping":45}])"));

    const std::string head = Ask(port, Request("HEAD", "/status"));
    EXPECT_THAT(head, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(Body(head), "");

    EXPECT_THAT(Ask(port, Request("GET", "/")), StartsWith("HTTP/1.1 404 "));
    EXPECT_THAT(Ask(port, Request("DELETE", "/metrics")), StartsWith("HTTP/1.1 405 "));
    EXPECT_THAT(Ask(port, "NONSENSE\r\n\r\n"), StartsWith("HTTP/1.1 400 "));
    // Exactly the limit without the head's end: all of it is read before the answer and the close.
    const std::string start = "GET /metrics HTTP/1.1\r\nX: ";
    EXPECT_THAT(Ask(port, start + std::string(kStatusRequestLimit - start.size(), 'x')),
                StartsWith("HTTP/1.1 431 "));
}

TEST_F(StatusEndpointTest, ARunningServerIsAskedForItsStatusAtEachRequestAndItsAnswerServed) {
    // What the console last told; the server's answer is newer.
    m_snapshot.map = "mp_old";
    const quint16 port = Serve();
    ASSERT_NE(port, 0);
    EXPECT_THAT(Body(Ask(port, Request("GET", "/status"))), HasSubstr(R"("map":"mp_old","gameType":null,)"));
    EXPECT_TRUE(m_udp.sends.empty()) << "a stopped server is not asked";

    m_snapshot.state = SupervisionState::Running;
    m_snapshot.ports.master = "28017";
    const auto answered = [this, port](const std::string& path) {
        const std::size_t sends = m_udp.sends.size();
        Client client(port);
        EXPECT_TRUE(client.Connected());
        client.Send(Request("GET", path));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_udp.sends.size() == sends + 1; }, kPatienceMs));
        EXPECT_TRUE(client.Open()) << "answered before the server";
        m_udp.Deliver(
            0, test::StatusReplyBytes({2, 18, {127, 0, 0, 1}, 28017, 28016},
                                      test::ReplyStrings("mp_dome", "Night Ops",
                                                         "\\g_gametype\\war\n5 40 \"Ann\"\n9 75 \"Bob\"\n")));
        EXPECT_TRUE(client.ClosedWithin(kPatienceMs));
        return Body(client.Received());
    };
    EXPECT_THAT(
        answered("/status"),
        HasSubstr(R"("map":"mp_dome","gameType":"Team Deathmatch","maxPlayers":18,)"
                  R"("players":[{"name":"Ann","score":5,"ping":40},{"name":"Bob","score":9,"ping":75}])"));
    ASSERT_FALSE(m_udp.sends.empty());
    EXPECT_EQ(m_udp.sends.back().host, "127.0.0.1");
    EXPECT_EQ(m_udp.sends.back().port, 28017);
    EXPECT_EQ(m_udp.sends.back().bytes, kStatusQueryDatagram);
    EXPECT_THAT(answered("/metrics"), HasSubstr("\nzembrock_players_online{profile=\"CTF\"} 2\n"));

    // A server that does not answer: the console's view after the time limit.
    Client client(port);
    ASSERT_TRUE(client.Connected());
    client.Send(Request("GET", "/status"));
    EXPECT_FALSE(client.ClosedWithin(StatusEndpoint::kServerQueryLimitMs / 2));
    EXPECT_TRUE(client.ClosedWithin(kPatienceMs));
    EXPECT_THAT(Body(client.Received()), HasSubstr(R"("map":"mp_old","gameType":null,)"));
    EXPECT_THAT(Body(client.Received()), HasSubstr(R"("players":[{"name":"Alpha","score":120,"ping":45}])"));
}

TEST_F(StatusEndpointTest, TheTokenIsAskedAndEachRefusedAddressIsLoggedOnce) {
    const quint16 port = Serve(kToken);
    ASSERT_NE(port, 0);
    const std::string missing = Ask(port, Request("GET", "/metrics"));
    EXPECT_THAT(missing, StartsWith("HTTP/1.1 401 "));
    EXPECT_THAT(missing, HasSubstr("\r\nWWW-Authenticate: Bearer\r\n"));
    EXPECT_THAT(Body(missing), Not(HasSubstr("zembrock")));
    EXPECT_THAT(Ask(port, Request("GET", "/metrics", "Bearer wrong")), StartsWith("HTTP/1.1 403 "));
    EXPECT_THAT(Ask(port, Request("GET", "/metrics", "Bearer s3cret")), StartsWith("HTTP/1.1 200 "));
    EXPECT_THAT(Ask(port, Request("POST", "/metrics", "Bearer s3cret")), StartsWith("HTTP/1.1 405 "));
    EXPECT_EQ(LogCount("Metrics and status: a request from 127.0.0.1 was refused (no bearer token)"), 1);
    EXPECT_EQ(LogCount("was refused"), 1) << "the wrong token came from the same address";
}

TEST_F(StatusEndpointTest, ConnectionsBeyondTheLimitAreClosedAtOnceAndIdleOnesAfterTheTimeLimit) {
    const quint16 port = Serve();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < StatusEndpoint::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(idle.back()->Connected());
    }
    Client extra(port);
    // The connection is accepted by the system, then closed unanswered by the endpoint.
    EXPECT_TRUE(extra.ClosedWithin(kPatienceMs));
    EXPECT_EQ(extra.Received(), "");
    EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](const auto& client) { return client->Open(); }));

    // A client that sends half a request and waits is closed at the time limit, unanswered.
    idle.front()->Send("GET /metrics HTTP/1.1\r\n");
    for (const auto& client : idle) {
        EXPECT_TRUE(client->ClosedWithin(StatusEndpoint::kConnectionLimitMs + kPatienceMs));
        EXPECT_EQ(client->Received(), "");
    }
    EXPECT_THAT(Ask(port, Request("GET", "/metrics")), StartsWith("HTTP/1.1 200 "))
        << "the places are free again";
}

TEST_F(StatusEndpointTest, AnAddressBeyondTheLoopbackIsServedOnlyWithAToken) {
    EXPECT_EQ(Serve({}, "0.0.0.0"), 0);
    EXPECT_EQ(LogCount("is reachable from other computers: set a bearer token to serve there."), 1);
    EXPECT_NE(Serve(kToken, "0.0.0.0"), 0);
}

TEST_F(StatusEndpointTest, APortInUseOrUnreadableOptionsAreLoggedAndNothingIsServed) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    SupervisionOptions options;
    options.statusPort = std::to_string(taken.serverPort());
    m_endpoint.Apply(options);
    EXPECT_EQ(m_endpoint.ServingPort(), 0);
    EXPECT_EQ(LogCount("Metrics and status not served: cannot listen on 127.0.0.1:" + options.statusPort), 1);
    m_endpoint.Apply(options);
    EXPECT_EQ(LogCount("cannot listen"), 1) << "the same options are not tried again";

    options.statusPort = "70000";
    m_endpoint.Apply(options);
    EXPECT_EQ(LogCount("\"70000\" is not a port number."), 1);
    options.statusPort = "0";
    options.statusAddress = "my.host";
    m_endpoint.Apply(options);
    EXPECT_EQ(LogCount("\"my.host\" is not an IP address."), 1);
    EXPECT_EQ(m_endpoint.ServingPort(), 0);
}

TEST_F(StatusEndpointTest, AnEditIsAppliedOnceSeenTwiceAndAnEmptyPortCloses) {
    ASSERT_NE(Serve(), 0);
    SupervisionOptions options;
    options.statusPort = "";
    m_endpoint.Follow(options);
    EXPECT_NE(m_endpoint.ServingPort(), 0) << "a port being typed is not applied yet";
    m_endpoint.Follow(options);
    EXPECT_EQ(m_endpoint.ServingPort(), 0);
}

TEST_F(StatusEndpointTest, PromtoolFindsTheServedMetricsWellFormed) {
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (promtool.isEmpty()) {
        GTEST_SKIP() << "promtool (Debian package prometheus) is not installed";
    }
    m_snapshot.profile = "Caf\xE9 \"A\"\\B";
    m_snapshot.secondsSinceAnswer = 0.5;
    m_snapshot.probeSeconds = 0.002;
    m_snapshot.usage = ProcessUsage{1.5, 4096};
    m_snapshot.restarts = {2, 1, 0, 0};
    const quint16 port = Serve();
    ASSERT_NE(port, 0);
    const std::string body = Body(Ask(port, Request("GET", "/metrics")));
    ASSERT_THAT(body, HasSubstr("zembrock_restarts_total"));

    QProcess check;
    check.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
    ASSERT_TRUE(check.waitForStarted(kPatienceMs));
    check.write(QByteArray::fromStdString(body));
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(kPatienceMs * 2));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString() << body;
}

}  // namespace
}  // namespace zembrock
