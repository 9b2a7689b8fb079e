#include "server/crash_loop_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zembrock {
namespace {

constexpr std::uint32_t kMinuteMs = 60 * 1000;
constexpr std::uint32_t kClockEndMs = 0xFFFFFFFF;  // the last reading before the clock wraps to 0

// One crash or hang found, and whether the server may then be restarted.
struct Crash {
    std::uint32_t atMs;
    bool mayRestart;
    bool resetBefore = false;  // the administrator started the server just before it
};

struct GuardCase {
    const char* name;
    CrashLoopSettings settings;
    std::vector<Crash> crashes;
};

void PrintTo(const GuardCase& row, std::ostream* os) {
    *os << row.name;
}

class CrashLoopGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(CrashLoopGuardTest, StopsAtTheNthCrashWithinTheWindow) {
    CrashLoopGuard guard;
    guard.SetSettings(GetParam().settings);
    for (std::size_t i = 0; i < GetParam().crashes.size(); ++i) {
        const Crash& crash = GetParam().crashes[i];
        if (crash.resetBefore) {
            guard.Reset();
        }
        EXPECT_EQ(guard.CrashFound(crash.atMs), crash.mayRestart)
            << "crash " << i + 1 << " at " << crash.atMs;
    }
}

constexpr CrashLoopSettings kFiveInTen{true, 5, 10};
constexpr CrashLoopSettings kTwoInTen{true, 2, 10};

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashLoopGuardTest,
    testing::Values(
        GuardCase{"FifthWithinTheWindowStops",
                  kFiveInTen,
                  {{0, true},
                   {kMinuteMs, true},
                   {2 * kMinuteMs, true},
                   {3 * kMinuteMs, true},
                   {4 * kMinuteMs, false}}},
        // Every three minutes: never more than four inside any ten minutes.
        GuardCase{"SpreadOutNeverTrips",
                  kFiveInTen,
                  {{0, true},
                   {3 * kMinuteMs, true},
                   {6 * kMinuteMs, true},
                   {9 * kMinuteMs, true},
                   {12 * kMinuteMs, true},
                   {15 * kMinuteMs, true},
                   {18 * kMinuteMs, true},
                   {21 * kMinuteMs, true}}},
        GuardCase{"CrashExactlyAWindowOldCounts", kTwoInTen, {{5000, true}, {5000 + 10 * kMinuteMs, false}}},
        GuardCase{
            "CrashJustOutsideTheWindowDoesNot", kTwoInTen, {{5000, true}, {5001 + 10 * kMinuteMs, true}}},
        GuardCase{
            "LaterCrashesStillStop", kTwoInTen, {{0, true}, {kMinuteMs, false}, {2 * kMinuteMs, false}}},
        GuardCase{"WindowAcrossTheClockWrap",
                  kFiveInTen,
                  {{kClockEndMs - 2 * kMinuteMs, true},
                   {kClockEndMs - kMinuteMs, true},
                   {kClockEndMs, true},
                   {kMinuteMs, true},
                   {2 * kMinuteMs, false}}},
        GuardCase{"OldCrashBeforeTheWrapDoesNotCount",
                  kTwoInTen,
                  {{kClockEndMs - 11 * kMinuteMs, true}, {kMinuteMs, true}, {3 * kMinuteMs, false}}},
        GuardCase{"DisabledNeverTrips",
                  CrashLoopSettings{false, 2, 10},
                  {{0, true}, {1000, true}, {2000, true}, {3000, true}}},
        GuardCase{"ResetStartsTheWindowAfresh",
                  kTwoInTen,
                  {{0, true}, {kMinuteMs, true, true}, {2 * kMinuteMs, false}, {3 * kMinuteMs, true, true}}},
        GuardCase{"OneCrashStopsWhenNIsOne", CrashLoopSettings{true, 1, 10}, {{0, false}}}),
    [](const testing::TestParamInfo<GuardCase>& row) { return std::string(row.param.name); });

TEST(CrashLoopGuardCounterTest, CountsEveryRestartByCauseAndOutlivesReset) {
    CrashLoopGuard guard;
    EXPECT_EQ(guard.RestartCount(), 0);
    EXPECT_EQ(guard.LastRestart(), "");
    EXPECT_EQ(guard.LastCause(), std::nullopt);

    guard.Restarted("2026-01-10 03:00:01", RestartCause::Hang);
    guard.Restarted("2026-01-10 03:30:00", RestartCause::Schedule);
    guard.Restarted("2026-01-10 04:00:02", RestartCause::Hang);
    guard.Reset();

    EXPECT_EQ(guard.RestartCount(), 3);
    EXPECT_EQ(guard.RestartCount(RestartCause::Hang), 2);
    EXPECT_EQ(guard.RestartCount(RestartCause::Schedule), 1);
    EXPECT_EQ(guard.RestartCount(RestartCause::Crash), 0);
    EXPECT_EQ(guard.LastRestart(), "2026-01-10 04:00:02");
    EXPECT_EQ(guard.LastCause(), RestartCause::Hang);
}

}  // namespace
}  // namespace zembrock
