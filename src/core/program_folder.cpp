#include "core/program_folder.h"

#include <cstdlib>

#include "core/game_folder.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

fs::path& Folder() {
    static fs::path folder = fs::current_path();
    return folder;
}

}  // namespace

fs::path ResolveProgramFolder(const fs::path& executableFolder) {
    GameFolderCandidates candidates;
    candidates.executableFolder = executableFolder;
    candidates.executableFolderIsGameFolder = GameFolderProblem(executableFolder).empty();
    const char* overridden =
        std::getenv(kProgramFolderVariable);  // NOLINT(concurrency-mt-unsafe): read at start-up only
    if (overridden != nullptr && *overridden != '\0') {
        candidates.environment = NormalFolder(fs::path(overridden));
    }
    const GameFolderChoice choice = ChooseGameFolder(candidates);
    return choice.source == GameFolderSource::User ? executableFolder : choice.folder;
}

void SetProgramFolder(const fs::path& folder) {
    Folder() = folder;
}

const fs::path& ProgramFolder() {
    return Folder();
}

std::string ProgramFolderText() {
    std::string text = AnsiFromPath(Folder());
    const std::string root = AnsiFromPath(Folder().root_path());
    while (text.size() > root.size() && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    return text;
}

}  // namespace zembrock
