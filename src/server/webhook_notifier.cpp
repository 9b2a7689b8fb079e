#include "server/webhook_notifier.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/text.h"
#include "core/windows_1252.h"

namespace zembrock {
namespace {

constexpr std::array<std::string_view, 2> kUsableSchemes = {"http://", "https://"};

// The host and port of an http:// or https:// URL, without any user name and password; empty
// for any other text or when the URL names no host.
std::string HostOfUrl(std::string_view url) {
    for (const std::string_view scheme : kUsableSchemes) {
        if (StartsWithNoCase(url, scheme)) {
            std::string_view authority = url.substr(scheme.size());
            authority = authority.substr(0, authority.find_first_of("/?#"));
            const std::size_t at = authority.rfind('@');
            return std::string(at == std::string_view::npos ? authority : authority.substr(at + 1));
        }
    }
    return {};
}

void AppendJsonCharacter(std::string& out, char32_t code) {
    constexpr char32_t kFirstPrintable = 0x20;
    constexpr char32_t kDelete = 0x7F;
    constexpr char32_t kLastC1Control = 0x9F;
    if (code == U'"' || code == U'\\') {
        out += '\\';
        out += static_cast<char>(code);
    } else if (code < kFirstPrintable || (code >= kDelete && code <= kLastC1Control)) {
        constexpr std::string_view kHexDigits = "0123456789ABCDEF";
        out += "\\u00";
        out += kHexDigits.at(static_cast<std::uint32_t>(code) >> 4U);
        out += kHexDigits.at(static_cast<std::uint32_t>(code) & 0xFU);
    } else {
        AppendUtf8(out, code);
    }
}

}  // namespace

std::string WebhookBody(std::string_view text) {
    std::string body = R"({"content": ")";
    for (const char c : text) {
        AppendJsonCharacter(body, UnicodeOfAnsi(c));
    }
    body += "\"}";
    return body;
}

WebhookNotifier::WebhookNotifier(WebPost& post, LogSink log) : m_post(post), m_log(std::move(log)) {}

bool WebhookNotifier::SetUrl(std::string url) {
    url = std::string(TrimBlanks(url));
    if (url != m_url) {
        m_url = std::move(url);
        m_host = HostOfUrl(m_url);
        m_failing = false;
        m_unusableLogged = false;
    }
    return m_url.empty() || !m_host.empty();
}

void WebhookNotifier::Notify(const std::string& text) {
    if (m_host.empty()) {
        if (!m_url.empty() && !std::exchange(m_unusableLogged, true)) {
            // The URL itself stays out of the log: it carries the chat service's secret token.
            m_log(
                "The webhook URL is not usable: give an address that starts with http:// or https:// and "
                "names a host.",
                true);
        }
        return;
    }
    if (m_pending.size() >= kWebhookPostsInFlight) {
        if (!m_dropLogged) {
            m_dropLogged = true;
            m_log("A notification to " + m_host + " was dropped: " + std::to_string(kWebhookPostsInFlight) +
                      " earlier ones are still being sent.",
                  true);
        }
        return;
    }
    m_pending.push_back({m_nextId++, m_url, WebhookBody(text), false});
    PostWaiting();
}

void WebhookNotifier::PostWaiting() {
    while (true) {
        const auto waiting = std::find_if(m_pending.begin(), m_pending.end(), [this](const Pending& pending) {
            return !pending.posted &&
                   std::none_of(m_pending.begin(), m_pending.end(), [&](const Pending& earlier) {
                       return earlier.id < pending.id && earlier.url == pending.url;
                   });
        });
        if (waiting == m_pending.end()) {
            return;
        }
        waiting->posted = true;
        m_post.Post(waiting->url, kWebhookContentType, waiting->body,
                    [this, alive = std::weak_ptr<int>(m_alive), id = waiting->id,
                     url = waiting->url](const std::string& failure) {
                        if (!alive.expired()) {
                            Finished(id, url, failure);
                        }
                    });
    }
}

void WebhookNotifier::Finished(std::uint64_t id, const std::string& url, const std::string& failure) {
    std::erase_if(m_pending, [id](const Pending& pending) { return pending.id == id; });
    m_dropLogged = false;
    if (url == m_url) {
        if (failure.empty()) {
            m_failing = false;
        } else if (!m_failing) {
            m_failing = true;
            m_log("The notification to " + m_host + " failed: " + failure + ".", true);
        }
    }
    // Sent before the URL changed, the outcome tells nothing about the service now in use; the
    // next notification to its URL goes all the same.
    PostWaiting();
}

}  // namespace zembrock
