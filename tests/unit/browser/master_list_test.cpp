#include "browser/master_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wire_bytes.h"

namespace zembrock {
namespace {

using test::CountBytes;

const std::string kFirst("\x04\x03\x02\x01\x89\x69", 6);   // 1.2.3.4:27017
const std::string kSecond("\x0A\x00\x00\x7F\x88\x69", 6);  // 127.0.0.10:27016
const std::string kThird("\x08\x07\x06\x05\x20\x71", 6);   // 5.6.7.8:28960

std::vector<std::string> Texts(const std::vector<ServerEndpoint>& servers) {
    std::vector<std::string> texts;
    for (const ServerEndpoint& server : servers) {
        texts.push_back(DottedAddress(server) + ':' + std::to_string(server.port));
    }
    return texts;
}

TEST(MasterListTest, RequestIsTheEightBytesTheMasterAnswers) {
    EXPECT_EQ(std::string(kListRequest), std::string("\x45\x4B\x4F\x43\x7F\x01\x04\x01", 8));
    EXPECT_EQ(kMasterServerPort, 27017);
}

struct ListCase {
    const char* name;
    std::vector<std::string> pieces;
    bool complete;
    std::optional<std::uint32_t> count;
    std::vector<std::string> servers;
};

class MasterListAssemblyTest : public testing::TestWithParam<ListCase> {};

TEST_P(MasterListAssemblyTest, PiecesMakeOneListOfWholeRecords) {
    const ListCase& row = GetParam();
    MasterListAssembler list;
    for (const std::string& piece : row.pieces) {
        list.Append(piece);
    }
    EXPECT_EQ(list.Complete(), row.complete);
    EXPECT_EQ(list.Count(), row.count);
    EXPECT_EQ(Texts(list.Servers()), row.servers);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MasterListAssemblyTest,
    testing::Values(
        ListCase{"TwoRecordsAtOnce",
                 {CountBytes(2) + kFirst + kSecond},
                 true,
                 2,
                 {"1.2.3.4:27017", "127.0.0.10:27016"}},
        ListCase{"ByteByByte",
                 [] {
                     std::vector<std::string> pieces;
                     for (const char c : CountBytes(2) + kFirst + kSecond) {
                         pieces.emplace_back(1, c);
                     }
                     return pieces;
                 }(),
                 true,
                 2,
                 {"1.2.3.4:27017", "127.0.0.10:27016"}},
        ListCase{"CountSplitAcrossPieces",
                 {CountBytes(1).substr(0, 3), CountBytes(1).substr(3) + kFirst},
                 true,
                 1,
                 {"1.2.3.4:27017"}},
        ListCase{"RecordSplitAcrossPieces",
                 {CountBytes(2) + kFirst + kSecond.substr(0, 2), kSecond.substr(2)},
                 true,
                 2,
                 {"1.2.3.4:27017", "127.0.0.10:27016"}},
        ListCase{"WaitingForTheRest",
                 {CountBytes(3) + kFirst + kSecond.substr(0, 5)},
                 false,
                 3,
                 {"1.2.3.4:27017"}},
        // Fewer records than announced: the whole ones only, never the cut one.
        ListCase{"CountAboveRecords",
                 {CountBytes(5) + kFirst + kSecond + kThird.substr(0, 4)},
                 false,
                 5,
                 {"1.2.3.4:27017", "127.0.0.10:27016"}},
        // More records than announced: the count ends the list.
        ListCase{"CountBelowRecords", {CountBytes(1) + kFirst + kSecond, kThird}, true, 1, {"1.2.3.4:27017"}},
        ListCase{"RepeatedServerOnce",
                 {CountBytes(3) + kFirst + kSecond + kFirst},
                 true,
                 3,
                 {"1.2.3.4:27017", "127.0.0.10:27016"}},
        ListCase{"SameAddressOtherPort",
                 {CountBytes(2) + kFirst + std::string("\x04\x03\x02\x01\x8A\x69", 6)},
                 true,
                 2,
                 {"1.2.3.4:27017", "1.2.3.4:27018"}},
        // Records no game server can have are skipped: port 0, 0.0.0.0/8, multicast, reserved,
        // broadcast.
        ListCase{
            "RecordsThatCannotBeServers",
            {CountBytes(7) + std::string("\x04\x03\x02\x01\0\0", 6) + std::string("\x01\0\0\0\x89\x69", 6) +
             std::string("\x01\x02\x03\xE0\x89\x69", 6) + kSecond + std::string("\x01\0\0\xF0\x89\x69", 6) +
             std::string("\xFF\xFF\xFF\xFF\x89\x69", 6) + kThird},
            true,
            7,
            {"127.0.0.10:27016", "5.6.7.8:28960"}},
        ListCase{"EmptyList", {CountBytes(0), kFirst}, true, 0, {}},
        ListCase{"ShorterThanTheCount", {std::string("\x02\x00", 2)}, false, std::nullopt, {}},
        ListCase{"Nothing", {}, false, std::nullopt, {}},
        ListCase{"HugeCountTakesWhatArrived",
                 {CountBytes(0xFFFFFFFFU) + kThird},
                 false,
                 0xFFFFFFFFU,
                 {"5.6.7.8:28960"}}),
    [](const testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

TEST(MasterListTest, ResetStartsANewList) {
    MasterListAssembler list;
    list.Append(CountBytes(1) + kFirst);
    ASSERT_TRUE(list.Complete());
    list.Append(CountBytes(1) + kSecond);
    EXPECT_EQ(Texts(list.Servers()), std::vector<std::string>{"1.2.3.4:27017"});
    list.Reset();
    EXPECT_FALSE(list.Count().has_value());
    list.Append(CountBytes(1) + kSecond);
    EXPECT_EQ(Texts(list.Servers()), std::vector<std::string>{"127.0.0.10:27016"});
}

TEST(MasterListTest, ListOfFourHundredAndOneServers) {
    std::string bytes = CountBytes(401);
    for (std::uint32_t n = 0; n < 401; ++n) {
        bytes += std::string{static_cast<char>(n & 0xFFU), static_cast<char>(n >> 8U), 0, 10, 0x10, 0x27};
    }
    MasterListAssembler list;
    list.Append(bytes);
    ASSERT_TRUE(list.Complete());
    const std::vector<ServerEndpoint> servers = list.Servers();
    ASSERT_EQ(servers.size(), 401U);
    EXPECT_EQ(DottedAddress(servers.back()), "10.0.1.144");
    EXPECT_EQ(servers.back().port, 10000);
}

}  // namespace
}  // namespace zembrock
