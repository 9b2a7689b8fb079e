#include "browser/internet_refresh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/program_folder.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/fake_swarm.h"
#include "support/status_reply_builder.h"
#include "support/wire_bytes.h"

namespace zembrock {
namespace {

using test::FakeClock;
using test::FakeDialogs;
using test::FakeEventPump;
using test::FakeTcpClient;
using test::FakeUdpSlotFactory;

using test::CountBytes;

// The record of 10.0.x.y port 27017 for server number n.
std::string Record(std::uint32_t n) {
    return {static_cast<char>(n & 0xFFU), static_cast<char>((n >> 8U) & 0xFFU), 0, 10, '\x89', '\x69'};
}

std::string ListOf(std::uint32_t count, std::uint32_t records) {
    std::string bytes = CountBytes(count);
    for (std::uint32_t n = 0; n < records; ++n) {
        bytes += Record(n);
    }
    return bytes;
}

std::string ServerName(std::uint32_t n) {
    return "10.0." + std::to_string(n >> 8U) + '.' + std::to_string(n & 0xFFU);
}

// The internet refresh on fakes: a master connection, query slots whose servers answer after a
// delay each (a swarm), and a pump that hands in the replies that are due on every pass.
class InternetRefreshTest : public testing::Test {
protected:
    InternetRefreshTest() {
        refresh.SetMaster("master.test", 27900);
        pump.onPass = [this] {
            swarm.Pass();
            if (onPass) {
                onPass();
            }
        };
    }

    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const BrowserRow& row : views.internet) {
            names.push_back(row.serverName);
        }
        return names;
    }

    FakeClock clock{100000};
    FakeEventPump pump;
    FakeUdpSlotFactory udp;
    FakeTcpClient master;
    FakeDialogs dialogs;
    BrowserViews views;
    QuerySlots slots{udp, clock, [this](QueryTarget target, const ServerStatus& status) {
                         ShowStatusReply(views, target, status);
                     }};
    ListSort internetSort;
    InternetRefresh refresh{master, slots, views, internetSort, clock, pump, dialogs};
    test::FakeSwarm swarm{clock, udp};
    std::function<void()> onPass;
};

TEST_F(InternetRefreshTest, ConnectsThenAsksForTheList) {
    master.states = {TcpState::Connecting, TcpState::Connecting, TcpState::Connected};
    const std::uint32_t start = clock.NowMs();
    std::uint32_t sentAt = 0;
    onPass = [&] {
        if (!master.sent.empty() && sentAt == 0) {
            sentAt = clock.NowMs();
        }
    };
    refresh.RefreshInternetList();
    ASSERT_EQ(master.connects.size(), 1U);
    EXPECT_EQ(master.connects[0], std::make_pair(std::string("master.test"), std::uint16_t{27900}));
    // Asked as soon as the connection is made, not at the next check a second later.
    EXPECT_LT(sentAt - start, 10U);
    EXPECT_EQ(master.sent, std::vector<std::string>{std::string(kListRequest)});
    EXPECT_EQ(refresh.Caption(), "Cancel Refresh");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InternetRefreshTest, SilentMasterTimesOutAfterFiveChecksAndTheButtonNeedsTwoPresses) {
    master.states = {TcpState::Connecting};
    const std::uint32_t start = clock.NowMs();
    refresh.RefreshInternetList();
    // Five checks a second apart.
    EXPECT_GE(clock.NowMs() - start, 5000U);
    EXPECT_LT(clock.NowMs() - start, 5100U);
    EXPECT_TRUE(master.sent.empty());
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].title, "Error retrieving list.");
    EXPECT_EQ(dialogs.messages[0].text, "TimeOut server doesn't respond, please try again later.");
    EXPECT_EQ(refresh.Caption(), "Cancel Refresh");

    refresh.RefreshInternetList();
    EXPECT_EQ(refresh.Caption(), "Refresh");
    EXPECT_EQ(master.connects.size(), 1U);
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    EXPECT_EQ(master.connects.size(), 2U);
    EXPECT_EQ(master.sent.size(), 1U);
}

