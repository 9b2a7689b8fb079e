// How the Linux program runs Windows programs: Wine's command and prefix, the environment a child
// is started with, the X display Wine needs, and the backend chosen for the server of a game
// folder.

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
#include <utility>
#include <vector>

#include "platform/posix/child_process.h"
#include "platform/posix/wine_setup.h"
#include "platform/posix/x_display.h"
#include "platform/server_backend.h"
#include "support/fake_x_server.h"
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
        // The settings keep paths in UTF-8; an older version's 8-bit text still names its folder.
        SetupCase{"SettingsInUtf8",
                  {},
                  {{"Prefix", "/srv/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"}},
                  "wine",
                  "/srv/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
        SetupCase{
            "Settings8BitTextIsConverted", {}, {{"Prefix", "/srv/caf\xE9"}}, "wine", "/srv/caf\xC3\xA9"}),
    [](const ::testing::TestParamInfo<SetupCase>& row) { return std::string(row.param.name); });

// What a Windows server needs of the display, from DISPLAY, WAYLAND_DISPLAY and whether the
// display answers: nothing (empty), or what is wrong and how to give Wine a display.
struct DisplayCase {
    const char* name;
    const char* display;
    const char* waylandDisplay;
    bool answers;
    std::vector<const char*> told;  // parts of the text; none: nothing is missing
};

void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
}

class WineDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(WineDisplayTest, SaysWhatIsMissingAndHowToGiveWineADisplay) {
    const DisplayCase& row = GetParam();
    const std::string missing = WineDisplayMissing(row.display, row.waylandDisplay, row.answers);
    if (row.told.empty()) {
        EXPECT_EQ(missing, "");
    }
    for (const char* part : row.told) {
        EXPECT_THAT(missing, HasSubstr(part));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, WineDisplayTest,
    ::testing::Values(DisplayCase{"DisplayThatAnswers", ":0", "", true, {}},
                      // Xwayland's display serves Wine in a Wayland session.
                      DisplayCase{"XwaylandDisplay", ":1", "wayland-0", true, {}},
                      DisplayCase{"NoDisplay",
                                  "",
                                  "",
                                  false,
                                  {"X display", "DISPLAY is empty", "\"Xvfb :99 -nolisten tcp &\"",
                                   "DISPLAY=:99", "systemd user unit"}},
                      // An answer cannot stand in for the display Wine is not told of.
                      DisplayCase{"NoDisplayWhateverAnswers", "", "", true, {"DISPLAY is empty"}},
                      DisplayCase{"WaylandOnly",
                                  "",
                                  "wayland-0",
                                  false,
                                  {"Wayland session (WAYLAND_DISPLAY=wayland-0)", "Xwayland",
                                   "\"Xvfb :99 -nolisten tcp &\""}},
                      DisplayCase{"DisplayThatDoesNotAnswer",
                                  ":5",
                                  "wayland-0",
                                  false,
                                  {"DISPLAY=:5 does not answer", "Start that server again", "DISPLAY=:99"}}),
    [](const ::testing::TestParamInfo<DisplayCase>& row) { return std::string(row.param.name); });

// Where the X server of a DISPLAY value is reached; nullopt for a value that names no display.
struct AddressCase {
    const char* name;
    const char* display;
    std::optional<XDisplayAddress> address;
};

void PrintTo(const AddressCase& row, std::ostream* out) {
    *out << row.name;
}

class XDisplayAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(XDisplayAddressTest, IsReadAsXlibReadsDisplay) {
    EXPECT_EQ(ParseXDisplay(GetParam().display), GetParam().address);
}

XDisplayAddress LocalSockets(const std::string& number, const std::string& tcpHost, std::uint16_t tcpPort) {
    const std::string file = "/tmp/.X11-unix/X" + number;
    return {.socketPaths = {std::string(1, '\0') + file, file}, .tcpHost = tcpHost, .tcpPort = tcpPort};
}

XDisplayAddress Tcp(const std::string& host, std::uint16_t port) {
    return {.socketPaths = {}, .tcpHost = host, .tcpPort = port};
}

INSTANTIATE_TEST_SUITE_P(
    Values, XDisplayAddressTest,
    ::testing::Values(AddressCase{"Local", ":0", LocalSockets("0", "localhost", 6000)},
                      AddressCase{"LocalWithScreen", ":12.1", LocalSockets("12", "localhost", 6012)},
                      AddressCase{"UnixHost", "unix:3", LocalSockets("3", "", 6003)},
                      AddressCase{"UnixProtocol", "unix/:4", LocalSockets("4", "", 6004)},
                      // Beyond the last TCP port only the sockets remain.
                      AddressCase{"LocalAboveTheTcpPorts", ":60000", LocalSockets("60000", "", 0)},
                      AddressCase{"ForwardedOverSsh", "localhost:10.0", Tcp("localhost", 6010)},
                      AddressCase{"TcpProtocol", "tcp/192.0.2.7:2", Tcp("192.0.2.7", 6002)},
                      AddressCase{"Inet6", "inet6/::1:1", Tcp("::1", 6001)},
                      AddressCase{"Empty", "", std::nullopt}, AddressCase{"NoColon", "0", std::nullopt},
                      AddressCase{"NoNumber", "host:", std::nullopt},
                      AddressCase{"NumberThatIsNoNumber", ":x1", std::nullopt},
                      AddressCase{"ScreenThatIsNoNumber", ":1.x", std::nullopt},
                      AddressCase{"DECnet", "vax::0", std::nullopt},
                      AddressCase{"UnknownProtocol", "local/:0", std::nullopt},
                      AddressCase{"RemoteAboveTheTcpPorts", "far:60000", std::nullopt},
                      AddressCase{"NumberBeyondAnyInteger", ":99999999999999999999999", std::nullopt}),
    [](const ::testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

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

// The display of the program's environment.
enum class DisplayKind {
    None,         // neither DISPLAY nor WAYLAND_DISPLAY
    WaylandOnly,  // WAYLAND_DISPLAY alone
    Answering,    // DISPLAY names an X server that answers
    Silent,       // DISPLAY names a display where no X server runs
};

// A game folder whose server is the given file, with the Wine command, the bridge and the display
// set through the environment for the choice.
struct BackendCase {
    const char* name;
    const char* serverBytes;  // nullptr: a copy of a Linux program
    const char* wine;
    bool bridgePresent;
    DisplayKind display;
    const char* told;  // a part of the one notice
    bool failure;
    const char* blocker;  // a part of LaunchBlocker(); "" when nothing blocks
};

void PrintTo(const BackendCase& row, std::ostream* out) {
    *out << row.name;
}

class ServerBackendTest : public ::testing::TestWithParam<BackendCase> {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests set the environment on this thread only
            const char* value = std::getenv(name);
            m_previous.emplace_back(name,
                                    value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }

    void TearDown() override {
        unsetenv("ZEMBROCK_WINE");
        unsetenv("ZEMBROCK_WINBRIDGE");
        for (const auto& [name, value] : m_previous) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    void SetDisplay(DisplayKind kind) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (kind == DisplayKind::WaylandOnly) {
            setenv("WAYLAND_DISPLAY", "wayland-0", 1);
        } else if (kind == DisplayKind::Answering) {
            ASSERT_NE(m_xServer.Display(), "");
            setenv("DISPLAY", m_xServer.Display().c_str(), 1);
        } else if (kind == DisplayKind::Silent) {
            // A socket that no X server makes: a display number far beyond any in use.
            setenv("DISPLAY", "unix:4000000", 1);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_previous;
    test::FakeXServer m_xServer;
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
    SetDisplay(row.display);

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
        // What blocks for good is told at start-up; a display that stops answering, at the start.
        EXPECT_EQ(blocker == told[0].text, row.failure);
        EXPECT_EQ(
            backend.processes->CreateProcess(ProcessLaunch{
                .commandLine = "Zembrock_dedicated.exe", .workingFolder = game.Path(), .settleWaitMs = 0}),
            std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServerBackendTest,
    ::testing::Values(
        BackendCase{"LinuxServer", nullptr, "/nonexistent/wine", true, DisplayKind::None,
                    "Zembrock_dedicated.exe is a Linux program: it runs and is supervised natively.", false,
                    ""},
        BackendCase{"WindowsServerUnderWine", "MZ\x90", "/bin/cat", true, DisplayKind::Answering,
                    "runs under Wine (/bin/cat, prefix ", false, ""},
        BackendCase{"WindowsServerWithoutWine", "MZ\x90", "/nonexistent/wine", true, DisplayKind::Answering,
                    "the Wine command \"/nonexistent/wine\" cannot be run", true, "is a Windows program"},
        BackendCase{"WindowsServerWithoutBridge", "MZ\x90", "/bin/cat", false, DisplayKind::Answering,
                    "needs the window bridge zembrock-winbridge.exe, which is missing", true,
                    "set ZEMBROCK_WINBRIDGE"},
        BackendCase{"WindowsServerWithoutDisplay", "MZ\x90", "/bin/cat", true, DisplayKind::None,
                    "DISPLAY is empty", true, "is a Windows program: Wine shows its console window"},
        BackendCase{"WindowsServerInAWaylandSession", "MZ\x90", "/bin/cat", true, DisplayKind::WaylandOnly,
                    "WAYLAND_DISPLAY=wayland-0", true, "Xwayland"},
        BackendCase{"WindowsServerOnADisplayThatDoesNotAnswer", "MZ\x90", "/bin/cat", true,
                    DisplayKind::Silent, "runs under Wine (/bin/cat, prefix ", false,
                    "DISPLAY=unix:4000000 does not answer"}),
    [](const ::testing::TestParamInfo<BackendCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zembrock
