#pragma once

#include <functional>
#include <string>

#include "console/console_bridge.h"
#include "core/event_log.h"
#include "maps/map_list_editor.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/processes.h"
#include "platform/timer.h"
#include "platform/window_system.h"
#include "profiles/profile_fields.h"
#include "server/crash_loop_guard.h"
#include "server/profile_claims.h"
#include "server/server_session.h"

namespace zembrock {

inline constexpr const char* kStartServerCaption = "Start Dedicated Server";
inline constexpr const char* kStopServerCaption = "Stop Dedicated Server";
inline constexpr const char* kTrayBalloonText = "Programs is minimized Click to restore.";

// What the main window shows of the supervision: the start/stop button's caption (which is
// also the state the start/stop action reads), the tray's texts, the restart counter and, while
// the crash-loop guard holds restarts back, why.
struct SupervisionDisplay {
    std::string startStopCaption = kStartServerCaption;
    std::string trayBalloonText = kTrayBalloonText;
    std::string trayTooltip;  // the main window's caption, plus the tag title while captured
    std::string restartCounter = RestartCounterText(0, "");
    std::string loopStopNotice;  // empty unless the guard stopped the restarts
    // What a start is doing until its console window is captured; empty otherwise.
    std::string startProgress;

    static std::string RestartCounterText(int restarts, const std::string& lastRestart);
};

// What befell the supervised server, for whoever is told beyond the event log.
enum class SupervisionIncident {
    Crashed,           // it ended by itself, or died before its console appeared
    Hung,              // it stopped answering and is restarted
    LoopStopped,       // the crash-loop guard stopped restarting it
    ScheduledRestart,  // a scheduled restart begins
    RequestedRestart,  // a restart the administrator asked for begins
    StartFailed,       // a start or restart ended with no server running and none to follow
};

// The models the supervision reads and changes.
struct SupervisorModels {
    ServerSession& session;
    ProfileFields& fields;
    MapListEditor& mapLists;
    EventLog& log;
    ConsoleBridge& console;
    SupervisionDisplay& display;
};

// What the supervision asks of the outside world.
struct SupervisorPorts {
    WindowSystem& windows;
    Processes& processes;
    Dialogs& dialogs;
    Clock& clock;
    EventPump& pump;
    Timer& watchdogTimer;   // Timer2
    ProfileClaims& claims;  // the profile and its ports, held while its server runs
};

// Starts, watches, restarts and stops the one dedicated server. The server is known only through
// its console window: the watchdog finds it by class and title, captures it (records its
// controls and owner, gives it a tag title of its own, pushes the settings into it) and from
// then on probes it on every tick, restarting it after `respondTries` failed probes in a row or
// when the window disappears without a stop request.
//
// One server at a time: from the moment a start or restart begins until supervision ends the
// button offers the stop, and a stop (or the program's close) during a pause of a start or
// restart cancels what was to follow. The process the program created last is remembered, so
// that a restart or the program's close never leaves it running beside a new one or behind
// the closed program. Messages to the console are sent in bursts that end at the first one the
// console does not take, so a hung server holds the window for one time-out at a time.
class ServerSupervisor {
public:
    ServerSupervisor(const SupervisorModels& models, const SupervisorPorts& ports, std::string windowCaption);

    // Runs after every change of the display or the session that the window shows.
    void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // Run right after a capture (after the settings push) and when the server is found gone
    // (before the stop or crash is reported): the message rotation starts and stops there.
    void SetCaptureHooks(std::function<void()> onCaptured, std::function<void()> onLost) {
        m_onCaptured = std::move(onCaptured);
        m_onLost = std::move(onLost);
    }
    // Runs for every incident, after the event log has it, with the text the log shows; for a
    // failed start, whose reason the log or a message has told, with a sentence that sums it up.
    void SetIncidentObserver(std::function<void(SupervisionIncident, const std::string& text)> observer) {
        m_incidentObserver = std::move(observer);
    }
    void SetCrashLoopSettings(const CrashLoopSettings& settings) {
        m_crashLoop = settings;
        m_guard.SetSettings(settings);
    }
    // The name of the current profile, for the remote-info text.
    void SetProfileNameSource(std::function<std::string()> source) { m_profileName = std::move(source); }

