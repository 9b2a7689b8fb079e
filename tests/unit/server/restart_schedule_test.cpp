#include "server/restart_schedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zembrock {
namespace {

using testing::ElementsAre;
using testing::Pair;

// Central European time with its rules written out, so the tests need no time zone database:
// CET (UTC+1), CEST (UTC+2) from the last Sunday of March 02:00 to the last Sunday of October
// 03:00. In 2026 the clock springs forward on 29 March at 01:00 UTC and falls back on 25 October
// at 01:00 UTC.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

void SetTimeZoneVariable(const char* value) {
#ifdef _WIN32
    _putenv_s("TZ", value == nullptr ? "" : value);
    _tzset();
#else
    if (value == nullptr) {
        unsetenv("TZ");
    } else {
        setenv("TZ", value, 1);
    }
    tzset();
#endif
}

constexpr std::time_t kHour = 3600;
constexpr std::time_t kDay = 24 * kHour;

// Seconds since the epoch of a moment given in UTC.
std::time_t Utc(int year, unsigned month, unsigned day, std::time_t hour, std::time_t minute) {
    const std::chrono::sys_days date =
        std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
    return static_cast<std::time_t>(date.time_since_epoch().count()) * kDay + hour * kHour + minute * 60;
}

std::tm Local(std::time_t moment) {
    return *std::localtime(&moment);  // NOLINT(concurrency-mt-unsafe): one test thread
}

// Runs each test in Central European time and puts the time zone back after it. The daily times
// of January need only the zone's offset; the days the clock changes need its daylight saving
// rules, which Microsoft's C library does not read from TZ (it takes the dates from elsewhere).
class CentralEuropeTest : public testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");  // NOLINT(concurrency-mt-unsafe): one test thread
        m_previousZone = previous == nullptr ? std::nullopt : std::optional<std::string>(previous);
        SetTimeZoneVariable(kCentralEurope);
        if (Local(Utc(2026, 1, 10, 12, 0)).tm_hour != 13) {
            GTEST_SKIP() << "the C library does not read TZ";
        }
    }
    void TearDown() override { SetTimeZoneVariable(m_previousZone ? m_previousZone->c_str() : nullptr); }

    static bool FollowsTheDaylightRules() {
        return Local(Utc(2026, 3, 29, 0, 59)).tm_isdst == 0 && Local(Utc(2026, 3, 29, 1, 0)).tm_isdst > 0 &&
               Local(Utc(2026, 10, 25, 0, 59)).tm_isdst > 0 && Local(Utc(2026, 10, 25, 1, 0)).tm_isdst == 0;
    }

private:
    std::optional<std::string> m_previousZone;
};

struct NextRestartCase {
    const char* name;
    std::vector<int> dailyMinutes;
    int intervalHours;
    std::time_t since;
    std::time_t now;
    std::optional<std::time_t> restart;
    bool onAClockChange = false;  // needs the zone's daylight saving rules
};

void PrintTo(const NextRestartCase& row, std::ostream* os) {
    *os << row.name;
}

class NextRestartTest : public CentralEuropeTest, public testing::WithParamInterface<NextRestartCase> {};

TEST_P(NextRestartTest, FindsTheFirstMomentAfterNow) {
    const NextRestartCase& row = GetParam();
    if (row.onAClockChange && !FollowsTheDaylightRules()) {
        GTEST_SKIP() << "the C library does not follow the daylight saving rules of TZ";
    }
    RestartScheduleSettings settings;
    settings.dailyMinutes = row.dailyMinutes;
    settings.intervalHours = row.intervalHours;

    EXPECT_EQ(NextRestart(settings, row.since, row.now), row.restart);
}

constexpr int k0230 = 2 * 60 + 30;
constexpr int k0400 = 4 * 60;
constexpr int k1630 = 16 * 60 + 30;

