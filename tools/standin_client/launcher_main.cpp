// The stand-in launcher of the game (installed as MW3Launcher.exe): it records the arguments it
// was started with and ends at once, so that a test sees how the control panel started it.

#include <string>

#include "standin_client/record_file.h"

int main(int argc, char** argv) {
    std::string line = "arguments";
    for (int k = 1; k < argc; ++k) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): argv is the C entry point's array
        line += std::string(" ") + argv[k];
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): argv is the C entry point's array
    zembrock::standin::RecordFile(argc > 0 ? argv[0] : "standin_launcher").Append(line);
    return 0;
}
