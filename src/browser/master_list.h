#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/server_endpoint.h"

namespace zembrock {

// The 8 bytes that ask the master server for its list: "EKOC", 7F 01 04 01.
inline constexpr std::string_view kListRequest{"EKOC\x7F\x01\x04\x01", 8};
inline constexpr std::uint16_t kMasterServerPort = 27017;
// The most servers taken from one list: a master announcing more cannot make the program hold
// more than this many records.
inline constexpr std::uint32_t kMaxListedServers = 1'000'000;

// Assembles the master's list, a 4-byte little-endian count followed by one 6-byte endpoint
// record per server, from the pieces the connection delivers. The list is complete when its
// count's records arrived; bytes beyond them are no part of it. It promises never to give a
// record that did not arrive whole, nor the same server twice, nor one that cannot be a game
// server (CanBeGameServer).
class MasterListAssembler {
public:
    // Forgets everything for a new list.
    void Reset();
    // The next piece of the stream; ignored once the list is complete.
    void Append(std::string_view piece);

    // True before the first byte of the list.
    bool Empty() const { return m_bytes.empty(); }
    // The announced count, once its 4 bytes arrived.
    std::optional<std::uint32_t> Count() const;
    // True when every announced record arrived (or the most that are taken).
    bool Complete() const;
    // The servers of the records that arrived whole, in list order, a repeated one only the first
    // time and those that cannot be game servers not at all; at most the announced count.
    std::vector<ServerEndpoint> Servers() const;

private:
    std::size_t ExpectedSize() const;

    std::string m_bytes;
};

}  // namespace zembrock
