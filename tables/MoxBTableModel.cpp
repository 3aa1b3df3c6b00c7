/*
 * Shows the Data table of a MoxB archive as a flat model in id order; setGroupByDate and
 * takeGrouping flip the order instead of grouping. m_counted records that totalRowCount already
 * holds a count. After that, updateQuery passes no count target and listing strips the count table
 * from its listing. clone hands the known count to the private constructor, so a copy skips its
 * own count.
 */
#include "tables/MoxBTableModel.h"

#include "common/Trace.h"

#include <QElapsedTimer>
#include <QSqlQueryModel>

MoxBTableModel::MoxBTableModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModelMoxB(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    updateQuery();
}

MoxBTableModel::MoxBTableModel(QSqlDatabase db, int counted, QObject *parent)
    : MyAbstractSqlModelMoxB(db, parent)
    , totalRowCount(counted)
    , m_counted(counted >= 0)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    updateQuery();
}

MoxBTableModel::~MoxBTableModel()
{
    TRACE_FUNC();
    TRACE() << "MoxBTableModel destroy";
}

MyAbstractTableModel *MoxBTableModel::clone() const
{
    // An uncounted model passes -1, which makes the copy count for itself.
    return new MoxBTableModel(currentConnection(), m_counted ? totalRowCount : -1, nullptr);
}

QList<bool> MoxBTableModel::getColumnsVisibilityList() const
{
    return columnsVisibilityList;
}

void MoxBTableModel::setGroupByDate(bool group)
{
    // The rows are never grouped: the box flips the order.
    Q_UNUSED(group)
    descending = !descending;
    reloadForGrouping();
}

QString MoxBTableModel::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

void MoxBTableModel::updateQuery()
{
    // A failed count leaves totalRowCount at -1 and m_counted false, so the next updateQuery tries
    // again.
    listFileRows(QStringLiteral("Data"), descending, false, m_counted ? nullptr : &totalRowCount);
    m_counted = m_counted || totalRowCount >= 0;
}

WideListing MoxBTableModel::listing(bool group)
{
    Q_UNUSED(group)
    WideListing next = shownListing(descending ? WideListing::Order::IdAscending : WideListing::Order::IdDescending);
    if (!next.isValid())
        next = fileListing(QStringLiteral("Data"), !descending, false);
    if (m_counted)
        next.countTable.clear();
    return next;
}

void MoxBTableModel::takeGrouping(bool group, const AllRowsRead &read)
{
    Q_UNUSED(group)
    descending = !descending;
    // The read's count is taken only while none is held yet, so a good count is never overwritten.
    if (!m_counted)
        totalRowCount = read.counted();
    m_counted = m_counted || totalRowCount >= 0;
}

int MoxBTableModel::getDataExportRowCnt()
{
    const int rows = countRows(QStringLiteral("Data"));
    // Unlike the row count, this export count is not stored in totalRowCount.
    return rows < 0 ? 0 : rows;
}

bool MoxBTableModel::execDataExportQuery(uint offset, uint limit)
{
    // The table's own order, as the recorder wrote it.
    return openExportPage(QStringLiteral("Data"), QStringLiteral("SELECT * FROM Data LIMIT %1, %2"), offset, limit);
}
