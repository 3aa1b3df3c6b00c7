// Recorder data files damaged as real archives get damaged (cut by a power
// loss or fetched while the recorder still wrote them, padded with NUL
// bytes, a field lost or doubled, two files joined, a lone CR as line end)
// imported through Framework::importData into a new application database:
// the table holds exactly the whole records of the file with their values,
// no parameter comes from a title or a register, and the last console word
// says whether the file went in whole.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "tables/MyAbstractTableModel.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>

namespace {

// Builds damaged recorder files byte by byte from the support writers' records, writes each one to
// its own file in a temporary directory, imports it into a newly opened database, and compares the
// table, the Parameters list, the console and the message boxes with what the kept records alone
// predict. The expected side comes from moxbExpected and moxaExpected, which are fed the very
// records a case keeps and return the same text form that moxbStored and moxaStored read back, so
// rows are compared cell by cell. Each import case must call openDatabase before import, because
// openDatabase discards the console lines and prompt calls that checkOutcome later inspects.
// Further tests import a file twice, import the bundled examples, open files as sessions and check
// the Polish translations.
const QString kDataCon = QStringLiteral("Data_con");
// Used twice: as the instrument name when a database is opened, and as the " (Site)" suffix that
// moxaExpected puts on each DataMoxA column name.
const QString kInstrument = QStringLiteral("Site");
// The %1 in kWhole, kNotWhole and the "holds no record" texts is filled by checkOutcome with the
// path in native separators, so the expected line matches the console on any platform.
const QString kWhole = QStringLiteral("The whole file was imported: %1");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: %1");
const QString kCut = QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).");
// For kRepeated and kNoNumber, %1 is a count of values: 1 for one changed cell, 5 for the five
// replaced cells further down.
const QString kRepeated = QStringLiteral("Values of the file not written, as a later row of the file holds another "
                                         "value at the same date and time: %1");
const QString kNoNumber = QStringLiteral("Values of the file that cannot be read, stored as written: %1");
// Appended after the data to model padding, and used alone as the "NUL bytes only" file.
const QByteArray kNuls(4096, '\0');

// The cases search the writers' output for date and time text taken from these starts, such as
// "2026-01-14" or "17:14:46". If a start changes, those searches find nothing.
const QDateTime kMoxBStart(QDate(2026, 1, 14), QTime(3, 30, 36, 500), Qt::UTC);
const QDateTime kMoxAStart(QDate(2025, 3, 10), QTime(17, 14, 43), Qt::UTC);

// Strips every trailing CR and LF, not just one: "1,a\r\n" becomes "1,a". It takes away a line end
// so a case can add a lone CR, and it lets the expected functions split fields without the end.
QByteArray withoutEnd(const QByteArray &line)
{
    QByteArray out = line;
    while (out.endsWith('\n') || out.endsWith('\r'))
        out.chop(1);
    return out;
}

// A line cut after the first `keep` bytes of `from` (where `from` first
// occurs in it).
QByteArray cutAfter(const QByteArray &line, const QByteArray &from, int keep)
{
    // With keep 3 and from ",1004,", the line keeps ",10" and so ends inside 1004. With keep 6 it
    // ends right after the comma that follows 1004. If from is absent, the literal "no such text"
    // comes back instead of a cut line, and the case's expected rows stop matching.
    const int at = line.indexOf(from);
    return at < 0 ? QByteArray("no such text") : line.left(at + keep);
}

QByteArray replaced(QByteArray line, const QByteArray &what, const QByteArray &with)
{
    // Only the first occurrence is replaced. For example, replaced(moxb(3), "3,", "5,") changes
    // the leading record number, because a record starts with its number (moxbExpected relies on
    // this too). Absent text gives the same "no such text" line.
    const int at = line.indexOf(what);
    return at < 0 ? QByteArray("no such text") : line.replace(at, what.size(), with);
}

QByteArray moxb(int n)
{
    return moxbcsv::record(n, kMoxBStart);
}

// Both ranges are inclusive. moxb numbers records from 1 and moxa numbers lines from 0, so
// moxbRecords(1, 3) and moxaLines(0, 2) each give three lines in file order.
QByteArray moxbRecords(int first, int last)
{
    QByteArray out;
    for (int n = first; n <= last; ++n)
        out += moxb(n);
    return out;
}

QByteArray moxa(int n)
{
    return moxacsv::line(n, kMoxAStart);
}

QByteArray moxaLines(int first, int last)
{
    QByteArray out;
    for (int n = first; n <= last; ++n)
        out += moxa(n);
    return out;
}

// A list keeps each record apart, so the expected functions can parse them one by one while the
// file itself is built from joined bytes.
QByteArrayList moxbList(std::initializer_list<int> numbers)
{
    QByteArrayList out;
    for (int n : numbers)
        out << moxb(n);
    return out;
}

QByteArrayList moxaList(std::initializer_list<int> numbers)
{
    QByteArrayList out;
    for (int n : numbers)
        out << moxa(n);
    return out;
}

