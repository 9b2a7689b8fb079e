#include "server/server_supervisor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_locks.h"
#include "support/fake_processes.h"
#include "support/fake_timer.h"
#include "support/fake_window_system.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using test::FakeWindowSystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::uint32_t kServerPid = 4242;

// The supervision over a fake machine: a successful launch opens the server's console window
// (owned by kServerPid) at once, and terminating its process removes it.
class SupervisorTest : public testing::Test {
protected:
    SupervisorTest() {
        SetProgramFolder(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path() / "players2");
        test::WriteFile(m_folder / "players2/rotation.dspl", "mp_dome,TDM_default,1\r\n");
        test::WriteFile(m_folder / kServerExecutable, "stand-in");
        m_fields.serverVisibility.Fill({"LAN", "Internet"});
        m_fields.serverVisibility.SelectIndex(1);
        m_fields.configFiles.Fill({"server.cfg"});
        m_fields.configFiles.SelectIndex(0);
        m_fields.networkInterface.Fill({"10.0.0.5", "ANY IP"});
        m_fields.networkInterface.SelectIndex(1);
        m_fields.consoleCores.Fill({"CPU 0", "CPU 1"});
        m_fields.startHidden = false;
        m_mapLists.RefreshMapListFiles();
        m_processes.affinities[kServerPid] = 0x3;
        m_processes.onCreate = [this](const ProcessLaunch& /*launch*/) {
            m_console = m_windows.AddServerConsole(kServerPid);
        };
        m_processes.onTerminate = [this](std::uint32_t /*processId*/) {
            m_windows.RemoveWindow(m_console.console);
        };
        m_supervisor.SetProfileNameSource([] { return std::string("night"); });
    }
    ~SupervisorTest() override { SetProgramFolder(m_previousFolder); }
    SupervisorTest(const SupervisorTest&) = delete;
    SupervisorTest& operator=(const SupervisorTest&) = delete;
    SupervisorTest(SupervisorTest&&) = delete;
    SupervisorTest& operator=(SupervisorTest&&) = delete;

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const LogEntry& entry : m_log.Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }
    std::vector<std::string> LinesSent() const {
        std::vector<std::string> lines;
        for (const auto& message : m_windows.messages) {
            if (message.op == FakeWindowSystem::Op::PressEnter) {
                lines.push_back(message.text);
            }
        }
        return lines;
    }
    // Start, then the first tick captures the console.
    void StartAndCapture() {
        m_supervisor.StartStopAction();
        m_supervisor.Tick();
        ASSERT_TRUE(m_session.captured);
    }

    std::filesystem::path m_previousFolder = ProgramFolder();
    test::TempFolder m_folder;
    test::FakeClock m_clock;
    test::FakeEventPump m_pump;
    test::FakeDialogs m_dialogs;
    test::FakeProcesses m_processes;
    FakeWindowSystem m_windows;
    FakeWindowSystem::ServerConsole m_console;
    test::FakeTimer m_timer;
    ServerSession m_session;
    ProfileFields m_fields;
    MapListEditor m_mapLists{m_folder.Path()};
    EventLog m_log{m_folder / "systemlog.txt", m_clock, m_pump, [] { return std::string("T"); }};
    ConsoleBridge m_bridge{m_session, m_windows, m_clock, m_fields.commandHistory};
    SupervisionDisplay m_display;
    test::FakeLocks m_locks;
    ProfileClaims m_claims{m_folder / "supervisors", m_locks.Factory()};
    ServerSupervisor m_supervisor{
        SupervisorModels{m_session, m_fields, m_mapLists, m_log, m_bridge, m_display},
        SupervisorPorts{m_windows, m_processes, m_dialogs, m_clock, m_pump, m_timer, m_claims},
        "Zembrock - Server Launcher/Editor v1.0.0"};
};

struct ArgumentsCase {
    const char* name;
    std::size_t visibility;
    const char* serverPort;
    const char* configFile;
    const char* expected;
};

