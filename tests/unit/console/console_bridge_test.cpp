#include "console/console_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/player_actions.h"
#include "console/player_log.h"
#include "console/status_parser.h"
#include "support/console_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_timer.h"
#include "support/fake_window_system.h"

namespace zembrock {
namespace {

using test::FakeWindowSystem;

// The bridge on a captured console of the fake machine.
class ConsoleBridgeTest : public test::ConsoleFixture {
protected:
    ConsoleBridgeTest() {
        m_bridge.SetMirrorObserver([this] { ++m_mirrorChanges; });
    }

    std::string& Output() { return m_windows.Find(m_console.output)->text; }

    int m_mirrorChanges = 0;
};

TEST_F(ConsoleBridgeTest, SendTypesTheLineKeepsHistoryAndShowsTheAnswer) {
    m_bridge.Send("status");
    EXPECT_EQ(m_bridge.MirrorText(), "]status\r\n");
    EXPECT_EQ(m_history, std::vector<std::string>{"status"});
    EXPECT_EQ(m_clock.sleeps, std::vector<std::uint32_t>{100});

    m_bridge.Send("");
    EXPECT_EQ(m_history.size(), 1U);
    EXPECT_EQ(m_windows.messages.back().op, FakeWindowSystem::Op::ReadText);  // nothing sent
}

// The administrator's own ";" and quotes are his commands; a line break or NUL, which he cannot
// see, would run what follows as a line of its own.
TEST_F(ConsoleBridgeTest, ACommandWithALineBreakOrControlCharacterIsNeitherSentNorKept) {
    EXPECT_EQ(m_bridge.Send("say \"hi\"; status"), "");
    EXPECT_EQ(m_history, std::vector<std::string>{"say \"hi\"; status"});
    const std::size_t before = m_windows.messages.size();

    for (const std::string& command : {std::string("status\nquit"), std::string("status\0quit", 11)}) {
        EXPECT_THAT(m_bridge.Send(command), testing::StartsWith("\"Command\" holds a line break")) << command;
    }
    EXPECT_EQ(m_history.size(), 1U);
    EXPECT_EQ(m_windows.messages.size(), before);
}

TEST_F(ConsoleBridgeTest, ALineThatWouldSplitIsNeverTypedWhoeverBuiltIt) {
    EXPECT_FALSE(m_bridge.SendConsoleCommand("say hi\r\nquit"));
    EXPECT_FALSE(m_bridge.SendConsoleCommands({"status", std::string("say a\0quit", 10), "status"}));
    EXPECT_EQ(m_windows.messages.size(), 2U);  // the first "status": its text and its Enter
    EXPECT_EQ(m_windows.messages[0].text, "status");
}

TEST_F(ConsoleBridgeTest, HistoryKeepsTheLastTenDuplicatesIncluded) {
    for (int i = 1; i <= 11; ++i) {
        m_bridge.Send("say " + std::to_string(i));
    }
    m_bridge.Send("say 11");
    ASSERT_EQ(m_history.size(), 10U);
    EXPECT_EQ(m_history.front(), "say 3");
    EXPECT_EQ(m_history[8], "say 11");
    EXPECT_EQ(m_history[9], "say 11");
}

TEST_F(ConsoleBridgeTest, RefreshChangesNothingWhenTheTextIsTheSame) {
    Output() = "line\r\n";
    m_bridge.Refresh();
    m_bridge.Refresh();
    EXPECT_EQ(m_mirrorChanges, 1);
    EXPECT_EQ(m_session.lastConsoleText, "line\r\n");
}

TEST_F(ConsoleBridgeTest, EmptyOrSilentConsoleShowsThePlaceholderOnce) {
    m_bridge.Refresh();
    EXPECT_EQ(m_bridge.MirrorText(), kNoConsoleText);
    m_windows.Find(m_console.console)->hung = true;
    m_bridge.Refresh();
    EXPECT_EQ(m_mirrorChanges, 1);
}

TEST_F(ConsoleBridgeTest, ClearEmptiesServerAndMirrorAndTheNextRefreshShowsNewText) {
    Output() = "old";
    m_bridge.Refresh();
    m_bridge.Clear();
    EXPECT_TRUE(Output().empty());
    EXPECT_TRUE(m_bridge.MirrorText().empty());
    m_bridge.Refresh();
    EXPECT_EQ(m_bridge.MirrorText(), kNoConsoleText);
    Output() = "new";
    m_bridge.Refresh();
    EXPECT_EQ(m_bridge.MirrorText(), "new");
}

TEST_F(ConsoleBridgeTest, MirrorPastItsLimitClearsBothSides) {
    Output() = std::string(kMirrorLimit, 'x');
    m_bridge.Refresh();
    EXPECT_EQ(m_bridge.MirrorText().size(), kMirrorLimit);
    Output() += "y";
    m_bridge.Refresh();
    EXPECT_TRUE(m_bridge.MirrorText().empty());
    EXPECT_TRUE(Output().empty());
}

struct PublicIpCase {
    const char* name;
    const char* text;
    const char* address;
};

class PublicIpTest : public ConsoleBridgeTest, public testing::WithParamInterface<PublicIpCase> {};

TEST_P(PublicIpTest, AddressIsCutAtTheFirstCommaWithinTwentyCharacters) {
    m_session.remoteInfo = "title|4242|default|27017|";
    Output() = GetParam().text;
    m_bridge.Refresh();
    EXPECT_EQ(m_session.publicIp, GetParam().address);
    EXPECT_EQ(m_session.remoteInfo, std::string("title|4242|default|27017|") + GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PublicIpTest,
    testing::Values(PublicIpCase{"Dotted", "Server started, Public IP 203.0.113.7, port 27016\r\n",
                                 "203.0.113.7"},
                    PublicIpCase{"NoCommaWithinReach", "x, Public IP 2001:db8:0:0:0:0:0:1 and more", ""},
                    PublicIpCase{"CaseMatters", "x, public IP 1.2.3.4,", ""},
                    PublicIpCase{"Absent", "nothing here", ""}),
    [](const testing::TestParamInfo<PublicIpCase>& row) { return std::string(row.param.name); });

TEST_F(ConsoleBridgeTest, PublicAddressIsTakenOnceAndLaterMentionsAreIgnored) {
    Output() = "a, Public IP 1.2.3.4,";
    m_bridge.Refresh();
    Output() += " b, Public IP 5.6.7.8,";
    m_bridge.Refresh();
    EXPECT_EQ(m_session.publicIp, "1.2.3.4");
}

TEST_F(ConsoleBridgeTest, RestartButtonsSendTheirCommands) {
    m_bridge.SendRestart(0);
    m_bridge.SendRestart(1);
    m_bridge.SendRestart(2);
    std::vector<std::string> lines;
    for (const auto& message : m_windows.messages) {
        if (message.op == FakeWindowSystem::Op::PressEnter) {
            lines.push_back(message.text);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"map_restart", "fast_restart"}));
}

TEST_F(ConsoleBridgeTest, ARefreshOfAHungConsoleKeepsTheMirrorAndANewStartShowsTheSameTextAgain) {
    Output() = "]start_map_rotate\r\n";
    EXPECT_TRUE(m_bridge.Refresh());
    m_windows.Find(m_console.console)->hung = true;
    EXPECT_FALSE(m_bridge.Refresh());
    EXPECT_EQ(m_bridge.MirrorText(), "]start_map_rotate\r\n");

    // A restarted server writes the very same text: it still reaches the emptied mirror.
    m_windows.Find(m_console.console)->hung = false;
    m_bridge.EmptyMirror();
    EXPECT_TRUE(m_bridge.Refresh());
    EXPECT_EQ(m_bridge.MirrorText(), "]start_map_rotate\r\n");
}

// Whatever sends a burst of messages to the console stops at the first one it does not take:
// a hung server holds the window for one time-out, and no Enter follows a text that was not set.
class HungConsoleBurstTest;

struct BurstCase {
    const char* name;
    std::function<void(HungConsoleBurstTest& test)> run;
};

class HungConsoleBurstTest : public test::ConsoleFixture, public testing::WithParamInterface<BurstCase> {
public:
    void Send() { m_bridge.Send("status"); }
    void RestartButton() { m_bridge.SendRestart(0); }
    void PlayerTableRefresh() {
        PlayerTable table;
        table.Refresh(m_bridge, m_clock, m_pump);
    }
    void PlayerLogRecord() {
        test::FakeTimer timer;
        const EventLog eventLog("", m_clock, m_pump);
        PlayerLog log("", PlayerLogPorts{m_bridge, m_session, eventLog, m_clock, m_pump, timer});
        EXPECT_FALSE(log.Write());
    }
    void TempBanByNumber() {
        test::FakeDialogs dialogs;
        PlayerRow row;
        row.id = "3";
        row.player = "Ghost";
        RunPlayerAction(PlayerAction::TempBanClient, &row, PlayerActionOptions{}, m_bridge, dialogs);
    }

protected:
    test::FakeEventPump m_pump;
};

TEST_P(HungConsoleBurstTest, EndsAtTheFirstUnansweredMessage) {
    m_session.captured = true;
    m_windows.Find(m_console.console)->hung = true;
    GetParam().run(*this);
    EXPECT_EQ(m_windows.Unanswered().size(), 1U);
    ASSERT_EQ(m_windows.messages.size(), 1U);
    EXPECT_EQ(m_windows.messages[0].op, FakeWindowSystem::Op::SetText);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, HungConsoleBurstTest,
    testing::Values(BurstCase{"Send", &HungConsoleBurstTest::Send},
                    BurstCase{"RestartButton", &HungConsoleBurstTest::RestartButton},
                    BurstCase{"PlayerTableRefresh", &HungConsoleBurstTest::PlayerTableRefresh},
                    BurstCase{"PlayerLogRecord", &HungConsoleBurstTest::PlayerLogRecord},
                    BurstCase{"TempBanByNumber", &HungConsoleBurstTest::TempBanByNumber}),
    [](const testing::TestParamInfo<BurstCase>& row) { return std::string(row.param.name); });

TEST_F(ConsoleBridgeTest, WithoutConsoleNothingIsSent) {
    m_session.inputLine = 0;
    m_bridge.SendConsoleCommand("status");
    EXPECT_TRUE(m_windows.messages.empty());
}

}  // namespace
}  // namespace zembrock
