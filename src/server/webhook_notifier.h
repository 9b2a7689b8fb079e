#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/web_post.h"

namespace zembrock {

inline constexpr const char* kWebhookContentType = "application/json";
// Notifications beyond this many still waiting or unanswered are dropped: a dead chat service
// never piles them up.
inline constexpr std::size_t kWebhookPostsInFlight = 4;

// The chat message `{"content": "..."}` carrying the program's 8-bit text as JSON in UTF-8:
// quotes and backslashes escaped, control characters as \uXXXX.
std::string WebhookBody(std::string_view text);

// Sends the profile's webhook notifications (a crash, a hang restart, the crash-loop guard, a
// scheduled restart or one the administrator asked for) to the chat service at its URL. Only
// http:// and https:// URLs are used; any other text is reported once as not usable. Each URL
// gets its notifications in the order they were made: the next one is posted only when the
// service has answered the one before (or it failed), since two posts in flight at once may be
// published the other way round. A notification is posted once and never retried; the first
// failure is logged, and further ones stay quiet until a post succeeds again or the URL changes,
// so a dead service does not flood the log.
class WebhookNotifier {
public:
    using LogSink = std::function<void(const std::string& text, bool failure)>;

    WebhookNotifier(WebPost& post, LogSink log);

    // A blank URL switches the notifications off. False when the URL is not usable; that is
    // logged at the first notification that cannot go (the administrator may still be typing).
    bool SetUrl(std::string url);
    void Notify(const std::string& text);
    // True while a notification has not told its outcome yet, posted or waiting its turn.
    bool Sending() const { return !m_pending.empty(); }

private:
    // A notification made and not yet answered: waiting behind an earlier one to its URL, or posted.
    struct Pending {
        std::uint64_t id = 0;
        std::string url;
        std::string body;
        bool posted = false;
    };

    // Posts every waiting notification whose URL has no earlier one still pending.
    void PostWaiting();
    void Finished(std::uint64_t id, const std::string& url, const std::string& failure);

    WebPost& m_post;
    LogSink m_log;
    std::string m_url;
    std::string m_host;             // the URL's host and port, which the log names; empty while off
    bool m_failing = false;         // the last post failed and that was logged
    bool m_unusableLogged = false;  // the URL is not usable and that was logged
    bool m_dropLogged = false;      // a notification was dropped for want of room and that was logged
    std::deque<Pending> m_pending;  // in the order the notifications were made
    std::uint64_t m_nextId = 0;
    // Outcomes arriving after the notifier is gone find this expired and are ignored.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

}  // namespace zembrock
