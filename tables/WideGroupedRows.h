#pragma once
// The rows a recorder's wide table shows (id, date, time, then each
// channel's value, avg, min, max and flag columns), read once forward
// through SQLite's own statements: by the table as the view asks, by Load
// all and by a change of grouping on a worker, and by the CSV export, so
// that all of them give the same rows.
//
// Grouped by date and time, the records stored at one time (in id order)
// share rows by channel: each channel's valid records (by its flag column)
// take rows 1, 2, … of that time, so a record whose channel is not valid
// never stands beside one that is. The time has as many rows as the most
// valid records any channel has there (at least one); a channel with fewer
// is empty on the later rows; a channel with no valid record shows its
// first record's cells, on the first row only. A column of no channel
// (no flag column of its own: every MoxA column, a recorder's record
// number) counts as a channel whose every record is valid: each of its
// stored values keeps a row. The id column shows the first record (by id)
// whose cells the row shows. One record per time gives one row, as stored.
#include "common/SqliteStatement.h"
#include "tables/PackedResult.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <string>

// What a wide table model shows, its statement kept in parts so that a
// read can go on after the last row another read gave.
struct WideListing
{
    enum class Order {
        IdAscending,
        IdDescending,
        TimeGrouped, // date and time newest first, a time's records by id
    };
    QString select;         // "SELECT <columns> FROM <table>"
    QStringList conditions; // joined by AND; their values in order
    QVariantList values;
    Order order = Order::IdAscending;
    QStringList headers;     // the result's columns as the table names them
    QString countTable;      // a table whose rows a read counts too (empty: none)
    bool hideRecord = false; // a column titled "record" (any case, blanks around) is hidden
    // A table of the program's own temporary database (a file session's)
    // that a read on a worker gives its date and time index when it lacks
    // it, so that the grouped rows are read in order, never sorted whole
    // (empty: none; the application database has the index already).
    QString indexTable;

    bool isValid() const { return !select.isEmpty(); }
    bool isGrouped() const { return order == Order::TimeGrouped; }
    QString text() const;
    // The same rows after a key a source gave (WideRowSource::lastKey).
    WideListing after(const QVariantList &key) const;
    // For each column, the column of its channel's flag ("<channel> -
    // flag", with the same instrument mark as the column), or -1: the
    // date, the time, a flag column itself and a column of no channel with
    // a flag column (every MoxA column) show what they hold.
    static QVector<int> flagColumns(const QStringList &headers);
    // What a read of a new form of the rows does on the worker first: its
    // table's rows counted where it asks for it (-1: not counted, or the
    // count failed), a file's temporary table given its date and time index.
    int prepareRead(const QSqlDatabase &db) const;
};

class WideRowSource : public PackedRowSource
{
public:
    // valid tells a valid flag of the channels' flag columns
    // (WideListing::flagColumns of the headers). A listing not grouped
    // gives each record as its row.
    WideRowSource(const WideListing &listing, bool (*valid)(int));

    // Prepares the statement on db (the calling thread's connection);
    // false with errorText when it is refused.
    bool open(const QSqlDatabase &db);
    // Ends (without an error) once at least rows rows were given, at the
    // end of a time's rows: what follows comes from listing.after(lastKey()).
    void stopAfter(qint64 rows) override { m_stopAfter = rows; }

    bool appendRow(PackedRows &rows) override;
    bool appendCells(QVector<QVariant> &cells) override;
    QString errorText() const override { return m_error; }
    int columns() const override { return m_columns; }
    // The rest of the time whose rows it was giving (grouped), then the key
    // after which the rest follows: the last record's id, or its date and
    // time. Without an id to go on from, the rest is read here.
    HandOver handOver(PackedRows &rows, QVariantList *key) override;
    // Ended at stopAfter with rows still to come.
    bool stoppedEarly() const override { return m_stoppedEarly; }
    QVariantList lastKey() const override { return m_lastKey; }
    // The columns as describeStatement found them (set by whoever asked),
    // typed by the first row.
    QSqlRecord record() const override { return m_record; }
    void setRecord(const QSqlRecord &record) { m_record = record; }

private:
    struct Channel
    {
        int flag = -1;        // its flag column; -1: a column of no channel
        QVector<int> columns; // its columns, the flag column too
    };
    // Steps to the next record: true when it is of the same time; false at
    // the end, on a failure, or on the next time's first record (held).
    bool nextRecord();
    // Steps the statement: false at its end or on a failure (the source done).
    bool stepRow();
    // Plans the rows of the time's records in m_group.
    void planTime();
    void emitPlanned(PackedRows &rows, int row);
    // The key after which the rows following those given come.
    QVariantList keyOfGiven() const;

    WideListing m_listing;
    bool (*m_valid)(int);
    SqliteStatement m_statement;
    int m_columns = 0;
    int m_idColumn = -1;
    int m_dateColumn = -1;
    int m_timeColumn = -1;
    QVector<Channel> m_channels;
    qint64 m_stopAfter = -1;
    qint64 m_given = 0;
    bool m_stoppedEarly = false;
    bool m_done = false;
    bool m_typed = false;
    bool m_held = false; // the statement stands on the next time's first record
    QString m_error;
    QVariantList m_lastKey;
    QSqlRecord m_record;
    // The export's rows, made as the table's, a batch at a time: clearing a
    // store costs some kilobytes a column, too much for every row.
    PackedRows m_exportRows;
    qint64 m_exportNext = 0;

    // The current time's records when it holds more than one, and the rows
    // made of them: the record each cell of a row comes from (-1: empty).
    PackedRows m_group;
    PackedRows m_byId; // the same records, read newest first, turned round
    qint64 m_records = 0;
    // The time's date and time cells as SQLite holds them, for comparing.
    struct KeyCell
    {
        int type = 0;
        std::string text;
        qint64 integer = 0;
        double real = 0;
    };
    KeyCell m_dateKey, m_timeKey;
    static KeyCell keyOf(const SqliteStatement &s, int column);
    static bool sameKey(const KeyCell &key, const SqliteStatement &s, int column);
    static QVariant keyValue(const KeyCell &key);
    QVector<int> m_plan;
    int m_planRows = 0;
    int m_nextRow = 0;
};
