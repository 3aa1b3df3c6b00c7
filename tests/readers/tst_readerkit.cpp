/*
 * Unit tests for the line-reading kit shared by the file readers. Data-driven Qt Test slots cover
 * separator choice, field splitting, number and time-stamp parsing, measurement reading, name
 * decoding and kit translations. They also cover `MeasurementWriter` against a schema database
 * built in a temporary directory, and line reading with its size limit and rewind through both a
 * plain file and a pipe. Each `_data` slot fills a table that its partner slot runs row by row.
 */
#include "readers/LineReaderKit.h"
#include "readers/MeasurementWriter.h"
#include "readers/ReaderText.h"

#include "common/Connections.h"
#include "common/UtcTime.h"
#include "support/PipeFeed.h"
#include "support/ReaderTestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSqlQuery>
#include <QTranslator>

#include <memory>
#include <QTemporaryDir>

using namespace readers;

namespace {

// Unit callback for `MeasurementWriter::parameterId`: the lowercased first character of the name,
// so "Ab'c" gives "a"; an empty name gives an empty unit.
QString unitOfFirstLetter(QString name)
{
    return name.left(1).toLower();
}

} // namespace

class TestReaderKit : public QObject
{
    Q_OBJECT

private slots:
    void separators_data();
    void separators();
    void splitFields_data();
    void splitFields();
    void numbers_data();
    void numbers();
    void timeStamps_data();
    void timeStamps();
    void joinedTimeStamp();
    void measurements_data();
    void measurements();
    void writerIdsAndBinding();
    void writerTakesTheDatabaseId();
    void readLineLimit_data();
    void readLineLimit();
    void rewind_data();
    void rewind();
    void decodeNames_data();
    void decodeNames();
    void kitTextsTranslatedInEveryReader_data();
    void kitTextsTranslatedInEveryReader();

private:
    // Holds every file and database the tests create; it is removed, with its contents, when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void TestReaderKit::separators_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<char>("separator");
    // Each row holds the expected separator along with the ones it must win over: comma beats tab
    // and semicolon, and semicolon beats tab. A blank never counts, so "a b" gives the NUL
    // character.
    QTest::newRow("comma") << QByteArray("a,b\tc;d") << ',';
    QTest::newRow("semicolon") << QByteArray("a;b\tc") << ';';
    QTest::newRow("tab") << QByteArray("a\tb") << '\t';
    QTest::newRow("none") << QByteArray("a b") << '\0';
}

void TestReaderKit::separators()
{
    QFETCH(QByteArray, line);
    QFETCH(char, separator);
    QCOMPARE(chooseSeparator(Field{line.constData(), line.size()}), separator);
}

void TestReaderKit::splitFields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("fields");
    // n commas give n+1 fields, so an empty line still yields one empty field and a trailing comma
    // adds an empty last field.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{""};
    QTest::newRow("one") << QByteArray("a") << QByteArrayList{"a"};
    QTest::newRow("two") << QByteArray("a,b") << QByteArrayList{"a", "b"};
    QTest::newRow("empty runs") << QByteArray(",,") << QByteArrayList{"", "", ""};
    QTest::newRow("trailing") << QByteArray("a,b,") << QByteArrayList{"a", "b", ""};
    // Fields are not trimmed; the blanks around each value stay in the bytes handed back.
    QTest::newRow("blanks kept") << QByteArray(" a , b") << QByteArrayList{" a ", " b"};
}

void TestReaderKit::splitFields()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, fields);
    FieldList out;
    readers::splitFields(line.constData(), line.size(), ',', &out);
    QCOMPARE(out.size(), fields.size());
    for (int i = 0; i < out.size(); ++i)
        QCOMPARE(out[i].bytes(), fields[i]);
}

