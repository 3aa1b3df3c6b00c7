// Measurement files damaged as real archives get damaged (cut by a power loss
// or fetched while the instrument still wrote them, padded with NUL bytes, a
// value lost), through the real import into an application database: only
// values the file holds are stored, and the console's last word says whether
// the file went in whole. A file cut, then imported again complete, holds
// each record once; clean files, the shipped examples among them, stay whole.
// Opened as a session, a cut line is never stored either.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/PipeFeed.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"
#include "readers/QuilArchiveWriter.h"
#include "readers/WexArchiveWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "tables/MyAbstractTableModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

using zelb::Group;

namespace {

// Builds damaged measurement files in memory and checks what the application stores from them and
// what it reports. The damage covers files cut short, padded with NUL bytes, holed by a lost
// block, or malformed. The family helpers write the files, and the byte helpers here cut or hole
// them. Each Qt data function fills a table whose rows checkImport, or a test's own body, then
// reads. A row writes its file into the shared temporary directory, imports it with
// g_framework->importData into a fresh database, or opens it as a session. It then compares the
// stored measurements, the console lines and the message boxes. The serial counter makes every
// database, file and pipe name unique across rows. openDatabase drains the console before each
// import, so take() afterwards returns only that import's lines.
const QString kDataCon = QStringLiteral("Data_con");
// The two verdict prefixes; checks append the file's native path, so the whole last console line
// is compared.
const QString kWhole = QStringLiteral("The whole file was imported: ");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: ");
const QString kCut = QStringLiteral("Line %1 was not read: it has no line end (the file ends inside it).");
// Count of skipped lines, said whenever a cut or NUL line was dropped; a lone cut record or a lone
// separator line produces only kCut in the rows that expect it.
const QString kSkipped = QStringLiteral("Lines of the file that cannot be read, skipped: %1");
// ZelA's "a blank before the value" row expects this with count 1, and the value stored as 0
// marked "(no value)".
const QString kNoValue = QStringLiteral("Values of the file that cannot be read, stored as no value: %1");
const QString kShortRows = QStringLiteral("Rows of the file with fewer values than its header names, read by "
                                          "position: %1");
// The refusal text for empty, NUL-only and NUL-in-header files; as a failure text it must be the
// last console line and the only message box.
const QString kInvalidFormat = QStringLiteral("File has invalid format!");
// Same text as the literal the Quil rows spell out; %1 is the reader's number of the line that
// held the NUL.
const QString kNulLine = QStringLiteral("Line skipped, it holds a NUL byte (%1)");

// How an import ends: its last console line and what importData returned.
const QString kEndsWhole = QStringLiteral("whole");
// Any other value in the "ends" column is taken as the exact failure text, for example "Invalid
// line in file (3)".
const QString kEndsNotWhole = QStringLiteral("not whole");

// n NUL bytes, as a file system leaves them after a file's written end; 0 gives an empty array.
QByteArray nuls(int n)
{
    return QByteArray(n, '\0');
}

// The line without its last `chop` bytes.
QByteArray chopped(const QByteArray &line, int chop)
{
    // With chop 2 a CRLF-ended line loses just its line end, which turns a complete record into a
    // cut one.
    return line.left(line.size() - chop);
}

// line up to and including the first `keep` bytes of `from`.
QByteArray cutAt(const QByteArray &line, const QByteArray &from, int keep)
{
    // Example: cutAt(kZelA2, "2.293", 4) keeps "2,2016-10-24 00:20,2.29" with no line end. The
    // search finds the first occurrence of `from` only.
    return line.left(line.indexOf(from) + keep);
}

// The bytes from `fromKeep` bytes into `from` to `toKeep` bytes into the
// next `to` overwritten with NULs, the size kept: a file-system hole. Across
// a line end it joins the start of one record to the end of the next.
QByteArray holed(QByteArray bytes, const QByteArray &from, int fromKeep, const QByteArray &to, int toKeep)
{
    // A missing `from` makes indexOf return -1, so start becomes fromKeep - 1, which the check
    // below catches.
    const int start = bytes.indexOf(from) + fromKeep;
    // Searching from start makes `to` the first occurrence after the hole begins, not an earlier
    // one in the same text.
    const int end = bytes.indexOf(to, start) + toKeep;
    // Instead of bytes with a misplaced hole, a fixed text is returned, so the row cannot match
    // the rows it expects.
    if (start < fromKeep || end < start)
        return QByteArray("no such text");
    for (int i = start; i < end; ++i)
        bytes[i] = '\0';
    return bytes;
}

// A lost disk block: `hole` bytes from the middle of one data line on turned
// to NULs, the size kept. It joins the start of that line to the end of a
// line far after it, into one line longer than any line may be: that line is
// skipped and counted, and the lines around it are read.
struct Holed
{
    // The whole file, header included, with the hole already written into it.
    QByteArray bytes;
    QStringList rows; // what the lines around the hole store
    int line = 0;     // the joined line's number, as the reader counts it
};

// firstNumber is the reader's number for lines[0]: 2 after ZelB's one header line, 1 for ZelA, 3
// after a Wex head of two lines. rowsOf(n) must give exactly what the reader stores for line n.
Holed blockLost(const QByteArray &head, const QByteArrayList &lines, const std::function<QStringList(int)> &rowsOf,
                int hole, int firstNumber)
{
    // The hole starts a quarter into the lines, so lines remain on both sides. With 400 lines,
    // first is 100.
    const int first = lines.size() / 4;
    // Byte offset of the hole: the header, every line before `first`, then half of line `first`.
    int start = head.size();
    for (int n = 0; n < first; ++n)
        start += lines.at(n).size();
    start += lines.at(first).size() / 2;
    // Holed fields without an initializer are default constructed; only bytes, rows and line are
    // filled below.
    Holed out;
    // QByteArrayList::join() with no separator concatenates the lines as they are, each keeping
    // its own line end.
    out.bytes = head + lines.join();
    // Only the hole's bytes change; the size stays, as a lost block leaves it.
    for (int i = start; i < start + hole; ++i)
        out.bytes[i] = '\0';
    // The line holding the first byte after the hole ends the joined line.
    int last = first;
    // `at` starts at line first's begin offset, since start minus half of that line undoes the
    // step above. Each pass moves `at` to the end of line `last`.
    for (int at = start - lines.at(first).size() / 2; last < lines.size(); ++last) {
        // The loop stops at the first line whose end lies past the first byte after the hole. That
        // line's line end closes the joined line, so lines first through last become one
        // unreadable line.
        at += lines.at(last).size();
        if (at > start + hole)
            break;
    }
    // Every line outside the joined span is read normally, so its rows are expected in file order.
    for (int n = 0; n < lines.size(); ++n)
        if (n < first || n > last)
            out.rows += rowsOf(n);
    out.line = firstNumber + first;
    return out;
}

// Minute n after midnight as the stored text shows it: n = 61 gives "01:01"; QTime wraps after 24
// hours.
QString minuteOf(int n)
{
    return QTime(0, 0).addSecs(60 * n).toString(QStringLiteral("HH:mm"));
}

// Same time with seconds, as Latin-1 bytes for the file lines; the ZelA lines below keep only its
// first five bytes.
QByteArray minuteTime(int n)
{
    return QTime(0, 0).addSecs(60 * n).toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

// ---- ZelB: two lines of U1 and U2, ten minutes apart.

QByteArray zelbValue(const char *text, char sep)
{
    // For ';' separated files the decimal point becomes a comma: "2.223563E+02" turns into
    // "2,223563E+02". With ',' the text is left as is.
    QByteArray v(text);
    return sep == ';' ? v.replace('.', ',') : v;
}

QByteArray zelbLine(int index, const QByteArray &time, const QByteArray &u1, const QByteArray &u2, char sep)
{
    // One ZelB record of the fixed date holding U1 and U2, built by zelb::line with the given
    // separator.
    return zelb::line("2016-10-24", time, index, {Group{"7500", "U1", u1}, Group{"7502", "U2", u2}}, sep);
}

QByteArray zelbFirst(char sep)
{
    // Expected in kZelBFirst as U1 222.356 and U2 231.3.
    return zelbLine(1, "00:10:00", zelbValue("2.223563E+02", sep), zelbValue("2.313000E+02", sep), sep);
}

QByteArray zelbSecond(char sep)
{
    // The 00:20 record that the cut rows damage; intact it adds U1 222.4 and U2 231.5.
    return zelbLine(2, "00:20:00", zelbValue("2.224000E+02", sep), zelbValue("2.315000E+02", sep), sep);
}

QByteArray zelbWhole(char sep = ',')
{
    // Header, then two complete records, each ending in its line end.
    return zelb::header(sep) + zelbFirst(sep) + zelbSecond(sep);
}

// The second line cut inside U2's value: 2.315000E+0 would read as 2.315.
QByteArray zelbCut(char sep = ',')
{
    // Keeping 11 bytes of "2.315000E+02" leaves "2.315000E+0" with no line end: the reader must
    // drop the line, not store 2.315.
    return zelb::header(sep) + zelbFirst(sep) + cutAt(zelbSecond(sep), zelbValue("2.315000E+02", sep), 11);
}

// kZelBFirst is what remains when only the first record is read; kZelBFourth is the 00:40 record
// of zelbHoled.
const QStringList kZelBFirst{"00:10 U1 222.356", "00:10 U2 231.3"};
const QStringList kZelBFourth{"00:40 U1 222.6", "00:40 U2 231.4"};

// Four lines; a hole from U2's value of the second line to U2's value of the
// third joins them into one line whose fields still fit.
QByteArray zelbHoled(char sep)
{
    // The third and fourth records exist only for the hole: the third is swallowed, and the fourth
    // must still be read.
    const QByteArray third = zelbLine(3, "00:30:00", zelbValue("2.225000E+02", sep), zelbValue("2.316000E+02", sep), sep);
    const QByteArray fourth = zelbLine(4, "00:40:00", zelbValue("2.226000E+02", sep), zelbValue("2.314000E+02", sep), sep);
    return holed(zelb::header(sep) + zelbFirst(sep) + zelbSecond(sep) + third + fourth,
                 zelbValue("2.315000E+02", sep), 4, zelbValue("2.316000E+02", sep), 4);
}
// Stored text after both records of zelbWhole, in the order the stored-measurement helper returns
// it.
const QStringList kZelBWhole = kZelBFirst + QStringList{"00:20 U1 222.4", "00:20 U2 231.5"};

// ---- ZelA: two records of P.

const QByteArray kZelA1 = "1,2016-10-24 00:10,2.292312E+02 W\r\n";
const QByteArray kZelA2 = "2,2016-10-24 00:20,2.293000E+02 W\r\n";
const QByteArray kZelA3 = "3,2016-10-24 00:30,2.294000E+02 W\r\n";
const QByteArray kZelA4 = "4,2016-10-24 00:40,2.295000E+02 W\r\n";
// 2.292312E+02 is expected as 229.231, the 00:10 record.
const QStringList kZelAWhole{"00:10 P 229.231", "00:20 P 229.3"};

// ---- Quil: two channels, two rows half an hour apart (lines 4 and 5).

QByteArray quilHead()
{
    return quil::headerLine() + quil::columnLine({" T [^C]", " RH [%]"}) + "\r\n";
}

// Values are right aligned with leading blanks and a decimal comma; "    22,50" is expected as
// 22.5.
const QByteArray kQuil1 = quil::row(1, "2015-09-01", "00:00:00", {"    22,43", "    11,87"});
const QByteArray kQuil2 = quil::row(2, "2015-09-01", "00:30:00", {"    22,50", "    11,90"});
const QStringList kQuilFirst{"00:00 T [^C] 22.43", "00:00 RH [%] 11.87"};
const QStringList kQuilWhole = kQuilFirst + QStringList{"00:30 T [^C] 22.5", "00:30 RH [%] 11.9"};

// ---- Wex (WexB): U, I and T, two rows an hour apart (lines 3 and 4).

QByteArray wexHead()
{
    return wex::header({"U", "I", "T"}) + "\r\n";
}

// Decimal comma and exponent: "2,250000e+01" is expected as U 22.5.
const QByteArray kWex1 = wex::row("2018-02-01", "00:00:00", {"2,250000e+01", "1,000000e+00", "2,100000e+01"});
const QByteArray kWex2 = wex::row("2018-02-01", "01:00:00", {"2,260000e+01", "1,100000e+00", "2,110000e+01"});
const QStringList kWexFirst{"00:00 U 22.5", "00:00 I 1", "00:00 T 21"};
const QStringList kWexWhole = kWexFirst + QStringList{"01:00 U 22.6", "01:00 I 1.1", "01:00 T 21.1"};
// kWex3 and kWex4 serve the hole rows; kWex4 alone is read after a NUL line, giving kWexFourth.
const QByteArray kWex3 = wex::row("2018-02-01", "02:00:00", {"2,270000e+01", "1,200000e+00", "2,120000e+01"});
const QByteArray kWex4 = wex::row("2018-02-01", "03:00:00", {"2,280000e+01", "1,300000e+00", "2,130000e+01"});
const QStringList kWexFourth{"03:00 U 22.8", "03:00 I 1.3", "03:00 T 21.3"};

// WexA's header names R8000 fifth, as the instrument writes it.
const QByteArray kWexAHead = "date\ttime\t\tU1\tI1\tR8000\tPF\tT\t \r\n\r\n";

QByteArray wexARow(const QByteArray &time, const QByteArray &i1, const QByteArray &pf)
{
    // Only the time, I1 and PF vary between rows. U1, R8000 and T stay fixed, expected as 229.5,
    // 8000 and 20.5.
    return wex::row("2019-03-31", time, {"2,295000e+02", i1, "8,000000e+03", pf, "2,050000e+01"});
}

// ---- PQDIF: one voltage channel, its samples seconds after the start.

std::unique_ptr<PqdifNode> observation(const std::vector<double> &seconds, const std::vector<double> &values)
{
    // One channel instance with two real8 series: the sample times in seconds and the values.
    PqdifChannelInstDesc samples;
    samples.series = {PqdifSeriesInstDesc::real8(seconds), PqdifSeriesInstDesc::real8(values)};
    // The observation starts at 9 * 3600 s on 2016-10-24, so samples at 0 and 60 s are expected as
    // 09:00 and 09:01.
    return pqdifObservationRecord("Recording", pqdifTime(2016, 10, 24, 9 * 3600.0), {samples});
}

// A data source with one observation; with lost, an observation before it.
bool writePqdif(const QString &path, bool lost)
{
    // Records are written in call order, so with lost the observation comes before any data
    // source.
    PqdifWriter writer;
    writer.addContainer();
    if (lost)
        writer.addRecord(*observation({0.0, 60.0}, {999.0, 998.0}));
    writer.addRecord(*pqdifDataSourceRecord("M1", {pqdiffixture::voltageChannel()}));
    writer.addRecord(*observation({0.0, 60.0}, {230.0, 231.0}));
    // Returns whether the file was saved; callers verify it before importing.
    return writer.save(path);
}

} // namespace

// Test functions run in declaration order and share one window session, one temporary directory
// and one serial counter. initTestCase starts the session, init resets it before every row, and
// cleanupTestCase ends it.
class TestDamagedArchives : public QObject
{
    Q_OBJECT

