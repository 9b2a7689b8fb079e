#include "core/game_folder.h"

#include <system_error>
#include <vector>

#include "core/program_folder.h"
#include "platform/file_names.h"
#include "platform/user_settings.h"
#include "server/server_session.h"

namespace zembrock {
namespace fs = std::filesystem;

std::string GameFolderProblem(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || !fs::exists(folder, error)) {
        return "This folder does not exist.";
    }
    if (!fs::is_directory(folder, error)) {
        return "This is a file, not a folder.";
    }
    std::vector<std::string> missing;
    if (!fs::is_regular_file(folder / kServerExecutable, error)) {
        missing.push_back(std::string(kServerExecutable) + " (the dedicated server)");
    }
    if (!fs::is_directory(folder / kServerFilesFolder, error)) {
        missing.push_back(std::string("the folder ") + kServerFilesFolder + " (map lists and game modes)");
    }
    if (missing.empty()) {
        return {};
    }
    const std::string what =
        missing.size() == 1 ? missing[0] + " is" : missing[0] + " and " + missing[1] + " are";
    return "This folder does not look like the game's installation: " + what + " missing.";
}

GameFolderChoice ChooseGameFolder(const GameFolderCandidates& candidates) {
    if (candidates.executableFolderIsGameFolder) {
        return {GameFolderSource::ExecutableFolder, candidates.executableFolder, false};
    }
    if (!candidates.commandLine.empty()) {
        return {GameFolderSource::CommandLine, candidates.commandLine,
                candidates.commandLine != candidates.remembered};
    }
    if (!candidates.environment.empty()) {
        return {GameFolderSource::Environment, candidates.environment, false};
    }
    if (!candidates.remembered.empty() && candidates.rememberedIsGameFolder) {
        return {GameFolderSource::Remembered, candidates.remembered, false};
    }
    return {};
}

GameFolderCandidates GatherGameFolderCandidates(
    const fs::path& executableFolder, const fs::path& commandLineFolder,
    const std::function<std::optional<std::string>(const char*)>& environment, UserSettings& settings) {
    GameFolderCandidates candidates;
    candidates.executableFolder = executableFolder;
    candidates.executableFolderIsGameFolder = GameFolderProblem(executableFolder).empty();
    if (!commandLineFolder.empty()) {
        candidates.commandLine = NormalFolder(commandLineFolder);
    }
    if (const std::optional<std::string> variable = environment(kProgramFolderVariable);
        variable && !variable->empty()) {
        candidates.environment = NormalFolder(fs::path(*variable));
    }
    const fs::path remembered =
        settings.ReadPath(kUserSettingsApplication, kGameFolderSettingsSection, kGameFolderSettingsKey);
    if (!remembered.empty()) {
        candidates.remembered = NormalFolder(remembered);
        candidates.rememberedIsGameFolder = GameFolderProblem(candidates.remembered).empty();
    }
    return candidates;
}

bool RememberGameFolder(UserSettings& settings, const fs::path& folder) {
    return settings.WritePath(kUserSettingsApplication, kGameFolderSettingsSection, kGameFolderSettingsKey,
                              folder);
}

fs::path NormalFolder(const fs::path& folder) {
    std::error_code error;
    fs::path normal = fs::absolute(folder, error).lexically_normal();
    if (error) {
        normal = folder.lexically_normal();
    }
    // "/games/mw3/" names the same folder as "/games/mw3"; a root keeps its separator.
    if (!normal.has_filename() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

}  // namespace zembrock
