// The MoxA reader takes its file in chunks: the text and the lines it gets
// must be those of the whole file, wherever a chunk ends (inside a
// character, between a CR and its LF, in a run of NULs).
#include "readers/MoxAparser.h"
#include "readers/RecorderFile.h"

#include "support/ReaderTestUtil.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using readers::ChunkLines;
using readers::Utf8Chunks;

// What the reader read before it took chunks: the whole file decoded at
// once, the NULs at its end left out.
QString wholeText(const QByteArray &bytes)
{
    int end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return QString::fromUtf8(bytes.constData(), end);
}

// The bytes given in chunks that end at the cuts (ascending offsets).
QString chunkwiseText(const QByteArray &bytes, const QVector<int> &cuts, Utf8Chunks *chunks)
{
    QString text;
    int from = 0;
    for (int cut : cuts + QVector<int>{bytes.size()}) {
        text += chunks->decode(bytes.constData() + from, cut - from);
        from = cut;
    }
    return text + chunks->finish();
}

// The code units of a text, for a readable failure.
QString units(const QString &text)
{
    QStringList out;
    for (const QChar c : text)
        out << QString::number(c.unicode(), 16);
    return out.join(QLatin1Char(' '));
}

struct Line
{
    QString text;
    bool ended;
    bool operator==(const Line &o) const { return text == o.text && ended == o.ended; }
};

QVector<Line> wholeLines(const QString &text)
{
    QVector<Line> out;
    readers::LineSplitter lines(text);
    QStringRef line;
    while (lines.next(&line))
        out.append({line.toString(), lines.ended()});
    return out;
}

QVector<Line> chunkwiseLines(const QString &text, const QVector<int> &cuts)
{
    QVector<Line> out;
    ChunkLines lines;
    QStringRef line;
    int from = 0;
    for (int cut : cuts + QVector<int>{text.size()}) {
        lines.append(text.mid(from, cut - from));
        from = cut;
        while (lines.next(&line))
            out.append({line.toString(), lines.ended()});
    }
    lines.finish();
    while (lines.next(&line))
        out.append({line.toString(), lines.ended()});
    return out;
}

QString describe(const QVector<Line> &lines)
{
    QStringList out;
    for (const Line &l : lines)
        out << QStringLiteral("[%1]%2").arg(units(l.text), l.ended ? QString() : QStringLiteral(" cut"));
    return out.join(QLatin1Char(' '));
}

// Random cuts of size bytes into chunks of 1 to maxChunk.
QVector<int> randomCuts(QRandomGenerator &random, int size, int maxChunk)
{
    QVector<int> cuts;
    for (int at = int(random.bounded(1, maxChunk + 1)); at < size; at += int(random.bounded(1, maxChunk + 1)))
        cuts << at;
    return cuts;
}

const QByteArray kBom("\xef\xbb\xbf");

} // namespace

class TestMoxAChunks : public ReaderTestCase
{
    Q_OBJECT
public:
    TestMoxAChunks()
        : ReaderTestCase(QStringLiteral("moxachunks"))
    {
    }

private slots:
    void decodedAsWhole_data();
    void decodedAsWhole();
    void randomBytesDecodedAsWhole();
    void linesAsWhole_data();
    void linesAsWhole();
    void fileAcrossChunks_data();
    void fileAcrossChunks();
};

// Every way of cutting the bytes into two chunks, and into chunks of each
// size, gives the text of the whole.
void TestMoxAChunks::decodedAsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("date,time\r\n2025-03-10,10:00:00\r\n");
    QTest::newRow("two-, three- and four-byte characters") << QByteArray("a\xc5\x82" "b\xe2\x82\xac" "c\xf0\x9f\x98\x80" "d");
    // fromUtf8 drops a BOM only at the start of what it is given.
    QTest::newRow("BOM at the start") << kBom + "date\r\n";
    QTest::newRow("BOM in the text") << "date" + kBom + "time" + kBom + kBom + "x";
    QTest::newRow("BOM after NULs at the start") << QByteArray(3, '\0') + kBom + "date";
    QTest::newRow("BOM after a BOM at the start") << kBom + kBom + "date";
    QTest::newRow("NULs inside and at the end") << QByteArray("a\0\0b\r\n", 6) + QByteArray(7, '\0');
    QTest::newRow("NULs only") << QByteArray(9, '\0');
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("lone continuation bytes") << QByteArray("a\x80\xbf\x80\x80\x80\x80z");
    QTest::newRow("lead cut before ASCII") << QByteArray("a\xe2\x82z\xf0\x9f\x98y\xc5q");
    QTest::newRow("lead cut at the end") << QByteArray("ab\xf0\x9f\x98");
    QTest::newRow("lead cut before NULs") << QByteArray("ab\xe2\x82") + QByteArray(4, '\0');
    QTest::newRow("lead cut before NULs and text") << QByteArray("ab\xe2\x82") + QByteArray(4, '\0') + "c";
    QTest::newRow("overlong, surrogate, beyond U+10FFFF") << QByteArray("\xc0\x80" "a\xed\xa0\x80" "b\xf5\x80\xf4\x90\x80\x80" "c");
    QTest::newRow("leads without continuation") << QByteArray("\xe2\xe2\xc5\xf0\xc3\xa9");
}

