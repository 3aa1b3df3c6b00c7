/*
 * Checks the reader for one-parameter CSV files, whose lines have the form "index,date time,value
 * unit". Each test writes bytes to a temporary .csv file and runs open, header check and parse
 * through run(). It then checks the outcome flags, the captured log and the Parameters and Data
 * rows left in m_db. The first line is both the format test and the first record. A later line of
 * another shape fails the whole read with nothing committed, while empty lines, cut last lines and
 * unreadable values are reported and skipped.
 */
#include "readers/ZelACsvParser.h"

#include "common/Connections.h"
#include "database/ArchiveManager.h"
#include "support/ReaderTestDb.h"
#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

namespace {

using Outcome = ReaderOutcome;

// Builds one data line as the reader expects it: index, date-time and value text joined by commas
// and ended by CRLF. For example, record(1, "2016-10-24 09:35", "1.0E+00 W") gives "1,2016-10-24
// 09:35,1.0E+00 W\r\n", which is 30 bytes.
QByteArray record(int index, const QByteArray &dateTime, const QByteArray &value)
{
    return QByteArray::number(index) + "," + dateTime + "," + value + "\r\n";
}

} // namespace

class TestZelACsvParser : public ReaderTestCase
{
    Q_OBJECT
public:
    TestZelACsvParser()
        : ReaderTestCase(QStringLiteral("zela"))
    {
    }

private slots:
    void oneLineFixture();
    void unitForParameter_data();
    void unitForParameter();
    void checkHeader_data();
    void checkHeader();
    void values_data();
    void values();
    void everyLineIsARecord_data();
    void everyLineIsARecord();
    void laterLineWithOtherFieldCount();
    void emptyLineReportedAndSkipped();
    void cutLastLine_data();
    void cutLastLine();
    void progressOfTenEqualLines();
    void cancelBeforeFirstLine();
    void timeStamps_data();
    void timeStamps();
    void badInput_data();
    void badInput();
    void intoTemporaryDatabase();

private:
    Outcome run(const QByteArray &bytes, ReaderLog *log = nullptr, QAtomicInteger<char> *cancel = nullptr);
};

// Writes the bytes to a fresh .csv file and runs the whole reader on it against m_db; log and
// cancel pass straight through and default to nullptr.
Outcome TestZelACsvParser::run(const QByteArray &bytes, ReaderLog *log, QAtomicInteger<char> *cancel)
{
    return runReader<ZelACsvParser>(writeInput(QStringLiteral("csv"), bytes), m_db, log, cancel);
}

// A one-line file is header and data at once, so count is 1. The only parameter gets the name P
// and the unit W from unitForParameter. The expected time is 2016-10-24 09:35 read as UTC:
// midnight of that day is 1477267200 s, and 9 h 35 min adds 34500 s, giving 1477301700000 ms.
void TestZelACsvParser::oneLineFixture()
{
    ReaderLog log;
    const Outcome o = run(record(1, "2016-10-24 09:35", "2.223563E+02 W"), &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 1);
    const auto params = testdb::parameters(m_db);
    QCOMPARE(params.size(), 1);
    QCOMPARE(params[0].id, 1);
    QCOMPARE(params[0].name, QStringLiteral("P"));
    QCOMPARE(params[0].unit, QStringLiteral("W"));
    const auto rows = testdb::data(m_db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].idParameters, 1);
    // The text 2.223563E+02 parses to exactly 222.3563, so the value can be compared for equality.
    QCOMPARE(rows[0].value, 222.3563);
    QCOMPARE(rows[0].flag, 0);
    QCOMPARE(rows[0].dateTime, Q_INT64_C(1477301700000));
    QVERIFY(rows[0].observationId.isNull());
    QCOMPARE(committed(QStringLiteral("Data")), 1);
    // The last console message of a good read is the timing line.
    QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("Parse table data in: ")));
}

// The unit depends on the name alone. P and PF both give W, while lowercase p, U and the empty
// name give the empty text, so the match is case sensitive.
void TestZelACsvParser::unitForParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::newRow("P") << "P" << "W";
    QTest::newRow("PF") << "PF" << "W";
    QTest::newRow("lower p") << "p" << "";
    QTest::newRow("U") << "U" << "";
    QTest::newRow("empty") << "" << "";
}

void TestZelACsvParser::unitForParameter()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QCOMPARE(ZelACsvParser::unitForParameter(name), unit);
}

