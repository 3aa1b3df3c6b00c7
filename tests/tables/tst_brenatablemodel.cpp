/*
 * Tests the Brena record-file table model on files that BrenaFileWriter builds in a temporary
 * folder. Each test writes a file, constructs a model on its path and calls load. load spies on
 * the model's console and dialog signals during loadFile and returns the outcome with every
 * message's arguments. The checks cover cells and roles per layout byte, flag display, skipped
 * records, headers and out-of-range indexes, refusal of malformed, cut or oversized files, reload
 * and cancel, and reading the same bytes through a pipe.
 */
#include "support/PipeFeed.h"
#include "support/TestMain.h"
#include "tables/BrenaFileWriter.h"
#include "tables/BrenaTableModel.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <climits>

#include <unistd.h>

using BrenaFileWriter::Record;

namespace {

// The flag column's texts: Ok for flag 1, NotReady for 0 or a flag that is not a number, and Bad
// for other numbers, as the tests below check.
const QString Ok = QStringLiteral("\u2714");
const QString NotReady = QStringLiteral("\u231B");
const QString Bad = QStringLiteral("\u2716");

// Compared verbatim with the first argument of the console and dialog signals.
const QString OpenFailed = QStringLiteral("Unable to open file!");
const QString ParseFailed = QStringLiteral("Unable to parse file! (File corrupted or not Brena file)");
const QString ReadFailed = QStringLiteral("Error while reading data! (File corrupted)");

// A record whose text fields are padded with spaces inside their width.
Record paddedRecord()
{
    Record r;
    r.channel = " 7 ";
    r.flag = " 1";
    r.date = "2024-03-31";
    r.time = "02:30:00";
    // Values 1 and 2 are padded at both ends, and values 3 to 24 are 30 to 240 without padding.
    // The 25th is then overwritten with a padded value.
    r.values << "  12.50       " << "-3            ";
    for (int i = 3; i <= 25; ++i)
        r.values << QByteArray::number(i * 10);
    r.values[24] = "     25.25    ";
    return r;
}

// Indexes the view would never make, for the range checks.
class OpenModel : public BrenaTableModel
{
public:
    using BrenaTableModel::BrenaTableModel;
    using BrenaTableModel::createIndex;
};

// The result of one load: whether loadFile succeeded, and each emitted signal's argument list in
// order.
struct Loaded
{
    bool ok = false;
    QList<QList<QVariant>> console; // (msg, icon)
    QList<QList<QVariant>> dialog;  // (msg, title, icon)
};

} // namespace

class TestBrenaTableModel : public QObject
{
    Q_OBJECT

private slots:
    // Every test writes into m_dir, so nothing runs without it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTripOverLayouts_data();
    void roundTripOverLayouts();
    void zeroPaddedFieldsEndAtTheFirstZero();
    void flagSymbolsAndColours_data();
    void flagSymbolsAndColours();
    void skippedRecordsAreLeftOut();
    void headersAndOutOfRange();
    void zeroRecords();
    void invalidFiles_data();
    void invalidFiles();
    void hugeCountFailsWithoutAllocating();
    void tooLargeToHoldIsRefused_data();
    void tooLargeToHoldIsRefused();
    void failedReloadLeavesNoRows();
    void cancelStopsTheRecordLoop();
    void contractDefaults();
    void readsAPipe_data();
    void readsAPipe();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The spies exist before loadFile runs, so every message emitted during the load is caught.
    Loaded load(BrenaTableModel &model)
    {
        QSignalSpy console(&model, &MyAbstractTableModel::consoleMessage);
        QSignalSpy dialog(&model, &MyAbstractTableModel::dialogMessage);
        Loaded out;
        out.ok = model.loadFile();
        for (const auto &c : console)
            out.console << c;
        for (const auto &d : dialog)
            out.dialog << d;
        return out;
    }

    QTemporaryDir m_dir;
};

