// The watchdog and the console bridge against the real stand-in server: real processes, real
// console windows, the real 3000 ms probe bound and the real pauses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#ifndef _WIN32
#include <csignal>
#endif

#include "console/status_parser.h"
#include "core/console_value.h"
#include "core/pumped_wait.h"
#include "messages/message_profiles.h"
#include "messages/message_rotation.h"
#include "server/server_automation.h"
#include "server/supervision_metrics.h"
#include "support/eventually.h"
#include "support/fake_timer.h"
#include "support/fake_web_post.h"
#include "support/standin_fixture.h"

namespace zembrock {
namespace {

using testing::HasSubstr;

// The settings the push must deliver differ from the configuration file's.
class SupervisionTest : public test::StandinFixture {
protected:
    void SetUp() override {
        StandinFixture::SetUp();
        m_server->fields.hostName = "Night Ops";
    }

    // What the status endpoint would serve of this supervision now.
    SupervisionSnapshot Snapshot() const {
        return TakeSnapshot(SnapshotSources{"Night", m_server->session, m_server->display, m_server->fields,
                                            m_server->supervisor.Restarts(), m_server->console.MirrorText(),
                                            "127.0.0.1", m_server->clock.NowMs(), std::nullopt});
    }
    // Asks the server for its players and watches until the snapshot holds `count` of them.
    bool PlayersComeToBe(std::size_t count) {
        return m_server->console.SendConsoleCommand("status") &&
               m_server->RunWatchdog([&] { return Snapshot().players.size() == count; }, 5);
    }

    // Whether the console mirror comes to show the text: the server prints what it was sent
    // when it gets round to it, which a busy machine puts off.
    bool MirrorComesToShow(const std::string& text) {
        return test::Eventually([&] {
            m_server->console.Refresh();
            return m_server->console.MirrorText().find(text) != std::string::npos;
        });
    }
};

TEST_F(SupervisionTest, CapturesTagsPushesAndMirrorsTheConsole) {
    CoreList& cores = m_server->fields.consoleCores;
    cores.ClearSelection();
    cores.selected.at(0) = true;
    StartAndCapture();

    EXPECT_THAT(m_server->session.consoleTitle, testing::StartsWith("#"));
    EXPECT_EQ(m_server->windows->WindowTitle(m_server->session.consoleWindow),
              m_server->session.consoleTitle);
    EXPECT_EQ(m_server->windows->FindWindow(kServerConsoleClass, kServerConsoleTitle), 0U);
    EXPECT_TRUE(m_server->Logged("Server window captured."));
    // The console's processor choice is applied to the captured server.
    const auto affinity = m_server->processes->ReadAffinity(m_server->session.consoleProcessId);
    ASSERT_TRUE(affinity.has_value());
    EXPECT_EQ(affinity->process, 1U);

    // The push emptied the output before starting the rotation, which names the selected list.
    ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->session.publicIp.empty(); }, 5));
    EXPECT_THAT(m_server->console.MirrorText(), testing::StartsWith("]start_map_rotate"));
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("Starting map rotation \"night\""));
    EXPECT_EQ(m_server->session.publicIp, "203.0.113.7");
    EXPECT_THAT(m_server->session.remoteInfo,
                testing::EndsWith("|" + m_server->fields.masterPort + "|203.0.113.7"));

    // The settings arrived: the server shows the host name the push set, not the config's.
    m_server->console.Send("sv_hostname");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("\"sv_hostname\" is:\"Night Ops^7\""));
    m_server->console.Send("status");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("]status"));
}

