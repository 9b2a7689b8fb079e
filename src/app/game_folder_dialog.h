#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zembrock {

// The dialog that asks for the game folder when nothing else names it (core/game_folder.h): a
// folder field with "Browse...", a line that says what the folder lacks, and "OK", which only a
// folder of the game's installation enables.
class GameFolderDialog : public QDialog {
    Q_OBJECT

public:
    explicit GameFolderDialog(QWidget* owner = nullptr);

    // The folder in the field.
    std::filesystem::path Folder() const;

private:
    void Check();
    void Browse();

    QLineEdit* m_folder;
    QLabel* m_check;
    QPushButton* m_ok;
};

// Shows the dialog until the user chooses a game folder or cancels (nullopt).
std::optional<std::filesystem::path> AskForGameFolder();

}  // namespace zembrock
