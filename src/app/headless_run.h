#pragma once

#include <string>

namespace zembrock {

class Application;

// The program without a window (--headless): the profile the argument text names (else the
// first) must exist and be readable, and no other program may supervise it; then the start-up
// sequence runs with the server started at once, the event log is printed to the standard output,
// and the supervision runs until a stop signal (SIGTERM, SIGHUP, SIGINT; Ctrl+C on Windows),
// which stops the server as the stop button does and ends the program. It also ends, with a
// failure status, once nothing runs any more and nothing will: the server cannot be started, or
// the crash-loop guard stopped restarting it. Returns the program's exit status (kExit... of
// core/program_options.h). The profile file is left as it is: nothing here changes it, and the
// window may have saved it meanwhile.
int RunHeadless(Application& application, std::string argumentText);

}  // namespace zembrock
