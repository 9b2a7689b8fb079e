#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "browser/server_status.h"
#include "browser/status_views.h"

namespace zembrock {

// The ordering of the browser's three lists and of the status view's player table. Each list
// keeps one sort state: the column it is sorted by, the direction, and whether its own text sort
// is on (it then keeps its rows ordered by that column's text). The numeric sort and the text
// sort share the column and the direction, so a click on one header after another flips or
// resets the direction as the list has it stored.

struct ListSort {
    std::size_t column = 0;  // 0-based
    bool descending = false;
    bool textSorting = false;
    // The numeric sort leaves the rows in the numeric order of `column`, in the direction it
    // applied (ascending at the end of a refresh whatever the stored one), until a text sort.
    bool numericSorting = false;
    bool numericDescending = false;

    bool operator==(const ListSort&) const = default;
};

// The browser lists' "Ping" column and the player table's "Score" and "Ping" columns, counted
// from 1 as the header clicks name them.
inline constexpr std::size_t kPingColumn = 7;
inline constexpr std::size_t kScoreColumn = 2;
inline constexpr std::size_t kPlayerPingColumn = 3;

// The number a cell sorts by: its text (at most its first 31 characters) read as a whole number
// from its start; an empty cell, and a text that does not start with a number, count as 0.
std::int64_t CellNumber(std::string_view text);

// Orders the rows by the whole-number value of one column (counted from 1). The same column as
// the stored one flips the stored direction, another column is stored with ascending; the rows
// go ascending when the stored direction is or when forceAscending is set (the end of a list
// refresh), else descending. Rows of equal value keep their order. The text sort is switched
// off. A column the rows do not have changes nothing.
void NumericSort(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column, bool forceAscending);
void NumericSort(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column, bool forceAscending);

// The list's own text sort on a column (counted from 1): the stored direction flips, the column
// is stored and the text sort switched on, and the rows are ordered by that column's text
// without regard to letter case (Windows-1252 letters); rows of equal text keep their order.
void TextSort(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column);
void TextSort(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column);

// A list's last row was just added to rows kept in order: when the list's text sort is on, or
// its rows are in the order of a numeric sort, the row moves to its place by the comparison that
// sort uses, after the rows that compare equal. Returns the row's index.
std::size_t PlaceAddedRow(std::vector<BrowserRow>& rows, const ListSort& sort);
// New players in a table whose text sort is on are ordered by the stored column and direction;
// otherwise they keep the order they came in.
void KeepTextSorted(std::vector<StatusPlayer>& players, const ListSort& sort);

// The sort states of the browser's three lists and of the status view's player table.
struct BrowserSorts {
    ListSort internet;
    ListSort favourites;
    ListSort history;
    ListSort players;
};

// A click on a header of a browser list: "Ping" sorts by number, every other column by text.
void ClickBrowserListHeader(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column);
// A click on a header of the player table: "Score" and "Ping" sort by number, "Player" by text.
void ClickPlayerTableHeader(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column);

}  // namespace zembrock
