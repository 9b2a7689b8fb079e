#include "platform/posix/wine_setup.h"

#include <cstdlib>
#include <filesystem>

#include "platform/user_settings.h"

namespace zembrock {

WineSetup ReadWineSetup(const std::function<std::optional<std::string>(const char*)>& environment,
                        UserSettings& settings) {
    const auto pick = [&](const char* variable, const char* key, const std::string& fallback) {
        if (std::optional<std::string> value = environment(variable); value && !value->empty()) {
            return std::move(*value);
        }
        // Both name files: the settings keep them whole, as the environment does.
        const std::filesystem::path stored =
            settings.ReadPath(kWineSettingsApplication, kWineSettingsSection, key);
        return stored.empty() ? fallback : stored.native();
    };
    return {.command = pick("ZEMBROCK_WINE", "Command", "wine"), .prefix = pick("WINEPREFIX", "Prefix", {})};
}

WineSetup SystemWineSetup() {
    const std::unique_ptr<UserSettings> settings = CurrentUserSettings();
    return ReadWineSetup(
        [](const char* variable) -> std::optional<std::string> {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program sets the environment
            const char* value = std::getenv(variable);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        *settings);
}

std::filesystem::path WinePrefixFolder(const WineSetup& setup) {
    if (!setup.prefix.empty()) {
        return setup.prefix;
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program sets the environment
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::filesystem::path(home) / ".wine" : std::filesystem::path();
}

std::string WineMissing(const WineSetup& setup) {
    if (setup.command == "wine") {
        return "running it on Linux needs Wine, which is not installed (install the Debian package "
               "\"wine\").";
    }
    return "running it on Linux needs Wine, but the Wine command \"" + setup.command +
           "\" cannot be run (set ZEMBROCK_WINE, or Command in the section [Wine] of ~/.config/" +
           kWineSettingsApplication + ".ini, to the Wine program).";
}

std::string WineDisplayMissing(const std::string& display, const std::string& waylandDisplay,
                               bool displayAnswers) {
    if (!display.empty() && displayAnswers) {
        return {};
    }
    const std::string xvfb =
        "run \"Xvfb :99 -nolisten tcp &\" (99 or another free display number) and start the "
        "control panel with DISPLAY=:99";
    const std::string needed = "Wine shows its console window on an X display, ";
    if (!display.empty()) {
        return needed + "and DISPLAY=" + display +
               " does not answer: its X server has ended or hangs (an Xvfb that was stopped, for instance). "
               "Start that server again, or " +
               xvfb + ".";
    }
    if (!waylandDisplay.empty()) {
        return needed + "and this Wayland session (WAYLAND_DISPLAY=" + waylandDisplay +
               ") offers none: DISPLAY is not set. Turn on Xwayland in the session, which sets DISPLAY, or " +
               xvfb + ".";
    }
    return needed + "and none is set (DISPLAY is empty). On a machine without a desktop, " + xvfb +
           ", or run it as the package's systemd user unit, which starts Xvfb for it.";
}

std::vector<std::string> WineEnvironment(const WineSetup& setup) {
    if (setup.prefix.empty()) {
        return {};
    }
    return {"WINEPREFIX=" + setup.prefix};
}

}  // namespace zembrock
