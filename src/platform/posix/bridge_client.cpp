#include "platform/posix/bridge_client.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/posix/child_process.h"
#include "platform/posix/deadline_poll.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReadChunkBytes = std::size_t{64} * 1024U;
// How long the client's end waits for its bridge to end once its input is closed, and then for
// the killed bridge to be reaped.
constexpr int kEndWaitMs = 1000;
constexpr int kReapWaitMs = 1000;
// How long a start that waits for the bridge looks at its pipe between two passes of events.
constexpr auto kWaitSlice = std::chrono::milliseconds(25);

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// write() that never lets SIGPIPE reach the program: a write to a pipe nobody reads raises it on
// the writing thread, where it stays pending while blocked and is taken back before the mask
// is restored.
ssize_t WriteWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    const int writeError = errno;
    if (written < 0 && writeError == EPIPE) {
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = writeError;
    return written;
}

void MakeNonBlocking(int fd) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl takes its argument so
    const int flags = fcntl(fd, F_GETFL);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl takes its argument so
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

BridgeWriter Ready() {
    BridgeWriter request;
    request.Word(static_cast<std::uint32_t>(BridgeOp::Ready));
    return request;
}

bool Ended(const std::shared_ptr<ChildExit>& exit) {
    if (!exit) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(exit->mutex);
    return exit->done;
}

}  // namespace

BridgeClient::BridgeClient(BridgeLaunch launch, std::function<void(BridgeEvent)> onEvent)
    : m_launch(std::move(launch)), m_onEvent(std::move(onEvent)) {}

BridgeClient::~BridgeClient() {
    const std::shared_ptr<ChildExit> exit = m_exit;
    const pid_t pid = m_pid;
    m_pid = 0;  // the bridge is given its time to end instead
    Drop();
    if (!exit) {
        return;
    }
    std::unique_lock<std::mutex> lock(exit->mutex);
    if (!exit->ended.wait_for(lock, std::chrono::milliseconds(kEndWaitMs), [&] { return exit->done; })) {
        kill(pid, SIGKILL);
        exit->ended.wait_for(lock, std::chrono::milliseconds(kReapWaitMs), [&] { return exit->done; });
    }
}

bool BridgeClient::Prepare() {
    if (m_pid != 0 && Ended(m_exit)) {
        Drop();
    }
    return m_pid != 0 || Start();
}

bool BridgeClient::AwaitStart() {
    if (m_waiting || !Prepare()) {
        return false;
    }
    if (!m_readyAwaited || !m_launchWait) {
        return true;
    }
    m_waiting = true;
    const auto deadline = m_startedAt + std::chrono::milliseconds(m_launch.startAllowanceMs);
    Reading reading = ReadReadyAnswer(SteadyClock::now());
    const bool waiting = reading == Reading::NotYet && SteadyClock::now() < deadline;
    if (waiting) {
        Tell(BridgeEvent::Waiting);
    }
    bool cancelled = false;
    while (reading == Reading::NotYet && SteadyClock::now() < deadline) {
        m_launchWait->pump.PumpOnce();
        cancelled = m_launchWait->cancelled();
        if (cancelled) {
            break;
        }
        reading = ReadReadyAnswer(std::min(deadline, SteadyClock::now() + kWaitSlice));
    }
    m_waiting = false;
    // Nothing else was asked: anything after the answer is out of step.
    const bool broken = reading == Reading::Failed || (reading == Reading::Answer && m_frames.Pending() != 0);
    if (broken) {
        Drop();
    }
    if (waiting) {
        Tell(BridgeEvent::WaitOver);
    }
    // Once the allowance is over, the call has its own bound for what is left.
    return !broken && !cancelled;
}

std::optional<std::string> BridgeClient::Call(const std::string& requestFrame, std::uint32_t boundMs) {
    // Made by an event served while a start waits for the bridge: the pipes are the wait's.
    if (m_waiting) {
        return std::nullopt;
    }
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(boundMs);
    if (!Prepare()) {
        return std::nullopt;
    }
    // The answer to Ready, and so this one, may come as late as the start allowance after the start.
    if (m_readyAwaited) {
        deadline = std::max(deadline, m_startedAt + std::chrono::milliseconds(m_launch.startAllowanceMs) +
                                          std::chrono::milliseconds(boundMs));
    }
    std::string answer;
    // One answer per request: more bytes are an answer to nothing, and the stream is out of step.
    const bool answered = WriteAll(requestFrame, deadline) &&
                          (!m_readyAwaited || ReadReadyAnswer(deadline) == Reading::Answer) &&
                          ReadAnswer(deadline, answer) == Reading::Answer && m_frames.Pending() == 0;
    if (!answered) {
        // Hung, dead or out of step: whatever it still says could be taken for a later answer.
        Drop();
        return std::nullopt;
    }
    return answer;
}

