#include <unistd.h>

#include <csignal>

#include "platform/headless_console.h"

namespace zembrock {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a signal handler's only way out
volatile std::sig_atomic_t g_received = 0;

extern "C" void NoteStopSignal(int signalNumber) {
    if (g_received == 0) {
        g_received = signalNumber;
    }
}

}  // namespace

void WatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

const char* StopSignalReceived() {
    switch (g_received) {
        case 0:
            return nullptr;
        case SIGINT:
            return "SIGINT";
        default:
            return "SIGTERM";
    }
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace zembrock
