// A whole PQDIF file and a copy of it with bytes of records flipped (their
// checksums then fit no writer's way), imported into one application
// database in either order: the database ends up holding every value of the
// whole file once, under the names the whole file alone gives them, and each
// import's console lines tell what it stored and what it found stored.
#include "support/ConsoleSpyUtil.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstring>

namespace {

const QString kWhole = QStringLiteral("The whole file was imported: ");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: ");

// The records after the container, one letter each: D and E data sources
// "M1" and "M2", S monitor settings, any other letter an observation starting
// at the hour its place in the alphabet gives ('a' 0:00 ... 'x' 23:00) and
// holding two values; an upper-case observation letter carries serial 40+.
struct Layout
{
    QString records;
    PqdifWriter writer(bool compress) const
    {
        PqdifWriter::Options options;
        options.compress = compress;
        PqdifWriter w(options);
        w.addContainer();
        for (const QChar c : records) {
            if (c == QLatin1Char('D') || c == QLatin1Char('E')) {
                w.addRecord(*pqdifDataSourceRecord(c == QLatin1Char('D') ? "M1" : "M2",
                                                   {pqdiffixture::voltageChannel()}));
            } else if (c == QLatin1Char('S')) {
                w.addRecord(*pqdifMonitorSettingsRecord(pqdifTime(2016, 10, 24), 50.0));
            } else {
                const int hour = c.toLower().unicode() - 'a';
                const double first = 100.0 + 10 * hour;
                PqdifChannelInstDesc samples;
                samples.series = {PqdifSeriesInstDesc::real8({0.0, 60.0}),
                                  PqdifSeriesInstDesc::real8({first, first + 1})};
                w.addRecord(*pqdifObservationRecord("Recording", pqdifTime(2016, 10, 24, hour * 3600.0), {samples},
                                                    c.isUpper() ? 40 + hour : -1));
            }
        }
        return w;
    }
};

} // namespace

class TestPqdifBothOrders : public QObject
{
    Q_OBJECT

    WindowSession window;
    QTemporaryDir dir;
    int serial = 0;

    // A new .qdb with one ZelDX device; its id.
    int newDatabase()
    {
        const int id = openNewDatabase(dir.filePath(QStringLiteral("both%1.qdb").arg(++serial)), ZelDX,
                                       QStringLiteral("Site"));
        window.console->take();
        window.prompts->calls.clear();
        return id;
    }
    QStringList import(const QString &path, int id)
    {
        if (!g_framework->importData(path, QStringLiteral("1/1"), ZelDX, id, QStringLiteral("data")))
            return {QStringLiteral("import refused")};
        settle();
        return window.console->take();
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    static int rowCount(QSqlDatabase db)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM Data"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        window.start();
    }
    void cleanupTestCase() { window.end(); }
    void init() { window.reset(); }

