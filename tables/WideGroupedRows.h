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
#include "common/Connections.h"
#include "common/SqliteStatement.h"
#include "tables/AllRowsRead.h"
#include "tables/PackedResult.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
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
};

class WideRowSource : public PackedRowSource
{
public:
    // flagColumns: the channel's flag column of each column, or -1
    // (channelFlagColumns of the listing's headers). valid tells a valid
    // flag. A listing not grouped gives each record as its row.
    WideRowSource(const WideListing &listing, QVector<int> flagColumns, bool (*valid)(int));

    // Prepares the statement on db (the calling thread's connection);
    // false with errorText when it is refused.
    bool open(const QSqlDatabase &db);
    // Ends (without an error) once at least rows rows were given, at the
    // end of a time's rows: what follows comes from listing.after(lastKey()).
    void stopAfter(qint64 rows) { m_stopAfter = rows; }

    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }
    int columns() const { return m_columns; }
    // Ends where the rows given so far end, on the thread it was opened on:
    // the rest of the time whose rows it was giving (grouped) goes into rest,
    // and its statement goes. True when rows are still to come: they follow
    // listing.after(lastKey()), or the whole listing when lastKey() is empty
    // (nothing was given).
    bool endHere(PackedRows &rest);
    // Ended at stopAfter (or endHere) with rows still to come.
    bool stoppedEarly() const override { return m_stoppedEarly; }
    QVariantList lastKey() const override { return m_lastKey; }
    // The columns as describeStatement found them (set by whoever asked).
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
    bool m_held = false; // the statement stands on the next time's first record
    QString m_error;
    QVariantList m_lastKey;
    QSqlRecord m_record;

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

// The rows of a listing that a table model has not read yet, read as its view
// asks on the thread the model lives on: from a statement opened already
// (the first screen's, kept on), or, once the model has moved to another
// thread or after a read on a worker, from the listing after the last key
// given, prepared when the view first asks for more. Moving (handOver, on
// the thread left) runs nothing: the statement of the thread left goes
// there, and the rows go on after the key on the next thread; every row
// comes once. A failure, of the open or of a later step, is told once
// through failed, on the reading thread.
class WideRowsRest final : public PackedRowSource
{
public:
    using Failed = std::function<void(const QString &error)>;
    // The rows of listing from its start; binding gives each thread's
    // connection.
    WideRowsRest(Connections::Binding binding, WideListing listing, QVector<int> flagColumns, bool (*valid)(int),
                 Failed failed);

    // Goes on from source, opened on the calling thread and not read yet.
    void goOnFrom(std::shared_ptr<WideRowSource> source) { m_source = std::move(source); }
    // The rows after key (a source's lastKey) rather than from the start.
    void startAfter(const QVariantList &key);

    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }
    // On the thread the rows were read on so far, before the model leaves
    // it: see above.
    void handOver();

private:
    void fail(const QString &error);

    Connections::Binding m_binding;
    WideListing m_listing;
    QVector<int> m_flagColumns;
    bool (*m_valid)(int);
    Failed m_failed;
    std::shared_ptr<WideRowSource> m_source; // on the thread that opened it
    // Rows of the time being given when the statement went, given first.
    PackedRows m_held;
    qint64 m_heldGiven = 0;
    QVariantList m_after; // empty: from the listing's start
    bool m_done = false;
    QString m_error;
};

// A change of grouping (or of the order) of a wide table, read on a worker:
// the first screen's rows (to the end of a time), or every row with Load all
// in force, and the count of the table's rows where the listing asks for it.
// Its outcome and rows are its base's: the model takes them on its thread
// (takeRows) and reads the rows after them after the last key (more(),
// lastKey()) as the view asks for them.
class WideRowsRead : public AllRowsRead
{
public:
    // firstRows < 0: every row.
    WideRowsRead(Connections::Binding binding, WideListing listing, QVector<int> flagColumns, bool (*valid)(int),
                 qint64 firstRows);

    const WideListing &listing() const { return m_listing; }
    const QVector<int> &flagColumns() const { return m_flagColumns; }
    // The rows of countTable, -1 when not counted or the count failed.
    int counted() const { return m_counted ? *m_counted : -1; }

private:
    WideRowsRead(Connections::Binding binding, WideListing listing, QVector<int> flagColumns, bool (*valid)(int),
                 qint64 firstRows, std::shared_ptr<int> counted);

    WideListing m_listing;
    QVector<int> m_flagColumns;
    // Written by the read on the worker, read after it on the model's thread.
    std::shared_ptr<int> m_counted;
};
