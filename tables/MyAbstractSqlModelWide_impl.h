#pragma once
// Definitions of MyAbstractSqlModelWide (the export operations are in
// MyAbstractSqlModelWideExport_impl.h); included only where a family's
// instance is made (explicit instantiation).
#include "tables/MyAbstractSqlModelWide.h"

#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/ApplicationDatabaseFile.h"
#include "tables/AllRowsRead.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

template <class Table>
MyAbstractSqlModelWide<Table>::MyAbstractSqlModelWide(QSqlDatabase database, QObject *parent)
    : MyAbstractTableModel(parent)
    , m_binding(database)
{
    TRACE_FUNC();
    constInit();
}

template <class Table>
MyAbstractSqlModelWide<Table>::MyAbstractSqlModelWide(QSqlDatabase database, FiltersCfg filterCfg, QObject *parent)
    : MyAbstractTableModel(parent)
    , filters(std::move(filterCfg))
    , m_binding(database)
{
    TRACE_FUNC();
    constInit();
}

template <class Table>
MyAbstractSqlModelWide<Table>::~MyAbstractSqlModelWide()
{
    dropExportQuery();
    endRowExport();
    // The statements go before the hold on the registration: the last hold
    // closes the thread's connection, which SQLite refuses (and never frees)
    // while a statement of it is open.
    m_fill.end();
    delete queryModel;
    queryModel = nullptr;
}

template <class Table>
QString MyAbstractSqlModelWide<Table>::timeExpression()
{
    return QStringLiteral("CAST(CAST(strftime('%s', date || ' ' || substr(time, 1, 8)) AS INTEGER) * 1000 + "
                          "CAST(substr(time, 10, 3) AS INTEGER) AS INTEGER)");
}

template <class Table>
void MyAbstractSqlModelWide<Table>::constInit()
{
    queryModel = new QSqlQueryModel(this); // a child, so it moves threads with the model
    followInsertions(queryModel);

    const QString name = m_binding.name();
    exportQuery = nullptr;
    groupByDate = false;
    loadAllData = false;
    TRACE() << "dbConnection " << name;

    getParameterInfo();

    if (colNamesNotGroup.isEmpty()) {
        colNamesNotGroup = tableColumns(Table::table());
        for (const QString &c : qAsConst(colNamesNotGroup))
            TRACE() << "colNamesNotGroup" << Table::table() << c;
        TRACE() << "j: " << colNamesNotGroup.size() << "countofcolumns: " << colNamesNotGroup.size();
    }
}

template <class Table>
QSqlDatabase MyAbstractSqlModelWide<Table>::currentConnection() const
{
    return readConnection(m_binding);
}

