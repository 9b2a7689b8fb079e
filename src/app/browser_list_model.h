#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "browser/status_views.h"

namespace zembrock {

// One browser list as a table model over the rows the browser keeps, so that a list of ten
// thousand servers grows by one row per reply without building its widgets again. The rows are
// read where they are; the model is told of each change the view must follow.
class BrowserListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit BrowserListModel(const std::vector<BrowserRow>& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // One row was just put at `row` (a reply); the rows shown before it stay as they were.
    void RowPlaced(int row);
    // After any other change: a list of another length is shown afresh (it was cleared or
    // refilled); one of the same length has its cells read again only when it was reordered, so
    // that rows which did not change are never marked for painting.
    void Sync(bool reordered);

private:
    const std::vector<BrowserRow>& m_rows;
    int m_shown = 0;  // the rows the view knows of
};

}  // namespace zembrock
