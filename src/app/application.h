#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "browser/browser_settings.h"
#include "browser/internet_refresh.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/row_refresh.h"
#include "browser/saved_list_refresh.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "browser/watched_servers.h"
#include "client/client_launcher.h"
#include "console/console_bridge.h"
#include "console/player_log.h"
#include "console/status_parser.h"
#include "core/colour_chooser.h"
#include "core/event_log.h"
#include "core/program_folder.h"
#include "core/startup.h"
#include "gamemodes/game_mode_editor.h"
#include "maps/map_list_editor.h"
#include "messages/message_profiles.h"
#include "messages/message_rotation.h"
#include "platform/backend_notices.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/instance_lock.h"
#include "platform/pointer_input.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/tcp_client.h"
#include "platform/timer.h"
#include "platform/udp_slot.h"
#include "platform/user_settings.h"
#include "platform/web_post.h"
#include "platform/window_system.h"
#include "profiles/profile_fields.h"
#include "profiles/profiles.h"
#include "server/profile_claims.h"
#include "server/server_automation.h"
#include "server/server_session.h"
#include "server/server_supervisor.h"

namespace zembrock {

class MainWindow;
class StatusEndpoint;

// The backends the program runs on; tests hand in fakes for the interactive ones.
struct ApplicationPorts {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<EventPump> pump;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<Processes> processes;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<UdpSlotFactory> udpSlots;      // the browser's query slots
    std::unique_ptr<TcpClientFactory> tcpClients;  // the browser's master connection
    std::unique_ptr<Shell> shell;                  // starts the game client
    std::unique_ptr<PointerInput> pointer;         // clicks the game client's start window
    std::unique_ptr<WebPost> webPost;              // the supervision's webhook notifications
    std::unique_ptr<ProfileClaims> claims;         // the profile and ports of the server run here
    ServerAutomation::WallClock wallClock;         // the time of day of the scheduled restarts
    std::shared_ptr<BackendNotices> notices;       // what the backends tell the event log, if any
    std::string localAddress;                      // the local host's IPv4 address
    bool hideToTray = true;
    bool headless = false;  // no window: nothing is ever shown, minimising does nothing
};

// The real backends of this system for the program installed in the program's folder; headless:
// for the program without a window, whose messages are printed and questions answered No, and
// whose instance lock is its profile's (claimed by RunHeadless), not the installation's.
ApplicationPorts SystemPorts(bool headless);

// The composition root: owns every model and port of the program and the main window that
// shows them, for the life of the program, and runs the start-up sequence over them.
class Application final : public StartupSteps {
public:
    explicit Application(ApplicationPorts ports);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    Application(Application&&) = delete;
    Application& operator=(Application&&) = delete;

    // Runs the start-up sequence and shows the window (unless it went to the tray).
    StartupOutcome Start(std::string_view argumentText);
    // Told every incident of the supervision too, after the window and the notifications.
    void SetIncidentListener(std::function<void(SupervisionIncident)> listener) {
        m_incidentListener = std::move(listener);
    }

    MainWindow& Window() { return *m_window; }
    EventLog& Log() { return m_log; }
    ServerSession& Session() { return m_session; }
    ProfileFields& Fields() { return m_fields; }
    Profiles& ProfileStore() { return m_profiles; }
    MapListEditor& MapLists() { return m_mapLists; }
    GameModeEditor& GameModes() { return m_gameModes; }
    ConsoleBridge& Console() { return m_console; }
    ServerSupervisor& Supervisor() { return m_supervisor; }
    ProfileClaims& Claims() const { return *m_ports.claims; }
    ServerAutomation& Automation() { return m_automation; }
    Timer& WatchdogTimer() { return *m_watchdogTimer; }
    ClientLauncher& Launcher() { return m_clientLauncher; }
    Timer& ClientTimer() { return *m_clientTimer; }
    ServerWatch& Watch() { return m_serverWatch; }
    StatusEndpoint& Endpoint() { return *m_statusEndpoint; }

    // Start-up steps.
    bool AnotherInstanceRunning() override;
    void SetWindowTitle(const std::string& title) override;
    void SetUpTray() override;
    void SetTabCaptions() override;
    void SetCompactHeight() override;
    void FillServerVisibility() override;
    void FillGameFolderLists() override;
    void BuildMapCatalogue() override;
    void FillInterfaceChoice() override;
    void LoadServerList() override;
    void FillCoreLists() override;
    void RefreshProfileList() override;
    void LoadMessageProfiles() override;
    void SelectCommandLineProfile(const std::string& name) override;
    void StartServer() override;
    void MinimiseToTray() override;

private:
    ApplicationPorts m_ports;
    EventLog m_log;
    ServerSession m_session;
    ColourChooser m_colourChooser;
    ConsoleColours m_consoleColours;
    ProfileFields m_fields;
    MapListEditor m_mapLists;
    GameModeEditor m_gameModes{ProgramFolder()};
    Profiles m_profiles;
    std::unique_ptr<Timer> m_watchdogTimer;  // Timer2
    ConsoleBridge m_console;
    SupervisionDisplay m_display;
    ServerSupervisor m_supervisor;
    std::unique_ptr<Timer> m_automationTimer;
    ServerAutomation m_automation;
    PlayerTable m_playerTable;
    std::unique_ptr<Timer> m_playerLogTimer;  // Timer4
    PlayerLog m_playerLog;
    MessageProfiles m_messages;
    std::unique_ptr<Timer> m_rotationTimer;  // Timer5
    MessageRotation m_rotation;
    BrowserSettings m_browserSettings;
    ServerList m_serverList;
    BrowserViews m_browserViews;
    BrowserSorts m_browserSorts;
    QuerySlots m_querySlots;
    std::unique_ptr<TcpClient> m_masterClient;
    InternetRefresh m_internetRefresh;
    SavedListRefresh m_favouritesRefresh;
    SavedListRefresh m_historyRefresh;
    RowRefresh m_rowRefresh;
    ServerWatch m_serverWatch;
    std::unique_ptr<Timer> m_watchTimer;   // asks the watched servers that are due
    std::unique_ptr<Timer> m_clientTimer;  // Timer1
    ClientLauncher m_clientLauncher;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<StatusEndpoint> m_statusEndpoint;  // "/metrics" and "/status" when the profile asks
    std::function<void(SupervisionIncident)> m_incidentListener;
};

}  // namespace zembrock
