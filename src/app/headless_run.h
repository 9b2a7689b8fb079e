#pragma once

#include <string>

namespace zembrock {

class Application;

// The program without a window (--headless): the start-up sequence with the server started at
// once, the event log printed to the standard output, and the supervision running until SIGTERM
// or SIGINT (Ctrl+C on Windows), which stop the server as the stop button does and end the
// program. Returns the program's exit code: 0 after a stop, 1 when another instance runs for
// the game folder.
int RunHeadless(Application& application, std::string argumentText);

}  // namespace zembrock
