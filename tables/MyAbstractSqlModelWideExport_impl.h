#pragma once
// The export operations of MyAbstractSqlModelWide: the table's rows for the
// CSV export, and the pages the import reads. Included by
// MyAbstractSqlModelWide_impl.h.
#include "tables/MyAbstractSqlModelWide.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "tables/PackedResult.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

template <class Table>
bool MyAbstractSqlModelWide<Table>::beginRowExport()
{
    endRowExport();
    const QSqlDatabase db = currentConnection();
    if (!db.isOpen()) {
        if (!databaseGone())
            reportConsole(db.lastError().text(), 3);
        return false;
    }
    if (m_listing.isValid()) {
        // The rows the table shows, grouped or not, from the same source.
        m_exportSource = std::make_unique<WideRowSource>(m_listing, m_flagColumns, &storedFlagValid);
        if (!m_exportSource->open(db)) {
            reportConsole(m_exportSource->errorText(), 3);
            endRowExport();
            return false;
        }
        m_exportRows = PackedRows(m_exportSource->columns());
        return true;
    }
    m_rowStream = new QSqlQuery(db);
    m_rowStream->setForwardOnly(true);
    if (m_queryText.isEmpty())
        return true; // no statement behind the table: nothing to read
    bool ok = m_rowStream->prepare(m_queryText);
    for (const QVariant &v : qAsConst(m_queryValues))
        m_rowStream->addBindValue(v);
    ok = ok && m_rowStream->exec();
    if (!ok) {
        reportConsole(m_rowStream->lastError().text(), 3);
        endRowExport();
        return false;
    }
    return true;
}

template <class Table>
int MyAbstractSqlModelWide<Table>::rowExportCount()
{
    // Counting would cost a pass over the whole result of its own.
    return m_queryText.isEmpty() ? 0 : -1;
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::readRowExport(ExportSection &section, int maxRows)
{
    section.clear();
    if (m_exportSource) {
        m_exportRows.clear();
        while (m_exportRows.rows() < maxRows && m_exportSource->appendRow(m_exportRows)) {
        }
        if (!m_exportSource->errorText().isEmpty()) {
            reportConsole(m_exportSource->errorText(), 3);
            return false;
        }
    } else if (!m_rowStream) {
        return false;
    } else if (!m_rowStream->isActive()) {
        return true;
    }
    const int columns = m_exportSource ? m_exportRows.columns() : m_rowStream->record().count();
    section.columns = columns;
    const bool flagColumns = hasFlagColumns();
    qint64 packedRow = 0;
    // The next row into the section's stored cells; false at the end.
    const auto nextRow = [&]() {
        if (m_exportSource) {
            if (packedRow >= m_exportRows.rows())
                return false;
            for (int c = 0; c < columns; ++c)
                section.stored.append(m_exportRows.value(packedRow, c));
            ++packedRow;
            return true;
        }
        if (!m_rowStream->next())
            return false;
        for (int c = 0; c < columns; ++c)
            section.stored.append(m_rowStream->value(c));
        return true;
    };
    while (section.rows < maxRows) {
        const int first = section.stored.size();
        if (!nextRow())
            break;
        for (int c = 0; c < columns; ++c) {
            const QVariant &own = section.stored.at(first + c);
            const int flagColumn = groupByDate && flagColumns ? m_flagColumns.value(c, -1) : -1;
            QVariant shown;
            if (flagColumn >= 0 && flagColumn < columns)
                shown = flaggedCell(section.stored.at(first + flagColumn), Qt::DisplayRole);
            section.shown.append(shown.isValid() ? shown : own);
        }
        ++section.rows;
    }
    if (m_rowStream && m_rowStream->lastError().isValid()) {
        reportConsole(m_rowStream->lastError().text(), 3);
        return false;
    }
    return true;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::endRowExport()
{
    delete m_rowStream;
    m_rowStream = nullptr;
    m_exportSource.reset();
    m_exportRows = PackedRows();
}

template <class Table>
int MyAbstractSqlModelWide<Table>::getDataExportRowCnt()
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT id FROM Data) ")) && q.next())
        return q.value(0).toInt();
    return 0;
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::openExportPage(const QString &table, const QString &text, uint offset,
                                                   uint limit)
{
    dropExportQuery();
    const QSqlDatabase db = currentConnection();
    if (!db.isOpen())
        return false;
    exportQuery = new QSqlQuery(db);
    exportQuery->setForwardOnly(true);
    const bool ok = exportQuery->exec(text.arg(offset).arg(limit));
    if (!ok) {
        TRACE() << "Export Query Execution Failed: " << exportQuery->lastError().text();
        return false;
    }
    // Names as the table has them (result names lose their '"').
    m_exportHeaders.clear();
    const QSqlRecord record = exportQuery->record();
    const QStringList columns = tableColumns(table);
    if (columns.size() == record.count())
        m_exportHeaders = columns;
    return true;
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::execDataExportQuery(uint offset, uint limit)
{
    return openExportPage(QStringLiteral("Data"), QStringLiteral("SELECT * FROM Data LIMIT %1, %2"), offset, limit);
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::getNextExportRecord(ParamInfo &rec)
{
    if (!exportQuery || !exportQuery->isActive() || !exportQuery->next())
        return false;
    const QSqlRecord record = exportQuery->record();
    rec.columnNames.clear();
    rec.rows.clear();
    QVector<QString> row;
    row.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        rec.columnNames << (i < m_exportHeaders.size() ? m_exportHeaders.at(i) : record.fieldName(i));
        row.append(record.value(i).toString());
    }
    rec.rows.append(row);
    return true;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::dropExportQuery()
{
    delete exportQuery;
    exportQuery = nullptr;
}

template <class Table>
int MyAbstractSqlModelWide<Table>::countRows(const QString &table)
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    // id is the table's key: every row counts once.
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::quoteIdentifier(table)))
        || !q.next()) {
        TRACE() << "Count query failed: " << q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::openIdOrderedPage(const QString &table, bool descending, uint offset, uint limit)
{
    return openExportPage(table,
                          QStringLiteral("SELECT * FROM %1 ORDER BY id %2 LIMIT %3, %4")
                              .arg(sql::quoteIdentifier(table),
                                   descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                                   QStringLiteral("%1"), QStringLiteral("%2")),
                          offset, limit);
}
