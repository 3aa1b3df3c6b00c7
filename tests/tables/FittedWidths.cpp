/*
 * Predicts a table view's column widths once its own fit has run, for tests to compare with what
 * the view shows. For each column, expected uses rowsinview's width over the rows in view when the
 * column is ResizeToContents, and its width over firstRows otherwise.
 */
#include "tables/FittedWidths.h"

#include "support/RowsInView.h"

#include <QHeaderView>
#include <QTableView>

namespace fittedwidths {

QVector<int> firstRows(const QTableView *view)
{
    QVector<int> rows;
    const QHeaderView *vertical = view->verticalHeader();
    const int most = view->horizontalHeader()->resizeContentsPrecision();
    // A negative precision never equals the size, so every visible row is taken. A precision of
    // zero ends the loop at once, with no rows.
    for (int visual = 0; visual < vertical->count() && rows.size() != most; ++visual)
        if (!vertical->isSectionHidden(vertical->logicalIndex(visual)))
            rows << vertical->logicalIndex(visual);
    return rows;
}

QList<int> expected(const QTableView *view)
{
    const QList<int> inView = rowsinview::toolkitWidths(view, rowsinview::rows(view));
    const QList<int> first = rowsinview::toolkitWidths(view, firstRows(view));
    const QHeaderView *header = view->horizontalHeader();
    QList<int> out;
    for (int c = 0; c < header->count(); ++c)
        out << (header->sectionResizeMode(c) == QHeaderView::ResizeToContents ? inView.at(c) : first.at(c));
    return out;
}

} // namespace fittedwidths