void TestReaderKit::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Rows marked true must parse to exactly the listed double; false rows must be rejected
    // outright, including a decimal comma, a trailing unit, hex, and values that overflow or spell
    // infinity or NaN.
    QTest::newRow("integer") << QByteArray("1") << true << 1.0;
    QTest::newRow("exponent") << QByteArray("2.223563E+02") << true << 222.3563;
    QTest::newRow("lower exponent") << QByteArray("-1.5e-3") << true << -0.0015;
    QTest::newRow("blanks around") << QByteArray(" 2.5 ") << true << 2.5;
    QTest::newRow("line end") << QByteArray("2.5\r\n") << true << 2.5;
    QTest::newRow("plus") << QByteArray("+2.5") << true << 2.5;
    QTest::newRow("leading point") << QByteArray(".5") << true << 0.5;
    QTest::newRow("trailing point") << QByteArray("5.") << true << 5.0;
    QTest::newRow("marker") << QByteArray("-1.000000E+20") << true << -1e20;
    QTest::newRow("empty") << QByteArray() << false << 0.0;
    QTest::newRow("blank") << QByteArray(" ") << false << 0.0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << false << 0.0;
    QTest::newRow("comma") << QByteArray("2,5") << false << 0.0;
    QTest::newRow("unit") << QByteArray("2.5 W") << false << 0.0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0.0;
    QTest::newRow("signs") << QByteArray("+-1") << false << 0.0;
    QTest::newRow("open exponent") << QByteArray("1e") << false << 0.0;
    QTest::newRow("overflow") << QByteArray("1e400") << false << 0.0;
    QTest::newRow("infinity") << QByteArray("inf") << false << 0.0;
    QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
}

void TestReaderKit::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Sentinel that no row expects, so a parse that reports success without writing the value
    // fails the comparison.
    double v = -7;
    QCOMPARE(parseNumber(text.constData(), text.size(), &v), ok);
    if (ok) {
        QCOMPARE(v, value);
        // The same reading as the toolkit's own conversion.
        bool qtOk = false;
        QCOMPARE(text.toDouble(&qtOk), value);
        QVERIFY(qtOk);
    }
}

void TestReaderKit::timeStamps_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("expected");
    // A date and time written with no separator between them; the format is fixed-width, so each
    // field must have exactly its digit count.
    const QString joined = QStringLiteral("yyyy-MM-ddHH:mm:ss");
    QTest::newRow("joined") << joined << QByteArray("2016-10-2409:35:57") << true
                            << utc::make(QDate(2016, 10, 24), QTime(9, 35, 57));
    // The time is expected as a plain UTC instant, so 02:30 on that date exists and is returned as
    // written.
    QTest::newRow("gap hour") << joined << QByteArray("2016-03-2702:30:00") << true
                              << utc::make(QDate(2016, 3, 27), QTime(2, 30));
    QTest::newRow("before epoch") << joined << QByteArray("1969-12-3123:59:59") << true
                                  << utc::make(QDate(1969, 12, 31), QTime(23, 59, 59));
    QTest::newRow("minutes") << QStringLiteral("yyyy-MM-dd HH:mm") << QByteArray("2016-10-24 09:35") << true
                             << utc::make(QDate(2016, 10, 24), QTime(9, 35));
    QTest::newRow("milliseconds") << QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") << QByteArray("2020-02-29 23:59:59.123")
                                  << true << utc::make(QDate(2020, 2, 29), QTime(23, 59, 59, 123));
    QTest::newRow("no such day") << joined << QByteArray("2016-02-3009:35:57") << false << QDateTime();
    QTest::newRow("leap day") << joined << QByteArray("2000-02-2909:35:57") << true
                              << utc::make(QDate(2000, 2, 29), QTime(9, 35, 57));
    QTest::newRow("no leap day") << joined << QByteArray("1900-02-2909:35:57") << false << QDateTime();
    // Rejected rows cover impossible calendar values (year 0, month 13, hour 24, 30 February, 29
    // February 1900) and any text that differs in length or literal characters from the format.
    QTest::newRow("year 0") << joined << QByteArray("0000-01-0109:35:57") << false << QDateTime();
    QTest::newRow("month 13") << joined << QByteArray("2016-13-0109:35:57") << false << QDateTime();
    QTest::newRow("hour 24") << joined << QByteArray("2016-10-2424:00:00") << false << QDateTime();
    QTest::newRow("short digit") << joined << QByteArray("2016-10-249:35:57") << false << QDateTime();
    QTest::newRow("blank") << joined << QByteArray(" 2016-10-2409:35:5") << false << QDateTime();
    QTest::newRow("longer") << joined << QByteArray("2016-10-2409:35:57x") << false << QDateTime();
    QTest::newRow("other literal") << joined << QByteArray("2016/10/2409:35:57") << false << QDateTime();
    QTest::newRow("empty") << joined << QByteArray() << false << QDateTime();
}

void TestReaderKit::timeStamps()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QDateTime, expected);
    const TimeStampFormat f(format);
    // -1 is a real value (one millisecond before the epoch), but the check runs only when parse
    // reports success, so it never masks a failed row.
    qint64 msecs = -1;
    QCOMPARE(f.parse(text.constData(), text.size(), &msecs), ok);
    if (ok)
        QCOMPARE(msecs, expected.toMSecsSinceEpoch());
}

