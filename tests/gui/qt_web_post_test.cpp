// Webhook posts over Qt's network access, against a small HTTP server on loopback.

#include "app/qt_web_post.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "server/webhook_notifier.h"

namespace zembrock {
namespace {

constexpr int kPatienceMs = 5000;

// One HTTP request as the server read it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string contentType;
    QByteArray body;
};

// Reads each request whole (headers and a body of Content-Length bytes) and answers it with an
// empty reply of the given status, or never when the status is 0. A request whose body holds the
// slow mark is answered only after kSlowAnswerMs, as a busy chat service answers late; what a
// chat service shows is what it has answered, in that order.
class HttpPeer {
public:
    static constexpr int kSlowAnswerMs = 500;

    explicit HttpPeer(int status, QByteArray slowMark = {})
        : m_status(status), m_slowMark(std::move(slowMark)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++disconnects; });
            }
        });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }

    std::vector<ReceivedRequest> requests;  // in the order they arrived
    std::vector<std::string> answered;      // the bodies in the order they were answered
    int disconnects = 0;

private:
    void Read(QTcpSocket& socket) {
        QByteArray& bytes = m_bytes[&socket];
        bytes += socket.readAll();
        const qsizetype headersEnd = bytes.indexOf("\r\n\r\n");
        if (headersEnd < 0) {
            return;
        }
        ReceivedRequest received;
        qsizetype length = 0;
        const QList<QByteArray> lines = bytes.left(headersEnd).split('\n');
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        received.method = requestLine.value(0).toStdString();
        received.path = requestLine.value(1).toStdString();
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-type") {
                received.contentType = value.toStdString();
            } else if (name == "content-length") {
                length = value.toLongLong();
            }
        }
        if (bytes.size() - headersEnd - 4 < length) {
            return;
        }
        received.body = bytes.mid(headersEnd + 4, length);
        bytes.remove(0, headersEnd + 4 + length);
        requests.push_back(received);
        if (m_status == 0) {
            return;
        }
        const bool slow = !m_slowMark.isEmpty() && received.body.contains(m_slowMark);
        QTimer::singleShot(slow ? kSlowAnswerMs : 0, &socket, [this, &socket, body = received.body] {
            answered.push_back(body.toStdString());
            socket.write("HTTP/1.1 " + QByteArray::number(m_status) +
                         " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket.disconnectFromHost();
        });
    }

    int m_status;
    QByteArray m_slowMark;
    QTcpServer m_server;
    std::map<const QTcpSocket*, QByteArray> m_bytes;
};

struct StatusCase {
    const char* name;
    int status;
    std::string failure;
};

void PrintTo(const StatusCase& row, std::ostream* os) {
    *os << row.name;
}

class QtWebPostStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The body arrives as a JSON POST that a real parser reads back to the program's text; any 2xx
// answer is a success and any other is told by its status.
TEST_P(QtWebPostStatusTest, PostsTheJsonAndTellsTheAnswer) {
    HttpPeer peer(GetParam().status);
    QtWebPost post;
    std::optional<std::string> outcome;
    post.Post(peer.Url("/api/webhooks/42/token?wait=true"), kWebhookContentType,
              WebhookBody("Caf\xE9 \"Night Ops\" crashed\\restarted\n"),
              [&](const std::string& failure) { outcome = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kPatienceMs));
    EXPECT_EQ(*outcome, GetParam().failure);

    ASSERT_EQ(peer.requests.size(), 1U);
    const ReceivedRequest& request = peer.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/webhooks/42/token?wait=true");
    EXPECT_EQ(request.contentType, "application/json");
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(request.body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << request.body.toStdString();
    EXPECT_EQ(json.object().value(QStringLiteral("content")).toString(),
              QString::fromUtf8("Caf\xC3\xA9 \"Night Ops\" crashed\\restarted\n"));
}

INSTANTIATE_TEST_SUITE_P(Answers, QtWebPostStatusTest,
                         ::testing::Values(StatusCase{"NoContent", 204, ""}, StatusCase{"Ok", 200, ""},
                                           StatusCase{"NotFound", 404, "HTTP 404"},
                                           StatusCase{"ServerError", 500, "HTTP 500"}),
                         [](const ::testing::TestParamInfo<StatusCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(QtWebPostTest, AServerThatNeverAnswersTimesOut) {
    HttpPeer peer(0);
    QtWebPost post(300);
    std::optional<std::string> outcome;
    post.Post(peer.Url("/hook"), kWebhookContentType, WebhookBody("Server crashed."),
              [&](const std::string& failure) { outcome = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kPatienceMs));
    EXPECT_EQ(*outcome, "timed out after 300 ms");
    EXPECT_EQ(peer.requests.size(), 1U);
}

TEST(QtWebPostTest, ARefusedConnectionFails) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/hook";
    closed.close();
    QtWebPost post;
    std::optional<std::string> outcome;
    post.Post(url, kWebhookContentType, WebhookBody("Server crashed."),
              [&](const std::string& failure) { outcome = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kPatienceMs));
    EXPECT_EQ(*outcome, "connection refused");
}

// Gone with a post in flight: the connection is dropped and the callback, whose owner may be
// gone too, is never run.
TEST(QtWebPostTest, DestroyedWithAPostInFlightAbortsItSilently) {
    HttpPeer peer(0);
    auto post = std::make_unique<QtWebPost>();
    bool called = false;
    post->Post(peer.Url("/hook"), kWebhookContentType, WebhookBody("Server crashed."),
               [&](const std::string&) { called = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.requests.empty(); }, kPatienceMs));
    post.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.disconnects == 1; }, kPatienceMs));
    QTest::qWait(100);
    EXPECT_FALSE(called);
}

// The hang is posted first and its service takes longer over it than over the guard's stop that
// follows at once: the chat still shows them in the order they were made.
TEST(QtWebPostTest, NotificationsToOneUrlArriveInTheOrderTheyWereMade) {
    HttpPeer peer(204, "doesn't respond");
    QtWebPost post;
    std::vector<std::string> log;
    WebhookNotifier notifier(post,
                             [&log](const std::string& text, bool /*failure*/) { log.push_back(text); });
    notifier.SetUrl(peer.Url("/hook"));
    const std::string hang = "Server doesn't respond, restarting.";
    const std::string guard = "Server restarted 3 times within 10 minutes: restarts stopped.";
    notifier.Notify(hang);
    notifier.Notify(guard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.answered.size() == 2; }, kPatienceMs));
    EXPECT_EQ(peer.answered, (std::vector<std::string>{WebhookBody(hang), WebhookBody(guard)}));
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace zembrock
