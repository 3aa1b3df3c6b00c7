#include "RowsInView.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace rowsinview {

namespace {

class OnlyRows : public QSortFilterProxyModel
{
public:
    explicit OnlyRows(const QVector<int> &rows) : m_rows(rows.cbegin(), rows.cend()) {}
    // The measuring view must not make the shown model fetch.
    bool canFetchMore(const QModelIndex &) const override { return false; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override { return m_rows.contains(row); }

private:
    QSet<int> m_rows;
};

} // namespace

QVector<int> rows(const QTableView *view)
{
    QVector<int> out;
    const int height = view->viewport()->height();
    const int count = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    for (int row = 0; row < count; ++row) {
        if (view->isRowHidden(row))
            continue;
        const int y = view->rowViewportPosition(row);
        if (y >= height)
            break;
        if (y + view->rowHeight(row) > 0)
            out << row;
    }
    return out;
}

QList<int> widths(const QTableView *view)
{
    QList<int> out;
    for (int c = 0; c < view->horizontalHeader()->count(); ++c)
        out << view->horizontalHeader()->sectionSize(c);
    return out;
}

QList<int> toolkitWidths(const QTableView *view, const QVector<int> &shown)
{
    OnlyRows only(shown);
    only.setSourceModel(view->model());
    // Beside the view, for the same style sheets; never shown.
    QTableView plain(view->parentWidget());
    plain.setFont(view->font());
    plain.setShowGrid(view->showGrid());
    plain.horizontalHeader()->setSortIndicatorShown(view->horizontalHeader()->isSortIndicatorShown());
    plain.horizontalHeader()->setMinimumSectionSize(view->horizontalHeader()->minimumSectionSize());
    plain.horizontalHeader()->setMaximumSectionSize(view->horizontalHeader()->maximumSectionSize());
    plain.setModel(&only);
    for (int c = 0; c < only.columnCount(); ++c)
        plain.setColumnHidden(c, view->isColumnHidden(c));
    plain.resizeColumnsToContents();
    return widths(&plain);
}

} // namespace rowsinview
