// The chart models of the MoxB recorder's own wide tables: an opened SQLite
// archive (Data) and a data CSV file imported into DataMoxB.
#include "charts/MoxBChartModel.h"
#include "charts/RecorderWideTable.h"
#include "charts/moxbcsvchart.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/SqliteStatement.h"
#include "readers/moxbcsvparser.h"
#include "support/DbTestUtil.h"
#include "support/MoxBCsvWriter.h"
#include "support/TestMain.h"
#include "ui_ChartViewPage.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

// Connection name under which `writeSettings` opens a settings database. `cleanup` removes it
// after every test, so a test sees units only if it writes settings itself; the "no settings" row
// of `archiveNames` expects empty units.
const QString Settings = QStringLiteral("Data_con_1");
// The value the models put in a series for a gap. Every expected gap below is compared against it.
constexpr double NoValue = AbstractChartModel::NoValue;

// Builds expected instants as plain UTC wall time, with no local-time shift. For example,
// `utcMsecs(1970, 1, 1, 0, 0, 1, 250)` gives 1250.
qint64 utcMsecs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

// One archive row: id, date, time and the cells of U1, U2, I1, P.
struct Row
{
    // Goes into the id column as given, so tests can choose ids with gaps, negative ids or ids
    // from 0.
    int id;
    QString date;
    QString time;
    // Bound in column order. A list shorter than the columns is padded with NULL by
    // `writeArchive`.
    QVariantList cells;
};