void TestBrenaTableModel::roundTripOverLayouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QVariant>("flagSymbol");
    QTest::addColumn<QString>("flagText");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("value25");

    // Layout 1 keeps field padding, while layouts 0, 2 and 255 trim it. Only layouts 0 and 1 show
    // a flag symbol; the others leave that cell's display value null.
    QTest::newRow("layout 0 trims") << 0 << "7" << QVariant(Ok) << "1" << "12.50" << "25.25";
    QTest::newRow("layout 1 keeps") << 1 << " 7 " << QVariant(Ok) << " 1" << "  12.50       "
                                    << "     25.25    ";
    QTest::newRow("layout 2 trims, no symbol") << 2 << "7" << QVariant() << "1" << "12.50" << "25.25";
    QTest::newRow("layout 255 trims, no symbol") << 255 << "7" << QVariant() << "1" << "12.50" << "25.25";
}

void TestBrenaTableModel::roundTripOverLayouts()
{
    QFETCH(int, layout);
    QFETCH(QString, channel);
    QFETCH(QVariant, flagSymbol);
    QFETCH(QString, flagText);
    QFETCH(QString, value1);
    QFETCH(QString, value25);

    Record second = BrenaFileWriter::sample(12, 0, "2024-10-27", "23:59:59", 5);
    const QString file = path(QStringLiteral("layout%1.DBF").arg(layout));
    // Fields are padded with spaces, and the layout byte goes into the header.
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file({paddedRecord(), second}, quint8(layout), ' ')));

    BrenaTableModel model(file);
    const Loaded l = load(model);
    QVERIFY(l.ok);
    QCOMPARE(model.rowCount(), 2);
    // 29 columns: date, time, channel, flag and 25 values.
    QCOMPARE(model.columnCount(), 29);
    QCOMPARE(model.layoutByte(), quint8(layout));
    QCOMPARE(l.console.size(), 1);
    QCOMPARE(l.console.at(0).at(0).toString(), QStringLiteral("Read records: 2"));
    // Icon 0 goes with success; the failures below report icon 3.
    QCOMPARE(l.console.at(0).at(1).toInt(), 0);
    QVERIFY(l.dialog.isEmpty());

    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2024-03-31"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("02:30:00"));
    QCOMPARE(model.index(0, 2).data().toString(), channel);
    QCOMPARE(model.index(0, 3).data(), flagSymbol);
    QCOMPARE(model.index(0, 4).data().toString(), value1);
    QCOMPARE(model.index(0, 28).data().toString(), value25);
    QCOMPARE(model.index(1, 2).data().toString(), layout == 1 ? QStringLiteral("12 ") : QStringLiteral("12"));
    QCOMPARE(model.index(1, 5).data().toString(),
             layout == 1 ? QStringLiteral("5.2           ") : QStringLiteral("5.2"));

    // With symbols off, the flag column shows the flag text, trimmed or not by layout, and has no
    // colour.
    model.setShowFlagSymbols(false);
    QCOMPARE(model.index(0, 3).data().toString(), flagText);
    QCOMPARE(model.index(0, 3).data(Qt::ForegroundRole), QVariant());

    // The raw records the configuration reader converts.
    QCOMPARE(int(model.records().size()), 2);
    QCOMPARE(model.records().at(0).dateTime(), QStringLiteral("2024-03-31 02:30:00"));
    QCOMPARE(model.records().at(0).flag(), QStringLiteral(" 1"));
    // Raw records keep their padding whatever the layout. Value 26 lies past the 25 and gives an
    // empty string.
    QCOMPARE(model.records().at(1).value(25), QStringLiteral("5.25          "));
    QCOMPARE(model.records().at(1).value(26), QString());
}

void TestBrenaTableModel::zeroPaddedFieldsEndAtTheFirstZero()
{
    Record r = BrenaFileWriter::sample(3, 1, "2024-01-02", "10:00:00", 1);
    // A field with an embedded zero byte: the cell ends at that byte, even under layout 1, which
    // otherwise keeps padding.
    r.values[0] = QByteArray("4.5\0trailing", 12);
    const QString file = path(QStringLiteral("zeros.DBF"));
    // Zero bytes are used as the padding.
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file({r}, 1, '\0')));
    BrenaTableModel model(file);
    QVERIFY(load(model).ok);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("3"));
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("4.5"));
    QCOMPARE(model.index(0, 3).data().toString(), Ok);
}

