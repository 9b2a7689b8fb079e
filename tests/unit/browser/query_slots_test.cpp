#include "browser/query_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "browser/status_views.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/status_reply_builder.h"

namespace zembrock {
namespace {

using test::FakeClock;
using test::FakeUdpSlotFactory;

// Query slots on fake endpoints, recording every reply they hand on.
class QuerySlotsTest : public testing::Test {
protected:
    std::string Reply(const std::string& hostName) {
        return test::StatusReplyBytes({2, 8, {1, 2, 3, 4}, 27017, 27016},
                                      test::ReplyStrings("mp_dome", hostName, "\\g_gametype\\war\n"));
    }

    FakeUdpSlotFactory factory;
    FakeClock clock{5000};
    std::vector<std::pair<QueryTarget, ServerStatus>> replies;
    QuerySlots slots{factory, clock, [this](QueryTarget target, const ServerStatus& status) {
                         replies.emplace_back(target, status);
                     }};
};

TEST_F(QuerySlotsTest, QueryLeavesTheSlotForItsServerAndTheReplyCarriesPingAndTarget) {
    EXPECT_EQ(slots.Count(), 1U);
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::StatusView);
    ASSERT_EQ(factory.sends.size(), 1U);
    EXPECT_EQ(factory.sends[0].slot, 0U);
    EXPECT_EQ(factory.sends[0].host, "1.2.3.4");
    EXPECT_EQ(factory.sends[0].port, 27017);
    EXPECT_EQ(factory.sends[0].bytes, std::string(kStatusQueryDatagram));
    EXPECT_EQ(slots.SendTime(0), 5000U);
    EXPECT_EQ(slots.OutstandingTarget(0), QueryTarget::StatusView);

    clock.Advance(42);
    factory.Deliver(0, Reply("Host"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].first, QueryTarget::StatusView);
    EXPECT_EQ(replies[0].second.ping, 42);
    EXPECT_EQ(replies[0].second.hostName, "Host");
    EXPECT_EQ(replies[0].second.gameTypeName, "Team Deathmatch");
    EXPECT_FALSE(factory.records[0]->open);
    EXPECT_EQ(slots.OutstandingTarget(0), QueryTarget::None);
}

// The reply claims 1.2.3.4:27017 whoever sends it; it is the answer of the server asked.
TEST_F(QuerySlotsTest, ReplyNamesTheServerQueriedNotTheOneItClaims) {
    slots.EnsureQuerySlots();
    slots.SendStatusQuery(3, "10.0.0.9", "28960", QueryTarget::InternetList);
    slots.SendStatusQuery(4, "1.2.3.4", "27017", QueryTarget::InternetList);
    factory.Deliver(3, Reply("impostor"));
    factory.Deliver(4, Reply("genuine"));
    ASSERT_EQ(replies.size(), 2U);
    EXPECT_EQ(replies[0].second.address, "10.0.0.9");
    EXPECT_EQ(replies[0].second.port, 28960);
    EXPECT_EQ(replies[1].second.address, "1.2.3.4");
    EXPECT_EQ(replies[1].second.port, 27017);
    EXPECT_EQ(MakeBrowserRow(replies[0].second).srvip, "10.0.0.9:28960:27016");
}

TEST_F(QuerySlotsTest, EachReplyGoesWhereItsOwnQueryPointed) {
    slots.EnsureQuerySlots();
    slots.SendStatusQuery(1, "10.0.0.1", "28960", QueryTarget::InternetList);
    slots.SendStatusQuery(2, "10.0.0.2", "28960", QueryTarget::FavouritesList);
    // A status query sent in the middle of the list refresh.
    slots.SendStatusQuery(0, "10.0.0.3", "28960", QueryTarget::StatusView);
    factory.Deliver(1, Reply("list"));
    factory.Deliver(0, Reply("status"));
    factory.Deliver(2, Reply("favourite"));
    ASSERT_EQ(replies.size(), 3U);
    EXPECT_EQ(replies[0].first, QueryTarget::InternetList);
    EXPECT_EQ(replies[1].first, QueryTarget::StatusView);
    EXPECT_EQ(replies[2].first, QueryTarget::FavouritesList);
}

TEST_F(QuerySlotsTest, OnlyTheFirstDatagramAnswersAQuery) {
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::InternetList);
    factory.Deliver(0, Reply("first"));
    // Queued before the slot closed, or sent by anyone to a slot with nothing outstanding.
    factory.DeliverAnyway(0, Reply("second"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].second.hostName, "first");

    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::InternetList);
    factory.Deliver(0, Reply("again"));
    EXPECT_EQ(replies.size(), 2U);
}

TEST_F(QuerySlotsTest, ShortReplyClosesTheSlotAndShowsNothing) {
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::InternetList);
    factory.Deliver(0, Reply("x").substr(0, 150));
    EXPECT_TRUE(replies.empty());
    EXPECT_FALSE(factory.records[0]->open);
    factory.DeliverAnyway(0, Reply("late"));
    EXPECT_TRUE(replies.empty());
}

