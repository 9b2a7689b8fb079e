#include "standin_browser/swarm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>

namespace zembrock::standin {
namespace {

// A small generator whose output is the same with every compiler and library (splitmix64).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        m_state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }
    // 0 to bound - 1 (0 for a bound of 0).
    std::uint32_t Below(std::uint32_t bound) {
        return bound == 0 ? 0 : static_cast<std::uint32_t>(Next() % bound);
    }
    int Between(int low, int high) {
        return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
    }
    bool Percent(std::uint32_t percent) { return Below(100) < percent; }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& table) {
        return table[Below(static_cast<std::uint32_t>(N))];
    }

private:
    std::uint64_t m_state;
};

// Map codes of the game (most of them in the catalogue, a few from map packs it does not name).
constexpr std::array<std::string_view, 16> kMaps = {
    "mp_alpha",     "mp_bravo",   "mp_dome",   "mp_exchange",    "mp_hardhat", "mp_lambeth",
    "mp_mogadishu", "mp_paris",   "mp_plaza2", "mp_radar",       "mp_dome",    "mp_lambeth",
    "mp_seatown",   "mp_village", "mp_carbon", "mp_underground",
};
// Game-type codes: mostly the catalogue's, with team deathmatch the most common, and one that
// only a mod knows.
constexpr std::array<std::string_view, 20> kGameTypes = {
    "war",    "war",  "war",  "dom", "dom", "ctf", "grnd", "dm",    "gun", "koth",
    "infect", "jugg", "conf", "oic", "sab", "sd",  "tdef", "tjugg", "dd",  "zombies",
};
constexpr std::array<std::string_view, 8> kTags = {"[EU]", "[US]", "[RU]", "[AU]",
                                                   "[DE]", "[FR]", "|ZB|", "=GR="};
constexpr std::array<std::string_view, 16> kFirstWords = {
    "Night",    "Iron",   "Old", "Sniper", "Hardcore", "Friendly", "Rusty",  "Tactical",
    "Midnight", "Silent", "Red", "Noob",   "Black",    "Zembrock", "Golden", "Lone",
};
constexpr std::array<std::string_view, 16> kSecondWords = {
    "Ops",    "Wolves",  "School", "Only",  "Heroes", "Fire", "Bullets", "Squad",
    "Ravens", "Warfare", "Army",   "Arena", "Legion", "Base", "Outpost", "Snipers",
};
constexpr std::array<std::string_view, 24> kPlayerNames = {
    "Viper",   "^1Red^7Baron",   "xX_Sniper_Xx", "Ghost",           "Soap",       "Price",
    "Mad Dog", "^3Lucky ^7Luke", "Kowalski",     "Nikolai",         "[ZB]Hunter", "^5Blue^7Fox",
    "Yuri",    "Sandman",        "Truck",        "Grinch",          "^2Toxic",    "The Doc",
    "Rook",    "Frost",          "Kamarov",      "^6Pink ^7Panzer", "Wallcroft",  "Makarov",
};
constexpr std::array<std::string_view, 3> kVersions = {"1.4.382", "1.9.461", "1.4.382"};
constexpr std::array<std::string_view, 4> kVoices = {"1", "0", "yes", "no"};
constexpr std::array<std::uint8_t, 6> kMaxClients = {8, 12, 16, 18, 18, 24};

std::string Digit(std::uint32_t value) {
    const auto digit = static_cast<char>('0' + value % 10);
    return {digit};
}

std::string HostName(Random& random, std::size_t position) {
    const std::string first{random.Pick(kFirstWords)};
    const std::string second{random.Pick(kSecondWords)};
    const std::string tag{random.Pick(kTags)};
    const std::uint32_t colour = 1 + random.Below(6);
    switch (random.Below(20)) {
        case 0:
            return "";  // the list shows the address instead
        case 1:
            return "^" + Digit(colour) + "^7";  // nothing but colour codes
        case 2:
        case 3:
        case 4:
        case 5:
            return tag + " " + first + " " + second;
        case 6:
        case 7:
        case 8:
            return "^" + Digit(colour) + tag + " ^7" + first + " " + second + " #" + std::to_string(position);
        default:
            return "^" + Digit(colour) + first + " ^7" + second;
    }
}

