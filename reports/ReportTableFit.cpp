#include "reports/ReportTableFit.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

namespace {

// A slice of the pass: short enough for the window to be served between two.
constexpr int kSliceMs = 15;

} // namespace

ReportTableFit::ReportTableFit(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReportTableFit::step);
    // Narrower or wider columns wrap their cells to other lines.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &ReportTableFit::scheduleRows);
}

void ReportTableFit::setFitColumns(bool on)
{
    m_fitColumns = on;
    if (!m_view)
        return;
    if (!on) {
        m_nextColumn = -1;
        return;
    }
    // Sized here, not by the header, which would measure every cell at once.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_nextColumn = 0;
    m_timer.start();
}

void ReportTableFit::refit()
{
    if (!m_view)
        return;
    QHeaderView *columns = m_view->horizontalHeader();
    QHeaderView *rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    if (m_fitColumns) {
        columns->setSectionResizeMode(QHeaderView::Fixed);
        // By the rows in view first; by all that the header would measure next.
        for (int column = 0; column < columns->count(); ++column)
            fitColumn(column, true);
        m_nextColumn = 0;
    }
    const int first = qMax(0, m_view->rowAt(0));
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    if (last < 0)
        last = qMin(rows->count(), first + m_view->viewport()->height() / qMax(1, rows->minimumSectionSize())) - 1;
    for (int row = first; row <= last; ++row)
        fitRow(row);
    scheduleRows();
}

void ReportTableFit::scheduleRows()
{
    m_nextRow = 0;
    m_timer.start();
}

void ReportTableFit::fitColumn(int column, bool inViewOnly)
{
    QHeaderView *columns = m_view->horizontalHeader();
    const int precision = columns->resizeContentsPrecision();
    if (inViewOnly)
        columns->setResizeContentsPrecision(0);
    const int contents = qMax(static_cast<QAbstractItemView *>(m_view.data())->sizeHintForColumn(column),
                              columns->sectionSizeHint(column));
    columns->setResizeContentsPrecision(precision);
    const int width = qBound(columns->minimumSectionSize(), contents, columns->maximumSectionSize());
    if (columns->sectionSize(column) != width)
        columns->resizeSection(column, width);
}

void ReportTableFit::fitRow(int row)
{
    QHeaderView *rows = m_view->verticalHeader();
    const int contents = qMax(static_cast<QAbstractItemView *>(m_view.data())->sizeHintForRow(row),
                              rows->sectionSizeHint(row));
    const int height = qBound(rows->minimumSectionSize(), contents, rows->maximumSectionSize());
    if (rows->sectionSize(row) != height)
        rows->resizeSection(row, height);
}

void ReportTableFit::step()
{
    if (!m_view)
        return;
    QElapsedTimer slice;
    slice.start();
    // The columns first: the rows' lines depend on their widths.
    const int columns = m_view->horizontalHeader()->count();
    while (m_nextColumn >= 0 && m_nextColumn < columns && slice.elapsed() < kSliceMs)
        fitColumn(m_nextColumn++, false);
    if (m_nextColumn >= columns)
        m_nextColumn = -1;
    const int rows = m_view->verticalHeader()->count();
    while (m_nextColumn < 0 && m_nextRow >= 0 && m_nextRow < rows && slice.elapsed() < kSliceMs)
        fitRow(m_nextRow++);
    if (m_nextRow >= rows)
        m_nextRow = -1;
    if (!isDone())
        m_timer.start();
}
