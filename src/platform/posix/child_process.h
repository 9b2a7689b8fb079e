#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zembrock {

// The end of one child process, told by the thread that reaps it.
struct ChildExit {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// How a child process is started: the program file, its arguments as the program sees them
// (its own name first), its working folder (empty: this process's), and whether its standard
// input is the null device instead of this process's. A descriptor given as its standard input
// or output (a pipe's end, for instance) takes precedence; -1 leaves that stream as said above.
// The child's environment is this process's with the given "NAME=value" entries set over it.
struct ChildLaunch {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path workingFolder;
    bool inputFromNull = false;
    int inputFd = -1;
    int outputFd = -1;
    std::vector<std::string> environment;
};

// A child that was started (pid not 0), or the system's error number of why not.
struct SpawnedChild {
    pid_t pid = 0;
    int error = 0;
    std::shared_ptr<ChildExit> exit;  // nullptr when no reaper watches it
};

// Starts a program as a child that lives on its own: in a session of its own, so that a Ctrl+C
// or hang-up aimed at the program's terminal does not end it, with no signal blocked or ignored.
// A thread waits for exactly that child, so it never stays a zombie, and no other child of the
// program (Qt's, for instance) is reaped behind its owner's back.
SpawnedChild SpawnChild(const ChildLaunch& launch);

// A regular file this process may execute.
bool IsRunnable(const std::filesystem::path& file);

// The program of that bare name in a folder of PATH (relative entries taken from this process's
// folder); nullopt when none is there.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

// A program as a command names it: a name with a slash is its path (when runnable), a bare name
// is looked for in PATH.
std::optional<std::filesystem::path> ProgramOfCommand(const std::string& name);

// What a file is, told by its first bytes.
enum class ProgramKind {
    Windows,  // "MZ": a DOS or Windows program, run through Wine
    Native,   // an ELF program or a script that names its interpreter
    Other,
    Unreadable,
};
ProgramKind ProgramKindOf(const std::filesystem::path& file);

}  // namespace zembrock
