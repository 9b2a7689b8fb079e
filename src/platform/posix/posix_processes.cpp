#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/split_command_line.h"
#include "platform/posix/child_process.h"
#include "platform/processes.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

constexpr std::uint64_t kMaskBits = 64;
// How long Terminate waits for a killed process to be gone (and its windows with it).
constexpr int kTerminateWaitMs = 2000;
// Walks over a process's threads before SetAffinity gives up on threads that keep appearing.
constexpr int kMaxThreadWalks = 32;

// The program file of a command line's first argument: a name with a slash is a path (relative
// ones from the working folder); a bare name is looked for in the working folder, then in PATH.
std::optional<fs::path> ResolveExecutable(const std::string& name, const fs::path& base) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        const fs::path file = fs::path(name).is_absolute() ? fs::path(name) : base / name;
        return IsRunnable(file) ? std::optional<fs::path>(file) : std::nullopt;
    }
    if (IsRunnable(base / name)) {
        return base / name;
    }
    return FindOnPath(name);
}

int PidFdOpen(pid_t pid) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): syscall() is the only way in glibc 2.36
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int PidFdKill(int pidFd) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): syscall() is the only way in glibc 2.36
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidFd, SIGKILL, nullptr, 0));
}

// The processors of this machine: every processor configured, bit k for processor k.
std::uint64_t SystemMask() {
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    if (configured <= 0) {
        return 0;
    }
    const auto count = std::min(static_cast<std::uint64_t>(configured), kMaskBits);
    return count == kMaskBits ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

cpu_set_t ToCpuSet(std::uint64_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::uint64_t k = 0; k < kMaskBits; ++k) {
        if (((mask >> k) & 1U) != 0) {
            CPU_SET(k, &set);
        }
    }
    return set;
}

// One thread's mask; nullopt with errno set when it cannot be read (ESRCH: it has ended).
std::optional<std::uint64_t> ThreadMask(pid_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(thread, sizeof(set), &set) != 0) {
        return std::nullopt;
    }
    std::uint64_t mask = 0;
    for (std::uint64_t k = 0; k < kMaskBits; ++k) {
        if (CPU_ISSET(k, &set)) {
            mask |= std::uint64_t{1} << k;
        }
    }
    return mask;
}

// The ids of the process's threads as the kernel lists them now; nullopt when the process does
// not exist (or its list cannot be read, which leaves no way to reach its threads).
std::optional<std::vector<pid_t>> ThreadsOf(std::uint32_t processId) {
    if (processId == 0 || processId > static_cast<std::uint32_t>(INT_MAX)) {
        return std::nullopt;
    }
    std::error_code error;
    fs::directory_iterator entry(fs::path("/proc") / std::to_string(processId) / "task", error);
    if (error) {
        return std::nullopt;
    }
    std::vector<pid_t> threads;
    while (entry != fs::directory_iterator()) {
        const std::string name = entry->path().filename().string();
        pid_t thread = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), thread);
        if (failure == std::errc() && end == name.data() + name.size() && thread > 0) {
            threads.push_back(thread);
        }
        entry.increment(error);
        // A list cut short could leave threads out. (A process that ended meanwhile shows as an
        // empty list, not as an error.)
        if (error) {
            return std::nullopt;
        }
    }
    return threads;
}

