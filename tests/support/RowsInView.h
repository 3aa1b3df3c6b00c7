#pragma once
// What a table view shows and what it measures: the rows in view, the
// widths the toolkit's resize-to-contents gives over just those rows, and a
// delegate that counts the cells a sizing looks at.
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVector>

class QTableView;

namespace rowsinview {

// The rows with a pixel in the viewport, hidden ones left out.
QVector<int> rows(const QTableView *view);
// The sections' widths as they stand.
QList<int> widths(const QTableView *view);
// The widths the toolkit gives the columns when sizing them to the contents
// of the given rows only (a plain view over those rows, hidden columns
// hidden, the same font, grid and section bounds).
QList<int> toolkitWidths(const QTableView *view, const QVector<int> &rows);

// Cells measured through it: sizes are the toolkit's; painting is not
// counted (it asks no size).
class CountingCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++calls;
        rows.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int calls = 0;
    mutable QSet<int> rows;
};

} // namespace rowsinview