// A host name that closes its quotes and runs "quit": sent, it would end the server. It stays
// out, the server runs on with its own host name, and the rest of the push still arrives.
TEST_F(SupervisionTest, AValueThatWouldEndItsCommandNeverRunsACommandOfItsOwn) {
    m_server->fields.hostName = "Evil\" ; quit ; echo \"x";
    m_server->fields.maxClients = "12";
    StartAndCapture();
    ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->session.publicIp.empty(); }, 5));
    EXPECT_TRUE(
        m_server->Logged("Not sent to the server: " +
                         ConsoleValueProblem("Server Name", m_server->fields.hostName, ValueKind::Quoted) +
                         " Then restart the server to send it."));
    EXPECT_FALSE(m_server->Logged("Server has crashed or exited."));
    EXPECT_TRUE(m_server->supervisor.ServerResponds());
    m_server->console.Send("sv_hostname");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("\"sv_hostname\" is:\"From Config^7\""));
    m_server->console.Send("sv_maxclients");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("\"sv_maxclients\" is:\"12^7\""));

    // The console cuts a line where the game's does: at ";" outside quotes, never inside them.
    m_server->console.Send("set sv_hostname \"Clan; EU\"; set sv_maxclients 4");
    m_server->console.Send("sv_hostname");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("\"sv_hostname\" is:\"Clan; EU^7\""));
    m_server->console.Send("sv_maxclients");
    EXPECT_THAT(m_server->console.MirrorText(), HasSubstr("\"sv_maxclients\" is:\"4^7\""));
}

TEST_F(SupervisionTest, RotationBroadcastsOnScheduleAndTheServerEchoesIt) {
    StartAndCapture();
    MessageProfiles messages(m_game.Path());
    for (const char* text : {"^1Welcome", "Visit our forum"}) {
        messages.SetEditMessage(text);
        messages.SetEditDelay("2");
        messages.AddNew(m_dialogs);
    }
    test::FakeTimer rotationTimer;
    MessageRotation rotation(messages, RotationPorts{m_server->session, m_server->console, rotationTimer,
                                                     m_server->log, m_dialogs});
    rotation.StartRotation();
    ASSERT_TRUE(rotation.Running());
    for (int second = 0; second < 4; ++second) {
        rotation.Tick();
    }
    ASSERT_TRUE(MirrorComesToShow("console: Visit our forum")) << m_server->console.MirrorText();
    const std::string& mirror = m_server->console.MirrorText();
    const std::size_t first = mirror.find("]say ^1Welcome");
    const std::size_t second = mirror.find("]say Visit our forum");
    ASSERT_NE(first, std::string::npos) << mirror;
    ASSERT_NE(second, std::string::npos) << mirror;
    EXPECT_LT(first, second);
}

TEST_F(SupervisionTest, HungServerIsRestartedAfterTheFailedProbes) {
    m_server->session.respondTries = 2;
    StartAndCapture();
    const std::uint32_t firstProcess = m_server->session.consoleProcessId;

    m_server->console.SendConsoleCommand("hang");
    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->Logged("Server doesn't respond."); }, 4));
    EXPECT_TRUE(m_server->Logged("Server doesn't respond [1/2]."));
    EXPECT_TRUE(m_server->Logged("Server restarting."));
    EXPECT_TRUE(m_server->Logged("Process terminated."));

    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->session.captured; }, 10));
    EXPECT_NE(m_server->session.consoleProcessId, firstProcess);
}

TEST_F(SupervisionTest, CrashedServerIsReportedAndRestarted) {
    StartAndCapture();
    const std::uint32_t firstProcess = m_server->session.consoleProcessId;
    ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->session.publicIp.empty(); }, 5));

    m_server->console.SendConsoleCommand("crash");
    ASSERT_TRUE(
        m_server->RunWatchdog([this] { return m_server->Logged("Server has crashed or exited."); }, 5));
    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->session.captured; }, 10));
    EXPECT_NE(m_server->session.consoleProcessId, firstProcess);
    // The new server writes what the last one wrote, byte for byte: the mirror shows it all the
    // same, and the address is picked up again.
    ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->session.publicIp.empty(); }, 5));
    EXPECT_THAT(m_server->console.MirrorText(), testing::StartsWith("]start_map_rotate"));
}

