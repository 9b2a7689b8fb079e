#include "core/program_options.h"

#include <string_view>

#include "core/version.h"

namespace zembrock {
namespace {

constexpr std::string_view kGameDirOption = "--game-dir";

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (!argument.starts_with("--")) {
            options.arguments.push_back(argument);
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == kGameDirOption || argument.starts_with(std::string(kGameDirOption) + "=")) {
            std::string folder;
            if (argument.size() > kGameDirOption.size()) {
                folder = argument.substr(kGameDirOption.size() + 1);
            } else if (i + 1 < arguments.size()) {
                folder = arguments[++i];
            }
            if (folder.empty()) {
                options.error = "the option --game-dir needs a folder";
                return options;
            }
            options.gameFolder = folder;
        } else {
            options.error = "unknown option " + argument;
            return options;
        }
    }
    return options;
}

std::string ProgramUsage() {
    return "Usage: zembrock-launcher [--game-dir DIR] [--headless] [-profile NAME] [-autostart] [-h|--help] "
           "[--version]";
}

std::string ProgramHelp() {
    return ProgramUsage() +
           "\n"
           "A control panel for the dedicated server of Call of Duty: Modern Warfare 3 with the Zembrock\n"
           "modification: it starts the server from named profiles, supervises and administers it, edits\n"
           "its map rotations and game modes, browses servers and starts the game.\n"
           "\n"
           "  -profile NAME       select the profile NAME (-profile \"My Server\" for a name with blanks)\n"
           "  -autostart          start the server at once and hide the window to the tray\n"
           "  --game-dir DIR      use the game installed in DIR, and remember it for the next start\n"
           "  --headless          run without a window: start and supervise the server of -profile NAME\n"
           "                      (else of the first profile), log to standard output, stop the server\n"
           "                      and exit on SIGTERM, SIGHUP or Ctrl+C\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "The game folder, where the program keeps its profiles and logs, is the program's own folder\n"
           "when the game is installed there; else DIR of --game-dir; else the folder that the\n"
           "environment variable ZEMBROCK_PROGRAM_DIR names; else the folder chosen last time; else the\n"
           "program asks for it.\n"
           "\n"
           "Exit status:\n"
           "  0  the program was closed, or stopped by a signal\n"
           "  1  --headless: another zembrock-launcher supervises the profile\n"
           "  2  an unknown option, a --game-dir that is not a game folder, --headless without one,\n"
           "     no display for the window\n"
           "  3  --headless: the profile does not exist or cannot be read; no server was started\n"
           "  4  --headless: the server cannot be started (no map list, the server or Wine missing, ...)\n"
           "  5  --headless: the server crashed or hung too often and the crash-loop guard stopped it\n";
}

std::string ProgramVersion() {
    return "zembrock-launcher " + VersionText();
}

}  // namespace zembrock
