#include <memory>
#include <string>

#include "platform/file_names.h"
#include "platform/shell.h"
#include "platform/win32/windows_api.h"

// <shellapi.h> needs the types of <windows.h> before it.
#include <shellapi.h>

namespace zembrock {
namespace {

// ShellExecuteW's answers below this are errors; above, the program was started.
constexpr INT_PTR kLastShellError = 32;

// Why ShellExecuteW did not start the file, from its error answer.
std::string ReasonOf(INT_PTR error) {
    switch (error) {
        case 0:
        case SE_ERR_OOM:
            return "the system is out of memory or resources";
        case SE_ERR_FNF:
            return "the file was not found";
        case SE_ERR_PNF:
            return "the folder was not found";
        case SE_ERR_ACCESSDENIED:
            return "access was denied";
        case ERROR_BAD_FORMAT:
            return "it is not a valid Windows program";
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return "no program is associated with its file type";
        case SE_ERR_SHARE:
            return "another program has it open without sharing";
        case SE_ERR_DLLNOTFOUND:
            return "a library it needs was not found";
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEBUSY:
            return "the program that opens it did not answer";
        default:
            return "Windows error " + std::to_string(error);
    }
}

// Opens files through the Windows shell, like a double click in Explorer. ShellExecuteW with no
// owner window reports every failure as its answer and shows no error box, so a failure reaches
// the administrator as the text of the result, never as a dialog that waits for a click.
class Win32Shell final : public Shell {
public:
    ShellResult Open(const std::filesystem::path& folder, const std::string& file,
                     const std::string& parameters) override {
        // The folder goes in whole; the file and its parameters are 8-bit text.
        std::wstring directory = folder.native();
        if (!directory.empty() && directory.back() != L'\\') {
            directory.push_back(L'\\');
        }
        const std::wstring wideFile = PathFromAnsi(file).native();
        const std::wstring wideParameters = PathFromAnsi(parameters).native();
        HINSTANCE answer = ShellExecuteW(nullptr, L"open", wideFile.c_str(),
                                         wideParameters.empty() ? nullptr : wideParameters.c_str(),
                                         directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
        // The answer is a number dressed as a handle, for compatibility with 16-bit Windows.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
        const auto code = reinterpret_cast<INT_PTR>(answer);
        if (code > kLastShellError) {
            return {true, {}};
        }
        const std::string where = folder.empty() ? std::string() : " in " + AnsiFromPath(folder);
        return {false, "Could not start " + file + where + ": " + ReasonOf(code) + "."};
    }
};

}  // namespace

std::unique_ptr<Shell> SystemShell() {
    return std::make_unique<Win32Shell>();
}

}  // namespace zembrock
