#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/query_target.h"
#include "browser/server_status.h"

namespace zembrock {

// The texts that the server status view and the browser lists show for one reply, and the
// state those views render: each page draws these records and keeps no copy of its own.

inline constexpr std::string_view kClientStatusInitial = "0/0 [0]";
inline constexpr std::string_view kPlayersLabelInitial = "Players 0 (0)";
inline constexpr std::string_view kServersLabelInitial = "Servers 0 (0)";

// text without the colour codes "^0" up to "^<lastDigit>", each removed wherever it stands
// (digit by digit, so a code left over from one digit's removal goes when its own digit comes).
std::string StripColourCodes(std::string_view text, char lastDigit = '9');

// "Yes" when the flag's number is 1, "No" otherwise.
std::string_view YesNo(std::int16_t flag);

// The most players any server holds: its maximum is one byte of the reply.
inline constexpr std::int32_t kMaxPlayerCount = 255;

// True when the reply's player counts can be true: neither the clients nor the player lines
// exceed the server's maximum or kMaxPlayerCount. Counts that cannot be true are shown nowhere.
bool PlayerCountsPlausible(const ServerStatus& status);

// The player lines beyond the clients (the bots), never below 0.
std::int32_t ExtraPlayerLines(const ServerStatus& status);

// One row of the status view's name/value table.
struct NameValueRow {
    std::string name;
    std::string value;

    bool operator==(const NameValueRow&) const = default;
};

// The name/value rows of the status view, in the order the view lists them.
std::vector<NameValueRow> StatusViewRows(const ServerStatus& status);

// The client-count label: clients "/" maxClients " [" extra player lines "]".
std::string ClientStatusText(const ServerStatus& status);

// The "#Players" column: clients padded to two places on the left, "/", the maximum padded to
// two places on the right, " [", extra player lines, "] (", private clients, ")".
std::string PlayersColumnText(const ServerStatus& status);

// The players label of the browser: "Players " clientTotal "(" playerLineTotal ")".
std::string PlayersLabelText(std::int64_t clientTotal, std::int64_t playerLineTotal);

inline constexpr std::size_t kBrowserColumnCount = 8;
inline constexpr std::array<std::string_view, kBrowserColumnCount> kBrowserColumnHeaders{
    "*", "Server Name", "Map Name", "#Players", "Game Mode", "V", "Ping", "srvip"};
// What the headers whose captions are symbols stand for; empty for the others.
inline constexpr std::array<std::string_view, kBrowserColumnCount> kBrowserColumnToolTips{
    "Password protected", "", "", "Players / maximum [bots] (private slots)", "", "Voice chat", "", ""};

// One row of a browser list: the eight columns of one server.
struct BrowserRow {
    std::string passwordMark;  // "X" for a passworded server
    std::string serverName;    // without colour codes; address:port when nothing is left
    std::string mapName;
    std::string players;  // empty when the counts cannot be true
    std::string gameMode;
    std::string voice;  // the first letter of sv_voice, upper-cased
    std::string ping;
    std::string srvip;  // address:port:secondPort, the key that finds the server again

    // What the filters and the player search read besides the cells.
    std::int32_t pingMs = 0;
    bool countsKnown = false;  // the counts can be true (the "#Players" cell is not empty)
    std::int16_t clients = 0;
    std::int16_t maxClients = 0;
    bool password = false;
    bool hardcore = false;
    bool modded = false;
    std::vector<std::string> playerNames;  // colour codes removed, in the reply's order

    // The text of one column, counted from 0 (the last column for any larger number).
    const std::string& Cell(std::size_t column) const;
    std::array<std::string, kBrowserColumnCount> Cells() const;
    bool operator==(const BrowserRow&) const = default;
};

BrowserRow MakeBrowserRow(const ServerStatus& status);

// What the server status tab shows of the latest reply meant for it.
struct StatusView {
    std::vector<NameValueRow> rows;
    std::vector<StatusPlayer> players;
    std::string clientStatus{kClientStatusInitial};
    std::string previewMap;  // the map whose picture the preview shows; empty for none
    // The server of the reply as a browser row names it (address:port:secondPort), which the
    // status tab's "Watch" button watches; empty until a reply.
    std::string srvip;

    // Before a new query: empty tables, the initial client count and no server. The preview stays.
    void Clear();
};

// The browser's lists, the status view and the players totals of the current list refresh.
struct BrowserViews {
    StatusView statusView;
    std::vector<BrowserRow> internet;
    std::vector<BrowserRow> favourites;
    std::vector<BrowserRow> history;
    std::int64_t clientTotal = 0;
    std::int64_t playerLineTotal = 0;
    std::string playersLabel{kPlayersLabelInitial};
    std::string serversLabel{kServersLabelInitial};

    // What the servers label counts: the list of the latest refresh, its server total and the
    // queries sent for it. Rows that reach that list later keep its "Online" count true.
    QueryTarget serversLabelList = QueryTarget::None;
    std::int64_t serversLabelTotal = 0;
    std::size_t serversLabelSent = 0;

    // The list a target names; nullptr for the status view and for no target.
    std::vector<BrowserRow>* List(QueryTarget target);
    // The progress of a refresh of the list of `target` in the servers label.
    void ShowServersProgress(QueryTarget target, std::int64_t serverTotal, std::size_t queriesSent);
    // A list refresh starts the totals afresh (the label keeps its text until the next row).
    void ResetTotals();
};

// The label of a list refresh's progress: "Servers " total "(" queries sent ")" " Online: " rows.
std::string ServersLabelText(std::int64_t serverTotal, std::size_t queriesSent, std::size_t rows);

// Orders rows by their ping, smallest first; rows of equal ping keep their order, and a ping that
// is not a number counts as 0.
void SortRowsByPing(std::vector<BrowserRow>& rows);

// Shows a reply where its query pointed: the status view's rows, players, client count and
// preview; or one more row of a list with the totals and players label. Counts that cannot be
// true add no players: the status view then lists none and keeps its initial client count.
// Other targets show nothing.
void ShowStatusReply(BrowserViews& views, QueryTarget target, const ServerStatus& status);

}  // namespace zembrock