class ServerArgumentsTest : public SupervisorTest, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(ServerArgumentsTest, BuildsTheCommandLineFromTheFields) {
    const ArgumentsCase& row = GetParam();
    m_fields.serverVisibility.SelectIndex(static_cast<std::int64_t>(row.visibility));
    m_fields.serverPort = row.serverPort;
    m_fields.configFiles.Fill({row.configFile});
    m_fields.configFiles.SelectIndex(0);
    EXPECT_EQ(m_supervisor.ServerArguments(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ServerArgumentsTest,
    testing::Values(
        ArgumentsCase{"DefaultsOnInternet", 1, "27016", "server.cfg",
                      " +set dedicated 2 +set net_queryPort 27014 +set net_port 27016 +set net_authPort 8766"
                      " +set net_masterServerPort 27017 +set sv_config \"server.cfg\""},
        ArgumentsCase{"LanWithEmptyPortAndBlanksInTheConfigName", 0, "", "my server.cfg",
                      " +set dedicated 1 +set net_queryPort 27014 +set net_port  +set net_authPort 8766"
                      " +set net_masterServerPort 27017 +set sv_config \"my server.cfg\""}),
    [](const testing::TestParamInfo<ArgumentsCase>& row) { return std::string(row.param.name); });

TEST_F(SupervisorTest, StartLaunchesTheServerAndWaitsForItsConsole) {
    m_supervisor.StartStopAction();

    ASSERT_EQ(m_processes.launches.size(), 1U);
    const ProcessLaunch& launch = m_processes.launches[0];
    EXPECT_EQ(launch.commandLine, std::string(kServerExecutable) + m_supervisor.ServerArguments());
    EXPECT_EQ(launch.workingFolder, m_folder.Path());
    EXPECT_EQ(launch.settleWaitMs, 2000U);
    EXPECT_EQ(m_display.startStopCaption, kStopServerCaption);
    EXPECT_TRUE(m_timer.Active());
    EXPECT_EQ(m_timer.IntervalMs(), 2000U);
    EXPECT_EQ(ReadIniKey("Network", "NetworkInterface", m_folder / "pellagrix.ini", ""), "255");
    EXPECT_THAT(LogTexts(), ElementsAre("Server successfully started."));
}

TEST_F(SupervisorTest, StartRefusesWithoutMapListBeforeLookingForTheExecutable) {
    std::filesystem::remove(m_folder / "players2/rotation.dspl");
    std::filesystem::remove(m_folder / kServerExecutable);
    m_mapLists.RefreshMapListFiles();

    m_supervisor.StartStopAction();

    // Not waited for: a restart that meets it must not hold up the watchdog.
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(m_dialogs.notices[0].title, "Rotation maplist error");
    EXPECT_EQ(m_dialogs.notices[0].text, "There is no available map-list, please create one and try again.");
    EXPECT_TRUE(LogTexts().empty());
    EXPECT_TRUE(m_processes.launches.empty());
}

TEST_F(SupervisorTest, StartWithoutExecutableLogsAndKeepsTheCaption) {
    std::filesystem::remove(m_folder / kServerExecutable);
    m_supervisor.StartStopAction();
    EXPECT_THAT(LogTexts(), ElementsAre("Error starting server, Zembrock_dedicated.exe not founded."));
    EXPECT_EQ(m_log.Entries()[0].colour, kLogFailure);
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_TRUE(m_processes.launches.empty());
}

TEST_F(SupervisorTest, StartThatCannotBeMadeSaysWhatIsMissingWithoutTrying) {
    m_processes.launchBlocker = "Zembrock_dedicated.exe is a Windows program: install Wine.";
    m_supervisor.StartStopAction();
    EXPECT_THAT(LogTexts(), ElementsAre(m_processes.launchBlocker));
    EXPECT_EQ(m_log.Entries()[0].colour, kLogFailure);
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(m_dialogs.notices[0].text, m_processes.launchBlocker);
    EXPECT_EQ(m_dialogs.notices[0].icon, DialogIcon::Critical);
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
    EXPECT_TRUE(m_processes.launches.empty());
}

// Another program of the user (windowed or not) that supervises the profile, or a server of
// another profile on one of its ports, keeps the server from starting, and says who.
TEST_F(SupervisorTest, ProfileOrPortsHeldByAnotherSupervisorKeepTheServerFromStarting) {
    const std::string ownLock = ProfileLockName(m_folder.Path(), "night");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ProfileClaims>(test::FakeLocks&, const std::filesystem::path&)> other;
        std::string reason;
    };
    const std::string folder = ProgramFolderText();
    const Case cases[] = {
        {"same profile",
         [&](test::FakeLocks& locks, const std::filesystem::path& registry) {
             auto other = std::make_unique<ProfileClaims>(registry, locks.Factory());
             EXPECT_EQ(other->Claim(ownLock, {folder, "night", {}}), "");
             return other;
         },
         "Another zembrock-launcher supervises the profile \"night\" of " + folder + "."},
        {"a port of another profile",
         [&](test::FakeLocks& locks, const std::filesystem::path& registry) {
             auto other = std::make_unique<ProfileClaims>(registry, locks.Factory());
             EXPECT_EQ(other->Claim("elsewhere", {"/srv/other", "day", {{"Master Port", 27017}}}), "");
             return other;
         },
         "The Master Port 27017 of the profile \"night\" of " + folder +
             " is the Master Port of the profile \"day\" of /srv/other, which another "
             "zembrock-launcher supervises."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<ProfileClaims> other = row.other(m_locks, m_folder / "supervisors");
        m_dialogs.notices.clear();
        const std::size_t logged = m_log.Entries().size();
        m_supervisor.StartStopAction();
        ASSERT_EQ(m_log.Entries().size(), logged + 1);
        EXPECT_EQ(m_log.Entries().back().text, "Server not started: " + row.reason);
        ASSERT_EQ(m_dialogs.notices.size(), 1U);
        EXPECT_EQ(m_dialogs.notices[0].text, "The server was not started:\r\n" + row.reason);
        EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
        EXPECT_TRUE(m_processes.launches.empty());
        EXPECT_FALSE(m_claims.Holds());
    }
}

// The profile is held from the start until its server is stopped for good, through restarts.
TEST_F(SupervisorTest, TheProfileIsHeldWhileItsServerRunsAndThroughRestarts) {
    const std::string lock = ProfileLockName(m_folder.Path(), "night");
    StartAndCapture();
    EXPECT_TRUE(m_locks.Held(lock));
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();  // crashed: restarted
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_TRUE(m_locks.Held(lock));
    m_supervisor.Tick();
    ASSERT_TRUE(m_session.captured);

    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_locks.Held(lock));
    // The next start claims it again.
    StartAndCapture();
    EXPECT_TRUE(m_locks.Held(lock));
    m_supervisor.Shutdown();
    EXPECT_FALSE(m_locks.Held(lock));
}

TEST_F(SupervisorTest, ThreeFailedCreationsPauseBetweenAndGiveUp) {
    m_processes.createSucceeds = false;
    m_supervisor.StartStopAction();

    EXPECT_THAT(LogTexts(), ElementsAre("Server failed to start [1/3].", "Server failed to start [2/3].",
                                        "Server failed to start [3/3].", "Server failed to start."));
    EXPECT_EQ(m_log.Entries()[0].colour, kLogFailure);
    EXPECT_EQ(m_log.Entries()[3].colour, kLogInformation);
    EXPECT_EQ(m_clock.NowMs(), 3000U);  // a pumped second after each attempt
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
}

// What stands in a start's way on the fake machine.
enum class StartObstacle { None, NoMapList, NoExecutable, Blocked, CreationFails, StopBetweenTries };

struct FailedStartCase {
    const char* name;
    StartObstacle obstacle;
    bool atRestart;  // met by the restart after a crash; else by the administrator's start
    bool told;       // nothing runs afterwards and nothing will: StartFailed is told
};

class FailedStartTest : public SupervisorTest, public testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartTest, AStartThatLeavesNothingRunningIsToldOnce) {
    const FailedStartCase& row = GetParam();
    std::vector<SupervisionIncident> incidents;
    m_supervisor.SetIncidentObserver([&incidents](SupervisionIncident incident, const std::string& /*text*/) {
        incidents.push_back(incident);
    });
    if (row.atRestart) {
        StartAndCapture();
    }
    switch (row.obstacle) {
        case StartObstacle::None:
            break;
        case StartObstacle::NoMapList:
            std::filesystem::remove(m_folder / "players2/rotation.dspl");
            m_mapLists.RefreshMapListFiles();
            break;
        case StartObstacle::NoExecutable:
            std::filesystem::remove(m_folder / kServerExecutable);
            break;
        case StartObstacle::Blocked:
            m_processes.launchBlocker = "Zembrock_dedicated.exe is a Windows program: install Wine.";
            break;
        case StartObstacle::CreationFails:
            m_processes.createSucceeds = false;
            break;
        case StartObstacle::StopBetweenTries:
            m_processes.createSucceeds = false;
            m_pump.onPass = [this] { m_supervisor.StartStopAction(); };
            break;
    }
    if (row.atRestart) {
        m_processes.End(kServerPid);
        m_windows.RemoveWindow(m_console.console);
        m_supervisor.Tick();
    } else {
        m_supervisor.StartStopAction();
    }

