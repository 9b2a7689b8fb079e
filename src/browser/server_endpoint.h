#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// One game server as the master list and the game client's server files name it: an IPv4
// address and the port that answers status queries. On the wire and on disk it is 6 bytes, the
// address with its last octet first, then the port as an unsigned 16-bit little-endian number
// (1.2.3.4 port 27017 is 04 03 02 01 89 69).
struct ServerEndpoint {
    std::array<std::uint8_t, 4> octets{};  // in dotted order: octets[0] is the first
    std::uint16_t port = 0;

    bool operator==(const ServerEndpoint&) const = default;
};

inline constexpr std::size_t kEndpointRecordSize = 6;

// The 6 record bytes.
std::string EncodeEndpoint(const ServerEndpoint& endpoint);
// The record at the start of bytes; nullopt when fewer than 6 bytes are there.
std::optional<ServerEndpoint> DecodeEndpoint(std::string_view bytes);

// True when the endpoint can be a game server to ask: its port is not 0 and its address lies
// outside 0.0.0.0/8 ("this network"), multicast 224.0.0.0/4 and the reserved 240.0.0.0/4 that
// ends with the broadcast address 255.255.255.255.
bool CanBeGameServer(const ServerEndpoint& endpoint);

// "a.b.c.d", each octet in decimal.
std::string DottedAddress(const ServerEndpoint& endpoint);
// The endpoint of a dotted IPv4 address and a decimal port text ("1.2.3.4", "27017"); nullopt
// when either is not one (a host name, a blank, a port above 65535).
std::optional<ServerEndpoint> ParseEndpoint(std::string_view address, std::string_view port);

// v (0 to 255) in upper-case hexadecimal, always two digits.
std::string HexByte(std::uint8_t v);
// The text cut into pairs of characters from the right, the pairs in reverse order ("6989"
// becomes "8969"). A text of odd length keeps its leftmost single character as the last piece.
std::string SwapHexPairs(std::string_view text);
// The record as 12 upper-case hexadecimal digits in file order (040302018969 for 1.2.3.4 port
// 27017); two records are the same server exactly when their keys are equal.
std::string EndpointKey(const ServerEndpoint& endpoint);
// The key of an address and port given as text; nullopt when they name no IPv4 endpoint.
std::optional<std::string> EndpointKey(std::string_view address, std::string_view port);

}  // namespace zembrock
