// The export operations: the table's rows for the CSV export, and the
// Data pages the import reads.
#include "tables/MyAbstractSqlModel.h"

#include "common/SqliteStatement.h"
#include "common/Trace.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

bool MyAbstractSqlModel::beginRowExport()
{
    // The rows as the table reads them, grouped or not. A file that is gone
    // is the session's to tell.
    QSqlError error;
    if (m_rows.beginExport(rowsConnection(), &error))
        return true;
    if (!databaseGone())
        reportSqlError(error, 3);
    return false;
}

int MyAbstractSqlModel::rowExportCount()
{
    // Counting would cost a pass over the whole result of its own.
    return hasTableStatement() ? -1 : 0;
}

bool MyAbstractSqlModel::readRowExport(ExportSection &section, int maxRows)
{
    QSqlError error;
    if (!m_rows.readExport(section, maxRows, &error)) {
        reportSqlError(error, 3);
        return false;
    }
    const int columns = section.columns;
    TableRows::fillShown(section, [this, columns](const QVariant *row, int c) {
        return shownValue(c, row[c], c + 1 < columns ? row[c + 1] : QVariant());
    });
    return true;
}

void MyAbstractSqlModel::endRowExport()
{
    m_rows.endExport();
}

QSqlDatabase MyAbstractSqlModel::rowExportConnection() const
{
    return rowsConnection();
}

int MyAbstractSqlModel::getDataExportRowCnt()
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

void MyAbstractSqlModel::dropExportQuery()
{
    delete exportQuery;
    exportQuery = nullptr;
    m_exportPending = false;
    m_exportError.clear();
    m_exportPosition = 0;
    m_exportBudget = 0;
    m_dupParam = -1;
    m_dupTime = 0;
    m_dupSeen.clear();
}

bool MyAbstractSqlModel::execDataExportQuery(uint offset, uint limit)
{
    // Sequential pages continue the open cursor: every record comes exactly
    // once and a long export stays linear. A cursor at its end stays there.
    if (exportQuery && m_exportError.isEmpty() && offset == m_exportPosition) {
        m_exportBudget = limit;
        return true;
    }
    dropExportQuery();
    exportQuery = new SqliteStatement;
    // A stable order; equal records sit next to each other in it, so the
    // duplicates a DISTINCT would drop are skipped while reading. Time first:
    // the import then appends to the target's time index instead of
    // rewriting its pages once per parameter.
    // The first row is read at once: a sort that cannot be done (no room
    // for it in the temporary folder) fails here, not as an early end.
    if (!exportQuery->prepare(currentConnection(), QStringLiteral("SELECT idParameters, dateTime, value, flag FROM "
                                                                  "Data ORDER BY dateTime, idParameters, id"))
        || !stepExport()) {
        const QString error = exportQuery->errorText();
        TRACE() << "Export Query Execution Failed: " << error;
        dropExportQuery();
        m_exportError = error;
        return false;
    }
    m_exportPending = exportQuery->isPrepared();
    ExportRecord skipped;
    while (m_exportPosition < offset && nextDistinctExportRow(skipped))
        ++m_exportPosition;
    if (!m_exportError.isEmpty())
        return false;
    m_exportBudget = limit;
    return true;
}

bool MyAbstractSqlModel::stepExport()
{
    if (m_exportPending) {
        m_exportPending = false;
        return true;
    }
    if (!exportQuery->isPrepared())
        return false;
    const SqliteStatement::Step step = exportQuery->step();
    if (step == SqliteStatement::Row)
        return true;
    // The end, or a read that failed: the statement goes now, before
    // anything closes its connection.
    if (step == SqliteStatement::Error) {
        m_exportError = exportQuery->errorText();
        TRACE() << "Export Query Execution Failed: " << m_exportError;
    }
    exportQuery->finalize();
    return step == SqliteStatement::Done;
}

bool MyAbstractSqlModel::nextDistinctExportRow(ExportRecord &record)
{
    while (stepExport() && exportQuery->isPrepared()) {
        const qint64 param = exportQuery->int64(0);
        const qint64 time = exportQuery->int64(1);
        const SeenValue value{exportQuery->isNull(2), exportQuery->real(2), int(exportQuery->int64(3))};
        if (param != m_dupParam || time != m_dupTime) {
            m_dupParam = param;
            m_dupTime = time;
            m_dupSeen.clear();
        } else {
            bool seen = false;
            for (const SeenValue &s : qAsConst(m_dupSeen)) {
                if (s.flag == value.flag && s.null == value.null && (s.null || s.value == value.value)) {
                    seen = true;
                    break;
                }
            }
            if (seen)
                continue;
        }
        m_dupSeen.append(value);
        record.idParameters = int(param);
        record.dateTime = time;
        record.value = value.null ? 0.0 : value.value;
        record.flag = value.flag;
        return true;
    }
    return false;
}

bool MyAbstractSqlModel::getNextExportRecord(ExportRecord &record)
{
    if (!exportQuery || m_exportBudget == 0)
        return false;
    ExportRecord next;
    if (!nextDistinctExportRow(next)) {
        m_exportBudget = 0;
        return false;
    }
    record = next;
    ++m_exportPosition;
    --m_exportBudget;
    return true;
}
