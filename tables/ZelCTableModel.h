#pragma once
#include "tables/MyAbstractSqlModel.h"

// Table of the ZelC, ZelD and ZelDX analyser archives, read through their
// DataConnected view: flat, or grouped by time with a column per parameter
// name (GroupedRowReader's rule); the analysers' own
// flag rules and a millisecond time format.
class ZelCTableModel : public MyAbstractSqlModel
{
    Q_OBJECT
public:
    // Flags the analysers write.
    static constexpr int FlagInvalid = 1;
    static constexpr int FlagNotReady = 128;
    static constexpr int FlagInvalidOther = 256;

    explicit ZelCTableModel(QSqlDatabase db, QObject *parent = nullptr);
    ~ZelCTableModel() override;

    MyAbstractTableModel *clone() const override;
    bool isFlagValid(int flag) const override;
    QString getFlagText(int flag) const override;
    QString getDateTimeFormat() const override;
    void updateQuery() override;

    bool flagNotReady(int flag) const;

protected:
    qint64 groupedRowCount() override;
    NarrowListing groupedListing() override;
    NarrowListing flatListing() override;
    QStringList groupedColumns() const override;
    QVariantList groupedKeys() const override;
    GroupedRowReader::Stamp groupedStamp() const override { return GroupedRowReader::Stamp::AsStored; }
    GroupedRowReader::FlagRule validFlagRule() const override;
    bool capsLoadAll() const override { return false; }
    void reportQueryTime(qint64 ms) override;
};
