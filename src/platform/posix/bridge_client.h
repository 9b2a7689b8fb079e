#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/bridge_protocol.h"
#include "platform/processes.h"

namespace zembrock {

struct ChildExit;

// What happened to the bridge process, told once per occurrence.
enum class BridgeEvent {
    Restarted,    // a bridge that hung, died or broke its stream was replaced by a new one
    StartFailed,  // the bridge could not be started (told again only after a start succeeded)
    Waiting,      // a creation waits, serving events, for a bridge that Wine is still starting
    WaitOver,     // that wait is over: answered, ended, outlasted or given up
};

// How the bridge is started: the program and its arguments, e.g. {"wine", "/path/zembrock-winbridge.exe"}
// (a program without a slash is looked for in PATH), its working folder (empty: this program's),
// "NAME=value" entries set over this program's environment for it (Wine's prefix, for instance),
// and how long a bridge just started may take beyond a call's bound to give its first answer
// (Wine needs seconds to start, more to make a new prefix).
struct BridgeLaunch {
    std::vector<std::string> command;
    std::filesystem::path workingFolder;
    std::vector<std::string> environment;
    std::uint32_t startAllowanceMs = 0;
};

// One window bridge process (see bridge_protocol.h) and the pipes to its standard input and
// from its standard output; its error output is this program's. Every bridge is sent Ready as
// soon as it starts. Calls exchange one request frame for one answer body, each within its bound
// from the first byte written to the last byte read (the first call to a bridge also waits for
// the answer to Ready, up to the start allowance): a bridge that does not answer in time is taken
// for hung and killed, and one that died or sent bytes that are no frame is dropped too; the call
// then fails, and the next call starts a new bridge. A creation may first wait for the answer to
// Ready while serving the program's events (AwaitStart): a call made by an event served then
// fails at once, leaving the pipes to the wait. Only the bridge itself is ever killed, never its
// process group: under Wine the server and Wine's own helpers are created in the bridge's group
// and must outlive it. When the client ends, it closes the bridge's input, which ends a bridge
// that still serves, and kills one that does not end by itself within a second. Writes to a
// bridge that has gone never raise SIGPIPE: the signal is blocked on the calling thread for the
// write and a pending one is taken back, so the program's own handling is left alone. One thread
// at a time.
class BridgeClient {
public:
    BridgeClient(BridgeLaunch launch, std::function<void(BridgeEvent)> onEvent);
    ~BridgeClient();
    BridgeClient(const BridgeClient&) = delete;
    BridgeClient& operator=(const BridgeClient&) = delete;
    BridgeClient(BridgeClient&&) = delete;
    BridgeClient& operator=(BridgeClient&&) = delete;

    // Starts the bridge ahead of the first call, so that Wine's start overlaps what the program
    // does meanwhile (the first call then waits only for what is left of the start allowance).
    // False when it could not be started.
    bool Prepare();
    // How AwaitStart serves the program while it waits.
    void SetLaunchWait(const LaunchWait& wait) { m_launchWait.emplace(wait); }
    // Makes sure that a bridge runs and, with a LaunchWait given, waits for its answer to Ready
    // through the start allowance while serving the program's events, until the wait is given up
    // (the bridge goes on starting, for a later call); what is left after the allowance is the
    // next call's, within its bound. Events are told when such a wait begins and ends. False when
    // no bridge could be started, it ended or broke its stream (it is dropped), or the wait was
    // given up. Without a LaunchWait, true once a bridge runs: the next call waits, blocking.
    bool AwaitStart();
    // Writes the frame and reads the answer's body; nullopt when no whole answer arrived in time
    // (BridgeWriter::Frame() makes the request frame).
    std::optional<std::string> Call(const std::string& requestFrame, std::uint32_t boundMs);
    // The running bridge's process id (the id of its process group too); 0 when none runs.
    pid_t ProcessId() const { return m_pid; }

private:
    // What reading an answer came to: NotYet at the deadline; Failed for a bridge that ended or
    // broke its stream.
    enum class Reading { Answer, NotYet, Failed };

    bool Start();
    void Drop();
    void Tell(BridgeEvent event) const;
    bool WriteAll(const std::string& bytes, std::chrono::steady_clock::time_point deadline) const;
    Reading ReadAnswer(std::chrono::steady_clock::time_point deadline, std::string& body);
    // Reads the answer to Ready; an answer of another shape is out of step.
    Reading ReadReadyAnswer(std::chrono::steady_clock::time_point deadline);

    BridgeLaunch m_launch;
    std::function<void(BridgeEvent)> m_onEvent;
    pid_t m_pid = 0;
    std::shared_ptr<ChildExit> m_exit;
    int m_toBridge = -1;
    int m_fromBridge = -1;
    BridgeFrames m_frames;
    bool m_readyAwaited = false;  // the running bridge's answer to Ready is still to be read
    std::chrono::steady_clock::time_point m_startedAt;
    std::optional<LaunchWait> m_launchWait;
    bool m_waiting = false;  // AwaitStart serves events
    bool m_hadBridge = false;
    bool m_startFailureTold = false;
};

}  // namespace zembrock
