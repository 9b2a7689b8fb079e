#include "browser/status_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/status_reply_builder.h"

namespace zembrock {
namespace {

ServerStatus Counts(std::int16_t clients, std::int16_t maxClients, std::int32_t playerLines,
                    std::int16_t privateClients = 0) {
    ServerStatus status;
    status.clients = clients;
    status.maxClients = maxClients;
    status.playerLines = playerLines;
    status.privateClients = privateClients;
    return status;
}

struct CountsCase {
    const char* name;
    ServerStatus status;
    std::string playersColumn;
    std::string clientStatus;
};

class PlayerCountTextTest : public testing::TestWithParam<CountsCase> {};

TEST_P(PlayerCountTextTest, CountsArePaddedToTwoPlaces) {
    EXPECT_EQ(PlayersColumnText(GetParam().status), GetParam().playersColumn);
    EXPECT_EQ(ClientStatusText(GetParam().status), GetParam().clientStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PlayerCountTextTest,
    testing::Values(CountsCase{"FewClientsOfMany", Counts(3, 18, 4, 2), "  3/18 [1] (2)", "3/18 [1]"},
                    CountsCase{"BothBelowTen", Counts(5, 8, 7, 2), "  5/8   [2] (2)", "5/8 [2]"},
                    CountsCase{"BothTwoPlaces", Counts(12, 18, 12), "12/18 [0] (0)", "12/18 [0]"},
                    CountsCase{"NineOfTwelve", Counts(9, 12, 9), "  9/12 [0] (0)", "9/12 [0]"},
                    CountsCase{"TenIsNotPadded", Counts(10, 10, 10), "10/10 [0] (0)", "10/10 [0]"},
                    // Fewer player lines than clients never gives a negative number of extra players.
                    CountsCase{"FewerLinesThanClients", Counts(6, 18, 2, 1), "  6/18 [0] (1)", "6/18 [0]"},
                    CountsCase{"Empty", Counts(0, 0, 0), "  0/0   [0] (0)", "0/0 [0]"}),
    [](const testing::TestParamInfo<CountsCase>& row) { return std::string(row.param.name); });

struct StripCase {
    const char* name;
    std::string text;
    char lastDigit;
    std::string stripped;
};

class StripColourCodesTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripColourCodesTest, CodesAreRemovedWhereverTheyStand) {
    EXPECT_EQ(StripColourCodes(GetParam().text, GetParam().lastDigit), GetParam().stripped);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StripColourCodesTest,
    testing::Values(StripCase{"BlankBetweenCodes", "^1Best ^7Server", '9', "Best Server"},
                    StripCase{"EveryDigit", "^0a^1b^2c^3d^4e^5f^6g^7h^8i^9j", '9', "abcdefghij"},
                    StripCase{"OnlyCodes", "^1^2^3", '9', ""},
                    StripCase{"CaretWithoutDigit", "^a^^ 5^", '9', "^a^^ 5^"},
                    // A code that a removal brings together goes when its own digit's turn comes.
                    StripCase{"CodeFormedByARemoval", "^^12x", '9', "x"},
                    StripCase{"NineKeptWhenOnlyUpToEight", "^1Foo^9Bar", '8', "Foo^9Bar"},
                    StripCase{"EightBitTextKept", "^2\xC9t\xE9^3", '9', "\xC9t\xE9"}),
    [](const testing::TestParamInfo<StripCase>& row) { return std::string(row.param.name); });

TEST(YesNoTest, OnlyOneIsYes) {
    EXPECT_EQ(YesNo(1), "Yes");
    for (const std::int16_t flag : std::initializer_list<std::int16_t>{0, 2, -1, 256}) {
        EXPECT_EQ(YesNo(flag), "No") << flag;
    }
}

ServerStatus FullStatus() {
    ServerStatus status;
    status.ping = 48;
    status.clients = 5;
    status.maxClients = 18;
    status.address = "1.2.3.4";
    status.port = 27017;
    status.secondPort = 27016;
    status.mapName = "mp_dome";
    status.hostName = "^1Best ^7Server";
    status.statusText = "\\mod\\1\n1 2 \"a\"\n3 4 \"b\"\n";
    status.playerLines = 7;
    status.password = 1;
    status.modded = 1;
    status.privateClientsForClients = 3;
    status.clientConsole = 0;
    status.friendlyFire = 2;
    status.privateClients = 2;
    status.version = "1.4";
    status.floodProtect = 1;
    status.voice = "true";
    status.hardcore = 1;
    status.gameTypeName = "Domination";
    status.killCam = 1;
    return status;
}

TEST(StatusViewRowsTest, RowsInTheOrderOfTheView) {
    const std::vector<NameValueRow> expected{
        {"Ping:", "48"},
        {"Map name:", "mp_dome"},
        {"Server name:", "^1Best ^7Server"},
        {"Game Type:", "Domination"},
        {"Hardcore:", "Yes"},
        {"Password Protected:", "Yes"},
        {"Kill Cam:", "Yes"},
        {"Client Console:", "No"},
        {"Friendly Fire:", "No"},
        {"Private Clients:", "2"},
        {"Private Clients For Clients:", "3"},
        {"Max Clients:", "18"},
        {"Version:", "1.4"},
        {"Flood Protect:", "Yes"},
        {"Voice:", "true"},
        {"Modded:", "Yes"},
    };
    EXPECT_EQ(StatusViewRows(FullStatus()), expected);
}

TEST(BrowserRowTest, ColumnsOfAnOrdinaryServer) {
    const BrowserRow row = MakeBrowserRow(FullStatus());
    const std::array<std::string, kBrowserColumnCount> expected{
        "X", "Best Server", "mp_dome", "  5/18 [2] (2)", "Domination", "T", "48", "1.2.3.4:27017:27016"};
    EXPECT_EQ(row.Cells(), expected);
}

TEST(BrowserRowTest, KeepsWhatTheFiltersRead) {
    ServerStatus status = FullStatus();
    status.statusText = "\\g_gametype\\dom\n12 40 \"^1Ali^7ce\"\n3 80 \"Bob\"\nbroken line\n";
    const BrowserRow row = MakeBrowserRow(status);
    EXPECT_EQ(row.pingMs, 48);
    EXPECT_TRUE(row.countsKnown);
    EXPECT_EQ(row.clients, 5);
    EXPECT_EQ(row.maxClients, 18);
    EXPECT_TRUE(row.password);
    EXPECT_TRUE(row.hardcore);
    EXPECT_TRUE(row.modded);
    EXPECT_EQ(row.playerNames, (std::vector<std::string>{"Alice", "Bob"}));

    status.clients = 40;  // more than the maximum: no counts to filter by
    EXPECT_FALSE(MakeBrowserRow(status).countsKnown);
}

struct RowCase {
    const char* name;
    std::function<void(ServerStatus&)> change;
    std::size_t column;
    std::string cell;
};

class BrowserRowCellTest : public testing::TestWithParam<RowCase> {};

TEST_P(BrowserRowCellTest, CellFollowsItsRule) {
    ServerStatus status = FullStatus();
    GetParam().change(status);
    EXPECT_EQ(MakeBrowserRow(status).Cells().at(GetParam().column), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, BrowserRowCellTest,
    testing::Values(RowCase{"PasswordTwoIsNoMark", [](ServerStatus& s) { s.password = 2; }, 0, ""},
                    RowCase{"EmptyHostNameShowsTheAddress", [](ServerStatus& s) { s.hostName.clear(); }, 1,
                            "1.2.3.4:27017"},
                    RowCase{"ColourCodesOnlyShowTheAddress", [](ServerStatus& s) { s.hostName = "^1^7"; }, 1,
                            "1.2.3.4:27017"},
                    RowCase{"BlankHostNameIsKept", [](ServerStatus& s) { s.hostName = " "; }, 1, " "},
                    RowCase{"VoiceUpperCased", [](ServerStatus& s) { s.voice = "false"; }, 5, "F"},
                    RowCase{"VoiceAlreadyUpper", [](ServerStatus& s) { s.voice = "Yes"; }, 5, "Y"},
                    RowCase{"EmptyVoice", [](ServerStatus& s) { s.voice.clear(); }, 5, ""},
                    RowCase{"NegativePing", [](ServerStatus& s) { s.ping = -5; }, 6, "-5"},
                    RowCase{"UnknownGameTypeCode", [](ServerStatus& s) { s.gameTypeName = "gtnw"; }, 4,
                            "gtnw"}),
    [](const testing::TestParamInfo<RowCase>& row) { return std::string(row.param.name); });

TEST(ShowStatusReplyTest, ListRowsAddUpTheTotals) {
    BrowserViews views;
    EXPECT_EQ(views.playersLabel, "Players 0 (0)");
    ShowStatusReply(views, QueryTarget::InternetList, Counts(40, 64, 42));
    ShowStatusReply(views, QueryTarget::InternetList, Counts(2, 8, 3));
    ShowStatusReply(views, QueryTarget::HistoryList, Counts(1, 8, 1));
    EXPECT_EQ(views.internet.size(), 2U);
    EXPECT_EQ(views.history.size(), 1U);
    EXPECT_TRUE(views.favourites.empty());
    EXPECT_EQ(views.playersLabel, "Players 43(46)");
    EXPECT_TRUE(views.statusView.rows.empty());

    views.ResetTotals();
    ShowStatusReply(views, QueryTarget::FavouritesList, Counts(1, 8, 2));
    EXPECT_EQ(views.playersLabel, "Players 1(2)");
    EXPECT_EQ(views.favourites.size(), 1U);
}

struct PlausibleCase {
    const char* name;
    ServerStatus status;
    bool plausible;
};

class PlayerCountsPlausibleTest : public testing::TestWithParam<PlausibleCase> {};

// Counts that cannot be true show the row without them, add nothing to the totals, and give the
// status view no players.
TEST_P(PlayerCountsPlausibleTest, OnlyCountsThatCanBeTrueAreShown) {
    const PlausibleCase& row = GetParam();
    ServerStatus status = row.status;
    status.address = "9.8.7.6";
    status.port = 28960;
    status.statusText = "\\mod\\1\n1 2 \"a\"\n";
    BrowserViews views;
    ShowStatusReply(views, QueryTarget::InternetList, status);
    ShowStatusReply(views, QueryTarget::StatusView, status);
    ASSERT_EQ(views.internet.size(), 1U);
    EXPECT_EQ(views.internet[0].srvip, "9.8.7.6:28960:0");
    EXPECT_EQ(views.internet[0].players, row.plausible ? PlayersColumnText(status) : "");
    EXPECT_EQ(views.clientTotal, row.plausible ? status.clients : 0);
    EXPECT_EQ(views.playerLineTotal, row.plausible ? status.playerLines : 0);
    EXPECT_EQ(views.statusView.clientStatus, row.plausible ? ClientStatusText(status) : "0/0 [0]");
    EXPECT_EQ(views.statusView.players.size(), row.plausible ? 1U : 0U);
    EXPECT_EQ(views.statusView.rows.size(), 16U);
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayerCountsPlausibleTest,
                         testing::Values(PlausibleCase{"Full", Counts(18, 18, 18), true},
                                         PlausibleCase{"BotsWithinTheMaximum", Counts(3, 18, 18), true},
                                         PlausibleCase{"Empty", Counts(0, 0, 0), true},
                                         PlausibleCase{"MostAServerHolds", Counts(255, 255, 255), true},
                                         PlausibleCase{"ClientsAboveTheMaximum", Counts(196, 73, 196), false},
                                         PlausibleCase{"PlayerLinesAboveTheMaximum", Counts(2, 8, 9), false},
                                         PlausibleCase{"PlayerLinesAboveTheMost", Counts(0, 300, 256), false},
                                         PlausibleCase{"MaximumAboveTheMost", Counts(256, 300, 0), false},
                                         PlausibleCase{"NegativeClients", Counts(-1, 8, 0), false}),
                         [](const testing::TestParamInfo<PlausibleCase>& row) {
                             return std::string(row.param.name);
                         });

// Replies that come after a refresh's last progress still count in the label of their list, and
// only of their list.
TEST(ShowStatusReplyTest, LateRowsKeepTheServersLabelTrue) {
    BrowserViews views;
    ShowStatusReply(views, QueryTarget::InternetList, Counts(1, 8, 1));
    views.ShowServersProgress(QueryTarget::InternetList, 5, 5);
    EXPECT_EQ(views.serversLabel, "Servers 5(5) Online: 1");
    ShowStatusReply(views, QueryTarget::InternetList, Counts(2, 8, 2));
    EXPECT_EQ(views.serversLabel, "Servers 5(5) Online: 2");
    ShowStatusReply(views, QueryTarget::FavouritesList, Counts(2, 8, 2));
    EXPECT_EQ(views.serversLabel, "Servers 5(5) Online: 2");

    views.ShowServersProgress(QueryTarget::FavouritesList, 3, 1);
    EXPECT_EQ(views.serversLabel, "Servers 3(1) Online: 1");
    ShowStatusReply(views, QueryTarget::InternetList, Counts(2, 8, 2));
    ShowStatusReply(views, QueryTarget::FavouritesList, Counts(2, 8, 2));
    EXPECT_EQ(views.serversLabel, "Servers 3(1) Online: 2");
}

TEST(ShowStatusReplyTest, TargetsWithoutAViewShowNothing) {
    for (const auto target : {QueryTarget::None, static_cast<QueryTarget>(2), static_cast<QueryTarget>(6)}) {
        BrowserViews views;
        ShowStatusReply(views, target, FullStatus());
        EXPECT_TRUE(views.internet.empty() && views.favourites.empty() && views.history.empty());
        EXPECT_TRUE(views.statusView.rows.empty());
        EXPECT_EQ(views.statusView.clientStatus, "0/0 [0]");
        EXPECT_EQ(views.clientTotal, 0);
    }
}

TEST(ShowStatusReplyTest, StatusViewShowsRowsPlayersCountAndPreview) {
    BrowserViews views;
    ShowStatusReply(views, QueryTarget::StatusView, FullStatus());
    const StatusView& view = views.statusView;
    EXPECT_EQ(view.rows, StatusViewRows(FullStatus()));
    EXPECT_EQ(view.players, (std::vector<StatusPlayer>{{"a", "1", "2"}, {"b", "3", "4"}}));
    EXPECT_EQ(view.clientStatus, "5/18 [2]");
    EXPECT_EQ(view.previewMap, "mp_dome");
    EXPECT_TRUE(views.internet.empty());
    EXPECT_EQ(views.playersLabel, "Players 0 (0)");

    // A second reply replaces the first instead of appending to it.
    ShowStatusReply(views, QueryTarget::StatusView, Counts(1, 2, 1));
    EXPECT_EQ(view.rows.size(), 16U);
    EXPECT_TRUE(view.players.empty());
    EXPECT_EQ(view.clientStatus, "1/2 [0]");

    views.statusView.Clear();
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.clientStatus, "0/0 [0]");
}

TEST(ShowStatusReplyTest, MapNameThatLeavesThePictureFolderShowsNoPreview) {
    for (const char* mapName : {"../../secret", "a/b", "a\\b", "c:x", "..", ""}) {
        BrowserViews views;
        ServerStatus status = FullStatus();
        status.mapName = mapName;
        ShowStatusReply(views, QueryTarget::StatusView, status);
        EXPECT_EQ(views.statusView.previewMap, "") << mapName;
        EXPECT_EQ(views.statusView.rows.at(1).value, mapName);
    }
}

TEST(ShowStatusReplyTest, ParsedHostileReplyGivesAWholeRow) {
    // Status text empty and strings missing: the row still has every column of this server.
    const auto status =
        ParseStatusReply(test::StatusReplyBytes({3, 12, {9, 8, 7, 6}, 28960, 28961}, {"", ""}), 20);
    ASSERT_TRUE(status.has_value());
    BrowserViews views;
    ShowStatusReply(views, QueryTarget::InternetList, *status);
    ASSERT_EQ(views.internet.size(), 1U);
    const std::array<std::string, kBrowserColumnCount> expected{
        "", "9.8.7.6:28960", "", "  3/12 [0] (0)", "", "", "20", "9.8.7.6:28960:28961"};
    EXPECT_EQ(views.internet.front().Cells(), expected);
    EXPECT_EQ(views.playersLabel, "Players 3(0)");
}

TEST(SortRowsByPingTest, SmallestPingFirstEqualPingsKeepTheirOrder) {
    auto row = [](const std::string& name, const std::string& ping) {
        BrowserRow r;
        r.serverName = name;
        r.ping = ping;
        return r;
    };
    std::vector<BrowserRow> rows{row("a", "120"),  row("b", "35"), row("c", ""),  row("d", "35"),
                                 row("e", "1000"), row("f", "x7"), row("g", "-4")};
    SortRowsByPing(rows);
    std::vector<std::string> names;
    for (const BrowserRow& r : rows) {
        names.push_back(r.serverName);
    }
    // An empty ping and one that is no number count as 0.
    EXPECT_EQ(names, (std::vector<std::string>{"g", "c", "f", "b", "d", "a", "e"}));
}

TEST(ServersLabelTest, TotalQueriesAndRowsOnline) {
    EXPECT_EQ(ServersLabelText(250, 0, 0), "Servers 250(0) Online: 0");
    EXPECT_EQ(ServersLabelText(250, 12, 8), "Servers 250(12) Online: 8");
}

}  // namespace
}  // namespace zembrock
