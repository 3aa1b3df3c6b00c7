#include "RowsInView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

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

QVector<int> walk(const QTableView *view)
{
    QVector<int> out;
    const QHeaderView *vertical = view->verticalHeader();
    const int most = view->horizontalHeader()->resizeContentsPrecision();
    const int last = view->model() ? view->model()->rowCount(view->rootIndex()) - 1 : -1;
    const auto shown = [vertical](int visual) {
        const int logical = vertical->logicalIndex(visual);
        return vertical->isSectionHidden(logical) ? -1 : logical;
    };
    const int top = qMax(0, vertical->visualIndexAt(0));
    int bottom = vertical->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom < 0)
        bottom = last;
    // Down through the rows in view; a bound reached there ends the walk,
    // and a bound of 0 ends it after them.
    int below = top - 1;
    while (below < bottom) {
        const int logical = shown(++below);
        if (logical < 0)
            continue;
        out << logical;
        if (out.size() == most)
            return out;
    }
    if (most == 0)
        return out;
    // Then the row after the last taken, the one before the first, and so
    // on: the next below when an even number is taken, else the next above
    // (below once none is left above, above once none is left below).
    int above = top;
    int taken = out.size();
    while (taken != most && (above > 0 || below < last)) {
        const bool up = (taken % 2 == 1 && above > 0) || below == last;
        int logical = -1;
        if (up) {
            while (above > 0 && logical < 0)
                logical = shown(--above);
        } else {
            while (below < last && logical < 0)
                logical = shown(++below);
        }
        if (logical < 0)
            continue;
        out << logical;
        ++taken;
    }
    return out;
}

void dragSectionEdge(QHeaderView *header, int logical, int width)
{
    QWidget *port = header->viewport();
    const int y = port->height() / 2;
    const QPoint edge(header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1, y);
    const QPoint to = edge + QPoint(width - header->sectionSize(logical), 0);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, edge);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
}

void doubleClickSectionEdge(QHeaderView *header, int logical)
{
    const QPoint edge(header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1,
                      header->viewport()->height() / 2);
    // As the window system gives it: a click, then the second press as a
    // double click, and its release.
    QWidget *port = header->viewport();
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, edge);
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
