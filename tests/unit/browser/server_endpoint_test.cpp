#include "browser/server_endpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zembrock {
namespace {

std::string HexOf(const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
        hex += HexByte(static_cast<std::uint8_t>(c));
    }
    return hex;
}

struct EndpointCase {
    const char* name;
    const char* address;
    const char* port;
    const char* key;
};

// The key is the record's bytes in file order: last octet first, then the port low byte first.
TEST(ServerEndpointTest, KeyAndRecordBytesAgreeBothWays) {
    const std::vector<EndpointCase> cases = {
        {"documented example", "1.2.3.4", "27017", "040302018969"},
        {"single-digit bytes", "10.0.0.1", "7", "0100000A0700"},
        {"second favourite", "5.6.7.8", "28960", "080706052071"},
        {"highest values", "255.255.255.255", "65535", "FFFFFFFFFFFF"},
        {"all zero", "0.0.0.0", "0", "000000000000"},
    };
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndpointKey(c.address, c.port), std::optional<std::string>(c.key));
        const std::optional<ServerEndpoint> endpoint = ParseEndpoint(c.address, c.port);
        ASSERT_TRUE(endpoint);
        const std::string record = EncodeEndpoint(*endpoint);
        EXPECT_EQ(HexOf(record), c.key);
        EXPECT_EQ(DecodeEndpoint(record), endpoint);
        EXPECT_EQ(DottedAddress(*endpoint), c.address);
        EXPECT_EQ(std::to_string(endpoint->port), c.port);
    }
}

TEST(ServerEndpointTest, TextsThatNameNoEndpointGiveNoKey) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1.2.3", "27017"},
        {"1.2.3.4.5", "27017"},
        {"1.2.3.256", "27017"},
        {"a.b.c.d", "27017"},
        {"", "27017"},
        {"1..3.4", "27017"},
        {" 1.2.3.4", "27017"},
        {"0001.2.3.4", "27017"},
        {"master.example", "27017"},
        {"1.2.3.4", ""},
        {"1.2.3.4", "65536"},
        {"1.2.3.4", "27o17"},
        {"1.2.3.4", "-1"},
        {"1.2.3.4", "99999999999"},
    };
    for (const auto& [address, port] : cases) {
        SCOPED_TRACE(std::string(address) + " / " + port);
        EXPECT_FALSE(ParseEndpoint(address, port));
        EXPECT_FALSE(EndpointKey(address, port));
    }
}

// Loopback and private networks hold servers too (a LAN, the stand-ins); the edges of the ranges
// that hold none are exact.
TEST(ServerEndpointTest, OnlyAddressesAndPortsOfGameServersAreAsked) {
    const std::vector<std::tuple<const char*, const char*, bool>> cases = {
        {"1.2.3.4", "27017", true},    {"1.2.3.4", "0", false},
        {"1.0.0.0", "27017", true},    {"0.255.255.255", "27017", false},
        {"0.0.0.0", "27017", false},   {"127.0.0.1", "27017", true},
        {"10.0.0.1", "28960", true},   {"223.255.255.255", "1", true},
        {"224.0.0.0", "27017", false}, {"239.255.255.250", "1900", false},
        {"240.0.0.1", "27017", false}, {"255.255.255.255", "27017", false},
    };
    for (const auto& [address, port, server] : cases) {
        SCOPED_TRACE(std::string(address) + ":" + port);
        const std::optional<ServerEndpoint> endpoint = ParseEndpoint(address, port);
        ASSERT_TRUE(endpoint);
        EXPECT_EQ(CanBeGameServer(*endpoint), server);
    }
}

TEST(ServerEndpointTest, HexHelpers) {
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(0x0A), "0A");
    EXPECT_EQ(HexByte(0xFF), "FF");
    EXPECT_EQ(SwapHexPairs("6989"), "8969");
    EXPECT_EQ(SwapHexPairs("00000007"), "07000000");
    EXPECT_EQ(SwapHexPairs(""), "");
    EXPECT_FALSE(DecodeEndpoint(std::string(5, '\0')));
}

}  // namespace
}  // namespace zembrock
