#include "charts/RecorderFilteredChartModel.h"

#include "charts/RecorderWideTable.h"
#include "charts/SeriesPrefault.h"
#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "tables/MyAbstractTableModel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <sqlite3.h>

namespace {

QString number(qint64 v)
{
    return QString::number(v);
}

// "c1 IS NOT NULL OR c2 IS NOT NULL ..." nested as a balanced tree: SQLite
// refuses expressions deeper than 1000, and a filter may choose many columns.
QString anyNotNull(const QString &table, const QStringList &columns, int from, int to)
{
    if (to - from == 1)
        return recorderwide::column(table, columns.at(from)) + QStringLiteral(" IS NOT NULL");
    const int mid = from + (to - from) / 2;
    return QLatin1Char('(') + anyNotNull(table, columns, from, mid) + QStringLiteral(" OR ")
           + anyNotNull(table, columns, mid, to) + QLatin1Char(')');
}

// The series of a section, written row by row. Series that get their points
// in the same rows share one vector of times, written once: a recorder fills
// the columns of a channel group in the same rows, and the times of every
// series apart were a good part of a section's read. Each series takes at
// most one point a row, written in place into its vectors, which grow a
// block of rows at a time within the room reserved (points gathered and
// copied into them, or appended one by one, cost more than their reading).
class SectionSeries
{
public:
    // Every series i with columnOf[i] >= 0 is read; none gets more than room
    // points.
    SectionSeries(QList<QVector<double> *> &times, QList<QVector<double> *> &values, int series,
                  const QVector<int> &columnOf, int room)
        : m_times(times)
        , m_values(values)
        , m_series(size_t(series))
        , m_room(uint(qMax(room, 0)))
    {
        for (int i = 0; i < series && room > 0; ++i) {
            if (columnOf.at(i) < 0)
                continue;
            reserveSeries(*values[i], room, m_fresh);
            // All start as one group; the first is its leader.
            m_series[size_t(i)].leader = m_active.empty() ? i : m_active.front();
            m_active.push_back(i);
        }
        if (!m_active.empty())
            ownTimes(m_active.front(), 0);
    }

    // The vectors given new room so far (of the values of every series
    // read, and the times of the first group).
    const QVector<const QVector<double> *> &fresh() const { return m_fresh; }
    uint points(int i) const { return m_series[size_t(i)].count; }
    // The time of series i's last point before this row (none: NaN).
    double lastTime(int i) const
    {
        const Series &s = m_series[size_t(i)];
        const uint before = s.count - (s.pointRow == m_row ? 1 : 0);
        return before == 0 ? std::numeric_limits<double>::quiet_NaN() : m_series[size_t(s.leader)].times[before - 1];
    }
    // A point of series i at the row's time.
    void add(int i, double value)
    {
        Series &s = m_series[size_t(i)];
        if (s.count == s.valueSize)
            grow(*m_values[i], s.count + 1, &s.values, &s.valueSize);
        s.values[s.count++] = value;
        s.pointRow = m_row;
    }
    // The row's points are in: their time is written once for each group,
    // and a series that got other points than its group's leader leaves it.
    void endRow(double time)
    {
        for (const int i : m_active) {
            Series &s = m_series[size_t(i)];
            const bool added = s.pointRow == m_row;
            if (s.leader != i && added != (m_series[size_t(s.leader)].pointRow == m_row)) {
                Series &leader = m_series[size_t(s.leader)];
                const int split = leader.splitLeader;
                if (leader.splitRow == m_row && added == (m_series[size_t(split)].pointRow == m_row)) {
                    // Left with another at this row, in the same way: the same times.
                    s.leader = split;
                } else {
                    ownTimes(i, s.count - (added ? 1 : 0));
                    leader.splitLeader = i;
                    leader.splitRow = m_row;
                }
            }
            if (added && s.leader == i) {
                if (s.count > s.timeSize)
                    grow(*m_times[i], s.count, &s.times, &s.timeSize);
                s.times[s.count - 1] = time;
            }
        }
        ++m_row;
    }
    // The last points in: each vector cut to its points, and the members of
    // a group share its leader's times.
    void finish()
    {
        for (const int i : m_active) {
            const Series &s = m_series[size_t(i)];
            m_values[i]->resize(int(s.count));
            if (s.leader == i)
                m_times[i]->resize(int(s.count));
        }
        for (const int i : m_active) {
            const int leader = m_series[size_t(i)].leader;
            if (leader != i)
                *m_times[i] = *m_times[leader];
        }
    }

private:
    static constexpr uint BlockRows = 64;