    const auto told = std::count(incidents.begin(), incidents.end(), SupervisionIncident::StartFailed);
    EXPECT_EQ(told, row.told ? 1 : 0);
    if (row.told) {
        EXPECT_EQ(incidents.back(), SupervisionIncident::StartFailed);
        EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
        EXPECT_FALSE(m_timer.Active());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FailedStartTest,
    testing::Values(FailedStartCase{"NoMapList", StartObstacle::NoMapList, false, true},
                    FailedStartCase{"NoExecutable", StartObstacle::NoExecutable, false, true},
                    FailedStartCase{"Blocked", StartObstacle::Blocked, false, true},
                    FailedStartCase{"CreationFails", StartObstacle::CreationFails, false, true},
                    FailedStartCase{"RestartWithoutExecutable", StartObstacle::NoExecutable, true, true},
                    FailedStartCase{"RestartWhoseCreationsFail", StartObstacle::CreationFails, true, true},
                    FailedStartCase{"Started", StartObstacle::None, false, false},
                    FailedStartCase{"RestartedAfterACrash", StartObstacle::None, true, false},
                    FailedStartCase{"StoppedBetweenTheTries", StartObstacle::StopBetweenTries, false, false}),
    [](const testing::TestParamInfo<FailedStartCase>& row) { return std::string(row.param.name); });

// What the start is doing is shown from the first try until the console is captured, and is gone
// when the start gives up.
TEST_F(SupervisorTest, StartProgressFollowsTheTriesAndTheWaitForTheConsole) {
    std::vector<std::string> whileCreating;
    m_processes.whileCreating = [&] { whileCreating.push_back(m_display.startProgress); };
    m_processes.createSucceeds = false;
    m_supervisor.StartStopAction();
    EXPECT_EQ(whileCreating.size(), 3U);
    EXPECT_EQ(whileCreating.back(), "Starting the server (try 3 of 3)\x85");
    EXPECT_EQ(m_display.startProgress, "");

    whileCreating.clear();
    m_processes.createResults = {false, true};
    m_supervisor.StartStopAction();
    EXPECT_THAT(whileCreating,
                ElementsAre("Starting the server (try 1 of 3)\x85", "Starting the server (try 2 of 3)\x85"));
    EXPECT_EQ(m_display.startProgress, "Waiting for the server's console window\x85");
    m_supervisor.Tick();
    ASSERT_TRUE(m_session.captured);
    EXPECT_EQ(m_display.startProgress, "");
}

TEST_F(SupervisorTest, CaptureTagsTheConsoleAndPushesTheSettingsInOrder) {
    m_fields.hostName = "Night; Ops";  // between quotes the console takes the semicolon as text
    m_fields.consoleCores.SelectAll();
    m_supervisor.StartStopAction();
    m_supervisor.Tick();  // waiting: the console window is there at once in this fake

    ASSERT_TRUE(m_session.captured);
    EXPECT_EQ(m_session.consoleWindow, m_console.console);
    EXPECT_EQ(m_session.inputLine, m_console.input);
    EXPECT_EQ(m_session.outputArea, m_console.output);
    EXPECT_EQ(m_session.consoleProcessId, kServerPid);
    EXPECT_TRUE(std::regex_match(m_session.consoleTitle, std::regex("#[0-9]{3} Started at: .+")))
        << m_session.consoleTitle;
    EXPECT_EQ(m_windows.WindowTitle(m_console.console), m_session.consoleTitle);
    EXPECT_EQ(m_session.remoteInfo, m_session.consoleTitle + "|4242|night|27017|");
    EXPECT_EQ(m_display.trayTooltip, "Zembrock - Server Launcher/Editor v1.0.0\r\n" + m_session.consoleTitle);
    EXPECT_EQ(m_display.trayBalloonText,
              m_session.consoleTitle + "\r\nPrograms is minimized Click to restore.");
    EXPECT_EQ(m_timer.IntervalMs(), 1000U);
    EXPECT_EQ(m_processes.setRequests.back(), 0x3U);  // the console's processors, at capture

    const std::vector<std::string> texts = LogTexts();
    ASSERT_GE(texts.size(), 3U);
    EXPECT_EQ(texts[1], "Server window captured.");
    EXPECT_EQ(texts[2],
              m_session.consoleTitle + " Hwnd: " + std::to_string(m_console.console) + " pID: 4242");
    EXPECT_EQ(m_log.Entries()[2].colour, kLogDetail);

    EXPECT_THAT(
        LinesSent(),
        ElementsAre("set sv_hostname \"Night; Ops\"", "set rcon_password \"\"", "set sv_privateClients 0",
                    "set sv_maxclients 18", "set sv_privatePassword lumbert", "set sv_maxPing \"700\"",
                    "set sv_voice 0", "set g_allowVote 1", "set g_deadChat 0", "set g_inactivity 90",
                    "set sv_kickBanTime 300", "set sv_floodProtect 1", "set sv_maprotation rotation",
                    "start_map_rotate"));
    // The output is emptied between the rotation's name and its start.
    const auto& messages = m_windows.messages;
    const auto emptied = std::find_if(messages.begin(), messages.end(), [this](const auto& message) {
        return message.op == FakeWindowSystem::Op::SetText && message.window == m_console.output &&
               message.text.empty();
    });
    ASSERT_NE(emptied, messages.end());
    EXPECT_EQ(std::prev(emptied)->text, "set sv_maprotation rotation");
    EXPECT_EQ(std::next(emptied, 2)->text, "start_map_rotate");
}

// A value that would end its command early and run the rest as commands of its own: its line
// stays out, the log names the field, and everything else (the rotation too) still goes.
struct UnsafeSettingCase {
    const char* name;
    std::function<void(ProfileFields&)> set;
    const char* fieldName;
    const char* linePrefix;  // of the line that must not be sent
};

class UnsafeSettingTest : public SupervisorTest, public testing::WithParamInterface<UnsafeSettingCase> {};

TEST_P(UnsafeSettingTest, ItsLineIsLeftOutAndTheLogNamesTheField) {
    const UnsafeSettingCase& row = GetParam();
    row.set(m_fields);
    StartAndCapture();

    const std::vector<std::string> sent = LinesSent();
    EXPECT_EQ(sent.size(), 13U);
    EXPECT_EQ(sent.back(), "start_map_rotate");
    for (const std::string& line : sent) {
        EXPECT_THAT(line, testing::Not(StartsWith(row.linePrefix)));
    }
    const auto refused = std::find_if(
        m_log.Entries().begin(), m_log.Entries().end(),
        [](const LogEntry& entry) { return entry.text.starts_with("Not sent to the server: "); });
    ASSERT_NE(refused, m_log.Entries().end());
    EXPECT_THAT(refused->text, HasSubstr(std::string("\"") + row.fieldName + "\""));
    EXPECT_EQ(refused->colour, kLogFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnsafeSettingTest,
    testing::Values(
        UnsafeSettingCase{"HostName", [](ProfileFields& f) { f.hostName = "Evil\" ; quit ; echo \"x"; },
                          "Server Name", "set sv_hostname"},
        UnsafeSettingCase{"NulInTheHostName",
                          [](ProfileFields& f) { f.hostName = std::string("Evil\0quit", 9); }, "Server Name",
                          "set sv_hostname"},
        UnsafeSettingCase{"RconPassword", [](ProfileFields& f) { f.rconPassword = "pw\"; kick all; \""; },
                          "RCON Password", "set rcon_password"},
        UnsafeSettingCase{"MaxClients", [](ProfileFields& f) { f.maxClients = "18;say max-injected"; },
                          "Max Clients", "set sv_maxclients"},
        UnsafeSettingCase{"PrivatePassword", [](ProfileFields& f) { f.privatePassword = "a;quit"; },
                          "Private Password", "set sv_privatePassword"},
        UnsafeSettingCase{"KickTime", [](ProfileFields& f) { f.kickTime = "300;say x"; }, "Kick Time",
                          "set sv_kickBanTime"}),
    [](const testing::TestParamInfo<UnsafeSettingCase>& row) { return std::string(row.param.name); });

TEST_F(SupervisorTest, AMapListWhoseNameWouldEndTheCommandIsNotNamedToTheServer) {
    test::WriteFile(m_folder / "players2/night;quit.dspl", "mp_dome,TDM_default,1\r\n");
    m_mapLists.RefreshMapListFiles();
    ASSERT_TRUE(m_mapLists.SelectMapList("night;quit.dspl"));
    StartAndCapture();
    const std::vector<std::string> sent = LinesSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "set sv_maprotation night;quit"), 0);
    EXPECT_EQ(sent.back(), "start_map_rotate");
    EXPECT_THAT(LogTexts(), testing::Contains(StartsWith("Not sent to the server: \"Selected map list\"")));
}

