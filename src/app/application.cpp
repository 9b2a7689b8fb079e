#include "app/application.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <ctime>

#include "app/main_window.h"
#include "app/qt_network.h"
#include "app/qt_ports.h"
#include "app/qt_web_post.h"
#include "app/status_endpoint.h"
#include "browser/list_sort.h"
#include "browser/row_refresh.h"
#include "core/folder_listing.h"
#include "core/program_folder.h"
#include "core/window_title.h"
#include "maps/map_catalogue.h"
#include "platform/network.h"
#include "platform/printed_dialogs.h"
#include "platform/process_usage.h"
#include "platform/server_backend.h"
#include "platform/system_clock.h"
#include "profiles/game_settings.h"
#include "server/server_settings_lines.h"

namespace zembrock {

ApplicationPorts SystemPorts(bool headless) {
    ApplicationPorts ports;
    ports.clock = std::make_unique<SystemClock>();
    ports.pump = std::make_unique<QtEventPump>();
    if (headless) {
        ports.dialogs = std::make_unique<PrintedDialogs>();
    } else {
        ports.dialogs = std::make_unique<QtDialogs>();
    }
    ports.userSettings = CurrentUserSettings();
    // Without a window the lock is the profile's, taken once the profile is known (headless_run).
    if (!headless) {
        ports.instanceLock = AcquireInstanceLock(ProgramFolder());
    }
    ports.notices = std::make_shared<BackendNotices>();
    ServerBackend server = SystemServerBackend(ProgramFolder(), ports.notices);
    ports.processes = std::move(server.processes);
    ports.windows = std::move(server.windows);
    ports.webPost = std::make_unique<QtWebPost>();
    ports.claims = std::make_unique<ProfileClaims>(SupervisorRegistryFolder(), AcquireNamedLock);
    ports.wallClock = [] { return std::time(nullptr); };
    ports.udpSlots = std::make_unique<QtUdpSlotFactory>();
    ports.tcpClients = std::make_unique<QtTcpClientFactory>();
    ports.shell = SystemShell();
    ports.pointer = SystemPointerInput();
    ports.localAddress = LocalIPv4Address();
    ports.hideToTray = !headless && QSystemTrayIcon::isSystemTrayAvailable();
    ports.headless = headless;
    return ports;
}

Application::Application(ApplicationPorts ports)
    : m_ports(std::move(ports)),
      m_log(ProgramFolder() / kSystemLogFileName, *m_ports.clock, *m_ports.pump),
      m_colourChooser(*m_ports.dialogs, *m_ports.userSettings),
      m_mapLists(ProgramFolder()),
      m_profiles(ProfileModels{m_fields, m_mapLists, m_log, m_session, m_consoleColours},
                 ProfilePorts{*m_ports.dialogs, *m_ports.clock, *m_ports.pump, *m_ports.processes}),
      m_watchdogTimer(std::make_unique<QtTimer>([this] { m_supervisor.Tick(); })),
      m_console(m_session, *m_ports.windows, *m_ports.clock, m_fields.commandHistory),
      m_supervisor(SupervisorModels{m_session, m_fields, m_mapLists, m_log, m_console, m_display},
                   SupervisorPorts{*m_ports.windows, *m_ports.processes, *m_ports.dialogs, *m_ports.clock,
                                   *m_ports.pump, *m_watchdogTimer, *m_ports.claims},
                   WindowTitle()),
      m_automationTimer(std::make_unique<QtTimer>([this] {
          const std::optional<std::time_t> planned = m_automation.PlannedRestart();
          m_automation.Tick();
          m_statusEndpoint->Follow(m_fields.supervision);
          if (m_automation.PlannedRestart() != planned) {
              m_window->RenderAutomation();
          }
      })),
      m_automation(ServerAutomationModels{m_supervisor, m_console, m_log, m_fields}, *m_ports.webPost,
                   m_ports.wallClock),
      m_playerLogTimer(std::make_unique<QtTimer>([this] { m_playerLog.Tick(); })),
      m_playerLog(
          ProgramFolder() / kPlayerLogFileName,
          PlayerLogPorts{m_console, m_session, m_log, *m_ports.clock, *m_ports.pump, *m_playerLogTimer}),
      m_messages(ProgramFolder()),
      m_rotationTimer(std::make_unique<QtTimer>([this] {
          m_rotation.Tick();
          m_window->RenderRotation();
      })),
      m_rotation(m_messages, RotationPorts{m_session, m_console, *m_rotationTimer, m_log, *m_ports.dialogs}),
      m_browserSettings(LoadBrowserSettings(BrowserSettingsPath(ProgramFolder()))),
      m_querySlots(*m_ports.udpSlots, *m_ports.clock,
                   [this](QueryTarget target, const ServerStatus& status) {
                       if (target == QueryTarget::WatchedServer) {
                           m_serverWatch.HandleReply(status);
                           return;
                       }
                       if (target == QueryTarget::ListRow) {
                           for (const QueryTarget list : m_rowRefresh.HandleReply(status)) {
                               m_window->BrowserRowUpdated(list);
                           }
                           return;
                       }
                       ShowStatusReply(m_browserViews, target, status);
                       if (target == QueryTarget::StatusView) {
                           KeepTextSorted(m_browserViews.statusView.players, m_browserSorts.players);
                           m_window->RenderServerStatus();
                       } else if (std::vector<BrowserRow>* list = m_browserViews.List(target)) {
                           // The new row takes its place in the list's sort.
                           m_window->BrowserRowAdded(target,
                                                     PlaceAddedRow(*list, *SortOf(m_browserSorts, target)));
                       }
                   }),
      m_masterClient(m_ports.tcpClients->CreateTcpClient(
          [this](std::string_view bytes) { m_internetRefresh.HandleMasterReply(bytes); },
          [this] { m_internetRefresh.HandleMasterClosed(); })),
      m_internetRefresh(*m_masterClient, m_querySlots, m_browserViews, m_browserSorts.internet,
                        *m_ports.clock, *m_ports.pump, *m_ports.dialogs),
      m_favouritesRefresh(SavedList::Favourites, ProgramFolder(), m_querySlots, m_browserViews,
                          m_browserSorts.favourites, *m_ports.clock, *m_ports.pump, *m_ports.dialogs),
      m_historyRefresh(SavedList::History, ProgramFolder(), m_querySlots, m_browserViews,
                       m_browserSorts.history, *m_ports.clock, *m_ports.pump, *m_ports.dialogs),
      m_rowRefresh(m_querySlots, m_browserViews, m_browserSorts),
      m_serverWatch(WatchedServersPath(ProgramFolder()), m_querySlots, *m_ports.clock,
                    [this] {
                        return m_internetRefresh.Caption() != kRefreshCaption ||
                               m_favouritesRefresh.Caption() != kRefreshCaption ||
                               m_historyRefresh.Caption() != kRefreshCaption;
                    }),
      m_watchTimer(std::make_unique<QtTimer>([this] { m_serverWatch.Tick(); })),
      m_clientTimer(std::make_unique<QtTimer>([this] { m_clientLauncher.Tick(); })),
      m_clientLauncher(ProgramFolder(),
                       ClientLauncherPorts{*m_ports.shell, *m_ports.pointer, *m_ports.dialogs, *m_ports.clock,
                                           *m_ports.pump, *m_clientTimer, m_log},
                       m_ports.clock->NowMs()),
      m_window(std::make_unique<MainWindow>(
          MainWindowModels{
              WindowModels{m_log, m_session, m_supervisor, m_display, m_profiles, m_mapLists,
                           m_clientLauncher, m_fields.networkInterface, *m_ports.dialogs,
                           *m_ports.userSettings},
              EditorModels{m_fields, m_profiles, m_mapLists, m_gameModes, *m_ports.dialogs},
              BrowserModels{m_serverList, m_browserViews, m_browserSorts, m_querySlots, m_internetRefresh,
                            m_favouritesRefresh, m_historyRefresh, m_rowRefresh, m_serverWatch,
                            m_mapLists.Catalogue(), *m_ports.dialogs},
              SupervisionModels{m_fields, m_profiles, m_session, m_console, m_supervisor, m_automation,
                                m_colourChooser, m_consoleColours, *m_ports.processes, m_log,
                                *m_ports.dialogs},
              AdministrationModels{m_fields, m_console, m_playerTable, m_playerLog, m_messages, m_rotation,
                                   m_log, *m_ports.clock, *m_ports.pump, *m_ports.dialogs}},
          m_ports.hideToTray)),
      m_statusEndpoint(std::make_unique<StatusEndpoint>(
          m_log,
          [this] {
              return TakeSnapshot(SnapshotSources{
                  m_profiles.CurrentProfileName(), m_session, m_display, m_fields, m_supervisor.Restarts(),
                  m_console.MirrorText(), m_ports.localAddress, m_ports.clock->NowMs(), OwnProcessUsage()});
          },
          *m_ports.udpSlots)) {
    m_supervisor.SetObserver([this] { m_window->RenderSupervision(); });
    m_supervisor.SetIncidentObserver([this](SupervisionIncident incident, const std::string& text) {
        m_automation.Tell(text);
        if (incident == SupervisionIncident::LoopStopped || incident == SupervisionIncident::StartFailed) {
            m_window->AlertAdministrator(text);
        }
        if (m_incidentListener) {
            m_incidentListener(incident);
        }
    });
    if (m_ports.notices) {
        // Told from inside a port's call: logged once the call is over, as logging may let events run.
        m_ports.notices->Listen([this](const BackendNotices::Notice& notice) {
            QTimer::singleShot(0, m_window.get(), [this, notice] {
                m_log.LogSystemMessage(notice.text, notice.failure ? kLogFailure : kLogInformation);
            });
        });
        m_ports.notices->ListenActivity(
            [this](const std::string& activity) { m_window->ShowServerActivity(activity); });
    }
    // A start that waits for the server's backend (Wine making its prefix) serves events, among
    // them a stop or the close, which give it up.
    m_ports.processes->SetLaunchWait(LaunchWait{*m_ports.pump, [this] { return m_session.stoppedByUser; }});
    m_clientLauncher.SetObserver([this] { m_window->RenderClientStart(); });
    m_clientLauncher.SetRestoreMainWindow([this] { m_window->Restore(); });
    m_internetRefresh.SetMaster(m_browserSettings.masterServer, m_browserSettings.masterPort);
    m_serverWatch.SetIntervalSeconds(m_browserSettings.watchIntervalSeconds);
    m_serverWatch.Load();
    m_serverWatch.notify = [this](const std::string& text) {
        if (!m_ports.headless) {
            m_window->NotifyWatch(text);
        }
        m_automation.Tell(text);
    };
    for (auto* changed :
         {&m_internetRefresh.changed, &m_favouritesRefresh.changed, &m_historyRefresh.changed}) {
        *changed = [this] { m_window->RenderServerList(); };
    }
    m_supervisor.SetProfileNameSource([this] { return m_profiles.CurrentProfileName(); });
    m_console.SetMirrorObserver([this] { m_window->RenderMirror(); });
    m_supervisor.SetCaptureHooks(
        [this] {
            m_rotation.OnServerCaptured(m_fields.autostartMessages);
            m_automation.ServerCaptured();
            m_window->RenderPages();
        },
        [this] {
            m_rotation.OnServerLost();
            m_automation.ServerLost();
            m_window->RenderPages();
        });
    // Every profile save also writes the administrator's server list once it has changed; the
    // save is silent, so only a failure is told.
    m_profiles.SetSaveObserver([this] {
        if (!SaveServerList(m_serverList, ServerListPath(ProgramFolder()))) {
            m_log.LogSystemMessage(std::string("Could not write ") + kServerListFileName +
                                       "; the changes to the saved servers are not stored.",
                                   kLogFailure);
        }
    });
    // A profile load sets the minutes and "Player table every" as the administrator would, and
    // the supervision options and the endpoint take the profile's values.
    m_profiles.SetLoadObserver([this] {
        m_fields.logMins = m_playerLog.ProfileLoaded(m_fields.logStatus, m_fields.logMins);
        m_automation.Apply(m_fields.supervision);
        m_statusEndpoint->Apply(m_fields.supervision);
    });
}

Application::~Application() = default;

StartupOutcome Application::Start(std::string_view argumentText) {
    const StartupContext context{*this, m_log, m_session, *m_ports.dialogs, *m_ports.clock, *m_ports.pump};
    const StartupOutcome outcome = RunStartup(context, argumentText);
    if (outcome == StartupOutcome::Running) {
        m_automationTimer->Start(1000);
        m_watchTimer->Start(1000);
        m_window->RenderPages();
        if (!m_ports.headless) {
            m_window->RestorePlacement();
        }
        if (!m_ports.headless && !m_window->IsInTray()) {
            m_window->show();
        }
    }
    return outcome;
}

bool Application::AnotherInstanceRunning() {
    return m_ports.instanceLock != nullptr && m_ports.instanceLock->AnotherInstanceRunning();
}

void Application::SetWindowTitle(const std::string& title) {
    m_window->SetWindowTitle(title);
}

void Application::SetUpTray() {
    m_window->SetUpTray();
}

void Application::SetTabCaptions() {
    m_window->SetTabCaptions();
}

void Application::SetCompactHeight() {
    m_window->SetCompactHeight();
}

void Application::FillServerVisibility() {
    m_fields.serverVisibility.Fill({"LAN", "Internet"});
}

void Application::FillGameFolderLists() {
    m_mapLists.RefreshMapListFiles();
    m_fields.configFiles.Fill(ListFiles(ProgramFolder() / kServerFilesFolder, ".cfg"));
    SelectFirstUsableConfigFile(m_fields.configFiles);
    m_gameModes.RefreshGameModeFiles();
    m_window->GameModeFilesRefreshed();
    m_mapLists.RefreshGameTypes();
}

void Application::BuildMapCatalogue() {
    m_mapLists.SetCatalogue(zembrock::BuildMapCatalogue(ProgramFolder()));
}

void Application::FillInterfaceChoice() {
    zembrock::FillInterfaceChoice(m_fields.networkInterface, ProgramFolder() / kGameSettingsFileName,
                                  m_ports.localAddress);
}

void Application::LoadServerList() {
    zembrock::LoadServerList(m_serverList, ServerListPath(ProgramFolder()), m_browserSettings);
}

void Application::FillCoreLists() {
    zembrock::FillCoreLists(m_fields.consoleCores, m_fields.programCores, *m_ports.processes);
}

void Application::RefreshProfileList() {
    m_profiles.RefreshProfileList();
}

void Application::LoadMessageProfiles() {
    m_messages.StartUp();
}

void Application::SelectCommandLineProfile(const std::string& name) {
    m_profiles.SelectNamedProfile(name);
}

void Application::StartServer() {
    if (m_ports.headless) {
        // Nobody sees the Supervision page: what it would show in red is told before the start.
        for (const std::string& problem : m_automation.Problems()) {
            m_log.LogSystemMessage("Supervision option not used: " + problem, kLogFailure);
        }
    }
    m_supervisor.StartStopAction();
}

void Application::MinimiseToTray() {
    if (m_ports.headless) {
        return;
    }
    m_window->MinimiseToTray();
}

}  // namespace zembrock