// DataMoxB as it holds the whole records: date, time and the 60 channel
// cells in header order, an empty field stored as one blank.
QStringList moxbExpected(const QByteArrayList &records)
{
    QStringList rows;
    for (const QByteArray &record : records) {
        // A record splits into 64 fields: number, date, time, 60 cells and the empty field after
        // the final comma. This matches the "the header 64" count. Dropping the first and last
        // fields leaves 62.
        QStringList fields = QString::fromUtf8(withoutEnd(record)).split(QLatin1Char(','));
        fields.removeFirst(); // the record number
        fields.removeLast();  // after the final comma
        // An empty cell becomes the single blank the table stores. A cell of two blanks is not
        // empty and stays as written.
        for (QString &f : fields)
            if (f.isEmpty())
                f = QStringLiteral(" ");
        rows << fields.join(QLatin1Char('|'));
    }
    // The date and time lead each row, so string order lines up with moxbStored's ORDER BY date,
    // time. Dropping the number also makes a renumbered copy of a record give the same row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// DataMoxA as it holds the whole lines (one-second steps, one segment):
// "date time|column=value" for each group with a value, columns by name.
QStringList moxaExpected(const QByteArrayList &lines, QStringList *parameters)
{
    // Keyed by "date time" in a QMap, lines at one time merge into one row and come out in text
    // order. A later line's insert overwrites an earlier value in the same column, so the later
    // value wins.
    QMap<QString, QMap<QString, QString>> byTime;
    for (const QByteArray &line : lines) {
        const QStringList f = QString::fromUtf8(withoutEnd(line)).split(QLatin1Char(','));
        QMap<QString, QString> &cells = byTime[f.at(0) + QLatin1Char(' ') + f.at(1)];
        // Field 3 is the block, and groups of three start at index 3k+1, the last field of each
        // group being the value. The loop runs while the value index exists: 22 fields give k = 1
        // to 6, with values at 6, 9, …, 21.
        for (int k = 1; 3 * k + 3 < f.size(); ++k) {
            // A group whose value is empty or blank makes neither a cell nor a parameter, just as
            // moxaStored leaves out cells of one blank.
            if (f.at(3 * k + 3).trimmed().isEmpty())
                continue;
            // The name takes the block, the group number k, and then the group's second and first
            // fields, in that order.
            const QString column = QStringLiteral("block%1_value%2_%3_%4_t1").arg(f.at(3)).arg(k).arg(f.at(3 * k + 2), f.at(3 * k + 1));
            // The cell key carries the " (Site)" suffix of the stored column, while the parameter
            // list keeps the bare name.
            cells.insert(column + QStringLiteral(" (") + kInstrument + QLatin1Char(')'), f.at(3 * k + 3));
            // A name seen on several lines is listed once.
            if (parameters && !parameters->contains(column))
                *parameters << column;
        }
    }
    QStringList rows;
    for (auto it = byTime.cbegin(); it != byTime.cend(); ++it) {
        QStringList cells{it.key()};
        for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
            cells << c.key() + QLatin1Char('=') + c.value();
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorted so the list compares with parameters(), which sorts by name in SQL.
    if (parameters)
        parameters->sort();
    return rows;
}

} // namespace

// One Framework with its main window serves every test. Each row opens its own new database and
// file under dir, and the console spy and scripted prompts collect what the framework says in
// between.
class TestDamagedRecorderFiles : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    // Read through take(). The tests use it both to discard earlier lines and to fetch the lines
    // of one import.
    consolespy::Lines *console = nullptr;
    QTemporaryDir dir;
    // openDatabase and file both raise it before use, so the names they make never repeat during a
    // run.
    int serial = 0;

    // The tables and Parameters are read through the connection named Data_con.
    QSqlDatabase appDb() { return Connections::database(kDataCon); }

    int openDatabase(avaibleDevices_t type)
    {
        // Opens a new database file of the given device type for kInstrument. Each case requires
        // the returned id to be above 0.
        const int id = openNewDatabase(dir.filePath(QStringLiteral("damaged%1.qdb").arg(++serial)), type, kInstrument);
        // Discarding what opening printed or prompted keeps it out of checkOutcome, which looks
        // only at the import.
        console->take();
        prompts->calls.clear();
        return id;
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        // The serial prefix lets several cases reuse one name such as "10171443.CSV" without
        // sharing a file.
        return testdb::writeFile(dir.filePath(QStringLiteral("%1_%2").arg(++serial).arg(name)), bytes);
    }

    bool import(const QString &path, avaibleDevices_t type, int id)
    {
        // settle() runs after importData and before the answer is returned, so the console and
        // tables are read only after it.
        const bool ok = g_framework->importData(path, QStringLiteral("1/1"), type, id, QStringLiteral("data"));
        settle();
        return ok;
    }

    // The rows of DataMoxB after id, cells joined, in date and time order.
    QStringList moxbStored()
    {
        QStringList rows;
        QSqlQuery q(appDb());
        // Rows that share a date and time are kept in id order.
        if (!q.exec(QStringLiteral("SELECT * FROM DataMoxB ORDER BY \"date\", \"time\", id")))
            return rows;
        while (q.next()) {
            QStringList cells;
            // Column 0 is skipped. NULL is shown as "<null>", which no expected row holds, so a
            // NULL cell fails the comparison instead of passing as a blank.
            for (int i = 1; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The rows of DataMoxA as "date time|column=value" for the cells that
    // hold more than a blank.
    QStringList moxaStored()
    {
        QStringList rows;
        QSqlQuery q(appDb());
        if (!q.exec(QStringLiteral("SELECT * FROM DataMoxA ORDER BY \"date\", \"time\", id")))
            return rows;
        while (q.next()) {
            const QSqlRecord r = q.record();
            // A QMap orders the cells by column name, the same order moxaExpected produces.
            QMap<QString, QString> cells;
            for (int i = 0; i < r.count(); ++i) {
                const QString name = r.fieldName(i);
                // id, date and time are left out of the cells because the date and time already
                // lead the row.
                if (name == QLatin1String("id") || name == QLatin1String("date") || name == QLatin1String("time"))
                    continue;
                if (q.isNull(i))
                    cells.insert(name, QStringLiteral("<null>"));
                else if (q.value(i).toString() != QLatin1String(" "))
                    cells.insert(name, q.value(i).toString());
            }
            QStringList row{q.value(QStringLiteral("date")).toString() + QLatin1Char(' ')
                            + q.value(QStringLiteral("time")).toString()};
            for (auto c = cells.cbegin(); c != cells.cend(); ++c)
                row << c.key() + QLatin1Char('=') + c.value();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    QStringList parameters(int id)
    {
        // The parameter names of this database id, sorted by SQL.
        return testdb::column(appDb(), QStringLiteral("SELECT name FROM Parameters WHERE idDevices = %1 ORDER BY name")
                                           .arg(id));
    }

    // The last console word, the line that must be among the others, and
    // what importData answered.
    void checkOutcome(const QString &path, bool ok, bool result, const QString &last, const QString &told)
    {
        // Holds every console line since openDatabase discarded the earlier ones.
        const QStringList seen = console->take();
        const QString native = QDir::toNativeSeparators(path);
        QVERIFY2(!seen.isEmpty(), "nothing on the console");
        // The last line must be the outcome text with the file path filled in.
        QCOMPARE(seen.last(), last.arg(native));
        // An empty told asks for no particular line.
        if (!told.isEmpty())
            QVERIFY2(seen.contains(told), qPrintable(seen.join(QLatin1Char('\n'))));
        // importData's bool must match the case's result column.
        QCOMPARE(ok, result);
        // The database is never blamed for the file.
        QVERIFY2(!seen.contains(QStringLiteral("An error occurred during database import.")),
                 qPrintable(seen.join(QLatin1Char('\n'))));
        // A file that fails is refused in a box in the same words; one that
        // goes in needs no box.
        QCOMPARE(prompts->messageTexts(), result ? QStringList() : QStringList{last.arg(native)});
    }

private slots:
    void initTestCase()
    {
        // g_framework is global, and the one main window made here stays for all tests.
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
        // The spy is attached to the framework, whose console lines it records.
        console = new consolespy::Lines(g_framework);
    }
    void cleanupTestCase()
    {
        // Closes whatever file the last row left open.
        g_framework->closeOpenedFile();
        delete console;
        delete prompts;
    }
    void init()
    {
        // init runs before every data row, so each row starts with no open file, no pending
        // console lines and no recorded prompt calls.
        g_framework->closeOpenedFile();
        settle();
        console->take();
        prompts->calls.clear();
    }

    void moxbData_data();
    void moxbData();
    void moxaData_data();
    void moxaData();
    void cutThenComplete_data();
    void cutThenComplete();
    void shippedExamplesWhole_data();
    void shippedExamplesWhole();
    void openedAsSession_data();
    void openedAsSession();
    void textsInPolish();
};

// The columns every family's table of cases has.
static void outcomeColumns()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("records"); // the whole records the table must hold, nothing else
    QTest::addColumn<bool>("result");            // importData
    QTest::addColumn<QString>("last");           // the last console word, %1 the file
    QTest::addColumn<QString>("told");           // a console line among the others; empty: none asked
}

void TestDamagedRecorderFiles::moxbData_data()
{
    outcomeColumns();
    const QByteArray h = moxbcsv::header();
    const QByteArray three = h + moxbRecords(1, 3);
    // Record 4 carries the totalizers: 1004 is its first value.
    const QByteArray cutNumber = cutAfter(moxb(4), ",1004,", 3);
    // Keeps "03:30:3", so the record ends inside the seconds.
    const QByteArray cutTime = cutAfter(moxb(4), "03:30:38", 7);
    // %1 is the line number and %2 is the reason.
    const QString skipped = QStringLiteral("Line %1 was skipped: %2.");

    QTest::newRow("whole") << h + moxbRecords(1, 4) << moxbList({1, 2, 3, 4}) << true << kWhole << QString();
    QTest::newRow("cut inside a number") << three + cutNumber << moxbList({1, 2, 3}) << true << kNotWhole
                                         << kCut.arg(5);
    QTest::newRow("cut inside the time") << three + cutTime << moxbList({1, 2, 3}) << true << kNotWhole << kCut.arg(5);
    QTest::newRow("cut, then NUL padding") << three + cutNumber + kNuls << moxbList({1, 2, 3}) << true << kNotWhole
                                           << kCut.arg(5);
    // NUL padding after a whole last record is not damage, so the import counts as whole.
    QTest::newRow("whole, then NUL padding") << h + moxbRecords(1, 4) + kNuls << moxbList({1, 2, 3, 4}) << true
                                             << kWhole << QString();
    // Reading ends at the NUL: the record it cuts is not made, and what
    // follows is not read.
    QTest::newRow("NUL inside a value")
        << h + moxbRecords(1, 2) + replaced(moxb(3), ".", QByteArray(1, '\0')) + moxb(4) << moxbList({1, 2}) << true
        << kNotWhole << QStringLiteral("Reading stopped at a NUL byte in line 4; the rest of the file was not read.");
    QTest::newRow("a field too many") << h + moxb(1) + replaced(moxb(2), ",,", ",0,,") + moxbRecords(3, 4)
                                      << moxbList({1, 3, 4}) << true << kNotWhole
                                      << skipped.arg(3).arg(QStringLiteral("it has 65 fields, the header 64"));
    QTest::newRow("a field too few") << h + moxbRecords(1, 2) + replaced(moxb(3), ",0,", ",") + moxb(4)
                                     << moxbList({1, 2, 4}) << true << kNotWhole
                                     << skipped.arg(4).arg(QStringLiteral("it has 63 fields, the header 64"));
    QTest::newRow("a repeated header") << h + moxbRecords(1, 2) + h + moxbRecords(3, 4) << moxbList({1, 2, 3, 4})
                                       << true << kNotWhole
                                       << skipped.arg(4).arg(QStringLiteral("its date and time \"date time\" cannot be "
                                                                            "read"));
    QTest::newRow("an impossible date") << h + moxb(1) + replaced(moxb(2), "2026-01-14", "2026-13-45")
                                                + moxbRecords(3, 4)
                                        << moxbList({1, 3, 4}) << true << kNotWhole
                                        << skipped.arg(3).arg(QStringLiteral(
                                               "its date and time \"2026-13-45 03:30:37.000\" cannot be read"));
    // Record 2 ends in a lone CR instead of CRLF and still counts as a whole record.
    QTest::newRow("a lone CR") << h + moxb(1) + withoutEnd(moxb(2)) + '\r' + moxbRecords(3, 4)
                               << moxbList({1, 2, 3, 4}) << true << kWhole << QString();
    QByteArray crOnly = h + moxbRecords(1, 4);
    // Every CRLF becomes a lone CR, including the header's.
    crOnly.replace("\r\n", "\r");
    QTest::newRow("CR line ends only") << crOnly << moxbList({1, 2, 3, 4}) << true << kWhole << QString();
    // Record 5 repeats the time of record 3 with another first value.
    const QByteArray again = replaced(replaced(moxb(3), "3,", "5,"), ",282.", ",292.");
    // The later record takes record 3's place in the table, and the one value it displaced is
    // counted as 1.
    QTest::newRow("a repeated time with another value")
        << h + moxbRecords(1, 4) + again << QByteArrayList{moxb(1), moxb(2), again, moxb(4)} << true << kNotWhole
        << kRepeated.arg(1);
    // A renumbered copy of record 3 with equal values adds no row and no count, so the table still
    // holds four rows.
    QTest::newRow("a repeated time with equal values")
        << h + moxbRecords(1, 4) + replaced(moxb(3), "3,", "5,") << moxbList({1, 2, 3, 4}) << true << kWhole
        << QString();
    // Ends right after the comma that follows 1004. A line without a line end is still cut, even
    // at a separator.
    QTest::newRow("cut right after a separator") << three + cutAfter(moxb(4), ",1004,", 6) << moxbList({1, 2, 3})
                                                 << true << kNotWhole << kCut.arg(5);
    // Record 4 ends in a lone CR before the padding, so it counts as ended and the file is whole.
    QTest::newRow("a lone CR, then NUL padding") << h + moxbRecords(1, 3) + withoutEnd(moxb(4)) + '\r' + kNuls
                                                 << moxbList({1, 2, 3, 4}) << true << kWhole << QString();
    // A value cell that SQLite does not read whole as a finite number is
    // stored as written and counted; blanks around a number are none.
    const QByteArray letter = replaced(moxb(3), ",282.039,", ",282.0l9,");
    // The table keeps "282.0l9" as written, and one value is counted.
    QTest::newRow("a digit turned letter") << h + moxbRecords(1, 2) + letter + moxb(4)
                                           << QByteArrayList{moxb(1), moxb(2), letter, moxb(4)} << true << kNotWhole
                                           << kNoNumber.arg(1);
    QByteArray noNumbers = moxb(1);
    const QList<QPair<QByteArray, QByteArray>> cells{
        {"280.013", "NaN"}, {"280.513", "inf"}, {"281.013", "0x10"}, {"281.513", "1.2.3"}, {"282.013", "1e400"}};
    // The commas on both sides make only a whole cell match, not part of a longer number.
    for (const auto &cell : cells)
        noNumbers = replaced(noNumbers, ',' + cell.first + ',', ',' + cell.second + ',');
    // Five cells are replaced, giving a count of 5. Each is stored as written, as the expected row
    // built from noNumbers demands.
    QTest::newRow("cells of no finite number") << h + noNumbers + moxb(2) << QByteArrayList{noNumbers, moxb(2)}
                                               << true << kNotWhole << kNoNumber.arg(5);
    // One cell gets blanks around its number and another becomes two blanks. The expected row
    // keeps both texts as written, and the file still counts as whole.
    const QByteArray blanks = replaced(replaced(moxb(1), ",280.013,", ", 280.013 ,"), ",280.513,", ",  ,");
    QTest::newRow("blanks around a number, a blank cell") << h + blanks + moxb(2) << QByteArrayList{blanks, moxb(2)}
                                                          << true << kWhole << QString();
    QTest::newRow("a record of its number alone")
        << h + moxb(1) + "2" + QByteArray(63, ',') + "\r\n" + moxbRecords(3, 4) << moxbList({1, 3, 4}) << true
        << kNotWhole << skipped.arg(3).arg(QStringLiteral("its date and time \" \" cannot be read"));
    // The header is cut after "AI2" and runs into NULs and then "x". importData answers true, yet
    // nothing is stored.
    QTest::newRow("a header cut, NUL inside it")
        << cutAfter(h, "AI2", 3) + kNuls + "x\r\n" << QByteArrayList() << true
        << QStringLiteral("The file %1 holds no record: none of its lines could be read.") << QString();
    // For a false answer, checkOutcome also expects a message box in the same words.
    QTest::newRow("empty") << QByteArray() << QByteArrayList() << false
                           << QStringLiteral("The file %1 holds no record: it is empty.") << QString();
    QTest::newRow("NUL bytes only") << kNuls << QByteArrayList() << false
                                    << QStringLiteral("The file %1 holds no record: it holds only NUL bytes.")
                                    << QString();
    // For MoxB a header-only file answers true, so no box is expected, unlike the MoxA case below.
    QTest::newRow("header only") << h << QByteArrayList() << true
                                 << QStringLiteral("The file %1 holds no record: it holds only its header line.")
                                 << QString();
    QTest::newRow("header, then a cut record")
        << h + cutNumber << QByteArrayList() << true
        << QStringLiteral("The file %1 holds no record: none of its lines could be read.") << kCut.arg(2);
}

void TestDamagedRecorderFiles::moxbData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, records);
    QFETCH(bool, result);
    QFETCH(QString, last);
    QFETCH(QString, told);
    const int id = openDatabase(MoxB);
    QVERIFY(id > 0);
    const QString path = file(QStringLiteral("damaged.MoxBArch.csv"), bytes);

    const bool ok = import(path, MoxB, id);
    checkOutcome(path, ok, result, last, told);
    QCOMPARE(moxbStored(), moxbExpected(records));
    // Parameters are exactly the channel titles when any record is kept, and none otherwise.
    QCOMPARE(parameters(id), records.isEmpty() ? QStringList() : [] {
        QStringList titles = moxbcsv::channelTitles();
        titles.sort();
        return titles;
    }());
}

void TestDamagedRecorderFiles::moxaData_data()
{
    outcomeColumns();
    const QByteArray h = moxacsv::header();
    const QByteArray three = h + moxaLines(0, 2);
    // Keeps "3.15", which ends inside the number.
    const QByteArray cutNumber = cutAfter(moxa(3), "3.150412", 4);
    // Keeps "17:14:4", which ends inside the seconds.
    const QByteArray cutTime = cutAfter(moxa(3), "17:14:46", 7);
    const QString skipped = QStringLiteral("Line %1 was skipped: %2.");

    QTest::newRow("whole") << h + moxaLines(0, 3) << moxaList({0, 1, 2, 3}) << true << kWhole << QString();
    QTest::newRow("cut inside a number") << three + cutNumber << moxaList({0, 1, 2}) << true << kNotWhole
                                         << kCut.arg(5);
    QTest::newRow("cut inside the time") << three + cutTime << moxaList({0, 1, 2}) << true << kNotWhole << kCut.arg(5);
    QTest::newRow("cut, then NUL padding") << three + cutNumber + kNuls << moxaList({0, 1, 2}) << true << kNotWhole
                                           << kCut.arg(5);
    QTest::newRow("whole, then NUL padding") << h + moxaLines(0, 3) + kNuls << moxaList({0, 1, 2, 3}) << true
                                             << kWhole << QString();
    QTest::newRow("NUL inside a value") << h + moxa(0) + replaced(moxa(1), "E+01", QByteArray("E\0+01", 5))
                                                + moxaLines(2, 3)
                                        << moxaList({0, 2, 3}) << true << kNotWhole
                                        << skipped.arg(3).arg(QStringLiteral("it holds a NUL byte"));
    QTest::newRow("a field too many") << h + moxa(0) + replaced(moxa(1), ",Ch2,", ",Ch2,,") + moxaLines(2, 3)
                                      << moxaList({0, 2, 3}) << true << kNotWhole
                                      << skipped.arg(3).arg(QStringLiteral(
                                             "its 23 fields do not form whole groups of register, name and value"));
    QTest::newRow("a field too few") << h + moxaLines(0, 1) + replaced(moxa(2), ",14502,", ",") + moxa(3)
                                     << moxaList({0, 1, 3}) << true << kNotWhole
                                     << skipped.arg(4).arg(QStringLiteral(
                                            "its 21 fields do not form whole groups of register, name and value"));
    QTest::newRow("a repeated header") << h + moxaLines(0, 1) + h + moxaLines(2, 3) << moxaList({0, 1, 2, 3}) << true
                                       << kNotWhole
                                       << skipped.arg(4).arg(QStringLiteral(
                                              "its date and time \"date time\" cannot be read"));
    QTest::newRow("an impossible date") << h + moxa(0) + replaced(moxa(1), "2025-03-10", "2025-13-45")
                                                + moxaLines(2, 3)
                                        << moxaList({0, 2, 3}) << true << kNotWhole
                                        << skipped.arg(3).arg(QStringLiteral(
                                               "its date and time \"2025-13-45 17:14:44\" cannot be read"));
    QTest::newRow("a lone CR") << h + moxa(0) + withoutEnd(moxa(1)) + '\r' + moxaLines(2, 3)
                               << moxaList({0, 1, 2, 3}) << true << kWhole << QString();
    QByteArray crOnly = h + moxaLines(0, 3);
    crOnly.replace("\r\n", "\r");
    QTest::newRow("CR line ends only") << crOnly << moxaList({0, 1, 2, 3}) << true << kWhole << QString();
    // A line at the time of line 2 with another Ch1 value: the later wins,
    // the earlier is lost and counted.
    const QByteArray again = replaced(moxa(2), "Ch1,0.000000E+00", "Ch1,5.000000E+00");
    // moxaExpected merges again with the row at its time, so the expected row holds the changed
    // Ch1 value and one displaced value is counted.
    QTest::newRow("a repeated time with another value")
        << h + moxaLines(0, 2) + again + moxa(3) << QByteArrayList{moxa(0), moxa(1), again, moxa(3)} << true
        << kNotWhole << kRepeated.arg(1);
    // moxa(2) appears twice with equal values, giving one row, no count and a whole file.
    QTest::newRow("a repeated time with equal values")
        << h + moxaLines(0, 2) + moxa(2) + moxa(3) << moxaList({0, 1, 2, 3}) << true << kWhole << QString();
    const QByteArray letter = replaced(moxa(1), "3.148412E+01", "3.14l412E+01");
    // The letter-bearing value is stored as written and counted once.
    QTest::newRow("a digit turned letter") << h + moxa(0) + letter + moxaLines(2, 3)
                                           << QByteArrayList{moxa(0), letter, moxa(2), moxa(3)} << true << kNotWhole
                                           << kNoNumber.arg(1);
    const QByteArray noNumbers = replaced(
        replaced(replaced(moxa(1), "Ch1,0.000000E+00", "Ch1,NaN"), "Ch2,0.000000E+00", "Ch2,1e400"),
        "Ch3,0.000000E+00", "Ch3,0x10");
    // Three values are replaced, giving a count of 3.
    QTest::newRow("values of no finite number") << h + moxa(0) + noNumbers << QByteArrayList{moxa(0), noNumbers}
                                                << true << kNotWhole << kNoNumber.arg(3);
    const QByteArray blanks = replaced(moxa(1), "Ch1,0.000000E+00", "Ch1, 0.000000E+00 ");
    // The value is stored with its blanks, as moxaExpected inserts it untrimmed, and the file
    // still counts as whole.
    QTest::newRow("blanks around a number") << h + moxa(0) + blanks << QByteArrayList{moxa(0), blanks} << true
                                            << kWhole << QString();
    // Two empty lines and a line whose groups are all empty are not damage. The empty line makes
    // no row, as its time is absent from the expected list.
    QTest::newRow("empty groups and empty lines") << h + moxa(0) + "\r\n\r\n" + moxa(1)
                                                         + "2025-03-10,17:14:45,1741626885,1,,,,,,,,,,,,,,,,,,\r\n"
                                                  << moxaList({0, 1}) << true << kWhole << QString();
    // Keeps ",Ch1,", which ends right after a separator.
    QTest::newRow("cut right after a separator") << three + cutAfter(moxa(3), ",Ch1,", 5) << moxaList({0, 1, 2})
                                                 << true << kNotWhole << kCut.arg(5);
    QTest::newRow("a lone CR, then NUL padding") << h + moxaLines(0, 2) + withoutEnd(moxa(3)) + '\r' + kNuls
                                                 << moxaList({0, 1, 2, 3}) << true << kWhole << QString();
    QTest::newRow("a last line of one separator") << h + moxaLines(0, 3) + "," << moxaList({0, 1, 2, 3}) << true
                                                  << kNotWhole << kCut.arg(6);
    QTest::newRow("empty") << QByteArray() << QByteArrayList() << false
                           << QStringLiteral("The file %1 holds no record: it is empty.") << QString();
    QTest::newRow("NUL bytes only") << kNuls << QByteArrayList() << false
                                    << QStringLiteral("The file %1 holds no record: it holds only NUL bytes.")
                                    << QString();
    // Unlike MoxB, a MoxA file of only its header answers false, so a box is expected.
    QTest::newRow("header only") << h << QByteArrayList() << false
                                 << QStringLiteral("The file %1 holds no record: it holds only its header line.")
                                 << QString();
    QTest::newRow("header, then a cut line")
        << h + cutNumber << QByteArrayList() << false
        << QStringLiteral("The file %1 holds no record: none of its lines could be read.") << kCut.arg(2);
    // The header lost its line end: the first record is glued to it, and
    // is not read (nor taken for names); the file is not whole.
    const QString glued = skipped.arg(1).arg(
        QStringLiteral("it holds more fields than a header names: a record is joined to it"));
    QTest::newRow("the header's line end lost") << withoutEnd(h) + moxaLines(0, 3) << moxaList({1, 2, 3}) << true
                                                << kNotWhole << glued;
    // With only the glued line there is nothing left to store, so the answer is false.
    QTest::newRow("the header's line end lost, one record")
        << withoutEnd(h) + moxa(0) << QByteArrayList() << false
        << QStringLiteral("The file %1 holds no record: none of its lines could be read.") << glued;
}

void TestDamagedRecorderFiles::moxaData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, records);
    QFETCH(bool, result);
    QFETCH(QString, last);
    QFETCH(QString, told);
    const int id = openDatabase(MoxA);
    QVERIFY(id > 0);
    const QString path = file(QStringLiteral("10171443.CSV"), bytes);

    const bool ok = import(path, MoxA, id);
    checkOutcome(path, ok, result, last, told);
    // Filled by moxaExpected from the kept lines, so it must equal the Parameters of the database.
    QStringList expectedParameters;
    QCOMPARE(moxaStored(), moxaExpected(records, &expectedParameters));
    QCOMPARE(parameters(id), expectedParameters);
}

