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
#include "core/text.h"
#include "profiles/game_settings.h"
#include "server/processor_affinity.h"
#include "server/server_settings_lines.h"

namespace zembrock {
namespace {

constexpr std::uint32_t kSettleWaitMs = 2000;
constexpr std::int32_t kRetryPauseMs = 1000;
constexpr std::int32_t kRestartPauseMs = 3000;
constexpr int kStartAttempts = 3;
constexpr const char* kRestartServerTitle = "Restart server";
constexpr const char* kRestartServerQuestion = "Restart the server now? Every player is disconnected.";
constexpr const char* kRestartOnRequestReason = "The server is restarted at the administrator's request.";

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
    return ServerArgumentsFor(m_models.fields);
}

bool ServerSupervisor::RefuseStart(const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return false;
    }
    std::string notice = "The server was not started:";
    for (const std::string& problem : problems) {
        m_models.log.LogSystemMessage("Server not started: " + problem, kLogFailure);
        notice += std::string(kCrLf) + problem;
    }
    m_ports.dialogs.Notify(m_windowCaption, notice, DialogIcon::Critical);
    return true;
}

std::string ServerSupervisor::ClaimProfile() {
    const std::string profile = m_profileName ? m_profileName() : std::string();
    return m_ports.claims.Claim(ProfileLockName(ProgramFolder(), profile),
                                SupervisorEntry{ProgramFolderText(), profile, ClaimedPorts(m_models.fields)});
}

void ServerSupervisor::StartStopAction() {
    const std::string& caption = m_models.display.startStopCaption;
    if (m_shutDown) {
        return;
    }
    if (caption == kStopServerCaption) {
        Stop();
        return;
    }
    if (caption != kStartServerCaption) {
        return;
    }
    m_guard.Reset();
    m_models.display.loopStopNotice.clear();
    StartReportingErrors();
}

void ServerSupervisor::Stop() {
    ServerSession& session = m_models.session;
    ++m_stopCount;
    m_startAfterStop = false;
    if (session.captured) {
        // A server that could not be ended still runs: it stays watched, and the stop may be
        // asked again.
        session.stoppedByUser = TerminateServer(session.consoleWindow) != TerminateResult::Failed;
        // No longer idle while the server's end is awaited.
        Changed();
        return;
    }
    session.stoppedByUser = true;
    if (m_launchedProcessId != 0) {
        // Its console is still awaited: the server being started is all there is to end.
        EndStartedServer();
    }
    // Otherwise a start or restart is under way; it sees the stop once its wait is over.
}

void ServerSupervisor::EndStartedServer() {
    const TerminateResult result = m_ports.processes.Terminate(m_launchedProcessId);
    ReportTermination(result);
    if (result == TerminateResult::Failed) {
        m_models.session.stoppedByUser = false;
        return;
    }
    m_launchedProcessId = 0;
    m_ports.watchdogTimer.Stop();
    ResetDisplay();
    m_models.log.LogSystemMessage("Server close by user successful.", kLogInformation);
    Changed();
}

bool ServerSupervisor::StoppedSince(std::uint32_t stopCount) const {
    return m_shutDown || m_stopCount != stopCount;
}

bool ServerSupervisor::Idle() const {
    const ServerSession& session = m_models.session;
    return !m_shutDown && session.captured && !session.stoppedByUser &&
           m_models.display.startStopCaption == kStopServerCaption;
}

bool ServerSupervisor::RestartAsPlanned(RestartCause cause, const std::string& reason) {
    if (!Idle() || (cause != RestartCause::Schedule && cause != RestartCause::User)) {
        return false;
    }
    const std::uint32_t stopCount = m_stopCount;
    m_models.log.LogSystemMessage(reason, kLogInformation);
    Tell(cause == RestartCause::User ? SupervisionIncident::RequestedRestart
                                     : SupervisionIncident::ScheduledRestart,
         reason);
    // Logging and telling let events run: a stop or the close that came meanwhile wins, and the
    // server may have gone.
    if (StoppedSince(stopCount) || !Idle()) {
        return false;
    }
    CountRestart(cause);
    ++m_stopCount;
    m_models.session.stoppedByUser = true;
    m_startAfterStop = true;
    TerminateServer(m_models.session.consoleWindow);
    // No longer idle, and one restart more on the counter.
    Changed();
    return true;
}

bool ServerSupervisor::RestartOnRequest() {
    if (!Idle() || !m_ports.dialogs.AskYesNo(kRestartServerTitle, kRestartServerQuestion, DialogIcon::Warning,
                                             DefaultAnswer::No)) {
        return false;
    }
    // The question let events run: the server may have gone, or a stop begun, meanwhile.
    return RestartAsPlanned(RestartCause::User, kRestartOnRequestReason);
}

