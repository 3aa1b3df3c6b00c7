#pragma once
// Every row of a table model's statement, read on a worker's own connection
// for the table page's Load all and handed to the model finished: the
// model's thread takes them in one reset (MyAbstractTableModel::endLoadAll),
// so a view never meets a model half loaded, and a Cancel leaves the model
// as it was. The rows are the values the driver gives, in the statement's
// order, exactly as the model's own query would have cached them.
//
// Everything it reads with is given to it by value on the model's thread
// (the registration, the statements and their values): the worker never
// reaches the model, which the window's thread may change meanwhile.
#include "common/Connections.h"
#include "tables/GroupedRowReader.h"
#include "tables/NarrowListing.h"
#include "tables/PackedResult.h"
#include "tables/TimeOrderedRows.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

class AllRowsRead
{
public:
    enum class Outcome {
        Pending,
        Read,      // every row (up to the cap)
        Cancelled, // the cancel flag stopped it first
        Failed,    // the statement or the connection failed: error()
    };

    // binding is the model's registration: the worker reads on its own
    // connection of it. At most cap rows are kept (none kept: every row);
    // more() tells whether the statement has more.
    AllRowsRead(Connections::Binding binding, QString text, QVariantList values, qint64 cap = -1);
    // Rows a source of the model's makes (its grouped rows) rather than a
    // statement: source opens it on the worker's connection (null and error
    // set when refused); record gives the columns, text names the rows.
    using MakeSource = std::function<std::shared_ptr<PackedRowSource>(const QSqlDatabase &db, QString *error)>;
    AllRowsRead(Connections::Binding binding, QString text, QSqlRecord record, MakeSource source, qint64 cap = -1);
    AllRowsRead(const AllRowsRead &) = default;
    virtual ~AllRowsRead();

    // On a pool thread inside a Connections::TaskScope. The flag turning 1
    // stops it, a long statement too; a Cancel after the last row and the
    // model's own work (afterRows) is no cancel.
    virtual Outcome read(QAtomicInteger<char> *cancel);

    // The same rows read as one walk per parameter, merged in time order
    // (TimeOrderedRows), where SQLite walks them through the parameter index;
    // the walk's first columns are the statement's.
    void setWalk(TimeOrderedRows::Walk walk) { m_walk = std::move(walk); }

    // How the statement's rows are held (PackedRows::Layout); none: every
    // column a value column.
    void setLayout(PackedRows::Layout layout) { m_layout = std::move(layout); }

    // The rows grouping by date would make of the flat rows (each a value
    // with its time, parameter and flag), counted in the same pass; past
    // the cap the pass goes on to the end, counting without keeping rows.
    // text is the statement with each value's time, parameter id and
    // Data.id after the row's columns; a walk (setWalk) gives them itself
    // and goes on. Past the cap the statement gives way to tail, the same
    // values' time, parameter id, flag and Data.id in the same order, read
    // after the key (time, Data.id) of the row at the cap, which reads less
    // for each. keys and valid are those of the grouped rows
    // (GroupedRowReader::open).
    struct Tally
    {
        QString text;
        QVariantList keys;
        GroupedRowReader::FlagRule valid;
        int flagColumn = -1; // the row's flag
        NarrowListing tail;
        bool isValid() const { return flagColumn >= 0 && valid; }
    };
    void setTally(Tally tally) { m_tally = std::move(tally); }
    // After a read with a tally: every row of the statement, and the rows
    // grouped by date; -1 where it could not count them.
    qint64 countedRows() const { return m_countedRows; }
    qint64 countedGrouped() const { return m_countedGrouped; }

    // Work on the worker after the rows, on the same connection and under
    // the same Cancel (a capped table's counts); it keeps what it found in
    // extra. A Cancel by its end cancels the read. What it needs is
    // captured by value.
    std::function<void(AllRowsRead &)> afterRows;
    QVariantList extra;
    // The calling thread's connection of the registration (for afterRows).
    QSqlDatabase connection();
    // The read found the session's database file gone.
    bool databaseGone() const { return m_gone; }

    Outcome outcome() const { return m_outcome; }
    qint64 rows() const { return m_rows; }
    // The rows takeRows hands over: rows(), and where a source was read past
    // the cap, the row that told there are more.
    qint64 heldRows() const { return m_cells.rows(); }
    bool more() const { return m_more; }
    // Where a source ended at a key of its own (PackedRowSource::stoppedEarly):
    // the key after which the rows it left follow.
    QVariantList lastKey() const { return m_lastKey; }
    QSqlError error() const { return m_error; }
    // Milliseconds the worker took.
    qint64 elapsedMs() const { return m_elapsed; }

    // On the model's thread, once, after Read: the rows as a query that a
    // QSqlQueryModel shows and reads without a statement of its own; db is
    // that thread's connection (its driver answers the model's questions).
    QSqlQuery takeRows(const QSqlDatabase &db);
    // The same, followed by the rows of rest as the model asks for them
    // (those the read left, on the model's thread).
    QSqlQuery takeRows(const QSqlDatabase &db, std::shared_ptr<PackedRowSource> rest);
    // The same on a driver of the caller's (packedDriver(): no connection
    // of the model's thread is opened for them).
    QSqlQuery takeRows(const QSqlDriver *driver, std::shared_ptr<PackedRowSource> rest = nullptr);

private:
    Outcome finish(Outcome outcome);
    Outcome readSource(const QSqlDatabase &db, QAtomicInteger<char> *cancel);
    // The statement's columns as the driver describes them, without its rows;
    // false when it cannot be asked that way.
    bool describe(const QSqlDatabase &db);
    // The rows through SQLite's own statements; Pending when they cannot be
    // read that way (the driver's query reads them then).
    Outcome readDirect(const QSqlDatabase &db, const std::function<bool()> &stopped);
    Outcome readThroughDriver(const QSqlDatabase &db, const std::function<bool()> &stopped);
    PackedRows cellsFor(int columns) const;
    // Counts the tally's values after the key (time, Data.id) to their end;
    // false when it could not.
    bool countTail(const QSqlDatabase &db, const std::function<bool()> &stopped, GroupedRowCounter &counter,
                   const QVariant &time, const QVariant &id, qint64 *stepped);

    Connections::Binding m_binding;
    TimeOrderedRows::Walk m_walk;
    PackedRows::Layout m_layout;
    Tally m_tally;
    qint64 m_countedRows = -1;
    qint64 m_countedGrouped = -1;
    bool m_gone = false;
    QString m_text;
    QVariantList m_values;
    qint64 m_cap;
    MakeSource m_makeSource;

    QSqlRecord m_record;
    PackedRows m_cells;
    qint64 m_rows = 0;
    bool m_more = false;
    QVariantList m_lastKey;
    QSqlError m_error;
    qint64 m_elapsed = 0;
    Outcome m_outcome = Outcome::Pending;
};
