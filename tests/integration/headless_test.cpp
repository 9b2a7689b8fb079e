// The program without a window, run as a service manager runs it: started with --headless on a
// game folder that holds the stand-in server, and stopped with SIGTERM or SIGINT.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "support/eventually.h"
#include "support/free_udp_port.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr int kCaptureTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 20000;

// True once the process has ended (gone, or a zombie waiting for its parent's reaper).
bool Ended(pid_t process) {
    const std::string stat = test::ReadFile("/proc/" + std::to_string(process) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

struct SignalCase {
    const char* name;
    int signal;
};

class HeadlessTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_game / "players2");
        test::WriteFile(m_game / "players2/server.cfg", "set sv_hostname \"From Config\"\r\n");
        test::WriteFile(m_game / "players2/night.dspl", "mp_lambeth,TDM_default,300\r\n");
        fs::copy_file(ZEMBROCK_STANDIN_SERVER, m_game / "Zembrock_dedicated.exe");
        // The server answers status queries on a port the system hands out, not on the game's 27017.
        test::WriteFile(m_game / "night.tslpf",
                        "[server]\r\nMASTERPORT=" + std::to_string(test::FreeUdpPort()) + "\r\n");
    }

    test::PipedChild Start() {
        return {ZEMBROCK_LAUNCHER,
                {"--headless", "-profile", "night"},
                {"ZEMBROCK_PROGRAM_DIR=" + m_game.Path().string(),
                 "ZEMBROCK_WINDOWS_DIR=" + m_windows.Path().string(), "QT_QPA_PLATFORM="}};
    }

    test::TempFolder m_game;
    test::TempFolder m_windows;
};

class HeadlessStopTest : public HeadlessTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(HeadlessStopTest, SupervisesTheServerAndAStopSignalEndsBothCleanly) {
    test::PipedChild program = Start();
    ASSERT_TRUE(program.ReadUntil(
        [](const std::string& text) { return text.find("Server window captured.") != std::string::npos; },
        kCaptureTimeoutMs))
        << program.Output();
    ASSERT_TRUE(program.ReadUntil(
        [](const std::string& text) { return text.find(" pID: ") != std::string::npos; }, kCaptureTimeoutMs));
    const std::string& output = program.Output();
    const auto server = static_cast<pid_t>(std::stol(output.substr(output.find(" pID: ") + 6)));
    EXPECT_THAT(output, HasSubstr("[detail] #"));  // the colour as a word: the output is a pipe

    program.Signal(GetParam().signal);
    const std::optional<int> status = program.Wait(kStopTimeoutMs);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    program.ReadUntil([](const std::string& /*text*/) { return false; }, 1000);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_THAT(program.Output(),
                HasSubstr(std::string(GetParam().name) + " received: the server is stopped."));
    EXPECT_THAT(program.Output(), HasSubstr("Server close by user successful."));
    EXPECT_TRUE(test::Eventually([server] { return Ended(server); })) << "the server outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessStopTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& tested) { return tested.param.name; });

TEST_F(HeadlessTest, ASecondInstanceForTheSameGameFolderEndsAtOnce) {
    test::PipedChild first = Start();
    ASSERT_TRUE(first.ReadUntil(
        [](const std::string& text) {
            return text.find("Server successfully started.") != std::string::npos;
        },
        kCaptureTimeoutMs));
    test::PipedChild second = Start();
    const std::optional<int> status = second.Wait(kStopTimeoutMs);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    first.Signal(SIGTERM);
    EXPECT_TRUE(first.Wait(kStopTimeoutMs).has_value());
}

}  // namespace
}  // namespace zembrock
