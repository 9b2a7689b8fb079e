#include "server/server_settings_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zembrock {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

TEST(ServerFieldProblemsTest, NameEachFieldThatCannotReachTheServerCommandLineFirst) {
    ProfileFields fields;
    fields.configFiles.Fill({"x +set net_port 666.cfg"});
    fields.configFiles.SelectIndex(0);
    fields.serverPort = "27016 +set sv_cheats 1";
    fields.rconPassword = "pw\"; kick all; \"";
    fields.privatePassword = "two words";
    fields.kickTime = "300;say x";

    EXPECT_THAT(ServerFieldProblems(fields, "night;quit"),
                ElementsAre(StartsWith("\"Secure Game Port\""), StartsWith("\"Config file\""),
                            StartsWith("\"RCON Password\""), StartsWith("\"Private Password\""),
                            StartsWith("\"Kick Time\""), StartsWith("\"Selected map list\"")));
    EXPECT_THAT(ServerArgumentProblems(fields),
                ElementsAre(StartsWith("\"Secure Game Port\""), StartsWith("\"Config file\"")));
}

TEST(ServerFieldProblemsTest, ANewProfileAndNamesWithBlanksHaveNone) {
    ProfileFields fields;
    fields.configFiles.Fill({"my server.cfg"});
    fields.configFiles.SelectIndex(0);
    fields.hostName = "Clan; EU ^1Night";
    EXPECT_TRUE(ServerFieldProblems(fields, "night ops").empty());
}

TEST(ServerSettingLinesTest, AValueThatCannotBeSentKeepsItsLineAndSaysWhy) {
    ProfileFields fields;
    fields.maxClients = "18;say max-injected";
    const std::vector<SettingLine> lines = ServerSettingLines(fields, "night");
    ASSERT_EQ(lines.size(), 13U);
    EXPECT_EQ(lines[3].line, "set sv_maxclients 18;say max-injected");
    EXPECT_THAT(lines[3].problem, StartsWith("\"Max Clients\""));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].problem.empty(), i != 3) << lines[i].line;
    }
}

TEST(ConfigFileChoiceTest, TheFirstFileThatCanBePassedIsChosen) {
    Chooser configFiles;
    configFiles.Fill({"a+b.cfg", "dedicated.cfg", "server.cfg"});
    SelectFirstUsableConfigFile(configFiles);
    EXPECT_EQ(configFiles.Text(), "dedicated.cfg");

    configFiles.Fill({"a+b.cfg"});
    configFiles.SelectIndex(0);
    SelectFirstUsableConfigFile(configFiles);
    EXPECT_FALSE(configFiles.selected.has_value());
}

}  // namespace
}  // namespace zembrock