void TestBrenaTableModel::flagSymbolsAndColours_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QVariant>("colour");
    // Only "1" is good and coloured. "0", an empty flag and text that is not a number show
    // not-ready without colour, and another number shows bad in red.
    QTest::newRow("0") << QByteArray("0") << NotReady << QVariant();
    QTest::newRow("1") << QByteArray("1") << Ok << QVariant(QColor(78, 167, 78));
    QTest::newRow("7") << QByteArray("7") << Bad << QVariant(QColor(212, 42, 42));
    QTest::newRow("empty") << QByteArray() << NotReady << QVariant();
    QTest::newRow("not a number") << QByteArray("x1") << NotReady << QVariant();
}

void TestBrenaTableModel::flagSymbolsAndColours()
{
    QFETCH(QByteArray, flag);
    QFETCH(QString, symbol);
    QFETCH(QVariant, colour);
    Record r = BrenaFileWriter::sample(1, 0, "2024-01-02", "10:00:00", 1);
    r.flag = flag;
    const QString file = path(QStringLiteral("flag.DBF"));
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file({r}, 0)));
    BrenaTableModel model(file);
    QVERIFY(load(model).ok);

    const QModelIndex cell = model.index(0, 3);
    QCOMPARE(cell.data().toString(), symbol);
    QCOMPARE(cell.data(Qt::ForegroundRole), colour);
    // 0x84 is Qt::AlignHCenter | Qt::AlignVCenter.
    QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), 0x84);
    const QFont font = cell.data(Qt::FontRole).value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.weight(), 75);
    QVERIFY(!font.italic());
    // Only the flag column carries these roles.
    QCOMPARE(model.index(0, 2).data(Qt::FontRole), QVariant());
    QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole), QVariant());
    QCOMPARE(model.index(0, 4).data(Qt::TextAlignmentRole), QVariant());
}

void TestBrenaTableModel::skippedRecordsAreLeftOut()
{
    QList<Record> records;
    for (int i = 0; i < 5; ++i) {
        Record r = BrenaFileWriter::sample(i, 1, "2024-01-02", "10:00:00", i);
        // Records 1 and 3 are marked skipped in the file, leaving channels 0, 2 and 4.
        r.skipped = (i == 1 || i == 3);
        records << r;
    }
    const QString file = path(QStringLiteral("skipped.DBF"));
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file(records, 0)));
    BrenaTableModel model(file);
    const Loaded l = load(model);
    QVERIFY(l.ok);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(l.console.at(0).at(0).toString(), QStringLiteral("Read records: 3"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("0"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("2"));
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("4"));
    // Row headers count the rows shown, 1 to 3, not the records' places in the file.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model.headerData(row, Qt::Vertical).toString(), QString::number(row + 1));
}

void TestBrenaTableModel::headersAndOutOfRange()
{
    const QString file = path(QStringLiteral("headers.DBF"));
    QVERIFY(BrenaFileWriter::write(
        file, BrenaFileWriter::file({BrenaFileWriter::sample(1, 1, "2024-01-02", "10:00:00", 1)}, 0)));
    OpenModel model(file);

    // The titles exist before a load; the table is empty until then.
    QStringList expected{QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Channel No"),
                         QStringLiteral("Flag")};
    for (int i = 1; i <= 25; ++i)
        expected << QStringLiteral("VAL %1").arg(i);
    // Column names come from the model before any load, while the table still reports no rows and
    // no columns.
    QCOMPARE(model.getColumnNames(), expected);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    QVERIFY(load(model).ok);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model.headerData(i, Qt::Horizontal).toString(), expected.at(i));
    // Sections 29 and -1 lie outside the 29 columns and have no title. Only the display role
    // carries one.
    QCOMPARE(model.headerData(29, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(-1, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());

    QCOMPARE(model.data(QModelIndex()), QVariant());
    QCOMPARE(model.data(model.index(1, 0)), QVariant());
    // createIndex builds indexes that index() would refuse: column 29, row 1 of a one-row table,
    // and row -1. None of them gives data.
    QCOMPARE(model.data(model.createIndex(0, 29)), QVariant());
    QCOMPARE(model.data(model.createIndex(1, 0)), QVariant());
    QCOMPARE(model.data(model.createIndex(-1, 0)), QVariant());
    // Cells answer the display role, and the flag column its styling roles, but not the edit role.
    QCOMPARE(model.index(0, 0).data(Qt::EditRole), QVariant());
}

void TestBrenaTableModel::zeroRecords()
{
    const QString file = path(QStringLiteral("empty.DBF"));
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file({}, 0)));
    // A file with no records is the 1025-byte header alone.
    QCOMPARE(QFileInfo(file).size(), qint64(1025));
    BrenaTableModel model(file);
    const Loaded l = load(model);
    QVERIFY(l.ok);
    QCOMPARE(model.rowCount(), 0);
    // Columns appear after a good load even when there are no rows.
    QCOMPARE(model.columnCount(), 29);
    QCOMPARE(l.console.size(), 1);
    QCOMPARE(l.console.at(0).at(0).toString(), QStringLiteral("Read records: 0"));
    QVERIFY(l.dialog.isEmpty());
}

