#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <vector>

#include "browser/status_views.h"

namespace zembrock {

class RowFilter;

// One browser list as a table model over the rows the browser keeps, so that a list of ten
// thousand servers grows by one row per reply without building its widgets again. The rows are
// read where they are; the model is told of each change the view must follow. With a filter set
// the model shows only the rows it lets through, in the list's order: the view's rows then map
// to the list's rows through an index of the rows shown.
class BrowserListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit BrowserListModel(const std::vector<BrowserRow>& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // One row was just put at `row` of the list (a reply); the rows shown before it stay as they
    // were.
    void RowPlaced(int row);
    // After any other change: a list of another length is shown afresh (it was cleared or
    // refilled); one of the same length has its cells read again only when it was reordered, so
    // that rows which did not change are never marked for painting.
    void Sync(bool reordered);
    // Shows only the rows the filter lets through (every row for nullptr or a filter that is not
    // active). The filter must outlive the model or be replaced before it goes.
    void SetFilter(const RowFilter* filter);

    // The list row a view row shows, and the view row of a list row (-1 when the filter hides it).
    std::size_t ListRow(int viewRow) const;
    int ViewRow(std::size_t listRow) const;

private:
    bool Filtered() const { return m_filter != nullptr; }
    std::vector<std::size_t> ShownRows() const;

    const std::vector<BrowserRow>& m_rows;
    std::size_t m_known = 0;  // the list's rows the model knows of
    const RowFilter* m_filter = nullptr;
    std::vector<std::size_t> m_shown;  // with a filter: the list rows shown, in order
};

}  // namespace zembrock
