#include "console/player_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_value.h"
#include "support/console_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_window_system.h"

namespace zembrock {
namespace {

using Commands = std::vector<std::string>;

// A table row with only the texts the actions read.
PlayerRow Selected(const std::string& id, const std::string& player) {
    PlayerRow row;
    row.id = id;
    row.player = player;
    return row;
}

struct CommandCase {
    const char* name;
    PlayerAction action;
    Commands withReason;  // time "300", reason "camping"
    Commands noReason;    // time "" (the field emptied), "No Reason" ticked
};

class PlayerActionCommandsTest : public testing::TestWithParam<CommandCase> {};

TEST_P(PlayerActionCommandsTest, EachActionSendsItsCommandPair) {
    const PlayerRow row = Selected("3", "^1RedBaron^7");
    EXPECT_EQ(PlayerActionCommands(GetParam().action, row, {"300", "camping", false}), GetParam().withReason);
    EXPECT_EQ(PlayerActionCommands(GetParam().action, row, {"", "camping", true}), GetParam().noReason);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PlayerActionCommandsTest,
    testing::Values(CommandCase{"Kick",
                                PlayerAction::Kick,
                                {"sv_kickBanTime 300", "kick \"^1RedBaron^7\" camping"},
                                {"sv_kickBanTime ", "kick \"^1RedBaron^7\""}},
                    CommandCase{"KickClient",
                                PlayerAction::KickClient,
                                {"sv_kickBanTime 300", "kickclient 3 camping"},
                                {"sv_kickBanTime ", "kickclient 3"}},
                    CommandCase{"Ban", PlayerAction::Ban, {"ban \"^1RedBaron^7\""}, {"ban \"^1RedBaron^7\""}},
                    CommandCase{"BanClient", PlayerAction::BanClient, {"banclient 3"}, {"banclient 3"}},
                    CommandCase{"DumpUser",
                                PlayerAction::DumpUser,
                                {"dumpuser \"^1RedBaron^7\""},
                                {"dumpuser \"^1RedBaron^7\""}},
                    CommandCase{"TempBan",
                                PlayerAction::TempBan,
                                {"sv_kickBanTime 300", "tempBan \"^1RedBaron^7\" camping"},
                                {"sv_kickBanTime ", "tempBan \"^1RedBaron^7\""}},
                    CommandCase{"TempBanClient",
                                PlayerAction::TempBanClient,
                                {"sv_kickBanTime 300", "tempbanclient 3 camping"},
                                {"sv_kickBanTime ", "tempbanclient 3"}},
                    CommandCase{"KickAll", PlayerAction::KickAll, {"kick all"}, {"kick all"}}),
    [](const testing::TestParamInfo<CommandCase>& row) { return std::string(row.param.name); });

TEST(PlayerActionReasonTest, EmptyReasonLeavesOneBlank) {
    const PlayerRow row = Selected("12", "Lena");
    EXPECT_EQ(PlayerActionCommands(PlayerAction::KickClient, row, {"60", "", false}).back(),
              "kickclient 12 ");
    EXPECT_EQ(ReasonSuffix({"60", "team killing", false}), " team killing");
}

TEST(PlayerMenuTest, OpensOnlyOnRightClickOverRowsWithTheRowsCaptions) {
    EXPECT_TRUE(ShouldOpenPlayerMenu(true, 1));
    EXPECT_FALSE(ShouldOpenPlayerMenu(true, 0));
    EXPECT_FALSE(ShouldOpenPlayerMenu(false, 4));
    const PlayerMenuCaptions captions = MenuCaptionsFor(Selected("3", "Kowalski"));
    EXPECT_EQ(captions.title, "Kowalski");
    EXPECT_EQ(captions.kickClient, "(3) KickClientbyID");
    EXPECT_EQ(captions.banClient, "(3) BanClientbyID");
    EXPECT_EQ(captions.tempBanClient, "(3) TempBanClientbyID");
}

// Actions run against a fake console that records every line typed into it.
class RunPlayerActionTest : public test::ConsoleFixture {
protected:
    RunPlayerActionTest() {
        m_windows.onEnter = [this](WindowHandle, const std::string& line) { m_typed.push_back(line); };
    }

