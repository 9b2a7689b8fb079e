#include "server/server_supervisor.h"

#include <cmath>
#include <exception>
#include <limits>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "core/program_folder.h"
#include "core/pumped_wait.h"
#include "profiles/game_settings.h"
#include "server/processor_affinity.h"

namespace zembrock {
namespace {

constexpr std::uint32_t kSettleWaitMs = 2000;
constexpr std::int32_t kRetryPauseMs = 1000;
constexpr std::int32_t kRestartPauseMs = 3000;
constexpr int kStartAttempts = 3;

}  // namespace

std::string SupervisionDisplay::RestartCounterText(int restarts, const std::string& lastRestart) {
    std::string text = "Restarts since start-up: " + std::to_string(restarts);
    if (!lastRestart.empty()) {
        text += " (last " + lastRestart + ")";
    }
    return text;
}

ServerSupervisor::ServerSupervisor(const SupervisorModels& models, const SupervisorPorts& ports,
                                   std::string windowCaption)
    : m_models(models), m_ports(ports), m_windowCaption(std::move(windowCaption)) {
    m_models.display.trayTooltip = m_windowCaption;
}

void ServerSupervisor::Changed() {
    if (m_observer) {
        m_observer();
    }
}

std::string ServerSupervisor::ServerArguments() const {
    const ProfileFields& fields = m_models.fields;
    const std::int64_t visibility =
        fields.serverVisibility.selected ? static_cast<std::int64_t>(*fields.serverVisibility.selected) : -1;
    return " +set dedicated " + std::to_string(visibility + 1) + " +set net_queryPort " + fields.gamePort +
           " +set net_port " + fields.serverPort + " +set net_authPort " + fields.authenticationPort +
           " +set net_masterServerPort " + fields.masterPort + " +set sv_config \"" +
           fields.configFiles.Text() + "\"";
}

void ServerSupervisor::StartStopAction() {
    ServerSession& session = m_models.session;
    const std::string& caption = m_models.display.startStopCaption;
    if (m_shutDown) {
        return;
    }
    if (caption == kStopServerCaption) {
        session.stoppedByUser = true;
        m_startAfterStop = false;
        TerminateServer(session.consoleWindow);
        return;
    }
    if (caption != kStartServerCaption) {
        return;
    }
    m_guard.Reset();
    m_models.display.loopStopNotice.clear();
    StartReportingErrors();
}

bool ServerSupervisor::Idle() const {
    const ServerSession& session = m_models.session;
    return !m_shutDown && session.captured && !session.stoppedByUser &&
           m_models.display.startStopCaption == kStopServerCaption;
}

bool ServerSupervisor::RestartAsPlanned(const std::string& reason) {
    if (!Idle()) {
        return false;
    }
    m_models.log.LogSystemMessage(reason, kLogInformation);
    Tell(SupervisionIncident::ScheduledRestart, reason);
    CountRestart();
    m_models.session.stoppedByUser = true;
    m_startAfterStop = true;
    TerminateServer(m_models.session.consoleWindow);
    return true;
}

void ServerSupervisor::Tell(SupervisionIncident incident, const std::string& text) {
    if (m_incidentObserver) {
        m_incidentObserver(incident, text);
    }
}

void ServerSupervisor::CountRestart() {
    m_guard.Restarted(EventLog::LocalTimestamp());
    m_models.display.restartCounter =
        SupervisionDisplay::RestartCounterText(m_guard.RestartCount(), m_guard.LastRestart());
}

void ServerSupervisor::RestartAfterFailure(SupervisionIncident incident, const std::string& text) {
    Tell(incident, text);
    if (m_guard.CrashFound(m_ports.clock.NowMs())) {
        RestartServer();
        return;
    }
    StopRestarting();
}

void ServerSupervisor::StopRestarting() {
    ServerSession& session = m_models.session;
    m_ports.watchdogTimer.Stop();
    // A hung server is still there: it goes as a restart would have ended it.
    TerminateServer(session.consoleWindow);
    EndLaunchedProcess();
    ResetDisplay();
    m_models.console.EmptyMirror();
    const std::string times = std::to_string(m_crashLoop.crashes) + " times within " +
                              std::to_string(m_crashLoop.minutes) + " minutes";
    const std::string text =
        "Server crashed or hung " + times + ": it is not restarted until it is started again.";
    m_models.display.loopStopNotice = "Restarts stopped: crashed or hung " + times + ".";
    m_models.display.trayBalloonText = text;
    m_models.log.LogSystemMessage(text, kLogFailure);
    Changed();
    Tell(SupervisionIncident::LoopStopped, text);
}

void ServerSupervisor::StartReportingErrors() {
    try {
        Start();
    } catch (const std::exception& failure) {
        m_ports.dialogs.Notify(
            m_windowCaption,
            std::string("Error while starting server.\r\nNumber: 0\r\nDescription: ") + failure.what(),
            DialogIcon::Critical);
    }
    // Whatever kept the server from starting, nothing runs now and nothing will until a start.
    if (!m_shutDown && !m_models.session.stoppedByUser &&
        m_models.display.startStopCaption == kStartServerCaption) {
        Tell(SupervisionIncident::StartFailed,
             "Server could not be started: it stays stopped until it is started again.");
    }
}

void ServerSupervisor::Start() {
    ServerSession& session = m_models.session;
    if (m_models.mapLists.FileCount() == 0) {
        // Not waited for: a restart meets this too, and the watchdog goes on meanwhile.
        m_ports.dialogs.Notify("Rotation maplist error",
                               "There is no available map-list, please create one and try again.",
                               DialogIcon::Information);
        return;
    }
    session.consoleWindow = 0;
    session.stoppedByUser = false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(ProgramFolder() / kServerExecutable, error)) {
        m_models.log.LogSystemMessage("Error starting server, Zembrock_dedicated.exe not founded.",
                                      kLogFailure);
        return;
    }
    if (const std::string blocker = m_ports.processes.LaunchBlocker(); !blocker.empty()) {
        m_models.log.LogSystemMessage(blocker, kLogFailure);
        m_ports.dialogs.Notify(m_windowCaption, blocker, DialogIcon::Critical);
        return;
    }
    m_models.display.startStopCaption = kStopServerCaption;
    Changed();
    StoreInterfaceChoice(m_models.fields.networkInterface, ProgramFolder() / kGameSettingsFileName);
    m_ports.pump.PumpOnce();

