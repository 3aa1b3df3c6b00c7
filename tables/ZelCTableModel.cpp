#include "tables/ZelCTableModel.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>

ZelCTableModel::ZelCTableModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    updateQuery();
}

ZelCTableModel::~ZelCTableModel()
{
    TRACE_FUNC();
    TRACE() << "ZelCTableModel destroy";
}

MyAbstractTableModel *ZelCTableModel::clone() const
{
    return new ZelCTableModel(currentConnection(), nullptr);
}

namespace {

bool validAnalyserFlag(int flag)
{
    return flag != ZelCTableModel::FlagInvalid && flag != ZelCTableModel::FlagInvalidOther;
}

} // namespace

bool ZelCTableModel::isFlagValid(int flag) const
{
    return validAnalyserFlag(flag);
}

GroupedRowReader::FlagRule ZelCTableModel::validFlagRule() const
{
    return validAnalyserFlag;
}

QString ZelCTableModel::getFlagText(int flag) const
{
    if (!isFlagValid(flag))
        return FlagInvalidSymbol;
    if (flag == FlagNotReady)
        return FlagNotReadySymbol;
    return FlagValidSymbol;
}

QString ZelCTableModel::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

bool ZelCTableModel::flagNotReady(int flag) const
{
    TRACE() << "ZelCTableModel::flagNotReady";
    return flag == FlagNotReady;
}

void ZelCTableModel::updateQuery()
{
    QElapsedTimer timer;
    timer.start();
    {
        // Views must not keep counts of the previous result.
        ResetScope reset(this);
        releaseRows();
        columnsVisibilityList.clear();
        groupColumnNames.clear();

        if (!pivot) {
            setModelQuery(flatListing());
            for (int i = 0; i < flatColumnNames.size(); ++i) {
                queryModel->setHeaderData(i, Qt::Horizontal, flatColumnNames.at(i), Qt::EditRole);
                columnsVisibilityList.append(i != 1);
            }
        } else if (paramNames.isEmpty()) {
            // Nothing to pivot: an empty table rather than a broken statement.
            reportConsole(tr("No parameters to group by date."), 2);
        } else {
            // One value per cell, as stored (GroupedRowReader).
            const QStringList columns = groupedColumns();
            columnsVisibilityList.append(true);
            groupColumnNames.append(QStringLiteral("dateTime"));
            for (int i = 0; i < paramNames.size(); ++i) {
                columnsVisibilityList << true << false;
                groupColumnNames.append(columns.at(1 + 2 * i));
            }
            if (setGroupedQuery(columns)) {
                queryModel->setHeaderData(0, Qt::Horizontal, flatColumnNames.value(0), Qt::EditRole);
                for (int i = 1; i < columns.size(); ++i)
                    queryModel->setHeaderData(i, Qt::Horizontal, columns.at(i), Qt::EditRole);
            }
        }

        if (loadAll) {
            // The analysers' tables load whole, without the scroll cap.
            while (queryModel->canFetchMore()) {
                const int before = queryModel->rowCount();
                queryModel->fetchMore();
                if (queryModel->rowCount() == before)
                    break;
            }
        }
    }
    if (queryModel->columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, queryModel->columnCount() - 1);
    reportQueryTime(timer.elapsed() + takeServedTime());
}

NarrowListing ZelCTableModel::flatListing()
{
    // In time order: the view has no Data.id, and its time is the only key
    // a read can go on after. A read ends at a change of it, so that the
    // rows of one time come from one statement (NarrowListing::after).
    NarrowListing listing;
    listing.distinct = true;
    listing.columns = QStringLiteral("dateTime, '' AS deviceName, name, value, unit, flag");
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    return listing;
}

QStringList ZelCTableModel::groupedColumns() const
{
    QStringList columns{QStringLiteral("dateTime")};
    for (int i = 0; i < paramNames.size(); ++i) {
        const QString &name = paramNames.at(i);
        const QString unit = paramUnits.value(i);
        columns << (unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']'))
                << name + QStringLiteral("_flag");
    }
    return columns;
}

void ZelCTableModel::reportQueryTime(qint64 ms)
{
    reportConsole(tr("Table data query time: ") + QString::number(ms) + QStringLiteral(" ms"), 0);
}

qint64 ZelCTableModel::groupedRowCount()
{
    return paramNames.isEmpty() ? 0 : MyAbstractSqlModel::groupedRowCount();
}

NarrowListing ZelCTableModel::groupedListing()
{
    // The view names each value's parameter. Its time text sorts as time;
    // within a time the values keep the order the view reads them in (its
    // Data order), which SQLite's sort leaves as it found it.
    if (paramNames.isEmpty())
        return NarrowListing();
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, name, value, flag");
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    return listing;
}

QVariantList ZelCTableModel::groupedKeys() const
{
    QVariantList keys;
    for (const QString &name : paramNames)
        keys << name;
    return keys;
}
