#include "browser/list_sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zembrock {
namespace {

using Texts = std::vector<std::string>;

BrowserRow Row(const char* name, const char* map, const char* ping) {
    BrowserRow row;
    row.serverName = name;
    row.mapName = map;
    row.ping = ping;
    return row;
}

StatusPlayer Player(const char* name, const char* score, const char* ping) {
    StatusPlayer player;
    player.name = name;
    player.score = score;
    player.ping = ping;
    return player;
}

Texts Names(const std::vector<BrowserRow>& rows) {
    Texts names;
    for (const BrowserRow& row : rows) {
        names.push_back(row.serverName);
    }
    return names;
}

Texts Names(const std::vector<StatusPlayer>& players) {
    Texts names;
    for (const StatusPlayer& player : players) {
        names.emplace_back(player.name);
    }
    return names;
}

std::vector<BrowserRow> FourServers() {
    return {Row("alpha", "mp_dome", "80"), Row("Bravo", "mp_alpha", "20"),
            Row("charlie", "MP_Bootleg", "150"), Row("delta", "mp_dome", "20")};
}

struct ClickStep {
    std::size_t column;  // counted from 1
    Texts order;
    ListSort state;
};

// One list clicked header after header: each step starts from the order and state the step before
// left, so the stored column and direction carry over between the numeric and the text sort.
TEST(ListSortTest, HeaderClicksShareTheStoredColumnAndDirection) {
    const std::vector<ClickStep> steps = {
        {7, {"Bravo", "delta", "alpha", "charlie"}, {6, false, false, true, false}},
        {7, {"charlie", "alpha", "Bravo", "delta"}, {6, true, false, true, true}},
        {3, {"Bravo", "charlie", "alpha", "delta"}, {2, false, true}},
        {3, {"alpha", "delta", "charlie", "Bravo"}, {2, true, true}},
        {2, {"alpha", "Bravo", "charlie", "delta"}, {1, false, true}},
        {7, {"Bravo", "delta", "alpha", "charlie"}, {6, false, false, true, false}},
        {0, {"Bravo", "delta", "alpha", "charlie"}, {6, false, false, true, false}},
        {9, {"Bravo", "delta", "alpha", "charlie"}, {6, false, false, true, false}},
    };
    std::vector<BrowserRow> rows = FourServers();
    ListSort sort;
    EXPECT_EQ(sort, (ListSort{0, false, false}));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + ", column " + std::to_string(steps[i].column));
        ClickBrowserListHeader(rows, sort, steps[i].column);
        EXPECT_EQ(Names(rows), steps[i].order);
        EXPECT_EQ(sort, steps[i].state);
    }
}

// The end of a list refresh: ascending by ping whatever the list stored, though the stored
// direction still follows the rule of the numeric sort.
TEST(ListSortTest, ForcedAscendingOrdersUpWhateverWasStored) {
    const std::vector<std::pair<ListSort, ListSort>> cases = {
        {{0, false, false}, {6, false, false, true, false}},
        {{6, false, false}, {6, true, false, true, false}},
        {{6, true, false}, {6, false, false, true, false}},
        {{1, true, true}, {6, false, false, true, false}},
    };
    for (const auto& [before, after] : cases) {
        std::vector<BrowserRow> rows = FourServers();
        ListSort sort = before;
        NumericSort(rows, sort, kPingColumn, true);
        EXPECT_EQ(Names(rows), (Texts{"Bravo", "delta", "alpha", "charlie"}));
        EXPECT_EQ(sort, after);
    }
}

TEST(ListSortTest, CellNumbersReadTheLeadingWholeNumberOfTheFirst31Characters) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"", 0},
        {"31", 31},
        {"  3/18 [1] (2)", 3},
        {"12/18 [0] (0)", 12},
        {"-5", -5},
        {"abc", 0},
        {std::string(30, '0') + "7", 7},
        {std::string(31, '0') + "7", 0},
        {std::string(31, '9'), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CellNumber(text), number);
    }
}

TEST(ListSortTest, UnreadableAndEmptyCellsCountAsZeroAndTiesKeepTheirOrder) {
    std::vector<BrowserRow> rows = {Row("x", "", "x"),      Row("twenty", "", "20"), Row("empty", "", ""),
                                    Row("minus", "", "-1"), Row("five", "", "5"),    Row("zero", "", "0")};
    ListSort sort;
    NumericSort(rows, sort, kPingColumn, false);
    EXPECT_EQ(Names(rows), (Texts{"minus", "x", "empty", "zero", "five", "twenty"}));
    NumericSort(rows, sort, kPingColumn, false);
    EXPECT_EQ(Names(rows), (Texts{"twenty", "five", "x", "empty", "zero", "minus"}));
}