TEST_F(SupervisionTest, TheStatusLosesAKickedPlayerAndTheMetricsCountAKilledServerAsACrash) {
    StartAndCapture();
    ASSERT_TRUE(PlayersComeToBe(4));
    const std::vector<PlayerRow> rows = ParseStatusMirror(m_server->console.MirrorText());
    ASSERT_EQ(rows.size(), 4U);
    const std::string kicked = "\"name\":" + JsonStringOfAnsi(rows.front().player);
    EXPECT_THAT(RenderStatusJson(Snapshot()), HasSubstr(kicked));

    ASSERT_TRUE(m_server->console.SendConsoleCommand("clientkick " + rows.front().id));
    ASSERT_TRUE(PlayersComeToBe(3));
    EXPECT_THAT(RenderStatusJson(Snapshot()), testing::Not(HasSubstr(kicked)));
    EXPECT_THAT(RenderMetrics(Snapshot()), HasSubstr("\nzembrock_players_online{profile=\"Night\"} 3\n"));
    EXPECT_THAT(RenderMetrics(Snapshot()), HasSubstr("\nzembrock_server_up{profile=\"Night\"} 1\n"));

    const std::uint32_t firstProcess = m_server->session.consoleProcessId;
    ASSERT_EQ(m_server->processes->Terminate(firstProcess), TerminateResult::Terminated);
    ASSERT_TRUE(m_server->RunWatchdog(
        [this, firstProcess] {
            return m_server->session.captured && m_server->session.consoleProcessId != firstProcess;
        },
        15));
    const std::string metrics = RenderMetrics(Snapshot());
    EXPECT_THAT(metrics, HasSubstr("\nzembrock_restarts_total{profile=\"Night\",cause=\"crash\"} 1\n"));
    EXPECT_THAT(metrics, HasSubstr("\nzembrock_restarts_total{profile=\"Night\",cause=\"hang\"} 0\n"));
    EXPECT_THAT(RenderStatusJson(Snapshot()), HasSubstr(R"("cause":"crash"})"));
}

