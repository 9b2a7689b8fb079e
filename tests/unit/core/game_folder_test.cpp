#include "core/game_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/program_folder.h"
#include "server/server_session.h"
#include "support/stored_user_settings.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::StoredUserSettings;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

struct ChoiceCase {
    std::string name;
    GameFolderCandidates candidates;
    GameFolderSource source;
    fs::path folder;
    bool remember = false;
};

class ChooseGameFolderTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseGameFolderTest, TakesTheFirstSourceThatGivesAFolder) {
    const ChoiceCase& row = GetParam();
    const GameFolderChoice choice = ChooseGameFolder(row.candidates);
    EXPECT_EQ(choice.source, row.source);
    EXPECT_EQ(choice.folder, row.folder);
    EXPECT_EQ(choice.remember, row.remember);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseGameFolderTest,
    ::testing::Values(
        ChoiceCase{"ExecutableFolderBeforeAll",
                   {"/opt/mw3", true, "/cl", "/env", "/remembered", true},
                   GameFolderSource::ExecutableFolder,
                   "/opt/mw3"},
        ChoiceCase{"CommandLineBeforeEnvironmentAndRemembered",
                   {"/usr/bin", false, "/cl", "/env", "/remembered", true},
                   GameFolderSource::CommandLine,
                   "/cl",
                   true},
        ChoiceCase{"CommandLineAlreadyRememberedIsNotStoredAgain",
                   {"/usr/bin", false, "/remembered", "", "/remembered", true},
                   GameFolderSource::CommandLine,
                   "/remembered"},
        ChoiceCase{"EnvironmentBeforeRemembered",
                   {"/usr/bin", false, "", "/env", "/remembered", true},
                   GameFolderSource::Environment,
                   "/env"},
        ChoiceCase{"RememberedWhenNothingElse",
                   {"/usr/bin", false, "", "", "/remembered", true},
                   GameFolderSource::Remembered,
                   "/remembered"},
        // The game was moved or removed since: the user chooses again.
        ChoiceCase{"RememberedNoLongerAGameFolderAsksTheUser",
                   {"/usr/bin", false, "", "", "/remembered", false},
                   GameFolderSource::User,
                   ""},
        ChoiceCase{"NothingAsksTheUser", {"/usr/bin", false, "", "", "", false}, GameFolderSource::User, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& tested) { return tested.param.name; });

enum class Entry { None, File, Folder };

struct ProblemCase {
    std::string name;
    Entry server;
    Entry serverFiles;
    std::vector<std::string> named;     // what the problem names
    std::vector<std::string> notNamed;  // what it does not
};

class GameFolderProblemTest : public ::testing::TestWithParam<ProblemCase> {};

void Make(const fs::path& path, Entry entry) {
    if (entry == Entry::File) {
        test::WriteFile(path, "MZ");
    } else if (entry == Entry::Folder) {
        fs::create_directory(path);
    }
}

TEST_P(GameFolderProblemTest, NamesWhatTheGameFolderLacks) {
    const ProblemCase& row = GetParam();
    const TempFolder folder;
    Make(folder / kServerExecutable, row.server);
    Make(folder / kServerFilesFolder, row.serverFiles);
    const std::string problem = GameFolderProblem(folder.Path());
    if (row.named.empty()) {
        EXPECT_EQ(problem, "");
    }
    for (const std::string& name : row.named) {
        EXPECT_THAT(problem, HasSubstr(name));
    }
    for (const std::string& name : row.notNamed) {
        EXPECT_THAT(problem, Not(HasSubstr(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, GameFolderProblemTest,
    ::testing::Values(
        ProblemCase{"ServerAndServerFiles", Entry::File, Entry::Folder, {}, {}},
        ProblemCase{"EmptyFolder", Entry::None, Entry::None, {kServerExecutable, kServerFilesFolder}, {}},
        ProblemCase{"ServerMissing", Entry::None, Entry::Folder, {kServerExecutable}, {kServerFilesFolder}},
        ProblemCase{
            "ServerFilesMissing", Entry::File, Entry::None, {kServerFilesFolder}, {kServerExecutable}},
        ProblemCase{
            "EachOfTheWrongKind", Entry::Folder, Entry::File, {kServerExecutable, kServerFilesFolder}, {}}),
    [](const ::testing::TestParamInfo<ProblemCase>& tested) { return tested.param.name; });

TEST(GameFolderProblem, SaysWhenThereIsNoFolder) {
    const TempFolder folder;
    test::WriteFile(folder / "file", "");
    EXPECT_THAT(GameFolderProblem(folder / "missing"), HasSubstr("does not exist"));
    EXPECT_THAT(GameFolderProblem(folder / "file"), HasSubstr("not a folder"));
}

// A temporary game folder, the executable's folder beside it, and the settings of the user.
class GatherGameFolderTest : public ::testing::Test {
protected:
    GatherGameFolderTest() {
        fs::create_directories(m_temp / "game" / kServerFilesFolder);
        test::WriteFile(m_temp / "game" / kServerExecutable, "MZ");
        fs::create_directories(m_temp / "bin");
    }

    GameFolderCandidates Gather(const fs::path& executableFolder, const fs::path& commandLine) {
        return GatherGameFolderCandidates(
            executableFolder, commandLine,
            [this](const char* name) -> std::optional<std::string> {
                const auto found = m_environment.find(name);
                return found == m_environment.end() ? std::nullopt
                                                    : std::optional<std::string>(found->second);
            },
            m_settings);
    }

    TempFolder m_temp;
    fs::path m_game = m_temp / "game";
    std::map<std::string, std::string> m_environment;
    StoredUserSettings m_settings;
};

TEST_F(GatherGameFolderTest, ChecksTheExecutableFolderAndNormalisesTheOthers) {
    m_environment[kProgramFolderVariable] = (m_temp / "bin" / ".." / "game" / "").string();
    const GameFolderCandidates candidates = Gather(m_temp / "bin", m_temp / "game" / "." / "");
    EXPECT_FALSE(candidates.executableFolderIsGameFolder);
    EXPECT_EQ(candidates.commandLine, m_game);
    EXPECT_EQ(candidates.environment, m_game);
    EXPECT_TRUE(candidates.remembered.empty());
    EXPECT_TRUE(Gather(m_game, {}).executableFolderIsGameFolder);
}

TEST_F(GatherGameFolderTest, EmptyEnvironmentVariableGivesNothing) {
    m_environment[kProgramFolderVariable] = "";
    EXPECT_TRUE(Gather(m_temp / "bin", {}).environment.empty());
}

TEST_F(GatherGameFolderTest, RememberedFolderComesBackWithItsCheck) {
    ASSERT_TRUE(RememberGameFolder(m_settings, m_game));
    GameFolderCandidates candidates = Gather(m_temp / "bin", {});
    EXPECT_EQ(candidates.remembered, m_game);
    EXPECT_TRUE(candidates.rememberedIsGameFolder);

    fs::remove(m_game / kServerExecutable);
    candidates = Gather(m_temp / "bin", {});
    EXPECT_EQ(candidates.remembered, m_game);
    EXPECT_FALSE(candidates.rememberedIsGameFolder);
}

TEST_F(GatherGameFolderTest, RememberedFolderKeepsLettersOutsideThe8BitText) {
    const fs::path game = m_temp / fs::path(u8"\u0418\u0433\u0440\u044b") / "demo";
    fs::create_directories(game / kServerFilesFolder);
    test::WriteFile(game / kServerExecutable, "MZ");
    ASSERT_TRUE(RememberGameFolder(m_settings, game));
    const GameFolderCandidates candidates = Gather(m_temp / "bin", {});
    EXPECT_EQ(candidates.remembered, game);
    EXPECT_TRUE(candidates.rememberedIsGameFolder);
}

TEST(NormalFolder, RootKeepsItsSeparator) {
    const fs::path root = TempFolder().Path().root_path();
    EXPECT_EQ(NormalFolder(root), root);
}

}  // namespace
}  // namespace zembrock
