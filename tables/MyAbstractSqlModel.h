#pragma once
#include "database/FiltersCfg.h"
#include "tables/BackgroundFill.h"
#include "tables/GroupedRowReader.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/NarrowListing.h"
#include "tables/TableRows.h"
#include "tables/TimeOrderedRows.h"

#include "common/Connections.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <QVector>

#include <memory>

class QueryInterrupt;
class QSqlQuery;
class QSqlQueryModel;
class SqliteStatement;

// Base of the table models over the narrow measurement table (Data with
// Parameters and Devices): parameter list and headers, flag symbols, capped
// lazy fetching and the paged export the import reads.
class MyAbstractSqlModel : public MyAbstractTableModel
{
    Q_OBJECT
public:
    // One measurement as the export pages deliver it.
    struct ExportRecord
    {
        int idParameters = 0;
        qint64 dateTime = 0; // ms since 1970-01-01 UTC
        double value = 0.0;
        int flag = 0;
    };

    struct ParameterEntry
    {
        int id = 0;
        int reserved = 0; // always 0
        QString name;
        QString unit;
    };

    // Neither scrolling nor load-all fetches past this many rows.
    static constexpr int MaxFetchedRows = 1300000;

    explicit MyAbstractSqlModel(QSqlDatabase db, QObject *parent = nullptr);
    MyAbstractSqlModel(QSqlDatabase db, FiltersCfg filters, QObject *parent = nullptr);
    ~MyAbstractSqlModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QStringList getColumnNames() const override;
    void setGroupByDate(bool group) override;
    void setLoadAllData(bool all) override;
    void markExportCopy() override { m_exportCopy = true; }
    bool isFlagValid(int flag) const override;
    void updateQuery() override;
    std::shared_ptr<AllRowsRead> beginLoadAll() override;
    void endLoadAll(AllRowsRead &read) override;
    std::shared_ptr<AllRowsRead> beginGrouping(bool group) override;
    void endGrouping(bool group, AllRowsRead &read) override;

    // The table's rows straight from its statement, past the fetch cap.
    bool beginRowExport() override;
    int rowExportCount() override;
    bool readRowExport(ExportSection &section, int maxRows) override;
    void endRowExport() override;
    QSqlDatabase rowExportConnection() const override;

    virtual int getDataExportRowCnt();
    virtual bool execDataExportQuery(uint offset, uint limit);
    virtual bool getNextExportRecord(ExportRecord &record);
    // Why the export stopped early (empty when it ran to its end).
    QString exportError() const { return m_exportError; }
    virtual void getParameterInfo();

    QList<ParameterEntry> getParametersList() const;
    bool isFlagNotReady(int flag) const { return flag == 1; }
    // Rows of a load-all still being fetched after a change of grouping.
    bool isFillingInBackground() const { return m_fill.isRunning(); }

    // The fetch cap of this model (MaxFetchedRows unless lowered).
    int fetchLimit() const { return m_fetchLimit; }
    void setFetchLimit(int rows) { m_fetchLimit = rows > 0 ? rows : MaxFetchedRows; }

protected:
    void constInit();
    // Empties the inner model inside a reset; a large result is freed later.
    // A statement an export copy held without rows goes too.
    void releaseRows();

    // The calling thread's connection to the model's database: a connection
    // serves only the thread that opened it, and the model is built on a
    // worker but read on the GUI thread. Never kept past the call.
    QSqlDatabase currentConnection() const;
    // The connection as the registry hands it out, without the look at its
    // file: what a copy of the model is built on, so that it reads the same
    // registration.
    QSqlDatabase boundConnection() const;
    // Where the listings' rows are read: the model's database unless they
    // were prepared in another (an analyser's rows put in time order); the
    // parameters and the export pages stay the model's database's. Set in
    // the constructor, before the first statement.
    void setRowsBinding(const Connections::Binding &rows) { m_rows.setBinding(rows); }
    QSqlDatabase rowsConnection() const;

    // Shows the flat rows of listing (TableRows::show), read on as the view
    // asks and after the key where they were handed over; a rejected
    // statement is reported on the console (icon 3) and leaves the model
    // empty. An export copy only prepares it: running it here, on the
    // window's thread, would fetch a screen nobody sees, and the first rows
    // of a grouped statement over many parameters (or one that sorts before
    // its first row) cost long; the export reads the rows on its own thread.
    bool setModelQuery(const NarrowListing &listing);
    // Load-all: fetches until the end of the result or the fetch cap. After a
    // change of grouping only the first rows come at once and the rest follow
    // in short slices between events, so the window stays responsive.
    void fetchAllRows();
    // Reports a database error once: the same error again stays silent.
    void reportSqlError(const QSqlError &error, int icon);

    bool event(QEvent *e) override;