TEST_F(SupervisionTest, AStopDuringTheRestartPauseLeavesNoServerRunning) {
    StartAndCapture();
    m_server->console.SendConsoleCommand("crash");
    bool pressed = false;
    m_server->pump.onPass = [&] {
        if (!pressed && m_server->Logged("Server restarting.")) {
            pressed = true;
            EXPECT_EQ(m_server->display.startStopCaption, kStopServerCaption);
            m_server->supervisor.StartStopAction();
        }
    };
    ASSERT_TRUE(
        m_server->RunWatchdog([this] { return m_server->Logged("Server close by user successful."); }, 5));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(m_server->display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    // Longer than a new server would take to open its console.
    m_server->clock.SleepMs(1500);
    EXPECT_EQ(m_server->windows->FindWindow(kServerConsoleClass, kServerConsoleTitle), 0U);
}

// A server that opens its console late.
class SlowConsoleTest : public SupervisionTest {
protected:
    void SetUp() override {
        SetStandinOptions("--window-delay-ms 3500");
        SupervisionTest::SetUp();
    }
};

TEST_F(SlowConsoleTest, ClosingWhileTheConsoleOpensEndsTheServer) {
    m_server->supervisor.StartStopAction();
    ASSERT_TRUE(m_server->watchdogTimer.Active());
    m_server->supervisor.Shutdown();
    EXPECT_TRUE(m_server->Logged("Process terminated."));
    m_server->clock.SleepMs(2500);
    EXPECT_EQ(m_server->windows->FindWindow(kServerConsoleClass, kServerConsoleTitle), 0U);
}

// A stop clicked before the console opened (a double-click on the button) ends the server being
// started: no console ever appears to be captured and left unwatched.
TEST_F(SlowConsoleTest, AStopBeforeTheConsoleOpensEndsTheServerBeingStarted) {
    m_server->supervisor.StartStopAction();
    ASSERT_TRUE(m_server->watchdogTimer.Active());
    m_server->supervisor.StartStopAction();
    EXPECT_TRUE(m_server->Logged("Process terminated."));
    EXPECT_TRUE(m_server->Logged("Server close by user successful."));
    EXPECT_EQ(m_server->display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    m_server->clock.SleepMs(2500);
    EXPECT_EQ(m_server->windows->FindWindow(kServerConsoleClass, kServerConsoleTitle), 0U);
}

#ifndef _WIN32
// Stops the server's process the moment its capture is logged, as SIGSTOP from outside would.
class FreezeAtCapture final : public EventLogObserver {
public:
    FreezeAtCapture(const ServerSession& session, std::function<pid_t(std::uint32_t)> linuxProcessOf)
        : m_session(session), m_linuxProcessOf(std::move(linuxProcessOf)) {}
    void EntryAppended(const LogEntry& entry) override {
        if (entry.text == "Server window captured." && frozenProcess == 0) {
            frozenProcess = m_session.consoleProcessId;
            frozenLinuxProcess = m_linuxProcessOf(frozenProcess);
            if (frozenLinuxProcess != 0) {
                kill(frozenLinuxProcess, SIGSTOP);
            }
        }
    }
    void FileLoggingChanged() override {}

    std::uint32_t frozenProcess = 0;  // as the ports name it
    pid_t frozenLinuxProcess = 0;

private:
    const ServerSession& m_session;
    std::function<pid_t(std::uint32_t)> m_linuxProcessOf;
};

TEST_F(SupervisionTest, AServerFrozenRightAfterCaptureHoldsTheWindowForOneTimeOutAndIsRestarted) {
    m_server->session.respondTries = 2;
    FreezeAtCapture freezer(m_server->session,
                            [this](std::uint32_t process) { return LinuxProcessOf(process); });
    m_server->log.SetObserver(&freezer);
    m_server->supervisor.StartStopAction();
    std::uint32_t captureTickMs = 0;
    for (int tick = 0; tick < 10 && !m_server->session.captured; ++tick) {
        PumpedWait(m_server->clock, m_server->pump,
                   static_cast<std::int32_t>(m_server->watchdogTimer.IntervalMs()));
        const std::uint32_t start = m_server->clock.NowMs();
        m_server->supervisor.Tick();
        captureTickMs = m_server->clock.NowMs() - start;
    }
    ASSERT_TRUE(m_server->session.captured);
    ASSERT_NE(freezer.frozenProcess, 0U);
    ASSERT_NE(freezer.frozenLinuxProcess, 0);
    // The push gave up at its first message: one time-out, not one per command.
    EXPECT_LT(captureTickMs, kWindowMessageTimeoutMs + 1500);

    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->Logged("Server doesn't respond."); }, 4));
    EXPECT_TRUE(m_server->Logged("Server doesn't respond [1/2]."));
    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->session.captured; }, 10));
    EXPECT_NE(m_server->session.consoleProcessId, freezer.frozenProcess);
    EXPECT_EQ(m_server->processes->Terminate(freezer.frozenProcess), TerminateResult::NotFound);
    // The frozen process itself is gone, not merely forgotten: the one server left is the new one.
    const pid_t running = LinuxProcessOf(m_server->session.consoleProcessId);
    EXPECT_NE(running, 0);
    EXPECT_NE(running, freezer.frozenLinuxProcess);
    m_server->log.SetObserver(nullptr);
}

// A console message that a frozen server leaves unanswered is that second's failed probe: the
// watchdog's next tick counts it without waiting on the server again, so the window is held for
// one time-out, not two in a row.
TEST_F(SupervisionTest, AMessageToAFrozenServerIsThatSecondsFailedProbe) {
    StartAndCapture();
    const pid_t server = LinuxProcessOf(m_server->session.consoleProcessId);
    ASSERT_NE(server, 0);
    kill(server, SIGSTOP);
    EXPECT_FALSE(m_server->console.SendConsoleCommand("status"));

    const std::uint32_t start = m_server->clock.NowMs();
    m_server->supervisor.Tick();
    EXPECT_LT(m_server->clock.NowMs() - start, kWindowMessageTimeoutMs / 2);
    EXPECT_TRUE(m_server->Logged("Server doesn't respond [1/8]."));
    kill(server, SIGCONT);
}
#endif

