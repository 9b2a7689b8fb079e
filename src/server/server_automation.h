#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console_bridge.h"
#include "core/event_log.h"
#include "platform/web_post.h"
#include "profiles/profile_fields.h"
#include "server/restart_schedule.h"
#include "server/server_supervisor.h"
#include "server/webhook_notifier.h"

namespace zembrock {

// What the automation works on.
struct ServerAutomationModels {
    ServerSupervisor& supervisor;
    ConsoleBridge& console;
    EventLog& log;
    const ProfileFields& fields;  // the host name, which the notifications begin with
};

// What the administrator's opt-in supervision options do: restarts on a schedule with warnings
// to the players beforehand, the crash-loop guard's limit, and notifications to a webhook. The
// options are taken as typed; a field that does not read leaves its part as it was and is named
// in Problems().
class ServerAutomation {
public:
    using WallClock = std::function<std::time_t()>;

    ServerAutomation(const ServerAutomationModels& models, WebPost& post, WallClock wallClock);

    // The options of the current profile, at its load and at every edit.
    void Apply(const SupervisionOptions& options);
    // What does not read, one sentence per field; empty when everything does.
    const std::vector<std::string>& Problems() const { return m_problems; }
    // The sentences of Problems() as one text.
    std::string Problem() const;
    // The moment of the next scheduled restart of the supervised server.
    std::optional<std::time_t> PlannedRestart() const { return m_scheduler.PlannedRestart(); }

    void ServerCaptured();
    void ServerLost();
    // Once a second: the scheduled restart's warnings and the restart itself.
    void Tick();
    // An incident of the supervision (its text as the event log has it), or what the watch of the
    // browser's servers tells, goes to the webhook.
    void Tell(const std::string& text);
    // True while a notification is still being sent.
    bool NotificationsUnderWay() const { return m_webhook.Sending(); }

private:
    ServerAutomationModels m_models;
    WallClock m_wallClock;
    RestartScheduler m_scheduler;
    WebhookNotifier m_webhook;
    std::vector<std::string> m_problems;
};

}  // namespace zembrock
