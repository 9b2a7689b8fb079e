#include "standin_client/client_session.h"

#include <algorithm>

namespace zembrock::standin {
namespace {

std::string EventLine(const char* event, int button, int x, int y) {
    return std::string(event) + " " + std::to_string(button) + " " + std::to_string(x) + " " +
           std::to_string(y);
}

}  // namespace

ClientSession::ClientSession(const std::filesystem::path& program) : m_record(program) {
    m_record.Append("started");
}

void ClientSession::WindowShown(int left, int top, int width, int height) const {
    m_record.Append("window " + std::to_string(left) + " " + std::to_string(top) + " " +
                    std::to_string(width) + " " + std::to_string(height));
}

void ClientSession::Pressed(int button, int x, int y) const {
    m_record.Append(EventLine("press", button, x, y));
}

void ClientSession::Released(int button, int x, int y) {
    m_record.Append(EventLine("release", button, x, y));
    if (button != kLeftButton) {
        return;
    }
    ++m_clicks;
    // The control panel clicks twice; later clicks neither hasten nor delay the close.
    if (m_clicks == 2) {
        m_closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
    }
}

void ClientSession::Closed() {
    if (!m_closed) {
        m_closed = true;
        m_record.Append("closed");
    }
}

std::string ClientSession::ClicksText() const {
    return "Clicks received: " + std::to_string(m_clicks);
}

std::optional<int> ClientSession::TimeToCloseMs() const {
    if (!m_closeAt) {
        return std::nullopt;
    }
    // Rounded up: a wait of the result never wakes before the close is due.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*m_closeAt - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace zembrock::standin