// Two launchers started in the same moment in one game folder (two profiles): each captures, renames and
// pushes its settings into the server it created, never into the other's, though both consoles carry the same
// title when the watchdogs first look.
TEST_F(SupervisionTest, TwoSupervisorsStartedTogetherEachCaptureTheirOwnServer) {
    harness::SupervisionHarness other("Other control panel", ServerPorts());
    other.fields.hostName = "Day Ops";
    // One supervisor per profile: the two launchers run two profiles of the folder.
    m_server->supervisor.SetProfileNameSource([] { return std::string("night"); });
    other.supervisor.SetProfileNameSource([] { return std::string("day"); });
    m_server->supervisor.StartStopAction();
    other.supervisor.StartStopAction();
    ASSERT_TRUE(m_server->watchdogTimer.Active());
    ASSERT_TRUE(other.watchdogTimer.Active());
    const auto tickBoth = [&] {
        PumpedWait(m_server->clock, m_server->pump,
                   static_cast<std::int32_t>(m_server->watchdogTimer.IntervalMs()));
        // The later launcher looks first: the first console it finds is the other server's.
        other.supervisor.Tick();
        m_server->supervisor.Tick();
    };
    for (int tick = 0; tick < 10 && !(m_server->session.captured && other.session.captured); ++tick) {
        tickBoth();
    }
    ASSERT_TRUE(m_server->session.captured);
    ASSERT_TRUE(other.session.captured);
    EXPECT_NE(m_server->session.consoleProcessId, other.session.consoleProcessId);
    EXPECT_EQ(m_server->windows->WindowTitle(m_server->session.consoleWindow),
              m_server->session.consoleTitle);
    EXPECT_EQ(other.windows->WindowTitle(other.session.consoleWindow), other.session.consoleTitle);
    for (harness::SupervisionHarness* supervision : {m_server.get(), &other}) {
        supervision->console.Send("sv_hostname");
        EXPECT_THAT(supervision->console.MirrorText(),
                    HasSubstr("\"sv_hostname\" is:\"" + supervision->fields.hostName + "^7\""));
    }
    // Neither takes the other's title change for a crash.
    tickBoth();
    tickBoth();
    EXPECT_FALSE(m_server->Logged("Server has crashed or exited."));
    EXPECT_FALSE(other.Logged("Server has crashed or exited."));
    other.supervisor.Shutdown();
}

TEST_F(SupervisionTest, UserStopEndsTheServerWithoutRestart) {
    StartAndCapture();
    const std::uint32_t process = m_server->session.consoleProcessId;
    const WindowHandle window = m_server->session.consoleWindow;

    m_server->supervisor.StartStopAction();
    EXPECT_TRUE(m_server->Logged("Process terminated."));
    ASSERT_TRUE(
        m_server->RunWatchdog([this] { return m_server->Logged("Server close by user successful."); }, 3));
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    EXPECT_EQ(m_server->display.startStopCaption, kStartServerCaption);
    EXPECT_EQ(m_server->processes->Terminate(process), TerminateResult::NotFound);
    EXPECT_EQ(m_server->windows->OwnerProcessId(window), 0U);
}

// The administrator's opt-in automation over the real stand-in, wired to the supervision as the
// program wires it; the time of day is the test's, the webhook a fake.
class AutomationTest : public SupervisionTest {
protected:
    void SetUp() override {
        SupervisionTest::SetUp();
        m_automation = std::make_unique<ServerAutomation>(
            ServerAutomationModels{m_server->supervisor, m_server->console, m_server->log, m_server->fields},
            m_posts, [this] { return m_now; });
        m_server->supervisor.SetCaptureHooks([this] { m_automation->ServerCaptured(); },
                                             [this] { m_automation->ServerLost(); });
        m_server->supervisor.SetIncidentObserver(
            [this](SupervisionIncident /*incident*/, const std::string& text) { m_automation->Tell(text); });
    }

    void Apply(const SupervisionOptions& options) {
        m_automation->Apply(options);
        ASSERT_EQ(m_automation->Problem(), "");
    }

    int LoggedCount(const std::string& text) const {
        const std::vector<LogEntry>& entries = m_server->log.Entries();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&text](const LogEntry& entry) { return entry.text == text; }));
    }

    // The chat service answers every post; the notifier posts each one once the one before it
    // is answered.
    void AnswerPosts() {
        for (std::size_t i = 0; i < m_posts.posts.size(); ++i) {
            m_posts.Finish(i);
        }
    }

    std::time_t m_now = 1'800'000'000;
    test::FakeWebPost m_posts;
    std::unique_ptr<ServerAutomation> m_automation;
};

