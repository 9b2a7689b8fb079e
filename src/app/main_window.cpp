#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "app/ansi_text.h"
#include "app/app_icon.h"
#include "app/ban_list_window.h"
#include "app/client_start_dialog.h"
#include "app/console_page.h"
#include "app/deferred_page.h"
#include "app/dsr_editor_page.h"
#include "app/field_bindings.h"
#include "app/game_folder_dialog.h"
#include "app/logs_page.h"
#include "app/massages_page.h"
#include "app/players_list_page.h"
#include "app/qt_colour.h"
#include "app/server_list_page.h"
#include "app/server_status_page.h"
#include "app/settings_page.h"
#include "app/startup_options_page.h"
#include "app/supervision_page.h"
#include "app/tray_icon.h"
#include "core/colour_contrast.h"
#include "core/game_folder.h"
#include "core/program_folder.h"
#include "core/version.h"
#include "platform/file_names.h"
#include "platform/user_settings.h"

namespace zembrock {
namespace {

constexpr int kBusyBarWidth = 60;

// A whole number of the user's settings; the fallback for any other text.
int NumberOr(const std::string& text, int fallback) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : fallback;
}

// Where the window's place, sizes and pages are kept for the next start, per user.
constexpr const char* kWindowSection = "Window";
constexpr const char* kGeometryKey = "Geometry";
constexpr const char* kHeightsKey = "Heights";
constexpr const char* kExpandedKey = "Expanded";
constexpr const char* kUpperPageKey = "UpperPage";
constexpr const char* kLowerPageKey = "LowerPage";

// The captions with their mnemonics: Alt+O, Alt+M (Alt+L), Alt+S.
constexpr const char* kClientStartCaption = "Start (LAN/&Online)";
constexpr const char* kMoreCaption = "<<       &More       >>";
constexpr const char* kLessCaption = ">>       &Less       <<";
constexpr const char* kExitCaption = "E&xit";
constexpr const char* kExitAndCloseCaption = "E&xit and Close Console";

struct PageName {
    const char* caption;
    const char* objectName;
};

// Upper captions are shown in capitals, padded with blanks to one width.
constexpr int kUpperCaptionWidth = 19;
constexpr std::array<PageName, 4> kUpperPages = {{
    {"Startup options", "pageStartupOptions"},
    {"DSR Editor", "pageDsrEditor"},
    {"Server Status", "pageServerStatus"},
    {"Server List", "pageServerList"},
}};

// Lower captions are padded with two blanks on each side.
constexpr std::array<PageName, 6> kLowerPages = {{
    {"Console", "pageConsole"},
    {"Players List", "pagePlayersList"},
    {"Massages", "pageMassages"},
    {"Logs", "pageLogs"},
    {"Settings", "pageSettings"},
    {"Supervision", "pageSupervision"},
}};

// The refresh buttons of the "Server List" page's lists, one on each list's tab.
constexpr std::array<const char*, 3> kRefreshButtons = {"cmdServerList", "cmdRefreshList_0",
                                                        "cmdRefreshList_1"};

// The README of the Windows program's folder (zip and installer alike).
constexpr const char* kInstalledReadme = "README.txt";

// A path as the desktop shows it: "C:\\Games\\Zembrock" on Windows.
QString NativePath(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(Utf8FromPath(path)));
}

