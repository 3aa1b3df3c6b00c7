#pragma once
// The rows of a narrow table grouped by time, for the table and its export.
// A grouped cell is one stored value with its own flag, never a number made
// of several: at one time stamp there are as many rows as the most valid
// values (by the model's flag rule) any column's parameter holds there; row
// k holds each parameter's k-th valid value in the order read (Data.id),
// and a parameter with fewer is empty on the later rows. A parameter with no
// valid value there shows its first not-valid entry on the first row, so a
// "no value" entry never stands beside a stored value. One value per
// parameter and time gives one row per time stamp, its cells as SQLite's
// sum() of that one value had them (a text reads as its number).
// The values are read once, in time order, and put into their rows: a window
// function or a sort over all rows would make the first screen wait for the
// whole table.
#include "common/SqliteStatement.h"
#include "tables/PackedResult.h"
#include "tables/TimeOrderedRows.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class GroupedRowReader
{
public:
    // What the row's first cell shows.
    enum class Stamp {
        Seconds,  // the ms time as "yyyy-MM-dd HH:mm:ss" of its second (SQLite's strftime)
        AsStored, // the time value itself (a text the archive's view makes)
        // the ms time as "yyyy-MM-dd HH:mm:ss.zzz" (SQLite's strftime with
        // %f of it in seconds: the analysers' view's text)
        Milliseconds,
    };
    using FlagRule = std::function<bool(int flag)>;

    GroupedRowReader();
    ~GroupedRowReader();
    GroupedRowReader(const GroupedRowReader &) = delete;
    GroupedRowReader &operator=(const GroupedRowReader &) = delete;

    // text selects the time, the parameter's key, value and flag of the
    // values to group, ordered by time and within a time by Data.id; values
    // are bound in order. keys gives the columns' parameters in order (ids,
    // or names where the key is a name); valid is the model's flag rule.
    // False (errorText) when the statement is refused.
    bool open(const QSqlDatabase &db, const QString &text, const QVariantList &values, const QVariantList &keys,
              FlagRule valid, Stamp stamp = Stamp::Seconds);
    // Whether open may read a share of the parameters as merged walks of
    // the parameter index (on by default); off, it reads the one statement.
    void setMergedWalks(bool allowed) { m_mayWalk = allowed; }
    // Whether the rows come from merged walks (after open).
    bool mergedWalks() const { return m_walk != nullptr; }
    // Cells of a row: the text, then a value and a flag per parameter.
    int columns() const { return 1 + 2 * m_parameters; }
    // Appends the next row's cells; false at the end or on a failure.
    bool next(QVector<QVariant> &cells);
    // The rows left to read, counted without making them; -1 on a failure.
    qint64 countRows();
    // Whether every row of the current time was given, and whether another
    // time follows it (read already: the statement stands on its first value).
    bool atTimeEnd() const { return m_nextRow >= m_timeRows; }
    bool hasLaterTime() const { return m_pending && !m_done && !failed(); }
    // The current time as the statement gave it: the rows of later times
    // follow it (NarrowListing::after).
    QVariant timeKey() const;
    bool failed() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    // Releases the statements; the connection may then be closed.
    void close();

private:
    // A group's key as SQLite compares time values.
    struct Key
    {
        int type = 0;
        qint64 integer = 0;
        double real = 0;
        QVariant other; // text or bytes
    };
    struct Entry
    {
        QVariant value;
        QVariant flag;
    };
    // What one parameter holds at the current time.
    struct Slot
    {
        QVector<Entry> valid;
        Entry notValid;
        bool hasNotValid = false;
    };

    // The statement standing on the current value.
    const SqliteStatement &row() const;
    SqliteStatement::Step step();
    // Opens m_walk when the values are a share of the parameters that SQLite
    // walks through the (idParameters, dateTime) index without a sort: the
    // one statement walks every time and drops the other parameters' values
    // (or sorts the share in its temporary files).
    void openWalks(const QSqlDatabase &db, const QVariantList &values);
    QString stepError() const;
    Key currentKey() const;
    static bool sameKey(const Key &a, const Key &b);
    // The column slots of the current statement row's parameter (several
    // where two columns share a name).
    const QVector<int> *slotsOfRow() const;
    QVariant cell(int column);
    // Reads the next time's values into m_slots; false at the end or on a
    // failure.
    bool readTime();
    QVariant stampText(const Key &key);
    QVariant stampTextMs(const Key &key);
    // The one value of a statement of the helper's, its values bound by bind.
    QVariant askSqlite(const QString &text, const std::function<void()> &bind);
    // The key as the helper statement's only parameter, of its own type.
    void bindKey(const Key &key);
    bool fail(const QString &error);

    std::unique_ptr<SqliteStatement> m_rows; // prepared always: stepped unless m_walk reads
    std::unique_ptr<TimeOrderedRows> m_walk;
    bool m_mayWalk = true;
    QString m_rowsText;
    std::unique_ptr<SqliteStatement> m_helper; // SQLite's own strftime() and sum() where they are needed
    QHash<qint64, QVector<int>> m_slotOfId;
    QHash<QString, QVector<int>> m_slotOfName;
    FlagRule m_valid;
    Stamp m_stamp = Stamp::Seconds;
    int m_parameters = 0;
    QVector<Slot> m_slots;
    QVector<int> m_touched; // slots holding something at the current time
    Key m_key;              // the current time
    int m_timeRows = 0;     // rows the current time makes
    int m_nextRow = 0;      // the next of them to hand out
    QVariant m_stampText;
    bool m_pending = false; // the statement stands on the first row of the next time
    bool m_done = false;
    QString m_error;
};

