#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/server_status.h"
#include "platform/process_usage.h"
#include "profiles/profile_fields.h"
#include "server/crash_loop_guard.h"
#include "server/server_session.h"
#include "server/server_supervisor.h"

namespace zembrock {

// Where the supervision stands, as the status endpoint names it.
enum class SupervisionState {
    Stopped,   // no server, none to come
    Starting,  // a start or restart is under way, the console not captured yet
    Running,   // the console is captured and watched
    Stopping,  // a stop was asked of the captured server
    Held,      // the crash-loop guard stopped the restarts
};

// One player of the server's last status.
struct SnapshotPlayer {
    std::string name;  // 8-bit, with the game's colour codes
    std::string score;
    std::string ping;

    bool operator==(const SnapshotPlayer&) const = default;
};

// The ports of the current profile's fields, as typed (not validated).
struct SnapshotPorts {
    std::string game;            // "Open Game Port:"
    std::string secure;          // "Secure Game Port:"
    std::string master;          // "Master Port:"
    std::string authentication;  // "Auth Port:"
};

// What the supervisor knows at one moment, for the metrics and the status page. Texts are the
// program's 8-bit text (Windows-1252); the renderers turn them into UTF-8.
struct SupervisionSnapshot {
    std::string profile;
    SupervisionState state = SupervisionState::Stopped;
    bool up = false;  // captured and the last probe answered
    int maxPlayers = 0;
    std::array<int, kRestartCauses.size()> restarts{};  // since the program started, by cause
    bool loopStopped = false;
    std::optional<double> secondsSinceAnswer;  // none until a probe was answered
    std::optional<double> probeSeconds;        // the last probe's round trip; none before one
    std::optional<ProcessUsage> usage;         // the program's own
    std::string hostAddress;                   // the local host's address
    std::string publicAddress;                 // as the server's console reported it
    SnapshotPorts ports;
    // The map, game type and players: of the server's answer to a status query when one came,
    // else map and players of the console's last "status" answer and no game type.
    std::string map;
    std::string gameType;  // the readable name, such as "Team Deathmatch"; empty when unknown
    std::vector<SnapshotPlayer> players;
    std::string lastRestart;  // local time text, empty when none
    std::optional<RestartCause> lastRestartCause;
};

// Where a snapshot is taken from.
struct SnapshotSources {
    std::string profile;
    const ServerSession& session;
    const SupervisionDisplay& display;
    const ProfileFields& fields;
    const CrashLoopGuard& restarts;
    std::string_view mirror;  // the console mirror, which holds the last "status" answer
    std::string hostAddress;
    std::uint32_t nowMs = 0;  // the clock the session's probe times are read on
    std::optional<ProcessUsage> usage;
};

SupervisionSnapshot TakeSnapshot(const SnapshotSources& sources);

// Where the supervised server answers status queries: its Master Port on this computer's loopback.
inline constexpr std::string_view kOwnServerHost = "127.0.0.1";
// The port to ask the supervised server for its status: the profile's Master Port while the
// server's console is captured and answered the last probe; nullopt otherwise, when there is
// nobody to ask or a frozen server would not answer.
std::optional<std::uint16_t> StatusQueryPort(const SupervisionSnapshot& snapshot);
// The server's own answer to a status query, in place of what the console last told: its map,
// game type and players.
void TakeQueryAnswer(SupervisionSnapshot& snapshot, const ServerStatus& answer);

// The names the endpoint gives the states and the causes: "stopped", "crash", ...
std::string_view StateName(SupervisionState state);
std::string_view CauseName(RestartCause cause);

// The Prometheus text exposition (format 0.0.4): every series labelled with the profile.
std::string RenderMetrics(const SupervisionSnapshot& snapshot);
// The status page: one JSON object in UTF-8.
std::string RenderStatusJson(const SupervisionSnapshot& snapshot);

// A label value of the exposition: backslash, double quote and line feed escaped.
std::string EscapeLabelValue(std::string_view utf8);
// A JSON string literal, quotes included, of 8-bit text.
std::string JsonStringOfAnsi(std::string_view text);

}  // namespace zembrock
