#pragma once
// Every row of a table model's statement, read on a worker's own connection
// for the table page's Load all and handed to the model finished: the
// model's thread takes them in one reset (MyAbstractTableModel::endLoadAll),
// so a view never meets a model half loaded, and a Cancel leaves the model
// as it was. The rows are the values the driver gives, in the statement's
// order, exactly as the model's own query would have cached them.
#include "tables/PackedRows.h"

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

    // connection gives the calling thread's connection to the model's
    // database (asked for on the worker). At most cap rows are kept (none
    // kept: every row); more() tells whether the statement has more.
    AllRowsRead(std::function<QSqlDatabase()> connection, QString text, QVariantList values, qint64 cap = -1);
    // Rows a source of the model's makes (its grouped rows) rather than a
    // statement: source opens it on the worker's connection (null and error
    // set when refused); record gives the columns, text names the rows.
    using MakeSource = std::function<std::shared_ptr<PackedRowSource>(const QSqlDatabase &db, QString *error)>;
    AllRowsRead(std::function<QSqlDatabase()> connection, QString text, QSqlRecord record, MakeSource source,
                qint64 cap = -1);
    AllRowsRead(const AllRowsRead &) = default;
    virtual ~AllRowsRead();

    // On a pool thread inside a Connections::TaskScope. The flag turning 1
    // stops it, a long statement too; a Cancel after the last row and the
    // model's own work (afterRows) is no cancel.
    virtual Outcome read(QAtomicInteger<char> *cancel);

    // The model's own work on the worker after the rows, on the same
    // connection and under the same Cancel (a capped table's counts); it
    // keeps what it found in extra. A Cancel by its end cancels the read.
    std::function<void(AllRowsRead &)> afterRows;
    QVariantList extra;

    Outcome outcome() const { return m_outcome; }
    qint64 rows() const { return m_rows; }
    bool more() const { return m_more; }
    QSqlError error() const { return m_error; }
    // Milliseconds the worker took.
    qint64 elapsedMs() const { return m_elapsed; }

    // On the model's thread, once, after Read: the rows as a query that a
    // QSqlQueryModel shows and reads without a statement of its own; db is
    // that thread's connection (its driver answers the model's questions).
    QSqlQuery takeRows(const QSqlDatabase &db);

private:
    Outcome finish(Outcome outcome);
    Outcome readSource(const QSqlDatabase &db, QAtomicInteger<char> *cancel);

    std::function<QSqlDatabase()> m_connection;
    QString m_text;
    QVariantList m_values;
    qint64 m_cap;
    MakeSource m_makeSource;

    QSqlRecord m_record;
    PackedRows m_cells;
    qint64 m_rows = 0;
    bool m_more = false;
    QSqlError m_error;
    qint64 m_elapsed = 0;
    Outcome m_outcome = Outcome::Pending;
};