    // The values the grouped rows are made of (GroupedRowReader): time,
    // parameter key, value and flag, ordered by time and within a time by
    // Data.id; its key is the time. Invalid: the model has no grouped rows
    // (no parameters).
    virtual NarrowListing groupedListing();
    // The flat table's statement, as updateQuery shows it ungrouped, ordered
    // by its key; invalid for a model without one of its own (its grouping
    // then reloads at once).
    virtual NarrowListing flatListing();
    // The grouped table's result columns: the time, then each parameter's
    // value and its hidden flag.
    virtual QStringList groupedColumns() const { return {}; }
    // The grouped columns' parameters in order: their ids, or where the
    // values name their parameter, the names.
    virtual QVariantList groupedKeys() const;
    virtual GroupedRowReader::Stamp groupedStamp() const { return GroupedRowReader::Stamp::Seconds; }
    // Whether a grouped read may walk the parameter index for a share of the
    // parameters (GroupedRowReader::setMergedWalks).
    virtual bool groupedWalks() const { return true; }
    // Shows the grouped rows (groupedListing) under the given result column
    // names: read as the view asks, on this thread's connection. A refused
    // statement is reported (icon 3) and leaves the model empty.
    bool setGroupedQuery(const QStringList &columnNames);


    // A statement of one number (a count) and its values; none: not known.
    struct CountStatement
    {
        QString text;
        QVariantList values;
    };
    // The number, on the calling thread's connection; -1 when not known.
    static qint64 runCount(const QSqlDatabase &db, const CountStatement &count);
    // The count of the rows of a flat statement; by default the statement
    // itself counted.
    virtual CountStatement rowCountStatement(const QString &text, const QVariantList &values) const;
    // What a GroupedRowReader reads with, taken on the model's thread: a
    // worker opens the reader from it alone, never reaching the model.
    struct GroupedRead
    {
        QString text;
        QVariantList values;
        QVariantList keys;
        GroupedRowReader::FlagRule valid;
        GroupedRowReader::Stamp stamp = GroupedRowReader::Stamp::Seconds;
        bool mergedWalks = true;
    };
    // The grouped rows by GroupedRowReader's rule; -1 when not known.
    static qint64 countGrouped(const QSqlDatabase &db, const GroupedRead &read);
    // How the rows of the table grouped by date (GroupedRowReader's rule)
    // are counted once a view reaches the fetch cap, so that the notice can
    // tell whether grouping would show every row: their read, or the number
    // known without one (a model without parameters groups none; -1: not
    // known). Taken on the model's thread; nothing is run.
    struct GroupedCount
    {
        GroupedRead read;
        qint64 known = -1;
    };
    virtual GroupedCount groupedCount();
    // What the grouped rows of the statement given are read with.
    GroupedRead groupedRead(const QString &text, const QVariantList &values) const;
    GroupedRead groupedRead(const NarrowListing &listing) const { return groupedRead(listing.text(), listing.values); }
    // The model's flag rule (isFlagValid) as a function that holds nothing
    // of the model.
    virtual GroupedRowReader::FlagRule validFlagRule() const;
    // The flat statement's rows as one walk per parameter merged in time
    // order, where that reads fewer rows than the statement does (a share of
    // the parameters); invalid otherwise. Same rows, same order, same cells
    // and key (asked for the flat form only), its order the key's terms.
    virtual TimeOrderedRows::Walk flatWalk() const { return {}; }
    // How the flat rows' cells are held (their flag columns); none: every
    // column a value column.
    virtual PackedRows::Layout flatLayout() const { return {}; }
    // The flat listing carrying each value's parameter id, and the row's
    // flag column, where the flat rows are the grouped rows' values one for
    // one: Load all then counts the grouped rows for the cap's notice in its
    // own pass (CountedFlatRows). Past the cap the pass goes on through
    // tail: the values' time, parameter id, flag and Data.id in the same
    // order, read after the key (time, Data.id). None (flag column -1): the
    // grouped rows are counted by a read of their own.
    struct FlatTally
    {
        NarrowListing listing;
        int flagColumn = -1;
        NarrowListing tail;
    };
    virtual FlatTally flatTally(const NarrowListing &flat)
    {
        Q_UNUSED(flat)
        return {};
    }
    // Whether load-all stops at the fetch cap (the analysers' tables load
    // whole).
    virtual bool capsLoadAll() const { return true; }
    // Tells the user how long a query with its rows took (subclasses that
    // report it).
    virtual void reportQueryTime(qint64 ms) { Q_UNUSED(ms) }
    // The milliseconds a worker took to read the rows the last reload took
    // over (0: none); the reload's own time adds to them.
    qint64 takeServedTime() { return m_rows.takeServedTime(); }

    QSqlQueryModel *queryModel = nullptr;
    QList<int> paramIds;
    QStringList paramNames;
    QStringList paramUnits;
    QStringList paramDeviceNames;
    QStringList paramHeaders;
    QStringList flatColumnNames;
    QStringList groupColumnNames;
    bool pivot = false;
    bool loadAll = false;
    FiltersCfg filters;
    // The import reads up to millions of records through it: SQLite's own
    // statement, without a QVariant per field.
    SqliteStatement *exportQuery = nullptr;

