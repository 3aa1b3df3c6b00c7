/*
 * Checks five event log readers against small files written for each case. Four of them read
 * TAB-separated lines into the Events table, with a time stamp in milliseconds and the event type
 * passed in; the fifth reads a comma log with a header line into the date, time and event text
 * columns. Each case goes through runTab or runText, which write the bytes to an input file and
 * hand it to runEventReader. That function opens the file, parses it into m_db and collects the
 * count and skipped lines in a ReaderOutcome. The tests then read back the Events rows in id
 * order, and the console messages that carry an icon, and compare both with what each line should
 * give.
 */
#include "readers/MoxBTotalizerParser.h"
#include "readers/ZelCAlarmParser.h"
#include "readers/ZelCAuditParser.h"
#include "readers/ZelCDipSwellParser.h"
#include "readers/moxbauditparser.h"

#include "support/ReaderTestDb.h"
#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Picks the reader in runTab; the values 0 to 3 also prefix the row names in tabLines_data, where
// DipSwell gets rows of its own because its times need a fraction.
enum Kind { Audit, Alarm, DipSwell, Totalizer };

// One stored TAB-log event: dateTime is milliseconds since the epoch, UTC, and eventType is the
// code passed to parseFile.
struct EventRow
{
    QString name;
    qint64 dateTime;
    int eventType;
};

// Rows come back in id order, so a test sees the file's line order as well as the content.
QVector<EventRow> tabEvents(QSqlDatabase db)
{
    QVector<EventRow> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name, dateTime, eventType FROM Events ORDER BY id"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toInt()});
    return out;
}

// Returns date, time and event as text per row; a fourth item is appended when name or eventType
// is set, so that a three-item comparison then fails.
QVector<QStringList> textEvents(QSqlDatabase db)
{
    QVector<QStringList> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT date, time, event, name, eventType FROM Events ORDER BY id"));
    while (q.next()) {
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        // The text logs fill only the three text columns.
        if (!q.value(3).isNull() || !q.value(4).isNull())
            out.last() << QStringLiteral("other columns written");
    }
    return out;
}

// Keeps only console messages with a nonzero icon, formatted as "icon:text". Icon 0 messages, such
// as the closing "Parse table data in: ", are dropped, so the lists in the tests hold only
// warnings (2) and errors (3).
QStringList warnings(const ReaderLog &log)
{
    QStringList out;
    for (const auto &m : log.console) {
        if (m.icon != 0)
            out << QStringLiteral("%1:%2").arg(m.icon).arg(m.text);
    }
    return out;
}

constexpr qint64 kAlarmTime = Q_INT64_C(1650766048000); // 2022-04-24 02:07:28 UTC

} // namespace

class TestEventLogParsers : public ReaderTestCase
{
    Q_OBJECT
public:
    TestEventLogParsers()
        : ReaderTestCase(QStringLiteral("events"))
    {
    }

private slots:
    void tabLines_data();
    void tabLines();
    void tabCountAndOrder();
    void tabEmptyFile();
    void tabCancelBeforeFirstLine();
    void tabFailedInsert();
    void textLogLines_data();
    void textLogLines();
    void textLogCountAndCancel();
    void damagedLogs_data();
    void damagedLogs();
    void unableToOpen();

private:
    ReaderOutcome runTab(int kind, const QByteArray &bytes, int code, ReaderLog *log = nullptr,
                         QAtomicInteger<char> *cancel = nullptr);
    ReaderOutcome runText(const QByteArray &bytes, ReaderLog *log = nullptr, QAtomicInteger<char> *cancel = nullptr);
};

// Runs one reader as the application would: open, then parse only if opened, then read
// skippedLines only if parsing succeeded, so this function never sets skipped after a failed or
// cancelled parse. Without a cancel flag, the reader gets a local flag holding 0, which never
// cancels. headerOk simply mirrors opened here.
template <class Reader>
static ReaderOutcome runEventReader(const QString &path, QSqlDatabase db, int code, ReaderLog *log,
                                    QAtomicInteger<char> *cancel)
{
    QAtomicInteger<char> localFlag(0);
    Reader reader(nullptr, cancel ? cancel : &localFlag);
    if (log)
        log->attach(&reader);
    ReaderOutcome o;
    o.opened = reader.openFile(path);
    o.headerOk = o.opened;
    if (o.opened)
        o.parsed = reader.parseFile(db, &o.count, code);
    if (o.parsed)
        o.skipped = reader.skippedLines();
    return o;
}

