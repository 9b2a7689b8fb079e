#include "support/standin_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "core/program_folder.h"
#include "support/free_udp_port.h"

#ifndef _WIN32
#include <csignal>
#endif

#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
#include <chrono>
#include <mutex>
#include <optional>

#include "platform/posix/bridge_ports.h"
#include "platform/posix/child_process.h"
#include "support/eventually.h"
#include "support/wine_processes.h"
#endif

namespace zembrock::test {

namespace fs = std::filesystem;

namespace {

void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
#endif
}

#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
constexpr const char* kBridgeProgram = "src/winbridge/zembrock-winbridge.exe";
constexpr const char* kWindowsStandin = "tools/standin_server/standin_server.exe";
// Wine takes seconds to start its own processes, and a minute or more to make a new prefix (the
// first start of all).
constexpr std::uint32_t kWineStartAllowanceMs = 30000;
constexpr std::uint32_t kNewPrefixAllowanceMs = 180000;
constexpr auto kWineEndBound = std::chrono::seconds(30);

// The MinGW build folder with both Windows programs, or why the tests cannot run here.
std::string WineBridgeMissing(fs::path& windowsBuild) {
    windowsBuild = Environment("ZEMBROCK_WINDOWS_BUILD");
    if (windowsBuild.empty()) {
        return "ZEMBROCK_WINDOWS_BUILD is not set: set it to a MinGW build folder (cmake --preset mingw) "
               "to supervise the Windows stand-in under Wine through the window bridge";
    }
    for (const char* program : {kBridgeProgram, kWindowsStandin}) {
        if (std::error_code error; !fs::is_regular_file(windowsBuild / program, error)) {
            return (windowsBuild / program).string() + " is missing: build the mingw preset there";
        }
    }
    if (!FindOnPath("wine")) {
        return "Wine is not installed (Debian package \"wine\")";
    }
    if (Environment("DISPLAY").empty()) {
        return "no X display for the server's console window under Wine (run through scripts/xvfb-test)";
    }
    return {};
}
#endif

}  // namespace

void StandinFixture::SetUp() {
#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
    if (const std::string missing = WineBridgeMissing(m_windowsBuild); !missing.empty()) {
        // No test of this program can run here: CTest reports the exit code 77 as skipped, which
        // a failure among skipped tests could not hide.
        std::fprintf(stderr, "SKIPPED: %s\n", missing.c_str());
        std::exit(77);
    }
    const fs::path server = m_windowsBuild / kWindowsStandin;
#else
    const fs::path server = ZEMBROCK_STANDIN_SERVER;
#endif
    SetEnvironment("ZEMBROCK_WINDOWS_DIR", m_windowsFolder.Path().string());
    m_previousFolder = ProgramFolder();
    SetProgramFolder(m_game.Path());
    fs::create_directories(m_game / "players2");
    fs::create_directories(m_game / "main");
    WriteFile(m_game / "players2/server.cfg", "set sv_hostname \"From Config\"\r\n");
    WriteFile(m_game / "players2/night.dspl", "mp_lambeth,TDM_default,300\r\n");
    fs::copy_file(server, m_game / kServerExecutable);
    // Windows looks for a program named without a folder in the starting program's current
    // folder, after its own folder (the control panel's own folder is the game folder).
    m_previousCurrentFolder = fs::current_path();
    fs::current_path(m_game.Path());

    m_server = std::make_unique<harness::SupervisionHarness>("Control panel", ServerPorts());
    m_server->fields.networkInterface.Fill({"127.0.0.1", "ANY IP"});
    m_server->fields.networkInterface.SelectIndex(0);
    m_server->fields.startHidden = false;
    // The server answers status queries on this port, not on the game's 27017.
    m_server->fields.masterPort = std::to_string(FreeUdpPort());
}