void TestReaderKit::joinedTimeStamp()
{
    const TimeStampFormat f(QStringLiteral("yyyy-MM-ddHH:mm:ss"));
    const QByteArray date("2016-03-27"), time("02:30:00");
    qint64 msecs = 0;
    // The two-field overload joins a date field and a time field before parsing against the joined
    // format.
    QVERIFY(f.parse(Field{date.constData(), date.size()}, Field{time.constData(), time.size()}, &msecs));
    // 2016-01-01 00:00 UTC is 1451606400 s; adding 86 days (7430400 s) and 2.5 h (9000 s) gives
    // 1459045800 s, and 1000 times that is this value in milliseconds.
    QCOMPARE(msecs, Q_INT64_C(1459045800000));
    // An empty time field must make the joined parse fail rather than read the date alone.
    QVERIFY(!f.parse(Field{date.constData(), date.size()}, Field{}, &msecs));
}

void TestReaderKit::measurements_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("numberMarker");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("value") << QByteArray("2.223563E+02") << false << 222.3563 << 0 << false;
    // Unlike `parseNumber`, `readMeasurement` accepts a decimal comma in a value.
    QTest::newRow("decimal comma") << QByteArray("-1,149271e-03") << true << -0.001149271 << 0 << false;
    // With `ExactText` only the exact spelling "1.000000E+20" is the no-value marker (flag 2); the
    // same number spelled "1e+20" is an ordinary value with flag 0.
    QTest::newRow("text marker") << QByteArray("1.000000E+20") << false << 1e20 << 2 << false;
    QTest::newRow("text marker, other spelling") << QByteArray("1e+20") << false << 1e20 << 0 << false;
    // With `Number` the marker is matched by value, either sign and any spelling; -1e19 is near it
    // but is still an ordinary value.
    QTest::newRow("number marker") << QByteArray("1e+20") << true << 1e20 << 2 << false;
    QTest::newRow("number marker -") << QByteArray("-1,0e20") << true << -1e20 << 2 << false;
    QTest::newRow("near the marker") << QByteArray("-1e+19") << true << -1e19 << 0 << false;
    // Empty or blank text counts as a missing value: flag 2, value 0, but not unreadable. Garbage,
    // an embedded NUL or an overflow also give flag 2, yet are marked unreadable so they can be
    // reported.
    QTest::newRow("empty") << QByteArray() << false << 0.0 << 2 << false;
    QTest::newRow("blanks") << QByteArray(" \t ") << false << 0.0 << 2 << false;
    QTest::newRow("garbage") << QByteArray("n/a") << true << 0.0 << 2 << true;
    QTest::newRow("NUL byte") << QByteArray("2.2\0", 4) << true << 0.0 << 2 << true;
    QTest::newRow("overflow") << QByteArray("1e999") << true << 0.0 << 2 << true;
}

void TestReaderKit::measurements()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, numberMarker);
    QFETCH(double, value);
    QFETCH(int, flag);
    QFETCH(bool, unreadable);
    const Measurement m = readMeasurement(Field{text.constData(), text.size()},
                                          numberMarker ? NoValueMarker::Number : NoValueMarker::ExactText);
    QCOMPARE(m.value, value);
    QCOMPARE(m.flag, flag);
    QCOMPARE(m.unreadable, unreadable);
}

