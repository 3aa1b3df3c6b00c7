#pragma once
// Sizes the report's table to its contents: each column as wide as its
// header and its widest cell (those in view at once, more in slices between
// events), and every row as tall as the tallest row in view. The rows of a
// report hold the same kinds of cells, so one height measured where the user
// looks serves them all: nothing is done row by row, be they ten or 90,000.
// Rows scrolled into view that need more lines raise the height of all.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QTableView;

class ReportTableFit : public QObject
{
    Q_OBJECT
public:
    explicit ReportTableFit(QTableView *view);

    // A new report: its columns (unless they follow the view's width) and
    // its rows.
    void refit();
    // The columns to their contents, or left to whoever fits them to the
    // view's width (the rows follow either way).
    void setFitColumns(bool on);
    bool fitsColumns() const { return m_fitColumns; }
    // Nothing waits to be sized.
    bool isDone() const { return m_nextColumn < 0 && !m_rowsPending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows measured again after the events waiting: to the rows in view
    // (columns changed), or only taller (other rows came into view).
    void scheduleRows(bool tallerOnly);
    void step();
    void fitColumn(int column, bool inViewOnly);
    void fitRows(bool tallerOnly);

    QPointer<QTableView> m_view;
    QPointer<QWidget> m_viewport; // compared while the view is being destroyed: no call on the view
    QTimer m_timer;
    bool m_fitColumns = true;
    int m_nextColumn = -1; // the next column of the pass, -1 when none is pending
    bool m_rowsPending = false;
    bool m_tallerOnly = true;
};
