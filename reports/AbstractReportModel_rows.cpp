// The run of a report: the statement, its rows read once and forward, and
// the report rows, headers and colours served to the views.
#include "reports/AbstractReportModel.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/CancelWatch.h"
#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/TaskWindow.h"
#include "common/Trace.h"
#include "common/UtcTime.h"
#include "reports/RaportGenerator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QWidget *reportWindow()
{
    return g_framework ? g_framework->mainWindow.data() : nullptr;
}

const QString kMissing = QStringLiteral("---");

// A report time read as UTC from its date and time parts (no local gap hour).
QDateTime utcDateTime(const QString &text, const QString &format)
{
    const int formatSplit = format.indexOf(QLatin1Char(' '));
    const int textSplit = text.indexOf(QLatin1Char(' '));
    if (formatSplit < 0 || textSplit < 0)
        return QDateTime();
    const QDate date = utc::parseDate(text.left(textSplit), format.left(formatSplit));
    const QTime time = utc::parseTime(text.mid(textSplit + 1), format.mid(formatSplit + 1));
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// The rows of a wide result whose columns came in groups, one statement a
// group, read in step: every statement gives the same intervals in the same
// order (its first two columns), then its own group's values. One statement
// is read as it is.
class GroupedColumns
{
public:
    GroupedColumns(QSqlQuery *first, const QVector<QSqlQuery *> &more)
    {
        if (!first)
            return;
        m_groups.append({first, 2});
        int from = 2 + qMax(0, first->record().count() - 2);
        for (QSqlQuery *q : more) {
            m_groups.append({q, from});
            from += qMax(0, q->record().count() - 2);
        }
    }

    bool isActive() const
    {
        return !m_groups.isEmpty()
            && std::all_of(m_groups.cbegin(), m_groups.cend(), [](const Group &g) { return g.query->isActive(); });
    }
    // The next row of every statement: false at the end, on a failure, and
    // where the statements part (parted()).
    bool next()
    {
        if (m_groups.isEmpty())
            return false;
        const QSqlQuery *first = m_groups.first().query;
        const bool have = m_groups.first().query->next();
        for (int g = 1; g < m_groups.size(); ++g) {
            QSqlQuery *q = m_groups.at(g).query;
            if (q->next() != have
                || (have && (q->value(0).toString() != first->value(0).toString()
                             || q->value(1).toString() != first->value(1).toString()))) {
                m_parted = true;
                return false;
            }
        }
        return have;
    }
    // The statements did not give the same intervals (the table changed
    // between them).
    bool parted() const { return m_parted; }
    // A column of the joined row: the interval's two, then every group's values.
    QVariant value(int column) const
    {
        for (int g = m_groups.size() - 1; g > 0; --g)
            if (column >= m_groups.at(g).from)
                return m_groups.at(g).query->value(2 + column - m_groups.at(g).from);
        return m_groups.isEmpty() ? QVariant() : m_groups.first().query->value(column);
    }
    QString errorText() const
    {
        for (const Group &g : m_groups)
            if (g.query->lastError().isValid())
                return g.query->lastError().text();
        return QString();
    }

private:
    struct Group
    {
        QSqlQuery *query;
        int from; // its first value column in the joined row
    };
    QVector<Group> m_groups;
    bool m_parted = false;
};

} // namespace