void TestBrenaTableModel::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QList<Record> two{BrenaFileWriter::sample(1, 1, "2024-01-02", "10:00:00", 1),
                            BrenaFileWriter::sample(2, 1, "2024-01-02", "10:00:01", 2)};
    const QByteArray good = BrenaFileWriter::file(two, 0);

    QTest::newRow("empty file") << QByteArray() << ParseFailed;
    // Too short for the header the parser reads first.
    QTest::newRow("15 bytes") << good.left(15) << ParseFailed;
    // Flipping one bit of each of bytes 8 to 11 in turn makes the header fail parsing.
    for (int offset = 8; offset < 12; ++offset) {
        QByteArray altered = good;
        altered[offset] = char(altered.at(offset) ^ 0x10);
        QTest::addRow("check byte %d altered", offset) << altered << ParseFailed;
    }
    BrenaFileWriter::Header otherLength;
    // Records one byte longer than 382.
    otherLength.recordLength = 383;
    QTest::newRow("record length 383") << BrenaFileWriter::header(otherLength) << ParseFailed;

    // Cut within or before the records the header announces: the header parses, but reading fails.
    // good.left(1025 + 382) holds the header and only the first of the two records.
    QTest::newRow("short last record") << good.left(good.size() - 1) << ReadFailed;
    QTest::newRow("last record missing") << good.left(1025 + 382) << ReadFailed;
    QTest::newRow("header only, two announced") << good.left(1025) << ReadFailed;
    // Even a header cut at 600 bytes gets past parsing and fails only in reading.
    QTest::newRow("header cut before its end") << BrenaFileWriter::file({}, 0).left(600) << ReadFailed;
}

void TestBrenaTableModel::invalidFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("bad.DBF"));
    QVERIFY(BrenaFileWriter::write(file, bytes));
    BrenaTableModel model(file);
    const Loaded l = load(model);
    QVERIFY(!l.ok);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    // Each failure reports once to the console and once as a dialog, both with icon 3; the dialog
    // title is empty.
    QCOMPARE(l.console.size(), 1);
    QCOMPARE(l.console.at(0).at(0).toString(), message);
    QCOMPARE(l.console.at(0).at(1).toInt(), 3);
    QCOMPARE(l.dialog.size(), 1);
    QCOMPARE(l.dialog.at(0).at(0).toString(), message);
    QCOMPARE(l.dialog.at(0).at(1).toString(), QString());
    QCOMPARE(l.dialog.at(0).at(2).toInt(), 3);
}

void TestBrenaTableModel::hugeCountFailsWithoutAllocating()
{
    BrenaFileWriter::Header h;
    // A count of 2^32 - 1, followed by only three records.
    h.recordCount = 0xFFFFFFFFu;
    QByteArray bytes = BrenaFileWriter::header(h);
    for (int i = 0; i < 3; ++i)
        bytes += BrenaFileWriter::record(BrenaFileWriter::sample(i, 1, "2024-01-02", "10:00:00", i));
    const QString file = path(QStringLiteral("huge.DBF"));
    QVERIFY(BrenaFileWriter::write(file, bytes));

    BrenaTableModel model(file);
    const Loaded l = load(model);
    QVERIFY(!l.ok);
    QCOMPARE(l.console.at(0).at(0).toString(), ReadFailed);
    // Refused before a single record was read or reserved.
    QVERIFY(model.records().empty());
    QCOMPARE(int(model.records().capacity()), 0);
}