    test::FakeDialogs m_dialogs;
    Commands m_typed;
};

TEST_F(RunPlayerActionTest, SendsAndReturnsTheCommandsInOrder) {
    const PlayerRow row = Selected("1", "Lena");
    const Commands sent =
        RunPlayerAction(PlayerAction::TempBan, &row, {"300", "", true}, m_bridge, m_dialogs);
    EXPECT_EQ(sent, (Commands{"sv_kickBanTime 300", "tempBan \"Lena\""}));
    EXPECT_EQ(m_typed, sent);
    EXPECT_TRUE(m_dialogs.messages.empty());
}

TEST_F(RunPlayerActionTest, WithoutASelectedRowOnlyKickAllRuns) {
    EXPECT_TRUE(RunPlayerAction(PlayerAction::KickClient, nullptr, {}, m_bridge, m_dialogs).empty());
    EXPECT_EQ(RunPlayerAction(PlayerAction::KickAll, nullptr, {}, m_bridge, m_dialogs), Commands{"kick all"});
    EXPECT_EQ(m_typed, Commands{"kick all"});
}

struct UnsafeCase {
    const char* name;
    std::string player;
};

class UnsafeNameTest : public RunPlayerActionTest, public testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeNameTest, ByNameActionsAreRefusedAndByNumberStillWorks) {
    const PlayerRow row = Selected("7", GetParam().player);
    EXPECT_TRUE(FindValueFault(row.player, ValueKind::Quoted).has_value());
    for (const PlayerAction action :
         {PlayerAction::Kick, PlayerAction::Ban, PlayerAction::TempBan, PlayerAction::DumpUser}) {
        EXPECT_TRUE(RunPlayerAction(action, &row, {"300", "x", false}, m_bridge, m_dialogs).empty());
    }
    EXPECT_TRUE(m_typed.empty());
    ASSERT_EQ(m_dialogs.messages.size(), 4U);
    EXPECT_EQ(m_dialogs.messages[0].title, kUnsafeNameTitle);
    EXPECT_THAT(m_dialogs.messages[0].text, testing::HasSubstr("\"(7) KickClientbyID\""));
    EXPECT_THAT(m_dialogs.messages[1].text, testing::HasSubstr("\"(7) BanClientbyID\""));
    EXPECT_THAT(m_dialogs.messages[2].text, testing::HasSubstr("\"(7) TempBanClientbyID\""));

