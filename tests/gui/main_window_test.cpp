#include "app/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/client_start_dialog.h"
#include "app/colour_swatch.h"
#include "app/game_folder_dialog.h"
#include "app/qt_colour.h"
#include "app/qt_ports.h"
#include "app/server_list_page.h"
#include "app/tray_icon.h"
#include "browser/saved_servers.h"
#include "core/colour_contrast.h"
#include "core/game_folder.h"
#include "core/ini_file.h"
#include "core/program_folder.h"
#include "core/version.h"
#include "core/window_title.h"
#include "server/server_settings_lines.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/fake_processes.h"
#include "support/fake_web_post.h"
#include "support/fake_window_system.h"
#include "support/status_reply_builder.h"
#include "support/stored_user_settings.h"
#include "support/temp_folder.h"
#include "support/wire_bytes.h"

namespace zembrock {
namespace {

class FixedInstanceLock final : public InstanceLock {
public:
    explicit FixedInstanceLock(bool another) : m_another(another) {}
    bool AnotherInstanceRunning() const override { return m_another; }

private:
    bool m_another;
};

// The whole program on the offscreen platform, in a fresh program folder, with scripted dialogs.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { SetProgramFolder(m_folder.Path()); }

    StartupOutcome Start(std::string_view arguments = "", bool anotherInstance = false) {
        ApplicationPorts ports;
        ports.clock = std::make_unique<test::FakeClock>();
        ports.pump = std::make_unique<QtEventPump>();
        auto dialogs = std::make_unique<test::FakeDialogs>();
        m_dialogs = dialogs.get();
        ports.dialogs = std::move(dialogs);
        auto userSettings = std::make_unique<test::StoredUserSettings>();
        userSettings->values = m_userSettings;
        m_settings = userSettings.get();
        ports.userSettings = std::move(userSettings);
        ports.instanceLock = std::make_unique<FixedInstanceLock>(anotherInstance);
        auto processes = std::make_unique<test::FakeProcesses>();
        m_processes = processes.get();
        ports.processes = std::move(processes);
        auto windows = std::make_unique<test::FakeWindowSystem>();
        m_windows = windows.get();
        ports.windows = std::move(windows);
        auto udpSlots = std::make_unique<test::FakeUdpSlotFactory>();
        m_udp = udpSlots.get();
        ports.udpSlots = std::move(udpSlots);
        auto tcpClients = std::make_unique<test::FakeTcpClientFactory>();
        m_tcp = tcpClients.get();
        ports.tcpClients = std::move(tcpClients);
        auto shell = std::make_unique<test::FakeShell>();
        m_shell = shell.get();
        ports.shell = std::move(shell);
        auto pointer = std::make_unique<test::FakePointerInput>();
        m_pointer = pointer.get();
        ports.pointer = std::move(pointer);
        auto webPost = std::make_unique<test::FakeWebPost>();
        m_webPost = webPost.get();
        ports.webPost = std::move(webPost);
        // The test's own registry: tests run side by side on the same ports.
        ports.claims = std::make_unique<ProfileClaims>(m_folder / "supervisors", AcquireNamedLock);
        ports.wallClock = [] { return std::time_t{1'800'000'000}; };
        ports.localAddress = "192.168.1.20";
        ports.notices = m_notices;
        ports.hideToTray = true;
        m_app = std::make_unique<Application>(std::move(ports));
        return m_app->Start(arguments);
    }

    MainWindow& Window() { return m_app->Window(); }

    template <typename Widget>
    Widget* Find(const char* objectName) {
        auto* widget = Window().findChild<Widget*>(QLatin1String(objectName));
        EXPECT_NE(widget, nullptr) << objectName;
        return widget;
    }

    // Shows the page with this object name as the administrator would, a lower one with the
    // window expanded: a page's widgets are made when it is first shown.
    void ShowPage(const char* pageName) {
        auto* upper = Find<QTabWidget>("tabsUpper");
        if (auto* page = upper->findChild<QWidget*>(QLatin1String(pageName))) {
            upper->setCurrentWidget(page);
            return;
        }
        if (!Window().IsExpanded()) {
            Window().ToggleHeight();
        }
        Window().ShowLowerPage(QLatin1String(pageName));
        EXPECT_EQ(Find<QTabWidget>("tabsLower")->currentWidget()->objectName(), QLatin1String(pageName));
    }

    QStringList LogLines() {
        ShowPage("pageLogs");
        return Find<QTextEdit>("richLogBox")->toPlainText().split(QLatin1Char('\n'));
    }

    // Expanded, each page of both tab sets shown and laid out in turn.
    void ForEachPage(const std::function<void(const QWidget& page)>& check) {
        if (!Window().IsExpanded()) {
            Window().ToggleHeight();
        }
        for (const char* tabsName : {"tabsUpper", "tabsLower"}) {
            auto* tabs = Find<QTabWidget>(tabsName);
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                check(*tabs->widget(page));
            }
        }
    }

    test::TempFolder m_folder;
    test::FakeDialogs* m_dialogs = nullptr;
    test::StoredUserSettings* m_settings = nullptr;
    test::FakeProcesses* m_processes = nullptr;
    test::FakeWindowSystem* m_windows = nullptr;
    test::FakeUdpSlotFactory* m_udp = nullptr;
    test::FakeTcpClientFactory* m_tcp = nullptr;
    test::FakeShell* m_shell = nullptr;
    test::FakePointerInput* m_pointer = nullptr;
    test::FakeWebPost* m_webPost = nullptr;
    std::map<std::string, std::string> m_userSettings;  // what the user's store holds at each start
    std::shared_ptr<BackendNotices> m_notices;          // none unless a test gives them
    std::unique_ptr<Application> m_app;
};

TEST_F(MainWindowTest, StartsCompactWithTitleCaptionsAndButtons) {
    ASSERT_EQ(Start(), StartupOutcome::Running);

    EXPECT_EQ(Window().objectName(), QStringLiteral("form1"));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Zembrock - Server Launcher/Editor v1.0.0"));
    EXPECT_TRUE(Window().isVisible());

    auto* upper = Find<QTabWidget>("tabsUpper");
    const QStringList upperCaptions = {
        QStringLiteral("STARTUP OPTIONS    "), QStringLiteral("DSR EDITOR         "),
        QStringLiteral("SERVER STATUS      "), QStringLiteral("SERVER LIST        ")};
    ASSERT_EQ(upper->count(), upperCaptions.size());
    for (int i = 0; i < upper->count(); ++i) {
        EXPECT_EQ(upper->tabText(i), upperCaptions.at(i));
    }
    auto* lower = Find<QTabWidget>("tabsLower");
    const QStringList lowerCaptions = {QStringLiteral("  Console  "),  QStringLiteral("  Players List  "),
                                       QStringLiteral("  Massages  "), QStringLiteral("  Logs  "),
                                       QStringLiteral("  Settings  "), QStringLiteral("  Supervision  ")};
    ASSERT_EQ(lower->count(), lowerCaptions.size());
    for (int i = 0; i < lower->count(); ++i) {
        EXPECT_EQ(lower->tabText(i), lowerCaptions.at(i));
    }
    EXPECT_EQ(upper->currentIndex(), 0);
    EXPECT_EQ(lower->currentIndex(), 0);
    for (const char* page :
         {"pageStartupOptions", "pageDsrEditor", "pageServerStatus", "pageServerList", "pageConsole",
          "pagePlayersList", "pageMassages", "pageLogs", "pageSettings", "pageSupervision"}) {
        Find<QWidget>(page);
    }

    EXPECT_EQ(Find<QPushButton>("Command1")->text(), QStringLiteral("Start (LAN/&Online)"));
    EXPECT_EQ(Find<QPushButton>("cmdMore")->text(), QStringLiteral("<<       &More       >>"));
    EXPECT_EQ(Find<QPushButton>("Command2")->text(), QStringLiteral("&Start Dedicated Server"));
    EXPECT_EQ(Find<QLabel>("lblRestartCounter")->text(), QStringLiteral("Restarts since start-up: 0"));
    EXPECT_TRUE(Find<QLabel>("lblLoopStop")->isHidden());
    EXPECT_FALSE(Window().IsExpanded());
    EXPECT_FALSE(lower->isVisible());
    EXPECT_EQ(Window().height(), MainWindow::kCompactHeight + Window().menuBar()->height());
    EXPECT_FALSE(Window().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// While the server starts, what the start does shows beside the start/stop button with a busy bar,
// until its console is captured.
TEST_F(MainWindowTest, AStartShowsItsTryAndTheWaitForTheConsoleWithABusyBar) {
    std::filesystem::create_directories(m_folder.Path() / "players2");
    test::WriteFile(m_folder / "players2/night.dspl", "mp_dome,TDM_default,1\r\n");
    test::WriteFile(m_folder / kServerExecutable, "stand-in");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    auto* activity = Find<QLabel>("lblServerActivity");
    auto* busy = Find<QProgressBar>("barServerActivity");
    QStringList whileCreating;
    m_processes->whileCreating = [&] {
        QCoreApplication::processEvents();
        whileCreating << (activity->isVisible() && busy->isVisible() ? activity->text() : QString());
    };
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_EQ(whileCreating, QStringList{QStringLiteral("Starting the server (try 1 of 3)\u2026")});
    EXPECT_TRUE(activity->isVisible());
    EXPECT_EQ(activity->text(), QStringLiteral("Waiting for the server's console window\u2026"));
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_TRUE(activity->isHidden());
    EXPECT_TRUE(busy->isHidden());
}

// A start that waits for its backend (Wine making a new prefix) keeps the window usable: what it
// waits for shows beside the start/stop button and in the event log, and the button gives the
// start up.
TEST_F(MainWindowTest, AStartWaitingForItsBackendShowsWhyAndTheStopButtonGivesItUp) {
    std::filesystem::create_directories(m_folder.Path() / "players2");
    test::WriteFile(m_folder / "players2/night.dspl", "mp_dome,TDM_default,1\r\n");
    test::WriteFile(m_folder / kServerExecutable, "stand-in");
    m_notices = std::make_shared<BackendNotices>();
    ASSERT_EQ(Start(), StartupOutcome::Running);
    const std::string preparing = "Preparing Wine for the first start\x85";
    const QString shown = QStringLiteral("Preparing Wine for the first start\u2026");
    auto* startStop = Find<QPushButton>("Command2");
    auto* activity = Find<QLabel>("lblServerActivity");
    EXPECT_TRUE(activity->isHidden());

    bool shownWhileWaiting = false;
    bool givenUp = false;
    m_processes->createSucceeds = false;  // a creation given up creates nothing
    m_processes->whileCreating = [&] {
        // The backend's wait, as the bridge's: it tells what it waits for and serves events.
        ASSERT_TRUE(m_processes->launchWait.has_value());
        m_notices->Tell(preparing, false);
        m_notices->SetActivity(preparing);
        for (int pass = 0; pass < 10 && !givenUp; ++pass) {
            m_processes->launchWait->pump.PumpOnce();
            shownWhileWaiting = shownWhileWaiting || (activity->isVisible() && activity->text() == shown &&
                                                      LogLines().join(QLatin1Char('\n')).contains(shown));
            if (pass == 3) {
                QTest::mouseClick(startStop, Qt::LeftButton);
            }
            givenUp = m_processes->launchWait->cancelled();
        }
        m_notices->SetActivity({});
    };
    QTest::mouseClick(startStop, Qt::LeftButton);

    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(givenUp);
    EXPECT_TRUE(activity->isHidden());
    EXPECT_EQ(startStop->text(), QStringLiteral("&Start Dedicated Server"));
    EXPECT_FALSE(LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Server failed to start")));
}

TEST_F(MainWindowTest, FirstLogLineIsProgramStartedInBlue) {
    Start();
    ShowPage("pageLogs");
    auto* log = Find<QTextEdit>("richLogBox");
    const QTextBlock first = log->document()->firstBlock();
    ASSERT_TRUE(first.text().startsWith(QStringLiteral("> ")));
    ASSERT_TRUE(first.text().endsWith(QStringLiteral(": Program Started.")));

    // The prefix is small and black, the message larger and blue (0xFF0000 is blue in 0x00BBGGRR).
    std::vector<QTextCharFormat> formats;
    for (auto fragment = first.begin(); !fragment.atEnd(); ++fragment) {
        formats.push_back(fragment.fragment().charFormat());
    }
    ASSERT_EQ(formats.size(), 2U);
    EXPECT_EQ(formats[0].foreground().color(), QColor(Qt::black));
    EXPECT_EQ(formats[1].foreground().color(), QColor(0, 0, 255));
    EXPECT_LT(formats[0].fontPointSize(), formats[1].fontPointSize());
}

TEST_F(MainWindowTest, HeightToggleSwitchesHeightCaptionAndLowerTabs) {
    Start();
    auto* toggle = Find<QPushButton>("cmdMore");
    auto* lower = Find<QTabWidget>("tabsLower");

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(Window().IsExpanded());
    EXPECT_EQ(toggle->text(), QStringLiteral(">>       &Less       <<"));
    EXPECT_EQ(Window().height(), MainWindow::kExpandedHeight + Window().menuBar()->height());
    EXPECT_TRUE(lower->isVisible());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(Window().IsExpanded());
    EXPECT_EQ(toggle->text(), QStringLiteral("<<       &More       >>"));
    EXPECT_EQ(Window().height(), MainWindow::kCompactHeight + Window().menuBar()->height());
    EXPECT_FALSE(lower->isVisible());
}

// The window can be made larger than it starts, keeps each height for "More" and "Less", and
// comes back at the next start where and as the user left it.
TEST_F(MainWindowTest, ResizedWindowKeepsItsHeightsAndComesBackAsItWasLeft) {
    Start();
    auto* upper = Find<QTabWidget>("tabsUpper");
    auto* lower = Find<QTabWidget>("tabsLower");
    Window().resize(1000, 520);
    EXPECT_EQ(Window().size(), QSize(1000, 520));
    Window().ToggleHeight();
    EXPECT_EQ(Window().size(), QSize(1000, MainWindow::kExpandedHeight + Window().menuBar()->height()));
    Window().resize(1000, 790);
    Window().ToggleHeight();
    EXPECT_EQ(Window().height(), 520);
    Window().ToggleHeight();
    EXPECT_EQ(Window().height(), 790);
    upper->setCurrentIndex(3);
    lower->setCurrentIndex(2);
    Window().Shutdown();

    m_userSettings = m_settings->values;
    m_app.reset();
    Start();
    EXPECT_TRUE(Window().IsExpanded());
    EXPECT_EQ(Window().size(), QSize(1000, 790));
    EXPECT_EQ(Find<QTabWidget>("tabsUpper")->currentIndex(), 3);
    EXPECT_EQ(Find<QTabWidget>("tabsLower")->currentIndex(), 2);
    Window().ToggleHeight();
    EXPECT_EQ(Window().height(), 520);

    // A damaged store gives the sizes the window starts with.
    for (auto& [key, value] : m_userSettings) {
        value = "x,\x01";
    }
    m_app.reset();
    Start();
    EXPECT_FALSE(Window().IsExpanded());
    EXPECT_GE(Window().height(), Window().minimumSizeHint().height());
    EXPECT_EQ(Find<QTabWidget>("tabsUpper")->currentIndex(), 0);
}

TEST_F(MainWindowTest, MinimiseHidesToTrayAndRestoreBringsItBackWithItsHeight) {
    Start();
    Window().ToggleHeight();
    EXPECT_FALSE(Window().Tray().IsShown());

    Window().showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window().isHidden());
    EXPECT_TRUE(Window().Tray().IsShown());
    EXPECT_EQ(Window().Tray().Icon()->toolTip(), Window().windowTitle());
    EXPECT_EQ(Window().Tray().BalloonText(), QStringLiteral("Programs is minimized Click to restore."));

    Window().Tray().Menu()->findChild<QAction*>(QStringLiteral("mnuRestore"))->trigger();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().isMinimized());
    EXPECT_FALSE(Window().Tray().IsShown());
    EXPECT_TRUE(Window().IsExpanded());
}

TEST_F(MainWindowTest, TrayExitCaptionFollowsTheServerButton) {
    Start();
    QMenu* menu = Window().Tray().Menu();
    auto* startStop = Find<QPushButton>("Command2");
    struct Case {
        const char* button;
        const char* exitCaption;
    };
    for (const Case& row : {Case{"Stop Dedicated Server", "E&xit and Close Console"},
                            Case{"Start Dedicated Server", "E&xit"}}) {
        startStop->setText(QLatin1String(row.button));
        emit menu->aboutToShow();
        EXPECT_EQ(Window().Tray().ExitCaption(), QLatin1String(row.exitCaption)) << row.button;
    }
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("R&estore"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->objectName(), QStringLiteral("mnuExit"));
}

TEST_F(MainWindowTest, TrayExitClosesWithoutRestart) {
    Start();
    Window().MinimiseToTray();
    Window().Tray().Menu()->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    EXPECT_TRUE(m_app->Session().stoppedByUser);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Window().Tray().IsShown());
}

TEST_F(MainWindowTest, AutostartArgumentLogsAndGoesToTheTray) {
    Start(R"(-profile "B" -autostart)");
    EXPECT_TRUE(Window().IsInTray());
    EXPECT_TRUE(Window().isHidden());
    EXPECT_TRUE(Window().Tray().IsShown());
    EXPECT_EQ(m_app->ProfileStore().CurrentProfileFile(), m_folder.Path() / "B.tslpf");

    // In this order, among the lines of the other steps, once the window is back.
    Window().Restore();
    const QStringList expected = {QStringLiteral(": Program Started."),
                                  QStringLiteral(": Loading \"default\" profile."),
                                  QStringLiteral(": Finish loading profile."),
                                  QStringLiteral(": Loading \"B\" profile from commandline."),
                                  QStringLiteral(": Autostart command executed.")};
    const QStringList lines = LogLines();
    qsizetype next = 0;
    for (const QString& line : lines) {
        if (next < expected.size() && line.endsWith(expected.at(next))) {
            ++next;
        }
    }
    EXPECT_EQ(next, expected.size()) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, DecliningASecondInstanceEndsBeforeAnythingIsLogged) {
    EXPECT_EQ(Start("-autostart", true), StartupOutcome::Declined);
    ASSERT_EQ(m_dialogs->questions.size(), 1U);
    EXPECT_EQ(m_dialogs->questions[0].title, "Multi-instaces detected.");
    EXPECT_TRUE(m_app->Log().Entries().empty());
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(MainWindowTest, CheckingFileLoggingWritesTheScreenToTheLogFile) {
    Start();
    m_app->Log().LogSystemMessage("Second line.", kLogFailure);
    // The first profile's limit (its default, as no profile file exists) replaced the initial 500.
    ShowPage("pageLogs");
    auto* limit = Find<QLineEdit>("txtmaxLog");
    EXPECT_EQ(limit->text(), QStringLiteral("200"));
    QTest::keyClicks(limit, QStringLiteral("0"));
    EXPECT_EQ(m_app->Log().LimitText(), "2000");

    auto* box = Find<QCheckBox>("chkLogSystem");
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    const std::string file = test::ReadFile(m_folder.Path() / "systemlog.txt");
    EXPECT_EQ(file, m_app->Log().ScreenText() + "\r\n");
    EXPECT_NE(file.find(": Program Started.\r\n"), std::string::npos);
    EXPECT_NE(file.find(": Second line.\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, SupervisionOptionsComeWithTheProfileAndEditsTakeEffectAtOnce) {
    test::WriteFile(m_folder.Path() / "alpha.tslpf",
                    "[supervision]\r\nRESTARTTIMES=25:00\r\nCRASHLOOPGUARD=1\r\nWEBHOOKURL=ftp://x\r\n");
    Start();
    ShowPage("pageSupervision");
    auto* problem = Find<QLabel>("lblSupervisionProblem");
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("Restart daily at:")))
        << problem->text().toStdString();
    EXPECT_TRUE(Find<QCheckBox>("chkCrashLoopGuard")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("txtWebhookUrl")->text(), QStringLiteral("ftp://x"));

    auto* times = Find<QLineEdit>("txtRestartTimes");
    times->clear();
    QTest::keyClicks(times, QStringLiteral("04:00, 16:30"));
    EXPECT_EQ(m_app->Fields().supervision.restartTimes, "04:00, 16:30");
    EXPECT_EQ(problem->text(),
              QStringLiteral("Webhook: give an address that starts with http:// or https://."));
    EXPECT_EQ(Find<QLabel>("lblNextRestart")->text(), QStringLiteral("No restart planned."));
}

TEST_F(MainWindowTest, SwatchClickColoursTheMirrorAndWritesTheProfile) {
    Start();
    ShowPage("pageConsole");
    auto* background = Find<ColourSwatch>("lblColor_0");
    auto* mirror = Find<QPlainTextEdit>("Text1");
    const std::filesystem::path profile = m_folder.Path() / "default.tslpf";

    QTest::mouseClick(background, Qt::LeftButton);  // cancelled
    EXPECT_EQ(background->CurrentColour(), ConsoleColours::kDefaultBackground);
    EXPECT_FALSE(std::filesystem::exists(profile));

    m_dialogs->colourAnswer = 0x0000FFU;  // red
    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_EQ(background->CurrentColour(), 0x0000FFU);
    EXPECT_EQ(mirror->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(ReadIniKey("console", "backcolor", profile, ""), "255");

    m_dialogs->colourAnswer = 0x00FF00U;
    QTest::mouseClick(Find<ColourSwatch>("lblColor_1"), Qt::LeftButton);
    EXPECT_EQ(mirror->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(ReadIniKey("console", "fontcolor", profile, ""), "65280");
    ASSERT_EQ(m_dialogs->colourRequests.size(), 3U);
    EXPECT_EQ(m_dialogs->colourRequests[2].initial, ConsoleColours::kDefaultFont);
    EXPECT_TRUE(m_dialogs->colourRequests[2].fullOpen);
}

// The startup page on a copy of the fixture game folder.
class StartupPageTest : public MainWindowTest {
protected:
    void SetUp() override {
        std::filesystem::copy(std::filesystem::path(ZEMBROCK_FIXTURES_DIR) / "game", m_folder.Path(),
                              std::filesystem::copy_options::recursive);
        MainWindowTest::SetUp();
    }

    // Starts the program on a folder with the server's executable. The server a start creates opens
    // its console, which goes with the server's end. Gives the server's process id.
    std::uint32_t StartWithAServer() {
        test::WriteFile(m_folder.Path() / "Zembrock_dedicated.exe", "stand-in");
        Start();
        const std::uint32_t serverPid = m_processes->launchProcessId;
        m_processes->onCreate = [this, serverPid](const ProcessLaunch& /*launch*/) {
            m_console = m_windows->AddServerConsole(serverPid);
        };
        m_processes->onTerminate = [this](std::uint32_t /*processId*/) {
            m_windows->RemoveWindow(m_console.console);
        };
        return serverPid;
    }

    test::FakeWindowSystem::ServerConsole m_console;
};

TEST_F(StartupPageTest, FirstRunShowsDefaultProfileWithDefaults) {
    Start();
    auto* profiles = Find<QComboBox>("cmbProfiles");
    ASSERT_EQ(profiles->count(), 1);
    EXPECT_EQ(profiles->currentText(), QStringLiteral("default"));
    EXPECT_EQ(Find<QLineEdit>("txtHostname")->text(), QStringLiteral("My Server Name"));
    EXPECT_EQ(Find<QLineEdit>("txtServerPort")->text(), QStringLiteral("27016"));
    EXPECT_EQ(Find<QLineEdit>("txtPrivatePassword")->text(), QStringLiteral("lumbert"));
    EXPECT_EQ(Find<QComboBox>("cmbServerVisibility")->currentText(), QStringLiteral("Internet"));
    ShowPage("pagePlayersList");
    EXPECT_EQ(Find<QLineEdit>("txtTempBanTime")->text(), QStringLiteral("300"));
    ShowPage("pageSettings");
    EXPECT_TRUE(Find<QCheckBox>("chkStartHidden")->isChecked());
    // The fixture's interface list, with its stored interface selected.
    EXPECT_EQ(Find<QComboBox>("cmbNetworkInterface")->currentText(),
              QString::fromStdString(m_app->Fields().networkInterface.entries.at(0)));
    EXPECT_EQ(Find<QComboBox>("cmbConfigFile")->currentText(), QStringLiteral("dedicated.cfg"));

    const QStringList lines = LogLines();
    const QStringList expected = {QStringLiteral(": Loading \"default\" profile."),
                                  QStringLiteral(": Profile doesn't exist, loading defaults."),
                                  QStringLiteral(": Finish loading profile.")};
    qsizetype next = 0;
    for (const QString& line : lines) {
        if (next < expected.size() && line.endsWith(expected.at(next))) {
            ++next;
        }
    }
    EXPECT_EQ(next, expected.size()) << lines.join(QLatin1Char('\n')).toStdString();
}

// The width the chooser leaves for the text of its current entry: its edit field, less the pixel
// the label keeps from each side of it.
int TextRoom(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return field.width() - 2;
}

QString LongestEntry(const QComboBox* box) {
    QString longest;
    for (int i = 0; i < box->count(); ++i) {
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) >
            box->fontMetrics().horizontalAdvance(longest)) {
            longest = box->itemText(i);
        }
    }
    return longest;
}

TEST_F(StartupPageTest, EveryChooserShowsItsLongestEntryWholeAtTheWindowsSize) {
    // The longest name of the game-type catalogue, and a message profile.
    test::WriteFile(m_folder.Path() / "players2" / "OIC_default.dsr", "");
    test::WriteFile(m_folder.Path() / "DravikMassages.ini", "[Welcome messages]\r\n1=Hello|5\r\n");
    Start();
    QStringList checked;
    ForEachPage([&checked](const QWidget& page) {
        for (const QComboBox* box : page.findChildren<QComboBox*>()) {
            if (!box->isVisible() || box->count() == 0) {
                continue;
            }
            checked << box->objectName();
            const QString longest = LongestEntry(box);
            EXPECT_GE(TextRoom(box), box->fontMetrics().horizontalAdvance(longest))
                << box->objectName().toStdString() << " cuts \"" << longest.toStdString() << "\"";
        }
    });
    EXPECT_EQ(Window().width(), MainWindow::kWidth);
    for (const char* name : {"cmbServerVisibility", "cmbConfigFile", "cmbNetworkInterface", "Combo2",
                             "Combo3", "Combo4", "Combo5", "cmbProfiles", "Combo6"}) {
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
    }
    EXPECT_GE(Find<QComboBox>("Combo4")->findText(QStringLiteral("One In The Chamber")), 0);
}

// One look of the desktop: the style, a dark palette, and the font's size against the default.
struct LookCase {
    const char* name;
    const char* style;
    bool dark;
    double fontScale;
};

// The program under another style, palette and font than it was laid out with, on the game folder
// of the tests; the application's look is put back after each.
class LookTest : public StartupPageTest, public testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override {
        StartupPageTest::SetUp();
        QApplication::setStyle(QLatin1String(GetParam().style));
        if (GetParam().dark) {
            QPalette dark;
            dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
            dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
            dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
            dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
            dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
            QApplication::setPalette(dark);
        }
        QFont font = m_font;
        font.setPointSizeF(font.pointSizeF() * GetParam().fontScale);
        QApplication::setFont(font);
    }
    void TearDown() override {
        m_app.reset();
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(m_style);
    }

    const QFont m_font = QApplication::font();
    const QPalette m_palette = QApplication::palette();
    const QString m_style = QApplication::style()->name();
};

// The width a control has for its text against the width its text needs; nullopt for a control
// whose text is not its own to show whole (word-wrapped, rich or empty text, no text at all).
std::optional<std::pair<int, int>> TextWidths(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text())) {
            return std::nullopt;
        }
        return std::pair(label->contentsRect().width(),
                         label->fontMetrics().horizontalAdvance(label->text()));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty()) {
            return std::nullopt;
        }
        // A push button's size hint has the style's least width of a button besides its text: what
        // counts is the room inside its frame.
        if (qobject_cast<const QPushButton*>(button) != nullptr) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            return std::pair(contents.width(),
                             button->fontMetrics().horizontalAdvance(button->text()) + icon);
        }
        return std::pair(button->width(), button->sizeHint().width());
    }
    return std::nullopt;
}