// Times in the comments are local; the values are UTC.
INSTANTIATE_TEST_SUITE_P(
    Schedules, NextRestartTest,
    testing::Values(
        NextRestartCase{
            "NothingScheduled", {}, 0, Utc(2026, 1, 10, 9, 0), Utc(2026, 1, 10, 9, 0), std::nullopt},
        // 10:00 -> 16:30 the same day.
        NextRestartCase{"LaterToday", {k0400, k1630}, 0, 0, Utc(2026, 1, 10, 9, 0), Utc(2026, 1, 10, 15, 30)},
        // 23:00 -> 04:00 the next day.
        NextRestartCase{
            "AcrossMidnight", {k0400, k1630}, 0, 0, Utc(2026, 1, 10, 22, 0), Utc(2026, 1, 11, 3, 0)},
        // 31 December 23:50 -> 1 January 00:15.
        NextRestartCase{
            "AcrossTheYearsEnd", {15}, 0, 0, Utc(2026, 12, 31, 22, 50), Utc(2026, 12, 31, 23, 15)},
        // At 04:00 itself the next one is tomorrow's.
        NextRestartCase{"StrictlyAfterNow", {k0400}, 0, 0, Utc(2026, 1, 10, 3, 0), Utc(2026, 1, 11, 3, 0)},
        NextRestartCase{"IntervalAfterTheStart",
                        {},
                        6,
                        Utc(2026, 1, 10, 8, 0),
                        Utc(2026, 1, 10, 9, 0),
                        Utc(2026, 1, 10, 14, 0)},
        NextRestartCase{"IntervalAlreadyPast",
                        {},
                        6,
                        Utc(2026, 1, 10, 0, 0),
                        Utc(2026, 1, 10, 13, 0),
                        Utc(2026, 1, 10, 18, 0)},
        NextRestartCase{"IntervalOnAMultiple",
                        {},
                        6,
                        Utc(2026, 1, 10, 0, 0),
                        Utc(2026, 1, 10, 12, 0),
                        Utc(2026, 1, 10, 18, 0)},
        // Counted in hours that pass, not by the wall clock across the change to summer time.
        NextRestartCase{"IntervalAcrossSpringForward",
                        {},
                        24,
                        Utc(2026, 3, 28, 12, 0),
                        Utc(2026, 3, 28, 13, 0),
                        Utc(2026, 3, 29, 12, 0)},
        // Daily 04:00 comes before the six hours from the start are up.
        NextRestartCase{"DailyBeforeInterval",
                        {k0400},
                        6,
                        Utc(2026, 1, 10, 0, 0),
                        Utc(2026, 1, 10, 1, 0),
                        Utc(2026, 1, 10, 3, 0)},
        NextRestartCase{"IntervalBeforeDaily",
                        {k0400},
                        2,
                        Utc(2026, 1, 10, 21, 0),
                        Utc(2026, 1, 10, 21, 30),
                        Utc(2026, 1, 10, 23, 0)},
        // Saturday 22:00 CET -> Sunday 04:00, which is summer time already.
        NextRestartCase{
            "NextDayInSummerTime", {k0400}, 0, 0, Utc(2026, 3, 28, 21, 0), Utc(2026, 3, 29, 2, 0), true},
        // 02:30 does not exist that day: the clock goes from 02:00 to 03:00; it is read as 03:30.
        NextRestartCase{
            "TimeInTheSpringGap", {k0230}, 0, 0, Utc(2026, 3, 28, 23, 0), Utc(2026, 3, 29, 1, 30), true},
        NextRestartCase{
            "TimeAfterTheSpringGap", {3 * 60}, 0, 0, Utc(2026, 3, 28, 23, 0), Utc(2026, 3, 29, 1, 0), true},
        // 02:30 comes twice: first in summer time (00:30 UTC), then in winter time (01:30 UTC).
        NextRestartCase{"RepeatedTimeAtItsFirstOccurrence",
                        {k0230},
                        0,
                        0,
                        Utc(2026, 10, 24, 22, 0),
                        Utc(2026, 10, 25, 0, 30),
                        true},
        // 02:45 summer time: the second 02:30 of the day is not another restart.
        NextRestartCase{
            "RepeatedTimeOnlyOnce", {k0230}, 0, 0, Utc(2026, 10, 25, 0, 45), Utc(2026, 10, 26, 1, 30), true}),
    [](const testing::TestParamInfo<NextRestartCase>& row) { return std::string(row.param.name); });

struct ListCase {
    const char* name;
    std::string text;
    std::optional<std::vector<int>> values;
    std::string canonical;  // the values written back, when the text is valid
};

void PrintTo(const ListCase& row, std::ostream* os) {
    *os << row.name;
}

class DailyTimesTextTest : public testing::TestWithParam<ListCase> {};

