#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zembrock {

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// The program's arguments after its name, in UTF-8 (the bytes given on Linux, where names are
// UTF-8): on Windows read from the wide command line, since main's argv holds them in the ANSI
// code page, which cannot spell every folder.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace zembrock
