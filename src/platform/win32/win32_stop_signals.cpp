#include <atomic>

#include "platform/stop_signals.h"
#include "platform/win32/windows_api.h"

namespace zembrock {
namespace {

// No event yet (CTRL_C_EVENT is 0).
constexpr DWORD kNone = 0xFFFFFFFF;
// Set from the thread Windows runs the handler on.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the handler's only way out
std::atomic<DWORD> g_received{kNone};

BOOL WINAPI NoteStopEvent(DWORD event) {
    DWORD expected = kNone;
    g_received.compare_exchange_strong(expected, event);
    // The console's close and the session's end end the process once the handler returns: the
    // event loop gets a few seconds to stop the server first.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        constexpr DWORD kStopAllowanceMs = 4000;
        Sleep(kStopAllowanceMs);
    }
    return TRUE;
}

}  // namespace

void WatchStopSignals() {
    SetConsoleCtrlHandler(NoteStopEvent, TRUE);
}

const char* StopSignalReceived() {
    switch (g_received.load()) {
        case kNone:
            return nullptr;
        case CTRL_C_EVENT:
            return "Ctrl+C";
        case CTRL_BREAK_EVENT:
            return "Ctrl+Break";
        default:
            return "the console's close";
    }
}

}  // namespace zembrock