    WindowSession window;
    // Holds every database, file and pipe the rows create; a QTemporaryDir is removed with this
    // object.
    QTemporaryDir dir;
    // Raised before each name is made, so no two rows share a database, file or pipe name.
    int serial = 0;

    // The connection named kDataCon that importData stores into; the session tests read
    // g_framework->dataDatabase instead.
    QSqlDatabase appDb() { return Connections::database(kDataCon); }

    // Creates damagedN.qdb with one instrument of the given type at the site "Site" and returns
    // its id; callers check for id > 0.
    int openDatabase(avaibleDevices_t type)
    {
        const int id = openNewDatabase(dir.filePath(QStringLiteral("damaged%1.qdb").arg(++serial)), type,
                                       QStringLiteral("Site"));
        // Drains and clears after opening, so the checks see only the import's console lines and
        // message boxes, not the database creation's.
        window.console->take();
        window.prompts->calls.clear();
        return id;
    }

    // Writes bytes to fileN.suffix; callers treat an empty returned path as a failed write.
    QString file(const QString &suffix, const QByteArray &bytes)
    {
        return testdb::writeFile(dir.filePath(QStringLiteral("file%1.%2").arg(++serial).arg(suffix)), bytes);
    }

    bool import(const QString &path, avaibleDevices_t type, int id)
    {
        // Arguments besides path, type and id are the same for every row.
        const bool ok = g_framework->importData(path, QStringLiteral("1/1"), type, id, QStringLiteral("data"));
        // settle() runs before the result is returned, so the console and database checks that
        // follow see the finished import.
        settle();
        return ok;
    }