// An archive table Data with the recorder's columns; rows are inserted as
// given (ids as given, cells as given, NULL for an invalid QVariant).
void writeArchive(QSqlDatabase db, const QString &table, const QStringList &columns, const QList<Row> &rows,
                  const QString &idDefinition = QStringLiteral("id INTEGER PRIMARY KEY"))
{
    // The id definition is a parameter so `archiveSections` can make id a non-key or a text key.
    // Column names are quoted because they contain blanks and " - ".
    QStringList defs{idDefinition, QStringLiteral("date TEXT"), QStringLiteral("time TEXT")};
    for (const QString &c : columns)
        defs << QLatin1Char('"') + c + QStringLiteral("\" TEXT");
    // Dropping first lets `init` and the tests rebuild Data from scratch. A failing QVERIFY in
    // this helper returns from the helper only, but still marks the test failed.
    QVERIFY(testdb::exec(db, {QStringLiteral("DROP TABLE IF EXISTS ") + table,
                              QStringLiteral("CREATE TABLE ") + table + QLatin1Char('(') + defs.join(QStringLiteral(", "))
                                  + QLatin1Char(')')})
                .isEmpty());
    QSqlQuery q(db);
    QStringList marks;
    // One placeholder for id, date and time, plus one per column. The four `ArchiveColumns` give
    // seven placeholders.
    for (int i = 0; i < columns.size() + 3; ++i)
        marks << QStringLiteral("?");
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (") + marks.join(QLatin1Char(','))
                      + QLatin1Char(')')));
    // Each row binds its values positionally in the same order as the placeholders, then executes
    // the one prepared insert.
    for (const Row &r : rows) {
        q.addBindValue(r.id);
        q.addBindValue(r.date);
        q.addBindValue(r.time);
        for (int i = 0; i < columns.size(); ++i)
            q.addBindValue(i < r.cells.size() ? r.cells.at(i) : QVariant());
        // Shows the driver's error text if an insert is rejected.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// A settings database of the recorder with the unit tables in one language.
void writeSettings(const QString &path, bool english)
{
    QSqlDatabase db = testdb::open(Settings, path);
    // Column and table names switch together, so a database holds one language only, unless a test
    // builds a mixed one by hand.
    const QString name = english ? QStringLiteral("Name") : QStringLiteral("Nazwa");
    // Quoted because both unit column names contain a blank.
    const QString unit = english ? QStringLiteral("\"Display unit\"") : QStringLiteral("\"Wyswietlana jednostka\"");
    const QStringList tables = english ? QStringList{"Analog inputs information", "Math functions",
                                                     "Modbus master inputs", "Totalizer information"}
                                       : QStringList{"Wejscia analogowe", "Funkcje matematyczne",
                                                     "Wejscia modbus master", "Totalizer"};
    QStringList statements;
    for (const QString &t : tables)
        statements << QStringLiteral("CREATE TABLE \"%1\" (%2 TEXT, %3 TEXT, other TEXT)").arg(t, name, unit);
    // Appends an INSERT for table index `table` of the list above. The values are spliced in as
    // SQL literals, which holds for the fixed names used here.
    auto row = [&](int table, const QString &channel, const QString &u) {
        statements << QStringLiteral("INSERT INTO \"%1\" (%2, %3) VALUES ('%4', '%5')")
                          .arg(tables.at(table), name, unit, channel, u);
    };
    // `archiveNames` expects "U1 - value" to get V and "I1 - avg" to get A. The lookup is expected
    // to match the channel part before " - ".
    row(0, QStringLiteral("U1"), QStringLiteral("V"));
    row(0, QStringLiteral("AI1: Analog input"), QStringLiteral("mA"));
    // The analog input wins over the math function of the same name.
    row(1, QStringLiteral("U1"), QStringLiteral("kV"));
    // P appears only among the math functions, and `archiveNames` expects kW for it. U2 has no
    // row, so its unit stays empty.
    row(1, QStringLiteral("P"), QStringLiteral("kW"));
    row(2, QStringLiteral("I1"), QStringLiteral("A"));
    // Used by `csvAlternatingGroups`: "AI1: Analog input" gives mA and "TOT3: Totalizer" gives m3
    // to the six columns of their CSV channels.
    row(3, QStringLiteral("TOT3: Totalizer"), QStringLiteral("m3"));
    QVERIFY(testdb::exec(db, statements).isEmpty());
}

// Four parameter columns after id, date and time, so `paramNamesMap` is expected to key them by
// column positions 3 to 6.
const QStringList ArchiveColumns{QStringLiteral("U1 - value"), QStringLiteral("U2"), QStringLiteral("I1 - avg"),
                                 QStringLiteral("P")};

// Seven rows, ids from 101, times with and without milliseconds.
QList<Row> archiveRows()
{
    // The cells mix real numbers, numeric text, NULL, empty and blank text, and marker words. Per
    // column, the non-blank non-NULL cells are U1 6, U2 4, I1 6, P 6, which is what
    // `archiveCounts` expects.
    return {
        {101, "2026-03-29", "00:59:59.500", {230.5, "231", "", "1.5"}},
        {102, "2026-03-29", "01:00:00", {"230.25", QVariant(), " n/a ", "2"}},
        // The hour that Warsaw skips: UTC wall time has it.
        {103, "2026-03-29", "02:30:00.007", {"BLANK", "---", "5.5", "None"}},
        {104, "2026-03-29", "03:00:00.250", {"abc", " ", "6", "nan"}},
        {105, "2026-03-29", "03:00:01", {"12.5", 12.5, "7", ""}},
        {106, "2026-03-30", "23:59:59.999", {QVariant(), "", "8", "3"}},
        {107, "2026-03-31", "00:00:00", {"-1e3", "4", "9", "4"}},
    };
}

// The instants of the seven rows in id order. 02:30:00.007 on 2026-03-29 stays as written because
// times are read as UTC.
QList<qint64> archiveTimes()
{
    return {utcMsecs(2026, 3, 29, 0, 59, 59, 500), utcMsecs(2026, 3, 29, 1, 0, 0),
            utcMsecs(2026, 3, 29, 2, 30, 0, 7),    utcMsecs(2026, 3, 29, 3, 0, 0, 250),
            utcMsecs(2026, 3, 29, 3, 0, 1),        utcMsecs(2026, 3, 30, 23, 59, 59, 999),
            utcMsecs(2026, 3, 31, 0, 0, 0)};
}

// The unit of a channel's six columns.
QStringList repeated(const QString &unit)
{
    // The CSV test expects a channel's six columns to share one unit, so expected units come in
    // runs of six.
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << unit;
    return out;
}

// Walks the sections as the chart page counts them (on maxParamRowCnt) and
// returns how often each chart time was drawn, per parameter 0.
QMap<double, int> walkSections(AbstractChartModel &m, uint rowLen)
{
    // Maps each chart time of parameter 0 to how many sections drew it. Any time seen twice or
    // never shows up in the counts.
    QMap<double, int> seen;
    // Steps by `rowLen` up to the model's row count. For 9 rows in sections of 2, loads start at
    // 0, 2, 4, 6 and 8, and the last one holds one row.
    for (uint start = 0; start < m.maxParamRowCnt; start += rowLen) {
        // An empty map on a failed load or a wrong start row makes the caller's size comparison
        // fail.
        if (!m.loadData(start, rowLen))
            return {};
        if (m.sectionStartRow != start)
            return {};
        for (double t : *m.timeSeries.value(0))
            seen[t] += 1;
    }
    return seen;
}

} // namespace