void AbstractReportModel::updateQuery(int type)
{
    ReportRun run = newRun();
    const QString deviceName = firstDeviceName();
    prepareQueryFilters(deviceName, type);
    // The builder's state is the GUI thread's: the statement is made here.
    switch (deviceType) {
    case MoxB_FILTERED:
        setWideStatements(run, [this]() {
            return RaportGenerator::generateQueryMoxB(3, filtersCfg.startDateTime, filtersCfg.endDateTime);
        });
        run.kind = 3;
        break;
    case MoxA_FILTERED:
        setWideStatements(run, [this]() {
            return RaportGenerator::generateQueryMoxA(4, filtersCfg.startDateTime, filtersCfg.endDateTime);
        });
        run.kind = 4;
        break;
    case INTERNAL_DB:
        run.statement = RaportGenerator::generateQuery(5, filtersCfg.startDateTime, filtersCfg.endDateTime);
        run.kind = 5;
        break;
    default:
        run.statement = RaportGenerator::generateQuery(0, 0, 0);
        run.kind = type;
        break;
    }
    run.incrementSeconds = wideIncrementMinutes() * 60;
    // Nothing is read from a file that is gone; the session says so.
    run.skipWhenGone = true;
    runReport(run);
}

AbstractReportModel::ReportRun AbstractReportModel::newRun() const
{
    ReportRun run;
    run.timer.start();
    run.aggregation = aggregation;
    run.ids = selectedParamsId;
    run.names = selectedParamsNames;
    run.dateTimeFormat = dateTimeFormat;
    run.rows = ReportCells(dateTimeFormat);
    return run;
}

void AbstractReportModel::setWideStatements(ReportRun &run, const std::function<QString()> &statement) const
{
    const QStringList columns = RaportGenerator::columnNames();
    const QList<QStringList> groups =
        RaportGenerator::wideColumnGroups(columns, sql::columnLimit(currentConnection()));
    QStringList statements;
    for (const QStringList &group : groups) {
        RaportGenerator::columnFilter(group);
        statements << statement();
    }
    RaportGenerator::columnFilter(columns);
    run.statement = statements.value(0);
    run.groupStatements = statements.mid(1);
}

QString AbstractReportModel::firstDeviceName() const
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery names(db);
    if (db.isOpen() && names.exec(QStringLiteral("SELECT name FROM Devices;")) && names.next())
        return names.value(0).toString();
    return QString();
}

void AbstractReportModel::runReport(ReportRun &run)
{
    // The Framework's flag, as the other tasks of the window; a model
    // without one (a test) stops its run with a flag of the run's own.
    QAtomicInteger<char> ownFlag(0);
    QAtomicInteger<char> *flag = g_framework ? &g_framework->cancelFlag : &ownFlag;
    flag->storeRelease(0);
    run.cancel = flag;

    auto *dialog = new ProgressDialog(0, tr("Creating report..."), reportWindow(), true);
    run.window = dialog;
    // The window's thread goes on serving its painting and input; the rows
    // shown stay as they are until the worker has ended. A Cancel stops the
    // statement's sort or scan at once, not at its next row.
    runCancellableTask(dialog, flag, [this, &run]() { readReport(run); });
    flag->storeRelease(0);

    m_lastRunCancelled = run.cancelled;
    if (run.cancelled) {
        selectedParamsId = shownParamsId;
        selectedParamsNames = shownParamsNames;
        emit consoleMessage(tr("Creating the report was cancelled; the report shown stays."), 2);
        return;
    }
    {
        // One step: the view sees the report before or the report after.
        ResetScope reset(this);
        queryModel->clear();
        reportRows.swap(run.rows);
        if (run.headersMade)
            columnTitles = run.headers;
        shownParamsId = run.ids;
        shownParamsNames = run.names;
    }
    for (const ReportRun::Message &m : qAsConst(run.messages)) {
        if (m.dialog)
            emit dialogMessage(m.text, m.title, m.icon);
        else
            emit consoleMessage(m.text, m.icon);
    }
    // Only a report that was made is announced.
    if (!reportRows.isEmpty())
        emit consoleMessage(tr("Report created in: %1 ms. Number of selected parameters: %2.")
                                .arg(run.timer.elapsed())
                                .arg(run.ids.size()),
                            1);
}

