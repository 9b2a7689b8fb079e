// The Win32 shell and pointer input for real under Wine: the stand-in game client and launcher
// are copied into a game folder under the names the control panel opens them by, started
// through the shell, and the client's start window is found and clicked through.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pointer_input.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/win32/window_handle.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"
#include "support/eventually.h"
#include "support/standin_client_record.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Wine takes seconds to start a process the first time.
constexpr auto kStartPatience = std::chrono::seconds(20);
constexpr auto kRecordPatience = std::chrono::seconds(10);
constexpr const char* kDelayVariable = "ZEMBROCK_STANDIN_CLIENT_DELAY_MS";
constexpr const char* kStartWindowTitle = "Pellagrix Modern Warfare 3 Offline/LAN gameplay MOD 2.7.0.1";
constexpr int kStartWindowWidth = 800;
constexpr int kStartWindowHeight = 650;

// "x,y", so that a failure shows the points.
std::string Text(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

BOOL CALLBACK CloseIfOwnAndVisible(HWND window, LPARAM closedTitles) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window) != FALSE) {
        std::string title(256, '\0');
        const int length = GetWindowTextA(window, title.data(), static_cast<int>(title.size()));
        title.resize(static_cast<std::size_t>(std::max(length, 0)));
        // NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
        reinterpret_cast<std::vector<std::string>*>(closedTitles)->push_back(title);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;  // every window is looked at
}

// Closes this process's visible top-level windows (an error box of the shell would be one) and
// returns their titles.
std::vector<std::string> CloseOwnVisibleWindows() {
    std::vector<std::string> titles;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): EnumWindows' context is a number
    EnumWindows(CloseIfOwnAndVisible, reinterpret_cast<LPARAM>(&titles));
    return titles;
}

class Win32DesktopTest : public testing::Test {
protected:
    // A stand-in client left running by a failed test would keep Wine's session alive.
    void TearDown() override {
        SetEnvironmentVariableA(kDelayVariable, nullptr);
        if (m_client != 0 && m_pointer->WindowRect(m_client).has_value()) {
            m_processes->Terminate(m_windows->OwnerProcessId(m_client));
        }
    }

    void Install(const char* standin, const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(standin), m_game / name);
    }

    // Opens the file on a second thread while this one watches for an error box, which would
    // wait for a click nobody gives: one that appears fails the test and is closed.
    ShellResult OpenWatched(const std::filesystem::path& folder, const std::string& file,
                            const std::string& parameters) {
        std::vector<std::string> boxes;
        auto opened = std::async(std::launch::async, [&] { return m_shell->Open(folder, file, parameters); });
        while (opened.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            for (std::string& title : CloseOwnVisibleWindows()) {
                boxes.push_back(std::move(title));
            }
        }
        EXPECT_THAT(boxes, IsEmpty()) << "the shell showed a window while opening " << file;
        return opened.get();
    }

    test::TempFolder m_game;
    std::unique_ptr<Shell> m_shell = SystemShell();
    std::unique_ptr<PointerInput> m_pointer = SystemPointerInput();
    std::unique_ptr<WindowSystem> m_windows = SystemWindowSystem();
    std::unique_ptr<Processes> m_processes = SystemProcesses();
    WindowHandle m_client = 0;  // the stand-in client's start window, once found
};

TEST_F(Win32DesktopTest, ShellStartsTheLauncherInTheGameFolderWithItsParameters) {
    Install(ZEMBROCK_STANDIN_LAUNCHER, "MW3Launcher.exe");
    const std::filesystem::path record = m_game / "MW3Launcher-record.txt";

    const ShellResult result = OpenWatched(m_game.Path(), "MW3Launcher.exe", "MP");

    EXPECT_TRUE(result.started) << result.failure;
    EXPECT_EQ(result.failure, "");
    ASSERT_TRUE(test::Eventually([&] { return test::ReadFile(record).ends_with("\n"); }, kRecordPatience));
    EXPECT_EQ(test::ReadFile(record), "arguments MP\n");
}

