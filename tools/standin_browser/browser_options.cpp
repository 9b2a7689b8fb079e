#include "standin_browser/browser_options.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace zembrock::standin {
namespace {

template <typename T>
std::optional<T> Number(const std::string& text, T low, T high) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Percent(const std::string& text) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > 100) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> ParseAddress(const std::string& text) {
    std::array<std::uint8_t, 4> address{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = i < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos) {
            return std::nullopt;
        }
        const auto octet = Number<unsigned>(text.substr(start, dot - start), 0, 255);
        if (!octet) {
            return std::nullopt;
        }
        address.at(i) = static_cast<std::uint8_t>(*octet);
        start = dot + 1;
    }
    return address;
}

ParsedList ParseServerList(const std::string& text) {
    ParsedList list;
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t colon = line.find(':');
        const auto address = ParseAddress(line.substr(0, colon));
        const auto port =
            colon == std::string::npos
                ? std::nullopt
                : Number<unsigned>(line.substr(colon + 1), 0, std::numeric_limits<std::uint16_t>::max());
        if (!address || !port) {
            list.error = "line " + std::to_string(number) + " is not a.b.c.d:port: " + line;
            return list;
        }
        list.servers.push_back({*address, static_cast<std::uint16_t>(*port)});
    }
    return list;
}

std::string BrowserUsage() {
    return R"(Usage: standin_browser [options]
A stand-in master server (TCP) and a swarm of stand-in game servers (UDP) on loopback.
When everything listens, one line is printed on standard output:
  ready master=ADDRESS:PORT listed=L swarm=ADDRESS:PORT servers=N answering=A silent=S hostile=H
(master=none or swarm=none for a role that is off; L servers in the master's list, N game
servers running). It runs until SIGINT or SIGTERM, or --exit-after.

Roles:
  --no-master              no master server
  --no-swarm               no game servers (the master still lists the swarm's layout)
Master server:
  --master-address A       address to listen on (127.0.0.1)
  --master-port P          TCP port; 0 = any free port (27017; when left out and 27017
                           is taken, any free port)
  --master-list FILE       list these servers instead of the swarm's: one a.b.c.d:port a
                           line, blank lines and lines starting with # skipped
  --master-pieces N        send the list in N pieces (1)
  --master-pause MS        pause between two pieces (50)
  --master-close           close the connection on the request without answering
  --master-count N|+K|-K   announce N servers, or K more or fewer than it sends
  --master-cut-last B      drop the last B bytes (1 to 5) of the last record
Swarm of game servers:
  --servers N              number of servers (100)
  --base-address A         address of the first server, in 127.0.0.0/8 (127.1.0.1); the
                           next addresses follow, skipping last octets 0 and 255
  --base-port P            port of the first server on each address; 0 = ports the system
                           hands out (27017; when left out and a port is taken, others);
                           with --no-swarm only the master's list holds it (0 lists 27017)
  --ports-per-address K    servers on one address, on consecutive ports (2)
  --delay MS               time from a query to its reply (0)
  --jitter MS              each server adds its own fixed 0 to MS to the delay (0)
  --silent PERCENT         share of servers that never answer (5)
  --hostile PERCENT        share of servers whose replies are malformed (5): too short,
                           strings missing, empty status, short player lines, more player
                           lines than clients, bytes 0x80-0xFF, the largest datagram,
                           info values that are no numbers, another server's address
                           (198.51.100.7:27017), random bytes
  --seed S                 seed of the servers' content (1); the same seed, the same swarm
  --manifest FILE          write one line per server: address:port, behaviour, delay,
                           clients, maximum, private, map, type, flags, name=host name
Files for the game client:
  --game-folder DIR        write DIR/dw/Favorities.slist and DIR/dw/History.slist with
                           some of the swarm's servers
  --favourites N           servers in the favourites (6)
  --history N              servers in the history (10)
Other:
  --control                take control lines on standard input, each answered by a line
                           "ok ..." or "error ..." on standard output:
                             set-clients A.B.C.D:PORT N   that normal server now has N
                                                          clients (its first players kept,
                                                          newcomers added) and answers so
  --exit-after MS          end by itself after MS milliseconds (0 = never)
  --help                   this text
)";
}

