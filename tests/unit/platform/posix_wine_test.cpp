// How the Linux program runs Windows programs: Wine's command and prefix, the environment a child
// is started with, and the backend chosen for the server of a game folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/child_process.h"
#include "platform/posix/wine_setup.h"
#include "platform/server_backend.h"
#include "support/stored_user_settings.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::StoredUserSettings;
using test::TempFolder;
using ::testing::HasSubstr;

struct SetupCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> settings;
    const char* command;
    const char* prefix;
};

void PrintTo(const SetupCase& row, std::ostream* out) {
    *out << row.name;
}

class WineSetupTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(WineSetupTest, EnvironmentGoesBeforeTheSettingsAndTheSettingsBeforeTheDefaults) {
    const SetupCase& row = GetParam();
    StoredUserSettings settings;
    for (const auto& [key, value] : row.settings) {
        settings.values[StoredUserSettings::Name(kWineSettingsApplication, kWineSettingsSection, key)] =
            value;
    }
    const WineSetup setup = ReadWineSetup(
        [&](const char* variable) -> std::optional<std::string> {
            const auto found = row.environment.find(variable);
            return found == row.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        settings);
    EXPECT_EQ(setup.command, row.command);
    EXPECT_EQ(setup.prefix, row.prefix);
    EXPECT_EQ(WineEnvironment(setup), setup.prefix.empty()
                                          ? std::vector<std::string>{}
                                          : std::vector<std::string>{"WINEPREFIX=" + setup.prefix});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WineSetupTest,
    ::testing::Values(
        SetupCase{"Defaults", {}, {}, "wine", ""},
        SetupCase{"Settings",
                  {},
                  {{"Command", "/opt/wine/bin/wine"}, {"Prefix", "/srv/game/prefix"}},
                  "/opt/wine/bin/wine",
                  "/srv/game/prefix"},
        SetupCase{"Environment",
                  {{"ZEMBROCK_WINE", "wine64"}, {"WINEPREFIX", "/home/admin/.wine-server"}},
                  {{"Command", "/opt/wine/bin/wine"}, {"Prefix", "/srv/game/prefix"}},
                  "wine64",
                  "/home/admin/.wine-server"},
        SetupCase{"EmptyValuesAreNotSet",
                  {{"ZEMBROCK_WINE", ""}, {"WINEPREFIX", ""}},
                  {{"Command", ""}, {"Prefix", "/srv/game/prefix"}},
                  "wine",
                  "/srv/game/prefix"},
        // The settings hold the program's 8-bit text; a prefix named with an accent is a UTF-8 path.
        SetupCase{"SettingsTextIsConverted", {}, {{"Prefix", "/srv/caf\xE9"}}, "wine", "/srv/caf\xC3\xA9"}),
    [](const ::testing::TestParamInfo<SetupCase>& row) { return std::string(row.param.name); });

TEST(ChildProcessTest, EnvironmentEntriesAreSetOverTheProgramsOwn) {
    const TempFolder folder;
    const fs::path output = folder / "environment.txt";
    ChildLaunch launch;
    launch.program = "/bin/sh";
    launch.arguments = {
        "sh", "-c",
        R"(printf '%s|%s|%s' "$ZEMBROCK_TEST_ADDED" "$HOME" "$PATH" > ")" + output.string() + "\""};
    launch.environment = {"ZEMBROCK_TEST_ADDED=a=b", "HOME=/elsewhere"};
    const SpawnedChild child = SpawnChild(launch);
    ASSERT_NE(child.pid, 0);
    {
        std::unique_lock<std::mutex> lock(child.exit->mutex);
        ASSERT_TRUE(
            child.exit->ended.wait_for(lock, std::chrono::seconds(10), [&] { return child.exit->done; }));
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read while no thread sets the environment
    EXPECT_EQ(test::ReadFile(output), std::string("a=b|/elsewhere|") + std::getenv("PATH"));
}

// A game folder whose server is the given file, with the Wine command and the bridge set through
// the environment for the choice.
struct BackendCase {
    const char* name;
    const char* serverBytes;  // nullptr: a copy of a Linux program
    const char* wine;
    bool bridgePresent;
    const char* told;  // a part of the one notice
    bool failure;
    const char* blocker;  // a part of LaunchBlocker(); "" when nothing blocks
};

void PrintTo(const BackendCase& row, std::ostream* out) {
    *out << row.name;
}

class ServerBackendTest : public ::testing::TestWithParam<BackendCase> {
protected:
    void TearDown() override {
        unsetenv("ZEMBROCK_WINE");
        unsetenv("ZEMBROCK_WINBRIDGE");
    }
};

TEST_P(ServerBackendTest, ChoiceIsToldOnceAndAMissingPieceBlocksTheStart) {
    const BackendCase& row = GetParam();
    const TempFolder game;
    if (row.serverBytes == nullptr) {
        fs::copy_file("/bin/true", game / "Zembrock_dedicated.exe");
    } else {
        test::WriteFile(game / "Zembrock_dedicated.exe", row.serverBytes);
    }
    test::WriteFile(game / "bridge.exe", "MZ");
    setenv("ZEMBROCK_WINE", row.wine, 1);
    setenv("ZEMBROCK_WINBRIDGE", (row.bridgePresent ? game / "bridge.exe" : game / "none.exe").c_str(), 1);

    const auto notices = std::make_shared<BackendNotices>();
    ServerBackend backend = SystemServerBackend(game.Path(), notices);
    std::vector<BackendNotices::Notice> told;
    notices->Listen([&](const BackendNotices::Notice& notice) { told.push_back(notice); });

    ASSERT_NE(backend.processes, nullptr);
    ASSERT_NE(backend.windows, nullptr);
    ASSERT_EQ(told.size(), 1U);
    EXPECT_THAT(told[0].text, HasSubstr(row.told));
    EXPECT_EQ(told[0].failure, row.failure);
    const std::string blocker = backend.processes->LaunchBlocker();
    if (*row.blocker == '\0') {
        EXPECT_EQ(blocker, "");
    } else {
        EXPECT_THAT(blocker, HasSubstr(row.blocker));
        EXPECT_EQ(blocker, told[0].text);
        EXPECT_EQ(
            backend.processes->CreateProcess(ProcessLaunch{
                .commandLine = "Zembrock_dedicated.exe", .workingFolder = game.Path(), .settleWaitMs = 0}),
            std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServerBackendTest,
    ::testing::Values(
        BackendCase{"LinuxServer", nullptr, "/nonexistent/wine", true,
                    "Zembrock_dedicated.exe is a Linux program: it runs and is supervised natively.", false,
                    ""},
        BackendCase{"WindowsServerUnderWine", "MZ\x90", "/bin/cat", true,
                    "runs under Wine (/bin/cat, prefix ", false, ""},
        BackendCase{"WindowsServerWithoutWine", "MZ\x90", "/nonexistent/wine", true,
                    "the Wine command \"/nonexistent/wine\" cannot be run", true, "is a Windows program"},
        BackendCase{"WindowsServerWithoutBridge", "MZ\x90", "/bin/cat", false,
                    "needs the window bridge zembrock-winbridge.exe, which is missing", true,
                    "set ZEMBROCK_WINBRIDGE"}),
    [](const ::testing::TestParamInfo<BackendCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zembrock
