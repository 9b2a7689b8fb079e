#include "app/game_folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ansi_text.h"
#include "app/app_icon.h"
#include "app/field_bindings.h"
#include "core/game_folder.h"

namespace zembrock {

GameFolderDialog::GameFolderDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_folder(new QLineEdit(this)),
      m_check(new QLabel(this)),
      m_ok(MakeButton("OK", "cmdOK", this)) {
    setObjectName(QStringLiteral("frmGameFolder"));
    setWindowTitle(QStringLiteral("Zembrock - Game Folder"));
    setWindowIcon(AppIcon());
    m_folder->setObjectName(QStringLiteral("txtGameFolder"));
    m_folder->setMinimumWidth(m_folder->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    m_check->setObjectName(QStringLiteral("lblFolderCheck"));
    m_check->setWordWrap(true);
    // Room for the longest check from the start: the dialog keeps its size while the text changes.
    m_check->setMinimumHeight(m_check->fontMetrics().lineSpacing() * 3);
    m_check->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* browse = MakeButton("Browse...", "cmdBrowse", this);
    auto* cancel = MakeButton("Cancel", "cmdCancel", this);
    m_ok->setDefault(true);

    auto* intro =
        new QLabel(QStringLiteral("Choose the folder where the game is installed: the folder that holds "
                                  "Zembrock_dedicated.exe and players2. The program keeps its profiles "
                                  "and logs there and remembers the folder for its next start."),
                   this);
    intro->setWordWrap(true);
    auto* field = new QHBoxLayout;
    field->addWidget(m_folder);
    field->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(field);
    layout->addWidget(m_check);
    layout->addLayout(buttons);

    connect(m_folder, &QLineEdit::textChanged, this, &GameFolderDialog::Check);
    connect(browse, &QPushButton::clicked, this, &GameFolderDialog::Browse);
    connect(m_ok, &QPushButton::clicked, this, &GameFolderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GameFolderDialog::reject);
    Check();
}

std::filesystem::path GameFolderDialog::Folder() const {
    // "~" is the home folder, as in a shell.
    QString text = m_folder->text().trimmed();
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")) ||
        text.startsWith(QLatin1String("~\\"))) {
        text.replace(0, 1, QDir::homePath());
    }
    return NormalFolder(PathFromText(text));
}

void GameFolderDialog::Check() {
    // An empty field is no folder yet, not a wrong one.
    const bool empty = m_folder->text().trimmed().isEmpty();
    const std::string problem = empty ? std::string() : GameFolderProblem(Folder());
    m_check->setText(FromAnsi(problem));
    m_ok->setEnabled(!empty && problem.empty());
}

void GameFolderDialog::Browse() {
    const QString start = m_folder->text().trimmed().isEmpty() ? QDir::homePath() : m_folder->text();
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Game folder"), start);
    if (!chosen.isEmpty()) {
        m_folder->setText(QDir::toNativeSeparators(chosen));
    }
}

std::optional<std::filesystem::path> AskForGameFolder() {
    GameFolderDialog dialog;
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Folder();
}

}  // namespace zembrock