void TestMoxAChunks::decodedAsWhole()
{
    QFETCH(QByteArray, bytes);
    const QString expected = wholeText(bytes);
    bool text = false;
    for (const char c : bytes)
        text = text || c != '\0';
    QVector<QVector<int>> ways;
    for (int at = 0; at <= bytes.size(); ++at)
        ways.append(QVector<int>{at});
    for (int size = 1; size <= bytes.size(); ++size) {
        QVector<int> cuts;
        for (int at = size; at < bytes.size(); at += size)
            cuts << at;
        ways.append(cuts);
    }
    for (const QVector<int> &cuts : qAsConst(ways)) {
        Utf8Chunks chunks;
        const QString got = chunkwiseText(bytes, cuts, &chunks);
        QStringList at;
        for (int cut : cuts)
            at << QString::number(cut);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("cut at %1: %2, whole: %3")
                                                 .arg(at.join(QLatin1Char(' ')), units(got), units(expected))));
        QCOMPARE(chunks.bytesRead(), qint64(bytes.size()));
        QCOMPARE(chunks.holdsText(), text);
    }
}

// Bytes of every kind a decoder meets, cut at random: the same text as the
// whole.
void TestMoxAChunks::randomBytesDecodedAsWhole()
{
    static const char kAlphabet[] = {'\0', 'a', ',', '\r', '\n', '\xef', '\xbb', '\xbf', '\xc3', '\xa9', '\xc5',
                                     '\x82', '\xe2', '\xac', '\xf0', '\x9f', '\x98', '\x80', '\xc0', '\xc1',
                                     '\xf5', '\xed', '\xa0', '\xf4', '\x90', '\xff'};
    QRandomGenerator random(20260315);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int size = int(random.bounded(0, 48));
        for (int i = 0; i < size; ++i)
            bytes += kAlphabet[random.bounded(int(sizeof kAlphabet))];
        if (random.bounded(4) == 0)
            bytes.prepend(kBom);
        const QVector<int> cuts = randomCuts(random, bytes.size(), 6);
        Utf8Chunks chunks;
        const QString got = chunkwiseText(bytes, cuts, &chunks);
        const QString expected = wholeText(bytes);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("bytes %1: %2, whole: %3")
                                                 .arg(QString::fromLatin1(bytes.toHex(' ')), units(got),
                                                      units(expected))));
    }
}

// The lines of a text given in chunks are those of the whole text, with the
// same line ends (CR LF, a lone CR, CRs before an LF) and the same cut last
// line, wherever the chunks end.
void TestMoxAChunks::linesAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("date\r\na,1\r\nb,2\r\n");
    QTest::newRow("cut last line") << QStringLiteral("date\r\na,1\r\nb,");
    QTest::newRow("LF and lone CRs") << QStringLiteral("a\nb\rc\r\rd\r");
    QTest::newRow("CRs before an LF") << QStringLiteral("a\r\r\r\nb\r\r\r\r\r\r\nc");
    QTest::newRow("CRs at the end") << QStringLiteral("a\r\r\r");
    QTest::newRow("empty lines and NULs") << QStringLiteral("\n\n") + QChar(0) + QStringLiteral("\r\n\n");
    QTest::newRow("nothing") << QString();
    QTest::newRow("one line without its end") << QStringLiteral("date,time");
}

void TestMoxAChunks::linesAsWhole()
{
    QFETCH(QString, text);
    const QVector<Line> expected = wholeLines(text);
    for (int at = 0; at <= text.size(); ++at) {
        const QVector<Line> got = chunkwiseLines(text, {at});
        QVERIFY2(got == expected, qPrintable(QStringLiteral("cut at %1: %2, whole: %3")
                                                 .arg(at)
                                                 .arg(describe(got), describe(expected))));
    }
    for (int size = 1; size <= text.size(); ++size) {
        QVector<int> cuts;
        for (int at = size; at < text.size(); at += size)
            cuts << at;
        const QVector<Line> got = chunkwiseLines(text, cuts);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("chunks of %1: %2, whole: %3")
                                                 .arg(size)
                                                 .arg(describe(got), describe(expected))));
    }
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        const QVector<int> cuts = randomCuts(random, text.size(), 3);
        QCOMPARE(describe(chunkwiseLines(text, cuts)), describe(expected));
    }
}

