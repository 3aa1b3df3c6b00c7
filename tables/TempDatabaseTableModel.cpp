#include "tables/TempDatabaseTableModel.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const QString TimeText = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch') AS dateTime_s");

} // namespace

TempDatabaseTableModel::TempDatabaseTableModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC();
    updateQuery();
}

TempDatabaseTableModel::TempDatabaseTableModel(QSqlDatabase db, FiltersCfg filters, QObject *parent)
    : MyAbstractSqlModel(db, std::move(filters), parent)
{
    TRACE_FUNC();
    updateQuery();
}

TempDatabaseTableModel::~TempDatabaseTableModel()
{
    TRACE() << "TempDatabaseTableModel destroy";
}

MyAbstractTableModel *TempDatabaseTableModel::clone() const
{
    return new TempDatabaseTableModel(boundConnection(), filters, nullptr);
}

bool TempDatabaseTableModel::scanByTime() const
{
    // With a time index, walking Data in time order yields the first screen
    // after about 256 / share rows; the parameter index makes SQLite sort
    // every selected row first. Only a tiny share of the parameters is worth
    // that.
    return !filters.hasParameters() || qint64(filters.selectedParamId.size()) * 64 >= totalParameterCount;
}

qint64 TempDatabaseTableModel::firstSelectedTime()
{
    // One index probe per parameter: where the selected data begins, so the
    // walk in time order does not wade through other instruments' earlier
    // rows first.
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db.isOpen() || !q.prepare(QStringLiteral("SELECT MIN(dateTime) FROM Data WHERE idParameters = ?")))
        return 0;
    bool any = false;
    qint64 first = 0;
    for (int id : qAsConst(filters.selectedParamId)) {
        q.addBindValue(id);
        if (!q.exec())
            return 0;
        if (q.next() && !q.value(0).isNull()) {
            const qint64 t = q.value(0).toLongLong();
            first = any ? qMin(first, t) : t;
            any = true;
        }
        q.finish();
    }
    return any ? first : 0;
}

void TempDatabaseTableModel::updateQuery()
{
    QElapsedTimer timer;
    timer.start();
    {
        ResetScope reset(this);
        releaseRows();
        columnsVisibilityList.clear();
        groupColumnNames.clear();

        if (!pivot) {
            setModelQuery(flatListing());
            for (int i = 0; i < flatColumnNames.size(); ++i) {
                queryModel->setHeaderData(i, Qt::Horizontal, flatColumnNames.at(i), Qt::EditRole);
                columnsVisibilityList.append(i != 1 || filters.hasParameters());
            }
        } else if (!paramIds.isEmpty()) {
            // One value per cell, as stored (GroupedRowReader).
            const QStringList columns = groupedColumns();
            columnsVisibilityList.append(true);
            groupColumnNames.append(QStringLiteral("dateTime_s"));
            for (int i = 0; i < paramIds.size(); ++i) {
                columnsVisibilityList << true << false;
                groupColumnNames.append(paramHeaders.at(i));
            }
            if (setGroupedQuery(columns)) {
                queryModel->setHeaderData(0, Qt::Horizontal, flatColumnNames.value(0), Qt::EditRole);
                for (int i = 1; i < columns.size(); ++i)
                    queryModel->setHeaderData(i, Qt::Horizontal, columns.at(i), Qt::EditRole);
            }
        }
        // Grouped without parameters: nothing to pivot, the table stays empty.

        if (loadAll)
            fetchAllRows();
    }
    reportQueryTime(timer.elapsed() + takeServedTime());
}