// A command line that would hand the server arguments nobody chose is never started.
struct UnsafeArgumentCase {
    const char* name;
    std::function<void(ProfileFields&)> set;
    const char* fieldName;
};

class UnsafeArgumentTest : public SupervisorTest, public testing::WithParamInterface<UnsafeArgumentCase> {};

TEST_P(UnsafeArgumentTest, TheServerIsNotStartedAndTheLogNamesTheField) {
    const UnsafeArgumentCase& row = GetParam();
    row.set(m_fields);
    m_supervisor.StartStopAction();

    EXPECT_TRUE(m_processes.launches.empty());
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
    ASSERT_EQ(m_log.Entries().size(), 1U);
    EXPECT_THAT(m_log.Entries()[0].text,
                StartsWith(std::string("Server not started: \"") + row.fieldName + "\""));
    EXPECT_EQ(m_log.Entries()[0].colour, kLogFailure);
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_THAT(m_dialogs.notices[0].text, HasSubstr(row.fieldName));
    EXPECT_EQ(m_dialogs.notices[0].icon, DialogIcon::Critical);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnsafeArgumentTest,
    testing::Values(UnsafeArgumentCase{"ConfigFileWithQuotes",
                                       [](ProfileFields& f) {
                                           f.configFiles.Fill({"x\" +set net_port \"666.cfg"});
                                           f.configFiles.SelectIndex(0);
                                       },
                                       "Config file"},
                    UnsafeArgumentCase{"ConfigFileWithAPlus",
                                       [](ProfileFields& f) {
                                           f.configFiles.Fill({"x +set net_port 666.cfg"});
                                           f.configFiles.SelectIndex(0);
                                       },
                                       "Config file"},
                    UnsafeArgumentCase{"PortFollowedByArguments",
                                       [](ProfileFields& f) { f.serverPort = "27016 +set sv_cheats 1"; },
                                       "Secure Game Port"}),
    [](const testing::TestParamInfo<UnsafeArgumentCase>& row) { return std::string(row.param.name); });

TEST_F(SupervisorTest, StartHiddenHidesTheConsoleAtCapture) {
    m_fields.startHidden = true;
    StartAndCapture();
    EXPECT_FALSE(m_windows.Find(m_console.console)->visible);
}

// The watchdog's table, tick by tick, for a console that stops answering.
TEST_F(SupervisorTest, HungConsoleIsRestartedAfterTheConfiguredFailures) {
    m_session.respondTries = 3;
    StartAndCapture();
    const std::size_t before = m_log.Entries().size();
    m_windows.Find(m_console.console)->hung = true;

    m_supervisor.Tick();
    m_supervisor.Tick();
    std::vector<std::string> texts = LogTexts();
    EXPECT_THAT(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
                ElementsAre("Server doesn't respond [1/3].", "Server doesn't respond [2/3]."));
    EXPECT_TRUE(m_session.captured);

    const std::uint32_t clockBefore = m_clock.NowMs();
    m_supervisor.Tick();
    texts = LogTexts();
    const std::vector<std::string> restart(texts.begin() + static_cast<std::ptrdiff_t>(before) + 2,
                                           texts.end());
    EXPECT_THAT(restart,
                ElementsAre("Server doesn't respond [3/3].", "Server doesn't respond.", "Server restarting.",
                            "Process terminated.", "Server successfully started."));
    EXPECT_EQ(m_clock.NowMs() - clockBefore, 3000U);
    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_EQ(m_session.noResponseCount, 0);
    EXPECT_FALSE(m_session.captured);
    EXPECT_EQ(m_session.consoleTitle, kServerConsoleTitle);
    EXPECT_EQ(m_timer.IntervalMs(), 2000U);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::Hang), 1);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::Crash), 0);

    m_supervisor.Tick();  // the new console is captured again
    EXPECT_TRUE(m_session.captured);
}

