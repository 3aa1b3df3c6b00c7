// CSV export through CsvConverter next to a plain loop that reads the same
// rows with one ordered query and writes the same text with QFile, in three
// shapes:
//  - flat: a table of one million rows, one value a row;
//  - grouped: 20 parameters x 90,000 times of a measurement session, one row
//    a time stamp (the table models' pivot);
//  - recorder: a filtered MoxB session, 20 channels x 90,000 rows of the
//    wide table.
// Prints rows per second of both, each ratio (converter / plain loop), the
// largest time the window's thread stood still while the grouped export ran
// and how long a Cancel clicked during it took to end it (goals: 200 ms and
// 300 ms), also the flat export's and the start of a flat export of each
// grouped session, and ends with the largest ratio (goal: 2). Also the time
// of one number's text, the export's own and the toolkit's, and the grouped
// first screen and export of a session whose times hold two values of a
// parameter at 1 % of them, against the same session without them.
//
// A share of the instruments (one of ten, 20 parameters each): the flat
// export next to a plain loop that writes the same text through the sqlite3
// API from the statement SQLite plans itself (goal 1.5), the grouped export
// next to such a loop writing the grouped text (goal 1.5), and Load all of the
// same table past its fetch cap next to a plain ordered read of the
// instrument's rows through the sqlite3 API (goal 2).
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "export/CsvConverter.h"
#include "support/WindowBench.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/AllRowsRead.h"

#include <QtConcurrent>
#include <sqlite3.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qint64 Rows = 1000000;
constexpr int GroupedParameters = 20;
constexpr int GroupedTimes = 90000;
// The same number of values over ten times the parameters.
constexpr int WideParameters = 200;
constexpr int WideTimes = 9000;
constexpr int RecorderChannels = 20;
constexpr int RecorderRows = 90000;
constexpr int ShareInstruments = 10;
constexpr int ShareParameters = 20;
constexpr int ShareTimes = 10000;
// The fetch cap of the Load all: three quarters of the instrument's rows.
constexpr int ShareCap = ShareParameters * ShareTimes * 3 / 4;

void print(const QByteArray &name, double value)
{
    std::printf("%s: %.3f\n", name.constData(), value);
    std::fflush(stdout);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same text as the converter with ';', ',' and automatic places, written
// the simple way.
bool plainFlat(QSqlDatabase db, const QString &path, qint64 *rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch'), "
                               "Parameters.name, value, unit, flag FROM Data CROSS JOIN Parameters "
                               "ON Parameters.id = Data.idParameters ORDER BY dateTime ASC, Data.id ASC")))
        return false;
    f.write("DateTime;Name;Value;Unit;Flag\r\n");
    const QByteArray valid = QString(QChar(0x2714)).toUtf8();
    const QByteArray invalid = QString(QChar(0x2716)).toUtf8();
    const QByteArray notReady = QString(QChar(0x231B)).toUtf8();
    qint64 n = 0;
    while (q.next()) {
        QByteArray line;
        if (n > 0)
            line += "\r\n";
        line += q.value(0).toString().toLatin1();
        line += ';';
        line += q.value(1).toString().toUtf8();
        line += ';';
        line += CsvConverter::formatNumber(q.value(2).toDouble(), 0, ',');
        line += ';';
        line += q.value(3).toString().toUtf8();
        line += ';';
        const int flag = q.value(4).toInt();
        line += flag == 2 ? invalid : flag == 1 ? notReady : valid;
        if (f.write(line) != line.size())
            return false;
        ++n;
    }
    *rows = n;
    return f.flush();
}

// A grouped line: the second of the time stamp and the fields, which are
// emptied for the next line.
void appendGroupedLine(QByteArray &line, qint64 time, QVector<QByteArray> &fields)
{
    line += QDateTime::fromMSecsSinceEpoch(time / 1000 * 1000, Qt::UTC)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toLatin1();
    for (QByteArray &field : fields) {
        line += ';';
        line += field;
        field.clear();
    }
}

