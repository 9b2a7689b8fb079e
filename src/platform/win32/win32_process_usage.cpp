#include "platform/win32/windows_api.h"
// The process memory counters, which the lean Windows headers leave out.
#include <psapi.h>

#include "platform/process_usage.h"

namespace zembrock {
namespace {

// A FILETIME span counts 100 ns steps.
double SecondsOf(const FILETIME& time) {
    const std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32U) | time.dwLowDateTime;
    return static_cast<double>(steps) / 1e7;
}

}  // namespace

std::optional<ProcessUsage> OwnProcessUsage() {
    HANDLE self = GetCurrentProcess();
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessTimes(self, &created, &ended, &kernel, &user) == 0 ||
        GetProcessMemoryInfo(self, &memory, sizeof(memory)) == 0) {
        return std::nullopt;
    }
    return ProcessUsage{SecondsOf(kernel) + SecondsOf(user),
                        static_cast<std::uint64_t>(memory.WorkingSetSize)};
}

}  // namespace zembrock