// A caption with the shortcut's key as the desktop writes it: "Start the server (Ctrl+Return)".
QString WithShortcut(const QString& text, const QKeySequence& shortcut) {
    return text + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

// A page made when it is first shown by `make`, kept in `page` from then on and showing the
// models' current state.
template <typename Page, typename Make>
DeferredPage* Deferred(const char* objectName, Page*& page, Make make) {
    return new DeferredPage(objectName, [&page, make = std::move(make)](QWidget* frame) {
        page = make(frame);
        page->Render();
        return page;
    });
}

QString AboutText() {
    return QStringLiteral(
               "<p><b>zembrock-launcher %1</b></p>"
               "<p>A desktop control panel for the dedicated server of Call of Duty: Modern Warfare 3 "
               "with the Zembrock modification.</p>"
               "<p>Copyright 2026 The zembrock-launcher developers. No licence to copy, change or pass "
               "on this program has been granted; all rights are reserved by the copyright holders.</p>"
               "<p>Built with Qt %2, running with Qt %3. Qt is used under the GNU Lesser General Public "
               "License version 3; its source is Debian's source package qt6-base.</p>")
        .arg(QString::fromStdString(VersionText()), QLatin1String(QT_VERSION_STR), QLatin1String(qVersion()));
}

QString BuiltInHelp() {
    return QStringLiteral(
        "<p><b>Starting the server.</b> Fill in the server's options on \"Startup options\" (or load a "
        "profile from \"Profiles\"), choose a map list and press \"Start Dedicated Server\" "
        "(Ctrl+Return). The program watches the server every second and restarts it when it stops "
        "or hangs; \"Server\" &gt; \"Restart server\" restarts it at once.</p>"
        "<p><b>Administering it.</b> \"More\" opens the console, the players with their kicks and "
        "bans, the broadcast messages, the event log, the settings and the supervision options "
        "(scheduled restarts, the crash-loop guard, notifications).</p>"
        "<p><b>Other servers.</b> \"Server List\" lists the internet servers, the favourites and the "
        "history (F5 refreshes the list shown); a double-click shows a server on \"Server "
        "Status\". \"Start (LAN/Online)\" starts the game client.</p>"
        "<p>Everything the program writes (profiles, lists, logs) is kept in the game folder. "
        "<code>man zembrock-launcher</code> describes the options and files.</p>");
}

}  // namespace

