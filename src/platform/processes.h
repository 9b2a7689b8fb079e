#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/event_pump.h"

namespace zembrock {

// A process's processor affinity and the processors the system offers, bit k standing for
// processor k.
struct AffinityMasks {
    std::uint64_t process = 0;
    std::uint64_t system = 0;
};

// How a process is created: the command line (the executable name followed directly by the
// arguments, split as Windows splits it, quotes honoured), the working folder, and how long
// to wait for it to settle (the wait ends early when the process exits).
struct ProcessLaunch {
    std::string commandLine;
    std::filesystem::path workingFolder;
    std::uint32_t settleWaitMs = 0;
    std::uint16_t showState = 1;         // SW_SHOWNORMAL
    std::uint32_t creationFlags = 0x20;  // NORMAL_PRIORITY_CLASS
};

// How a creation waits when the backend that makes it must start first (Wine takes seconds to
// start, and ten or more to make a new prefix): serving the program's events on the pump, and
// giving up, with nothing created, as soon as cancelled() answers true (a stop, the close).
// The creation's settle wait serves the pump too, in slices of kLaunchWaitSliceMs.
struct LaunchWait {
    EventPump& pump;
    std::function<bool()> cancelled;
};
inline constexpr std::uint32_t kLaunchWaitSliceMs = 10;

// Which step of ending a process failed.
enum class TerminateResult {
    Terminated,
    NotFound,  // the process could not be opened
    Failed,    // it was found but could not be ended
};

// The processes of this machine as the program sees them.
class Processes {
public:
    virtual ~Processes() = default;
    // Creates the process, then waits up to the settle wait. Its id; nullopt when it could not
    // be created.
    virtual std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) = 0;
    // Ends the process at once. The process created last stays known by its id after it has
    // ended: ending it then finds nothing, even when the system has given its id to another.
    virtual TerminateResult Terminate(std::uint32_t processId) = 0;
    // True when the process created last, known by this id, has ended; false while it runs and
    // for any other id (nothing is known of its end).
    virtual bool LaunchEnded(std::uint32_t processId) = 0;
    virtual std::uint32_t OwnProcessId() = 0;
    // nullopt when the process does not exist or cannot be read.
    virtual std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) = 0;
    // False when the process does not exist, may not be changed, or the mask is empty.
    virtual bool SetAffinity(std::uint32_t processId, std::uint64_t mask) = 0;
    // Why no process can be created here, saying what to install or to set (a Windows server on a
    // Linux machine without Wine, or without an X display); empty when nothing keeps a creation
    // from being tried. Asked before every start: a display may come back.
    virtual std::string LaunchBlocker() { return {}; }
    // How CreateProcess waits for a backend that is still starting; a backend that needs no start
    // has no use for it. Without it, that wait blocks.
    virtual void SetLaunchWait(const LaunchWait& /*wait*/) {}
};

// The processes of this system.
std::unique_ptr<Processes> SystemProcesses();

}  // namespace zembrock
