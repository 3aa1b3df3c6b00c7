#include "charts/RecorderArchiveChartModel.h"

#include "charts/SeriesPrefault.h"

#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

RecorderArchiveChartModel::RecorderArchiveChartModel(QSqlDatabase db, const QString &table, QObject *parent)
    : AbstractChartModel(db, parent)
    , m_table(table)
{
}

void RecorderArchiveChartModel::traceColumn(const QString &, const QString &) const
{
}

bool RecorderArchiveChartModel::loadNamesDB()
{
    TRACE() << "Function Name: " << Q_FUNC_INFO << m_table;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    paramCnt = 0;
    m_sectionAfterId.clear();
    const bool ok = query.exec(QStringLiteral("PRAGMA table_info(") + sql::quoteIdentifier(m_table)
                               + QLatin1Char(')'));
    paramNamesMap.clear();
    paramNamesList.clear();
    paramUnitsList.clear();
    paramVisibilityList.clear();
    if (!ok) {
        TRACE() << "Failed to fetch '" + m_table + "' table structure!";
        return false;
    }

    // id, date and time lead every row.
    m_uniqueId = false;
    for (int skipped = 0; skipped < 3 && query.next(); ++skipped) {
        // An INTEGER PRIMARY KEY id holds each row's own number: no two rows
        // share one, so a section can go on after the last id read.
        if (skipped == 0)
            m_uniqueId = query.value(1).toString() == QLatin1String("id")
                         && query.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
                         && query.value(5).toInt() == 1;
        else
            m_uniqueId = m_uniqueId && query.value(5).toInt() == 0; // not a key of several columns
    }

    const MoxBSettingsUnits units = recorderwide::sessionSettingsUnits();
    while (query.next()) {
        ++paramCnt;
        m_uniqueId = m_uniqueId && query.value(5).toInt() == 0;
        const QString name = query.value(1).toString();
        paramNamesMap[query.value(0).toInt()] = name;
        const QString unit = units.unitOf(name);
        if (unit.isEmpty())
            TRACE() << "No unit found for column:" << name;
        else
            TRACE() << "Unit for column:" << name << "is" << unit;
        traceColumn(name, unit);
        paramNamesList.append(name);
        paramUnitsList.append(unit);
        paramVisibilityList.append(paramCnt <= 3);
    }
    return true;
}

bool RecorderArchiveChartModel::getDataExportRowCnt()
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    paramRowCntList.clear();
    totalRowCnt = 0;
    maxParamRowCnt = 0;
    m_sectionAfterId.clear();
    const int columns = qMin(paramCnt, paramNamesList.size());
    if (columns < 1)
        return false;
    // One pass over the table for every column: the page opens on the
    // window's thread, and a scan per column of a wide table held it for
    // seconds. The CSV import writes a blank into a channel's cells in the
    // rows of other channels: such a cell is as empty as an empty one. A
    // number is never empty: SQLite sorts every number before every text, so
    // "< ''" finds one without turning it into text to trim it, which is
    // what a scan of an archive's numeric columns spent its time on.
    QStringList filled;
    for (int i = 0; i < columns; ++i) {
        const QString column = recorderwide::column(m_table, paramNamesList.at(i));
        filled << QStringLiteral("TOTAL(CASE WHEN ") + column + QStringLiteral(" < '' THEN 1 ELSE TRIM(") + column
                      + QStringLiteral(") != '' END)");
    }
    if (!query.exec(QStringLiteral("SELECT COUNT(*), ") + filled.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                    + sql::quoteIdentifier(m_table))
        || !query.next()) {
        TRACE() << "Chart row count failed:" << query.lastError().text();
        return false;
    }
    for (int i = 0; i < columns; ++i) {
        const int n = int(query.value(i + 1).toLongLong());
        paramRowCntList.append(n);
        totalRowCnt += uint(n);
    }
    // The page pages through rows of the table, not through one column's
    // filled cells: columns filled in alternate rows would otherwise leave
    // the tail of the table out of every section.
    maxParamRowCnt = uint(query.value(0).toLongLong());
    query.finish();
    return totalRowCnt != 0;
}

void RecorderArchiveChartModel::readEdgeTime(QSqlQuery &query, const QString &aggregate, qint64 *msecs)
{
    const QString table = sql::quoteIdentifier(m_table);
    if (query.exec(QStringLiteral("SELECT date, time FROM ") + table + QStringLiteral(" WHERE id=(SELECT ") + aggregate
                   + QStringLiteral("(id) FROM ") + table + QStringLiteral(")"))
        && query.next()) {
        qint64 ms = 0;
        if (recorderwide::parseMsecs(query.value(0).toString(), query.value(1).toString(), &ms))
            *msecs = ms;
    }
    query.finish();
}