MainWindow::MainWindow(const MainWindowModels& models, bool hideToTray, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_models(models.window),
      m_browser(models.browser),
      m_supervision(models.supervision),
      m_administration(models.administration),
      m_hideToTray(hideToTray),
      m_tray(new TrayIcon(this)),
      m_upperTabs(new QTabWidget(this)),
      m_lowerTabs(new QTabWidget(this)),
      m_command1(MakeButton(kClientStartCaption, "Command1", this)),
      m_cmdMore(MakeButton(kMoreCaption, "cmdMore", this)),
      m_command2(MakeButton(kStartServerCaption, "Command2", this)),
      m_restartCounter(new QLabel(this)),
      m_loopStopNotice(new QLabel(this)),
      m_serverActivity(new QLabel(this)),
      m_busy(new QProgressBar(this)),
      m_alert(new QLabel(this)),
      m_startStopAction(new QAction(this)),
      m_startupOptionsPage(new StartupOptionsPage(models.editors.fields, models.editors.profiles,
                                                  models.editors.mapLists, models.editors.dialogs, this)),
      m_dsrEditorPage(
          new DsrEditorPage(DsrEditorPage::Models{models.editors.gameModes, models.editors.dialogs,
                                                  [this] { GameModeFilesChanged(); }},
                            this)) {
    setObjectName(QStringLiteral("form1"));
    setWindowIcon(AppIcon());
    m_upperTabs->setObjectName(QStringLiteral("tabsUpper"));
    m_lowerTabs->setObjectName(QStringLiteral("tabsLower"));
    m_startupOptionsPage->setObjectName(QLatin1String(kUpperPages[0].objectName));
    m_dsrEditorPage->setObjectName(QLatin1String(kUpperPages[1].objectName));
    m_restartCounter->setObjectName(QStringLiteral("lblRestartCounter"));
    m_loopStopNotice->setObjectName(QStringLiteral("lblLoopStop"));
    m_loopStopNotice->setStyleSheet(QStringLiteral("color: red"));
    m_serverActivity->setObjectName(QStringLiteral("lblServerActivity"));
    m_serverActivity->hide();
    // A bar that runs without a value: the start gives no measure of how far it is.
    m_busy->setObjectName(QStringLiteral("barServerActivity"));
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumSize(kBusyBarWidth, m_serverActivity->fontMetrics().height());
    m_busy->hide();
    m_alert->setObjectName(QStringLiteral("lblAlert"));
    m_alert->setStyleSheet(
        QStringLiteral("color: %1")
            .arg(ToQColor(ReadableOn(kLogFailure, FromQColor(palette().color(QPalette::Window)))).name()));
    m_alert->hide();
    m_upperTabs->addTab(m_startupOptionsPage, QString());
    m_upperTabs->addTab(m_dsrEditorPage, QString());
    AddDeferredPages();

    // Three columns of equal stretch: "More" stays in the middle whatever the texts beside it.
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_command1, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    buttons->addWidget(m_cmdMore, 0, 1, Qt::AlignCenter);
    auto* restarts = new QVBoxLayout;
    auto* activity = new QHBoxLayout;
    activity->addWidget(m_busy);
    activity->addWidget(m_serverActivity);
    restarts->addLayout(activity);
    restarts->addWidget(m_restartCounter, 0, Qt::AlignRight);
    restarts->addWidget(m_loopStopNotice, 0, Qt::AlignRight);
    auto* right = new QHBoxLayout;
    right->addStretch();
    right->addLayout(restarts);
    right->addWidget(m_command2);
    buttons->addLayout(right, 0, 2);
    for (int column = 0; column < 3; ++column) {
        buttons->setColumnStretch(column, 1);
    }

    // Compact, the upper pages take what the window has beyond their least; expanded, the lower
    // pages take it (SetHeight).
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_upperTabs->setMinimumHeight(kUpperTabsHeight);
    layout->addWidget(m_upperTabs, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_lowerTabs, 1);
    setCentralWidget(central);

    connect(m_command1, &QPushButton::clicked, this, &MainWindow::OpenClientStart);
    connect(m_cmdMore, &QPushButton::clicked, this, &MainWindow::ToggleHeight);
    connect(m_command2, &QPushButton::clicked, this, [this] { m_models.supervisor.StartStopAction(); });
    connect(m_startupOptionsPage, &StartupOptionsPage::profileLoaded, this, &MainWindow::RenderPages);
    connect(m_tray, &TrayIcon::restoreRequested, this, &MainWindow::Restore);
    connect(m_tray, &TrayIcon::exitRequested, this, &MainWindow::ExitFromTray);
    connect(m_tray, &TrayIcon::menuAboutToShow, this, &MainWindow::UpdateTrayExitCaption);
    SetUpMenus();
    SetUpShortcuts();
    // The form keeps its starting heights below the menu bar.
    m_compactHeight = kCompactHeight + MenuBarHeight();
    m_expandedHeight = kExpandedHeight + MenuBarHeight();
    ApplyHeight(false, kWidth);
}

void MainWindow::AddDeferredPages() {
    m_serverStatusFrame = Deferred(kUpperPages[2].objectName, m_serverStatusPage, [this](QWidget* frame) {
        return new ServerStatusPage(
            ServerStatusPage::Models{m_browser.serverList, m_browser.views.statusView,
                                     m_browser.sorts.players, m_browser.querySlots, m_browser.dialogs,
                                     ProgramFolder(), m_browser.mapCatalogue, m_browser.watch},
            frame);
    });
    m_serverListFrame = Deferred(kUpperPages[3].objectName, m_serverListPage, [this](QWidget* frame) {
        auto* page = new ServerListPage(
            ServerListPage::Models{m_browser.views, m_browser.sorts, m_browser.internet, m_browser.favourites,
                                   m_browser.history, m_browser.serverList, m_browser.querySlots,
                                   m_browser.dialogs, ProgramFolder(), [this] { ShowServerStatusPage(); },
                                   m_browser.rowRefresh, m_browser.watch},
            frame);
        // F5 presses the refresh button of the list shown (RefreshShownList).
        for (const char* name : kRefreshButtons) {
            if (auto* button = page->findChild<QPushButton*>(QLatin1String(name))) {
                button->setToolTip(WithShortcut(QStringLiteral("Refresh the list, or stop its refresh"),
                                                QKeySequence(QKeySequence::Refresh)));
            }
        }
        return page;
    });
    m_upperTabs->addTab(m_serverStatusFrame, QString());
    m_upperTabs->addTab(m_serverListFrame, QString());

    m_lowerTabs->addTab(
        Deferred(kLowerPages[0].objectName, m_consolePage,
                 [this](QWidget* frame) {
                     return new ConsolePage(
                         ConsolePage::Models{
                             m_supervision.console, m_supervision.supervisor, m_supervision.colourChooser,
                             m_supervision.consoleColours, m_supervision.fields, m_supervision.dialogs,
                             [&profiles = m_supervision.profiles] { return profiles.CurrentProfileFile(); }},
                         frame);
                 }),
        QString());
    m_lowerTabs->addTab(
        Deferred(kLowerPages[1].objectName, m_playersListPage,
                 [this](QWidget* frame) {
                     return new PlayersListPage(
                         PlayersListPage::Models{m_administration.fields, m_administration.playerTable,
                                                 m_administration.console, m_administration.dialogs,
                                                 m_administration.clock, m_administration.pump,
                                                 [this] { OpenBanList(); }},
                         frame);
                 }),
        QString());
    m_lowerTabs->addTab(Deferred(kLowerPages[2].objectName, m_massagesPage,
                                 [this](QWidget* frame) {
                                     return new MassagesPage(m_administration.messages,
                                                             m_administration.rotation,
                                                             m_administration.dialogs, frame);
                                 }),
                        QString());
    m_lowerTabs->addTab(Deferred(kLowerPages[3].objectName, m_logsPage,
                                 [this](QWidget* frame) {
                                     // The page shows the entries so far, and each one from then on.
                                     auto* page = new LogsPage(m_administration.log, m_administration.fields,
                                                               m_administration.playerLog, frame);
                                     m_administration.log.SetObserver(page);
                                     return page;
                                 }),
                        QString());
    m_lowerTabs->addTab(
        Deferred(kLowerPages[4].objectName, m_settingsPage,
                 [this](QWidget* frame) {
                     return new SettingsPage(
                         m_supervision.fields, m_supervision.session, m_supervision.processes,
                         m_supervision.log,
                         [&supervisor = m_supervision.supervisor] { return supervisor.ConsoleProcessId(); },
                         frame);
                 }),
        QString());
    m_lowerTabs->addTab(
        Deferred(
            kLowerPages[5].objectName, m_supervisionPage,
            [this](QWidget* frame) {
                return new SupervisionPage(
                    SupervisionPage::Models{
                        m_supervision.fields.supervision,
                        [&automation = m_supervision.automation,
                         &options = m_supervision.fields.supervision] { automation.Apply(options); },
                        [&automation = m_supervision.automation] { return automation.Problem(); },
                        [&automation = m_supervision.automation] { return automation.PlannedRestart(); }},
                    frame);
            }),
        QString());
}

void MainWindow::SetUpMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    const auto add = [this](QMenu* menu, const QString& caption, const char* objectName, auto slot) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(objectName));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(file, QStringLiteral("Open game folder"), "actOpenGameFolder",
        [this] { OpenInDesktop(ProgramFolder()); });
    add(file, QStringLiteral("Open event log file"), "actOpenEventLog",
        [this] { OpenInDesktop(ProgramFolder() / kSystemLogFileName); });
    add(file, QStringLiteral("Change game folder\u2026"), "actChangeGameFolder",
        [this] { ChangeGameFolder(); });
    file->addSeparator();
    // The same way out as the window's close box: the server stops and the profile is saved.
    add(file, QStringLiteral("E&xit"), "actExit", [this] { close(); })->setShortcut(QKeySequence::Quit);
    QMenu* server = menuBar()->addMenu(QStringLiteral("&Server"));
    server->setObjectName(QStringLiteral("mnuServer"));
    // Enabled while a captured server runs with nothing under way (RenderSupervision).
    m_restartServerAction = add(server, QStringLiteral("&Restart server"), "actRestartServer",
                                [this] { m_models.supervisor.RestartOnRequest(); });
    m_restartServerAction->setEnabled(false);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, QStringLiteral("User guide"), "actUserGuide", [this] {
        ShowUserGuide();
    })->setShortcut(QKeySequence::HelpContents);
    add(help, QStringLiteral("About"), "actAbout", [this] { ShowAbout(); });
    add(help, QStringLiteral("About Qt"), "actAboutQt", [this] { QMessageBox::aboutQt(this); });
    menuBar()->setCornerWidget(m_alert, Qt::TopRightCorner);
}

