#pragma once

#include <cstdint>
#include <optional>

namespace zembrock {

// What the program's own process has used so far.
struct ProcessUsage {
    double cpuSeconds = 0;            // user and system time
    std::uint64_t residentBytes = 0;  // memory in RAM now (the working set on Windows)

    bool operator==(const ProcessUsage&) const = default;
};

// The program's own usage; nullopt when the system does not tell it.
std::optional<ProcessUsage> OwnProcessUsage();

}  // namespace zembrock
