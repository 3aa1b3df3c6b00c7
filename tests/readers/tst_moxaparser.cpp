/*
 * Tests the MoxA CSV reader from bytes to table. Most slots build the bytes of an export and pass
 * them to run, which writes them to an input file, opens it, parses it into m_db and collects the
 * counts and the message the reader leaves. The slots then check the DataMoxA table through
 * storedRows and valueColumns. The expected rows show how time steps split lines into column sets
 * (the _t suffix), how equal stamps merge, and how empty, foreign, damaged and NUL-holding files,
 * line ends, daylight saving changes, cancelling and the column limit are handled.
 */
#include "readers/MoxAparser.h"

#include "support/MoxACsvWriter.h"
#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The outcome of one reader run; each field keeps its default when the step that fills it is not
// reached, so a test can tell a failed open from a refused parse.
struct Run
{
    bool opened = false;
    bool parsed = false;
    int count = -1;
    qint64 skipped = -1;     // lines left out, once parsed
    qint64 overwritten = -1; // values a later line of their time replaced, once parsed
    QString noRecord;        // why no row was made, once parsed
};

const QString kCut = QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).");

// Names one group of register, name and value, yet data lines may carry more groups than the
// header names, as groupsAndLines and tooManyColumns show.
const QByteArray kHeader = "date,time,record index,block,register1,name1,value1\n";

// A line of block 1 with one group (register 14500, Ch1).
QByteArray line(const char *date, const char *time, const char *value = "1")
{
    // Fields are date, time, record index 0, block 1, register 14500, name Ch1 and the value:
    // line("2025-03-10", "10:00:00") gives "2025-03-10,10:00:00,0,1,14500,Ch1,1" and an LF.
    return QByteArray(date) + ',' + time + ",0,1,14500,Ch1," + value + '\n';
}

// Every row of DataMoxA in id order, as "column=value" for each cell that
// is not a single blank, after the date and the time.
QStringList storedRows(QSqlDatabase db)
{
    QStringList rows;
    QSqlQuery q(db);
    // A failed query, as when no DataMoxA table exists, gives an empty list rather than failing
    // here; the callers' comparisons then fail.
    if (!q.exec(QStringLiteral("SELECT * FROM DataMoxA ORDER BY id")))
        return rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        // Fields 1 and 2 are the date and the time, joined into the first cell; the id in field 0
        // is left out, but ORDER BY id still sets the order of rows.
        QStringList cells{q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()};
        for (int i = 3; i < r.count(); ++i) {
            // The expected rows of the tests list only the columns a line filled, so every other
            // cell must hold one blank; a null or any other content shows up and breaks the
            // comparison.
            if (q.isNull(i))
                cells << r.fieldName(i) + QStringLiteral("=<null>");
            else if (q.value(i).toString() != QLatin1String(" "))
                cells << r.fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        }
        // A row reads like "2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=a", the value cells in
        // the table's column order.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Every DataMoxA table starts with id, date and time (all that an empty import makes, see
// emptyInputs), so mid(3) leaves the value columns.
QStringList valueColumns(QSqlDatabase db)
{
    QStringList names = testdb::columns(db, QStringLiteral("DataMoxA"));
    return names.mid(3);
}

} // namespace

class TestMoxAParser : public ReaderTestCase
{
    Q_OBJECT
public:
    TestMoxAParser()
        : ReaderTestCase(QStringLiteral("moxa"))
    {
    }

private slots:
    void segments_data();
    void segments();
    void equalStampsMerge();
    void emptyInputs_data();
    void emptyInputs();
    void notAnExport_data();
    void notAnExport();
    void nulBytes_data();
    void nulBytes();
    void groupsAndLines_data();
    void groupsAndLines();
    void columnOrder();
    void daylightSavingKept_data();
    void daylightSavingKept();
    void syntheticExport();
    void cancelKeepsTable();
    void quotedColumnNames();
    void tooManyColumns_data();
    void tooManyColumns();
    void unableToOpen();
    void lineEnds_data();
    void lineEnds();
    void damagedLines_data();
    void damagedLines();

private:
    // Without a log the reader's messages are not checked; without a cancel flag the run cannot be
    // cancelled.
    Run run(const QByteArray &bytes, ReaderLog *log = nullptr, QAtomicInteger<char> *cancel = nullptr);
};