void AbstractReportModel::readReport(ReportRun &run) const
{
    QSqlDatabase db = currentConnection();
    const CancelWatch watch(db, run.cancel, CancelWatch::Stop::AtOnce);
    // Read forward once by the row builder: a year of one-minute buckets is
    // millions of result rows, never held beside the report rows.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run.query = &query;
    bool executed = db.isOpen() && !run.statement.isEmpty() && query.exec(run.statement);
    QString failure = query.lastError().text();
    // Beside the first, on the same connection: while it stands on its first
    // row they read what it reads (the rows are compared as they are read).
    std::vector<std::unique_ptr<QSqlQuery>> groups;
    for (int g = 0; executed && g < run.groupStatements.size(); ++g) {
        groups.push_back(std::make_unique<QSqlQuery>(db));
        QSqlQuery &group = *groups.back();
        group.setForwardOnly(true);
        executed = group.exec(run.groupStatements.at(g));
        failure = group.lastError().text();
        run.groupQueries << &group;
    }
    if (!executed)
        TRACE() << "Report statement failed:" << failure;
    if (!executed && run.stopAsked()) {
        run.cancelled = true;
    } else if (!executed && run.failedStatementTold) {
        run.console(tr("Error: SQL Query Failed!"), 3);
    } else if (!run.skipWhenGone || !databaseGone()) {
        loadReportData(run.kind, run);
        // A read the Cancel broke off ends the result early: no report.
        const bool broken = query.lastError().isValid()
            || std::any_of(groups.cbegin(), groups.cend(),
                           [](const std::unique_ptr<QSqlQuery> &g) { return g->lastError().isValid(); });
        if (run.stopAsked() && broken)
            run.cancelled = true;
    }
    run.query = nullptr;
    run.groupQueries.clear();
}

void AbstractReportModel::prepareQueryFilters(const QString &deviceName, int type)
{
    RaportGenerator::flagFilter(deviceName);
    if (deviceType == MoxB_FILTERED || deviceType == MoxA_FILTERED) {
        // The columns by their own names: stripping the unit off the display
        // name would also cut brackets that belong to a parameter's name.
        QStringList columns;
        for (int id : qAsConst(selectedParamsId))
            columns << recorderColumns.value(id);
        RaportGenerator::columnFilter(columns);
    } else
        RaportGenerator::parameterFilter(selectedParamsId);
    if (type == 0)
        RaportGenerator::setGroupingType(grouping, intervalMinutes, aggregation, 4);
}

void AbstractReportModel::loadReportData(int kind, ReportRun &run) const
{
    switch (kind) {
    case 0:
    case 5:
        buildReportRows(run);
        break;
    case 3:
        buildMoxBReportRows(run);
        break;
    case 4:
        buildMoxAReportRows(run);
        break;
    default:
        break;
    }
}

bool AbstractReportModel::readDateTime(const QString &text, const QString &format, qint64 *ms)
{
    if (format == ReportCells::DefaultFormat)
        return ReportCells::readTime(text, ms);
    const QDateTime t = utcDateTime(text, format);
    if (!t.isValid())
        return false;
    *ms = t.toMSecsSinceEpoch();
    return true;
}

void AbstractReportModel::putTime(const ReportRun &run, ReportCells &cells, int column, const QString &text,
                                  TimeCache *cache) const
{
    if (!cache->read || text != cache->raw) {
        cache->raw = text;
        cache->read = true;
        cache->valid = reportTime(run, text, &cache->ms);
    }
    if (cache->valid)
        cells.setTime(column, cache->ms);
    else
        cells.setEmpty(column);
}

