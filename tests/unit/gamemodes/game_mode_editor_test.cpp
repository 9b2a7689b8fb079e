#include "gamemodes/game_mode_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A Search and Destroy file as the game writes it, with a comment, a byte of the ANSI code page
// and no line break after its last line.
const std::string kSdFile =
    "// S\xE9rie A rules\r\n"
    "gameOpt gametype \"sd\"\r\n"
    "gameOpt sdData.roundLength \"2.5000\"\r\n"
    "gameOpt sdData.bombTimer \"45\"\r\n"
    "gameOpt commonOption.respawnDelay \"7.5000\"\r\n"
    "gameOpt commonOption.maxHealth \"100.0000\"\r\n"
    "gameOpt sdData.multiBomb \"3\"\r\n"
    "unknownLine keep me";

const std::string kOicFile = "gameOpt gametype \"oic\"\r\ngameOpt oicData.initialAmmoCount \"5\"\r\n";

class GameModeEditorTest : public testing::Test {
protected:
    GameModeEditorTest() { fs::create_directories(Players2()); }

    fs::path Players2() const { return m_folder.Path() / "players2"; }
    void Write(const std::string& name, const std::string& bytes) const {
        test::WriteFile(Players2() / name, bytes);
    }

    // The rows of each panel, and the selected text of each row.
    std::vector<std::size_t> RowCounts() const {
        std::vector<std::size_t> counts;
        for (const auto& panel : m_editor.Panels()) {
            counts.push_back(panel.size());
        }
        return counts;
    }
    std::string Shown(std::size_t panel, const std::string& label) const {
        for (const WizardRow& row : m_editor.Panels().at(panel)) {
            if (row.option.label == label) {
                return row.choices.Text();
            }
        }
        ADD_FAILURE() << "no row " << label;
        return {};
    }
    std::size_t RowOf(std::size_t panel, const std::string& label) const {
        const auto& rows = m_editor.Panels().at(panel);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].option.label == label) {
                return i;
            }
        }
        ADD_FAILURE() << "no row " << label;
        return rows.size();
    }
    void PickText(std::size_t panel, const std::string& label, const std::string& choice) {
        const std::size_t row = RowOf(panel, label);
        const Texts& choices = m_editor.Panels().at(panel).at(row).choices.entries;
        const auto at = std::find(choices.begin(), choices.end(), choice);
        ASSERT_NE(at, choices.end()) << choice;
        m_editor.Pick(panel, row, static_cast<std::size_t>(at - choices.begin()));
    }

    test::TempFolder m_folder;
    test::FakeDialogs m_dialogs;
    GameModeEditor m_editor{m_folder.Path()};
};

TEST_F(GameModeEditorTest, FilesAreListedWithoutRegardToCaseAndTheFirstIsChosen) {
    Write("zz.dsr", kSdFile);
    Write("Bb.dsr", kSdFile);
    Write("aa.DSR", kSdFile);
    Write("notes.txt", "");
    m_editor.RefreshGameModeFiles();
    EXPECT_EQ(m_editor.Files().entries, (Texts{"aa.DSR", "Bb.dsr", "zz.dsr"}));
    EXPECT_EQ(m_editor.SelectedFileName(), "aa.DSR");
    // Nothing is read until the load.
    EXPECT_TRUE(m_editor.Text().empty());
    EXPECT_EQ(m_editor.Heading(), "GAME MODE");
}

