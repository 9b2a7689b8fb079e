#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zembrock::test {

// The header fields of a status reply as a game server lays them out.
struct ReplyHeader {
    std::uint8_t clients = 0;
    std::uint8_t maxClients = 0;
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};  // dotted order
    std::uint16_t port = 27017;
    std::uint16_t secondPort = 27016;
};

// A reply datagram: the 82-byte header, the strings each followed by one 00 byte, then 00 bytes
// up to `minSize` (the last one being the terminating byte).
inline std::string StatusReplyBytes(const ReplyHeader& header, const std::vector<std::string>& strings,
                                    std::size_t minSize = 151) {
    std::string bytes(82, '\x11');  // bytes the reader must not look at
    bytes[8] = static_cast<char>(header.clients);
    bytes[12] = static_cast<char>(header.maxClients);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[40 - i] = static_cast<char>(header.address[i]);
    }
    bytes[41] = static_cast<char>(header.secondPort & 0xFFU);
    bytes[42] = static_cast<char>(header.secondPort >> 8U);
    bytes[43] = static_cast<char>(header.port & 0xFFU);
    bytes[44] = static_cast<char>(header.port >> 8U);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i > 0) {
            bytes += '\0';
        }
        bytes += strings[i];
    }
    bytes += '\0';
    if (bytes.size() < minSize) {
        bytes.append(minSize - bytes.size(), '\0');
    }
    return bytes;
}

// The four strings of an ordinary reply.
inline std::vector<std::string> ReplyStrings(const std::string& mapName, const std::string& hostName,
                                             const std::string& statusText) {
    return {mapName, hostName, "unused", statusText};
}

}  // namespace zembrock::test
