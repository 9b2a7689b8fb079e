#include "platform/process_usage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace zembrock {
namespace {

TEST(ProcessUsageTest, MemoryTouchedAndProcessorTimeSpentShowInTheProgramsUsage) {
    const std::optional<ProcessUsage> before = OwnProcessUsage();
    ASSERT_TRUE(before);
    EXPECT_GT(before->residentBytes, 0U);

    constexpr std::size_t kTouched = std::size_t{64} * 1024 * 1024;
    std::vector<char> memory(kTouched, '\1');
    // Busy until the processor time the system counts has moved on by a tenth of a second (or,
    // should it never move, for ten seconds).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    volatile std::size_t sum = 0;
    std::optional<ProcessUsage> after = OwnProcessUsage();
    for (std::size_t i = 0;
         after && after->cpuSeconds < before->cpuSeconds + 0.1 && std::chrono::steady_clock::now() < deadline;
         ++i) {
        sum = sum + static_cast<std::size_t>(memory[i % kTouched]);
        if (i % 1'000'000 == 0) {
            after = OwnProcessUsage();
        }
    }
    ASSERT_TRUE(after);
    EXPECT_GE(after->residentBytes, before->residentBytes + kTouched / 2);
    EXPECT_GE(after->cpuSeconds, before->cpuSeconds + 0.1);
}

}  // namespace
}  // namespace zembrock
