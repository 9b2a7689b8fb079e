#pragma once

#include <string>
#include <vector>

namespace zembrock {

// The statuses the program ends with, as --help and the manual page list them. A service manager
// tells by them why a supervision without a window ended.
inline constexpr int kExitSuccess = 0;            // closed or stopped as asked
inline constexpr int kExitAnotherInstance = 1;    // another program supervises the profile
inline constexpr int kExitUsage = 2;              // an unknown option, or no usable game folder
inline constexpr int kExitNoProfile = 3;          // the profile does not exist or cannot be read
inline constexpr int kExitServerCannotStart = 4;  // nothing runs and nothing will (Wine missing, ...)
inline constexpr int kExitCrashLoop = 5;          // the crash-loop guard stopped the restarts

// What the program's arguments ask for. The program's own options have two dashes; the
// arguments with one dash ("-profile NAME", "-autostart") are the argument text of the command
// line (core/command_line.h) and are passed on unchanged, in their order.
struct ProgramOptions {
    bool help = false;                   // --help
    bool version = false;                // --version
    bool headless = false;               // --headless
    std::string gameFolder;              // --game-dir DIR or --game-dir=DIR; empty when not given
    std::vector<std::string> arguments;  // every other argument
    std::string error;                   // what is wrong with the arguments; empty when nothing
};

// The options of the arguments after the program's name, as the system hands them over. An
// unknown option, or --game-dir without a folder, sets `error` and ends the reading. A later
// --game-dir replaces an earlier one.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// One line: how the program is called.
std::string ProgramUsage();

// The text of --help.
std::string ProgramHelp();

// The text of --version: the program's name and version.
std::string ProgramVersion();

}  // namespace zembrock
