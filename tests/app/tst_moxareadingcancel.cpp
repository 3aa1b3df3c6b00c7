// A MoxA export of tens of MB opened or imported, with a Cancel clicked
// while its reader reads the file (the window's "Reading the file"): the
// reader is held inside its read of a chosen chunk of the file (the first,
// the second, one half-way) until a real click, posted as the window system
// posts a user's, has reached the Cancel. The Cancel is heard before the
// next chunk is read: the file is read no further. The cancelled open
// leaves no session and the cancelled import stores nothing, and each says
// so as the other families do. Nothing here bounds a time.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/MoxACsvWriter.h"
#include "support/ReadHold.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "readers/MoxAparser.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

READHOLD_READ_CALL

namespace {

const QString kReading = QStringLiteral("Reading the file");

// About 26 MB: a hundred of the reader's chunks.
constexpr int kLines = 200000;

} // namespace

class TestMoxAReadingCancel : public QObject
{
    Q_OBJECT

    WindowSession session;
    QTemporaryDir dir;
    QString file;
    int serial = 0;

    static QStringList scratchFiles() { return QDir(ArchiveManager::scratchFolder()).entryList(QDir::Files); }

    // The reader held in its read of the chunk that begins at byte from, and
    // a click on the Cancel while it waits there; run starts the work.
    // The reads of the file: each a chunk, the held one the last.
    void cancelInRead(qint64 from, const std::function<void()> &run)
    {
        readhold::FileReads reads(file);
        reads.holdAt(from);
        longwork::Probe probe(g_framework->mainWindow.data());
        probe.clickAt({kReading, 0, 0, longwork::Moment::Cancel});
        probe.clickWhen([&reads]() { return reads.held(); });
        connect(&probe, &longwork::Probe::cancelPressed, &probe, [&reads]() { reads.release(); });
        probe.start();
        run();
        probe.stop();
        reads.release();
        settle();

        QVERIFY(!reads.overstayed());
        QVERIFY2(probe.clicked(), qPrintable(QStringLiteral("phases seen: ") + probe.phases().join(" / ")));
        QCOMPARE(probe.clickedPhase(), kReading);
        QVERIFY(probe.cancelPressedWhileRunning());
        // Chunk after chunk up to the held one, and not one more.
        QVector<qint64> chunks;
        for (qint64 at = 0; at <= from; at += MoxAparser::ChunkBytes)
            chunks << at;
        QCOMPARE(reads.starts(), chunks);
        QCOMPARE(reads.sizes(), QVector<qint64>(chunks.size(), MoxAparser::ChunkBytes));
        QCOMPARE(reads.afterRelease(), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        file = testdb::writeFile(dir.filePath(QStringLiteral("10171443.CSV")), moxacsv::file(kLines));
        QVERIFY(!file.isEmpty());
        QVERIFY(QFileInfo(file).size() > 100 * MoxAparser::ChunkBytes);
        session.start();
    }

    void cleanupTestCase()
    {
        session.end();
        settle();
    }

    void init()
    {
        if (g_framework->getSessionInfo().isOpen)
            g_framework->mainWindow->on_actionClosedata_triggered();
        session.reset();
        endPoolThreads();
    }

    void cancelInReading_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::newRow("first chunk") << qint64(0);
        QTest::newRow("second chunk") << qint64(MoxAparser::ChunkBytes);
        QTest::newRow("a chunk half-way") << qint64(50) * MoxAparser::ChunkBytes;
    }

    // The open: no session, nothing of it left, the console saying so.
    void cancelInReading()
    {
        QFETCH(qint64, from);
        const QStringList scratch = scratchFiles();
        cancelInRead(from, [this]() {
            // A recorder's data file that opens is followed by the settings offer.
            session.prompts->messageAnswers.enqueue(QMessageBox::No);
            g_framework->openFile(file, MoxA, 0, {});
            settle();
            session.prompts->messageAnswers.clear();
        });
        if (QTest::currentTestFailed())
            return;

        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY2(session.prompts->messageTexts().isEmpty(), qPrintable(session.prompts->messageTexts().join(" | ")));
        QVERIFY2(lines.contains(QStringLiteral("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(file))),
                 qPrintable(told));
        QVERIFY2(!s.isOpen, qPrintable(told));
        QCOMPARE(s.views, quint32(0));
        QVERIFY(!g_framework->tableModel);
        QVERIFY(!g_framework->chartModel);
        QVERIFY(!g_framework->reportModel);
        QVERIFY(!Connections::contains(QStringLiteral("Data_con")));
        QCOMPARE(lines.last(), QStringLiteral("Session closed"));
        QCOMPARE(scratchFiles(), scratch);
    }

    void cancelInImportReading_data() { cancelInReading_data(); }

    // The import: nothing stored, and the console says so.
    void cancelInImportReading()
    {
        QFETCH(qint64, from);
        const QString database = dir.filePath(QStringLiteral("import%1.qdb").arg(++serial));
        const int device = openNewDatabase(database, MoxA, QStringLiteral("Recorder"));
        QVERIFY(device >= 0);
        session.console->take();
        const qint64 parameters = testdb::count(g_framework->dataDatabase.database(), QStringLiteral("Parameters"));
        cancelInRead(from, [this, device]() {
            g_framework->importData(file, QStringLiteral("1/1"), MoxA, device, QString());
            settle();
        });
        if (QTest::currentTestFailed())
            return;

        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        QVERIFY2(session.prompts->messageTexts().isEmpty(), qPrintable(session.prompts->messageTexts().join(" | ")));
        QVERIFY2(lines.contains(QStringLiteral("Nothing of the file %1 was stored.").arg(QDir::toNativeSeparators(file))),
                 qPrintable(told));
        QVERIFY2(lines.filter(QStringLiteral("imported")).isEmpty(), qPrintable(told));
        const QSqlDatabase db = g_framework->dataDatabase.database();
        QVERIFY(db.isOpen());
        QCOMPARE(testdb::tables(db).contains(QStringLiteral("DataMoxA")) ? testdb::count(db, QStringLiteral("DataMoxA"))
                                                                           : 0,
                 0);
        // None of the file's parameters either.
        QCOMPARE(testdb::count(db, QStringLiteral("Parameters")), parameters);
    }
};

QUORLOG_TEST_MAIN(TestMoxAReadingCancel)
#include "tst_moxareadingcancel.moc"