    // The table columns every family's import table shares.
    static void importColumns()
    {
        // Each row must stream its values in this column order: bytes, rows, told, ends.
        // nulHoleAcrossLineEnd_data adds its own two columns first.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows"); // what the database holds afterwards
        QTest::addColumn<QStringList>("told"); // console lines the import must show
        QTest::addColumn<QString>("ends");     // "whole", "not whole", or the last console line of a failure
    }

    // Imports the row's file into a new database with one instrument of the
    // type and checks what was stored and what was said.
    void checkImport(avaibleDevices_t type, const QString &suffix)
    {
        // Fetches the current row's columns; this only works when called from a test function
        // whose _data function called importColumns.
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, told);
        QFETCH(QString, ends);
        // A new database per row, so rows from earlier rows can never appear in `rows`.
        const int id = openDatabase(type);
        QVERIFY(id > 0);
        const QString path = file(suffix, bytes);
        QVERIFY(!path.isEmpty());

        // The import's return value is kept so that both branches below can check it against the
        // expected ending.
        const bool result = import(path, type, id);
        const QStringList seen = window.console->take();
        const QString all = seen.join(QLatin1Char('\n'));
        // Exact comparison: every stored value, duplicates and order included, must match the row.
        QCOMPARE(storedMeasurements(appDb()), rows);
        // Each expected line must appear somewhere in the console output; extra lines are allowed.
        // On failure, the whole output is printed.
        for (const QString &line : told)
            QVERIFY2(seen.contains(line), qPrintable(line + QStringLiteral("\n--- seen:\n") + all));
        // A whole or not-whole ending must come from a successful import, with the verdict as the
        // very last console line and no message box.
        if (ends == kEndsWhole || ends == kEndsNotWhole) {
            QVERIFY(result);
            QCOMPARE(seen.last(), (ends == kEndsWhole ? kWhole : kNotWhole) + QDir::toNativeSeparators(path));
            QVERIFY(window.prompts->messageTexts().isEmpty());
            // A whole file must not report a single unreadable line or value.
            if (ends == kEndsWhole)
                QVERIFY2(seen.filter(QStringLiteral("cannot be read")).isEmpty(), qPrintable(all));
        } else {
            // Refused: said in a message box too, and nothing is stored.
            QVERIFY(!result);
            // The failure text must be both the last console line and the only message box.
            QCOMPARE(seen.last(), ends);
            QCOMPARE(window.prompts->messageTexts(), QStringList{ends});
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        window.start();
    }
    void cleanupTestCase()
    {
        window.end();
    }
    void init()
    {
        window.reset();
    }

    // ZelB rows cover both separators: the first two kinds run once with ',' and once with ';' and
    // decimal comma. Then follow ',' only cases.
    void zelbDamaged_data()
    {
        importColumns();
        const QStringList cut{kCut.arg(3), kSkipped.arg(1)};
        for (const char sep : {',', ';'}) {
            // The tag prefixes keep row names unique across the two separator passes.
            const QByteArray tag = sep == ';' ? "; and decimal comma: " : ", : ";
            QTest::newRow(tag + "whole") << zelbWhole(sep) << kZelBWhole << QStringList() << kEndsWhole;
            QTest::newRow(tag + "cut inside a number") << zelbCut(sep) << kZelBFirst << cut << kEndsNotWhole;
        }
        const QByteArray h = zelb::header();
        // 15 bytes of the second record, no line end: only the first record is stored.
        QTest::newRow("cut inside the time") << QByteArray(h + zelbFirst(',') + zelbSecond(',').left(15)) << kZelBFirst
                                             << cut << kEndsNotWhole;
        // NUL padding after a cut changes nothing: same rows, same messages, still not whole.
        QTest::newRow("cut, then NUL padding") << QByteArray(zelbCut() + nuls(65536)) << kZelBFirst << cut
                                               << kEndsNotWhole;
        // NUL padding after a complete file is no damage: the file stays whole.
        QTest::newRow("whole, then NUL padding") << QByteArray(zelbWhole() + nuls(65536)) << kZelBWhole
                                                 << QStringList() << kEndsWhole;
        // A line holding a NUL is no record: none of its values is stored,
        // and the lines after it are read.
        const QStringList nulLine{kNulLine.arg(3), kSkipped.arg(1)};
        QByteArray nulValue = zelbSecond(',');
        // The NUL text is built with an explicit length (11), because a C string would end at its
        // first NUL.
        nulValue.replace("2.315000E+02", QByteArray("2.31\0\0\0E+02", 11));
        QTest::newRow("NUL inside a value") << QByteArray(h + zelbFirst(',') + nulValue) << kZelBFirst << nulLine
                                            << kEndsNotWhole;
        QByteArray nulName = zelbSecond(',');
        // Six bytes, ",U" + two NULs + ",", replace ",U2,"; the explicit length keeps the NULs.
        nulName.replace(",U2,", QByteArray(",U\0\0,", 6));
        QTest::newRow("NUL inside a name") << QByteArray(h + zelbFirst(',') + nulName) << kZelBFirst << nulLine
                                           << kEndsNotWhole;
        QTest::newRow("NUL inside a value, lines after it")
            << QByteArray(h + nulValue + zelbFirst(',')) << kZelBFirst << QStringList{kNulLine.arg(2), kSkipped.arg(1)}
            << kEndsNotWhole;
        // Longer than any line may be, and cut: the lines before it stay.
        QTest::newRow("cut, longer than the line limit")
            << QByteArray(h + zelbFirst(',') + chopped(zelbSecond(','), 2) + QByteArray(2100, '0')) << kZelBFirst
            << cut << kEndsNotWhole;
        // Far over the limit and followed by NULs, it is still only a cut line.
        QTest::newRow("cut, longer than the line limit, then NUL padding")
            << QByteArray(h + zelbFirst(',') + chopped(zelbSecond(','), 2) + QByteArray(70000, '0') + nuls(5000))
            << kZelBFirst << cut << kEndsNotWhole;
        // The same overlong line, completed by a line end, refuses the whole file: nothing is
        // stored, not even the first record.
        QTest::newRow("longer than the line limit, with its line end")
            << QByteArray(h + zelbFirst(',') + chopped(zelbSecond(','), 2) + QByteArray(2100, '0') + "\r\n")
            << QStringList() << QStringList() << "Invalid line in file (3)";
        // A trailing separator adds an empty field; ZelB refuses the file rather than skipping the
        // line.
        QTest::newRow("a field too many") << QByteArray(h + zelbFirst(',') + chopped(zelbSecond(','), 2) + ",\r\n")
                                          << QStringList() << QStringList() << "Invalid line in file (3)";
        QTest::newRow("a field too few") << QByteArray(h + zelbFirst(',') + chopped(zelbSecond(','), 3) + "\r\n")
                                         << QStringList() << QStringList() << "Invalid line in file (3)";
        QByteArray loneCr = h + zelbFirst(',') + zelbSecond(',');
        // The search starts after the header, so the first record's CRLF becomes a lone CR while
        // the header's stays. The reader must still split the records.
        loneCr.replace(loneCr.indexOf("\r\n", h.size()), 2, "\r");
        QTest::newRow("a lone CR") << loneCr << kZelBWhole << QStringList() << kEndsWhole;
        // Every CRLF becomes CR: both records are still read and the file is whole.
        QTest::newRow("CR line ends only") << QByteArray(zelbWhole()).replace("\r\n", "\r") << kZelBWhole
                                           << QStringList() << kEndsWhole;
        QTest::newRow("a repeated header") << QByteArray(h + zelbFirst(',') + h + zelbSecond(',')) << QStringList()
                                           << QStringList() << "Invalid line in file (3)";
        // An impossible date refuses a ZelB file at its line; the Quil reader only skips such a
        // line.
        QTest::newRow("an impossible date")
            << QByteArray(h + zelbFirst(',') + QByteArray(zelbSecond(',')).replace("2016-10-24", "2016-13-45"))
            << QStringList() << QStringList() << "Invalid line in file (3)";
        // A second record at 00:10 with another value is stored beside the first; nothing is
        // merged by time, and the file is whole.
        QTest::newRow("a repeated time with another value")
            << QByteArray(h + zelbFirst(',') + QByteArray(zelbFirst(',')).replace("2.223563E+02", "2.250000E+02"))
            << QStringList{"00:10 U1 222.356", "00:10 U1 225", "00:10 U2 231.3"} << QStringList()
            << kEndsWhole;
        // Keeps the second record through ",U2,", so the cut falls exactly after a separator.
        QTest::newRow("cut right after a separator")
            << QByteArray(h + zelbFirst(',') + cutAt(zelbSecond(','), ",U2,", 4)) << kZelBFirst << cut
            << kEndsNotWhole;
        QTest::newRow("a last line of one separator") << QByteArray(zelbWhole() + ",") << kZelBWhole
                                                      << QStringList{kCut.arg(4)} << kEndsNotWhole;
        // Only NULs, or no bytes at all, is refused as invalid format.
        QTest::newRow("NUL bytes only") << nuls(5000) << QStringList() << QStringList() << kInvalidFormat;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << kInvalidFormat;
        // A header alone stores nothing yet is whole.
        QTest::newRow("header only") << h << QStringList() << QStringList() << kEndsWhole;
        // A header missing its line end is still whole, unlike a record missing its line end.
        QTest::newRow("header without its line end") << chopped(h, 2) << QStringList() << QStringList()
                                                     << kEndsWhole;
    }
    void zelbDamaged() { checkImport(ZelB, QStringLiteral("csv")); }