std::vector<SwarmPlayer> Players(Random& random, std::size_t count) {
    std::vector<SwarmPlayer> players;
    players.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name{random.Pick(kPlayerNames)};
        if (random.Percent(40)) {
            name += std::to_string(random.Below(100));
        }
        if (random.Percent(3)) {
            name = std::string("The \"").append(name).append("\"");  // a quote inside the quoted name
        }
        players.push_back({random.Between(0, 4000), random.Between(15, 250), name});
    }
    return players;
}

std::string PlayerLine(const SwarmPlayer& player) {
    return std::to_string(player.score) + " " + std::to_string(player.ping) + " \"" + player.name + "\"\n";
}

std::string InfoString(const SwarmServer& server, Random& random) {
    const auto flag = [](bool value) { return value ? std::string("1") : std::string("0"); };
    std::string info;
    const auto add = [&info](std::string_view key, const std::string& value) {
        info += '\\';
        info += key;
        info += '\\';
        info += value;
    };
    add("g_gametype", server.gameType);
    add("gamename", "IW5");
    add("mapname", server.mapName);
    add("protocol", "19816");
    add("shortversion", std::string(random.Pick(kVersions)));
    add("sv_allowClientConsole", flag(random.Percent(30)));
    add("sv_floodProtect", flag(random.Percent(80)));
    add("sv_hostname", server.hostName);
    // The slot total counts the private slots too: never what the header's maximum says.
    add("sv_maxclients", std::to_string(server.maxClients + server.privateClients));
    add("sv_privateClients", std::to_string(server.privateClients));
    add("sv_privateClientsForClients", flag(random.Percent(20)));
    add("sv_pure", "1");
    add("sv_voice", std::string(random.Pick(kVoices)));
    add("g_hardcore", flag(server.hardcore));
    add("scr_team_fftype", std::to_string(random.Below(4)));
    add("scr_game_allowkillcam", flag(random.Percent(75)));
    add("pswrd", flag(server.password));
    add("mod", flag(server.modded));
    return info;
}

// Header bytes the client does not read hold noise, so that a reader looking at the wrong
// offset sees nonsense rather than a plausible number.
std::string Header(const SwarmServer& server, std::uint64_t noiseSeed) {
    Random noise(noiseSeed);
    std::string header(kReplyStringsOffset, '\0');
    for (char& byte : header) {
        byte = static_cast<char>(noise.Below(256));
    }
    WriteReplyHeader(header, {server.clients, server.maxClients, server.endpoint.address,
                              server.endpoint.port, server.secondPort});
    for (std::size_t i = 0; i < 4; ++i) {
        header[kReplyOtherAddressOffset + 3 - i] = static_cast<char>(server.endpoint.address.at(i));
    }
    return header;
}

std::size_t AssembledSize(const std::string& header, const std::vector<std::string>& strings) {
    std::size_t size = header.size();
    for (const std::string& text : strings) {
        size += text.size() + 1;
    }
    return size;
}

std::uint64_t ServerSeed(std::uint64_t seed, std::size_t position) {
    Random mix(seed ^ (0xA0761D6478BD642FULL * (position + 1)));
    return mix.Next();
}

}  // namespace