TEST(ListSortTest, PlayerTableSortsScoreAndPingByNumberAndNamesByText) {
    std::vector<StatusPlayer> players = {Player("bob", "10", "50"), Player("Alice", "-3", "999"),
                                         Player("\xC9mile", "", "7"), Player("zed", "7", "50")};
    ListSort sort;
    // A fresh table stores ascending, so the first text click orders down.
    ClickPlayerTableHeader(players, sort, 1);
    EXPECT_EQ(Names(players), (Texts{"\xC9mile", "zed", "bob", "Alice"}));
    ClickPlayerTableHeader(players, sort, 1);
    EXPECT_EQ(Names(players), (Texts{"Alice", "bob", "zed", "\xC9mile"}));
    ClickPlayerTableHeader(players, sort, kScoreColumn);
    EXPECT_EQ(Names(players), (Texts{"Alice", "\xC9mile", "zed", "bob"}));
    EXPECT_EQ(sort, (ListSort{1, false, false, true, false}));
    ClickPlayerTableHeader(players, sort, kPlayerPingColumn);
    EXPECT_EQ(Names(players), (Texts{"\xC9mile", "zed", "bob", "Alice"}));
    ClickPlayerTableHeader(players, sort, kPlayerPingColumn);
    EXPECT_EQ(Names(players), (Texts{"Alice", "zed", "bob", "\xC9mile"}));
    ClickPlayerTableHeader(players, sort, 4);
    EXPECT_EQ(sort, (ListSort{2, true, false, true, true}));
}

TEST(ListSortTest, RowsAddedToATextSortedListTakeTheirPlace) {
    std::vector<BrowserRow> rows = FourServers();
    ListSort sort;
    ClickBrowserListHeader(rows, sort, 2);  // descending by name
    rows.push_back(Row("Echo", "mp_dome", "1"));
    EXPECT_EQ(PlaceAddedRow(rows, sort), 0U);
    rows.push_back(Row("CHARLIE", "mp_dome", "1"));  // after the row of equal text
    EXPECT_EQ(PlaceAddedRow(rows, sort), 3U);
    rows.push_back(Row("aardvark", "mp_dome", "1"));
    EXPECT_EQ(PlaceAddedRow(rows, sort), 6U);
    EXPECT_EQ(Names(rows), (Texts{"Echo", "delta", "charlie", "CHARLIE", "Bravo", "alpha", "aardvark"}));

    ClickBrowserListHeader(rows, sort, 3);  // ascending by map
    rows.push_back(Row("foxtrot", "mp_bog", "5"));
    EXPECT_EQ(PlaceAddedRow(rows, sort), 1U);
    EXPECT_EQ(rows.at(1).serverName, "foxtrot");
}

// After the numeric sort rows that come late are placed by their number in the direction the
// sort applied, after the rows of equal number; a cell that is no number counts as 0.
TEST(ListSortTest, RowsAddedAfterANumericSortTakeTheirPlace) {
    struct Case {
        const char* name;
        std::size_t clicks;  // on "Ping", from a fresh list
        bool forceAscending;
        Texts order;
    };
    const std::vector<Case> cases = {
        {"AscendingAtTheEndOfARefresh", 2, true, {"zero", "x", "five", "late5", "late7", "twenty", "late99"}},
        {"Ascending", 1, false, {"zero", "x", "five", "late5", "late7", "twenty", "late99"}},
        {"Descending", 2, false, {"late99", "twenty", "late7", "five", "late5", "zero", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BrowserRow> rows = {Row("twenty", "mp_dome", "20"), Row("five", "mp_dome", "5"),
                                        Row("zero", "mp_dome", "0"), Row("x", "mp_dome", "x")};
        ListSort sort;
        for (std::size_t click = 1; click < c.clicks; ++click) {
            NumericSort(rows, sort, kPingColumn, false);
        }
        NumericSort(rows, sort, kPingColumn, c.forceAscending);
        for (const auto& [name, ping] : {std::pair{"late7", "7"}, {"late99", "99"}, {"late5", "5"}}) {
            rows.push_back(Row(name, "mp_dome", ping));
            const std::size_t at = PlaceAddedRow(rows, sort);
            EXPECT_EQ(rows.at(at).serverName, name);
        }
        EXPECT_EQ(Names(rows), c.order);
    }
}

TEST(ListSortTest, TenThousandRowsSortBothWays) {
    std::vector<BrowserRow> rows;
    for (int i = 0; i < 10000; ++i) {
        const std::string ping = std::to_string((i * 7919) % 10000);
        rows.push_back(Row(ping.c_str(), "", ping.c_str()));
    }
    ListSort sort;
    NumericSort(rows, sort, kPingColumn, false);
    ASSERT_EQ(rows.size(), 10000U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].ping, std::to_string(i));
    }
    TextSort(rows, sort, 2);
    EXPECT_EQ(rows.front().serverName, "9999");
    EXPECT_EQ(rows.back().serverName, "0");
}

}  // namespace
}  // namespace zembrock
