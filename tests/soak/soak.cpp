// zembrock-soak: the supervision over the real stand-in server for a long time, measured. A crash
// loop (a server that crashes right after its capture, restarted again and again) and a soak run
// (one server supervised with the message rotation, the player log and the event log written to
// its file, the size rule applying to both logs). It prints the figures: the longest time the
// program's thread went without serving events (the window's stall), the resident memory after
// the first capture and at the end, and the logs' sizes; it fails when a stall exceeds one probe's
// bound, a log outgrows its size rule, the memory grows beyond a small allowance, or the crash
// loop does not get through its rounds.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/player_log.h"
#include "console_harness/supervision_harness.h"
#include "core/log_size_rule.h"
#include "core/program_folder.h"
#include "core/pumped_wait.h"
#include "messages/message_profiles.h"
#include "messages/message_rotation.h"
#include "platform/window_system.h"

namespace zembrock::soak {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: zembrock-soak STAND-IN [--crash-loop ROUNDS] [--soak SECONDS]\n"
    "Supervises the stand-in server STAND-IN in a game folder of its own: ROUNDS crashes right\n"
    "after capture, then SECONDS of supervision with the message rotation and the player log.\n"
    "Prints the longest stall of the program's thread, the memory and the log sizes.";

// A stall may last one probe's bound, plus what a busy machine adds.
constexpr std::int64_t kStallLimitMs = kWindowMessageTimeoutMs + 1000;
// Memory may grow by what the on-screen event log holds of a long run, and no more.
constexpr std::int64_t kMemoryAllowanceKb = 8 * 1024;
// AddressSanitizer keeps freed memory in quarantine (up to 256 MB) before it reuses it: the
// resident memory then grows with every allocation, and says nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryJudged = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryJudged = false;
#else
constexpr bool kMemoryJudged = true;
#endif
#else
constexpr bool kMemoryJudged = true;
#endif
constexpr const char* kLogLimitKb = "4";
// The player log's timer counts one minute per tick; here a tick comes every few seconds.
constexpr int kPlayerLogEverySeconds = 5;
constexpr const char* kCrashedText = "Server has crashed or exited.";

void SetEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

std::int64_t ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::int64_t FileBytes(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(bytes);
}

// The longest time between two moments at which the program's thread served its events.
class StallMeter {
public:
    void Served() {
        const SteadyClock::time_point now = SteadyClock::now();
        if (m_last) {
            m_longest =
                std::max(m_longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - *m_last));
        }
        m_last = now;
    }
    std::int64_t LongestMs() const { return m_longest.count(); }

private:
    std::optional<SteadyClock::time_point> m_last;
    std::chrono::milliseconds m_longest{0};
};

