// Webhook posts over Qt's network access, against a small HTTP server on loopback.

#include "app/qt_web_post.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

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
// empty reply of the given status, or never when the status is 0.
class HttpPeer {
public:
    explicit HttpPeer(int status) : m_status(status) {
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

    std::optional<ReceivedRequest> request;
    int disconnects = 0;

private:
    void Read(QTcpSocket& socket) {
        m_bytes += socket.readAll();
        const qsizetype headersEnd = m_bytes.indexOf("\r\n\r\n");
        if (headersEnd < 0) {
            return;
        }
        ReceivedRequest received;
        qsizetype length = 0;
        const QList<QByteArray> lines = m_bytes.left(headersEnd).split('\n');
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
        received.body = m_bytes.mid(headersEnd + 4);
        if (received.body.size() < length) {
            return;
        }
        request = received;
        if (m_status != 0) {
            socket.write("HTTP/1.1 " + QByteArray::number(m_status) +
                         " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket.disconnectFromHost();
        }
    }

    int m_status;
    QTcpServer m_server;
    QByteArray m_bytes;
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

    ASSERT_TRUE(peer.request.has_value());
    EXPECT_EQ(peer.request->method, "POST");
    EXPECT_EQ(peer.request->path, "/api/webhooks/42/token?wait=true");
    EXPECT_EQ(peer.request->contentType, "application/json");
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(peer.request->body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << peer.request->body.toStdString();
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
    EXPECT_TRUE(peer.request.has_value());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.request.has_value(); }, kPatienceMs));
    post.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.disconnects == 1; }, kPatienceMs));
    QTest::qWait(100);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zembrock
