/*
 * Tests the MoxB CSV reader end to end: each case writes bytes to a file, has the reader open and
 * parse it into the test database, and checks the DataMoxB table, the counters and the messages
 * the attached log caught. The run helper keeps the needed order: openFile first, parseFile only
 * if the open succeeded, and skippedLines and noRecordMessage only after a successful parse. Other
 * cases call the reader's columnList, the shared wide-time reader and the finite-number check
 * directly, comparing each with what Qt's date and time parsing or SQLite itself decides for the
 * same input.
 */
#include "readers/moxbcsvparser.h"

#include "database/RecorderColumns.h"
#include "support/MoxBCsvWriter.h"
#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// Outcome of one open-and-parse; the defaults mark steps that were never reached, so a failed
// parse can be told apart from a parse that made nothing.
struct Run
{
    bool opened = false;
    bool parsed = false;
    // The failing cases (cancel, refused header) expect this to stay -1 after parseFile returns
    // false.
    int count = -1;
    qint64 skipped = -1;   // lines not made records of, once parsed
    QString noRecord;      // why no record was made, once parsed
};

const QString kCut = QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).");

// Every stored row of DataMoxB in id order: the cells after id.
QVector<QStringList> storedRows(QSqlDatabase db)
{
    QVector<QStringList> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM DataMoxB ORDER BY id")))
        return rows;
    while (q.next()) {
        QStringList row;
        for (int i = 1; i < q.record().count(); ++i)
            row << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows.append(row);
    }
    return rows;
}

} // namespace

class TestMoxBCsvParser : public ReaderTestCase
{
    Q_OBJECT
public:
    TestMoxBCsvParser()
        : ReaderTestCase(QStringLiteral("moxbcsv"))
    {
    }

private slots:
    void headerColumns_data();
    void headerColumns();
    void recordLines_data();
    void recordLines();
    void recordsInFileOrder_data();
    void recordsInFileOrder();
    void instrumentFile();
    void quotesInTitles();
    void cancelBeforeHeader();
    void refusedTableLeavesNothing();
    void headerConflicts_data();
    void headerConflicts();
    void tooManyColumns_data();
    void tooManyColumns();
    void emptyFile();
    void unableToOpen();
    void lineEnds_data();
    void lineEnds();
    void cutLastLine_data();
    void cutLastLine();
    void noRecord_data();
    void noRecord();
    void wideTimeAsTheToolkitReadsIt_data();
    void wideTimeAsTheToolkitReadsIt();
    void numberCellsAsSqliteReadsThem();

private:
    // log and cancel are optional; without a cancel flag the run uses a local flag that stays 0.
    Run run(const QByteArray &bytes, ReaderLog *log = nullptr, QAtomicInteger<char> *cancel = nullptr);
};

Run TestMoxBCsvParser::run(const QByteArray &bytes, ReaderLog *log, QAtomicInteger<char> *cancel)
{
    QAtomicInteger<char> flag(0);
    // The reader is handed the caller's flag when given, otherwise the local one, so it always has
    // a flag to poll.
    moxbcsvparser reader(nullptr, cancel ? cancel : &flag);
    if (log)
        log->attach(&reader);
    Run r;
    // The input goes to a fresh file with the suffix "csv"; a failed open skips the parse and
    // leaves parsed false.
    r.opened = reader.openFile(writeInput(QStringLiteral("csv"), bytes));
    if (r.opened)
        r.parsed = reader.parseFile(m_db, &r.count, 2);
    // The counters are read only after a successful parse; otherwise they keep -1 and an empty
    // text.
    if (r.parsed) {
        r.skipped = reader.skippedLines();
        r.noRecord = reader.noRecordMessage();
    }
    return r;
}

// recordIndex is the position, counted from 0, of the "record" title that columnList removes, or
// -1 when there is none.
void TestMoxBCsvParser::headerColumns_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("recordIndex");

    // The empty second title becomes Column_2 after its 1-based position, while the empty title
    // after the last comma is dropped.
    QTest::newRow("trailing comma, empty title inside") << QByteArray("a,,b,") << QStringList{"a", "Column_2", "b"} << -1;
    // The position is counted before the record title goes.
    QTest::newRow("record before an empty title")
        << QByteArray("x,record,,y") << QStringList{"x", "Column_3", "y"} << 1;
    // Trailing titles that are blank or empty are all dropped, the CR at the end included, leaving
    // only "a".
    QTest::newRow("several trailing empty titles") << QByteArray("a, ,,  ,\r") << QStringList{"a"} << -1;
    QTest::newRow("title of blanks kept") << QByteArray("a,  ,b") << QStringList{"a", "  ", "b"} << -1;
    QTest::newRow("Record in capitals is a column") << QByteArray("Record,date") << QStringList{"Record", "date"} << -1;
    // The second "record" stays as an ordinary column; the index reports the first one, at 0.
    QTest::newRow("only the first record title goes")
        << QByteArray("record,date,record") << QStringList{"date", "record"} << 0;
    QTest::newRow("empty") << QByteArray("") << QStringList() << -1;
}