Run TestMoxAParser::run(const QByteArray &bytes, ReaderLog *log, QAtomicInteger<char> *cancel)
{
    // Declared before the reader so it outlives it; held at 0, it never asks the reader to stop.
    QAtomicInteger<char> flag(0);
    MoxAparser reader(nullptr, cancel ? cancel : &flag);
    if (log)
        log->attach(&reader);
    Run r;
    // The reader gets a path to a file holding the bytes, as a real import would.
    r.opened = reader.openFile(writeInput(QStringLiteral("CSV"), bytes));
    // Parsing is tried only after a successful open, so opened true with parsed false means the
    // parser refused the file.
    if (r.opened)
        r.parsed = reader.parseFile(m_db, &r.count, 7);
    // Counts and the message are read only after a successful parse; a refused or cancelled parse
    // leaves them at -1 and empty, and count at -1, which notAnExport and cancelKeepsTable check.
    if (r.parsed) {
        r.skipped = reader.skippedLines();
        r.overwritten = reader.overwrittenValues();
        r.noRecord = reader.noRecordMessage();
    }
    return r;
}

// The cases fix the segment rule: a step back always opens a segment; a forward or zero step opens
// one only when a step is already set and the new step differs from it by more than one second;
// otherwise it becomes the step. Steps 60, 61, 62 s stay in segment 1 since each differs from the
// one before by 1 s, while 60 then 62 s differ by 2 and open segment 2.
void TestMoxAParser::segments_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("segments"); // segment of each line, in file order

    QTest::newRow("one-second steps") << QStringList{"10:00:00", "10:00:01", "10:00:02", "10:00:03"}
                                      << QStringList{"1", "1", "1", "1"};
    QTest::newRow("298 s gap") << QStringList{"10:00:00", "10:00:01", "10:00:02", "10:05:00", "10:05:01"}
                               << QStringList{"1", "1", "1", "2", "2"};
    QTest::newRow("drift 60, 61, 62 s") << QStringList{"10:00:00", "10:01:00", "10:02:01", "10:03:03"}
                                        << QStringList{"1", "1", "1", "1"};
    QTest::newRow("drift of two seconds") << QStringList{"10:00:00", "10:01:00", "10:02:02"}
                                          << QStringList{"1", "1", "2"};
    // The first step after a reset only sets the step.
    QTest::newRow("gap, then another step") << QStringList{"10:00:00", "10:00:01", "10:00:10", "10:00:40"}
                                            << QStringList{"1", "1", "2", "2"};
    QTest::newRow("repeated stamp after 1 s steps") << QStringList{"10:00:00", "10:00:01", "10:00:01", "10:00:02"}
                                                    << QStringList{"1", "1", "1", "1"};
    QTest::newRow("repeated stamp after 5 s steps") << QStringList{"10:00:00", "10:00:05", "10:00:05", "10:00:10"}
                                                    << QStringList{"1", "1", "2", "2"};
    QTest::newRow("repeated first stamp") << QStringList{"10:00:00", "10:00:00", "10:00:01"}
                                          << QStringList{"1", "1", "1"};
    QTest::newRow("backward step, nothing set") << QStringList{"10:00:05", "10:00:00", "10:00:01"}
                                                << QStringList{"1", "2", "2"};
    QTest::newRow("backward step after 1 s steps")
        << QStringList{"10:00:00", "10:00:01", "10:00:02", "09:59:00", "09:59:01"}
        << QStringList{"1", "1", "1", "2", "2"};
    QTest::newRow("two backward steps") << QStringList{"10:00:10", "10:00:05", "10:00:00"}
                                        << QStringList{"1", "2", "3"};
}

// Each line gets its index as its value, so a stored cell names the line it came from.
void TestMoxAParser::segments()
{
    QFETCH(QStringList, times);
    QFETCH(QStringList, segments);
    // Each line has its own value so a row shows which segment it went to.
    QByteArray bytes = kHeader;
    QMap<QString, QMap<QString, QString>> byTime;
    for (int i = 0; i < times.size(); ++i) {
        bytes += line("2025-03-10", times.at(i).toLatin1().constData(), QByteArray::number(i).constData());
        byTime[times.at(i)][QStringLiteral("block1_value1_Ch1_14500_t") + segments.at(i)] = QString::number(i);
    }
    QStringList expected;
    for (auto it = byTime.cbegin(); it != byTime.cend(); ++it) {
        QStringList cells{QStringLiteral("2025-03-10 ") + it.key()};
        for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
            cells << c.key() + QLatin1Char('=') + c.value();
        expected << cells.join(QLatin1Char('|'));
    }
    const Run r = run(bytes);
    QVERIFY(r.parsed);
    // Rows in time order; a repeated stamp keeps the later line's value.
    QCOMPARE(storedRows(m_db), expected);
    // The count is of rows, one per distinct stamp, not of lines.
    QCOMPARE(r.count, byTime.size());
}