ReaderOutcome TestEventLogParsers::runTab(int kind, const QByteArray &bytes, int code, ReaderLog *log,
                                          QAtomicInteger<char> *cancel)
{
    const QString path = writeInput(QStringLiteral("csv"), bytes);
    switch (kind) {
    case Audit:
        return runEventReader<ZelCAuditParser>(path, m_db, code, log, cancel);
    case Alarm:
        return runEventReader<ZelCAlarmParser>(path, m_db, code, log, cancel);
    case DipSwell:
        return runEventReader<ZelCDipSwellParser>(path, m_db, code, log, cancel);
    // Totalizer and any other kind value fall through to the totalizer reader.
    default:
        return runEventReader<MoxBTotalizerParser>(path, m_db, code, log, cancel);
    }
}

ReaderOutcome TestEventLogParsers::runText(const QByteArray &bytes, ReaderLog *log, QAtomicInteger<char> *cancel)
{
    // The comma log always gets event type 4; textEvents still checks that eventType stays null.
    return runEventReader<moxbauditparser>(writeInput(QStringLiteral("log"), bytes), m_db, 4, log, cancel);
}

void TestEventLogParsers::tabLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name"); // empty: no row
    QTest::addColumn<qint64>("dateTime");
    QTest::addColumn<QString>("warning"); // the one console warning, if any

    // The line is the file's first: line 1, as an editor numbers it.
    const QString wrongCount = QStringLiteral("2:Line skipped, wrong number of fields (1)");
    const QString badTime = QStringLiteral("2:Line skipped, invalid date or time (1)");
    // The three kinds without a fraction share these cases. Their time must be exactly HH:mm:ss,
    // so a one-digit hour or a .125 part is a bad time.
    for (int kind : {Audit, Alarm, Totalizer}) {
        const QByteArray tag = QByteArray::number(kind) + ": ";
        QTest::newRow(tag + "trailing TAB, CR LF") << kind << QByteArray("2022-04-24\t02:07:28\tAlarm 1\t\r\n")
                                                   << "Alarm 1" << kAlarmTime << QString();
        // The line end is no part of the name, whether a TAB stands before
        // it or not, and an LF ends a line as CR LF does.
        QTest::newRow(tag + "no trailing TAB") << kind << QByteArray("2022-04-24\t02:07:28\tAlarm 1\r\n")
                                               << "Alarm 1" << kAlarmTime << QString();
        QTest::newRow(tag + "trailing TAB, LF") << kind << QByteArray("2022-04-24\t02:07:28\tAlarm 1\t\n")
                                                << "Alarm 1" << kAlarmTime << QString();
        // Empty fields between doubled TABs are dropped, yet the name keeps its inner and trailing
        // blanks as written: "A  b ".
        QTest::newRow(tag + "doubled TABs") << kind << QByteArray("2022-04-24\t\t02:07:28\t\tA  b \r\n") << "A  b "
                                            << kAlarmTime << QString();
        // A line with no fields is left out silently: there is no warning and no skip is counted.
        QTest::newRow(tag + "only CR LF") << kind << QByteArray("\r\n") << QString() << qint64(0) << QString();
        QTest::newRow(tag + "blanks only") << kind << QByteArray("\t\t\r\n") << QString() << qint64(0) << QString();
        QTest::newRow(tag + "two fields") << kind << QByteArray("2022-04-24\t02:07:28\r\n") << QString() << qint64(0)
                                          << wrongCount;
        QTest::newRow(tag + "four fields") << kind << QByteArray("2022-04-24\t02:07:28\tA\tB\r\n") << QString()
                                           << qint64(0) << wrongCount;
        QTest::newRow(tag + "month 13") << kind << QByteArray("2022-13-24\t02:07:28\tA\r\n") << QString()
                                        << qint64(0) << badTime;
        QTest::newRow(tag + "hour without zero") << kind << QByteArray("2022-04-24\t2:07:28\tA\r\n") << QString()
                                                 << qint64(0) << badTime;
        QTest::newRow(tag + "milliseconds") << kind << QByteArray("2022-04-24\t02:07:28.125\tA\r\n") << QString()
                                            << qint64(0) << badTime;
    }
    // DipSwell times must carry a point and one to three digits, so 02:07:28.125 gives kAlarmTime
    // + 125.
    QTest::newRow("dip: .125") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.125\tDip L1\r\n") << "Dip L1"
                               << kAlarmTime + 125 << QString();
    // The part after the point counts milliseconds: 5 is 5 ms, not 500.
    QTest::newRow("dip: .5") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.5\tSwell L2\r\n") << "Swell L2"
                             << kAlarmTime + 5 << QString();
    QTest::newRow("dip: .000") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.000\tA\r\n") << "A" << kAlarmTime
                               << QString();
    // This row and the ones after it show that a missing, doubled, empty, non-digit or four-digit
    // fraction each counts as a bad time.
    QTest::newRow("dip: no point") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28\tA\r\n") << QString()
                                   << qint64(0) << badTime;
    QTest::newRow("dip: two points") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.1.2\tA\r\n") << QString()
                                     << qint64(0) << badTime;
    QTest::newRow("dip: letters") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.1x\tA\r\n") << QString()
                                  << qint64(0) << badTime;
    QTest::newRow("dip: empty part") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.\tA\r\n") << QString()
                                     << qint64(0) << badTime;
    QTest::newRow("dip: four digits") << int(DipSwell) << QByteArray("2022-04-24\t02:07:28.1250\tA\r\n")
                                      << QString() << qint64(0) << badTime;
}