    // Schema facts read once at construction.
    bool hasDeviceLink = true;   // Parameters.idDevices and Devices exist
    int totalParameterCount = 0; // rows of Parameters
    bool hasParameterIndex = false; // an index of Data led by (idParameters, dateTime)

private:
    void attachQueryModel();
    // The forms the model's listings make.
    RowsForm flatForm(const NarrowListing &listing) const;
    RowsForm groupedForm(const NarrowListing &values, const QStringList &columns) const;
    bool showForm(const RowsForm &form);
    bool hasTableStatement() const { return m_rows.form().isValid(); }
    bool groupedRows() const { return m_rows.form().kind() == RowsForm::Kind::Grouped; }
    // The display text of a cell from its stored value and the stored value
    // of the cell to its right (a grouped value's flag); null next when none.
    QVariant shownValue(int column, const QVariant &stored, const QVariant &next) const;
    // A grouped parameter's hidden flag column: it shows the flag as stored.
    bool isGroupedFlagColumn(int column) const { return groupedRows() && column > 0 && column % 2 == 0; }
    // Fetches the next batch up to the fetch cap; false when no more rows
    // are to come.
    bool fetchBatch() { return TableRows::fetchBatch(queryModel, m_fetchLimit); }
    // After the last rows of a fill: the notice when the cap stopped it.
    void filled();
    // Tells the user once per view (flat, grouped) that the cap hides rows:
    // with the counts a Load all's worker made, or once a count on the pool
    // ends (startCapCount).
    void noteFetchCap();
    // The rows of the statement shown, and grouped by date (flat view only);
    // -1 where not known.
    struct CapCounts
    {
        qint64 total = -1;
        qint64 grouped = -1;
    };
    // What they are counted with, taken by value on the model's thread: the
    // flat statement's count or the grouped rows, and the grouped rows of
    // the flat view.
    struct CapCountRead
    {
        CountStatement total;
        GroupedCount totalGroups;
        GroupedCount grouped;
    };
    CapCountRead capCountRead();
    // The counts, on the calling thread's connection db.
    static CapCounts countCap(const QSqlDatabase &db, const CapCountRead &read);
    // The notice of a view that reached the cap: grouped or flat, the rows
    // it shows, and the counts.
    struct CapNotice
    {
        bool grouped = false;
        int shown = 0;
        int limit = 0;
    };
    void tellFetchCap(const CapNotice &notice, const CapCounts &counts);
    // Counts on the pool, on a read-only connection of the count's own to
    // the rows' file, and tells the notice when the count ends. It stops
    // when the model goes, the session of its file closes or the program
    // ends (QueryInterrupt); a model gone meanwhile is told nothing.
    void startCapCount(const CapNotice &notice);
    void dropExportQuery();
    // A worker's read of form, as far as reach, with the cap notice's
    // counts when counts is set (the flat rows counted as grouped rows in
    // the same pass where they can be).
    std::shared_ptr<AllRowsRead> readOf(RowsForm form, const RowsReach &reach, bool counts);
    // The cap counts a worker's read made, for the notice.
    void takeCapCounts(const AllRowsRead &read);

    // The model's registration, held for as long as the model lives: it is
    // built on a worker and read on the GUI thread and on pool threads.
    Connections::Binding m_binding;
    QString m_lastReportedError;
    int m_fetchLimit = MaxFetchedRows;
    bool m_exportCopy = false;
    bool m_deferLoadAll = false; // inside setGroupByDate's reload
    // The rows (where the listings' rows are read: m_binding unless set).
    TableRows m_rows{this, m_binding, [this](const QSqlError &error) {
                         // A file that is gone is the session's to tell, once.
                         if (!databaseGone())
                             reportSqlError(error, 3);
                     }};
    // The load-all rows a change of grouping leaves for the event loop.
    BackgroundFill m_fill{this, [this]() { return fetchBatch(); }, [this]() { filled(); }};
    bool m_capNotedFlat = false;    // the cap notice of the flat view was given
    bool m_capNotedGrouped = false; // and of the grouped view
    // Counted on a load-all's worker for the notice, taken by noteFetchCap.
    bool m_hasCapCounts = false;
    CapCounts m_capCounts;
    // The counts on the pool for the notice, stopped when the model goes.
    QVector<std::shared_ptr<QueryInterrupt>> m_capCountStops;

    // Export paging keeps its cursor between sequential pages.
    quint64 m_exportPosition = 0; // records delivered by the cursor so far
    quint64 m_exportBudget = 0;   // records left in the current page
    qint64 m_dupParam = -1;       // current (parameter, time) group
    qint64 m_dupTime = 0;
    struct SeenValue
    {
        bool null;
        double value;
        int flag;
    };
    QVector<SeenValue> m_dupSeen; // (value, flag) already delivered in it
    bool m_exportPending = false; // a row stepped to and not delivered yet
    QString m_exportError;
    bool nextDistinctExportRow(ExportRecord &record);
    // Moves to the next row; false at the end or on a failure (m_exportError).
    bool stepExport();
};

using ExportRecord = MyAbstractSqlModel::ExportRecord;
