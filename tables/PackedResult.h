#pragma once
// Packed rows as a query result: a QSqlQueryModel shows and walks them like
// the driver's cached rows, and where a source follows them it reads on from
// it as the model asks.
#include "common/SqliteStatement.h"
#include "tables/PackedRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

class QSqlDriver;

// Columns 0 .. columns - 1 of record without a declared type take the type
// of their value in the statement's current row (its first), as the driver
// has them when a statement has rows.
void typeByFirstRow(QSqlRecord &record, int columns, const SqliteStatement &row);

// The columns of text (values bound in order) as the driver names and types
// them, asked without its rows; false when refused, with the database's words
// (else the driver's) in error where given. record is set only on success.
bool describeStatement(const QSqlDatabase &db, const QString &text, const QVariantList &values, QSqlRecord *record,
                       QString *error = nullptr);

// The rows of a form read forward (FlatRowSource, GroupedRowSource,
// WideRowSource, a plain statement's), on the thread that opened it.
class PackedRowSource
{
public:
    virtual ~PackedRowSource() = default;
    // Appends the next row's cells; false at the end or on a failure.
    virtual bool appendRow(PackedRows &rows) = 0;
    // The next row's cells as the driver gives them (the export's), appended
    // to cells; false at the end or on a failure.
    virtual bool appendCells(QVector<QVariant> &cells)
    {
        Q_UNUSED(cells)
        return false;
    }
    // Why it stopped early; empty when it came to its end.
    virtual QString errorText() const = 0;
    // Ends (without an error) once at least rows rows were given, at a
    // change of its key: what follows comes from a source of the same form
    // opened after lastKey(). A source without a key reads on.
    virtual void stopAfter(qint64 rows) { Q_UNUSED(rows) }
    // Whether it ended, after the rows it was asked for and at a change of
    // its key, with rows still to come; they follow the key of the last row
    // it gave (a source of the same form opened after it).
    virtual bool stoppedEarly() const { return false; }
    virtual QVariantList lastKey() const { return {}; }
    // Its columns as the driver names and types them (typed by the first
    // row once it was read); empty where it was not asked to describe them.
    virtual QSqlRecord record() const { return QSqlRecord(); }
    virtual int columns() const { return record().count(); }

    // Where the rows it gave end, for the rows after them to be read on
    // another thread (a model built on a worker and handed to the window):
    // it gives into rows what is left of its last key's rows, lets its
    // statements go (on this, its thread) and tells the key the rest
    // follows (empty: it gave none, the rest is all of them), or that
    // nothing follows. A source without a key gives all the rest here.
    enum class HandOver {
        Ended,
        AfterKey,
    };
    virtual HandOver handOver(PackedRows &rows, QVariantList *key)
    {
        Q_UNUSED(key)
        while (appendRow(rows)) {
        }
        return HandOver::Ended;
    }
};

// The rows after a key: the source is opened when the view first asks for
// them, on the thread that reads on (until then the table holds no
// statement of its own). A failure, of the open or of a later step, is told
// once through failed, on that thread.
class DeferredRowSource final : public PackedRowSource
{
public:
    using Open = std::function<std::shared_ptr<PackedRowSource>(QString *error)>;
    using Failed = std::function<void(const QString &error)>;
    DeferredRowSource(Open open, Failed failed, QVariantList key)
        : m_open(std::move(open))
        , m_failed(std::move(failed))
        , m_after(std::move(key))
    {
    }
    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }
    HandOver handOver(PackedRows &rows, QVariantList *key) override;

private:
    void fail(const QString &error);

    Open m_open;
    Failed m_failed;
    std::shared_ptr<PackedRowSource> m_source;
    QString m_error;
    QVariantList m_after;
};

// The driver of the packed queries, which no connection owns: a query made
// on it stays usable after the thread whose connection read its rows has
// ended (a model built on a worker and read on the window's thread). It
// opens nothing; a query cleared on it is empty.
const QSqlDriver *packedDriver();

// Hands a packed query's rows over to another thread (see
// PackedRowSource::handOver): the source gives the rest of its last key's
// rows and lets its statements go here; the rows after them come from what
// after makes of that key, read on the thread that asks for them. False,
// with nothing changed, where query is no packed query.
bool handOverPackedQuery(const QSqlQuery &query,
                         const std::function<std::shared_ptr<PackedRowSource>(const QVariantList &key)> &after);

// A query that a QSqlQueryModel shows and walks like the driver's cached
// one: the rows given, then those of source read on as the model asks for
// them (on the calling thread). text names the rows, record is their columns.
QSqlQuery packedQuery(const QString &text, const QSqlRecord &record, PackedRows rows,
                      std::shared_ptr<PackedRowSource> source = nullptr);