void TestEventLogParsers::tabLines()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(qint64, dateTime);
    QFETCH(QString, warning);
    ReaderLog log;
    // The code 7 becomes the eventType of the stored row; a one-line file gives count 2.
    const ReaderOutcome o = runTab(kind, line, 7, &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 2);
    const auto rows = tabEvents(m_db);
    if (name.isEmpty()) {
        QCOMPARE(rows.size(), 0);
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, name);
        QCOMPARE(rows[0].dateTime, dateTime);
        QCOMPARE(rows[0].eventType, 7);
    }
    // A skipped line is counted, and the count told once the read is done.
    QStringList told;
    if (!warning.isEmpty())
        told << warning << QStringLiteral("2:Lines of the file that cannot be read, skipped: 1");
    QCOMPARE(warnings(log), told);
    QCOMPARE(o.skipped, qint64(warning.isEmpty() ? 0 : 1));
    QVERIFY(log.dialogs.isEmpty());
    // Even after warnings, the last console message is the closing one with icon 0, which
    // warnings() leaves out.
    QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("Parse table data in: ")));
}

void TestEventLogParsers::tabCountAndOrder()
{
    // A skipped line in the middle keeps its number; count is the reads + 1.
    const QByteArray file = "2022-04-24\t02:07:28\tFirst\r\n"
                            "garbage\r\n"
                            "\r\n"
                            "2016-03-27\t02:30:00\tIn the gap hour\r\n";
    ReaderLog log;
    const ReaderOutcome o = runTab(Audit, file, 2, &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 5);
    // The empty line held nothing: only the other one is left out.
    QCOMPARE(warnings(log), (QStringList{QStringLiteral("2:Line skipped, wrong number of fields (2)"),
                                         QStringLiteral("2:Lines of the file that cannot be read, skipped: 1")}));
    QCOMPARE(o.skipped, qint64(1));
    const auto rows = tabEvents(m_db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("First"));
    // 02:30 does not exist in Warsaw that night; the log's clock is UTC.
    QCOMPARE(rows[1].dateTime, Q_INT64_C(1459045800000));
    QCOMPARE(rows[1].eventType, 2);
    QCOMPARE(committed(QStringLiteral("Events")), 2);
}

void TestEventLogParsers::tabEmptyFile()
{
    for (int kind : {Audit, Alarm, DipSwell, Totalizer}) {
        // cleanup and init run before each kind, so the zero-row check sees only the rows of the
        // current reader.
        cleanup();
        init();
        ReaderLog log;
        const ReaderOutcome o = runTab(kind, QByteArray(), 3, &log);
        QVERIFY(o.parsed);
        QCOMPARE(o.count, 1);
        // An empty file gives count 1 and only the closing console message.
        QCOMPARE(log.console.size(), 1);
        QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("Parse table data in: ")));
        QCOMPARE(tabEvents(m_db).size(), 0);
    }
}

void TestEventLogParsers::tabCancelBeforeFirstLine()
{
    // The flag is already 1 before the read, so the reader stops before its first line: the parse
    // fails with count -1 and no row is committed.
    QAtomicInteger<char> flag(1);
    ReaderLog log;
    const ReaderOutcome o = runTab(DipSwell, "2022-04-24\t02:07:28.125\tDip\r\n", 3, &log, &flag);
    QVERIFY(!o.parsed);
    QCOMPARE(o.count, -1);
    QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("Parser work was canceled in: ")));
    QCOMPARE(committed(QStringLiteral("Events")), 0);
}

