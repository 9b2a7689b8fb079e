#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "app/ansi_text.h"
#include "app/app_icon.h"
#include "app/ban_list_window.h"
#include "app/client_start_dialog.h"
#include "app/console_page.h"
#include "app/dsr_editor_page.h"
#include "app/field_bindings.h"
#include "app/logs_page.h"
#include "app/massages_page.h"
#include "app/players_list_page.h"
#include "app/server_list_page.h"
#include "app/server_status_page.h"
#include "app/settings_page.h"
#include "app/startup_options_page.h"
#include "app/supervision_page.h"
#include "app/tray_icon.h"
#include "core/program_folder.h"
#include "platform/user_settings.h"

namespace zembrock {
namespace {

// Where the window's place, sizes and pages are kept for the next start, per user.
constexpr const char* kWindowSection = "Window";
constexpr const char* kGeometryKey = "Geometry";
constexpr const char* kHeightsKey = "Heights";
constexpr const char* kExpandedKey = "Expanded";
constexpr const char* kUpperPageKey = "UpperPage";
constexpr const char* kLowerPageKey = "LowerPage";

constexpr const char* kMoreCaption = "<<       More       >>";
constexpr const char* kLessCaption = ">>       Less       <<";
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

}  // namespace

MainWindow::MainWindow(const MainWindowModels& models, bool hideToTray, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_models(models),
      m_hideToTray(hideToTray),
      m_tray(new TrayIcon(this)),
      m_upperTabs(new QTabWidget(this)),
      m_lowerTabs(new QTabWidget(this)),
      m_command1(MakeButton("Start (LAN/Online)", "Command1", this)),
      m_cmdMore(MakeButton(kMoreCaption, "cmdMore", this)),
      m_command2(MakeButton(kStartServerCaption, "Command2", this)),
      m_restartCounter(new QLabel(this)),
      m_loopStopNotice(new QLabel(this)),
      m_serverActivity(new QLabel(this)),
      m_startupOptionsPage(
          new StartupOptionsPage(models.fields, models.profiles, models.mapLists, models.dialogs, this)),
      m_dsrEditorPage(new DsrEditorPage(
          DsrEditorPage::Models{models.gameModes, models.dialogs, [this] { GameModeFilesChanged(); }}, this)),
      m_serverStatusPage(new ServerStatusPage(
          ServerStatusPage::Models{models.serverList, models.browserViews.statusView,
                                   models.browserSorts.players, models.querySlots, models.dialogs,
                                   ProgramFolder(), models.mapLists.Catalogue(), models.watch},
          this)),
      m_serverListPage(new ServerListPage(
          ServerListPage::Models{models.browserViews, models.browserSorts, models.internetRefresh,
                                 models.favouritesRefresh, models.historyRefresh, models.serverList,
                                 models.querySlots, models.dialogs, ProgramFolder(),
                                 [this] { ShowServerStatusPage(); }, models.rowRefresh, models.watch},
          this)),
      m_consolePage(new ConsolePage(
          ConsolePage::Models{models.console, models.supervisor, models.colourChooser, models.consoleColours,
                              models.fields, models.dialogs,
                              [&profiles = models.profiles] { return profiles.CurrentProfileFile(); }},
          this)),
      m_playersListPage(new PlayersListPage(
          PlayersListPage::Models{models.fields, models.playerTable, models.console, models.dialogs,
                                  models.clock, models.pump, [this] { OpenBanList(); }},
          this)),
      m_massagesPage(new MassagesPage(models.messages, models.rotation, models.dialogs, this)),
      m_logsPage(new LogsPage(models.log, models.fields, models.playerLog, this)),
      m_settingsPage(new SettingsPage(
          models.fields, models.session, models.processes, models.log,
          [&supervisor = models.supervisor] { return supervisor.ConsoleProcessId(); }, this)),
      m_supervisionPage(new SupervisionPage(
          SupervisionPage::Models{models.fields.supervision,
                                  [&automation = models.automation, &options = models.fields.supervision] {
                                      automation.Apply(options);
                                  },
                                  [&automation = models.automation] { return automation.Problem(); },
                                  [&automation = models.automation] { return automation.PlannedRestart(); }},
          this)) {
    setObjectName(QStringLiteral("form1"));
    setWindowIcon(AppIcon());
    m_upperTabs->setObjectName(QStringLiteral("tabsUpper"));
    m_lowerTabs->setObjectName(QStringLiteral("tabsLower"));
    m_startupOptionsPage->setObjectName(QLatin1String(kUpperPages[0].objectName));
    m_dsrEditorPage->setObjectName(QLatin1String(kUpperPages[1].objectName));
    m_serverStatusPage->setObjectName(QLatin1String(kUpperPages[2].objectName));
    m_serverListPage->setObjectName(QLatin1String(kUpperPages[3].objectName));
    m_consolePage->setObjectName(QLatin1String(kLowerPages[0].objectName));
    m_playersListPage->setObjectName(QLatin1String(kLowerPages[1].objectName));
    m_massagesPage->setObjectName(QLatin1String(kLowerPages[2].objectName));
    m_logsPage->setObjectName(QLatin1String(kLowerPages[3].objectName));
    m_settingsPage->setObjectName(QLatin1String(kLowerPages[4].objectName));
    m_supervisionPage->setObjectName(QLatin1String(kLowerPages[5].objectName));
    m_restartCounter->setObjectName(QStringLiteral("lblRestartCounter"));
    m_loopStopNotice->setObjectName(QStringLiteral("lblLoopStop"));
    m_loopStopNotice->setStyleSheet(QStringLiteral("color: red"));
    m_serverActivity->setObjectName(QStringLiteral("lblServerActivity"));
    m_serverActivity->hide();
    models.log.SetObserver(m_logsPage);

    m_upperTabs->addTab(m_startupOptionsPage, QString());
    m_upperTabs->addTab(m_dsrEditorPage, QString());
    m_upperTabs->addTab(m_serverStatusPage, QString());
    m_upperTabs->addTab(m_serverListPage, QString());
    m_lowerTabs->addTab(m_consolePage, QString());
    m_lowerTabs->addTab(m_playersListPage, QString());
    m_lowerTabs->addTab(m_massagesPage, QString());
    m_lowerTabs->addTab(m_logsPage, QString());
    m_lowerTabs->addTab(m_settingsPage, QString());
    m_lowerTabs->addTab(m_supervisionPage, QString());

    // Three columns of equal stretch: "More" stays in the middle whatever the texts beside it.
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_command1, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    buttons->addWidget(m_cmdMore, 0, 1, Qt::AlignCenter);
    auto* restarts = new QVBoxLayout;
    restarts->addWidget(m_serverActivity, 0, Qt::AlignRight);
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
    SetHeight(false);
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
    m_clientStartDialog =
        new ClientStartDialog(m_models.clientLauncher, m_models.fields.networkInterface, this);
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
    m_command2->setText(FromAnsi(m_models.display.startStopCaption));
    m_tray->SetTooltip(FromAnsi(m_models.display.trayTooltip));
    m_tray->SetBalloonText(FromAnsi(m_models.display.trayBalloonText));
    m_restartCounter->setText(FromAnsi(m_models.display.restartCounter));
    m_loopStopNotice->setText(FromAnsi(m_models.display.loopStopNotice));
    m_loopStopNotice->setVisible(!m_models.display.loopStopNotice.empty());
}

void MainWindow::RenderAutomation() {
    m_supervisionPage->RenderState();
}

void MainWindow::AlertLoopStop(const std::string& text) {
    m_tray->Alert(FromAnsi(text));
}

void MainWindow::ShowServerActivity(const std::string& activity) {
    m_serverActivity->setText(FromAnsi(activity));
    m_serverActivity->setVisible(!activity.empty());
}

void MainWindow::RenderMirror() {
    m_consolePage->RenderMirror();
}

void MainWindow::RenderRotation() {
    m_massagesPage->RenderRotation();
}

void MainWindow::RenderServerStatus() {
    m_serverStatusPage->ShowReply();
}

void MainWindow::RenderServerList() {
    m_serverListPage->Render();
}

void MainWindow::BrowserRowAdded(QueryTarget target) {
    m_serverListPage->RowAdded(target);
}

void MainWindow::BrowserRowUpdated(QueryTarget target) {
    m_serverListPage->RowUpdated(target);
}

void MainWindow::NotifyWatch(const std::string& text) {
    m_tray->Notify(FromAnsi(text));
}

void MainWindow::ShowServerStatusPage() {
    m_serverStatusPage->Render();
    m_upperTabs->setCurrentWidget(m_serverStatusPage);
}

void MainWindow::RenderPages() {
    RenderSupervision();
    RenderClientStart();
    m_startupOptionsPage->Render();
    m_dsrEditorPage->Render();
    m_serverStatusPage->Render();
    m_serverListPage->Render();
    m_consolePage->Render();
    m_playersListPage->Render();
    m_massagesPage->Render();
    m_logsPage->Render();
    m_settingsPage->Render();
    m_supervisionPage->Render();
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
    if (m_heightsSet) {
        (m_expanded ? m_expandedHeight : m_compactHeight) = height();
    }
    const int width = m_heightsSet ? this->width() : kWidth;
    m_heightsSet = true;
    m_expanded = expanded;
    m_lowerTabs->setVisible(expanded);
    m_cmdMore->setText(QLatin1String(expanded ? kLessCaption : kMoreCaption));
    auto* pages = static_cast<QVBoxLayout*>(centralWidget()->layout());
    pages->setStretchFactor(m_upperTabs, expanded ? 0 : 1);
    // The least size follows the lower pages at once, so that the window may shrink now.
    pages->activate();
    layout()->activate();
    resize(width, expanded ? m_expandedHeight : m_compactHeight);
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
        const int most = std::max(screen()->availableGeometry().height(), kExpandedHeight);
        m_compactHeight = std::clamp(std::atoi(heights.substr(0, comma).c_str()), 1, most);
        m_expandedHeight = std::clamp(std::atoi(heights.substr(comma + 1).c_str()), 1, most);
    }
    const std::string geometry = read(kGeometryKey);
    if (!geometry.empty()) {
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    }
    // The height comes from the stored pair, not from the size the window has now.
    m_heightsSet = false;
    const int width = this->width();
    SetHeight(read(kExpandedKey) == "1");
    resize(width, height());
    m_upperTabs->setCurrentIndex(std::atoi(read(kUpperPageKey).c_str()));
    m_lowerTabs->setCurrentIndex(std::atoi(read(kLowerPageKey).c_str()));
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
    const bool serverRunning = m_command2->text() == QLatin1String(kStopServerCaption);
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
    m_models.internetRefresh.Abandon();
    m_models.favouritesRefresh.Abandon();
    m_models.historyRefresh.Abandon();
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