// Three lines share 10:00:00 across blocks 1 and 2: they make one row, and a2 replaces a since
// both fall in block 1's first group and segment 1.
void TestMoxAParser::equalStampsMerge()
{
    const QByteArray bytes = kHeader + "2025-03-10,10:00:00,0,1,14500,Ch1,a,14502,Ch2,b\n"
                                       "2025-03-10,10:00:00,1,2,14500,Ch1,c\n"
                                       "2025-03-10,10:00:00,2,1,14500,Ch1,a2\n"
                                       "2025-03-10,10:00:01,3,2,14500,Ch1,d\n";
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    QCOMPARE(r.count, 2);
    QCOMPARE(storedRows(m_db),
             (QStringList{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=a2|block1_value2_Ch2_14502_t1=b|"
                          "block2_value1_Ch1_14500_t1=c",
                          "2025-03-10 10:00:01|block2_value1_Ch1_14500_t1=d"}));
    QCOMPARE(log.progress.last(), 100);
    // Letters are no numbers: stored as written, and counted.
    QCOMPARE(log.console.size(), 1);
    // The five values a, b, c, a2 and d are all letters, hence the count of 5 in one message.
    QVERIFY(log.hasConsole(QStringLiteral("Values of the file that cannot be read, stored as written: 5"), 2));
    // a2 replaced a: one value of the file lost, which the import tells.
    QCOMPARE(r.overwritten, qint64(1));
    QCOMPARE(r.skipped, qint64(0));
}

// Each case stands for one reason a file gives no row, from no bytes at all to lines whose values
// are all blank.
void TestMoxAParser::emptyInputs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // after "The file <path> holds no record: "
    QTest::newRow("empty file") << QByteArray() << "it is empty.";
    QTest::newRow("NUL bytes only") << QByteArray(100, '\0') << "it holds only NUL bytes.";
    QTest::newRow("header only") << kHeader << "it holds only its header line.";
    // The header is the first line, with or without its line end: nothing
    // of the file is cut.
    QTest::newRow("header without line end") << kHeader.left(kHeader.size() - 1) << "it holds only its header line.";
    QTest::newRow("header, then NUL padding") << kHeader + QByteArray(100, '\0') << "it holds only its header line.";
    // Lines of nothing or of blanks count as no data, so the file is treated as header only.
    QTest::newRow("blank lines") << kHeader + "\r\n   \n\n" << "it holds only its header line.";
    // A value of two blanks counts as no value, so the line gives no cell.
    QTest::newRow("all values blank") << kHeader + line("2025-03-10", "10:00:00", "  ")
                                      << "none of its lines holds a value.";
}

// A file without a record still parses: the table is made with id, date and time only, no row and
// no console message, and the reason comes through noRecordMessage.
void TestMoxAParser::emptyInputs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    QCOMPARE(r.count, 0);
    QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxA")), (QStringList{"id", "date", "time"}));
    QCOMPARE(storedRows(m_db), QStringList());
    QCOMPARE(r.skipped, qint64(0));
    QVERIFY(log.console.isEmpty());
    QVERIFY2(r.noRecord.endsWith(QStringLiteral(" holds no record: ") + why), qPrintable(r.noRecord));
}

void TestMoxAParser::notAnExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The one data line has three fields, too few to give a time stamp together with a block.
    QTest::newRow("short lines") << kHeader + "\r\n   \n2025-03-10,10:00:00,0\n";
    // 30 February, 24:00:00 and a day-first date each fail to give a stamp.
    QTest::newRow("bad date and time") << kHeader + line("2025-02-30", "10:00:00") + line("2025-03-10", "24:00:00")
                                                  + line("10.03.2025", "10:00:00");
    // A tab-separated file with a different header: no line splits into the fields an export has.
    QTest::newRow("transducer archive") << QByteArray("date\ttime\t\tU\tI\t \r\n\r\n"
                                                      "2017-12-04\t00:00:00\t\t2,3e+02\t5,0e+00\r\n"
                                                      "2017-12-04\t00:10:00\t\t2,3e+02\t5,1e+00\r\n");
    // The only data line holds a NUL and is dropped, so no line gives a stamp.
    QTest::newRow("only line holds a NUL") << kHeader + QByteArray("2025-03-10,10:00:00,0,1,14500,Ch1,1\0\n", 37);
}