std::string DottedAddress(const Endpoint& endpoint) {
    const auto& a = endpoint.address;
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

std::string EndpointText(const Endpoint& endpoint) {
    return DottedAddress(endpoint) + ":" + std::to_string(endpoint.port);
}

std::string EndpointRecord(const Endpoint& endpoint) {
    const auto& a = endpoint.address;
    return {static_cast<char>(a[3]),
            static_cast<char>(a[2]),
            static_cast<char>(a[1]),
            static_cast<char>(a[0]),
            static_cast<char>(endpoint.port & 0xFFU),
            static_cast<char>(endpoint.port >> 8U)};
}

std::string_view BehaviourName(Behaviour behaviour, Hostility hostility) {
    if (behaviour == Behaviour::Normal) {
        return "normal";
    }
    if (behaviour == Behaviour::Silent) {
        return "silent";
    }
    static constexpr std::array<std::string_view, kHostilityCount> kNames = {
        "hostile-short",
        "hostile-missing-strings",
        "hostile-empty-status",
        "hostile-short-player-lines",
        "hostile-extra-player-lines",
        "hostile-high-bytes",
        "hostile-largest",
        "hostile-bad-numbers",
        "hostile-claims-other",
        "hostile-random-bytes",
    };
    return kNames.at(static_cast<std::size_t>(hostility));
}

std::vector<Endpoint> SwarmEndpoints(const SwarmLayout& layout) {
    std::vector<Endpoint> endpoints;
    if (layout.portsPerAddress == 0 || layout.first.address[0] != 127) {
        return endpoints;
    }
    if (layout.first.port + std::min(layout.portsPerAddress, layout.servers) - 1 > 0xFFFF) {
        return endpoints;
    }
    std::uint32_t address = (std::uint32_t{layout.first.address[0]} << 24U) |
                            (std::uint32_t{layout.first.address[1]} << 16U) |
                            (std::uint32_t{layout.first.address[2]} << 8U) | layout.first.address[3];
    endpoints.reserve(layout.servers);
    std::size_t onAddress = 0;
    for (std::size_t i = 0; i < layout.servers; ++i) {
        if (onAddress == layout.portsPerAddress) {
            onAddress = 0;
            ++address;
        }
        // Skip the last octets 0 and 255; the whole range must stay on loopback, short of the
        // range's broadcast address.
        while ((address & 0xFFU) == 0 || (address & 0xFFU) == 0xFF) {
            ++address;
        }
        if ((address >> 24U) != 127) {
            return {};
        }
        Endpoint endpoint;
        for (std::size_t octet = 0; octet < 4; ++octet) {
            endpoint.address.at(octet) = static_cast<std::uint8_t>(address >> (24U - 8U * octet));
        }
        endpoint.port = static_cast<std::uint16_t>(layout.first.port + onAddress);
        endpoints.push_back(endpoint);
        ++onAddress;
    }
    return endpoints;
}

std::vector<SwarmServer> BuildSwarm(const SwarmLayout& layout) {
    const std::vector<Endpoint> endpoints = SwarmEndpoints(layout);
    const std::size_t count = endpoints.size();

    // The silent and hostile servers: exact shares, at places the seed chooses.
    const auto share = [count](double percent) {
        const double clamped = std::clamp(percent, 0.0, 100.0);
        return static_cast<std::size_t>(std::lround(static_cast<double>(count) * clamped / 100.0));
    };
    const std::size_t silent = share(layout.silentPercent);
    const std::size_t hostile = std::min(share(layout.hostilePercent), count - silent);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    Random shuffle(layout.seed * 0x2545F4914F6CDD1DULL + 7);
    for (std::size_t i = count; i > 1; --i) {
        std::swap(order[i - 1], order[shuffle.Below(static_cast<std::uint32_t>(i))]);
    }
    std::vector<Behaviour> behaviours(count, Behaviour::Normal);
    std::vector<std::size_t> hostileIndex(count, 0);
    for (std::size_t i = 0; i < silent; ++i) {
        behaviours[order[i]] = Behaviour::Silent;
    }
    // Hostile servers take the kinds of fault in turn, by their place in the swarm.
    std::vector<std::size_t> hostiles(order.begin() + static_cast<std::ptrdiff_t>(silent),
                                      order.begin() + static_cast<std::ptrdiff_t>(silent + hostile));
    std::sort(hostiles.begin(), hostiles.end());
    for (std::size_t i = 0; i < hostiles.size(); ++i) {
        behaviours[hostiles[i]] = Behaviour::Hostile;
        hostileIndex[hostiles[i]] = i;
    }

    std::vector<SwarmServer> servers;
    servers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Random random(ServerSeed(layout.seed, i));
        SwarmServer server;
        server.endpoint = endpoints[i];
        server.secondPort = static_cast<std::uint16_t>(server.endpoint.port - 1);
        server.behaviour = behaviours[i];
        server.hostility = static_cast<Hostility>(hostileIndex[i] % kHostilityCount);
        // The delay has its own draw, so that the content stays the same whatever the timing.
        Random timing(ServerSeed(~layout.seed, i));
        server.delayMs = layout.delayMs + timing.Below(layout.jitterMs + 1);
        server.maxClients = random.Pick(kMaxClients);
        const std::uint32_t fill = random.Below(100);
        if (fill < 15) {
            server.clients = 0;
        } else if (fill < 25) {
            server.clients = server.maxClients;
        } else {
            server.clients = static_cast<std::uint8_t>(1 + random.Below(server.maxClients - 1U));
        }
        server.mapName = std::string(random.Pick(kMaps));
        server.gameType = std::string(random.Pick(kGameTypes));
        server.hostName = HostName(random, i);
        server.password = random.Percent(20);
        server.modded = random.Percent(30) || server.gameType == "zombies";
        server.hardcore = random.Percent(25);
        server.privateClients = static_cast<int>(random.Below(5));
        server.players = Players(random, server.clients);
        if (server.behaviour != Behaviour::Silent) {
            server.reply = StatusReply(server, hostileIndex[i]);
        }
        servers.push_back(std::move(server));
    }
    return servers;
}

