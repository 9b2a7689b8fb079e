#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

#include "core/split_command_line.h"
#include "platform/file_names.h"
#include "platform/posix/child_process.h"
#include "platform/posix/wine_setup.h"
#include "platform/shell.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

// The parameters as the program's arguments. The Windows rules treat the first word of a line as
// the program's name, so the split runs over a line that has one in front. Each argument is
// handed over as Linux text (UTF-8), which is also how Wine reads a Windows program's arguments.
std::vector<std::string> ArgumentsOf(const std::string& parameters) {
    std::vector<std::string> words = SplitCommandLine("program " + parameters);
    std::vector<std::string> arguments;
    arguments.reserve(words.size());
    for (std::size_t k = 1; k < words.size(); ++k) {
        arguments.push_back(PathFromAnsi(words[k]).native());
    }
    return arguments;
}

ShellResult Failure(std::string text) {
    return {.started = false, .failure = std::move(text)};
}

// Opens a file as the Linux desktop would run it: a Linux program directly, a Windows program
// through Wine. The program is started in a session of its own with no input, so it outlives the
// control panel and never waits on its terminal; it is reaped when it ends.
class PosixShell final : public Shell {
public:
    ShellResult Open(const fs::path& folder, const std::string& file,
                     const std::string& parameters) override {
        std::error_code error;
        // Absolute, because the child finds its program after it has changed to the folder.
        const fs::path program = fs::absolute(folder / PathFromAnsi(file), error);
        const std::string quotedFile = "\"" + file + "\"";
        const std::string quotedFolder = "\"" + AnsiFromPath(folder) + "\"";
        const fs::file_status status = fs::status(program, error);
        if (error) {
            return Failure(quotedFile + " in the folder " + quotedFolder +
                           " cannot be reached: " + error.message() + ".");
        }
        if (!fs::exists(status)) {
            return Failure("The file " + quotedFile + " is not in the folder " + quotedFolder + ".");
        }
        if (!fs::is_regular_file(status)) {
            return Failure(quotedFile + " in the folder " + quotedFolder + " is not a program.");
        }
        ChildLaunch launch;
        launch.workingFolder = folder;
        launch.inputFromNull = true;
        switch (ProgramKindOf(program)) {
            case ProgramKind::Windows: {
                const WineSetup wine = SystemWineSetup();
                const std::optional<fs::path> command = ProgramOfCommand(wine.command);
                if (!command) {
                    return Failure(quotedFile + " is a Windows program: " + WineMissing(wine));
                }
                launch.program = *command;
                launch.arguments = {command->native(), program.native()};
                launch.environment = WineEnvironment(wine);
                break;
            }
            case ProgramKind::Native:
                if (access(program.c_str(), X_OK) != 0) {
                    return Failure(quotedFile + " in the folder " + quotedFolder +
                                   " is a program that may not be run: it lacks the permission to "
                                   "execute (chmod +x).");
                }
                launch.program = program;
                launch.arguments = {program.native()};
                break;
            case ProgramKind::Other:
                return Failure(quotedFile + " in the folder " + quotedFolder +
                               " is neither a Linux program nor a Windows program.");
            case ProgramKind::Unreadable:
                return Failure(quotedFile + " in the folder " + quotedFolder +
                               " cannot be read: it lacks the permission to read.");
        }
        for (std::string& argument : ArgumentsOf(parameters)) {
            launch.arguments.push_back(std::move(argument));
        }
        const SpawnedChild child = SpawnChild(launch);
        if (child.pid == 0) {
            return Failure(quotedFile +
                           " could not be started: " + std::generic_category().message(child.error) + ".");
        }
        return {.started = true, .failure = {}};
    }
};

}  // namespace

std::unique_ptr<Shell> SystemShell() {
    return std::make_unique<PosixShell>();
}

}  // namespace zembrock
