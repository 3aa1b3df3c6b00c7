// What the MoxA reader stores, whole: for the shipped example and for
// generated exports that hold every case the reader tells apart (blocks,
// segments, stamps repeated and out of order, values replaced, unreadable and
// blank, names outside Latin-1, damaged and cut lines, the clock changes of
// Europe/Warsaw, more than one chunk), the table as SQLite holds it (columns
// in order, rows in id order, every cell with its NULL or its text), the
// counts and everything told, in one digest each. The digests were taken from
// the reader as it kept every cell as a text in a map: a reader that stores
// or tells anything else fails here.
#include "readers/MoxAparser.h"

#include "support/MoxACsvWriter.h"
#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>

namespace {

const QByteArray kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\n", "\r", "\r\r\n"};
const QByteArray kNames[] = {"Ch1", "Ch2", "Ch3", "Ch4", "Kana\xc5\x82", "Temp\xc2\xb0", "\xe6\xb8\xa9\xe5\xba\xa6"};
const QByteArray kOddValues[] = {"abc", "nan", "inf", "1e999", "\xc5\x82", "--", "0x10", " 12 ", "1.5 ", "-0", ""};

QByteArray stampOf(const QDateTime &wall)
{
    return wall.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")).toLatin1();
}

QByteArray valueOf(QRandomGenerator &random)
{
    const quint32 pick = random.bounded(100);
    if (pick < 8)
        return kOddValues[random.bounded(int(std::size(kOddValues)))];
    if (pick < 12)
        return pick % 2 ? QByteArray() : QByteArray("  ");
    return QByteArray::number(double(random.bounded(100000)) / 1000.0, 'E', 6);
}

// The groups of a line of block: each present or left empty, its register,
// name and value.
QByteArray groupsOf(QRandomGenerator &random, int block)
{
    QByteArray out;
    const int used = 1 + int(random.bounded(6));
    for (int k = 0; k < 6; ++k) {
        if (k >= used || random.bounded(7) == 0) {
            out += ",,,";
            continue;
        }
        const QByteArray reg = QByteArray::number(14500 + 2 * k + (block == 2 ? 100 : 0));
        out += ',' + (random.bounded(40) == 0 ? ' ' + reg + ' ' : reg) + ','
               + kNames[(k + block) % int(std::size(kNames))] + ',' + valueOf(random);
    }
    return out;
}

// A line that is no record, one of each kind the reader skips or passes.
QByteArray damaged(QRandomGenerator &random, const QByteArray &stamp)
{
    switch (random.bounded(7)) {
    case 0:
        return stamp + ",0,1,14500,Ch1,1" + QByteArray(1, '\0') + '2';
    case 1:
        return "2025-02-30,10:00:00,0,1,14500,Ch1,1";
    case 2:
        return stamp + ",0,1,14500,Ch1,1,Ch2";
    case 3:
        return stamp + ",0";
    case 4:
        return QByteArray();
    case 5:
        return "  \t ";
    default:
        return stamp + ",0,1" + QByteArray(",,,").repeated(6) + ",14500,Ch1,2";
    }
}

// Lines of an export from start (wall time), seeded: two blocks a stamp,
// steps of a second with gaps and steps back, stamps repeated with the same
// or other values, damaged lines among them.
QByteArray mixedLines(quint32 seed, const QDateTime &start, int lines)
{
    QRandomGenerator random(seed);
    QByteArray out;
    QDateTime wall = start;
    QByteArray previous;
    for (int n = 0; n < lines; ++n) {
        const quint32 event = random.bounded(1000);
        const QByteArray end = kLineEnds[random.bounded(int(std::size(kLineEnds)))];
        if (event < 25) {
            out += damaged(random, stampOf(wall)) + end;
            continue;
        }
        if (event < 40 && !previous.isEmpty()) {
            out += previous + end; // the same line again: nothing replaced
            continue;
        }
        QByteArray line;
        if (event < 80) {
            line = stampOf(wall) + ",7,1" + groupsOf(random, 1); // the stamp again, other values
        } else {
            wall = wall.addSecs(event < 82 ? 300 : event < 83 ? -120 : 1);
            const int block = event % 3 == 0 ? 10 : 1;
            line = stampOf(wall) + ',' + QByteArray::number(n) + ',' + QByteArray::number(block)
                   + groupsOf(random, block);
            if (random.bounded(2) == 0)
                line += end + stampOf(wall) + ',' + QByteArray::number(n) + ",2" + groupsOf(random, 2);
        }
        if (random.bounded(50) == 0)
            line = ' ' + line + '\t';
        out += line + end;
        previous = line;
    }
    return out;
}

// The last line of an export cut while it was written.
const QByteArray kCutLine = "2025-06-03,02:00:00,0,1,14500,Ch1,1.2";

QByteArray exampleExport()
{
    QFile example(QStringLiteral(":/examples/_resources/examples/MoxA/10171443.CSV"));
    return example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
}

} // namespace

class TestMoxAStore : public ReaderTestCase
{
    Q_OBJECT
public:
    TestMoxAStore()
        : ReaderTestCase(QStringLiteral("moxastore"))
    {
    }

private slots:
    void storedAsBefore_data();
    void storedAsBefore();
};