void TestBrenaTableModel::tooLargeToHoldIsRefused_data()
{
    QTest::addColumn<quint32>("count");
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Physical memory in bytes. For 8 GiB, 8589934592 / 382 = 22486739, so 22486740 records need
    // more than the machine has.
    const quint64 memory = quint64(pages) * quint64(pageSize);
    // Just more than the machine can hold, if that is a count rows can take.
    const quint64 beyondMemory = memory / 382 + 1;
    // Added only when that count is below INT_MAX. The second row, INT_MAX + 1, still fits in
    // quint32.
    if (beyondMemory < quint64(INT_MAX))
        QTest::newRow("beyond memory") << quint32(beyondMemory);
    QTest::newRow("more rows than int counts") << quint32(quint64(INT_MAX) + 1);
}

void TestBrenaTableModel::tooLargeToHoldIsRefused()
{
    QFETCH(quint32, count);
    // A sparse file as long as the header's count asks: it passes the length
    // check without taking disk space.
    BrenaFileWriter::Header h;
    h.recordCount = count;
    const QString file = path(QStringLiteral("large.DBF"));
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::header(h)));
    QFile f(file);
    // 1025 header bytes plus 382 for each record the count asks for.
    if (!f.resize(qint64(1025) + qint64(count) * 382))
        QSKIP("the temporary folder cannot hold a sparse file this long");

    BrenaTableModel model(file);
    const Loaded l = load(model);
    // Removed before the checks, so a failing check does not leave the long file behind for the
    // tests that follow.
    f.remove();
    QVERIFY(!l.ok);
    QCOMPARE(l.console.size(), 1);
    const QString msg = l.console.at(0).at(0).toString();
    // Only the opening words and the count are checked; the size figures after them are not.
    QVERIFY2(msg.startsWith(QStringLiteral("File too large to load! (%1 records need ").arg(count)), qPrintable(msg));
    QCOMPARE(l.console.at(0).at(1).toInt(), 3);
    QCOMPARE(l.dialog.size(), 1);
    QCOMPARE(l.dialog.at(0).at(0).toString(), msg);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(int(model.records().capacity()), 0);
}

void TestBrenaTableModel::failedReloadLeavesNoRows()
{
    const QList<Record> two{BrenaFileWriter::sample(1, 1, "2024-01-02", "10:00:00", 1),
                            BrenaFileWriter::sample(2, 1, "2024-01-02", "10:00:01", 2)};
    const QByteArray good = BrenaFileWriter::file(two, 0);
    const QString file = path(QStringLiteral("reload.DBF"));
    QVERIFY(BrenaFileWriter::write(file, good));
    OpenModel model(file);
    QVERIFY(load(model).ok);
    QCOMPARE(model.rowCount(), 2);

    // The file is cut short on disk and read again.
    QVERIFY(BrenaFileWriter::write(file, good.left(1025 + 382)));
    // Set after the first load, so only the failed reload's reset is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const Loaded l = load(model);
    QVERIFY(!l.ok);
    QCOMPARE(l.console.at(0).at(0).toString(), ReadFailed);
    // One reset, after which the old rows are gone: row 1 of a created index gives nothing.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.data(model.createIndex(1, 0)), QVariant());
}

void TestBrenaTableModel::cancelStopsTheRecordLoop()
{
    // A Cancel that came before the records are read stops the loop: the
    // file is not read to its end, nothing is held, and the task (not the
    // model) tells the cancel.
    QList<Record> records;
    for (int i = 0; i < 10000; ++i)
        records << BrenaFileWriter::sample(1 + i % 2, 1, "2024-01-02", "10:00:00", i);
    const QString file = path(QStringLiteral("cancelled.DBF"));
    QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file(records, 0)));
    OpenModel model(file);
    // The model reads this flag while loading; 0 lets the first load through.
    QAtomicInteger<char> cancel(0);
    model.setCancelFlag(&cancel);
    QVERIFY(load(model).ok);
    QCOMPARE(model.rowCount(), 10000);

    // Raised before the second load. That load returns false, emits no message and leaves no rows,
    // though 10,000 rows were held before.
    cancel.storeRelease(1);
    const Loaded l = load(model);
    QVERIFY(!l.ok);
    QVERIFY(l.console.isEmpty());
    QVERIFY(l.dialog.isEmpty());
    QCOMPARE(model.rowCount(), 0);
}