    void zelaDamaged_data()
    {
        importColumns();
        const QStringList cut{kCut.arg(2), kSkipped.arg(1)};
        const QStringList first = kZelAWhole.mid(0, 1);
        // Keeps "2,2016-10-24 00:20,2.29" with no line end.
        const QByteArray inNumber = cutAt(kZelA2, "2.293", 4); // 2.29
        QTest::newRow("whole") << QByteArray(kZelA1 + kZelA2) << kZelAWhole << QStringList() << kEndsWhole;
        QTest::newRow("cut inside a number") << QByteArray(kZelA1 + inNumber) << first << cut << kEndsNotWhole;
        // 14 bytes, "2,2016-10-24 0", break off inside the time.
        QTest::newRow("cut inside the time") << QByteArray(kZelA1 + kZelA2.left(14)) << first << cut
                                             << kEndsNotWhole;
        QTest::newRow("cut, then NUL padding") << QByteArray(kZelA1 + inNumber + nuls(5000)) << first << cut
                                               << kEndsNotWhole;
        QTest::newRow("whole, then NUL padding") << QByteArray(kZelA1 + kZelA2 + nuls(5000)) << kZelAWhole
                                                 << QStringList() << kEndsWhole;
        QTest::newRow("NUL inside a value")
            << QByteArray(kZelA1 + QByteArray("2,2016-10-24 00:20,2.29\0\0\0 W\r\n", 30) + kZelA3)
            << (first + QStringList{"00:30 P 229.4"}) << QStringList{kNulLine.arg(2), kSkipped.arg(1)}
            << kEndsNotWhole;
        // 2100 value digits with no line end: the overlong line is treated as cut.
        QTest::newRow("cut, longer than the line limit")
            << QByteArray(kZelA1 + "2,2016-10-24 00:20," + QByteArray(2100, '2')) << first << cut << kEndsNotWhole;
        QTest::newRow("longer than the line limit, with its line end")
            << QByteArray(kZelA1 + "2,2016-10-24 00:20," + QByteArray(2100, '2') + "\r\n") << QStringList()
            << QStringList() << "Invalid line in file (2)";
        // A blank before the value makes it unreadable rather than refusing the line. It is stored
        // as 0 marked "(no value)", counted, and the file is not whole.
        QTest::newRow("a blank before the value") << QByteArray(kZelA1 + "2,2016-10-24 00:20, 2.293000E+02 W\r\n")
                                                  << (first + QStringList{"00:20 P 0 (no value)"})
                                                  << QStringList{kNoValue.arg(1)} << kEndsNotWhole;
        QTest::newRow("a field too many") << QByteArray(kZelA1 + "2,2016-10-24 00:20,2.293000E+02 W,x\r\n")
                                          << QStringList() << QStringList() << "Invalid line in file (2)";
        QTest::newRow("a field too few") << QByteArray(kZelA1 + "2,2016-10-24 00:20\r\n") << QStringList()
                                         << QStringList() << "Invalid line in file (2)";
        // The first record loses its LF, so a lone CR separates the records; both are stored.
        QTest::newRow("a lone CR") << QByteArray(chopped(kZelA1, 1) + kZelA2).replace("\r\r", "\r") << kZelAWhole
                                   << QStringList() << kEndsWhole;
        QTest::newRow("CR line ends only") << QByteArray(kZelA1 + kZelA2).replace("\r\n", "\r") << kZelAWhole
                                           << QStringList() << kEndsWhole;
        QTest::newRow("an impossible date")
            << QByteArray(kZelA1 + QByteArray(kZelA2).replace("2016-10-24", "2016-13-45")) << QStringList()
            << QStringList() << "Invalid line in file (2)";
        // Two 00:10 records with different values are both stored.
        QTest::newRow("a repeated time with another value")
            << QByteArray(kZelA1 + QByteArray(kZelA1).replace("2.292312", "2.300000"))
            << QStringList{"00:10 P 229.231", "00:10 P 230"} << QStringList() << kEndsWhole;
        QTest::newRow("cut right after a separator") << QByteArray(kZelA1 + "2,2016-10-24 00:20,") << first << cut
                                                     << kEndsNotWhole;
        QTest::newRow("NUL bytes only") << nuls(5000) << QStringList() << QStringList() << kInvalidFormat;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << kInvalidFormat;
        // The format has no header: its one record cut leaves nothing.
        QTest::newRow("one record, cut") << chopped(kZelA1, 2) << QStringList() << QStringList{kCut.arg(1)}
                                         << kEndsNotWhole;
    }
    void zelaDamaged() { checkImport(ZelA, QStringLiteral("csv")); }

