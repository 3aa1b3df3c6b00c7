// A PQDIF file imported into the application database, its import cancelled
// while the log of its commit is being moved into the file (the checkpoint
// that follows the commit), then the session closed through the window:
// what the stopped checkpoint left in the log is moved into the file by a
// worker, never by the window's thread (SQLite's last close of a file would
// move it there), with the pool's threads ended before the close or still
// holding their connections; every value of the file stays stored.
#include "support/DatabaseWrites.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "pqdif/PqdifBenchFile.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

namespace {

constexpr int kObservations = 120;
// Each observation: every channel's min, max and avg series of kValues.
constexpr qint64 kValuesStored =
    qint64(kObservations) * pqdifbench::kChannels * (pqdifbench::kSeriesPerChannel - 1) * pqdifbench::kValues;

qint64 storedValues(const QString &path)
{
    const QString name = QStringLiteral("stored_values");
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && q.next())
            n = q.value(0).toLongLong();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

} // namespace

class TestLeftOverLog : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString m_pqdif;
    int m_serial = 0;

    void closeSession()
    {
        if (g_framework->getSessionInfo().isOpen)
            QMetaObject::invokeMethod(g_framework->mainWindow.data(), "on_actionClosedata_triggered");
        settle();
        endPoolThreads();
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
        m_pqdif = QDir(QDir::tempPath()).filePath(QStringLiteral("left.pqd"));
        QVERIFY(pqdifbench::writeFile(m_pqdif, true, kObservations));
    }

    void cleanupTestCase()
    {
        closeSession();
        delete prompts;
    }

    void init() { closeSession(); }

    void closedAfterCancel_data()
    {
        QTest::addColumn<bool>("threadsEnded");
        QTest::newRow("pool threads ended before the close") << true;
        QTest::newRow("pool threads still holding their connections") << false;
    }

    void closedAfterCancel()
    {
        QFETCH(bool, threadsEnded);
        QThread *window = qApp->thread();
        DatabaseWrites writes;
        const QString qdb = QDir(QDir::tempPath()).filePath(QStringLiteral("left-%1.qdb").arg(++m_serial));
        const int device = openNewDatabase(qdb, ZelDX, QStringLiteral("Analyser"));
        QVERIFY(device > 0);
        const QString file = QFileInfo(qdb).canonicalFilePath();

        // The Cancel comes with the first page the import's worker moves
        // into the file; the pages after it wait until the checkpoint has
        // seen it, however busy the machine.
        QAtomicInt moving(0);
        writes.setBeforeWrite([&](const QString &written) {
            if (QThread::currentThread() == window || QFileInfo(written).canonicalFilePath() != file)
                return;
            if (moving.fetchAndAddOrdered(1) == 0)
                g_framework->cancelFlag.storeRelease(1);
            else
                QThread::msleep(20);
        });
        const int before = writes.writes().size();
        g_framework->importData(m_pqdif, QStringLiteral("1/1"), ZelDX, device, QString());
        settle();
        writes.setBeforeWrite(nullptr);
        QVERIFY(moving.loadAcquire() > 0);
        // The log holds what the checkpoint left.
        QVERIFY(QFileInfo(qdb + QStringLiteral("-wal")).size() > 1024 * 1024);

        if (threadsEnded)
            endPoolThreads();
        const int beforeClose = writes.writesTo(qdb).size();
        closeSession();
        QVERIFY(!g_framework->getSessionInfo().isOpen);

        const QVector<DatabaseWrites::Write> all = writes.writesTo(qdb);
        for (int i = 0; i < all.size(); ++i)
            QVERIFY2(all.at(i).thread != window, qPrintable(QStringLiteral("write %1 of %2").arg(i).arg(all.size())));
        QVERIFY(writes.writes().size() > before);
        // Moved after the close, by a worker.
        QVERIFY(all.size() > beforeClose);
        QVERIFY(!QFile::exists(qdb + QStringLiteral("-wal")) || QFileInfo(qdb + QStringLiteral("-wal")).size() == 0);
        QCOMPARE(storedValues(qdb), kValuesStored);
    }
};

QUORLOG_TEST_MAIN(TestLeftOverLog)
#include "tst_leftoverlog.moc"