std::string StatusReply(SwarmServer server, std::size_t hostileIndex) {
    const std::uint64_t noiseSeed =
        (std::uint64_t{server.endpoint.port} << 32U) | (std::uint64_t{server.endpoint.address[1]} << 16U) |
        (std::uint64_t{server.endpoint.address[2]} << 8U) | server.endpoint.address[3];
    Random random(ServerSeed(noiseSeed, hostileIndex));
    const bool hostile = server.behaviour == Behaviour::Hostile;
    const Hostility fault = server.hostility;

    std::vector<std::string> playerLines;
    for (const SwarmPlayer& player : server.players) {
        playerLines.push_back(PlayerLine(player));
    }
    if (hostile && fault == Hostility::ShortPlayerLines) {
        playerLines = {"12\n", "7 48\n", "\n", "3 40 \"Whole Line\"\n", "lonely\n", "0 \"NoPing\"\n"};
        server.clients =
            static_cast<std::uint8_t>(std::min<std::size_t>(playerLines.size(), server.maxClients));
    }
    if (hostile && fault == Hostility::ExtraPlayerLines) {
        // Two clients in twelve lines, or none in more lines than the server has slots.
        const bool none = hostileIndex / kHostilityCount % 2 == 1;
        server.clients = none ? 0 : 2;
        playerLines.clear();
        for (const SwarmPlayer& player : Players(random, none ? server.maxClients + 6U : 12U)) {
            playerLines.push_back(PlayerLine(player));
        }
    }
    if (hostile && fault == Hostility::HighBytes) {
        server.hostName = "^1\xC9lite \x80\x81\x9F ^7S\xE9rveur \xFF\xFE\xA0\xAE";
        playerLines = {"10 50 \"J\xFCrgen \xDF\"\n", "3 70 \"\x80\x90\xA0\xB0\xC0\xD0\xE0\xF0\xFF\"\n"};
        server.clients = 2;
    }
    if (hostile && fault == Hostility::Largest) {
        server.clients = server.maxClients;
    }

    std::string info = InfoString(server, random);
    if (hostile && fault == Hostility::HighBytes) {
        info += "\\sv_voice\\\xE9t\xE9\\shortversion\\1.4\xA7";
    }
    if (hostile && fault == Hostility::BadNumbers) {
        info =
            "\\g_gametype\\war\\pswrd\\yes\\mod\\-1\\g_hardcore\\99999\\sv_privateClients\\\\sv_"
            "floodProtect\\1x"
            "\\scr_game_allowkillcam\\ 1 \\sv_voice\\\\scr_team_fftype\\0x1\\sv_allowClientConsole\\+-1\\mod";
        if (hostileIndex / kHostilityCount % 2 == 1) {
            info.erase(0, 1);  // no backslash in front
        }
    }
    std::string statusText = info + "\n";
    for (const std::string& line : playerLines) {
        statusText += line;
    }
    if (hostile && fault == Hostility::EmptyStatus) {
        statusText.clear();
    }

    if (hostile && fault == Hostility::ClaimsOther) {
        server.endpoint = kClaimedEndpoint;
        server.secondPort = static_cast<std::uint16_t>(kClaimedEndpoint.port - 1);
    }
    if (hostile && fault == Hostility::RandomBytes) {
        constexpr std::uint32_t kMoreBytes = 1200;
        std::string bytes(kReplyMinSize + random.Below(kMoreBytes), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random.Below(256));
        }
        return bytes;
    }
    const std::string header = Header(server, noiseSeed);
    std::vector<std::string> strings = {server.mapName, server.hostName, server.gameType, statusText};
    if (hostile && fault == Hostility::MissingStrings) {
        // One to three strings, the last one long enough that no padding adds empty strings.
        strings.resize(1 + hostileIndex / kHostilityCount % 3);
        std::string& last = strings.back();
        while (AssembledSize(header, strings) < kReplyMinSize + 20) {
            last += " - missing the rest";
        }
    }
    if (hostile && fault == Hostility::Largest) {
        // Player lines up to the largest datagram, the last name stretched to fill it exactly.
        std::string& text = strings.back();
        std::size_t size = AssembledSize(header, strings);
        std::size_t number = 0;
        std::string line;
        while (true) {
            line = std::to_string(number % 100) + " 999 \"Filler" + std::to_string(number) + "\"\n";
            if (size + line.size() > kLargestDatagram) {
                break;
            }
            text += line;
            size += line.size();
            ++number;
        }
        const std::size_t missing = kLargestDatagram - size;
        text.insert(text.size() - 2, missing, 'x');  // inside the last name's quotes
    }
    std::string reply = AssembleStatusReply(header, strings);
    if (hostile && fault == Hostility::Short) {
        static constexpr std::array<std::size_t, 4> kLengths = {kReplyMinSize - 1, kReplyStringsOffset, 15,
                                                                0};
        reply.resize(kLengths.at(hostileIndex / kHostilityCount % kLengths.size()));
    }
    return reply;
}

