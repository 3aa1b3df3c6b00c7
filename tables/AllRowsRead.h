#pragma once
// A form's rows read on a worker's own connection (the table page's Load
// all and change of grouping) and handed to the model finished: the model's
// thread takes them in one reset (TableRows::take), so a view never meets a
// model half loaded, and a Cancel leaves the model as it was. The rows are
// the values the driver gives, in the form's order, exactly as the model's
// own query would have cached them.
//
// Everything it reads with is given to it by value on the model's thread
// (the registration and the form): the worker never reaches the model,
// which the window's thread may change meanwhile.
#include "common/Connections.h"
#include "tables/GroupedRowReader.h"
#include "tables/NarrowListing.h"
#include "tables/RowsForm.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class PackedRowSource;

// How far a worker reads a form.
struct RowsReach
{
    // At most cap rows are kept (-1: every row); the row past them stays
    // held and tells there are more.
    qint64 cap = -1;
    // A first screen: at least these rows (-1: no stop), to a change of the
    // form's key; the rest follows lastKey().
    qint64 firstRows = -1;
    // A change of form: a recorder listing's table counted and its date and
    // time index made first (WideListing::prepareRead).
    bool formChange = false;
};

class AllRowsRead
{
public:
    enum class Outcome {
        Pending,
        Read,      // every row (up to the cap)
        Cancelled, // the cancel flag stopped it first
        Failed,    // the statement or the connection failed: error()
    };

    // binding is the rows' registration: the worker reads on its own
    // connection of it.
    AllRowsRead(Connections::Binding binding, RowsForm form, RowsReach reach = {});
    AllRowsRead(const AllRowsRead &) = default;
    virtual ~AllRowsRead();

    // On a pool thread inside a Connections::TaskScope. The flag turning 1
    // stops it, a long statement too; a Cancel after the last row and the
    // model's own work (afterRows) is no cancel.
    virtual Outcome read(QAtomicInteger<char> *cancel);

    // The rows grouping by date would make of the flat rows, counted in the
    // same pass (CountedFlatRows): the form's listing carries each value's
    // parameter id; flagColumn is the shown column of its flag; past the
    // cap the count goes on through tail (the values' time, parameter id,
    // flag and Data.id in the same order, read after the key). keys and
    // valid are those of the grouped rows (GroupedRowReader::open).
    struct Tally
    {
        QVariantList keys;
        GroupedRowReader::FlagRule valid;
        int flagColumn = -1;
        NarrowListing tail;
        bool isValid() const { return flagColumn >= 0 && valid; }
    };
    void setTally(Tally tally) { m_tally = std::move(tally); }
    // After a read with a tally: every row of the form, and the rows
    // grouped by date; -1 where it could not count them.
    qint64 countedRows() const { return m_countedRows; }
    qint64 countedGrouped() const { return m_countedGrouped; }
    // The rows of a recorder listing's count table (formChange); -1 when
    // not counted or the count failed.
    int counted() const { return m_counted; }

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

    const RowsForm &form() const { return m_form; }
    Outcome outcome() const { return m_outcome; }
    qint64 rows() const { return m_rows; }
    bool more() const { return m_more; }
    // Where it ended at a key of the form's (a first screen): the key after
    // which the rows it left follow.
    QVariantList lastKey() const { return m_lastKey; }
    QSqlError error() const { return m_error; }
    // Milliseconds the worker took.
    qint64 elapsedMs() const { return m_elapsed; }

    // On the model's thread, once, after Read: the rows as a query that a
    // QSqlQueryModel shows and reads without a statement of its own, then
    // those of rest as the model asks for them.
    QSqlQuery takeRows(std::shared_ptr<PackedRowSource> rest = nullptr);

private:
    Outcome finish(Outcome outcome);
    Outcome readRows(const QSqlDatabase &db, const std::function<bool()> &stopped);

    Connections::Binding m_binding;
    RowsForm m_form;
    RowsReach m_reach;
    Tally m_tally;
    qint64 m_countedRows = -1;
    qint64 m_countedGrouped = -1;
    int m_counted = -1;
    bool m_gone = false;

    QSqlRecord m_record;
    PackedRows m_cells;
    qint64 m_rows = 0;
    bool m_more = false;
    QVariantList m_lastKey;
    QSqlError m_error;
    qint64 m_elapsed = 0;
    Outcome m_outcome = Outcome::Pending;
};
