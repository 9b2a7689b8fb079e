// The desktop of this machine, driven for real on a private X display: the shell starts the
// stand-in launcher and a Windows program through a Wine of the test's own, and the pointer input
// finds the stand-in game client's start window and clicks through it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pointer_input.h"
#include "platform/shell.h"
#include "support/child_processes.h"
#include "support/eventually.h"
#include "support/standin_client_record.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kStartWindowTitle = "Pellagrix Modern Warfare 3 Offline/LAN gameplay MOD 2.7.0.1";

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void MakeExecutable(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
}

// Sets an environment variable for the life of the object (the programs the shell starts
// inherit it) and puts the old value back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : m_name(std::move(name)) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the test's only thread that touches the environment
        if (const char* old = std::getenv(m_name.c_str())) {
            m_old = old;
        }
        setenv(m_name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ScopedEnvironment(ScopedEnvironment&&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment&&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

std::string PathVariable() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test's only thread that touches the environment
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

TEST(ShellTest, StartsTheLauncherInItsFolderWithTheParameters) {
    const TempFolder game;
    fs::copy_file(ZEMBROCK_STANDIN_LAUNCHER, game / "MW3Launcher.exe");
    const fs::path record = game / "MW3Launcher-record.txt";

    const ShellResult result = SystemShell()->Open(game.Path(), "MW3Launcher.exe", "MP");

    EXPECT_TRUE(result.started) << result.failure;
    EXPECT_EQ(result.failure, "");
    ASSERT_TRUE(test::Eventually([&] { return ReadFile(record).ends_with("\n"); }));
    EXPECT_EQ(ReadFile(record), "arguments MP\n");
    // The launcher ends at once; it must not stay behind as a zombie of the control panel.
    EXPECT_TRUE(test::Eventually([] { return test::ChildProcesses().empty(); }));
}

// A Windows program goes to the first wine of PATH, here a script that writes down its arguments,
// its folder, its input and whether it leads a session of its own. The parameters begin with a
// blank, which must not become an empty first argument.
TEST(ShellTest, StartsAWindowsProgramThroughWine) {
    const TempFolder bin;
    const TempFolder game;
    const fs::path log = bin / "wine-log.txt";
    WriteFile(bin / "wine",
              "#!/bin/sh\n"
              "{ printf '%s\\n' \"$@\"; pwd; readlink /proc/$$/fd/0; "
              "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo own-session; } > '" +
                  log.string() + ".part'\nmv '" + log.string() + ".part' '" + log.string() + "'\n");
    MakeExecutable(bin / "wine");
    // A Windows program needs no execute permission.
    WriteFile(game / "Game Client.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    const ScopedEnvironment path("PATH", bin.Path().string() + ":" + PathVariable());

    const ShellResult result = SystemShell()->Open(game.Path(), "Game Client.exe",
                                                   R"( +set fs_game "mods/caf)"
                                                   "\xE9"
                                                   R"( mod" -x)");

    EXPECT_TRUE(result.started) << result.failure;
    ASSERT_TRUE(test::Eventually([&] { return fs::exists(log); }));
    EXPECT_THAT(LinesOf(ReadFile(log)),
                ElementsAre((game / "Game Client.exe").string(), "+set", "fs_game", "mods/caf\u00E9 mod",
                            "-x", game.Path().string(), "/dev/null", "own-session"));
}

const std::string kFolder = "<folder>";

// A file the shell refuses: named in the text, and nothing runs.
struct Refusal {
    const char* name;
    const char* file;
    const char* contents;  // nullptr: no such file
    bool executable;
    bool folder;                          // the name is a folder
    std::vector<std::string> failureHas;  // kFolder stands for the game folder's path
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class ShellRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ShellRefusalTest, SaysWhyAndStartsNothing) {
    const Refusal& refusal = GetParam();
    const TempFolder game;
    const TempFolder emptyBin;
    const fs::path file = game / refusal.file;
    if (refusal.folder) {
        fs::create_directory(file);
    } else if (refusal.contents != nullptr) {
        WriteFile(file, refusal.contents);
        if (refusal.executable) {
            MakeExecutable(file);
        }
    }
    // No Wine anywhere on PATH.
    const ScopedEnvironment path("PATH", emptyBin.Path().string());

    const ShellResult result = SystemShell()->Open(game.Path(), refusal.file, "MP");

    EXPECT_FALSE(result.started);
    for (const std::string& part : refusal.failureHas) {
        EXPECT_THAT(result.failure, HasSubstr(part == kFolder ? game.Path().string() : part));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(game / "ran"));
    EXPECT_THAT(test::ChildProcesses(), ::testing::IsEmpty());
}

// Each would leave "ran" in the folder if it were run anyway (the shell's own fallback for a text
// with execute permission would run it as a script).
INSTANTIATE_TEST_SUITE_P(
    Files, ShellRefusalTest,
    ::testing::Values(
        Refusal{"Missing", "Zembrock.exe", nullptr, false, false, {"\"Zembrock.exe\"", kFolder}},
        Refusal{"Folder", "Zembrock.exe", nullptr, false, true, {"\"Zembrock.exe\"", "not a program"}},
        Refusal{"PlainTextWithPermission",
                "notes.txt",
                "touch ran\n",
                true,
                false,
                {"\"notes.txt\"", "neither a Linux program nor a Windows program"}},
        Refusal{"ScriptWithoutPermission",
                "start.sh",
                "#!/bin/sh\ntouch ran\n",
                false,
                false,
                {"\"start.sh\"", "permission"}},
        Refusal{"WindowsProgramWithoutWine",
                "Zembrock.exe",
                "MZ touch ran\n",
                false,
                false,
                {"\"Zembrock.exe\"", "Windows program", "Wine", "\"wine\""}}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

TEST(PointerInputTest, WithoutADisplaySaysWhyAndDoesNothing) {
    // DISPLAY unset, and naming a display that no X server serves.
    for (const auto& [display, reason] :
         {std::pair{"", "DISPLAY is not set"}, std::pair{":4242", "\":4242\""}}) {
        const ScopedEnvironment variable("DISPLAY", display);
        const std::unique_ptr<PointerInput> pointer = SystemPointerInput();

        const std::optional<std::string> why = pointer->Unavailable();

        ASSERT_TRUE(why) << display;
        EXPECT_THAT(*why, HasSubstr(reason));
        EXPECT_THAT(*why, HasSubstr("Wayland"));
        EXPECT_EQ(pointer->FindWindowByTitle(kStartWindowTitle), 0U);
        EXPECT_EQ(pointer->WindowRect(1), std::nullopt);
        EXPECT_EQ(pointer->PointerPosition(), std::nullopt);
        pointer->BringToForeground(1);
        pointer->MovePointer({.x = 1, .y = 1});
        EXPECT_FALSE(pointer->IsTopWindowAt(1, {.x = 1, .y = 1}));
        pointer->PressLeftButton();
        pointer->ReleaseLeftButton();
        pointer->AbandonLeftButton();
    }
}

// The stand-in game client started through the shell as the control panel starts the game, its
// start window found by its title and clicked through on its two buttons.
class StartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pointer = SystemPointerInput();
        if (const std::optional<std::string> why = m_pointer->Unavailable()) {
            GTEST_SKIP() << *why;
        }
        fs::copy_file(ZEMBROCK_STANDIN_CLIENT, m_game / "Zembrock.exe");
    }

    test::StandinClientRecord Record() const {
        return test::ReadStandinClientRecord(m_game / "Zembrock-record.txt");
    }

    void Click(ScreenPoint point) {
        m_pointer->MovePointer(point);
        m_pointer->PressLeftButton();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_pointer->ReleaseLeftButton();
    }

    std::unique_ptr<PointerInput> m_pointer;
    TempFolder m_game;
};

TEST_F(StartWindowTest, FindsTheWindowClicksItsButtonsAndLetsItGo) {
    const ScopedEnvironment delay("ZEMBROCK_STANDIN_CLIENT_DELAY_MS", "200");
    const ScopedEnvironment position("ZEMBROCK_STANDIN_CLIENT_POSITION", "137,91");
    const std::string title = kStartWindowTitle;
    ASSERT_TRUE(SystemShell()->Open(m_game.Path(), "Zembrock.exe", "").started);

    WindowHandle window = 0;
    ASSERT_TRUE(test::Eventually([&] {
        window = m_pointer->FindWindowByTitle(title);
        return window != 0;
    }));
    for (const std::string& nearMiss :
         {title.substr(0, title.size() - 1), title.substr(0, title.size() - 1) + "2", title + " ",
          "pellagrix" + title.substr(9)}) {
        EXPECT_EQ(m_pointer->FindWindowByTitle(nearMiss), 0U) << nearMiss;
    }
    ASSERT_TRUE(test::Eventually([&] { return Record().window.has_value(); }));
    const test::RecordedWindow shown = *Record().window;
    EXPECT_EQ(shown, (test::RecordedWindow{.left = 137, .top = 91, .width = 800, .height = 650}));
    EXPECT_EQ(m_pointer->WindowRect(window), (ScreenRect{.left = shown.left,
                                                         .top = shown.top,
                                                         .right = shown.left + shown.width,
                                                         .bottom = shown.top + shown.height}));

    m_pointer->SetPointerPosition({.x = 1000, .y = 900});
    const std::optional<ScreenPoint> user = m_pointer->PointerPosition();
    ASSERT_EQ(user, (ScreenPoint{.x = 1000, .y = 900}));
    m_pointer->BringToForeground(window);
    EXPECT_TRUE(m_pointer->IsTopWindowAt(window, {.x = shown.left + 250, .y = shown.top + 595}));
    EXPECT_FALSE(m_pointer->IsTopWindowAt(window, {.x = shown.left - 1, .y = shown.top}));
    Click({.x = shown.left + 250, .y = shown.top + 595});
    Click({.x = shown.left + 405, .y = shown.top + 595});
    m_pointer->SetPointerPosition(*user);
    EXPECT_EQ(m_pointer->PointerPosition(), user);

    // Every call meets the window while it closes and after it is gone, and none may fail on it.
    ASSERT_TRUE(test::Eventually([&] {
        m_pointer->BringToForeground(window);
        static_cast<void>(m_pointer->FindWindowByTitle(title));
        return !m_pointer->WindowRect(window);
    }));
    EXPECT_EQ(m_pointer->FindWindowByTitle(title), 0U);
    EXPECT_FALSE(m_pointer->IsTopWindowAt(window, {.x = shown.left + 250, .y = shown.top + 595}));
    ASSERT_TRUE(test::Eventually([&] { return Record().closed; }));
    const test::StandinClientRecord record = Record();
    EXPECT_THAT(record.clicks, ElementsAre(test::RecordedClick{.x = 250, .y = 595},
                                           test::RecordedClick{.x = 405, .y = 595}));
    // Nothing but the two clicks: no other button, no press left unreleased.
    EXPECT_EQ(std::count_if(record.lines.begin(), record.lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("press ") || line.starts_with("release ");
                            }),
              4);
    EXPECT_TRUE(test::Eventually([] { return test::ChildProcesses().empty(); }));
}

}  // namespace
}  // namespace zembrock