    const ProcessLaunch launch{std::string(kServerExecutable) + ServerArguments(), ProgramFolder(),
                               kSettleWaitMs};
    if (StartProcess(launch)) {
        m_ports.watchdogTimer.Start(kWaitingIntervalMs);
        return;
    }
    // A stop asked for while the tries paused ends the start quietly: nothing failed.
    if (!session.stoppedByUser) {
        m_models.log.LogSystemMessage("Server failed to start.", kLogInformation);
    }
    m_models.display.startStopCaption = kStartServerCaption;
    Changed();
}

bool ServerSupervisor::StartProcess(const ProcessLaunch& launch) {
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        // Events were served since the start began (and between the tries): a stop may be pending.
        if (m_models.session.stoppedByUser) {
            return false;
        }
        if (const std::optional<std::uint32_t> processId = m_ports.processes.CreateProcess(launch)) {
            m_launchedProcessId = *processId;
            m_models.log.LogSystemMessage("Server successfully started.", kLogInformation);
            return true;
        }
        m_models.log.LogSystemMessage("Server failed to start [" + std::to_string(attempt) + "/3].",
                                      kLogFailure);
        PumpedWait(m_ports.clock, m_ports.pump, kRetryPauseMs);
    }
    return false;
}

void ServerSupervisor::TerminateServer(WindowHandle consoleWindow) {
    const std::uint32_t processId = m_ports.windows.OwnerProcessId(consoleWindow);
    if (processId == 0) {
        return;
    }
    ReportTermination(m_ports.processes.Terminate(processId));
}

void ServerSupervisor::EndLaunchedProcess() {
    const std::uint32_t processId = std::exchange(m_launchedProcessId, 0);
    if (processId == 0) {
        return;
    }
    const TerminateResult result = m_ports.processes.Terminate(processId);
    if (result != TerminateResult::NotFound) {
        ReportTermination(result);
    }
}

void ServerSupervisor::ReportTermination(TerminateResult result) {
    switch (result) {
        case TerminateResult::NotFound:
            m_models.log.LogSystemMessage("Error finding target process handle.", kLogInformation);
            break;
        case TerminateResult::Failed:
            m_models.log.LogSystemMessage("Error terminating process.", kLogInformation);
            break;
        case TerminateResult::Terminated:
            m_models.log.LogSystemMessage("Process terminated.", kLogInformation);
            break;
    }
}

