#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/chooser.h"
#include "gamemodes/game_mode_catalogue.h"
#include "maps/map_catalogue.h"

namespace zembrock {

class Dialogs;

// The wizard's heading before a file was loaded.
inline constexpr const char* kGameModeHeadingInitial = "GAME MODE";
inline constexpr std::array<const char*, 4> kOptionPanelHeadings{"GAME OPTIONS", "TEAM OPTIONS",
                                                                 "PLAYER OPTIONS", "GAMEPLAY OPTIONS"};

// One row of a wizard panel: an option of the catalogue and the chooser of its choices, with the
// choice that the editor text holds selected (none when the text holds another value or none).
struct WizardRow {
    OptionRow option;
    Chooser choices;
};

// The "DSR Editor" page as state: the game-mode files of players2 with the current one, the
// editor text (the current file's whole content, where every edit lives until it is saved), and
// the wizard built from the text's game type. A pick in the wizard writes its setting into the
// text; manual edits change the text alone and reach the wizard at the next load. The text is
// never split into lines, so every byte outside a changed setting is saved as it was read.
class GameModeEditor {
public:
    explicit GameModeEditor(std::filesystem::path programFolder);

    // Re-reads the players2/*.dsr names (letters compared without regard to case) and selects
    // the first one; it is loaded by LoadGameModeFile, which the page runs a moment later.
    void RefreshGameModeFiles();
    // Selects the file at the position; false when there is none.
    bool SelectFile(std::size_t index);
    // The current file name with its extension; empty when there is none.
    std::string SelectedFileName() const;

    // Reads the current file into the editor text and builds the wizard from it. A file that
    // cannot be read is reported and leaves the text empty. Nothing happens without a file.
    void LoadGameModeFile(Dialogs& dialogs);
    // A choice picked in row `row` of panel `panel` (0 game, 1 team, 2 player, 3 gameplay): it
    // becomes the row's selection and its setting's value in the editor text, in four decimal
    // places for a decimal option. A setting the text does not hold is not added.
    void Pick(std::size_t panel, std::size_t row, std::size_t choice);
    // Manual mode: the text as the administrator edited it.
    void SetText(std::string text) { m_text = std::move(text); }

    // "Save": after the question, writes the text and CR LF over the current file.
    void Save(Dialogs& dialogs);
    // "Save As...": asks for a name, refuses one that cannot be a file name, asks before
    // replacing a file, writes the text and CR LF, then re-reads the file list. True when a
    // file was written (the map-list editor's game types are then to be rebuilt).
    bool SaveAs(Dialogs& dialogs);
    // "Delete": after the question, deletes the current file and re-reads the file list; a file
    // that cannot be deleted is reported with the system's description. True when it was deleted.
    bool Delete(Dialogs& dialogs);

    const Chooser& Files() const { return m_files; }
    const std::string& Text() const { return m_text; }
    // The game type's name in capitals; the code in capitals for a code outside the catalogue;
    // empty for a text without a game-type setting; "GAME MODE" before the first load.
    const std::string& Heading() const { return m_heading; }
    const std::array<std::vector<WizardRow>, 4>& Panels() const { return m_panels; }

private:
    std::filesystem::path Folder() const;
    void LoadWizard();

    std::filesystem::path m_programFolder;
    Chooser m_files;
    std::string m_text;
    std::string m_heading{kGameModeHeadingInitial};
    std::array<std::vector<WizardRow>, 4> m_panels;
};

}  // namespace zembrock
