#pragma once

#include <filesystem>
#include <memory>

#include "platform/backend_notices.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace zembrock {

// The window and process ports the server of a game folder is run and supervised through.
struct ServerBackend {
    std::unique_ptr<Processes> processes;
    std::unique_ptr<WindowSystem> windows;
};

// This system's backend for the server in the program's folder, chosen once at start-up. On
// Windows, the system's own. On Linux, a Windows server (a PE Zembrock_dedicated.exe) is run under
// Wine and supervised through the window bridge; any other through the posix backends. Which one
// serves is told once; so is a Windows server that cannot be run for want of Wine, the bridge or
// an X display, and then starting it says what to install or to set. A display whose X server
// has ended blocks the starts until it answers again. Later events (a bridge replaced) are told as they
// happen.
ServerBackend SystemServerBackend(const std::filesystem::path& programFolder,
                                  const std::shared_ptr<BackendNotices>& notices);

}  // namespace zembrock