void TestEventLogParsers::tabFailedInsert()
{
    QSqlQuery q(m_db);
    // The trigger refuses only the second line's row, 'bad'; its RAISE message becomes the last
    // console text, with icon 3.
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Events WHEN NEW.name = 'bad' "
                                  "BEGIN SELECT RAISE(ABORT, 'event refused'); END")));
    ReaderLog log;
    const ReaderOutcome o = runTab(Alarm, "2022-04-24\t02:07:28\tgood\r\n2022-04-24\t02:07:29\tbad\r\n", 4, &log);
    QVERIFY(!o.parsed);
    QCOMPARE(o.count, -1);
    QVERIFY(log.lastConsole().text.startsWith(QStringLiteral("event refused")));
    QCOMPARE(log.lastConsole().icon, 3);
    // The row 'good' was inserted first, yet committed reports 0: a failed insert keeps none of
    // the file's rows.
    QCOMPARE(committed(QStringLiteral("Events")), 0);
}

void TestEventLogParsers::textLogLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("row"); // empty: no row
    QTest::addColumn<bool>("leftOut");    // a line that held something
    const QStringList dte{QStringLiteral("2024-01-02"), QStringLiteral("10:00:00"), QStringLiteral("Door open")};
    QTest::newRow("CR LF") << QByteArray("2024-01-02,10:00:00,Door open\r\n") << dte << false;
    QTest::newRow("final comma, CR LF") << QByteArray("2024-01-02,10:00:00,Door open,\r\n") << dte << false;
    // A final comma before an LF alone leaves no field either.
    QTest::newRow("final comma, LF") << QByteArray("2024-01-02,10:00:00,Door open,\n") << dte << false;
    // Empty fields are dropped, so four parts with one of them empty count as three.
    QTest::newRow("empty field") << QByteArray("2024-01-02,,10:00:00,Door open\r\n") << dte << false;
    // Blanks around each field are trimmed here, unlike the TAB logs, which keep them.
    QTest::newRow("blanks around") << QByteArray("  2024-01-02 , 10:00:00 ,\tDoor open  \r\n") << dte << false;
    // Fields are stored as read, with no date or time check, and the UTF-8 text arrives decoded.
    QTest::newRow("unparsed texts") << QByteArray("yesterday,noon,Zażółć\r\n")
                                    << QStringList{QStringLiteral("yesterday"), QStringLiteral("noon"),
                                                   QStringLiteral("Za\u017c\u00f3\u0142\u0107")}
                                    << false;
    // A comma inside the event makes four parts, so the line is skipped and counted.
    QTest::newRow("comma in the text") << QByteArray("2024-01-02,10:00:00,Door, open\r\n") << QStringList()
                                       << true;
    // An empty line still gets the per-line warning, but it is not counted as skipped, so no
    // summary follows.
    QTest::newRow("empty line") << QByteArray("\r\n") << QStringList() << false;
    QTest::newRow("two fields") << QByteArray("2024-01-02,10:00:00\r\n") << QStringList() << true;
}

void TestEventLogParsers::textLogLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, row);
    QFETCH(bool, leftOut);
    ReaderLog log;
    // The header line is never stored, even with three fields.
    const ReaderOutcome o = runText("Date,Time,Event\r\n" + line, &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 2);
    const auto rows = textEvents(m_db);
    if (row.isEmpty()) {
        QCOMPARE(rows.size(), 0);
        QStringList told{QStringLiteral("2:Skipping line (not exactly 3 parts): 2")};
        if (leftOut)
            told << QStringLiteral("2:Lines of the file that cannot be read, skipped: 1");
        QCOMPARE(warnings(log), told);
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], row);
        QVERIFY(warnings(log).isEmpty());
    }
    QCOMPARE(o.skipped, qint64(leftOut ? 1 : 0));
}

void TestEventLogParsers::textLogCountAndCancel()
{
    QByteArray file = "header\r\n";
    for (int i = 0; i < 150; ++i)
        file += "x\r\n";
    file += "2024-01-02,10:00:00,Last\r\n";
    ReaderLog log;
    const ReaderOutcome o = runText(file, &log);
    QVERIFY(o.parsed);
    QCOMPARE(o.count, 152);
    QCOMPARE(textEvents(m_db).size(), 1);
    const QStringList w = warnings(log);
    // 102 = the first 100 skipped lines listed one by one, one line standing for the other 50, and
    // the final total.
    QCOMPARE(w.size(), 102);
    QCOMPARE(w.first(), QStringLiteral("2:Skipping line (not exactly 3 parts): 2"));
    QCOMPARE(w.at(100), QStringLiteral("2:Skipping line (not exactly 3 parts) (50 more lines like this not listed)"));
    QCOMPARE(w.last(), QStringLiteral("2:Lines of the file that cannot be read, skipped: 150"));
    QCOMPARE(o.skipped, qint64(150));

    // A fresh table for the second read, which starts with its cancel flag already set.
    cleanup();
    init();
    QAtomicInteger<char> flag(1);
    ReaderLog cancelled;
    const ReaderOutcome c = runText(file, &cancelled, &flag);
    QVERIFY(!c.parsed);
    QCOMPARE(c.count, -1);
    QVERIFY(cancelled.lastConsole().text.startsWith(QStringLiteral("Parser work was canceled in: ")));
    QCOMPARE(committed(QStringLiteral("Events")), 0);
}