TEST_F(GameModeEditorTest, LoadBuildsTheWizardOfTheFilesGameTypeWithItsStoredValues) {
    Write("a_sd.dsr", kSdFile);
    Write("b_oic.dsr", kOicFile);
    m_editor.RefreshGameModeFiles();
    m_editor.LoadGameModeFile(m_dialogs);
    EXPECT_EQ(m_editor.Text(), kSdFile);
    EXPECT_EQ(m_editor.Heading(), "SEARCH AND DESTROY");
    EXPECT_EQ(RowCounts(), (std::vector<std::size_t>{7, 7, 3, 6}));
    EXPECT_EQ(Shown(0, "Round Length:"), "2.5");
    EXPECT_EQ(Shown(0, "Bomb Timer:"), "45");
    EXPECT_EQ(Shown(1, "Respawn Delay:"), "7.5");
    EXPECT_EQ(Shown(2, "Max Health:"), "100");
    // A value outside the choices, and a setting the file does not hold, select nothing.
    EXPECT_EQ(Shown(0, "Multi Bomb:"), "");
    EXPECT_EQ(Shown(0, "Plant Time:"), "");

    ASSERT_TRUE(m_editor.SelectFile(1));
    m_editor.LoadGameModeFile(m_dialogs);
    EXPECT_EQ(m_editor.Heading(), "ONE IN THE CHAMBER");
    EXPECT_EQ(RowCounts(), (std::vector<std::size_t>{4, 3, 1, 2}));
    EXPECT_EQ(Shown(0, "Initial Ammo:"), "5");
    EXPECT_TRUE(m_dialogs.messages.empty());
}

TEST_F(GameModeEditorTest, HeadingOfFilesOutsideTheCatalogue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gameOpt gametype \"mymode\"\r\n", "MYMODE"},
        {"// no game type\r\n", ""},
        // A code without its closing quote ends at the line's end.
        {"gameOpt gametype \"mymode\r\n// next line \"x\"\r\n", "MYMODE"},
    };
    for (const auto& [bytes, heading] : cases) {
        Write("x.dsr", bytes);
        m_editor.RefreshGameModeFiles();
        m_editor.LoadGameModeFile(m_dialogs);
        EXPECT_EQ(m_editor.Heading(), heading) << bytes;
        EXPECT_EQ(RowCounts(), (std::vector<std::size_t>{0, 0, 0, 0})) << bytes;
        EXPECT_EQ(m_editor.Text(), bytes);
    }
}

TEST_F(GameModeEditorTest, PicksChangeOnlyTheirSettingAndSaveAddsCrLf) {
    Write("sd.dsr", kSdFile);
    m_editor.RefreshGameModeFiles();
    m_editor.LoadGameModeFile(m_dialogs);
    PickText(1, "Respawn Delay:", "10");
    PickText(0, "Bomb Timer:", "60");
    // A setting the file lacks is never added.
    PickText(0, "Plant Time:", "5");
    std::string expected = kSdFile;
    expected.replace(expected.find("7.5000"), 6, "10.0000");
    expected.replace(expected.find("\"45\""), 4, "\"60\"");
    EXPECT_EQ(m_editor.Text(), expected);
    EXPECT_EQ(Shown(1, "Respawn Delay:"), "10");

    // Save asks; No keeps the file, Yes writes the text and CR LF.
    m_editor.Save(m_dialogs);
    EXPECT_EQ(test::ReadFile(Players2() / "sd.dsr"), kSdFile);
    ASSERT_EQ(m_dialogs.questions.size(), 1U);
    EXPECT_EQ(m_dialogs.questions[0].title, "Save dsr file.");
    EXPECT_EQ(m_dialogs.questions[0].text, "Are you sure you wana save changes in \"sd.dsr\" file ?");
    m_dialogs.answerYes = true;
    m_editor.Save(m_dialogs);
    EXPECT_EQ(test::ReadFile(Players2() / "sd.dsr"), expected + "\r\n");
}

