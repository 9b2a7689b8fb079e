// The program's start before any window: its help, and a desktop without a display, which the
// windowed program names and leaves with a status instead of an abort.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace zembrock {
namespace {

using testing::HasSubstr;
using testing::Not;

class ProgramStartTest : public test::ProgramTest {};

TEST_F(ProgramStartTest, ShortHelpIsHelp) {
    const std::unique_ptr<test::PipedChild> program = Run({"-h"});
    const std::optional<int> status = WaitForEnd(*program);
    EXPECT_TRUE(test::ExitedWith(status, 0)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("Usage: zembrock-launcher"));
}

// A display number that no X server of this machine serves.
std::string UnservedDisplay() {
    int number = 4321;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        ++number;
    }
    return ":" + std::to_string(number);
}

TEST_F(ProgramStartTest, WithoutADisplayTheWindowSaysSoAndEnds) {
    for (const std::string& display : {std::string(), UnservedDisplay()}) {
        SCOPED_TRACE("DISPLAY=" + display);
        const std::unique_ptr<test::PipedChild> program =
            Run({}, {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
        const std::optional<int> status = WaitForEnd(*program);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(test::ExitedWith(status, 2)) << *status << program->Output();
        EXPECT_THAT(program->Output(), HasSubstr("the window needs a display"));
        EXPECT_THAT(program->Output(), HasSubstr("--headless"));
        EXPECT_THAT(program->Output(), Not(HasSubstr("could not connect to display")));
    }
}

}  // namespace
}  // namespace zembrock
