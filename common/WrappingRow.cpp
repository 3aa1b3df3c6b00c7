/*
 * Lays items out left to right and starts a new row whenever the next item's size hint no longer
 * fits the width. A single arrange pass serves both measuring and placing: heightForWidth and
 * minimumSize call it with apply false to get the height, and setGeometry calls it with apply true
 * to set each item's rect. Items that report isEmpty take no room and get no gap.
 */
#include "common/WrappingRow.h"

#include <QWidget>

WrappingRow::WrappingRow(QWidget *parent) : QLayout(parent) {}

WrappingRow::~WrappingRow()
{
    // takeAt returns nullptr once the list is empty, which ends the loop after every item is
    // deleted.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRow::addItem(QLayoutItem *item)
{
    items.append(item);
    invalidate();
}

int WrappingRow::count() const
{
    return items.size();
}

QLayoutItem *WrappingRow::itemAt(int index) const
{
    // QList::value gives nullptr for an out-of-range index, which is what QLayout expects at the
    // end of the list.
    return items.value(index);
}

QLayoutItem *WrappingRow::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem *item = items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations WrappingRow::expandingDirections() const
{
    // Only the width is shared out; the height comes from heightForWidth.
    return Qt::Horizontal;
}

bool WrappingRow::hasHeightForWidth() const
{
    return true;
}

int WrappingRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRow::minimumSize() const
{
    // As narrow as its widest widget, and as tall as the rows are then: the
    // window's smallest height leaves room for the rows at its smallest width.
    int widest = 0;
    for (const QLayoutItem *item : items)
        if (!item->isEmpty())
            widest = qMax(widest, item->sizeHint().width());
    const QMargins m = contentsMargins();
    const int width = widest + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize WrappingRow::sizeHint() const
{
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // There is one gap between each pair of shown items, so n items have n-1 gaps; a negative
    // spacing counts as zero.
    return QSize(width + qMax(0, shown - 1) * qMax(0, spacing()) + m.left() + m.right(),
                 height + m.top() + m.bottom());
}

void WrappingRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRow::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items)
        if (!item->isEmpty())
            shown << item;

    int y = area.y();
    int at = 0;
    while (at < shown.size()) {
        // As many as fit side by side at their size hints; at least one.
        int end = at, used = 0, height = 0;
        while (end < shown.size()) {
            const int next = used + (end > at ? gap : 0) + shown.at(end)->sizeHint().width();
            // The first item of a row is always taken, even when it is wider than the area, so the
            // loop always moves forward.
            if (end > at && next > area.width())
                break;
            used = next;
            height = qMax(height, shown.at(end)->sizeHint().height());
            ++end;
        }
        if (apply) {
            // The room left is shared out evenly, the remainder from the left.
            const int extra = qMax(0, area.width() - used);
            const int n = end - at;
            int x = area.x();
            for (int i = at; i < end; ++i) {
                // For example, with 7 pixels left over and 3 items, the items get 3, 2 and 2 extra
                // pixels.
                const int width = shown.at(i)->sizeHint().width() + extra / n + ((i - at) < extra % n ? 1 : 0);
                shown.at(i)->setGeometry(QRect(x, y, width, height));
                x += width + gap;
            }
        }
        y += height + gap;
        at = end;
    }
    const QMargins m = contentsMargins();
    // This drops the gap added after the last row; with no shown items, y equals area.y() and only
    // the margins remain.
    return qMax(0, y - gap - area.y()) + m.top() + m.bottom();
}
