#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>

#include "browser/internet_refresh.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/row_refresh.h"
#include "browser/saved_list_refresh.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "browser/watched_servers.h"
#include "client/client_launcher.h"
#include "console/player_log.h"
#include "console/status_parser.h"
#include "core/colour_chooser.h"
#include "core/event_log.h"
#include "gamemodes/game_mode_editor.h"
#include "maps/map_list_editor.h"
#include "messages/message_profiles.h"
#include "messages/message_rotation.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/user_settings.h"
#include "profiles/profile_fields.h"
#include "profiles/profiles.h"
#include "server/server_automation.h"
#include "server/server_session.h"
#include "server/server_supervisor.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zembrock {

class ClientStartDialog;
class ConsolePage;
class DeferredPage;
class DsrEditorPage;
class LogsPage;
class MassagesPage;
class PlayersListPage;
class ServerListPage;
class ServerStatusPage;
class SettingsPage;
class StartupOptionsPage;
class SupervisionPage;
class TrayIcon;
class UserSettings;

// The models the window itself shows and acts on, beside its pages.
struct WindowModels {
    EventLog& log;
    ServerSession& session;
    ServerSupervisor& supervisor;
    SupervisionDisplay& display;
    Profiles& profiles;              // the current profile, saved at the end
    MapListEditor& mapLists;         // its game types follow the DSR editor's files
    ClientLauncher& clientLauncher;  // "Start (LAN/Online)"
    const Chooser& networkInterface;
    Dialogs& dialogs;
    UserSettings& userSettings;  // the window's place and sizes between runs
};

// The models of the editor pages: "Startup options" (with its map-list editor) and "DSR Editor".
struct EditorModels {
    ProfileFields& fields;
    Profiles& profiles;
    MapListEditor& mapLists;
    GameModeEditor& gameModes;
    Dialogs& dialogs;
};

// The models of the browser pages, "Server Status" and "Server List".
struct BrowserModels {
    ServerList& serverList;
    BrowserViews& views;
    BrowserSorts& sorts;
    QuerySlots& querySlots;
    InternetRefresh& internet;
    SavedListRefresh& favourites;
    SavedListRefresh& history;
    RowRefresh& rowRefresh;
    ServerWatch& watch;
    const MapCatalogue& mapCatalogue;
    Dialogs& dialogs;
};

// The models of the lower pages that run the server: "Console", "Settings" and "Supervision".
struct SupervisionModels {
    ProfileFields& fields;
    Profiles& profiles;  // the current profile's file, where the console's colours are written
    ServerSession& session;
    ConsoleBridge& console;
    ServerSupervisor& supervisor;
    ServerAutomation& automation;
    ColourChooser& colourChooser;
    ConsoleColours& consoleColours;
    Processes& processes;
    EventLog& log;
    Dialogs& dialogs;
};

// The models of the lower pages that administer the game: "Players List", "Massages" and "Logs".
struct AdministrationModels {
    ProfileFields& fields;
    ConsoleBridge& console;
    PlayerTable& playerTable;
    PlayerLog& playerLog;
    MessageProfiles& messages;
    MessageRotation& rotation;
    EventLog& log;
    Clock& clock;
    EventPump& pump;
    Dialogs& dialogs;
};

// Everything the main window is handed, by who uses it; the composition root owns the models.
struct MainWindowModels {
    WindowModels window;
    EditorModels editors;
    BrowserModels browser;
    SupervisionModels supervision;
    AdministrationModels administration;
};