ParsedOptions ParseBrowserOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    BrowserOptions options;
    const auto fail = [&parsed](const std::string& text) {
        parsed.error = text;
        return parsed;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--no-master") {
            options.master = false;
            continue;
        }
        if (name == "--no-swarm") {
            options.swarm = false;
            continue;
        }
        if (name == "--master-close") {
            options.masterCloseWithoutAnswer = true;
            continue;
        }
        if (name == "--control") {
            options.control = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return fail("unknown option or missing value: " + name);
        }
        const std::string& value = arguments[++i];
        const auto bad = [&] {
            return fail(std::string("bad value for ").append(name).append(": ").append(value));
        };
        const auto count = [&](std::uint64_t high) { return Number<std::uint64_t>(value, 0, high); };
        if (name == "--master-address" || name == "--base-address") {
            const auto address = ParseAddress(value);
            if (!address) {
                return bad();
            }
            (name == "--master-address" ? options.masterAddress : options.layout.first.address) = *address;
        } else if (name == "--master-port" || name == "--base-port") {
            const auto port = count(0xFFFF);
            if (!port) {
                return bad();
            }
            if (name == "--master-port") {
                options.masterPort = static_cast<std::uint16_t>(*port);
                options.masterPortGiven = true;
            } else {
                options.layout.first.port = static_cast<std::uint16_t>(*port);
                options.basePortGiven = true;
            }
        } else if (name == "--master-list") {
            options.masterListFile = value;
        } else if (name == "--master-pieces") {
            const auto pieces = count(1'000'000);
            if (!pieces || *pieces == 0) {
                return bad();
            }
            options.masterPieces = *pieces;
        } else if (name == "--master-pause") {
            const auto pause = count(600'000);
            if (!pause) {
                return bad();
            }
            options.masterPauseMs = static_cast<std::uint32_t>(*pause);
        } else if (name == "--master-count") {
            if (value.empty()) {
                return bad();
            }
            const bool relative = value.front() == '+' || value.front() == '-';
            const auto number = count(0xFFFFFFFF);
            const auto difference = relative ? Number<std::uint64_t>(value.substr(1), 0, 0xFFFFFFFF) : number;
            if (!difference) {
                return bad();
            }
            options.listFaults.countGiven = true;
            options.listFaults.countRelative = relative;
            options.listFaults.count =
                static_cast<std::int64_t>(*difference) * (value.front() == '-' ? -1 : 1);
        } else if (name == "--master-cut-last") {
            const auto bytes = count(5);
            if (!bytes || *bytes == 0) {
                return bad();
            }
            options.listFaults.cutLastBytes = *bytes;
        } else if (name == "--servers") {
            const auto servers = count(100'000);
            if (!servers) {
                return bad();
            }
            options.layout.servers = *servers;
        } else if (name == "--ports-per-address") {
            const auto ports = count(1000);
            if (!ports || *ports == 0) {
                return bad();
            }
            options.layout.portsPerAddress = *ports;
        } else if (name == "--delay" || name == "--jitter" || name == "--exit-after") {
            const auto ms = count(86'400'000);
            if (!ms) {
                return bad();
            }
            const auto value32 = static_cast<std::uint32_t>(*ms);
            (name == "--delay" ? options.layout.delayMs
                               : (name == "--jitter" ? options.layout.jitterMs : options.exitAfterMs)) =
                value32;
        } else if (name == "--silent" || name == "--hostile") {
            const auto percent = Percent(value);
            if (!percent) {
                return bad();
            }
            (name == "--silent" ? options.layout.silentPercent : options.layout.hostilePercent) = *percent;
        } else if (name == "--seed") {
            const auto seed = count(std::numeric_limits<std::uint64_t>::max());
            if (!seed) {
                return bad();
            }
            options.layout.seed = *seed;
        } else if (name == "--manifest") {
            options.manifestFile = value;
        } else if (name == "--game-folder") {
            options.gameFolder = value;
        } else if (name == "--favourites" || name == "--history") {
            const auto servers = count(100'000);
            if (!servers) {
                return bad();
            }
            (name == "--favourites" ? options.favourites : options.history) = *servers;
        } else {
            return fail("unknown option: " + name);
        }
    }
    if (options.layout.first.address[0] != 127) {
        return fail("the swarm must lie in 127.0.0.0/8");
    }
    if (options.layout.silentPercent + options.layout.hostilePercent > 100) {
        return fail("--silent and --hostile add up to more than 100");
    }
    parsed.options = options;
    return parsed;
}

}  // namespace zembrock::standin
