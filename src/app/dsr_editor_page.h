#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "gamemodes/game_mode_editor.h"
#include "platform/dialogs.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QGridLayout;

namespace zembrock {

// The "DSR Editor" page: the chooser of the players2 game-mode files with "Reload", "Delete",
// "Save" and "Save As...", over the tabs "Wizard mode" (the game type's heading and its four
// panels of option rows) and "Manual mode" (the file's text). It renders a GameModeEditor and
// forwards every pick, edit and button press to it; a file chosen in the list loads a moment
// later, so that the list closes before the file is read.
class DsrEditorPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadDelayMs = 100;

    struct Models {
        GameModeEditor& gameModes;
        Dialogs& dialogs;
        // A game-mode file was created or deleted: the lists built from players2/*.dsr are stale.
        std::function<void()> gameModeFilesChanged;
    };

    explicit DsrEditorPage(Models models, QWidget* parent = nullptr);

    // Shows the editor's state again.
    void Render();
    // The file list was read again (its first entry selected): shows it and loads that entry
    // after the load delay.
    void FilesRefreshed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One option row of a wizard panel.
    struct OptionRowWidgets {
        QLabel* label = nullptr;
        QComboBox* choices = nullptr;
    };
    struct Panel {
        QGridLayout* rows = nullptr;
        std::vector<OptionRowWidgets> widgets;  // row 0 always exists
    };

    void Load();
    // Runs a load that a file choice left pending, so that no button acts on the text of the
    // file shown before the choice.
    void FinishPendingLoad();
    void Pick(std::size_t panel, std::size_t row, int choice);
    void TextEdited();
    void Save();
    void SaveAs();
    void Delete();
    // The tabs "Wizard mode" and "Manual mode".
    void MakeModes();
    void RenderWizard();
    void RenderPanel(std::size_t panelIndex);
    void OrderTabs();
    void AddRow(std::size_t panelIndex);
    void RenderText();

    Models m_models;
    // Set from the start to the end of a load, including the pass of pending events in it.
    bool m_loading = false;
    // The line break that the text shown in manual mode had when it was read.
    bool m_crLfLines = true;
    // The editor's text changed while manual mode was out of view; it is shown when it comes.
    bool m_textStale = false;

    QTimer* m_loadTimer;
    QComboBox* m_files;
    QPushButton* m_reload;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_saveAs;
    // The wizard and the manual editor are made, and the page first rendered, when it is first
    // shown; until then only the empty file row is there.
    QTabWidget* m_modes = nullptr;
    QLabel* m_heading = nullptr;
    std::array<Panel, 4> m_panels;
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace zembrock
