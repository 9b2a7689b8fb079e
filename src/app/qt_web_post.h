#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/web_post.h"

namespace zembrock {

inline constexpr int kWebPostTimeoutMs = 10000;

// Webhook posts over one QNetworkAccessManager, made at the first post (most runs post nothing,
// and the program starts without it). A post that has not finished transferring
// within the time-out is abandoned; its outcome, like every other, arrives on the user-interface
// thread. Destroyed with posts in flight, it aborts them and calls none of their callbacks.
class QtWebPost final : public WebPost {
public:
    explicit QtWebPost(int timeoutMs = kWebPostTimeoutMs);
    ~QtWebPost() override;
    QtWebPost(const QtWebPost&) = delete;
    QtWebPost& operator=(const QtWebPost&) = delete;
    QtWebPost(QtWebPost&&) = delete;
    QtWebPost& operator=(QtWebPost&&) = delete;

    void Post(const std::string& url, const std::string& contentType, const std::string& body,
              std::function<void(const std::string& failure)> done) override;

private:
    int m_timeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    // The context of every reply's connection to its callback: gone first, it takes them along.
    std::unique_ptr<QObject> m_callbacks = std::make_unique<QObject>();
};

}  // namespace zembrock
