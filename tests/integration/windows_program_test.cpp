// The Windows program under Wine as a Windows administrator runs it, on the Windows desktop that
// Wine shows on a private X display: started on a game folder that holds the Windows stand-in
// server, it starts, captures and configures its server; a second start asks first and, declined,
// leaves the first alone; asked to close, it stops the server and saves the profile. The Windows
// programs come from the MinGW build folder that ZEMBROCK_WINDOWS_BUILD names (skipped, saying
// why, without it or without Wine).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "platform/posix/child_process.h"
#include "support/eventually.h"
#include "support/free_udp_port.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"
#include "support/wine_processes.h"

// Last: Xlib's macros (Bool, None, Status) would rename what the headers above declare.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr const char* kProgram = "src/app/zembrock-launcher.exe";
constexpr const char* kProgramFileName = "zembrock-launcher.exe";
constexpr const char* kWindowsStandin = "tools/standin_server/standin_server.exe";
constexpr const char* kServerFileName = "Zembrock_dedicated.exe";
constexpr const char* kMainWindowTitle = "Zembrock - Server Launcher/Editor";
constexpr const char* kSecondInstanceTitle = "Multi-instaces detected.";
// Wine takes seconds to start a program, and a minute or more to make a new prefix.
constexpr auto kWineStepBound = std::chrono::seconds(120);
constexpr auto kEndBound = std::chrono::seconds(30);
constexpr int kEndBoundMs = 30000;

// A Linux path as the Windows programs under Wine name it: on drive Z:, the file system's root.
std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

// What a program wrote so far and within a moment more.
std::string OutputOf(test::PipedChild& program) {
    program.ReadUntil([](const std::string& /*text*/) { return false; }, 100);
    return program.Output();
}

// The folder of Qt for Windows that the MinGW build was made with, as its cache records it.
fs::path WindowsQtOf(const fs::path& windowsBuild) {
    std::ifstream cache(windowsBuild / "CMakeCache.txt");
    const std::string key = "ZEMBROCK_WINDOWS_QT:PATH=";
    for (std::string line; std::getline(cache, line);) {
        if (line.starts_with(key)) {
            return line.substr(key.size());
        }
    }
    return {};
}

// The top-level windows of an X display as a test sees them: which a process shows (Wine names
// the Linux process of a Windows program in _NET_WM_PID) and their titles, and the close box.
class XDesktop {
public:
    XDesktop() : m_display(XOpenDisplay(nullptr)) {}
    ~XDesktop() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;
    XDesktop(XDesktop&&) = delete;
    XDesktop& operator=(XDesktop&&) = delete;

    bool Open() const { return m_display != nullptr; }

    // A mapped top-level window of the process whose title starts with the text; 0 when none is.
    ::Window ShownWindow(pid_t process, const std::string& titleStart) {
        for (const ::Window window : ShownWindows()) {
            if (ProcessOf(window) == process && TitleOf(window).starts_with(titleStart)) {
                return window;
            }
        }
        return 0;
    }

    // The mapped top-level windows, one line each with their process and title, for a failure's
    // message.
    std::string Describe() {
        std::string text;
        for (const ::Window window : ShownWindows()) {
            text += std::to_string(ProcessOf(window)) + " \"" + TitleOf(window) + "\"\n";
        }
        return text;
    }

    // What the window's close box does: the window manager's request to close it.
    void AskToClose(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

private:
    std::vector<::Window> ShownWindows() {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> shown;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0) {
            return shown;
        }
        for (unsigned int i = 0; i < count; ++i) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): Xlib's array
            const ::Window window = children[i];
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_display, window, &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                shown.push_back(window);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return shown;
    }

    pid_t ProcessOf(::Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        pid_t process = 0;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32 && items == 1) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib hands 32-bit items as
                // longs
                process = static_cast<pid_t>(*reinterpret_cast<const long*>(data));
            }
            XFree(data);
        }
        return process;
    }

    std::string TitleOf(::Window window) {
        XTextProperty property{};
        std::string title;
        if (XGetWMName(m_display, window, &property) != 0 && property.value != nullptr) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib's text is bytes
            title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return title;
    }

    Display* m_display;
};

class WindowsProgramTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path build = test::Environment("ZEMBROCK_WINDOWS_BUILD");
        const std::string missing = Missing(build);
        if (!missing.empty()) {
            // CTest reports the exit code 77 as skipped, which a failure among skipped tests could
            // not hide.
            std::fprintf(stderr, "SKIPPED: %s\n", missing.c_str());
            std::exit(77);
        }
        m_program = build / kProgram;
        m_qt = WindowsQtOf(build);
        ASSERT_TRUE(m_desktop.Open()) << "the X display does not answer";
        fs::create_directories(m_game / "players2");
        test::WriteFile(m_game / "players2/server.cfg", "set sv_hostname \"From Config\"\r\n");
        test::WriteFile(m_game / "players2/night.dspl", "mp_lambeth,TDM_default,300\r\n");
        fs::copy_file(build / kWindowsStandin, m_game / kServerFileName);
        // The event log goes to systemlog.txt, where the test reads it.
        test::WriteFile(m_game / "night.tslpf", "[server]\r\nHostName=Night Ops\r\nMasterPort=" +
                                                    std::to_string(test::FreeUdpPort()) +
                                                    "\r\n[program]\r\nlogsystem=1\r\n");
        // Wine names a process's current folder as its Linux process's: the test finds the
        // program's processes by the game folder.
        m_previousFolder = fs::current_path();
        fs::current_path(m_game.Path());
    }

    void TearDown() override {
        // Nothing of the test outlives it, and the prefix's Wine ends before the next test's.
        for (const char* program : {kProgramFileName, kServerFileName}) {
            for (const pid_t process : test::WineProcessesOf(m_game.Path(), program)) {
                kill(process, SIGKILL);
            }
        }
        m_programs.clear();
        if (const std::optional<fs::path> wineserver = FindOnPath("wineserver")) {
            test::PipedChild waiter(wineserver->string(), {"-w"}, WineEnvironment());
            EXPECT_TRUE(waiter.Wait(kEndBoundMs).has_value()) << "Wine did not end";
        }
        fs::current_path(m_previousFolder);
    }

    static std::string Missing(const fs::path& build) {
        if (build.empty()) {
            return "ZEMBROCK_WINDOWS_BUILD is not set: set it to a MinGW build folder (cmake --preset mingw "
                   "with ZEMBROCK_WINDOWS_QT) to run the Windows program under Wine";
        }
        for (const char* program : {kProgram, kWindowsStandin}) {
            if (!fs::is_regular_file(build / program)) {
                return (build / program).string() + " is missing: build the mingw preset with Qt for Windows";
            }
        }
        if (!FindOnPath("wine")) {
            return "Wine is not installed (Debian package \"wine\")";
        }
        if (test::Environment("DISPLAY").empty()) {
            return "no X display for the Windows program's window (run through scripts/xvfb-test)";
        }
        return {};
    }

    // Wine as scripts/wine-run runs it, with Qt's libraries on the Windows program's path.
    std::vector<std::string> WineEnvironment() const {
        std::vector<std::string> environment = test::WineEnvironment();
        environment.push_back("WINEPATH=" + WindowsPath(m_qt / "bin"));
        return environment;
    }

    // The program started under Wine on the game folder with these arguments, and its Linux
    // process once Wine runs it.
    pid_t Start(std::vector<std::string> arguments) {
        const std::vector<pid_t> before = test::WineProcessesOf(m_game.Path(), kProgramFileName);
        const std::optional<fs::path> wine = FindOnPath("wine");
        arguments.insert(arguments.begin(), {m_program.string(), "--game-dir", WindowsPath(m_game.Path())});
        m_programs.push_back(
            std::make_unique<test::PipedChild>(wine->string(), arguments, WineEnvironment(), true));
        pid_t started = 0;
        test::Eventually(
            [&] {
                for (const pid_t process : test::WineProcessesOf(m_game.Path(), kProgramFileName)) {
                    if (std::ranges::find(before, process) == before.end()) {
                        started = process;
                    }
                }
                return started != 0;
            },
            kWineStepBound);
        return started;
    }

    std::string Log() const { return test::ReadFile(m_game / "systemlog.txt"); }

    std::vector<pid_t> Servers() const { return test::WineProcessesOf(m_game.Path(), kServerFileName); }

    // A window of the process with this title start, once it is shown.
    ::Window WaitForWindow(pid_t process, const std::string& titleStart) {
        ::Window window = 0;
        test::Eventually([&] { return (window = m_desktop.ShownWindow(process, titleStart)) != 0; },
                         kWineStepBound);
        return window;
    }

    test::TempFolder m_game;
    fs::path m_program;
    fs::path m_qt;
    fs::path m_previousFolder;
    XDesktop m_desktop;
    std::vector<std::unique_ptr<test::PipedChild>> m_programs;
};

