#pragma once
// Sizes the report's table to its contents: each column as wide as its
// header and its widest cell, each row as tall as its tallest cell at those
// widths (what headers resizing their sections to their contents give), but
// in slices between events. Such headers measure every cell at once, at
// each new report and at each change of a column's width, and a report of a
// thousand rows held the window's thread for a second. What is in view is
// sized at once, the rest in the slices that follow.
#include <QObject>
#include <QPointer>
#include <QTimer>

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
    bool isDone() const { return m_nextColumn < 0 && m_nextRow < 0; }

private:
    void scheduleRows();
    void step();
    void fitColumn(int column, bool inViewOnly);
    void fitRow(int row);

    QPointer<QTableView> m_view;
    QTimer m_timer;
    bool m_fitColumns = true;
    int m_nextColumn = -1; // the next column of the pass, -1 when none is pending
    int m_nextRow = -1;
};
