#pragma once
#include "tables/MyAbstractSqlModelMoxB.h"

// The Data table of an opened MoxB data archive (the recorder's own SQLite
// file): flat, one row per record in id order; grouping flips the order.
class MoxBTableModel : public MyAbstractSqlModelMoxB
{
    Q_OBJECT
public:
    explicit MoxBTableModel(QSqlDatabase db, QObject *parent = nullptr);
    ~MoxBTableModel() override;

    MyAbstractTableModel *clone() const override;
    QList<bool> getColumnsVisibilityList() const override;
    void setGroupByDate(bool group) override;
    QString getDateTimeFormat() const override;
    void updateQuery() override;
    int getDataExportRowCnt() override;
    bool execDataExportQuery(uint offset, uint limit) override;

    bool isDescending() const { return descending; }
    int getTotalRowCount() const { return totalRowCount; }

protected:
    // The order flipped.
    WideListing listing(bool group) override;
    void takeGrouping(bool group, const AllRowsRead &read) override;

private:
    // A copy over the same archive, its rows counted already (counted >= 0).
    MoxBTableModel(QSqlDatabase db, int counted, QObject *parent);

    int totalRowCount = 0; // -1 when the count failed
    bool descending = false;
    // The archive is read in place and never changed by the program: its
    // rows are counted once, by the first reload (the open task's, on its
    // worker), and a copy takes the count rather than count again on its
    // own thread (an export's copy is made on the window's).
    bool m_counted = false;
};
