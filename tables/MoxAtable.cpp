/*
 * Shows the DataMoxA table of a temporary database as a flat model in id order, with rows read
 * into the inner query model as the view scrolls. The descending flag is the only grouping this
 * model has: setGroupByDate and takeGrouping flip it, and updateQuery, listing and the export page
 * all read it. totalRowCount starts at -1 (not counted). updateQuery, takeGrouping and
 * getDataExportRowCnt set it, and canFetchMore stops once the inner model holds that many rows.
 */
#include "tables/MoxAtable.h"

#include "common/Trace.h"

#include <QSqlQueryModel>

MoxAtable::MoxAtable(QSqlDatabase db, QObject *parent)
    : TempDatabaseTableModelMoxA(db, parent, NoQuery())
{
    TRACE_FUNC() << db.connectionName() << db.databaseName();
    // Lists the rows in ascending id order, because descending starts false, and counts them into
    // totalRowCount.
    updateQuery();
}

MoxAtable::~MoxAtable()
{
    TRACE_FUNC();
    TRACE() << "MoxAtable destroy";
}

int MoxAtable::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return queryModel->rowCount();
}

QVariant MoxAtable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    // Only the display text is passed through, so every other role is empty.
    return queryModel->data(queryModel->index(index.row(), index.column()), Qt::DisplayRole);
}

bool MoxAtable::canFetchMore(const QModelIndex &parent) const
{
    if (loadAllData || parent.isValid())
        return false;
    // With the count unknown (-1), only the inner model decides. With 500 rows counted and 500
    // held, fetching stops even if the inner model could fetch more.
    return queryModel->canFetchMore() && (totalRowCount == -1 || queryModel->rowCount() < totalRowCount);
}

void MoxAtable::setGroupByDate(bool group)
{
    // The rows are never grouped: the box flips the order.
    Q_UNUSED(group)
    descending = !descending;
    // The reload then reads the rows in the order just flipped to.
    reloadForGrouping();
}

void MoxAtable::setLoadAllData(bool all)
{
    loadAllData = all;
    reload();
}

QString MoxAtable::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

void MoxAtable::updateQuery()
{
    listFileRows(QStringLiteral("DataMoxA"), descending, true, &totalRowCount);
}

WideListing MoxAtable::listing(bool group)
{
    Q_UNUSED(group)
    const WideListing shown =
        shownListing(descending ? WideListing::Order::IdAscending : WideListing::Order::IdDescending);
    // The order is the opposite of descending because this listing is built before takeGrouping
    // flips the flag.
    return shown.isValid() ? shown : fileListing(QStringLiteral("DataMoxA"), !descending, true);
}

void MoxAtable::takeGrouping(bool group, const AllRowsRead &read)
{
    Q_UNUSED(group)
    descending = !descending;
    // The worker's read supplies the count for the new order.
    totalRowCount = read.counted();
}

int MoxAtable::getDataExportRowCnt()
{
    const int rows = countRows(QStringLiteral("DataMoxA"));
    // A failed count exports nothing and leaves totalRowCount as it was.
    if (rows < 0)
        return 0;
    totalRowCount = rows;
    return rows;
}

bool MoxAtable::execDataExportQuery(uint offset, uint limit)
{
    return openIdOrderedPage(QStringLiteral("DataMoxA"), descending, offset, limit);
}