void RecorderArchiveChartModel::loadDataWorker(uint rowIndex, uint rowLen, ProgressDialog *dialog)
{
    if (paramCnt < 1)
        return;
    QElapsedTimer timer;
    timer.start();
    resetSeries();

    // The window holds the table's rows from rowIndex on, at most rowLen of
    // them (rowLen when the table was never counted). Queued before the
    // first value, so the window has its maximum when that value arrives.
    quint64 expected = rowLen;
    if (maxParamRowCnt > 0)
        expected = rowIndex < maxParamRowCnt ? qMin(rowLen, maxParamRowCnt - rowIndex) : 0;
    ProgressDialog::postMaximum(QPointer<ProgressDialog>(dialog), int(qMin<quint64>(expected + 1, INT_MAX)));

    const QSqlDatabase db = connection();
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // The axis spans the whole table, whichever section is shown.
        readEdgeTime(query, QStringLiteral("MIN"), &sectionFirstTime);
        readEdgeTime(query, QStringLiteral("MAX"), &sectionLastTime);
    }

    QStringList columns{QStringLiteral("id"), QStringLiteral("date"), QStringLiteral("time")};
    for (const QString &name : paramNamesList.mid(0, paramCnt))
        columns << recorderwide::column(m_table, name);
    // Read through SQLite's own calls: a section is millions of cells, and
    // the driver made a UTF-16 copy of every one before it was read.
    // A section where an earlier one ended goes on after that one's last
    // id: the rows before it are not stepped over one by one (the last
    // section cost several times the first).
    const auto after = m_sectionAfterId.constFind(rowIndex);
    const bool keyset = after != m_sectionAfterId.constEnd();
    SqliteStatement section;
    if (section.prepare(db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                + sql::quoteIdentifier(m_table) + (keyset ? QStringLiteral(" WHERE id > ?") : QString())
                                + recorderwide::positionWindowClause(QStringLiteral("id")))) {
        int at = 1;
        if (keyset)
            section.bind(at++, *after);
        section.bind(at++, qint64(rowLen));
        section.bind(at, keyset ? qint64(0) : qint64(rowIndex));
    } else {
        if (!aborted())
            emit consoleMessage(tr("Failed to execute query: %1").arg(section.errorText()), 0);
        return;
    }

    const uint step = qMax(rowLen / 25, 1u);
    uint rows = 0;
    uint unreadable = 0;
    const int count = qMin(paramCnt, timeSeries.size());
    // Every series has a point at every readable row: one vector of times,
    // shared by all of them at the end. Reserved, so that growing does not
    // copy the section over and over.
    QVector<double> times;
    QVector<const QVector<double> *> freshRoom;
    if (maxParamRowCnt > 0) {
        reserveSeries(times, int(expected), freshRoom);
        for (int i = 0; i < count; ++i)
            reserveSeries(*valueSeries[i], int(expected), freshRoom);
    }
    SeriesPrefault prefault(freshRoom);
    // A row's points are written in place, into vectors grown a block of
    // rows at a time: appended one by one, or gathered and copied, they cost
    // more than their reading.
    constexpr int BlockRows = 64;
    std::vector<double *> columnOut(static_cast<size_t>(count));
    double *timeOut = nullptr;
    int points = 0; // in every vector
    int room = 0;
    const int reserved = maxParamRowCnt > 0 ? int(expected) : 0;
    const auto grow = [&]() {
        // Never past the room reserved while the rows expected fit in it:
        // that would copy every vector once more.
        room = points < reserved ? qMin(points + BlockRows, reserved) : points + BlockRows;
        // Rows added since the count: the vectors move.
        if (room > reserved)
            prefault.stop();
        times.resize(room);
        timeOut = times.data();
        for (int i = 0; i < count; ++i) {
            valueSeries[i]->resize(room);
            columnOut[size_t(i)] = valueSeries[i]->data();
        }
    };
    SqliteStatement::Cell head[3];
    SqliteStatement::Step next = SqliteStatement::Row;
    // The id of the last row read, while every id read is an integer.
    bool lastIdKnown = true;
    qint64 lastId = 0;
    recorderwide::RowTime rowTime;
    while ((next = section.step()) == SqliteStatement::Row && !aborted()) {
        ++rows;
        section.cells(0, 3, head);
        const SqliteStatement::Cell &id = head[0];
        lastIdKnown = lastIdKnown && id.type == SqliteStatement::Integer;
        lastId = id.integer;
        if (rows % step == 0)
            emit progressValueChanged(int(rows));
        qint64 ms = 0;
        const SqliteStatement::Cell &date = head[1];
        const SqliteStatement::Cell &time = head[2];
        const bool texts = date.type == SqliteStatement::Text && time.type == SqliteStatement::Text;
        if (!(texts ? rowTime.read(date.text, time.text, &ms)
                    : recorderwide::parseMsecs(section.value(1).toString(), section.value(2).toString(), &ms))) {
            // A row with no readable time has no place on the axis.
            ++unreadable;
            continue;
        }
        if (points == room)
            grow();
        timeOut[points] = toChartTime(ms);
        recorderwide::rowValues(section, 3, count, columnOut.data(), points);
        ++points;
    }
    // Cut to the points read.
    times.resize(points);
    for (int i = 0; i < count; ++i)
        valueSeries[i]->resize(points);
    section.finalize();
    if (aborted())
        return;
    if (next == SqliteStatement::Error) {
        // A statement that fails part way draws nothing, as one that fails
        // at its start.
        resetSeries();
        emit consoleMessage(tr("Failed to execute query: %1").arg(section.errorText()), 0);
        return;
    }
    for (int i = 0; i < count; ++i)
        *timeSeries[i] = times;
    sectionStartRow = rowIndex;
    if (rows > 0 && lastIdKnown && m_uniqueId)
        m_sectionAfterId.insert(rowIndex + rows, lastId);
    if (unreadable)
        TRACE() << "Rows without a readable date and time:" << unreadable;

    emit progressValueChanged(int(rowLen));
    emit consoleMessage(AbstractChartModel::tr("Loaded %1 records for %2 parameters in: %3 ms")
                            .arg(rows)
                            .arg(paramCnt)
                            .arg(timer.elapsed()),
                        0);
}

void RecorderArchiveChartModel::makeOneParamStringQueryDB_Limit(QString &query, QMap<int, QString>::const_iterator)
{
    // The worker reads every parameter of a section with one statement.
    query.clear();
}