// Data lines of which none gives a time stamp: another kind of file, refused
// before the table is touched.
void TestMoxAParser::notAnExport()
{
    QFETCH(QByteArray, bytes);
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.opened);
    QVERIFY(!r.parsed);
    QCOMPARE(r.count, -1);
    compareSingleError(log, QStringLiteral("File has invalid format!"));
    // Refused before any table is made, so an earlier DataMoxA table would not be touched.
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxA")));
}

void TestMoxAParser::nulBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // A NUL ends neither the text nor the file.
    QTest::newRow("NUL in the header") << QByteArray("date,time\0,x\n", 13) + line("2025-03-10", "10:00:00", "a")
                                       << QStringList{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=a"};
    // The line that holds one is malformed and left out like any other.
    QTest::newRow("NUL in a value") << kHeader + line("2025-03-10", "10:00:00", "a")
                                           + QByteArray("2025-03-10,10:00:01,0,1,14500,Ch1,b\0c\n", 38)
                                           + line("2025-03-10", "10:00:02", "d")
                                    << QStringList{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=a",
                                                   "2025-03-10 10:00:02|block1_value1_Ch1_14500_t1=d"};
}

void TestMoxAParser::nulBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    const Run r = run(bytes);
    QVERIFY(r.parsed);
    QCOMPARE(storedRows(m_db), rows);
    // One row per line here, since every kept line has its own stamp.
    QCOMPARE(r.count, rows.size());
}

void TestMoxAParser::groupsAndLines_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("rows");

    // Fields are neither trimmed nor converted: " 14502 " and "Ch 2" keep their blanks in the
    // column name, " x " keeps them as the value, and the closing ",,," is an empty group that
    // makes no column.
    QTest::newRow("values kept as written, blank when missing")
        << QByteArray("2025-03-10,10:00:00,9,1,14500,Ch1,0.000000E+00, 14502 ,Ch 2, x ,,,\r\n"
                      "2025-03-10,10:00:01,9,1,14500,Ch1,3.147412E+01\r\n")
        << QStringList{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=0.000000E+00|block1_value2_Ch 2_ 14502 _t1= x ",
                       "2025-03-10 10:00:01|block1_value1_Ch1_14500_t1=3.147412E+01"};
    // Five empty groups come before the filled one and make no column, but they still count, so it
    // is named value6.
    QTest::newRow("sixth group") << QByteArray("2025-03-10,10:00:00,9,3,,,,,,,,,,,,,,,,7,R,6\n")
                                 << QStringList{"2025-03-10 10:00:00|block3_value6_R_7_t1=6"};
    // Four fields and no group: neither a row nor a damaged line.
    QTest::newRow("no group") << QByteArray("2025-03-10,10:00:00,9,3\n") << QStringList();
    // No row of its own, but the stamp still counts for the segment rule.
    QTest::newRow("line without values sets the step")
        << QByteArray("2025-03-10,10:00:00,9,1,14500,Ch1,1\n"
                      "2025-03-10,10:00:05,9,1,14500,Ch1,\n"
                      "2025-03-10,10:00:06,9,1,14500,Ch1,2\n")
        << QStringList{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=1",
                       "2025-03-10 10:00:06|block1_value1_Ch1_14500_t2=2"};
    // Fields are put into the name in one pass: a '%' in one of them is text.
    QTest::newRow("percent signs stay text")
        << QByteArray("2025-03-10,10:00:00,9,%3,1,N,a\n"
                      "2025-03-10,10:00:00,9,N,1,N,b\n"
                      "2025-03-10,10:00:00,9,%1,%2,%5,c\n")
        << QStringList{"2025-03-10 10:00:00|block%1_value1_%5_%2_t1=c|block%3_value1_N_1_t1=a|blockN_value1_N_1_t1=b"};
    // The second line steps back, so it lands in _t2, yet rows are stored in time order, the
    // earlier one first.
    QTest::newRow("lines out of order written in time order")
        << QByteArray("2025-03-11,00:00:00,9,1,1,A,late\n"
                      "2025-03-10,23:59:59,9,1,1,A,early\n")
        << QStringList{"2025-03-10 23:59:59|block1_value1_A_1_t2=early", "2025-03-11 00:00:00|block1_value1_A_1_t1=late"};
}

void TestMoxAParser::groupsAndLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, rows);
    const Run r = run(kHeader + lines);
    QVERIFY(r.parsed);
    QCOMPARE(storedRows(m_db), rows);
    QCOMPARE(r.count, rows.size());
}

