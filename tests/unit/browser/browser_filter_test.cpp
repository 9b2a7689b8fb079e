#include "browser/browser_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser_settings.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

// One server of each kind the filters tell apart.
BrowserRow Row(std::string name, std::string map, std::string gameType, std::int16_t clients,
               std::int16_t maxClients, std::int32_t ping) {
    BrowserRow row;
    row.serverName = std::move(name);
    row.mapName = std::move(map);
    row.gameMode = std::move(gameType);
    row.players = "counts";
    row.countsKnown = true;
    row.clients = clients;
    row.maxClients = maxClients;
    row.pingMs = ping;
    return row;
}

std::vector<BrowserRow> Servers() {
    std::vector<BrowserRow> rows{
        Row("Friendly Heroes", "mp_plaza2", "Domination", 5, 18, 40),  // 0
        Row("Empty Hall", "mp_dome", "Team Deathmatch", 0, 12, 15),    // 1
        Row("Full House", "mp_bravo", "Domination", 18, 18, 80),       // 2
        Row("Locked \xC9t\xC9", "mp_radar", "Gun Game", 3, 8, 200),    // 3
        Row("Broken", "mp_dome", "Domination", 0, 0, 30),              // 4: counts that cannot be true
    };
    rows[3].password = true;
    rows[3].hardcore = true;
    rows[2].modded = true;
    rows[4].countsKnown = false;
    rows[4].players.clear();
    rows[0].playerNames = {"Alice", "xXSniperXx"};
    rows[2].playerNames = {"bob", "Sniper Wolf"};
    return rows;
}

struct FilterCase {
    const char* name;
    BrowserFilter filter;
    std::vector<std::size_t> shown;
};

class RowFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(RowFilterTest, LetsThroughTheRowsThatFit) {
    const RowFilter filter(GetParam().filter);
    const std::vector<BrowserRow> rows = Servers();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (filter.Matches(rows[i])) {
            shown.push_back(i);
        }
    }
    EXPECT_EQ(shown, GetParam().shown);
}

BrowserFilter With(void (*set)(BrowserFilter&)) {
    BrowserFilter filter;
    set(filter);
    return filter;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RowFilterTest,
    testing::Values(
        FilterCase{"Default", {}, {0, 1, 2, 3, 4}},
        FilterCase{"NameAnyCase", With([](BrowserFilter& f) { f.text = "HOUSE"; }), {2}},
        FilterCase{"NameWindows1252Letters", With([](BrowserFilter& f) { f.text = "\xE9t\xE9"; }), {3}},
        FilterCase{
            "ColourCodesOfTheSearchIgnored", With([](BrowserFilter& f) { f.text = "^1Emp^7ty"; }), {1}},
        FilterCase{"MapCode", With([](BrowserFilter& f) { f.text = "dome"; }), {1, 4}},
        FilterCase{"MapName", With([](BrowserFilter& f) { f.text = "arkaden"; }), {0}},
        FilterCase{"GameTypeText", With([](BrowserFilter& f) { f.text = "gun"; }), {3}},
        FilterCase{"GameTypeChosen", With([](BrowserFilter& f) { f.gameType = "Domination"; }), {0, 2, 4}},
        FilterCase{"MapChosenAnyCase", With([](BrowserFilter& f) { f.map = "MP_DOME"; }), {1, 4}},
        FilterCase{
            "HideEmptyKeepsUnknownCounts", With([](BrowserFilter& f) { f.hideEmpty = true; }), {0, 2, 3, 4}},
        FilterCase{"HideFull", With([](BrowserFilter& f) { f.hideFull = true; }), {0, 1, 3, 4}},
        FilterCase{"HidePassword", With([](BrowserFilter& f) { f.hidePassword = true; }), {0, 1, 2, 4}},
        FilterCase{"HardcoreOnly", With([](BrowserFilter& f) { f.hardcore = HardcoreFilter::Only; }), {3}},
        FilterCase{
            "NoHardcore", With([](BrowserFilter& f) { f.hardcore = HardcoreFilter::None; }), {0, 1, 2, 4}},
        FilterCase{"Modded", With([](BrowserFilter& f) { f.moddedOnly = true; }), {2}},
        FilterCase{"MaxPingInclusive", With([](BrowserFilter& f) { f.maxPing = 40; }), {0, 1, 4}},
        FilterCase{"PlayerAnyCase", With([](BrowserFilter& f) { f.player = "sniper"; }), {0, 2}},
        FilterCase{"AllTogether",
                   With([](BrowserFilter& f) {
                       f.player = "sniper";
                       f.hideFull = true;
                       f.gameType = "Domination";
                   }),
                   {0}}),
    [](const testing::TestParamInfo<FilterCase>& param) { return std::string(param.param.name); });