// An export of several chunks whose chunk end falls where a chunk cannot
// end by itself: inside a channel name's character, between a CR and its
// LF, inside a run of CRs, just before a BOM in a name, in NUL padding.
// Every line is read as in a file of one chunk.
void TestMoxAChunks::fileAcrossChunks_data()
{
    QTest::addColumn<QByteArray>("atBoundary"); // the bytes the first chunk's end falls inside
    QTest::addColumn<int>("offset");            // how many of them are in the first chunk
    QTest::addColumn<QByteArray>("padding");    // after the last line
    QTest::addColumn<QString>("name");          // the channel name of the line there, as stored

    const QString l = QString::fromUtf8("Kana\xc5\x82");
    QTest::newRow("inside a two-byte character") << QByteArray("Kana\xc5\x82") << 5 << QByteArray() << l;
    QTest::newRow("inside a four-byte character")
        << QByteArray("Ch\xf0\x9f\x98\x80") << 4 << QByteArray() << QString::fromUtf8("Ch\xf0\x9f\x98\x80");
    QTest::newRow("before a BOM in a name") << kBom + "Ch" << 0 << QByteArray() << QChar(0xfeff) + QStringLiteral("Ch");
    QTest::newRow("between CR and LF") << QByteArray("\r\n") << 1 << QByteArray() << QStringLiteral("Ch1");
    QTest::newRow("inside CRs before an LF") << QByteArray("\r\r\r\n") << 2 << QByteArray() << QStringLiteral("Ch1");
    QTest::newRow("NUL padding over a chunk") << QByteArray("\r\n") << 1
                                              << QByteArray(MoxAparser::ChunkBytes + 100, '\0')
                                              << QStringLiteral("Ch1");
}

void TestMoxAChunks::fileAcrossChunks()
{
    QFETCH(QByteArray, atBoundary);
    QFETCH(int, offset);
    QFETCH(QByteArray, padding);
    QFETCH(QString, name);

    // The line that the boundary falls in carries the marked bytes: in its
    // name, or as its line end. Its record index field (not stored) moves
    // them onto the boundary.
    const int boundary = MoxAparser::ChunkBytes;
    const bool lineEnd = atBoundary.startsWith('\r');
    const auto line = [&](int n, const QByteArray &index, bool marked) {
        const QByteArray stamp = QTime(0, 0).addSecs(n).toString(QStringLiteral("HH:mm:ss")).toLatin1();
        const QByteArray channel = marked && !lineEnd ? atBoundary : QByteArray("Ch1");
        return "2025-03-10," + stamp + ',' + index + ",1,14500," + channel + ',' + QByteArray::number(n)
               + (marked && lineEnd ? atBoundary : QByteArray("\r\n"));
    };
    QByteArray bytes = kBom + "date,time,record index,block,register1,name1,value1\r\n";
    int n = 0;
    while (bytes.size() + line(n, "0", false).size() < boundary - 200)
        bytes += line(n++, "0", false);
    // The marked bytes' place in the line, with an index of one digit.
    const QByteArray probe = line(n, "0", true);
    const int at = lineEnd ? probe.size() - atBoundary.size() : probe.indexOf(atBoundary, 20);
    const int fill = boundary - offset - bytes.size() - at;
    QVERIFY(fill >= 0);
    const int marked = n;
    bytes += line(n++, QByteArray(fill + 1, '7'), true);
    QCOMPARE(bytes.mid(boundary - offset, atBoundary.size()), atBoundary);
    for (int i = 0; i < 3000; ++i)
        bytes += line(n++, "0", false);
    bytes += padding;

    QAtomicInteger<char> flag(0);
    MoxAparser reader(nullptr, &flag);
    ReaderLog log;
    log.attach(&reader);
    QVERIFY(reader.openFile(writeInput(QStringLiteral("CSV"), bytes)));
    int count = -1;
    QVERIFY(reader.parseFile(m_db, &count, 0));
    QCOMPARE(count, n);
    QCOMPARE(reader.skippedLines(), qint64(0));
    QVERIFY2(log.console.isEmpty(), qPrintable(log.console.value(0).text));
    QVERIFY(reader.noRecordMessage().isEmpty());

    const QString column = QStringLiteral("block1_value1_Ch1_14500_t1");
    const QString markedColumn = MoxAparser::columnName(QStringLiteral("1"), 1, name, QStringLiteral("14500"), 1);
    QStringList columns = testdb::columns(m_db, QStringLiteral("DataMoxA")).mid(3);
    QStringList expected{column};
    if (markedColumn != column)
        expected << markedColumn;
    expected.sort(Qt::CaseSensitive);
    QCOMPARE(columns, expected);
    // Each line its own row, its value in its column.
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT time, \"%1\", \"%2\" FROM DataMoxA ORDER BY id").arg(column, markedColumn)));
    int row = 0;
    while (q.next()) {
        QCOMPARE(q.value(0).toString(), QTime(0, 0).addSecs(row).toString(QStringLiteral("HH:mm:ss")));
        const int valueAt = row == marked ? 2 : 1;
        QCOMPARE(q.value(valueAt).toString(), QString::number(row));
        ++row;
    }
    QCOMPARE(row, n);
}

QUORLOG_TEST_MAIN(TestMoxAChunks)
#include "tst_moxachunks.moc"