void TestMoxAParser::columnOrder()
{
    QByteArray bytes = kHeader;
    for (int s = 0; s < 11; ++s) // each line a step back: segments 1..11
        bytes += "2025-03-10,10:00:" + QByteArray::number(59 - s) + ",0," + (s == 0 ? "10" : "1") + ",1,A,v\n";
    QVERIFY(run(bytes).parsed);
    const QStringList columns = valueColumns(m_db);
    // Columns sort as text: "block10_" comes before "block1_v" since '0' sorts before '_', and
    // "_t10" and "_t11" before "_t2".
    QCOMPARE(columns.first(), QStringLiteral("block10_value1_A_1_t1"));
    QVERIFY(columns.indexOf("block1_value1_A_1_t10") < columns.indexOf("block1_value1_A_1_t2"));
    QVERIFY(columns.indexOf("block1_value1_A_1_t11") < columns.indexOf("block1_value1_A_1_t2"));
    // One column for each of the 11 segments.
    QCOMPARE(columns.size(), 11);
    // The newest line (smallest time) is the first row.
    QCOMPARE(storedRows(m_db).first(), QStringLiteral("2025-03-10 10:00:49|block1_value1_A_1_t11=v"));
}

void TestMoxAParser::daylightSavingKept_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("rows");
    // Warsaw skips 02:00-03:00 on 2025-03-30: none of these stamps may go.
    QTest::newRow("spring forward")
        << QByteArray(line("2025-03-30", "01:59:59", "a") + line("2025-03-30", "02:00:00", "b")
                      + line("2025-03-30", "02:30:00", "c") + line("2025-03-30", "03:00:00", "d"))
        << QStringList{"2025-03-30 01:59:59|block1_value1_Ch1_14500_t1=a",
                       "2025-03-30 02:00:00|block1_value1_Ch1_14500_t1=b",
                       "2025-03-30 02:30:00|block1_value1_Ch1_14500_t2=c",
                       "2025-03-30 03:00:00|block1_value1_Ch1_14500_t2=d"};
    // Warsaw repeats 02:00-03:00 on 2025-10-26: a recorder on local time
    // goes from 02:59:59 of summer time to 02:00:00 of winter time, a step of
    // one second, not back.
    QTest::newRow("fall back")
        << QByteArray(line("2025-10-26", "02:59:59", "a") + line("2025-10-26", "02:00:00", "b")
                      + line("2025-10-26", "02:00:01", "c"))
        << QStringList{"2025-10-26 02:00:00|block1_value1_Ch1_14500_t1=b",
                       "2025-10-26 02:00:01|block1_value1_Ch1_14500_t1=c",
                       "2025-10-26 02:59:59|block1_value1_Ch1_14500_t1=a"};
    // A recorder that follows daylight saving keeps one column set across
    // both changes; steps are measured on the workstation's clock.
    QTest::newRow("spring, one-second steps")
        << QByteArray(line("2025-03-30", "01:59:58", "a") + line("2025-03-30", "01:59:59", "b")
                      + line("2025-03-30", "03:00:00", "c") + line("2025-03-30", "03:00:01", "d"))
        << QStringList{"2025-03-30 01:59:58|block1_value1_Ch1_14500_t1=a",
                       "2025-03-30 01:59:59|block1_value1_Ch1_14500_t1=b",
                       "2025-03-30 03:00:00|block1_value1_Ch1_14500_t1=c",
                       "2025-03-30 03:00:01|block1_value1_Ch1_14500_t1=d"};
    // 01:30 to 03:00 on the change day is 1800 s on the workstation's clock, the same step as
    // before, so no segment opens.
    QTest::newRow("spring, half-hour steps")
        << QByteArray(line("2025-03-30", "01:00:00", "a") + line("2025-03-30", "01:30:00", "b")
                      + line("2025-03-30", "03:00:00", "c") + line("2025-03-30", "03:30:00", "d"))
        << QStringList{"2025-03-30 01:00:00|block1_value1_Ch1_14500_t1=a",
                       "2025-03-30 01:30:00|block1_value1_Ch1_14500_t1=b",
                       "2025-03-30 03:00:00|block1_value1_Ch1_14500_t1=c",
                       "2025-03-30 03:30:00|block1_value1_Ch1_14500_t1=d"};
    // 02:59:59 of summer time to 02:00:00 of winter time is one second on the workstation's clock,
    // so the column set stays whole.
    QTest::newRow("autumn, one-second steps")
        << QByteArray(line("2025-10-26", "02:59:58", "a") + line("2025-10-26", "02:59:59", "b")
                      + line("2025-10-26", "02:00:00", "c") + line("2025-10-26", "02:00:01", "d"))
        << QStringList{"2025-10-26 02:00:00|block1_value1_Ch1_14500_t1=c",
                       "2025-10-26 02:00:01|block1_value1_Ch1_14500_t1=d",
                       "2025-10-26 02:59:58|block1_value1_Ch1_14500_t1=a",
                       "2025-10-26 02:59:59|block1_value1_Ch1_14500_t1=b"};
    // The repeated hour in full: rows of equal date and time merge, the later
    // line's value kept, and the column set does not split.
    QTest::newRow("autumn, the hour twice")
        << QByteArray(line("2025-10-26", "01:30:00", "a") + line("2025-10-26", "02:00:00", "b")
                      + line("2025-10-26", "02:30:00", "c") + line("2025-10-26", "02:00:00", "d")
                      + line("2025-10-26", "02:30:00", "e") + line("2025-10-26", "03:00:00", "f")
                      + line("2025-10-26", "03:30:00", "g"))
        << QStringList{"2025-10-26 01:30:00|block1_value1_Ch1_14500_t1=a",
                       "2025-10-26 02:00:00|block1_value1_Ch1_14500_t1=d",
                       "2025-10-26 02:30:00|block1_value1_Ch1_14500_t1=e",
                       "2025-10-26 03:00:00|block1_value1_Ch1_14500_t1=f",
                       "2025-10-26 03:30:00|block1_value1_Ch1_14500_t1=g"};
    // A recorder on a clock without daylight saving: stamps the workstation
    // never shows are measured on the wall clock.
    QTest::newRow("spring, recorder without daylight saving")
        << QByteArray(line("2025-03-30", "01:30:00", "a") + line("2025-03-30", "02:00:00", "b")
                      + line("2025-03-30", "02:30:00", "c") + line("2025-03-30", "03:00:00", "d")
                      + line("2025-03-30", "03:30:00", "e"))
        << QStringList{"2025-03-30 01:30:00|block1_value1_Ch1_14500_t1=a",
                       "2025-03-30 02:00:00|block1_value1_Ch1_14500_t1=b",
                       "2025-03-30 02:30:00|block1_value1_Ch1_14500_t1=c",
                       "2025-03-30 03:00:00|block1_value1_Ch1_14500_t1=d",
                       "2025-03-30 03:30:00|block1_value1_Ch1_14500_t1=e"};
    // A real jump across the change still opens a segment.
    QTest::newRow("spring, gap after the change")
        << QByteArray(line("2025-03-30", "01:59:58", "a") + line("2025-03-30", "01:59:59", "b")
                      + line("2025-03-30", "03:00:10", "c"))
        << QStringList{"2025-03-30 01:59:58|block1_value1_Ch1_14500_t1=a",
                       "2025-03-30 01:59:59|block1_value1_Ch1_14500_t1=b",
                       "2025-03-30 03:00:10|block1_value1_Ch1_14500_t2=c"};
}

