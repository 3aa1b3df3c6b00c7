#pragma once
// The base of the table models over a recorder's wide table (one row per time
// point, id, date, time, then one text column per quantity). One template for
// both recorder families: Table names the family's wide table
// (`static QString table()`) and says whether the family's alarm and audit
// archives are served by the same models (`static constexpr bool logTables`).
#include "database/FiltersCfg.h"
#include "tables/BackgroundFill.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/TableRows.h"
#include "tables/WideGroupedRows.h"

#include "common/Connections.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

class QSqlQuery;
class QSqlQueryModel;

template <class Table>
class MyAbstractSqlModelWide : public MyAbstractTableModel
{
public:
    // A table slice: column names and rows of texts in column order.
    struct ParamInfo
    {
        QStringList columnNames;
        QVector<QVector<QString>> rows;
    };

    // Rows read by a reload before the view asks for more.
    static constexpr int FirstFetchRows = 1000;
    // Rows a change of grouping reads on its worker without Load all: the
    // inner model fetches in steps of 255 rows and looks one row past the
    // last, so FirstFetchRows are shown from these without a read here.
    static constexpr int FirstReadRows = FirstFetchRows + 256;

    MyAbstractSqlModelWide(QSqlDatabase db, QObject *parent = nullptr);
    MyAbstractSqlModelWide(QSqlDatabase db, FiltersCfg filters, QObject *parent = nullptr);
    ~MyAbstractSqlModelWide() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void fetchMore(const QModelIndex &parent) override;
    bool canFetchMore(const QModelIndex &parent) const override;

    QStringList getColumnNames() const override;
    void setGroupByDate(bool group) override;
    void setLoadAllData(bool all) override;
    bool isFlagValid(int flag) const override;
    void updateQuery() override;
    std::shared_ptr<AllRowsRead> beginLoadAll() override;
    void endLoadAll(AllRowsRead &read) override;
    // The rows of the other grouping (or order) read on a worker: the first
    // screen, or every row with Load all in force; the rest follow from
    // where that read ended as the view asks.
    std::shared_ptr<AllRowsRead> beginGrouping(bool group) override;
    void endGrouping(bool group, AllRowsRead &read) override;
    // The flag rule of the recorders' channels (isFlagValid of this base),
    // which the grouped rows apply on any thread.
    static bool storedFlagValid(int flag) { return flag != 2; }

    // The CSV export's rows straight from the model's statement, read once
    // forward: a recorder table is never loaded whole for it.
    bool beginRowExport() override;
    int rowExportCount() override;
    bool readRowExport(ExportSection &section, int maxRows) override;
    void endRowExport() override;
    QSqlDatabase rowExportConnection() const override { return currentConnection(); }

    virtual int getDataExportRowCnt();
    virtual bool execDataExportQuery(uint offset, uint limit);
    virtual bool getNextExportRecord(ParamInfo &rec);

    // Milliseconds since 1970 (UTC) of a row's date and time texts; digits
    // after the point of "HH:mm:ss.zzz" are milliseconds.
    static QString timeExpression();

    QList<int> getParamIds() const { return paramIds; }
    QStringList getParamNames() const { return paramNames; }
    bool isGroupedByDate() const { return groupByDate; }
    bool isLoadingAllData() const { return loadAllData; }
    // Rows of a load-all still being fetched after a change of grouping.
    bool isFillingInBackground() const { return m_fill.isRunning(); }

protected:
    // Whether grouped rows show a channel's cells by the channel's flag
    // column. A recorder's log has no channels and shows its cells as stored.
    virtual bool hasFlagColumns() const { return true; }
    // Tells the user how long a query with its rows took (subclasses that
    // report it).
    virtual void reportQueryTime(qint64 ms) { Q_UNUSED(ms) }
    // What the model shows grouped (group) or not, as its next change of
    // grouping would show it; invalid for a model whose rows are not a
    // listing of its table (a log, a settings table).
    virtual WideListing listing(bool group)
    {
        Q_UNUSED(group)
        return WideListing();
    }
    // A change of grouping read on a worker is taken: the model's own state
    // of it (grouped, or the order flipped) and what the read counted.
    virtual void takeGrouping(bool group, const AllRowsRead &read)
    {
        Q_UNUSED(read)
        groupByDate = group;
    }

public:
    // For each column, the column of its channel's flag
    // (WideListing::flagColumns).
    static QVector<int> channelFlagColumns(const QStringList &headers) { return WideListing::flagColumns(headers); }

protected:

