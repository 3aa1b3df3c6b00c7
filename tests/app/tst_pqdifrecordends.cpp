// A PQDIF file cut exactly at the end of one of its records: its last record
// then links to the file's end, which a chain ending in 0 never does, so the
// records before the cut read as a whole chain. Imported or opened, such a
// file stores every value of the records it holds and is never called whole,
// at every record boundary of a file, plain or compressed; the uncut file is
// whole. A record changed after it was written (its checksum fits none of the
// writers' ways) is no record: none of its values is stored, the console
// names it, and the file is not whole; the other records are stored, under
// the names a whole copy gives them.
#include "support/ConsoleSpyUtil.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstring>

namespace {

const QString kWhole = QStringLiteral("The whole file was imported: ");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: ");
const QString kEndsEarly = QStringLiteral("The file may end early: its last record names a next one.");

// A data source of one voltage channel, then three observations of two
// samples each, a minute apart: the records are container, data source,
// observations 1 to 3.
PqdifWriter recordings(bool compress, PqdifWriter::ChecksumMode checksum = PqdifWriter::Adler32OfStored)
{
    const PqdifChannelDefnDesc channel = pqdiffixture::voltageChannel();

    PqdifWriter::Options options;
    options.compress = compress;
    options.checksum = checksum;
    PqdifWriter writer(options);
    writer.addContainer();
    writer.addRecord(*pqdifDataSourceRecord("M1", {channel}));
    for (int o = 0; o < 3; ++o) {
        PqdifChannelInstDesc samples;
        samples.series = {PqdifSeriesInstDesc::real8({0.0, 60.0}),
                          PqdifSeriesInstDesc::real8({230.0 + 2 * o, 231.0 + 2 * o})};
        writer.addRecord(*pqdifObservationRecord("Recording", pqdifTime(2016, 10, 24, (9 + o) * 3600.0), {samples}));
    }
    return writer;
}

// What the first `observations` observation records store.
QStringList rowsOf(int observations)
{
    QStringList rows;
    for (int o = 0; o < observations; ++o) {
        const QString name = QStringLiteral("U1 obs %1").arg(o + 1);
        rows << QStringLiteral("%1:00 %2 %3").arg(9 + o, 2, 10, QLatin1Char('0')).arg(name).arg(230 + 2 * o)
             << QStringLiteral("%1:01 %2 %3").arg(9 + o, 2, 10, QLatin1Char('0')).arg(name).arg(231 + 2 * o);
    }
    return rows;
}

// The records after the container, one letter each: D a data source "M1",
// S monitor settings, X an observation at 08:00 holding 900 and 901, A and B
// observations at 09:00 and 10:00. A lower-case letter is the record with a
// checksum that fits no writer's way; damaged false writes every record whole.
PqdifWriter layout(const QString &records, bool damaged)
{
    PqdifWriter writer;
    writer.addContainer();
    for (int k = 0; k < records.size(); ++k) {
        const QChar kind = records[k].toUpper();
        if (kind == QLatin1Char('D')) {
            writer.addRecord(*pqdifDataSourceRecord("M1", {pqdiffixture::voltageChannel()}));
        } else if (kind == QLatin1Char('S')) {
            writer.addRecord(*pqdifMonitorSettingsRecord(pqdifTime(2016, 10, 24), 50.0));
        } else {
            const int hour = kind == QLatin1Char('X') ? 8 : kind == QLatin1Char('A') ? 9 : 10;
            const double first = kind == QLatin1Char('X') ? 900.0 : kind == QLatin1Char('A') ? 230.0 : 240.0;
            PqdifChannelInstDesc samples;
            samples.series = {PqdifSeriesInstDesc::real8({0.0, 60.0}),
                              PqdifSeriesInstDesc::real8({first, first + 1})};
            writer.addRecord(*pqdifObservationRecord("Recording", pqdifTime(2016, 10, 24, hour * 3600.0), {samples}));
        }
        if (damaged && records[k].isLower())
            writer.setChecksum(size_t(k) + 1, PqdifWriter::Wrong);
    }
    return writer;
}

// Where a bit of the second observation's record is flipped.
enum class Flip { None, ValueByte, CompressedByte, ChecksumField };

QString damagedObservation(size_t record, size_t offset)
{
    return QStringLiteral("Record %1 (offset %2), an observation, is damaged: its checksum does not match its "
                          "contents. Its values are not stored.")
        .arg(record)
        .arg(offset);
}

} // namespace

