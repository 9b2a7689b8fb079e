#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser_settings.h"
#include "browser/query_slots.h"
#include "browser/server_status.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace zembrock {

// The servers the administrator watches: each is asked for its status on its own at an interval,
// and what changes between its replies is told (a free slot on a full server, a named player who
// joins, a server that stops answering and one that answers again). The list is kept in
// dw/Watched.lst below the program's folder, beside the favourites: one server a line,
// "address:port:secondPort" as the browser rows name it, then optionally "," and the name of a
// player to watch for.

inline constexpr const char* kWatchedServersFileName = "Watched.lst";
// A server counts as not answering once this many of its queries in a row went unanswered, so
// that one lost datagram is not taken for a server gone.
inline constexpr int kWatchMissesBeforeSilent = 2;

inline constexpr const char* kWatchCaption = "Watch";
inline constexpr const char* kStopWatchingCaption = "Stop watching";
inline constexpr const char* kWatchPlayerPrompt = "Player to watch for (leave empty for none):";
inline constexpr const char* kWatchWriteFailedText =
    "The list of watched servers dw/Watched.lst could not be written; it is left as it was.";

struct WatchedServer {
    std::string srvip;       // address:port:secondPort
    std::string playerName;  // empty: no player is watched for

    bool operator==(const WatchedServer&) const = default;
};

std::filesystem::path WatchedServersPath(const std::filesystem::path& programFolder);

// The servers of the file's text in order; a line that names no IPv4 address and port (with its
// second port) is skipped, as is a server already listed.
std::vector<WatchedServer> ParseWatchedServers(std::string_view text);
// The file's text: one line per server, each ended by CR LF.
std::string FormatWatchedServers(const std::vector<WatchedServer>& servers);

// "address:port" of a srvip "address:port:secondPort".
std::string_view SrvipEndpointText(std::string_view srvip);

// What the replies of one watched server told so far.
struct WatchState {
    bool answered = false;  // a reply came since the watch began
    std::string name;       // the last reply's host name without colour codes
    std::int32_t clients = 0;
    std::int32_t maxClients = 0;
    bool countsKnown = false;       // the last reply had counts that can be true
    std::set<std::string> players;  // the last reply's player names, folded, without colour codes
    int misses = 0;                 // queries in a row without a reply
    bool silentReported = false;    // "does not answer" was told and "answers again" was not
};

// The notifications of one reply of the watched server: a full server with a free slot now, the
// watched player among the players now and not in the reply before, or a server back after it
// was told as not answering. The first reply only sets the state.
std::vector<std::string> WatchReply(WatchState& state, const WatchedServer& server,
                                    const ServerStatus& status);
// A query of the server went unanswered: told once when kWatchMissesBeforeSilent are reached.
std::vector<std::string> WatchMiss(WatchState& state, const WatchedServer& server);

// The watch itself: the list, its file and the queries. Each watched server has a slot of its
// own from the top of the browser's 400 down (slot 399 for the first server, never slot 0, the
// status tab's), so that the watched servers never take each other's queries. No query goes out
// while a list refresh runs: its round waits until the refresh is over. A query whose slot a
// refresh took over meanwhile counts neither as answered nor as missed.
class ServerWatch {
public:
    // refreshing: true while any list refresh runs.
    ServerWatch(std::filesystem::path file, QuerySlots& querySlots, Clock& clock,
                std::function<bool()> refreshing);

    // Reads the file (at start-up).
    void Load();
    void SetIntervalSeconds(std::int64_t seconds);
    std::uint32_t IntervalMs() const { return m_intervalMs; }

    std::vector<WatchedServer> Servers() const;
    bool IsWatched(std::string_view srvip) const;
    // Adds the server (and the file is written); false when it names no server, is watched
    // already, holds a line break in its player's name, all the slots are taken, or the file
    // cannot be written (nothing changes then).
    bool Watch(const WatchedServer& server);
    // Stops watching the server of srvip and writes the file; false when it was not watched or the
    // file cannot be written.
    bool StopWatching(std::string_view srvip);

    // Called every second or so: queries every server whose interval has passed since its last
    // query, first the ones never asked.
    void Tick();
    // A reply meant for the watch (its address and port those of the server asked).
    void HandleReply(const ServerStatus& status);

    // Told every notification.
    std::function<void(const std::string& text)> notify;

private:
    struct Entry {
        WatchedServer server;
        WatchState state;
        bool asked = false;     // a query went out since the watch began
        bool awaiting = false;  // its last query has not been answered
        std::uint32_t sentMs = 0;
    };

    bool Save(const std::vector<WatchedServer>& servers) const;
    std::uint16_t SlotOf(std::size_t index) const;
    void Tell(const std::vector<std::string>& texts) const;

    std::filesystem::path m_file;
    QuerySlots& m_slots;
    Clock& m_clock;
    std::function<bool()> m_refreshing;
    std::vector<Entry> m_entries;
    std::uint32_t m_intervalMs = static_cast<std::uint32_t>(kDefaultWatchIntervalSeconds * 1000);
};

// "Watch" / "Stop watching" for the server of a srvip: a watched server is no longer watched;
// any other is watched after the administrator named the player to watch for (empty for none).
// A cancelled question changes nothing; a file that cannot be written is told. True when the
// list changed.
bool ToggleWatch(ServerWatch& watch, std::string_view srvip, Dialogs& dialogs);

}  // namespace zembrock
