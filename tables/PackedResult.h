#pragma once
// Packed rows as a query result: a QSqlQueryModel shows and walks them like
// the driver's cached rows, and where a source follows them it reads on from
// it as the model asks.
#include "tables/PackedRows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <memory>

class QSqlDriver;

// Rows made by code rather than read from one statement (the grouped rows).
class PackedRowSource
{
public:
    virtual ~PackedRowSource() = default;
    // Appends the next row's cells; false at the end or on a failure.
    virtual bool appendRow(PackedRows &rows) = 0;
    // Why it stopped early; empty when it came to its end.
    virtual QString errorText() const = 0;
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
