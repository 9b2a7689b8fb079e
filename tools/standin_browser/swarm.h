#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "status_reply/status_reply_bytes.h"

namespace zembrock::standin {

// The 15 bytes a game server answers: "LOOP", 02, "getstatus", 00.
inline constexpr std::string_view kStatusQuery{"LOOP\x02getstatus\0", 15};
// The 8 bytes a master server answers with its list: "EKOC", 7F 01 04 01.
inline constexpr std::string_view kListRequest{"EKOC\x7F\x01\x04\x01", 8};
// Where a reply repeats the server's address, which no client reads (status_reply_bytes.h has
// the fields a client reads).
inline constexpr std::size_t kReplyOtherAddressOffset = 33;
// The largest UDP payload over IPv4: 65535 less the IP and UDP headers.
inline constexpr std::size_t kLargestDatagram = 65507;

// An IPv4 address in dotted order (element 0 is the first octet) with a port.
struct Endpoint {
    std::array<std::uint8_t, 4> address{};
    std::uint16_t port = 0;

    bool operator==(const Endpoint&) const = default;
    auto operator<=>(const Endpoint&) const = default;
};

// The server every reply that claims another server's address names: one public address (of the
// documentation range), the same for all of them.
inline constexpr Endpoint kClaimedEndpoint{{198, 51, 100, 7}, 27017};

std::string DottedAddress(const Endpoint& endpoint);
// "a.b.c.d:port".
std::string EndpointText(const Endpoint& endpoint);
// The 6-byte record of the master list and the favourites files: the address last octet first,
// then the port little-endian.
std::string EndpointRecord(const Endpoint& endpoint);

// How a server of the swarm treats a status query.
enum class Behaviour : std::uint8_t { Normal, Silent, Hostile };

// The ways a hostile server's reply departs from what a client expects; every hostile server
// has one of them, in this order round the hostile servers.
enum class Hostility : std::uint8_t {
    Short,             // fewer than 151 bytes
    MissingStrings,    // one to three strings instead of four
    EmptyStatus,       // the status text is empty
    ShortPlayerLines,  // player lines of fewer than three parts
    ExtraPlayerLines,  // more player lines than the clients in the header
    HighBytes,         // bytes 0x80 to 0xFF in the names and values
    Largest,           // the largest datagram a server can send
    BadNumbers,        // info values that are no numbers or out of range, a key without a value
    ClaimsOther,       // a well-formed reply that claims kClaimedEndpoint as its own address
    RandomBytes,       // random bytes of a readable length, counts and strings whatever they are
};
inline constexpr std::size_t kHostilityCount = 10;

std::string_view BehaviourName(Behaviour behaviour, Hostility hostility);

// One player line of the status text.
struct SwarmPlayer {
    int score = 0;
    int ping = 0;
    std::string name;
};

// One stand-in game server: where it listens, what its reply says and how it behaves.
struct SwarmServer {
    Endpoint endpoint;
    std::uint16_t secondPort = 0;
    Behaviour behaviour = Behaviour::Normal;
    Hostility hostility = Hostility::Short;
    std::uint32_t delayMs = 0;  // from the query's arrival to the reply
    std::uint8_t clients = 0;
    std::uint8_t maxClients = 0;
    std::string mapName;
    std::string hostName;
    std::string gameType;
    bool password = false;
    bool modded = false;
    bool hardcore = false;
    int privateClients = 0;
    std::vector<SwarmPlayer> players;
    std::string reply;  // the whole datagram; empty for a silent server
};

// What the swarm is made of. The servers lie on consecutive addresses from `firstAddress`
// (skipping last octets 0 and 255), `portsPerAddress` servers on each, on consecutive ports
// from `firstPort`.
struct SwarmLayout {
    std::size_t servers = 100;
    Endpoint first{{127, 1, 0, 1}, 27017};
    std::size_t portsPerAddress = 2;
    std::uint32_t delayMs = 0;
    std::uint32_t jitterMs = 0;  // each server adds its own fixed 0..jitterMs to the delay
    double silentPercent = 5;
    double hostilePercent = 5;
    std::uint64_t seed = 1;
};

// The endpoints of the layout in order; empty when they would leave 127.0.0.0/8 or run past
// port 65535.
std::vector<Endpoint> SwarmEndpoints(const SwarmLayout& layout);

// The servers of the layout, each with its reply built. The same layout always gives the same
// servers; a server's content depends on the seed and its position, not on the swarm's size.
std::vector<SwarmServer> BuildSwarm(const SwarmLayout& layout);

// The reply datagram a server sends for its content and behaviour.
std::string StatusReply(SwarmServer server, std::size_t hostileIndex);

// A normal server with `clients` clients from now on: its first players stay, newcomers named
// "Newcomer1", "Newcomer2"... fill the rest, and its reply is built again. False, and nothing
// changed, for a silent or hostile server.
bool SetClients(SwarmServer& server, std::uint8_t clients);

// A control line ("set-clients a.b.c.d:port N") applied to the servers: the line to answer with,
// "ok " or "error " and what was done or what is wrong.
std::string ApplyControlLine(std::vector<SwarmServer>& servers, std::string_view line);

// How the master deviates from an honest list.
struct ListFaults {
    bool countGiven = false;
    bool countRelative = false;
    std::int64_t count = 0;        // the announced count, or the difference to the real one
    std::size_t cutLastBytes = 0;  // bytes dropped from the end of the last record (0 to 5)
};

// The master's reply: the announced count, little-endian, and the records.
std::string ListReply(const std::vector<Endpoint>& servers, const ListFaults& faults);

// Cuts `bytes` into at most `pieces` consecutive pieces of nearly equal size (none empty).
std::vector<std::string> SplitPieces(const std::string& bytes, std::size_t pieces);

// The content of a favourites or history file holding `servers`.
std::string SavedListFile(const std::vector<Endpoint>& servers);

// One line describing a server for the manifest: endpoint, behaviour, delay, counts, map, type,
// flags and, last, the host name.
std::string ManifestLine(const SwarmServer& server);

}  // namespace zembrock::standin
