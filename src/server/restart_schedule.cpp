#include "server/restart_schedule.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "core/text.h"

namespace zembrock {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kMaxWarningMinutes = kMinutesPerDay;
constexpr std::time_t kSecondsPerMinute = 60;
constexpr std::time_t kSecondsPerHour = 60 * kSecondsPerMinute;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The pieces of a list field's text, separated by a comma, blanks or both; nullopt when a comma
// lacks a piece on either side.
std::optional<std::vector<std::string_view>> SplitList(std::string_view text) {
    std::vector<std::string_view> pieces;
    bool pieceNeeded = false;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        if (text[i] == ',') {
            if (pieces.empty() || pieceNeeded) {
                return std::nullopt;
            }
            pieceNeeded = true;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != ',') {
            ++i;
        }
        pieces.push_back(text.substr(start, i - start));
        pieceNeeded = false;
    }
    if (pieceNeeded) {
        return std::nullopt;
    }
    return pieces;
}

// A whole number written with digits only (no sign, no blanks).
// "H:MM" or "HH:MM" as minutes after midnight.
std::optional<int> ParseTimeOfDay(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() - colon - 1 != 2) {
        return std::nullopt;
    }
    const std::optional<int> hours = ParseDigits(text.substr(0, colon));
    const std::optional<int> minutes = ParseDigits(text.substr(colon + 1));
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    return *hours * 60 + *minutes;
}

template <typename Compare>
std::optional<std::vector<int>> ParseList(std::string_view text,
                                          std::optional<int> (*parsePiece)(std::string_view), Compare order) {
    const std::optional<std::vector<std::string_view>> pieces = SplitList(text);
    if (!pieces) {
        return std::nullopt;
    }
    std::vector<int> values;
    for (const std::string_view piece : *pieces) {
        const std::optional<int> value = parsePiece(piece);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    std::sort(values.begin(), values.end(), order);
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::optional<int> ParseWarningPiece(std::string_view text) {
    const std::optional<int> minutes = ParseDigits(text);
    if (!minutes || *minutes < 1 || *minutes > kMaxWarningMinutes) {
        return std::nullopt;
    }
    return minutes;
}

std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

std::string TimeOfDayText(int minutes) {
    return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
}

std::string JoinList(const std::vector<int>& values, const std::function<std::string(int)>& format) {
    std::string text;
    for (const int value : values) {
        if (!text.empty()) {
            text += ", ";
        }
        text += format(value);
    }
    return text;
}

std::optional<std::tm> LocalTime(std::time_t moment) {
    const std::tm* local = std::localtime(&moment);  // NOLINT(concurrency-mt-unsafe): the UI thread only
    if (local == nullptr) {
        return std::nullopt;
    }
    return *local;
}

bool SameWallClock(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min;
}

// The moment the local clock reads `minute` on the day `dayOffset` days after `day`'s date.
std::optional<std::time_t> DailyMoment(const std::tm& day, int dayOffset, int minute) {
    // Noon of the day is never in a gap or an overlap: it gives the day's date, normalised.
    std::tm wanted{};
    wanted.tm_year = day.tm_year;
    wanted.tm_mon = day.tm_mon;
    wanted.tm_mday = day.tm_mday + dayOffset;
    wanted.tm_hour = 12;
    wanted.tm_isdst = -1;
    if (std::mktime(&wanted) == -1) {
        return std::nullopt;
    }
    wanted.tm_hour = minute / 60;
    wanted.tm_min = minute % 60;
    wanted.tm_sec = 0;
    // Read once as daylight saving time and once as standard time: a reading that keeps its wall
    // clock exists; on the day the clock falls back both do, and the earlier is taken.
    std::optional<std::time_t> first;
    for (const int isDst : {1, 0}) {
        std::tm reading = wanted;
        reading.tm_isdst = isDst;
        const std::time_t moment = std::mktime(&reading);
        if (moment != -1 && SameWallClock(reading, wanted) && (!first || moment < *first)) {
            first = moment;
        }
    }
    if (first) {
        return first;
    }
    // In the gap of the day the clock springs forward.
    wanted.tm_isdst = -1;
    const std::time_t moment = std::mktime(&wanted);
    if (moment == -1) {
        return std::nullopt;
    }
    return moment;
}

struct ScheduledMoment {
    std::time_t at = 0;
    std::string reason;
};

std::optional<ScheduledMoment> NextScheduled(const RestartScheduleSettings& settings, std::time_t since,
                                             std::time_t now) {
    std::optional<ScheduledMoment> next;
    const std::optional<std::tm> today = LocalTime(now);
    if (today) {
        // Tomorrow always holds a daily time after now; the day after covers a clock change.
        for (int dayOffset = 0; dayOffset <= 2; ++dayOffset) {
            for (const int minute : settings.dailyMinutes) {
                const std::optional<std::time_t> moment = DailyMoment(*today, dayOffset, minute);
                if (moment && *moment > now && (!next || *moment < next->at)) {
                    next = ScheduledMoment{*moment,
                                           "Scheduled restart (daily at " + TimeOfDayText(minute) + ")."};
                }
            }
        }
    }
    if (settings.intervalHours > 0) {
        const std::time_t interval = settings.intervalHours * kSecondsPerHour;
        std::time_t moment = since + interval;
        if (moment <= now) {
            moment = since + ((now - since) / interval + 1) * interval;
        }
        if (!next || moment < next->at) {
            const std::string every = settings.intervalHours == 1
                                          ? "every hour"
                                          : "every " + std::to_string(settings.intervalHours) + " hours";
            next = ScheduledMoment{moment, "Scheduled restart (" + every + ")."};
        }
    }
    return next;
}

std::string WarningCommand(int minutes) {
    const std::string lead = minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
    return "say \"The server restarts in " + lead + ".\"";
}

}  // namespace

std::string LocalMinuteText(std::time_t moment) {
    const std::optional<std::tm> local = LocalTime(moment);
    std::array<char, 32> text{};
    if (!local || std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &*local) == 0) {
        return {};
    }
    return text.data();
}