TEST_F(SupervisorTest, AnsweringAgainIsReportedAndRefreshesTheMirror) {
    StartAndCapture();
    m_windows.Find(m_console.console)->hung = true;
    m_supervisor.Tick();
    m_windows.Find(m_console.console)->hung = false;
    m_windows.Find(m_console.output)->text = "]status\r\n";
    EXPECT_FALSE(m_session.lastAnswerMs) << "the hung console's probe was not answered";
    m_supervisor.Tick();
    EXPECT_EQ(LogTexts().back(), "Server respond OK!");
    EXPECT_EQ(m_session.lastAnswerMs, m_clock.NowMs());
    EXPECT_EQ(m_session.noResponseCount, 0);
    EXPECT_EQ(m_bridge.MirrorText(), "]status\r\n");
}

TEST_F(SupervisorTest, VanishedConsoleIsReportedAsCrashAndRestarted) {
    StartAndCapture();
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();
    const std::vector<std::string> texts = LogTexts();
    EXPECT_THAT(texts, testing::IsSupersetOf({"Server has crashed or exited.", "Server restarting."}));
    EXPECT_EQ(texts.back(), "Server successfully started.");
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_TRUE(m_session.remoteInfo.empty());
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::Crash), 1);
    EXPECT_EQ(m_supervisor.Restarts().LastCause(), RestartCause::Crash);
}

TEST_F(SupervisorTest, CrashLoopGuardStopsTheRestartsAtTheNthCrashUntilTheAdministratorStarts) {
    std::vector<SupervisionIncident> incidents;
    m_supervisor.SetIncidentObserver([&incidents](SupervisionIncident incident, const std::string& /*text*/) {
        incidents.push_back(incident);
    });
    m_supervisor.SetCrashLoopSettings({true, 3, 10});
    StartAndCapture();
    for (int crash = 1; crash <= 3; ++crash) {
        m_clock.Advance(60'000);
        m_windows.RemoveWindow(m_console.console);
        m_supervisor.Tick();  // found gone: restarted (the third time not)
        m_supervisor.Tick();  // the new console captured
    }

    EXPECT_EQ(m_processes.launches.size(), 3U);
    EXPECT_FALSE(m_session.captured);
    EXPECT_FALSE(m_timer.Active());
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_EQ(m_display.loopStopNotice, "Restarts stopped: crashed or hung 3 times within 10 minutes.");
    EXPECT_EQ(
        m_log.Entries().back().text,
        "Server crashed or hung 3 times within 10 minutes: it is not restarted until it is started again.");
    EXPECT_EQ(m_log.Entries().back().colour, kLogFailure);
    EXPECT_THAT(incidents, ElementsAre(SupervisionIncident::Crashed, SupervisionIncident::Crashed,
                                       SupervisionIncident::Crashed, SupervisionIncident::LoopStopped));
    EXPECT_THAT(m_display.restartCounter, StartsWith("Restarts since start-up: 2 (last "));

    // The administrator's start lifts the stop; the guard counts afresh.
    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    EXPECT_TRUE(m_session.captured);
    EXPECT_TRUE(m_display.loopStopNotice.empty());
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();
    m_supervisor.Tick();
    EXPECT_TRUE(m_session.captured) << "one crash after the start is restarted";
    EXPECT_EQ(m_processes.launches.size(), 5U);
}

TEST_F(SupervisorTest, CrashesSpreadBeyondTheGuardsWindowAreAlwaysRestarted) {
    m_supervisor.SetCrashLoopSettings({true, 2, 10});
    StartAndCapture();
    for (int crash = 1; crash <= 4; ++crash) {
        m_clock.Advance(11 * 60'000);
        m_windows.RemoveWindow(m_console.console);
        m_supervisor.Tick();
        m_supervisor.Tick();
        ASSERT_TRUE(m_session.captured) << crash;
    }
    EXPECT_TRUE(m_display.loopStopNotice.empty());
    EXPECT_THAT(m_display.restartCounter, StartsWith("Restarts since start-up: 4 (last "));
}

struct PlannedRestartCase {
    const char* name;
    RestartCause cause;
    RestartCause otherCause;
    const char* reason;
    SupervisionIncident incident;
};

class PlannedRestartTest : public SupervisorTest, public testing::WithParamInterface<PlannedRestartCase> {};

TEST_P(PlannedRestartTest, StopsAsTheAdministratorWouldAndStartsAgainCountedUnderItsCause) {
    const PlannedRestartCase& row = GetParam();
    std::vector<std::pair<SupervisionIncident, std::string>> told;
    m_supervisor.SetIncidentObserver([&told](SupervisionIncident incident, const std::string& text) {
        told.emplace_back(incident, text);
    });
    int changes = 0;
    m_supervisor.SetObserver([&changes] { ++changes; });
    EXPECT_FALSE(m_supervisor.RestartAsPlanned(row.cause, row.reason)) << "no server yet";
    StartAndCapture();
    ASSERT_TRUE(m_supervisor.Idle());

    changes = 0;
    ASSERT_TRUE(m_supervisor.RestartAsPlanned(row.cause, row.reason));
    EXPECT_GT(changes, 0) << "the window shows the restart counter and the restart under way";
    EXPECT_THAT(m_display.restartCounter, StartsWith("Restarts since start-up: 1 (last "));
    EXPECT_FALSE(m_supervisor.Idle()) << "the stop is under way";
    EXPECT_FALSE(m_supervisor.RestartAsPlanned(row.cause, row.reason)) << "one at a time";
    EXPECT_FALSE(m_supervisor.RestartAsPlanned(row.otherCause, row.reason)) << "one at a time";
    m_supervisor.Tick();  // gone: reported as a stop, started again
    m_supervisor.Tick();  // captured

    EXPECT_TRUE(m_session.captured);
    EXPECT_FALSE(m_session.stoppedByUser);
    EXPECT_TRUE(m_supervisor.Idle());
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_THAT(LogTexts(), testing::IsSupersetOf({row.reason, "Server close by user successful."}));
    EXPECT_THAT(LogTexts(), testing::Not(testing::Contains("Server has crashed or exited.")));
    EXPECT_THAT(told, ElementsAre(std::pair{row.incident, std::string(row.reason)}));
    EXPECT_THAT(m_display.restartCounter, StartsWith("Restarts since start-up: 1 (last "));
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(row.cause), 1);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(row.otherCause), 0);
    EXPECT_EQ(m_supervisor.Restarts().LastCause(), row.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PlannedRestartTest,
    testing::Values(PlannedRestartCase{"Schedule", RestartCause::Schedule, RestartCause::User,
                                       "Scheduled restart.", SupervisionIncident::ScheduledRestart},
                    PlannedRestartCase{"User", RestartCause::User, RestartCause::Schedule,
                                       "The server is restarted at the administrator's request.",
                                       SupervisionIncident::RequestedRestart}),
    [](const testing::TestParamInfo<PlannedRestartCase>& row) { return std::string(row.param.name); });

TEST_F(SupervisorTest, ACrashOrAHangIsNoPlannedRestart) {
    StartAndCapture();
    for (const RestartCause cause : {RestartCause::Crash, RestartCause::Hang}) {
        EXPECT_FALSE(m_supervisor.RestartAsPlanned(cause, "Restart."));
    }
    EXPECT_TRUE(m_supervisor.Idle());
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(), 0);
    EXPECT_TRUE(m_processes.terminated.empty());
}

