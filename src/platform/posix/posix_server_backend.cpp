#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.h"
#include "platform/posix/bridge_client.h"
#include "platform/posix/bridge_ports.h"
#include "platform/posix/child_process.h"
#include "platform/posix/wine_setup.h"
#include "platform/posix/x_display.h"
#include "platform/program_location.h"
#include "platform/server_backend.h"
#include "server/server_session.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

constexpr const char* kBridgeFileName = "zembrock-winbridge.exe";
// Wine takes a second or two to start, ten or more to make a new prefix (a minute or more on a
// slow or busy machine); the bridge is started with the program, so that this is mostly spent
// before the first call, and a start that still has to wait for it serves events meanwhile.
constexpr std::uint32_t kWineStartAllowanceMs = 30000;
constexpr std::uint32_t kNewPrefixAllowanceMs = 180000;
constexpr const char* kPreparingWine = "Preparing Wine for the first start\x85";
constexpr const char* kWaitingForWine = "Waiting for Wine to start\x85";
// How long the display's X server may take to answer before every start.
constexpr std::uint32_t kDisplayAnswerBoundMs = 2000;

std::string EnvironmentText(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program sets the environment
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The window bridge: ZEMBROCK_WINBRIDGE when set, else next to this program, else in the game
// folder.
std::optional<fs::path> FindBridge(const fs::path& programFolder, std::string& lookedIn) {
    const std::string chosen = EnvironmentText("ZEMBROCK_WINBRIDGE");
    std::vector<fs::path> candidates;
    if (!chosen.empty()) {
        candidates.emplace_back(chosen);
    } else {
        candidates = {ExecutableFolder() / kBridgeFileName, programFolder / kBridgeFileName};
    }
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return fs::absolute(candidate, error);
        }
        lookedIn += (lookedIn.empty() ? "" : ", ") + AnsiFromPath(candidate);
    }
    return std::nullopt;
}

// The processes the server is run through, with what keeps it from being started: the blocker
// is asked before every start and names what is missing (empty: nothing), and no process is
// created while it does.
class GuardedProcesses final : public Processes {
public:
    GuardedProcesses(std::unique_ptr<Processes> system, std::function<std::string()> blocker)
        : m_system(std::move(system)), m_blocker(std::move(blocker)) {}

    std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) override {
        if (!m_blocker().empty()) {
            return std::nullopt;
        }
        return m_system->CreateProcess(launch);
    }
    TerminateResult Terminate(std::uint32_t processId) override { return m_system->Terminate(processId); }
    bool LaunchEnded(std::uint32_t processId) override { return m_system->LaunchEnded(processId); }
    std::uint32_t OwnProcessId() override { return m_system->OwnProcessId(); }
    std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        return m_system->ReadAffinity(processId);
    }
    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        return m_system->SetAffinity(processId, mask);
    }
    std::string LaunchBlocker() override { return m_blocker(); }
    void SetLaunchWait(const LaunchWait& wait) override { m_system->SetLaunchWait(wait); }

private:
    std::unique_ptr<Processes> m_system;
    std::function<std::string()> m_blocker;
};

// Wine saves the registry of a prefix it made once it is done with it (and from time to time).
bool PrefixIsNew(const fs::path& prefix) {
    std::error_code error;
    return !prefix.empty() && !fs::exists(prefix / "system.reg", error);
}

std::string WineDescription(const fs::path& wine, const WineSetup& setup) {
    return AnsiFromPath(wine) + ", prefix " + (setup.prefix.empty() ? std::string("~/.wine") : setup.prefix);
}

}  // namespace

ServerBackend SystemServerBackend(const fs::path& programFolder,
                                  const std::shared_ptr<BackendNotices>& notices) {
    const std::string server = kServerExecutable;
    const ProgramKind kind = ProgramKindOf(programFolder / kServerExecutable);
    if (kind != ProgramKind::Windows) {
        if (kind == ProgramKind::Native) {
            notices->Tell(server + " is a Linux program: it runs and is supervised natively.", false);
        }
        return {SystemProcesses(), SystemWindowSystem()};
    }
    const std::string windowsServer = server + " is a Windows program: ";
    const WineSetup setup = SystemWineSetup();
    const std::optional<fs::path> wine = ProgramOfCommand(setup.command);
    std::string lookedIn;
    const std::optional<fs::path> bridge = FindBridge(programFolder, lookedIn);
    const std::string display = EnvironmentText("DISPLAY");
    const std::string waylandDisplay = EnvironmentText("WAYLAND_DISPLAY");
    std::string blocker;
    if (!wine) {
        blocker = windowsServer + WineMissing(setup);
    } else if (!bridge) {
        blocker = windowsServer + "supervising it under Wine needs the window bridge " + kBridgeFileName +
                  ", which is missing (looked for " + lookedIn +
                  "; reinstall the control panel, or set ZEMBROCK_WINBRIDGE to the file).";
    } else if (display.empty()) {
        // This program's environment stays as it is: no display can come later, so Wine is not started.
        blocker = windowsServer + WineDisplayMissing(display, waylandDisplay, false);
    }
    if (!blocker.empty()) {
        notices->Tell(blocker, true);
        return {std::make_unique<GuardedProcesses>(SystemProcesses(), [blocker] { return blocker; }),
                SystemWindowSystem()};
    }
    const fs::path prefix = WinePrefixFolder(setup);
    auto client = std::make_shared<BridgeClient>(
        BridgeLaunch{.command = {wine->native(), bridge->native()},
                     .workingFolder = programFolder,
                     .environment = WineEnvironment(setup),
                     .startAllowanceMs = PrefixIsNew(prefix) ? kNewPrefixAllowanceMs : kWineStartAllowanceMs},
        [notices, prefix, command = AnsiFromPath(*wine) + " " + AnsiFromPath(*bridge)](BridgeEvent event) {
            switch (event) {
                case BridgeEvent::Restarted:
                    notices->Tell("The window bridge had stopped answering; a new one was started.", true);
                    break;
                case BridgeEvent::StartFailed:
                    notices->Tell("The window bridge could not be started (" + command + ").", true);
                    break;
                case BridgeEvent::Waiting: {
                    const std::string activity = PrefixIsNew(prefix) ? kPreparingWine : kWaitingForWine;
                    notices->Tell(activity, false);
                    notices->SetActivity(activity);
                    break;
                }
                case BridgeEvent::WaitOver:
                    notices->SetActivity({});
                    break;
            }
        });
    notices->Tell(windowsServer + "it runs under Wine (" + WineDescription(*wine, setup) +
                      ") and is supervised through " + AnsiFromPath(*bridge) + ".",
                  false);
    client->Prepare();
    // A display's X server may end and be started again while the program runs (an Xvfb).
    auto processes = std::make_unique<GuardedProcesses>(BridgeProcesses(client), [=] {
        const std::string missing =
            WineDisplayMissing(display, waylandDisplay, XDisplayAnswers(display, kDisplayAnswerBoundMs));
        return missing.empty() ? missing : windowsServer + missing;
    });
    return {std::move(processes), BridgeWindowSystem(client)};
}

}  // namespace zembrock