TEST_F(InternetRefreshTest, RefusedConnectionSendsNothingAndLeavesTheButtonUsable) {
    master.states = {TcpState::Connecting, TcpState::Failed};
    refresh.RefreshInternetList();
    EXPECT_TRUE(master.sent.empty());
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].title, "Error retrieving list.");
    EXPECT_EQ(dialogs.messages[0].text, kListRefusedText);
    EXPECT_EQ(refresh.Caption(), "Refresh");
    // Data arriving afterwards belongs to no refresh.
    refresh.HandleMasterReply(ListOf(1, 1));
    EXPECT_TRUE(udp.sends.empty());
}

TEST_F(InternetRefreshTest, WithoutAMasterTheRefreshSaysWhereToSetOne) {
    const std::filesystem::path previousFolder = ProgramFolder();
    SetProgramFolder("/games/mw3");
    refresh.SetMaster("", kMasterServerPort);
    refresh.RefreshInternetList();
    SetProgramFolder(previousFolder);
    EXPECT_TRUE(master.connects.empty());
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].title, "Error retrieving list.");
    EXPECT_NE(dialogs.messages[0].text.find("browser.ini in the game folder /games/mw3,"), std::string::npos)
        << dialogs.messages[0].text;
    EXPECT_EQ(refresh.Caption(), "Refresh");
}

TEST_F(InternetRefreshTest, AbandonedAtCloseStopsConnectingAndQueryingWithoutAWord) {
    master.states = {TcpState::Connecting};
    onPass = [&] { refresh.Abandon(); };
    refresh.RefreshInternetList();
    EXPECT_EQ(master.stateCalls, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(refresh.Caption(), "Refresh");

    onPass = nullptr;
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    onPass = [&] {
        if (udp.sends.size() == 3) {
            refresh.Abandon();
        }
    };
    refresh.HandleMasterReply(ListOf(900, 900));
    EXPECT_EQ(udp.sends.size(), 3U);
    EXPECT_EQ(refresh.Caption(), "Refresh");
    EXPECT_TRUE(dialogs.messages.empty());
    // More data from the master starts nothing.
    refresh.HandleMasterReply(ListOf(1, 1));
    EXPECT_EQ(udp.sends.size(), 3U);
}

TEST_F(InternetRefreshTest, TwoServersQueriedFromTheirOwnSlotsAndSortedByPing) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    swarm.Answers("1.2.3.4", 80);
    swarm.Answers("127.0.0.10", 20);
    const std::string list =
        CountBytes(2) + std::string("\x04\x03\x02\x01\x89\x69\x0A\x00\x00\x7F\x88\x69", 12);
    // In two pieces, the second record cut in the middle.
    refresh.HandleMasterReply(list.substr(0, 13));
    EXPECT_TRUE(udp.sends.empty());
    refresh.HandleMasterReply(list.substr(13));

    EXPECT_EQ(swarm.QueriedHosts(), (std::vector<std::string>{"1.2.3.4:27017", "127.0.0.10:27016"}));
    EXPECT_EQ(udp.sends[0].slot, 0U);
    EXPECT_EQ(udp.sends[1].slot, 1U);
    EXPECT_EQ(slots.Count(), 400U);
    EXPECT_EQ(refresh.ServerTotal(), 2);
    EXPECT_EQ(refresh.Caption(), "Refresh");
    EXPECT_EQ(views.serversLabel, "Servers 2(2) Online: 2");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"127.0.0.10", "1.2.3.4"}));
    EXPECT_EQ(views.playersLabel, "Players 2(0)");
}

TEST_F(InternetRefreshTest, EndOrdersByAscendingPingWhateverTheListStored) {
    // The list was last sorted by the text of another column, descending.
    internetSort = {2, true, true};
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    swarm.Answers(ServerName(0), 90);
    swarm.Answers(ServerName(1), 10);
    swarm.Answers(ServerName(2), 50);
    refresh.HandleMasterReply(ListOf(3, 3));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{ServerName(1), ServerName(2), ServerName(0)}));
    EXPECT_EQ(internetSort, (ListSort{kPingColumn - 1, false, false, true, false}));
}

