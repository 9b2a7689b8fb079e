#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin_browser/swarm.h"

namespace zembrock::standin {

inline constexpr std::uint16_t kDefaultMasterPort = 27017;

// What the command line asks of the stand-in master server and swarm.
struct BrowserOptions {
    bool help = false;
    bool master = true;
    bool swarm = true;
    std::array<std::uint8_t, 4> masterAddress{127, 0, 0, 1};
    std::uint16_t masterPort = kDefaultMasterPort;
    bool masterPortGiven = false;
    std::string masterListFile;  // "a.b.c.d:port" lines; empty: the swarm's servers
    std::size_t masterPieces = 1;
    std::uint32_t masterPauseMs = 50;
    bool masterCloseWithoutAnswer = false;
    ListFaults listFaults;
    SwarmLayout layout;
    bool basePortGiven = false;  // --base-port, which is then kept even when taken (but for 0)
    std::string manifestFile;
    std::string gameFolder;  // where dw/Favorities.slist and dw/History.slist are written
    std::size_t favourites = 6;
    std::size_t history = 10;
    std::uint32_t exitAfterMs = 0;  // 0: until SIGINT or SIGTERM
    bool control = false;           // control lines on standard input
};

// The options of a command line whose first argument is the program; an error text when an
// argument is unknown, lacks its value or has a value out of range.
struct ParsedOptions {
    std::optional<BrowserOptions> options;
    std::string error;
};
ParsedOptions ParseBrowserOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string BrowserUsage();

// "a.b.c.d" in dotted order; nullopt when it is not four numbers of 0 to 255.
std::optional<std::array<std::uint8_t, 4>> ParseAddress(const std::string& text);
// The servers of a list file: one "a.b.c.d:port" a line; blank lines and lines starting with
// "#" are skipped. An error text names the first line that is neither.
struct ParsedList {
    std::vector<Endpoint> servers;
    std::string error;
};
ParsedList ParseServerList(const std::string& text);

}  // namespace zembrock::standin