void AbstractReportModel::buildReportRows(ReportRun &run) const
{
    ReportCells &cells = run.rows;
    cells.clear();
    ProgressDialog::postPhase(run.window, tr("Loading data..."), 0);

    QSqlQuery *q = run.query;
    bool have = q && q->isActive() && q->next();
    if (!have) {
        const QString error = q ? q->lastError().text() : QString();
        run.console(tr("Error during loading records!") + QLatin1Char(' ') + error, 3);
        run.dialog(tr("Error during loading records!"), tr("Error"), 3);
        return;
    }

    // Each value goes to the column of its parameter, whatever the order of
    // the selection and of the rows.
    const int n = run.ids.size();
    QHash<int, QVector<int>> columnsOf;
    for (int j = 0; j < n; ++j)
        columnsOf[run.ids.at(j)].append(2 + j);
    const QVector<int> none;

    const bool increment = run.aggregation == 3;
    QString startRaw;
    TimeCache startTime, endTime;
    bool open = false;
    while (have) {
        if (run.stopAsked()) {
            run.cancelled = true;
            return;
        }
        const QString rowStart = q->value(0).toString();
        const int id = q->value(2).toInt();
        const QVariant value = q->value(3);
        if (!open || rowStart != startRaw) {
            cells.addRow(2 + n);
            putTime(run, cells, 0, rowStart, &startTime);
            putTime(run, cells, 1, q->value(1).toString(), &endTime);
            startRaw = rowStart;
            open = true;
        }
        const auto found = columnsOf.constFind(id);
        const QVector<int> &columns = found == columnsOf.constEnd() ? none : *found;

        if (increment) {
            // The pair of a bucket: first then last sample; a row without its
            // partner counts as missing and the next row is read on its own.
            bool made = false;
            double difference = 0;
            have = q->next();
            if (have && q->value(2).toInt() == id && q->value(0).toString() == rowStart) {
                const QVariant second = q->value(3);
                if (!value.isNull() && !second.isNull()) {
                    difference = second.toDouble() - value.toDouble();
                    made = true;
                }
                have = q->next();
            }
            for (int column : columns) {
                if (made)
                    cells.setValue(column, difference);
                else
                    cells.setMissing(column);
            }
        } else {
            if (value.isNull()) {
                for (int column : columns)
                    cells.setMissing(column);
            } else {
                const double v = value.toDouble();
                const QString at = q->value(4).toString();
                qint64 ms = 0;
                if (ReportCells::readTime(at, &ms)) {
                    for (int column : columns)
                        cells.setValueAt(column, v, ms);
                } else {
                    // A sample time of another form is shown as it came.
                    const QString text = ReportCells::valueText(v) + QStringLiteral("\n(") + at + QLatin1Char(')');
                    for (int column : columns)
                        cells.setText(column, text);
                }
            }
            have = q->next();
        }
    }

    static const char *const suffixes[] = {QT_TR_NOOP(" MIN"), QT_TR_NOOP(" AVG"), QT_TR_NOOP(" MAX"),
                                           QT_TR_NOOP(" INC")};
    const int aggregation = run.aggregation;
    const QString suffix = aggregation >= 0 && aggregation <= 3 ? tr(suffixes[aggregation]) : QString();
    run.headers = QStringList{tr("Start date"), tr("End date")};
    for (const QString &name : qAsConst(run.names))
        run.headers << name + QLatin1Char('\n') + suffix;
    run.headersMade = true;
}

void AbstractReportModel::buildMoxBReportRows(ReportRun &run) const
{
    buildWideReportRows(run, "[MoxBReportModel]");
}

void AbstractReportModel::buildMoxAReportRows(ReportRun &run) const
{
    buildWideReportRows(run, "[MoxAReportModel]");
}

int AbstractReportModel::wideIncrementMinutes() const
{
    if (optEveryNMinutes)
        return optMinutes >= 1 && optMinutes <= 60 ? optMinutes : intervalMinutes;
    if (optHourly)
        return 60;
    if (optDaily)
        return 1440;
    if (optWeekly)
        return 10080;
    // No option given: the interval the statement grouped by.
    return qMax(1, RaportGenerator::intervalMinutes());
}