TEST(RowFilterTest, NamesTheFirstPlayerThatMatches) {
    const std::vector<BrowserRow> rows = Servers();
    BrowserFilter filter;
    filter.player = "SNIPER";
    EXPECT_EQ(RowFilter(filter).MatchingPlayer(rows[0]), "xXSniperXx");
    EXPECT_EQ(RowFilter(filter).MatchingPlayer(rows[2]), "Sniper Wolf");
    EXPECT_EQ(RowFilter(filter).MatchingPlayer(rows[1]), "");
    EXPECT_EQ(RowFilter().MatchingPlayer(rows[0]), "");
}

class BrowserFilterFileTest : public testing::Test {
protected:
    test::TempFolder m_folder;
    std::filesystem::path m_file = BrowserSettingsPath(m_folder.Path());
};

TEST_F(BrowserFilterFileTest, AFilterIsKeptBesideTheBrowserSettingsAndReadBack) {
    test::WriteFile(m_file, "[Browser]\r\nMasterServer=master.example\r\n");
    BrowserFilter filter;
    filter.text = "Heroes \xE9";
    filter.gameType = "Drop Zone";
    filter.map = "mp_dome";
    filter.hideEmpty = filter.hideFull = filter.hidePassword = filter.moddedOnly = true;
    filter.hardcore = HardcoreFilter::None;
    filter.maxPing = 120;
    filter.player = "Alice";
    ASSERT_TRUE(SaveBrowserFilter(m_file, filter));
    EXPECT_EQ(LoadBrowserFilter(m_file), filter);
    EXPECT_EQ(LoadBrowserSettings(m_file).masterServer, "master.example");
}

TEST_F(BrowserFilterFileTest, TheDefaultFilterIsNotWrittenAndClearingItRemovesTheSection) {
    ASSERT_TRUE(SaveBrowserFilter(m_file, BrowserFilter{}));
    EXPECT_FALSE(std::filesystem::exists(m_file));

    const std::string settings = "[Browser]\r\nMasterPort=28000\r\n";
    test::WriteFile(m_file, settings);
    BrowserFilter filter;
    filter.hideEmpty = true;
    ASSERT_TRUE(SaveBrowserFilter(m_file, filter));
    EXPECT_NE(test::ReadFile(m_file), settings);
    ASSERT_TRUE(SaveBrowserFilter(m_file, BrowserFilter{}));
    EXPECT_EQ(test::ReadFile(m_file), settings);
}

TEST_F(BrowserFilterFileTest, UnusableValuesGiveTheDefaults) {
    test::WriteFile(m_file, "[filter]\r\nhideempty=yes\r\nHardcore=sometimes\r\nMaxPing=-5\r\nModded=1\r\n");
    BrowserFilter expected;
    expected.moddedOnly = true;
    EXPECT_EQ(LoadBrowserFilter(m_file), expected);
    test::WriteFile(m_file, "[Filter]\r\nMaxPing=12x\r\nHardcore=ONLY\r\n");
    expected = {};
    expected.hardcore = HardcoreFilter::Only;
    EXPECT_EQ(LoadBrowserFilter(m_file), expected);
}

}  // namespace
}  // namespace zembrock