NarrowListing TempDatabaseTableModel::flatListing()
{
    const bool byTime = scanByTime();
    NarrowListing listing;
    // A lower time bound that changes no result but lets the time-ordered
    // walk start where the selected parameters begin.
    qint64 lowerBound = 0;
    bool useLowerBound = false;
    if (byTime && filters.hasParameters()) {
        lowerBound = firstSelectedTime();
        useLowerBound = lowerBound != 0 && (!filters.hasPeriod() || lowerBound > filters.startDateTime);
    }
    listing.columns = TimeText + (hasDeviceLink ? QStringLiteral(", Devices.name") : QStringLiteral(", NULL"))
                      + QStringLiteral(", Parameters.name, value, unit, flag");
    // CROSS JOIN keeps Data as the outer loop in SQLite.
    listing.from = byTime ? QStringLiteral("FROM Data CROSS JOIN Parameters ON Parameters.id = Data.idParameters")
                          : QStringLiteral("FROM Parameters INNER JOIN Data ON Parameters.id = Data.idParameters");
    if (hasDeviceLink)
        listing.from += QStringLiteral(" LEFT JOIN Devices ON Parameters.idDevices = Devices.id");
    if (filters.hasParameters()) {
        listing.conditions << QStringLiteral("%1 IN (%2)")
                                  .arg(byTime ? QStringLiteral("+Data.idParameters") : QStringLiteral("Parameters.id"),
                                       sql::placeholders(filters.selectedParamId.size()));
        for (int id : qAsConst(filters.selectedParamId))
            listing.values << id;
    }
    if (filters.hasPeriod()) {
        listing.conditions << QStringLiteral("dateTime >= ? AND dateTime <= ?");
        listing.values << filters.startDateTime << filters.endDateTime;
    }
    if (useLowerBound) {
        listing.conditions << QStringLiteral("dateTime >= ?");
        listing.values << lowerBound;
    }
    listing.order = QStringList{QStringLiteral("dateTime"), QStringLiteral("Data.id")};
    listing.direction = QStringLiteral(" ASC");
    return listing;
}

QStringList TempDatabaseTableModel::groupedColumns() const
{
    QStringList columns{QStringLiteral("dateTime_s")};
    for (int i = 0; i < paramIds.size(); ++i)
        columns << paramHeaders.at(i) << paramNames.at(i) + QStringLiteral("_flag");
    return columns;
}

void TempDatabaseTableModel::reportQueryTime(qint64 ms)
{
    // Nothing was read from a file that is gone.
    if (!databaseGone())
        reportConsole(tr("Table data query time: ") + QString::number(ms) + QStringLiteral(" ms"), 0);
}

MyAbstractSqlModel::GroupedCount TempDatabaseTableModel::groupedCount()
{
    if (paramIds.isEmpty())
        return {GroupedRead(), 0};
    return MyAbstractSqlModel::groupedCount();
}

QList<int> TempDatabaseTableModel::selectedOnce() const
{
    QList<int> ids;
    for (int id : qAsConst(filters.selectedParamId))
        if (!ids.contains(id))
            ids << id;
    return ids;
}

MyAbstractSqlModel::CountStatement TempDatabaseTableModel::rowCountStatement(const QString &text,
                                                                             const QVariantList &values) const
{
    if (!hasParameterIndex)
        return MyAbstractSqlModel::rowCountStatement(text, values);
    // The flat statement's rows counted through the parameter index, one
    // parameter after the other, instead of the statement run once more: the
    // same joins (a value whose parameter has no record is not shown), the
    // same conditions but the lower bound, which changes no row.
    CountStatement count;
    count.text = QStringLiteral("SELECT COUNT(*) FROM Parameters CROSS JOIN Data ON Parameters.id = Data.idParameters");
    if (hasDeviceLink)
        count.text += QStringLiteral(" LEFT JOIN Devices ON Parameters.idDevices = Devices.id");
    QStringList conditions;
    if (filters.hasParameters()) {
        const QList<int> ids = selectedOnce();
        conditions << QStringLiteral("Parameters.id IN (%1)").arg(sql::placeholders(ids.size()));
        for (int id : ids)
            count.values << id;
    }
    if (filters.hasPeriod()) {
        conditions << QStringLiteral("dateTime >= ? AND dateTime <= ?");
        count.values << filters.startDateTime << filters.endDateTime;
    }
    if (!conditions.isEmpty())
        count.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return count;
}