bool RestartScheduleSettings::Active() const {
    return !dailyMinutes.empty() || intervalHours > 0;
}

std::optional<std::vector<int>> ParseDailyTimes(std::string_view text) {
    return ParseList(text, ParseTimeOfDay, std::less<>());
}

std::optional<std::vector<int>> ParseWarningMinutes(std::string_view text) {
    return ParseList(text, ParseWarningPiece, std::greater<>());
}

std::string FormatDailyTimes(const std::vector<int>& minutes) {
    return JoinList(minutes, TimeOfDayText);
}

std::string FormatWarningMinutes(const std::vector<int>& minutes) {
    return JoinList(minutes, [](int value) { return std::to_string(value); });
}

std::optional<std::time_t> NextRestart(const RestartScheduleSettings& settings, std::time_t since,
                                       std::time_t now) {
    const std::optional<ScheduledMoment> next = NextScheduled(settings, since, now);
    if (!next) {
        return std::nullopt;
    }
    return next->at;
}

RestartScheduler::RestartScheduler(RestartSchedulerActions actions) : m_actions(std::move(actions)) {}

void RestartScheduler::SetSettings(const RestartScheduleSettings& settings, std::time_t now) {
    if (settings == m_settings) {
        return;
    }
    m_settings = settings;
    if (m_serverCaptured) {
        Plan(now);
    }
}

void RestartScheduler::ServerCaptured(std::time_t now) {
    m_serverCaptured = true;
    m_since = now;
    Plan(now);
}

void RestartScheduler::ServerLost() {
    m_serverCaptured = false;
    m_plan.reset();
}

void RestartScheduler::Tick(std::time_t now) {
    if (!m_plan) {
        return;
    }
    if (now > *m_plan + kMissedRestartSeconds) {
        m_actions.log("The scheduled restart of " + LocalMinuteText(*m_plan) +
                      " was not made: the clock jumped or the machine slept.");
        Plan(now);
        return;
    }
    if (!m_actions.ready()) {
        return;
    }
    if (now < *m_plan) {
        SendDueWarning(now);
        return;
    }
    // Cleared first: the restart captures the new server, which plans the next restart.
    const std::string reason = std::move(m_reason);
    m_plan.reset();
    m_actions.restart(reason);
}

void RestartScheduler::Plan(std::time_t now) {
    m_plan.reset();
    const std::optional<ScheduledMoment> next = NextScheduled(m_settings, m_since, now);
    if (!next) {
        return;
    }
    m_plan = next->at;
    m_reason = next->reason;
    const std::vector<int>& leads = m_settings.warningMinutes;
    m_nextWarning = 0;
    while (m_nextWarning < leads.size() && next->at - leads[m_nextWarning] * kSecondsPerMinute < now) {
        ++m_nextWarning;
    }
    m_actions.log("Next scheduled restart: " + LocalMinuteText(next->at) + ".");
}

void RestartScheduler::SendDueWarning(std::time_t now) {
    const std::vector<int>& leads = m_settings.warningMinutes;
    std::optional<int> due;
    while (m_nextWarning < leads.size() && *m_plan - leads[m_nextWarning] * kSecondsPerMinute <= now) {
        due = leads[m_nextWarning];
        ++m_nextWarning;
    }
    if (due) {
        m_actions.say(WarningCommand(*due));
    }
}

}  // namespace zembrock