    struct Series
    {
        int leader = -1;      // the one whose times it shares
        uint count = 0;       // points so far
        qint64 pointRow = -1; // the row of its last point
        int splitLeader = -1; // as a leader: the first that left its group
        qint64 splitRow = -1; //   and at which row
        double *values = nullptr;
        uint valueSize = 0; // the vector's size: its points and the block ahead
        double *times = nullptr; // as a leader
        uint timeSize = 0;
    };

    // The vector sized to hold at least `needed`, a block of rows ahead
    // within the room reserved, so that it never moves.
    void grow(QVector<double> &v, uint needed, double **data, uint *size) const
    {
        const uint to = qMax(needed, qMin(*size + BlockRows, m_room));
        v.resize(int(to));
        *data = v.data();
        *size = to;
    }
    // Series i takes times of its own, the first `copied` from its leader's.
    void ownTimes(int i, uint copied)
    {
        Series &s = m_series[size_t(i)];
        QVector<double> &times = *m_times[i];
        reserveSeries(times, int(m_room), m_fresh);
        times.resize(int(copied));
        if (copied > 0)
            std::copy_n(m_series[size_t(s.leader)].times, copied, times.data());
        s.times = times.data();
        s.timeSize = copied;
        s.leader = i;
    }

    QList<QVector<double> *> &m_times;
    QList<QVector<double> *> &m_values;
    std::vector<int> m_active; // the series read, ascending
    std::vector<Series> m_series;
    QVector<const QVector<double> *> m_fresh;
    qint64 m_row = 0;
    uint m_room;
};

// The points of the current row's cells 1 .. count into readings[0 ..
// count - 1], and skip[c] set for the recorder tables' empty marks (NULL,
// '' and ' '), which give no point. Taken through SQLite's own calls: a
// section is millions of cells, and a call of ours a cell cost as much as
// their reading.
void readRow(const SqliteStatement &rows, int count, bool flagValid, char *skip, double *readings)
{
    sqlite3_stmt *const stmt = rows.handle();
    for (int c = 0; c < count; ++c) {
        sqlite3_value *const cell = sqlite3_column_value(stmt, c + 1);
        bool numeric = false;
        double reading = 0;
        switch (sqlite3_value_type(cell)) {
        case SQLITE_NULL:
            skip[c] = true;
            continue;
        case SQLITE_TEXT: {
            // The text first: its length is the length of that text.
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            const std::string_view text =
                bytes ? std::string_view(bytes, size_t(sqlite3_value_bytes(cell))) : std::string_view();
            skip[c] = text.empty() || text == " ";
            if (skip[c])
                continue;
            if (SqliteStatement::plainDecimal(text, &reading))
                numeric = true;
            else if (!SqliteStatement::asciiNumber(text, &reading, &numeric))
                reading = rows.value(c + 1).toDouble(&numeric);
            break;
        }
        case SQLITE_INTEGER:
            reading = double(sqlite3_value_int64(cell));
            numeric = true;
            break;
        case SQLITE_FLOAT:
            reading = sqlite3_value_double(cell);
            numeric = true;
            break;
        default:
            reading = rows.value(c + 1).toDouble(&numeric);
            break;
        }
        skip[c] = false;
        readings[c] = numeric && std::isfinite(reading) && flagValid ? reading : AbstractChartModel::NoValue;
    }
}

} // namespace

