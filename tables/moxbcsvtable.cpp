/*
 * Shows the DataMoxB table of a temporary database in id order, fetching more rows as the view
 * scrolls. The base is built with NoQuery(), so the constructor starts the first read itself. The
 * direction is held in descending, which a grouping request flips. totalRowCount, once set by a
 * read or an export count, stops fetching when that many rows are in.
 */
#include "tables/moxbcsvtable.h"

#include "common/Trace.h"

#include <QSqlQueryModel>

moxbcsvtable::moxbcsvtable(QSqlDatabase db, QObject *parent)
    : TempDatabaseTableModelMoxB(db, parent, NoQuery())
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    updateQuery();
}

moxbcsvtable::~moxbcsvtable()
{
    TRACE_FUNC();
    TRACE() << "moxbcsvtable destroy";
}

int moxbcsvtable::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return queryModel->rowCount();
}

QVariant moxbcsvtable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return queryModel->data(queryModel->index(index.row(), index.column()), Qt::DisplayRole);
}

void moxbcsvtable::fetchMore(const QModelIndex &parent)
{
    TempDatabaseTableModelMoxB::fetchMore(parent);
}

bool moxbcsvtable::canFetchMore(const QModelIndex &parent) const
{
    // No more rows under load-all or for a child index. With a count of 500, fetching stops once
    // 500 rows are loaded; while the count is -1, only the query model decides.
    if (loadAllData || parent.isValid())
        return false;
    return queryModel->canFetchMore() && (totalRowCount == -1 || queryModel->rowCount() < totalRowCount);
}

void moxbcsvtable::setGroupByDate(bool group)
{
    // The rows are never grouped: the box flips the order.
    Q_UNUSED(group)
    descending = !descending;
    reloadForGrouping();
}

void moxbcsvtable::setLoadAllData(bool all)
{
    loadAllData = all;
    reload();
}

QString moxbcsvtable::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

void moxbcsvtable::updateQuery()
{
    listFileRows(QStringLiteral("DataMoxB"), descending, true, &totalRowCount);
}

WideListing moxbcsvtable::listing(bool group)
{
    Q_UNUSED(group)
    const WideListing shown =
        shownListing(descending ? WideListing::Order::IdAscending : WideListing::Order::IdDescending);
    // Rows already shown are listed in the order opposite to descending. Where there are none, the
    // file is listed in that same opposite direction.
    return shown.isValid() ? shown : fileListing(QStringLiteral("DataMoxB"), !descending, true);
}

void moxbcsvtable::takeGrouping(bool group, const AllRowsRead &read)
{
    Q_UNUSED(group)
    descending = !descending;
    totalRowCount = read.counted();
}

int moxbcsvtable::getDataExportRowCnt()
{
    const int rows = countRows(QStringLiteral("DataMoxB"));
    // A failed count gives 0 to the export and leaves totalRowCount as it was.
    if (rows < 0)
        return 0;
    totalRowCount = rows;
    return rows;
}

bool moxbcsvtable::execDataExportQuery(uint offset, uint limit)
{
    return openIdOrderedPage(QStringLiteral("DataMoxB"), descending, offset, limit);
}
