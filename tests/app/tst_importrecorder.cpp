// Recorder files imported through Framework::importData as the device dialogs
// call it: MoxB and MoxA data CSV files and a MoxB archive into the wide
// tables of an application database with two instruments, a re-import, and
// a failing import that reports itself and leaves the table as it was.
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Name of the connection the session's application database is reached by; appDb looks it up again
// through Connections on every call rather than keeping a handle.
const QString kDataCon = QStringLiteral("Data_con");

// The whole wide table as text, for before/after comparisons.
QStringList dump(QSqlDatabase db, const QString &table)
{
    // The dump starts with the table's column names, one entry each, so a before/after comparison
    // also catches added, dropped or reordered columns, not only changed cells.
    QStringList out = testdb::columns(db, table);
    QSqlQuery q(db);
    // Ordering by id makes two dumps of the same rows line up. A failed query yields the one-entry
    // list {"error"}.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)))
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < out.size(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Drives recorder imports end to end through the global Framework, using one temporary directory
// for every file and database and a ScriptedPrompts object whose recorded messages show which
// prompts an import raised.
class TestImportRecorder : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    // Holds every CSV, archive and database the tests write; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir dir;
    // Raised before each new database, so each test gets its own file, for example rec1.qdb then
    // rec2.qdb, and never reopens an earlier test's database.
    int serial = 0;
    // Ids of the two instruments that openNewDatabase fills in through pointers; they stay -1
    // until a database is open. They are used as idDevices in Parameters queries, and their names
    // give the " (Hall)" and " (Yard)" column suffixes.
    int hall = -1;
    int yard = -1;

    // Looked up on every call, so it always reaches whichever database the last openDatabase made
    // current.
    QSqlDatabase appDb() { return Connections::database(kDataCon); }
    // A new application database as the session, with Hall and Yard of the type.
    bool openDatabase(avaibleDevices_t type)
    {
        // Returns false without touching prompts if the database could not be created.
        if (!openNewDatabase(dir.filePath(QStringLiteral("rec%1.qdb").arg(++serial)), type, &hall, &yard))
            return false;
        // Clears what the prompts object recorded before this point, so later checks of
        // messageTexts see only what the test's own imports raised.
        prompts->calls.clear();
        return true;
    }
    // True when importDataFile reports success; the refusal, failure and cancel tests expect
    // false.
    bool import(const QString &path, avaibleDevices_t type, int id) { return importDataFile(path, type, id); }
    // Writes the bytes under the temporary directory and returns the path that testdb::writeFile
    // gives back, which is what the console messages later name.
    QString file(const QString &name, const QByteArray &bytes) { return testdb::writeFile(dir.filePath(name), bytes); }

private slots:
    // Runs once: one Framework with its main window serves every test function, and g_framework is
    // the global the import path and the signal lambdas reach.
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
    }
    void cleanupTestCase()
    {
        // The open database is closed while prompts still exists, and only then is prompts
        // deleted.
        g_framework->closeOpenedFile();
        delete prompts;
    }
    void init()
    {
        // Runs before each test function, so each starts with no database open whatever the
        // previous test left.
        g_framework->closeOpenedFile();
        settle();
    }

    void moxbCsvTwoInstruments()
    {
        QVERIFY(openDatabase(MoxB));
        // Forty rows for Hall; the second file's sixty rows share these times and go on past them.
        const QString path = file(QStringLiteral("hall.csv"), moxbcsv::file(40));
        QVERIFY(import(path, MoxB, hall));
        const QStringList titles = moxbcsv::channelTitles();
        QStringList columns = testdb::columns(appDb(), QStringLiteral("DataMoxB"));
        // Every wide table begins with id, date and time, followed by one value column per
        // channel.
        QCOMPARE(columns.mid(0, 3), (QStringList{"id", "date", "time"}));
        QCOMPARE(columns.size(), 3 + titles.size());
        // A value column is named by the channel title plus the instrument's name in parentheses,
        // so two instruments never share a column.
        QCOMPARE(columns.at(3), titles.first() + QStringLiteral(" (Hall)"));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("DataMoxB")), qint64(40));
        // Importing creates one Parameters row per channel for the instrument, each with unit
        // None.
        QCOMPARE(testdb::column(appDb(), "SELECT count(*) FROM Parameters WHERE unit = 'None' AND idDevices = "
                                             + QString::number(hall)),
                 QStringList{QString::number(titles.size())});

        // The second instrument recorded at the same half-seconds, and on.
        QVERIFY(import(file(QStringLiteral("yard.CSV"), moxbcsv::file(60)), MoxB, yard));
        // Rows are keyed by date and time, so Yard's 60 rows merge into Hall's 40 and add only 20.
        // The count is 60, not 100.
        QCOMPARE(testdb::count(appDb(), QStringLiteral("DataMoxB")), qint64(60));
        // Yard adds a full second set of channel columns beside Hall's.
        QCOMPARE(testdb::columns(appDb(), QStringLiteral("DataMoxB")).size(), 3 + 2 * titles.size());
        // Exactly the 40 shared times hold values of both instruments.
        QCOMPARE(testdb::column(appDb(), QStringLiteral("SELECT count(*) FROM DataMoxB WHERE \"%1 (Hall)\" IS NOT "
                                                        "NULL AND \"%1 (Yard)\" IS NOT NULL")
                                             .arg(titles.at(1))),
                 QStringList{"40"});
        QCOMPARE(testdb::column(appDb(), "SELECT min(id), max(id) FROM DataMoxB"), QStringList{"1"});

        // Importing the file again changes nothing.
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxB"));
        // Re-importing the same file must leave every column and cell as the dump recorded them.
        QVERIFY(import(path, MoxB, hall));
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxB")), before);
        // None of the three imports above may raise a prompt.
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    void moxaCsv()
    {
        QVERIFY(openDatabase(MoxA));
        // Both files come from the same generator with 30 rows, so their times coincide and the
        // shared table ends with 30 rows.
        QVERIFY(import(file(QStringLiteral("a.CSV"), moxacsv::file(30)), MoxA, hall));
        QVERIFY(import(file(QStringLiteral("b.csv"), moxacsv::file(30)), MoxA, yard));
        const QStringList columns = testdb::columns(appDb(), QStringLiteral("DataMoxA"));
        QVERIFY(columns.size() > 3);
        QCOMPARE(columns.filter(QStringLiteral(" (Hall)")).size(), columns.filter(QStringLiteral(" (Yard)")).size());
        // Every value column belongs to one of the two instruments, in equal numbers.
        QCOMPARE(columns.filter(QStringLiteral(" (Hall)")).size() * 2, columns.size() - 3);
        QCOMPARE(testdb::count(appDb(), QStringLiteral("DataMoxA")), qint64(30));
        // A MoxA import makes only its own table; DataMoxB is never created.
        QVERIFY(!testdb::tables(appDb()).contains(QStringLiteral("DataMoxB")));
    }

    void moxbArchive()
    {
        QVERIFY(openDatabase(MoxB));
        // An archive is imported through the same call as a CSV file; only the path differs.
        const QString path = dir.filePath(QStringLiteral("logger.SQLITE3"));
        {
            // The scope ends the QSqlDatabase handle before the connection is removed below, so no
            // copy of it is still in use.
            QSqlDatabase db = testdb::open(QStringLiteral("archive"), path);
            // testdb::exec returns the errors of the statements, so an empty list means the table
            // and both rows were written. The second row's AI2 is the integer 3 in a REAL column.
            QCOMPARE(testdb::exec(db, {"CREATE TABLE Data (id INTEGER PRIMARY KEY, date TEXT, time TEXT, AI1 REAL, "
                                       "AI2 REAL)",
                                       "INSERT INTO Data (date, time, AI1, AI2) VALUES ('2026-01-14', '03:30:36.500', "
                                       "1.5, NULL), ('2026-01-14', '03:30:37.000', 2.5, 3)"}),
                     QStringList());
        }
        Connections::remove(QStringLiteral("archive"));
        // CSV rows at the same times first: the archive's values win where it has one.
        QVERIFY(import(file(QStringLiteral("hall.csv"), moxbcsv::file(4)), MoxB, hall));
        // The archive's two times match the CSV's first two rows, so Yard's values land in those
        // rows and no row is added.
        QVERIFY(import(path, MoxB, yard));
        // Traced: 36.500 has AI1 1.5 and a NULL AI2, shown as -. 37.000 has 2.5, and 3 reads back
        // as 3.0 from the REAL column. The CSV's later two times get nothing from Yard.
        QCOMPARE(testdb::column(appDb(), "SELECT time || ' ' || coalesce(\"AI1 (Yard)\", '-') || ' ' || "
                                         "coalesce(\"AI2 (Yard)\", '-') FROM DataMoxB ORDER BY id"),
                 (QStringList{"03:30:36.500 1.5 -", "03:30:37.000 2.5 3.0", "03:30:37.500 - -", "03:30:38.000 - -"}));
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // Blocks (or channel names) in two letter cases would be one column of
    // the table: the file is refused by name, and nothing is stored.
    void moxaCaseTwinsRefused_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        // The two lines differ only in the case of the block field, so SQLite, whose column names
        // ignore case, would see one column.
        QTest::newRow("blocks") << QByteArray("2025-03-10,17:14:43,1,A,14500,Ch1,1.5\n"
                                              "2025-03-10,17:14:44,2,a,14500,Ch1,2.5\n")
                                << "blockA_value1_Ch1_14500_t1" << "blocka_value1_Ch1_14500_t1";
        QTest::newRow("channels") << QByteArray("2025-03-10,17:14:43,1,1,14500,Ch1,1.5\n"
                                                "2025-03-10,17:14:44,2,1,14500,CH1,2.5\n")
                                  << "block1_value1_CH1_14500_t1" << "block1_value1_Ch1_14500_t1";
    }
    void moxaCaseTwinsRefused()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        QVERIFY(openDatabase(MoxA));
        // Hall's import gives the table a state for the refused file to be compared against.
        QVERIFY(import(file(QStringLiteral("a.CSV"), moxacsv::file(5)), MoxA, hall));
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxA"));
        const QString refusal = QStringLiteral("The column %1 repeats the column %2 of the file: column names that "
                                               "differ only in letter case are one column.")
                                    .arg(later, earlier);
        // Counts the window's lines before the import, so mid(shown) sees only what this import
        // wrote.
        const int shown = windowConsoleLines().size();
        QVERIFY(!import(file(QStringLiteral("twins.CSV"), moxacsv::header() + lines), MoxA, yard));
        // The refusal is the one prompt raised and is worded exactly.
        QCOMPARE(prompts->messageTexts(), QStringList{refusal});
        QVERIFY(windowConsoleLines().mid(shown).contains(refusal));
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxA")), before);
        // Nothing of the refused file reaches Parameters either.
        QCOMPARE(testdb::column(appDb(), QStringLiteral("SELECT count(*) FROM Parameters WHERE idDevices = %1")
                                             .arg(yard)),
                 QStringList{"0"});
    }

    // Lines that cannot be read are skipped, each named (up to the readers'
    // cap), counted, and the file is not called imported whole.
    void moxaSkippedLinesTold_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("rows");
        // A line with a NUL byte inside its last value.
        const QByteArray nul = QByteArray("2025-03-10,17:14:44,2,1,14500,Ch1,2") + '\0' + QByteArray(".5\n");
        QTest::newRow("three kinds")
            << (QByteArray("2025-03-10,17:14:43,1,1,14500,Ch1,1.5\n") + nul
                + "2025-13-45,17:14:45,3,1,14500,Ch1,3.5\n"
                  "x,y\n"
                  "2025-03-10,17:14:46,4,1,14500,Ch1,4.5\n")
            << QStringList{"Line 3 was skipped: it holds a NUL byte.",
                           "Line 4 was skipped: its date and time \"2025-13-45 17:14:45\" cannot be read.",
                           "Line 5 was skipped: it has fewer than 4 fields.",
                           "Lines of the file that cannot be read, skipped: 3"}
            << 2;
        QByteArray many("2025-03-10,17:14:43,1,1,14500,Ch1,1.5\n");
        QStringList told;
        for (int i = 0; i < 150; ++i) {
            many += "2025-03-10,17:61:00,1,1,14500,Ch1,1.5\n";
            if (i < 100)
                told << QStringLiteral("Line %1 was skipped: its date and time \"2025-03-10 17:61:00\" cannot be "
                                       "read.")
                            .arg(i + 3);
        }
        told << "50 more skipped lines are not listed." << "Lines of the file that cannot be read, skipped: 150";
        QTest::newRow("past the cap") << many << told << 1;
    }
    void moxaSkippedLinesTold()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, told);
        QFETCH(int, rows);
        QVERIFY(openDatabase(MoxA));
        // Collects what the framework sends to its console while it lives; take() returns the
        // lines collected since the last take.
        consolespy::Lines console(g_framework);
        const int shown = windowConsoleLines().size();
        const QString path = file(QStringLiteral("damaged.CSV"), moxacsv::header() + lines);
        QVERIFY(import(path, MoxA, hall));
        // The reader tells the window; the import's verdict comes last.
        QCOMPARE(windowConsoleLines().mid(shown).filter(QStringLiteral("skipped")), told);
        const QStringList seen = console.take();
        QVERIFY(!seen.contains(QStringLiteral("The whole file was imported: ") + path));
        // The verdict is the import's last console line, and a file with skipped lines never gets
        // the whole-file verdict.
        QCOMPARE(seen.last(), QStringLiteral("The file was imported, but not whole: ") + path);
        QCOMPARE(testdb::count(appDb(), QStringLiteral("DataMoxA")), qint64(rows));
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // The table keeps one row per date and time: a value of the file that
    // differs from the one kept at its time is counted, and the file is not
    // called imported whole.
    void differingValuesTold()
    {
        QVERIFY(openDatabase(MoxB));
        // The trailing comma gives every line an empty last field, matching the recorder's layout.
        const QByteArray header("record,date,time,U1,U2,\n");
        consolespy::Lines console(g_framework);
        const QString first = file(QStringLiteral("first.csv"), header + "1,2026-01-14,00:00:00.000,1,5,\n");
        QVERIFY(import(first, MoxB, hall));
        // A clean first import is what later imports are measured against.
        QCOMPARE(console.take().last(), QStringLiteral("The whole file was imported: ") + first);

        // U1 = 9 where 1 is stored; U2 the same value; a new time.
        const QString second = file(QStringLiteral("second.csv"), header + "1,2026-01-14,00:00:00.000,9,5,\n"
                                                                           "2,2026-01-14,00:00:01.000,2,6,\n");
        // Traced: U1 9 differs from the stored 1 and counts once; U2 5 equals the stored value and
        // is not counted; 00:00:01 becomes a new row.
        QVERIFY(import(second, MoxB, hall));
        QStringList lines = console.take();
        QVERIFY(lines.contains(QStringLiteral("Values of the file not written, as the table already holds other values "
                                              "at their date and time: 1")));
        QCOMPARE(lines.last(), QStringLiteral("The file was imported, but not whole: ") + second);
        // The stored U1 of 1 is kept over the file's 9.
        QCOMPARE(testdb::column(appDb(), "SELECT \"U1 (Hall)\" FROM DataMoxB ORDER BY id"), (QStringList{"1", "2"}));

        // One time twice in a file, for an instrument the table holds no
        // value of: the later value is kept and the earlier one counted in
        // words of its own; a blank is no value and replaces none.
        const QString twice = file(QStringLiteral("twice.csv"), header + "1,2026-01-14,00:00:00.000,1,3,\n"
                                                                         "2,2026-01-14,00:00:00.000,7,,\n");
        QVERIFY(import(twice, MoxB, yard));
        lines = console.take();
        QVERIFY(lines.contains(QStringLiteral("Values of the file not written, as a later row of the file holds "
                                              "another value at the same date and time: 1")));
        // Yard has no stored values, so nothing may be counted as differing from the table.
        QVERIFY(lines.filter(QStringLiteral("already holds")).isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("The file was imported, but not whole: ") + twice);
        // U1 takes the later 7; U2 keeps 3 because the later row's blank is no value.
        QCOMPARE(testdb::column(appDb(), "SELECT \"U1 (Yard)\" || '|' || \"U2 (Yard)\" FROM DataMoxB WHERE \"time\" = "
                                         "'00:00:00.000'"),
                 QStringList{"7|3"});

        // Both at once, each counted apart: U1 at 00:00:00 differs from the
        // stored 1; 00:00:05 is in the file twice.
        const QString both = file(QStringLiteral("both.csv"), header + "1,2026-01-14,00:00:00.000,4,5,\n"
                                                                       "2,2026-01-14,00:00:05.000,3,,\n"
                                                                       "3,2026-01-14,00:00:05.000,8,,\n");
        // U1 4 against the stored 1 counts as differing (U2 5 matches). At 00:00:05, U1 3 then 8
        // counts once as repeated, and the blanks count nothing.
        QVERIFY(import(both, MoxB, hall));
        lines = console.take();
        QVERIFY(lines.contains(QStringLiteral("Values of the file not written, as the table already holds other values "
                                              "at their date and time: 1")));
        QVERIFY(lines.contains(QStringLiteral("Values of the file not written, as a later row of the file holds "
                                              "another value at the same date and time: 1")));
        QCOMPARE(lines.last(), QStringLiteral("The file was imported, but not whole: ") + both);

        // The same line twice loses nothing.
        const QString same = file(QStringLiteral("same.csv"), header + "1,2026-01-14,00:00:09.000,6,6,\n"
                                                                       "1,2026-01-14,00:00:09.000,6,6,\n");
        // Two identical lines at one time hold no other value, so the file is whole.
        QVERIFY(import(same, MoxB, hall));
        lines = console.take();
        QVERIFY(lines.filter(QStringLiteral("not written")).isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("The whole file was imported: ") + same);

        // The first file again: every value is the one stored.
        QVERIFY(import(first, MoxB, hall));
        lines = console.take();
        QVERIFY(lines.filter(QStringLiteral("not written")).isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("The whole file was imported: ") + first);
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // A failure in the merge is said, marks the import failed, and leaves the
    // stored table as it was.
    void failureReported()
    {
        QVERIFY(openDatabase(MoxB));
        QVERIFY(import(file(QStringLiteral("hall.csv"), moxbcsv::file(10)), MoxB, hall));
        // Any UPDATE of DataMoxB now aborts. Yard's file has the stored times, and the expected
        // failure below shows its merge reaches the trigger.
        QCOMPARE(testdb::exec(appDb(), {"CREATE TRIGGER injected BEFORE UPDATE ON DataMoxB BEGIN SELECT "
                                        "RAISE(ABORT, 'injected'); END"}),
                 QStringList());
        // Snapshots of the table and of Parameters, to show the failed import left both unchanged.
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxB"));
        const QStringList parameters = testdb::column(appDb(), QStringLiteral("SELECT * FROM Parameters"));
        QVERIFY(!import(file(QStringLiteral("yard.csv"), moxbcsv::file(10)), MoxB, yard));
        // The failure is reported as exactly one prompt with this generic text.
        QCOMPARE(prompts->messageTexts(), QStringList{"An error occurred during database import."});
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxB")), before);
        QCOMPARE(testdb::column(appDb(), QStringLiteral("SELECT * FROM Parameters")), parameters);
    }

    // Cancelling once the file is read stops the merge and keeps the table.
    void cancelDuringMerge()
    {
        QVERIFY(openDatabase(MoxB));
        QVERIFY(import(file(QStringLiteral("hall.csv"), moxbcsv::file(10)), MoxB, hall));
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxB"));
        QStringList console;
        // The direct connection runs the lambda during the import itself; it captures console by
        // reference, so it is disconnected before console goes out of scope.
        const QMetaObject::Connection lines = connect(
            g_framework, &Framework::consoleMessage, this, [&console](const QString &msg, int) { console << msg; },
            Qt::DirectConnection);
        // Called synchronously from within the import each time progress is reported. From 50
        // percent on, every report calls cancelDataImport again, so the cancel lands while the
        // merge is still running.
        const QMetaObject::Connection cancel = connect(
            g_framework, &Framework::progressValueChanged, this,
            [](int percent) {
                if (percent >= 50)
                    g_framework->cancelDataImport();
            },
            Qt::DirectConnection);
        QVERIFY(!import(file(QStringLiteral("yard.csv"), moxbcsv::file(20)), MoxB, yard));
        // Disconnected right away so the cancel cannot reach imports in later tests.
        disconnect(cancel);
        disconnect(lines);
        QVERIFY(console.contains(QStringLiteral("Data import was canceled.")));
        // A cancel is told on the console only and raises no prompt.
        QVERIFY(prompts->messageTexts().isEmpty());
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxB")), before);
        // A cancelled import adds no Parameters rows for Yard.
        QCOMPARE(testdb::column(appDb(), QStringLiteral("SELECT count(*) FROM Parameters WHERE idDevices = %1")
                                             .arg(yard)),
                 QStringList{"0"});
    }
};

QUORLOG_TEST_MAIN(TestImportRecorder)
#include "tst_importrecorder.moc"