RecorderFilteredChartModel::RecorderFilteredChartModel(QSqlDatabase db, FiltersCfg cfg, const QString &table,
                                                       QObject *parent)
    : AbstractChartModel(db, std::move(cfg), parent)
    , m_table(table)
{
}

QString RecorderFilteredChartModel::getTimeExprStr() const
{
    return recorderwide::timeExpression();
}

QMap<int, QString> RecorderFilteredChartModel::getFullParamNames()
{
    QMap<int, QString> names;
    const QSqlDatabase db = connection();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!db.isOpen()
        || !query.prepare(QStringLiteral("SELECT T1.id, T1.name, T2.name FROM Parameters AS T1 JOIN Devices AS T2 "
                                         "ON T1.idDevices = T2.id"))
        || !query.exec()) {
        TRACE() << "SQL Error in getFullParamNames: " << query.lastError().text();
        return names;
    }
    // Joined, not substituted: a name may itself hold "%1".
    while (query.next())
        names[query.value(0).toInt()] = query.value(1).toString() + QStringLiteral(" (") + query.value(2).toString()
                                        + QLatin1Char(')');
    return names;
}

QString RecorderFilteredChartModel::periodCondition() const
{
    if (!filtersCfg.hasPeriod())
        return QString();
    return QStringLiteral(" AND ") + getTimeExprStr() + QStringLiteral(" BETWEEN ") + number(filtersCfg.startDateTime)
           + QStringLiteral(" AND ") + number(filtersCfg.endDateTime);
}

QStringList RecorderFilteredChartModel::chosenColumns(const QMap<int, QString> &fullNames) const
{
    QStringList columns;
    for (auto it = paramNamesMap.constBegin(); it != paramNamesMap.constEnd(); ++it) {
        const QString name = fullNames.value(it.key());
        if (!name.isEmpty() && !columns.contains(name))
            columns << name;
    }
    return columns;
}

bool RecorderFilteredChartModel::getDataExportRowCnt()
{
    totalRowCnt = 0;
    maxParamRowCnt = 0;
    paramRowCntList.clear();
    m_window = Window();
    m_keys.clear();
    m_keysRead = false;

    const QMap<int, QString> fullNames = getFullParamNames();
    if (fullNames.isEmpty()) {
        TRACE() << "Cannot get full parameter names. Aborting.";
        return false;
    }

    const QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    QStringList counts;
    for (auto it = paramNamesMap.constBegin(); it != paramNamesMap.constEnd(); ++it) {
        const auto name = fullNames.constFind(it.key());
        if (name == fullNames.constEnd()) {
            TRACE() << "Warning: Full name not found for parameter ID:" << it.key();
            continue;
        }
        counts << QStringLiteral("COUNT(") + recorderwide::column(m_table, name.value()) + QLatin1Char(')');
    }
    if (counts.isEmpty())
        return false;

    // Every count in one pass over the period. The sections page through
    // the rows in which any chosen parameter has a value: parameters
    // recorded in different rows would otherwise leave the later rows out
    // of every section.
    const QStringList columns = chosenColumns(fullNames);
    QString sectionRows = anyNotNull(m_table, columns, 0, columns.size());
    if (!filtersCfg.hasPeriod())
        sectionRows = getTimeExprStr() + QStringLiteral(" IS NOT NULL AND ") + sectionRows;
    QString text = QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")) + QStringLiteral(", COUNT(CASE WHEN ")
                   + sectionRows + QStringLiteral(" THEN 1 END) FROM ") + sql::quoteIdentifier(m_table);
    if (filtersCfg.hasPeriod())
        text += QStringLiteral(" WHERE ") + getTimeExprStr() + QStringLiteral(" BETWEEN ")
                + number(filtersCfg.startDateTime) + QStringLiteral(" AND ") + number(filtersCfg.endDateTime);
    TRACE() << "getDataExportRowCnt queryStr: " << text;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(text) || !query.next()) {
        TRACE() << "SQL Error: " << query.lastError().text();
        return false;
    }
    for (int i = 0; i < counts.size(); ++i) {
        const int n = query.value(i).toInt();
        paramRowCntList.append(n);
        totalRowCnt += uint(n);
    }
    maxParamRowCnt = uint(query.value(counts.size()).toLongLong());
    query.finish();
    return totalRowCnt != 0;
}

