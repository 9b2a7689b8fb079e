#pragma once

// The children of the test process as Linux's /proc shows them, for tests that make sure no
// process they started is left behind, running or as a zombie.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_folder.h"

namespace zembrock::test {

struct ChildProcess {
    std::uint32_t processId = 0;
    char state = 0;  // the state letter of /proc/<pid>/stat, 'Z' for a zombie
};

inline std::vector<ChildProcess> ChildProcesses() {
    std::vector<ChildProcess> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ReadFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent == getpid()) {
            children.push_back({static_cast<std::uint32_t>(std::stoul(name)), state});
        }
    }
    return children;
}

}  // namespace zembrock::test
