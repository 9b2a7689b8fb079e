#include "console/console_bridge.h"

#include <algorithm>

#include "core/console_value.h"

namespace zembrock {
namespace {

constexpr std::string_view kPublicIpMark = ", Public IP ";
constexpr std::size_t kPublicIpSpan = 20;

}  // namespace

ConsoleBridge::ConsoleBridge(ServerSession& session, WindowSystem& windows, Clock& clock,
                             std::vector<std::string>& history)
    : m_session(session), m_windows(windows), m_clock(clock), m_history(history) {}

bool ConsoleBridge::SendConsoleCommand(const std::string& text) {
    // The last gate before the console, whoever built the line: a line break or NUL would cut it
    // and run what follows as a line of its own.
    if (m_session.inputLine == 0 || FindValueFault(text, ValueKind::Command) || !MayMessage()) {
        return false;
    }
    const bool answered =
        m_windows.SetText(m_session.inputLine, text) && m_windows.PressEnter(m_session.inputLine);
    NoteAnswer(answered);
    return answered;
}

bool ConsoleBridge::MayMessage() {
    return !m_session.silentSinceMs || m_clock.NowMs() - *m_session.silentSinceMs >= kConsoleSilenceMs;
}

void ConsoleBridge::NoteAnswer(bool answered, bool byWatchdog) {
    if (answered) {
        m_session.silentSinceMs.reset();
        return;
    }
    m_session.silentSinceMs = m_clock.NowMs();
    if (!byWatchdog) {
        m_session.silenceUncounted = true;
    }
}

bool ConsoleBridge::SendConsoleCommands(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [this](const std::string& line) { return SendConsoleCommand(line); });
}

std::optional<std::string> ConsoleBridge::GetWinText(WindowHandle window) {
    if (!MayMessage()) {
        return std::nullopt;
    }
    std::optional<std::string> text = m_windows.ReadText(window);
    NoteAnswer(text.has_value());
    if (text && text->empty()) {
        text = kNoConsoleText;
    }
    return text;
}

bool ConsoleBridge::Refresh() {
    // With no console the text is the empty one; a console that does not answer changes nothing.
    std::optional<std::string> text = m_session.outputArea == 0 ? std::optional<std::string>(kNoConsoleText)
                                                                : GetWinText(m_session.outputArea);
    if (!text) {
        return false;
    }
    if (*text != m_session.lastConsoleText) {
        m_session.lastConsoleText = *text;
        SetMirror(std::move(*text));
    }
    return true;
}

void ConsoleBridge::Clear() {
    ClearOutput();
    SetMirror({});
}

bool ConsoleBridge::ClearOutput() {
    if (m_session.outputArea == 0) {
        return true;
    }
    if (!MayMessage()) {
        return false;
    }
    const bool answered = m_windows.SetText(m_session.outputArea, "");
    NoteAnswer(answered);
    return answered;
}

void ConsoleBridge::EmptyMirror() {
    m_session.lastConsoleText.clear();
    m_session.silentSinceMs.reset();
    m_session.silenceUncounted = false;
    SetMirror({});
}

std::string ConsoleBridge::Send(const std::string& commandText) {
    if (commandText.empty()) {
        return {};
    }
    // The administrator's ";" and quotes are commands of his own; a line break or control
    // character is not something he can see or mean, so the whole line is refused.
    std::string problem = ConsoleValueProblem(kCommandField, commandText, ValueKind::Command);
    if (!problem.empty()) {
        return problem;
    }
    AddCommandHistory(commandText);
    if (!SendConsoleCommand(commandText)) {
        return {};
    }
    // A short pause so the console has written its answer before the refresh reads it.
    constexpr std::uint32_t kAnswerPauseMs = 100;
    m_clock.SleepMs(kAnswerPauseMs);
    Refresh();
    return {};
}

void ConsoleBridge::SendRestart(int index) {
    if (index == 0) {
        SendConsoleCommand("map_restart");
    } else if (index == 1) {
        SendConsoleCommand("fast_restart");
    }
}

void ConsoleBridge::AddCommandHistory(const std::string& commandText) {
    if (m_history.size() >= kCommandHistoryLimit) {
        m_history.erase(m_history.begin(),
                        m_history.end() - static_cast<std::ptrdiff_t>(kCommandHistoryLimit - 1));
    }
    m_history.push_back(commandText);
}

void ConsoleBridge::SetMirror(std::string text) {
    if (text == m_mirror) {
        return;
    }
    m_mirror = std::move(text);
    if (m_mirror.size() > kMirrorLimit) {
        Clear();
        return;
    }
    if (m_session.publicIp.empty()) {
        const std::size_t mark = m_mirror.find(kPublicIpMark);
        if (mark != std::string::npos) {
            const std::string_view after =
                std::string_view(m_mirror).substr(mark + kPublicIpMark.size(), kPublicIpSpan);
            const std::size_t comma = after.find(',');
            // Without a comma within reach the address cannot be cut; the next change looks again.
            if (comma != std::string_view::npos && comma > 0) {
                m_session.publicIp = std::string(after.substr(0, comma));
                m_session.remoteInfo += m_session.publicIp;
            }
        }
    }
    if (m_mirrorObserver) {
        m_mirrorObserver();
    }
}

}  // namespace zembrock