void ServerSupervisor::Tell(SupervisionIncident incident, const std::string& text) {
    if (m_incidentObserver) {
        m_incidentObserver(incident, text);
    }
}

void ServerSupervisor::CountRestart(RestartCause cause) {
    m_guard.Restarted(EventLog::LocalTimestamp(), cause);
    m_models.display.restartCounter =
        SupervisionDisplay::RestartCounterText(m_guard.RestartCount(), m_guard.LastRestart());
}

void ServerSupervisor::RestartAfterFailure(SupervisionIncident incident, const std::string& text) {
    Tell(incident, text);
    if (m_guard.CrashFound(m_ports.clock.NowMs())) {
        RestartServer(incident == SupervisionIncident::Hung ? RestartCause::Hang : RestartCause::Crash);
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
    // A value that would end its argument early could hand the server commands nobody chose.
    if (RefuseStart(ServerArgumentProblems(m_models.fields))) {
        return;
    }
    // Another program's server on the profile or on one of its ports would fight this one.
    if (const std::string claim = ClaimProfile(); !claim.empty() && RefuseStart({claim})) {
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
    m_ports.claims.Release();
    m_models.display.startStopCaption = kStartServerCaption;
    m_models.display.startProgress.clear();
    Changed();
}

bool ServerSupervisor::StartProcess(const ProcessLaunch& launch) {
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        // Events were served since the start began (and between the tries): a stop may be pending.
        if (m_models.session.stoppedByUser) {
            return false;
        }
        // Shown while the creation waits for the server to settle, which serves events.
        m_models.display.startProgress = "Starting the server (try " + std::to_string(attempt) + " of " +
                                         std::to_string(kStartAttempts) + ")\x85";
        Changed();
        if (const std::optional<std::uint32_t> processId = m_ports.processes.CreateProcess(launch)) {
            m_launchedProcessId = *processId;
            // The creation's settle wait serves events: a stop or the program's close may have
            // come meanwhile, and the server just created is then ended at once.
            if (m_shutDown) {
                EndLaunchedProcess();
                return false;
            }
            if (m_models.session.stoppedByUser) {
                EndStartedServer();
                return false;
            }
            m_models.display.startProgress = "Waiting for the server's console window\x85";
            Changed();
            m_models.log.LogSystemMessage("Server successfully started.", kLogInformation);
            return true;
        }
        // A stop served while the creation waited (for Wine to start) gave it up: nothing failed.
        if (m_models.session.stoppedByUser) {
            return false;
        }
        m_models.log.LogSystemMessage("Server failed to start [" + std::to_string(attempt) + "/3].",
                                      kLogFailure);
        PumpedWait(m_ports.clock, m_ports.pump, kRetryPauseMs);
    }
    return false;
}

TerminateResult ServerSupervisor::TerminateServer(WindowHandle consoleWindow) {
    const std::uint32_t processId = m_ports.windows.OwnerProcessId(consoleWindow);
    if (processId == 0) {
        return TerminateResult::NotFound;
    }
    const TerminateResult result = m_ports.processes.Terminate(processId);
    ReportTermination(result);
    return result;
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
        // A console message that ran out its bound since the last tick is this second's failed
        // probe: probing now would hold the window for a second bound in a row.
        if (std::exchange(session.silenceUncounted, false)) {
            session.responded = false;
        } else {
            session.responded = ServerResponds();
        }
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
    // Only the console of the process the program created is ever captured or watched: another
    // server's console with the same title (another launcher's, started in the same second) is
    // not this program's business.
    session.consoleWindow = m_launchedProcessId == 0
                                ? 0
                                : m_ports.windows.FindProcessWindow(m_launchedProcessId, kServerConsoleClass,
                                                                    session.consoleTitle);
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
    ConsoleBridge& console = m_models.console;
    session.inputLine = windows.FindChild(session.consoleWindow, "Edit", "");
    session.outputArea = session.inputLine == 0 ? 0 : windows.NextSibling(session.inputLine);
    session.consoleProcessId = m_launchedProcessId;
    // A new server's output starts a new mirror, even where it matches the last server's.
    console.EmptyMirror();
    // The title, the hiding and the push are one burst: a console that does not take one of them
    // gets none of the rest, and the watchdog's next ticks find out what became of it.
    bool answering = true;
    if (session.consoleTitle == kServerConsoleTitle) {
        session.consoleTitle = MakeTagTitle();
        m_models.display.trayBalloonText = session.consoleTitle + "\r\n" + kTrayBalloonText;
        m_models.display.trayTooltip = m_windowCaption + "\r\n" + session.consoleTitle;
        answering = windows.SetText(session.consoleWindow, session.consoleTitle);
        console.NoteAnswer(answering);
    }
    // Captured from here on: a stop served while the capture logs (which lets events run) ends
    // this server as a captured one, and the rest of the capture is then left undone.
    session.captured = true;
    m_models.display.startStopCaption = kStopServerCaption;
    m_models.display.startProgress.clear();
    m_ports.watchdogTimer.Start(kSupervisedIntervalMs);
    const std::uint32_t stops = m_stopCount;
    m_models.log.LogSystemMessage("Server window captured.", kLogInformation);
    m_models.log.LogSystemMessage(session.consoleTitle + " Hwnd: " + std::to_string(session.consoleWindow) +
                                      " pID: " + std::to_string(session.consoleProcessId),
                                  kLogDetail);
    if (StoppedSince(stops)) {
        return;
    }
    session.remoteInfo = session.consoleTitle + "|" + std::to_string(session.consoleProcessId) + "|" +
                         (m_profileName ? m_profileName() : std::string()) + "|" +
                         m_models.fields.masterPort + "|";
    SetAffinity(m_models.fields.consoleCores, AffinityTarget::Console, session.consoleProcessId,
                m_ports.processes, m_models.log);
    if (StoppedSince(stops)) {
        return;
    }
    if (answering && m_models.fields.startHidden) {
        answering = ShowConsole(false);
    }
    Changed();
    if (answering) {
        PushServerSettings();
    }
    if (!StoppedSince(stops) && m_onCaptured) {
        m_onCaptured();
    }
}

void ServerSupervisor::ResetDisplay() {
    // No server of this program runs any more, until the next start claims the profile again.
    m_ports.claims.Release();
    m_models.display.startStopCaption = kStartServerCaption;
    m_models.display.startProgress.clear();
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

void ServerSupervisor::RestartServer(RestartCause cause) {
    ServerSession& session = m_models.session;
    m_ports.watchdogTimer.Stop();
    m_models.log.LogSystemMessage("Server restarting.", kLogInformation);
    CountRestart(cause);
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
    ++m_stopCount;
    m_startAfterStop = false;
    m_ports.watchdogTimer.Stop();
    session.stoppedByUser = true;
    if (session.captured) {
        TerminateServer(session.consoleWindow);
    }
    EndLaunchedProcess();
    m_ports.claims.Release();
}

bool ServerSupervisor::ServerResponds() {
    ServerSession& session = m_models.session;
    WindowSystem& windows = m_ports.windows;
    session.responded = false;
    bool probed = false;
    // Every window is visited; none stops the walk early.
    for (const WindowHandle window : windows.TopLevelWindows()) {
        if (windows.OwnerProcessId(window) != session.consoleProcessId ||
            windows.WindowTitle(window) != session.consoleTitle) {
            continue;
        }
        probed = true;
        const std::uint32_t sentMs = m_ports.clock.NowMs();
        const bool answered = windows.Probe(window, kWindowMessageTimeoutMs);
        session.lastProbeMs = m_ports.clock.NowMs() - sentMs;
        if (answered) {
            session.responded = true;
            session.lastAnswerMs = sentMs + session.lastProbeMs;
        }
    }
    if (probed) {
        m_models.console.NoteAnswer(session.responded, true);
    }
    return session.responded;
}

bool ServerSupervisor::PushServerSettings() {
    const ServerSession& session = m_models.session;
    if (session.inputLine == 0) {
        return true;
    }
    // A value that cannot be sent stays out and the server keeps its own setting; the others
    // and the rotation still go, as the server is already running.
    std::vector<std::string> settings;
    const std::uint32_t stops = m_stopCount;
    for (SettingLine& setting : ServerSettingLines(m_models.fields, m_models.mapLists.RotationName())) {
        if (setting.problem.empty()) {
            settings.push_back(std::move(setting.line));
        } else {
            m_models.log.LogSystemMessage(
                "Not sent to the server: " + setting.problem + " Then restart the server to send it.",
                kLogFailure);
        }
    }
    // Logging lets events run: a stop served there leaves the push undone.
    if (StoppedSince(stops)) {
        return false;
    }
    ConsoleBridge& console = m_models.console;
    return console.SendConsoleCommands(settings) && console.ClearOutput() &&
           console.SendConsoleCommand("start_map_rotate");
}

bool ServerSupervisor::ShowConsole(bool visible) {
    ConsoleBridge& console = m_models.console;
    if (m_models.session.consoleWindow == 0 || !console.MayMessage()) {
        return false;
    }
    const bool answered = m_ports.windows.Show(m_models.session.consoleWindow, visible);
    console.NoteAnswer(answered);
    return answered;
}

}  // namespace zembrock
