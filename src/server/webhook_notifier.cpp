#include "server/webhook_notifier.h"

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

void WebhookNotifier::SetUrl(std::string url) {
    url = std::string(TrimBlanks(url));
    if (url == m_url) {
        return;
    }
    m_url = std::move(url);
    m_host = HostOfUrl(m_url);
    m_failing = false;
    if (!m_url.empty() && m_host.empty()) {
        // The URL itself stays out of the log: it carries the chat service's secret token.
        m_log(
            "The webhook URL is not usable: give an address that starts with http:// or https:// and names "
            "a host.",
            true);
    }
}

void WebhookNotifier::Notify(const std::string& text) {
    if (m_host.empty()) {
        return;
    }
    if (m_inFlight >= kWebhookPostsInFlight) {
        if (!m_dropLogged) {
            m_dropLogged = true;
            m_log("A notification to " + m_host + " was dropped: " + std::to_string(kWebhookPostsInFlight) +
                      " earlier ones are still being sent.",
                  true);
        }
        return;
    }
    ++m_inFlight;
    m_post.Post(m_url, kWebhookContentType, WebhookBody(text),
                [this, alive = std::weak_ptr<int>(m_alive), url = m_url](const std::string& failure) {
                    if (!alive.expired()) {
                        Finished(url, failure);
                    }
                });
}

void WebhookNotifier::Finished(const std::string& url, const std::string& failure) {
    --m_inFlight;
    m_dropLogged = false;
    if (url != m_url) {
        // Sent before the URL changed: it tells nothing about the service now in use.
        return;
    }
    if (failure.empty()) {
        m_failing = false;
    } else if (!m_failing) {
        m_failing = true;
        m_log("The notification to " + m_host + " failed: " + failure + ".", true);
    }
}

}  // namespace zembrock
