#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrock {

// A profile's restart schedule. Times are minutes after local midnight.
struct RestartScheduleSettings {
    std::vector<int> dailyMinutes;              // sorted, unique, each 0..1439
    int intervalHours = 0;                      // 0: no interval
    std::vector<int> warningMinutes{10, 5, 1};  // sorted descending, unique, each >= 1
    bool Active() const;                        // a daily time or an interval

    bool operator==(const RestartScheduleSettings&) const = default;
};

// The texts of the window's fields: "04:00, 16:30" (H:MM or HH:MM) and "10, 5, 1" (whole
// minutes, 1..1440). Pieces are separated by a comma, by blanks or by both; blank text is an
// empty list, and an empty piece (a comma at either end, two commas in a row) is not valid.
// nullopt when a piece is not valid; the result is sorted and deduplicated as the settings
// keep them.
std::optional<std::vector<int>> ParseDailyTimes(std::string_view text);
std::optional<std::vector<int>> ParseWarningMinutes(std::string_view text);
std::string FormatDailyTimes(const std::vector<int>& minutes);      // "04:00, 16:30"
std::string FormatWarningMinutes(const std::vector<int>& minutes);  // "10, 5, 1"
// A moment as the local date and minute, "2026-12-13 04:00"; empty when it has none.
std::string LocalMinuteText(std::time_t moment);

// The first restart moment strictly after `now` for a server running since `since` (seconds
// since the epoch): the earliest of the next daily time in local time and since + interval
// (and, when since + interval is already past, the next multiple of the interval after now).
// Daily times are local wall-clock times: on a day when the clock springs forward a time in the
// gap happens when the clock reads past it (as mktime with tm_isdst = -1 normalises it), and on a
// day it falls back a time that occurs twice happens once, at its first occurrence.
// nullopt when the settings are not Active().
std::optional<std::time_t> NextRestart(const RestartScheduleSettings& settings, std::time_t since,
                                       std::time_t now);

// What the scheduler asks of the supervision.
struct RestartSchedulerActions {
    std::function<bool()> ready;                             // server captured, no start or stop under way
    std::function<void(const std::string& command)> say;     // sends a console command
    std::function<void(const std::string& reason)> restart;  // stops (as a user stop) and starts again
    std::function<void(const std::string& text)> log;        // an information line of the event log
};

// Plans the captured server's next scheduled restart, warns the players before it and restarts
// the server at its moment; ticked once a second.
//
// A plan is an absolute moment, made when a server is captured and again when the settings
// change; each plan is logged. Warnings:
// - each is sent once, in descending lead order, when the clock reaches the plan's moment minus
//   its lead; one whose moment was already behind when the plan was made is never sent, and
//   when several fall due in one tick (the clock jumped forward) only the nearest is sent;
// - they go out only while ready() (a warning due during a start or stop waits for the next
//   ready tick), and none goes out once the restart's own moment has come.
// At the plan's moment the server is restarted when ready(), otherwise on the first later tick
// that is ready; the plan is cleared before restart() runs, so a capture inside the restart
// plans the next one. When the clock passes the plan by more than kMissedRestartSeconds without
// the restart having been made (the machine slept, the clock was set forward), the server is not
// restarted out of the blue: that is logged and the next restart planned from now. A clock set
// back leaves the plan as it is; it then comes later by the wall clock.
class RestartScheduler {
public:
    static constexpr std::time_t kMissedRestartSeconds = std::time_t{5} * 60;

    explicit RestartScheduler(RestartSchedulerActions actions);
    // Replans when a server is supervised and the settings differ from the current ones.
    void SetSettings(const RestartScheduleSettings& settings, std::time_t now);
    // A server is supervised from now: plan its restart.
    void ServerCaptured(std::time_t now);
    // No server: no plan.
    void ServerLost();
    void Tick(std::time_t now);
    std::optional<std::time_t> PlannedRestart() const { return m_plan; }

private:
    void Plan(std::time_t now);
    // Sends the nearest of the warnings that have fallen due, dropping the farther ones.
    void SendDueWarning(std::time_t now);

    RestartSchedulerActions m_actions;
    RestartScheduleSettings m_settings;
    bool m_serverCaptured = false;
    std::time_t m_since = 0;
    std::optional<std::time_t> m_plan;
    std::string m_reason;
    std::size_t m_nextWarning = 0;  // the first of m_settings.warningMinutes still to send
};

}  // namespace zembrock