    EXPECT_EQ(RunPlayerAction(PlayerAction::KickClient, &row, {"300", "", true}, m_bridge, m_dialogs),
              (Commands{"sv_kickBanTime 300", "kickclient 7"}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest,
                         testing::Values(UnsafeCase{"Quote", "a\";quit"}, UnsafeCase{"LineBreak", "x\nquit"},
                                         UnsafeCase{"CarriageReturn", "x\r"}, UnsafeCase{"Escape", "\x1b[2J"},
                                         UnsafeCase{"Delete", "x\x7f"}),
                         [](const testing::TestParamInfo<UnsafeCase>& row) {
                             return std::string(row.param.name);
                         });

struct BadIdCase {
    const char* name;
    std::string id;
};

class BadClientNumberTest : public RunPlayerActionTest, public testing::WithParamInterface<BadIdCase> {};

TEST_P(BadClientNumberTest, ByNumberActionsAreRefusedAndByNameStillWorks) {
    const PlayerRow row = Selected(GetParam().id, "Lena");
    EXPECT_FALSE(IsClientNumber(row.id));
    for (const PlayerAction action :
         {PlayerAction::KickClient, PlayerAction::BanClient, PlayerAction::TempBanClient}) {
        EXPECT_TRUE(RunPlayerAction(action, &row, {"300", "x", false}, m_bridge, m_dialogs).empty());
    }
    EXPECT_TRUE(m_typed.empty());
    ASSERT_EQ(m_dialogs.messages.size(), 3U);
    EXPECT_EQ(m_dialogs.messages[0].title, kBadClientNumberTitle);
    EXPECT_EQ(m_dialogs.messages[0].icon, DialogIcon::Warning);
    EXPECT_THAT(m_dialogs.messages[0].text, testing::HasSubstr("Nothing was sent."));
    EXPECT_THAT(m_dialogs.messages[0].text, testing::HasSubstr("Use \"Kick\""));
    EXPECT_THAT(m_dialogs.messages[1].text, testing::HasSubstr("Use \"Ban\""));
    EXPECT_THAT(m_dialogs.messages[2].text, testing::HasSubstr("Use \"Temp Ban\""));

    EXPECT_EQ(RunPlayerAction(PlayerAction::Kick, &row, {"300", "", true}, m_bridge, m_dialogs),
              (Commands{"sv_kickBanTime 300", "kick \"Lena\""}));
}

INSTANTIATE_TEST_SUITE_P(Ids, BadClientNumberTest,
                         testing::Values(BadIdCase{"Empty", ""}, BadIdCase{"LineBreak", "3\nquit"},
                                         BadIdCase{"CarriageReturn", "3\r"}, BadIdCase{"Semicolon", "1;q"},
                                         BadIdCase{"Blank", "1 2"}, BadIdCase{"LeadingBlank", " 4"},
                                         BadIdCase{"Minus", "-1"}, BadIdCase{"Plus", "+3"},
                                         BadIdCase{"Letters", "abc"}, BadIdCase{"Hex", "0x1"},
                                         BadIdCase{"SuperscriptTwo", "\xB2"}),
                         [](const testing::TestParamInfo<BadIdCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(ClientNumberTest, DigitsOnlyAreSentAsTheyStand) {
    for (const char* id : {"0", "7", "17", "007"}) {
        EXPECT_TRUE(IsClientNumber(id)) << id;
        EXPECT_EQ(PlayerActionCommands(PlayerAction::BanClient, Selected(id, "x"), {}),
                  Commands{std::string("banclient ") + id});
    }
}

TEST_F(RunPlayerActionTest, AnUnsafeNameWithABadIdSuggestsNoByNumberAction) {
    const PlayerRow row = Selected("", "a\";quit");
    EXPECT_TRUE(RunPlayerAction(PlayerAction::Kick, &row, {}, m_bridge, m_dialogs).empty());
    EXPECT_TRUE(RunPlayerAction(PlayerAction::KickClient, &row, {}, m_bridge, m_dialogs).empty());
    EXPECT_TRUE(m_typed.empty());
    ASSERT_EQ(m_dialogs.messages.size(), 2U);
    for (const test::FakeDialogs::Question& message : m_dialogs.messages) {
        EXPECT_THAT(message.text, testing::Not(testing::HasSubstr("Use ")));
        EXPECT_THAT(message.text, testing::HasSubstr("Refresh the player table"));
    }
}

// Between its quotes a semicolon is part of the name to the console, not the end of the command.
TEST(SafeNameTest, ColourCodesBracketsSemicolonsAndHighCharactersAreSafe) {
    for (const char* name : {"^1RedBaron^7", "a)b(c)", "[TAG]x", "J\xF6rg", "", "all", "x;rcon"}) {
        EXPECT_FALSE(FindValueFault(name, ValueKind::Quoted).has_value()) << name;
        EXPECT_EQ(PlayerActionCommands(PlayerAction::Ban, Selected("1", name), {}),
                  Commands{std::string("ban \"") + name + "\""});
    }
}

// What the administrator typed beside the table goes into the commands too: a ban time or a
// reason that would end its command early sends nothing and names the field.
struct UnsafeOptionCase {
    const char* name;
    PlayerActionOptions options;
    const char* fieldName;
};

class UnsafeOptionTest : public RunPlayerActionTest, public testing::WithParamInterface<UnsafeOptionCase> {};

TEST_P(UnsafeOptionTest, ActionsThatUseTheFieldSendNothingAndSayWhich) {
    const UnsafeOptionCase& row = GetParam();
    const PlayerRow player = Selected("4", "Lena");
    for (const PlayerAction action :
         {PlayerAction::Kick, PlayerAction::KickClient, PlayerAction::TempBan, PlayerAction::TempBanClient}) {
        EXPECT_TRUE(RunPlayerAction(action, &player, row.options, m_bridge, m_dialogs).empty());
    }
    EXPECT_TRUE(m_typed.empty());
    ASSERT_EQ(m_dialogs.messages.size(), 4U);
    EXPECT_EQ(m_dialogs.messages[0].title, kActionValueTitle);
    EXPECT_THAT(m_dialogs.messages[0].text, testing::StartsWith(std::string("\"") + row.fieldName + "\""));
    EXPECT_THAT(PlayerOptionsProblems(row.options),
                testing::ElementsAre(testing::StartsWith(std::string("\"") + row.fieldName + "\"")));

    // The permanent bans use neither field.
    EXPECT_EQ(RunPlayerAction(PlayerAction::BanClient, &player, row.options, m_bridge, m_dialogs),
              Commands{"banclient 4"});
}

INSTANTIATE_TEST_SUITE_P(
    Options, UnsafeOptionTest,
    testing::Values(UnsafeOptionCase{"TimeFromAHandEditedProfile", {"300;say x", "", true}, "TempBan Time"},
                    UnsafeOptionCase{"TimeWithABlank", {"30 0", "", true}, "TempBan Time"},
                    UnsafeOptionCase{"ReasonEndingTheCommand", {"300", "bad\"; quit", false}, "Reason"},
                    UnsafeOptionCase{"ReasonWithASemicolon", {"300", "bad; quit", false}, "Reason"},
                    UnsafeOptionCase{"ReasonWithALineBreak", {"300", "bad\nquit", false}, "Reason"}),
    [](const testing::TestParamInfo<UnsafeOptionCase>& row) { return std::string(row.param.name); });

TEST_F(RunPlayerActionTest, AReasonLeftOutByNoReasonIsNotChecked) {
    const PlayerRow player = Selected("4", "Lena");
    const PlayerActionOptions options{"300", "bad\"; quit", true};
    EXPECT_TRUE(PlayerOptionsProblems(options).empty());
    EXPECT_EQ(RunPlayerAction(PlayerAction::KickClient, &player, options, m_bridge, m_dialogs),
              (Commands{"sv_kickBanTime 300", "kickclient 4"}));
}

}  // namespace
}  // namespace zembrock