TEST_F(InternetRefreshTest, FourHundredAndOneServersTakeTwoBatches) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    std::vector<std::uint32_t> sendTimes;
    std::size_t seen = 0;
    onPass = [&] {
        for (; seen < udp.sends.size(); ++seen) {
            sendTimes.push_back(clock.NowMs());
        }
    };
    refresh.HandleMasterReply(ListOf(401, 401));
    ASSERT_EQ(udp.sends.size(), 401U);
    for (std::size_t n = 0; n < 400; ++n) {
        ASSERT_EQ(udp.sends[n].slot, n);
    }
    EXPECT_EQ(udp.sends[400].slot, 0U);
    EXPECT_EQ(udp.sends[400].host, ServerName(400));
    // The second batch waits a second after the first batch's last query.
    ASSERT_EQ(sendTimes.size(), 401U);
    EXPECT_GE(sendTimes[400] - sendTimes[399], kBatchQuietMs);
    EXPECT_LE(sendTimes[400] - sendTimes[399], kBatchQuietMs + 5);
    EXPECT_EQ(views.serversLabel, "Servers 401(401) Online: 0");
    EXPECT_EQ(refresh.Caption(), "Refresh");
}

TEST_F(InternetRefreshTest, RepliesOfTheWholeListBecomeRowsSortedByPing) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    // 500 servers, every third silent, answering after 0 to 199 ms.
    for (std::uint32_t n = 0; n < 500; ++n) {
        if (n % 3 != 0) {
            swarm.Answers(ServerName(n), (n * 7U) % 200U);
        }
    }
    refresh.HandleMasterReply(ListOf(500, 500));
    EXPECT_EQ(views.internet.size(), swarm.Delays().size());
    for (std::size_t i = 1; i < views.internet.size(); ++i) {
        ASSERT_LE(std::stoi(views.internet[i - 1].ping), std::stoi(views.internet[i].ping));
    }
    for (const BrowserRow& row : views.internet) {
        ASSERT_NEAR(std::stoi(row.ping), swarm.Delays().at(row.serverName), 2) << row.serverName;
    }
}

TEST_F(InternetRefreshTest, PressDuringTheQueriesStopsAfterTheCurrentOne) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    swarm.Answers(ServerName(0), 0);
    onPass = [&] {
        if (udp.sends.size() == 3 && refresh.Caption() == kCancelRefreshCaption) {
            refresh.RefreshInternetList();
        }
    };
    refresh.HandleMasterReply(ListOf(900, 900));
    EXPECT_EQ(udp.sends.size(), 3U);
    EXPECT_EQ(refresh.Caption(), "Refresh");
    // The row already added stays.
    EXPECT_EQ(RowNames(), std::vector<std::string>{ServerName(0)});
}

TEST_F(InternetRefreshTest, PressWhileConnectingLetsOnlyOneQueryOut) {
    master.states = {TcpState::Connecting, TcpState::Connected};
    bool pressed = false;
    onPass = [&] {
        if (!pressed) {
            pressed = true;
            refresh.RefreshInternetList();
        }
    };
    refresh.RefreshInternetList();
    EXPECT_EQ(refresh.Caption(), "Refresh");
    ASSERT_EQ(master.sent.size(), 1U);
    onPass = nullptr;
    refresh.HandleMasterReply(ListOf(3, 3));
    EXPECT_EQ(udp.sends.size(), 1U);
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> pieces;
    bool closed;  // the master closes the connection after the pieces
    std::vector<std::string> queried;
    std::int64_t serverTotal;
    std::vector<std::string> messages = {};
};