// The grouped table's text (one line a time stamp, one field a parameter,
// "---" for an invalid sample) from the values in time order.
bool plainGrouped(QSqlDatabase db, const QString &path, int parameters, qint64 *rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT dateTime, idParameters, value, flag FROM Data ORDER BY dateTime, "
                               "idParameters")))
        return false;
    QByteArray header("DateTime");
    for (int p = 1; p <= parameters; ++p)
        header += ";P" + QByteArray::number(p) + " [V]";
    f.write(header + "\r\n");
    QVector<QByteArray> fields(parameters);
    qint64 time = -1;
    qint64 n = 0;
    auto writeLine = [&]() {
        QByteArray line;
        if (n > 0)
            line += "\r\n";
        appendGroupedLine(line, time, fields);
        ++n;
        return f.write(line) == line.size();
    };
    while (q.next()) {
        const qint64 t = q.value(0).toLongLong();
        if (t != time && time >= 0 && !writeLine())
            return false;
        time = t;
        const int column = q.value(1).toInt() - 1;
        fields[column] = q.value(3).toInt() == 2 ? QByteArray("---")
                                                 : CsvConverter::formatNumber(q.value(2).toDouble(), 0, ',');
    }
    if (time >= 0 && !writeLine())
        return false;
    *rows = n;
    return f.flush();
}

// A recorder's rows as the recorder layout writes them with ';', ',' and
// the stored date and time patterns: id, date and time, then the channels'
// texts (no value for a blank or NA, 0 for a zero, the decimal mark as
// chosen).
bool plainRecorder(QSqlDatabase db, const QString &path, qint64 *rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QStringList columns;
    for (int c = 1; c <= RecorderChannels; ++c)
        columns << QStringLiteral("\"Ch%1 - value (Rec)\"").arg(c);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, date, time, %1 FROM DataMoxB ORDER BY id").arg(columns.join(','))))
        return false;
    QByteArray header("id;DateTime");
    for (int c = 1; c <= RecorderChannels; ++c)
        header += ";Ch" + QByteArray::number(c) + " - value (Rec)";
    f.write(header + "\r\n");
    qint64 n = 0;
    while (q.next()) {
        QByteArray line;
        if (n > 0)
            line += "\r\n";
        line += q.value(0).toString().toLatin1();
        line += ';';
        line += q.value(1).toString().toLatin1();
        line += ' ';
        line += q.value(2).toString().toLatin1();
        for (int c = 0; c < RecorderChannels; ++c) {
            line += ';';
            const QString text = q.value(3 + c).toString().trimmed();
            if (text.isEmpty() || text.compare(QLatin1String("na"), Qt::CaseInsensitive) == 0)
                continue;
            bool numeric = false;
            const double d = text.toDouble(&numeric);
            if (numeric && d == 0) {
                line += '0';
                continue;
            }
            QByteArray bytes = text.toUtf8();
            if (numeric)
                bytes.replace('.', ',');
            line += bytes;
        }
        if (f.write(line) != line.size())
            return false;
        ++n;
    }
    *rows = n;
    return f.flush();
}

// The flat statement of the share as SQLite plans it itself.
QByteArray shareStatement(const QList<int> &ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch'), Devices.name, "
                          "Parameters.name, value, unit, flag FROM Parameters INNER JOIN Data ON Parameters.id = "
                          "Data.idParameters LEFT JOIN Devices ON Parameters.idDevices = Devices.id WHERE Parameters.id "
                          "IN (%1) ORDER BY dateTime ASC, Data.id ASC")
        .arg(list.join(','))
        .toUtf8();
}

