#include "app/browser_list_model.h"

#include <algorithm>

#include "app/ansi_text.h"
#include "browser/browser_filter.h"

namespace zembrock {

BrowserListModel::BrowserListModel(const std::vector<BrowserRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_known(rows.size()) {}

int BrowserListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(Filtered() ? m_shown.size() : m_known);
}

int BrowserListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kBrowserColumnCount);
}

QVariant BrowserListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const std::size_t listRow = ListRow(index.row());
    if (listRow >= m_rows.size()) {
        return {};
    }
    const BrowserRow& row = m_rows[listRow];
    if (role == Qt::DisplayRole) {
        return FromAnsi(row.Cell(static_cast<std::size_t>(index.column())));
    }
    // The player search names the player it found where the pointer rests on the row.
    if (role == Qt::ToolTipRole && Filtered()) {
        const std::string player = m_filter->MatchingPlayer(row);
        if (!player.empty()) {
            return QStringLiteral("Player: %1").arg(FromAnsi(player));
        }
    }
    return {};
}

QVariant BrowserListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        section < 0 || static_cast<std::size_t>(section) >= kBrowserColumnCount) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        const std::string_view tip = kBrowserColumnToolTips.at(static_cast<std::size_t>(section));
        return tip.empty() ? QVariant() : QVariant(FromAnsi(tip));
    }
    return FromAnsi(kBrowserColumnHeaders.at(static_cast<std::size_t>(section)));
}

std::size_t BrowserListModel::ListRow(int viewRow) const {
    if (viewRow < 0) {
        return m_rows.size();
    }
    const auto row = static_cast<std::size_t>(viewRow);
    if (!Filtered()) {
        return row;
    }
    return row < m_shown.size() ? m_shown[row] : m_rows.size();
}

int BrowserListModel::ViewRow(std::size_t listRow) const {
    if (!Filtered()) {
        return listRow < m_known ? static_cast<int>(listRow) : -1;
    }
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), listRow);
    return at != m_shown.end() && *at == listRow ? static_cast<int>(at - m_shown.begin()) : -1;
}

std::vector<std::size_t> BrowserListModel::ShownRows() const {
    std::vector<std::size_t> shown;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_filter->Matches(m_rows[row])) {
            shown.push_back(row);
        }
    }
    return shown;
}

void BrowserListModel::RowPlaced(int row) {
    if (m_known + 1 != m_rows.size() || row < 0 || static_cast<std::size_t>(row) > m_known) {
        Sync(true);
        return;
    }
    const auto listRow = static_cast<std::size_t>(row);
    if (!Filtered()) {
        beginInsertRows(QModelIndex(), row, row);
        ++m_known;
        endInsertRows();
        return;
    }
    // The rows after the new one moved down by one; the new row is shown only when it fits.
    ++m_known;
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), listRow);
    std::for_each(at, m_shown.end(), [](std::size_t& shown) { ++shown; });
    if (m_filter->Matches(m_rows[listRow])) {
        const auto viewRow = static_cast<int>(at - m_shown.begin());
        beginInsertRows(QModelIndex(), viewRow, viewRow);
        m_shown.insert(at, listRow);
        endInsertRows();
    }
}

void BrowserListModel::Sync(bool reordered) {
    if (m_rows.size() != m_known) {
        beginResetModel();
        m_known = m_rows.size();
        if (Filtered()) {
            m_shown = ShownRows();
        }
        endResetModel();
        return;
    }
    if (!reordered || m_known == 0) {
        return;
    }
    if (Filtered()) {
        std::vector<std::size_t> shown = ShownRows();
        if (shown.size() != m_shown.size()) {
            beginResetModel();
            m_shown = std::move(shown);
            endResetModel();
            return;
        }
        m_shown = std::move(shown);
    }
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(kBrowserColumnCount) - 1),
                         {Qt::DisplayRole});
    }
}

void BrowserListModel::SetFilter(const RowFilter* filter) {
    beginResetModel();
    m_filter = filter != nullptr && filter->Active() ? filter : nullptr;
    m_known = m_rows.size();
    m_shown = Filtered() ? ShownRows() : std::vector<std::size_t>();
    endResetModel();
}

}  // namespace zembrock