// A game folder of its own with the stand-in as the server, a configuration file and a map list;
// the windows of its servers in a folder of their own.
class GameFolder {
public:
    explicit GameFolder(const fs::path& standin) {
        std::string pattern = (fs::temp_directory_path() / "zembrock-soak-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("zembrock-soak: temporary folder");
            std::exit(2);
        }
        m_root = pattern;
        fs::create_directories(m_root / "game" / "players2");
        fs::create_directories(m_root / "game" / "main");
        fs::create_directories(m_root / "windows");
        Write(m_root / "game" / "players2" / "server.cfg", "set sv_hostname \"Soak\"\r\n");
        Write(m_root / "game" / "players2" / "night.dspl",
              "mp_lambeth,TDM_default,300\r\nmp_dome,DOM_default,200\r\n");
        fs::copy_file(standin, m_root / "game" / "Zembrock_dedicated.exe");
        SetEnvironment("ZEMBROCK_WINDOWS_DIR", (m_root / "windows").string());
        SetProgramFolder(m_root / "game");
        fs::current_path(m_root / "game");
    }
    ~GameFolder() {
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(m_root, error);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    GameFolder(GameFolder&&) = delete;
    GameFolder& operator=(GameFolder&&) = delete;

    fs::path Game() const { return m_root / "game"; }

private:
    static void Write(const fs::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    fs::path m_root;
};

std::size_t CountLogged(const EventLog& log, std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(log.Entries(), [&](const LogEntry& entry) { return entry.text == text; }));
}

// Runs the watchdog (and whatever else each second brings) until done() or the time is up.
template <typename EachSecond, typename Done>
bool Supervise(harness::SupervisionHarness& server, StallMeter& stalls, std::int64_t seconds,
               EachSecond eachSecond, Done done) {
    const SteadyClock::time_point end = SteadyClock::now() + std::chrono::seconds(seconds);
    while (!done() && SteadyClock::now() < end && server.watchdogTimer.Active()) {
        PumpedWait(server.clock, server.pump, static_cast<std::int32_t>(server.watchdogTimer.IntervalMs()));
        stalls.Served();
        server.supervisor.Tick();
        eachSecond();
        stalls.Served();
    }
    return done();
}

struct Figures {
    std::size_t crashes = 0;
    std::size_t captures = 0;
    std::int64_t longestStallMs = 0;
    std::int64_t memoryStartKb = 0;
    std::int64_t memoryEndKb = 0;
    std::int64_t systemLogBytes = 0;
    std::int64_t playerLogBytes = 0;
    std::int64_t largestLogBytes = 0;
};

// The stand-in answers status queries on a port the system hands out, not on the game's 27017,
// which a server on this machine may hold.
void UseAnyQueryPort(harness::SupervisionHarness& server) {
    server.fields.masterPort = "0";
}

bool CrashLoop(const fs::path& standin, int rounds, Figures& figures) {
    const GameFolder folder(standin);
    // The crash comes right after the capture and the settings push.
    SetEnvironment("ZEMBROCK_STANDIN_OPTIONS", "--window-delay-ms 0 --crash-after-ms 6000");
    harness::SupervisionHarness server("Soak");
    UseAnyQueryPort(server);
    StallMeter stalls;
    server.pump.onPass = [&] { stalls.Served(); };
    server.supervisor.StartStopAction();
    const bool done = Supervise(
        server, stalls, static_cast<std::int64_t>(rounds) * 30, [] {},
        [&] { return CountLogged(server.log, kCrashedText) >= static_cast<std::size_t>(rounds); });
    server.supervisor.Shutdown();
    server.pump.onPass = nullptr;
    figures.crashes = CountLogged(server.log, kCrashedText);
    figures.captures = CountLogged(server.log, "Server window captured.");
    figures.longestStallMs = std::max(figures.longestStallMs, stalls.LongestMs());
    return done;
}

bool Soak(const fs::path& standin, int seconds, Figures& figures) {
    const GameFolder folder(standin);
    SetEnvironment("ZEMBROCK_STANDIN_OPTIONS", "--window-delay-ms 0");
    harness::SupervisionHarness server("Soak");
    UseAnyQueryPort(server);
    StallMeter stalls;
    server.pump.onPass = [&] { stalls.Served(); };
    server.log.SetLimitText(kLogLimitKb);
    server.log.SetFileLogging(true);

    MessageProfiles messages(folder.Game());
    for (const char* text : {"^1Welcome to the soak", "Visit our forum", "^2Play fair"}) {
        messages.SetEditMessage(text);
        messages.SetEditDelay("1");
        messages.AddNew(server.dialogs);
    }
    harness::LoopTimer rotationTimer;
    MessageRotation rotation(
        messages, RotationPorts{server.session, server.console, rotationTimer, server.log, server.dialogs});
    harness::LoopTimer playerLogTimer;
    PlayerLog playerLog(folder.Game() / "playerslog.txt",
                        PlayerLogPorts{server.console, server.session, server.log, server.clock, server.pump,
                                       playerLogTimer});
    playerLog.LogBoxClicked(true, "1");

    server.supervisor.StartStopAction();
    if (!Supervise(
            server, stalls, 30, [] {}, [&] { return server.session.captured; })) {
        return false;
    }
    rotation.StartRotation();
    figures.memoryStartKb = ResidentKb();
    int second = 0;
    const auto eachSecond = [&] {
        if (rotationTimer.Active()) {
            rotation.Tick();
        }
        if (++second % kPlayerLogEverySeconds == 0 && playerLogTimer.Active()) {
            playerLog.Tick();
        }
        server.console.Refresh();
        figures.largestLogBytes =
            std::max({figures.largestLogBytes, FileBytes(server.log.LogFile()), FileBytes(playerLog.File())});
    };
    Supervise(server, stalls, seconds, eachSecond, [] { return false; });
    figures.memoryEndKb = ResidentKb();
    figures.systemLogBytes = FileBytes(server.log.LogFile());
    figures.playerLogBytes = FileBytes(playerLog.File());
    figures.crashes += CountLogged(server.log, kCrashedText);
    figures.captures += CountLogged(server.log, "Server window captured.");
    server.supervisor.StartStopAction();
    Supervise(
        server, stalls, 10, [] {}, [&] { return !server.session.captured; });
    server.supervisor.Shutdown();
    server.pump.onPass = nullptr;
    figures.longestStallMs = std::max(figures.longestStallMs, stalls.LongestMs());
    return true;
}

std::optional<int> Count(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

int Run(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path standin = fs::absolute(argv[1]);
    int rounds = 0;
    int seconds = 0;
    for (int k = 2; k + 1 < argc; k += 2) {
        const std::string_view option = argv[k];
        const std::optional<int> value = Count(argv[k + 1]);
        if (!value || (option != "--crash-loop" && option != "--soak")) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        (option == "--crash-loop" ? rounds : seconds) = *value;
    }

    // The figures go to this program's output; the servers it starts print their consoles to it
    // too, so they get the null device instead.
    std::FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::perror("zembrock-soak: output");
        return 2;
    }
    Figures figures;
    bool passed = true;
    if (rounds > 0) {
        const auto start = SteadyClock::now();
        const bool looped = CrashLoop(standin, rounds, figures);
        std::fprintf(
            report, "crash loop: %zu crashes, %zu captures in %lld s%s\n", figures.crashes, figures.captures,
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - start).count()),
            looped ? "" : " (FAILED: fewer crashes than rounds)");
        passed = passed && looped;
    }
    if (seconds > 0) {
        const std::size_t crashesBefore = figures.crashes;
        const bool soaked = Soak(standin, seconds, figures);
        const std::int64_t limitBytes =
            (*LogLimitKb(kLogLimitKb) * 1024) + 512 + 4096;  // the rule rounds, and lets one more record in
        const bool logsKept = figures.largestLogBytes <= limitBytes;
        const bool flat = !kMemoryJudged || figures.memoryEndKb - figures.memoryStartKb <= kMemoryAllowanceKb;
        const bool steady = figures.crashes == crashesBefore;
        std::fprintf(report, "soak: %d s; memory %lld kB after the capture, %lld kB at the end%s\n", seconds,
                     static_cast<long long>(figures.memoryStartKb),
                     static_cast<long long>(figures.memoryEndKb),
                     !flat           ? " (FAILED: grew beyond the allowance)"
                     : kMemoryJudged ? ""
                                     : " (not judged under AddressSanitizer)");
        std::fprintf(report,
                     "soak: systemlog.txt %lld bytes, playerslog.txt %lld bytes, largest seen %lld bytes "
                     "(limit %s kB)%s\n",
                     static_cast<long long>(figures.systemLogBytes),
                     static_cast<long long>(figures.playerLogBytes),
                     static_cast<long long>(figures.largestLogBytes), kLogLimitKb,
                     logsKept ? "" : " (FAILED: a log outgrew its size rule)");
        if (!soaked || !steady) {
            std::fprintf(report, "soak: FAILED: %s\n",
                         soaked ? "the server crashed or was restarted" : "no capture");
        }
        passed = passed && soaked && logsKept && flat && steady;
    }
    const bool stallsKept = figures.longestStallMs <= kStallLimitMs;
    std::fprintf(report, "longest stall of the program's thread: %lld ms (limit %lld ms)%s\n",
                 static_cast<long long>(figures.longestStallMs), static_cast<long long>(kStallLimitMs),
                 stallsKept ? "" : " (FAILED)");
    std::fclose(report);
    return passed && stallsKept ? 0 : 1;
}

}  // namespace
}  // namespace zembrock::soak

int main(int argc, char** argv) {
    return zembrock::soak::Run(argc, argv);
}