// The share's flat text (device, name, decimal comma, unit, flag sign)
// written straight from SQLite's own statement.
bool plainShare(QSqlDatabase db, const QList<int> &ids, const QString &path, qint64 *rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    sqlite3 *handle = Connections::handle(db);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = shareStatement(ids);
    if (sqlite3_prepare_v2(handle, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray valid = QString(QChar(0x2714)).toUtf8();
    const QByteArray invalid = QString(QChar(0x2716)).toUtf8();
    const QByteArray notReady = QString(QChar(0x231B)).toUtf8();
    QByteArray out("DateTime;Device name;Name;Value;Unit;Flag\r\n");
    qint64 n = 0;
    const auto put = [&out](sqlite3_stmt *s, int c) {
        out.append(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (n > 0)
            out += "\r\n";
        put(st, 0);
        out += ';';
        put(st, 1);
        out += ';';
        put(st, 2);
        out += ';';
        out += CsvConverter::formatNumber(sqlite3_column_double(st, 3), 0, ',');
        out += ';';
        put(st, 4);
        out += ';';
        const int flag = sqlite3_column_int(st, 5);
        out += flag == 2 ? invalid : flag == 1 ? notReady : valid;
        ++n;
        if (out.size() > (1 << 18)) {
            if (f.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    sqlite3_finalize(st);
    *rows = n;
    return f.write(out) == out.size() && f.flush();
}

// The share's grouped text (one line a time stamp, one field a parameter in
// the order of ids, "---" for a no value) written straight from the values
// in time order, read with the statement SQLite plans itself. The header
// is the converter's own first line.
bool plainShareGrouped(QSqlDatabase db, const QList<int> &ids, const FiltersCfg &filters, const QByteArray &header,
                       const QString &path, qint64 *rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QStringList list;
    QHash<int, int> columnOf;
    for (int id : ids) {
        columnOf.insert(id, columnOf.size());
        list << QString::number(id);
    }
    const QByteArray text = QStringLiteral("SELECT dateTime, idParameters, value, flag FROM Data WHERE idParameters "
                                           "IN (%1) AND dateTime >= ? AND dateTime <= ? ORDER BY dateTime, Data.id")
                                .arg(list.join(','))
                                .toUtf8();
    sqlite3 *handle = Connections::handle(db);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, filters.startDateTime);
    sqlite3_bind_int64(st, 2, filters.endDateTime);
    QByteArray out = header;
    QVector<QByteArray> fields(ids.size());
    qint64 time = -1;
    qint64 n = 0;
    const auto line = [&]() {
        out += "\r\n";
        appendGroupedLine(out, time, fields);
        ++n;
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 t = sqlite3_column_int64(st, 0);
        if (t != time && time >= 0)
            line();
        time = t;
        fields[columnOf.value(sqlite3_column_int(st, 1))] =
            sqlite3_column_int(st, 3) == 2 ? QByteArray("---")
                                           : CsvConverter::formatNumber(sqlite3_column_double(st, 2), 0, ',');
        if (out.size() > (1 << 18)) {
            if (f.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    sqlite3_finalize(st);
    if (time >= 0)
        line();
    *rows = n;
    return f.write(out) == out.size() && f.flush();
}

// Every cell of the share's rows read in order, as the table holds them.
qint64 plainShareRead(QSqlDatabase db, const QList<int> &ids)
{
    sqlite3 *handle = Connections::handle(db);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = shareStatement(ids);
    if (sqlite3_prepare_v2(handle, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 n = 0;
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 4})
            bytes += sqlite3_column_bytes16(st, c) + (sqlite3_column_text16(st, c) ? 1 : 0);
        bytes += qint64(sqlite3_column_double(st, 3)) + sqlite3_column_int(st, 5);
        ++n;
    }
    sqlite3_finalize(st);
    return bytes != 0 ? n : -1;
}

bool writeRecorder(QSqlDatabase db, QString *error)
{
    QStringList definitions;
    QStringList cells;
    for (int c = 1; c <= RecorderChannels; ++c) {
        definitions << QStringLiteral("\"Ch%1 - value (Rec)\" TEXT").arg(c);
        // Numbers with up to three places as the recorder writes them, now
        // and then a blank, NA or zero.
        cells << QStringLiteral("CASE (i + %1) % 50 WHEN 0 THEN '' WHEN 1 THEN 'NA' WHEN 2 THEN '0.000' "
                                "ELSE printf('%.3f', ((i * %1) % 100000) / 7.0) END")
                     .arg(c);
    }
    QSqlQuery q(db);
    const QStringList statements{
        QStringLiteral("PRAGMA synchronous = OFF"),
        QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT, type INTEGER)"),
        QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, idDevices INTEGER)"),
        QStringLiteral("INSERT INTO Devices VALUES (1, 'Rec', 17)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Parameters SELECT i, 'Ch' || i || ' - value', 'None', 1 FROM n")
            .arg(RecorderChannels),
        QStringLiteral("CREATE TABLE DataMoxB (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, time TEXT, %1)")
            .arg(definitions.join(QStringLiteral(", "))),
        // Half a second apart from 2026-01-14 00:00:00 UTC.
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                       "INSERT INTO DataMoxB SELECT NULL, date(1768348800 + i / 2, 'unixepoch'), "
                       "time(1768348800 + i / 2, 'unixepoch') || CASE i % 2 WHEN 0 THEN '.000' ELSE '.500' END, "
                       "%2 FROM n")
            .arg(RecorderRows)
            .arg(cells.join(QStringLiteral(", ")))};
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            *error = q.lastError().text() + QStringLiteral(" in ") + s;
            return false;
        }
    }
    return true;
}

// Nanoseconds per value of the export's number text and of the toolkit's
// own conversion, over values with two decimals as instruments write them
// (a quarter of them exact ties at one place).
void numberFigures()
{
    constexpr int Count = 1000000;
    QVector<double> values;
    values.reserve(Count);
    quint32 x = 12345;
    for (int i = 0; i < Count; ++i) {
        x = x * 1664525u + 1013904223u;
        values << double(int(x % 4000000u) - 2000000) / 100.0;
    }
    qint64 bytes = 0;
    for (int places : {0, 1}) {
        QElapsedTimer t;
        t.start();
        for (double v : qAsConst(values))
            bytes += CsvConverter::formatNumber(v, places, ',').size();
        const double ours = t.nsecsElapsed() / double(Count);
        t.restart();
        for (double v : qAsConst(values))
            bytes += QByteArray::number(v, places ? 'f' : 'g', places ? places : 15).size();
        const double toolkit = t.nsecsElapsed() / double(Count);
        print(places ? "number_ns_1_place" : "number_ns_auto", ours);
        print(places ? "toolkit_ns_1_place" : "toolkit_ns_auto", toolkit);
    }
    if (bytes == 0)
        std::printf("no text\n");
}

CsvExportSettings exportSettings(bool grouped)
{
    CsvExportSettings s;
    s.dateFormat = QStringLiteral("yyyy-MM-dd");
    s.timeFormat = QStringLiteral("HH:mm:ss");
    s.columnSeparator = ';';
    s.decimalPoint = ',';
    s.groupByDate = grouped;
    return s;
}

struct Run
{
    double ms = 0;
    qint64 records = 0;
    qint64 gap = 0;
    qint64 cancelMs = -1;
    bool ok = false;
};

// One export of a copy of the session's model as the page makes it, watched
// from the window's thread; with cancelAfterMs >= 0 a Cancel is clicked that
// long after the progress window showed.
Run runExport(const MyAbstractTableModel &session, const CsvExportSettings &s, const QString &path,
              int cancelAfterMs = -1)
{
    Run run;
    QWidget *window = g_framework->mainWindow.data();
    longwork::Probe probe(window, window->findChild<QToolButton *>(QStringLiteral("openDatabaseButton")));
    if (cancelAfterMs >= 0)
        probe.clickAt({QString(), 0, cancelAfterMs, longwork::Moment::Cancel});
    QElapsedTimer t;
    t.start();
    // From the click on: the page makes the copy on the window's thread.
    probe.start();
    std::unique_ptr<MyAbstractTableModel> copy(session.clone());
    if (!copy)
        return run;
    copy->markExportCopy();
    CsvConverter converter(path, s, copy.get());
    run.ok = converter.convert();
    probe.stop();
    run.ms = qMax<qint64>(1, t.elapsed());
    run.records = converter.recordsWritten();
    run.gap = probe.largestGapMs();
    if (cancelAfterMs >= 0 && probe.clicked())
        run.cancelMs = probe.latencyMs();
    settle();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv, false);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_framework = new Framework();
    g_framework->createMainWindow();
    g_framework->sessionInfo.isOpen = true;
    g_framework->sessionInfo.deviceType = ZelB;

    Connections::Options o;
    o.scratch = true;
    QString error;
    double largestRatio = 0;
    qint64 largestGap = 0;
    qint64 latency = -1;

    // Flat, one million rows.
    {
        Connections::registerFile(QStringLiteral("temp_Data_con"), dir.filePath(QStringLiteral("bench.sqlite")), o);
        QSqlDatabase db = Connections::database(QStringLiteral("temp_Data_con"));
        if (!NarrowFixture::writeLarge(db, Rows, 1, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString plainPath = dir.filePath(QStringLiteral("plain.csv"));
        QElapsedTimer t;
        t.start();
        qint64 plainRows = 0;
        if (!plainFlat(db, plainPath, &plainRows))
            return 1;
        const double plainMs = qMax<qint64>(1, t.elapsed());

        TempDatabaseTableModel session(db);
        const QString csvPath = dir.filePath(QStringLiteral("export.csv"));
        const Run run = runExport(session, exportSettings(false), csvPath);
        if (!run.ok)
            return 1;
        print("rows", double(run.records));
        print("identical_text", readAll(csvPath) == readAll(plainPath) ? 1 : 0);
        print("converter_rows_per_s", run.records * 1000.0 / run.ms);
        print("plain_loop_rows_per_s", plainRows * 1000.0 / plainMs);
        numberFigures();
        print("converter_ms", run.ms);
        print("plain_loop_ms", plainMs);
        print("flat_ratio", run.ms / plainMs);
        print("flat_largest_window_gap_ms", double(run.gap));
        largestRatio = qMax(largestRatio, run.ms / plainMs);
        largestGap = qMax(largestGap, run.gap);
    }

    // Grouped: 20 parameters x 90,000 times, and 200 x 9,000.
    struct Grouped
    {
        const char *name;
        int parameters;
        int times;
    };
    for (const Grouped &g : {Grouped{"grouped", GroupedParameters, GroupedTimes},
                             Grouped{"grouped_200", WideParameters, WideTimes}}) {
        const QString name = QString::fromLatin1(g.name);
        Connections::registerFile(name, dir.filePath(name + QStringLiteral(".sqlite")), o);
        QSqlDatabase db = Connections::database(name);
        if (!NarrowFixture::writeLarge(db, qint64(g.parameters) * g.times, g.parameters, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString plainPath = dir.filePath(name + QStringLiteral("-plain.csv"));
        QElapsedTimer t;
        t.start();
        qint64 plainRows = 0;
        if (!plainGrouped(db, plainPath, g.parameters, &plainRows))
            return 1;
        const double plainMs = qMax<qint64>(1, t.elapsed());

        TempDatabaseTableModel session(db);
        const QString csvPath = dir.filePath(name + QStringLiteral(".csv"));
        const Run run = runExport(session, exportSettings(true), csvPath);
        if (!run.ok)
            return 1;
        const Run cancelled = runExport(session, exportSettings(true),
                                        dir.filePath(name + QStringLiteral("-cancel.csv")), int(run.ms / 3));
        const QByteArray prefix = g.name;
        print(prefix + "_rows", double(run.records));
        print(prefix + "_identical_text", readAll(csvPath) == readAll(plainPath) ? 1 : 0);
        print(prefix + "_converter_ms", run.ms);
        print(prefix + "_plain_loop_ms", plainMs);
        print(prefix + "_ratio", run.ms / plainMs);
        print(prefix + "_largest_window_gap_ms", double(qMax(run.gap, cancelled.gap)));
        print(prefix + "_cancel_latency_ms", double(cancelled.cancelMs));
        print(prefix + "_cancel_left_files",
              double(QDir(dir.path()).entryList({QStringLiteral("*cancel*")}, QDir::Files | QDir::Hidden).size()));
        // The same session without grouping: its start (the copy, its flat
        // first screen and reload) is what could stand the window still;
        // the rows are cancelled soon after.
        const Run flat = runExport(session, exportSettings(false), dir.filePath(name + QStringLiteral("-flat.csv")),
                                   300);
        print(prefix + "_flat_largest_window_gap_ms", double(flat.gap));
        largestGap = qMax(largestGap, flat.gap);
        largestRatio = qMax(largestRatio, run.ms / plainMs);
        largestGap = qMax(largestGap, qMax(run.gap, cancelled.gap));
        latency = qMax(latency, cancelled.cancelMs);
    }

    // The grouped session again with a second value of each parameter at 1 %
    // of its times (a grouped row each more): its first screen and export as
    // ratios to those of the session without them (goal: 1.5).
    {
        const QString base = QStringLiteral("grouped");
        const QString name = QStringLiteral("grouped_multi");
        Connections::registerFile(name, dir.filePath(name + QStringLiteral(".sqlite")), o);
        QSqlDatabase db = Connections::database(name);
        QSqlQuery q(db);
        if (!NarrowFixture::writeLarge(db, qint64(GroupedParameters) * GroupedTimes, GroupedParameters, &error)
            || !q.exec(QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) SELECT idParameters, "
                                      "dateTime, value + 0.25, flag FROM Data WHERE (dateTime / 1000) % 100 = 7"))) {
            std::fprintf(stderr, "%s %s\n", qPrintable(error), qPrintable(q.lastError().text()));
            return 1;
        }
        const auto firstScreen = [](const QString &connection) {
            std::vector<qint64> times;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                TempDatabaseTableModel m(Connections::database(connection));
                m.setGroupByDate(true);
                double sum = 0;
                for (int r = 0; r < qMin(256, m.rowCount()); ++r)
                    sum += m.index(r, 1).data().toDouble();
                times.push_back(t.nsecsElapsed() / 1000);
                if (sum < 0)
                    std::printf("?\n");
            }
            std::sort(times.begin(), times.end());
            return qMax<double>(1, times[times.size() / 2]) / 1000.0;
        };
        const double screenBase = firstScreen(base);
        const double screenMulti = firstScreen(name);
        TempDatabaseTableModel baseSession(Connections::database(base));
        TempDatabaseTableModel multiSession(db);
        double exportBase = 0;
        double exportMulti = 0;
        qint64 records = 0;
        for (int i = 0; i < 2; ++i) {
            const Run b = runExport(baseSession, exportSettings(true), dir.filePath(QStringLiteral("base%1.csv").arg(i)));
            const Run m = runExport(multiSession, exportSettings(true), dir.filePath(QStringLiteral("multi%1.csv").arg(i)));
            if (!b.ok || !m.ok)
                return 1;
            exportBase = i ? qMin(exportBase, b.ms) : b.ms;
            exportMulti = i ? qMin(exportMulti, m.ms) : m.ms;
            records = m.records;
        }
        print("grouped_multi_rows", double(records));
        print("grouped_multi_first_screen_ms", screenMulti);
        print("grouped_multi_first_screen_base_ms", screenBase);
        print("grouped_multi_first_screen_ratio", screenMulti / screenBase);
        print("grouped_multi_export_ms", exportMulti);
        print("grouped_multi_export_base_ms", exportBase);
        print("grouped_multi_export_ratio", exportMulti / exportBase);
    }

    // A filtered recorder session, 20 channels x 90,000 rows.
    {
        Connections::registerFile(QStringLiteral("recorder_con"), dir.filePath(QStringLiteral("recorder.sqlite")), o);
        QSqlDatabase db = Connections::database(QStringLiteral("recorder_con"));
        if (!writeRecorder(db, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString plainPath = dir.filePath(QStringLiteral("recorder-plain.csv"));
        QElapsedTimer t;
        t.start();
        qint64 plainRows = 0;
        if (!plainRecorder(db, plainPath, &plainRows))
            return 1;
        const double plainMs = qMax<qint64>(1, t.elapsed());

        g_framework->sessionInfo.deviceType = MoxB_FILTERED;
        FiltersCfg filters;
        for (int c = 1; c <= RecorderChannels; ++c)
            filters.selectedParamId << c;
        TempDatabaseTableModelMoxB session(db, filters);
        CsvExportSettings s = exportSettings(false);
        s.timeFormat = QStringLiteral("HH:mm:ss.zzz");
        const QString csvPath = dir.filePath(QStringLiteral("recorder.csv"));
        const Run run = runExport(session, s, csvPath);
        if (!run.ok)
            return 1;
        print("recorder_rows", double(run.records));
        print("recorder_identical_text", readAll(csvPath) == readAll(plainPath) ? 1 : 0);
        print("recorder_converter_ms", run.ms);
        print("recorder_plain_loop_ms", plainMs);
        print("recorder_ratio", run.ms / plainMs);
        const Run cancelled = runExport(session, s, dir.filePath(QStringLiteral("recorder-cancel.csv")), int(run.ms / 3));
        print("recorder_largest_window_gap_ms", double(qMax(run.gap, cancelled.gap)));
        print("recorder_cancel_latency_ms", double(cancelled.cancelMs));
        largestRatio = qMax(largestRatio, run.ms / plainMs);
        largestGap = qMax(largestGap, qMax(run.gap, cancelled.gap));
        latency = qMax(latency, cancelled.cancelMs);
    }

    // One instrument of ten.
    {
        Connections::registerFile(QStringLiteral("share_con"), dir.filePath(QStringLiteral("share.sqlite")), o);
        QSqlDatabase db = Connections::database(QStringLiteral("share_con"));
        if (!NarrowFixture::writeInstruments(db, ShareInstruments, ShareParameters, ShareTimes, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        g_framework->sessionInfo.deviceType = INTERNAL_DB;
        FiltersCfg filters;
        for (int p = 1; p <= ShareParameters; ++p)
            filters.selectedParamId << 3 * ShareParameters + p;
        filters.startDateTime = NarrowFixture::T0;
        filters.endDateTime = NarrowFixture::T0 + qint64(ShareTimes) * 1000;

        const QString plainPath = dir.filePath(QStringLiteral("share-plain.csv"));
        QElapsedTimer t;
        t.start();
        qint64 plainRows = 0;
        if (!plainShare(db, filters.selectedParamId, plainPath, &plainRows))
            return 1;
        const double plainMs = qMax<qint64>(1, t.elapsed());
        TempDatabaseTableModel session(db, filters);
        const QString csvPath = dir.filePath(QStringLiteral("share.csv"));
        const Run run = runExport(session, exportSettings(false), csvPath);
        if (!run.ok)
            return 1;
        print("share_rows", double(run.records));
        print("share_identical_text", readAll(csvPath) == readAll(plainPath) ? 1 : 0);
        print("share_flat_converter_ms", run.ms);
        print("share_flat_plain_loop_ms", plainMs);
        print("share_flat_ratio", run.ms / plainMs);

        // The share grouped: its export against the plain grouped loop.
        {
            const QString groupedPath = dir.filePath(QStringLiteral("share-grouped.csv"));
            TempDatabaseTableModel grouped(db, filters);
            const Run groupedRun = runExport(grouped, exportSettings(true), groupedPath);
            if (!groupedRun.ok)
                return 1;
            const QByteArray exported = readAll(groupedPath);
            const QByteArray header = exported.left(exported.indexOf("\r\n"));
            const QString groupedPlainPath = dir.filePath(QStringLiteral("share-grouped-plain.csv"));
            qint64 groupedPlainRows = 0;
            t.restart();
            if (!plainShareGrouped(db, filters.selectedParamId, filters, header, groupedPlainPath, &groupedPlainRows))
                return 1;
            const double groupedPlainMs = qMax<qint64>(1, t.elapsed());
            print("share_grouped_rows", double(groupedRun.records));
            print("share_grouped_identical_text", exported == readAll(groupedPlainPath) ? 1 : 0);
            print("share_grouped_converter_ms", groupedRun.ms);
            print("share_grouped_plain_loop_ms", groupedPlainMs);
            print("share_grouped_ratio", groupedRun.ms / groupedPlainMs);
            largestRatio = qMax(largestRatio, groupedRun.ms / groupedPlainMs);
        }

        // Load all past the cap, read on a worker as the page does.
        t.restart();
        const qint64 readRows = plainShareRead(db, filters.selectedParamId);
        const double readMs = qMax<qint64>(1, t.elapsed());
        session.setFetchLimit(ShareCap);
        t.restart();
        const std::shared_ptr<AllRowsRead> read = session.beginLoadAll();
        if (!read)
            return 1;
        QAtomicInteger<char> cancel(0);
        QtConcurrent::run([read, &cancel]() {
            Connections::TaskScope scope;
            read->read(&cancel);
        }).waitForFinished();
        session.endLoadAll(*read);
        const double loadMs = qMax<qint64>(1, t.elapsed());
        print("share_load_all_rows", session.rowCount());
        print("share_plain_read_rows", double(readRows));
        print("share_load_all_ms", loadMs);
        print("share_plain_read_ms", readMs);
        print("share_load_all_ratio", loadMs / readMs);
        largestRatio = qMax(largestRatio, run.ms / plainMs);
    }

    print("largest_window_gap_ms", double(largestGap));
    print("cancel_latency_ms", double(latency));
    print("ratio", largestRatio);
    return 0;
}