TimeOrderedRows::Walk TempDatabaseTableModel::flatWalk() const
{
    // Worth it for a share of the parameters: the flat statement walks the
    // time index through every parameter's rows; the walks read the share's
    // alone. With most of the parameters selected the one walk is as quick.
    if (!hasParameterIndex || !filters.hasParameters())
        return {};
    const QList<int> ids = selectedOnce();
    if (!TimeOrderedRows::isShare(ids.size(), totalParameterCount))
        return {};
    TimeOrderedRows::Walk walk;
    walk.parameters = ids;
    walk.text = QStringLiteral("SELECT ") + TimeText
                + (hasDeviceLink ? QStringLiteral(", Devices.name") : QStringLiteral(", NULL"))
                + QStringLiteral(", Parameters.name, value, unit, flag, dateTime, Data.id FROM Parameters "
                                 "INNER JOIN Data ON Parameters.id = Data.idParameters");
    if (hasDeviceLink)
        walk.text += QStringLiteral(" LEFT JOIN Devices ON Parameters.idDevices = Devices.id");
    walk.text += QStringLiteral(" WHERE Data.idParameters = ?");
    if (filters.hasPeriod()) {
        walk.text += QStringLiteral(" AND dateTime >= ? AND dateTime <= ?");
        walk.values << filters.startDateTime << filters.endDateTime;
    }
    walk.order = QStringList{QStringLiteral("dateTime"), QStringLiteral("Data.id")};
    return walk;
}

PackedRows::Layout TempDatabaseTableModel::flatLayout() const
{
    PackedRows::Layout layout(6, PackedRows::Slot::Value);
    layout[5] = PackedRows::Slot::Flag;
    return layout;
}

MyAbstractSqlModel::FlatTally TempDatabaseTableModel::flatTally(const NarrowListing &flat)
{
    // The flat rows are the grouped rows' values: the same parameters (those
    // of Parameters among the selected), the same period, the same order.
    NarrowListing tail = groupedListing();
    // Both read after the key (time, Data.id).
    if (!flat.isValid() || !tail.isValid() || tail.order.size() != 2)
        return {};
    FlatTally tally;
    tally.listing = flat;
    tally.listing.carried = QStringList{QStringLiteral("Data.idParameters")};
    tally.flagColumn = 5;
    // The values' time, parameter, flag and id, read after a key.
    tail.columns = QStringLiteral("dateTime, idParameters, flag, id");
    tally.tail = tail;
    return tally;
}

NarrowListing TempDatabaseTableModel::groupedListing()
{
    // The shown parameters' values under the table's conditions, by time
    // and within a time in import order.
    if (paramIds.isEmpty())
        return NarrowListing();
    const bool byTime = scanByTime();
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, idParameters, value, flag");
    listing.from = QStringLiteral("FROM Data");
    listing.conditions << QStringLiteral("%1 IN (%2)")
                              .arg(byTime ? QStringLiteral("+idParameters") : QStringLiteral("idParameters"),
                                   sql::placeholders(paramIds.size()));
    for (int id : qAsConst(paramIds))
        listing.values << id;
    if (filters.hasPeriod()) {
        listing.conditions << QStringLiteral("dateTime >= ? AND dateTime <= ?");
        listing.values << filters.startDateTime << filters.endDateTime;
    }
    if (byTime && filters.hasParameters()) {
        // Where the selected parameters begin: the walk in time order starts
        // there (no value before it is selected).
        const qint64 lowerBound = firstSelectedTime();
        if (lowerBound != 0 && (!filters.hasPeriod() || lowerBound > filters.startDateTime)) {
            listing.conditions << QStringLiteral("dateTime >= ?");
            listing.values << lowerBound;
        }
    }
    listing.order = QStringList{QStringLiteral("dateTime"), QStringLiteral("Data.id")};
    return listing;
}
