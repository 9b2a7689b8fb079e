#include "browser/row_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/status_reply_builder.h"

namespace zembrock {
namespace {

// A reply of server 10.0.0.<last>:27017 with its name, ping and counts.
ServerStatus Status(int last, const std::string& name, std::int32_t ping, std::int16_t clients,
                    std::int32_t playerLines) {
    ServerStatus status;
    status.address = "10.0.0." + std::to_string(last);
    status.port = 27017;
    status.secondPort = 27016;
    status.hostName = name;
    status.ping = ping;
    status.clients = clients;
    status.maxClients = 18;
    status.playerLines = playerLines;
    return status;
}

std::vector<std::string> Names(const std::vector<BrowserRow>& rows) {
    std::vector<std::string> names;
    for (const BrowserRow& row : rows) {
        names.push_back(row.serverName);
    }
    return names;
}

struct UpdateCase {
    const char* name;
    ListSort sort;
    ServerStatus reply;
    std::vector<std::string> order;
    std::size_t index;
};

// The list: Alpha (ping 20), Bravo (40), Charlie (60), as a refresh left it sorted by ping, or
// Charlie, Bravo, Alpha when it is sorted by name descending.
TEST(UpdateRowTest, TheRowIsUpdatedInPlaceAndMovesOnlyWhenItsSortValueChanged) {
    ListSort byPing;
    byPing.column = kPingColumn - 1;
    byPing.numericSorting = true;
    ListSort byNameDescending;
    byNameDescending.column = 1;
    byNameDescending.textSorting = true;
    byNameDescending.descending = true;
    const std::vector<UpdateCase> cases = {
        {"same ping: stays", byPing, Status(2, "Bravo", 40, 9, 9), {"Alpha", "Bravo", "Charlie"}, 1},
        {"slower: moves down", byPing, Status(1, "Alpha", 50, 3, 3), {"Bravo", "Alpha", "Charlie"}, 1},
        {"faster than all", byPing, Status(3, "Charlie", 5, 3, 3), {"Charlie", "Alpha", "Bravo"}, 0},
        {"as slow as the last: after it",
         byPing,
         Status(1, "Alpha", 60, 3, 3),
         {"Bravo", "Charlie", "Alpha"},
         2},
        {"no sort: stays whatever changed",
         ListSort{},
         Status(1, "Zulu", 99, 3, 3),
         {"Zulu", "Bravo", "Charlie"},
         0},
        {"text sort, name unchanged but ping: stays",
         byNameDescending,
         Status(3, "Charlie", 1, 3, 3),
         {"Charlie", "Bravo", "Alpha"},
         0},
        {"text sort, renamed: re-placed",
         byNameDescending,
         Status(1, "Delta", 20, 3, 3),
         {"Delta", "Charlie", "Bravo"},
         0},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserViews views;
        for (const ServerStatus& status :
             {Status(1, "Alpha", 20, 5, 6), Status(2, "Bravo", 40, 7, 7), Status(3, "Charlie", 60, 2, 2)}) {
            views.internet.push_back(MakeBrowserRow(status));
        }
        if (c.sort.textSorting) {
            std::swap(views.internet[0], views.internet[2]);
        }
        const std::optional<std::size_t> index = UpdateRow(views, QueryTarget::InternetList, c.sort, c.reply);
        ASSERT_EQ(index, std::optional<std::size_t>(c.index));
        EXPECT_EQ(Names(views.internet), c.order);
        EXPECT_EQ(views.internet.at(c.index), MakeBrowserRow(c.reply));
    }
}

// The players label counts the list of the latest refresh: the row's old counts give way to its
// new ones there, and a row of another list leaves it alone.
TEST(UpdateRowTest, ThePlayersLabelStaysTrue) {
    BrowserViews views;
    views.serversLabelList = QueryTarget::FavouritesList;
    ShowStatusReply(views, QueryTarget::FavouritesList, Status(1, "Alpha", 20, 5, 6));
    ShowStatusReply(views, QueryTarget::FavouritesList, Status(2, "Bravo", 40, 7, 7));
    ShowStatusReply(views, QueryTarget::HistoryList, Status(2, "Bravo", 40, 7, 7));
    ASSERT_EQ(views.playersLabel, "Players 19(20)");
    ListSort none;

    ASSERT_TRUE(UpdateRow(views, QueryTarget::FavouritesList, none, Status(1, "Alpha", 20, 2, 4)));
    EXPECT_EQ(views.playersLabel, "Players 16(18)");
    ASSERT_TRUE(UpdateRow(views, QueryTarget::HistoryList, none, Status(2, "Bravo", 40, 0, 0)));
    EXPECT_EQ(views.playersLabel, "Players 16(18)");
    // Counts that cannot be true count for nothing, as a new row's would.
    ASSERT_TRUE(UpdateRow(views, QueryTarget::FavouritesList, none, Status(2, "Bravo", 40, 30, 30)));
    EXPECT_EQ(views.playersLabel, "Players 9(11)");
    EXPECT_EQ(views.favourites.at(1).players, "");
    EXPECT_FALSE(UpdateRow(views, QueryTarget::FavouritesList, none, Status(9, "Nobody", 40, 1, 1)));
    EXPECT_EQ(views.favourites.size(), 2U);
}

// "Refresh this server" asks on the first free slot after the status tab's; only the reply of the
// server asked updates its row, once.
TEST(RowRefreshTest, AsksOnAFreeSlotAndTheReplyUpdatesTheRow) {
    test::FakeUdpSlotFactory factory;
    test::FakeClock clock{100};
    BrowserViews views;
    BrowserSorts sorts;
    RowRefresh* refresh = nullptr;
    std::vector<std::vector<QueryTarget>> updates;
    QuerySlots slots{factory, clock, [&](QueryTarget target, const ServerStatus& status) {
                         if (target == QueryTarget::ListRow) {
                             updates.push_back(refresh->HandleReply(status));
                         }
                     }};
    RowRefresh rowRefresh(slots, views, sorts);
    refresh = &rowRefresh;
    views.history.push_back(MakeBrowserRow(Status(4, "Old name", 80, 1, 1)));

    slots.EnsureQuerySlots();
    slots.SendStatusQuery(1, "10.9.9.9", "27017", QueryTarget::StatusView);
    EXPECT_FALSE(rowRefresh.Ask(QueryTarget::HistoryList, "not a server"));
    EXPECT_FALSE(rowRefresh.Ask(QueryTarget::StatusView, "10.0.0.4:27017:27016"));
    factory.sends.clear();
    ASSERT_TRUE(rowRefresh.Ask(QueryTarget::HistoryList, "10.0.0.4:27017:27016"));
    ASSERT_EQ(factory.sends.size(), 1U);
    EXPECT_EQ(factory.sends[0].slot, 2U);
    EXPECT_EQ(factory.sends[0].host, "10.0.0.4");
    EXPECT_EQ(factory.sends[0].port, 27017);
    EXPECT_EQ(slots.OutstandingTarget(2), QueryTarget::ListRow);

    clock.Advance(33);
    const std::string reply =
        test::StatusReplyBytes({6, 18, {10, 0, 0, 4}, 27017, 27016},
                               test::ReplyStrings("mp_dome", "^2New name", "\\g_gametype\\war\n"));
    factory.Deliver(2, reply);
    ASSERT_EQ(updates.size(), 1U);
    EXPECT_EQ(updates[0], std::vector<QueryTarget>{QueryTarget::HistoryList});
    ASSERT_EQ(views.history.size(), 1U);
    EXPECT_EQ(views.history[0].serverName, "New name");
    EXPECT_EQ(views.history[0].ping, "33");
    EXPECT_EQ(views.history[0].players, "  6/18 [0] (0)");
    EXPECT_TRUE(views.internet.empty());
}

}  // namespace
}  // namespace zembrock