QStringList RecorderFilteredChartModel::tableColumns() const
{
    QStringList names;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("PRAGMA table_info(") + sql::quoteIdentifier(m_table) + QLatin1Char(')')))
        while (query.next())
            names << query.value(1).toString();
    return names;
}

bool RecorderFilteredChartModel::readSectionKeys(const QStringList &columns)
{
    m_keys.clear();
    m_keysRead = false;
    const QSqlDatabase db = connection();
    if (columns.isEmpty() || !db.isOpen())
        return false;
    // The time once per row; the rows that count are picked out here, and
    // sorted here rather than by SQLite's sorter.
    SqliteStatement rows;
    if (!rows.prepare(db, QStringLiteral("SELECT ") + getTimeExprStr() + QStringLiteral(", rowid, ")
                              + anyNotNull(m_table, columns, 0, columns.size()) + QStringLiteral(" FROM ")
                              + sql::quoteIdentifier(m_table))) {
        TRACE() << "SQL Error: " << rows.errorText();
        return false;
    }
    const bool period = filtersCfg.hasPeriod();
    SqliteStatement::Step next = SqliteStatement::Row;
    for (uint n = 0; (next = rows.step()) == SqliteStatement::Row; ++n) {
        if ((n & 0xfff) == 0 && aborted())
            return false;
        // The expressions give integers; anything else is read as the
        // driver's values were.
        if (rows.isNull(0))
            continue;
        if (rows.type(2) == SqliteStatement::Integer ? rows.int64(2) == 0 : !rows.value(2).toBool())
            continue;
        const qint64 ms = rows.type(0) == SqliteStatement::Integer ? rows.int64(0) : rows.value(0).toLongLong();
        if (period && (ms < filtersCfg.startDateTime || ms > filtersCfg.endDateTime))
            continue;
        m_keys.append(RowKey{ms, rows.int64(1)});
    }
    if (next == SqliteStatement::Error) {
        TRACE() << "SQL Error: " << rows.errorText();
        m_keys.clear();
        return false;
    }
    std::sort(m_keys.begin(), m_keys.end(), [](const RowKey &a, const RowKey &b) {
        return a.time != b.time ? a.time < b.time : a.row < b.row;
    });
    m_keysRead = true;
    return true;
}