// The controls a user reads or works, as opposed to the containers that hold them.
bool IsControl(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
}

// Every page at the window's size, expanded: no text cut short, no two controls of one parent
// over each other.
TEST_P(LookTest, EveryPageShowsItsTextsWholeAndNothingOverlaps) {
    Start();
    QStringList checked;
    ForEachPage([&checked](const QWidget& page) {
        const std::string pageName = page.objectName().toStdString();
        std::map<const QWidget*, std::vector<const QWidget*>> controlsOf;
        for (const QWidget* widget : page.findChildren<QWidget*>()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (const auto widths = TextWidths(widget)) {
                checked << widget->objectName();
                EXPECT_GE(widths->first, widths->second)
                    << pageName << ": " << widget->metaObject()->className() << " "
                    << widget->objectName().toStdString() << " cuts its text";
            }
            if (IsControl(widget) &&
                qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) == nullptr) {
                controlsOf[widget->parentWidget()].push_back(widget);
            }
        }
        for (const auto& [parent, controls] : controlsOf) {
            for (std::size_t a = 0; a < controls.size(); ++a) {
                for (std::size_t b = a + 1; b < controls.size(); ++b) {
                    EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                        << pageName << ": " << controls[a]->objectName().toStdString() << " ("
                        << controls[a]->metaObject()->className() << ") over "
                        << controls[b]->objectName().toStdString() << " ("
                        << controls[b]->metaObject()->className() << ")";
                }
            }
        }
    });
    EXPECT_GT(checked.size(), 50);
}

