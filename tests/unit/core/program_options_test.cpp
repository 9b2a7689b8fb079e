#include "core/program_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zembrock {
namespace {

using ::testing::HasSubstr;

struct OptionsCase {
    std::string name{};
    std::vector<std::string> arguments{};
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string gameFolder{};
    std::vector<std::string> passedOn{};
    std::string error{};  // a part of the error; empty when the arguments are usable
};

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, ReadsOwnOptionsAndPassesTheRestOn) {
    const OptionsCase& row = GetParam();
    const ProgramOptions options = ParseProgramOptions(row.arguments);
    if (row.error.empty()) {
        EXPECT_EQ(options.error, "");
    } else {
        EXPECT_THAT(options.error, HasSubstr(row.error));
    }
    EXPECT_EQ(options.help, row.help);
    EXPECT_EQ(options.version, row.version);
    EXPECT_EQ(options.headless, row.headless);
    EXPECT_EQ(options.gameFolder, row.gameFolder);
    EXPECT_EQ(options.arguments, row.passedOn);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramOptionsTest,
    ::testing::Values(
        OptionsCase{.name = "NoArguments"},
        OptionsCase{.name = "ProfileAndAutostartPassedOnInOrder",
                    .arguments = {"-profile", "My Server", "-autostart"},
                    .passedOn = {"-profile", "My Server", "-autostart"}},
        OptionsCase{.name = "OwnOptionsTakenOutBetweenPassedOnOnes",
                    .arguments = {"-profile", "A", "--headless", "--game-dir", "/srv/mw3", "-autostart"},
                    .headless = true,
                    .gameFolder = "/srv/mw3",
                    .passedOn = {"-profile", "A", "-autostart"}},
        OptionsCase{.name = "Help", .arguments = {"--help"}, .help = true},
        OptionsCase{
            .name = "ShortHelp", .arguments = {"-autostart", "-h"}, .help = true, .passedOn = {"-autostart"}},
        OptionsCase{.name = "Version",
                    .arguments = {"-autostart", "--version"},
                    .version = true,
                    .passedOn = {"-autostart"}},
        OptionsCase{.name = "GameDirWithEquals",
                    .arguments = {"--game-dir=/srv/My Game"},
                    .gameFolder = "/srv/My Game"},
        OptionsCase{.name = "GameDirTakesTheNextArgumentWhateverItIs",
                    .arguments = {"--game-dir", "-profile"},
                    .gameFolder = "-profile"},
        OptionsCase{.name = "LaterGameDirWins",
                    .arguments = {"--game-dir", "/a", "--game-dir=/b"},
                    .gameFolder = "/b"},
        OptionsCase{.name = "GameDirWithoutFolder", .arguments = {"--game-dir"}, .error = "--game-dir"},
        OptionsCase{.name = "GameDirWithEmptyFolder", .arguments = {"--game-dir="}, .error = "--game-dir"},
        OptionsCase{.name = "UnknownOptionEndsTheReading",
                    .arguments = {"--verbose", "--help"},
                    .error = "unknown option --verbose"},
        OptionsCase{.name = "LongerNameIsNotGameDir",
                    .arguments = {"--game-directory=/a"},
                    .error = "unknown option --game-directory=/a"},
        OptionsCase{.name = "OwnOptionWithValueIsUnknown", .arguments = {"--help=x"}, .error = "--help=x"},
        // One dash belongs to the command line's argument text, which ignores what it does not know.
        OptionsCase{
            .name = "SingleDashPassedOn", .arguments = {"-help", "-hx"}, .passedOn = {"-help", "-hx"}}),
    [](const ::testing::TestParamInfo<OptionsCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace zembrock
