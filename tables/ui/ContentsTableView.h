#pragma once
// A table view whose sizing to contents gives the widths the toolkit's own
// does for the rows it looks at (the header included), without laying out
// every cell's text: a cell that cannot be wider than the widest found so
// far is not measured. A shown view looks at the rows in view only, within
// the header's bound, and measures a column again only when those rows or
// their cells changed: a table of four hundred columns filling in slices
// would otherwise measure every column after every slice. A header that
// follows its contents follows the rows in view as they are scrolled to.
//
// Fitting the columns once (fitColumnsToContents) looks at the rows the
// toolkit's own fitting does, not only those in view: a wider value a screen
// further down would be cut otherwise. Those in view are measured at once,
// the others over the next turns of the event loop, a share at a time: a
// thousand rows of four hundred columns would hold the window. Meanwhile the
// view may fetch rows (its bar left at the end by a longer table before a
// reset) or be scrolled, so the fit ends only once it measured the rows the
// toolkit's fitting would look at then; and a column the user resizes
// meanwhile is the user's.
//
// Its headers stand where their scroll bars say, whatever changed under the
// bars (see updateGeometries).
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTableView>
#include <QVector>

class QTimer;

class ContentsTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ContentsTableView(QWidget *parent = nullptr);
    ~ContentsTableView() override;

    void setModel(QAbstractItemModel *model) override;

    // True from a fit until every row it looks at was measured (or its rows
    // went with a reset of the model).
    bool isFitting() const { return m_fitting; }

public slots:
    // The columns that are neither stretched nor following their contents
    // fitted to the widest of the rows the toolkit's fitting looks at (from
    // the first in view on, as many as the header's bound): over the rows in
    // view (before the view is shown, as many as the screen holds) now, and
    // widened over the others as the event loop turns, rows the view fetches
    // or scrolls to meanwhile included. A column the user resizes meanwhile
    // is left as the user made it. A fit begun meanwhile starts anew.
    void fitColumnsToContents();

signals:
    // The fit measured its last row.
    void columnsFitted();

protected:
    // The toolkit's width of the column or its header's, whichever is wider:
    // every use of it takes the wider of the two.
    int sizeHintForColumn(int column) const override;

    void reset() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The toolkit's, then each header moved to where its bar's value puts
    // it. The toolkit moves a header only when its bar's value changes: a
    // range that keeps the value while the sections change under it (a fit
    // narrowing the columns, a reset, a wider row header) left the header
    // and the cells at an offset of the old layout, past the end of
    // narrower columns a blank view under a bar at its end.
    void updateGeometries() override;

private:
    // The rows sizing looks at: those in view when shown, else the first
    // ones as the toolkit takes them.
    QVector<int> rowsLookedAt() const;
    // Measured widths no longer hold.
    void forget();
    // Rows from start on changed: widths measured over them no longer hold.
    void forgetFrom(int start);
    // Sections that follow their contents are sized again once the event
    // loop turns, if the rows in view changed meanwhile.
    void followRowsInView();
    // The rows the toolkit's sizing of a column walks, in its order.
    QVector<int> toolkitRows() const;
    // How many of those rows, from the first, are in view (or, before the
    // view is shown, may be when it is).
    int rowsFirstSeen(const QVector<int> &rows) const;
    // One turn's share of a fit: the rows left measured a column after
    // another until the share is spent.
    void fitSome();
    // The rows the toolkit's sizing walks now that no share measured yet, as
    // the fit's next rows; false when there are none. The rows the view is
    // about to fetch are fetched first.
    bool planRowsLeft();
    void stopFitting();
    // Each header at the offset its bar's value gives, as a scroll puts it;
    // not one the user holds (moving it would move a dragged edge away
    // from the pointer): it follows when let go.
    void followBars();

    class Cells;
    Cells *m_cells;
    struct Measured
    {
        int floor;
        int width;
    };
    mutable QVector<int> m_rows; // what the widths below were measured over
    mutable QHash<int, Measured> m_widths;
    bool m_followQueued = false;

    // A fit under way: the rows left to measure, and how far it got.
    bool m_fitting = false;
    QVector<int> m_lookAt; // set: the rows sizing looks at, in place of those in view
    QVector<QPersistentModelIndex> m_fitRows;
    QVector<QPersistentModelIndex> m_fitMeasured; // by this fit, m_fitRows included
    QSet<int> m_handSized; // columns the user resized during this fit
    bool m_headerPressed = false; // a mouse button held on the header
    bool m_rowHeaderPressed = false; // on the vertical one
    bool m_barsLeft = false; // a header held was not moved to its bar
    int m_geometryDepth = 0;
    bool m_fitResizing = false;
    int m_fitColumn = 0;
    int m_fitRow = 0;
    int m_fitWidest = 0; // of the column's rows measured in earlier turns
    QTimer *m_fitTimer;
    QVector<QMetaObject::Connection> m_modelConnections;
};