INSTANTIATE_TEST_SUITE_P(Looks, LookTest,
                         testing::Values(LookCase{"Fusion", "Fusion", false, 1.0},
                                         LookCase{"FusionDark", "Fusion", true, 1.0},
                                         LookCase{"FusionDarkLargeFont", "Fusion", true, 1.5},
                                         LookCase{"WindowsLargeFont", "Windows", false, 1.5}),
                         [](const testing::TestParamInfo<LookCase>& look) {
                             return std::string(look.param.name);
                         });

TEST_F(StartupPageTest, AValueThatCouldNotReachTheServerShowsAsTypedAndAnUnsafeConfigFileIsRefused) {
    test::WriteFile(m_folder.Path() / "players2" / "x +set net_port 666.cfg", "");
    Start();
    auto* problem = Find<QLabel>("lblServerOptionsProblem");
    EXPECT_TRUE(problem->text().isEmpty());

    auto* host = Find<QLineEdit>("txtHostname");
    QTest::keyClicks(host, QStringLiteral("\" ; quit"));
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("\"Server Name\" holds a double quote")))
        << problem->text().toStdString();
    host->clear();
    EXPECT_TRUE(problem->text().isEmpty());

    // Listed, but not taken when chosen.
    auto* config = Find<QComboBox>("cmbConfigFile");
    const int unsafe = config->findText(QStringLiteral("x +set net_port 666.cfg"));
    ASSERT_GE(unsafe, 0);
    const QString before = config->currentText();
    config->setCurrentIndex(unsafe);
    emit config->activated(unsafe);
    EXPECT_EQ(config->currentText(), before);
    EXPECT_EQ(m_app->Fields().configFiles.Text(), before.toStdString());
    ASSERT_EQ(m_dialogs->messages.size(), 1U);
    EXPECT_EQ(m_dialogs->messages[0].title, kConfigFileRefusedTitle);
    EXPECT_THAT(m_dialogs->messages[0].text, testing::StartsWith("\"Config file\" holds a plus sign"));
    EXPECT_TRUE(problem->text().isEmpty());
}

TEST_F(StartupPageTest, SaveAsCreatesTheFileAndReloadsTheFirstProfile) {
    test::WriteFile(m_folder.Path() / "alpha.tslpf", "[server]\r\nHOSTNAME=Alpha host\r\n");
    Start();
    EXPECT_EQ(Find<QLineEdit>("txtHostname")->text(), QStringLiteral("Alpha host"));

    QTest::keyClicks(Find<QLineEdit>("txtMaxClients"), QStringLiteral("4"));  // 18 -> 184
    m_dialogs->textAnswer = "zulu";
    QTest::mouseClick(Find<QPushButton>("cmdSaveasProfile"), Qt::LeftButton);

    EXPECT_EQ(ReadIniKey("server", "MaxClients", m_folder.Path() / "zulu.tslpf", ""), "184");
    auto* profiles = Find<QComboBox>("cmbProfiles");
    ASSERT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentText(), QStringLiteral("alpha"));
    EXPECT_EQ(Find<QLineEdit>("txtMaxClients")->text(), QStringLiteral("18"));
    EXPECT_TRUE(LogLines().filter(QStringLiteral("New profile created: zulu")).size() == 1);
}

TEST_F(StartupPageTest, ClosingSavesTypedChangesAndTheyComeBackNextRun) {
    Start();
    auto* host = Find<QLineEdit>("txtHostname");
    host->clear();
    QTest::keyClicks(host, QStringLiteral("Night Ops"));
    Find<QComboBox>("cmbServerVisibility")->setCurrentIndex(0);
    emit Find<QComboBox>("cmbServerVisibility")->activated(0);
    Window().close();

    const std::filesystem::path profile = m_folder.Path() / "default.tslpf";
    EXPECT_EQ(ReadIniKey("server", "HostName", profile, ""), "Night Ops");
    EXPECT_EQ(ReadIniKey("server", "ServerVisibility", profile, ""), "1");

    Start();
    EXPECT_EQ(Find<QLineEdit>("txtHostname")->text(), QStringLiteral("Night Ops"));
    EXPECT_EQ(Find<QComboBox>("cmbServerVisibility")->currentText(), QStringLiteral("LAN"));
}

TEST_F(StartupPageTest, SupervisedServerShowsInTheWindowAndClosingEndsIt) {
    const std::uint32_t kServerPid = StartWithAServer();

    auto* startStop = Find<QPushButton>("Command2");
    QTest::mouseClick(startStop, Qt::LeftButton);
    EXPECT_EQ(startStop->text(), QStringLiteral("&Stop Dedicated Server"));
    EXPECT_TRUE(m_app->WatchdogTimer().Active());
    m_app->Supervisor().Tick();
    ASSERT_TRUE(m_app->Session().captured);

    // The tray tells which server is watched, and its exit item says it closes the console.
    const QString tag = QString::fromStdString(m_app->Session().consoleTitle);
    EXPECT_TRUE(Window().Tray().Icon()->toolTip().endsWith(tag));
    EXPECT_TRUE(Window().Tray().BalloonText().startsWith(tag));
    emit Window().Tray().Menu()->aboutToShow();
    EXPECT_EQ(Window().Tray().ExitCaption(), QStringLiteral("E&xit and Close Console"));

    // The console page mirrors what the server wrote.
    m_windows->Find(m_console.output)->text = "]status\r\nmap: mp_dome\r\n";
    ShowPage("pageConsole");
    Find<QPushButton>("cmdRefreshConsole")->click();
    EXPECT_EQ(Find<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("]status\nmap: mp_dome\n"));

    Window().close();
    EXPECT_EQ(m_processes->terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_TRUE(m_app->Session().stoppedByUser);
}

TEST_F(StartupPageTest, CaptureStartsTheMessageRotationAndACrashStopsIt) {
    test::WriteFile(m_folder.Path() / "Zembrock_dedicated.exe", "stand-in");
    test::WriteFile(m_folder.Path() / "DravikMassages.ini", "[Welcome]\r\n1=^1Hello|5\r\n2=Visit us|10\r\n");
    test::FakeWindowSystem::ServerConsole console;
    Start();
    m_processes->onCreate = [&](const ProcessLaunch& /*launch*/) {
        console = m_windows->AddServerConsole(4242);
    };
    ShowPage("pageMassages");
    auto* start = Find<QPushButton>("cmdStartMsgs");
    auto* stop = Find<QPushButton>("cmdStopMsgs");
    ASSERT_TRUE(start->isEnabled());
    ASSERT_FALSE(stop->isEnabled());

    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    m_app->Supervisor().Tick();
    ASSERT_TRUE(m_app->Session().captured);
    // "Autostart messages with server." is ticked in a new profile.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("cmdAddNewmsg")->isEnabled());

    m_windows->RemoveWindow(console.console);
    m_app->Supervisor().Tick();
    EXPECT_FALSE(m_app->Session().captured);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("cmdAddNewmsg")->isEnabled());
}

// Exit from the tray menu while the window is hidden ends the event loop, and with it the
// program (main returns what the loop returns).
TEST_F(MainWindowTest, TrayExitWithTheWindowHiddenEndsTheProgram) {
    Start();
    Window().MinimiseToTray();
    ASSERT_TRUE(Window().isHidden());
    QTimer::singleShot(0, &Window(), [this] {
        Window().Tray().Menu()->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    });
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stillRunning.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

// The questions of QtDialogs wait in a loop of their own. A main window closed by an earlier
// test asked the application to quit, and a quit that no loop took ends every loop started
// after it at once; a turn of the application's loop takes it.
class QtDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
};

