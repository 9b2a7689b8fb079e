#include "core/event_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

#include "core/file_io.h"
#include "core/log_size_rule.h"
#include "core/text.h"
#include "platform/file_names.h"

namespace zembrock {

EventLog::EventLog(std::filesystem::path logFile, Clock& clock, EventPump& pump, TimestampSource timestamp)
    : m_logFile(std::move(logFile)), m_clock(clock), m_pump(pump), m_timestamp(std::move(timestamp)) {}

std::string EventLog::LocalTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::tm* local = std::localtime(&now);  // NOLINT(concurrency-mt-unsafe): the UI thread only
    std::array<char, 32> text{};
    if (local == nullptr || std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", local) == 0) {
        return {};
    }
    return text.data();
}

std::string EchoLine(const LogEntry& entry, bool terminalColours) {
    struct Marking {
        Colour colour;
        const char* word;
        const char* terminalCode;
    };
    static constexpr std::array<Marking, 4> kMarkings = {{
        {kLogInformation, "", "\x1b[34m"},
        {kLogProfile, "[profile] ", "\x1b[32m"},
        {kLogFailure, "[failure] ", "\x1b[31m"},
        {kLogDetail, "[detail] ", "\x1b[90m"},
    }};
    const auto* marking = std::find_if(kMarkings.begin(), kMarkings.end(),
                                       [&entry](const Marking& m) { return m.colour == entry.colour; });
    if (marking == kMarkings.end()) {
        return entry.Prefix() + entry.text;
    }
    if (terminalColours) {
        return marking->terminalCode + entry.Prefix() + entry.text + "\x1b[0m";
    }
    return entry.Prefix() + marking->word + entry.text;
}

const LogEntry& EventLog::AppendToScreen(std::string_view text, Colour colour) {
    m_entries.push_back({m_timestamp(), std::string(text), colour});
    if (m_observer != nullptr) {
        m_observer->EntryAppended(m_entries.back());
    }
    if (m_echo) {
        m_echo(m_entries.back());
    }
    return m_entries.back();
}

void EventLog::LogSystemMessage(std::string_view text, Colour colour) {
    // Copied: the size rule's wait may log further entries and move the vector.
    const std::string line = AppendToScreen(text, colour).Prefix() + std::string(text) + std::string(kCrLf);
    if (!m_fileLogging) {
        return;
    }
    ApplyLogSizeRule(m_logFile, m_limitText, m_clock, m_pump);
    AppendToFile(line);
}

void EventLog::AppendToFile(std::string_view bytes) {
    if (zembrock::AppendToFile(m_logFile, bytes)) {
        m_fileFailureReported = false;
        return;
    }
    if (!m_fileFailureReported) {
        m_fileFailureReported = true;
        AppendToScreen("Cannot append to " + AnsiFromPath(m_logFile.filename()) +
                           "; the event log goes on on screen only.",
                       kLogFailure);
    }
}

void EventLog::SetFileLogging(bool on) {
    if (on == m_fileLogging) {
        return;
    }
    m_fileLogging = on;
    if (!on) {
        if (m_observer != nullptr) {
            m_observer->FileLoggingChanged();
        }
        return;
    }
    m_busy = true;
    if (m_observer != nullptr) {
        m_observer->FileLoggingChanged();
    }
    ApplyLogSizeRule(m_logFile, m_limitText, m_clock, m_pump);
    AppendToFile(ScreenText() + std::string(kCrLf));
    m_busy = false;
    if (m_observer != nullptr) {
        m_observer->FileLoggingChanged();
    }
}

std::string EventLog::ScreenText() const {
    std::string text;
    for (const LogEntry& entry : m_entries) {
        text += entry.Prefix();
        text += entry.text;
        text += kCrLf;
    }
    return text;
}

}  // namespace zembrock