bool SetClients(SwarmServer& server, std::uint8_t clients) {
    if (server.behaviour != Behaviour::Normal) {
        return false;
    }
    server.clients = clients;
    for (std::size_t newcomer = 1; server.players.size() < clients; ++newcomer) {
        server.players.push_back({0, 50, "Newcomer" + std::to_string(newcomer)});
    }
    server.players.resize(clients);
    // A normal server's reply draws its noise with the index 0, as when the swarm was built.
    server.reply = StatusReply(server, 0);
    return true;
}

std::string ApplyControlLine(std::vector<SwarmServer>& servers, std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string command;
    std::string endpoint;
    unsigned long clients = 0;
    if (!(words >> command >> endpoint >> clients) || command != "set-clients" || clients > 255) {
        return "error not a control line: " + std::string(line);
    }
    const auto server = std::find_if(servers.begin(), servers.end(), [&endpoint](const SwarmServer& s) {
        return EndpointText(s.endpoint) == endpoint;
    });
    if (server == servers.end()) {
        return "error no server " + endpoint;
    }
    if (!SetClients(*server, static_cast<std::uint8_t>(clients))) {
        return "error not a normal server " + endpoint;
    }
    return "ok set-clients " + endpoint + " " + std::to_string(clients);
}

std::string ListReply(const std::vector<Endpoint>& servers, const ListFaults& faults) {
    auto count = static_cast<std::int64_t>(servers.size());
    if (faults.countGiven) {
        count = faults.countRelative ? count + faults.count : faults.count;
    }
    const auto announced = static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, 0xFFFFFFFFLL));
    std::string bytes;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes += static_cast<char>((announced >> (8U * i)) & 0xFFU);
    }
    for (const Endpoint& server : servers) {
        bytes += EndpointRecord(server);
    }
    if (!servers.empty()) {
        bytes.resize(bytes.size() - std::min<std::size_t>(faults.cutLastBytes, 5));
    }
    return bytes;
}

std::vector<std::string> SplitPieces(const std::string& bytes, std::size_t pieces) {
    std::vector<std::string> result;
    pieces = std::clamp<std::size_t>(pieces, 1, std::max<std::size_t>(bytes.size(), 1));
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t end = bytes.size() * (i + 1) / pieces;
        result.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return result;
}

std::string SavedListFile(const std::vector<Endpoint>& servers) {
    return ListReply(servers, ListFaults{});
}

std::string ManifestLine(const SwarmServer& server) {
    return EndpointText(server.endpoint) + " " +
           std::string(BehaviourName(server.behaviour, server.hostility)) +
           " delay=" + std::to_string(server.delayMs) + " clients=" + std::to_string(server.clients) +
           " max=" + std::to_string(server.maxClients) + " private=" + std::to_string(server.privateClients) +
           " map=" + server.mapName + " type=" + server.gameType +
           " password=" + (server.password ? "1" : "0") + " modded=" + (server.modded ? "1" : "0") +
           " hardcore=" + (server.hardcore ? "1" : "0") + " name=" + server.hostName;
}

}  // namespace zembrock::standin
