#include "browser/watched_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/status_views.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/status_reply_builder.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using test::FakeClock;
using test::FakeUdpSlotFactory;
using test::TempFolder;

// One reply of a watched server: its counts and the players of its status text.
ServerStatus Reply(std::int16_t clients, std::int16_t maxClients,
                   const std::vector<std::string>& players = {},
                   const std::string& hostName = "^1Dome ^7Night") {
    ServerStatus status;
    status.address = "10.0.0.5";
    status.port = 28960;
    status.secondPort = 28959;
    status.hostName = hostName;
    status.clients = clients;
    status.maxClients = maxClients;
    status.statusText = "\\g_gametype\\war\n";
    for (const std::string& player : players) {
        status.statusText += "10 50 \"" + player + "\"\n";
    }
    status.playerLines = static_cast<std::int32_t>(players.size());
    return status;
}

// A step of a watched server's life: a reply, or a query that went unanswered.
struct Step {
    bool answered = true;
    ServerStatus status;
};

Step Answer(const ServerStatus& status) {
    return {true, status};
}

const Step kMiss{false, {}};

struct SequenceCase {
    const char* name;
    std::string playerName;
    std::vector<Step> steps;
    std::vector<std::string> notices;
};

// What consecutive replies tell: each change once, at the reply (or the miss) that shows it.
TEST(WatchReplyTest, ConsecutiveRepliesGiveEachNotificationOnce) {
    const std::vector<SequenceCase> cases = {
        {"a full server gets a free slot",
         "",
         {Answer(Reply(18, 18)), Answer(Reply(17, 18))},
         {"Watched server Dome Night has a free slot (17/18)"}},
        {"the first reply only sets the state", "", {Answer(Reply(3, 18))}, {}},
        {"a free slot of a server that was not full is no news",
         "",
         {Answer(Reply(16, 18)), Answer(Reply(15, 18)), Answer(Reply(17, 18))},
         {}},
        {"full again, then free again: told again",
         "",
         {Answer(Reply(18, 18)), Answer(Reply(17, 18)), Answer(Reply(17, 18)), Answer(Reply(18, 18)),
          Answer(Reply(16, 18))},
         {"Watched server Dome Night has a free slot (17/18)",
          "Watched server Dome Night has a free slot (16/18)"}},
        {"counts that cannot be true are skipped",
         "",
         {Answer(Reply(18, 18)), Answer(Reply(40, 18)), Answer(Reply(18, 18))},
         {}},
        {"the watched player joins, colour codes and case aside",
         "zombie king",
         {Answer(Reply(1, 18, {"Ann"})), Answer(Reply(2, 18, {"Ann", "^1Zombie ^7KING"}))},
         {"Zombie KING joined Dome Night"}},
        {"a player already there does not join",
         "Ann",
         {Answer(Reply(1, 18, {"Ann"})), Answer(Reply(2, 18, {"Ann", "Bob"}))},
         {}},
        {"a player who leaves and comes back joins again",
         "Ann",
         {Answer(Reply(1, 18, {"Ann"})), Answer(Reply(0, 18)), Answer(Reply(1, 18, {"ann"}))},
         {"ann joined Dome Night"}},
        {"another name holding the watched one is not the player",
         "Ann",
         {Answer(Reply(0, 18)), Answer(Reply(1, 18, {"Annabel"}))},
         {}},
        {"no player watched for: nobody joins",
         "",
         {Answer(Reply(0, 18)), Answer(Reply(1, 18, {"Ann"}))},
         {}},
        {"a server gone is told once and back once",
         "",
         {Answer(Reply(3, 18)), kMiss, kMiss, kMiss, kMiss, Answer(Reply(3, 18)), Answer(Reply(3, 18))},
         {"Watched server Dome Night does not answer", "Watched server Dome Night answers again"}},
        {"one lost reply is not a server gone",
         "",
         {Answer(Reply(3, 18)), kMiss, Answer(Reply(3, 18)), kMiss},
         {}},
        {"gone twice: told twice",
         "",
         {Answer(Reply(3, 18)), kMiss, kMiss, Answer(Reply(3, 18)), kMiss, kMiss},
         {"Watched server Dome Night does not answer", "Watched server Dome Night answers again",
          "Watched server Dome Night does not answer"}},
        {"never answered: named by its address",
         "",
         {kMiss, kMiss, kMiss},
         {"Watched server 10.0.0.5:28960 does not answer"}},
        {"back with a free slot after being full",
         "",
         {Answer(Reply(18, 18)), kMiss, kMiss, Answer(Reply(12, 18))},
         {"Watched server Dome Night does not answer", "Watched server Dome Night answers again",
          "Watched server Dome Night has a free slot (12/18)"}},
        {"a nameless server goes by its address",
         "",
         {Answer(Reply(8, 8, {}, "^3")), Answer(Reply(7, 8, {}, ""))},
         {"Watched server 10.0.0.5:28960 has a free slot (7/8)"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WatchedServer server{"10.0.0.5:28960:28959", c.playerName};
        WatchState state;
        std::vector<std::string> notices;
        for (const Step& step : c.steps) {
            const std::vector<std::string> told =
                step.answered ? WatchReply(state, server, step.status) : WatchMiss(state, server);
            notices.insert(notices.end(), told.begin(), told.end());
        }
        EXPECT_EQ(notices, c.notices);
    }
}

// Damaged lines are skipped and the rest read in order; what is written reads back the same.
TEST(WatchedServersFileTest, DamagedLinesAreSkippedAndTheRestReadsBack) {
    const std::string text =
        "10.0.0.5:28960:28959\r\n"
        "10.0.0.6:27017:27016, Zombie King \r\n"
        "garbage\r\n"
        "10.0.0.7:27017\r\n"
        "10.0.0.8:0:1\r\n"
        "10.0.0.8:70000:1\r\n"
        "10.0.0.9:27017:x\r\n"
        "host.example:27017:27016\r\n"
        "10.0.0.5:28960:1,duplicate\r\n"
        "\r\n"
        "10.0.0.10:27017:0,a,b\n"
        "10.0.0.11:27017:27016";
    const std::vector<WatchedServer> expected = {{"10.0.0.5:28960:28959", ""},
                                                 {"10.0.0.6:27017:27016", "Zombie King"},
                                                 {"10.0.0.10:27017:0", "a,b"},
                                                 {"10.0.0.11:27017:27016", ""}};
    const std::vector<WatchedServer> servers = ParseWatchedServers(text);
    EXPECT_EQ(servers, expected);
    EXPECT_EQ(FormatWatchedServers(servers),
              "10.0.0.5:28960:28959\r\n10.0.0.6:27017:27016,Zombie King\r\n10.0.0.10:27017:0,a,b\r\n"
              "10.0.0.11:27017:27016\r\n");
    EXPECT_EQ(ParseWatchedServers(FormatWatchedServers(servers)), expected);
}

// The watch on fake endpoints and a fake clock, its file in a folder of its own.
class ServerWatchTest : public testing::Test {
protected:
    ServerWatch MakeWatch() {
        ServerWatch made(WatchedServersPath(m_folder.Path()), slots, clock, [this] { return refreshing; });
        made.notify = [this](const std::string& text) { notices.push_back(text); };
        return made;
    }

    // The reply of a swarm server as it arrives at the slot that asked it.
    std::string ReplyBytes(std::uint8_t clients, std::uint8_t maxClients) {
        return test::StatusReplyBytes({clients, maxClients, {10, 0, 0, 5}, 28960, 28959},
                                      test::ReplyStrings("mp_dome", "Dome", "\\g_gametype\\war\n"));
    }

    // The sends of the test so far, as host:port on slot.
    std::vector<std::string> Sends() {
        std::vector<std::string> sends;
        for (const FakeUdpSlotFactory::Send& send : factory.sends) {
            sends.push_back(send.host + ":" + std::to_string(send.port) + "@" + std::to_string(send.slot));
        }
        factory.sends.clear();
        return sends;
    }

    TempFolder m_folder;
    FakeUdpSlotFactory factory;
    FakeClock clock{1000};
    bool refreshing = false;
    std::vector<std::string> notices;
    ServerWatch* replyWatch = nullptr;  // the watch the replies go to
    QuerySlots slots{factory, clock, [this](QueryTarget target, const ServerStatus& status) {
                         if (target == QueryTarget::WatchedServer && replyWatch != nullptr) {
                             replyWatch->HandleReply(status);
                         }
                     }};
};

// The list lives in dw/Watched.lst and survives a restart; a server is watched once.
TEST_F(ServerWatchTest, TheListIsKeptInItsFileAcrossARestart) {
    EXPECT_EQ(WatchedServersPath(m_folder.Path()), m_folder / "dw" / "Watched.lst");
    {
        ServerWatch first = MakeWatch();
        first.Load();
        EXPECT_TRUE(first.Watch({"10.0.0.5:28960:28959", "Ann"}));
        EXPECT_TRUE(first.Watch({"10.0.0.6:27017:27016", ""}));
        EXPECT_FALSE(first.Watch({"10.0.0.5:28960:1", ""}));  // the same server
        EXPECT_FALSE(first.Watch({"10.0.0.7:27017", ""}));
        EXPECT_FALSE(first.Watch({"10.0.0.7:27017:27016", "two\nlines"}));
        EXPECT_TRUE(first.IsWatched("10.0.0.6:27017:27016"));
        EXPECT_TRUE(first.StopWatching("10.0.0.6:27017:27016"));
        EXPECT_FALSE(first.StopWatching("10.0.0.6:27017:27016"));
        EXPECT_TRUE(first.Watch({"10.0.0.8:27017:27016", ""}));
    }
    EXPECT_EQ(test::ReadFile(m_folder / "dw" / "Watched.lst"),
              "10.0.0.5:28960:28959,Ann\r\n10.0.0.8:27017:27016\r\n");
    ServerWatch second = MakeWatch();
    second.Load();
    EXPECT_EQ(second.Servers(),
              (std::vector<WatchedServer>{{"10.0.0.5:28960:28959", "Ann"}, {"10.0.0.8:27017:27016", ""}}));
    EXPECT_FALSE(second.IsWatched("10.0.0.6:27017:27016"));
}

// A file that cannot be written leaves the list as it was.
TEST_F(ServerWatchTest, AFailedWriteChangesNothing) {
    test::WriteFile(m_folder / "dw", "a file where the folder should be");
    ServerWatch failing = MakeWatch();
    EXPECT_FALSE(failing.Watch({"10.0.0.5:28960:28959", ""}));
    EXPECT_TRUE(failing.Servers().empty());
}

// Each server is asked at its interval on its own slot from the top; no query goes out while a
// refresh runs, and a query whose slot the refresh took is not a miss.
TEST_F(ServerWatchTest, QueriesAtTheIntervalOnTheirOwnSlotsAndWaitForARefresh) {
    ServerWatch watcher = MakeWatch();
    replyWatch = &watcher;
    watcher.SetIntervalSeconds(2);  // taken as the shortest, 5
    EXPECT_EQ(watcher.IntervalMs(), 5000U);
    ASSERT_TRUE(watcher.Watch({"10.0.0.5:28960:28959", ""}));
    ASSERT_TRUE(watcher.Watch({"10.0.0.6:27017:27016", ""}));

    watcher.Tick();
    EXPECT_EQ(Sends(), (std::vector<std::string>{"10.0.0.5:28960@399", "10.0.0.6:27017@398"}));
    EXPECT_EQ(slots.OutstandingTarget(399), QueryTarget::WatchedServer);
    factory.Deliver(399, ReplyBytes(18, 18));
    clock.Advance(4999);
    watcher.Tick();
    EXPECT_TRUE(Sends().empty());

    // A refresh runs over the next round and reuses slot 398 for a list.
    refreshing = true;
    clock.Advance(1);
    watcher.Tick();
    EXPECT_TRUE(Sends().empty());
    slots.SendStatusQuery(398, "10.9.9.9", "27017", QueryTarget::InternetList);
    Sends();
    clock.Advance(3000);
    refreshing = false;
    watcher.Tick();
    EXPECT_EQ(Sends(), (std::vector<std::string>{"10.0.0.5:28960@399", "10.0.0.6:27017@398"}));
    factory.Deliver(399, ReplyBytes(17, 18));
    EXPECT_EQ(notices, std::vector<std::string>{"Watched server Dome has a free slot (17/18)"});

    // The second server never answers its own queries: told after the second one missed.
    notices.clear();
    for (int round = 0; round < 3; ++round) {
        clock.Advance(5000);
        watcher.Tick();
        factory.Deliver(399, ReplyBytes(17, 18));
    }
    EXPECT_EQ(notices, std::vector<std::string>{"Watched server 10.0.0.6:27017 does not answer"});
}

}  // namespace
}  // namespace zembrock