void TestMoxBCsvParser::headerColumns()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, columns);
    QFETCH(int, recordIndex);
    // The index starts at -7 so the test shows that columnList writes it every time, -1 included.
    int index = -7;
    QCOMPARE(moxbcsvparser::columnList(QString::fromUtf8(header), &index), columns);
    QCOMPARE(index, recordIndex);

    // The same columns, in that order, make the table.
    const Run r = run(header + "\n");
    QVERIFY(r.parsed);
    QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxB")), QStringList{"id"} + columns);
}

// The header "record,date,time,a,b,c,d," has 8 fields counting the empty one after the last comma;
// a stored row is date, time and a to d, since the record number is not kept.
void TestMoxBCsvParser::recordLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("row"); // empty: nothing stored
    QTest::addColumn<QString>("skipped"); // why the line was skipped; empty: not counted

    // Empty cells are stored as a single blank, not as NULL or an empty text.
    QTest::newRow("empty cells read as a blank")
        << QByteArray("2,2026-01-14,03:30:36.600,,,,1.5,\r\n")
        << QStringList{"2026-01-14", "03:30:36.600", " ", " ", " ", "1.5"} << QString();
    QTest::newRow("cells kept as written") << QByteArray("5,2026-01-14,03:30:38.000, -1e+06 ,999999,0,x y,\r\n")
                                           << QStringList{"2026-01-14", "03:30:38.000", " -1e+06 ", "999999", "0", "x y"}
                                           << QString();
    QTest::newRow("time without milliseconds") << QByteArray("5,2026-01-14,03:30:38,1,2,3,4,\r\n")
                                               << QStringList{"2026-01-14", "03:30:38", "1", "2", "3", "4"} << QString();
    // Every record carries every field, the trailing empty one included:
    // another count would put cells under other columns.
    QTest::newRow("a field too few") << QByteArray("3,2026-01-14,03:30:37.000,7\r\n") << QStringList()
                                     << "it has 4 fields, the header 8";
    QTest::newRow("without the final comma") << QByteArray("3,2026-01-14,03:30:37.000,1,2,3,4\r\n") << QStringList()
                                             << "it has 7 fields, the header 8";
    QTest::newRow("a field too many") << QByteArray("4,2026-01-14,03:30:37.000,1,2,3,4,5,\n") << QStringList()
                                      << "it has 9 fields, the header 8";
    // The message joins the date and time cells with one space.
    QTest::newRow("a date of no calendar") << QByteArray("4,2026-13-45,03:30:37.000,1,2,3,4,\n") << QStringList()
                                           << "its date and time \"2026-13-45 03:30:37.000\" cannot be read";
    QTest::newRow("a time cut short") << QByteArray("4,2026-01-14,03:30:3,1,2,3,4,\n") << QStringList()
                                      << "its date and time \"2026-01-14 03:30:3\" cannot be read";
    // A repeated header is read as a record whose date and time cells, "date" and "time", cannot
    // be read.
    QTest::newRow("a second header") << QByteArray("record,date,time,a,b,c,d,\r\n") << QStringList()
                                     << "its date and time \"date time\" cannot be read";
    // Lines of only separators or only blanks are neither stored nor counted as skipped.
    QTest::newRow("only commas") << QByteArray(",,,,,,,\r\n") << QStringList() << QString();
    QTest::newRow("only blanks") << QByteArray("   \t \r\n") << QStringList() << QString();
    // A record number alone is no line of separators: the record lost its
    // date and time.
    QTest::newRow("only the record number") << QByteArray("6,,,,,,,\r\n") << QStringList()
                                            << "its date and time \" \" cannot be read";
    QTest::newRow("record number and a blank") << QByteArray("7, ,,,,,,\r\n") << QStringList()
                                               << "its date and time \" \" cannot be read";
    // The field count is checked before the date: "6,,," has 4 fields, so the count message is
    // given.
    QTest::newRow("the record number, fields lost") << QByteArray("6,,,\r\n") << QStringList()
                                                    << "it has 4 fields, the header 8";
}