void AbstractReportModel::buildWideReportRows(ReportRun &run, const char *logTag, bool incrementHeader) const
{
    ProgressDialog::postPhase(run.window, tr("Loading data..."), 0);

    GroupedColumns result(run.query, run.groupQueries);
    GroupedColumns *q = &result;
    bool have = q->isActive() && q->next();
    if (!have) {
        TRACE() << logTag << "no rows:" << q->errorText();
        run.console(q->parted() ? tr("Error: SQL Query Failed!") : tr("Error: No records found!"), 3);
        return;
    }
    ReportCells &cells = run.rows;
    cells.clear();
    if (run.names.isEmpty()) {
        run.console(tr("Error: No parameters selected!"), 3);
        return;
    }

    static const QRegularExpression unit(QStringLiteral("\\s*\\[.*\\]\\s*"));
    QStringList names;
    for (QString name : qAsConst(run.names))
        names << name.remove(unit);
    const int n = names.size();
    const int aggregation = run.aggregation;
    const bool increment = aggregation == 3;
    const int incrementSeconds = run.incrementSeconds;

    // The result's columns are read by position: the driver strips '"' from
    // the names it reports. Aggregates: Start, End, one column per name;
    // increments: TimeValue, BoundaryType, one column per name, the 'end'
    // row of an interval before its 'start' row.
    auto number = [](const QVariant &v, double *out) {
        if (v.isNull())
            return false;
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok;
    };
    TimeCache startTime, endTime;
    while (have) {
        if (run.stopAsked()) {
            run.cancelled = true;
            return;
        }
        cells.addRow(2 + n);
        if (increment) {
            putTime(run, cells, 0, q->value(0).toString(), &startTime);
            // The interval's end from its start; none for a start that does not read.
            if (startTime.valid)
                cells.setTime(1, startTime.ms + (qint64(incrementSeconds) - 1) * 1000);
            QVector<QVariant> last(n);
            for (int c = 0; c < n; ++c)
                last[c] = q->value(2 + c);
            have = q->next();
            if (have) {
                for (int c = 0; c < n; ++c) {
                    double a = 0, b = 0;
                    if (number(last.at(c), &a) && number(q->value(2 + c), &b))
                        cells.setValue(2 + c, a - b);
                }
                have = q->next();
            }
        } else {
            putTime(run, cells, 0, q->value(0).toString(), &startTime);
            putTime(run, cells, 1, q->value(1).toString(), &endTime);
            for (int c = 0; c < n; ++c) {
                double v = 0;
                if (number(q->value(2 + c), &v))
                    cells.setValue(2 + c, v);
            }
            have = q->next();
        }
    }
    if (q->parted()) {
        TRACE() << logTag << "the column groups gave other intervals";
        cells.clear();
        run.console(tr("Error: SQL Query Failed!"), 3);
        return;
    }

    static const char *const suffixes[] = {QT_TR_NOOP("MIN"), QT_TR_NOOP("AVG"), QT_TR_NOOP("MAX"),
                                           QT_TR_NOOP("INC")};
    const int last = incrementHeader ? 3 : 2;
    run.headers = QStringList{tr("Start Time"), tr("End Time")};
    for (const QString &name : qAsConst(run.names))
        run.headers << (aggregation >= 0 && aggregation <= last ? name + QLatin1Char(' ') + tr(suffixes[aggregation])
                                                                : name);
    run.headersMade = true;
    TRACE() << logTag << "report rows:" << cells.rowCount();
}

QVariant AbstractReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return reportRows.text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole: {
        const int entry = paletteEntry(index.column());
        return entry < 0 ? QVariant() : QVariant(QColor(stringList.at(entry)));
    }
    default:
        return QVariant();
    }
}

QVariant AbstractReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QVariant(columnTitles.value(section)) : QVariant();
    return QString::number(section + 1);
}

QString AbstractReportModel::getReportStartTime() const
{
    return reportRows.isEmpty() ? kMissing : reportRows.text(0, 0);
}

QString AbstractReportModel::getReportEndTime() const
{
    return reportRows.isEmpty() ? kMissing : reportRows.text(reportRows.rowCount() - 1, 1);
}
