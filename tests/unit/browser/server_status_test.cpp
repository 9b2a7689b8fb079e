#include "browser/server_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "support/status_reply_builder.h"

namespace zembrock {
namespace {

using test::ReplyHeader;
using test::ReplyStrings;
using test::StatusReplyBytes;

TEST(StatusQueryTest, QueryIsTheFifteenBytesServersAnswer) {
    const std::string expected{'L', 'O', 'O', 'P', '\x02', 'g', 'e', 't', 's', 't', 'a', 't', 'u', 's', '\0'};
    EXPECT_EQ(std::string(kStatusQueryDatagram), expected);
}

TEST(StatusReplyTest, RepliesShorterThanTheHeaderAndItsStringsAreDropped) {
    const std::string full = StatusReplyBytes({}, ReplyStrings("mp_dome", "Host", "\\mod\\1\n"), 151);
    ASSERT_EQ(full.size(), 151U);
    EXPECT_TRUE(ParseStatusReply(full, 0).has_value());
    EXPECT_FALSE(ParseStatusReply(full.substr(0, 150), 0).has_value());
    EXPECT_FALSE(ParseStatusReply({}, 0).has_value());
    EXPECT_FALSE(ParseStatusReply(full.substr(0, 83), 0).has_value());
}

struct HeaderCase {
    const char* name;
    ReplyHeader header;
    std::int16_t clients;
    std::int16_t maxClients;
    std::string address;
    std::uint16_t port;
    std::uint16_t secondPort;
};

class StatusHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(StatusHeaderTest, HeaderFieldsComeFromTheirBytes) {
    const HeaderCase& row = GetParam();
    const auto status = ParseStatusReply(StatusReplyBytes(row.header, ReplyStrings("m", "h", "\n")), 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->clients, row.clients);
    EXPECT_EQ(status->maxClients, row.maxClients);
    EXPECT_EQ(status->address, row.address);
    EXPECT_EQ(status->port, row.port);
    EXPECT_EQ(status->secondPort, row.secondPort);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, StatusHeaderTest,
    testing::Values(
        // Port bytes 89 69, 05 69 and 40 9C: the low byte counts in full and the value is unsigned.
        HeaderCase{"Ordinary", {5, 18, {1, 2, 3, 4}, 0x6989, 0x6988}, 5, 18, "1.2.3.4", 27017, 27016},
        HeaderCase{
            "LowPortByteBelowSixteen", {0, 8, {10, 0, 0, 7}, 0x6905, 0x0001}, 0, 8, "10.0.0.7", 26885, 1},
        HeaderCase{
            "HighPortsAreUnsigned", {0, 0, {127, 0, 0, 1}, 0x9C40, 0xFFFF}, 0, 0, "127.0.0.1", 40000, 65535},
        HeaderCase{
            "HighBytesAreUnsigned", {255, 255, {255, 254, 128, 0}, 0, 0}, 255, 255, "255.254.128.0", 0, 0}),
    [](const testing::TestParamInfo<HeaderCase>& row) { return std::string(row.param.name); });

struct StringsCase {
    const char* name;
    std::string datagram;
    std::string mapName;
    std::string hostName;
    std::string statusText;
    std::int32_t playerLines;
};

class StatusStringsTest : public testing::TestWithParam<StringsCase> {};

TEST_P(StatusStringsTest, StringsAndPlayerLinesComeFromTheStringArea) {
    const StringsCase& row = GetParam();
    const auto status = ParseStatusReply(row.datagram, 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->mapName, row.mapName);
    EXPECT_EQ(status->hostName, row.hostName);
    EXPECT_EQ(status->statusText, row.statusText);
    EXPECT_EQ(status->playerLines, row.playerLines);
}

// The header followed by `area` as it stands, ending in `last` (the byte that is never read).
std::string RawReply(const std::string& area, char last = '\0') {
    std::string bytes = StatusReplyBytes({}, {}, 82);
    bytes.resize(82);
    bytes += area;
    if (bytes.size() < 150) {
        bytes.append(150 - bytes.size(), '\0');
    }
    return bytes + last;
}

const std::string kPadding(80, '.');

INSTANTIATE_TEST_SUITE_P(
    Areas, StatusStringsTest,
    testing::Values(
        StringsCase{"InfoAndTwoPlayers",
                    StatusReplyBytes({}, ReplyStrings("mp_dome", "Host", "\\mod\\1\n1 2 \"a\"\n3 4 \"b\"\n")),
                    "mp_dome", "Host", "\\mod\\1\n1 2 \"a\"\n3 4 \"b\"\n", 2},
        // The piece after a last line without its line feed is not a player line.
        StringsCase{"LastLineWithoutLineFeed",
                    StatusReplyBytes({}, ReplyStrings("m", "h", "\\mod\\1\n1 2 \"a\"\n3 4 \"b\"")), "m", "h",
                    "\\mod\\1\n1 2 \"a\"\n3 4 \"b\"", 1},
        StringsCase{"InfoLineOnly", StatusReplyBytes({}, ReplyStrings("m", "h", "\\mod\\1\n")), "m", "h",
                    "\\mod\\1\n", 0},
        // An empty status text or one without any line feed has no players, never a negative count.
        StringsCase{"EmptyStatusText", StatusReplyBytes({}, ReplyStrings("m", "h", "")), "m", "h", "", 0},
        StringsCase{"StatusTextWithoutLineFeed", StatusReplyBytes({}, ReplyStrings("m", "h", "\\mod\\1")),
                    "m", "h", "\\mod\\1", 0},
        StringsCase{"NoStringsAtAll", RawReply(""), "", "", "", 0},
        StringsCase{"MapAndHostOnly", RawReply("mp_dome" + std::string(1, '\0') + "Host" + kPadding),
                    "mp_dome", "Host" + kPadding, "", 0},
        StringsCase{"ThreeStringsOnly",
                    RawReply("m" + std::string(1, '\0') + "h" + std::string(1, '\0') + "x" + kPadding), "m",
                    "h", "", 0},
        // The last byte closes the area whatever it holds.
        StringsCase{"LastByteIsNeverRead",
                    RawReply(std::string("m\0h\0x\0\\mod\\1\n", 13) + kPadding + "\n", 'Z'), "m", "h",
                    "\\mod\\1\n" + kPadding + "\n", 1},
        StringsCase{"EightBitCharactersAreKept",
                    StatusReplyBytes({}, ReplyStrings("mp_\xE9t\xE9", "\x80\xFF\xAE Server", "\\mod\\1\n")),
                    "mp_\xE9t\xE9", "\x80\xFF\xAE Server", "\\mod\\1\n", 0}),
    [](const testing::TestParamInfo<StringsCase>& row) { return std::string(row.param.name); });

TEST(StatusReplyTest, LargestDatagramOfLineFeedsCountsEveryLine) {
    constexpr std::size_t kLargestUdpPayload = 65507;
    const std::string header = StatusReplyBytes({}, {}, 82).substr(0, 82);
    const std::string area = std::string("m\0h\0x\0", 6) + std::string(kLargestUdpPayload - 82 - 6 - 1, '\n');
    const auto status = ParseStatusReply(header + area + '\0', 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->playerLines, static_cast<std::int32_t>(area.size() - 6 - 1));
    EXPECT_EQ(StatusPlayers(status->statusText).size(), 0U);
}

TEST(StatusReplyTest, ArbitraryBytesNeverFailTheParse) {
    // Every byte value in every position of a reply's tail, including backslashes and line feeds.
    std::string bytes(300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 37U + 11U) & 0xFFU);
    }
    for (std::size_t size = kStatusReplyMinSize; size <= bytes.size(); ++size) {
        const auto status = ParseStatusReply(std::string_view(bytes).substr(0, size), 0);
        ASSERT_TRUE(status.has_value());
        EXPECT_GE(status->playerLines, 0);
        StatusPlayers(status->statusText);
    }
}

