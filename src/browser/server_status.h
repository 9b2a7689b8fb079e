#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrock {

// The 15 bytes of the status query: "LOOP", 02, "getstatus", 00.
inline constexpr std::string_view kStatusQueryDatagram{"LOOP\x02getstatus\0", 15};

// A reply shorter than this holds no status and is dropped.
inline constexpr std::size_t kStatusReplyMinSize = 151;

// What one status reply tells about a game server. Every field starts empty or 0 and keeps
// that value when the reply does not carry it in a readable form.
struct ServerStatus {
    std::int32_t ping = 0;  // ms between the query and the reply
    std::int16_t clients = 0;
    std::int16_t maxClients = 0;
    // The server's dotted IPv4 address and the port that answers status queries: as the reply
    // claims them when parsed, replaced by the server queried once the reply is taken as the
    // answer of a query slot.
    std::string address;
    std::uint16_t port = 0;
    std::uint16_t secondPort = 0;
    std::string mapName;           // the map code, such as mp_dome
    std::string hostName;          // with its colour codes
    std::string statusText;        // the info line, then one line per player
    std::int32_t playerLines = 0;  // never negative
    std::int16_t password = 0;
    std::int16_t modded = 0;
    std::int16_t privateClientsForClients = 0;
    std::int16_t clientConsole = 0;
    std::int16_t friendlyFire = 0;
    std::int16_t privateClients = 0;
    std::string version;
    std::int16_t floodProtect = 0;
    std::string voice;
    std::int16_t hardcore = 0;
    std::string gameTypeName;  // the readable game-type name of g_gametype
    std::int16_t killCam = 0;

    bool operator==(const ServerStatus&) const = default;
};

// The status in a reply datagram received `ping` ms after its query; nullopt when the datagram
// is shorter than kStatusReplyMinSize. Any other content gives a record: whatever is missing or
// unreadable stays empty or 0.
std::optional<ServerStatus> ParseStatusReply(std::string_view datagram, std::int32_t ping);

// One player of a status text, as the status view's player table shows it.
struct StatusPlayer {
    std::string name;  // without any double-quote character
    std::string score;
    std::string ping;

    bool operator==(const StatusPlayer&) const = default;
};

// The players of the lines after the info line, in order. A line that does not have the three
// parts score, ping and name gives no player.
std::vector<StatusPlayer> StatusPlayers(std::string_view statusText);

// A whole number of the info string ("1", "-3", " 12 "), or nullopt when the text is not one or
// lies outside the 16-bit range.
std::optional<std::int16_t> InfoNumber(std::string_view text);

}  // namespace zembrock