void TestMoxBCsvParser::recordLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, row);
    QFETCH(QString, skipped);
    ReaderLog log;
    const Run r = run(QByteArray("record,date,time,a,b,c,d,\r\n") + line, &log);
    QVERIFY(r.parsed);
    // Stored or skipped, the line is counted, and so is the end after it.
    QCOMPARE(r.count, 2);
    const QVector<QStringList> rows = storedRows(m_db);
    if (row.isEmpty()) {
        QVERIFY(rows.isEmpty());
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), row);
    }
    QCOMPARE(r.skipped, skipped.isEmpty() ? 0 : 1);
    if (!skipped.isEmpty()) {
        // The skip message and the summary of skipped lines must both be logged with icon 2.
        QVERIFY(log.hasConsole(QStringLiteral("Line 2 was skipped: %1.").arg(skipped), 2));
        QVERIFY(log.hasConsole(QStringLiteral("Lines of the file that cannot be read, skipped: 1"), 2));
    }
    // The last console line is the summary, and its count includes the header line.
    QCOMPARE(log.lastConsole().icon, 1);
    QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("Parsed 2 rows in ")));
    QVERIFY(log.dialogs.isEmpty());
}

// Counts on either side of 500 and of its multiples, up to 10000.
void TestMoxBCsvParser::recordsInFileOrder_data()
{
    QTest::addColumn<int>("records");
    for (int n : {1, 499, 500, 501, 1000, 10000})
        QTest::newRow(QByteArray::number(n)) << n;
}

void TestMoxBCsvParser::recordsInFileOrder()
{
    QFETCH(int, records);
    // Records carry their number in column a; ids must follow file order
    // across the batch boundaries.
    QByteArray bytes("record,date,time,a,\n");
    // Each record's number n is written both as its record number and in column a, so column a
    // shows the file order.
    for (int n = 1; n <= records; ++n)
        bytes += QByteArray::number(n) + ",2026-01-14,00:00:00," + QByteArray::number(n) + ",\n";
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    // The count includes the header line, so 501 records give 502.
    QCOMPARE(r.count, records + 1);
    QCOMPARE(committed(QStringLiteral("DataMoxB")), records);
    QSqlQuery q(m_db);
    // Every row's a must equal its id: with 501 records the ids must run 1 to 501 in file order.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB WHERE CAST(a AS INTEGER) <> id")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // section(' ', 0, 2) keeps the first three words, "Parsed N rows", and drops the timing that
    // follows.
    QCOMPARE(log.lastConsole().text.section(QLatin1Char(' '), 0, 2),
             QStringLiteral("Parsed %1 rows").arg(records + 1));
    // Progress ends at 100 and never goes back.
    QVERIFY(!log.progress.isEmpty());
    QCOMPARE(log.progress.first(), 0);
    QCOMPARE(log.progress.last(), 100);
    // is_sorted allows repeated values but no step back.
    QVERIFY(std::is_sorted(log.progress.cbegin(), log.progress.cend()));
}

void TestMoxBCsvParser::instrumentFile()
{
    // moxbcsv::file(4) is a generated instrument export of 4 records; the count of 5 includes the
    // header.
    const Run r = run(moxbcsv::file(4));
    QVERIFY(r.parsed);
    QCOMPARE(r.count, 5);
    const QStringList columns = testdb::columns(m_db, QStringLiteral("DataMoxB"));
    // 63 columns are id, date, time and 60 value columns; the loop below checks that the record
    // title was dropped and that no title was made up as Column_N.
    QCOMPARE(columns.size(), 63);
    QCOMPARE(columns.mid(0, 4).join('|'), QStringLiteral("id|date|time|AI1: Analog input - value"));
    QCOMPARE(columns.last(), QStringLiteral("TOT6: Totalizer - flag"));
    for (const QString &c : columns)
        QVERIFY2(c != QLatin1String("record") && !c.startsWith(QLatin1String("Column_")), qPrintable(c));

    const QVector<QStringList> rows = storedRows(m_db);
    QCOMPARE(rows.size(), 4);
    // A row's cells start with date at 0 and time at 1, so the first value column is at 2.
    QCOMPARE(rows.at(0).mid(0, 3).join(QLatin1Char('|')), QStringLiteral("2026-01-14|03:30:36.500|280.013"));
    QCOMPARE(rows.at(0).at(2 + 36), QStringLiteral(" ")); // TOT3 value empty on an analog record
    // The second record leaves the first analog value blank and fills the totalizer value instead.
    QCOMPARE(rows.at(1).at(2), QStringLiteral(" "));
    QCOMPARE(rows.at(1).at(2 + 36), QStringLiteral("1002"));
}

