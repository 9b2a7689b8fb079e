#include "browser/watched_servers.h"

#include <algorithm>
#include <utility>

#include "browser/saved_servers.h"
#include "browser/server_endpoint.h"
#include "browser/status_views.h"
#include "core/file_io.h"
#include "core/text.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

constexpr std::uint32_t kMsPerSecond = 1000;

// The server of a srvip; nullopt unless it is "a.b.c.d:port:secondPort" and names a server that
// can be a game server (CanBeGameServer).
std::optional<ServerEndpoint> SrvipEndpoint(std::string_view srvip) {
    const std::size_t first = srvip.find(':');
    const std::size_t second = first == std::string_view::npos ? first : srvip.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view secondPort = srvip.substr(second + 1);
    if (secondPort.empty() || secondPort.size() > 5 ||
        secondPort.find_first_not_of("0123456789") != std::string_view::npos ||
        LeadingInteger(secondPort).value_or(0) > 0xFFFF) {
        return std::nullopt;
    }
    const std::optional<ServerEndpoint> endpoint =
        ParseEndpoint(srvip.substr(0, first), srvip.substr(first + 1, second - first - 1));
    return endpoint && CanBeGameServer(*endpoint) ? endpoint : std::nullopt;
}

std::string ServerName(const WatchState& state, const WatchedServer& server) {
    return state.name.empty() ? std::string(SrvipEndpointText(server.srvip)) : state.name;
}

}  // namespace

fs::path WatchedServersPath(const fs::path& programFolder) {
    return programFolder / PathFromAnsi(kClientDataFolder) / PathFromAnsi(kWatchedServersFileName);
}

std::vector<WatchedServer> ParseWatchedServers(std::string_view text) {
    std::vector<WatchedServer> servers;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t comma = line.find(',');
        const std::string_view srvip = TrimBlanks(line.substr(0, comma));
        if (!SrvipEndpoint(srvip)) {
            continue;
        }
        WatchedServer server{std::string(srvip), comma == std::string_view::npos
                                                     ? std::string()
                                                     : std::string(TrimBlanks(line.substr(comma + 1)))};
        const bool listed = std::any_of(servers.begin(), servers.end(), [&](const WatchedServer& other) {
            return SrvipEndpointText(other.srvip) == SrvipEndpointText(server.srvip);
        });
        if (!listed) {
            servers.push_back(std::move(server));
        }
    }
    return servers;
}

std::string FormatWatchedServers(const std::vector<WatchedServer>& servers) {
    std::string text;
    for (const WatchedServer& server : servers) {
        text += server.srvip;
        if (!server.playerName.empty()) {
            text += ',' + server.playerName;
        }
        text += kCrLf;
    }
    return text;
}

std::string_view SrvipEndpointText(std::string_view srvip) {
    const std::size_t first = srvip.find(':');
    return first == std::string_view::npos ? srvip : srvip.substr(0, srvip.find(':', first + 1));
}

std::vector<std::string> WatchReply(WatchState& state, const WatchedServer& server,
                                    const ServerStatus& status) {
    std::vector<std::string> notices;
    state.misses = 0;
    if (const std::string name = StripColourCodes(status.hostName); !name.empty()) {
        state.name = name;
    }
    const std::string name = ServerName(state, server);
    if (std::exchange(state.silentReported, false)) {
        notices.push_back("Watched server " + name + " answers again");
    }
    const bool wasAnswered = std::exchange(state.answered, true);
    // Counts that cannot be true tell nothing: the next reply is compared with the last true one.
    if (!PlayerCountsPlausible(status)) {
        return notices;
    }
    std::set<std::string> players;
    std::string joined;
    const std::string watchedPlayer = FoldCase(StripColourCodes(server.playerName));
    for (const StatusPlayer& player : StatusPlayers(status.statusText)) {
        const std::string shown = StripColourCodes(player.name);
        const std::string folded = FoldCase(shown);
        if (!watchedPlayer.empty() && folded == watchedPlayer && joined.empty()) {
            joined = shown;
        }
        players.insert(folded);
    }
    if (wasAnswered && state.countsKnown) {
        if (state.maxClients > 0 && state.clients >= state.maxClients && status.clients < status.maxClients) {
            notices.push_back("Watched server " + name + " has a free slot (" +
                              std::to_string(status.clients) + "/" + std::to_string(status.maxClients) + ")");
        }
        if (!joined.empty() && !state.players.contains(watchedPlayer)) {
            notices.push_back(joined + " joined " + name);
        }
    }
    state.countsKnown = true;
    state.clients = status.clients;
    state.maxClients = status.maxClients;
    state.players = std::move(players);
    return notices;
}

std::vector<std::string> WatchMiss(WatchState& state, const WatchedServer& server) {
    ++state.misses;
    if (state.misses < kWatchMissesBeforeSilent || state.silentReported) {
        return {};
    }
    state.silentReported = true;
    return {"Watched server " + ServerName(state, server) + " does not answer"};
}

