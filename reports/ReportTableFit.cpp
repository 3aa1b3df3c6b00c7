#include "reports/ReportTableFit.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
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
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this]() { scheduleRows(false); });
    // Other rows come into view.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() { scheduleRows(true); });
    m_viewport = view->viewport();
    m_viewport->installEventFilter(this);
}

bool ReportTableFit::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing of the view is called here: the viewport's last events come
    // while the view is being destroyed, no longer a table view.
    if (event->type() == QEvent::Resize && watched == m_viewport)
        scheduleRows(true);
    return QObject::eventFilter(watched, event);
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
    // All rows at the header's default size: its one height is set, no row's.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (m_fitColumns) {
        columns->setSectionResizeMode(QHeaderView::Fixed);
        // By the rows in view first; by all that the header would measure next.
        for (int column = 0; column < columns->count(); ++column)
            fitColumn(column, true);
        m_nextColumn = 0;
    }
    fitRows(false);
    scheduleRows(false);
}

void ReportTableFit::scheduleRows(bool tallerOnly)
{
    m_tallerOnly = m_rowsPending ? m_tallerOnly && tallerOnly : tallerOnly;
    m_rowsPending = true;
    m_timer.start();
}

void ReportTableFit::fitRows(bool tallerOnly)
{
    QHeaderView *rows = m_view->verticalHeader();
    const int count = rows->count();
    if (count == 0)
        return;
    // The rows in view at the lowest height a row can have: a lower height
    // than now brings more of them into view.
    const int first = qMax(0, m_view->rowAt(0));
    const int inView = m_view->viewport()->height() / qMax(1, rows->minimumSectionSize()) + 1;
    const int last = qMin(count - 1, first + inView);
    int height = rows->minimumSectionSize();
    for (int row = first; row <= last; ++row)
        height = qMax(height, qMax(static_cast<QAbstractItemView *>(m_view.data())->sizeHintForRow(row),
                                   rows->sectionSizeHint(row)));
    height = qBound(rows->minimumSectionSize(), height, rows->maximumSectionSize());
    if (tallerOnly && height <= rows->defaultSectionSize())
        return;
    if (rows->defaultSectionSize() != height)
        rows->setDefaultSectionSize(height);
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
    if (m_nextColumn < 0 && m_rowsPending) {
        m_rowsPending = false;
        fitRows(m_tallerOnly);
    }
    if (!isDone())
        m_timer.start();
}
