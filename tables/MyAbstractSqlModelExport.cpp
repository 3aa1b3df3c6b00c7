// The export operations: the table's rows for the CSV export, and the
// Data pages the import reads.
#include "tables/MyAbstractSqlModel.h"

#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "tables/FlatRowSource.h"
#include "tables/GroupedRowReader.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

bool MyAbstractSqlModel::beginRowExport()
{
    endRowExport();
    const QSqlDatabase db = rowsConnection();
    if (!db.isOpen()) {
        if (!databaseGone())
            reportSqlError(db.lastError(), 3);
        return false;
    }
    if (pivot && m_groupedRows && hasTableStatement()) {
        QString error;
        std::unique_ptr<GroupedRowReader> reader = openGroupedReader(db, m_lastQueryText, m_lastQueryValues, &error);
        if (!reader) {
            reportSqlError(QSqlError(QString(), error, QSqlError::StatementError), 3);
            return false;
        }
        groupedExport = reader.release();
        return true;
    }
    if (!hasTableStatement())
        return true; // an empty table: nothing to read
    // The flat rows as the table reads them (FlatRowSource).
    m_rowSource = std::make_unique<FlatRowSource>(m_lastListing, flatWalk({}));
    if (!m_rowSource->open(db, false)) {
        reportSqlError(QSqlError(QString(), m_rowSource->errorText(), QSqlError::StatementError), 3);
        endRowExport();
        return false;
    }
    return true;
}

int MyAbstractSqlModel::rowExportCount()
{
    // Counting would cost a pass over the whole result of its own.
    return hasTableStatement() ? -1 : 0;
}

bool MyAbstractSqlModel::readRowExport(ExportSection &section, int maxRows)
{
    section.clear();
    if (groupedExport) {
        const int columns = groupedExport->columns();
        section.columns = columns;
        while (section.rows < maxRows && groupedExport->next(section.stored)) {
            const int first = section.stored.size() - columns;
            for (int c = 0; c < columns; ++c)
                section.shown.append(shownValue(c, section.stored.at(first + c),
                                                c + 1 < columns ? section.stored.at(first + c + 1) : QVariant()));
            ++section.rows;
        }
        if (groupedExport->failed()) {
            section.clear();
            reportSqlError(QSqlError(QString(), groupedExport->errorText(), QSqlError::StatementError), 3);
            return false;
        }
        return true;
    }
    if (!m_rowSource)
        return m_rowsEnded || !hasTableStatement();
    const int columns = m_rowSource->columns();
    section.columns = columns;
    if (m_rowTexts.size() != columns * m_rowSource->walks())
        m_rowTexts = QVector<QString>(columns * m_rowSource->walks());
    while (section.rows < maxRows) {
        if (!m_rowSource->next()) {
            const QString error = m_rowSource->errorText();
            // Its statements went at its end, before anything closes their
            // connection.
            m_rowSource.reset();
            if (!error.isEmpty()) {
                section.clear();
                reportSqlError(QSqlError(QStringLiteral("Unable to fetch row"), error, QSqlError::ConnectionError), 3);
                return false;
            }
            m_rowsEnded = true;
            break;
        }
        const SqliteStatement &row = m_rowSource->row();
        const int source = m_rowSource->walkOfRow();
        const int first = section.stored.size();
        for (int c = 0; c < columns; ++c)
            section.stored.append(rowCell(row, source, c, columns));
        for (int c = 0; c < columns; ++c)
            section.shown.append(shownValue(c, section.stored.at(first + c),
                                            c + 1 < columns ? section.stored.at(first + c + 1) : QVariant()));
        ++section.rows;
    }
    return true;
}

QVariant MyAbstractSqlModel::rowCell(const SqliteStatement &s, int source, int column, int columns)
{
    if (s.type(column) != SqliteStatement::Text)
        return s.value(column);
    const QStringView text = s.text16(column);
    QString &last = m_rowTexts[source * columns + column];
    if (last.isNull() || last.size() != text.size() || QStringView(last) != text)
        last = text.toString();
    return last;
}

void MyAbstractSqlModel::endRowExport()
{
    m_rowSource.reset();
    m_rowsEnded = false;
    m_rowTexts.clear();
    delete groupedExport;
    groupedExport = nullptr;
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
