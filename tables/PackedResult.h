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

// Rows made by code rather than read from one statement (the grouped rows),
// or read after a key.
class PackedRowSource
{
public:
    virtual ~PackedRowSource() = default;
    // Appends the next row's cells; false at the end or on a failure.
    virtual bool appendRow(PackedRows &rows) = 0;
    // Why it stopped early; empty when it came to its end.
    virtual QString errorText() const = 0;
    // Whether it ended, after the rows it was asked for and at a change of
    // its key, with rows still to come; they follow the key of the last row
    // it gave (a source of the same form opened after it).
    virtual bool stoppedEarly() const { return false; }
    virtual QVariantList lastKey() const { return {}; }
    // Its columns as the driver names and types them; empty where the
    // reader of its rows knows them already.
    virtual QSqlRecord record() const { return QSqlRecord(); }
};

// The rows after a hand-over: the source is opened when the view first asks
// for more, on the thread that reads on (until then the table holds no
// statement of its own). A failure, of the open or of a later step, is told
// once through failed, on that thread.
class DeferredRowSource final : public PackedRowSource
{
public:
    using Open = std::function<std::shared_ptr<PackedRowSource>(QString *error)>;
    using Failed = std::function<void(const QString &error)>;
    DeferredRowSource(Open open, Failed failed)
        : m_open(std::move(open))
        , m_failed(std::move(failed))
    {
    }
    bool appendRow(PackedRows &rows) override;
    QString errorText() const override { return m_error; }

private:
    void fail(const QString &error);

    Open m_open;
    Failed m_failed;
    std::shared_ptr<PackedRowSource> m_source;
    QString m_error;
};

// A query that a QSqlQueryModel shows and walks like the driver's cached
// one: the rows given, then those of source (the statement's own, forward
// only, on the calling thread's connection) read on as the model asks for
// them. text is the statement's, record its columns.
QSqlQuery packedQuery(const QSqlDriver *driver, const QString &text, const QSqlRecord &record, PackedRows rows,
                      QSqlQuery source = QSqlQuery());
// The same with rows a source of ours makes (on the calling thread).
QSqlQuery packedQuery(const QSqlDriver *driver, const QString &text, const QSqlRecord &record, PackedRows rows,
                      std::shared_ptr<PackedRowSource> source);