// Return in a question presses its default answer.
TEST_F(QtDialogsTest, ReturnAnswersAQuestionWithItsDefault) {
    QtDialogs dialogs;
    for (const auto& [defaultAnswer, yes] :
         {std::pair{DefaultAnswer::Yes, true}, std::pair{DefaultAnswer::No, false}}) {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(dialogs.AskYesNo("Deleting a.dsr file...", "Are you sure?", DialogIcon::Information,
                                   defaultAnswer),
                  yes);
    }
}

// An answer with characters that Windows-1252 lacks is named and asked again, never turned into
// "?" behind the administrator's back.
TEST_F(QtDialogsTest, AnInputBoxRefusesCharactersOutsideWindows1252AndAsksAgain) {
    QtDialogs dialogs;
    QString warning;
    QString offeredAgain;
    // The input box, the warning, the input box again with the refused answer in it.
    QTimer::singleShot(0, [&] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        input->setTextValue(QStringLiteral("Caf\u00E9 \u0418\u0433\u0440\u0430 \u0418"));
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            warning = box->text();
            QTimer::singleShot(0, [&] {
                auto* again = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(again, nullptr);
                offeredAgain = again->textValue();
                again->setTextValue(QStringLiteral("Caf\u00E9"));
                again->accept();
            });
            box->accept();
        });
        input->accept();
    });

    const std::optional<std::string> answer = dialogs.AskText("Creating new game mode", "Name:", "");

    EXPECT_EQ(answer, std::optional<std::string>("Caf\xE9"));
    EXPECT_TRUE(warning.contains(QStringLiteral(": \u0418\u0433\u0440\u0430\n"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("Windows-1252")));
    EXPECT_EQ(offeredAgain, QStringLiteral("Caf\u00E9 \u0418\u0433\u0440\u0430 \u0418"));
}

// Messages of what the program does by itself do not wait, and a message still open is not
// opened a second time.
TEST_F(QtDialogsTest, NotifyOpensOneCopyOfAMessageAndReturnsAtOnce) {
    const auto messageBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                boxes.append(box);
            }
        }
        return boxes;
    };
    const auto closeAll = [&] {
        for (QMessageBox* box : messageBoxes()) {
            box->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QtDialogs dialogs;
    dialogs.Notify("Massages", "No message has a usable delay.", DialogIcon::Information);
    dialogs.Notify("Massages", "No message has a usable delay.", DialogIcon::Information);
    EXPECT_EQ(messageBoxes().size(), 1);
    dialogs.Notify("Massages", "Another text.", DialogIcon::Information);
    EXPECT_EQ(messageBoxes().size(), 2);

    closeAll();
    EXPECT_TRUE(messageBoxes().isEmpty());
    dialogs.Notify("Massages", "No message has a usable delay.", DialogIcon::Information);
    EXPECT_EQ(messageBoxes().size(), 1);
    closeAll();
}

}  // namespace
}  // namespace zembrock

namespace zembrock {
namespace {

QStringList Column(const QTableWidget* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        cells << (item != nullptr ? item->text() : QString());
    }
    return cells;
}

TEST_F(StartupPageTest, RefreshStatusQueriesTheBoxesAddressAndTheReplyFillsTheStatusTab) {
    test::WriteFile(m_folder.Path() / kServerListFileName, "Mine,10.0.0.7:28960\r\n");
    Start();
    ShowPage("pageServerStatus");
    auto* ip = Find<QLineEdit>("txtsServerIp");
    auto* port = Find<QLineEdit>("txtsServerPort");
    EXPECT_EQ(ip->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(port->text(), QStringLiteral("28960"));
    auto* label = Find<QLabel>("lvlClientStatus");
    EXPECT_EQ(label->text(), QStringLiteral("0/0 [0]"));

    // The typed port goes to the query, not the chosen entry's.
    port->clear();
    QTest::keyClicks(port, QStringLiteral("27017"));
    QTest::mouseClick(Find<QPushButton>("cmdPublicStatus"), Qt::LeftButton);
    ASSERT_EQ(m_udp->sends.size(), 1U);
    EXPECT_EQ(m_udp->sends[0].slot, 0U);
    EXPECT_EQ(m_udp->sends[0].host, "10.0.0.7");
    EXPECT_EQ(m_udp->sends[0].port, 27017);

    m_udp->Deliver(
        0, test::StatusReplyBytes({3, 12, {10, 0, 0, 7}, 27017, 27016},
                                  test::ReplyStrings("Dome", "^1Foo^9Bar",
                                                     "\\g_gametype\\war\\mod\\1\n5 40 \"Ann\"\n9 75 \"Bob\"\n"
                                                     "1 999 \"Bot\"\n0 20 \"Cy\"\n")));

    auto* status = Find<QTableWidget>("lvwServerStatus");
    ASSERT_EQ(status->rowCount(), 16);
    EXPECT_EQ(status->item(1, 0)->text(), QStringLiteral("Map name:"));
    EXPECT_EQ(status->item(1, 1)->text(), QStringLiteral("Dome"));
    EXPECT_EQ(status->item(2, 1)->text(), QStringLiteral("^1Foo^9Bar"));
    EXPECT_EQ(status->item(11, 0)->text(), QStringLiteral("Max Clients:"));
    EXPECT_EQ(status->item(11, 1)->text(), QStringLiteral("12"));
    auto* players = Find<QTableWidget>("lvwStatusPlayers");
    EXPECT_EQ(Column(players, 0), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"),
                                               QStringLiteral("Bot"), QStringLiteral("Cy")}));
    EXPECT_EQ(Column(players, 1), (QStringList{QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("1"),
                                               QStringLiteral("0")}));
    EXPECT_EQ(Column(players, 2), (QStringList{QStringLiteral("40"), QStringLiteral("75"),
                                               QStringLiteral("999"), QStringLiteral("20")}));
    EXPECT_EQ(label->text(), QStringLiteral("3/12 [1]"));
    EXPECT_FALSE(Find<QLabel>("mapPreview2")->pixmap().isNull());

    // "New" proposes the viewed server's name without its colour codes up to "^8".
    m_dialogs->textAnswer = "Viewed";
    QTest::mouseClick(Find<QPushButton>("cmdSaveNewServer"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->textInitials.size(), 1U);
    EXPECT_EQ(m_dialogs->textInitials[0], "Foo^9Bar");

    // A second refresh clears the view until its own reply comes.
    QTest::mouseClick(Find<QPushButton>("cmdPublicStatus"), Qt::LeftButton);
    EXPECT_EQ(status->rowCount(), 0);
    EXPECT_EQ(players->rowCount(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("0/0 [0]"));
    EXPECT_EQ(m_udp->sends.size(), 2U);
}

TEST_F(StartupPageTest, ServerListEditsShowInTheChooserAndAreWrittenAtClose) {
    const std::filesystem::path file = m_folder.Path() / kServerListFileName;
    test::WriteFile(file, "Alpha,1.2.3.4:28960\r\nBeta,5.6.7.8:27017\r\nGamma,9.9.9.9:1\r\n");
    Start();
    ShowPage("pageServerStatus");
    auto* chooser = Find<QComboBox>("cmbServerList");
    auto* ip = Find<QLineEdit>("txtsServerIp");
    auto* port = Find<QLineEdit>("txtsServerPort");
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Alpha"));

    chooser->setCurrentIndex(1);
    emit chooser->activated(1);
    EXPECT_EQ(ip->text(), QStringLiteral("5.6.7.8"));
    EXPECT_EQ(port->text(), QStringLiteral("27017"));

    // The key filters: the IP box keeps digits and dots, the port box digits only.
    ip->clear();
    QTest::keyClicks(ip, QStringLiteral("4x.4.4.4"));
    port->clear();
    QTest::keyClicks(port, QStringLiteral("2.9a"));
    EXPECT_EQ(ip->text(), QStringLiteral("4.4.4.4"));
    EXPECT_EQ(port->text(), QStringLiteral("29"));
    QTest::mouseClick(Find<QPushButton>("cmdSavesServer"), Qt::LeftButton);

    m_dialogs->textAnswer = "Delta";
    QTest::mouseClick(Find<QPushButton>("cmdSaveNewServer"), Qt::LeftButton);
    ASSERT_EQ(chooser->count(), 4);
    EXPECT_EQ(chooser->itemText(3), QStringLiteral("Delta"));
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Beta"));

    chooser->setCurrentIndex(0);
    emit chooser->activated(0);
    m_dialogs->answerYes = true;
    QTest::mouseClick(Find<QPushButton>("cmdDeleteServer"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->questions.size(), 1U);
    EXPECT_EQ(m_dialogs->questions[0].title, kDeleteServerTitle);
    EXPECT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentIndex(), -1);

    // Nothing chosen: "Update" says so and changes nothing.
    QTest::mouseClick(Find<QPushButton>("cmdSavesServer"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->messages.size(), 1U);
    EXPECT_EQ(m_dialogs->messages[0].title, kUpdateFailTitle);

    // The list file is written only by the profile save at close.
    EXPECT_EQ(test::ReadFile(file), "Alpha,1.2.3.4:28960\r\nBeta,5.6.7.8:27017\r\nGamma,9.9.9.9:1\r\n");
    Window().close();
    EXPECT_EQ(test::ReadFile(file), "Beta,4.4.4.4:29\r\nGamma,9.9.9.9:1\r\nDelta,4.4.4.4:29\r\n");
}

TEST_F(MainWindowTest, WithoutAServerListTheDefaultEntryIsChosenAndWrittenAtClose) {
    Start();
    ShowPage("pageServerStatus");
    EXPECT_EQ(Find<QComboBox>("cmbServerList")->currentText(), QStringLiteral("Pellagrix Official"));
    EXPECT_EQ(Find<QLineEdit>("txtsServerIp")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Find<QLineEdit>("txtsServerPort")->text(), QStringLiteral("27017"));
    Window().close();
    EXPECT_EQ(test::ReadFile(m_folder.Path() / kServerListFileName),
              "Pellagrix Official,127.0.0.1:27017\r\n");
}

TEST_F(MainWindowTest, AServerListThatCannotBeWrittenIsReportedAndStaysWhole) {
    const std::filesystem::path file = m_folder.Path() / kServerListFileName;
    test::WriteFile(file, "Alpha,1.2.3.4:28960\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    Start();
    m_dialogs->textAnswer = "Beta";
    ShowPage("pageLogs");
    ShowPage("pageServerStatus");
    QTest::mouseClick(Find<QPushButton>("cmdSaveNewServer"), Qt::LeftButton);
    Window().close();
    EXPECT_EQ(LogLines().filter(QStringLiteral("Could not write serverlist.lst")).size(), 1);
    EXPECT_EQ(test::ReadFile(file), "Alpha,1.2.3.4:28960\r\n");
}

}  // namespace
}  // namespace zembrock

namespace zembrock {
namespace {

// The server list tab over fake sockets: the servers below answer every status query that
// reaches them, from a timer that runs while the refreshes pump events.
class ServerListPageTest : public MainWindowTest {
protected:
    struct FakeServer {
        std::string host;
        std::string reply;
    };

    void TearDown() override { m_answering.stop(); }

    // Every open endpoint whose query went to one of the servers gets that server's reply.
    void AnswerQueries(std::vector<FakeServer> servers) {
        m_answering.setInterval(0);
        QObject::connect(&m_answering, &QTimer::timeout, [this, servers] {
            for (std::size_t i = 0; i < m_udp->records.size(); ++i) {
                const test::FakeUdpRecord& record = *m_udp->records[i];
                for (const FakeServer& server : servers) {
                    if (record.open && !record.sent.empty() && record.host == server.host) {
                        m_udp->Deliver(i, server.reply);
                    }
                }
            }
        });
        m_answering.start();
    }

    static QStringList Column(const QTableView* view, int column) {
        QStringList cells;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            cells << view->model()->index(row, column).data().toString();
        }
        return cells;
    }

    void ShowList(int index) {
        auto* upper = Find<QTabWidget>("tabsUpper");
        upper->setCurrentWidget(Find<QWidget>("pageServerList"));
        Find<QTabWidget>("tabsServerList")->setCurrentIndex(index);
    }

    static void SelectRow(QTableView* view, int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }

    QTimer m_answering;
};

const std::string kAlphaReply = test::StatusReplyBytes(
    {3, 12, {1, 2, 3, 4}, 27017, 27016},
    test::ReplyStrings(
        "mp_dome", "^1Alpha",
        "\\g_gametype\\war\\pswrd\\1\n5 40 \"Ann\"\n9 75 \"Bob\"\n1 9 \"Bot\"\n0 20 \"Cy\"\n"));
const std::string kBravoReply =
    test::StatusReplyBytes({1, 8, {5, 6, 7, 8}, 28960, 28959},
                           test::ReplyStrings("mp_bog", "Bravo", "\\g_gametype\\dom\n2 60 \"Dee\"\n"));

TEST_F(ServerListPageTest, FavouritesFillTheirListSortByHeaderAndADoubleClickShowsTheServer) {
    std::filesystem::create_directories(m_folder.Path() / kClientDataFolder);
    test::WriteFile(SavedServersPath(m_folder.Path(), SavedList::Favourites),
                    EncodeSavedServers({{{1, 2, 3, 4}, 27017}, {{5, 6, 7, 8}, 28960}}));
    std::filesystem::create_directories(m_folder.Path() / "mapimages");
    std::filesystem::copy_file(std::filesystem::path(ZEMBROCK_FIXTURES_DIR) / "game/mapimages/Dome.gif",
                               m_folder.Path() / "mapimages/Dome.gif");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    ShowPage("pageServerList");
    EXPECT_EQ(Find<QLabel>("lblPlayers")->text(), QStringLiteral("Players 0 (0)"));
    EXPECT_EQ(Find<QLabel>("lblServers")->text(), QStringLiteral("Servers 0 (0)"));
    auto* tabs = Find<QTabWidget>("tabsServerList");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("INTERNET           "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("FAVORITES          "));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("HISTORY            "));
    ShowList(1);

    AnswerQueries({{"1.2.3.4", kAlphaReply}, {"5.6.7.8", kBravoReply}});
    auto* refresh = Find<QPushButton>("cmdRefreshList_0");
    QTest::mouseClick(refresh, Qt::LeftButton);
    m_answering.stop();

    auto* list = Find<QTableView>("lvwFavorites");
    EXPECT_EQ(refresh->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    EXPECT_EQ(Column(list, 0), (QStringList{QStringLiteral("X"), QString()}));
    EXPECT_EQ(Column(list, 7),
              (QStringList{QStringLiteral("1.2.3.4:27017:27016"), QStringLiteral("5.6.7.8:28960:28959")}));
    EXPECT_TRUE(list->isColumnHidden(7));
    // The headers whose captions are symbols say what they stand for.
    QStringList tips;
    for (int section = 0; section < 7; ++section) {
        tips << list->model()->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
    }
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Password protected"), QString(), QString(),
                                 QStringLiteral("Players / maximum [bots] (private slots)"), QString(),
                                 QStringLiteral("Voice chat"), QString()}));
    EXPECT_EQ(Find<QLabel>("lblPlayers")->text(), QStringLiteral("Players 4(5)"));
    EXPECT_EQ(Find<QLabel>("lblServers")->text(), QStringLiteral("Servers 2(2) Online: 2"));