TEST_F(AutomationTest, AScheduledRestartWarnsThePlayersInOrderThenStopsAndStartsTheServer) {
    SupervisionOptions options;
    options.restartEveryHours = "1";
    options.webhookUrl = "http://127.0.0.1:9/hook";
    Apply(options);
    const std::time_t start = m_now;
    StartAndCapture();
    ASSERT_EQ(m_automation->PlannedRestart(), start + 3600);
    const std::uint32_t firstProcess = m_server->session.consoleProcessId;

    for (const int minute : {50, 55, 59}) {
        m_now = start + minute * 60;
        m_automation->Tick();
    }
    ASSERT_TRUE(MirrorComesToShow("]say \"The server restarts in 1 minute.\""))
        << m_server->console.MirrorText();
    const std::string mirror = m_server->console.MirrorText();
    const std::size_t ten = mirror.find("]say \"The server restarts in 10 minutes.\"");
    const std::size_t five = mirror.find("]say \"The server restarts in 5 minutes.\"");
    const std::size_t one = mirror.find("]say \"The server restarts in 1 minute.\"");
    ASSERT_NE(ten, std::string::npos) << mirror;
    ASSERT_NE(five, std::string::npos) << mirror;
    ASSERT_NE(one, std::string::npos) << mirror;
    EXPECT_LT(ten, five);
    EXPECT_LT(five, one);
    EXPECT_EQ(m_server->session.consoleProcessId, firstProcess) << "warnings only, no restart yet";

    m_now = start + 3600;
    m_automation->Tick();
    ASSERT_TRUE(m_server->RunWatchdog(
        [&] { return m_server->session.captured && m_server->session.consoleProcessId != firstProcess; },
        10));
    EXPECT_TRUE(m_server->Logged("Server close by user successful."));
    EXPECT_FALSE(m_server->Logged("Server has crashed or exited."));
    EXPECT_EQ(m_server->processes->Terminate(firstProcess), TerminateResult::NotFound);
    EXPECT_EQ(m_automation->PlannedRestart(), m_now + 3600) << "the new server's restart is planned";
    ASSERT_EQ(m_posts.posts.size(), 1U);
    EXPECT_THAT(m_posts.posts[0].body, HasSubstr("Night Ops: Scheduled restart"));
}

// A server that crashes soon after every start.
class CrashLoopTest : public AutomationTest {
protected:
    void SetUp() override {
        SetStandinOptions("--crash-after-ms 1500");
        AutomationTest::SetUp();
    }
};

TEST_F(CrashLoopTest, TheGuardStopsRestartingAtTheThirdCrashAndLeavesNoServer) {
    SupervisionOptions options;
    options.crashLoopGuard = true;
    options.crashLoopCrashes = "3";
    options.crashLoopMinutes = "10";
    options.webhookUrl = "http://127.0.0.1:9/hook";
    Apply(options);

    m_server->supervisor.StartStopAction();
    ASSERT_TRUE(m_server->RunWatchdog([this] { return !m_server->display.loopStopNotice.empty(); }, 60));
    EXPECT_EQ(LoggedCount("Server successfully started."), 3);
    EXPECT_EQ(LoggedCount("Server has crashed or exited."), 3);
    EXPECT_EQ(m_server->log.Entries().back().colour, kLogFailure);
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    EXPECT_EQ(m_server->display.startStopCaption, kStartServerCaption);
    EXPECT_THAT(m_server->display.restartCounter, testing::StartsWith("Restarts since start-up: 2 (last "));
    m_server->clock.SleepMs(500);
    EXPECT_EQ(m_server->windows->FindWindow(kServerConsoleClass, kServerConsoleTitle), 0U);
    // Three crashes and the stop, each told once and in that order.
    AnswerPosts();
    ASSERT_EQ(m_posts.posts.size(), 4U);
    EXPECT_THAT(m_posts.posts[3].body, HasSubstr("not restarted"));
}

}  // namespace
}  // namespace zembrock
