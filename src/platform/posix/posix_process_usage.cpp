#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "platform/process_usage.h"

namespace zembrock {

std::optional<ProcessUsage> OwnProcessUsage() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return std::nullopt;
    }
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    // The second number of statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t totalPages = 0;
    std::uint64_t residentPages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!(statm >> totalPages >> residentPages) || pageSize <= 0) {
        return std::nullopt;
    }
    return ProcessUsage{seconds(usage.ru_utime) + seconds(usage.ru_stime),
                        residentPages * static_cast<std::uint64_t>(pageSize)};
}

}  // namespace zembrock