void TestReaderKit::writerIdsAndBinding()
{
    const QString path = m_dir.filePath(QStringLiteral("writer.sqlite"));
    QSqlDatabase db = testdb::createSchemaDatabase(QStringLiteral("kit_writer"), path);
    MeasurementWriter w;
    // `begin` binds the writer to the database and starts an empty name-to-id map; `finish` ends
    // the write before the tables are read back.
    w.begin(db);
    const QByteArray a("Ab'c"), b("%1 %2");
    // Ids are handed out in first-seen order from 1. Asking again, by `Field` or by `QString`,
    // returns the stored id, so each name has one row.
    QCOMPARE(w.parameterId(Field{a.constData(), a.size()}, &unitOfFirstLetter), 1);
    QCOMPARE(w.parameterId(QStringLiteral("%1 %2"), &unitOfFirstLetter), 2);
    QCOMPARE(w.parameterId(Field{b.constData(), b.size()}, &unitOfFirstLetter), 2);
    QCOMPARE(w.parameterId(QStringLiteral("Ab'c"), &unitOfFirstLetter), 1);
    // Arguments are the parameter id, the value, the flag and the time in milliseconds; a negative
    // time before the epoch must be stored as given.
    QVERIFY(w.insertValue(2, 0.1 + 0.2, 0, Q_INT64_C(-1000)));
    QCOMPARE(w.parameterCount(), 2);
    w.finish();

    const auto params = testdb::parameters(db);
    QCOMPARE(params.size(), 2);
    // A quote and "%1 %2" in a name must be stored verbatim, so names are neither quoted into the
    // SQL text nor run through `arg()` formatting.
    QCOMPARE(params[0].name, QStringLiteral("Ab'c"));
    QCOMPARE(params[0].unit, QStringLiteral("a"));
    QCOMPARE(params[1].name, QStringLiteral("%1 %2"));
    const auto rows = testdb::data(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value, 0.1 + 0.2); // every bit of the double
    QCOMPARE(rows[0].dateTime, Q_INT64_C(-1000));

    // A new read starts with an empty map.
    w.begin(db);
    QCOMPARE(w.parameterCount(), 0);
    w.finish();
    // Drops the last handle to the connection before it is removed, so the named connection is no
    // longer in use.
    db = QSqlDatabase();
    Connections::remove(QStringLiteral("kit_writer"));
}

void TestReaderKit::writerTakesTheDatabaseId()
{
    const QString path = m_dir.filePath(QStringLiteral("ids.sqlite"));
    QSqlDatabase db = testdb::createSchemaDatabase(QStringLiteral("kit_ids"), path);
    QSqlQuery q(db);
    // A row already in the table with id 41, before the writer starts.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Parameters (id, name, unit) VALUES (41, 'old', '')")));
    MeasurementWriter w;
    w.begin(db);
    const int id = w.parameterId(QStringLiteral("new"), nullptr);
    // The writer continues from the highest id in the database, 41 + 1, rather than from its own
    // count. A null unit callback is accepted.
    QCOMPARE(id, 42);
    QVERIFY(w.insertValue(id, 1, 0, 0)); // the foreign key holds
    w.finish();
    // Both the query and the database handle are released before the named connection is removed.
    q = QSqlQuery();
    db = QSqlDatabase();
    Connections::remove(QStringLiteral("kit_ids"));
}

// Each file once as a file and once through a pipe: a stream gives the lines
// a file gives, its NUL padding included.
void TestReaderKit::readLineLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each entry is the expected `Read` result as an integer, checked in order, one entry per call
    // to `readLine`.
    QTest::addColumn<QList<int>>("reads"); // 0 line, 1 too long, 2 end
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("pipe");
    for (const bool pipe : {false, true}) {
        const auto row = [pipe](const char *name, const QByteArray &bytes, const QList<int> &reads,
                                const QByteArrayList &lines) {
            QTest::newRow(qPrintable(QLatin1String(pipe ? "pipe: " : "") + QLatin1String(name)))
                << bytes << reads << lines << pipe;
        };
        // With the limit of 10 used below, a line of up to nine bytes, its line end included, is
        // handed out whole. At ten bytes the read reports too long and hands out the first nine.
        row("empty file", QByteArray(), {2}, {});
        row("nine bytes", "12345678\n", {0, 2}, {"12345678\n"});
        row("ten bytes", "123456789\nab", {1}, {"123456789"});
        row("nine bytes at the end", "a\n123456789", {0, 0, 2}, {"a\n", "123456789"});
        // After a too-long read the rest of that line, here "\r\n", comes back as a line of its
        // own.
        row("CR LF counts", "1234567\r\n12345678\r\n", {0, 1, 0, 2}, {"1234567\r\n", "12345678", "\r\n"});
        // A lone CR, or a run of CRs, is one line end and is handed out as "\r\n", so every line
        // the kit gives ends the same way.
        row("lone CRs", "ab\rcd\r\rx", {0, 0, 0, 0, 2}, {"ab\r\n", "cd\r\n", "\r\n", "x"});
        row("CR run before LF", "ab\r\r\r\ncd\r\r\n\n", {0, 0, 0, 2}, {"ab\r\n", "cd\r\n", "\n"});
        row("CR at the end", "ab\r", {0, 2}, {"ab\r\n"});
        // More CRs than one read chunk holds, ended by an LF: still one line end.
        row("long CR run", "ab" + QByteArray(200000, '\r') + "\ncd", {0, 0, 2}, {"ab\r\n", "cd"});
        // NUL bytes that run to the end of the file are no line, however many;
        // anywhere else they belong to their line.
        row("NUL padding", "ab\n" + QByteArray(200000, '\0'), {0, 2}, {"ab\n"});
        row("cut, then NUL padding", "ab\ncd" + QByteArray(30, '\0'), {0, 0, 2}, {"ab\n", "cd"});
        row("NULs only", QByteArray(5000, '\0'), {2}, {});
        row("NULs inside lines", QByteArray("a\0b\n\0\0\nc", 8), {0, 0, 0, 2},
            {QByteArray("a\0b\n", 4), QByteArray("\0\0\n", 3), "c"});
        // A run of NULs longer than a read chunk inside a line, and after it
        // more of the file: the NULs are the line's, none is lost.
        row("long NUL run, then text", "ab" + QByteArray(150000, '\0') + "c\n", {1}, {"ab" + QByteArray(7, '\0')});
    }
}

