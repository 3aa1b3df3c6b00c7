/*
 * Serves the model's two export paths. The CSV export streams the shown rows through m_rows
 * between beginRowExport and endRowExport, and each readRowExport batch is rewritten by the
 * channel flag rule when the table is grouped. The paged export opens one forward-only exportQuery
 * per page through openExportPage, reached by way of execDataExportQuery or openIdOrderedPage.
 * getNextExportRecord then hands out that page's rows one at a time, titled with the table's own
 * column names. Opening a page drops the previous one, so only one page is read at a time.
 */
#pragma once
// The export operations of MyAbstractSqlModelWide: the table's rows for the
// CSV export, and the pages the import reads. Included by
// MyAbstractSqlModelWide_impl.h.
#include "tables/MyAbstractSqlModelWide.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

template <class Table>
bool MyAbstractSqlModelWide<Table>::beginRowExport()
{
    // The rows the table shows, grouped or not, as the table reads them. A
    // file that is gone is the session's to tell.
    QSqlError error;
    if (m_rows.beginExport(currentConnection(), &error))
        return true;
    if (!databaseGone())
        reportConsole(error.databaseText().isEmpty() ? error.text() : error.databaseText(), 3);
    return false;
}

// -1 means the count is not given while a statement is behind the table; with no statement the
// export has 0 rows.
template <class Table>
int MyAbstractSqlModelWide<Table>::rowExportCount()
{
    // Counting would cost a pass over the whole result of its own.
    return m_rows.form().isValid() ? -1 : 0;
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::readRowExport(ExportSection &section, int maxRows)
{
    QSqlError error;
    if (!m_rows.readExport(section, maxRows, &error)) {
        reportConsole(error.databaseText(), 3);
        return false;
    }
    const int columns = section.columns;
    // Only a grouped table with flag columns rewrites cells. With this base's isFlagValid, a flag
    // cell holding "2" exports its cell as "---", while "1" or a blank leaves the stored text,
    // because only the display role is asked here.
    const bool flagged = groupByDate && hasFlagColumns();
    TableRows::fillShown(section, [this, columns, flagged](const QVariant *row, int c) {
        const int flagColumn = flagged ? m_flagColumns.value(c, -1) : -1;
        QVariant shown;
        // A flag column outside the row's columns leaves the cell as read.
        if (flagColumn >= 0 && flagColumn < columns)
            shown = flaggedCell(row[flagColumn], Qt::DisplayRole);
        return shown.isValid() ? shown : row[c];
    });
    return true;
}

template <class Table>
void MyAbstractSqlModelWide<Table>::endRowExport()
{
    m_rows.endExport();
}

template <class Table>
int MyAbstractSqlModelWide<Table>::getDataExportRowCnt()
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    // Distinct ids, so rows sharing an id count once; a closed connection or any failure gives 0.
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
    // The text's %1 and %2 take offset then limit: offset 2000 and limit 1000 give "LIMIT 2000,
    // 1000", which skips 2000 rows and reads 1000.
    const bool ok = exportQuery->exec(text.arg(offset).arg(limit));
    if (!ok) {
        TRACE() << "Export Query Execution Failed: " << exportQuery->lastError().text();
        return false;
    }
    // Names as the table has them (result names lose their '"').
    m_exportHeaders.clear();
    const QSqlRecord record = exportQuery->record();
    const QStringList columns = tableColumns(table);
    // The table's names are used only when their count matches the result's columns; otherwise
    // m_exportHeaders stays empty and the driver's field names are used.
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
    // No page, a failed page or its end gives false; each true replaces rec's contents with one
    // row.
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
        // -1 tells a failed count apart from an empty table.
        return -1;
    }
    return q.value(0).toInt();
}

template <class Table>
bool MyAbstractSqlModelWide<Table>::openIdOrderedPage(const QString &table, bool descending, uint offset, uint limit)
{
    // Table and direction are filled first, and %1 and %2 are put back as literal placeholders so
    // that openExportPage can fill them with offset and limit.
    return openExportPage(table,
                          QStringLiteral("SELECT * FROM %1 ORDER BY id %2 LIMIT %3, %4")
                              .arg(sql::quoteIdentifier(table),
                                   descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                                   QStringLiteral("%1"), QStringLiteral("%2")),
                          offset, limit);
}
