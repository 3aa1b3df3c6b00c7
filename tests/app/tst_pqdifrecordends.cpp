// A PQDIF file cut exactly at the end of one of its records: its last record
// then links to the file's end, which a chain ending in 0 never does, so the
// records before the cut read as a whole chain. Imported or opened, such a
// file stores every value of the records it holds and is never called whole,
// at every record boundary of a file, plain or compressed; the uncut file is
// whole.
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

namespace {

const QString kWhole = QStringLiteral("The whole file was imported: ");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: ");
const QString kEndsEarly = QStringLiteral("The file may end early: its last record names a next one.");

// A data source of one voltage channel, then three observations of two
// samples each, a minute apart: the records are container, data source,
// observations 1 to 3.
PqdifWriter recordings(bool compress)
{
    const PqdifChannelDefnDesc channel = pqdiffixture::voltageChannel();

    PqdifWriter::Options options;
    options.compress = compress;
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

        QSqlDatabase db;
        if (session) {
            g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
            settle();
            QVERIFY(g_framework->getSessionInfo().isOpen);
            db = g_framework->dataDatabase.database();
        } else {
            const int id = openNewDatabase(dir.filePath(QStringLiteral("cut%1.qdb").arg(serial)), ZelDX,
                                           QStringLiteral("Site"));
            QVERIFY(id > 0);
            window.console->take();
            window.prompts->calls.clear();
            // Stored, whole or not.
            QVERIFY(g_framework->importData(path, QStringLiteral("1/1"), ZelDX, id, QStringLiteral("data")));
            settle();
            db = Connections::database(QStringLiteral("Data_con"));
        }
        const QStringList seen = window.console->take();
        QCOMPARE(storedMeasurements(db), expected);
        QCOMPARE(seen.contains(kEndsEarly), !whole);
        QVERIFY(seen.contains(QStringLiteral("Imported PQDIF samples: %1").arg(expected.size())));
        if (!session)
            QCOMPARE(seen.last(), (whole ? kWhole : kNotWhole) + QDir::toNativeSeparators(path));
        QVERIFY2(window.prompts->messageTexts().isEmpty(), qPrintable(window.prompts->messageTexts().join(QLatin1Char('\n'))));
    }
};

QUORLOG_TEST_MAIN(TestPqdifRecordEnds)
#include "tst_pqdifrecordends.moc"
