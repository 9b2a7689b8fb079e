// The forwarding backend of the window and process ports, driven through a real bridge process:
// the bridge's Linux form serving this system's backends, with the stand-in server started,
// found, messaged and ended through it; then fake bridges that hang, die, close their input or
// answer what was not asked. Last, the X display a Windows server needs, with a real Xvfb.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console_bridge.h"
#include "console_harness/supervision_harness.h"
#include "core/program_folder.h"
#include "core/pumped_wait.h"
#include "platform/posix/bridge_client.h"
#include "platform/posix/bridge_ports.h"
#include "platform/posix/child_process.h"
#include "platform/posix/x_display.h"
#include "platform/processes.h"
#include "platform/server_backend.h"
#include "platform/window_system.h"
#include "server/server_supervisor.h"
#include "support/eventually.h"
#include "support/piped_child.h"
#include "support/standin_fixture.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;
using ::testing::HasSubstr;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kConsoleClass = "IW5 WinConsole";
const std::string kServerTitle = "Call of Duty\xAE: Modern Warfare\xAE 3 Dedicated Server";
// What a forwarded call may take beyond its bound: the scheduler of a machine whose cores are
// all busy. Half the bound of the calls that must fail at once (3 s and the 2 s margin), so one
// that waits out its bound is never taken for one that failed at once.
constexpr milliseconds kLateness{2500};
// How long a bridge just started may take to give its first answer: a shell or the bridge's own
// start on a loaded machine. The tests that measure a call's bound use a bridge without it.
constexpr std::uint32_t kStartAllowanceMs = 30000;

template <typename Call>
milliseconds ElapsedOf(Call call) {
    const auto start = SteadyClock::now();
    call();
    return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start);
}

