#pragma once
// A table view whose sizing to contents gives the widths the toolkit's own
// does for the rows it looks at (the header included), without laying out
// every cell's text: a cell that cannot be wider than the widest found so
// far is not measured. A shown view looks at the rows in view only, within
// the header's bound, and measures a column again only when those rows or
// their cells changed: a table of four hundred columns filling in slices
// would otherwise measure every column after every slice. A header that
// follows its contents follows the rows in view as they are scrolled to.
#include <QHash>
#include <QTableView>
#include <QVector>

class ContentsTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ContentsTableView(QWidget *parent = nullptr);
    ~ContentsTableView() override;

    void setModel(QAbstractItemModel *model) override;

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
    QVector<QMetaObject::Connection> m_modelConnections;
};