    void quilDamaged_data()
    {
        importColumns();
        const QStringList cut{kCut.arg(5), kSkipped.arg(1)};
        // Keeps the second row through "11,9", without its last digit and line end.
        const QByteArray inNumber = cutAt(kQuil2, "11,90", 4); // 11,9
        QTest::newRow("whole") << QByteArray(quilHead() + kQuil1 + kQuil2) << kQuilWhole << QStringList()
                               << kEndsWhole;
        QTest::newRow("cut inside a number") << QByteArray(quilHead() + kQuil1 + inNumber) << kQuilFirst << cut
                                             << kEndsNotWhole;
        // 16 bytes of the second row with no line end: only the first row is stored.
        QTest::newRow("cut inside the time") << QByteArray(quilHead() + kQuil1 + kQuil2.left(16)) << kQuilFirst
                                             << cut << kEndsNotWhole;
        QTest::newRow("cut, then NUL padding") << QByteArray(quilHead() + kQuil1 + inNumber + nuls(9000))
                                               << kQuilFirst << cut << kEndsNotWhole;
        QTest::newRow("whole, then NUL padding") << QByteArray(quilHead() + kQuil1 + kQuil2 + nuls(9000))
                                                 << kQuilWhole << QStringList() << kEndsWhole;
        QTest::newRow("NUL inside a value")
            << QByteArray(quilHead() + kQuil1
                          + quil::row(2, "2015-09-01", "00:30:00", {"    22,50", QByteArray("    1\0,90", 9)}))
            << kQuilFirst << QStringList{QStringLiteral("Line skipped, it holds a NUL byte (5)"), kSkipped.arg(1)}
            << kEndsNotWhole;
        // Appending zeros to the second row with no line end still makes only a cut line.
        QTest::newRow("cut, longer than the line limit")
            << QByteArray(quilHead() + kQuil1 + chopped(kQuil2, 2) + QByteArray(5100, '0')) << kQuilFirst << cut
            << kEndsNotWhole;
        // Quil skips a row with the wrong number of values and counts it, where ZelB refuses the
        // file.
        const QStringList wrongCount{QStringLiteral("Line skipped, wrong number of values (5)"), kSkipped.arg(1)};
        QTest::newRow("a field too many")
            << QByteArray(quilHead() + kQuil1
                          + quil::row(2, "2015-09-01", "00:30:00", {"    22,50", "    11,90", "     1,00"}))
            << kQuilFirst << wrongCount << kEndsNotWhole;
        QTest::newRow("a field too few")
            << QByteArray(quilHead() + kQuil1 + quil::row(2, "2015-09-01", "00:30:00", {"    22,50"})) << kQuilFirst
            << wrongCount << kEndsNotWhole;
        QTest::newRow("a lone CR") << QByteArray(quilHead() + chopped(kQuil1, 1) + kQuil2).replace("\r\r", "\r")
                                   << kQuilWhole << QStringList() << kEndsWhole;
        QTest::newRow("CR line ends only") << QByteArray(quilHead() + kQuil1 + kQuil2).replace("\r\n", "\r")
                                           << kQuilWhole << QStringList() << kEndsWhole;
        // An impossible date is skipped and counted; the first row stays.
        QTest::newRow("an impossible date")
            << QByteArray(quilHead() + kQuil1 + QByteArray(kQuil2).replace("2015-09-01", "2015-13-45")) << kQuilFirst
            << QStringList{QStringLiteral("Line skipped, invalid date or time (5)"), kSkipped.arg(1)} << kEndsNotWhole;
        QTest::newRow("a repeated header")
            << QByteArray(quilHead() + kQuil1 + quil::columnLine({" T [^C]", " RH [%]"}) + kQuil2) << kQuilWhole
            << QStringList{QStringLiteral("Line skipped, invalid date or time (5)"), kSkipped.arg(1)} << kEndsNotWhole;
        // A repeated time with another value is stored next to the first, and the file stays
        // whole.
        QTest::newRow("a repeated time with another value")
            << QByteArray(quilHead() + kQuil1 + QByteArray(kQuil1).replace("22,43", "22,90"))
            << QStringList{"00:00 T [^C] 22.43", "00:00 T [^C] 22.9", "00:00 RH [%] 11.87"} << QStringList()
            << kEndsWhole;
        // Keeps the time and one byte after it, the cut right after the time's separator.
        QTest::newRow("cut right after a separator") << QByteArray(quilHead() + kQuil1 + cutAt(kQuil2, "00:30:00", 9))
                                                     << kQuilFirst << cut << kEndsNotWhole;
        QTest::newRow("NUL bytes only") << nuls(5000) << QStringList() << QStringList() << kInvalidFormat;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << kInvalidFormat;
        // A NUL in a header name refuses the file as invalid format, though its rows are intact.
        QTest::newRow("NUL inside a name of the header")
            << QByteArray(quil::headerLine() + quil::columnLine({" T [^C]", QByteArray(" RH \0%]", 8)}) + "\r\n"
                          + kQuil1 + kQuil2)
            << QStringList() << QStringList() << kInvalidFormat;
        // Only the header line and column line, without the extra line end: nothing stored, yet
        // whole.
        QTest::newRow("header only") << QByteArray(quil::headerLine() + quil::columnLine({" T [^C]", " RH [%]"}))
                                     << QStringList() << QStringList() << kEndsWhole;
    }
    void quilDamaged() { checkImport(QuilA, QStringLiteral("d00")); }

    void wexDamaged_data()
    {
        importColumns();
        const QStringList cut{kCut.arg(4), kSkipped.arg(1)};
        // Keeps "2,2" of the second row's first value, "2,26…".
        const QByteArray inNumber = cutAt(kWex2, "2,26", 3); // 2,2
        QTest::newRow("whole") << QByteArray(wexHead() + kWex1 + kWex2) << kWexWhole << QStringList() << kEndsWhole;
        QTest::newRow("cut inside a number") << QByteArray(wexHead() + kWex1 + inNumber) << kWexFirst << cut
                                             << kEndsNotWhole;
        QTest::newRow("cut inside the time") << QByteArray(wexHead() + kWex1 + kWex2.left(15)) << kWexFirst << cut
                                             << kEndsNotWhole;
        // 70000 NULs after the cut change nothing.
        QTest::newRow("cut, then NUL padding") << QByteArray(wexHead() + kWex1 + inNumber + nuls(70000))
                                               << kWexFirst << cut << kEndsNotWhole;
        QTest::newRow("whole, then NUL padding") << QByteArray(wexHead() + kWex1 + kWex2 + nuls(70000))
                                                 << kWexWhole << QStringList() << kEndsWhole;
        QTest::newRow("NUL inside a value")
            << QByteArray(wexHead() + kWex1
                          + wex::row("2018-02-01", "01:00:00",
                                     {"2,260000e+01", QByteArray("1,1\0\0\0e+00", 10), "2,110000e+01"})
                          + kWex4)
            << (kWexFirst + kWexFourth) << QStringList{kNulLine.arg(4), kSkipped.arg(1)} << kEndsNotWhole;
        // 5100 zeros exceed the Wex limit of 5,000 bytes; without a line end the line is only cut.
        QTest::newRow("cut, longer than the line limit")
            << QByteArray(wexHead() + kWex1 + chopped(kWex2, 2) + QByteArray(5100, '0')) << kWexFirst << cut
            << kEndsNotWhole;
        QTest::newRow("cut, longer than the line limit, then NUL padding")
            << QByteArray(wexHead() + kWex1 + chopped(kWex2, 2) + QByteArray(70000, '0') + nuls(70000)) << kWexFirst
            << cut << kEndsNotWhole;
        QTest::newRow("longer than the line limit, with its line end")
            << QByteArray(wexHead() + kWex1 + chopped(kWex2, 2) + QByteArray(5100, '0') + "\r\n") << QStringList()
            << QStringList() << "Invalid line in file (4)";
        // Which value a short row lost it cannot show: read by position,
        // counted, and the file is not whole.
        QTest::newRow("last value missing")
            << QByteArray(wexHead() + kWex1 + wex::row("2018-02-01", "01:00:00", {"2,260000e+01", "1,100000e+00"}))
            << (kWexFirst + QStringList{"01:00 U 22.6", "01:00 I 1.1"}) << QStringList{kShortRows.arg(1)}
            << kEndsNotWhole;
        QTest::newRow("middle value missing")
            << QByteArray(wexHead() + kWex1 + wex::row("2018-02-01", "01:00:00", {"2,260000e+01", "2,110000e+01"}))
            << (kWexFirst + QStringList{"01:00 U 22.6", "01:00 I 21.1"}) << QStringList{kShortRows.arg(1)}
            << kEndsNotWhole;
        QTest::newRow("a field too many")
            << QByteArray(wexHead() + kWex1
                          + wex::row("2018-02-01", "01:00:00",
                                     {"2,260000e+01", "1,100000e+00", "2,110000e+01", "5,0e+00"}))
            << QStringList() << QStringList() << "Invalid line in file (4)";
        QTest::newRow("a lone CR") << QByteArray(wexHead() + chopped(kWex1, 1) + kWex2).replace("\r\r", "\r")
                                   << kWexWhole << QStringList() << kEndsWhole;
        QTest::newRow("CR line ends only") << QByteArray(wexHead() + kWex1 + kWex2).replace("\r\n", "\r")
                                           << kWexWhole << QStringList() << kEndsWhole;
        QTest::newRow("an impossible date")
            << QByteArray(wexHead() + kWex1 + QByteArray(kWex2).replace("2018-02-01", "2018-13-45")) << QStringList()
            << QStringList() << "Invalid line in file (4)";
        // A repeated header refuses a Wex file, where Quil only skips the line.
        QTest::newRow("a repeated header") << QByteArray(wexHead() + kWex1 + wex::header({"U", "I", "T"}) + kWex2)
                                           << QStringList() << QStringList() << "Invalid line in file (4)";
        // A second 00:00 row with another U stores both U values.
        QTest::newRow("a repeated time with another value")
            << QByteArray(wexHead() + kWex1 + QByteArray(kWex1).replace("2,250000e+01", "2,290000e+01"))
            << QStringList{"00:00 U 22.5", "00:00 U 22.9", "00:00 I 1", "00:00 T 21"} << QStringList() << kEndsWhole;
        // Keeps the time and the byte after it.
        QTest::newRow("cut right after a separator") << QByteArray(wexHead() + kWex1 + cutAt(kWex2, "01:00:00", 9))
                                                     << kWexFirst << cut << kEndsNotWhole;
        // A TAB is a blank: a last line of one holds nothing, cut or not.
        QTest::newRow("a last line of one separator") << QByteArray(wexHead() + kWex1 + kWex2 + "\t") << kWexWhole
                                                      << QStringList() << kEndsWhole;
        QTest::newRow("NUL bytes only") << nuls(5000) << QStringList() << QStringList() << kInvalidFormat;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << kInvalidFormat;
        // The NUL is in the time field, built with an explicit length of 8. The line is skipped
        // and counted.
        QTest::newRow("NUL inside the time")
            << QByteArray(wexHead() + kWex1 + QByteArray(kWex2).replace("01:00:00", QByteArray("01:0\0:00", 8)))
            << kWexFirst << QStringList{kNulLine.arg(4), kSkipped.arg(1)} << kEndsNotWhole;
        // A NUL in a header name, built with length 2, refuses the file as invalid format.
        QTest::newRow("NUL inside a name of the header")
            << QByteArray(wex::header({"U", QByteArray("I\0", 2), "T"}) + "\r\n" + kWex1 + kWex2) << QStringList()
            << QStringList() << kInvalidFormat;
        // The head alone stores nothing and is whole.
        QTest::newRow("header only") << wexHead() << QStringList() << QStringList() << kEndsWhole;
    }
    void wexDamaged() { checkImport(WexB, QStringLiteral("d00")); }