void TestMoxAParser::daylightSavingKept()
{
    // The cases are built on Warsaw's changes of 2025; under any other zone they would pass or
    // fail for the wrong reason, so the zone is checked first.
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Warsaw"));
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, rows);
    const Run r = run(kHeader + lines);
    QVERIFY(r.parsed);
    QCOMPARE(storedRows(m_db), rows);
}

void TestMoxAParser::syntheticExport()
{
    // A file much larger than any other case here, so the reader works through it in many steps.
    const int lines = 12577;
    ReaderLog log;
    const Run r = run(moxacsv::file(lines), &log);
    QVERIFY(r.parsed);
    QCOMPARE(r.count, lines);
    QCOMPARE(valueColumns(m_db), (QStringList{"block1_value1_Ch1_14500_t1", "block1_value2_Ch2_14502_t1",
                                              "block1_value3_Ch3_14504_t1", "block1_value4_Ch4_14506_t1"}));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(id), MAX(id), MIN(date || ' ' || time), "
                                  "MAX(date || ' ' || time) FROM DataMoxA")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), lines);
    // The ids have no gap: highest minus lowest plus one equals the number of lines.
    QCOMPARE(q.value(2).toInt() - q.value(1).toInt() + 1, lines);
    QCOMPARE(q.value(3).toString(), QStringLiteral("2025-03-10 17:14:43"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("2025-03-10 20:44:19"));
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM DataMoxA ORDER BY id LIMIT 1")));
    QVERIFY(q.next());
    // Fields 3 and 6 are the first and last of the four value columns, after id, date and time.
    QCOMPARE(q.value(3).toString(), QStringLiteral("0.000000E+00"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("3.147412E+01"));
    // Progress climbs to 100 without repeating a value.
    QCOMPARE(log.progress.last(), 100);
    for (int i = 1; i < log.progress.size(); ++i)
        QVERIFY(log.progress.at(i) > log.progress.at(i - 1));
    // Every line must also be in the committed table, not only visible through m_db.
    QCOMPARE(committed(QStringLiteral("DataMoxA")), lines);
}

void TestMoxAParser::cancelKeepsTable()
{
    // Set before the run starts, so the reader stops as soon as it checks the flag.
    QAtomicInteger<char> cancel(1);
    const Run r = run(moxacsv::file(20), nullptr, &cancel);
    QVERIFY(!r.parsed);
    QCOMPARE(r.count, -1);
    // The table already has its four value columns when the cancel comes, but none of its rows is
    // committed.
    QCOMPARE(valueColumns(m_db).size(), 4);
    QCOMPARE(committed(QStringLiteral("DataMoxA")), 0);
}

void TestMoxAParser::quotedColumnNames()
{
    // Names from the file are data: quotes, brackets and SQL text stay names.
    const QByteArray bytes = kHeader + "2025-03-10,10:00:00,0,1\",1,x\"); DROP TABLE Data; --,5\n";
    const Run r = run(bytes);
    QVERIFY(r.parsed);
    QCOMPARE(valueColumns(m_db), QStringList{"block1\"_value1_x\"); DROP TABLE Data; --_1_t1"});
    QCOMPARE(storedRows(m_db).size(), 1);
    // The Data table still has columns after the import, so the text in the name was not run as
    // SQL.
    QVERIFY(testdb::columns(m_db, QStringLiteral("Data")).size() > 0);
}

void TestMoxAParser::tooManyColumns_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("parsed");
    // Three groups a block, besides the id, the date and the time: SQLite
    // takes 2,000 columns.
    QTest::newRow("as many as a table takes") << 665 << true;
    QTest::newRow("one more") << 666 << false;
}