class MasterReplyShapeTest : public InternetRefreshTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(MasterReplyShapeTest, EveryWholeRecordIsQueriedOnce) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    for (const std::string& piece : GetParam().pieces) {
        refresh.HandleMasterReply(piece);
    }
    if (GetParam().closed) {
        refresh.HandleMasterClosed();
    }
    std::vector<std::string> queried;
    for (const auto& send : udp.sends) {
        queried.push_back(send.host);
    }
    EXPECT_EQ(queried, GetParam().queried);
    EXPECT_EQ(refresh.ServerTotal(), GetParam().serverTotal);
    EXPECT_EQ(refresh.Caption(), "Refresh");
    std::vector<std::string> messages;
    for (const auto& message : dialogs.messages) {
        messages.push_back(message.text);
    }
    EXPECT_EQ(messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MasterReplyShapeTest,
    testing::Values(ShapeCase{"CountAboveRecordsTakenAtClose",
                              {ListOf(5, 2) + Record(2).substr(0, 3)},
                              true,
                              {ServerName(0), ServerName(1)},
                              2},
                    ShapeCase{"CountBelowRecords", {ListOf(2, 4)}, false, {ServerName(0), ServerName(1)}, 2},
                    ShapeCase{"RepeatedRecord",
                              {CountBytes(3) + Record(7) + Record(8) + Record(7)},
                              false,
                              {ServerName(7), ServerName(8)},
                              2},
                    // A count far beyond the records and records no game server can have: the
                    // total counts the servers asked.
                    ShapeCase{
                        "GarbageListCountsTheServersAsked",
                        {CountBytes(3993941890U) + std::string("\x05\0\0\0\x89\x69", 6) + Record(3) +
                         std::string("\x01\x01\x01\xE0\x89\x69", 6) + Record(4).substr(0, 4) +
                         std::string("\0\0", 2) + std::string("\xFF\xFF\xFF\xFF\x89\x69", 6) + Record(5)},
                        true,
                        {ServerName(3), ServerName(5)},
                        2},
                    // A second list after the first is complete is no new list.
                    ShapeCase{"SecondListIgnored", {ListOf(1, 1), ListOf(2, 2)}, true, {ServerName(0)}, 1},
                    ShapeCase{"ShorterThanTheCount", {std::string("\x01\x00", 2)}, true, {}, 0},
                    ShapeCase{"NothingBeforeTheClose", {}, true, {}, 0, {std::string(kListNotSentText)}},
                    ShapeCase{"EmptyList", {CountBytes(0)}, false, {}, 0}),
    [](const testing::TestParamInfo<ShapeCase>& row) { return std::string(row.param.name); });

TEST_F(InternetRefreshTest, ShortReplyKeepsThePreviousTotal) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    refresh.HandleMasterReply(ListOf(1, 1));
    ASSERT_EQ(refresh.ServerTotal(), 1);
    refresh.RefreshInternetList();
    refresh.HandleMasterReply("ab");
    refresh.HandleMasterClosed();
    EXPECT_EQ(refresh.ServerTotal(), 1);
    EXPECT_EQ(udp.sends.size(), 1U);
    EXPECT_EQ(refresh.Caption(), "Refresh");
}

TEST_F(InternetRefreshTest, LateAnswerToTheLastRefreshStaysOutOfTheNewList) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    swarm.Answers(ServerName(0), 3000);
    refresh.HandleMasterReply(ListOf(1, 1));
    ASSERT_TRUE(views.internet.empty());
    onPass = [] {};
    master.states = {TcpState::Connecting};
    refresh.RefreshInternetList();
    EXPECT_TRUE(swarm.Idle());
    EXPECT_TRUE(views.internet.empty());
}

TEST_F(InternetRefreshTest, NewRefreshStartsWithEmptyListAndTotals) {
    master.states = {TcpState::Connected};
    refresh.RefreshInternetList();
    swarm.Answers(ServerName(0), 5, 7);
    refresh.HandleMasterReply(ListOf(1, 1));
    ASSERT_EQ(views.internet.size(), 1U);
    EXPECT_EQ(views.playersLabel, "Players 7(0)");
    refresh.RefreshInternetList();
    EXPECT_TRUE(views.internet.empty());
    refresh.HandleMasterReply(ListOf(1, 1));
    EXPECT_EQ(views.playersLabel, "Players 7(0)");
}

}  // namespace
}  // namespace zembrock
