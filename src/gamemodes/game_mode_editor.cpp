#include "gamemodes/game_mode_editor.h"

#include <utility>

#include "core/editor_files.h"
#include "core/file_io.h"
#include "core/folder_listing.h"
#include "core/program_folder.h"
#include "core/text.h"
#include "gamemodes/game_mode_text.h"
#include "platform/dialogs.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSaveTitle = "Save dsr file.";
constexpr const char* kSaveAsTitle = "Creating new game mode";
constexpr const char* kSaveAsPrompt = "Enter the name of the new game-mode file:";
constexpr const char* kReadTitle = "Loading dsr file.";
constexpr const char* kWhat = "game-mode file";

// The text a row's chooser shows for the value stored in the file.
std::string ShownValue(const OptionRow& option, std::string_view stored) {
    return option.decimal ? DisplayDecimalOption(stored) : std::string(stored);
}

}  // namespace

GameModeEditor::GameModeEditor(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

fs::path GameModeEditor::Folder() const {
    return m_programFolder / kServerFilesFolder;
}

void GameModeEditor::RefreshGameModeFiles() {
    m_files.Fill(ListFiles(Folder(), kGameModeExtension));
    m_files.SelectIndex(0);
}

bool GameModeEditor::SelectFile(std::size_t index) {
    return m_files.SelectIndex(static_cast<std::int64_t>(index));
}

std::string GameModeEditor::SelectedFileName() const {
    return m_files.Text();
}

void GameModeEditor::LoadGameModeFile(Dialogs& dialogs) {
    const std::string name = SelectedFileName();
    if (name.empty()) {
        return;
    }
    m_text.clear();
    if (std::optional<std::string> bytes = ReadWholeFile(Folder() / PathFromAnsi(name))) {
        m_text = std::move(*bytes);
    } else {
        dialogs.ShowMessage(kReadTitle,
                            "\"" + name +
                                "\" could not be read. It may have been deleted, or another program "
                                "may hold it.",
                            DialogIcon::Critical);
    }
    LoadWizard();
}

void GameModeEditor::LoadWizard() {
    const std::string code = ReadGameTypeCode(m_text);
    const GameModeOptions options = LookUpGameModeOptions(code);
    m_heading = ToUpperAscii(options.name);
    const std::array<const OptionGroup*, 4> groups = OptionGroups(options);
    for (std::size_t panel = 0; panel < m_panels.size(); ++panel) {
        std::vector<WizardRow>& rows = m_panels.at(panel);
        rows.clear();
        for (const OptionRow& option : *groups.at(panel)) {
            WizardRow row{option, {}};
            row.choices.Fill(option.choices);
            row.choices.SelectText(ShownValue(option, ReadOption(m_text, option.keyPrefix)));
            rows.push_back(std::move(row));
        }
    }
}

void GameModeEditor::Pick(std::size_t panel, std::size_t row, std::size_t choice) {
    if (panel >= m_panels.size() || row >= m_panels.at(panel).size()) {
        return;
    }
    WizardRow& wizardRow = m_panels.at(panel)[row];
    if (!wizardRow.choices.SelectIndex(static_cast<std::int64_t>(choice))) {
        return;
    }
    const std::string chosen = wizardRow.choices.Text();
    m_text = WriteOption(m_text, wizardRow.option.keyPrefix,
                         wizardRow.option.decimal ? FormatDecimalOption(chosen) : chosen);
}

void GameModeEditor::Save(Dialogs& dialogs) {
    const std::string name = SelectedFileName();
    if (name.empty() ||
        !dialogs.AskYesNo(kSaveTitle, "Are you sure you wana save changes in \"" + name + "\" file ?",
                          DialogIcon::Information)) {
        return;
    }
    WriteEditorFile(Folder() / PathFromAnsi(name), m_text + std::string(kCrLf), kSaveTitle, kWhat, dialogs);
}

bool GameModeEditor::SaveAs(Dialogs& dialogs) {
    const std::optional<fs::path> file = AskNewFile(
        Folder(), {kSaveAsTitle, kSaveAsPrompt, std::string(kGameModeExtension), kWhat, {}}, dialogs);
    if (!file || !WriteEditorFile(*file, m_text + std::string(kCrLf), kSaveAsTitle, kWhat, dialogs)) {
        return false;
    }
    RefreshGameModeFiles();
    return true;
}

bool GameModeEditor::Delete(Dialogs& dialogs) {
    const std::string name = SelectedFileName();
    if (name.empty() || !DeleteEditorFile(Folder(), name, dialogs)) {
        return false;
    }
    RefreshGameModeFiles();
    return true;
}

}  // namespace zembrock
