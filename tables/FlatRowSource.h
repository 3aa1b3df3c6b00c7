#pragma once
// The flat rows of a narrow model read after a key, forward: the listing's
// keyed statement, or the walks of a share of its parameters
// (TimeOrderedRows), whose rows carry the same key (time, then Data.id).
// The one reader of a flat listing's rows: the table's first screen and
// those after it as the view asks for more, Load all, and the CSV export,
// on whichever thread reads them.
#include "common/SqliteStatement.h"
#include "tables/NarrowListing.h"
#include "tables/PackedResult.h"
#include "tables/TimeOrderedRows.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <memory>
#include <string>
#include <unordered_set>

class FlatRowSource final : public PackedRowSource
{
public:
    // walk: the same rows as merged walks (invalid: none), used where SQLite
    // walks them through the parameter index.
    FlatRowSource(NarrowListing listing, TimeOrderedRows::Walk walk);

    // On the calling thread's connection; false (errorText) when refused.
    // With describe, record() gives the shown columns as the driver names
    // and types them.
    bool open(const QSqlDatabase &db, bool describe);
    // Ends (without an error) once at least rows rows were given, at a
    // change of the key: what follows comes from the listing after
    // lastKey(). Rows of one key are never cut (a time alone is one).
    void stopAfter(qint64 rows) { m_stopAfter = rows; }

    // Moves to the next row to give; false at the end, at the stop, or on a
    // failure (errorText).
    bool next();
    // The statement standing on that row: its first columns() cells are
    // the row's.
    const SqliteStatement &row() const { return m_walk ? m_walk->row() : m_statement; }
    int columns() const { return m_columns; }
    // Which walk gave the row (0: the listing's own statement), of walks().
    int walkOfRow() const { return m_walk ? m_walk->source() : 0; }
    int walks() const { return m_walk ? m_walk->sources() : 1; }

    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }
    bool stoppedEarly() const override { return m_stoppedEarly; }
    // Kept only with a stop point: it tells nothing unless stoppedEarly().
    QVariantList lastKey() const override { return m_lastKey; }
    QSqlRecord record() const override { return m_record; }
    HandOver handOver(PackedRows &rows, QVariantList *key) override;

private:
    // A key cell as SQLite compares it (integers and doubles by value,
    // texts and bytes by their bytes), without a QVariant.
    struct Cell
    {
        int type = SqliteStatement::Null;
        qint64 integer = 0;
        double real = 0;
        std::string bytes;
        void take(const SqliteStatement &s, int column);
        bool same(const SqliteStatement &s, int column) const;
    };
    SqliteStatement::Step step();
    QVariantList keyOfRow() const;
    // Whether the row stands beside an equal one of its key given before
    // (uniqueRows); notes it otherwise.
    bool seenBefore();
    void finish();

    NarrowListing m_listing;
    TimeOrderedRows::Walk m_walkPlan;
    SqliteStatement m_statement;
    std::unique_ptr<TimeOrderedRows> m_walk;
    QSqlRecord m_record;
    int m_columns = 0;
    qint64 m_stopAfter = -1;
    qint64 m_given = 0;
    bool m_typed = false;
    bool m_stoppedEarly = false;
    bool m_done = false;
    QString m_error;
    QVariantList m_lastKey;
    QVariantList m_key;
    // The rows of the current time given (uniqueRows), each as its cells'
    // bytes.
    Cell m_time;
    bool m_hasTime = false;
    std::unordered_set<std::string> m_seen;
    std::string m_encoded;
};
