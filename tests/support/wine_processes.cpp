#include "support/wine_processes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "support/temp_folder.h"

namespace zembrock::test {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The last part of a program named by a Windows or a Linux path.
std::string FileNameOf(const std::string& program) {
    const std::size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? program : program.substr(separator + 1);
}

bool RunByWine(const fs::path& process) {
    std::error_code error;
    const fs::path program = fs::read_symlink(process / "exe", error);
    return !error && program.filename().string().starts_with("wine");
}

bool InFolder(const fs::path& process, const fs::path& folder) {
    std::error_code error;
    const bool same = fs::equivalent(fs::read_symlink(process / "cwd", error), folder, error);
    return !error && same;
}

}  // namespace

std::string Environment(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests set the environment on this thread only
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string EnvironmentOr(const char* name, const std::string& fallback) {
    const std::string value = Environment(name);
    return value.empty() ? fallback : value;
}

fs::path WinePrefix() {
    const std::string cache = EnvironmentOr("XDG_CACHE_HOME", Environment("HOME") + "/.cache");
    return EnvironmentOr("WINEPREFIX", cache + "/zembrock/wine");
}

std::vector<std::string> WineEnvironment() {
    return {"WINEPREFIX=" + WinePrefix().string(), "WINEDEBUG=" + EnvironmentOr("WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES=" + EnvironmentOr("WINEDLLOVERRIDES", "mscoree,mshtml=")};
}

std::vector<pid_t> WineProcessesOf(const fs::path& folder, const std::string& programFileName) {
    const std::string wanted = Lower(programFileName);
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || !RunByWine(entry.path()) ||
            !InFolder(entry.path(), folder)) {
            continue;
        }
        // The arguments are separated by NUL bytes: the program is the text before the first.
        const std::string arguments = ReadFile(entry.path() / "cmdline");
        if (Lower(FileNameOf(arguments.substr(0, arguments.find('\0')))) == wanted) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

}  // namespace zembrock::test
