#pragma once

namespace zembrock {

// The requests to stop that the program gets from its system: on Linux SIGTERM (a service
// manager's stop, the session's end), SIGHUP (the terminal or the ssh session gone) and SIGINT
// (Ctrl+C); on Windows Ctrl+C, Ctrl+Break, the console's close and the session's end of the
// console the program without a window took (the windowed program hears of the session's end
// through its windows). Once watched, a request is only noted; the program asks for it from its
// event loop, where it can close in order.
void WatchStopSignals();
// The name of the first request since WatchStopSignals ("SIGTERM", "Ctrl+C", ...), or nullptr.
const char* StopSignalReceived();

}  // namespace zembrock
