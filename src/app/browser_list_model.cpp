#include "app/browser_list_model.h"

#include "app/ansi_text.h"

namespace zembrock {

BrowserListModel::BrowserListModel(const std::vector<BrowserRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_shown(static_cast<int>(rows.size())) {}

int BrowserListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

int BrowserListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kBrowserColumnCount);
}

QVariant BrowserListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown ||
        static_cast<std::size_t>(index.row()) >= m_rows.size()) {
        return {};
    }
    return FromAnsi(
        m_rows[static_cast<std::size_t>(index.row())].Cell(static_cast<std::size_t>(index.column())));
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

void BrowserListModel::RowPlaced(int row) {
    if (static_cast<std::size_t>(m_shown) + 1 != m_rows.size() || row < 0 || row > m_shown) {
        Sync(true);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++m_shown;
    endInsertRows();
}

void BrowserListModel::Sync(bool reordered) {
    const auto rows = static_cast<int>(m_rows.size());
    if (rows != m_shown) {
        beginResetModel();
        m_shown = rows;
        endResetModel();
    } else if (reordered && rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(kBrowserColumnCount) - 1),
                         {Qt::DisplayRole});
    }
}

}  // namespace zembrock