TEST_F(Win32DesktopTest, ShellSaysWhyAFileWasNotStartedWithoutAnErrorBox) {
    struct Case {
        const char* name;
        const char* contents;  // of Zembrock.exe; nullptr: there is none
        const char* folder;    // opened in, under the game folder
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing program", nullptr, "", "the file was not found"},
        {"text file named as a program", "not a program\r\n", "", "it is not a valid Windows program"},
        // Wine answers "file not found" rather than "path not found" here.
        {"missing folder", nullptr, "absent", "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder game;
        if (c.contents != nullptr) {
            test::WriteFile(game / "Zembrock.exe", c.contents);
        }

        const ShellResult result = OpenWatched(game / c.folder, "Zembrock.exe", "");

        EXPECT_FALSE(result.started);
        EXPECT_THAT(result.failure, HasSubstr("Zembrock.exe"));
        EXPECT_THAT(result.failure, HasSubstr(c.reason));
    }
}

TEST_F(Win32DesktopTest, FindsAWindowByItsWholeTitleOnlyWhileItIsVisible) {
    const std::string title = "Start window of the desktop test";
    HWND window = CreateWindowExA(0, "STATIC", title.c_str(), WS_POPUP, 40, 30, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const WindowHandle handle = ToHandle(window);

    EXPECT_EQ(m_pointer->FindWindowByTitle(title), 0U);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_EQ(m_pointer->FindWindowByTitle(title), handle);
    EXPECT_EQ(m_pointer->FindWindowByTitle(title.substr(0, title.size() - 1)), 0U);
    EXPECT_EQ(m_pointer->FindWindowByTitle(title + " "), 0U);
    EXPECT_EQ(m_pointer->WindowRect(handle), (ScreenRect{40, 30, 240, 130}));

    DestroyWindow(window);
    EXPECT_EQ(m_pointer->FindWindowByTitle(title), 0U);
    EXPECT_EQ(m_pointer->WindowRect(handle), std::nullopt);
    EXPECT_EQ(m_pointer->WindowRect(0), std::nullopt);
}

TEST_F(Win32DesktopTest, AMovementLandsOnThePixelItAims) {
    // Every 37th pixel of an axis and its last.
    const auto samples = [](int pixels) {
        std::vector<int> coordinates;
        for (int pixel = 0; pixel < pixels - 1; pixel += 37) {
            coordinates.push_back(pixel);
        }
        coordinates.push_back(pixels - 1);
        return coordinates;
    };
    std::vector<std::string> missed;
    for (const int x : samples(GetSystemMetrics(SM_CXSCREEN))) {
        for (const int y : samples(GetSystemMetrics(SM_CYSCREEN))) {
            m_pointer->MovePointer({x, y});
            // The movement reaches the cursor a moment later; a wrong mapping never does.
            ScreenPoint at;
            if (!test::Eventually(
                    [&] {
                        at = m_pointer->PointerPosition().value_or(ScreenPoint{-1, -1});
                        return at == ScreenPoint{x, y};
                    },
                    std::chrono::milliseconds(200))) {
                missed.push_back(Text(x, y) + " -> " + Text(at.x, at.y));
            }
            ASSERT_LT(missed.size(), 5U) << testing::PrintToString(missed);
        }
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

TEST_F(Win32DesktopTest, ClicksThroughTheClientStartWindowAndPutsThePointerBack) {
    Install(ZEMBROCK_STANDIN_CLIENT, "Zembrock.exe");
    const std::filesystem::path recordFile = m_game / "Zembrock-record.txt";
    // The client inherits it through the shell.
    ASSERT_NE(SetEnvironmentVariableA(kDelayVariable, "200"), FALSE);
    EXPECT_EQ(m_pointer->Unavailable(), std::nullopt);

    const ShellResult result = OpenWatched(m_game.Path(), "Zembrock.exe", "");
    ASSERT_TRUE(result.started) << result.failure;
    ASSERT_TRUE(test::Eventually(
        [&] { return (m_client = m_pointer->FindWindowByTitle(kStartWindowTitle)) != 0; }, kStartPatience));
    const WindowHandle window = m_client;
    EXPECT_EQ(m_pointer->FindWindowByTitle("Pellagrix Modern Warfare 3"), 0U);

    const std::optional<ScreenRect> rect = m_pointer->WindowRect(window);
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->right - rect->left, kStartWindowWidth);
    EXPECT_EQ(rect->bottom - rect->top, kStartWindowHeight);
    ASSERT_TRUE(test::Eventually([&] { return test::ReadStandinClientRecord(recordFile).window.has_value(); },
                                 kRecordPatience));
    EXPECT_EQ(test::ReadStandinClientRecord(recordFile).window,
              (test::RecordedWindow{rect->left, rect->top, kStartWindowWidth, kStartWindowHeight}));

    m_pointer->SetPointerPosition({17, 23});
    const std::optional<ScreenPoint> userPointer = m_pointer->PointerPosition();
    ASSERT_EQ(userPointer, (ScreenPoint{17, 23}));
    m_pointer->BringToForeground(window);
    EXPECT_TRUE(m_pointer->IsTopWindowAt(window, {rect->left + 250, rect->top + 595}));
    EXPECT_FALSE(m_pointer->IsTopWindowAt(window, {rect->left - 1, rect->top}));
    std::vector<std::string> landed;
    for (const ScreenPoint aim : {ScreenPoint{250, 595}, ScreenPoint{405, 595}}) {
        const ScreenPoint target{rect->left + aim.x, rect->top + aim.y};
        m_pointer->MovePointer(target);
        ScreenPoint at;
        test::Eventually(
            [&] {
                at = m_pointer->PointerPosition().value_or(ScreenPoint{-1, -1});
                return at == target;
            },
            std::chrono::milliseconds(200));
        landed.push_back(Text(at.x - rect->left, at.y - rect->top));
        m_pointer->PressLeftButton();
        Sleep(100);
        m_pointer->ReleaseLeftButton();
    }
    m_pointer->SetPointerPosition(*userPointer);
    EXPECT_EQ(m_pointer->PointerPosition(), userPointer);

    EXPECT_THAT(landed, ElementsAre("250,595", "405,595"));
    ASSERT_TRUE(
        test::Eventually([&] { return test::ReadStandinClientRecord(recordFile).closed; }, kRecordPatience));
    const test::StandinClientRecord record = test::ReadStandinClientRecord(recordFile);
    std::vector<std::string> clicks;
    for (const test::RecordedClick& click : record.clicks) {
        clicks.push_back(Text(click.x, click.y));
    }
    EXPECT_THAT(clicks, ElementsAre("250,595", "405,595"));
    EXPECT_EQ(std::count_if(record.lines.begin(), record.lines.end(),
                            [](const std::string& line) { return line.starts_with("press "); }),
              2);
    EXPECT_EQ(m_pointer->WindowRect(window), std::nullopt);
    EXPECT_FALSE(m_pointer->IsTopWindowAt(window, {rect->left + 250, rect->top + 595}));
    EXPECT_EQ(m_pointer->FindWindowByTitle(kStartWindowTitle), 0U);
}

}  // namespace
}  // namespace zembrock
