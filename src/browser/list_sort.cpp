#include "browser/list_sort.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/text.h"

namespace zembrock {
namespace {

// A cell is read through a buffer of 32 characters with its terminating zero.
constexpr std::size_t kCellReadLimit = 31;
constexpr std::size_t kPlayerColumnCount = 3;

std::string_view CellOf(const BrowserRow& row, std::size_t index) {
    return row.Cell(index);
}

std::string_view CellOf(const StatusPlayer& player, std::size_t index) {
    switch (index) {
        case 0:
            return player.name;
        case 1:
            return player.score;
        default:
            return player.ping;
    }
}

constexpr std::size_t ColumnCount(const std::vector<BrowserRow>& /*rows*/) {
    return kBrowserColumnCount;
}

constexpr std::size_t ColumnCount(const std::vector<StatusPlayer>& /*players*/) {
    return kPlayerColumnCount;
}

// Orders the rows by a key computed once per row; rows of equal key keep their order in either
// direction, so that sorting a long list costs one key per row rather than one per comparison.
template <class Row, class KeyOf>
void OrderRows(std::vector<Row>& rows, KeyOf keyOf, bool descending) {
    using Key = decltype(keyOf(rows.front()));
    std::vector<std::pair<Key, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys.emplace_back(keyOf(rows[i]), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::vector<Row> ordered;
    ordered.reserve(rows.size());
    for (const auto& key : keys) {
        ordered.push_back(std::move(rows[key.second]));
    }
    rows = std::move(ordered);
}

// Moves the last row, added to rows ordered by keyOf in that direction, to its place: the rows
// before it are in order, so the first row that must follow it is found by halving, and rows of
// equal key stay ahead of it, as the stable sort would leave them. Returns its index.
template <class Row, class KeyOf>
std::size_t PlaceLastRow(std::vector<Row>& rows, KeyOf keyOf, bool descending) {
    const auto last = rows.end() - 1;
    const auto key = keyOf(*last);
    const auto place =
        std::upper_bound(rows.begin(), last, key, [&keyOf, descending](const auto& k, const Row& row) {
            const auto other = keyOf(row);
            return descending ? other < k : k < other;
        });
    std::rotate(place, last, rows.end());
    return static_cast<std::size_t>(place - rows.begin());
}

template <class Row>
void OrderByText(std::vector<Row>& rows, std::size_t index, bool descending) {
    if (rows.empty()) {
        return;
    }
    OrderRows(
        rows, [index](const Row& row) { return FoldCase(CellOf(row, index)); }, descending);
}

template <class Row>
void NumericSortRows(std::vector<Row>& rows, ListSort& sort, std::size_t column, bool forceAscending) {
    if (column < 1 || column > ColumnCount(rows)) {
        return;
    }
    sort.textSorting = false;
    if (sort.column == column - 1) {
        sort.descending = !sort.descending;
    } else {
        sort.column = column - 1;
        sort.descending = false;
    }
    sort.numericSorting = true;
    sort.numericDescending = sort.descending && !forceAscending;
    if (rows.empty()) {
        return;
    }
    const std::size_t index = sort.column;
    OrderRows(
        rows, [index](const Row& row) { return CellNumber(CellOf(row, index)); }, sort.numericDescending);
}

template <class Row>
void TextSortRows(std::vector<Row>& rows, ListSort& sort, std::size_t column) {
    if (column < 1 || column > ColumnCount(rows)) {
        return;
    }
    sort.descending = !sort.descending;
    sort.column = column - 1;
    sort.textSorting = true;
    sort.numericSorting = false;
    sort.numericDescending = false;
    OrderByText(rows, sort.column, sort.descending);
}

template <class Row>
void KeepRowsTextSorted(std::vector<Row>& rows, const ListSort& sort) {
    if (sort.textSorting && sort.column < ColumnCount(rows)) {
        OrderByText(rows, sort.column, sort.descending);
    }
}

}  // namespace

std::int64_t CellNumber(std::string_view text) {
    return LeadingInteger(text.substr(0, kCellReadLimit)).value_or(0);
}

void NumericSort(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column, bool forceAscending) {
    NumericSortRows(rows, sort, column, forceAscending);
}

void NumericSort(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column,
                 bool forceAscending) {
    NumericSortRows(players, sort, column, forceAscending);
}

void TextSort(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column) {
    TextSortRows(rows, sort, column);
}

void TextSort(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column) {
    TextSortRows(players, sort, column);
}

std::size_t PlaceAddedRow(std::vector<BrowserRow>& rows, const ListSort& sort) {
    if (rows.empty()) {
        return 0;
    }
    const std::size_t last = rows.size() - 1;
    if (sort.column >= kBrowserColumnCount) {
        return last;
    }
    const std::size_t index = sort.column;
    if (sort.textSorting) {
        return PlaceLastRow(
            rows, [index](const BrowserRow& row) { return FoldCase(CellOf(row, index)); }, sort.descending);
    }
    if (sort.numericSorting) {
        return PlaceLastRow(
            rows, [index](const BrowserRow& row) { return CellNumber(CellOf(row, index)); },
            sort.numericDescending);
    }
    return last;
}

void KeepTextSorted(std::vector<StatusPlayer>& players, const ListSort& sort) {
    KeepRowsTextSorted(players, sort);
}

void ClickBrowserListHeader(std::vector<BrowserRow>& rows, ListSort& sort, std::size_t column) {
    if (column == kPingColumn) {
        NumericSort(rows, sort, column, false);
    } else {
        TextSort(rows, sort, column);
    }
}

void ClickPlayerTableHeader(std::vector<StatusPlayer>& players, ListSort& sort, std::size_t column) {
    if (column == kScoreColumn || column == kPlayerPingColumn) {
        NumericSort(players, sort, column, false);
    } else {
        TextSort(players, sort, column);
    }
}

}  // namespace zembrock