#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
ServerBackend StandinFixture::ServerPorts() {
    const fs::path prefix = WinePrefix();
    std::error_code error;
    const bool newPrefix = !fs::exists(prefix / "system.reg", error);
    fs::create_directories(prefix, error);
    // The bridge's current folder is the game folder, where Windows finds the server by its bare
    // name; it starts now, so that Wine's start is over before the supervision's first call.
    auto client = std::make_shared<BridgeClient>(
        BridgeLaunch{.command = {"wine", (m_windowsBuild / kBridgeProgram).string()},
                     .workingFolder = m_game.Path(),
                     .environment = WineEnvironment(),
                     .startAllowanceMs = newPrefix ? kNewPrefixAllowanceMs : kWineStartAllowanceMs},
        [this](BridgeEvent event) {
            // A start that waits for Wine is no failure of the bridge.
            if (event == BridgeEvent::Restarted || event == BridgeEvent::StartFailed) {
                m_bridgeEvents.push_back(event);
            }
        });
    EXPECT_TRUE(client->Prepare());
    return {BridgeProcesses(client), BridgeWindowSystem(client)};
}

pid_t StandinFixture::LinuxProcessOf(std::uint32_t /*processId*/) const {
    const std::vector<pid_t> servers = WineProcessesOf(m_game.Path(), kServerExecutable);
    return servers.size() == 1 ? servers.front() : 0;
}

void StandinFixture::EndWine() {
    for (const pid_t server : WineProcessesOf(m_game.Path(), kServerExecutable)) {
        kill(server, SIGKILL);
    }
    EXPECT_TRUE(Eventually([this] { return WineProcessesOf(m_game.Path(), kServerExecutable).empty(); }));
    m_server.reset();
    // Wine's services and desktop end once no program of the prefix runs; the next test's Wine
    // then starts afresh instead of joining a Wine that is ending.
    const std::optional<fs::path> wineserver = FindOnPath("wineserver");
    ASSERT_TRUE(wineserver.has_value()) << "Wine's wineserver is not in PATH";
    const SpawnedChild waiter = SpawnChild(ChildLaunch{.program = *wineserver,
                                                       .arguments = {"wineserver", "-w"},
                                                       .workingFolder = {},
                                                       .inputFromNull = true,
                                                       .inputFd = -1,
                                                       .outputFd = -1,
                                                       .environment = WineEnvironment()});
    ASSERT_NE(waiter.pid, 0) << "wineserver could not be started";
    std::unique_lock lock(waiter.exit->mutex);
    EXPECT_TRUE(waiter.exit->ended.wait_for(lock, kWineEndBound, [&] { return waiter.exit->done; }))
        << "Wine did not end";
}
#else
ServerBackend StandinFixture::ServerPorts() {
    return {SystemProcesses(), SystemWindowSystem()};
}

#ifndef _WIN32
pid_t StandinFixture::LinuxProcessOf(std::uint32_t processId) const {
    return static_cast<pid_t>(processId);
}
#endif
#endif

void StandinFixture::TearDown() {
    if (!m_server) {
        return;
    }
    // The console by its tag title and any server that was not captured yet.
    WindowSystem& windows = *m_server->windows;
    for (const std::string& title : {m_server->session.consoleTitle, std::string(kServerConsoleTitle)}) {
        for (WindowHandle window = windows.FindWindow(kServerConsoleClass, title); window != 0;
             window = windows.FindWindow(kServerConsoleClass, title)) {
            if (m_server->processes->Terminate(windows.OwnerProcessId(window)) !=
                TerminateResult::Terminated) {
                break;
            }
        }
    }
#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
    // Every call had its answer: no bridge hung or died on the way.
    EXPECT_TRUE(m_bridgeEvents.empty());
    EndWine();
#endif
    m_server.reset();
    fs::current_path(m_previousCurrentFolder);
    SetProgramFolder(m_previousFolder);
    SetEnvironment("ZEMBROCK_WINDOWS_DIR", {});
    SetStandinOptions({});
}

void StandinFixture::StartAndCapture() {
    m_server->supervisor.StartStopAction();
    ASSERT_TRUE(m_server->watchdogTimer.Active());
    ASSERT_TRUE(m_server->RunWatchdog([this] { return m_server->session.captured; }, 10));
}

void StandinFixture::SetStandinOptions(const std::string& options) {
    SetEnvironment("ZEMBROCK_STANDIN_OPTIONS", options);
}

}  // namespace zembrock::test
