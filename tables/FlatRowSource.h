#pragma once
// The flat rows of a narrow model read after a key, forward: the listing's
// keyed statement, or the walks of a share of its parameters
// (TimeOrderedRows), whose rows carry the same key (time, then Data.id).
// The rows of the first screen a worker reads, and those after them as the
// view asks for more.
#include "common/SqliteStatement.h"
#include "tables/NarrowListing.h"
#include "tables/PackedResult.h"
#include "tables/TimeOrderedRows.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <memory>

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

    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }
    bool stoppedEarly() const override { return m_stoppedEarly; }
    // Kept only with a stop point: it tells nothing unless stoppedEarly().
    QVariantList lastKey() const override { return m_lastKey; }
    QSqlRecord record() const override { return m_record; }

private:
    const SqliteStatement &row() const { return m_walk ? m_walk->row() : m_statement; }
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
};