TEST_F(SupervisorTest, ARestartOnRequestAsksFirstAndCountsUnderUser) {
    EXPECT_FALSE(m_supervisor.RestartOnRequest());
    EXPECT_TRUE(m_dialogs.questions.empty()) << "nothing to restart, nothing asked";
    StartAndCapture();

    m_dialogs.answerYes = false;
    EXPECT_FALSE(m_supervisor.RestartOnRequest());
    ASSERT_EQ(m_dialogs.questions.size(), 1U);
    const test::FakeDialogs::Question& question = m_dialogs.questions.front();
    EXPECT_EQ(question.title, "Restart server");
    EXPECT_EQ(question.text, "Restart the server now? Every player is disconnected.");
    EXPECT_EQ(question.defaultAnswer, DefaultAnswer::No) << "every player is disconnected for good";
    EXPECT_TRUE(m_supervisor.Idle()) << "No leaves the server running";
    EXPECT_TRUE(m_processes.terminated.empty());

    m_dialogs.answerYes = true;
    ASSERT_TRUE(m_supervisor.RestartOnRequest());
    m_supervisor.Tick();
    m_supervisor.Tick();
    EXPECT_TRUE(m_session.captured);
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_THAT(LogTexts(), testing::Contains("The server is restarted at the administrator's request."));
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::User), 1);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(), 1);
}

// The question lets events run: a scheduled restart that begins while it is open is the only one.
TEST_F(SupervisorTest, ARestartBegunWhileTheQuestionIsOpenIsNotMadeTwice) {
    StartAndCapture();
    m_dialogs.answerYes = true;
    m_dialogs.onQuestion = [this](const test::FakeDialogs::Question& /*question*/) {
        m_supervisor.RestartAsPlanned(RestartCause::Schedule, "Scheduled restart.");
    };
    EXPECT_FALSE(m_supervisor.RestartOnRequest());
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::Schedule), 1);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::User), 0);
    EXPECT_EQ(m_processes.terminated.size(), 1U);
}

TEST_F(SupervisorTest, AStopDuringAPlannedRestartCancelsItsStart) {
    StartAndCapture();
    m_processes.onTerminate = nullptr;  // the console lingers a moment after its process is ended
    ASSERT_TRUE(m_supervisor.RestartAsPlanned(RestartCause::Schedule, "Scheduled restart."));
    m_supervisor.StartStopAction();  // the administrator's stop
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();

    EXPECT_FALSE(m_session.captured);
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_EQ(LogTexts().back(), "Server close by user successful.");
}

TEST_F(SupervisorTest, AStopWhileAPlannedRestartIsToldWinsOverTheRestart) {
    StartAndCapture();
    m_processes.onTerminate = nullptr;
    m_supervisor.SetIncidentObserver([this](SupervisionIncident incident, const std::string& /*text*/) {
        if (incident == SupervisionIncident::ScheduledRestart) {
            m_supervisor.StartStopAction();  // the administrator's stop, while the webhook is told
        }
    });
    EXPECT_FALSE(m_supervisor.RestartAsPlanned(RestartCause::Schedule, "Scheduled restart."));
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();

    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_EQ(m_supervisor.Restarts().RestartCount(RestartCause::Schedule), 0);
}

TEST_F(SupervisorTest, StopByTheUserEndsSupervisionWithoutRestart) {
    StartAndCapture();
    m_windows.Find(m_console.output)->text = "some output";
    m_supervisor.Tick();
    ASSERT_FALSE(m_bridge.MirrorText().empty());

    m_supervisor.StartStopAction();  // the caption reads "Stop Dedicated Server"
    EXPECT_TRUE(m_session.stoppedByUser);
    m_supervisor.Tick();

    EXPECT_EQ(LogTexts().back(), "Server close by user successful.");
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_session.captured);
    EXPECT_FALSE(m_timer.Active());
    EXPECT_TRUE(m_bridge.MirrorText().empty());
    EXPECT_EQ(m_processes.launches.size(), 1U);
}

// A stop before the capture ends the server being started and nothing else: its console, should
// it still appear, is never captured, and no other process is touched.
TEST_F(SupervisorTest, StopBeforeCaptureEndsTheServerBeingStarted) {
    m_processes.onCreate = nullptr;  // a server that has not opened its window yet
    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    m_supervisor.StartStopAction();

    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    const std::vector<std::string> texts = LogTexts();
    EXPECT_THAT(std::vector<std::string>(texts.end() - 2, texts.end()),
                ElementsAre("Process terminated.", "Server close by user successful."));
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
    m_windows.AddServerConsole(kServerPid);
    m_supervisor.Tick();
    EXPECT_FALSE(m_session.captured);
    EXPECT_EQ(m_processes.launches.size(), 1U);
}

// The creation's settle wait serves events: a stop clicked there (a double-click on the button)
// ends the server as soon as it is created, instead of leaving it running unwatched.
TEST_F(SupervisorTest, AStopDuringTheCreationsSettleWaitEndsTheServerJustCreated) {
    m_processes.onCreate = [this](const ProcessLaunch& /*launch*/) {
        m_console = m_windows.AddServerConsole(kServerPid);
        m_supervisor.StartStopAction();
    };
    m_supervisor.StartStopAction();

    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_EQ(LogTexts().back(), "Server close by user successful.");
    EXPECT_THAT(LogTexts(), testing::Not(testing::Contains("Server successfully started.")));
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
    m_supervisor.Tick();
    EXPECT_FALSE(m_session.captured);
}