// The grouped rows as a source of packed rows: the table reads them on as
// the view asks, Load all reads them on a worker, the export steps them.
class GroupedRowSource : public PackedRowSource
{
public:
    // record: the result columns the table names them by.
    GroupedRowSource(std::unique_ptr<GroupedRowReader> reader, QSqlRecord record)
        : m_reader(std::move(reader))
        , m_record(std::move(record))
    {
    }
    // Ends (without an error) once at least rows rows were given, at the end
    // of a time's rows: the rows of later times follow its lastKey().
    void stopAfter(qint64 rows) override { m_stopAfter = rows; }
    bool appendRow(PackedRows &rows) override;
    bool appendCells(QVector<QVariant> &cells) override;
    QString errorText() const override { return m_reader->errorText(); }
    bool stoppedEarly() const override { return m_stoppedEarly; }
    QVariantList lastKey() const override { return m_lastKey; }
    QSqlRecord record() const override { return m_record; }
    int columns() const override { return m_reader->columns(); }
    // The rest of the current time's rows (made of values read already),
    // then the time the later rows follow.
    HandOver handOver(PackedRows &rows, QVariantList *key) override;

private:
    std::unique_ptr<GroupedRowReader> m_reader;
    QSqlRecord m_record;
    QVector<QVariant> m_cells;
    qint64 m_stopAfter = -1;
    qint64 m_given = 0;
    bool m_stoppedEarly = false;
    bool m_ended = false;
    QVariantList m_lastKey;
};

// The rows GroupedRowReader makes of values given one by one in its order
// (by time, then Data.id), counted without making them: a flat read in that
// order counts the grouped rows in its own pass. Times and flags of another
// kind than a number or null (rare) are not counted here: the count is then
// asked of the reader.
class GroupedRowCounter
{
public:
    // keys and valid as GroupedRowReader::open takes them; ids only.
    GroupedRowCounter(const QVariantList &keys, GroupedRowReader::FlagRule valid);
    // One value: the statement's current row holds its time and its flag;
    // parameter is its parameter's id. False once it cannot count.
    bool add(const SqliteStatement &row, int timeColumn, qint64 parameter, int flagColumn);
    bool canCount() const { return m_usable; }
    // The rows of the values given so far.
    qint64 rows() const { return m_rows + (m_started ? qMax(1, m_timeMost) : 0); }

private:
    QHash<qint64, QVector<int>> m_slotOfId;
    GroupedRowReader::FlagRule m_valid;
    bool m_usable = true;
    bool m_started = false;
    qint64 m_time = 0;
    qint64 m_rows = 0;    // of the times before the current one
    int m_timeMost = 0;   // the most valid values a column holds at the current time
    QVector<int> m_validCount; // per column, at the current time
    QVector<int> m_touched;
};