    // "Server Name" sorts by text, descending at its first click; the selection stays on its server.
    SelectRow(list, 0);
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(list, 1), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Alpha")}));
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 1);

    const std::size_t sendsBefore = m_udp->sends.size();
    const QPoint alpha = list->visualRect(list->model()->index(1, 1)).center();
    // A view takes a double-click on the row its button last went down on.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, alpha);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, alpha);
    EXPECT_EQ(Find<QTabWidget>("tabsUpper")->currentWidget(), Find<QWidget>("pageServerStatus"));
    EXPECT_EQ(Find<QLineEdit>("txtsServerIp")->text(), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(Find<QLineEdit>("txtsServerPort")->text(), QStringLiteral("27017"));
    ASSERT_EQ(m_udp->sends.size(), sendsBefore + 1);
    EXPECT_EQ(m_udp->sends.back().slot, 0U);
    EXPECT_EQ(m_udp->sends.back().host, "1.2.3.4");

    m_udp->Deliver(0, kAlphaReply);
    auto* status = Find<QTableWidget>("lvwServerStatus");
    ASSERT_EQ(status->rowCount(), 16);
    EXPECT_EQ(status->item(2, 1)->text(), QStringLiteral("^1Alpha"));
    auto* players = Find<QTableWidget>("lvwStatusPlayers");
    ASSERT_EQ(players->rowCount(), 4);
    EXPECT_EQ(Find<QLabel>("lvlClientStatus")->text(), QStringLiteral("3/12 [1]"));
    // The server reports the map's code; the picture goes by the map's name.
    EXPECT_FALSE(Find<QLabel>("mapPreview2")->pixmap().isNull());

    // The player table's "Ping" header orders by number.
    QTest::mouseClick(players->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(players->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QStringList pings;
    for (int row = 0; row < players->rowCount(); ++row) {
        pings << players->item(row, 2)->text();
    }
    EXPECT_EQ(pings, (QStringList{QStringLiteral("9"), QStringLiteral("20"), QStringLiteral("40"),
                                  QStringLiteral("75")}));

    // The server shown is watched, for a player, from the status tab, and no longer at a second press.
    auto* watch = Find<QPushButton>("cmdWatch");
    EXPECT_TRUE(watch->isEnabled());
    EXPECT_EQ(watch->text(), QStringLiteral("Watch"));
    m_dialogs->textAnswer = " Ann ";
    QTest::mouseClick(watch, Qt::LeftButton);
    EXPECT_EQ(watch->text(), QStringLiteral("Stop watching"));
    const std::filesystem::path watched = m_folder.Path() / "dw" / "Watched.lst";
    EXPECT_EQ(test::ReadFile(watched), "1.2.3.4:27017:27016,Ann\r\n");
    QTest::mouseClick(watch, Qt::LeftButton);
    EXPECT_EQ(watch->text(), QStringLiteral("Watch"));
    EXPECT_EQ(test::ReadFile(watched), "");
    ASSERT_EQ(m_dialogs->textPrompts.size(), 1U);
    EXPECT_EQ(m_dialogs->textPrompts[0].text, "Player to watch for (leave empty for none):");
}

TEST_F(ServerListPageTest, InternetRowsGoToTheFavouritesAndComeOutAgain) {
    test::WriteFile(m_folder.Path() / kBrowserSettingsFileName, "[Browser]\r\nMasterServer=master.test\r\n");
    // The game has made no favourites yet: the first one makes the file and its folder.
    std::filesystem::remove_all(m_folder.Path() / kClientDataFolder);
    const std::filesystem::path favourites = SavedServersPath(m_folder.Path(), SavedList::Favourites);
    ASSERT_EQ(Start(), StartupOutcome::Running);
    m_dialogs->messages.clear();
    ShowList(0);
    ASSERT_EQ(m_tcp->clients.size(), 1U);
    m_tcp->clients[0]->states = {TcpState::Connected};

    auto* refresh = Find<QPushButton>("cmdServerList");
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_EQ(m_tcp->clients[0]->sent.size(), 1U);
    EXPECT_EQ(m_tcp->clients[0]->connects.at(0).first, "master.test");
    EXPECT_EQ(refresh->text(), QStringLiteral("Cancel Refresh"));

    AnswerQueries({{"1.2.3.4", kAlphaReply}, {"5.6.7.8", kBravoReply}});
    m_tcp->dataHandler(test::CountBytes(2) +
                       std::string("\x04\x03\x02\x01\x89\x69\x08\x07\x06\x05\x20\x71", 12));
    m_answering.stop();
    EXPECT_EQ(refresh->text(), QStringLiteral("Refresh"));
    auto* internet = Find<QTableView>("lvwInternet");
    ASSERT_EQ(internet->model()->rowCount(), 2);

    // No row chosen: nothing happens.
    QTest::mouseClick(Find<QPushButton>("cmdAddtoFav"), Qt::LeftButton);
    ASSERT_TRUE(m_dialogs->messages.empty()) << m_dialogs->messages[0].text;
    const auto bravo = static_cast<int>(Column(internet, 1).indexOf(QStringLiteral("Bravo")));
    SelectRow(internet, bravo);
    QTest::mouseClick(Find<QPushButton>("cmdAddtoFav"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("cmdAddtoFav"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->messages.size(), 2U);
    EXPECT_EQ(m_dialogs->messages[0].text, "Successfully added to favorite.");
    EXPECT_EQ(m_dialogs->messages[1].text, "Server already exist.");
    EXPECT_EQ(test::ReadFile(favourites), EncodeSavedServers({{{5, 6, 7, 8}, 28960}}));

    ShowList(1);
    AnswerQueries({{"5.6.7.8", kBravoReply}});
    QTest::mouseClick(Find<QPushButton>("cmdRefreshList_0"), Qt::LeftButton);
    auto* list = Find<QTableView>("lvwFavorites");
    ASSERT_EQ(Column(list, 1), QStringList{QStringLiteral("Bravo")});
    SelectRow(list, 0);
    QTest::mouseClick(Find<QPushButton>("cmdRemoveFav"), Qt::LeftButton);
    m_answering.stop();
    ASSERT_EQ(m_dialogs->messages.size(), 3U);
    EXPECT_EQ(m_dialogs->messages[2].text, "Server removed.");
    EXPECT_EQ(test::ReadFile(favourites), EncodeSavedServers({}));
    EXPECT_EQ(list->model()->rowCount(), 0);
}

// A refresh of a few hundred servers, with the page on screen: the views are told of each row as
// it comes and of the whole list once, for the sort by ping at the end, never of rows that did not
// change on a turn of the loop; the list is painted and the labels shown on a timer while the
// refresh runs, and both are right at its end.
TEST_F(ServerListPageTest, ARefreshMarksOnlyWhatChangedForPainting) {
    constexpr int kServers = 300;
    test::WriteFile(m_folder.Path() / kBrowserSettingsFileName, "[Browser]\r\nMasterServer=master.test\r\n");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    ShowList(0);
    ASSERT_EQ(m_tcp->clients.size(), 1U);
    m_tcp->clients[0]->states = {TcpState::Connected};

    std::string masterList = test::CountBytes(kServers);
    std::map<std::string, std::string> replies;
    for (int n = 0; n < kServers; ++n) {
        const std::array<std::uint8_t, 4> address{10, 0, static_cast<std::uint8_t>(n / 200),
                                                  static_cast<std::uint8_t>(n % 200 + 1)};
        masterList += std::string{static_cast<char>(address[3]),
                                  static_cast<char>(address[2]),
                                  static_cast<char>(address[1]),
                                  static_cast<char>(address[0]),
                                  '\x20',
                                  '\x71'};
        replies[std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
                std::to_string(address[2]) + '.' + std::to_string(address[3])] =
            test::StatusReplyBytes(
                {static_cast<std::uint8_t>(1 + n % 5), 18, address, 28960, 28959},
                test::ReplyStrings("mp_dome", "Server " + std::to_string(n), "\\g_gametype\\war\n"));
    }

    // What the three lists' views are told.
    struct Told {
        int wideChanges = 0;  // dataChanged over more than one row
        std::vector<int> rowsAtReset;
        int inserted = 0;
    };
    std::array<Told, 3> told;
    const std::array<QTableView*, 3> views{Find<QTableView>("lvwInternet"), Find<QTableView>("lvwFavorites"),
                                           Find<QTableView>("lvwHistory")};
    for (std::size_t list = 0; list < views.size(); ++list) {
        QAbstractItemModel* model = views.at(list)->model();
        Told& mine = told.at(list);
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [&mine](const QModelIndex& from, const QModelIndex& to) {
                             mine.wideChanges += to.row() > from.row() ? 1 : 0;
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset,
                         [&mine, model] { mine.rowsAtReset.push_back(model->rowCount()); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&mine] { ++mine.inserted; });
    }
    // Counts the paints of the internet list.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } internetPaints;
    views[0]->viewport()->installEventFilter(&internetPaints);
    auto* players = Find<QLabel>("lblPlayers");
    auto* servers = Find<QLabel>("lblServers");
    int labelChanges = 0;
    QString playersShown = players->text();
    QObject::connect(views[0]->model(), &QAbstractItemModel::rowsInserted, [&] {
        labelChanges += players->text() != playersShown ? 1 : 0;
        playersShown = players->text();
    });

    QTest::mouseClick(Find<QPushButton>("cmdServerList"), Qt::LeftButton);
    ASSERT_EQ(m_tcp->clients[0]->sent.size(), 1U);
    // Every open endpoint gets its server's reply; halfway through, the test waits (on the labels'
    // timer alone, as this timer does not fire inside its own handler) for the labels to move on.
    bool labelsMovedMidway = false;
    bool waited = false;
    QTimer answering;
    answering.setInterval(0);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < m_udp->records.size(); ++i) {
            const test::FakeUdpRecord& record = *m_udp->records[i];
            if (record.open && !record.sent.empty() && replies.count(record.host) != 0) {
                m_udp->Deliver(i, replies.at(record.host));
            }
        }
        if (!waited && told[0].inserted >= kServers / 2) {
            waited = true;
            labelsMovedMidway = QTest::qWaitFor(
                [servers] { return servers->text().startsWith(QStringLiteral("Servers 300(")); }, 10'000);
        }
    });
    answering.start();
    QElapsedTimer elapsed;
    elapsed.start();
    m_tcp->dataHandler(masterList);
    const qint64 refreshMs = elapsed.elapsed();
    answering.stop();

    EXPECT_EQ(Find<QPushButton>("cmdServerList")->text(), QStringLiteral("Refresh"));
    ASSERT_EQ(views[0]->model()->rowCount(), kServers);
    EXPECT_EQ(told[0].inserted, kServers);
    EXPECT_EQ(told[0].wideChanges, 1);
    EXPECT_THAT(told[0].rowsAtReset, testing::Each(0));
    for (std::size_t list = 1; list < told.size(); ++list) {
        EXPECT_EQ(told.at(list).wideChanges, 0) << list;
        EXPECT_TRUE(told.at(list).rowsAtReset.empty()) << list;
    }

    EXPECT_TRUE(labelsMovedMidway);
    // One change and one paint per tick of the timer at most, besides the list's first paint on
    // the tab and the ones at the end.
    const qint64 ticks = refreshMs / ServerListPage::kRenderWhileRefreshingMs;
    EXPECT_LE(labelChanges, ticks + 2);
    EXPECT_LE(internetPaints.paints, ticks + 3);
    const int paintsAtTheEnd = internetPaints.paints;
    EXPECT_TRUE(QTest::qWaitFor([&] { return internetPaints.paints > paintsAtTheEnd; }, 10'000));
    EXPECT_EQ(servers->text(), QStringLiteral("Servers 300(300) Online: 300"));
    EXPECT_EQ(players->text(), QStringLiteral("Players 900(0)"));
}

// The DSR editor page of the whole program, over game-mode files written before start-up.
class DsrEditorPageTest : public MainWindowTest {
protected:
    static constexpr const char* kSdText =
        "gameOpt gametype \"sd\"\r\n"
        "gameOpt sdData.roundLength \"2.5000\"\r\n"
        "gameOpt sdData.bombTimer \"30\"\r\n"
        "// kept as it is\r\n"
        "gameOpt commonOption.respawnDelay \"7.5000\"\r\n"
        "gameOpt commonOption.scoreLimit \"4\"\r\n";
    static constexpr const char* kOicText =
        "gameOpt gametype \"oic\"\r\n"
        "gameOpt oicData.initialAmmoCount \"3\"\r\n";

    void SetUp() override {
        MainWindowTest::SetUp();
        std::filesystem::create_directory(m_folder.Path() / "players2");
        test::WriteFile(GameModeFile("a_sd.dsr"), kSdText);
        test::WriteFile(GameModeFile("b_oic.dsr"), kOicText);
    }

    std::filesystem::path GameModeFile(const char* name) const { return m_folder.Path() / "players2" / name; }

    // Starts the program, shows the page and waits for the first file's deferred load.
    void StartAndLoad() {
        ASSERT_EQ(Start(), StartupOutcome::Running);
        ShowPage("pageDsrEditor");
        QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QStringLiteral("SEARCH AND DESTROY"));
    }

    // A pick from a combo box's list, as the administrator makes it.
    static void Pick(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    static QStringList Entries(const QComboBox* combo) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        return entries;
    }

    // The option rows that exist in a panel, by the object-name stem of its rows.
    qsizetype RowCount(const char* stem) {
        const QRegularExpression name(QStringLiteral("^cmbDsr%1_\\d+$").arg(QLatin1String(stem)));
        return Window().findChildren<QComboBox*>(name).size();
    }

    void WaitForPendingLoad() {
        auto* timer = Window().findChild<QTimer*>(QStringLiteral("Timer6"));
        ASSERT_NE(timer, nullptr);
        QTRY_VERIFY(!timer->isActive());
    }

    // Shows the window as the active one, so that its widgets can take the keyboard focus.
    void Activate() {
        Window().show();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    // The text as "Manual mode" shows it (it is filled when it comes into view), back to the mode
    // that was shown.
    QString ManualText() {
        auto* modes = Find<QTabWidget>("ctlTabs1");
        const int shown = modes->currentIndex();
        modes->setCurrentIndex(1);
        const QString text = Find<QPlainTextEdit>("rtbDsrFile")->toPlainText();
        modes->setCurrentIndex(shown);
        return text;
    }
};

TEST_F(DsrEditorPageTest, TheChosenFileLoadsAMomentLaterWithTheRowsOfItsGameType) {
    ASSERT_EQ(Start(), StartupOutcome::Running);
    ShowPage("pageDsrEditor");
    auto* files = Find<QComboBox>("cmbDsrFiles");
    EXPECT_EQ(Entries(files), (QStringList{QStringLiteral("a_sd.dsr"), QStringLiteral("b_oic.dsr")}));
    EXPECT_EQ(files->currentIndex(), 0);
    // The window is up before the file is read.
    auto* heading = Find<QLabel>("lblGameMode");
    EXPECT_EQ(heading->text(), QStringLiteral("GAME MODE"));
    EXPECT_TRUE(ManualText().isEmpty());
    QTRY_COMPARE(heading->text(), QStringLiteral("SEARCH AND DESTROY"));
    EXPECT_EQ(ManualText(),
              QString::fromLatin1(kSdText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(Find<QLabel>("lblDsrGO_0")->text(), QStringLiteral("Round Length:"));
    EXPECT_EQ(Find<QLabel>("lblDsrGO_6")->text(), QStringLiteral("Round Switch:"));
    // The stored values are selected; a decimal one in its short form, a missing one not at all.
    EXPECT_EQ(Find<QComboBox>("cmbDsrGO_0")->currentText(), QStringLiteral("2.5"));
    EXPECT_EQ(Find<QComboBox>("cmbDsrGO_1")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(Find<QLabel>("lblDsrTO_3")->text(), QStringLiteral("Respawn Delay:"));
    EXPECT_EQ(Find<QComboBox>("cmbDsrTO_3")->currentText(), QStringLiteral("7.5"));
    EXPECT_EQ(Find<QComboBox>("cmbDsrGO_4")->currentIndex(), -1);

    emit files->activated(1);
    EXPECT_EQ(heading->text(), QStringLiteral("SEARCH AND DESTROY"));
    QTRY_COMPARE(heading->text(), QStringLiteral("ONE IN THE CHAMBER"));
    EXPECT_EQ(Find<QComboBox>("cmbDsrGO_1")->currentText(), QStringLiteral("3"));

    struct PanelRows {
        const char* stem;
        qsizetype sd;
        qsizetype oic;
    };
    const std::array<PanelRows, 4> panels{{{"GO", 7, 4}, {"TO", 7, 3}, {"PO", 3, 1}, {"GPO", 6, 2}}};
    for (const PanelRows& panel : panels) {
        EXPECT_EQ(RowCount(panel.stem), panel.oic) << panel.stem;
    }
    emit files->activated(0);
    QTRY_COMPARE(heading->text(), QStringLiteral("SEARCH AND DESTROY"));
    for (const PanelRows& panel : panels) {
        EXPECT_EQ(RowCount(panel.stem), panel.sd) << panel.stem;
    }
}

TEST_F(DsrEditorPageTest, ReloadShowsItsCaptionAndIgnoresInputWhileTheFileLoads) {
    StartAndLoad();
    auto* reload = Find<QPushButton>("cmdLoadDsr");
    auto* files = Find<QComboBox>("cmbDsrFiles");
    m_dialogs->answerYes = true;
    QString captionDuringLoad;
    bool enabledDuringLoad = true;
    // Runs in the pass of pending events that the load lets through, as a quick user would act.
    QTimer::singleShot(0, [&] {
        captionDuringLoad = reload->text();
        enabledDuringLoad = reload->isEnabled() || files->isEnabled();
        Pick(Find<QComboBox>("cmbDsrTO_3"), QStringLiteral("30"));
        QTest::mouseClick(Find<QPushButton>("cmdSaveDsr"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>("cmdDelDsr"), Qt::LeftButton);
    });
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_EQ(captionDuringLoad, QStringLiteral("Loading..."));
    EXPECT_FALSE(enabledDuringLoad);
    EXPECT_EQ(reload->text(), QStringLiteral("Reload"));
    EXPECT_TRUE(reload->isEnabled());
    EXPECT_TRUE(files->isEnabled());
    EXPECT_TRUE(m_dialogs->questions.empty());
    EXPECT_EQ(test::ReadFile(GameModeFile("a_sd.dsr")), kSdText);
    EXPECT_EQ(m_app->GameModes().Text(), kSdText);
    EXPECT_EQ(Find<QComboBox>("cmbDsrTO_3")->currentText(), QStringLiteral("7.5"));
}

TEST_F(DsrEditorPageTest, PicksAndManualEditsChangeTheTextAndSaveWritesItWithALineBreak) {
    StartAndLoad();
    struct PickCase {
        const char* row;
        const char* choice;
        const char* before;
        const char* after;
    };
    const std::array<PickCase, 3> picks{{
        {"cmbDsrTO_3", "10", "respawnDelay \"7.5000\"", "respawnDelay \"10.0000\""},
        {"cmbDsrGO_0", "8", "roundLength \"2.5000\"", "roundLength \"8.0000\""},
        {"cmbDsrGO_1", "45", "bombTimer \"30\"", "bombTimer \"45\""},
    }};
    std::string expected = kSdText;
    for (const PickCase& pick : picks) {
        Pick(Find<QComboBox>(pick.row), QLatin1String(pick.choice));
        const std::size_t at = expected.find(pick.before);
        ASSERT_NE(at, std::string::npos) << pick.before;
        expected.replace(at, std::string(pick.before).size(), pick.after);
        EXPECT_EQ(m_app->GameModes().Text(), expected) << pick.row;
    }
    EXPECT_EQ(ManualText(),
              QString::fromStdString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Nothing reaches the file before Save.
    EXPECT_EQ(test::ReadFile(GameModeFile("a_sd.dsr")), kSdText);

    // A manual edit keeps the file's line breaks, and the wizard shows it only after a load.
    auto* modes = Find<QTabWidget>("ctlTabs1");
    EXPECT_EQ(modes->tabText(0), QStringLiteral("Wizard mode"));
    modes->setCurrentIndex(1);
    EXPECT_EQ(modes->tabText(1), QStringLiteral("Manual mode"));
    auto* text = Find<QPlainTextEdit>("rtbDsrFile");
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("gameOpt x \"1\""));
    QTest::keyClick(text, Qt::Key_Return);
    expected += "gameOpt x \"1\"\r\n";
    EXPECT_EQ(m_app->GameModes().Text(), expected);
    EXPECT_EQ(text->textCursor().position(), text->document()->characterCount() - 1);

    m_dialogs->answerYes = true;
    QTest::mouseClick(Find<QPushButton>("cmdSaveDsr"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->questions.size(), 1U);
    EXPECT_EQ(m_dialogs->questions[0].title, "Save dsr file.");
    EXPECT_EQ(m_dialogs->questions[0].text, "Are you sure you wana save changes in \"a_sd.dsr\" file ?");
    EXPECT_EQ(test::ReadFile(GameModeFile("a_sd.dsr")), expected + "\r\n");
    EXPECT_TRUE(Find<QPushButton>("cmdSaveDsr")->isEnabled());
}

TEST_F(DsrEditorPageTest, SaveAsAndDeleteRenewTheFileListAndTheMapListGameTypes) {
    StartAndLoad();
    auto* files = Find<QComboBox>("cmbDsrFiles");
    auto* gameTypes = Find<QComboBox>("Combo4");
    EXPECT_EQ(gameTypes->findText(QStringLiteral("night_sd")), -1);
    emit files->activated(1);
    QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QStringLiteral("ONE IN THE CHAMBER"));

    m_dialogs->textAnswer = "night_sd";
    QTest::mouseClick(Find<QPushButton>("cmdSaveasDsr"), Qt::LeftButton);
    EXPECT_EQ(test::ReadFile(GameModeFile("night_sd.dsr")), std::string(kOicText) + "\r\n");
    EXPECT_EQ(Entries(files), (QStringList{QStringLiteral("a_sd.dsr"), QStringLiteral("b_oic.dsr"),
                                           QStringLiteral("night_sd.dsr")}));
    EXPECT_EQ(files->currentIndex(), 0);
    EXPECT_GE(gameTypes->findText(QStringLiteral("night_sd")), 0);
    EXPECT_EQ(gameTypes->currentIndex(), 0);
    // The first file loads again.
    QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QStringLiteral("SEARCH AND DESTROY"));

    emit files->activated(2);
    WaitForPendingLoad();
    m_dialogs->answerYes = true;
    QTest::mouseClick(Find<QPushButton>("cmdDelDsr"), Qt::LeftButton);
    ASSERT_FALSE(m_dialogs->questions.empty());
    EXPECT_EQ(m_dialogs->questions.back().title, "Deleting night_sd.dsr file...");
    EXPECT_FALSE(std::filesystem::exists(GameModeFile("night_sd.dsr")));
    EXPECT_EQ(Entries(files), (QStringList{QStringLiteral("a_sd.dsr"), QStringLiteral("b_oic.dsr")}));
    EXPECT_EQ(gameTypes->findText(QStringLiteral("night_sd")), -1);
    EXPECT_EQ(gameTypes->count(), 2);
}

TEST_F(DsrEditorPageTest, AfterALoadTheFocusIsBackOnTheFileChooser) {
    StartAndLoad();
    Activate();
    auto* files = Find<QComboBox>("cmbDsrFiles");
    auto* reload = Find<QPushButton>("cmdLoadDsr");
    auto* remove = Find<QPushButton>("cmdDelDsr");
    const struct {
        const char* name;
        QWidget* focused;
        Qt::Key key;
        const char* heading;
    } loads[] = {
        {"an arrow key on the chooser", files, Qt::Key_Down, "ONE IN THE CHAMBER"},
        {"Space on Reload", reload, Qt::Key_Space, "ONE IN THE CHAMBER"},
        {"a second arrow key", files, Qt::Key_Up, "SEARCH AND DESTROY"},
        {"Space on Delete, answered Yes", remove, Qt::Key_Space, "ONE IN THE CHAMBER"},
    };
    m_dialogs->answerYes = true;
    for (const auto& load : loads) {
        SCOPED_TRACE(load.name);
        load.focused->setFocus();
        ASSERT_TRUE(load.focused->hasFocus());
        QTest::keyClick(load.focused, load.key);
        QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QLatin1String(load.heading));
        WaitForPendingLoad();
        EXPECT_EQ(QApplication::focusWidget(), files);
    }
}

TEST_F(DsrEditorPageTest, TheDeleteQuestionDefaultsToNo) {
    StartAndLoad();
    QTest::mouseClick(Find<QPushButton>("cmdDelDsr"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->questions.size(), 1U);
    EXPECT_EQ(m_dialogs->questions[0].defaultAnswer, DefaultAnswer::No);
    EXPECT_TRUE(std::filesystem::exists(GameModeFile("a_sd.dsr")));
}

// A wheel turn over a chooser picks an entry only when the chooser has the keyboard focus.
TEST_F(DsrEditorPageTest, ChoosersTakeTheWheelOnlyWithTheFocus) {
    for (const char* profile : {"alpha.tslpf", "beta.tslpf"}) {
        test::WriteFile(m_folder.Path() / profile, "[server]\r\nHOSTNAME=Host\r\n");
    }
    StartAndLoad();
    Activate();
    const struct {
        const char* page;
        const char* chooser;
    } choosers[] = {
        {"pageDsrEditor", "cmbDsrFiles"},      {"pageDsrEditor", "cmbDsrGO_1"},
        {"pageStartupOptions", "cmbProfiles"}, {"pageStartupOptions", "cmbServerVisibility"},
        {"pageStartupOptions", "Combo4"},
    };
    const auto turnWheel = [](QComboBox* box) {
        const QPointF centre(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent turn(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &turn);
    };
    for (const auto& tested : choosers) {
        SCOPED_TRACE(tested.chooser);
        Find<QTabWidget>("tabsUpper")->setCurrentWidget(Find<QWidget>(tested.page));
        auto* box = Find<QComboBox>(tested.chooser);
        ASSERT_GE(box->count(), 2);
        box->setCurrentIndex(0);
        const std::string text = m_app->GameModes().Text();
        Find<QPushButton>("cmdLoadDsr")->setFocus();

        turnWheel(box);
        EXPECT_EQ(box->currentIndex(), 0);
        WaitForPendingLoad();
        EXPECT_EQ(m_app->GameModes().Text(), text);

        box->setFocus();
        turnWheel(box);
        EXPECT_EQ(box->currentIndex(), 1);
        WaitForPendingLoad();
    }
}

TEST_F(DsrEditorPageTest, TabStepsDownEachPanelThenOnToTheNext) {
    StartAndLoad();
    Activate();
    // A first oic load makes the first rows of each panel before sd adds the others under them.
    emit Find<QComboBox>("cmbDsrFiles")->activated(1);
    QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QStringLiteral("ONE IN THE CHAMBER"));
    emit Find<QComboBox>("cmbDsrFiles")->activated(0);
    QTRY_COMPARE(Find<QLabel>("lblGameMode")->text(), QStringLiteral("SEARCH AND DESTROY"));
    QStringList expected;
    for (const auto& [stem, rows] :
         {std::pair{"GO", 7}, std::pair{"TO", 7}, std::pair{"PO", 3}, std::pair{"GPO", 6}}) {
        for (int row = 0; row < rows; ++row) {
            expected << QStringLiteral("cmbDsr%1_%2").arg(QLatin1String(stem)).arg(row);
        }
    }
    Find<QComboBox>("cmbDsrGO_0")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

// The client-start dialog opened by "Start (LAN/Online)", with the main window in the tray.
class ClientStartTest : public MainWindowTest {
protected:
    ClientStartDialog* OpenDialog() {
        QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
        auto* dialog = Window().findChild<ClientStartDialog*>(QStringLiteral("frmSPSettings"));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    template <typename Widget>
    Widget* InDialog(ClientStartDialog* dialog, const char* objectName) {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(objectName));
        EXPECT_NE(widget, nullptr) << objectName;
        return widget;
    }

    std::filesystem::path SettingsFile() { return m_folder / "pellagrix.ini"; }
};

TEST_F(ClientStartTest, TheDialogLoadsTheStoredPlayerAndCancelBringsTheMainWindowBack) {
    test::WriteFile(SettingsFile(), "[Settings]\r\nName=Player One\r\nID=C12D3456\r\nFOV=80\r\n");
    ASSERT_EQ(Start(), StartupOutcome::Running);

    ClientStartDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Starting LAN/Online game..."));
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(Window().Tray().IsShown());
    auto* name = InDialog<QLineEdit>(dialog, "Text1");
    EXPECT_EQ(name->text(), QStringLiteral("Player One"));
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    EXPECT_EQ(InDialog<QLineEdit>(dialog, "txtOldID")->text(), QStringLiteral("C12D3456"));
    EXPECT_TRUE(InDialog<QLineEdit>(dialog, "txtOldID")->isReadOnly());
    EXPECT_EQ(InDialog<QLineEdit>(dialog, "txtNewID")->text(), QStringLiteral("00000000"));
    auto* fieldOfView = InDialog<QLineEdit>(dialog, "Text4");
    EXPECT_EQ(fieldOfView->text(), QStringLiteral("65"));

    // The scroll bar's upper arrow increases the field of view; typing takes digits only.
    auto* scroll = InDialog<QScrollBar>(dialog, "VScroll1");
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(scroll->width() / 2, 3));
    EXPECT_EQ(fieldOfView->text(), QStringLiteral("66"));
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(scroll->width() / 2, scroll->height() - 3));
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(scroll->width() / 2, scroll->height() - 3));
    EXPECT_EQ(fieldOfView->text(), QStringLiteral("65"));
    fieldOfView->clear();
    QTest::keyClicks(fieldOfView, QStringLiteral("8a-9"));
    EXPECT_EQ(fieldOfView->text(), QStringLiteral("89"));
    QTest::mouseClick(InDialog<QPushButton>(dialog, "isButton3"), Qt::LeftButton);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-F][0-9]{2}[A-F][0-9]{4}$"))
                    .match(InDialog<QLineEdit>(dialog, "txtNewID")->text())
                    .hasMatch());

    QTest::mouseClick(InDialog<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().Tray().IsShown());
    EXPECT_EQ(test::ReadFile(SettingsFile()), "[Settings]\r\nName=Player One\r\nID=C12D3456\r\nFOV=80\r\n");
    EXPECT_TRUE(m_shell->opened.empty());
}

TEST_F(ClientStartTest, EscapeAndTheCloseBoxBringTheMainWindowBackLikeCancel) {
    ASSERT_EQ(Start(), StartupOutcome::Running);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        ClientStartDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(Window().isVisible());
        if (escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->close();
        }
        EXPECT_TRUE(Window().isVisible());
        EXPECT_FALSE(Window().Tray().IsShown());
        QTRY_VERIFY(Window().findChild<ClientStartDialog*>() == nullptr);
    }
}

TEST_F(ClientStartTest, OkStartsTheClientAndTheButtonWaitsForTheStartWindowInTheTray) {
    test::WriteFile(m_folder / "Zembrock.exe", "client");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    m_pointer->windowTitle = kStartWindowTitle;
    ClientStartDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);

    // An empty name: told, and the dialog stays.
    m_dialogs->messages.clear();
    QTest::mouseClick(InDialog<QPushButton>(dialog, "cmdStart"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->messages.size(), 1U);
    EXPECT_EQ(m_dialogs->messages[0].text, "Please enter a player name.");
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClicks(InDialog<QLineEdit>(dialog, "Text1"), QStringLiteral("Ace"));
    // The dialog was the last window shown; closing it must not end the program.
    const QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTest::mouseClick(InDialog<QPushButton>(dialog, "cmdStart"), Qt::LeftButton);

    EXPECT_EQ(ReadIniKey("Settings", "Name", SettingsFile(), ""), "Ace");
    EXPECT_EQ(ReadIniKey("Settings", "FOV", SettingsFile(), ""), "65");
    EXPECT_EQ(ReadIniKey("Network", "NetworkInterface", SettingsFile(), ""), "0");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-F][0-9]{2}[A-F][0-9]{4}$"))
                    .match(QString::fromStdString(ReadIniKey("Settings", "ID", SettingsFile(), "")))
                    .hasMatch());
    QTRY_VERIFY(Window().findChild<ClientStartDialog*>() == nullptr);
    EXPECT_EQ(lastWindowClosed.count(), 0);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(Window().Tray().IsShown());
    auto* command1 = Find<QPushButton>("Command1");
    EXPECT_FALSE(command1->isEnabled());
    EXPECT_TRUE(m_app->ClientTimer().Active());
    EXPECT_EQ(m_app->ClientTimer().IntervalMs(), 100U);

    m_app->Launcher().Tick();
    ASSERT_EQ(m_shell->opened.size(), 1U);
    EXPECT_EQ(m_shell->opened[0].file, "Zembrock.exe");
    m_pointer->window = ScreenRect{10, 20, 810, 670};
    m_app->Launcher().Tick();

    EXPECT_EQ(std::count(m_pointer->actions.begin(), m_pointer->actions.end(), "press"), 2);
    EXPECT_TRUE(command1->isEnabled());
    EXPECT_FALSE(m_app->ClientTimer().Active());
    // The game runs: the window stays in the tray.
    EXPECT_FALSE(Window().isVisible());
}