void ServerSupervisor::Tick() {
    if (m_shutDown) {
        return;
    }
    ServerSession& session = m_models.session;
    if (session.consoleWindow != 0 && session.captured) {
        session.responded = ServerResponds();
        if (session.responded) {
            if (session.noResponseCount > 0) {
                m_models.log.LogSystemMessage("Server respond OK!", kLogInformation);
            }
            session.noResponseCount = 0;
            m_models.console.Refresh();
        } else if (!session.stoppedByUser) {
            // With a limit of 0 or below the count never meets it; it stops at its maximum.
            if (session.noResponseCount < std::numeric_limits<std::int16_t>::max()) {
                ++session.noResponseCount;
            }
            m_models.log.LogSystemMessage("Server doesn't respond [" +
                                              std::to_string(session.noResponseCount) + "/" +
                                              std::to_string(session.respondTries) + "].",
                                          kLogInformation);
            if (session.noResponseCount == session.respondTries) {
                session.noResponseCount = 0;
                m_models.log.LogSystemMessage("Server doesn't respond.", kLogFailure);
                RestartAfterFailure(SupervisionIncident::Hung, "Server doesn't respond.");
                return;
            }
        }
    }
    session.consoleWindow = m_ports.windows.FindWindow(kServerConsoleClass, session.consoleTitle);
    if (session.consoleWindow != 0 && !session.captured) {
        Capture();
    } else if (session.consoleWindow == 0 && session.captured) {
        SupervisionLost();
    } else if (session.consoleWindow == 0 && m_launchedProcessId != 0 &&
               m_ports.processes.LaunchEnded(m_launchedProcessId)) {
        EndedBeforeCapture();
    }
}

void ServerSupervisor::EndedBeforeCapture() {
    // No console window will ever come from it: waiting for one would wait for ever.
    m_launchedProcessId = 0;
    m_ports.watchdogTimer.Stop();
    if (m_models.session.stoppedByUser) {
        ResetDisplay();
        m_models.log.LogSystemMessage("Server close by user successful.", kLogInformation);
        Changed();
        return;
    }
    m_models.log.LogSystemMessage("Server has crashed or exited.", kLogFailure);
    Changed();
    RestartAfterFailure(SupervisionIncident::Crashed, "Server has crashed or exited.");
}

std::string ServerSupervisor::MakeTagTitle() {
    // A fresh generator seeded from the clock each time, as a new number is wanted per capture.
    std::mt19937 generator(m_ports.clock.NowMs());
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    const auto number = static_cast<int>(std::nearbyint(r * 999.0));
    std::string digits = std::to_string(number);
    digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
    return "#" + digits + " Started at: " + EventLog::LocalTimestamp();
}

void ServerSupervisor::Capture() {
    ServerSession& session = m_models.session;
    WindowSystem& windows = m_ports.windows;
    session.inputLine = windows.FindChild(session.consoleWindow, "Edit", "");
    session.outputArea = session.inputLine == 0 ? 0 : windows.NextSibling(session.inputLine);
    session.consoleProcessId = windows.OwnerProcessId(session.consoleWindow);
    // The title, the hiding and the push are one burst: a console that does not take one of them
    // gets none of the rest, and the watchdog's next ticks find out what became of it.
    bool answering = true;
    if (session.consoleTitle == kServerConsoleTitle) {
        session.consoleTitle = MakeTagTitle();
        m_models.display.trayBalloonText = session.consoleTitle + "\r\n" + kTrayBalloonText;
        m_models.display.trayTooltip = m_windowCaption + "\r\n" + session.consoleTitle;
        answering = windows.SetText(session.consoleWindow, session.consoleTitle);
    }
    // A new server's output starts a new mirror, even where it matches the last server's.
    m_models.console.EmptyMirror();
    m_models.log.LogSystemMessage("Server window captured.", kLogInformation);
    m_models.log.LogSystemMessage(session.consoleTitle + " Hwnd: " + std::to_string(session.consoleWindow) +
                                      " pID: " + std::to_string(session.consoleProcessId),
                                  kLogDetail);
    session.remoteInfo = session.consoleTitle + "|" + std::to_string(session.consoleProcessId) + "|" +
                         (m_profileName ? m_profileName() : std::string()) + "|" +
                         m_models.fields.masterPort + "|";
    SetAffinity(m_models.fields.consoleCores, AffinityTarget::Console, session.consoleProcessId,
                m_ports.processes, m_models.log);
    m_models.display.startStopCaption = kStopServerCaption;
    if (answering && m_models.fields.startHidden) {
        answering = ShowConsole(false);
    }
    m_ports.watchdogTimer.Start(kSupervisedIntervalMs);
    session.captured = true;
    Changed();
    if (answering) {
        PushServerSettings();
    }
    if (m_onCaptured) {
        m_onCaptured();
    }
}