void TestMoxBCsvParser::quotesInTitles()
{
    // Quotes are kept as written in the titles, not taken as CSV quoting; the record's 7 fields
    // match the header's 7.
    const QByteArray bytes("record,date,time,AI1: \"Flow\" - value,it's,a\"\",\r\n"
                           "1,2026-01-14,03:30:36.500,1.5,2,3,\r\n");
    const Run r = run(bytes);
    QVERIFY(r.parsed);
    QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxB")),
             (QStringList{"id", "date", "time", "AI1: \"Flow\" - value", "it's", "a\"\""}));
    QCOMPARE(storedRows(m_db), (QVector<QStringList>{{"2026-01-14", "03:30:36.500", "1.5", "2", "3"}}));
}

void TestMoxBCsvParser::cancelBeforeHeader()
{
    // The flag is set before the run, so the reader sees the cancel before it reads the header:
    // the open succeeds, the parse fails and no table is made.
    QAtomicInteger<char> cancel(1);
    ReaderLog log;
    const Run r = run(moxbcsv::file(10), &log, &cancel);
    QVERIFY(r.opened);
    QVERIFY(!r.parsed);
    QCOMPARE(r.count, -1);
    QCOMPARE(log.lastConsole().text, QStringLiteral("Import canceled by user."));
    QCOMPARE(log.lastConsole().icon, 2);
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxB")));
}

void TestMoxBCsvParser::refusedTableLeavesNothing()
{
    // A title given twice: the table cannot be made, the first insert fails
    // and nothing of the file stays.
    ReaderLog log;
    // The record's date "d" and time "t" would not be read anyway; the test is about the repeated
    // title.
    const Run r = run("record,date,time,a,a,\n1,d,t,1,2,\n", &log);
    QVERIFY(!r.parsed);
    QCOMPARE(r.count, -1);
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxB")));
    // The refusal must not be told as a failed commit with icon 3.
    QVERIFY(!log.hasConsole(QStringLiteral("Database commit failed."), 3));
}

void TestMoxBCsvParser::headerConflicts_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("message"); // empty: the file is read
    // %1 is the later title and %2 the earlier one it clashes with.
    const QString caseMessage = QStringLiteral("The column %1 repeats the column %2 of the header: column names that "
                                               "differ only in letter case are one column.");
    const QString keyMessage = QStringLiteral("The header holds a column %1, the name of the table's key column.");
    QTest::newRow("letter case") << QByteArray("date,time,U1,u1,") << caseMessage.arg("u1", "U1");
    QTest::newRow("date in capitals") << QByteArray("record,date,time,AI1,DATE,") << caseMessage.arg("DATE", "date");
    QTest::newRow("same name twice") << QByteArray("date,time,a,a,")
                                     << QStringLiteral("The header names the column a twice.");
    // The empty second title is named Column_2, which clashes with the third title.
    QTest::newRow("made name meets a title") << QByteArray("a,,Column_2")
                                             << QStringLiteral("The header names the column Column_2 twice.");
    // The key name clashes in any letter case, as the "Id" row shows.
    QTest::newRow("key column") << QByteArray("date,time,id,U1,") << keyMessage.arg("id");
    QTest::newRow("key column in capitals") << QByteArray("record,date,time,Id,") << keyMessage.arg("Id");
    // SQLite folds ASCII letters only; blanks are part of a name.
    QTest::newRow("other letters differ") << QByteArray("date,time,\xc3\x9c" "1,\xc3\xbc" "1,") << QString();
    QTest::newRow("blank makes another name") << QByteArray("date,time,a,a ,") << QString();
    QTest::newRow("id inside a name") << QByteArray("date,time,idle,ID1,") << QString();
}