TEST_F(QuerySlotsTest, ANewQueryGivesUpTheSlotsOutstandingOne) {
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::InternetList);
    const int closesBefore = factory.records[0]->closes;
    clock.Advance(500);
    slots.SendStatusQuery(0, "5.6.7.8", "28960", QueryTarget::StatusView);
    EXPECT_EQ(factory.records[0]->closes, closesBefore + 1);
    EXPECT_EQ(factory.records[0]->host, "5.6.7.8");
    clock.Advance(7);
    factory.Deliver(0, Reply("Host"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].first, QueryTarget::StatusView);
    EXPECT_EQ(replies[0].second.ping, 7);
}

TEST_F(QuerySlotsTest, CancelGivesUpOnlyTheQueriesOfItsTarget) {
    slots.EnsureQuerySlots();
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::StatusView);
    slots.SendStatusQuery(1, "1.2.3.4", "27017", QueryTarget::InternetList);
    slots.SendStatusQuery(2, "1.2.3.4", "27017", QueryTarget::FavouritesList);
    slots.CancelQueries(QueryTarget::InternetList);
    EXPECT_FALSE(factory.records[1]->open);
    for (const std::size_t slot : {0U, 1U, 2U}) {
        factory.DeliverAnyway(slot, Reply("Host"));
    }
    ASSERT_EQ(replies.size(), 2U);
    EXPECT_EQ(replies[0].first, QueryTarget::StatusView);
    EXPECT_EQ(replies[1].first, QueryTarget::FavouritesList);
}

TEST_F(QuerySlotsTest, PingAcrossTheClockWrap) {
    clock.Advance(0xFFFFFFF0U - 5000U);
    slots.SendStatusQuery(0, "1.2.3.4", "27017", QueryTarget::InternetList);
    clock.Advance(0x20);
    factory.Deliver(0, Reply("Host"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].second.ping, 32);
}

struct PortCase {
    const char* text;
    std::optional<std::uint16_t> port;
};

TEST_F(QuerySlotsTest, QueriesThatCannotLeaveSendNothingButStillCountForTheBatch) {
    const PortCase cases[] = {
        {"27017", 27017},         {" 28960 ", 28960},    {"65535", 65535},      {"1", 1},
        {"", std::nullopt},       {"abc", std::nullopt}, {"0", std::nullopt},   {"65536", std::nullopt},
        {"27017x", std::nullopt}, {"-1", std::nullopt},  {"+80", std::nullopt}, {"2 7", std::nullopt}};
    for (const PortCase& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PortNumber(row.text), row.port);
    }

    factory.unknownHosts.insert("no.such.host");
    slots.SendStatusQuery(0, "no.such.host", "27017", QueryTarget::InternetList);
    slots.SendStatusQuery(0, "1.2.3.4", "port", QueryTarget::InternetList);
    slots.SendStatusQuery(0, "", "27017", QueryTarget::InternetList);
    EXPECT_TRUE(factory.sends.empty());
    EXPECT_EQ(slots.SendTime(0), 5000U);
    EXPECT_FALSE(slots.BatchQuiet(0));
    factory.DeliverAnyway(0, Reply("stray"));
    EXPECT_TRUE(replies.empty());
}

TEST_F(QuerySlotsTest, SlotsUpTo399AreCreatedOnce) {
    slots.EnsureQuerySlots();
    slots.EnsureQuerySlots();
    EXPECT_EQ(slots.Count(), 400U);
    EXPECT_EQ(factory.records.size(), 400U);
    slots.SendStatusQuery(399, "1.2.3.4", "27017", QueryTarget::HistoryList);
    factory.Deliver(399, Reply("last"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].first, QueryTarget::HistoryList);

    // Numbers beyond the slots are refused without harm.
    slots.SendStatusQuery(400, "1.2.3.4", "27017", QueryTarget::HistoryList);
    slots.HandleStatusReply(400, Reply("none"));
    slots.HandleStatusReply(65535, Reply("none"));
    EXPECT_EQ(factory.sends.size(), 1U);
    EXPECT_EQ(slots.SendTime(400), 0U);
    EXPECT_EQ(replies.size(), 1U);
}

TEST_F(QuerySlotsTest, BatchIsQuietOneSecondAfterItsLastQuery) {
    slots.EnsureQuerySlots();
    slots.SendStatusQuery(0, "1.2.3.4", "1", QueryTarget::InternetList);
    clock.Advance(300);
    slots.SendStatusQuery(2, "1.2.3.4", "2", QueryTarget::InternetList);
    slots.SendStatusQuery(1, "1.2.3.4", "3", QueryTarget::InternetList);
    clock.Advance(699);
    EXPECT_FALSE(slots.BatchQuiet(2));
    clock.Advance(1);
    EXPECT_TRUE(slots.BatchQuiet(0));
    EXPECT_FALSE(slots.BatchQuiet(1));
    clock.Advance(300);
    EXPECT_TRUE(slots.BatchQuiet(2));
    // Slots that never sent count as having sent at clock 0.
    EXPECT_TRUE(slots.BatchQuiet(399));
    EXPECT_TRUE(slots.BatchQuiet(400));
}

}  // namespace
}  // namespace zembrock