// A file imported while it was cut, then again once complete: each record
// once, with the file's values, and the second import whole.
void TestDamagedRecorderFiles::cutThenComplete_data()
{
    // The device type is carried as an int and cast back in the test.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<QByteArray>("complete");
    QTest::addColumn<QStringList>("rows");

    const QByteArray b = moxbcsv::header() + moxbRecords(1, 3);
    // The first import sees record 4 cut and padded with NULs. The second sees it whole.
    QTest::newRow("MoxB, cut inside a number")
        << int(MoxB) << b + cutAfter(moxb(4), ",1004,", 3) + kNuls << b + moxb(4) << moxbExpected(moxbList({1, 2, 3, 4}));
    QTest::newRow("MoxB, cut inside the time")
        << int(MoxB) << b + cutAfter(moxb(4), "03:30:38", 7) << b + moxb(4) << moxbExpected(moxbList({1, 2, 3, 4}));
    const QByteArray a = moxacsv::header() + moxaLines(0, 2);
    QTest::newRow("MoxA, cut inside a number") << int(MoxA) << a + cutAfter(moxa(3), "3.150412", 4) << a + moxa(3)
                                               << moxaExpected(moxaList({0, 1, 2, 3}), nullptr);
}

void TestDamagedRecorderFiles::cutThenComplete()
{
    QFETCH(int, type);
    QFETCH(QByteArray, cut);
    QFETCH(QByteArray, complete);
    QFETCH(QStringList, rows);
    const avaibleDevices_t device = avaibleDevices_t(type);
    const int id = openDatabase(device);
    QVERIFY(id > 0);
    const QString name = device == MoxB ? QStringLiteral("growing.MoxBArch.csv") : QStringLiteral("10171443.CSV");
    const QString path = dir.filePath(name);

    // Both imports use one path without a serial, and the file is overwritten in place between
    // them.
    testdb::writeFile(path, cut);
    QVERIFY(import(path, device, id));
    // The first import must end by saying it was not whole.
    QCOMPARE(console->take().last(), kNotWhole.arg(QDir::toNativeSeparators(path)));

    testdb::writeFile(path, complete);
    QVERIFY(import(path, device, id));
    QCOMPARE(console->take().last(), kWhole.arg(QDir::toNativeSeparators(path)));
    // Each record appears once: the first import stores no cut record, and the second adds record
    // 4 without doubling records 1 to 3.
    QCOMPARE(device == MoxB ? moxbStored() : moxaStored(), rows);
}