void TestReaderKit::readLineLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, reads);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, pipe);
    const QString name = m_dir.filePath(QStringLiteral("lines.txt"));
    std::unique_ptr<testdb::PipeFeed> feed;
    if (pipe) {
        // The feed serves the bytes through a pipe at the same path, so the kit sees a stream
        // instead of a seekable file.
        feed.reset(new testdb::PipeFeed(name, bytes));
        QVERIFY(feed->isValid());
    } else {
        QVERIFY(!testdb::writeFile(name, bytes).isEmpty());
    }
    // Reader context, no cancel flag (the third argument, as the translation test shows) and a
    // line limit of 10 bytes.
    LineReaderKit kit("TestReaderKit", nullptr, nullptr, 10, nullptr);
    QVERIFY(kit.openFile(name));
    QCOMPARE(kit.isStream(), pipe);
    int lineIndex = 0;
    qint64 consumed = 0;
    for (int expected : reads) {
        Field f;
        // `lastReadSize` after each call gives the bytes of the input that call took, which can
        // differ from the bytes handed out.
        const LineReaderKit::Read r = kit.readLine(&f);
        QCOMPARE(int(r), expected);
        if (r != LineReaderKit::Read::End)
            QCOMPARE(f.bytes(), lines.value(lineIndex++));
        // Only a file's last line can come without its end.
        if (r == LineReaderKit::Read::Line)
            QCOMPARE(kit.lastLineTerminated(), f.bytes().endsWith('\n'));
        // Sums the input taken; for "lone CRs" the lines handed out total 4+4+2+1 = 11 bytes, but
        // the file is 8 bytes and the sum must be 8.
        consumed += kit.lastReadSize();
    }
    // Progress counts the bytes of the file, not of the lines handed out;
    // NUL padding is not read.
    QByteArray data = bytes;
    // Trailing NUL padding is never read, so it is removed from the expected total.
    while (data.endsWith('\0'))
        data.chop(1);
    // The total is checked only when the rows read to the end; a row that stops on a too-long line
    // leaves part of the input unread.
    if (reads.last() == 2)
        QCOMPARE(consumed, qint64(data.size()));
}

// A header check reads the first lines and the read starts over: a file and a
// pipe give them again without reading anything twice. Past the few lines
// kept, a file seeks and a pipe cannot.
void TestReaderKit::rewind_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<int>("readFirst");
    QTest::addColumn<bool>("rewinds");
    QTest::newRow("file, two lines") << false << 2 << true;
    QTest::newRow("pipe, two lines") << true << 2 << true;
    // A negative count runs the double rewind that the test slot describes.
    QTest::newRow("pipe, twice") << true << -2 << true;
    QTest::newRow("file, six lines") << false << 6 << true;
    // A pipe keeps at least two lines and fewer than six, so after six lines it cannot go back and
    // the read simply continues.
    QTest::newRow("pipe, six lines") << true << 6 << false;
}

