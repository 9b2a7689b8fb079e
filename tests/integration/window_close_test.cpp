// The windowed program as the end of a desktop session, a service manager or a terminal ends it:
// a stop signal closes it as its close box does, so the server stops, the profile is saved and
// the program ends with status 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "core/ini_file.h"
#include "support/eventually.h"
#include "support/program_fixture.h"

namespace zembrock {
namespace {

using testing::HasSubstr;

struct SignalCase {
    const char* name;
    int signal;
};

class WindowCloseTest : public test::ProgramTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(WindowCloseTest, AStopSignalStopsTheServerAndSavesTheProfile) {
    // The event log goes to systemlog.txt: the window shows it to nobody here.
    WriteProfile("night", "Night Ops", "[program]\r\nlogsystem=1\r\n");
    // A profile that is not there is made from the fields at the save when the program closes.
    const std::unique_ptr<test::PipedChild> program =
        Run({"-profile", "Fresh", "-autostart"}, {"QT_QPA_PLATFORM=offscreen"});
    const std::filesystem::path log = m_game / "systemlog.txt";
    std::optional<pid_t> server;
    ASSERT_TRUE(
        test::Eventually([&] { return (server = test::CapturedServer(test::ReadFile(log))).has_value(); },
                         std::chrono::milliseconds(test::kProgramStepTimeoutMs)))
        << test::ReadFile(log) << program->Output();
    Remember(server);
    EXPECT_THAT(test::ReadFile(log),
                HasSubstr("No profile \"Fresh\": it is created from the current fields and "
                          "saved when the program closes."));

    program->Signal(GetParam().signal);
    const std::optional<int> status = WaitForEnd(*program);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(test::ExitedWith(status, 0)) << *status << program->Output();
    EXPECT_THAT(test::ReadFile(log),
                HasSubstr(std::string(GetParam().name) + " received: the program closes."));
    EXPECT_TRUE(test::Eventually([&] { return test::ProcessEnded(*server); }, std::chrono::seconds(5)))
        << "the server outlived the program";
    EXPECT_EQ(IniDocument::Load(ProfileFile("Fresh")).Value("server", "HostName"), "Night Ops");
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowCloseTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                         SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace zembrock