// The examples the program carries go in whole.
void TestDamagedRecorderFiles::shippedExamplesWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("rows");
    // The row counts are the fixed totals each resource must produce.
    QTest::newRow("MoxB") << int(MoxB)
                          << ":/examples/_resources/examples/MoxB/2026-01-14_03_30_53.MoxBArch.csv"
                          << "DataMoxB" << qint64(720);
    QTest::newRow("MoxA") << int(MoxA) << ":/examples/_resources/examples/MoxA/10171443.CSV"
                          << "DataMoxA" << qint64(12577);
}

void TestDamagedRecorderFiles::shippedExamplesWhole()
{
    QFETCH(int, type);
    QFETCH(QString, resource);
    QFETCH(QString, table);
    QFETCH(qint64, rows);
    QFile example(resource);
    QVERIFY(example.open(QIODevice::ReadOnly));
    // section('/', -1) takes the last path segment, such as "10171443.CSV". file() prefixes it
    // with the serial.
    const QString path = file(resource.section(QLatin1Char('/'), -1), example.readAll());
    const int id = openDatabase(avaibleDevices_t(type));
    QVERIFY(id > 0);
    QVERIFY(import(path, avaibleDevices_t(type), id));
    const QStringList seen = console->take();
    QCOMPARE(seen.last(), kWhole.arg(QDir::toNativeSeparators(path)));
    // A console line holding "Line " would mean a line was cut or skipped, so none may appear.
    QVERIFY2(seen.filter(QStringLiteral("Line ")).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    QCOMPARE(testdb::count(appDb(), table), rows);
}

// Opened as a session the file is read by the same rules: only whole
// records, and the console names what was not read.
void TestDamagedRecorderFiles::openedAsSession_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("MoxB, cut then NUL padding")
        << int(MoxB) << 2 << moxbcsv::header() + moxbRecords(1, 3) + cutAfter(moxb(4), ",1004,", 3) + kNuls << 3
        << QStringList{kCut.arg(5)};
    QTest::newRow("MoxB, a field too many and a lone CR")
        << int(MoxB) << 2
        << moxbcsv::header() + withoutEnd(moxb(1)) + '\r' + replaced(moxb(2), ",,", ",0,,") + moxbRecords(3, 4) << 3
        << QStringList{QStringLiteral("Line 3 was skipped: it has 65 fields, the header 64.")};
    QTest::newRow("MoxA, cut, and a repeated time with another value")
        << int(MoxA) << 0
        << moxacsv::header() + moxaLines(0, 2) + replaced(moxa(2), "Ch1,0.000000E+00", "Ch1,5.000000E+00")
               + cutAfter(moxa(3), "3.150412", 4)
        << 3 << QStringList{kCut.arg(6), kRepeated.arg(1)};
}