// The main window "form1": the upper tab set with the server's and the browser's pages, the
// always-visible buttons, and at the expanded height the lower tab set with the console, the
// players, the messages, the logs and the settings. It composes the pages; each page is its own
// class. Minimised, it hides itself behind the tray icon.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The sizes the window starts with below the menu bar; it can be resized, and keeps what the
    // user made of it.
    static constexpr int kWidth = 900;
    static constexpr int kCompactHeight = 480;
    static constexpr int kExpandedHeight = 800;
    // The least height of the upper pages, which their layouts may raise.
    static constexpr int kUpperTabsHeight = 420;

    // hideToTray: minimising hides the window behind the tray icon; without a notification area
    // the window is minimised as usual, so that it can always be brought back.
    MainWindow(const MainWindowModels& models, bool hideToTray, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    MainWindow(MainWindow&&) = delete;
    MainWindow& operator=(MainWindow&&) = delete;

    void SetWindowTitle(const std::string& title);
    // The tray icon with its tooltip and balloon; not shown yet.
    void SetUpTray();
    // The captions of both tab sets, each set opened on its first page.
    void SetTabCaptions();
    void SetCompactHeight();
    // Hidden behind the tray icon (minimised as usual where there is no notification area).
    void MinimiseToTray();
    // Opens the page of the lower tab set with this object name.
    void ShowLowerPage(const QString& objectName);
    // The place, sizes, height and pages the window had when it last closed, stored per user;
    // what it then has is stored when it closes.
    void RestorePlacement();
    // Shows every model again, after an operation that may have changed any of them.
    void RenderPages();
    // The game-mode files were read again: the DSR editor shows them and loads the first a
    // moment later.
    void GameModeFilesRefreshed();
    // Shows the supervision's caption, tray texts, restart counter and crash-loop stop again.
    void RenderSupervision();
    // Shows the next scheduled restart and what of the supervision options does not read.
    void RenderAutomation();
    // Something needs the administrator (the crash-loop guard stopped the restarts, a start
    // failed): told in the tray's balloon, whether the window is shown or not, or else in red
    // at the right of the menu bar until the server runs again.
    void AlertAdministrator(const std::string& text);
    // What the server's start waits for ("Preparing Wine for the first start..."), beside the
    // start/stop button; nothing shown when empty.
    void ShowServerActivity(const std::string& activity);
    // Shows the console mirror again.
    void RenderMirror();
    // Shows the message rotation's progress again.
    void RenderRotation();
    // Shows the server status tab again, after a reply meant for it.
    void RenderServerStatus();
    // Shows the server list tab's labels, buttons and lists again.
    void RenderServerList();
    // A reply added a row to the browser list of `target`, at `row` of the list's order.
    void BrowserRowAdded(QueryTarget target, std::size_t row);
    // A reply updated a row of the browser list of `target` in place.
    void BrowserRowUpdated(QueryTarget target);
    // What the watch of the servers tells, in the tray icon's balloon, the window shown or not.
    void NotifyWatch(const std::string& text);
    // Brings the server status tab to the front.
    void ShowServerStatusPage();
    // Shows whether a game client start runs ("Start (LAN/Online)" disabled meanwhile).
    void RenderClientStart();

    bool IsExpanded() const { return m_expanded; }
    bool IsInTray() const { return m_inTray; }
    TrayIcon& Tray() const { return *m_tray; }

    // The height toggle "<<       More       >>".
    void ToggleHeight();
    // Back from the tray: normal state, shown, tray icon removed.
    void Restore();
    // The tray menu's exit item: no restart may follow, then the window closes and the program
    // ends.
    void ExitFromTray();
    // The system asked the program to stop (signal is its name, "SIGTERM", ...): logged, then the
    // window closes as its close box closes it.
    void CloseOnStopSignal(const std::string& signal);
    // The program's end, run once however it comes (the window's close, or an end of the event
    // loop without one): the server stops and the current profile is saved.
    void Shutdown();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The pages of both tab sets but the first two upper ones, each made when first shown.
    void AddDeferredPages();
    void SetHeight(bool expanded);
    void ApplyHeight(bool expanded, int width);
    int MenuBarHeight() const;
    void SavePlacement();
    void RenderActivity();
    // The menu bar "&File", "&Server" and "&Help", and the window's keyboard shortcuts.
    void SetUpMenus();
    void SetUpShortcuts();
    // "Open game folder" and "Open event log file": shown by the desktop's file manager or viewer.
    void OpenInDesktop(const std::filesystem::path& path);
    // "Change game folder…": the first start's folder dialog; the folder chosen is remembered
    // for the next start.
    void ChangeGameFolder();
    // "User guide": the README installed beside the program, else the built-in help.
    void ShowUserGuide();
    void ShowAbout();
    // F5 on the "Server List" page: the refresh button of the list shown.
    void RefreshShownList();
    // "UnBan": the ban list editor, centred on this window.
    void OpenBanList();
    // "Start (LAN/Online)": this window to the tray and the client-start dialog open.
    void OpenClientStart();
    void UpdateTrayExitCaption();
    // A game-mode file was created or deleted in the DSR editor.
    void GameModeFilesChanged();

    WindowModels m_models;
    // The groups of the pages made when first shown.
    BrowserModels m_browser;
    SupervisionModels m_supervision;
    AdministrationModels m_administration;
    bool m_hideToTray;
    bool m_expanded = false;
    bool m_placementRestored = false;
    int m_compactHeight = kCompactHeight;
    int m_expandedHeight = kExpandedHeight;
    bool m_inTray = false;
    bool m_shutDown = false;
    TrayIcon* m_tray;
    QTabWidget* m_upperTabs;
    QTabWidget* m_lowerTabs;
    QPushButton* m_command1;
    QPushButton* m_cmdMore;
    QPushButton* m_command2;
    QLabel* m_restartCounter;
    QLabel* m_loopStopNotice;
    QLabel* m_serverActivity;  // what a start waits for: the backend's, or else the start's own step
    QProgressBar* m_busy;
    std::string m_backendActivity;
    QLabel* m_alert;
    QAction* m_startStopAction;
    QAction* m_restartServerAction = nullptr;  // "Server" > "Restart server"
    StartupOptionsPage* m_startupOptionsPage;
    DsrEditorPage* m_dsrEditorPage;
    // The other pages are null until first shown; their frames hold them in the tab sets.
    DeferredPage* m_serverStatusFrame = nullptr;
    DeferredPage* m_serverListFrame = nullptr;
    ServerStatusPage* m_serverStatusPage = nullptr;
    ServerListPage* m_serverListPage = nullptr;
    ConsolePage* m_consolePage = nullptr;
    PlayersListPage* m_playersListPage = nullptr;
    MassagesPage* m_massagesPage = nullptr;
    LogsPage* m_logsPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    SupervisionPage* m_supervisionPage = nullptr;
    QPointer<ClientStartDialog> m_clientStartDialog;
};

}  // namespace zembrock
