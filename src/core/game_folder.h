#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zembrock {

class UserSettings;

// Where the user's choice of game folder is remembered: this program's user settings, section
// "Program", key "GameFolder".
inline constexpr const char* kGameFolderSettingsSection = "Program";
inline constexpr const char* kGameFolderSettingsKey = "GameFolder";

// What a game folder lacks: empty for a folder of the game's installation, which holds the
// dedicated server Zembrock_dedicated.exe and the folder players2 of its map lists and game
// modes; otherwise one sentence for the user that names what is missing.
std::string GameFolderProblem(const std::filesystem::path& folder);

// Where the game folder can come from at start-up, gathered before the choice is made. An empty
// path is a source that gives nothing.
struct GameFolderCandidates {
    std::filesystem::path executableFolder;
    bool executableFolderIsGameFolder = false;
    std::filesystem::path commandLine;  // --game-dir
    std::filesystem::path environment;  // ZEMBROCK_PROGRAM_DIR
    std::filesystem::path remembered;   // the folder chosen last time
    bool rememberedIsGameFolder = false;
};

enum class GameFolderSource {
    ExecutableFolder,
    CommandLine,
    Environment,
    Remembered,
    User,  // none of the others: the user is asked
};

struct GameFolderChoice {
    GameFolderSource source = GameFolderSource::User;
    std::filesystem::path folder;  // empty when the user is asked
    bool remember = false;         // the folder is to be remembered for the next start
};

// The game folder, in this order: the executable's own folder when it is a game folder (the
// program sits beside the server); the command line's; the environment's; the one remembered
// when it is still a game folder; else the user is asked. A folder from the command line is
// remembered unless it is already.
GameFolderChoice ChooseGameFolder(const GameFolderCandidates& candidates);

// The candidates of this start: the command line's folder (empty when not given), the
// environment variable ZEMBROCK_PROGRAM_DIR and the remembered folder, each made absolute.
GameFolderCandidates GatherGameFolderCandidates(
    const std::filesystem::path& executableFolder, const std::filesystem::path& commandLineFolder,
    const std::function<std::optional<std::string>(const char*)>& environment, UserSettings& settings);

// Stores the folder as the one chosen last time. False when the settings could not be written.
bool RememberGameFolder(UserSettings& settings, const std::filesystem::path& folder);

// The folder made absolute, without "." and ".." and without a trailing separator.
std::filesystem::path NormalFolder(const std::filesystem::path& folder);

}  // namespace zembrock