    // A hole from the middle of one record to the middle of the next leaves
    // one line of the start of the first and the end of the second, its
    // fields fitting the header: no value of it is stored, at either time.
    void nulHoleAcrossLineEnd_data()
    {
        // Type and suffix come first, so each row streams type, suffix, then the importColumns
        // values in that order.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("suffix");
        importColumns();
        const QStringList zelb{kNulLine.arg(3), kSkipped.arg(1)};
        QTest::newRow("ZelB") << int(ZelB) << "csv" << zelbHoled(',') << (kZelBFirst + kZelBFourth) << zelb
                              << kEndsNotWhole;
        QTest::newRow("ZelB, semicolons") << int(ZelB) << "csv" << zelbHoled(';') << (kZelBFirst + kZelBFourth)
                                          << zelb << kEndsNotWhole;
        QTest::newRow("ZelA") << int(ZelA) << "csv"
                              << holed(kZelA1 + kZelA2 + kZelA3 + kZelA4, "2.293000", 4, "2.294000", 4)
                              << QStringList{"00:10 P 229.231", "00:40 P 229.5"}
                              << QStringList{kNulLine.arg(2), kSkipped.arg(1)} << kEndsNotWhole;
        QTest::newRow("ZelA, the first line joined")
            << int(ZelA) << "csv" << holed(kZelA1 + kZelA2 + kZelA3, "2.292312", 4, "2.293000", 4)
            << QStringList{"00:30 P 229.4"} << QStringList{kNulLine.arg(1), kSkipped.arg(1)} << kEndsNotWhole;
        // Four WexA rows an hour apart; the hole joins the 01:00 and 02:00 rows.
        const QByteArray wexA = kWexAHead + wexARow("00:00:00", "4,250000e+00", "9,500000e-01")
                                + wexARow("01:00:00", "5,250000e+00", "9,400000e-01")
                                + wexARow("02:00:00", "6,250000e+00", "9,300000e-01")
                                + wexARow("03:00:00", "7,250000e+00", "9,200000e-01");
        QTest::newRow("WexA") << int(WexA) << "d00" << holed(wexA, "5,250000e+00", 3, "6,250000e+00", 3)
                              << QStringList{"00:00 U1 229.5", "00:00 I1 4.25", "00:00 R8000 8000", "00:00 PF 0.95",
                                             "00:00 T 20.5",   "03:00 U1 229.5", "03:00 I1 7.25", "03:00 R8000 8000",
                                             "03:00 PF 0.92",  "03:00 T 20.5"}
                              << QStringList{kNulLine.arg(4), kSkipped.arg(1)} << kEndsNotWhole;
        const QByteArray wex = holed(wexHead() + kWex1 + kWex2 + kWex3 + kWex4, "1,100000e+00", 3, "1,200000e+00", 3);
        for (const int type : {int(WexB), int(WexC)})
            QTest::newRow(type == WexB ? "WexB" : "WexC") << type << "d00" << wex << (kWexFirst + kWexFourth)
                                                          << QStringList{kNulLine.arg(4), kSkipped.arg(1)}
                                                          << kEndsNotWhole;

        // A lost block of 4 and of 8 KB: a joined line longer than the line
        // limit (2,000 bytes ZelB and ZelA, 5,000 Wex) that holds NULs.
        QByteArrayList zelbLines, zelaLines, wexALines, wexCLines;
        // 400 lines per family, each value varying with n, so a line lost or read twice changes
        // the stored text. The lambdas below give each line's expected rows.
        for (int n = 0; n < 400; ++n) {
            zelbLines << zelbLine(n + 1, minuteTime(n), zelb::formatValue(200 + n), zelb::formatValue(230 + n / 4.0),
                                  ',');
            // ZelA's time has no seconds, so minuteTime's "HH:mm:ss" is cut to five bytes.
            zelaLines << QByteArray::number(n + 1) + ",2016-10-24 " + minuteTime(n).left(5) + ","
                             + zelb::formatValue(220 + n / 10.0) + " W\r\n";
            wexALines << wexARow(minuteTime(n), wex::formatValue(1 + n / 100.0), "9,500000e-01");
            wexCLines << wex::row("2018-02-01", minuteTime(n),
                                  {wex::formatValue(22 + n / 10.0), wex::formatValue(1 + n / 100.0), "2,100000e+01"});
        }
        // The formula must match the one used for the file line: line n stores U1 200 + n and U2
        // 230 + n / 4, as QString::number shows them.
        const auto zelbRows = [](int n) {
            return QStringList{minuteOf(n) + " U1 " + QString::number(200 + n),
                               minuteOf(n) + " U2 " + QString::number(230 + n / 4.0)};
        };
        const auto zelaRows = [](int n) { return QStringList{minuteOf(n) + " P " + QString::number(220 + n / 10.0)}; };
        // The fixed WexA values appear as in wexARow; only I1 follows n.
        const auto wexARows = [](int n) {
            const QString t = minuteOf(n);
            return QStringList{t + " U1 229.5", t + " I1 " + QString::number(1 + n / 100.0), t + " R8000 8000",
                               t + " PF 0.95", t + " T 20.5"};
        };
        const auto wexCRows = [](int n) {
            const QString t = minuteOf(n);
            return QStringList{t + " U " + QString::number(22 + n / 10.0), t + " I " + QString::number(1 + n / 100.0),
                               t + " T 21"};
        };
        // Holes of 4096 and 8192 bytes, each far larger than a line, so the joined line also
        // exceeds the line limit.
        for (const int kb : {4, 8}) {
            // Row names combine the family and block size, for example "ZelB, a lost 4 KB block",
            // so rows stay unique across both sizes.
            const auto row = [kb](const char *name, int type, const char *suffix, const Holed &h) {
                QTest::newRow(qPrintable(QStringLiteral("%1, a lost %2 KB block").arg(QLatin1String(name)).arg(kb)))
                    << type << suffix << h.bytes << h.rows << QStringList{kNulLine.arg(h.line), kSkipped.arg(1)}
                    << kEndsNotWhole;
            };
            row("ZelB", ZelB, "csv", blockLost(zelb::header(), zelbLines, zelbRows, kb * 1024, 2));
            row("ZelA", ZelA, "csv", blockLost(QByteArray(), zelaLines, zelaRows, kb * 1024, 1));
            row("WexA", WexA, "d00", blockLost(kWexAHead, wexALines, wexARows, kb * 1024, 3));
            row("WexC", WexC, "d00", blockLost(wexHead(), wexCLines, wexCRows, kb * 1024, 3));
        }
    }
    void nulHoleAcrossLineEnd()
    {
        QFETCH(int, type);
        QFETCH(QString, suffix);
        // The type was stored in the table as int and is cast back to the enum for the import.
        checkImport(avaibleDevices_t(type), suffix);
    }