bool Alive(pid_t pid) {
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// The ports over a client of the given bridge command, and the events the client told.
struct Forwarding {
    explicit Forwarding(std::vector<std::string> command, std::uint32_t startAllowanceMs = 0)
        : client(std::make_shared<BridgeClient>(BridgeLaunch{.command = std::move(command),
                                                             .workingFolder = {},
                                                             .environment = {},
                                                             .startAllowanceMs = startAllowanceMs},
                                                [this](BridgeEvent event) { events.push_back(event); })),
          windows(BridgeWindowSystem(client)),
          processes(BridgeProcesses(client)) {}

    std::vector<BridgeEvent> events;
    std::shared_ptr<BridgeClient> client;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<Processes> processes;
};

// A private windows folder (the bridge and the stand-in inherit it through the environment), a
// game folder with the stand-in as Zembrock_dedicated.exe, and the ports over the native bridge
// next to this system's own backends, which see the same windows.
class BridgeTest : public ::testing::Test {
protected:
    struct Console {
        WindowHandle window = 0;
        WindowHandle input = 0;
        WindowHandle output = 0;
        std::uint32_t processId = 0;
    };

    void SetUp() override {
        setenv("ZEMBROCK_WINDOWS_DIR", m_windowsFolder.Path().c_str(), 1);
        fs::create_directories(m_game / "players2");
        fs::create_directories(m_game / "main");
        WriteFile(m_game / "players2" / "server.cfg", "set sv_hostname \"Over The Bridge\"\r\n");
        fs::create_symlink(ZEMBROCK_STANDIN_SERVER, m_game / "Zembrock_dedicated.exe");
        m_direct = SystemWindowSystem();
        m_bridge =
            std::make_unique<Forwarding>(std::vector<std::string>{ZEMBROCK_WINBRIDGE}, kStartAllowanceMs);
    }

    void TearDown() override {
        if (m_console.processId != 0) {
            SystemProcesses()->Terminate(m_console.processId);
        }
        m_bridge.reset();
        unsetenv("ZEMBROCK_WINDOWS_DIR");
    }

    // Starts the stand-in through the bridge and finds its console through the bridge.
    Console Start() {
        const std::optional<std::uint32_t> created = m_bridge->processes->CreateProcess(ProcessLaunch{
            .commandLine = "Zembrock_dedicated.exe +set sv_config server.cfg --quit-after-ms 60000 "
                           "--window-delay-ms 0",
            .workingFolder = m_game.Path(),
            .settleWaitMs = 100});
        EXPECT_TRUE(created.has_value());
        EXPECT_TRUE(test::Eventually([&] {
            return (m_console.window = m_bridge->windows->FindWindow(kConsoleClass, kServerTitle));
        })) << "no console window";
        m_console.processId = m_bridge->windows->OwnerProcessId(m_console.window);
        EXPECT_EQ(std::optional<std::uint32_t>(m_console.processId), created);
        m_console.input = m_bridge->windows->FindChild(m_console.window, "Edit", "");
        m_console.output = m_bridge->windows->NextSibling(m_console.input);
        return m_console;
    }

    TempFolder m_windowsFolder;
    TempFolder m_game;
    std::unique_ptr<WindowSystem> m_direct;
    std::unique_ptr<Forwarding> m_bridge;
    Console m_console;
};

TEST_F(BridgeTest, LookupsAnswerAsTheSystemsOwnBackend) {
    const Console console = Start();
    ASSERT_NE(console.window, 0U);
    ASSERT_NE(console.input, 0U);
    ASSERT_NE(console.output, 0U);

    struct Lookup {
        const char* name;
        std::function<std::uint32_t(WindowSystem&)> call;
    };
    const std::vector<Lookup> lookups = {
        {"console by class and title",
         [](WindowSystem& w) { return w.FindWindow(kConsoleClass, kServerTitle); }},
        {"another title", [](WindowSystem& w) { return w.FindWindow(kConsoleClass, "Call of Duty"); }},
        {"input line", [&](WindowSystem& w) { return w.FindChild(console.window, "Edit", ""); }},
        {"named child", [&](WindowSystem& w) { return w.FindChild(console.window, "Edit", "input"); }},
        {"output after input", [&](WindowSystem& w) { return w.NextSibling(console.input); }},
        {"nothing after output", [&](WindowSystem& w) { return w.NextSibling(console.output); }},
        {"owner of the window", [&](WindowSystem& w) { return w.OwnerProcessId(console.window); }},
        {"owner of a control", [&](WindowSystem& w) { return w.OwnerProcessId(console.output); }},
        {"owner of no window", [](WindowSystem& w) { return w.OwnerProcessId(0); }},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(lookup.call(*m_bridge->windows), lookup.call(*m_direct));
    }
    EXPECT_EQ(m_bridge->windows->TopLevelWindows(), std::vector<WindowHandle>{console.window});
    EXPECT_EQ(m_bridge->windows->WindowTitle(console.window), kServerTitle);
    EXPECT_EQ(m_bridge->windows->WindowTitle(0), "");
    EXPECT_TRUE(m_bridge->events.empty());
}

TEST_F(BridgeTest, ConsoleIsRetitledTypedIntoReadProbedAndHidden) {
    const Console console = Start();
    ASSERT_NE(console.window, 0U);
    WindowSystem& windows = *m_bridge->windows;

    // The 8-bit title crosses both pipes unchanged, and the system sees the new title.
    const std::string tag = "#007 Started at: 12/12/2026 21:00:00 \xAE";
    ASSERT_TRUE(windows.SetText(console.window, tag));
    EXPECT_EQ(windows.WindowTitle(console.window), tag);
    EXPECT_EQ(m_direct->FindWindow(kConsoleClass, tag), console.window);

    ASSERT_TRUE(windows.SetText(console.output, ""));
    ASSERT_TRUE(windows.SetText(console.input, "sv_hostname"));
    ASSERT_TRUE(windows.PressEnter(console.input));
    const std::optional<std::string> printed = windows.ReadText(console.output);
    ASSERT_TRUE(printed.has_value());
    EXPECT_THAT(*printed, HasSubstr("]sv_hostname\r\n"));
    EXPECT_THAT(*printed, HasSubstr("Over The Bridge"));
    EXPECT_EQ(windows.ReadText(console.input), "");

    EXPECT_TRUE(windows.Probe(console.window, kWindowMessageTimeoutMs));
    EXPECT_TRUE(windows.Show(console.window, false));
    EXPECT_TRUE(windows.Show(console.window, true));
    EXPECT_FALSE(windows.SetText(console.window + 7, "no such window"));
    EXPECT_EQ(windows.ReadText(console.window + 7), std::nullopt);
    EXPECT_TRUE(m_bridge->events.empty());
}

// A server that does not answer is no bridge that does not answer: the call fails within its
// own bound and the bridge stays.
TEST_F(BridgeTest, FrozenServerFailsMessagesWithinTheirBoundsWithoutReplacingTheBridge) {
    const Console console = Start();
    ASSERT_NE(console.processId, 0U);
    const pid_t bridge = m_bridge->client->ProcessId();
    ASSERT_EQ(kill(static_cast<pid_t>(console.processId), SIGSTOP), 0);

    bool answered = true;
    EXPECT_LT(ElapsedOf([&] { answered = m_bridge->windows->Probe(console.window, 300); }),
              milliseconds(300 + kBridgeMarginMs) + kLateness);
    EXPECT_FALSE(answered);
    std::optional<std::string> text;
    EXPECT_LT(ElapsedOf([&] { text = m_bridge->windows->ReadText(console.output); }),
              milliseconds(kWindowMessageTimeoutMs + kBridgeMarginMs) + kLateness);
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(m_bridge->windows->FindWindow(kConsoleClass, kServerTitle), console.window);

    ASSERT_EQ(kill(static_cast<pid_t>(console.processId), SIGCONT), 0);
    EXPECT_TRUE(m_bridge->windows->Probe(console.window, kWindowMessageTimeoutMs));
    EXPECT_EQ(m_bridge->client->ProcessId(), bridge);
    EXPECT_TRUE(m_bridge->events.empty());
}

TEST_F(BridgeTest, ProcessesAreCreatedBoundAndEndedThroughTheBridge) {
    const Console console = Start();
    ASSERT_NE(console.processId, 0U);
    Processes& processes = *m_bridge->processes;

    ASSERT_TRUE(processes.SetAffinity(console.processId, 1));
    const std::optional<AffinityMasks> masks = processes.ReadAffinity(console.processId);
    ASSERT_TRUE(masks.has_value());
    EXPECT_EQ(masks->process, 1U);
    EXPECT_EQ(masks->system, SystemProcesses()->ReadAffinity(console.processId)->system);
    EXPECT_FALSE(processes.SetAffinity(console.processId, 0));

    EXPECT_EQ(processes.CreateProcess(
                  ProcessLaunch{.commandLine = "no_such_program_zq", .workingFolder = m_game.Path()}),
              std::nullopt);

    EXPECT_EQ(processes.Terminate(console.processId), TerminateResult::Terminated);
    EXPECT_EQ(m_bridge->windows->FindWindow(kConsoleClass, kServerTitle), 0U);
    EXPECT_EQ(processes.Terminate(console.processId), TerminateResult::NotFound);
    EXPECT_EQ(processes.ReadAffinity(console.processId), std::nullopt);
    m_console.processId = 0;
}

// This program's own process is a Linux process: its id and affinity never go to the bridge,
// and are answered even when no bridge can be started.
TEST_F(BridgeTest, EndOfTheProcessCreatedLastIsToldThroughTheBridge) {
    const std::optional<std::uint32_t> created = m_bridge->processes->CreateProcess(
        ProcessLaunch{.commandLine = "Zembrock_dedicated.exe --window-delay-ms 60000 --quit-after-ms 500",
                      .workingFolder = m_game.Path(),
                      .settleWaitMs = 0});
    ASSERT_TRUE(created.has_value());
    EXPECT_FALSE(m_bridge->processes->LaunchEnded(*created));
    EXPECT_TRUE(test::Eventually([&] { return m_bridge->processes->LaunchEnded(*created); }));
    EXPECT_FALSE(m_bridge->processes->LaunchEnded(*created + 1));
}

TEST_F(BridgeTest, OwnProcessIsAnsweredHereWithoutABridge) {
    Forwarding noBridge({"/nonexistent/zembrock-winbridge"});
    const auto self = static_cast<std::uint32_t>(getpid());
    const std::unique_ptr<Processes> local = SystemProcesses();

    EXPECT_EQ(noBridge.processes->OwnProcessId(), self);
    const std::optional<AffinityMasks> masks = noBridge.processes->ReadAffinity(self);
    ASSERT_TRUE(masks.has_value());
    EXPECT_EQ(masks->process, local->ReadAffinity(self)->process);
    EXPECT_TRUE(noBridge.processes->SetAffinity(self, masks->process));
    EXPECT_TRUE(noBridge.events.empty());

    // Everything else fails, and the missing bridge is told once, not once per call.
    EXPECT_EQ(noBridge.processes->ReadAffinity(self + 1), std::nullopt);
    EXPECT_EQ(noBridge.windows->FindWindow(kConsoleClass, kServerTitle), 0U);
    EXPECT_EQ(noBridge.processes->Terminate(self + 1), TerminateResult::Failed);
    EXPECT_EQ(noBridge.events, std::vector<BridgeEvent>{BridgeEvent::StartFailed});
}

TEST_F(BridgeTest, BridgeKilledBetweenCallsIsReplacedForTheNextCall) {
    const Console console = Start();
    ASSERT_NE(console.window, 0U);
    const pid_t first = m_bridge->client->ProcessId();
    ASSERT_NE(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    ASSERT_TRUE(test::Eventually([&] { return !Alive(first); }));

    // The server was not the bridge's to take along.
    EXPECT_EQ(m_bridge->windows->FindWindow(kConsoleClass, kServerTitle), console.window);
    EXPECT_NE(m_bridge->client->ProcessId(), first);
    EXPECT_EQ(m_bridge->events, std::vector<BridgeEvent>{BridgeEvent::Restarted});
}

// What every fake bridge answers first, as a bridge answers the Ready it is sent when it starts:
// the frame of a bare Done.
const std::string kAnswerToReady = R"(printf '\4\0\0\0\0\0\0\0'; )";

// A fake bridge that answers once and starts a helper in its process group (as Wine starts the
// server), then either ends when its input ends or never ends. The one that never ends keeps its
// input open unread: closing it at once would race the client's writing of the request, which
// then fails for want of a reader before the answer is read.
struct EndCase {
    const char* name;
    const char* afterAnswer;
};

class BridgeEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(BridgeEndTest, ClientEndsItsBridgeAndLeavesWhatTheBridgeStarted) {
    const TempFolder folder;
    const fs::path helperFile = folder / "helper.pid";
    auto fake = std::make_unique<Forwarding>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "sleep 600 & echo $! > '" + helperFile.string() + "'; " + kAnswerToReady +
                                     R"(printf '\10\0\0\0\0\0\0\0\1\0\0\0'; )" + GetParam().afterAnswer},
        kStartAllowanceMs);
    ASSERT_TRUE(fake->windows->Probe(1, 0));
    const pid_t bridge = fake->client->ProcessId();
    ASSERT_NE(bridge, 0);
    ASSERT_TRUE(test::Eventually([&] { return !test::ReadFile(helperFile).empty(); }));
    const auto helper = static_cast<pid_t>(std::stol(test::ReadFile(helperFile)));

    const milliseconds elapsed = ElapsedOf([&] { fake.reset(); });
    EXPECT_FALSE(Alive(bridge));
    EXPECT_LT(elapsed, milliseconds(2000) + kLateness);
    EXPECT_TRUE(Alive(helper));
    kill(helper, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Bridges, BridgeEndTest,
                         ::testing::Values(EndCase{"EndsWithItsInput", "exec cat >/dev/null"},
                                           EndCase{"IgnoresTheEndOfItsInput", "exec sleep 600"}),
                         [](const ::testing::TestParamInfo<EndCase>& row) {
                             return std::string(row.param.name);
                         });

// A fake bridge run by /bin/sh, the request it is sent (a text of the given size to set), what
// the call must answer, and how it fails: before its bound, and whether the bridge is replaced.
struct FakeCase {
    const char* name;
    std::string script;
    std::size_t textBytes;
    bool result;
    bool failsFast;
    bool replaced;
};

void PrintTo(const FakeCase& row, std::ostream* out) {
    *out << row.name;
}

class FakeBridgeTest : public ::testing::TestWithParam<FakeCase> {};

TEST_P(FakeBridgeTest, CallFailsWithinItsBoundAndTheNextCallRestartsTheBridgeWhenNeeded) {
    const FakeCase& row = GetParam();
    Forwarding fake({"/bin/sh", "-c", row.script});
    const milliseconds bound{kWindowMessageTimeoutMs + kBridgeMarginMs};

    const std::string text(row.textBytes, 'x');
    bool result = !row.result;
    const milliseconds elapsed = ElapsedOf([&] { result = fake.windows->SetText(1, text); });
    EXPECT_EQ(result, row.result);
    EXPECT_LT(elapsed, row.failsFast ? kLateness : bound + kLateness);
    const pid_t first = fake.client->ProcessId();
    EXPECT_EQ(first == 0, row.replaced);
    EXPECT_TRUE(fake.events.empty());

    if (row.replaced) {
        fake.windows->SetText(1, text);
        EXPECT_EQ(fake.events, std::vector<BridgeEvent>{BridgeEvent::Restarted});
    }
}

// Answers are frames: a 32-bit little-endian length, then a status word and the result fields.
INSTANTIATE_TEST_SUITE_P(
    Bridges, FakeBridgeTest,
    ::testing::Values(
        FakeCase{"AnswersTrue", kAnswerToReady + R"(printf '\10\0\0\0\0\0\0\0\1\0\0\0'; exec cat >/dev/null)",
                 1, true, true, false},
        FakeCase{"Hangs", "exec sleep 600", 1, false, false, true},
        FakeCase{"Exits", "exit 1", 1, false, true, true},
        // The request fills the pipe before the bridge closes its end: the write fails, with
        // SIGPIPE held back from this process.
        FakeCase{"ClosesItsInput", "sleep 0.2; exec sleep 600 <&-", 1U << 20U, false, true, true},
        FakeCase{"SendsAnOversizedLength", kAnswerToReady + R"(printf '\377\377\377\377'; exec sleep 600)", 1,
                 false, true, true},
        FakeCase{
            "AnswersTwice",
            kAnswerToReady + R"(printf '\10\0\0\0\0\0\0\0\1\0\0\0\10\0\0\0\0\0\0\0\1\0\0\0'; exec sleep 600)",
            1, false, true, true},
        // Its first answer is no answer to Ready: whatever follows is out of step.
        FakeCase{"LeavesOutTheAnswerToReady", R"(printf '\10\0\0\0\0\0\0\0\1\0\0\0'; exec cat >/dev/null)", 1,
                 false, true, true},
        FakeCase{"AnswersAFlagOfTwo",
                 kAnswerToReady + R"(printf '\10\0\0\0\0\0\0\0\2\0\0\0'; exec cat >/dev/null)", 1, false,
                 true, false},
        FakeCase{"LeavesOutTheResult", kAnswerToReady + R"(printf '\4\0\0\0\0\0\0\0'; exec cat >/dev/null)",
                 1, false, true, false},
        FakeCase{"RefusesTheRequest",
                 kAnswerToReady + R"(printf '\10\0\0\0\1\0\0\0\1\0\0\0'; exec cat >/dev/null)", 1, false,
                 true, false}),
    [](const ::testing::TestParamInfo<FakeCase>& row) { return std::string(row.param.name); });

// The supervision of the harness's models, over the ports of the native bridge: what the control
// panel does with a Windows server under Wine. A creation waits for a bridge that is still
// starting as the program's does: serving the harness's pump, given up by a stop or the close.
// This system's own window backend, which sees the same windows, checks what the supervision did.
class BridgeSupervisionTest : public test::StandinFixture {
protected:
    struct Supervision {
        Supervision(harness::SupervisionHarness& h, std::vector<std::string> command,
                    std::uint32_t startAllowanceMs = 0)
            : bridge(std::move(command), startAllowanceMs),
              console(h.session, *bridge.windows, h.clock, h.fields.commandHistory),
              supervisor(SupervisorModels{h.session, h.fields, h.mapLists, h.log, console, h.display},
                         SupervisorPorts{*bridge.windows, *bridge.processes, h.dialogs, h.clock, h.pump,
                                         h.watchdogTimer, h.claims},
                         "Control panel") {
            bridge.processes->SetLaunchWait(LaunchWait{h.pump, [&h] { return h.session.stoppedByUser; }});
        }

        Forwarding bridge;
        ConsoleBridge console;
        ServerSupervisor supervisor;
    };

    bool RunWatchdog(ServerSupervisor& supervisor, const std::function<bool()>& done, int maxTicks) {
        for (int tick = 0; tick < maxTicks && !done() && m_server->watchdogTimer.Active(); ++tick) {
            PumpedWait(m_server->clock, m_server->pump,
                       static_cast<std::int32_t>(m_server->watchdogTimer.IntervalMs()));
            supervisor.Tick();
        }
        return done();
    }

    // A bridge that Wine takes seconds to start, as when it makes a new prefix: a Wine that
    // sleeps, then runs the bridge. The allowance covers it, as the program's covers Wine's start.
    static std::vector<std::string> SlowBridge(int seconds) {
        return {"/bin/sh", "-c", "sleep " + std::to_string(seconds) + "; exec '" ZEMBROCK_WINBRIDGE "'"};
    }
    static constexpr std::uint32_t kSlowBridgeAllowanceMs = 30000;

    static milliseconds Since(SteadyClock::time_point start) {
        return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start);
    }
};