// What damage costs a log: a last line without its line end is cut and a
// line holding a NUL byte is damaged, each skipped and counted, whatever
// they hold; NUL bytes that run to the end of the file are no line at all.
void TestEventLogParsers::damagedLogs_data()
{
    QTest::addColumn<bool>("textLog"); // the recorder's comma log, or a TAB log
    QTest::addColumn<QByteArray>("tail"); // after one whole event
    QTest::addColumn<QString>("told");   // the warning of the damaged line; empty: none

    const QString cut = QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).");
    const QString nul = QStringLiteral("Line skipped, it holds a NUL byte (%1)");
    for (const bool text : {false, true}) {
        const QByteArray tag = text ? "comma log: " : "TAB log: ";
        const QByteArray whole = text ? "2024-01-02,10:00:01,Door closed\r\n" : "2022-04-24\t02:07:29\tAlarm 2\r\n";
        // In the comma log the header is line 1.
        const int n = text ? 3 : 2;
        // chopped(2) strips the CR LF, so the last line has no line end.
        QTest::newRow(tag + "whole event without its line end") << text << whole.chopped(2) << cut.arg(n);
        // left(14) ends at "02:" or "10:", inside the time field.
        QTest::newRow(tag + "cut inside the time") << text << whole.left(14) << cut.arg(n);
        // The cut line is still reported with its number; the 7000 NUL bytes after it add no line
        // of their own.
        QTest::newRow(tag + "cut, then NUL padding") << text << QByteArray(whole.left(14) + QByteArray(7000, '\0'))
                                                    << cut.arg(n);
        // NUL padding after a whole event brings no warning, and both events are stored.
        QTest::newRow(tag + "whole, then NUL padding") << text << QByteArray(whole + QByteArray(7000, '\0'))
                                                      << QString();
        QByteArray inName = whole;
        // Five bytes before the end lands inside the event text, splitting "Alarm 2" after "Alar"
        // or "Door closed" after "clo".
        inName.insert(whole.size() - 5, '\0');
        QTest::newRow(tag + "NUL inside the event") << text << inName << nul.arg(n);
    }
}

void TestEventLogParsers::damagedLogs()
{
    QFETCH(bool, textLog);
    QFETCH(QByteArray, tail);
    QFETCH(QString, told);
    ReaderLog log;
    // Each log holds one whole event before the tail, so 2 rows are stored when the tail reads and
    // 1 when it is skipped.
    const ReaderOutcome o = textLog ? runText("Date,Time,Event\r\n2024-01-02,10:00:00,Door open\r\n" + tail, &log)
                                    : runTab(Alarm, "2022-04-24\t02:07:28\tAlarm 1\r\n" + tail, 4, &log);
    QVERIFY(o.parsed);
    const int stored = textLog ? textEvents(m_db).size() : tabEvents(m_db).size();
    QCOMPARE(stored, told.isEmpty() ? 2 : 1);
    QStringList expected;
    if (!told.isEmpty())
        expected << QStringLiteral("2:") + told << QStringLiteral("2:Lines of the file that cannot be read, skipped: 1");
    QCOMPARE(warnings(log), expected);
    QCOMPARE(o.skipped, qint64(told.isEmpty() ? 0 : 1));
    QVERIFY(log.dialogs.isEmpty());
}

void TestEventLogParsers::unableToOpen()
{
    // The file is never written, so every reader must fail to open it.
    const QString missing = m_dir.filePath(QStringLiteral("missing.csv"));
    verifyUnableToOpen<ZelCAuditParser>(missing);
    verifyUnableToOpen<ZelCAlarmParser>(missing);
    verifyUnableToOpen<ZelCDipSwellParser>(missing);
    verifyUnableToOpen<MoxBTotalizerParser>(missing);
    verifyUnableToOpen<moxbauditparser>(missing);
}

QUORLOG_TEST_MAIN(TestEventLogParsers)
#include "tst_eventlogparsers.moc"
