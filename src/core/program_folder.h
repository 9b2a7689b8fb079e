#pragma once

#include <filesystem>
#include <string>

namespace zembrock {

// The program's folder, the game folder: every relative path of the program starts there, and
// "%APP%" in a value read from an INI file stands for it. Chosen once at start-up
// (core/game_folder.h).

inline constexpr const char* kProgramFolderVariable = "ZEMBROCK_PROGRAM_DIR";

// The game's folder of server files below the program's folder: map lists, game-mode files and
// configuration files.
inline constexpr const char* kServerFilesFolder = "players2";

// The folder of a program that asks nobody: the executable's folder when it is a game folder,
// else the folder the environment variable ZEMBROCK_PROGRAM_DIR names, else the executable's.
std::filesystem::path ResolveProgramFolder(const std::filesystem::path& executableFolder);

void SetProgramFolder(const std::filesystem::path& folder);
const std::filesystem::path& ProgramFolder();

// The folder as the program's 8-bit text, without a trailing separator except at a root
// ("C:\", "/").
std::string ProgramFolderText();

}  // namespace zembrock
