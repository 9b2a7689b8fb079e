#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zembrock {

// Whether the program stops restarting a server that keeps crashing or hanging.
struct CrashLoopSettings {
    bool enabled = false;
    int crashes = 5;   // N
    int minutes = 10;  // M

    bool operator==(const CrashLoopSettings&) const = default;
};

// Why the program restarted the server: it crashed, it hung, its schedule came, or the
// administrator asked for it. The numbers index the counts by cause.
enum class RestartCause : std::uint8_t { Crash = 0, Hang = 1, Schedule = 2, User = 3 };
inline constexpr std::array<RestartCause, 4> kRestartCauses = {RestartCause::Crash, RestartCause::Hang,
                                                               RestartCause::Schedule, RestartCause::User};

// Counts the program's own restarts of the server: every one for the counter the window always
// shows, the crashes and hang restarts within the last M minutes for the guard.
//
// A crash counts while it is at most M minutes old (one exactly M minutes before the new one
// still counts); the window is at most 2^31 ms (24 days) long, and N below 1 counts as 1. The
// clock is a 32-bit millisecond clock that wraps every 49.7 days, so the age of a crash is its
// difference from now; the crashes kept are only those still inside the window at the last
// crash, so an old one can come back only when no crash at all was found for 49.7 days and the
// clock's wrap brings it within M minutes again.
class CrashLoopGuard {
public:
    void SetSettings(const CrashLoopSettings& settings) { m_settings = settings; }
    // A crash or a hang was found at nowMs (a 32-bit millisecond clock that wraps: compare by
    // difference). True when the server may be restarted; false when, with the guard enabled,
    // this is the N-th crash or hang within M minutes: the loop stops here. Crashes are counted
    // while the guard is disabled too, so enabling it judges the recent past.
    bool CrashFound(std::uint32_t nowMs);
    // A restart was made (any kind, scheduled too): for the counters.
    void Restarted(const std::string& localTime, RestartCause cause);
    // The administrator started the server again: the guard's window starts afresh.
    void Reset() { m_crashTimesMs.clear(); }
    int RestartCount() const { return m_restartCount; }               // since the program started
    const std::string& LastRestart() const { return m_lastRestart; }  // local time text, empty when none
    int RestartCount(RestartCause cause) const {
        return m_restartsByCause.at(static_cast<std::size_t>(cause));
    }
    std::optional<RestartCause> LastCause() const { return m_lastCause; }  // nullopt when none

private:
    CrashLoopSettings m_settings;
    std::vector<std::uint32_t> m_crashTimesMs;  // the crashes inside the window, oldest first
    int m_restartCount = 0;
    std::array<int, kRestartCauses.size()> m_restartsByCause{};
    std::string m_lastRestart;
    std::optional<RestartCause> m_lastCause;
};

}  // namespace zembrock