void TestMoxAStore::storedAsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns"); // besides id, date and time
    QTest::addColumn<QByteArray>("digest");

    const QByteArray example = exampleExport();
    QTest::newRow("shipped example")
        << example << 12577 << 4 << QByteArray("cf5b5e228387da3bf4ddd40d220099afc1687388fa76caa3f350975e61a0dfc6");
    QTest::newRow("shipped example, a cut line and NUL padding")
        << example + "2025-03-10,20:44:20,1741639460,1,14500,Ch1,2.1" + QByteArray(3000, '\0') << 12577 << 4
        << QByteArray("588ba2c89de0de0ee4b416dd57c78f77ca4d5eac3be959fd4e0adb6529df89cd");
    QTest::newRow("both clock changes")
        << moxacsv::header() + mixedLines(11, QDateTime(QDate(2025, 10, 26), QTime(1, 10), Qt::UTC), 6000)
               + mixedLines(12, QDateTime(QDate(2025, 3, 30), QTime(1, 50), Qt::UTC), 3000) + kCutLine
        << 7397 << 900 << QByteArray("b2a3879fb9015be70696be03c576701c852eb8dc8df9e217ce953e102bf4d62d");
    QTest::newRow("a day of many segments")
        << moxacsv::header() + mixedLines(13, QDateTime(QDate(2025, 6, 2), QTime(23, 0), Qt::UTC), 9000) + kCutLine
        << 7710 << 642 << QByteArray("69e125c844ef8b49808455de67acf06cbaa7e9910ee707e6f7e922f6da0d9729");
    // Records larger than the blocks a reader may keep them in, in and
    // beyond Latin-1.
    const QByteArray longA(1200000, 'x');
    const QByteArray longB = "\xc5\x82" + QByteArray(700000, 'y');
    QTest::newRow("values of a megabyte")
        << moxacsv::header() + "2025-03-10,10:00:00,0,1,14500,Ch1," + longA + ",14502,Ch2,1\r\n"
               + "2025-03-10,10:00:00,0,1,14500,Ch1," + longA + ",14502,Ch2,2\r\n"
               + "2025-03-10,10:00:01,0,1,14500,Ch1," + longB + ",14502,Ch2,\xc3\xa9\r\n"
               + "2025-03-10,10:00:01,0,1,14500,Ch1," + longB + "z,14502,Ch2,\xc3\xa9\r\n"
               + "2025-03-10,10:00:02,0,1,14500,Ch1,1,14502,Ch2,2\r\n"
        << 3 << 2 << QByteArray("9cf4c7aad673d97b90ce12983c2236a6172bfa6b52db94ac660817804fdf8560");
    QTest::newRow("case twins")
        << moxacsv::header() + "2025-03-10,10:00:00,0,1,14500,Ch1,1\r\n2025-03-10,10:00:01,0,1,14500,CH1,2\r\n"
        << 0 << 0 << QByteArray("b7b68640a56465717ccc87ea6e786b991c3a8f94cef72282db6af804c82582d1");
}

void TestMoxAStore::storedAsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QByteArray, digest);
    QVERIFY(!bytes.isEmpty());

    const QString path = writeInput(QStringLiteral("CSV"), bytes);
    QAtomicInteger<char> flag(0);
    MoxAparser reader(nullptr, &flag);
    ReaderLog log;
    log.attach(&reader);
    QVERIFY(reader.openFile(path));
    int count = -1;
    const bool parsed = reader.parseFile(m_db, &count, 0);

    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString &text) {
        hash.addData(text.toUtf8());
        hash.addData("\x1f", 1);
    };
    add(QStringLiteral("parsed %1 count %2").arg(parsed).arg(count));
    if (parsed) {
        add(QStringLiteral("skipped %1 overwritten %2 unreadable %3 columns %4")
                .arg(reader.skippedLines())
                .arg(reader.overwrittenValues())
                .arg(reader.unreadableValues())
                .arg(reader.valueColumnCount()));
        add(reader.noRecordMessage().replace(path, QStringLiteral("<file>")));
    }
    for (const ReaderLog::Message &m : qAsConst(log.console))
        add(QStringLiteral("console %1 %2").arg(m.icon).arg(m.text));
    for (const ReaderLog::Message &m : qAsConst(log.dialogs))
        add(QStringLiteral("dialog %1 %2 %3").arg(m.icon).arg(m.title, m.text));
    for (int p : qAsConst(log.progress))
        add(QString::number(p));

    int stored = 0;
    int valueColumns = 0;
    QSqlQuery q(m_db);
    if (testdb::tables(m_db).contains(QStringLiteral("DataMoxA"))) {
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM DataMoxA ORDER BY id")));
        const QSqlRecord record = q.record();
        valueColumns = record.count() - 3;
        for (int i = 0; i < record.count(); ++i)
            add(record.fieldName(i));
        while (q.next()) {
            ++stored;
            for (int i = 0; i < record.count(); ++i)
                add(q.isNull(i) ? QStringLiteral("\x01") : q.value(i).toString());
            hash.addData("\x1e", 1);
        }
    } else {
        add(QStringLiteral("no table"));
    }
    QCOMPARE(stored, rows);
    QCOMPARE(valueColumns, columns);
    QCOMPARE(hash.result().toHex(), digest);
}

QUORLOG_TEST_MAIN(TestMoxAStore)
#include "tst_moxastore.moc"