// The header test checks only the shape of the first line: exactly three comma-separated fields
// and at least eleven bytes, CRLF included. So "1,a,bcdef\r\n" (11 bytes) passes and the 10-byte
// line fails. A first line carrying 2100 bytes of value is refused as longer than the reader's
// line limit.
void TestZelACsvParser::checkHeader_data()
{
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<bool>("ok");
    QTest::newRow("three fields") << record(1, "2016-10-24 09:35", "2.223563E+02 W") << true;
    QTest::newRow("eleven bytes") << QByteArray("1,a,bcdef\r\n") << true;
    QTest::newRow("ten bytes") << QByteArray("1,a,bcde\r\n") << false;
    QTest::newRow("two fields") << QByteArray("1,2016-10-24 09:35\r\n") << false;
    QTest::newRow("four fields") << QByteArray("1,2016-10-24 09:35,2.2E+02 W,x\r\n") << false;
    QTest::newRow("no comma") << QByteArray("1;2016-10-24 09:35;2.2E+02 W\r\n") << false;
    QTest::newRow("longer than the limit") << QByteArray("1,2016-10-24 09:35," + QByteArray(2100, '1') + "\r\n")
                                           << false;
}

// A refused first line still counts as an opened file, and exactly one error is logged for it.
void TestZelACsvParser::checkHeader()
{
    QFETCH(QByteArray, firstLine);
    QFETCH(bool, ok);
    ReaderLog log;
    const Outcome o = run(firstLine, &log);
    QVERIFY(o.opened);
    QCOMPARE(o.headerOk, ok);
    if (!ok) {
        compareSingleError(log, QStringLiteral("File has invalid format!"));
    }
}

// Flag 2 marks a row stored without a usable measurement. The ±1.000000E+20 markers keep their
// number with flag 2, and an empty field stores 0 with flag 2 without counting a loss. Text that
// does not begin with a number also stores 0 with flag 2 and adds one to losses. The unit written
// in the field is read past and never replaces the parameter's unit.
void TestZelACsvParser::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("unreadable"); // counted as a value lost
    QTest::newRow("value and unit") << QByteArray("2.223563E+02 W") << 222.3563 << 0 << false;
    QTest::newRow("unit in the file ignored") << QByteArray("1.500000E+00 kW") << 1.5 << 0 << false;
    QTest::newRow("marker +") << QByteArray("1.000000E+20 W") << 1e20 << 2 << false;
    QTest::newRow("marker -") << QByteArray("-1.000000E+20 W") << -1e20 << 2 << false;
    QTest::newRow("number without unit") << QByteArray("2.5") << 2.5 << 0 << false;
    QTest::newRow("marker without unit") << QByteArray("-1.000000E+20") << -1e20 << 2 << false;
    // Stored as no value, as the number is read up to the first blank; the
    // field holds text all the same, so the value is counted.
    QTest::newRow("leading blank") << QByteArray(" 2.5 W") << 0.0 << 2 << true;
    QTest::newRow("garbage") << QByteArray("abc W") << 0.0 << 2 << true;
    QTest::newRow("empty") << QByteArray("") << 0.0 << 2 << false;
}

// The first line only has to pass the shape test; the second line is the one under test, so
// rows[1] holds its result under the shared parameter id 1.
void TestZelACsvParser::values()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(int, flag);
    QFETCH(bool, unreadable);
    // A first line that passes the shape test, then the line under test.
    const Outcome o = run(record(1, "2016-10-24 09:35", "1.0E+00 W") + record(2, "2016-10-24 09:50", text));
    QVERIFY(o.parsed);
    QCOMPARE(o.losses, qint64(unreadable ? 1 : 0));
    const auto rows = testdb::data(m_db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].value, value);
    QCOMPARE(rows[1].flag, flag);
    QCOMPARE(rows[1].idParameters, 1);
}

void TestZelACsvParser::everyLineIsARecord_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("markers");
    QTest::newRow("ZelA") << "zela_example.csv" << 20 << Q_INT64_C(1477301700000) << Q_INT64_C(15 * 60000) << 1;
    // Across the night the clocks go forward: the archive's times stay evenly spaced.
    QTest::newRow("Ravel") << "ravel_example.csv" << 16 << Q_INT64_C(1521936000000) << Q_INT64_C(30 * 60000) << 0;
}

// The example files are read whole from the test data folder; every line is one record of the
// single parameter P.
void TestZelACsvParser::everyLineIsARecord()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(qint64, first);
    QFETCH(qint64, step);
    QFETCH(int, markers);
    QFile f(QStringLiteral(QUORLOG_TEST_DATA "/readers/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Outcome o = run(f.readAll());
    QVERIFY(o.parsed);
    QCOMPARE(o.count, lines);
    const auto params = testdb::parameters(m_db);
    QCOMPARE(params.size(), 1);
    QCOMPARE(params[0].name, QStringLiteral("P"));
    QCOMPARE(params[0].unit, QStringLiteral("W"));
    const auto rows = testdb::data(m_db);
    QCOMPARE(rows.size(), lines);
    int flagged = 0;
    // Row i must fall at first + i * step, so the times stay evenly spaced with none missing or
    // doubled. For the ZelA file the step is 15 min = 900000 ms; each flag 2 counts as one marker.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].dateTime, first + i * step);
        flagged += rows[i].flag == 2;
    }
    QCOMPARE(flagged, markers);
    QCOMPARE(committed(QStringLiteral("Data")), lines);
}