void RecorderFilteredChartModel::loadDataWorker(uint rowIndex, uint rowLen, ProgressDialog *dialog)
{
    // The base's loader with one statement for all the series: a section's
    // rows are read once, in the order the per-parameter statements gave
    // them (time, then row), and each parameter takes its points from them.
    QElapsedTimer timer;
    timer.start();
    const QPointer<ProgressDialog> progress(dialog);

    resetSeries();
    const QSqlDatabase db = connection();
    if (!db.isOpen()) {
        TRACE() << "Chart section: no connection" << db.lastError().text();
        abortFlag = true;
        return;
    }
    const uint remaining = totalRowCnt - rowIndex; // wraps past the end: rowLen is taken
    const uint expected = qMin(remaining, rowLen) * uint(paramCnt);
    ProgressDialog::postMaximum(progress, int(expected + 1));
    emit progressValueChanged(0);

    const QMap<int, QString> fullNames = getFullParamNames();
    const QStringList columns = chosenColumns(fullNames);
    if (!m_keysRead && !columns.isEmpty() && rowLen > 0)
        readSectionKeys(columns);
    if (aborted())
        return;

    qint64 from = 0;
    qint64 to = 0;
    sectionBounds(rowIndex, rowLen, &from, &to);
    const bool empty = columns.isEmpty() || rowLen == 0 || from >= to;
    sectionLastTime = empty ? 0 : m_keys.at(int(to - 1)).time;
    sectionFirstTime = empty ? 0 : m_keys.at(int(from)).time;

    // Each series reads its column; a column gone from the table leaves its
    // series empty, as its own statement failed.
    const QStringList present = tableColumns();
    QStringList read;          // the columns the statement reads
    QVector<int> columnOf;     // series -> position in read, -1: no statement
    QVector<bool> statementOk; // series -> its statement would have run
    for (auto it = paramNamesMap.constBegin(); it != paramNamesMap.constEnd(); ++it) {
        const QString name = fullNames.value(it.key());
        if (name.isEmpty())
            TRACE() << "Full column name not found for ID:" << it.key();
        if (name.isEmpty() || empty) {
            columnOf << -1;
            statementOk << true;
            continue;
        }
        if (!present.contains(name)) {
            columnOf << -1;
            statementOk << false;
            continue;
        }
        int at = read.indexOf(name);
        if (at < 0) {
            at = read.size();
            read << name;
        }
        columnOf << at;
        statementOk << true;
    }

    const int series = qMin(paramNamesMap.size(), timeSeries.size());
    // A row gives each series at most one point: every series is sized for
    // the section's rows before the read and written in place, then cut to
    // the points it got. Appended point by point, the series' growth was
    // most of the read.
    SectionSeries out(timeSeries, valueSeries, series, columnOf, empty ? 0 : int(to - from));
    const SeriesPrefault prefault(out.fresh());
    // The values a series took at the time of its last point, while rows of
    // one time are read.
    auto seen = std::vector<QVarLengthArray<QVariant, 2>>(size_t(series));
    bool readOk = true;
    if (!empty && !read.isEmpty()) {
        // Where each row stands in the section.
        QHash<qint64, int> position;
        position.reserve(int(to - from));
        qint64 lowRow = m_keys.at(int(from)).row;
        qint64 highRow = lowRow;
        bool rowOrder = true;
        for (qint64 k = from; k < to; ++k) {
            const qint64 row = m_keys.at(int(k)).row;
            position.insert(row, int(k - from));
            if (k > from && row <= m_keys.at(int(k - 1)).row)
                rowOrder = false;
            lowRow = qMin(lowRow, row);
            highRow = qMax(highRow, row);
        }
        QStringList selected{QStringLiteral("rowid")};
        for (const QString &name : qAsConst(read))
            selected << recorderwide::column(m_table, name);
        // Rows stored in time order come in that order by row; others are
        // sorted as the section's order is. Read through SQLite's own calls:
        // the driver made a UTF-16 copy of each of the section's cells.
        SqliteStatement rows;
        readOk = rows.prepare(db, QStringLiteral("SELECT ") + selected.join(QStringLiteral(", "))
                                      + QStringLiteral(" FROM ") + sql::quoteIdentifier(m_table)
                                      + QStringLiteral(" WHERE rowid BETWEEN ? AND ?")
                                      + (rowOrder ? QString()
                                                  : QStringLiteral(" ORDER BY ") + getTimeExprStr()
                                                        + QStringLiteral(", rowid")));
        if (readOk) {
            rows.bind(1, lowRow);
            rows.bind(2, highRow);
        } else {
            TRACE() << "Chart series query failed:" << rows.errorText();
        }
        const MyAbstractTableModel *flags = flagModel();
        const bool flagValid = !flags || flags->isFlagValid(0);
        const uint step = expected / 25;
        uint processed = 0;
        uint lastReported = 0;
        QVector<QVariant> cells(read.size());
        // A cell's point: skipped (an empty mark), or its reading.
        std::vector<char> skipped(size_t(read.size()));
        std::vector<double> readValues(size_t(read.size()));
        char *const skip = skipped.data();
        double *const readings = readValues.data();
        const int sectionRows = int(to - from);
        while (readOk) {
            const SqliteStatement::Step next = rows.step();
            if (next == SqliteStatement::Done)
                break;
            if (next == SqliteStatement::Error) {
                TRACE() << "Chart series query failed:" << rows.errorText();
                readOk = false;
                break;
            }
            if (aborted())
                return;
            const auto at = position.constFind(rows.int64(0));
            if (at == position.constEnd())
                continue;
            const int p = at.value();
            const qint64 ms = m_keys.at(int(from) + p).time;
            const double time = toChartTime(ms);
            // The rows come in the section's order, so rows of one time come
            // together: only such rows can repeat a value at a time.
            const bool sharedTime = (p > 0 && m_keys.at(int(from) + p - 1).time == ms)
                                    || (p + 1 < sectionRows && m_keys.at(int(from) + p + 1).time == ms);
            if (!sharedTime) {
                readRow(rows, int(read.size()), flagValid, skip, readings);
                const int *column = columnOf.constData();
                for (int i = 0; i < series; ++i) {
                    const int c = column[i];
                    if (c < 0 || skip[c])
                        continue;
                    out.add(i, readings[c]);
                    ++processed;
                }
            } else {
                for (int c = 0; c < cells.size(); ++c)
                    cells[c] = rows.value(c + 1);
                for (int i = 0; i < series; ++i) {
                    const int c = columnOf.at(i);
                    if (c < 0)
                        continue;
                    const QVariant &value = cells.at(c);
                    // The recorder tables' empty marks.
                    if (value.isNull())
                        continue;
                    if (value.type() == QVariant::String) {
                        const QString text = value.toString();
                        if (text.isEmpty() || text == QLatin1String(" "))
                            continue;
                    }
                    // A point once per time and value, as SELECT DISTINCT gave.
                    QVarLengthArray<QVariant, 2> &same = seen[size_t(i)];
                    if (out.points(i) == 0 || out.lastTime(i) != time)
                        same.clear();
                    else if (std::find(same.cbegin(), same.cend(), value) != same.cend())
                        continue;
                    same.append(value);
                    bool numeric = false;
                    const double reading = value.toDouble(&numeric);
                    out.add(i, numeric && std::isfinite(reading) && flagValid ? reading : NoValue);
                    ++processed;
                }
            }
            out.endRow(time);
            if (processed - lastReported >= step && processed > lastReported) {
                emit progressValueChanged(int(processed));
                lastReported = processed;
            }
        }
        rows.finalize();
        if (aborted())
            return;
    }
    out.finish();

    for (int i = 0; i < series; ++i) {
        const bool ran = statementOk.at(i) && (columnOf.at(i) < 0 || readOk);
        if (!ran) {
            // Its statement failed: nothing of it, as before.
            timeSeries[i]->clear();
            valueSeries[i]->clear();
            continue;
        }
        if (rowIndex > totalRowCnt) {
            abortFlag = true;
            return;
        }
        loadedRecordsCnt = out.points(i);
        sectionStartRow = rowIndex;
    }

    emit progressValueChanged(int(expected));
    emit consoleMessage(AbstractChartModel::tr("Loaded %1 records for %2 parameters in: %3 ms")
                            .arg(loadedRecordsCnt)
                            .arg(paramCnt)
                            .arg(timer.elapsed()),
                        0);
}