void TestBrenaTableModel::contractDefaults()
{
    BrenaTableModel model(path(QStringLiteral("missing.DBF")));
    const Loaded l = load(model);
    QVERIFY(!l.ok);
    QCOMPARE(l.console.at(0).at(0).toString(),
             OpenFailed + QStringLiteral(" (") + path(QStringLiteral("missing.DBF")) + QLatin1Char(')'));
    QCOMPARE(l.console.at(0).at(1).toInt(), 3);
    QCOMPARE(l.dialog.at(0).at(0).toString(), OpenFailed);
    QCOMPARE(l.dialog.at(0).at(2).toInt(), 3);

    // Only flag 1 is ok. 0 shows not ready, and 2 and -1 show bad, yet isFlagValid still accepts
    // 2.
    QVERIFY(model.isFlagOk(1));
    QVERIFY(!model.isFlagOk(0));
    QVERIFY(!model.isFlagOk(2));
    QCOMPARE(model.getFlagText(0), NotReady);
    QCOMPARE(model.getFlagText(1), Ok);
    QCOMPARE(model.getFlagText(2), Bad);
    QCOMPARE(model.getFlagText(-1), Bad);
    QVERIFY(model.isFlagValid(2));
    // A file model gives no clone.
    QCOMPARE(model.clone(), nullptr);
    QCOMPARE(model.getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Reloading changes nothing for a file model.
    model.setLoadAllData(true);
    QCOMPARE(model.rowCount(), 0);
}

void TestBrenaTableModel::readsAPipe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows"); // -1: refused
    QTest::addColumn<QString>("message");
    QList<Record> three{BrenaFileWriter::sample(1, 1, "2024-01-02", "10:00:00", 1),
                        BrenaFileWriter::sample(2, 1, "2024-01-02", "10:00:01", 2),
                        BrenaFileWriter::sample(3, 1, "2024-01-02", "10:00:02", 3)};
    // The middle record is skipped, so two rows are expected.
    three[1].skipped = true;
    const QByteArray good = BrenaFileWriter::file(three, 0);
    QTest::newRow("three records, one skipped") << good << 2 << "Read records: 2";
    QTest::newRow("no records") << BrenaFileWriter::file({}, 1) << 0 << "Read records: 0";
    QTest::newRow("last record short") << good.left(good.size() - 1) << -1 << ReadFailed;
    QTest::newRow("header cut before its end") << good.left(600) << -1 << ReadFailed;
    QTest::newRow("15 bytes") << good.left(15) << -1 << ParseFailed;
    QByteArray huge = good;
    // Bytes 4 to 7 set to 0xFF, which the row's name calls a count far beyond the three records.
    huge[4] = huge[5] = huge[6] = huge[7] = char(0xFF);
    QTest::newRow("a count far beyond the records") << huge << -1 << ReadFailed;
}

// A pipe's length is known only at its end: it is read as it comes and gives
// what the same bytes in a file give.
void TestBrenaTableModel::readsAPipe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("file.DBF"));
    QVERIFY(BrenaFileWriter::write(file, bytes));
    BrenaTableModel fromFile(file);
    const Loaded fileLoad = load(fromFile);

    // PipeFeed serves the same bytes through a pipe at that path, and the model opens it as it
    // would a file.
    testdb::PipeFeed pipe(path(QStringLiteral("pipe.DBF")), bytes);
    QVERIFY(pipe.isValid());
    BrenaTableModel fromPipe(pipe.path());
    const Loaded pipeLoad = load(fromPipe);
    // Waits until the feeder has handed over every byte, even where the load stopped early.
    QTRY_VERIFY(pipe.allWritten());

    QCOMPARE(pipeLoad.ok, rows >= 0);
    // The pipe load's messages must match the file load's, argument by argument.
    QCOMPARE(pipeLoad.console, fileLoad.console);
    QCOMPARE(pipeLoad.dialog, fileLoad.dialog);
    QCOMPARE(pipeLoad.console.value(0).value(0).toString(), message);
    QCOMPARE(fromPipe.rowCount(), qMax(rows, 0));
    // 29 columns on success, none when refused.
    QCOMPARE(fromPipe.columnCount(), rows >= 0 ? 29 : 0);
    // Every cell of every row matches the model loaded from the file.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 29; ++c)
            QCOMPARE(fromPipe.data(fromPipe.index(r, c)), fromFile.data(fromFile.index(r, c)));
}

QUORLOG_TEST_MAIN(TestBrenaTableModel)
#include "tst_brenatablemodel.moc"