// The third line has four fields, so the read fails as a whole: count becomes -1, and the two good
// lines before it are rolled back and not committed.
void TestZelACsvParser::laterLineWithOtherFieldCount()
{
    ReaderLog log;
    const Outcome o = run(record(1, "2016-10-24 09:35", "1.0E+00 W") + record(2, "2016-10-24 09:50", "1.0E+00 W")
                              + "3,2016-10-24 10:05,1.0E+00 W,extra\r\n" + record(4, "2016-10-24 10:20", "1 W"),
                          &log);
    QVERIFY(o.headerOk);
    QVERIFY(!o.parsed);
    QCOMPARE(o.count, -1);
    compareLastError(log, QStringLiteral("Invalid line in file (3)"));
    compareNothingCommitted();
}

void TestZelACsvParser::emptyLineReportedAndSkipped()
{
    ReaderLog log;
    const Outcome o =
        run(record(1, "2016-10-24 09:35", "1.0E+00 W") + "\r\n" + record(3, "2016-10-24 09:50", "2.0E+00 W"), &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 3);
    QVERIFY(log.hasConsole(QStringLiteral("Empty line in file (2)"), 2));
    QCOMPARE(testdb::data(m_db).size(), 2);
}

// A last line without its line end is skipped and reported once. That holds whether the file ends
// inside the value, inside the time, right after a marker, or with NUL bytes following the cut.
// NUL padding after a complete line is not a cut line, so both values are stored.
void TestZelACsvParser::cutLastLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<bool>("cut"); // line 2 has no line end

    const QByteArray r1 = record(1, "2016-10-24 09:35", "2.292312E+02 W");
    const QByteArray r2 = record(2, "2016-10-24 09:50", "2.293000E+02 W");
    const QList<double> first{229.2312};
    // The file ends inside the value: 2.29 would read as a number.
    QTest::newRow("cut inside a number") << QByteArray(r1 + r2.left(r2.indexOf("2.293") + 4)) << first << true;
    QTest::newRow("cut, then NUL padding")
        << QByteArray(r1 + r2.left(r2.indexOf("2.293") + 4) + QByteArray(3000, '\0')) << first << true;
    QTest::newRow("cut inside the time") << QByteArray(r1 + "2,2016-10-24 09:5") << first << true;
    QTest::newRow("marker without its line end") << QByteArray(r1 + record(2, "2016-10-24 09:50", "1.000000E+20 W")
                                                                   .chopped(2))
                                                 << first << true;
    QTest::newRow("whole, then NUL padding") << QByteArray(r1 + r2 + QByteArray(3000, '\0'))
                                             << QList<double>{229.2312, 229.3} << false;
    // The file's one record without its end: nothing is stored.
    QTest::newRow("only record cut") << r1.chopped(2) << QList<double>() << true;
}

// Every case here parses successfully; only the cut line is dropped.
void TestZelACsvParser::cutLastLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<double>, stored);
    QFETCH(bool, cut);
    ReaderLog log;
    const Outcome o = run(bytes, &log);
    QVERIFY(o.parsed);
    QList<double> values;
    for (const auto &row : testdb::data(m_db))
        values << row.value;
    QCOMPARE(values, stored);
    // A skipped line counts in skipped, never in losses, so losses stays 0.
    QCOMPARE(o.skipped, qint64(cut ? 1 : 0));
    QCOMPARE(o.losses, qint64(0));
    const int lineNumber = stored.isEmpty() ? 1 : 2;
    QCOMPARE(log.hasConsole(QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).")
                                .arg(lineNumber),
                            2),
             cut);
    QVERIFY(log.dialogs.isEmpty());
}

