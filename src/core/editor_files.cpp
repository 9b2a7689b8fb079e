#include "core/editor_files.h"

#include <cstddef>
#include <string>
#include <system_error>

#include "core/console_value.h"
#include "core/file_io.h"
#include "core/folder_listing.h"
#include "core/text.h"
#include "platform/dialogs.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

constexpr const char* kReplaceTitle = "File already existes!";
// The longest name of a file in a folder, in the units the system counts: bytes of UTF-8 on
// Linux, UTF-16 units on Windows.
constexpr std::size_t kMaxFileNameUnits = 255;

}  // namespace

std::optional<fs::path> AskNewFile(const fs::path& folder, const NewFileQuestion& question,
                                   Dialogs& dialogs) {
    const std::optional<std::string> answer = dialogs.AskText(question.title, question.prompt, std::string());
    if (!answer) {
        return std::nullopt;
    }
    const std::string name(TrimBlanks(*answer));
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string fileName = name + question.extension;
    // A name with a separator or a reserved character would write somewhere else than the
    // folder, or fail on the other platform; refuse it before anything is written.
    if (!IsValidFileName(fileName)) {
        dialogs.ShowMessage(question.title,
                            "\"" + name + "\" cannot be used as the name of a " + question.what + "." +
                                std::string(kCrLf) +
                                "Leave out the characters < > : \" / \\ | ? *, do not end the name with a "
                                "point, and do not use a device name such as CON or NUL.",
                            DialogIcon::Warning);
        return std::nullopt;
    }
    if (!question.consoleField.empty()) {
        if (const std::string problem = ConsoleValueProblem(question.consoleField, name, ValueKind::Text);
            !problem.empty()) {
            dialogs.ShowMessage(question.title, problem, DialogIcon::Warning);
            return std::nullopt;
        }
    }
    const fs::path file = folder / PathFromAnsi(fileName);
    if (const std::size_t units = file.filename().native().size(); units > kMaxFileNameUnits) {
        dialogs.ShowMessage(question.title,
                            "The name is too long for a " + question.what + ": with \"" + question.extension +
                                "\" it takes " + std::to_string(units) + " of the " +
                                std::to_string(kMaxFileNameUnits) +
                                " units a file name may have on this system. Type a shorter name.",
                            DialogIcon::Warning);
        return std::nullopt;
    }
    std::error_code error;
    if (fs::exists(file, error) &&
        !dialogs.AskYesNo(kReplaceTitle, "Are you sure you wana replace " + fileName + " file?",
                          DialogIcon::Information)) {
        return std::nullopt;
    }
    return file;
}

bool WriteEditorFile(const fs::path& file, std::string_view bytes, const std::string& title,
                     std::string_view what, Dialogs& dialogs) {
    std::error_code error;
    const bool existed = fs::exists(file, error);
    if (ReplaceFileAtomically(file, bytes)) {
        return true;
    }
    dialogs.ShowMessage(
        title,
        "The " + std::string(what) + " could not be written to \"" + AnsiFromPath(file.filename()) + "\"." +
            (existed ? " The old file is unchanged." : " No file was created.") + std::string(kCrLf) +
            "Check that the players2 folder exists and that the file is not read-only "
            "or in use by another program.",
        DialogIcon::Critical);
    return false;
}

bool DeleteEditorFile(const fs::path& folder, const std::string& name, Dialogs& dialogs) {
    if (!dialogs.AskYesNo("Deleting " + name + " file...", "Are you sure?", DialogIcon::Information,
                          DefaultAnswer::No)) {
        return false;
    }
    const fs::path file = folder / PathFromAnsi(name);
    std::error_code error;
    // Windows refuses to delete a read-only file; the program treats such files alike everywhere.
    if (IsReadOnlyFile(file)) {
        error = std::make_error_code(std::errc::permission_denied);
    } else if (!fs::remove(file, error) && !error) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error) {
        dialogs.ShowMessage(std::to_string(error.value()), error.message(), DialogIcon::Critical);
        return false;
    }
    return true;
}

}  // namespace zembrock