TEST_F(BridgeSupervisionTest, ServerIsStartedCapturedTypedIntoAndStopped) {
    harness::SupervisionHarness& h = *m_server;
    Supervision s(h, {ZEMBROCK_WINBRIDGE});

    s.supervisor.StartStopAction();
    ASSERT_TRUE(h.watchdogTimer.Active());
    ASSERT_TRUE(RunWatchdog(
        s.supervisor, [&] { return h.session.captured; }, 10));
    EXPECT_TRUE(h.Logged("Server window captured."));
    const WindowHandle window = h.session.consoleWindow;
    EXPECT_EQ(h.windows->WindowTitle(window), h.session.consoleTitle);
    EXPECT_EQ(h.session.consoleProcessId, h.windows->OwnerProcessId(window));

    s.console.Send("sv_hostname");
    EXPECT_THAT(s.console.MirrorText(), HasSubstr("\"sv_hostname\" is:"));

    s.supervisor.StartStopAction();
    EXPECT_TRUE(h.Logged("Process terminated."));
    ASSERT_TRUE(RunWatchdog(
        s.supervisor, [&] { return h.Logged("Server close by user successful."); }, 3));
    EXPECT_EQ(h.windows->OwnerProcessId(window), 0U);
    EXPECT_TRUE(s.bridge.events.empty());
}

