#pragma once

#include <cstdint>

namespace zembrock {

// Where the reply to a status query is shown: the server status view or one of the three
// browser lists (the numbers are the lists' own numbers). A query sent with None shows nothing.
// WatchedServer replies go to the watch of the servers watched, ListRow replies update the row
// of a list that asked again for its own server ("Refresh this server").
enum class QueryTarget : std::uint16_t {
    None = 0,
    StatusView = 1,
    InternetList = 3,
    FavouritesList = 4,
    HistoryList = 5,
    WatchedServer = 6,
    ListRow = 7,
};

}  // namespace zembrock
