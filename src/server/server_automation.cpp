#include "server/server_automation.h"

#include <vector>

#include "core/text.h"

namespace zembrock {
namespace {

constexpr int kMaxIntervalHours = 24 * 366;
constexpr int kMaxLoopCrashes = 1000;
constexpr int kMaxLoopMinutes = 7 * 24 * 60;

// A whole number from low to high, blanks around it allowed.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    const std::optional<int> value = ParseDigits(TrimBlanks(text));
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ServerAutomation::ServerAutomation(const ServerAutomationModels& models, WebPost& post, WallClock wallClock)
    : m_models(models),
      m_wallClock(std::move(wallClock)),
      m_scheduler(RestartSchedulerActions{
          [this] { return m_models.supervisor.Idle(); },
          [this](const std::string& command) { m_models.console.SendConsoleCommand(command); },
          [this](const std::string& reason) {
              m_models.supervisor.RestartAsPlanned(RestartCause::Schedule, reason);
          },
          [this](const std::string& text) { m_models.log.LogSystemMessage(text, kLogInformation); }}),
      m_webhook(post, [this](const std::string& text, bool failure) {
          m_models.log.LogSystemMessage(text, failure ? kLogFailure : kLogInformation);
      }) {}

void ServerAutomation::Apply(const SupervisionOptions& options) {
    std::vector<std::string> problems;
    RestartScheduleSettings schedule;
    const std::optional<std::vector<int>> times = ParseDailyTimes(options.restartTimes);
    const std::optional<int> hours = TrimBlanks(options.restartEveryHours).empty()
                                         ? 0
                                         : WholeNumber(options.restartEveryHours, 0, kMaxIntervalHours);
    const std::optional<std::vector<int>> warnings = ParseWarningMinutes(options.restartWarnings);
    if (!times) {
        problems.emplace_back("Restart daily at: give times of day such as 04:00, 16:30.");
    }
    if (!hours) {
        problems.emplace_back("Restart every: give whole hours, 0 for none.");
    }
    if (!warnings) {
        problems.emplace_back("Warn the players: give minutes before the restart, such as 10, 5, 1.");
    }
    if (times && hours && warnings) {
        schedule.dailyMinutes = *times;
        schedule.intervalHours = *hours;
        schedule.warningMinutes = *warnings;
        m_scheduler.SetSettings(schedule, m_wallClock());
    }

    const std::optional<int> crashes = WholeNumber(options.crashLoopCrashes, 1, kMaxLoopCrashes);
    const std::optional<int> minutes = WholeNumber(options.crashLoopMinutes, 1, kMaxLoopMinutes);
    if (!crashes || !minutes) {
        problems.emplace_back("Stop restarting: give a number of crashes and of minutes, such as 5 in 10.");
    }
    if (!options.crashLoopGuard || (crashes && minutes)) {
        m_models.supervisor.SetCrashLoopSettings(CrashLoopSettings{
            options.crashLoopGuard && crashes && minutes, crashes.value_or(5), minutes.value_or(10)});
    }

    if (!m_webhook.SetUrl(options.webhookUrl)) {
        problems.emplace_back("Webhook: give an address that starts with http:// or https://.");
    }

    m_problems = std::move(problems);
}

std::string ServerAutomation::Problem() const {
    std::string text;
    for (const std::string& problem : m_problems) {
        text += (text.empty() ? "" : " ") + problem;
    }
    return text;
}

void ServerAutomation::ServerCaptured() {
    m_scheduler.ServerCaptured(m_wallClock());
}

void ServerAutomation::ServerLost() {
    m_scheduler.ServerLost();
}

void ServerAutomation::Tick() {
    m_scheduler.Tick(m_wallClock());
}

void ServerAutomation::Tell(const std::string& text) {
    const std::string& host = m_models.fields.hostName;
    m_webhook.Notify(host.empty() ? text : host + ": " + text);
}

}  // namespace zembrock