// Each block of a line is three columns of its own: a file of more than a
// table holds is refused with its reason, before any table is made (the
// failure was told only by its trace).
void TestMoxAParser::tooManyColumns()
{
    QFETCH(int, blocks);
    QFETCH(bool, parsed);
    // The header names three groups, matching the lines below.
    QByteArray bytes = "date,time,record index,block,register1,name1,value1,register2,name2,value2,register3,name3,"
                       "value3\n";
    for (int b = 1; b <= blocks; ++b)
        bytes += "2025-03-10,10:00:00,0," + QByteArray::number(b) + ",14500,Ch1,1,14502,Ch2,2,14504,Ch3,3\n";
    ReaderLog log;
    const Run r = run(bytes, &log);
    QCOMPARE(r.parsed, parsed);
    if (parsed) {
        // 3 + 665 × 3 = 1998 columns; with 666 blocks it would be 3 + 666 × 3 = 2001, the case
        // refused below.
        QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxA")).size(), 1998);
        QCOMPARE(storedRows(m_db).size(), 1);
        return;
    }
    compareSingleError(log, QStringLiteral("The file needs 2001 columns, more than the 2000 a table can hold: its time "
                                           "steps change too often or it holds too many blocks."));
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxA")));
}

void TestMoxAParser::unableToOpen()
{
    // No cancel flag at all: only opening is tried, and it must fail before the flag would be
    // used.
    MoxAparser reader(nullptr, nullptr);
    ReaderLog log;
    log.attach(&reader);
    QVERIFY(!reader.openFile(QStringLiteral("/nonexistent/10171443.CSV")));
    QCOMPARE(log.console.size(), 1);
    QCOMPARE(log.console.first().text, QStringLiteral("Unable to open file."));
    QCOMPARE(log.console.first().icon, 3);
    // A file that cannot be opened is told on the console only, with no dialog.
    QVERIFY(log.dialogs.isEmpty());
}

// LF, CR LF, a lone CR and a run of CRs before an LF each end a line, as in
// the text readers.
void TestMoxAParser::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("lone CR") << QByteArray("\r");
    QTest::newRow("CRs before an LF") << QByteArray("\r\r\r\n");
}

