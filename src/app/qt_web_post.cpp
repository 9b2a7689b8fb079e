#include "app/qt_web_post.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "app/ansi_text.h"

namespace zembrock {
namespace {

constexpr int kMsPerSecond = 1000;

std::string TimeoutText(int timeoutMs) {
    return "timed out after " + (timeoutMs % kMsPerSecond == 0
                                     ? std::to_string(timeoutMs / kMsPerSecond) + " s"
                                     : std::to_string(timeoutMs) + " ms");
}

// Why a finished reply failed, in words for the event log; empty when it succeeded. An HTTP
// status is told by its number alone, since Qt's text of it quotes the URL with its token.
std::string FailureOf(const QNetworkReply& reply, int timeoutMs) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        constexpr int kFirstSuccess = 200;
        constexpr int kFirstAfterSuccess = 300;
        return code >= kFirstSuccess && code < kFirstAfterSuccess ? std::string()
                                                                  : "HTTP " + std::to_string(code);
    }
    switch (reply.error()) {
        case QNetworkReply::NoError:
            return {};
        case QNetworkReply::ConnectionRefusedError:
            return "connection refused";
        case QNetworkReply::RemoteHostClosedError:
            return "the server closed the connection without answering";
        case QNetworkReply::HostNotFoundError:
            return "host not found";
        // The transfer time-out cancels the request; an abort of the program's own ends no
        // callback, so a cancel seen here is always the time-out.
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            return TimeoutText(timeoutMs);
        case QNetworkReply::SslHandshakeFailedError:
            return "the secure connection could not be made";
        default:
            return ToAnsi(reply.errorString());
    }
}

}  // namespace

QtWebPost::QtWebPost(int timeoutMs) : m_timeoutMs(timeoutMs) {}

QtWebPost::~QtWebPost() {
    // The callbacks' owners may be gone already: drop the connections before aborting, which
    // finishes every reply.
    m_callbacks.reset();
    if (m_manager != nullptr) {
        for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>()) {
            reply->abort();
        }
    }
}

void QtWebPost::Post(const std::string& url, const std::string& contentType, const std::string& body,
                     std::function<void(const std::string& failure)> done) {
    QNetworkRequest request(QUrl(FromAnsi(url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(contentType));
    request.setTransferTimeout(m_timeoutMs);
    if (m_manager == nullptr) {
        m_manager = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = m_manager->post(request, QByteArray::fromStdString(body));
    QObject::connect(reply, &QNetworkReply::finished, m_callbacks.get(),
                     [reply, timeoutMs = m_timeoutMs, done = std::move(done)] {
                         reply->deleteLater();
                         done(FailureOf(*reply, timeoutMs));
                     });
}

}  // namespace zembrock