TEST_F(SupervisorTest, AStopThatCannotEndTheServerLeavesItWatched) {
    StartAndCapture();
    m_processes.terminateResult = TerminateResult::Failed;
    m_supervisor.StartStopAction();
    EXPECT_EQ(LogTexts().back(), "Error terminating process.");
    EXPECT_FALSE(m_session.stoppedByUser);

    m_windows.Find(m_console.console)->hung = true;
    m_supervisor.Tick();
    EXPECT_EQ(LogTexts().back(), "Server doesn't respond [1/8].");
    m_processes.End(kServerPid);
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();
    EXPECT_THAT(LogTexts(), testing::Contains("Server has crashed or exited."));
}

// Two launchers started in the same second each see the other's console with the untagged title;
// each captures, renames and messages only the console of the process it created.
TEST_F(SupervisorTest, CapturesOnlyTheConsoleOfTheProcessItCreated) {
    const FakeWindowSystem::ServerConsole other = m_windows.AddServerConsole(777);
    m_processes.onCreate = nullptr;
    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    EXPECT_FALSE(m_session.captured);

    m_console = m_windows.AddServerConsole(kServerPid);
    m_supervisor.Tick();
    ASSERT_TRUE(m_session.captured);
    EXPECT_EQ(m_session.consoleWindow, m_console.console);
    EXPECT_EQ(m_windows.WindowTitle(other.console), kServerConsoleTitle);
    EXPECT_TRUE(std::none_of(m_windows.messages.begin(), m_windows.messages.end(), [&](const auto& message) {
        return message.window == other.console || message.window == other.input ||
               message.window == other.output;
    }));
    // The other console taking the tag title does not pass for this server's either.
    m_windows.RemoveWindow(m_console.console);
    m_windows.Find(other.console)->title = m_session.consoleTitle;
    m_supervisor.Tick();
    EXPECT_THAT(LogTexts(), testing::Contains("Server has crashed or exited."));
}

// Logging lets events run (the log file's size rule waits): a stop served there, at the capture,
// ends the server, and the steps of the capture still to come are not run against it.
TEST_F(SupervisorTest, AStopWhileTheCaptureLogsLeavesTheRestOfTheCaptureUndone) {
    m_log.SetFileLogging(true);
    m_fields.consoleCores.SelectAll();
    bool stopped = false;
    m_pump.onPass = [&] {
        if (!stopped && m_session.captured) {
            stopped = true;
            m_supervisor.StartStopAction();
        }
    };
    m_supervisor.StartStopAction();
    m_supervisor.Tick();

    ASSERT_TRUE(stopped);
    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_TRUE(LinesSent().empty());
    EXPECT_TRUE(m_processes.setRequests.empty());
    m_supervisor.Tick();
    EXPECT_EQ(LogTexts().back(), "Server close by user successful.");
}

// A console message that runs out its bound is that second's failed probe: neither the next
// message nor the watchdog's next tick waits on the hung server again at once.
TEST_F(SupervisorTest, AnUnansweredConsoleMessageIsThatSecondsFailedProbe) {
    StartAndCapture();
    m_windows.Find(m_console.console)->hung = true;
    const std::size_t before = m_windows.messages.size();
    EXPECT_FALSE(m_bridge.SendConsoleCommand("status"));
    EXPECT_FALSE(m_bridge.SendConsoleCommand("say hello"));
    EXPECT_FALSE(m_bridge.Refresh());
    EXPECT_EQ(m_windows.messages.size(), before + 1);  // the first line's text only

    m_supervisor.Tick();
    EXPECT_EQ(m_windows.messages.size(), before + 1);  // counted, not probed
    EXPECT_EQ(LogTexts().back(), "Server doesn't respond [1/8].");

    m_clock.Advance(kConsoleSilenceMs);
    m_supervisor.Tick();
    EXPECT_EQ(m_windows.messages.back().op, FakeWindowSystem::Op::Probe);
    EXPECT_EQ(LogTexts().back(), "Server doesn't respond [2/8].");
    m_windows.Find(m_console.console)->hung = false;
    m_clock.Advance(kConsoleSilenceMs);
    m_supervisor.Tick();
    EXPECT_TRUE(m_bridge.SendConsoleCommand("status"));
}

// A server that ends before its console appears (a bad configuration, a missing library) would
// otherwise be waited for without end.
TEST_F(SupervisorTest, ServerEndedBeforeItsConsoleAppearedIsReportedAndRestarted) {
    m_processes.onCreate = nullptr;
    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    EXPECT_EQ(LogTexts().back(), "Server successfully started.");

    m_processes.End(m_processes.launchProcessId);
    m_supervisor.Tick();
    const std::vector<std::string> texts = LogTexts();
    EXPECT_THAT(texts, testing::IsSupersetOf({"Server has crashed or exited.", "Server restarting."}));
    EXPECT_EQ(texts.back(), "Server successfully started.");
    EXPECT_EQ(m_processes.launches.size(), 2U);
    EXPECT_TRUE(m_timer.Active());
}

TEST_F(SupervisorTest, PushEndsAtTheFirstMessageTheConsoleDoesNotTakeAndTheWatchdogCounts) {
    int lines = 0;
    m_windows.onEnter = [&](WindowHandle control, const std::string& line) {
        m_windows.Echo(control, line);
        if (++lines == 3) {
            m_windows.Find(m_console.console)->hung = true;
        }
    };
    StartAndCapture();
    EXPECT_THAT(LinesSent(), ElementsAre("set sv_hostname \"My Server Name\"", "set rcon_password \"\"",
                                         "set sv_privateClients 0"));
    const std::vector<FakeWindowSystem::Message> unanswered = m_windows.Unanswered();
    ASSERT_EQ(unanswered.size(), 1U);
    EXPECT_EQ(unanswered[0].op, FakeWindowSystem::Op::SetText);
    EXPECT_EQ(unanswered[0].text, "set sv_maxclients 18");

    m_supervisor.Tick();
    EXPECT_EQ(LogTexts().back(), "Server doesn't respond [1/8].");
}