void TestMoxBCsvParser::headerConflicts()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, message);
    ReaderLog log;
    // Each header is followed by one record; for the conflicting ones the parse must fail with a
    // single error and leave no table.
    const Run r = run(header + "\n2026-01-14,03:30:36.500,1,2,\n", &log);
    if (message.isEmpty()) {
        QVERIFY(r.parsed);
        QCOMPARE(storedRows(m_db).size(), 1);
        QVERIFY(log.dialogs.isEmpty());
        return;
    }
    QVERIFY(!r.parsed);
    QCOMPARE(r.count, -1);
    compareSingleError(log, message);
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxB")));
}

void TestMoxBCsvParser::tooManyColumns_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("parsed");
    // Besides the id, the date and the time (the record number is not
    // kept): SQLite takes 2,000 columns.
    QTest::newRow("as many as a table takes") << 1997 << true;
    QTest::newRow("one more") << 1998 << false;
}

// A header of more columns than a table holds is refused with its reason,
// before any table is made (the failure was told by the trace alone, the
// open and the import ending without a word).
void TestMoxBCsvParser::tooManyColumns()
{
    QFETCH(int, channels);
    QFETCH(bool, parsed);
    ReaderLog log;
    // Two records; the last cell of the last row must equal wideValue(2, channels), so the widest
    // column is really filled.
    const Run r = run(moxbcsv::wideFile(channels, 2), &log);
    QCOMPARE(r.parsed, parsed);
    if (parsed) {
        QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxB")).size(), 2000);
        const QVector<QStringList> rows = storedRows(m_db);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().last(), QString::fromLatin1(moxbcsv::wideValue(2, channels)));
        QVERIFY(log.dialogs.isEmpty());
        return;
    }
    QCOMPARE(r.count, -1);
    compareSingleError(log, QStringLiteral("The file needs 2001 columns, more than the 2000 a table can hold: its "
                                           "header names too many channels."));
    QVERIFY(!testdb::tables(m_db).contains(QStringLiteral("DataMoxB")));
}

void TestMoxBCsvParser::emptyFile()
{
    // An empty file parses with count 0 and nothing skipped, and still leaves a table with only
    // the id column.
    const Run r = run(QByteArray());
    QVERIFY(r.parsed);
    QCOMPARE(r.count, 0);
    QCOMPARE(r.skipped, 0);
    QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxB")), QStringList{"id"});
}

void TestMoxBCsvParser::unableToOpen()
{
    // Built with no cancel flag; only openFile is called here.
    moxbcsvparser reader(nullptr, nullptr);
    ReaderLog log;
    log.attach(&reader);
    // The missing file must give exactly one console message, with icon 3 and no dialog.
    QVERIFY(!reader.openFile(m_dir.filePath(QStringLiteral("missing.csv"))));
    QCOMPARE(log.console.size(), 1);
    QCOMPARE(log.lastConsole().text, QStringLiteral("Unable to open file."));
    QCOMPARE(log.lastConsole().icon, 3);
    QVERIFY(log.dialogs.isEmpty());
}

// LF, CR LF, a lone CR and a run of CRs before an LF each end a line, as in
// the text readers: the records are the same whichever the file has.
void TestMoxBCsvParser::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("last"); // after the last record
    QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n") << QByteArray("\n");
    QTest::newRow("lone CR") << QByteArray("\r") << QByteArray("\r");
    QTest::newRow("CRs before an LF") << QByteArray("\r\r\n") << QByteArray("\r\r\n");
    QTest::newRow("lone CR, file ends without a line end") << QByteArray("\r") << QByteArray();
}

void TestMoxBCsvParser::lineEnds()
{
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, last);
    const QByteArray lines[] = {"record,date,time,a,b,", "1,2026-01-14,03:30:36.500,1,2,", "2,2026-01-14,03:30:37.000,3,4,",
                                "3,2026-01-14,03:30:37.500,5,6,"};
    QByteArray bytes;
    // The first three lines end with end, the fourth with last.
    for (int i = 0; i < 4; ++i)
        bytes += lines[i] + (i < 3 ? end : last);
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    QCOMPARE(r.count, last.isEmpty() ? 3 : 4);
    // A file that ends inside its last record loses it.
    QVector<QStringList> expected{{"2026-01-14", "03:30:36.500", "1", "2"}, {"2026-01-14", "03:30:37.000", "3", "4"}};
    if (!last.isEmpty())
        expected.append({"2026-01-14", "03:30:37.500", "5", "6"});
    QCOMPARE(storedRows(m_db), expected);
    QCOMPARE(r.skipped, last.isEmpty() ? 1 : 0);
    QCOMPARE(log.hasConsole(kCut.arg(4), 2), last.isEmpty());
    QCOMPARE(testdb::columns(m_db, QStringLiteral("DataMoxB")), (QStringList{"id", "date", "time", "a", "b"}));
}

