#pragma once

namespace zembrock {

// The requests to stop that a program without a window gets from its system: SIGTERM and SIGINT
// on Linux (a service manager's stop, Ctrl+C), and on Windows Ctrl+C, Ctrl+Break, the console's
// close and the session's end. Once watched, a request is only noted; the program asks for it
// from its event loop, where it can stop in order.
void WatchStopSignals();
// The name of the first request since WatchStopSignals ("SIGTERM", "Ctrl+C", ...), or nullptr.
const char* StopSignalReceived();
// True when the standard output is a terminal (which shows colours), not a file or pipe.
bool StandardOutputIsTerminal();

}  // namespace zembrock
