// The line readers' kit looks at the cancel flag before each line. Three
// stretches of a file it reads without a line in between: NUL padding at the
// end of the file (looked for from the end backwards before the first line),
// a line of many MB that is passed over (a lost disk block's NULs), and a
// pipe that sends only NULs (held back as padding until something else
// comes). The kit is held inside its read of such a stretch while the flag
// is set: the Cancel is heard before the next read of the file, and the read
// ends as a cancel that tells nothing of the file.
#include "readers/LineReaderKit.h"

#include "common/Connections.h"
#include "support/DbTestUtil.h"
#include "support/PipeFeed.h"
#include "support/ReadHold.h"
#include "support/TestMain.h"

#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <thread>

READHOLD_READ_CALL

using readers::Field;
using readers::LineReaderKit;

class TestReaderKitCancel : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void cancelInLongStretch_data();
    void cancelInLongStretch();
};

void TestReaderKitCancel::cancelInLongStretch_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pipe"); // fed through a FIFO, else a file
    QTest::addColumn<qint64>("from"); // the read held starts in [from, to)
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("lines"); // lines handed over before it

    const int mb = 1024 * 1024;
    const QByteArray line("2024-01-01,00:00:00,1.5\r\n");
    // Looked for from the end backwards: held at its first read.
    QTest::newRow("NUL padding at the end")
        << line + line + QByteArray(24 * mb, '\0') << false << qint64(12 * mb) << std::numeric_limits<qint64>::max()
        << 0;
    // Read forwards, once the first line was handed over.
    QTest::newRow("a line of NULs passed over")
        << line + QByteArray(24 * mb, '\0') + "\r\n" + line << false << qint64(2 * mb) << qint64(3 * mb) << 1;
    // A pipe has no offset (its reads start at -1): its first read, which
    // finds the pipe full of NULs. Its device asks the flag before each read
    // as well, so only a kit and a device that both miss it fail here.
    QTest::newRow("a pipe that sends only NULs") << QByteArray(24 * mb, '\0') << true << qint64(-1) << qint64(0) << 0;
}

void TestReaderKitCancel::cancelInLongStretch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pipe);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, lines);

    std::unique_ptr<testdb::PipeFeed> feed;
    QString path;
    if (pipe) {
        feed = std::make_unique<testdb::PipeFeed>(dir.filePath(QStringLiteral("archive.fifo")), bytes);
        QVERIFY(feed->isValid());
        path = feed->path();
    } else {
        path = testdb::writeFile(dir.filePath(QStringLiteral("archive.csv")), bytes);
    }
    QVERIFY(!path.isEmpty());
    const QString dbPath = dir.filePath(QStringLiteral("read.sqlite"));
    testdb::createSchemaDatabase(QStringLiteral("kitcancel"), dbPath);

    QAtomicInteger<char> cancel(0);
    LineReaderKit kit("TestReaderKitCancel", nullptr, &cancel, 2000, nullptr);
    kit.setNulLinesSkipped(true);
    QMutex mutex;
    QStringList told;
    const auto note = [&](const QString &text) {
        QMutexLocker lock(&mutex);
        told << text;
    };
    connect(&kit, &LineReaderKit::consoleMessage, &kit, [&](const QString &text, int) { note(text); },
            Qt::DirectConnection);
    connect(&kit, &LineReaderKit::dialogMessage, &kit,
            [&](const QString &text, const QString &, int) { note(QStringLiteral("box: ") + text); },
            Qt::DirectConnection);
    QVERIFY(kit.openFile(path));
    // Once its writer is there, the kit reads the pipe only when bytes have
    // come: the read held is one of NULs.
    if (feed)
        QTRY_VERIFY_WITH_TIMEOUT(feed->writerCame(), 60000);

    readhold::FileReads reads(path);
    reads.holdAt(from, to);
    bool parsed = true;
    int handled = 0;
    std::thread worker([&]() {
        QSqlDatabase db = Connections::database(QStringLiteral("kitcancel"));
        int count = 0;
        parsed = kit.runReadLoop(db, &count, 0, "empty line", [&](const Field &, qint64) {
            ++handled;
            return true;
        });
    });
    QTRY_VERIFY_WITH_TIMEOUT(reads.held(), 60000);
    cancel.storeRelease(1);
    reads.release();
    worker.join();
    Connections::remove(QStringLiteral("kitcancel"));

    QVERIFY(!reads.overstayed());
    QVERIFY(!parsed);
    QCOMPARE(reads.afterRelease(), 0);
    QCOMPARE(handled, lines);
    QVERIFY(kit.readCancelled());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("Parser work was canceled in: ")), qPrintable(told.first()));
}

QUORLOG_TEST_MAIN(TestReaderKitCancel)
#include "tst_readerkitcancel.moc"