// Processes of this system. A launch's show state and creation flags have no meaning here and
// are ignored: the server opens its own console window, and runs at normal priority.
class PosixProcesses final : public Processes {
public:
    std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) override {
        std::vector<std::string> arguments = SplitCommandLine(launch.commandLine);
        if (arguments.empty()) {
            return std::nullopt;
        }
        // Absolute, because the child resolves the program's path after its change of folder.
        std::error_code error;
        const fs::path base =
            fs::absolute(launch.workingFolder.empty() ? fs::path(".") : launch.workingFolder, error);
        const auto executable = ResolveExecutable(arguments[0], base);
        if (error || !executable) {
            return std::nullopt;
        }
        // The server starts in a session of its own, as a Windows program opens its own console.
        ChildLaunch server;
        server.program = *executable;
        server.arguments = std::move(arguments);
        server.workingFolder = launch.workingFolder;
        const SpawnedChild child = SpawnChild(server);
        if (child.pid == 0) {
            return std::nullopt;
        }
        const pid_t pid = child.pid;
        const std::shared_ptr<ChildExit>& exit = child.exit;
        if (exit && launch.settleWaitMs > 0) {
            SettleWait(*exit, launch.settleWaitMs);
        }
        m_lastLaunch = {static_cast<std::uint32_t>(pid), exit};
        return static_cast<std::uint32_t>(pid);
    }

    void SetLaunchWait(const LaunchWait& wait) override { m_launchWait.emplace(wait); }

    // Waits (bounded) until the process has really ended, so that its windows are gone when
    // this returns. The pid file descriptor makes sure the signal reaches the process that was
    // looked up, not a later one with the same id; the process launched last is known by its
    // reaper, so once it has ended its id reaches nothing.
    TerminateResult Terminate(std::uint32_t processId) override {
        if (processId == 0 || processId > static_cast<std::uint32_t>(INT_MAX)) {
            return TerminateResult::NotFound;
        }
        const std::shared_ptr<ChildExit> child =
            processId == m_lastLaunch.processId ? m_lastLaunch.exit : nullptr;
        if (child && Ended(*child)) {
            return TerminateResult::NotFound;
        }
        const TerminateResult result = Kill(static_cast<pid_t>(processId));
        if (child && result == TerminateResult::Terminated) {
            // Reaped before this returns, so that the id is known to have ended from now on.
            std::unique_lock<std::mutex> lock(child->mutex);
            child->ended.wait_for(lock, std::chrono::milliseconds(kTerminateWaitMs),
                                  [&] { return child->done; });
        }
        return result;
    }

    bool LaunchEnded(std::uint32_t processId) override {
        return processId != 0 && processId == m_lastLaunch.processId && m_lastLaunch.exit &&
               Ended(*m_lastLaunch.exit);
    }

    std::uint32_t OwnProcessId() override { return static_cast<std::uint32_t>(getpid()); }

    // The union of the masks of the process's threads: every processor one of them may run on.
    // After a "Set" that some thread refused, that thread's processors still show.
    std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        const std::optional<std::vector<pid_t>> threads = ThreadsOf(processId);
        if (!threads) {
            return std::nullopt;
        }
        AffinityMasks masks{.process = 0, .system = SystemMask()};
        bool readAny = false;
        for (const pid_t thread : *threads) {
            const std::optional<std::uint64_t> mask = ThreadMask(thread);
            if (mask) {
                masks.process |= *mask;
                readAny = true;
            } else if (errno != ESRCH) {
                // Leaving the thread out could hide processors the process runs on.
                return std::nullopt;
            }
        }
        return readAny ? std::optional<AffinityMasks>(masks) : std::nullopt;
    }

    // Binds every thread of the process, as Windows binds a whole process. A thread that ends
    // during the walk is no failure; any other thread that refuses the mask makes the result
    // false, while the others are still moved.
    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        // Windows refuses processors the system does not have; Linux would silently drop them.
        if (mask == 0 || (mask & ~SystemMask()) != 0) {
            return false;
        }
        const cpu_set_t set = ToCpuSet(mask);
        std::set<pid_t> seen;
        bool bound = false;
        bool refused = false;
        // A thread takes its mask from the thread that starts it, so one started by a thread not
        // bound yet may appear after the walk has passed, with the old mask: the walk repeats
        // until it finds no new thread.
        for (int walk = 0; walk < kMaxThreadWalks; ++walk) {
            const std::optional<std::vector<pid_t>> threads = ThreadsOf(processId);
            if (!threads) {
                return false;
            }
            bool found = false;
            for (const pid_t thread : *threads) {
                if (!seen.insert(thread).second) {
                    continue;
                }
                found = true;
                if (sched_setaffinity(thread, sizeof(set), &set) == 0) {
                    bound = true;
                } else if (errno != ESRCH) {
                    refused = true;
                }
            }
            if (!found) {
                // Nothing bound means every thread of the process has ended.
                return bound && !refused;
            }
        }
        // Threads kept appearing faster than the walks bound them.
        return false;
    }

private:
    struct Launch {
        std::uint32_t processId = 0;
        std::shared_ptr<ChildExit> exit;  // nullptr when no reaper watches it
    };

    // The new server's first moments, or its end if it comes sooner. With a LaunchWait the window
    // is served meanwhile (it shows what the start is doing), in slices of kLaunchWaitSliceMs.
    void SettleWait(ChildExit& exit, std::uint32_t settleWaitMs) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settleWaitMs);
        while (true) {
            {
                std::unique_lock<std::mutex> lock(exit.mutex);
                const auto sliceEnd =
                    m_launchWait ? std::min(deadline, std::chrono::steady_clock::now() +
                                                          std::chrono::milliseconds(kLaunchWaitSliceMs))
                                 : deadline;
                if (exit.ended.wait_until(lock, sliceEnd, [&] { return exit.done; }) ||
                    std::chrono::steady_clock::now() >= deadline) {
                    return;
                }
            }
            m_launchWait->pump.PumpOnce();
        }
    }

    static bool Ended(ChildExit& child) {
        const std::lock_guard<std::mutex> lock(child.mutex);
        return child.done;
    }

    static TerminateResult Kill(pid_t pid) {
        const int pidFd = PidFdOpen(pid);
        if (pidFd < 0) {
            if (errno == ESRCH) {
                return TerminateResult::NotFound;
            }
            // A kernel without pid file descriptors: the plain signal, without the wait.
            if (kill(pid, SIGKILL) != 0) {
                return errno == ESRCH ? TerminateResult::NotFound : TerminateResult::Failed;
            }
            return TerminateResult::Terminated;
        }
        TerminateResult result = TerminateResult::Terminated;
        if (PidFdKill(pidFd) != 0) {
            result = errno == ESRCH ? TerminateResult::NotFound : TerminateResult::Failed;
        } else {
            pollfd entry{pidFd, POLLIN, 0};
            while (poll(&entry, 1, kTerminateWaitMs) < 0 && errno == EINTR) {
            }
        }
        close(pidFd);
        return result;
    }

    Launch m_lastLaunch;
    std::optional<LaunchWait> m_launchWait;
};

}  // namespace

std::unique_ptr<Processes> SystemProcesses() {
    return std::make_unique<PosixProcesses>();
}

}  // namespace zembrock
