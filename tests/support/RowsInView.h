#pragma once
// What a table view shows and what it measures: the rows in view, the rows
// the toolkit's sizing of a column walks, the widths the toolkit's
// resize-to-contents gives over just those rows, and a delegate that counts
// the cells a sizing looks at; and a column resized as its user does.
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVector>

class QHeaderView;
class QTableView;

namespace rowsinview {

// The rows with a pixel in the viewport, hidden ones left out.
QVector<int> rows(const QTableView *view);
// The rows QTableView::sizeHintForColumn looks at now, in its order: from
// the first in view to the one at the viewport's lower edge (to the table's
// last while the view is not shown), then one below and one above in turn,
// as many as the horizontal header's bound (none past those in view with a
// bound of 0, all with a negative one); hidden ones left out.
QVector<int> walk(const QTableView *view);
// The sections' widths as they stand.
QList<int> widths(const QTableView *view);
// The widths the toolkit gives the columns when sizing them to the contents
// of the given rows only (a plain view over those rows, hidden columns
// hidden, the same font, grid and section bounds).
QList<int> toolkitWidths(const QTableView *view, const QVector<int> &rows);

// The section's right edge on the header dragged by the mouse until the
// section is the given width (a press, a move with the button held, a
// release, sent to the header's viewport).
void dragSectionEdge(QHeaderView *header, int logical, int width);
// A double click on the section's right edge.
void doubleClickSectionEdge(QHeaderView *header, int logical);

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
