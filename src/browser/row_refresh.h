#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/server_status.h"
#include "browser/status_views.h"

namespace zembrock {

// A row's server asked again on its own ("Refresh this server" of a list's context menu): one
// status query, whose reply updates that row where it stands. A row keeps its place unless the
// value of the column its list is sorted by changed; it then moves to its place in that order.
// The players label keeps counting the list of the latest refresh truly: when the row belongs to
// that list, its old counts give way to its new ones.
class RowRefresh {
public:
    RowRefresh(QuerySlots& querySlots, BrowserViews& views, BrowserSorts& sorts)
        : m_slots(querySlots), m_views(views), m_sorts(sorts) {}

    // Asks the server of the row's srvip of the list of `target`, on the first slot after the
    // status tab's that has no query outstanding. False when srvip names no server or every slot
    // is busy.
    bool Ask(QueryTarget target, std::string_view srvip);
    // A reply to one of those queries: the lists whose row of that server was updated.
    std::vector<QueryTarget> HandleReply(const ServerStatus& status);

private:
    QuerySlots& m_slots;
    BrowserViews& m_views;
    BrowserSorts& m_sorts;
    std::vector<std::pair<QueryTarget, std::string>> m_asked;  // the list and "address:port"
};

// The sort state of the list of `target`; nullptr for anything that is not a list.
ListSort* SortOf(BrowserSorts& sorts, QueryTarget target);

// Replaces the row of the reply's server in `rows` (the list of `target`) by the reply's row, as
// RowRefresh describes, and returns its index; nullopt when the list has no row of that server.
std::optional<std::size_t> UpdateRow(BrowserViews& views, QueryTarget target, const ListSort& sort,
                                     const ServerStatus& status);

}  // namespace zembrock
