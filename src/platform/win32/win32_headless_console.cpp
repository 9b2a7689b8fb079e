#include <io.h>

#include <array>
#include <cstdio>
#include <utility>

#include "platform/headless_console.h"
#include "platform/win32/windows_api.h"

namespace zembrock {

void TakeParentConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        return;
    }
    const std::array<std::pair<DWORD, std::FILE*>, 2> streams = {{
        {STD_OUTPUT_HANDLE, stdout},
        {STD_ERROR_HANDLE, stderr},
    }};
    for (const auto& [handle, stream] : streams) {
        // Output sent elsewhere (a file, a pipe) stays there.
        if (GetFileType(GetStdHandle(handle)) == FILE_TYPE_UNKNOWN) {
            // Should the console refuse, the stream stays silent, as a window program's is.
            static_cast<void>(std::freopen("CONOUT$", "w", stream));
        }
    }
}

bool StandardOutputIsTerminal() {
    // Colours need the console's terminal sequences, which older consoles refuse.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return _isatty(_fileno(stdout)) != 0 && GetConsoleMode(output, &mode) != 0 &&
           SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace zembrock