TEST(StatusReplyTest, PingIsTakenAsGiven) {
    const auto status = ParseStatusReply(StatusReplyBytes({}, ReplyStrings("m", "h", "\n")), 37);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->ping, 37);
}

// The fields the info string sets.
auto InfoFields(const ServerStatus& s) {
    return std::tie(s.password, s.modded, s.privateClientsForClients, s.clientConsole, s.friendlyFire,
                    s.privateClients, s.version, s.floodProtect, s.voice, s.hardcore, s.gameTypeName,
                    s.killCam, s.hostName, s.mapName, s.maxClients);
}

struct InfoCase {
    const char* name;
    std::string info;
    std::function<void(ServerStatus&)>
        expect;  // the fields set, starting from a record of the reply's header
};

class InfoStringTest : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoStringTest, KeysSetTheirFields) {
    const InfoCase& row = GetParam();
    const auto status = ParseStatusReply(
        StatusReplyBytes({3, 18, {}, 1, 2}, ReplyStrings("mp_dome", "Host", row.info + "\n")), 0);
    ASSERT_TRUE(status.has_value());
    ServerStatus expected;
    expected.hostName = "Host";
    expected.mapName = "mp_dome";
    expected.maxClients = 18;
    row.expect(expected);
    EXPECT_EQ(InfoFields(*status), InfoFields(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Infos, InfoStringTest,
    testing::Values(
        InfoCase{"EveryKey",
                 "\\mod\\1\\sv_privateClientsForClients\\2\\pswrd\\1\\sv_allowClientConsole\\1"
                 "\\scr_team_fftype\\3\\sv_privateClients\\4\\shortversion\\1.4 build 382\\sv_floodProtect\\1"
                 "\\sv_voice\\true\\g_hardcore\\1\\g_gametype\\war\\scr_game_allowkillcam\\1",
                 [](ServerStatus& s) {
                     s.modded = 1;
                     s.privateClientsForClients = 2;
                     s.password = 1;
                     s.clientConsole = 1;
                     s.friendlyFire = 3;
                     s.privateClients = 4;
                     s.version = "1.4 build 382";
                     s.floodProtect = 1;
                     s.voice = "true";
                     s.hardcore = 1;
                     s.gameTypeName = "Team Deathmatch";
                     s.killCam = 1;
                 }},
        InfoCase{"FlagsKeepTheirNumbers", "\\mod\\1\\pswrd\\0\\g_hardcore\\2",
                 [](ServerStatus& s) {
                     s.modded = 1;
                     s.hardcore = 2;
                 }},
        InfoCase{"UnknownGameTypeStaysAsCode", "\\g_gametype\\gtnw",
                 [](ServerStatus& s) { s.gameTypeName = "gtnw"; }},
        InfoCase{"GameTypeTranslated", "\\g_gametype\\tjugg",
                 [](ServerStatus& s) { s.gameTypeName = "Team Juggernaut"; }},
        // Host name, map and maximum come from the string area and the header only.
        InfoCase{"KeysOfOtherSourcesSetNothing",
                 "\\sv_hostname\\Other\\mapname\\mp_paris\\sv_maxclients\\64\\gamename\\IW5\\protocol\\1",
                 [](ServerStatus&) {}},
        InfoCase{"KeysAreCaseSensitive", "\\MOD\\1\\Pswrd\\1\\G_GAMETYPE\\war", [](ServerStatus&) {}},
        InfoCase{"NumbersOutsideSixteenBitsOrNotWholeAreZero",
                 "\\mod\\99999\\pswrd\\1.5\\g_hardcore\\abc\\scr_game_allowkillcam\\\\sv_privateClients\\-3",
                 [](ServerStatus& s) { s.privateClients = -3; }},
        InfoCase{"BlanksAroundNumbersAreAllowed", "\\mod\\ 1 \\pswrd\\+1",
                 [](ServerStatus& s) {
                     s.modded = 1;
                     s.password = 1;
                 }},
        InfoCase{"KeyWithoutValueEndsTheWalk", "\\mod\\1\\pswrd", [](ServerStatus& s) { s.modded = 1; }},
        InfoCase{"TrailingBackslash", "\\mod\\1\\", [](ServerStatus& s) { s.modded = 1; }},
        // Without the leading backslash every key lands in a value's place.
        InfoCase{"MissingLeadingBackslash", "mod\\1\\pswrd\\1\\", [](ServerStatus&) {}},
        InfoCase{"EmptyValueOfATextKey", "\\sv_voice\\\\mod\\1", [](ServerStatus& s) { s.modded = 1; }},
        InfoCase{"LaterCopyOfAKeyWins", "\\mod\\1\\mod\\0\\sv_voice\\a\\sv_voice\\b",
                 [](ServerStatus& s) { s.voice = "b"; }},
        InfoCase{"EmptyInfoString", "", [](ServerStatus&) {}}),
    [](const testing::TestParamInfo<InfoCase>& row) { return std::string(row.param.name); });

struct PlayersCase {
    const char* name;
    std::string statusText;
    std::vector<StatusPlayer> players;
};

class StatusPlayersTest : public testing::TestWithParam<PlayersCase> {};

TEST_P(StatusPlayersTest, PlayerLinesGiveTheTableRows) {
    EXPECT_EQ(StatusPlayers(GetParam().statusText), GetParam().players);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusPlayersTest,
    testing::Values(
        PlayersCase{"TwoPlayers",
                    "\\mod\\1\n5 31 \"Kowalski\"\n0 999 \"^1Red Baron\"\n",
                    {{"Kowalski", "5", "31"}, {"^1Red Baron", "0", "999"}}},
        PlayersCase{"QuotesInsideTheNameAreRemoved",
                    "i\n5 31 \"The \"Ace\" Pilot\"\n",
                    {{"The Ace Pilot", "5", "31"}}},
        // Only the first two blanks separate the parts; the name runs to the end of the line.
        PlayersCase{"NameWithBlanks", "i\n7 40 \"a  b c\"\n", {{"a  b c", "7", "40"}}},
        PlayersCase{"EmptyName", "i\n7 40 \n", {{"", "7", "40"}}},
        // A line without three parts is no player; the lines around it still are.
        PlayersCase{
            "ShortLinesGiveNoRow", "i\n1 2 \"a\"\n3\n\n4 5\n6 7 \"b\"\n", {{"a", "1", "2"}, {"b", "6", "7"}}},
        PlayersCase{"TextAfterTheLastLineFeedIsNoLine", "i\n1 2 \"a\"\n3 4 \"b\"", {{"a", "1", "2"}}},
        PlayersCase{"NoLines", "", {}}),
    [](const testing::TestParamInfo<PlayersCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zembrock