void ServerSupervisor::ResetDisplay() {
    m_models.display.startStopCaption = kStartServerCaption;
    m_models.display.trayBalloonText = kTrayBalloonText;
    m_models.display.trayTooltip = m_windowCaption;
    m_models.session.captured = false;
    m_models.session.consoleTitle = kServerConsoleTitle;
}

void ServerSupervisor::SupervisionLost() {
    ServerSession& session = m_models.session;
    ResetDisplay();
    m_ports.watchdogTimer.Stop();
    session.remoteInfo.clear();
    session.publicIp.clear();
    if (m_onLost) {
        m_onLost();
    }
    if (session.stoppedByUser) {
        m_launchedProcessId = 0;
        m_models.log.LogSystemMessage("Server close by user successful.", kLogInformation);
        m_models.console.EmptyMirror();
        Changed();
        if (std::exchange(m_startAfterStop, false)) {
            StartReportingErrors();
        }
        return;
    }
    m_models.log.LogSystemMessage("Server has crashed or exited.", kLogFailure);
    Changed();
    RestartAfterFailure(SupervisionIncident::Crashed, "Server has crashed or exited.");
}

void ServerSupervisor::RestartServer() {
    ServerSession& session = m_models.session;
    m_ports.watchdogTimer.Stop();
    m_models.log.LogSystemMessage("Server restarting.", kLogInformation);
    CountRestart();
    TerminateServer(session.consoleWindow);
    // A console gone from sight may still have its process (a hung one whose title never took).
    EndLaunchedProcess();
    // The pause belongs to the restart: the button offers the stop, which cancels it.
    m_models.display.startStopCaption = kStopServerCaption;
    Changed();
    PumpedWait(m_ports.clock, m_ports.pump, kRestartPauseMs);
    ResetDisplay();
    m_models.console.EmptyMirror();
    if (session.stoppedByUser) {
        m_models.log.LogSystemMessage("Server close by user successful.", kLogInformation);
        Changed();
        return;
    }
    Changed();
    StartReportingErrors();
}

void ServerSupervisor::Shutdown() {
    ServerSession& session = m_models.session;
    m_shutDown = true;
    m_startAfterStop = false;
    m_ports.watchdogTimer.Stop();
    session.stoppedByUser = true;
    if (session.captured) {
        TerminateServer(session.consoleWindow);
    }
    EndLaunchedProcess();
}

bool ServerSupervisor::ServerResponds() {
    ServerSession& session = m_models.session;
    WindowSystem& windows = m_ports.windows;
    session.responded = false;
    // Every window is visited; none stops the walk early.
    for (const WindowHandle window : windows.TopLevelWindows()) {
        if (windows.OwnerProcessId(window) != session.consoleProcessId ||
            windows.WindowTitle(window) != session.consoleTitle) {
            continue;
        }
        if (windows.Probe(window, kWindowMessageTimeoutMs)) {
            session.responded = true;
        }
    }
    return session.responded;
}

bool ServerSupervisor::PushServerSettings() {
    const ServerSession& session = m_models.session;
    if (session.inputLine == 0) {
        return true;
    }
    const ProfileFields& fields = m_models.fields;
    ConsoleBridge& console = m_models.console;
    const std::vector<std::string> settings = {
        "set sv_hostname \"" + fields.hostName + "\"",
        "set rcon_password \"" + fields.rconPassword + "\"",
        "set sv_privateClients " + fields.privateClients,
        "set sv_maxclients " + fields.maxClients,
        "set sv_privatePassword " + fields.privatePassword,
        "set sv_maxPing \"" + fields.maxPing + "\"",
        "set sv_voice " + fields.voiceChat,
        "set g_allowVote " + fields.voting,
        "set g_deadChat " + fields.deadChat,
        "set g_inactivity " + fields.inactivity,
        "set sv_kickBanTime " + fields.kickTime,
        "set sv_floodProtect 1",
        // With no map list selected the rotation name is empty; the command goes out all the same.
        "set sv_maprotation " + m_models.mapLists.RotationName(),
    };
    return console.SendConsoleCommands(settings) &&
           (session.outputArea == 0 || m_ports.windows.SetText(session.outputArea, "")) &&
           console.SendConsoleCommand("start_map_rotate");
}

bool ServerSupervisor::ShowConsole(bool visible) {
    return m_models.session.consoleWindow != 0 &&
           m_ports.windows.Show(m_models.session.consoleWindow, visible);
}

}  // namespace zembrock
