#include "core/window_title.h"

#include "core/version.h"

namespace zembrock {

std::string WindowTitle() {
    return "Zembrock - Server Launcher/Editor v" + VersionText();
}

}  // namespace zembrock