// Fixture whose two connections point at files in one temporary directory and stay open for the
// whole run. `init` rebuilds the Data table before each test, and `cleanup` drops the settings
// connection after each.
class TestRecorderChart : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Holds the Data table of the archive tests, plus the temp tables of `recorderTimes` and
    // `cellValues`.
    QSqlDatabase archive;
    // Receives the imported CSV data and the generated DataMoxB table of `pageReachesTheLastRow`.
    QSqlDatabase csv;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Distinct connection names, so both databases stay open at once.
        archive = testdb::open(QStringLiteral("chartArchive"), dir.filePath(QStringLiteral("archive.sqlite")));
        csv = testdb::open(QStringLiteral("chartCsv"), dir.filePath(QStringLiteral("csv.sqlite")));
    }

    void init()
    {
        // Restores the seven-row table, because several tests drop Data, rename its columns or
        // refill it with other rows.
        writeArchive(archive, QStringLiteral("Data"), ArchiveColumns, archiveRows());
    }

    void cleanup()
    {
        // Without this, a settings database written in one test would give units to the models of
        // the next.
        Connections::remove(Settings);
    }

    void recorderTimes_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("msecs");
        QTest::newRow("milliseconds") << "2026-01-14" << "03:30:36.500" << true << utcMsecs(2026, 1, 14, 3, 30, 36, 500);
        QTest::newRow("no milliseconds") << "2026-01-14" << "03:30:36" << true << utcMsecs(2026, 1, 14, 3, 30, 36);
        // Both transition hours of Warsaw are read as plain UTC: the skipped hour exists and the
        // repeated hour is not ambiguous.
        QTest::newRow("Warsaw's skipped hour") << "2026-03-29" << "02:30:00" << true << utcMsecs(2026, 3, 29, 2, 30, 0);
        QTest::newRow("Warsaw's repeated hour") << "2026-10-25" << "02:30:00.001" << true
                                                << utcMsecs(2026, 10, 25, 2, 30, 0, 1);
        // Digits after the point are milliseconds, as the SQL reads them.
        QTest::newRow("one digit") << "2026-01-14" << "03:30:36.5" << true << utcMsecs(2026, 1, 14, 3, 30, 36, 5);
        // A point must be followed by digits.
        QTest::newRow("bare point") << "2026-01-14" << "03:30:36." << false << qint64(0);
        QTest::newRow("comma") << "2026-01-14" << "03:30:36,500" << false << qint64(0);
        QTest::newRow("bad date") << "2026-02-30" << "03:30:36" << false << qint64(0);
        QTest::newRow("short time") << "2026-01-14" << "03:30" << false << qint64(0);
        QTest::newRow("empty") << "" << "" << false << qint64(0);
        // Hour 24 and second 60 are out of range and rejected rather than rolled over.
        QTest::newRow("hour 24") << "2026-01-14" << "24:00:00" << false << qint64(0);
        QTest::newRow("second 60") << "2026-01-14" << "23:59:60" << false << qint64(0);
        QTest::newRow("year 0") << "0000-01-14" << "03:30:36" << false << qint64(0);
        // Only the first three digits count: ".123456789" gives 123 ms.
        QTest::newRow("more digits") << "2026-01-14" << "03:30:36.123456789" << true
                                     << utcMsecs(2026, 1, 14, 3, 30, 36, 123);
        QTest::newRow("letter in the digits") << "2026-01-14" << "03:30:36.5x" << false << qint64(0);
        // Date fields must have their full two digits; a one-digit month is rejected.
        QTest::newRow("one-digit month") << "2026-1-14" << "03:30:36" << false << qint64(0);
        // Trailing blanks are not trimmed; the text must end with the time.
        QTest::newRow("blank after the time") << "2026-01-14" << "03:30:36 " << false << qint64(0);
    }

    void recorderTimes()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, ok);
        QFETCH(qint64, msecs);
        // Both outputs start at -1 and are compared even when parsing fails. The `string_view`
        // overload must leave the output exactly as the QString one does.
        qint64 out = -1;
        QCOMPARE(recorderwide::parseMsecs(date, time, &out), ok);
        // The same from the texts as SQLite keeps them.
        const QByteArray date8 = date.toUtf8();
        const QByteArray time8 = time.toUtf8();
        qint64 out8 = -1;
        QCOMPARE(recorderwide::parseMsecs(std::string_view(date8.constData(), size_t(date8.size())),
                                          std::string_view(time8.constData(), size_t(time8.size())), &out8),
                 ok);
        QCOMPARE(out8, out);
        // A section's reader of row times: after another day's row, and
        // again after a row of the same day (the day kept from it).
        const std::string_view date8v(date8.constData(), size_t(date8.size()));
        const std::string_view time8v(time8.constData(), size_t(time8.size()));
        recorderwide::RowTime rowTime;
        // Primes the row reader with a row from an earlier day, so the first pass reads after a
        // date change.
        qint64 before = 0;
        QVERIFY(rowTime.read("2026-01-13", "00:00:00", &before));
        // The second pass comes after a row of the same date with another time. This checks the
        // reused day against a fresh read; the result of that in-between read is not checked.
        for (const char *other : {"23:59:59.999", "12:00:00"}) {
            qint64 row = -1;
            QCOMPARE(rowTime.read(date8v, time8v, &row), ok);
            // Compared also on failure, so a rejected row must leave the output as the plain parse
            // does.
            QCOMPARE(row, out);
            qint64 next = 0;
            rowTime.read(date8v, other, &next);
        }
        if (ok) {
            QCOMPARE(out, msecs);
            // The SQL of the filtered tables reads the same instant.
            QSqlQuery q(archive);
            // IF NOT EXISTS because every data row reruns this test on the same connection. The
            // DELETE keeps only the current row.
            QVERIFY(q.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS times (date TEXT, time TEXT)")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM times")));
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO times VALUES (?, ?)")));
            q.addBindValue(date);
            q.addBindValue(time);
            QVERIFY(q.exec());
            // The expression is SQL text spliced into the SELECT. It must give the same
            // millisecond count as the C++ readers.
            QVERIFY(q.exec(QStringLiteral("SELECT ") + recorderwide::timeExpression() + QStringLiteral(" FROM times")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toLongLong(), msecs);
        }
    }

    void cellValues_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << QVariant(12.5) << 12.5;
        QTest::newRow("number as text") << QVariant("12.5") << 12.5;
        QTest::newRow("integer text") << QVariant("-7") << -7.0;
        QTest::newRow("NULL") << QVariant() << NoValue;
        QTest::newRow("empty") << QVariant("") << NoValue;
        QTest::newRow("blanks") << QVariant("   ") << NoValue;
        // Marker words are matched ignoring case and surrounding blanks.
        QTest::newRow("blank") << QVariant(" Blank ") << NoValue;
        QTest::newRow("n/a") << QVariant("N/A") << NoValue;
        QTest::newRow("dashes") << QVariant("---") << NoValue;
        QTest::newRow("none") << QVariant("NONE\t") << NoValue;
        QTest::newRow("text") << QVariant("abc") << NoValue;
        // A decimal comma is not read as a number; the whole cell becomes a gap.
        QTest::newRow("decimal comma") << QVariant("12,5") << NoValue;
        QTest::newRow("nan") << QVariant("nan") << NoValue;
        QTest::newRow("inf") << QVariant("inf") << NoValue;
        QTest::newRow("integer") << QVariant(qlonglong(-40)) << -40.0;
        QTest::newRow("blanks around a number") << QVariant(" 7.5\r\n") << 7.5;
        // Mixed case of a marker still counts as that marker.
        QTest::newRow("a word's letters") << QVariant("nonE") << NoValue;
        // A word that only begins with a marker is neither a marker nor a number, so it is still a
        // gap.
        QTest::newRow("longer than a word") << QVariant("blanks") << NoValue;
        QTest::newRow("no-break space") << QVariant(QString::fromUtf8("none\u00a0")) << NoValue;
        // The no-break space is trimmed like other blanks, both around markers and around numbers.
        QTest::newRow("no-break space after a number") << QVariant(QString::fromUtf8("3\u00a0")) << 3.0;
        // A blob holding digits is read as the number it spells.
        QTest::newRow("bytes") << QVariant(QByteArray("8.5")) << 8.5;
        QTest::newRow("one blank") << QVariant(" ") << NoValue;
        QTest::newRow("point last") << QVariant("5.") << 5.0;
        QTest::newRow("minus zero") << QVariant("-0") << 0.0;
        // Sixteen significant digits must survive the conversion unchanged.
        QTest::newRow("16 digits") << QVariant("1234567890123.456") << 1234567890123.456;
    }

    // The value of the cell, and the same read from a table through the
    // statement the chart's section reads.
    void cellValues()
    {
        QFETCH(QVariant, cell);
        QFETCH(double, value);
        QCOMPARE(recorderwide::cellValue(cell), value);
        // The column has no declared type, so SQLite stores each bound value with its own storage
        // class. Text stays text and bytes stay a blob.
        QVERIFY(testdb::exec(archive, {QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS cells (c)"),
                                       QStringLiteral("DELETE FROM cells")})
                    .isEmpty());
        QSqlQuery q(archive);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO cells VALUES (?)")));
        q.addBindValue(cell);
        QVERIFY(q.exec());
        SqliteStatement read;
        QVERIFY(read.prepare(archive, QStringLiteral("SELECT c FROM cells")));
        // The statement must yield exactly one row before the column reads.
        QCOMPARE(int(read.step()), int(SqliteStatement::Row));
        QCOMPARE(recorderwide::cellValue(read, 0), value);
        // The same through the section readers' shortcuts.
        SqliteStatement::Cell cell0;
        // Fills one cell from column 0. Its type must agree with the single-cell read before
        // `chartValue` uses it.
        read.cells(0, 1, &cell0);
        QCOMPARE(int(cell0.type), int(read.cell(0).type));
        QCOMPARE(recorderwide::chartValue(read, 0, cell0), value);
        double point = -1;
        // `rowValues` writes through an array of output pointers; here one slot, preset to -1 so
        // an unwritten slot fails the comparison.
        double *const out[] = {&point};
        recorderwide::rowValues(read, 0, 1, out, 0);
        QCOMPARE(point, value);
    }

    // Names, cids, visibility and units from a settings database in either
    // language, or none.
    void archiveNames_data()
    {
        QTest::addColumn<int>("settings"); // 0 none, 1 English, 2 Polish
        QTest::addColumn<QStringList>("units");
        QTest::newRow("no settings") << 0 << QStringList{"", "", "", ""};
        QTest::newRow("English") << 1 << QStringList{"V", "", "A", "kW"};
        QTest::newRow("Polish") << 2 << QStringList{"V", "", "A", "kW"};
    }

    void archiveNames()
    {
        QFETCH(int, settings);
        QFETCH(QStringList, units);
        // Each language writes its own file, so the English and Polish rows do not share a
        // database.
        if (settings)
            writeSettings(dir.filePath(QStringLiteral("settings%1.sqlite").arg(settings)), settings == 1);

        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QCOMPARE(m.paramCnt, 4);
        QCOMPARE(m.paramNamesList, ArchiveColumns);
        QCOMPARE(m.paramUnitsList, units);
        QCOMPARE(m.paramVisibilityList, (QList<bool>{true, true, true, false}));
        // Keys are table column positions: id, date and time take 0 to 2, so the four parameters
        // get 3 to 6.
        QCOMPARE(m.paramNamesMap.keys(), (QList<int>{3, 4, 5, 6}));
        QCOMPARE(m.paramNamesMap.values(), ArchiveColumns);
        QVERIFY(m.deviceNamesList.isEmpty());

        // A second call replaces the lists.
        QVERIFY(m.loadNamesDB());
        QCOMPARE(m.paramNamesList.size(), 4);
        QCOMPARE(m.paramUnitsList.size(), 4);
    }

    // A settings database without the English analog table is read by the
    // Polish names: its English math table gives nothing.
    void settingsLanguageChosenByAnalogTable()
    {
        // Has an English math table and a Polish totalizer table but no analog table in either
        // language.
        QSqlDatabase db = testdb::open(Settings, dir.filePath(QStringLiteral("mixed.sqlite")));
        QVERIFY(testdb::exec(db, {QStringLiteral("CREATE TABLE \"Math functions\" (Name TEXT, \"Display unit\" TEXT)"),
                                  QStringLiteral("INSERT INTO \"Math functions\" VALUES ('P', 'kW')"),
                                  QStringLiteral("CREATE TABLE Totalizer (Nazwa TEXT, \"Wyswietlana jednostka\" TEXT)"),
                                  QStringLiteral("INSERT INTO Totalizer VALUES ('U2', 'l')")})
                    .isEmpty());
        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        // U2 gets "l" from the Polish totalizer table, while P gets nothing from the English math
        // table. The analog table decides the language.
        QCOMPARE(m.paramUnitsList, (QStringList{"", "l", "", ""}));
    }

    void archiveCounts()
    {
        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QVERIFY(m.getDataExportRowCnt());
        // Cells that are neither NULL nor empty or blank text; markers count.
        QCOMPARE(m.paramRowCntList, (QList<int>{6, 4, 6, 6}));
        QCOMPARE(m.totalRowCnt, 22u);
        // The page pages through the rows of the table.
        QCOMPARE(m.maxParamRowCnt, 7u);
    }

    void archiveSeries()
    {
        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QVERIFY(m.getDataExportRowCnt());
        QSignalSpy console(&m, SIGNAL(consoleMessage(QString, int)));
        QSignalSpy progress(&m, SIGNAL(progressValueChanged(int)));
        // A section longer than the table reads all seven rows.
        QVERIFY(m.loadData(0, 50000));

        QVector<double> times;
        for (qint64 ms : archiveTimes())
            times << AbstractChartModel::toChartTime(ms);
        QCOMPARE(m.timeSeries.size(), 4);
        QCOMPARE(m.valueSeries.size(), 4);
        // Every parameter shares all seven times, because gaps are kept as `NoValue` instead of
        // dropping the row.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(*m.timeSeries[i], times);
        // Row 103's "BLANK" and row 104's "abc" become gaps, and row 107's "-1e3" becomes -1000.
        QCOMPARE(*m.valueSeries[0], (QVector<double>{230.5, 230.25, NoValue, NoValue, 12.5, NoValue, -1000.0}));
        QCOMPARE(*m.valueSeries[1], (QVector<double>{231, NoValue, NoValue, NoValue, 12.5, NoValue, 4}));
        QCOMPARE(*m.valueSeries[2], (QVector<double>{NoValue, NoValue, 5.5, 6, 7, 8, 9}));
        QCOMPARE(*m.valueSeries[3], (QVector<double>{1.5, 2, NoValue, NoValue, NoValue, 3, 4}));
        // The axis spans the table: first and last row by id.
        QCOMPARE(m.sectionFirstTime, archiveTimes().first());
        QCOMPARE(m.sectionLastTime, archiveTimes().last());
        QCOMPARE(m.sectionStartRow, 0u);

        QCOMPARE(console.size(), 1);
        QVERIFY(console.first().at(0).toString().startsWith(QStringLiteral("Loaded 7 records for 4 parameters in: ")));
        QVERIFY(!progress.isEmpty());
        // The last progress value is the requested section length, 50000, not the seven rows read.
        QCOMPARE(progress.last().at(0).toInt(), 50000);
    }

    // Sections of rows by position: whatever the ids, each row is drawn in
    // exactly one section, the last one included.
    void archiveSections_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<uint>("rowLen");
        QTest::addColumn<QString>("idDefinition");
        const QString key = QStringLiteral("id INTEGER PRIMARY KEY");
        QTest::newRow("ids from 1, sections of 2") << QList<int>{1, 2, 3, 4, 5, 6, 7} << 2u << key;
        QTest::newRow("ids from 101, sections of 3") << QList<int>{101, 102, 103, 104, 105, 106, 107} << 3u << key;
        // Ids far apart show that sections follow row position, not id arithmetic.
        QTest::newRow("ids with gaps, sections of 2") << QList<int>{5, 6, 40, 41, 42, 1000, 70000} << 2u << key;
        QTest::newRow("ids from 0, one section") << QList<int>{0, 1, 2, 3, 4, 5, 6} << 7u << key;
        QTest::newRow("ids from 0, sections of 1") << QList<int>{0, 1, 2, 3, 4, 5, 6} << 1u << key;
        QTest::newRow("negative ids, sections of 3") << QList<int>{-9, -4, -1, 0, 3, 8, 9} << 3u << key;
        // Not the table's key: sections still taken by position.
        QTest::newRow("id not a key, with gaps, sections of 2")
            << QList<int>{5, 6, 40, 41, 42, 1000, 70000} << 2u << QStringLiteral("id INTEGER");
        QTest::newRow("id as text key, sections of 3")
            << QList<int>{1, 2, 3, 4, 5, 6, 7} << 3u << QStringLiteral("id TEXT PRIMARY KEY");
    }

    void archiveSections()
    {
        QFETCH(QList<int>, ids);
        QFETCH(uint, rowLen);
        QFETCH(QString, idDefinition);
        QList<Row> rows = archiveRows();
        // Only the ids change, so `archiveTimes` still gives the expected instants.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].id = ids.at(i);
        writeArchive(archive, QStringLiteral("Data"), ArchiveColumns, rows, idDefinition);

        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QVERIFY(m.getDataExportRowCnt());
        QMap<uint, QVector<double>> forward;
        QMap<double, int> seen;
        // With 7 rows and sections of 3, loads start at 0, 3 and 6, and the last section holds one
        // row.
        for (uint start = 0; start < m.maxParamRowCnt; start += rowLen) {
            QVERIFY(m.loadData(start, rowLen));
            QCOMPARE(m.sectionStartRow, start);
            forward.insert(start, *m.timeSeries[0]);
            for (double t : *m.timeSeries[0])
                seen[t] += 1;
        }
        // Seven distinct times, each seen once: no row is skipped or repeated across section
        // borders.
        QCOMPARE(seen.size(), rows.size());
        for (qint64 ms : archiveTimes())
            QCOMPARE(seen.value(AbstractChartModel::toChartTime(ms)), 1);
        // The last section ends with the last row.
        QCOMPARE(m.timeSeries[0]->last(), AbstractChartModel::toChartTime(archiveTimes().last()));
        // Back section by section, as Previous goes, and forward again: each
        // section holds the same points every time it is read.
        const QList<uint> starts = forward.keys();
        // Going back from the last start must give the same points as the forward pass.
        for (auto it = starts.crbegin(); it != starts.crend(); ++it) {
            QVERIFY(m.loadData(*it, rowLen));
            QCOMPARE(*m.timeSeries[0], forward.value(*it));
        }
        for (uint start : starts) {
            QVERIFY(m.loadData(start, rowLen));
            QCOMPARE(*m.timeSeries[0], forward.value(start));
        }
    }

    // Rows written after the count: the section reads past the room its
    // series were given for the rows counted, and holds every row all the
    // same, as a model counting them all reads it.
    void archiveRowsAddedAfterTheCount()
    {
        const auto rows = [](int count) {
            QList<Row> out;
            for (int i = 0; i < count; ++i) {
                // A new day every 1,500 rows, a second a row.
                const QDateTime at = QDateTime(QDate(2026, 3, 29 + i / 1500), QTime(0, 0), Qt::UTC).addSecs(i % 1500);
                // Multiples of 7 give NULL, other multiples of 11 give empty text, and the rest
                // give i * 0.5.
                const QVariant cell = i % 7 == 0 ? QVariant() : i % 11 == 0 ? QVariant(QString()) : QVariant(i * 0.5);
                out.append({i + 1, at.toString(QStringLiteral("yyyy-MM-dd")), at.toString(QStringLiteral("HH:mm:ss")),
                            {cell, QString::number(i), QVariant(-i), QStringLiteral("1.25")}});
            }
            return out;
        };
        // One transaction per write, so thousands of inserts commit once.
        QVERIFY(archive.transaction());
        writeArchive(archive, QStringLiteral("Data"), ArchiveColumns, rows(2000));
        QVERIFY(archive.commit());
        MoxBChartModel counted(archive, nullptr);
        QVERIFY(counted.loadNamesDB());
        QVERIFY(counted.getDataExportRowCnt());
        // This model keeps the count of 2000 while the table is refilled with 4000 rows.
        QCOMPARE(counted.maxParamRowCnt, 2000u);

        QVERIFY(archive.transaction());
        writeArchive(archive, QStringLiteral("Data"), ArchiveColumns, rows(4000));
        QVERIFY(archive.commit());
        MoxBChartModel all(archive, nullptr);
        QVERIFY(all.loadNamesDB());
        QVERIFY(all.getDataExportRowCnt());
        QVERIFY(all.loadData(0, 50000));
        QCOMPARE(all.timeSeries.at(0)->size(), 4000);
        // Column I1 holds -i, so the last row, i = 3999, gives -3999.
        QCOMPARE(all.valueSeries.at(2)->last(), -3999.0);
        QCOMPARE(all.timeSeries.at(0)->last(),
                 AbstractChartModel::toChartTime(utcMsecs(2026, 3, 31, 0, 16, 39)));

        // Loads twice, so a second read after outgrowing the counted room must still give every
        // row.
        for (int load = 0; load < 2; ++load) {
            QVERIFY(counted.loadData(0, 50000));
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(*counted.timeSeries.at(i), *all.timeSeries.at(i));
                QCOMPARE(*counted.valueSeries.at(i), *all.valueSeries.at(i));
            }
        }
    }

    void archiveWithoutParameters()
    {
        // Data with only id, date and time: no parameter columns at all.
        writeArchive(archive, QStringLiteral("Data"), {}, {{1, "2026-01-01", "00:00:00", {}}});
        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QCOMPARE(m.paramCnt, 0);
        QVERIFY(m.paramNamesList.isEmpty());
        // With no parameters the count fails, yet a load still succeeds with no series.
        QVERIFY(!m.getDataExportRowCnt());
        QVERIFY(m.loadData(0, 50000));
        QVERIFY(m.timeSeries.isEmpty());
    }

    void archiveFailures()
    {
        // No Data table: its structure reads as no columns, so no parameters.
        QVERIFY(testdb::exec(archive, {QStringLiteral("DROP TABLE Data")}).isEmpty());
        MoxBChartModel none(archive, nullptr);
        QVERIFY(none.loadNamesDB());
        QCOMPARE(none.paramCnt, 0);
        QVERIFY(none.paramNamesMap.isEmpty());
        QVERIFY(!none.getDataExportRowCnt());

        // Columns gone after the names were read: the section fails with one
        // console line and empty series, and a later one loads again.
        writeArchive(archive, QStringLiteral("Data"), ArchiveColumns, archiveRows());
        MoxBChartModel m(archive, nullptr);
        QVERIFY(m.loadNamesDB());
        QVERIFY(m.getDataExportRowCnt());
        // Renamed after the names and counts were read, so the section's query refers to a column
        // that is gone.
        QVERIFY(testdb::exec(archive, {QStringLiteral("ALTER TABLE Data RENAME COLUMN P TO Q")}).isEmpty());
        QSignalSpy console(&m, SIGNAL(consoleMessage(QString, int)));
        QVERIFY(m.loadData(0, 50000));
        QCOMPARE(console.size(), 1);
        QVERIFY(console.first().at(0).toString().startsWith(QStringLiteral("Failed to execute query: ")));
        // The failed load still leaves four series, each one empty.
        QCOMPARE(m.timeSeries.size(), 4);
        for (auto *t : m.timeSeries)
            QVERIFY(t->isEmpty());
        QVERIFY(testdb::exec(archive, {QStringLiteral("ALTER TABLE Data RENAME COLUMN Q TO P")}).isEmpty());
        // With the name restored, the same model loads all seven rows again.
        QVERIFY(m.loadData(0, 50000));
        QCOMPARE(m.timeSeries[3]->size(), 7);
        // A failing count is a failure.
        QVERIFY(testdb::exec(archive, {QStringLiteral("ALTER TABLE Data RENAME COLUMN U2 TO X")}).isEmpty());
        QVERIFY(!m.getDataExportRowCnt());
    }

    // A data CSV file of the recorder, imported as the session imports it:
    // analog inputs and totalizers in alternate rows.
    void csvAlternatingGroups()
    {
        writeSettings(dir.filePath(QStringLiteral("csvsettings.sqlite")), true);
        const int records = 9;
        const QString path = testdb::writeFile(dir.filePath(QStringLiteral("data.csv")), moxbcsv::file(records));
        // The flag stays zero, so the parse is never cancelled.
        QAtomicInteger<char> cancel(0);
        moxbcsvparser reader(nullptr, &cancel);
        QVERIFY(reader.openFile(path));
        int count = 0;
        QVERIFY(reader.parseFile(csv, &count, 2));

        moxbcsvchart m(csv, nullptr);
        QVERIFY(m.loadNamesDB());
        const QStringList titles = moxbcsv::channelTitles();
        QCOMPARE(m.paramCnt, titles.size());
        QCOMPARE(m.paramNamesList, titles);
        QCOMPARE(m.paramVisibilityList.mid(0, 4), (QList<bool>{true, true, true, false}));
        // All six columns of a channel, flag included, carry its unit.
        QCOMPARE(m.paramUnitsList.mid(0, 6), repeated(QStringLiteral("mA")));
        // The second channel has no row in the settings, so its columns have no unit.
        QCOMPARE(m.paramUnitsList.mid(6, 6), repeated(QString()));
        // Must be found past index 0, since the analog columns come first.
        const int tot3 = titles.indexOf(QStringLiteral("TOT3: Totalizer - value"));
        QVERIFY(tot3 > 0);
        QCOMPARE(m.paramUnitsList.mid(tot3, 6), repeated(QStringLiteral("m3")));

        QVERIFY(m.getDataExportRowCnt());
        // Records 1, 3, 5, 7 and 9 carry analog inputs; records 2, 4, 6 and 8 carry totalizers.
        QCOMPARE(m.paramRowCntList.first(), 5);     // odd records: analog inputs
        QCOMPARE(m.paramRowCntList.at(tot3), 4);    // even records: totalizers
        // Nine, the number of records, not the larger group's five.
        QCOMPARE(m.maxParamRowCnt, uint(records));

        // Sections of two rows reach every record once, the last (an analog
        // one) included; the totalizer columns are gaps there.
        const QDateTime start(QDate(2026, 1, 14), QTime(3, 30, 36, 500), Qt::UTC);
        const QMap<double, int> seen = walkSections(m, 2);
        QCOMPARE(seen.size(), records);
        for (int n = 1; n <= records; ++n)
            QCOMPARE(seen.value(AbstractChartModel::toChartTime(start.addMSecs((n - 1) * 500).toMSecsSinceEpoch())), 1);
        // Sections of two start at 0, 2, 4, 6 and 8; the last holds record 9 alone.
        QCOMPARE(m.sectionStartRow, 8u);
        QCOMPARE(m.valueSeries[0]->size(), 1);
        QVERIFY(m.valueSeries[0]->first() != NoValue);
        // Record 9 is an analog record, so the totalizer has a gap there.
        QCOMPARE(m.valueSeries[tot3]->first(), NoValue);

        QVERIFY(m.loadData(0, 50000));
        for (int r = 0; r < records; ++r) {
            // Row r is record r + 1, so even r is an odd record and carries analog inputs.
            const bool analog = r % 2 == 0;
            QCOMPARE(m.valueSeries[0]->at(r) != NoValue, analog);
            QCOMPARE(m.valueSeries[tot3]->at(r) != NoValue, !analog);
        }
        // The totalizer value of record 2.
        QCOMPARE(m.valueSeries[tot3]->at(1), 1000.0 + 2);
        QCOMPARE(m.sectionFirstTime, start.toMSecsSinceEpoch());
        QCOMPARE(m.sectionLastTime, start.addMSecs((records - 1) * 500).toMSecsSinceEpoch());
    }

    // The chart page's own sections of 50,000 over a table whose two
    // channels fill alternate rows (ids from 1001, times with and without
    // milliseconds): three sections, the last one holding the last row.
    void pageReachesTheLastRow()
    {
        const int rows = 100001;
        // Creates the empty table; the recursive query below fills it.
        writeArchive(csv, QStringLiteral("DataMoxB"), {QStringLiteral("A - value"), QStringLiteral("B - value")}, {});
        // Row i (1 to 100001) gets id i + 1000, and time i seconds after the epoch, with .250 on
        // odd i. A holds i on odd rows and B holds -i on even rows; the other cell is a blank.
        // `arg` replaces only `%1`, so the strftime codes stay as they are.
        QVERIFY(testdb::exec(csv, {QStringLiteral(
                                       "INSERT INTO DataMoxB WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM n WHERE i < %1) SELECT i + 1000, date(i, 'unixepoch'), "
                                       "strftime('%H:%M:%S', i, 'unixepoch') || CASE WHEN i % 2 THEN '.250' ELSE '' END, "
                                       "CASE WHEN i % 2 THEN i ELSE ' ' END, CASE WHEN i % 2 THEN ' ' ELSE -i END FROM n")
                                       .arg(rows)})
                    .isEmpty());
        moxbcsvchart m(csv, nullptr);
        // The test expects the page to load the first section itself: counts and series are
        // checked before any button is pressed.
        ChartViewPage page(nullptr, &m);
        page.resize(1074, 562);
        // Odd rows 1 to 100001 give 50001 counted cells, and even rows give 50000.
        QCOMPARE(m.paramRowCntList, (QList<int>{50001, 50000}));
        QCOMPARE(m.maxParamRowCnt, uint(rows));
        // 100001 rows in sections of 50000 make three sections; the last holds one row.
        QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("1/3"));
        QCOMPARE(m.valueSeries[0]->size(), 50000);
        QCOMPARE(m.valueSeries[0]->first(), 1.0);
        // Index 1 is row i = 2, where B holds -2.
        QCOMPARE(m.valueSeries[1]->at(1), -2.0);
        page.on_nextButton_clicked();
        QCOMPARE(m.sectionStartRow, 50000u);
        // The second section starts at row i = 50001, odd, so A holds 50001.
        QCOMPARE(m.valueSeries[0]->first(), 50001.0);
        // Its last row is i = 100000, even, so B holds -100000.
        QCOMPARE(m.valueSeries[1]->last(), -100000.0);
        page.on_nextButton_clicked();
        QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("3/3"));
        QVERIFY(!page.form()->nextButton->isEnabled());
        QCOMPARE(m.sectionStartRow, 100000u);
        QCOMPARE(m.timeSeries[0]->size(), 1);
        QCOMPARE(m.valueSeries[0]->first(), double(rows));
        // Row 100001 is odd, so its time is 100001 s plus 250 ms.
        QCOMPARE(m.timeSeries[0]->first(), AbstractChartModel::toChartTime(qint64(rows) * 1000 + 250));
        QCOMPARE(m.valueSeries[1]->first(), NoValue);
        page.on_previousButton_clicked();
        QCOMPARE(m.sectionStartRow, 50000u);
        // Back at start 50000, the first row is odd, so B is a gap there; the next row, i = 50002,
        // holds -50002.
        QCOMPARE(m.valueSeries[1]->first(), NoValue);
        QCOMPARE(m.valueSeries[1]->at(1), -50002.0);
    }
};

// Provides the test program's main for this class.
QUORLOG_TEST_MAIN(TestRecorderChart)
#include "tst_recorderchart.moc"
