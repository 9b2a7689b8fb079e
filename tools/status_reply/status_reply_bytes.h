#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zembrock {

// Where a status reply's fields lie; the bytes between them are not read by a client.
inline constexpr std::size_t kReplyClientsOffset = 8;
inline constexpr std::size_t kReplyMaxClientsOffset = 12;
inline constexpr std::size_t kReplyAddressOffset = 37;  // last octet first, up to offset 40
inline constexpr std::size_t kReplySecondPortOffset = 41;
inline constexpr std::size_t kReplyPortOffset = 43;
inline constexpr std::size_t kReplyStringsOffset = 82;
// A client drops a shorter reply.
inline constexpr std::size_t kReplyMinSize = 151;

// The header fields of a status reply as a game server lays them out.
struct ReplyHeader {
    std::uint8_t clients = 0;
    std::uint8_t maxClients = 0;
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};  // dotted order
    std::uint16_t port = 27017;
    std::uint16_t secondPort = 27016;
};

// Writes the fields into the first kReplyStringsOffset bytes of `bytes`, which must be at least
// that long; the other bytes stay as they are.
inline void WriteReplyHeader(std::string& bytes, const ReplyHeader& header) {
    bytes[kReplyClientsOffset] = static_cast<char>(header.clients);
    bytes[kReplyMaxClientsOffset] = static_cast<char>(header.maxClients);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[kReplyAddressOffset + 3 - i] = static_cast<char>(header.address[i]);
    }
    bytes[kReplySecondPortOffset] = static_cast<char>(header.secondPort & 0xFFU);
    bytes[kReplySecondPortOffset + 1] = static_cast<char>(header.secondPort >> 8U);
    bytes[kReplyPortOffset] = static_cast<char>(header.port & 0xFFU);
    bytes[kReplyPortOffset + 1] = static_cast<char>(header.port >> 8U);
}

// The header bytes, the strings each followed by one 00 byte, then 00 bytes up to `minSize`
// (the last one being the terminating byte).
inline std::string AssembleStatusReply(std::string header, const std::vector<std::string>& strings,
                                       std::size_t minSize = kReplyMinSize) {
    std::string bytes = std::move(header);
    for (const std::string& text : strings) {
        bytes += text;
        bytes += '\0';
    }
    if (strings.empty()) {
        bytes += '\0';
    }
    if (bytes.size() < minSize) {
        bytes.append(minSize - bytes.size(), '\0');
    }
    return bytes;
}

// A whole reply datagram. The header bytes a client does not read hold 11 (hex), so that a
// reader looking at the wrong offset finds no plausible number there.
inline std::string StatusReplyBytes(const ReplyHeader& header, const std::vector<std::string>& strings,
                                    std::size_t minSize = kReplyMinSize) {
    std::string bytes(kReplyStringsOffset, '\x11');
    WriteReplyHeader(bytes, header);
    return AssembleStatusReply(std::move(bytes), strings, minSize);
}

}  // namespace zembrock