// The menu bar's modal boxes: each test answers the box that the action opens once it is up. A
// window closed by an earlier test asked the application to quit; a turn of the loop takes that
// quit before a box's own loop would end at once on it.
class MenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }

    QAction* Action(const char* objectName) {
        auto* action = Window().findChild<QAction*>(QLatin1String(objectName));
        EXPECT_NE(action, nullptr) << objectName;
        return action;
    }

    // Triggers the action and returns the text of the message box it opens, closing the box.
    QString TextOfTheBoxOpenedBy(const char* actionName) {
        QString text;
        QTimer::singleShot(0, [&text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->accept();
        });
        Action(actionName)->trigger();
        return text;
    }
};

TEST_F(MenuTest, TheMenuBarHoldsFileServerAndHelpInTheirOrder) {
    ASSERT_EQ(Start(), StartupOutcome::Running);
    QStringList captions;
    for (QAction* menu : Window().menuBar()->actions()) {
        captions << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
    }
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("&File"), QStringLiteral("Open game folder"),
                     QStringLiteral("Open event log file"), QStringLiteral("Change game folder\u2026"),
                     QStringLiteral("-"), QStringLiteral("E&xit"), QStringLiteral("&Server"),
                     QStringLiteral("&Restart server"), QStringLiteral("&Help"), QStringLiteral("User guide"),
                     QStringLiteral("About"), QStringLiteral("About Qt")}));
}

