// Opening the analysers' PQDIF files: a ZelDX data file ending in ".pqd" (any
// letter case) is read into the temporary database "Data_con" and shown by
// the analysers' table model; the built-in example is one such file. A large
// file opened or imported can be cancelled before its first record. The task
// is held at the moment tested until the window's thread has done its part
// (seen the window, had Cancel clicked), so the order holds on any machine.
#include "support/FileHold.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/DeviceSelectDialog.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "pqdif/PqdifBenchFile.h"
#include "pqdif/ZelDXExample.h"
#include "tables/ZelCTableModel.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

const QString kExample = QStringLiteral(":/examples/_resources/examples/ZelDX/ZelDX_2024_03.pqd");

} // namespace

class TestOpeningPqdif : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    int *m_releases = nullptr; // mouse releases on a watched button

    void closeSession()
    {
        g_framework->closeOpenedFile();
        settle();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_releases && event->type() == QEvent::MouseButtonRelease && qobject_cast<QPushButton *>(watched))
            ++*m_releases;
        return QObject::eventFilter(watched, event);
    }

private slots:
    void initTestCase()
    {
        testdb::FileHold::install();
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
    }

    void cleanupTestCase()
    {
        closeSession();
        delete prompts;
    }

    void init() { closeSession(); }

    // The example in the resources is what the generator writes (set
    // QUORLOG_WRITE_ZELDX_EXAMPLE to a path to write it there).
    void exampleIsGenerated()
    {
        const QByteArray generated = zeldxexample::bytes();
        const QString out = qEnvironmentVariable("QUORLOG_WRITE_ZELDX_EXAMPLE");
        if (!out.isEmpty()) {
            QFile w(out);
            QVERIFY(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(w.write(generated), qint64(generated.size()));
        }
        QFile f(kExample);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), generated);
    }

    void pqdifFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "day.pqd";
        QTest::newRow("capitals") << "DAY.PQD";
    }

    void pqdifFile()
    {
        QFETCH(QString, name);
        const QString path = writeTemp(name, zeldxexample::bytes());
        g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
        settle();
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(s.isOpen);
        QCOMPARE(int(s.deviceType), int(ZelDX));
        QCOMPARE(s.fileName, path);
        QVERIFY(s.hasView(Framework::SessionInfo::ViewTable));
        QVERIFY(s.hasView(Framework::SessionInfo::ViewCsvExport));
        QVERIFY(qobject_cast<ZelCTableModel *>(g_framework->tableModel));
        QCOMPARE(g_framework->tableModel->thread(), qApp->thread());
        QVERIFY(g_framework->tableModel->rowCount() > 0);
        QCOMPARE(g_framework->dataDatabase.path(),
                 ArchiveManager::tmpDatabasePath(QStringLiteral("Data_con")));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
    }

    // The built-in example opens straight from the resources.
    void builtInExample()
    {
        g_framework->openFile(kExample, ZelDX, exampleSourceType(ZelDX), {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(qobject_cast<ZelCTableModel *>(g_framework->tableModel));
        // Two days of 144 values: 3 x 3 voltages, 3 currents, power,
        // frequency, THD and three harmonics.
        QSqlQuery q(g_framework->dataDatabase.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT name) FROM DataConnected")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2 * 18 * 144);
        QCOMPARE(q.value(1).toInt(), 2 * 18);
    }

    // A long file: the reader is held as it takes up the file's data source,
    // its scale set, until the window's thread has turned with the progress
    // window in view on its percent scale: the read runs off that thread.
    // The scale stays until the read ends.
    void longFileKeepsTheWindowServed()
    {
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("long.pqd"));
        QVERIFY(pqdifbench::writeFile(path, true, 100));
        QAtomicInt held(0); // 1 the reader waits, 2 let go, 3 never let go
        QSemaphore seen;
        const QMetaObject::Connection hold = connect(
            g_framework, &Framework::consoleMessage, g_framework,
            [&](const QString &text, int) {
                if (QThread::currentThread() != qApp->thread() && text.startsWith(QLatin1String("Using data source"))
                    && held.testAndSetOrdered(0, 1) && !seen.tryAcquire(1, 60000))
                    held.storeRelease(3);
            },
            Qt::DirectConnection);
        QTimer timer;
        timer.setInterval(10);
        int maximum = 0;
        int largestValue = -1;
        int scaleWhileHeld = -1;
        connect(&timer, &QTimer::timeout, [&]() {
            QProgressDialog *window = longwork::progressWindow(g_framework->mainWindow);
            if (!window)
                return;
            maximum = qMax(maximum, window->maximum());
            largestValue = qMax(largestValue, window->value());
            if (window->maximum() > 0 && held.testAndSetOrdered(1, 2)) {
                scaleWhileHeld = window->maximum();
                seen.release();
            }
        });
        timer.start();
        g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
        timer.stop();
        disconnect(hold);
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QCOMPARE(held.loadAcquire(), 2);
        QCOMPARE(scaleWhileHeld, 100);
        QCOMPARE(maximum, 100);
        QVERIFY(largestValue >= 0);
        QSqlQuery q(g_framework->dataDatabase.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && q.next());
        QCOMPARE(q.value(0).toInt(), 100 * 5 * 3 * 250);
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
    }

    // A user's sequence through the window: a large file (2.7 million rows)
    // opened or imported, Cancel clicked in the progress window before the
    // first record (the task held as it first touches the database it fills,
    // until the click has reached the button); time passes, and then a file
    // goes through whole. The cancel ends the task, nothing is stored, and
    // the console tells the cancel and, for an import, that nothing of the
    // file was stored.
    void cancelWhileTheFileIsRead_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("open") << false;
        QTest::newRow("import") << true;
    }

    void cancelWhileTheFileIsRead()
    {
        QFETCH(bool, import);
        const QString large = QDir(QDir::tempPath()).filePath(QStringLiteral("large.pqd"));
        if (!QFileInfo::exists(large))
            QVERIFY(pqdifbench::writeFile(large, true, 720));
        int device = -1;
        QString filled = ArchiveManager::tmpDatabasePath(QStringLiteral("Data_con"));
        if (import) {
            filled = QDir(QDir::tempPath()).filePath(QStringLiteral("cancel.qdb"));
            device = openNewDatabase(filled, ZelDX, QStringLiteral("Analyser"));
            QVERIFY(device >= 0);
        }
        const int messagesBefore = prompts->count(QStringLiteral("message"));
        const int linesBefore = windowConsoleLines().size();
        auto run = [&](const QString &path) {
            if (import)
                return g_framework->importData(path, QStringLiteral("1/1"), ZelDX, device, QString());
            g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
            return g_framework->getSessionInfo().isOpen;
        };

        // The window shows no scale until the reader reaches its records.
        int scaleAtClick = -1;
        bool receivedWhileHeld = false;
        testdb::FileHold hold(filled, testdb::FileHold::ReadsAndWrites);
        hold.arm();
        QMetaObject::Connection clicked;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&]() {
            QProgressDialog *window = longwork::progressWindow(g_framework->mainWindow);
            QPushButton *cancel = window ? window->findChild<QPushButton *>() : nullptr;
            if (hold.held() > 0 && scaleAtClick < 0 && longwork::postClick(cancel)) {
                scaleAtClick = window->maximum();
                clicked = connect(cancel, &QPushButton::clicked, [&]() {
                    receivedWhileHeld = hold.held() > 0;
                    hold.release();
                });
            }
        });
        poll.start();
        const bool done = run(large);
        poll.stop();
        disconnect(clicked);
        hold.release();
        settle();

        QVERIFY(!done);
        QCOMPARE(scaleAtClick, 0);
        QVERIFY(receivedWhileHeld);
        QVERIFY(!hold.overstayed());
        QCOMPARE(prompts->count(QStringLiteral("message")), messagesBefore);
        const QStringList lines = windowConsoleLines().mid(linesBefore);
        // An open heard the cancel before its reader began.
        const QString cancelled = import ? QStringLiteral("Data import was canceled.")
                                         : QStringLiteral("Opening of the file %1 was cancelled.").arg(large);
        QVERIFY2(lines.contains(cancelled), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QStringLiteral("Using data source")).isEmpty());
        if (import) {
            QCOMPARE(lines.last(), QStringLiteral("Nothing of the file %1 was stored.").arg(large));
            QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
            QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM Parameters)")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        } else {
            QVERIFY(!g_framework->tableModel);
        }

        // Threads end while the user decides; then a file goes in whole.
        endPoolThreads();
        const QString small = writeTemp(QStringLiteral("small.pqd"), zeldxexample::bytes());
        QVERIFY(run(small));
        settle();
        QCOMPARE(prompts->count(QStringLiteral("message")), messagesBefore);
        if (import) {
            QCOMPARE(windowConsoleLines().last(), QStringLiteral("The whole file was imported: %1").arg(small));
            QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && q.next());
            QCOMPARE(q.value(0).toInt(), 2 * 18 * 144);
        } else {
            QVERIFY(g_framework->tableModel && g_framework->tableModel->rowCount() > 0);
        }
    }

    // The import is all or nothing, and its one commit cannot be stopped:
    // while it runs (the task held as the commit writes the database's log)
    // the window says the file is being stored and its Cancel is disabled; a
    // user's click on it does nothing, the file is stored whole and said so.
    void cancelWhileTheFileIsStored()
    {
        const QString filled = QDir(QDir::tempPath()).filePath(QStringLiteral("stored.qdb"));
        const int device = openNewDatabase(filled, ZelDX, QStringLiteral("Analyser"));
        QVERIFY(device >= 0);
        const QString path = writeTemp(QStringLiteral("stored.pqd"), zeldxexample::bytes());
        const int messagesBefore = prompts->count(QStringLiteral("message"));
        const int linesBefore = windowConsoleLines().size();

        const QString storing = QStringLiteral("Storing the file in the database");
        testdb::FileHold hold(filled + QStringLiteral("-wal"), testdb::FileHold::Writes);
        hold.arm();
        bool clicked = false;
        bool enabledWhileStored = true;
        int releasesWhileHeld = 0;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&]() {
            if (hold.held() == 0)
                return;
            if (clicked) {
                // The click went through the window's input to the button.
                if (releasesWhileHeld > 0)
                    hold.release();
                return;
            }
            // The task posts what its window shows before it writes: a
            // write held in the commit finds the window saying so.
            QCoreApplication::processEvents();
            QProgressDialog *window = longwork::progressWindow(g_framework->mainWindow);
            if (longwork::phaseOf(window) != storing) {
                hold.letGo(); // the log written before the commit
                return;
            }
            QPushButton *cancel = window->findChild<QPushButton *>();
            QVERIFY(cancel);
            clicked = true;
            enabledWhileStored = cancel->isEnabled();
            cancel->installEventFilter(this);
            m_releases = &releasesWhileHeld;
            QVERIFY(longwork::postClick(cancel));
        });
        poll.start();
        const bool done = g_framework->importData(path, QStringLiteral("1/1"), ZelDX, device, QString());
        poll.stop();
        m_releases = nullptr;
        hold.release();
        settle();

        QVERIFY2(clicked, "no write of the commit was held");
        QVERIFY(!enabledWhileStored);
        QVERIFY(releasesWhileHeld > 0);
        QVERIFY(!hold.overstayed());
        QVERIFY(done);
        const QStringList lines = windowConsoleLines().mid(linesBefore);
        QVERIFY2(!lines.contains(QStringLiteral("Data import was canceled.")), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("The whole file was imported: %1").arg(path));
        QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && q.next());
        QCOMPARE(q.value(0).toInt(), 2 * 18 * 144);
        QCOMPARE(prompts->count(QStringLiteral("message")), messagesBefore);
    }

    // Other members of the family do not read ".pqd" as PQDIF; a damaged
    // file leaves no session and says why.
    void notOpened()
    {
        const QString path = writeTemp(QStringLiteral("other.pqd"), zeldxexample::bytes());
        g_framework->openFile(path, ZelC, ZelC_DATA_FILE, {});
        settle();
        QVERIFY(!g_framework->getSessionInfo().isOpen);

        QByteArray damaged = zeldxexample::bytes();
        damaged[0] = 0;
        const int before = prompts->count(QStringLiteral("message"));
        g_framework->openFile(writeTemp(QStringLiteral("damaged.pqd"), damaged), ZelDX, ZelC_DATA_FILE, {});
        settle();
        QVERIFY(!g_framework->getSessionInfo().isOpen);
        QVERIFY(!g_framework->tableModel);
        QCOMPARE(prompts->count(QStringLiteral("message")), before + 1);
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Failed to read PQDIF headers."));
    }
};

QUORLOG_TEST_MAIN(TestOpeningPqdif)
#include "tst_openingpqdif.moc"
