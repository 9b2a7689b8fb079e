#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zembrock {

// What came of opening a file: started, or why not in words the administrator can act on.
struct ShellResult {
    bool started = false;
    std::string failure;  // 8-bit text; empty when started
};

// Opens files the way the desktop opens them: a program is started and left to run on its own.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts `file` of `folder` with the parameters (empty for none), the folder as its working
    // folder, shown normally; never waits for it to end.
    virtual ShellResult Open(const std::filesystem::path& folder, const std::string& file,
                             const std::string& parameters) = 0;
};

// The shell of this system: ShellExecuteW on Windows; on Linux a native program is started
// directly and a Windows program through Wine.
std::unique_ptr<Shell> SystemShell();

}  // namespace zembrock
