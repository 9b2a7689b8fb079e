#include "app/game_folder_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <vector>

#include "core/program_folder.h"
#include "server/server_session.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;

class GameFolderDialogTest : public ::testing::Test {
protected:
    QLineEdit* Field() { return m_dialog.findChild<QLineEdit*>(QStringLiteral("txtGameFolder")); }
    QLabel* Check() { return m_dialog.findChild<QLabel*>(QStringLiteral("lblFolderCheck")); }
    QPushButton* Ok() { return m_dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")); }

    void Type(const fs::path& folder) {
        Field()->clear();
        QTest::keyClicks(Field(), QString::fromStdString(folder.string()));
    }

    test::TempFolder m_temp;
    GameFolderDialog m_dialog;
};

TEST_F(GameFolderDialogTest, OkOnlyForAGameFolderAndTheCheckSaysWhatIsMissing) {
    EXPECT_FALSE(Ok()->isEnabled());

    fs::create_directory(m_temp / kServerFilesFolder);
    Type(m_temp.Path());
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_TRUE(Check()->text().contains(QLatin1String(kServerExecutable))) << Check()->text().toStdString();
    EXPECT_FALSE(Check()->text().contains(QLatin1String(kServerFilesFolder)))
        << Check()->text().toStdString();

    test::WriteFile(m_temp / kServerExecutable, "MZ");
    // The check runs as the folder is typed: typing the same folder again checks it again.
    Type(m_temp.Path() / "");
    EXPECT_TRUE(Ok()->isEnabled());
    EXPECT_TRUE(Check()->text().isEmpty());

    QTest::mouseClick(Ok(), Qt::LeftButton);
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.Folder(), m_temp.Path());
}

// A folder named in letters outside the 8-bit text, typed whole or from the home folder's "~".
TEST_F(GameFolderDialogTest, TakesAnyLettersAndTheHomeFolder) {
    const fs::path game = m_temp / fs::path(u8"\u0418\u0433\u0440\u044b") / "demo";
    fs::create_directories(game / kServerFilesFolder);
    test::WriteFile(game / kServerExecutable, "MZ");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(m_temp.Path().string()));
    std::vector<QString> typedFolders{QString::fromStdString(game.string())};
#ifndef _WIN32
    // The home folder of Windows is the user's profile, whatever HOME says.
    typedFolders.push_back(QStringLiteral("~/\u0418\u0433\u0440\u044b/demo/"));
#endif

    for (const QString& typed : typedFolders) {
        SCOPED_TRACE(typed.toStdString());
        // Pasted: QTest types ASCII keys only.
        Field()->setText(typed);
        EXPECT_TRUE(Ok()->isEnabled()) << Check()->text().toStdString();
        EXPECT_EQ(m_dialog.Folder(), game);
    }
    qputenv("HOME", home);
}

}  // namespace
}  // namespace zembrock