void RecorderFilteredChartModel::sectionBounds(uint rowIndex, uint rowLen, qint64 *from, qint64 *to) const
{
    // Rows rowIndex .. rowIndex + rowLen - 1 of the keys, with every row of
    // their times: the rows of a time the section before began are that
    // section's, and the rows of the last time go on past rowLen. So each
    // row is in one section, and the sections are ranges of times.
    const qint64 size = m_keys.size();
    qint64 start = qMin<qint64>(rowIndex, size);
    qint64 end = qMin<qint64>(qint64(rowIndex) + rowLen, size);
    if (rowLen == 0 || start >= end) {
        *from = *to = start;
        return;
    }
    if (start > 0) {
        const qint64 before = m_keys.at(int(start - 1)).time;
        while (start < size && m_keys.at(int(start)).time == before)
            ++start;
    }
    const qint64 last = m_keys.at(int(end - 1)).time;
    while (end < size && m_keys.at(int(end)).time == last)
        ++end;
    *from = start;
    *to = qMax(start, end);
}

void RecorderFilteredChartModel::findWindow(uint rowIndex, uint rowLen)
{
    m_window = Window();
    m_window.known = true;
    m_window.rowIndex = rowIndex;
    m_window.rowLen = rowLen;
    const QStringList columns = chosenColumns(getFullParamNames());
    if (columns.isEmpty() || rowLen == 0)
        return;
    if (!m_keysRead && !readSectionKeys(columns))
        return;
    qint64 from = 0;
    qint64 to = 0;
    sectionBounds(rowIndex, rowLen, &from, &to);
    if (from >= to)
        return;
    m_window.first = m_keys.at(int(from));
    m_window.last = m_keys.at(int(to - 1));
    m_window.empty = false;
}

