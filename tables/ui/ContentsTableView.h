#pragma once
// A table view whose sizing to contents gives the widths the toolkit's own
// does (the widest of the rows it looks at, the header included), without
// laying out every cell's text: a cell that cannot be wider than the widest
// found so far is not measured. A recorder's table has sixty columns of a
// thousand rows each to look at, and the toolkit lays out each cell's text.
#include <QTableView>

class ContentsTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ContentsTableView(QWidget *parent = nullptr);
    ~ContentsTableView() override;

protected:
    // The toolkit's width of the column or its header's, whichever is wider:
    // every use of it takes the wider of the two.
    int sizeHintForColumn(int column) const override;

private:
    class Cells;
    Cells *m_cells;
};