    // The start/stop button: starts the server when it reads "Start Dedicated Server", asks the
    // running one to stop when it reads "Stop Dedicated Server". A start by the administrator
    // lifts the crash-loop guard's stop.
    void StartStopAction();
    // True while a server is supervised and no start, stop or restart is under way.
    bool Idle() const;
    // A restart made on purpose, counted under its cause (Schedule or User): the reason is logged
    // and told as the cause's incident, the server is stopped as the stop button stops it and
    // started again once it is gone. Nothing happens (false) unless the supervision is Idle(),
    // nor for a crash or a hang, which the watchdog restarts with the crash-loop guard's count.
    bool RestartAsPlanned(RestartCause cause, const std::string& reason);
    // "Restart server": as every player is disconnected, the administrator is asked first; on
    // Yes, a restart as planned with the cause User. False when the supervision is not Idle()
    // (before the question or after it) or the answer is No.
    bool RestartOnRequest();
    // One tick of the watchdog timer.
    void Tick();
    void RestartServer(RestartCause cause);
    // Ends the process that owns the console window (NotFound when there is none).
    TerminateResult TerminateServer(WindowHandle consoleWindow);
    // True when a window of the console's process with the console's title answers a probe.
    bool ServerResponds();
    // The settings of the server fields and the map rotation, typed into the captured console;
    // false when the console stopped taking them (the rest is not sent). A value that cannot be
    // sent safely is left out and logged as a failure that names its field.
    bool PushServerSettings();
    // "Hide" and "Show": the console window. False when there is none or it did not answer.
    bool ShowConsole(bool visible);
    // The program is closing: the watchdog stops for good, a start or restart under way is
    // cancelled, and the server ends, captured or still opening its console.
    void Shutdown();
    // The restarts so far, by cause, and the last one.
    const CrashLoopGuard& Restarts() const { return m_guard; }
    // The process that owns the console window, 0 when there is none.
    std::uint32_t ConsoleProcessId() {
        return m_ports.windows.OwnerProcessId(m_models.session.consoleWindow);
    }

    // The server's command line arguments for the current fields (each begins with a blank).
    std::string ServerArguments() const;
    // A fresh tag title: "#", three digits, " Started at: " and the date and time.
    std::string MakeTagTitle();

    static constexpr std::uint32_t kWaitingIntervalMs = 2000;
    static constexpr std::uint32_t kSupervisedIntervalMs = 1000;

private:
    void Start();
    // The stop button's stop: a captured server is ended and its end awaited; a server whose
    // console is still awaited is ended at once; a start or restart under way sees the stop
    // when its wait is over.
    void Stop();
    // Ends the server created last before its console was captured, which ends the supervision.
    void EndStartedServer();
    // True when a stop or the program's close came since the stop count read stopCount (events
    // run inside waits and logging).
    bool StoppedSince(std::uint32_t stopCount) const;
    // True, after logging each value and telling the administrator, when a value of the current
    // fields cannot be passed safely on the server's command line: the server is not started.
    // Logs and shows why the server is not started, when there is a reason; true when there is.
    bool RefuseStart(const std::vector<std::string>& problems);
    // Claims the current profile and its ports for this program: why not, else empty.
    std::string ClaimProfile();
    // Start() as a restart runs it: a failure is reported, not thrown.
    void StartReportingErrors();
    // A crash or hang was found: the server is restarted unless the crash-loop guard says no.
    void RestartAfterFailure(SupervisionIncident incident, const std::string& text);
    void StopRestarting();
    void CountRestart(RestartCause cause);
    void Tell(SupervisionIncident incident, const std::string& text);
    bool StartProcess(const ProcessLaunch& launch);
    void Capture();
    void SupervisionLost();
    // The server created last ended while its console was awaited.
    void EndedBeforeCapture();
    void ResetDisplay();
    void Changed();
    void ReportTermination(TerminateResult result);
    // Ends the process created last when it still runs (a console that lost its tag title, or
    // that never opened); silent when it has ended.
    void EndLaunchedProcess();

    SupervisorModels m_models;
    SupervisorPorts m_ports;
    std::string m_windowCaption;
    std::function<void()> m_observer;
    std::function<std::string()> m_profileName;
    std::function<void()> m_onCaptured;
    std::function<void()> m_onLost;
    std::function<void(SupervisionIncident, const std::string&)> m_incidentObserver;
    CrashLoopSettings m_crashLoop;
    CrashLoopGuard m_guard;
    std::uint32_t m_launchedProcessId = 0;  // the process created last, 0 once it is dealt with
    std::uint32_t m_stopCount = 0;          // stops and closes so far
    bool m_shutDown = false;
    bool m_startAfterStop = false;  // a planned restart waits for its stop to complete
};

}  // namespace zembrock