void TestDamagedRecorderFiles::openedAsSession()
{
    QFETCH(int, type);
    QFETCH(int, sourceType);
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QStringList, told);
    const QString path =
        file(type == MoxB ? QStringLiteral("open.MoxBArch.csv") : QStringLiteral("10171443.CSV"), bytes);
    prompts->messageAnswers.enqueue(QMessageBox::No); // the settings offer of a MoxB data file
    g_framework->openFile(path, avaibleDevices_t(type), sourceType, {});
    settle();
    const QStringList seen = console->take();
    // The console lines are shown if the session did not open.
    QVERIFY2(g_framework->getSessionInfo().isOpen, qPrintable(seen.join(QLatin1Char('\n'))));
    QVERIFY(g_framework->tableModel);
    // Rows of the session's table model, which follow the same reading rules as an import.
    QCOMPARE(g_framework->tableModel->rowCount(), rows);
    for (const QString &line : told)
        QVERIFY2(seen.contains(line), qPrintable(seen.join(QLatin1Char('\n'))));
    // Drops an unused answer so it cannot answer a prompt in a later test.
    prompts->messageAnswers.clear();
}

// Every new text has its Polish translation in the context it is asked in.
void TestDamagedRecorderFiles::textsInPolish()
{
    QTranslator polish;
    // QUORLOG_BIN_DIR gives the directory where the built Polish catalogue lies.
    QVERIFY(polish.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
    // Each text is paired with the context it is looked up in, so a text translated under another
    // context fails here.
    const QList<QPair<const char *, const char *>> texts{
        {"moxbcsvparser", "Line %1 was not read: it has no line end (the file ends inside it)."},
        {"MoxAparser", "Line %1 was not read: it has no line end (the file ends inside it)."},
        {"moxbcsvparser", "Line %1 was skipped: %2."},
        {"moxbcsvparser", "it has %1 fields, the header %2"},
        {"moxbcsvparser", "its date and time \"%1 %2\" cannot be read"},
        {"moxbcsvparser", "%1 more skipped lines are not listed."},
        {"moxbcsvparser", "Lines of the file that cannot be read, skipped: %1"},
        {"MoxAparser", "its %1 fields do not form whole groups of register, name and value"},
        {"moxbcsvparser", "Values of the file that cannot be read, stored as written: %1"},
        {"MoxAparser", "Values of the file that cannot be read, stored as written: %1"},
        {"RecorderFile", "The file %1 holds no record: it is empty."},
        {"RecorderFile", "The file %1 holds no record: it holds only NUL bytes."},
        {"RecorderFile", "The file %1 holds no record: it holds only its header line."},
        {"RecorderFile", "The file %1 holds no record: none of its lines could be read."},
        {"RecorderFile", "The file %1 holds no record: none of its lines holds a value."},
    };
    for (const auto &t : texts) {
        const QString source = QString::fromUtf8(t.second);
        const QString translated = polish.translate(t.first, t.second);
        // An empty result means no translation was found, and one equal to the source was left
        // untranslated.
        QVERIFY2(!translated.isEmpty() && translated != source, t.second);
        // Each of %1 to %3 must appear in the translation exactly when it appears in the source,
        // so arg() fills the same places in both languages.
        for (const QString &marker : {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3")})
            QCOMPARE(translated.contains(marker), source.contains(marker));
    }
}

QUORLOG_TEST_MAIN(TestDamagedRecorderFiles)
#include "tst_damagedrecorderfiles.moc"
