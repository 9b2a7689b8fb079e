#include <csignal>
#include <initializer_list>

#include "platform/stop_signals.h"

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
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    // A reader of the output that went with the terminal (`| tee`) must not end the program in
    // the middle of its stop: a write to it fails instead. The processes the program starts get
    // the default back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

const char* StopSignalReceived() {
    switch (g_received) {
        case 0:
            return nullptr;
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "SIGTERM";
    }
}

}  // namespace zembrock