void TestReaderKit::rewind()
{
    QFETCH(bool, pipe);
    QFETCH(int, readFirst);
    QFETCH(bool, rewinds);
    QByteArray bytes;
    QByteArrayList expected;
    for (int i = 0; i < 8; ++i) {
        expected << QByteArray("line ") + QByteArray::number(i) + "\r\n";
        bytes += expected.last();
    }
    const QString name = m_dir.filePath(QStringLiteral("rewind.txt"));
    std::unique_ptr<testdb::PipeFeed> feed;
    if (pipe)
        feed.reset(new testdb::PipeFeed(name, bytes));
    else
        testdb::writeFile(name, bytes);
    LineReaderKit kit("TestReaderKit", nullptr, nullptr, 100, nullptr);
    QVERIFY(kit.openFile(name));
    // Collects lines until the first result that is not a full line, normally the end of the
    // input.
    const auto readAll = [&kit]() {
        QByteArrayList out;
        Field f;
        while (kit.readLine(&f) == LineReaderKit::Read::Line)
            out << f.bytes();
        return out;
    };
    Field f;
    // A negative count: that many lines, back to the start, one line, back
    // again (as the ZelA reader does).
    for (int i = 0; i < qAbs(readFirst); ++i)
        QCOMPARE(int(kit.readLine(&f)), int(LineReaderKit::Read::Line));
    if (readFirst < 0) {
        QVERIFY(kit.rewind());
        QCOMPARE(int(kit.readLine(&f)), int(LineReaderKit::Read::Line));
        QCOMPARE(f.bytes(), expected.first());
    }
    // After a refused rewind nothing is lost or repeated: the lines not yet read follow in order.
    QCOMPARE(kit.rewind(), rewinds);
    if (rewinds)
        QCOMPARE(readAll(), expected);
    else
        QCOMPARE(readAll(), expected.mid(qAbs(readFirst)));
}

void TestReaderKit::decodeNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("ASCII") << QByteArray("U1") << QStringLiteral("U1");
    // Valid UTF-8, up to four-byte sequences, is decoded as UTF-8.
    QTest::newRow("UTF-8") << QByteArray("THD \xc5\x81\xc3\xb3" "d\xc5\xba") << QStringLiteral("THD \u0141\u00f3d\u017a");
    QTest::newRow("UTF-8 four bytes") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("\U0001F600");
    // Any byte run that is not valid UTF-8 (a lone high byte, a cut, an overlong or surrogate
    // sequence, a code point past the limit) gives the whole name read as Latin-1, one character
    // per byte.
    QTest::newRow("Latin-1 superscript") << QByteArray("U\xb2") << QStringLiteral("U\u00b2");
    QTest::newRow("cut sequence") << QByteArray("m\xc3") << QStringLiteral("m\u00c3");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\u00c0\u00af");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\u00ed\u00a0\u0080");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\u00f4\u0090\u0080\u0080");
}

void TestReaderKit::decodeNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(decodeName(bytes.constData(), bytes.size()), name);
}

void TestReaderKit::kitTextsTranslatedInEveryReader_data()
{
    QTest::addColumn<QByteArray>("context");
    // Every reader on the kit, by the context it gives the kit.
    for (const char *context : {"ZelACsvParser", "ZelBCsvParser", "QuilACsvParser", "WexACsvParser", "WexBCsvParser",
                                "WexCCsvParser", "ZelCAlarmParser", "ZelCAuditParser", "ZelCDipSwellParser",
                                "MoxBTotalizerParser", "moxbauditparser", "moxbdatabasecsvsetting"})
        QTest::newRow(context) << QByteArray(context);
}

void TestReaderKit::kitTextsTranslatedInEveryReader()
{
    // A text the kit shows for any reader (a line too long, a cut file) is
    // Polish in a Polish program, also where the reader's own context has no
    // translation of it.
    QFETCH(QByteArray, context);
    QTranslator polish;
    // The Polish translation file is loaded from the working directory; the test fails if it is
    // not there.
    QVERIFY(polish.load(QDir::current().filePath(QStringLiteral("qrlg_pl.qm"))));
    QCoreApplication::installTranslator(&polish);
    QAtomicInteger<char> cancel(0);
    // The context is handed over as a raw `char` pointer; `context` stays alive for the whole
    // slot.
    LineReaderKit kit(context.constData(), nullptr, &cancel, 1024, nullptr);
    for (const char *source : {"Unable to open file", "File has invalid format!", "Invalid line in file",
                               "Empty line in file", "%1 (%2 more lines like this not listed)",
                               "Parser work was canceled in: ", "Lines of the file that cannot be read, skipped: %1",
                               "Parse table data in: ", LineReaderKit::kNulLine, LineReaderKit::kCutLine,
                               LineReaderKit::kUnreadableValues})
        QVERIFY2(kit.text(source) != QLatin1String(source), source);
    QCoreApplication::removeTranslator(&polish);
}

// The class is declared in this source file, so the generated moc output is included at its end.
QUORLOG_TEST_MAIN(TestReaderKit)
#include "tst_readerkit.moc"
