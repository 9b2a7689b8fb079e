#include <unistd.h>

#include "platform/headless_console.h"

namespace zembrock {

void TakeParentConsole() {}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace zembrock