TEST_F(GameModeEditorTest, SaveAsWritesANewFileAndListsItAgain) {
    Write("sd.dsr", kSdFile);
    m_editor.RefreshGameModeFiles();
    m_editor.LoadGameModeFile(m_dialogs);
    m_editor.SetText("edited by hand");

    // Cancel, a name that is no file name, and an existing file not replaced: nothing written.
    EXPECT_FALSE(m_editor.SaveAs(m_dialogs));
    m_dialogs.textAnswer = "bad/name";
    EXPECT_FALSE(m_editor.SaveAs(m_dialogs));
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_NE(m_dialogs.messages[0].text.find("game-mode file"), std::string::npos);
    m_dialogs.textAnswer = "sd";
    EXPECT_FALSE(m_editor.SaveAs(m_dialogs));
    ASSERT_EQ(m_dialogs.questions.size(), 1U);
    EXPECT_EQ(m_dialogs.questions[0].title, "File already existes!");
    EXPECT_EQ(m_dialogs.questions[0].text, "Are you sure you wana replace sd.dsr file?");
    EXPECT_EQ(test::ReadFile(Players2() / "sd.dsr"), kSdFile);

    m_dialogs.textAnswer = " My Mode ";
    EXPECT_TRUE(m_editor.SaveAs(m_dialogs));
    EXPECT_EQ(test::ReadFile(Players2() / "My Mode.dsr"), "edited by hand\r\n");
    EXPECT_EQ(m_editor.Files().entries, (Texts{"My Mode.dsr", "sd.dsr"}));
    EXPECT_EQ(m_editor.SelectedFileName(), "My Mode.dsr");
}

// A name refused at Save As, or a file that could not be written, is told with its own reason.
TEST_F(GameModeEditorTest, SaveAsNamesTheReasonOfARefusal) {
    Write("sd.dsr", kSdFile);
    m_editor.RefreshGameModeFiles();
    m_editor.LoadGameModeFile(m_dialogs);
    const struct {
        const char* name;
        std::string answer;
        bool removePlayers2;
        std::string reason;
    } cases[] = {
        {"too long", std::string(252, 'a'), false, "The name is too long for a game-mode file"},
        {"no players2 folder", "fresh", true, "could not be written to \"fresh.dsr\". No file was created."},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        if (refused.removePlayers2) {
            fs::remove_all(Players2());
        }
        m_dialogs.messages.clear();
        m_dialogs.textAnswer = refused.answer;

        EXPECT_FALSE(m_editor.SaveAs(m_dialogs));

        ASSERT_EQ(m_dialogs.messages.size(), 1U);
        EXPECT_NE(m_dialogs.messages[0].text.find(refused.reason), std::string::npos)
            << m_dialogs.messages[0].text;
        EXPECT_EQ(m_dialogs.messages[0].text.find("The old file is unchanged"), std::string::npos);
        std::error_code error;
        EXPECT_FALSE(fs::exists(Players2() / (refused.answer + ".dsr"), error));
    }
}

TEST_F(GameModeEditorTest, DeleteAsksAndReportsAFileThatCannotGo) {
    Write("a.dsr", kSdFile);
    Write("b.dsr", kOicFile);
    m_editor.RefreshGameModeFiles();
    EXPECT_FALSE(m_editor.Delete(m_dialogs));
    EXPECT_TRUE(fs::exists(Players2() / "a.dsr"));
    ASSERT_EQ(m_dialogs.questions.size(), 1U);
    EXPECT_EQ(m_dialogs.questions[0].title, "Deleting a.dsr file...");
    EXPECT_EQ(m_dialogs.questions[0].text, "Are you sure?");

    m_dialogs.answerYes = true;
    EXPECT_TRUE(m_editor.Delete(m_dialogs));
    EXPECT_FALSE(fs::exists(Players2() / "a.dsr"));
    EXPECT_EQ(m_editor.Files().entries, Texts{"b.dsr"});

    // Gone behind the editor's back: the system's description, and the list stays.
    fs::remove(Players2() / "b.dsr");
    EXPECT_FALSE(m_editor.Delete(m_dialogs));
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].icon, DialogIcon::Critical);
    EXPECT_FALSE(m_dialogs.messages[0].text.empty());
    EXPECT_EQ(m_editor.Files().entries, Texts{"b.dsr"});
}

TEST_F(GameModeEditorTest, AFileThatVanishedBeforeItsLoadIsReported) {
    Write("a.dsr", kSdFile);
    m_editor.RefreshGameModeFiles();
    m_editor.SetText("old text");
    fs::remove(Players2() / "a.dsr");
    m_editor.LoadGameModeFile(m_dialogs);
    EXPECT_TRUE(m_editor.Text().empty());
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_NE(m_dialogs.messages[0].text.find("a.dsr"), std::string::npos);
    EXPECT_EQ(RowCounts(), (std::vector<std::size_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace zembrock