// The first start with a new Wine prefix held the window for the whole of Wine's start. Now the
// start waits for the bridge while events are served; a call made by one of them fails at once,
// and the start goes on once the bridge answers.
TEST_F(BridgeSupervisionTest, StartServesEventsWhileWineStartsTheBridge) {
    harness::SupervisionHarness& h = *m_server;
    Supervision s(h, SlowBridge(3), kSlowBridgeAllowanceMs);
    const auto start = SteadyClock::now();
    // An event that came just after the start began: when was it served?
    constexpr milliseconds kEventAt{500};
    std::optional<milliseconds> servedAt;
    milliseconds longestCall{0};
    h.pump.onPass = [&] {
        if (Since(start) < kEventAt) {
            return;
        }
        servedAt = servedAt.value_or(Since(start));
        // What a watchdog tick would ask meanwhile.
        WindowHandle found = 1;
        longestCall =
            std::max(longestCall,
                     ElapsedOf([&] { found = s.bridge.windows->FindWindow(kConsoleClass, kServerTitle); }));
        EXPECT_EQ(found, 0U);
    };
    s.supervisor.StartStopAction();
    const milliseconds startTook = Since(start);
    h.pump.onPass = nullptr;

    ASSERT_TRUE(servedAt.has_value()) << "no event served during the start";
    EXPECT_LT(*servedAt + milliseconds(1500), startTook);
    EXPECT_LT(longestCall, kLateness);
    EXPECT_TRUE(h.Logged("Server successfully started."));
    EXPECT_EQ(s.bridge.events, (std::vector<BridgeEvent>{BridgeEvent::Waiting, BridgeEvent::WaitOver}));
    EXPECT_TRUE(RunWatchdog(
        s.supervisor, [&] { return h.session.captured; }, 10));
}