// The last line without a line end was cut while the file was written: no
// record is made of it, it is counted and named. NULs to the end of the
// file are unused space: they end the text as the end of the file does.
void TestMoxBCsvParser::cutLastLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QString>("told"); // empty: nothing about the last line

    const QByteArray three = moxbcsv::file(3);
    const QByteArray four = moxbcsv::record(4, QDateTime(QDate(2026, 1, 14), QTime(3, 30, 36, 500), Qt::UTC));
    // left(p + 3), where p is the index of ",1004,", keeps ",10", so the file ends inside that
    // number.
    const QByteArray cutNumber = four.left(four.indexOf(",1004,") + 3);
    QTest::newRow("cut inside a number") << three + cutNumber << 3 << qint64(1) << kCut.arg(5);
    // left(index + 7) keeps "03:30:3", cutting the last digit of the seconds.
    QTest::newRow("cut inside the time") << three + four.left(four.indexOf("03:30:38") + 7) << 3 << qint64(1)
                                         << kCut.arg(5);
    QTest::newRow("cut, then NUL padding") << three + cutNumber + QByteArray(512, '\0') << 3 << qint64(1)
                                           << kCut.arg(5);
    // Dropping the last two bytes removes the CR LF, leaving the record with no line end.
    QTest::newRow("cut before its line end") << three + four.left(four.size() - 2) << 3 << qint64(1) << kCut.arg(5);
    // A CR alone ends a line.
    QTest::newRow("cut between CR and LF") << three + four.left(four.size() - 1) << 4 << qint64(0) << QString();
    QTest::newRow("whole, then NUL padding") << three + four + QByteArray(512, '\0') << 4 << qint64(0) << QString();
    QTest::newRow("whole, blanks after the last line end") << three + four + "  " << 4 << qint64(0) << QString();
    // The NUL cuts the record it is in; what follows it is not read.
    QTest::newRow("NUL inside a value, records after it")
        << three + four.left(20) + '\0' + four.mid(20) + four << 3 << qint64(2)
        << QStringLiteral("Reading stopped at a NUL byte in line 5; the rest of the file was not read.");
}

void TestMoxBCsvParser::cutLastLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(qint64, skipped);
    QFETCH(QString, told);
    ReaderLog log;
    const Run r = run(bytes, &log);
    QVERIFY(r.parsed);
    QCOMPARE(committed(QStringLiteral("DataMoxB")), rows);
    // The stored records are whole: their last cell is the flag, 0.
    QSqlQuery q(m_db);
    // In LIKE each '_' matches one character, so the time must be shaped HH:MM:SS.mmm; a flag cell
    // of '0' in either flag column shows the record was read up to its last cell.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB WHERE \"time\" LIKE '__:__:__.___' AND "
                                  "(\"AI6: Analog input - flag\" = '0' OR \"TOT6: Totalizer - flag\" = '0')")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), rows);
    QCOMPARE(r.skipped, skipped);
    if (told.isEmpty()) {
        // When the last line is whole, no console message may carry icon 2.
        for (const ReaderLog::Message &m : log.console)
            QVERIFY2(m.icon != 2, qPrintable(m.text));
    } else {
        QVERIFY(log.hasConsole(told, 2));
    }
}

// A read that makes no record says why, for the import to tell.
void TestMoxBCsvParser::noRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // after "The file <path> holds no record: "
    QTest::newRow("empty") << QByteArray() << "it is empty.";
    // Blank lines give the same reason as an empty file, while a file of only NULs gets its own.
    QTest::newRow("blank lines") << QByteArray(" \r\n\r\n") << "it is empty.";
    QTest::newRow("NUL bytes") << QByteArray(64, '\0') << "it holds only NUL bytes.";
    QTest::newRow("header") << moxbcsv::header() << "it holds only its header line.";
    // A header that ends without a line end still counts as a header, not as a cut line.
    QTest::newRow("header without line end") << moxbcsv::header().trimmed() << "it holds only its header line.";
    QTest::newRow("header, NUL padding") << moxbcsv::header() + QByteArray(64, '\0') << "it holds only its header line.";
    QTest::newRow("header, a cut record") << moxbcsv::header() + "1,2026-01-14,03:30:36.500,28"
                                          << "none of its lines could be read.";
    // Lines holding only a record number are all skipped, so no line could be read.
    QTest::newRow("header, record numbers alone") << QByteArray("record,date,time,a,\n1,,,,\n2,,,,\n")
                                                  << "none of its lines could be read.";
    QTest::newRow("a record") << moxbcsv::file(1) << QString();
}

