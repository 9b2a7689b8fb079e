#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/bridge_protocol.h"

namespace zembrock {

struct ChildExit;

// What happened to the bridge process, told once per occurrence.
enum class BridgeEvent {
    Restarted,    // a bridge that hung, died or broke its stream was replaced by a new one
    StartFailed,  // the bridge could not be started (told again only after a start succeeded)
};

// One window bridge process (see bridge_protocol.h) and the pipes to its standard input and
// from its standard output; its error output is this program's. Calls exchange one request frame
// for one answer body, each within its bound from the first byte written to the last byte read:
// a bridge that does not answer in time is taken for hung and killed, and one that died or sent
// bytes that are no frame is dropped too; the call then fails, and the next call starts a new
// bridge. The bridge runs in a process group of its own (Wine starts helpers of its own), and
// the whole group is killed with the client, so that no bridge outlives the program; a bridge
// that is replaced is killed alone. Writes to
// a bridge that has gone never raise SIGPIPE: the signal is blocked on the calling thread for
// the write and a pending one is taken back, so the program's own handling is left alone. One
// thread at a time.
class BridgeClient {
public:
    // command: the program and its arguments, e.g. {"wine", "/path/zembrock-winbridge.exe"}; a
    // program without a slash is looked for in PATH. The first answer of a bridge just started
    // may take startAllowanceMs more than its call's bound: Wine needs seconds to start.
    BridgeClient(std::vector<std::string> command, std::uint32_t startAllowanceMs,
                 std::function<void(BridgeEvent)> onEvent);
    ~BridgeClient();
    BridgeClient(const BridgeClient&) = delete;
    BridgeClient& operator=(const BridgeClient&) = delete;
    BridgeClient(BridgeClient&&) = delete;
    BridgeClient& operator=(BridgeClient&&) = delete;

    // Writes the frame and reads the answer's body; nullopt when no whole answer arrived in time
    // (BridgeWriter::Frame() makes the request frame).
    std::optional<std::string> Call(const std::string& requestFrame, std::uint32_t boundMs);
    // The running bridge's process id (the id of its process group too); 0 when none runs.
    pid_t ProcessId() const { return m_pid; }

private:
    bool Start();
    void Drop(bool withGroup);
    bool WriteAll(const std::string& bytes, std::chrono::steady_clock::time_point deadline) const;
    std::optional<std::string> ReadAnswer(std::chrono::steady_clock::time_point deadline);

    std::vector<std::string> m_command;
    std::uint32_t m_startAllowanceMs;
    std::function<void(BridgeEvent)> m_onEvent;
    pid_t m_pid = 0;
    std::shared_ptr<ChildExit> m_exit;
    int m_toBridge = -1;
    int m_fromBridge = -1;
    BridgeFrames m_frames;
    bool m_freshStart = false;
    bool m_hadBridge = false;
    bool m_startFailureTold = false;
};

}  // namespace zembrock