TEST_P(DailyTimesTextTest, ReadsAndWritesTheField) {
    const ListCase& row = GetParam();
    const std::optional<std::vector<int>> times = ParseDailyTimes(row.text);

    EXPECT_EQ(times, row.values);
    if (times) {
        EXPECT_EQ(FormatDailyTimes(*times), row.canonical);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DailyTimesTextTest,
    testing::Values(
        ListCase{"Empty", "", std::vector<int>{}, ""}, ListCase{"Blank", " \t ", std::vector<int>{}, ""},
        ListCase{"Two", "04:00, 16:30", std::vector<int>{240, 990}, "04:00, 16:30"},
        ListCase{"ShortHourUnsorted", "16:30 4:00", std::vector<int>{240, 990}, "04:00, 16:30"},
        ListCase{"CommaWithoutBlank", "4:00,16:30", std::vector<int>{240, 990}, "04:00, 16:30"},
        ListCase{"BlanksAroundComma", " 04:00 ,\t16:30 ", std::vector<int>{240, 990}, "04:00, 16:30"},
        ListCase{"Duplicate", "4:00, 04:00", std::vector<int>{240}, "04:00"},
        ListCase{"EdgesOfTheDay", "23:59 0:00", std::vector<int>{0, 1439}, "00:00, 23:59"},
        ListCase{"Hour24", "24:00", std::nullopt, ""}, ListCase{"Minute60", "4:60", std::nullopt, ""},
        ListCase{"OneDigitMinute", "4:5", std::nullopt, ""},
        ListCase{"ThreeDigitHour", "004:00", std::nullopt, ""}, ListCase{"NoHour", ":30", std::nullopt, ""},
        ListCase{"NoColon", "4", std::nullopt, ""}, ListCase{"Negative", "-1:00", std::nullopt, ""},
        ListCase{"OtherSeparator", "04:00;16:30", std::nullopt, ""},
        ListCase{"OneBadAmongGood", "04:00, 4pm", std::nullopt, ""},
        ListCase{"TrailingComma", "04:00,", std::nullopt, ""},
        ListCase{"LeadingComma", ", 04:00", std::nullopt, ""},
        ListCase{"TwoCommas", "04:00,,16:30", std::nullopt, ""},
        ListCase{"OnlyAComma", ",", std::nullopt, ""}),
    [](const testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

class WarningMinutesTextTest : public testing::TestWithParam<ListCase> {};

TEST_P(WarningMinutesTextTest, ReadsAndWritesTheField) {
    const ListCase& row = GetParam();
    const std::optional<std::vector<int>> minutes = ParseWarningMinutes(row.text);

    EXPECT_EQ(minutes, row.values);
    if (minutes) {
        EXPECT_EQ(FormatWarningMinutes(*minutes), row.canonical);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WarningMinutesTextTest,
    testing::Values(ListCase{"Empty", "", std::vector<int>{}, ""},
                    ListCase{"Default", "10, 5, 1", std::vector<int>{10, 5, 1}, "10, 5, 1"},
                    ListCase{"AscendingWithBlanks", "1 5  10", std::vector<int>{10, 5, 1}, "10, 5, 1"},
                    ListCase{"Duplicate", "5,5", std::vector<int>{5}, "5"},
                    ListCase{"ADay", "1440", std::vector<int>{1440}, "1440"},
                    ListCase{"Zero", "0", std::nullopt, ""}, ListCase{"OverADay", "1441", std::nullopt, ""},
                    ListCase{"Negative", "-5", std::nullopt, ""},
                    ListCase{"Fraction", "5.5", std::nullopt, ""},
                    ListCase{"BeyondAnInt", "99999999999", std::nullopt, ""},
                    ListCase{"Letters", "5, ten", std::nullopt, ""},
                    ListCase{"TrailingComma", "10, 5,", std::nullopt, ""}),
    [](const testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

// The scheduler over recorded actions; `now` is the fake wall clock.
class RestartSchedulerTest : public CentralEuropeTest {
protected:
    // Saturday 10 January 2026, local times (CET).
    static constexpr std::time_t kAt0300 = 1768010400;
    static constexpr std::time_t kAt0400 = kAt0300 + kHour;

    RestartScheduleSettings DailyAt0400() const {
        RestartScheduleSettings settings;
        settings.dailyMinutes = {k0400};
        return settings;
    }
    // One tick a second from the second after `now` up to `until`.
    void TickUntil(std::time_t until) {
        while (now < until) {
            ++now;
            scheduler.Tick(now);
        }
    }
    void JumpTo(std::time_t moment) {
        now = moment;
        scheduler.Tick(now);
    }

    std::time_t now = kAt0300;
    bool ready = true;
    std::vector<std::pair<std::time_t, std::string>> events;  // seconds before 04:00, what happened
    std::function<void()> onRestart;
    RestartScheduler scheduler{RestartSchedulerActions{
        [this] { return ready; },
        [this](const std::string& command) { events.emplace_back(kAt0400 - now, "say: " + command); },
        [this](const std::string& reason) {
            events.emplace_back(kAt0400 - now, "restart: " + reason);
            if (onRestart) {
                onRestart();
            }
        },
        [this](const std::string& text) { events.emplace_back(kAt0400 - now, "log: " + text); }}};
};

TEST_F(RestartSchedulerTest, WarnsAtEachLeadTimeThenRestarts) {
    ASSERT_EQ(Utc(2026, 1, 10, 2, 0), kAt0300);
    scheduler.SetSettings(DailyAt0400(), now);
    scheduler.ServerCaptured(now);
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0400);

    TickUntil(kAt0400 + 60);

    EXPECT_THAT(events, ElementsAre(Pair(3600, "log: Next scheduled restart: 2026-01-10 04:00."),
                                    Pair(600, "say: say \"The server restarts in 10 minutes.\""),
                                    Pair(300, "say: say \"The server restarts in 5 minutes.\""),
                                    Pair(60, "say: say \"The server restarts in 1 minute.\""),
                                    Pair(0, "restart: Scheduled restart (daily at 04:00).")));
    EXPECT_EQ(scheduler.PlannedRestart(), std::nullopt);
}

TEST_F(RestartSchedulerTest, PlanMadeLateSendsOnlyTheWarningsStillAhead) {
    scheduler.SetSettings(DailyAt0400(), now);
    now = kAt0400 - 180;
    scheduler.ServerCaptured(now);

    TickUntil(kAt0400);

    EXPECT_THAT(events, ElementsAre(Pair(180, "log: Next scheduled restart: 2026-01-10 04:00."),
                                    Pair(60, "say: say \"The server restarts in 1 minute.\""),
                                    Pair(0, "restart: Scheduled restart (daily at 04:00).")));
}

TEST_F(RestartSchedulerTest, WaitsWhileAStartOrStopIsUnderWay) {
    RestartScheduleSettings settings = DailyAt0400();
    settings.warningMinutes = {5, 1};
    scheduler.SetSettings(settings, now);
    scheduler.ServerCaptured(now);
    TickUntil(kAt0400 - 120);
    events.clear();

    ready = false;
    TickUntil(kAt0400 + 120);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0400);

    ready = true;
    TickUntil(kAt0400 + 121);
    // The 1-minute warning came due while not ready; the restart's moment has come, so it is
    // not sent late.
    EXPECT_THAT(events, ElementsAre(Pair(-121, "restart: Scheduled restart (daily at 04:00).")));
}

TEST_F(RestartSchedulerTest, ClockJumpForwardSendsOnlyTheNearestWarning) {
    scheduler.SetSettings(DailyAt0400(), now);
    scheduler.ServerCaptured(now);
    events.clear();

    JumpTo(kAt0400 - 120);  // past the 10- and the 5-minute warnings
    TickUntil(kAt0400);

    EXPECT_THAT(events, ElementsAre(Pair(120, "say: say \"The server restarts in 5 minutes.\""),
                                    Pair(60, "say: say \"The server restarts in 1 minute.\""),
                                    Pair(0, "restart: Scheduled restart (daily at 04:00).")));
}

struct JumpCase {
    const char* name;
    std::time_t secondsPastPlan;
    bool restarted;
};

void PrintTo(const JumpCase& row, std::ostream* os) {
    *os << row.name;
}

class ClockJumpPastPlanTest : public RestartSchedulerTest, public testing::WithParamInterface<JumpCase> {};

TEST_P(ClockJumpPastPlanTest, RestartsOnlyShortlyAfterThePlan) {
    scheduler.SetSettings(DailyAt0400(), now);
    scheduler.ServerCaptured(now);
    events.clear();

    JumpTo(kAt0400 + GetParam().secondsPastPlan);

    const std::time_t late = -GetParam().secondsPastPlan;
    if (GetParam().restarted) {
        EXPECT_THAT(events, ElementsAre(Pair(late, "restart: Scheduled restart (daily at 04:00).")));
    } else {
        EXPECT_THAT(events, ElementsAre(Pair(late,
                                             "log: The scheduled restart of 2026-01-10 04:00 was not made: "
                                             "the clock jumped or the machine slept."),
                                        Pair(late, "log: Next scheduled restart: 2026-01-11 04:00.")));
        EXPECT_EQ(scheduler.PlannedRestart(), kAt0400 + kDay);
    }
}

INSTANTIATE_TEST_SUITE_P(Jumps, ClockJumpPastPlanTest,
                         testing::Values(JumpCase{"FiveMinutesLate", 300, true},
                                         JumpCase{"JustOverFiveMinutesLate", 301, false},
                                         JumpCase{"SleptForHours", 5 * kHour, false}),
                         [](const testing::TestParamInfo<JumpCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(RestartSchedulerTest, ClockJumpBackKeepsThePlanAndTheWarningsSent) {
    scheduler.SetSettings(DailyAt0400(), now);
    scheduler.ServerCaptured(now);
    TickUntil(kAt0400 - 240);
    events.clear();

    JumpTo(kAt0300 - kHour);
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0400);
    TickUntil(kAt0400);

    EXPECT_THAT(events, ElementsAre(Pair(60, "say: say \"The server restarts in 1 minute.\""),
                                    Pair(0, "restart: Scheduled restart (daily at 04:00).")));
}

TEST_F(RestartSchedulerTest, CaptureDuringTheRestartPlansTheNextOne) {
    RestartScheduleSettings settings;
    settings.intervalHours = 1;
    scheduler.SetSettings(settings, now);
    scheduler.ServerCaptured(now);
    onRestart = [this] {
        scheduler.ServerLost();
        scheduler.ServerCaptured(now + 30);
    };

    TickUntil(kAt0400);

    EXPECT_THAT(events, ElementsAre(Pair(3600, "log: Next scheduled restart: 2026-01-10 04:00."),
                                    Pair(600, "say: say \"The server restarts in 10 minutes.\""),
                                    Pair(300, "say: say \"The server restarts in 5 minutes.\""),
                                    Pair(60, "say: say \"The server restarts in 1 minute.\""),
                                    Pair(0, "restart: Scheduled restart (every hour)."),
                                    Pair(0, "log: Next scheduled restart: 2026-01-10 05:00.")));
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0400 + 3630);
}

TEST_F(RestartSchedulerTest, SettingsReplanOnlyWhileAServerIsSupervised) {
    RestartScheduleSettings every6;
    every6.intervalHours = 6;
    scheduler.SetSettings(every6, now);
    EXPECT_EQ(scheduler.PlannedRestart(), std::nullopt);

    scheduler.ServerCaptured(now);
    TickUntil(kAt0300 + kHour);
    scheduler.SetSettings(every6, now);  // unchanged: the plan and its log stay as they were
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0300 + 6 * kHour);

    RestartScheduleSettings every2 = every6;
    every2.intervalHours = 2;
    scheduler.SetSettings(every2, now);  // counted from the capture, not from the change
    EXPECT_EQ(scheduler.PlannedRestart(), kAt0300 + 2 * kHour);

    scheduler.SetSettings(RestartScheduleSettings{}, now);
    EXPECT_EQ(scheduler.PlannedRestart(), std::nullopt);
    scheduler.SetSettings(every6, now);
    scheduler.ServerLost();
    EXPECT_EQ(scheduler.PlannedRestart(), std::nullopt);
    TickUntil(kAt0300 + 7 * kHour);

    EXPECT_THAT(events, ElementsAre(Pair(3600, "log: Next scheduled restart: 2026-01-10 09:00."),
                                    Pair(0, "log: Next scheduled restart: 2026-01-10 05:00."),
                                    Pair(0, "log: Next scheduled restart: 2026-01-10 09:00.")));
}

}  // namespace
}  // namespace zembrock
