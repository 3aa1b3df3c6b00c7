#pragma once
#include "tables/MyAbstractSqlModel.h"

// Table of a session whose measurements sit in the narrow Data table: a
// temporary database filled by a reader, or the application database seen
// through a filter. Flat (one row per value) or grouped by time (one value
// and one hidden flag column per parameter, a time holding several values of
// a parameter on as many rows).
class TempDatabaseTableModel : public MyAbstractSqlModel
{
    Q_OBJECT
public:
    explicit TempDatabaseTableModel(QSqlDatabase db, QObject *parent = nullptr);
    TempDatabaseTableModel(QSqlDatabase db, FiltersCfg filters, QObject *parent = nullptr);
    ~TempDatabaseTableModel() override;

    MyAbstractTableModel *clone() const override;
    void updateQuery() override;

protected:
    GroupedCount groupedCount() override;
    NarrowListing groupedListing() override;
    CountStatement rowCountStatement(const QString &text, const QVariantList &values) const override;
    NarrowListing flatListing() override;
    QStringList groupedColumns() const override;
    TimeOrderedRows::Walk flatWalk() const override;
    PackedRows::Layout flatLayout() const override;
    FlatTally flatTally(const NarrowListing &flat) override;
    void reportQueryTime(qint64 ms) override;

private:
    // Whether to read Data in time order rather than through the parameter
    // index: true unless the filter picks a small share of the parameters.
    bool scanByTime() const;
    // The selected parameters, each once.
    QList<int> selectedOnce() const;
    // Earliest time of the selected parameters, 0 when they have none.
    qint64 firstSelectedTime();
};
