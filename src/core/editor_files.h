#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

class Dialogs;

// What the map-list and the game-mode editors share on their files in players2: the question
// for a new file's name, the write of a whole file, and the delete. Failures are told where the
// administrator acted, and a file that could not be replaced keeps its old content.

struct NewFileQuestion {
    std::string title;      // of the input box and of a refused name
    std::string prompt;     // of the input box
    std::string extension;  // appended to the name typed: ".dspl", ".dsr"
    std::string what;       // the kind of file, for a refused name: "map list", "game-mode file"
    // When the name (without the extension) goes unquoted into a console line, the caption of
    // the field it shows in there; empty when it never reaches the console.
    std::string consoleField;
};

// Asks for a name (blanks around it dropped). An empty answer or Cancel gives nullopt; so does a
// name that cannot be a file name on either system, one too long for this system's file names,
// or, with a console field, could not be sent
// in a console line, after saying so, and an existing file the
// administrator does not want replaced ("Are you sure you wana replace <name><extension>
// file?", titled "File already existes!"). Otherwise the file to write, in `folder`.
std::optional<std::filesystem::path> AskNewFile(const std::filesystem::path& folder,
                                                const NewFileQuestion& question, Dialogs& dialogs);

// Replaces the file with the bytes in one atomic step. A failure is told under `title`, naming
// the kind of file, and leaves the old file whole (said only when there was one). True when the
// file was written.
bool WriteEditorFile(const std::filesystem::path& file, std::string_view bytes, const std::string& title,
                     std::string_view what, Dialogs& dialogs);

// "Delete": after "Are you sure?" (titled "Deleting <name> file...", No by default) answered Yes, deletes the
// file `name` of `folder`. A file that cannot be deleted (missing, read-only, in use) is told with
// the system's description as the text and its code as the title. True when it was deleted.
bool DeleteEditorFile(const std::filesystem::path& folder, const std::string& name, Dialogs& dialogs);

}  // namespace zembrock
