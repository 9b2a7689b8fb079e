#pragma once

namespace zembrock {

// A Windows program has no console of its own: started from a command prompt, the program
// without a window takes that one, for its output and for Ctrl+C (watched once taken). Elsewhere
// the program keeps the terminal it was started from, and this does nothing.
void TakeParentConsole();
// True when the standard output is a terminal (which shows colours), not a file or pipe.
bool StandardOutputIsTerminal();

}  // namespace zembrock