    // The calling thread's connection to the model's database: a connection
    // serves only the thread that opened it, and the model is built on a
    // worker but read on the GUI thread. Never kept past the call.
    QSqlDatabase currentConnection() const;
    // The connection as the registry hands it out, without the look at its
    // file: what a copy of the model is built on.
    QSqlDatabase boundConnection() const { return m_binding.database(); }

    // Sets a SELECT on queryModel; the result's headers are `headers` (the
    // SQLite driver drops '"' from result column names). Values are bound.
    bool setModelQuery(const QString &text, const QVariantList &values, const QStringList &headers);
    // Fetches every row (load-all) or up to FirstFetchRows. Inside a change
    // of grouping a load-all in force brings FirstFetchRows at once and the
    // rest from the event loop.
    void fetchFirstRows();
    // The reload of a change of grouping (or of the order the group button
    // flips) made directly (setGroupByDate): the first screen at once, a
    // load-all's other rows between events. The table page reads a change
    // on a worker instead (beginGrouping).
    void reloadForGrouping();
    // Names of a table's columns in order, empty when it cannot be read.
    QStringList tableColumns(const QString &table);
    // Opens an export page of "SELECT * FROM <table> ..."; the statement's
    // %1 and %2 take offset and limit.
    bool openExportPage(const QString &table, const QString &text, uint offset, uint limit);

    // Export pages of a table by id.
    int countRows(const QString &table);
    bool openIdOrderedPage(const QString &table, bool descending, uint offset, uint limit);

    // The query of the family's application-database model: id, date, time,
    // then every measured column (fileSession) or the filter's parameters by
    // their full names "name (instrument)", limited to the filter's period;
    // by id, or grouped by date and time newest first.
    void selectParameterColumns(bool fileSession);
    WideListing parameterListing(bool fileSession, bool group);
    // The file model's listing: every column of table by id, a column titled
    // "record" hidden where hideRecord; its rows counted into totalRowCount
    // (-1 when the count fails), unless it is null.
    void listFileRows(const QString &table, bool descending, bool hideRecord, int *totalRowCount);
    WideListing fileListing(const QString &table, bool descending, bool hideRecord);
    // The listing shown, in another order; invalid when none is shown. A
    // change of grouping asks nothing of the database on the model's
    // thread: its columns are those shown.
    WideListing shownListing(WideListing::Order order) const;
    // Shows a listing: its statement, the first rows, the columns' visibility.
    // False when the statement is refused (model empty, the error told).
    bool showListing(const WideListing &listing);

    bool event(QEvent *e) override;

    QSqlQueryModel *queryModel = nullptr;
    QList<int> paramIds;
    QStringList paramNames;
    QStringList colNamesNotGroup;
    QStringList colNamesGroup;
    bool loadAllData = false;
    FiltersCfg filters;
    QSqlQuery *exportQuery = nullptr;
    // The column names of the result set, as the table has them.
    QStringList resultHeaders;
    // channelFlagColumns of resultHeaders.
    QVector<int> m_flagColumns;

private:
    void constInit();
    void getParameterInfo();
    void dropExportQuery();
    QVariant cellForDisplay(const QModelIndex &index, int role) const;
    // What a cell shows (display or foreground role) under the grouping's
    // flag rule, given what its channel's flag column holds; invalid: the
    // cell's own value.
    QVariant flaggedCell(const QVariant &flagCell, int role) const;
    QStringList parameterColumns(bool fileSession);
    void reportQueryError(const QString &error);
    void setVisibility(const WideListing &listing);
    void forgetStatement();
    // What the table shows now of a listing it took (its headers, their flag
    // columns, the first rows, the columns' visibility).
    void showsListing(const WideListing &listing);
    // Fetches the next batch; false when no more rows are to come.
    bool fetchBatch() { return TableRows::fetchBatch(queryModel); }

    // The model's registration, held for as long as the model lives: it is
    // built on a worker and read on the GUI thread.
    Connections::Binding m_binding;
    QStringList m_exportHeaders;
    // The failure last told to the user, so a reload does not tell it again.
    QString m_reportedError;
    bool m_deferLoadAll = false; // inside a change of grouping
    // The rows, and the statement behind them.
    TableRows m_rows{this, m_binding, [this](const QSqlError &error) {
                         // A file that is gone is the session's to tell, once.
                         if (!databaseGone())
                             reportQueryError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
                     }};
    // The load-all rows a change of grouping leaves for the event loop.
    BackgroundFill m_fill{this, [this]() { return fetchBatch(); }};
};
