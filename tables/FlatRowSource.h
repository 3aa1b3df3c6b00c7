#pragma once
// The flat rows of a narrow model read after a key, forward: the listing's
// keyed statement, or the walks of a share of its parameters
// (TimeOrderedRows), whose rows carry the same key (time, then Data.id).
// The one reader of a flat listing's rows: the table's first screen and
// those after it as the view asks for more, Load all, and the CSV export,
// on whichever thread reads them.
#include "common/SqliteStatement.h"
#include "tables/GroupedRowReader.h"
#include "tables/NarrowListing.h"
#include "tables/PackedResult.h"
#include "tables/TimeOrderedRows.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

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
    void stopAfter(qint64 rows) override { m_stopAfter = rows; }

    // Moves to the next row to give; false at the end, at the stop, or on a
    // failure (errorText).
    bool next();
    // The statement standing on that row: its first columns() cells are
    // the row's, its key's after them (time, then Data.id).
    const SqliteStatement &row() const { return m_walk ? m_walk->row() : m_statement; }
    int columns() const override { return m_columns; }
    // The row's parameter id: its walk's, or the first carried column;
    // false when neither tells one.
    bool parameterOfRow(qint64 *id) const;
    // The key of the row the statement stands on.
    QVariantList keyOfRow() const;
    // Whether the rows come from merged walks (after open).
    bool walking() const { return m_walk != nullptr; }
    // Lets the statements go (on the thread that read them): no more rows.
    void close() { finish(); }

    bool appendRow(PackedRows &rows) override;
    // The row's cells; the texts of a walk's column are made once while
    // they repeat (rows of one parameter share them).
    bool appendCells(QVector<QVariant> &cells) override;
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
    // The key of the row the statement stands on, as cells.
    void takeKey(std::vector<Cell> &cells) const;
    bool sameKey(const std::vector<Cell> &cells) const;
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
    std::vector<Cell> m_lastKeyCells; // the same, compared as SQLite compares
    std::vector<Cell> m_keyCells;
    // The rows of the current time given (uniqueRows), each as its cells'
    // bytes.
    Cell m_time;
    bool m_hasTime = false;
    std::unordered_set<std::string> m_seen;
    std::string m_encoded;
    // The export's last text of each column of each walk.
    QVector<QString> m_texts;
};

// The flat rows of a measurement table read for Load all, each counted as a
// value of the grouped rows (GroupedRowCounter) as it is read: the cap's
// notice tells how many rows grouping would make from the same single pass.
// Past the cap it counts the rest without keeping it: the walks read on, or
// the leaner statement tail (each value's time, parameter id, flag and
// Data.id) after the key (time, Data.id) of the row it stands on.
class CountedFlatRows final : public PackedRowSource
{
public:
    // keys and valid are the grouped rows' (GroupedRowReader::open), flag
    // the shown column of each value's flag; rows' listing carries each
    // value's parameter id.
    CountedFlatRows(std::shared_ptr<FlatRowSource> rows, const QVariantList &keys, GroupedRowReader::FlagRule valid,
                    int flagColumn, NarrowListing tail);

    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_rows->errorText(); }
    QSqlRecord record() const override { return m_rows->record(); }
    int columns() const override { return m_rows->columns(); }
    // Counts the rows after those given to their end; false where it could
    // not (or stopped says so).
    bool countRest(const QSqlDatabase &db, const std::function<bool()> &stopped);
    // Every row, and the grouped rows they make; -1 unless counted to the
    // end.
    qint64 rowsCounted() const { return m_counted ? m_rowsSeen : -1; }
    qint64 groupsCounted() const { return m_counted ? m_counter.rows() : -1; }

private:
    bool count();

    std::shared_ptr<FlatRowSource> m_rows;
    GroupedRowCounter m_counter;
    int m_flagColumn;
    NarrowListing m_tail;
    qint64 m_rowsSeen = 0;
    bool m_usable = true;
    bool m_counted = false;
};