TEST_F(WindowsProgramTest, SupervisesItsServerAsksBeforeASecondStartAndStopsItWhenAskedToClose) {
    const pid_t program = Start({"-profile", "night", "-autostart"});
    ASSERT_NE(program, 0) << "Wine did not start the program";

    // Started, captured and configured: the server reported its address through the console.
    ASSERT_TRUE(test::Eventually([&] { return Log().find(" pID: ") != std::string::npos; }, kWineStepBound))
        << Log();
    ASSERT_EQ(Servers().size(), 1U) << Log();
    const pid_t server = Servers().front();
    // With its server started, the program waits in the tray.
    EXPECT_EQ(m_desktop.ShownWindow(program, kMainWindowTitle), 0U) << "the window did not go to the tray";

    // A second start with arguments asks first; its question closed, it ends and leaves the first
    // program and its server alone.
    const pid_t second = Start({"-profile", "night"});
    ASSERT_NE(second, 0) << "Wine did not start the second program";
    const ::Window question = WaitForWindow(second, kSecondInstanceTitle);
    ASSERT_NE(question, 0U) << "the second program (" << second << ") did not ask; shown:\n"
                            << m_desktop.Describe();
    m_desktop.AskToClose(question);
    const std::optional<int> secondStatus = m_programs.back()->Wait(kEndBoundMs);
    ASSERT_TRUE(secondStatus.has_value()) << "the second program did not end";
    EXPECT_TRUE(WIFEXITED(*secondStatus) && WEXITSTATUS(*secondStatus) == 0) << OutputOf(*m_programs.back());
    EXPECT_EQ(Servers(), std::vector<pid_t>{server});

    // Asked to close as Windows asks a program (taskkill without /F sends its windows WM_CLOSE):
    // the server stops, the profile is saved, the program ends with status 0.
    test::PipedChild taskkill(FindOnPath("wine")->string(), {"taskkill", "/IM", kProgramFileName},
                              WineEnvironment(), true);
    EXPECT_TRUE(taskkill.Wait(kEndBoundMs).has_value()) << "taskkill did not end";
    const std::optional<int> status = m_programs.front()->Wait(kEndBoundMs);
    ASSERT_TRUE(status.has_value()) << "the program did not end\n" << Log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << OutputOf(*m_programs.front());
    EXPECT_TRUE(test::Eventually([&] { return Servers().empty(); }, kEndBound))
        << "the server outlived the program";
    EXPECT_THAT(Log(), HasSubstr("Process terminated."));
    EXPECT_EQ(IniDocument::Load(m_game / "night.tslpf").Value("server", "HostName"), "Night Ops");
}

}  // namespace
}  // namespace zembrock
