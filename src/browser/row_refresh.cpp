#include "browser/row_refresh.h"

#include <algorithm>
#include <cstdint>

#include "browser/watched_servers.h"
#include "core/text.h"

namespace zembrock {
namespace {

// The clients and player lines a "#Players" cell ("  3/18 [1] (2)") stands for: the clients,
// and the clients with the player lines beyond them; both 0 for an empty cell.
std::pair<std::int64_t, std::int64_t> CountsOfCell(std::string_view players) {
    if (players.empty()) {
        return {0, 0};
    }
    const std::int64_t clients = LeadingInteger(players).value_or(0);
    const std::size_t bracket = players.find('[');
    const std::int64_t extra =
        bracket == std::string_view::npos ? 0 : LeadingInteger(players.substr(bracket + 1)).value_or(0);
    return {clients, clients + extra};
}

// Whether a row with `after` in place of `before` belongs elsewhere in the list's order.
bool SortValueChanged(const ListSort& sort, const BrowserRow& before, const BrowserRow& after) {
    if (sort.column >= kBrowserColumnCount) {
        return false;
    }
    const std::string& old = before.Cell(sort.column);
    const std::string& now = after.Cell(sort.column);
    if (sort.textSorting) {
        return FoldCase(old) != FoldCase(now);
    }
    return sort.numericSorting && CellNumber(old) != CellNumber(now);
}

}  // namespace

ListSort* SortOf(BrowserSorts& sorts, QueryTarget target) {
    switch (target) {
        case QueryTarget::InternetList:
            return &sorts.internet;
        case QueryTarget::FavouritesList:
            return &sorts.favourites;
        case QueryTarget::HistoryList:
            return &sorts.history;
        case QueryTarget::None:
        case QueryTarget::StatusView:
        case QueryTarget::WatchedServer:
        case QueryTarget::ListRow:
            break;
    }
    return nullptr;
}

std::optional<std::size_t> UpdateRow(BrowserViews& views, QueryTarget target, const ListSort& sort,
                                     const ServerStatus& status) {
    std::vector<BrowserRow>* const rows = views.List(target);
    if (rows == nullptr) {
        return std::nullopt;
    }
    const std::string endpoint = status.address + ':' + std::to_string(status.port);
    const auto row = std::find_if(rows->begin(), rows->end(), [&](const BrowserRow& r) {
        return SrvipEndpointText(r.srvip) == endpoint;
    });
    if (row == rows->end()) {
        return std::nullopt;
    }
    BrowserRow updated = MakeBrowserRow(status);
    if (target == views.serversLabelList) {
        const auto [oldClients, oldLines] = CountsOfCell(row->players);
        views.clientTotal -= oldClients;
        views.playerLineTotal -= oldLines;
        if (PlayerCountsPlausible(status)) {
            views.clientTotal += status.clients;
            views.playerLineTotal += status.playerLines;
        }
        views.playersLabel = PlayersLabelText(views.clientTotal, views.playerLineTotal);
    }
    if (!SortValueChanged(sort, *row, updated)) {
        *row = std::move(updated);
        return static_cast<std::size_t>(row - rows->begin());
    }
    rows->erase(row);
    rows->push_back(std::move(updated));
    return PlaceAddedRow(*rows, sort);
}

bool RowRefresh::Ask(QueryTarget target, std::string_view srvip) {
    const std::string_view endpoint = SrvipEndpointText(srvip);
    const std::size_t colon = endpoint.find(':');
    if (SortOf(m_sorts, target) == nullptr || colon == std::string_view::npos || colon == 0 ||
        !PortNumber(endpoint.substr(colon + 1))) {
        return false;
    }
    m_slots.EnsureQuerySlots();
    for (std::size_t index = 1; index < m_slots.Count(); ++index) {
        const auto slot = static_cast<std::uint16_t>(index);
        if (m_slots.OutstandingTarget(slot) == QueryTarget::None) {
            m_slots.SendStatusQuery(slot, endpoint.substr(0, colon), endpoint.substr(colon + 1),
                                    QueryTarget::ListRow);
            const std::pair<QueryTarget, std::string> asked{target, std::string(endpoint)};
            if (std::find(m_asked.begin(), m_asked.end(), asked) == m_asked.end()) {
                m_asked.push_back(asked);
            }
            return true;
        }
    }
    return false;
}

std::vector<QueryTarget> RowRefresh::HandleReply(const ServerStatus& status) {
    const std::string endpoint = status.address + ':' + std::to_string(status.port);
    std::vector<QueryTarget> updated;
    std::erase_if(m_asked, [&](const std::pair<QueryTarget, std::string>& asked) {
        if (asked.second != endpoint) {
            return false;
        }
        if (UpdateRow(m_views, asked.first, *SortOf(m_sorts, asked.first), status)) {
            updated.push_back(asked.first);
        }
        return true;
    });
    return updated;
}

}  // namespace zembrock
