#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_settings.h"

namespace zembrock {

// How Windows programs are run on Linux: the Wine command (a program name looked for in PATH, or
// a path) and the Wine prefix (empty: Wine's own default, ~/.wine).
struct WineSetup {
    std::string command;
    std::string prefix;
};

// Where the setup is read: the user's settings of this application, section "Wine", keys
// "Command" and "Prefix".
inline constexpr const char* kWineSettingsApplication = kUserSettingsApplication;
inline constexpr const char* kWineSettingsSection = "Wine";

// The setup from the environment over the user's settings: ZEMBROCK_WINE, else the settings'
// Command, else "wine"; WINEPREFIX, else the settings' Prefix, else Wine's default. An empty value
// counts as not set.
WineSetup ReadWineSetup(const std::function<std::optional<std::string>(const char*)>& environment,
                        UserSettings& settings);

// The setup of this process's environment and the current user's settings.
WineSetup SystemWineSetup();

// The setup's prefix folder, else Wine's own default, ~/.wine (empty without a home folder).
std::filesystem::path WinePrefixFolder(const WineSetup& setup);

// Why a Windows program cannot be run when the setup's Wine command is not found: what to install
// or to set.
std::string WineMissing(const WineSetup& setup);

// Why Wine cannot show a Windows program's windows with this environment's DISPLAY and
// WAYLAND_DISPLAY, and how to give it a display; empty when DISPLAY names a display that answers.
// Wine draws on X alone: a Wayland session serves it through Xwayland, which sets DISPLAY.
std::string WineDisplayMissing(const std::string& display, const std::string& waylandDisplay,
                               bool displayAnswers);

// What a Wine process is started with over this program's environment ("NAME=value").
std::vector<std::string> WineEnvironment(const WineSetup& setup);

}  // namespace zembrock
