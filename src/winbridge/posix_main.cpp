// The window bridge in its Linux form: it serves the posix backends of the window and process
// ports over its standard input and output, as the Windows bridge serves the Win32 backends
// under Wine, so that the forwarding side is tested without Wine. It ends when its input ends.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bridge/bridge_server.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace {

constexpr std::size_t kReadBytes = std::size_t{64} * 1024U;

// The pipe's ends as this process's own descriptors, closed on exec. Standard input then reads
// nothing and standard output goes to the error output, so that a process the bridge starts
// (which inherits both) can neither take the requests nor write into the answers.
bool TakeStandardStreams(int& input, int& output) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl takes its argument so
    input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl takes its argument so
    output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open takes its mode so
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || output < 0 || nothing < 0) {
        return false;
    }
    const bool moved = dup2(nothing, STDIN_FILENO) >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0;
    close(nothing);
    return moved;
}

std::optional<std::string> ReadSome(int input) {
    std::string bytes(kReadBytes, '\0');
    for (;;) {
        const ssize_t got = read(input, bytes.data(), bytes.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }
}

bool WriteAll(int output, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = write(output, bytes.data(), bytes.size());
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

int main() {
    // A reader that has gone shows as a failed write, which ends the bridge quietly.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    int input = -1;
    int output = -1;
    if (!TakeStandardStreams(input, output)) {
        std::perror("zembrock-winbridge: standard streams");
        return 1;
    }
    const std::unique_ptr<zembrock::WindowSystem> windows = zembrock::SystemWindowSystem();
    const std::unique_ptr<zembrock::Processes> processes = zembrock::SystemProcesses();
    zembrock::ServeBridge([input] { return ReadSome(input); },
                          [output](std::string_view bytes) { return WriteAll(output, bytes); }, *windows,
                          *processes);
    return 0;
}