void TestMoxBCsvParser::noRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const Run r = run(bytes);
    QVERIFY(r.parsed);
    if (why.isEmpty())
        QVERIFY(r.noRecord.isEmpty());
    else
        QVERIFY2(r.noRecord.startsWith(QStringLiteral("The file ")) && r.noRecord.endsWith(QStringLiteral(" holds no record: ") + why),
                 qPrintable(r.noRecord));
}

// The reader checks each record's date and time with the program's reader
// of wide-table times; what it accepts and the instant it gives are the
// toolkit's own reading of the two formats.
void TestMoxBCsvParser::wideTimeAsTheToolkitReadsIt_data()
{
    QTest::addColumn<QString>("text");
    // The texts cover leap days, out-of-range fields, short and long milliseconds, a doubled
    // blank, a T separator, signs, commas and non-ASCII digits, plus an empty text.
    for (const char *t : {"2026-01-14 03:30:36.500", "2026-01-14 03:30:36", "1970-01-01 00:00:00.000",
                          "1969-12-31 23:59:59.999", "2024-02-29 12:00:00", "2023-02-29 12:00:00", "2026-13-45 00:00:00",
                          "2026-01-14 24:00:00", "2026-01-14 03:30:3", "2026-01-14 03:30:36.5", "2026-01-14 03:30:36.5000",
                          "2026-1-14 03:30:36", "date time", "0000-01-01 00:00:00", "9999-12-31 23:59:59.999",
                          "2026-01-14  03:30:36", "2026-01-14 03:30:60", "2026-01-14T03:30:36", "2026-01-14 ３:30:36",
                          "2026-01-14 03-30-36", "2026-01-14 25:00:00.500", "2026-01-14 03:30:36.5x0",
                          "2026-+1-14 03:30:36.500", "2026-01-14 +3:30:36.500", "2026-01-14 +3:30:36",
                          "2026-01-14 03:30:36.٥00", "2026-01-14 03:30:36,500", ""})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TestMoxBCsvParser::wideTimeAsTheToolkitReadsIt()
{
    QFETCH(QString, text);
    // The text is split at its first space: the date is before it and the time is all that
    // follows, so a doubled blank leaves a time that starts with a blank.
    const QString date = text.section(QLatin1Char(' '), 0, 0);
    const QString time = text.section(QLatin1Char(' '), 1);
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // The time is tried with milliseconds first and then without, as the two formats the reader
    // accepts.
    QTime clock = QTime::fromString(time, QStringLiteral("HH:mm:ss.zzz"));
    if (!clock.isValid())
        clock = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    const bool toolkitReads = day.isValid() && clock.isValid();
    // The instant is milliseconds since the epoch read as UTC, or -1 when Qt does not read the
    // text.
    const qint64 toolkit = toolkitReads ? QDateTime(day, clock, Qt::UTC).toMSecsSinceEpoch() : -1;
    qint64 ours = -1;
    QCOMPARE(recorderColumns::parseWideTime(text, &ours), toolkitReads);
    if (toolkitReads)
        QCOMPARE(ours, toolkit);
    qint64 fromCells = -1;
    // The overload taking separate date and time cells must agree with the whole-text one and with
    // Qt.
    QCOMPARE(recorderColumns::parseWideTime(QStringRef(&date), QStringRef(&time), &fromCells), toolkitReads);
    if (toolkitReads)
        QCOMPARE(fromCells, toolkit);
}

// Which cells the recorder readers count as values that cannot be read: a
// text that SQLite, holding it in a TEXT column, does not read whole as a
// finite number (CAST(x AS REAL) = x, as the recorder reports ask). Checked
// against SQLite itself on a table of written and generated cells.
void TestMoxBCsvParser::numberCellsAsSqliteReadsThem()
{
    // Hand-written cells near the edges of the double range and of 64-bit integers, odd exponents,
    // blanks, signs, separators and non-ASCII digits.
    QStringList cells{
        "3.34l412E+01", "282.0l3", "NaN", "nan", "inf", "-inf", "Infinity", "0x10", "1.2.3", "1e400", "-1e400",
        "1e308", "9.99e307", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "1.79769313486231580793e308", "17976931348623157" + QString(292, QLatin1Char('0')),
        "17976931348623159" + QString(292, QLatin1Char('0')), "1" + QString(309, QLatin1Char('0')),
        "0.00000000000000000001e328", "1e-400", "4.9e-324", "2.4e-324", "0e99999999999", "1e99999999999",
        "1e-99999999999", "2.150000E+01", "0.000000E+00", "1.5", " 1.5", "1.5 ", "\t1.5\t", " 1.5 ", "+1.5", "-0",
        ".5", "5.", "-.5", "+.5e1", "5.e3", "1e5", "1E+5", "1e", "1e+", "1.e", "e5", "+", "-", ".", "+-1", "1 5",
        "1,5", "1_0", "00012", "0.000", "0", "-0.0", "9007199254740992", "9007199254740993", "-9007199254740993",
        "9007199254740994", "9223372036854775807", "9223372036854775806", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "18446744073709551616", "99999999999999999999",
        "123456789012345678901234", "0012345678901234567890", "000000000000000000000000009007199254740993",
        "1.0000000000000000000000001", "3.0000000000000000000000000001e2", "\u0661", "\uff11", "1\u00a0",
        "\u00a01", "x", "1x", "x1", "0.1", "123.456e-2", "1e-5", "TRUE", "1d5", "1f"};
    // Short texts of digits, signs, points, exponents and blanks, in every
    // arrangement a damaged digit might make.
    QRandomGenerator random(67);
    // The alphabet also holds 'l', 'x' and a tab, so some cells look like numbers with a damaged
    // digit.
    const QString alphabet = QStringLiteral("0123456789+-.eE lx\t");
    for (int i = 0; i < 4000; ++i) {
        QString cell;
        const int length = 1 + int(random.bounded(9));
        for (int k = 0; k < length; ++k)
            cell += alphabet.at(int(random.bounded(alphabet.size())));
        cells << cell;
    }
    for (int i = 0; i < 500; ++i) {
        // Shifting a 64-bit random value right by 0 to 63 bits gives integers of every length; the
        // scaled doubles run from below the subnormal range to beyond the largest double, so some
        // may print as zero or infinity.
        cells << QString::number(qint64(random.generate64() >> random.bounded(64)))
              << QString::number(-qint64(random.generate64() >> random.bounded(64)))
              << QString::number(random.generateDouble() * std::pow(10.0, random.bounded(-330, 330)), 'g', 17);
    }

    QSqlQuery q(m_db);
    // The TEXT column keeps each cell as text, as the DataMoxB value columns do.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Cells (id INTEGER PRIMARY KEY, x TEXT)")));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO Cells (id, x) VALUES (?, ?)")));
    for (int i = 0; i < cells.size(); ++i) {
        q.addBindValue(i);
        q.addBindValue(cells.at(i));
        QVERIFY(q.exec());
    }
    // The third column is 1 only when the cell read as REAL compares equal to the stored text; the
    // fourth gives the value for the finiteness check.
    QVERIFY(q.exec(QStringLiteral("SELECT id, x, CAST(x AS REAL) = x, CAST(x AS REAL) FROM Cells ORDER BY id")));
    int rows = 0;
    int numbers = 0;
    while (q.next()) {
        const QString cell = q.value(1).toString();
        // The cell must come back from SQLite exactly as it was bound.
        QCOMPARE(cell, cells.at(q.value(0).toInt()));
        // SQLite counts a cell as a number only when the comparison holds and the REAL value is
        // finite.
        const bool sqlite = q.value(2).toInt() == 1 && std::isfinite(q.value(3).toDouble());
        QVERIFY2(readers::RecorderFile::isFiniteNumber(cell.constData(), cell.size()) == sqlite,
                 qPrintable(QStringLiteral("[%1] SQLite: %2").arg(cell).arg(sqlite)));
        numbers += sqlite ? 1 : 0;
        ++rows;
    }
    QCOMPARE(rows, cells.size());
    // The generated cells hold both kinds in number.
    QVERIFY(numbers > 1000);
    QVERIFY(rows - numbers > 1000);
    // The table is dropped so it does not remain in the test database.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE Cells")));
}

QUORLOG_TEST_MAIN(TestMoxBCsvParser)
#include "tst_moxbcsvparser.moc"