// Ten lines of equal length make each line a tenth of the bytes, so progress must step exactly 0,
// 10, ..., 100, eleven values.
void TestZelACsvParser::progressOfTenEqualLines()
{
    QByteArray file;
    for (int i = 0; i < 10; ++i)
        file += record(i, "2016-10-24 09:35", "2.223563E+02 W");
    ReaderLog log;
    const Outcome o = run(file, &log);
    QVERIFY(o.parsed);
    QCOMPARE(log.progress, (QVector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

// The flag is already set before the read starts, so the reader must stop before storing the first
// line.
void TestZelACsvParser::cancelBeforeFirstLine()
{
    QAtomicInteger<char> flag(1);
    ReaderLog log;
    const Outcome o = run(record(1, "2016-10-24 09:35", "1.0E+00 W"), &log, &flag);
    compareCancelledBeforeFirstLine(o, log);
}

// The expected numbers are the written wall time read as UTC with no clock shift. 2016-03-27 00:00
// UTC is 1459036800 s, and 02:30 adds 9000 s, giving 1459045800000 ms; the 2016-10-30 row works
// the same way.
void TestZelACsvParser::timeStamps_data()
{
    QTest::addColumn<QByteArray>("dateTime");
    QTest::addColumn<qint64>("msecs");
    QTest::newRow("fixture") << QByteArray("2016-10-24 09:35") << Q_INT64_C(1477301700000);
    QTest::newRow("gap hour") << QByteArray("2016-03-27 02:30") << Q_INT64_C(1459045800000);
    QTest::newRow("repeated hour") << QByteArray("2016-10-30 02:30") << Q_INT64_C(1477794600000);
}

void TestZelACsvParser::timeStamps()
{
    QFETCH(QByteArray, dateTime);
    QFETCH(qint64, msecs);
    const Outcome o = run(record(1, dateTime, "1.0E+00 W"));
    QVERIFY(o.parsed);
    // value(0) yields a default row when nothing was stored, so a missing row fails the compare
    // instead of reading out of range.
    QCOMPARE(testdb::data(m_db).value(0).dateTime, msecs);
}

void TestZelACsvParser::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("headerOk");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("message");

    const QByteArray r1 = record(1, "2016-10-24 09:35", "1.0E+00 W");
    const QByteArray r2 = record(2, "2016-10-24 09:50", "2.0E+00 W");
    const QByteArray garbage = binaryGarbage();
    const QString invalidFormat = QStringLiteral("File has invalid format!");

    QTest::newRow("empty file") << QByteArray() << false << false << invalidFormat;
    QTest::newRow("binary garbage") << garbage << false << false << invalidFormat;
    QTest::newRow("first line only") << r1 << true << true << QString();
    QTest::newRow("binary after first line") << QByteArray(r1 + garbage) << true << false
                                             << QStringLiteral("Invalid line in file (");
    QTest::newRow("100 kB line") << QByteArray(r1 + QByteArray(100 * 1024, 'a') + "\r\n" + r2) << true << false
                                 << QStringLiteral("Invalid line in file (2)");
    QTest::newRow("100 kB first line") << QByteArray("1,2," + QByteArray(100 * 1024, 'a') + "\r\n" + r2) << false
                                       << false << invalidFormat;
    QTest::newRow("semicolons later") << QByteArray(r1 + QByteArray(r2).replace(',', ';')) << true << false
                                      << QStringLiteral("Invalid line in file (2)");
    QTest::newRow("unparseable date") << QByteArray(r1 + record(2, "2016-02-30 09:50", "1 W")) << true << false
                                      << QStringLiteral("Invalid line in file (2)");
    QTest::newRow("seconds in time") << QByteArray(r1 + record(2, "2016-10-24 09:50:00", "1 W")) << true << false
                                     << QStringLiteral("Invalid line in file (2)");
    QTest::newRow("unparseable first date") << record(1, "24.10.2016 09:35", "1 W") << true << false
                                            << QStringLiteral("Invalid line in file (1)");
}

void TestZelACsvParser::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, headerOk);
    QFETCH(bool, parsed);
    QFETCH(QString, message);
    ReaderLog log;
    const Outcome o = run(bytes, &log);
    QVERIFY(o.opened);
    QCOMPARE(o.headerOk, headerOk);
    QCOMPARE(o.parsed, parsed);
    if (!message.isEmpty())
        compareLastErrorStartsWith(log, message);
    // A good read of these one-record files counts 1 and commits one Data row. A failed one leaves
    // count -1 and commits neither Data nor Parameters rows.
    QCOMPARE(o.count, parsed ? 1 : -1);
    QCOMPARE(committed(QStringLiteral("Data")), parsed ? 1 : 0);
    if (!parsed)
        QCOMPARE(committed(QStringLiteral("Parameters")), 0);
}

void TestZelACsvParser::intoTemporaryDatabase()
{
    // The callback receives the temporary database and the count returned for the example file,
    // which has 20 lines.
    const auto check = [](QSqlDatabase db, int count) {
        QCOMPARE(count, 20);
        QCOMPARE(testdb::rowCount(db, QStringLiteral("Data")), 20);
    };
    readIntoTemporaryDatabase<ZelACsvParser>(QStringLiteral("ZelA"),
        QStringLiteral(QUORLOG_TEST_DATA "/readers/zela_example.csv"), check);
}

QUORLOG_TEST_MAIN(TestZelACsvParser)
#include "tst_zelacsvparser.moc"
