#include "tables/ZelCTableModel.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/AnalyserView.h"
#include "tables/OrderedArchiveRows.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

ZelCTableModel::ZelCTableModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    init();
}

ZelCTableModel::ZelCTableModel(QSqlDatabase db, std::shared_ptr<const OrderedArchiveRows> ordered, QObject *parent)
    : MyAbstractSqlModel(db, parent)
    , m_ordered(std::move(ordered))
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    init();
}

ZelCTableModel::ZelCTableModel(QSqlDatabase db, PagesOnly, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
}

void ZelCTableModel::init()
{
    if (m_ordered) {
        m_rows = Rows::Ordered;
        m_parameterIds = m_ordered->hasParameterIds();
        setRowsBinding(m_ordered->binding());
    } else if (readsInTimeOrder(currentConnection())) {
        m_rows = Rows::Tables;
        m_parameterIds = true;
    } else {
        m_parameterIds = analyserview::isOwnView(currentConnection());
    }
    if (!m_parameterIds && !paramNames.isEmpty() && !readParameterKeys())
        m_parameterKeys.clear();
    updateQuery();
}

bool ZelCTableModel::readParameterKeys()
{
    // The parameters as MyAbstractSqlModel lists them, each with its key
    // made by the archive itself: its text as stored, never a copy that went
    // through a QString.
    QSqlQuery q(currentConnection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, %1 FROM Parameters "
                               "ORDER BY Parameters.id")
                    .arg(OrderedArchiveRows::parameterKey(QStringLiteral("Parameters.name"),
                                                          QStringLiteral("unit"))))) {
        reportSqlError(q.lastError(), 2);
        return false;
    }
    while (q.next()) {
        const int i = m_parameterKeys.size();
        if (i >= paramIds.size() || q.value(0).toInt() != paramIds.at(i) || q.value(1).toString() != paramNames.at(i)
            || q.value(2).toString() != paramUnits.at(i))
            return false;
        m_parameterKeys << q.value(3).toString();
    }
    return m_parameterKeys.size() == paramIds.size();
}

bool ZelCTableModel::readsInTimeOrder(const QSqlDatabase &db)
{
    if (!analyserview::isOwnView(db))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // An index of every row whose first column is the stored time (its
    // rows in rowid order within a time, as the view gives them).
    QStringList indexes;
    if (q.exec(QStringLiteral("PRAGMA index_list(Data)")))
        while (q.next())
            if (q.value(4).toInt() == 0)
                indexes << q.value(1).toString();
    for (const QString &index : qAsConst(indexes)) {
        if (q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(sql::quoteIdentifier(index))) && q.next()
            && q.value(0).toInt() == 0 && q.value(2).toString().compare(QLatin1String("dateTime"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ZelCTableModel::~ZelCTableModel()
{
    TRACE_FUNC();
    if (m_ordered) {
        // Nothing of this model holds the ordered rows' database past here:
        // the last holder closes its connections before the file goes.
        releaseRows();
        endRowExport();
        setRowsBinding(Connections::Binding());
    }
    TRACE() << "ZelCTableModel destroy";
}

MyAbstractTableModel *ZelCTableModel::clone() const
{
    // A copy reads the rows the open ordered, as this model does.
    return m_ordered ? new ZelCTableModel(currentConnection(), m_ordered, nullptr)
                     : new ZelCTableModel(currentConnection(), nullptr);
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
    // In time order, the rows of one time as the view gives them, each row
    // once: the key is the time alone (the view has no Data.id), and a read
    // ends at a change of it, so that the rows of one time come from one
    // statement (NarrowListing::after) and an equal row of a time is
    // dropped by the reader that gave the first.
    switch (m_rows) {
    case Rows::Ordered:
        return OrderedArchiveRows::flatListing();
    case Rows::Tables: {
        // The view's columns over its tables, the instrument's name left out.
        NarrowListing listing;
        listing.columns = analyserview::select({QStringLiteral("dateTime")}) + QStringLiteral(", '' AS deviceName, ")
                          + analyserview::select({QStringLiteral("name"), QStringLiteral("value"),
                                                  QStringLiteral("unit"), QStringLiteral("flag")});
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{QStringLiteral("Data.dateTime")};
        listing.ties = QStringList{QStringLiteral("Data.id")};
        listing.uniqueRows = true;
        return listing;
    }
    case Rows::View:
        break;
    }
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, '' AS deviceName, name, value, unit, flag");
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    listing.uniqueRows = true;
    return listing;
}

MyAbstractSqlModel::CountStatement ZelCTableModel::rowCountStatement(const QString &text,
                                                                     const QVariantList &values) const
{
    // The rows shown: each once.
    if (text.isEmpty())
        return {};
    return {QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT * FROM (%1))").arg(text), values};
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

MyAbstractSqlModel::GroupedCount ZelCTableModel::groupedCount()
{
    if (paramNames.isEmpty())
        return {GroupedRead(), 0};
    return MyAbstractSqlModel::groupedCount();
}

NarrowListing ZelCTableModel::groupedListing()
{
    // The view names each value's parameter. Values in time order, those of
    // one time as the view gives them (its Data order).
    if (paramNames.isEmpty())
        return NarrowListing();
    // Where the view is the program's own, a value's parameter is its id: a
    // name (even with its unit) may be two parameters', whose values would
    // each fill both columns. Another program's view names it by its name
    // and unit: two parameters that share a name differ in their unit.
    // Without their keys no value can be placed.
    if (!m_parameterIds && m_parameterKeys.size() != paramNames.size())
        return NarrowListing();
    const QString parameter = QStringLiteral("Data.idParameters");
    const QString values = QStringLiteral("%1, %2")
                               .arg(analyserview::expression(QStringLiteral("value")),
                                    analyserview::expression(QStringLiteral("flag")));
    switch (m_rows) {
    case Rows::Ordered:
        return OrderedArchiveRows::groupedListing();
    case Rows::Tables: {
        // The stored time, then the value's parameter, value and flag.
        NarrowListing listing;
        listing.columns = QStringLiteral("Data.dateTime, %1, %2").arg(parameter, values);
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{QStringLiteral("Data.dateTime")};
        listing.ties = QStringList{QStringLiteral("Data.id")};
        return listing;
    }
    case Rows::View:
        break;
    }
    // The time text sorts as time; SQLite's sort leaves the values of one
    // time in the order it found them.
    NarrowListing listing;
    if (m_parameterIds) {
        // The view's own statement, the parameter's id for its name.
        const QString time = analyserview::expression(QStringLiteral("dateTime"));
        listing.columns = QStringLiteral("%1 AS dateTime, %2, %3").arg(time, parameter, values);
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{time};
        return listing;
    }
    listing.columns = QStringLiteral("dateTime, %1, value, flag")
                          .arg(OrderedArchiveRows::parameterKey(QStringLiteral("name"), QStringLiteral("unit")));
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    return listing;
}

GroupedRowReader::Stamp ZelCTableModel::groupedStamp() const
{
    // Over the tables the time is the stored one, shown as the view shows it.
    return m_rows == Rows::Tables ? GroupedRowReader::Stamp::Milliseconds : GroupedRowReader::Stamp::AsStored;
}

QVariantList ZelCTableModel::groupedKeys() const
{
    if (m_parameterIds)
        return MyAbstractSqlModel::groupedKeys();
    // Another program's view names a value's parameter by its name and unit.
    return m_parameterKeys;
}
