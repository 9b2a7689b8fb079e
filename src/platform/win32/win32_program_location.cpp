#include <string>

#include "platform/file_names.h"
#include "platform/program_location.h"
#include "platform/win32/windows_api.h"

// <shellapi.h> needs the types of <windows.h> before it.
#include <shellapi.h>

namespace zembrock {
namespace {

constexpr DWORD kFirstTryChars = MAX_PATH;
// Longer than any path the system accepts (32767 characters).
constexpr DWORD kMostChars = 64 * 1024;

}  // namespace

std::filesystem::path ExecutableFolder() {
    // A path that fills the buffer may have been cut: the buffer grows until it has room to spare.
    for (DWORD size = kFirstTryChars; size <= kMostChars; size *= 2) {
        // The wide name: the ANSI one has no exact form for a folder named outside the code page.
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) {
            break;
        }
        if (length < size) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
    }
    return std::filesystem::current_path();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace zembrock