TEST_F(MenuTest, AboutNamesTheVersionQtAndTheLicences) {
    ASSERT_EQ(Start(), StartupOutcome::Running);
    const QString about = TextOfTheBoxOpenedBy("actAbout");
    EXPECT_TRUE(about.contains(QStringLiteral("zembrock-launcher ") + QString::fromStdString(VersionText())))
        << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("running with Qt ") + QLatin1String(qVersion())));
    EXPECT_TRUE(about.contains(QStringLiteral("all rights are reserved")));
    EXPECT_TRUE(about.contains(QStringLiteral("GNU Lesser General Public License version 3")));
    EXPECT_TRUE(about.contains(QStringLiteral("qt6-base")));
}

TEST_F(MenuTest, TheUserGuideFallsBackOnTheBuiltInHelp) {
    ASSERT_EQ(Start(), StartupOutcome::Running);
    // The tests' folder holds no README.txt: the help is the program's own.
    EXPECT_TRUE(TextOfTheBoxOpenedBy("actUserGuide").contains(QStringLiteral("man zembrock-launcher")));
}

// "Exit" leaves as the close box does: the server stops and the profile is saved.
TEST_F(StartupPageTest, ExitFromTheMenuStopsTheServerAndSavesTheProfile) {
    const std::uint32_t kServerPid = StartWithAServer();
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    m_app->Supervisor().Tick();
    ASSERT_TRUE(m_app->Session().captured);
    auto* host = Find<QLineEdit>("txtHostname");
    host->clear();
    QTest::keyClicks(host, QStringLiteral("Left by the menu"));

    Window().findChild<QAction*>(QStringLiteral("actExit"))->trigger();

    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(m_processes->terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_TRUE(m_app->Session().stoppedByUser);
    EXPECT_EQ(ReadIniKey("server", "HostName", m_folder.Path() / "default.tslpf", ""), "Left by the menu");
}

// "Restart server" is there for a captured server with nothing under way, and asks first.
TEST_F(StartupPageTest, RestartServerFromTheMenuAsksThenRestartsTheCapturedServer) {
    const std::uint32_t kServerPid = StartWithAServer();
    auto* restart = Window().findChild<QAction*>(QStringLiteral("actRestartServer"));
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(restart->isEnabled()) << "no server";
    auto* startStop = Find<QPushButton>("Command2");
    QTest::mouseClick(startStop, Qt::LeftButton);
    EXPECT_FALSE(restart->isEnabled()) << "its console is awaited";
    m_app->Supervisor().Tick();
    ASSERT_TRUE(m_app->Session().captured);
    EXPECT_TRUE(restart->isEnabled());

    m_dialogs->answerYes = true;
    restart->trigger();
    ASSERT_EQ(m_dialogs->questions.size(), 1U);
    EXPECT_EQ(m_dialogs->questions.front().title, "Restart server");
    EXPECT_EQ(m_processes->terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_FALSE(restart->isEnabled()) << "the restart is under way";
    EXPECT_TRUE(Find<QLabel>("lblRestartCounter")
                    ->text()
                    .startsWith(QStringLiteral("Restarts since start-up: 1 (last ")));
    m_app->Supervisor().Tick();  // gone: started again
    m_app->Supervisor().Tick();  // captured
    EXPECT_TRUE(m_app->Session().captured);
    EXPECT_EQ(m_processes->launches.size(), 2U);
    EXPECT_TRUE(restart->isEnabled());
    EXPECT_EQ(m_app->Supervisor().Restarts().RestartCount(RestartCause::User), 1);
    EXPECT_EQ(
        LogLines().filter(QStringLiteral("The server is restarted at the administrator's request.")).size(),
        1);

    QTest::mouseClick(startStop, Qt::LeftButton);
    EXPECT_FALSE(restart->isEnabled()) << "the stop is under way";
    m_app->Supervisor().Tick();
    EXPECT_FALSE(restart->isEnabled());
    EXPECT_EQ(m_processes->launches.size(), 2U);
}

// The files the desktop was asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;
    OpenedUrls(OpenedUrls&&) = delete;
    OpenedUrls& operator=(OpenedUrls&&) = delete;

    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls << url; }
};