// A stop or the close while Wine starts the bridge: a double click on the start button (the stop
// is served before the creation), a stop or the close during the wait.
struct StopCase {
    const char* name;
    milliseconds after;
    bool closing;
};

void PrintTo(const StopCase& row, std::ostream* out) {
    *out << row.name;
}

class BridgeStopWhileStartingTest : public BridgeSupervisionTest,
                                    public ::testing::WithParamInterface<StopCase> {};

TEST_P(BridgeStopWhileStartingTest, EndsTheStartAtOnceAndCreatesNothing) {
    const StopCase& row = GetParam();
    harness::SupervisionHarness& h = *m_server;
    auto s = std::make_unique<Supervision>(h, SlowBridge(4), kSlowBridgeAllowanceMs);
    const auto start = SteadyClock::now();
    bool asked = false;
    h.pump.onPass = [&] {
        if (!asked && Since(start) >= row.after) {
            asked = true;
            if (row.closing) {
                s->supervisor.Shutdown();
            } else {
                s->supervisor.StartStopAction();
            }
        }
    };
    s->supervisor.StartStopAction();
    const milliseconds startTook = Since(start);
    h.pump.onPass = nullptr;

    ASSERT_TRUE(asked);
    // Long before Wine would have run the bridge.
    EXPECT_LT(startTook, row.after + kLateness);
    EXPECT_EQ(h.display.startStopCaption, kStartServerCaption);
    EXPECT_FALSE(h.watchdogTimer.Active());
    EXPECT_FALSE(h.Logged("Server successfully started."));
    EXPECT_FALSE(h.Logged("Server failed to start [1/3]."));
    const pid_t bridge = s->bridge.client->ProcessId();

    if (row.closing) {
        // The program ends, and its bridge with it, before Wine ran it: nothing was started.
        ASSERT_NE(bridge, 0);
        s.reset();
        EXPECT_FALSE(Alive(bridge));
        EXPECT_TRUE(h.windows->TopLevelWindows().empty());
        return;
    }
    // A bridge that was started goes on starting: the next start takes it, and the one server is
    // that start's.
    s->supervisor.StartStopAction();
    ASSERT_TRUE(RunWatchdog(
        s->supervisor, [&] { return h.session.captured; }, 10));
    if (bridge != 0) {
        EXPECT_EQ(s->bridge.client->ProcessId(), bridge);
    }
    EXPECT_EQ(h.windows->TopLevelWindows().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Requests, BridgeStopWhileStartingTest,
                         ::testing::Values(StopCase{"DoubleClick", milliseconds(0), false},
                                           StopCase{"StopWhileWineStarts", milliseconds(500), false},
                                           StopCase{"CloseWhileWineStarts", milliseconds(500), true}),
                         [](const ::testing::TestParamInfo<StopCase>& row) {
                             return std::string(row.param.name);
                         });

// A virtual X display of the test's own: Xvfb on the display number given, or on the first free
// one; display is empty when it did not start.
struct Xvfb {
    explicit Xvfb(const std::string& number = {})
        : server(FindOnPath("Xvfb").value_or("/nonexistent/Xvfb").string(),
                 number.empty() ? std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp"}
                                : std::vector<std::string>{":" + number, "-nolisten", "tcp"}) {
        if (!number.empty()) {
            display = ":" + number;
        } else if (const std::string chosen = server.FirstLine(kStartMs); !chosen.empty()) {
            display = ":" + chosen;
        }
    }

    static constexpr int kStartMs = 30000;
    test::PipedChild server;
    std::string display;
};

// Answers and failures that come at once, given all the time a busy machine may need.
constexpr std::uint32_t kDisplayBoundMs = 10000;

TEST(XDisplayTest, XvfbAnswersWhileItRunsAndNotWhenStoppedOrKilled) {
    if (!FindOnPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    Xvfb xvfb;
    ASSERT_NE(xvfb.display, "");
    EXPECT_TRUE(XDisplayAnswers(xvfb.display, kDisplayBoundMs));

    // A stopped server takes the connection and never answers: the check ends at its bound.
    xvfb.server.Signal(SIGSTOP);
    bool answered = true;
    EXPECT_LT(ElapsedOf([&] { answered = XDisplayAnswers(xvfb.display, 500); }),
              milliseconds(500) + kLateness);
    EXPECT_FALSE(answered);
    xvfb.server.Signal(SIGCONT);
    EXPECT_TRUE(XDisplayAnswers(xvfb.display, kDisplayBoundMs));

    // Killed, it leaves its socket file behind, where nothing answers.
    xvfb.server.Kill();
    EXPECT_FALSE(XDisplayAnswers(xvfb.display, kDisplayBoundMs));
}

// A game folder with a Windows server, run through a Wine that notes that it ran and then runs
// what it is given: the bridge's Linux form. The backend of the control panel is chosen in it as
// at the program's start, with the display the test gives.
class WineDisplayBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "ZEMBROCK_WINE", "ZEMBROCK_WINBRIDGE"}) {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests set the environment on this thread only
            const char* value = std::getenv(name);
            m_previous.emplace_back(name,
                                    value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        m_previousFolder = ProgramFolder();
        SetProgramFolder(m_game.Path());
        fs::create_directories(m_game / "players2");
        WriteFile(m_game / "players2" / "server.cfg", "set sv_hostname \"Under Wine\"\r\n");
        WriteFile(m_game / "players2" / "night.dspl", "mp_lambeth,TDM_default,300\r\n");
        WriteFile(m_game / "Zembrock_dedicated.exe", std::string("MZ\x90\0", 4));
        WriteFile(m_game / "wine", "#!/bin/sh\necho ran >> '" + WineRuns().string() + "'\nexec \"$@\"\n");
        fs::permissions(m_game / "wine", fs::perms::owner_all);
        setenv("ZEMBROCK_WINE", (m_game / "wine").c_str(), 1);
        setenv("ZEMBROCK_WINBRIDGE", ZEMBROCK_WINBRIDGE, 1);
        unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        m_server.reset();
        SetProgramFolder(m_previousFolder);
        for (const auto& [name, value] : m_previous) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    void StartServer() {
        m_server = std::make_unique<harness::SupervisionHarness>(
            "Control panel", SystemServerBackend(m_game.Path(), std::make_shared<BackendNotices>()));
        m_server->supervisor.StartStopAction();
    }

    // The event log's entries in red with this text.
    int FailuresLogged(const std::string& text) const {
        return static_cast<int>(std::ranges::count_if(m_server->log.Entries(), [&](const LogEntry& entry) {
            return entry.text == text && entry.colour == kLogFailure;
        }));
    }

    fs::path WineRuns() const { return m_game / "wine-runs.txt"; }

    TempFolder m_game;
    std::unique_ptr<harness::SupervisionHarness> m_server;

private:
    fs::path m_previousFolder;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_previous;
};

// Headless under Wine without DISPLAY the server could not open its console and was started again
// and again; now no start begins, each says what is needed, and Wine is never run.
TEST_F(WineDisplayBackendTest, WithoutDisplayEveryStartSaysWhatIsNeededAndNothingRuns) {
    unsetenv("DISPLAY");
    StartServer();
    const std::string blocker = m_server->processes->LaunchBlocker();
    EXPECT_THAT(blocker, HasSubstr("DISPLAY is empty"));
    EXPECT_THAT(blocker, HasSubstr("\"Xvfb :99 -nolisten tcp &\""));
    EXPECT_EQ(FailuresLogged(blocker), 1);
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    EXPECT_EQ(m_server->display.startStopCaption, kStartServerCaption);

    m_server->supervisor.StartStopAction();
    EXPECT_EQ(FailuresLogged(blocker), 2);
    EXPECT_FALSE(m_server->Logged("Server successfully started."));
    m_server.reset();
    EXPECT_FALSE(fs::exists(WineRuns()));
}

TEST_F(WineDisplayBackendTest, DisplayWhoseServerEndedBlocksTheStartUntilItAnswersAgain) {
    if (!FindOnPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    auto xvfb = std::make_unique<Xvfb>();
    ASSERT_NE(xvfb->display, "");
    const std::string display = xvfb->display;
    setenv("DISPLAY", display.c_str(), 1);
    m_server = std::make_unique<harness::SupervisionHarness>(
        "Control panel", SystemServerBackend(m_game.Path(), std::make_shared<BackendNotices>()));
    EXPECT_EQ(m_server->processes->LaunchBlocker(), "");

    xvfb->server.Kill();
    const std::string blocker = m_server->processes->LaunchBlocker();
    EXPECT_THAT(blocker, HasSubstr("DISPLAY=" + display + " does not answer"));
    m_server->supervisor.StartStopAction();
    EXPECT_EQ(FailuresLogged(blocker), 1);
    EXPECT_FALSE(m_server->watchdogTimer.Active());
    // No creation was tried: it would have been told as started or as failed.
    EXPECT_FALSE(m_server->Logged("Server successfully started."));
    EXPECT_FALSE(m_server->Logged("Server failed to start [1/3]."));

    xvfb = std::make_unique<Xvfb>(display.substr(1));
    EXPECT_TRUE(test::Eventually([&] { return m_server->processes->LaunchBlocker().empty(); },
                                 std::chrono::seconds(30)));
}

}  // namespace
}  // namespace zembrock