void RecorderFilteredChartModel::makeStringQueryDB_maxTime(QString &query, uint rowIndex, uint rowLen)
{
    // The loader asks for the last time first: the section's rows are found
    // afresh here and serve the first time and the series after it.
    findWindow(rowIndex, rowLen);
    query = m_window.empty ? QStringLiteral("SELECT NULL")
                           : QStringLiteral("SELECT MAX(") + getTimeExprStr() + QStringLiteral(") FROM ")
                                 + sql::quoteIdentifier(m_table) + QStringLiteral(" WHERE rowid = ")
                                 + number(m_window.last.row);
    TRACE() << "makeStringQueryDB_maxTime queryStr: " << query;
}

void RecorderFilteredChartModel::makeStringQueryDB_minTime(QString &query, uint rowIndex, uint rowLen)
{
    if (!m_window.known || m_window.rowIndex != rowIndex || m_window.rowLen != rowLen)
        findWindow(rowIndex, rowLen);
    query = m_window.empty ? QStringLiteral("SELECT NULL")
                           : QStringLiteral("SELECT MIN(") + getTimeExprStr() + QStringLiteral(") FROM ")
                                 + sql::quoteIdentifier(m_table) + QStringLiteral(" WHERE rowid = ")
                                 + number(m_window.first.row);
    TRACE() << "makeStringQueryDB_minTime queryStr: " << query;
}

void RecorderFilteredChartModel::makeOneParamStringQueryDB_Limit(QString &query,
                                                                 QMap<int, QString>::const_iterator parameter)
{
    const QString name = getFullParamNames().value(parameter.key());
    if (name.isEmpty()) {
        TRACE() << "Full column name not found for ID:" << parameter.key();
    }
    const QString column = recorderwide::column(m_table, name);
    if (name.isEmpty() || m_window.empty) {
        query = QStringLiteral("SELECT NULL AS dateTime_u, NULL AS value WHERE 0");
        return;
    }
    // The rows of the section are those between its first and last row in
    // (time, row) order; the cell tests are the recorder tables' empty marks.
    // A zero is a measured value and is drawn like any other.
    const QString ft = number(m_window.first.time);
    const QString fr = number(m_window.first.row);
    const QString lt = number(m_window.last.time);
    const QString lr = number(m_window.last.row);
    query = QStringLiteral("SELECT DISTINCT t AS dateTime_u, v AS value FROM (SELECT ") + getTimeExprStr()
            + QStringLiteral(" AS t, rowid AS r, ") + column + QStringLiteral(" AS v FROM ")
            + sql::quoteIdentifier(m_table) + QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL AND ")
            + column + QStringLiteral(" != '' AND ") + column
            + QStringLiteral(" != ' ') WHERE (t > ") + ft + QStringLiteral(" OR (t = ") + ft
            + QStringLiteral(" AND r >= ") + fr + QStringLiteral(")) AND (t < ") + lt + QStringLiteral(" OR (t = ")
            + lt + QStringLiteral(" AND r <= ") + lr + QStringLiteral(")) ORDER BY dateTime_u ASC");
    TRACE() << "makeOneParamStringQueryDB_Limit queryStr: " << query;
}