void MainWindow::SetUpShortcuts() {
    m_startStopAction->setObjectName(QStringLiteral("actStartStop"));
    m_startStopAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(m_startStopAction, &QAction::triggered, m_command2, &QPushButton::click);
    addAction(m_startStopAction);
    m_command2->setToolTip(WithShortcut(QStringLiteral("Start the server"), m_startStopAction->shortcut()));

    auto* refresh = new QAction(this);
    refresh->setObjectName(QStringLiteral("actRefreshList"));
    refresh->setShortcut(QKeySequence::Refresh);
    connect(refresh, &QAction::triggered, this, &MainWindow::RefreshShownList);
    addAction(refresh);
}

void MainWindow::RefreshShownList() {
    if (m_upperTabs->currentWidget() != m_serverListFrame || m_serverListPage == nullptr) {
        return;
    }
    for (const char* name : kRefreshButtons) {
        auto* button = m_serverListPage->findChild<QPushButton*>(QLatin1String(name));
        if (button != nullptr && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void MainWindow::OpenInDesktop(const std::filesystem::path& path) {
    const QString shown = NativePath(path);
    if (!QFileInfo::exists(shown)) {
        m_models.dialogs.ShowMessage(ToAnsi(windowTitle()), ToAnsi(shown) + " does not exist yet.",
                                     DialogIcon::Information);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(shown))) {
        m_models.dialogs.ShowMessage(
            ToAnsi(windowTitle()), "The desktop could not open " + ToAnsi(shown) + ".", DialogIcon::Warning);
    }
}

void MainWindow::ChangeGameFolder() {
    GameFolderDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::filesystem::path folder = dialog.Folder();
    const std::string shown = ToAnsi(NativePath(folder));
    if (!RememberGameFolder(m_models.userSettings, folder)) {
        m_models.dialogs.ShowMessage(ToAnsi(windowTitle()),
                                     "The game folder could not be remembered in the user's settings.",
                                     DialogIcon::Warning);
        return;
    }
    m_models.dialogs.ShowMessage(ToAnsi(windowTitle()),
                                 "The game folder " + shown +
                                     " is used from the next start of the program on, unless that start "
                                     "names another (--game-dir, ZEMBROCK_PROGRAM_DIR, or the program placed "
                                     "in a game folder). Until then the program goes on with " +
                                     ProgramFolderText() + ".",
                                 DialogIcon::Information);
}

void MainWindow::ShowUserGuide() {
    const QString readme =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kInstalledReadme));
    if (QFileInfo::exists(readme) && QDesktopServices::openUrl(QUrl::fromLocalFile(readme))) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("User guide"), BuiltInHelp(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("frmUserGuide"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void MainWindow::ShowAbout() {
    QMessageBox::about(this, QStringLiteral("About zembrock-launcher"), AboutText());
}

MainWindow::~MainWindow() {
    m_models.log.SetObserver(nullptr);
}

void MainWindow::SetWindowTitle(const std::string& title) {
    setWindowTitle(FromAnsi(title));
}

void MainWindow::SetUpTray() {
    m_tray->SetUp(windowTitle(), FromAnsi(m_models.display.trayBalloonText));
}

void MainWindow::SetTabCaptions() {
    for (std::size_t i = 0; i < kUpperPages.size(); ++i) {
        m_upperTabs->setTabText(
            static_cast<int>(i),
            QString(QLatin1String(kUpperPages.at(i).caption)).toUpper().leftJustified(kUpperCaptionWidth));
    }
    for (std::size_t i = 0; i < kLowerPages.size(); ++i) {
        m_lowerTabs->setTabText(
            static_cast<int>(i),
            QStringLiteral("  ") + QLatin1String(kLowerPages.at(i).caption) + QStringLiteral("  "));
    }
    m_upperTabs->setCurrentIndex(0);
    m_lowerTabs->setCurrentIndex(0);
}

void MainWindow::SetCompactHeight() {
    SetHeight(false);
}

void MainWindow::ShowLowerPage(const QString& objectName) {
    if (auto* page = m_lowerTabs->findChild<QWidget*>(objectName)) {
        m_lowerTabs->setCurrentWidget(page);
    }
}

void MainWindow::OpenBanList() {
    auto* window = new BanListWindow(BanFilePath(ProgramFolder()), m_models.dialogs, this);
    window->move(geometry().center() - window->rect().center());
    window->show();
}

void MainWindow::OpenClientStart() {
    if (m_clientStartDialog != nullptr) {
        m_clientStartDialog->raise();
        m_clientStartDialog->activateWindow();
        return;
    }
    // Without a notification area this window stays up: minimised, it could take its dialog
    // with it on some desktops, and nothing would be left to click.
    if (m_hideToTray) {
        MinimiseToTray();
    }
    m_clientStartDialog = new ClientStartDialog(m_models.clientLauncher, m_models.networkInterface, this);
    connect(m_clientStartDialog, &ClientStartDialog::closed, this, [this](bool restoreMainWindow) {
        if (restoreMainWindow) {
            Restore();
        }
    });
    m_clientStartDialog->show();
}

void MainWindow::RenderClientStart() {
    m_command1->setEnabled(!m_models.clientLauncher.Starting());
}

void MainWindow::GameModeFilesRefreshed() {
    m_dsrEditorPage->FilesRefreshed();
}

void MainWindow::GameModeFilesChanged() {
    // The game types of the map-list editor are the game-mode files.
    m_models.mapLists.RefreshGameTypes();
    m_startupOptionsPage->Render();
}

void MainWindow::RenderSupervision() {
    const bool running = m_models.display.startStopCaption == kStopServerCaption;
    // Alt+S presses the button, whatever it says.
    m_command2->setText(
        QLatin1Char('&') +
        FromAnsi(m_models.display.startStopCaption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_command2->setToolTip(WithShortcut(QLatin1String(running ? "Stop the server" : "Start the server"),
                                        m_startStopAction->shortcut()));
    if (running) {
        m_alert->clear();
        m_alert->hide();
    }
    m_tray->SetTooltip(FromAnsi(m_models.display.trayTooltip));
    m_tray->SetBalloonText(FromAnsi(m_models.display.trayBalloonText));
    m_restartCounter->setText(FromAnsi(m_models.display.restartCounter));
    m_loopStopNotice->setText(FromAnsi(m_models.display.loopStopNotice));
    m_loopStopNotice->setVisible(!m_models.display.loopStopNotice.empty());
    m_restartServerAction->setEnabled(m_models.supervisor.Idle());
    RenderActivity();
}

void MainWindow::RenderActivity() {
    // What a backend waits for (Wine getting ready) comes before the start's own steps.
    const std::string& activity =
        m_backendActivity.empty() ? m_models.display.startProgress : m_backendActivity;
    m_serverActivity->setText(FromAnsi(activity));
    m_serverActivity->setVisible(!activity.empty());
    m_busy->setVisible(!activity.empty());
}

void MainWindow::RenderAutomation() {
    if (m_supervisionPage != nullptr) {
        m_supervisionPage->RenderState();
    }
}

void MainWindow::AlertAdministrator(const std::string& text) {
    if (m_hideToTray && m_tray->Alert(FromAnsi(text))) {
        return;
    }
    m_alert->setText(FromAnsi(text));
    m_alert->show();
}

void MainWindow::ShowServerActivity(const std::string& activity) {
    m_backendActivity = activity;
    RenderActivity();
}

void MainWindow::RenderMirror() {
    if (m_consolePage != nullptr) {
        m_consolePage->RenderMirror();
    }
}

void MainWindow::RenderRotation() {
    if (m_massagesPage != nullptr) {
        m_massagesPage->RenderRotation();
    }
}

void MainWindow::RenderServerStatus() {
    if (m_serverStatusPage != nullptr) {
        m_serverStatusPage->RenderStatusView();
    }
}

void MainWindow::RenderServerList() {
    if (m_serverListPage != nullptr) {
        m_serverListPage->Render();
    }
}

void MainWindow::BrowserRowAdded(QueryTarget target, std::size_t row) {
    if (m_serverListPage != nullptr) {
        m_serverListPage->RowAdded(target, row);
    }
}

void MainWindow::BrowserRowUpdated(QueryTarget target) {
    if (m_serverListPage != nullptr) {
        m_serverListPage->RowUpdated(target);
    }
}

void MainWindow::NotifyWatch(const std::string& text) {
    // Without a notification area the news goes into the event log.
    if (!m_tray->Notify(FromAnsi(text))) {
        m_models.log.LogSystemMessage(text, kLogInformation);
    }
}

void MainWindow::ShowServerStatusPage() {
    // A page made now shows the models' state already.
    if (m_serverStatusPage != nullptr) {
        m_serverStatusPage->Render();
    }
    m_upperTabs->setCurrentWidget(m_serverStatusFrame);
}

void MainWindow::RenderPages() {
    RenderSupervision();
    RenderClientStart();
    m_startupOptionsPage->Render();
    m_dsrEditorPage->Render();
    // The pages not made yet show the models' state when they are.
    const auto render = [](auto* page) {
        if (page != nullptr) {
            page->Render();
        }
    };
    render(m_serverStatusPage);
    render(m_serverListPage);
    render(m_consolePage);
    render(m_playersListPage);
    render(m_massagesPage);
    render(m_logsPage);
    render(m_settingsPage);
    render(m_supervisionPage);
}

void MainWindow::MinimiseToTray() {
    if (m_hideToTray) {
        hide();
        m_inTray = true;
        m_tray->Show();
    } else {
        showMinimized();
    }
}

void MainWindow::ToggleHeight() {
    SetHeight(!m_expanded);
}

void MainWindow::SetHeight(bool expanded) {
    // Each height is kept as the administrator left it, for the next "More" or "Less".
    (m_expanded ? m_expandedHeight : m_compactHeight) = height();
    ApplyHeight(expanded, width());
}

void MainWindow::ApplyHeight(bool expanded, int width) {
    m_expanded = expanded;
    m_lowerTabs->setVisible(expanded);
    m_cmdMore->setText(QLatin1String(expanded ? kLessCaption : kMoreCaption));
    auto* pages = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
    pages->setStretchFactor(m_upperTabs, expanded ? 0 : 1);
    // The least size follows the lower pages at once, so that the window may shrink now.
    pages->activate();
    layout()->activate();
    resize(width, expanded ? m_expandedHeight : m_compactHeight);
}

int MainWindow::MenuBarHeight() const {
    // A menu bar that the desktop shows elsewhere (a global menu) takes no room in the window.
    // The menu bar is laid out at its height for the window's width, as Qt's layouts place it.
    if (menuBar()->isNativeMenuBar()) {
        return 0;
    }
    const int height = menuBar()->heightForWidth(kWidth);
    return height < 0 ? menuBar()->sizeHint().height() : height;
}

void MainWindow::RestorePlacement() {
    m_placementRestored = true;
    UserSettings& settings = m_models.userSettings;
    const auto read = [&settings](const char* key) {
        return settings.Read(kUserSettingsApplication, kWindowSection, key);
    };
    const std::string heights = read(kHeightsKey);
    if (const std::size_t comma = heights.find(','); comma != std::string::npos) {
        // A damaged value gives a size the screen can show (or the size the window starts with,
        // when the screen is smaller); the layouts raise it to their least.
        const int most = std::max(screen()->availableGeometry().height(), kExpandedHeight + MenuBarHeight());
        m_compactHeight = std::clamp(NumberOr(heights.substr(0, comma), 0), 1, most);
        m_expandedHeight = std::clamp(NumberOr(heights.substr(comma + 1), 0), 1, most);
    }
    const std::string geometry = read(kGeometryKey);
    if (!geometry.empty()) {
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    }
    // The height comes from the stored pair, not from the size the window has now.
    ApplyHeight(read(kExpandedKey) == "1", width());
    m_upperTabs->setCurrentIndex(NumberOr(read(kUpperPageKey), 0));
    m_lowerTabs->setCurrentIndex(NumberOr(read(kLowerPageKey), 0));
}

void MainWindow::SavePlacement() {
    if (!m_placementRestored) {
        return;
    }
    (m_expanded ? m_expandedHeight : m_compactHeight) = height();
    UserSettings& settings = m_models.userSettings;
    const auto write = [&settings](const char* key, const std::string& value) {
        settings.Write(kUserSettingsApplication, kWindowSection, key, value);
    };
    write(kGeometryKey, saveGeometry().toBase64().toStdString());
    write(kHeightsKey, std::to_string(m_compactHeight) + ',' + std::to_string(m_expandedHeight));
    write(kExpandedKey, m_expanded ? "1" : "0");
    write(kUpperPageKey, std::to_string(m_upperTabs->currentIndex()));
    write(kLowerPageKey, std::to_string(m_lowerTabs->currentIndex()));
}

void MainWindow::Restore() {
    m_inTray = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    activateWindow();
    m_tray->Hide();
}

void MainWindow::UpdateTrayExitCaption() {
    const bool serverRunning =
        QString(m_command2->text()).remove(QLatin1Char('&')) == QLatin1String(kStopServerCaption);
    m_tray->SetExitCaption(QLatin1String(serverRunning ? kExitAndCloseCaption : kExitCaption));
}

void MainWindow::ExitFromTray() {
    m_models.session.stoppedByUser = true;
    m_models.supervisor.Shutdown();
    close();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_hideToTray && !m_inTray) {
        // Hidden once the state change is complete: a window hidden inside its own state change
        // is shown again by the code that minimised it.
        QMetaObject::invokeMethod(this, &MainWindow::MinimiseToTray, Qt::QueuedConnection);
    }
}

void MainWindow::CloseOnStopSignal(const std::string& signal) {
    m_models.log.LogSystemMessage(signal + " received: the program closes.", kLogInformation);
    close();
}

void MainWindow::Shutdown() {
    if (std::exchange(m_shutDown, true)) {
        return;
    }
    SavePlacement();
    // A refresh running inside a click would otherwise go on querying with the window gone.
    m_browser.internet.Abandon();
    m_browser.favourites.Abandon();
    m_browser.history.Abandon();
    m_models.supervisor.Shutdown();
    m_models.profiles.SaveProfile();
    m_tray->Hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
    // Closing this window ends the program even when it was hidden behind the tray icon (Qt
    // ends it only when a visible window is the last one closed). Inside a wait that serves
    // events the program ends once that wait is over; nothing it was to do next runs.
    QCoreApplication::exit(0);
}

}  // namespace zembrock