    // A file that is a pipe (a FIFO fed by another program) is read as a
    // stream: its header checked and kept, nothing read twice, as a file
    // would be read; imported or opened as a session.
    void readFromAPipe_data()
    {
        // These columns differ from importColumns: cutLine replaces the told and ends columns, and
        // session picks import or opening.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("cutLine"); // 0: whole
        QTest::addColumn<bool>("session");
        // Each row is run twice, once imported into a database and once opened as a session, with
        // the same expected rows.
        for (const bool session : {false, true}) {
            const auto row = [session](const char *name, int type, const QByteArray &bytes, const QStringList &rows,
                                       int cutLine) {
                QTest::newRow(qPrintable(QLatin1String(session ? "opened, " : "imported, ") + QLatin1String(name)))
                    << type << bytes << rows << cutLine << session;
            };
            row("ZelB", ZelB, zelbWhole(), kZelBWhole, 0);
            row("QuilA", QuilA, QByteArray(quilHead() + kQuil1 + kQuil2), kQuilWhole, 0);
            row("ZelB, NUL padding", ZelB, QByteArray(zelbWhole() + nuls(70000)), kZelBWhole, 0);
            row("ZelB, cut", ZelB, zelbCut(), kZelBFirst, 3);
            row("ZelA", ZelA, QByteArray(kZelA1 + kZelA2), kZelAWhole, 0);
            row("WexB", WexB, QByteArray(wexHead() + kWex1 + kWex2), kWexWhole, 0);
        }
    }
    void readFromAPipe()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(int, cutLine);
        QFETCH(bool, session);
        // Sessions need no database opened beforehand, so their id stays 0.
        const int id = session ? 0 : openDatabase(avaibleDevices_t(type));
        // The pipe path is unique per row through serial; the feed writes `bytes` into it.
        testdb::PipeFeed pipe(dir.filePath(QStringLiteral("pipe%1.csv").arg(++serial)), bytes);
        QVERIFY(pipe.isValid());
        QSqlDatabase db;
        if (session) {
            // Opening with source type 0; the session's data database is checked instead of the
            // application's.
            g_framework->openFile(pipe.path(), avaibleDevices_t(type), 0, {});
            settle();
            QVERIFY(g_framework->getSessionInfo().isOpen);
            db = g_framework->dataDatabase.database();
        } else {
            QVERIFY(id > 0);
            // An import from the pipe must succeed, just as from a regular file.
            QVERIFY(import(pipe.path(), avaibleDevices_t(type), id));
            db = appDb();
        }
        const QStringList seen = window.console->take();
        // Waits, retrying, until the feed reports all its bytes written, before the stored rows
        // are compared.
        QTRY_VERIFY(pipe.allWritten());
        QCOMPARE(storedMeasurements(db), rows);
        // The cut message appears exactly when the row has a cut line; for a whole file it must be
        // absent.
        QCOMPARE(seen.contains(kCut.arg(cutLine)), cutLine > 0);
        // Only an import ends with a whole or not-whole verdict; a session is not checked for one.
        if (!session)
            QCOMPARE(seen.last(), (cutLine > 0 ? kNotWhole : kWhole) + QDir::toNativeSeparators(pipe.path()));
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join(QLatin1Char('\n'))));
    }

    // An observation met before its data source is passed over: the file's
    // other values go in, and the file is not whole.
    void pqdifObservationWithoutSource_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("clean") << false;
        QTest::newRow("an observation before the data source") << true;
    }
    // Both rows store the same two samples; only the lost row reports the skipped observation and
    // ends not whole.
    void pqdifObservationWithoutSource()
    {
        QFETCH(bool, lost);
        // The database's instrument type is ZelDX, the type the PQDIF import is called with.
        const int id = openDatabase(ZelDX);
        QVERIFY(id > 0);
        const QString path = dir.filePath(QStringLiteral("file%1.pqd").arg(++serial));
        QVERIFY(writePqdif(path, lost));
        QVERIFY(import(path, ZelDX, id));
        const QStringList seen = window.console->take();
        // 230 at 09:00 and 231 at 09:01, from the observation after the data source.
        QCOMPARE(storedMeasurements(appDb()), (QStringList{"09:00 U1 obs 1 230", "09:01 U1 obs 1 231"}));
        QCOMPARE(seen.contains(QStringLiteral("Observation without data source skipped.")), lost);
        QCOMPARE(seen.last(), (lost ? kNotWhole : kWhole) + QDir::toNativeSeparators(path));
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }

    // Imported cut, then complete: each record once, with the file's values.
    void cutThenComplete_data()
    {
        // Each row holds one file twice: cut as fetched mid-write, and complete.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("cut");
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("ZelB") << int(ZelB) << zelbCut() << zelbWhole() << kZelBWhole;
        QTest::newRow("ZelB, NUL padding") << int(ZelB) << QByteArray(zelbCut() + nuls(4096)) << zelbWhole()
                                           << kZelBWhole;
        QTest::newRow("ZelA") << int(ZelA) << QByteArray(kZelA1 + cutAt(kZelA2, "2.293", 4))
                              << QByteArray(kZelA1 + kZelA2) << kZelAWhole;
        QTest::newRow("Quil") << int(QuilA) << QByteArray(quilHead() + kQuil1 + cutAt(kQuil2, "11,90", 4))
                              << QByteArray(quilHead() + kQuil1 + kQuil2) << kQuilWhole;
        QTest::newRow("Wex") << int(WexB) << QByteArray(wexHead() + kWex1 + cutAt(kWex2, "2,26", 3))
                             << QByteArray(wexHead() + kWex1 + kWex2) << kWexWhole;
    }
    // Uses one path and one database across three imports, so the second import meets the records
    // of the first.
    void cutThenComplete()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, cut);
        QFETCH(QByteArray, whole);
        QFETCH(QStringList, rows);
        const int id = openDatabase(avaibleDevices_t(type));
        QVERIFY(id > 0);
        // The same file, first as it was fetched while still being written.
        const QString path = dir.filePath(QStringLiteral("growing%1.csv").arg(++serial));
        QVERIFY(!testdb::writeFile(path, cut).isEmpty());
        QVERIFY(import(path, avaibleDevices_t(type), id));
        // The cut import must end not whole before the complete file replaces it.
        QCOMPARE(window.console->take().last(), kNotWhole + QDir::toNativeSeparators(path));

        // The complete bytes overwrite the same path, as the finished file would.
        QVERIFY(!testdb::writeFile(path, whole).isEmpty());
        QVERIFY(import(path, avaibleDevices_t(type), id));
        QCOMPARE(window.console->take().last(), kWhole + QDir::toNativeSeparators(path));
        // Each record once: the first record, stored by both imports, is not duplicated, and the
        // cut record now has its full value.
        QCOMPARE(storedMeasurements(appDb()), rows);
        // And once more: nothing is added.
        QVERIFY(import(path, avaibleDevices_t(type), id));
        QCOMPARE(storedMeasurements(appDb()), rows);
    }

    // The examples the program ships, and those of the other members of the
    // families, are clean: each is imported whole.
    void shippedExamplesWhole_data()
    {
        // Type is the instrument family; source is a resource path or a path under the test data
        // directory.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        const QString qrc = QStringLiteral(":/examples/_resources/examples/");
        // The path is a literal joined at compile time from the QUORLOG_TEST_DATA macro.
        const QString data = QStringLiteral(QUORLOG_TEST_DATA "/examples/");
        QTest::newRow("ZelB") << int(ZelB) << qrc + "ZelB/ZelB_2016_10.csv";
        QTest::newRow("Vanta") << int(Vanta) << qrc + "Vanta/Vanta_2021_06.csv";
        QTest::newRow("Ostra") << int(Ostra) << data + "Ostra_2019_03.csv";
        QTest::newRow("ZelA") << int(ZelA) << data + "ZelA_2016_10.csv";
        QTest::newRow("Ravel") << int(Ravel) << data + "Ravel_2018_03.csv";
        QTest::newRow("WexA") << int(WexA) << data + "WexA_2019_03.d00";
        QTest::newRow("WexB") << int(WexB) << qrc + "WexB/2018_02.d00";
        QTest::newRow("WexC") << int(WexC) << qrc + "WexC/2017_12.d00";
        QTest::newRow("QuilA") << int(QuilA) << qrc + "QuilA/2015_09.d00";
        QTest::newRow("QuilBIoT") << int(QuilBIoT) << data + "QuilBIoT_2015_09.d00";
        QTest::newRow("QuilC") << int(QuilC) << data + "QuilC_2015_09.d00";
        QTest::newRow("ZelDX PQDIF") << int(ZelDX) << qrc + "ZelDX/ZelDX_2024_03.ZelDXArch.pqd";
    }
    void shippedExamplesWhole()
    {
        QFETCH(int, type);
        QFETCH(QString, source);
        const int id = openDatabase(avaibleDevices_t(type));
        QVERIFY(id > 0);
        // The copy's name starts with serial, so rows sharing a file name cannot collide. The
        // verdict then names this copied path.
        const QString path = dir.filePath(QStringLiteral("%1_%2").arg(++serial).arg(QFileInfo(source).fileName()));
        // The source is copied into the temporary directory and imported from there.
        QVERIFY(QFile::copy(source, path));
        QVERIFY(import(path, avaibleDevices_t(type), id));
        const QStringList seen = window.console->take();
        QCOMPARE(seen.last(), kWhole + QDir::toNativeSeparators(path));
        // A whole example must not report any unreadable line or value.
        QVERIFY2(seen.filter(QStringLiteral("cannot be read")).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        // At least one row in the Data table shows something was stored.
        QVERIFY(testdb::count(appDb(), QStringLiteral("Data")) > 0);
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }

    // Opened as a session, a measurement file's cut line is never stored
    // either, and the console names it as the import does.
    void sessionOfCutFile_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("cutLine"); // 0: whole
        // cutLine is the cut line's number, the same one the import rows expect for each family.
        QTest::newRow("ZelB, cut") << int(ZelB) << zelbCut() << kZelBFirst << 3;
        // This row uses the ';' variant of the cut file, with NUL padding after it.
        QTest::newRow("ZelB, cut, NUL padding") << int(ZelB) << QByteArray(zelbCut(';') + nuls(3000)) << kZelBFirst
                                                << 3;
        QTest::newRow("ZelB, whole, NUL padding") << int(ZelB) << QByteArray(zelbWhole() + nuls(3000)) << kZelBWhole
                                                  << 0;
        QTest::newRow("ZelA, cut") << int(ZelA) << QByteArray(kZelA1 + cutAt(kZelA2, "2.293", 4))
                                   << QStringList(kZelAWhole.mid(0, 1)) << 2;
        QTest::newRow("Quil, cut") << int(QuilA) << QByteArray(quilHead() + kQuil1 + cutAt(kQuil2, "11,90", 4))
                                   << kQuilFirst << 5;
        QTest::newRow("Wex, cut") << int(WexB) << QByteArray(wexHead() + kWex1 + cutAt(kWex2, "2,26", 3))
                                  << kWexFirst << 4;
    }
    void sessionOfCutFile()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(int, cutLine);
        // Every family is written with a ".csv" suffix here, and opened with source type 0.
        const QString path = file(QStringLiteral("csv"), bytes);
        g_framework->openFile(path, avaibleDevices_t(type), 0, {});
        settle();
        const QStringList seen = window.console->take();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QCOMPARE(storedMeasurements(g_framework->dataDatabase.database()), rows);
        // The cut message and the skip count appear exactly when the row has a cut line.
        QCOMPARE(seen.contains(kCut.arg(cutLine)), cutLine > 0);
        QCOMPARE(seen.contains(kSkipped.arg(1)), cutLine > 0);
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }

    // The event logs, opened as sessions: a cut line and a line holding a NUL
    // byte are skipped and counted, NUL padding is nothing; the shipped logs
    // are read without a loss.
    void eventLogsDamaged_data()
    {
        // sourceType picks which log the session reads, and events is the expected row count of
        // the table model.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("told"); // empty: nothing lost

        const QByteArray tab = "2022-04-24\t02:07:28\tAlarm 1\r\n2022-04-24\t02:07:29\tAlarm 2\r\n";
        const QByteArray comma = "Date,Time,Event\r\n2024-01-02,10:00:00,Door open\r\n2024-01-02,10:05:00,Door "
                                 "closed\r\n";
        const QString nul = QStringLiteral("Line skipped, it holds a NUL byte (%1)");
        struct Log
        {
            const char *name;
            int type;
            int sourceType;
            QByteArray whole;
            int lastLine;
        };
        // Every kind of damage below is built for both logs from each log's whole text.
        for (const Log &log : {Log{"ZelC alarm log", ZelC, ZelC_ALARM_FILE, tab, 2},
                               Log{"MoxB audit log", MoxB, MoxB_AUDIT_FILE_CSV, comma, 3}}) {
            const QByteArray tag = QByteArray(log.name) + ": ";
            QTest::newRow(tag + "whole") << log.type << log.sourceType << log.whole << 2 << QString();
            // Chopping 6 bytes removes CRLF and the last four bytes of the event: "Alarm 2"
            // becomes "Ala", "Door closed" becomes "Door cl". That leaves one event and the last
            // line cut.
            QTest::newRow(tag + "cut") << log.type << log.sourceType << chopped(log.whole, 6) << 1
                                       << kCut.arg(log.lastLine);
            QTest::newRow(tag + "cut, then NUL padding")
                << log.type << log.sourceType << QByteArray(chopped(log.whole, 6) + nuls(6000)) << 1
                << kCut.arg(log.lastLine);
            QTest::newRow(tag + "whole, then NUL padding")
                << log.type << log.sourceType << QByteArray(log.whole + nuls(6000)) << 2 << QString();
            QByteArray inEvent = log.whole;
            // The NUL goes four bytes before the end, before the last two event bytes and the
            // CRLF: "Alarm\0 2" and "Door clos\0ed".
            inEvent.insert(inEvent.size() - 4, '\0');
            QTest::newRow(tag + "NUL inside the event") << log.type << log.sourceType << inEvent << 1
                                                       << nul.arg(log.lastLine);
            QTest::newRow(tag + "CR line ends only") << log.type << log.sourceType
                                                     << QByteArray(log.whole).replace("\r\n", "\r") << 2 << QString();
            // Appends the first 11 bytes of the last line, the date and its separator, with no
            // line end. That makes a cut line after lastLine, while both events stay.
            QTest::newRow(tag + "a line cut right after a separator")
                << log.type << log.sourceType
                << QByteArray(log.whole + log.whole.mid(log.whole.lastIndexOf("\r\n", log.whole.size() - 3) + 2, 11))
                << 2
                << kCut.arg(log.lastLine + 1);
            // NUL bytes only give a session with no events and no message, where the measurement
            // imports refuse such a file.
            QTest::newRow(tag + "NUL bytes only") << log.type << log.sourceType << nuls(6000) << 0 << QString();
        }
        // The shipped logs are read from the source tree's examples, relative to the test data
        // directory.
        const QString examples = QStringLiteral(QUORLOG_TEST_DATA "/../../_resources/examples/");
        for (const char *model : {"ZelC", "ZelD"}) {
            const QString m = QLatin1String(model);
            for (const auto &shipped : {qMakePair(m + QStringLiteral("_alarm.csv"), int(ZelC_ALARM_FILE)),
                                        qMakePair(m + QStringLiteral("_audit.csv"), int(ZelC_AUDIT_FILE)),
                                        qMakePair(QStringLiteral("dipswell_") + m + QStringLiteral(".csv"),
                                                  int(ZelC_DEEP_SWELL_FILE))}) {
                // Each model's alarm, audit and dip/swell log; a file that cannot be opened fails
                // the data function.
                QFile f(examples + m + QStringLiteral("/logs/") + shipped.first);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                // The expected event count is the file's number of LF bytes.
                QTest::newRow(qPrintable(QStringLiteral("shipped ") + shipped.first))
                    << int(m == QLatin1String("ZelC") ? ZelC : ZelD) << shipped.second << bytes
                    << int(bytes.count('\n')) << QString();
            }
        }
    }
    void eventLogsDamaged()
    {
        QFETCH(int, type);
        QFETCH(int, sourceType);
        QFETCH(QByteArray, bytes);
        QFETCH(int, events);
        QFETCH(QString, told);
        // The "log.csv" suffix makes each name end in ".log.csv".
        const QString path = file(QStringLiteral("log.csv"), bytes);
        g_framework->openFile(path, avaibleDevices_t(type), sourceType, {});
        settle();
        const QStringList seen = window.console->take();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(g_framework->tableModel);
        // Counts the events the session's table model holds, not database rows.
        QCOMPARE(g_framework->tableModel->rowCount(), events);
        // Without an expected message, no line may be reported unreadable; otherwise the message
        // and a skip count of 1 must both appear.
        if (told.isEmpty()) {
            QVERIFY2(seen.filter(QStringLiteral("cannot be read")).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        } else {
            QVERIFY2(seen.contains(told), qPrintable(seen.join(QLatin1Char('\n'))));
            QVERIFY(seen.contains(kSkipped.arg(1)));
        }
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }
};

QUORLOG_TEST_MAIN(TestDamagedArchives)
#include "tst_damagedarchives.moc"