template <class Table>
QStringList MyAbstractSqlModelWide<Table>::tableColumns(const QString &table)
{
    QStringList names;
    const QSqlDatabase db = currentConnection();
    if (!db.isOpen())
        return names;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(sql::quoteIdentifier(table)))) {
        TRACE() << "Error executing PRAGMA query for" << table << ": " << q.lastError().text();
        return names;
    }
    while (q.next())
        names << q.value(1).toString();
    return names;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::getParameterInfo()
{
    QSqlDatabase conn = currentConnection();
    if (!conn.isOpen())
        return;
    const QStringList tables = conn.tables(QSql::Tables);
    if (Table::logTables) {
        for (const char *log : {"AlarmLog", "AuditLog"}) {
            const QString name = QLatin1String(log);
            if (!tables.contains(name))
                continue;
            const QStringList headers = tableColumns(name);
            if (!setModelQuery(QStringLiteral("SELECT * FROM %1").arg(name), {}, headers))
                TRACE() << QStringLiteral("Error fetching %1 data: ").arg(name) << queryModel->lastError().text();
            while (queryModel->canFetchMore())
                queryModel->fetchMore();
            return;
        }
    }

    if (tables.contains(Table::table())) {
        const QStringList columns = tableColumns(Table::table());
        if (columns.isEmpty())
            return;
        TRACE() << "Extracting columns from" << Table::table() << "...";
        for (int i = 0; i < columns.size(); ++i) {
            paramIds << i + 1;
            paramNames << columns.at(i);
        }
        TRACE() << Table::table() << "Parameters Loaded Successfully.";
        return;
    }

    if (filters.hasParameters()) {
        // Ids are 1-based column ordinals; an id outside the columns names
        // nothing and is skipped.
        const QStringList columns = tableColumns(Table::table());
        TRACE() << "Fetched columns: " << columns.size();
        QStringList chosen;
        for (int id : qAsConst(filters.selectedParamId)) {
            if (id >= 1 && id <= columns.size())
                chosen << columns.at(id - 1);
            else
                TRACE() << "Skipping parameter id outside the columns:" << id;
        }
        if (chosen.isEmpty())
            return;
        const QString text = QStringLiteral("SELECT %1 FROM %2").arg(sql::quoteIdentifiers(chosen), Table::table());
        TRACE() << "Executing query for" << Table::table() << ": " << text;
        if (!setModelQuery(text, {}, chosen))
            TRACE() << "Error executing query for" << Table::table() << ": " << queryModel->lastError().text();
        while (queryModel->canFetchMore())
            queryModel->fetchMore();
        return;
    }

    // An opened archive: its Data table.
    const QStringList columns = tableColumns(QStringLiteral("Data"));
    if (columns.isEmpty()) {
        TRACE() << "Error executing PRAGMA query for external DB: no columns";
        return;
    }
    paramIds.clear();
    paramNames.clear();
    for (int i = 0; i < columns.size(); ++i) {
        colNamesNotGroup << columns.at(i);
        paramNames << columns.at(i);
        paramIds << i + 1;
        TRACE() << "Fetched paramIds:" << i + 1 << " paramNames:" << columns.at(i);
    }
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::setModelQuery(const QString &text, const QVariantList &values,
                                                  const QStringList &headers)
{
    m_fill.end();
    // Read forward into packed rows: a recorder's table holds millions of
    // cells, which a change of grouping frees on the window's thread.
    if (!m_rows.show(queryModel, RowsForm::statement(text, values), [this]() { return currentConnection(); })) {
        forgetStatement();
        return false;
    }
    m_reportedError.clear();
    resultHeaders = headers;
    m_flagColumns = channelFlagColumns(headers);
    return !queryModel->lastError().isValid();
}

template <class Table>
void MyAbstractSqlModelWide<Table>::forgetStatement()
{
    m_rows.forget();
    queryModel->clear();
    resultHeaders.clear();
    m_flagColumns.clear();
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::showListing(const WideListing &listing)
{
    m_fill.end();
    ResetScope reset(this);
    // The statement read on as the view asks; should the model move to
    // another thread, the rows go on there after the last key read here.
    if (!m_rows.show(queryModel, RowsForm::wide(listing, &storedFlagValid), [this]() { return currentConnection(); })) {
        forgetStatement();
        return false;
    }
    showsListing(listing);
    return true;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::showsListing(const WideListing &listing)
{
    m_reportedError.clear();
    resultHeaders = listing.headers;
    m_flagColumns = channelFlagColumns(listing.headers);
    fetchFirstRows();
    setVisibility(listing);
}

template <class Table>
void MyAbstractSqlModelWide<Table>::setVisibility(const WideListing &listing)
{
    columnsVisibilityList.clear();
    for (int i = 0; i < queryModel->columnCount(); ++i) {
        const QString header = listing.headers.value(i).trimmed().toLower();
        columnsVisibilityList << !(listing.hideRecord && header == QLatin1String("record"));
    }
}

template <class Table>
void MyAbstractSqlModelWide<Table>::reportQueryError(const QString &error)
{
    // A column or table that is not there (renamed or dropped outside the
    // program) must not pass for an empty result.
    if (error == m_reportedError)
        return;
    m_reportedError = error;
    const QString text = MyAbstractTableModel::tr("The data cannot be read: %1").arg(error);
    reportConsole(text, 3);
    reportDialog(text, QString(), 3);
}

template <class Table>
void MyAbstractSqlModelWide<Table>::fetchFirstRows()
{
    const bool all = loadAllData && !m_deferLoadAll;
    while ((all || queryModel->rowCount() < FirstFetchRows) && fetchBatch()) {
    }
    if (loadAllData && !all && queryModel->canFetchMore())
        m_fill.start();
}

template <class Table>
void MyAbstractSqlModelWide<Table>::reloadForGrouping()
{
    // A load-all in force needs the first screen at once, not every row.
    m_deferLoadAll = true;
    reload();
    m_deferLoadAll = false;
}

template <class Table>
int MyAbstractSqlModelWide<Table>::rowCount(const QModelIndex &parent) const
{
    return queryModel->rowCount(parent);
}

template <class Table>
int MyAbstractSqlModelWide<Table>::columnCount(const QModelIndex &parent) const
{
    return queryModel->columnCount(parent);
}

template <class Table>
QVariant MyAbstractSqlModelWide<Table>::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0
        && section < resultHeaders.size() && resultHeaders.size() == queryModel->columnCount())
        return resultHeaders.at(section);
    return queryModel->headerData(section, orientation, role);
}

template <class Table>
QVariant MyAbstractSqlModelWide<Table>::cellForDisplay(const QModelIndex &index, int role) const
{
    return queryModel->data(queryModel->index(index.row(), index.column()), role);
}

template <class Table>
QVariant MyAbstractSqlModelWide<Table>::data(const QModelIndex &index, int role) const
{
    const QVariant v = cellForDisplay(index, role);
    if (!groupByDate || !hasFlagColumns() || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
        return v;
    const int flagColumn = m_flagColumns.value(index.column(), -1);
    if (flagColumn < 0)
        return v;
    const QVariant shown =
        flaggedCell(cellForDisplay(index.sibling(index.row(), flagColumn), Qt::DisplayRole), role);
    return shown.isValid() ? shown : v;
}

template <class Table>
QVariant MyAbstractSqlModelWide<Table>::flaggedCell(const QVariant &flagCell, int role) const
{
    // A flag that is no number (a blank where the channel has no sample)
    // reads 0.
    bool ok = false;
    const int read = flagCell.toString().trimmed().toInt(&ok);
    const int flag = ok ? read : 0;
    if (role == Qt::DisplayRole)
        return isFlagValid(flag) ? QVariant() : QVariant(QStringLiteral("---"));
    return flag == 1 ? QVariant(QColor(160, 160, 160)) : QVariant();
}

template <class Table>
void MyAbstractSqlModelWide<Table>::fetchMore(const QModelIndex &parent)
{
    if (loadAllData || parent.isValid())
        return;
    // The statement reads on through its connection even after the file
    // went: the next rows come only while the file is there.
    if (m_binding.isRegistered() && !currentConnection().isOpen())
        return;
    // The inner model's insertions reach the views through the forwarding
    // set up in constInit.
    queryModel->fetchMore();
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::canFetchMore(const QModelIndex &parent) const
{
    if (loadAllData || parent.isValid())
        return false;
    return queryModel->canFetchMore();
}

template <class Table>
QStringList MyAbstractSqlModelWide<Table>::getColumnNames() const
{
    return groupByDate ? colNamesGroup : colNamesNotGroup;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::setGroupByDate(bool group)
{
    // At once, on the caller's thread: the export's copies change on their
    // worker; the table page reads a change on a worker (beginGrouping).
    groupByDate = group;
    reloadForGrouping();
}

template <class Table>
void MyAbstractSqlModelWide<Table>::setLoadAllData(bool all)
{
    loadAllData = all;
    reload();
}

template <class Table>
std::shared_ptr<AllRowsRead> MyAbstractSqlModelWide<Table>::beginLoadAll()
{
    // No statement behind the table: nothing to read.
    if (!m_rows.form().isValid())
        return nullptr;
    return m_rows.read(m_rows.form());
}

template <class Table>
std::shared_ptr<AllRowsRead> MyAbstractSqlModelWide<Table>::beginGrouping(bool group)
{
    const WideListing next = listing(group);
    if (!next.isValid())
        return nullptr;
    // Taken here, on the model's thread: the worker reads with these alone.
    return m_rows.read(RowsForm::wide(next, &storedFlagValid), {-1, loadAllData ? -1 : FirstReadRows, true});
}

template <class Table>
void MyAbstractSqlModelWide<Table>::endGrouping(bool group, AllRowsRead &read)
{
    if (!m_rows.takeable(read))
        return;
    m_fill.end();
    {
        ResetScope reset(this);
        m_rows.take(queryModel, read);
        takeGrouping(group, read);
        colNamesGroup.clear();
        // Every row read is there: a load-all in force asks for nothing more.
        showsListing(read.form().wideListing());
    }
}

template <class Table>
void MyAbstractSqlModelWide<Table>::endLoadAll(AllRowsRead &read)
{
    if (!m_rows.takeable(read))
        return;
    m_fill.end();
    {
        ResetScope reset(this);
        m_rows.take(queryModel, read);
        loadAllData = true;
        fetchFirstRows();
        TRACE() << "Load all:" << queryModel->rowCount() << "rows";
    }
    reportQueryTime(m_rows.sinceTaken());
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::isFlagValid(int flag) const
{
    return storedFlagValid(flag);
}

template <class Table>
void MyAbstractSqlModelWide<Table>::updateQuery()
{
}

template <class Table>
QStringList MyAbstractSqlModelWide<Table>::parameterColumns(bool fileSession)
{
    // A file session shows every measured column. The model is told which
    // kind it serves by how it was built, since the session's type is
    // recorded only after its models exist.
    if (fileSession)
        return tableColumns(Table::table()).mid(3);

    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    QHash<int, QString> fullNames;
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT Parameters.id, Parameters.name, Devices.name FROM Parameters "
                               "JOIN Devices ON Parameters.idDevices = Devices.id"))) {
        TRACE() << "SQL Error: " << q.lastError().text();
        return {};
    }
    while (q.next())
        fullNames.insert(q.value(0).toInt(),
                         QStringLiteral("%1 (%2)").arg(q.value(1).toString(), q.value(2).toString()));
    QStringList names;
    for (int id : qAsConst(filters.selectedParamId)) {
        const auto it = fullNames.constFind(id);
        if (it == fullNames.constEnd()) {
            TRACE() << "Warning: Invalid paramId for full name lookup:" << id;
            continue;
        }
        names << it.value();
    }
    return names;
}

template <class Table>
WideListing MyAbstractSqlModelWide<Table>::parameterListing(bool fileSession, bool group)
{
    const QStringList parameters = parameterColumns(fileSession);
    if (parameters.isEmpty())
        return WideListing();
    WideListing listing;
    listing.headers = QStringList{QStringLiteral("id"), QStringLiteral("date"), QStringLiteral("time")} + parameters;
    listing.select = QStringLiteral("SELECT %1 FROM %2")
                         .arg(sql::quoteIdentifiers(listing.headers), sql::quoteIdentifier(Table::table()));
    if (filters.hasPeriod()) {
        listing.conditions << QStringLiteral("%1 BETWEEN ? AND ?").arg(timeExpression());
        listing.values << filters.startDateTime << filters.endDateTime;
    }
    // Grouped by date and time newest first, the records of a time sharing
    // rows by channel (WideRowSource): one record picked by a GROUP BY would
    // hide the others stored at that time.
    listing.order = group ? WideListing::Order::TimeGrouped : WideListing::Order::IdAscending;
    // A file's rows are in the program's temporary database.
    if (fileSession)
        listing.indexTable = Table::table();
    return listing;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::selectParameterColumns(bool fileSession)
{
    QElapsedTimer timer;
    timer.start();
    ResetScope reset(this);
    queryModel->clear();
    resultHeaders.clear();
    columnsVisibilityList.clear();
    colNamesGroup.clear();
    const WideListing listing = parameterListing(fileSession, groupByDate);
    if (!listing.isValid()) {
        TRACE() << "Warning: No valid parameters selected for query. Aborting.";
        forgetStatement();
        return;
    }
    TRACE() << "querystr: " << listing.text();
    showListing(listing);
    TRACE() << "Query execution time: " << timer.elapsed() << " ms";
}

template <class Table>
WideListing MyAbstractSqlModelWide<Table>::fileListing(const QString &table, bool descending, bool hideRecord)
{
    WideListing listing;
    listing.headers = tableColumns(table);
    if (listing.headers.isEmpty())
        return WideListing();
    listing.select = QStringLiteral("SELECT * FROM %1").arg(sql::quoteIdentifier(table));
    listing.order = descending ? WideListing::Order::IdDescending : WideListing::Order::IdAscending;
    listing.countTable = table;
    listing.hideRecord = hideRecord;
    return listing;
}

template <class Table>
WideListing MyAbstractSqlModelWide<Table>::shownListing(WideListing::Order order) const
{
    WideListing listing = m_rows.form().wideListing();
    listing.order = order;
    return listing;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::listFileRows(const QString &table, bool descending, bool hideRecord,
                                                 int *totalRowCount)
{
    QElapsedTimer timer;
    timer.start();
    ResetScope reset(this);
    queryModel->clear();
    resultHeaders.clear();
    columnsVisibilityList.clear();
    colNamesGroup.clear();
    if (totalRowCount)
        *totalRowCount = countRows(table);
    const WideListing listing = fileListing(table, descending, hideRecord);
    if (!listing.isValid()) {
        TRACE() << "Cannot read" << table;
        forgetStatement();
        return;
    }
    showListing(listing);
    TRACE() << "Query fetched " << queryModel->rowCount() << " rows in " << timer.elapsed() << " ms";
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::event(QEvent *e)
{
    if (e->type() == QEvent::ThreadChange && m_binding.isRegistered()) {
        // Still on the thread left, whose connection serves it alone: its
        // statements go here, and nothing is run again on the new thread.
        if (m_fill.isRunning()) {
            // A load-all in force: its rows are read where its statement is.
            m_fill.end();
            while (fetchBatch()) {
            }
        }
        m_rows.handOver(queryModel);
        dropExportQuery();
        endRowExport();
    }
    return MyAbstractTableModel::event(e);
}
