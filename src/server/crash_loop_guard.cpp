#include "server/crash_loop_guard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zembrock {

bool CrashLoopGuard::CrashFound(std::uint32_t nowMs) {
    // Beyond half the clock's range a difference can no longer tell old from new.
    constexpr std::int64_t kLongestWindowMs = std::numeric_limits<std::int32_t>::max();
    const auto windowMs = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(m_settings.minutes) * 60 * 1000, 0, kLongestWindowMs));
    std::erase_if(m_crashTimesMs, [&](std::uint32_t crashMs) { return nowMs - crashMs > windowMs; });
    m_crashTimesMs.push_back(nowMs);
    const auto limit = static_cast<std::size_t>(std::max(m_settings.crashes, 1));
    return !m_settings.enabled || m_crashTimesMs.size() < limit;
}

void CrashLoopGuard::Restarted(const std::string& localTime, RestartCause cause) {
    ++m_restartCount;
    ++m_restartsByCause.at(static_cast<std::size_t>(cause));
    m_lastRestart = localTime;
    m_lastCause = cause;
}

}  // namespace zembrock