ServerWatch::ServerWatch(fs::path file, QuerySlots& querySlots, Clock& clock,
                         std::function<bool()> refreshing)
    : m_file(std::move(file)), m_slots(querySlots), m_clock(clock), m_refreshing(std::move(refreshing)) {}

void ServerWatch::Load() {
    m_entries.clear();
    for (WatchedServer& server : ParseWatchedServers(ReadWholeFile(m_file).value_or(""))) {
        if (m_entries.size() + 1 >= kQuerySlotCount) {
            break;
        }
        m_entries.push_back(Entry{std::move(server), {}, false, false, 0});
    }
}

void ServerWatch::SetIntervalSeconds(std::int64_t seconds) {
    m_intervalMs = static_cast<std::uint32_t>(ClampWatchInterval(seconds)) * kMsPerSecond;
}

std::vector<WatchedServer> ServerWatch::Servers() const {
    std::vector<WatchedServer> servers;
    servers.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        servers.push_back(entry.server);
    }
    return servers;
}

bool ServerWatch::IsWatched(std::string_view srvip) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [srvip](const Entry& entry) {
        return SrvipEndpointText(entry.server.srvip) == SrvipEndpointText(srvip);
    });
}

bool ServerWatch::Watch(const WatchedServer& server) {
    if (!SrvipEndpoint(server.srvip) || IsWatched(server.srvip) ||
        server.playerName.find_first_of("\r\n") != std::string::npos ||
        m_entries.size() + 1 >= kQuerySlotCount) {
        return false;
    }
    std::vector<WatchedServer> servers = Servers();
    servers.push_back(server);
    if (!Save(servers)) {
        return false;
    }
    m_entries.push_back(Entry{server, {}, false, false, 0});
    return true;
}

bool ServerWatch::StopWatching(std::string_view srvip) {
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [srvip](const Entry& e) {
        return SrvipEndpointText(e.server.srvip) == SrvipEndpointText(srvip);
    });
    if (entry == m_entries.end()) {
        return false;
    }
    std::vector<WatchedServer> servers = Servers();
    servers.erase(servers.begin() + (entry - m_entries.begin()));
    if (!Save(servers)) {
        return false;
    }
    m_entries.erase(entry);
    return true;
}

bool ServerWatch::Save(const std::vector<WatchedServer>& servers) const {
    std::error_code error;
    fs::create_directories(m_file.parent_path(), error);
    return ReplaceFileAtomically(m_file, FormatWatchedServers(servers));
}

std::uint16_t ServerWatch::SlotOf(std::size_t index) const {
    return static_cast<std::uint16_t>(kQuerySlotCount - 1 - index);
}

void ServerWatch::Tick() {
    if (m_entries.empty() || (m_refreshing && m_refreshing())) {
        return;
    }
    m_slots.EnsureQuerySlots();
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        Entry& entry = m_entries[index];
        if (entry.asked && m_clock.NowMs() - entry.sentMs < m_intervalMs) {
            continue;
        }
        const std::uint16_t slot = SlotOf(index);
        // Unanswered, and nobody sent on its slot since: the server did not answer.
        if (entry.awaiting && m_slots.SendTime(slot) == entry.sentMs) {
            Tell(WatchMiss(entry.state, entry.server));
        }
        const std::string_view endpoint = SrvipEndpointText(entry.server.srvip);
        const std::size_t colon = endpoint.find(':');
        m_slots.SendStatusQuery(slot, endpoint.substr(0, colon), endpoint.substr(colon + 1),
                                QueryTarget::WatchedServer);
        entry.asked = true;
        entry.awaiting = true;
        entry.sentMs = m_slots.SendTime(slot);
    }
}

void ServerWatch::HandleReply(const ServerStatus& status) {
    const std::string endpoint = status.address + ':' + std::to_string(status.port);
    for (Entry& entry : m_entries) {
        if (SrvipEndpointText(entry.server.srvip) == endpoint) {
            entry.awaiting = false;
            Tell(WatchReply(entry.state, entry.server, status));
        }
    }
}

void ServerWatch::Tell(const std::vector<std::string>& texts) const {
    for (const std::string& text : texts) {
        if (notify) {
            notify(text);
        }
    }
}

bool ToggleWatch(ServerWatch& watch, std::string_view srvip, Dialogs& dialogs) {
    bool changed = false;
    if (watch.IsWatched(srvip)) {
        changed = watch.StopWatching(srvip);
    } else {
        const std::optional<std::string> player = dialogs.AskText(kWatchCaption, kWatchPlayerPrompt, "");
        if (!player) {
            return false;
        }
        changed = watch.Watch({std::string(srvip), std::string(TrimBlanks(*player))});
    }
    if (!changed) {
        dialogs.ShowMessage(kWatchCaption, kWatchWriteFailedText, DialogIcon::Information);
    }
    return changed;
}

}  // namespace zembrock