void TestMoxAParser::lineEnds()
{
    QFETCH(QByteArray, end);
    QByteArray bytes = moxacsv::file(3);
    // Every CR LF of the synthetic export, header included, becomes the line end under test.
    bytes.replace("\r\n", end);
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    QCOMPARE(r.count, 3);
    QCOMPARE(r.skipped, qint64(0));
    QVERIFY(log.console.isEmpty());
    QCOMPARE(valueColumns(m_db), (QStringList{"block1_value1_Ch1_14500_t1", "block1_value2_Ch2_14502_t1",
                                              "block1_value3_Ch3_14504_t1", "block1_value4_Ch4_14506_t1"}));
}

// Lines that are no whole record are left out, counted and named: the last
// line when the file ends inside it (NULs to the end of the file are unused
// space, no line), a line with a NUL byte, one whose fields do not form whole
// groups. Nothing of them reaches a column.
void TestMoxAParser::damagedLines_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("told"); // empty: nothing told

    const QByteArray a = line("2025-03-10", "10:00:00", "1.5");
    const QByteArray b = line("2025-03-10", "10:00:01", "3.3474");
    const QStringList both{"2025-03-10 10:00:00|block1_value1_Ch1_14500_t1=1.5",
                           "2025-03-10 10:00:01|block1_value1_Ch1_14500_t1=3.3474"};
    const QStringList first = both.mid(0, 1);
    const QByteArray cutB = b.left(b.size() - 3); // "…,3.34"
    QTest::newRow("whole") << a + b << both << QString();
    QTest::newRow("whole, then NUL padding") << a + b + QByteArray(300, '\0') << both << QString();
    // The last line lacks only its LF, yet it counts as cut and is left out.
    QTest::newRow("whole, without the last line end") << a + b.left(b.size() - 1) << first << kCut.arg(3);
    QTest::newRow("cut inside a number") << a + cutB << first << kCut.arg(3);
    QTest::newRow("cut inside the time") << a + "2025-03-10,10:0" << first << kCut.arg(3);
    QTest::newRow("cut, then NUL padding") << a + cutB + QByteArray(300, '\0') << first << kCut.arg(3);
    // NULs followed by more text are no trailing padding: they join the next line, which then
    // holds a NUL and is skipped.
    QTest::newRow("NUL padding, then a line") << a + QByteArray(5, '\0') + b << first
                                              << QStringLiteral("Line 3 was skipped: it holds a NUL byte.");
    // 8 fields: 4 leading fields plus 4, not a multiple of three.
    QTest::newRow("a field too many") << a + "2025-03-10,10:00:01,0,1,14500,Ch1,2,Ch2\n" << first
                                      << QStringLiteral("Line 3 was skipped: its 8 fields do not form whole groups of "
                                                        "register, name and value.");
    // 6 fields: 4 leading fields plus 2, the register missing.
    QTest::newRow("a field too few") << a + "2025-03-10,10:00:01,0,1,Ch1,2\n" << first
                                     << QStringLiteral("Line 3 was skipped: its 6 fields do not form whole groups of "
                                                       "register, name and value.");
    // 25 fields form whole groups, 4 + 7 × 3, but a line takes at most six groups, so it is
    // skipped.
    QTest::newRow("a seventh group") << a + "2025-03-10,10:00:01,0,1,,,,,,,,,,,,,,,,,,,14500,Ch1,2\n" << first
                                     << QStringLiteral("Line 3 was skipped: its 25 fields do not form whole groups of "
                                                       "register, name and value.");
    // A lone CR ends line a as an LF would, so both lines are read.
    QTest::newRow("a lone CR") << a.left(a.size() - 1) + '\r' + b << both << QString();
}

void TestMoxAParser::damagedLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, rows);
    QFETCH(QString, told);
    ReaderLog log;
    const Run r = run(kHeader + lines, &log);
    QVERIFY(r.parsed);
    QCOMPARE(storedRows(m_db), rows);
    // The skipped line never adds a column, even one whose name it holds, such as Ch2 in "a field
    // too many".
    QCOMPARE(valueColumns(m_db), QStringList{"block1_value1_Ch1_14500_t1"});
    if (told.isEmpty()) {
        QCOMPARE(r.skipped, qint64(0));
        QVERIFY(log.console.isEmpty());
    } else {
        QCOMPARE(r.skipped, qint64(1));
        QVERIFY2(log.hasConsole(told, 2), qPrintable(log.console.isEmpty() ? QString() : log.console.first().text));
        // After the message for each line comes a summary with the number of lines skipped.
        QCOMPARE(log.lastConsole().text, QStringLiteral("Lines of the file that cannot be read, skipped: 1"));
    }
}

QUORLOG_TEST_MAIN(TestMoxAParser)
#include "tst_moxaparser.moc"
