#include "browser/status_views.h"

#include <algorithm>

#include "browser/list_sort.h"
#include "core/text.h"

namespace zembrock {
namespace {

std::string AddressAndPort(const ServerStatus& status) {
    return status.address + ':' + std::to_string(status.port);
}

// A map name that can safely name a picture file of the preview folder: a server's reply must
// not lead the preview to a file elsewhere.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

std::string StripColourCodes(std::string_view text, char lastDigit) {
    std::string result(text);
    for (char digit = '0'; digit <= lastDigit; ++digit) {
        const std::array<char, 2> code{'^', digit};
        const std::string_view codeText(code.data(), code.size());
        if (result.find(codeText) == std::string::npos) {
            continue;
        }
        std::string kept;
        kept.reserve(result.size());
        std::size_t from = 0;
        for (std::size_t at = result.find(codeText); at != std::string::npos;
             at = result.find(codeText, from)) {
            kept.append(result, from, at - from);
            from = at + codeText.size();
        }
        kept.append(result, from);
        result = std::move(kept);
    }
    return result;
}

std::string_view YesNo(std::int16_t flag) {
    return flag == 1 ? "Yes" : "No";
}

bool PlayerCountsPlausible(const ServerStatus& status) {
    const std::int32_t limit = std::min<std::int32_t>(status.maxClients, kMaxPlayerCount);
    return status.clients >= 0 && status.clients <= limit && status.playerLines <= limit;
}

std::int32_t ExtraPlayerLines(const ServerStatus& status) {
    return std::max<std::int32_t>(status.playerLines - status.clients, 0);
}

std::vector<NameValueRow> StatusViewRows(const ServerStatus& status) {
    auto yesNo = [](std::int16_t flag) { return std::string(YesNo(flag)); };
    return {
        {"Ping:", std::to_string(status.ping)},
        {"Map name:", status.mapName},
        {"Server name:", status.hostName},
        {"Game Type:", status.gameTypeName},
        {"Hardcore:", yesNo(status.hardcore)},
        {"Password Protected:", yesNo(status.password)},
        {"Kill Cam:", yesNo(status.killCam)},
        {"Client Console:", yesNo(status.clientConsole)},
        {"Friendly Fire:", yesNo(status.friendlyFire)},
        {"Private Clients:", std::to_string(status.privateClients)},
        {"Private Clients For Clients:", std::to_string(status.privateClientsForClients)},
        {"Max Clients:", std::to_string(status.maxClients)},
        {"Version:", status.version},
        {"Flood Protect:", yesNo(status.floodProtect)},
        {"Voice:", status.voice},
        {"Modded:", yesNo(status.modded)},
    };
}

std::string ClientStatusText(const ServerStatus& status) {
    return std::to_string(status.clients) + '/' + std::to_string(status.maxClients) + " [" +
           std::to_string(ExtraPlayerLines(status)) + ']';
}

std::string PlayersColumnText(const ServerStatus& status) {
    constexpr std::int16_t kTwoPlaces = 10;
    std::string text;
    if (status.clients < kTwoPlaces) {
        text += "  ";
    }
    text += std::to_string(status.clients);
    text += '/';
    text += std::to_string(status.maxClients);
    if (status.maxClients < kTwoPlaces) {
        text += "  ";
    }
    text +=
        " [" + std::to_string(ExtraPlayerLines(status)) + "] (" + std::to_string(status.privateClients) + ')';
    return text;
}

std::string PlayersLabelText(std::int64_t clientTotal, std::int64_t playerLineTotal) {
    return "Players " + std::to_string(clientTotal) + '(' + std::to_string(playerLineTotal) + ')';
}

const std::string& BrowserRow::Cell(std::size_t column) const {
    switch (column) {
        case 0:
            return passwordMark;
        case 1:
            return serverName;
        case 2:
            return mapName;
        case 3:
            return players;
        case 4:
            return gameMode;
        case 5:
            return voice;
        case 6:
            return ping;
        default:
            return srvip;
    }
}

std::array<std::string, kBrowserColumnCount> BrowserRow::Cells() const {
    return {passwordMark, serverName, mapName, players, gameMode, voice, ping, srvip};
}

BrowserRow MakeBrowserRow(const ServerStatus& status) {
    BrowserRow row;
    row.passwordMark = status.password == 1 ? "X" : "";
    row.serverName = StripColourCodes(status.hostName);
    if (row.serverName.empty()) {
        row.serverName = AddressAndPort(status);
    }
    row.mapName = status.mapName;
    if (PlayerCountsPlausible(status)) {
        row.players = PlayersColumnText(status);
    }
    row.gameMode = status.gameTypeName;
    if (!status.voice.empty()) {
        row.voice.assign(1, ToUpperAscii(status.voice.front()));
    }
    row.ping = std::to_string(status.ping);
    row.srvip = AddressAndPort(status) + ':' + std::to_string(status.secondPort);
    row.pingMs = status.ping;
    row.countsKnown = !row.players.empty();
    row.clients = status.clients;
    row.maxClients = status.maxClients;
    row.password = status.password == 1;
    row.hardcore = status.hardcore == 1;
    row.modded = status.modded == 1;
    for (const StatusPlayer& player : StatusPlayers(status.statusText)) {
        // A reply holds room for more lines than any server has players; no more are kept.
        if (row.playerNames.size() == kMaxPlayerCount) {
            break;
        }
        row.playerNames.push_back(StripColourCodes(player.name));
    }
    return row;
}

void StatusView::Clear() {
    rows.clear();
    players.clear();
    clientStatus = kClientStatusInitial;
    srvip.clear();
}

std::vector<BrowserRow>* BrowserViews::List(QueryTarget target) {
    switch (target) {
        case QueryTarget::InternetList:
            return &internet;
        case QueryTarget::FavouritesList:
            return &favourites;
        case QueryTarget::HistoryList:
            return &history;
        case QueryTarget::None:
        case QueryTarget::StatusView:
        case QueryTarget::WatchedServer:
        case QueryTarget::ListRow:
            break;
    }
    return nullptr;
}

void BrowserViews::ShowServersProgress(QueryTarget target, std::int64_t serverTotal,
                                       std::size_t queriesSent) {
    serversLabelList = target;
    serversLabelTotal = serverTotal;
    serversLabelSent = queriesSent;
    const std::vector<BrowserRow>* const list = List(target);
    serversLabel = ServersLabelText(serverTotal, queriesSent, list != nullptr ? list->size() : 0);
}

void BrowserViews::ResetTotals() {
    clientTotal = 0;
    playerLineTotal = 0;
}

std::string ServersLabelText(std::int64_t serverTotal, std::size_t queriesSent, std::size_t rows) {
    return "Servers " + std::to_string(serverTotal) + '(' + std::to_string(queriesSent) +
           ") Online: " + std::to_string(rows);
}

void SortRowsByPing(std::vector<BrowserRow>& rows) {
    ListSort sort;
    NumericSort(rows, sort, kPingColumn, true);
}

void ShowStatusReply(BrowserViews& views, QueryTarget target, const ServerStatus& status) {
    if (target == QueryTarget::StatusView) {
        StatusView& view = views.statusView;
        const bool plausible = PlayerCountsPlausible(status);
        view.players = plausible ? StatusPlayers(status.statusText) : std::vector<StatusPlayer>();
        view.rows = StatusViewRows(status);
        view.previewMap = IsPlainFileName(status.mapName) ? status.mapName : std::string();
        view.clientStatus = plausible ? ClientStatusText(status) : std::string(kClientStatusInitial);
        view.srvip = MakeBrowserRow(status).srvip;
        return;
    }
    std::vector<BrowserRow>* const list = views.List(target);
    if (list == nullptr) {
        return;
    }
    list->push_back(MakeBrowserRow(status));
    if (PlayerCountsPlausible(status)) {
        views.clientTotal += status.clients;
        views.playerLineTotal += status.playerLines;
    }
    if (target == views.serversLabelList) {
        views.serversLabel = ServersLabelText(views.serversLabelTotal, views.serversLabelSent, list->size());
    }
    views.playersLabel = PlayersLabelText(views.clientTotal, views.playerLineTotal);
}

}  // namespace zembrock