class TestPqdifRecordEnds : public QObject
{
    Q_OBJECT

    WindowSession window;
    QTemporaryDir dir;
    int serial = 0;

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

    void cutAtEachRecordEnd_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::addColumn<int>("records"); // kept of the five
        QTest::addColumn<bool>("session");
        for (const bool session : {false, true}) {
            for (const bool compress : {false, true}) {
                for (int records = 1; records <= 5; ++records)
                    QTest::addRow("%s, %s, %d of 5 records%s", session ? "opened" : "imported",
                                  compress ? "compressed" : "plain", records, records == 5 ? " (whole)" : "")
                        << compress << records << session;
            }
        }
    }
    // Reads path as a user would: opened, or imported into a new .qdb; the
    // console lines it gave and the database holding what was stored.
    QSqlDatabase readFile(const QString &path, bool session, QStringList *seen)
    {
        QSqlDatabase db;
        if (session) {
            g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
            settle();
            if (!g_framework->getSessionInfo().isOpen)
                return db;
            db = g_framework->dataDatabase.database();
        } else {
            const int id = openNewDatabase(dir.filePath(QStringLiteral("read%1.qdb").arg(++serial)), ZelDX,
                                           QStringLiteral("Site"));
            if (id <= 0)
                return db;
            window.console->take();
            window.prompts->calls.clear();
            // Stored, whole or not.
            if (!g_framework->importData(path, QStringLiteral("1/1"), ZelDX, id, QStringLiteral("data")))
                return db;
            settle();
            db = Connections::database(QStringLiteral("Data_con"));
        }
        *seen = window.console->take();
        return db;
    }

    void cutAtEachRecordEnd()
    {
        QFETCH(bool, compress);
        QFETCH(int, records);
        QFETCH(bool, session);
        const PqdifWriter writer = recordings(compress);
        const std::vector<uint8_t> bytes = writer.bytes();
        const std::vector<size_t> &starts = writer.recordOffsets();
        QCOMPARE(int(starts.size()), 5);
        const size_t end = records < 5 ? starts[size_t(records)] : bytes.size();
        const QString path = dir.filePath(QStringLiteral("cut%1.pqd").arg(++serial));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(reinterpret_cast<const char *>(bytes.data()), qint64(end)), qint64(end));
        }
        const bool whole = records == 5;
        // The container and the data source hold no values.
        const QStringList expected = rowsOf(qMax(0, records - 2));

        QStringList seen;
        const QSqlDatabase db = readFile(path, session, &seen);
        QVERIFY(db.isOpen());
        QCOMPARE(storedMeasurements(db), expected);
        QCOMPARE(seen.contains(kEndsEarly), !whole);
        QVERIFY(seen.contains(QStringLiteral("Imported PQDIF samples: %1").arg(expected.size())));
        if (!session)
            QCOMPARE(seen.last(), (whole ? kWhole : kNotWhole) + QDir::toNativeSeparators(path));
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join(QLatin1Char('\n'))));
    }

    // One bit flipped in the second observation's record, under each way of
    // filling the checksum that can tell it (a checksum of 0 tells no change
    // of the body), and the same files unflipped.
    void damagedRecord_data()
    {
        QTest::addColumn<int>("flip");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<bool>("session");
        const struct
        {
            PqdifWriter::ChecksumMode mode;
            const char *name;
        } kinds[] = {{PqdifWriter::Zero, "zero"},
                     {PqdifWriter::Adler32OfStored, "Adler-32 of the stored bytes"},
                     {PqdifWriter::Crc32OfUnpacked, "CRC-32 of the unpacked body"}};
        const struct
        {
            Flip flip;
            const char *name;
        } flips[] = {{Flip::None, "whole"},
                     {Flip::ValueByte, "a value's byte"},
                     {Flip::CompressedByte, "a compressed byte"},
                     {Flip::ChecksumField, "the checksum field"}};
        for (const bool session : {false, true}) {
            for (const auto &f : flips) {
                for (const bool compress : {false, true}) {
                    if ((f.flip == Flip::ValueByte && compress) || (f.flip == Flip::CompressedByte && !compress))
                        continue;
                    for (const auto &k : kinds) {
                        if (k.mode == PqdifWriter::Zero && (f.flip == Flip::ValueByte || f.flip == Flip::CompressedByte))
                            continue;
                        QTest::addRow("%s, %s, %s, checksum %s", session ? "opened" : "imported", f.name,
                                      compress ? "compressed" : "plain", k.name)
                            << int(f.flip) << compress << int(k.mode) << session;
                    }
                }
            }
        }
    }

    void damagedRecord()
    {
        QFETCH(int, flip);
        QFETCH(bool, compress);
        QFETCH(int, checksum);
        QFETCH(bool, session);
        const PqdifWriter writer = recordings(compress, PqdifWriter::ChecksumMode(checksum));
        std::vector<uint8_t> bytes = writer.bytes();
        // Container, data source, observations 1 to 3: the second is record 3.
        const size_t at = writer.recordOffsets()[3];
        const size_t body = at + 64;
        int32_t stored = 0;
        std::memcpy(&stored, bytes.data() + at + 36, 4);
        switch (Flip(flip)) {
        case Flip::None:
            break;
        case Flip::ValueByte:
            // The body ends with the last value, 233.0: one of its mantissa's bits.
            bytes[body + size_t(stored) - 3] ^= 0x40;
            break;
        case Flip::CompressedByte:
            bytes[body + size_t(stored) / 2] ^= 0x40;
            break;
        case Flip::ChecksumField:
            bytes[at + 45] ^= 0x40;
            break;
        }
        const QString path = dir.filePath(QStringLiteral("flip%1.pqd").arg(++serial));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
        }
        const bool whole = Flip(flip) == Flip::None;
        QStringList expected = rowsOf(3);
        if (!whole) {
            // The third keeps its number: its parameter is the one a whole copy makes.
            expected.removeAll(QStringLiteral("10:00 U1 obs 2 232"));
            expected.removeAll(QStringLiteral("10:01 U1 obs 2 233"));
            QCOMPARE(expected.size(), 4);
        }

        QStringList seen;
        const QSqlDatabase db = readFile(path, session, &seen);
        QVERIFY(db.isOpen());
        QCOMPARE(storedMeasurements(db), expected);
        QCOMPARE(seen.contains(damagedObservation(3, at)), !whole);
        QVERIFY(seen.contains(QStringLiteral("Imported PQDIF samples: %1").arg(expected.size())));
        if (!session)
            QCOMPARE(seen.last(), (whole ? kWhole : kNotWhole) + QDir::toNativeSeparators(path));
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join(QLatin1Char('\n'))));
    }

    // A damaged record takes from the file only what it holds or what rests
    // on it: the other observations are stored under the names a whole copy
    // gives them, wherever the damaged record stands. Importing the whole
    // copy afterwards then adds its missing values and nothing twice.
    void damagedKeepsOthersNames_data()
    {
        QTest::addColumn<QString>("records");   // see layout()
        QTest::addColumn<QString>("notStored"); // the observation whose values the damaged copy lacks
        QTest::addColumn<int>("restingOn");     // observations told as resting on a damaged record
        QTest::addColumn<int>("withoutSource"); // whole observations told as met before any data source
        QTest::addColumn<bool>("session");
        const struct
        {
            const char *records;
            char notStored;
            int restingOn;
            int withoutSource;
            const char *name;
        } layouts[] = {
            {"xDAB", 'X', 0, 0, "an observation before the data source"},
            {"sXDAB", 'X', 0, 1, "settings before the data source"},
            {"sxDAB", 'X', 0, 0, "settings and an observation before the data source"},
            {"SxDAB", 'X', 0, 0, "an observation after settings, before the data source"},
            {"dxDAB", 'X', 0, 0, "an observation on a damaged data source"},
            {"DsXSAB", 'X', 1, 0, "an observation on damaged settings"},
            {"DXaB", 'A', 0, 0, "an observation between two"},
        };
        for (const bool session : {false, true}) {
            for (const auto &l : layouts)
                QTest::addRow("%s, %s (%s)", session ? "opened" : "imported", l.name, l.records)
                    << QString::fromLatin1(l.records) << QString(QLatin1Char(l.notStored)) << l.restingOn
                    << l.withoutSource << session;
        }
    }

    void damagedKeepsOthersNames()
    {
        QFETCH(QString, records);
        QFETCH(QString, notStored);
        QFETCH(int, restingOn);
        QFETCH(int, withoutSource);
        QFETCH(bool, session);
        const QString wholePath = dir.filePath(QStringLiteral("whole%1.pqd").arg(++serial));
        const QString damagedPath = dir.filePath(QStringLiteral("damaged%1.pqd").arg(++serial));
        QVERIFY(layout(records, false).save(wholePath));
        QVERIFY(layout(records, true).save(damagedPath));

        QStringList seen;
        QSqlDatabase db = readFile(wholePath, session, &seen);
        QVERIFY(db.isOpen());
        const QStringList whole = storedMeasurements(db);
        // Whole or not (an observation before any data source): the same told again.
        const QString wholeTold = seen.value(seen.size() - 1);
        // The whole copy's rows less those of the observation the damage
        // takes (by its hour: X 08, A 09, B 10).
        const QString hour = notStored == QLatin1String("X") ? QStringLiteral("08:")
                             : notStored == QLatin1String("A") ? QStringLiteral("09:")
                                                               : QStringLiteral("10:");
        QStringList expected;
        for (const QString &row : whole) {
            if (!row.startsWith(hour))
                expected << row;
        }
        // A and B are stored from every whole copy.
        QVERIFY2(expected.size() >= 2, qPrintable(whole.join(QLatin1Char('\n'))));

        db = QSqlDatabase(); // the reading closes it
        db = readFile(damagedPath, session, &seen);
        QVERIFY(db.isOpen());
        QCOMPARE(storedMeasurements(db), expected);
        QCOMPARE(seen.filter(QStringLiteral("is not stored: it rests on damaged record")).size(), restingOn);
        QCOMPARE(seen.count(QStringLiteral("Observation without data source skipped.")), withoutSource);
        QVERIFY(seen.contains(QStringLiteral("Imported PQDIF samples: %1").arg(expected.size())));
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join(QLatin1Char('\n'))));
        if (session)
            return;
        QCOMPARE(seen.last(), kNotWhole + QDir::toNativeSeparators(damagedPath));

        // The whole copy into the same database: one row for each of its values.
        QVERIFY(g_framework->importData(wholePath, QStringLiteral("1/1"), ZelDX,
                                        g_framework->archiveManager.getDevices().lastKey(), QStringLiteral("data")));
        settle();
        seen = window.console->take();
        QCOMPARE(storedMeasurements(db), whole);
        QVERIFY(seen.contains(QStringLiteral("Samples already stored, not added again: %1").arg(expected.size())));
        QCOMPARE(seen.last(), wholeTold);
    }

    // The project's worked example with one bit of its last value flipped:
    // -100.0 would read as -101.0. Its one observation is left out.
    void workedExampleFlipped_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("imported") << false;
        QTest::newRow("opened") << true;
    }

    void workedExampleFlipped()
    {
        QFETCH(bool, session);
        QFile example(QStringLiteral(QUORLOG_TEST_DATA "/pqdif/worked_example.pqd"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray bytes = example.readAll();
        QCOMPARE(bytes.size(), 1484);
        bytes[1481] = char(bytes[1481] ^ 0x40);
        const QString path = dir.filePath(QStringLiteral("example%1.pqd").arg(++serial));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), qint64(bytes.size()));
        }
        QStringList seen;
        const QSqlDatabase db = readFile(path, session, &seen);
        QVERIFY(db.isOpen());
        QCOMPARE(storedMeasurements(db), QStringList());
        QVERIFY(seen.contains(damagedObservation(2, 988)));
        QVERIFY(seen.contains(QStringLiteral("Imported PQDIF samples: 0")));
        if (!session)
            QCOMPARE(seen.last(), kNotWhole + QDir::toNativeSeparators(path));
    }
};

QUORLOG_TEST_MAIN(TestPqdifRecordEnds)
#include "tst_pqdifrecordends.moc"
