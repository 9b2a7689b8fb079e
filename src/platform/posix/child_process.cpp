#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

// POSIX's own name for the environment, which no header declares.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,readability-redundant-declaration)
extern char** environ;

namespace zembrock {
namespace fs = std::filesystem;
namespace {

std::shared_ptr<ChildExit> ReapInBackground(pid_t pid) {
    auto exit = std::make_shared<ChildExit>();
    try {
        std::thread([pid, exit] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            {
                const std::lock_guard<std::mutex> lock(exit->mutex);
                exit->done = true;
            }
            exit->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child is reaped by nobody: it stays a zombie until the program
        // ends, which is harmless for its windows (they go when it dies).
        return nullptr;
    }
    return exit;
}

// posix_spawn's attributes and file actions, released however the launch ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    SpawnSetup(SpawnSetup&&) = delete;
    SpawnSetup& operator=(SpawnSetup&&) = delete;

    posix_spawnattr_t* Attributes() { return &m_attributes; }
    posix_spawn_file_actions_t* Actions() { return &m_actions; }

private:
    posix_spawnattr_t m_attributes{};
    posix_spawn_file_actions_t m_actions{};
};

// This process's environment with the entries set over it (an entry replaces the variable of its
// name). The pointers point into the environment and the entries, which outlive the spawn.
std::vector<char*> EnvironmentWith(std::vector<std::string>& entries) {
    std::vector<char*> result;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view current(*variable);
        const std::string_view name = current.substr(0, current.find('='));
        const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        if (!replaced) {
            result.push_back(*variable);
        }
    }
    for (std::string& entry : entries) {
        result.push_back(entry.data());
    }
    result.push_back(nullptr);
    return result;
}

}  // namespace

SpawnedChild SpawnChild(const ChildLaunch& launch) {
    SpawnSetup setup;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(setup.Attributes(), &none);
    posix_spawnattr_setsigdefault(setup.Attributes(), &all);
    posix_spawnattr_setflags(setup.Attributes(),
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    if (!launch.workingFolder.empty()) {
        const int error = posix_spawn_file_actions_addchdir_np(setup.Actions(), launch.workingFolder.c_str());
        if (error != 0) {
            return {.pid = 0, .error = error, .exit = nullptr};
        }
    }
    // dup2 clears close-on-exec on the copy only, so the descriptors' other ends, opened
    // close-on-exec by their owner, stay out of the child.
    for (const auto& [fd, target] :
         {std::pair{launch.inputFd, STDIN_FILENO}, std::pair{launch.outputFd, STDOUT_FILENO}}) {
        if (fd >= 0) {
            const int error = posix_spawn_file_actions_adddup2(setup.Actions(), fd, target);
            if (error != 0) {
                return {.pid = 0, .error = error, .exit = nullptr};
            }
        }
    }
    if (launch.inputFromNull && launch.inputFd < 0) {
        const int error =
            posix_spawn_file_actions_addopen(setup.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (error != 0) {
            return {.pid = 0, .error = error, .exit = nullptr};
        }
    }
    std::vector<std::string> arguments = launch.arguments;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> entries = launch.environment;
    std::vector<char*> environment = EnvironmentWith(entries);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, launch.program.c_str(), setup.Actions(), setup.Attributes(),
                                  argv.data(), environment.data());
    if (error != 0) {
        return {.pid = 0, .error = error, .exit = nullptr};
    }
    return {.pid = pid, .error = 0, .exit = ReapInBackground(pid)};
}

bool IsRunnable(const fs::path& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0;
}

std::optional<fs::path> FindOnPath(const std::string& name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program sets the environment
    const char* pathVariable = std::getenv("PATH");
    const std::string searchPath = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = searchPath.find(':', start);
        const std::string entry =
            searchPath.substr(start, colon == std::string::npos ? colon : colon - start);
        std::error_code error;
        // An empty entry is the current folder; relative ones are taken from it too.
        const fs::path folder = fs::absolute(entry.empty() ? fs::path(".") : fs::path(entry), error);
        if (!error && IsRunnable(folder / name)) {
            return folder / name;
        }
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        start = colon + 1;
    }
}

std::optional<fs::path> ProgramOfCommand(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return IsRunnable(name) ? std::optional<fs::path>(name) : std::nullopt;
    }
    return FindOnPath(name);
}

ProgramKind ProgramKindOf(const fs::path& file) {
    std::array<char, 4> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return ProgramKind::Unreadable;
    }
    in.read(head.data(), head.size());
    const std::string_view start(head.data(), static_cast<std::size_t>(in.gcount()));
    if (start.starts_with("MZ")) {
        return ProgramKind::Windows;
    }
    if (start.starts_with("\177ELF") || start.starts_with("#!")) {
        return ProgramKind::Native;
    }
    return ProgramKind::Other;
}

}  // namespace zembrock