TEST_F(MenuTest, TheGameFolderAndTheEventLogOpenInTheDesktopAndAMissingLogIsSaidSo) {
    OpenedUrls opened;
    ASSERT_EQ(Start(), StartupOutcome::Running);
    const QString folder = QString::fromStdString(m_folder.Path().string());
    const QString logFile = QString::fromStdString((m_folder.Path() / kSystemLogFileName).string());

    m_dialogs->messages.clear();
    Action("actOpenGameFolder")->trigger();
    Action("actOpenEventLog")->trigger();  // not written yet: file logging is off
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(QFileInfo(opened.urls[0].toLocalFile()), QFileInfo(folder));
    ASSERT_EQ(m_dialogs->messages.size(), 1U);
    EXPECT_THAT(m_dialogs->messages[0].text, testing::HasSubstr("does not exist yet"));

    ShowPage("pageLogs");
    Find<QCheckBox>("chkLogSystem")->click();
    Action("actOpenEventLog")->trigger();
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(QFileInfo(opened.urls[1].toLocalFile()), QFileInfo(logFile));
}

TEST_F(MenuTest, AChangedGameFolderIsRememberedForTheNextStart) {
    test::TempFolder other;
    std::filesystem::create_directories(other.Path() / kServerFilesFolder);
    test::WriteFile(other.Path() / "Zembrock_dedicated.exe", "stand-in");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    m_dialogs->messages.clear();

    QTimer::singleShot(0, [&other] {
        auto* dialog = qobject_cast<GameFolderDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtGameFolder"))
            ->setText(QString::fromStdString(other.Path().string()));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    Action("actChangeGameFolder")->trigger();

    EXPECT_EQ(
        m_settings->ReadPath(kUserSettingsApplication, kGameFolderSettingsSection, kGameFolderSettingsKey),
        NormalFolder(other.Path()));
    EXPECT_EQ(ProgramFolder(), m_folder.Path());  // this run goes on where it started
    ASSERT_EQ(m_dialogs->messages.size(), 1U);
    EXPECT_THAT(m_dialogs->messages[0].text, testing::HasSubstr("from the next start"));
}

// Ctrl+Return presses the start/stop button and F5 the refresh of the server list shown; each
// control's tooltip names its key.
TEST_F(ServerListPageTest, ShortcutsStartTheServerAndRefreshTheListShown) {
    std::filesystem::create_directories(m_folder.Path() / kServerFilesFolder);
    test::WriteFile(m_folder / "players2/night.dspl", "mp_dome,TDM_default,1\r\n");
    test::WriteFile(m_folder / kServerExecutable, "stand-in");
    test::WriteFile(m_folder.Path() / kBrowserSettingsFileName, "[Browser]\r\nMasterServer=master.test\r\n");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    auto* startStop = Find<QPushButton>("Command2");
    ShowList(0);
    auto* refresh = Find<QPushButton>("cmdServerList");
    const QString ctrlReturn = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    EXPECT_EQ(startStop->toolTip(), QStringLiteral("Start the server (%1)").arg(ctrlReturn));
    EXPECT_TRUE(refresh->toolTip().endsWith(QStringLiteral("(F5)"))) << refresh->toolTip().toStdString();

    // F5 away from the "Server List" page refreshes nothing.
    ASSERT_EQ(m_tcp->clients.size(), 1U);
    m_tcp->clients[0]->states = {TcpState::Connected};
    ShowPage("pageStartupOptions");
    QTest::keyClick(&Window(), Qt::Key_F5);
    EXPECT_TRUE(m_tcp->clients[0]->connects.empty());
    ShowList(0);
    QTest::keyClick(&Window(), Qt::Key_F5);
    ASSERT_EQ(m_tcp->clients[0]->connects.size(), 1U);
    EXPECT_EQ(m_tcp->clients[0]->connects[0].first, "master.test");
    EXPECT_EQ(refresh->text(), QStringLiteral("Cancel Refresh"));
    QTest::keyClick(&Window(), Qt::Key_F5);
    EXPECT_EQ(refresh->text(), QStringLiteral("Refresh"));

    m_processes->onCreate = [this](const ProcessLaunch& /*launch*/) {
        m_windows->AddServerConsole(m_processes->launchProcessId);
    };
    QTest::keyClick(&Window(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_processes->launches.size(), 1U);
    EXPECT_EQ(startStop->text(), QStringLiteral("&Stop Dedicated Server"));
    EXPECT_EQ(startStop->toolTip(), QStringLiteral("Stop the server (%1)").arg(ctrlReturn));
}

// A failed start while the window is shown is told in a tray balloon where the desktop shows
// them (the icon appears for it), else at the right of the menu bar until the server runs again.
TEST_F(MainWindowTest, AFailedStartIsToldWhileTheWindowIsShownUntilTheServerRuns) {
    std::filesystem::create_directories(m_folder.Path() / kServerFilesFolder);
    test::WriteFile(m_folder / "players2/night.dspl", "mp_dome,TDM_default,1\r\n");
    test::WriteFile(m_folder / kServerExecutable, "stand-in");
    ASSERT_EQ(Start(), StartupOutcome::Running);
    auto* alert = Find<QLabel>("lblAlert");
    EXPECT_TRUE(alert->isHidden());
    EXPECT_FALSE(Window().Tray().IsShown());

    m_processes->createSucceeds = false;
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_TRUE(Window().isVisible());
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        EXPECT_TRUE(Window().Tray().IsShown());
        EXPECT_TRUE(alert->isHidden());
    } else {
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(),
                  QStringLiteral("Server could not be started: it stays stopped until it is started again."));
        EXPECT_GE(ContrastRatio(FromQColor(alert->palette().color(QPalette::WindowText)),
                                FromQColor(Window().menuBar()->palette().color(QPalette::Window))),
                  kReadableContrast);
    }

    m_processes->createSucceeds = true;
    QTest::mouseClick(Find<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_TRUE(alert->isHidden());
}

// On a dark background every line of the event log is redrawn light enough to read, each
// colour keeping its hue.
TEST_F(MainWindowTest, TheEventLogStaysReadableOnADarkPalette) {
    Start();
    m_app->Log().LogSystemMessage("A failure.", kLogFailure);
    m_app->Log().LogSystemMessage("A profile.", kLogProfile);
    ShowPage("pageLogs");
    auto* log = Find<QTextEdit>("richLogBox");
    const QString before = log->toPlainText();
    QPalette dark = log->palette();
    const QColor background(0x20, 0x20, 0x20);
    dark.setColor(QPalette::Base, background);
    Find<QWidget>("pageLogs")->setPalette(dark);

    EXPECT_EQ(log->toPlainText(), before);  // redrawn, not repeated
    int lines = 0;
    for (QTextBlock block = log->document()->firstBlock(); block.isValid() && !block.text().isEmpty();
         block = block.next(), ++lines) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QColor colour = fragment.fragment().charFormat().foreground().color();
            EXPECT_GE(ContrastRatio(FromQColor(colour), FromQColor(background)), kReadableContrast)
                << block.text().toStdString() << " " << colour.name().toStdString();
        }
    }
    EXPECT_GE(lines, 3);
    const QTextBlock last = log->document()->lastBlock().previous();
    ASSERT_TRUE(last.text().endsWith(QStringLiteral("A profile.")));
    const QColor green = (--last.end()).fragment().charFormat().foreground().color();
    EXPECT_EQ(green.hslHue(), 120);
}

}  // namespace
}  // namespace zembrock

#include "main_window_test.moc"