bool BridgeClient::Start() {
    const std::vector<std::string>& command = m_launch.command;
    const std::optional<fs::path> program =
        command.empty() ? std::nullopt : ProgramOfCommand(command.front());
    std::array<int, 2> input{-1, -1};
    std::array<int, 2> output{-1, -1};
    SpawnedChild child;
    if (program && pipe2(input.data(), O_CLOEXEC) == 0 && pipe2(output.data(), O_CLOEXEC) == 0) {
        child = SpawnChild({.program = *program,
                            .arguments = command,
                            .workingFolder = m_launch.workingFolder,
                            .inputFromNull = false,
                            .inputFd = input[0],
                            .outputFd = output[1],
                            .environment = m_launch.environment});
    }
    CloseFd(input[0]);
    CloseFd(output[1]);
    if (child.pid == 0) {
        CloseFd(input[1]);
        CloseFd(output[0]);
        if (!m_startFailureTold) {
            m_startFailureTold = true;
            Tell(BridgeEvent::StartFailed);
        }
        return false;
    }
    // Only this side's ends: the bridge reads and writes its own ends blocking.
    MakeNonBlocking(input[1]);
    MakeNonBlocking(output[0]);
    m_pid = child.pid;
    m_exit = child.exit;
    m_toBridge = input[1];
    m_fromBridge = output[0];
    m_frames = BridgeFrames();
    m_startedAt = SteadyClock::now();
    // The pipe takes these few bytes at once; a bridge already gone shows at the first read.
    WriteAll(Ready().Frame(), m_startedAt);
    m_readyAwaited = true;
    m_startFailureTold = false;
    if (m_hadBridge) {
        Tell(BridgeEvent::Restarted);
    }
    m_hadBridge = true;
    return true;
}

void BridgeClient::Drop() {
    if (m_pid != 0) {
        kill(m_pid, SIGKILL);
    }
    CloseFd(m_toBridge);
    CloseFd(m_fromBridge);
    m_pid = 0;
    m_exit.reset();
    m_frames = BridgeFrames();
    m_readyAwaited = false;
}

void BridgeClient::Tell(BridgeEvent event) const {
    if (m_onEvent) {
        m_onEvent(event);
    }
}

bool BridgeClient::WriteAll(const std::string& bytes, SteadyClock::time_point deadline) const {
    std::string_view left = bytes;
    while (!left.empty()) {
        const ssize_t written = WriteWithoutSigpipe(m_toBridge, left);
        if (written > 0) {
            left.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(m_toBridge, POLLOUT, deadline)) {
            continue;
        }
        return false;
    }
    return true;
}

BridgeClient::Reading BridgeClient::ReadAnswer(SteadyClock::time_point deadline, std::string& body) {
    std::string chunk(kReadChunkBytes, '\0');
    for (;;) {
        if (std::optional<std::string> next = m_frames.Next()) {
            body = std::move(*next);
            return Reading::Answer;
        }
        if (m_frames.Broken()) {
            return Reading::Failed;
        }
        const ssize_t got = read(m_fromBridge, chunk.data(), chunk.size());
        if (got > 0) {
            m_frames.Append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(m_fromBridge, POLLIN, deadline)) {
                continue;
            }
            return Reading::NotYet;
        }
        return Reading::Failed;  // the end of its output (it died) or an error
    }
}

BridgeClient::Reading BridgeClient::ReadReadyAnswer(SteadyClock::time_point deadline) {
    std::string body;
    const Reading reading = ReadAnswer(deadline, body);
    if (reading != Reading::Answer) {
        return reading;
    }
    BridgeReader answer(body);
    if (answer.Word() != static_cast<std::uint32_t>(BridgeStatus::Done) || !answer.Finished()) {
        return Reading::Failed;
    }
    m_readyAwaited = false;
    return Reading::Answer;
}

}  // namespace zembrock