// A console that does not even take its tag title gets nothing more, is not found by that
// title on the next tick, and is replaced: its process does not stay beside the new server.
TEST_F(SupervisorTest, AConsoleHungAtCaptureIsReplacedByOneServer) {
    m_fields.startHidden = true;
    m_processes.onCreate = [this](const ProcessLaunch& /*launch*/) {
        m_console = m_windows.AddServerConsole(m_processes.launchProcessId);
        m_windows.Find(m_console.console)->hung = m_processes.launches.size() == 1;
    };
    StartAndCapture();
    ASSERT_EQ(m_windows.Unanswered().size(), 1U);
    EXPECT_TRUE(LinesSent().empty());

    m_processes.launchProcessId = kServerPid + 1;
    m_supervisor.Tick();
    EXPECT_THAT(LogTexts(), testing::IsSupersetOf({"Server has crashed or exited.", "Process terminated."}));
    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_EQ(m_processes.running, std::set<std::uint32_t>{kServerPid + 1});
    m_supervisor.Tick();
    EXPECT_TRUE(m_session.captured);
    EXPECT_EQ(LinesSent().back(), "start_map_rotate");
}

TEST_F(SupervisorTest, ARestartedServerWritingTheSameTextStillFillsTheMirror) {
    StartAndCapture();
    m_windows.Find(m_console.output)->text = "]start_map_rotate\r\nStarted, Public IP 203.0.113.7,\r\n";
    m_supervisor.Tick();
    ASSERT_EQ(m_session.publicIp, "203.0.113.7");

    m_processes.End(kServerPid);
    m_windows.RemoveWindow(m_console.console);
    m_supervisor.Tick();  // crashed: restarted
    m_supervisor.Tick();  // captured again
    ASSERT_TRUE(m_session.captured);
    m_windows.Find(m_console.output)->text = "]start_map_rotate\r\nStarted, Public IP 203.0.113.7,\r\n";
    m_supervisor.Tick();
    EXPECT_EQ(m_bridge.MirrorText(), "]start_map_rotate\r\nStarted, Public IP 203.0.113.7,\r\n");
    EXPECT_EQ(m_session.publicIp, "203.0.113.7");
}

// The pause before a restart serves events: a stop or the program's close there ends the
// supervision; no server is started then or later.
struct PauseCase {
    const char* name;
    bool crashed;  // the console vanished; else it stopped answering
    bool closing;  // the program closes; else the start/stop button is pressed
};

class RestartPauseTest : public SupervisorTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(RestartPauseTest, AStopOrCloseDuringThePauseCancelsTheRestart) {
    m_session.respondTries = 1;
    StartAndCapture();
    if (GetParam().crashed) {
        m_processes.End(kServerPid);
        m_windows.RemoveWindow(m_console.console);
    } else {
        m_windows.Find(m_console.console)->hung = true;
    }
    std::vector<std::string> captionsInPause;
    m_pump.onPass = [&] {
        captionsInPause.push_back(m_display.startStopCaption);
        if (captionsInPause.size() == 1) {
            GetParam().closing ? m_supervisor.Shutdown() : m_supervisor.StartStopAction();
        }
    };
    m_supervisor.Tick();

    ASSERT_FALSE(captionsInPause.empty());
    EXPECT_EQ(captionsInPause.front(), kStopServerCaption);
    EXPECT_EQ(LogTexts().back(), "Server close by user successful.");
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
    m_supervisor.Tick();
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_TRUE(m_processes.running.empty());
}

INSTANTIATE_TEST_SUITE_P(Pauses, RestartPauseTest,
                         testing::Values(PauseCase{"StopAfterCrash", true, false},
                                         PauseCase{"StopAfterFailedProbes", false, false},
                                         PauseCase{"CloseAfterCrash", true, true},
                                         PauseCase{"CloseAfterFailedProbes", false, true}),
                         [](const testing::TestParamInfo<PauseCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(SupervisorTest, AStopBetweenTheTriesEndsTheStart) {
    m_processes.createSucceeds = false;
    m_pump.onPass = [this] {
        if (m_processes.launches.size() == 1) {
            m_supervisor.StartStopAction();
        }
    };
    m_supervisor.StartStopAction();
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_THAT(LogTexts(), ElementsAre("Server failed to start [1/3]."));
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
}

// A creation that waits (for Wine to start, serving events) and gives up when a stop or the
// program's close comes meanwhile: the start ends there, and nothing is reported as failed.
class StopWhileCreatingTest : public SupervisorTest, public testing::WithParamInterface<bool> {};

TEST_P(StopWhileCreatingTest, EndsTheStartQuietly) {
    const bool closing = GetParam();
    m_processes.createSucceeds = false;
    m_processes.whileCreating = [this, closing] {
        if (closing) {
            m_supervisor.Shutdown();
        } else {
            m_supervisor.StartStopAction();
        }
    };
    m_supervisor.StartStopAction();
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_THAT(LogTexts(), testing::IsEmpty());
    EXPECT_EQ(m_display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_timer.Active());
}

INSTANTIATE_TEST_SUITE_P(Requests, StopWhileCreatingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Close" : "Stop");
                         });

TEST_F(SupervisorTest, ClosingBeforeTheConsoleIsCapturedEndsTheLaunchedServer) {
    m_processes.onCreate = nullptr;  // its console is not open yet
    m_supervisor.StartStopAction();
    m_supervisor.Tick();
    m_supervisor.Shutdown();
    EXPECT_EQ(m_processes.terminated, std::vector<std::uint32_t>{kServerPid});
    EXPECT_EQ(LogTexts().back(), "Process terminated.");
    EXPECT_FALSE(m_timer.Active());
    m_supervisor.StartStopAction();
    EXPECT_EQ(m_processes.launches.size(), 1U);
}

TEST_F(SupervisorTest, LimitOfZeroNeverRestartsAndTheCountStopsAtItsMaximum) {
    m_session.respondTries = 0;
    StartAndCapture();
    m_windows.Find(m_console.console)->hung = true;
    m_session.noResponseCount = std::numeric_limits<std::int16_t>::max() - 1;
    m_supervisor.Tick();
    m_supervisor.Tick();
    EXPECT_EQ(m_session.noResponseCount, std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(m_processes.launches.size(), 1U);
    EXPECT_THAT(LogTexts().back(), HasSubstr("/0]."));
}

TEST_F(SupervisorTest, ProbeLooksOnlyAtTheTaggedWindowOfTheServersProcess) {
    StartAndCapture();
    // Another server's console with the untagged title, and a window of another process that
    // carries the tag title, both hung: neither counts.
    m_windows.AddServerConsole(777);
    const WindowHandle impostor = m_windows.AddWindow(kServerConsoleClass, m_session.consoleTitle, 778);
    m_windows.Find(impostor)->hung = true;
    EXPECT_TRUE(m_supervisor.ServerResponds());
    m_windows.Find(m_console.console)->hung = true;
    EXPECT_FALSE(m_supervisor.ServerResponds());
}

}  // namespace
}  // namespace zembrock