    void bothOrders_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("flipped"); // the letters whose record gets a flipped byte (one each)
        QTest::addColumn<QString>("lost");    // the observations whose values the damaged copy lacks
        QTest::addColumn<bool>("compress");
        QTest::addColumn<bool>("damagedFirst");
        const struct
        {
            const char *records, *flipped, *lost, *name;
        } cases[] = {
            {"aDSbcdEefGh", "c", "c", "an observation under the first source"},
            {"aDSbcdEefGh", "a", "", "the observation before any source"},
            {"aDSbcdEefGh", "ac", "c", "both"},
            {"aDSbcdEefGh", "aG", "G", "before any source and one with a serial"},
            {"aDSbcdEefGh", "E", "efGh", "the second source"},
            {"aDSbcdEefGh", "S", "bcd", "the settings"},
            {"aDSbcdEefGh", "aE", "efGh", "before any source and the second source"},
            {"abDcdef", "ab", "", "two before any source"},
            {"abSDcdef", "bS", "", "before any source and settings there"},
            {"aSbDcdef", "aS", "", "settings between two before any source"},
            {"DaDbc", "D", "a", "a first source damaged, a second whole"},
            {"aDbcdEef", "abcd", "bcd", "every observation of the first source"},
        };
        for (const bool damagedFirst : {true, false})
            for (const bool compress : {false, true})
                for (const auto &c : cases)
                    QTest::addRow("%s, %s, %s (%s; %s)", damagedFirst ? "damaged first" : "whole first",
                                  compress ? "compressed" : "plain", c.name, c.records, c.flipped)
                        << QString::fromLatin1(c.records) << QString::fromLatin1(c.flipped)
                        << QString::fromLatin1(c.lost) << compress << damagedFirst;
    }

    void bothOrders()
    {
        QFETCH(QString, records);
        QFETCH(QString, flipped);
        QFETCH(QString, lost);
        QFETCH(bool, compress);
        QFETCH(bool, damagedFirst);
        const PqdifWriter writer = Layout{records}.writer(compress);
        std::vector<uint8_t> bytes = writer.bytes();
        for (const QChar c : flipped) {
            const int k = records.indexOf(c) + 1;
            QVERIFY(k > 0);
            const size_t at = writer.recordOffsets()[size_t(k)];
            int32_t stored = 0;
            std::memcpy(&stored, bytes.data() + at + 36, 4);
            bytes[at + 64 + size_t(stored) / 2] ^= 0x10;
        }
        const QString wholePath = dir.filePath(QStringLiteral("whole%1.pqd").arg(++serial));
        const QString damagedPath = dir.filePath(QStringLiteral("damaged%1.pqd").arg(++serial));
        QVERIFY(writer.save(wholePath));
        {
            QFile f(damagedPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
        }

        // The whole file alone.
        int id = newDatabase();
        QVERIFY(id > 0);
        QStringList seen = import(wholePath, id);
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        const QStringList whole = storedMeasurements(db);
        QVERIFY(!whole.isEmpty());
        QVERIFY2(seen.contains(QStringLiteral("Imported PQDIF samples: %1").arg(whole.size())), qPrintable(seen.join('\n')));
        // An observation before any data source makes the whole file not whole too.
        const bool wholeIsWhole = !records.at(0).isLetter() || records.at(0).toUpper() == QLatin1Char('D')
                                  || (records.indexOf(QLatin1Char('D')) < records.indexOf(QRegularExpression(QStringLiteral("[a-zA-CF-RT-Z]"))));
        QCOMPARE(seen.last(), (wholeIsWhole ? kWhole : kNotWhole) + QDir::toNativeSeparators(wholePath));
        // What the damaged copy must store: the whole file's rows less the lost observations' (by hour).
        QStringList fromDamaged;
        for (const QString &row : whole) {
            const int hour = row.left(2).toInt();
            bool gone = false;
            for (const QChar c : lost)
                gone = gone || c.toLower().unicode() - 'a' == hour;
            if (!gone)
                fromDamaged << row;
        }

        db = QSqlDatabase();
        id = newDatabase();
        QVERIFY(id > 0);
        const QString first = damagedFirst ? damagedPath : wholePath;
        const QString second = damagedFirst ? wholePath : damagedPath;
        const QStringList seen1 = import(first, id);
        db = Connections::database(QStringLiteral("Data_con"));
        QCOMPARE(sorted(storedMeasurements(db)), sorted(damagedFirst ? fromDamaged : whole));
        db = QSqlDatabase();
        const QStringList seen2 = import(second, id);
        db = Connections::database(QStringLiteral("Data_con"));
        QCOMPARE(sorted(storedMeasurements(db)), sorted(whole));
        QCOMPARE(rowCount(db), whole.size());
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join('\n')));

        const int firstAdded = damagedFirst ? fromDamaged.size() : whole.size();
        const int secondAdded = damagedFirst ? whole.size() - fromDamaged.size() : 0;
        const int secondMatched = fromDamaged.size();
        QVERIFY2(seen1.contains(QStringLiteral("Imported PQDIF samples: %1").arg(firstAdded)), qPrintable(seen1.join('\n')));
        QVERIFY2(seen2.contains(QStringLiteral("Imported PQDIF samples: %1").arg(secondAdded)), qPrintable(seen2.join('\n')));
        QCOMPARE(seen2.filter(QStringLiteral("Samples already stored")),
                 secondMatched ? QStringList{QStringLiteral("Samples already stored, not added again: %1").arg(secondMatched)}
                               : QStringList{});
        QCOMPARE(seen1.last(), (damagedFirst || !wholeIsWhole ? kNotWhole : kWhole) + QDir::toNativeSeparators(first));
        QCOMPARE(seen2.last(), (!damagedFirst || !wholeIsWhole ? kNotWhole : kWhole) + QDir::toNativeSeparators(second));
        // Each flipped record named once in the damaged copy's import.
        const QStringList damagedSeen = damagedFirst ? seen1 : seen2;
        QCOMPARE(damagedSeen.filter(QStringLiteral("is damaged: its checksum does not match")).size(), flipped.size());
    }
};

QUORLOG_TEST_MAIN(TestPqdifBothOrders)
#include "tst_pqdifbothorders.moc"
