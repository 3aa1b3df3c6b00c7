// Session lifecycle with the real readers: opening archives on the pool under
// the progress dialog, the success and failure tails, cancel, the models'
// thread and lifetime against the window's pages, closing, clearing foreign
// tables, and the flag mapping.
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/ConsoleWidget.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/ProgressDialog.h"
#include "app/SessionModelKinds.h"
#include "common/TaskWindow.h"
#include "charts/AbstractChartModelMoxA.h"
#include "charts/AbstractChartModelMoxB.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "database/DatabaseStructure.h"
#include "readers/BrenaConfigWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/DbTestUtil.h"
#include "tables/BrenaFileWriter.h"
#include "tables/BrenaTableModel.h"
#include "tables/ui/TableViewPage.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxA.h"
#include "tables/TempDatabaseTableModelMoxB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QtConcurrent>
#include <QSqlQuery>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace {

// One console message with the numeric icon it was emitted with; the tests compare icons against
// fixed codes such as 0 and 1 and reject lines carrying 2 or 3.
struct ConsoleLine
{
    QString msg;
    int icon;
};

// Framework's console lines, recorded on whichever thread emits them.
class ConsoleRecorder : public QObject
{
public:
    // Both connections are direct, so each lambda runs on whichever thread emits, which may be a
    // pool thread. That is why every access goes through the mutex. Passing this as the context
    // drops the connections when the recorder is deleted.
    explicit ConsoleRecorder(Framework *fw)
    {
        connect(
            fw, &Framework::consoleMessage, this,
            [this](const QString &msg, int icon) {
                QMutexLocker lock(&mutex);
                lines.append({msg, icon});
            },
            Qt::DirectConnection);
        // Counts sessioneStarted emissions. A successful open or filter application is expected to
        // raise the count by exactly one, and any failure path by none.
        connect(
            fw, &Framework::sessioneStarted, this,
            [this]() {
                QMutexLocker lock(&mutex);
                ++started;
            },
            Qt::DirectConnection);
    }
    // Swaps the whole list out under the lock. The caller gets every line since the previous take,
    // in emission order, and the recorder is left empty, so consecutive takes never return the
    // same line twice.
    QList<ConsoleLine> take()
    {
        QMutexLocker lock(&mutex);
        QList<ConsoleLine> out;
        out.swap(lines);
        return out;
    }
    // Reads and resets the counter in one locked step, so a later call only sees starts that
    // happened after this one.
    int takeStarted()
    {
        QMutexLocker lock(&mutex);
        const int n = started;
        started = 0;
        return n;
    }

private:
    // Guards both lines and started. Writers may run on worker threads while the test thread
    // drains the values.
    QMutex mutex;
    QList<ConsoleLine> lines;
    int started = 0;
};

// Drops the icons and keeps the order, so a whole console sequence can be compared with a single
// QStringList.
QStringList messages(const QList<ConsoleLine> &lines)
{
    QStringList out;
    for (const ConsoleLine &l : lines)
        out << l.msg;
    return out;
}

// Every helper file lives under the system temp directory and is addressed by a fixed name, so
// tests reuse and overwrite the same paths from run to run.
QString tempPath(const QString &name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

// A directory with something in it cannot be removed as a file (root can
// delete read-only files, so permissions would not do).
bool makeUndeletable(const QString &path)
{
    // A plain file left at the path would stop mkpath, so it is removed first. A directory left
    // over from an earlier run is simply reused.
    QFile::remove(path);
    QDir().mkpath(path);
    // The one-byte file makes the directory non-empty, so a file removal or replacement at this
    // path fails even for root. The function returns true only when that byte was actually
    // written.
    QFile f(QDir(path).filePath(QStringLiteral("keep")));
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

void removeUndeletable(const QString &path)
{
    // Called even when the path is absent or already deleted. In those cases removeRecursively has
    // nothing to remove.
    QDir(path).removeRecursively();
}

// A failed query or an empty result gives -1 instead of 0. A missing table therefore fails a "> 0"
// or equality check instead of passing as an empty table. The table name is appended unquoted, and
// here it is only ever given fixed names.
int countRows(const QString &connectionName, const QString &table)
{
    QSqlQuery q(Connections::database(connectionName));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Example: report true yields ViewTable|ViewCsvExport|ViewChart|ViewReport, and false leaves out
// ViewReport. Sessions with other view sets, such as a bare Brena file or an application database,
// compare against their own flags instead.
quint32 standardViews(bool report)
{
    quint32 views = Framework::SessionInfo::ViewTable | Framework::SessionInfo::ViewCsvExport
                    | Framework::SessionInfo::ViewChart;
    if (report)
        views |= Framework::SessionInfo::ViewReport;
    return views;
}

} // namespace

// Every test drives the single global g_framework and its one main window, both created in
// initTestCase. Because init closes whatever session is left, each test starts from a closed
// session with empty console and prompt logs.
class TestSession : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    // Created after the framework, because its constructor connects to the framework's signals.
    ConsoleRecorder *recorder = nullptr;

    MainWindow *window() { return g_framework->mainWindow.data(); }
    // Reads the window's own console widget instead of the recorder. If no text edit is found it
    // returns an empty string, so a contains check fails instead of crashing.
    QString windowConsoleText()
    {
        QTextEdit *edit = window()->consoleWidget()->findChild<QTextEdit *>();
        return edit ? edit->toPlainText() : QString();
    }
    // With a session open, this closes it through the window's action, as a user would. Otherwise
    // it calls closeOpenedFile directly, so connections that tests register by hand are dropped as
    // well. After settling, the closing messages and start counts are discarded so the next test
    // sees only its own.
    void closeSession()
    {
        if (g_framework->getSessionInfo().isOpen)
            window()->on_actionClosedata_triggered();
        else
            g_framework->closeOpenedFile();
        settle();
        recorder->take();
        recorder->takeStarted();
    }
    // Checks every field of a closed session and every model pointer. The data database handle
    // must also be invalid, not merely closed.
    void expectClosed()
    {
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(!s.isOpen);
        QCOMPARE(s.views, 0u);
        QCOMPARE(int(s.deviceType), 0);
        QVERIFY(s.fileName.isEmpty());
        QVERIFY(!g_framework->tableModel);
        QVERIFY(!g_framework->chartModel);
        QVERIFY(!g_framework->reportModel);
        QVERIFY(!g_framework->dataDatabase.isValid());
    }
    // The start time is fixed so the generated archive is reproducible. On failure the path is
    // empty, which callers check. The tests rely on lines × groups values, e.g. 7 lines × 3 groups
    // giving 21 table rows.
    QString writeZelB(const QString &name, int lines, int groups)
    {
        const QString path = tempPath(name);
        if (!zelb::writeArchive(path, lines, groups, QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC)))
            return QString();
        return path;
    }
    // The old target is removed first because QFile::copy does not overwrite. The target path is
    // returned even if the copy failed, so callers check that it exists.
    QString copyFixture(const QString &name)
    {
        const QString target = tempPath(name);
        QFile::remove(target);
        QFile::copy(QStringLiteral(QUORLOG_TEST_DATA "/readers/") + name, target);
        return target;
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
        recorder = new ConsoleRecorder(g_framework);
    }

    // The session is closed while the recorder still exists, because closeSession drains it.
    void cleanupTestCase()
    {
        closeSession();
        delete recorder;
        delete prompts;
    }

    void init()
    {
        closeSession();
        // The prompt log is cleared here and not in closeSession. As a result, the prompt counts
        // in one test include every prompt since that test began.
        prompts->calls.clear();
    }

    // tmpDb names the temporary database each reader fills: ZelB, Ostra and Vanta share "ZelB";
    // ZelA and Ravel share "ZelA"; the Wex types share "WexA"; and the three Quil types open one
    // resource file into "QuilA". report says whether ViewReport is expected.
    void textArchiveOpens_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("tmpDb");
        QTest::addColumn<bool>("report");
        QTest::newRow("ZelB") << int(ZelB) << "zelb_example.csv" << "ZelB" << true;
        QTest::newRow("Ostra") << int(Ostra) << "ostra_example.csv" << "ZelB" << true;
        QTest::newRow("Vanta") << int(Vanta) << "vanta_example.csv" << "ZelB" << true;
        QTest::newRow("ZelA") << int(ZelA) << "zela_example.csv" << "ZelA" << false;
        QTest::newRow("Ravel") << int(Ravel) << "ravel_example.csv" << "ZelA" << false;
        QTest::newRow("WexA") << int(WexA) << "wexa_r8000.d00" << "WexA" << false;
        // Built-in examples are opened straight from the resources.
        QTest::newRow("WexB") << int(WexB) << ":/examples/_resources/examples/WexB/2018_02.d00" << "WexA" << true;
        QTest::newRow("WexC") << int(WexC) << ":/examples/_resources/examples/WexC/2017_12.d00" << "WexA" << true;
        QTest::newRow("QuilA") << int(QuilA) << ":/examples/_resources/examples/QuilA/2015_09.d00" << "QuilA" << false;
        QTest::newRow("QuilBIoT") << int(QuilBIoT) << ":/examples/_resources/examples/QuilA/2015_09.d00" << "QuilA"
                                  << false;
        QTest::newRow("QuilC") << int(QuilC) << ":/examples/_resources/examples/QuilA/2015_09.d00" << "QuilA" << false;
    }

    // Each text archive opens into a session of its type over its own
    // temporary database, with the table model on the GUI thread.
    void textArchiveOpens()
    {
        QFETCH(int, type);
        QFETCH(QString, fixture);
        QFETCH(QString, tmpDb);
        QFETCH(bool, report);
        // Resource paths (leading ':') are used as they are. Only files on disk are copied to the
        // temp directory first.
        const QString path = fixture.startsWith(QLatin1Char(':')) ? fixture : copyFixture(fixture);
        QVERIFY(QFile::exists(path));

        // Flag 0 and no extra files. settle lets the pool work and the queued success or failure
        // tail finish before anything is read.
        g_framework->openFile(path, avaibleDevices_t(type), 0, {});
        settle();

        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(s.isOpen);
        QCOMPARE(int(s.deviceType), type);
        QCOMPARE(s.fileName, path);
        QCOMPARE(s.views, standardViews(report));
        QCOMPARE(recorder->takeStarted(), 1);
        // Whatever thread the reader ran on, the table model must end up on the GUI thread.
        QVERIFY(qobject_cast<TempDatabaseTableModel *>(g_framework->tableModel));
        QCOMPARE(g_framework->tableModel->thread(), qApp->thread());
        // The chart model is on the GUI thread and knows the reader's count.
        QVERIFY(g_framework->chartModel);
        QCOMPARE(g_framework->chartModel->thread(), qApp->thread());
        QVERIFY(g_framework->chartModel->totalRowCnt > 0);
        // The session's database must be the temporary database named by the row, which is also
        // the connection name countRows uses below.
        QCOMPARE(g_framework->dataDatabase.path(), ArchiveManager::tmpDatabasePath(tmpDb));

        // Every value the reader wrote is a row of the flat table.
        const int values = countRows(tmpDb, QStringLiteral("Data"));
        QVERIFY(values > 0);
        MyAbstractTableModel *model = g_framework->tableModel;
        // The model may load rows lazily, so it is fetched until nothing is left before its row
        // count is compared with the table's.
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        QCOMPARE(model->rowCount(), values);

        const QList<ConsoleLine> lines = recorder->take();
        // The lines between the first and the last differ by reader, so only the opening line
        // (icon 0) and the timing line (icon 1) are pinned.
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first().msg, QStringLiteral("Opening file: ") + path);
        QCOMPARE(lines.first().icon, 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^Session opened in: \\d+ ms$")).match(lines.last().msg).hasMatch(),
                 qPrintable(lines.last().msg));
        QCOMPARE(lines.last().icon, 1);
        QCOMPARE(window()->windowTitle(), path + QStringLiteral(" - Quorlog"));
        // A successful open shows no message prompt.
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
    }

    // A generated ZelB archive: the table shows lines x groups values, the
    // reader counted every line, the table page shows the session's model.
    void zelbArchiveInTablePage()
    {
        const QString path = writeZelB(QStringLiteral("small.csv"), 7, 3);
        QVERIFY(!path.isEmpty());
        g_framework->openFile(path, ZelB, 0, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        // 7 lines × 3 groups gives 21 rows.
        QCOMPARE(g_framework->tableModel->rowCount(), 21);
        // Checked in the window's console, which must have received the parse-timing line as well.
        QVERIFY(windowConsoleText().contains(QStringLiteral("Parse table data in: ")));

        // changePage builds and caches the table page. The view must show the framework's own
        // model object, so the pointers are compared directly.
        window()->changePage(MainWindow::TABLE_VIEW_PAGE);
        auto *page = qobject_cast<TableViewPage *>(window()->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
        QVERIFY(page);
        QTableView *view = page->findChild<QTableView *>();
        QVERIFY(view);
        QCOMPARE(view->model(), static_cast<QAbstractItemModel *>(g_framework->tableModel));
        QCOMPARE(view->model()->rowCount(), 21);
    }

    // A header the reader rejects: the reader's own message, then the
    // failure tail; nothing of a session is left.
    void rejectedHeader()
    {
        const QString path = tempPath(QStringLiteral("bad.csv"));
        QFile f(path);
        // Truncate drops any longer bad.csv left from an earlier run, so the header below is the
        // whole first line.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this,is,not,an,archive,header,at all\r\n2024-01-01,00:00:00,1,1,7500,U,1\r\n");
        f.close();

        g_framework->openFile(path, ZelB, 0, {});
        settle();
        expectClosed();
        // A rejected file never counts as a started session.
        QCOMPARE(recorder->takeStarted(), 0);
        // The exact sequence: opening, the reader's own message, and then the closing line from
        // the failure tail.
        QCOMPARE(messages(recorder->take()),
                 (QStringList{QStringLiteral("Opening file: ") + path, QStringLiteral("File has invalid format!"),
                              QStringLiteral("Session closed")}));
        // The reader's message is also the only prompt.
        QCOMPARE(prompts->count(QStringLiteral("message")), 1);
        QCOMPARE(prompts->calls.last().text, QStringLiteral("File has invalid format!"));
    }

    void unnamedTypes_data()
    {
        QTest::addColumn<int>("type");
        // Each value is a device type for which this test expects no reader. 0 is the undefined
        // type and 22 lies past the last one.
        QTest::newRow("undefined") << 0;
        QTest::newRow("WexD") << 11;
        QTest::newRow("filtered MoxB") << 18;
        QTest::newRow("filtered MoxA") << 21;
        QTest::newRow("past the last") << 22;
    }

    // Types without a reader end silently in the failure tail.
    void unnamedTypes()
    {
        QFETCH(int, type);
        // The file itself is valid, so the failure can only come from the type.
        const QString path = copyFixture(QStringLiteral("zelb_example.csv"));
        g_framework->openFile(path, avaibleDevices_t(type), 0, {});
        settle();
        expectClosed();
        const QList<ConsoleLine> lines = recorder->take();
        // With no reader, nothing is logged between opening and closing, and no prompt is shown.
        QCOMPARE(messages(lines), (QStringList{QStringLiteral("Opening file: ") + path, QStringLiteral("Session closed")}));
        QCOMPARE(lines.last().icon, 1);
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        QCOMPARE(recorder->takeStarted(), 0);
    }

    void tmpDatabaseFails_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("tmpDb");
        // message says whether the failure is expected to be shown as a prompt.
        QTest::addColumn<bool>("message");
        QTest::newRow("ZelB reports") << int(ZelB) << "zelb_example.csv" << "ZelB" << true;
        QTest::newRow("WexA reports") << int(WexA) << "wexa_r8000.d00" << "WexA" << true;
        QTest::newRow("ZelA is silent") << int(ZelA) << "zela_example.csv" << "ZelA" << false;
    }

    void tmpDatabaseFails()
    {
        QFETCH(int, type);
        QFETCH(QString, fixture);
        QFETCH(QString, tmpDb);
        QFETCH(bool, message);
        const QString blocked = ArchiveManager::tmpDatabasePath(tmpDb);
        // A non-empty directory at the temporary database's path stops the reader from creating or
        // replacing its database file.
        QVERIFY(makeUndeletable(blocked));
        const QString path = copyFixture(fixture);

        g_framework->openFile(path, avaibleDevices_t(type), 0, {});
        settle();
        // The block is removed before any check. A failing QVERIFY returns early and would
        // otherwise leave it in place for later tests.
        removeUndeletable(blocked);

        expectClosed();
        // The console shows only opening and closing. The database error appears, if at all, as an
        // untitled prompt.
        QCOMPARE(messages(recorder->take()),
                 (QStringList{QStringLiteral("Opening file: ") + path, QStringLiteral("Session closed")}));
        if (message) {
            QCOMPARE(prompts->count(QStringLiteral("message")), 1);
            QCOMPARE(prompts->calls.last().text, QStringLiteral("Unable to create temp Database."));
            QVERIFY(prompts->calls.last().title.isEmpty());
        } else {
            QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        }
    }

    // The user cancels while a large archive is being read: the task stops,
    // nothing is committed, no session, and the dialog goes afterwards.
    void cancelDuringParse()
    {
        // 40000 lines × 16 groups makes a file over 8 MiB, so reading it lasts long enough for
        // progress to show.
        const QString path = writeZelB(QStringLiteral("large.csv"), 40000, 16);
        QVERIFY(!path.isEmpty());
        QVERIFY(QFileInfo(path).size() > 8 * 1024 * 1024);

        // The user's Cancel once the window shows progress, posted from its
        // first value: the read may be short.
        bool cancelled = false;
        // The callback receives the progress dialog. Once the dialog shows a value above 0 it
        // posts one click on the dialog's button. Queuing the click makes it arrive through the
        // event loop, and the flag keeps it to a single click.
        const longwork::WindowStates states(window(), [&cancelled](QProgressDialog *d) {
            QPushButton *button = d->findChild<QPushButton *>();
            if (d->value() > 0 && button && !cancelled) {
                cancelled = true;
                QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
            }
        });
        g_framework->openFile(path, ZelB, 0, {});
        settle();

        // Without this, a fast machine could finish reading before any progress showed, and the
        // test would check nothing.
        QVERIFY(cancelled);
        expectClosed();
        // The cancel flag keeps the value 1 after the cancelled task has ended.
        QCOMPARE(g_framework->cancelFlag.loadAcquire(), char(1));
        QVERIFY(windowConsoleText().contains(QStringLiteral("Parser work was canceled in: ")));
        const QStringList told = messages(recorder->take());
        // The path in this message uses native separators, so it is compared in that form.
        QVERIFY(told.contains(QStringLiteral("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(path))));
        QCOMPARE(told.last(), QStringLiteral("Session closed"));
        // Nothing of the reading stays: the temporary database is gone.
        const QString tmpDb = ArchiveManager::tmpDatabasePath(QStringLiteral("ZelB"));
        // The temporary database and its "-wal" file must both be removed after a cancel.
        QVERIFY(!QFile::exists(tmpDb));
        QVERIFY(!QFile::exists(tmpDb + QStringLiteral("-wal")));
        // The dialog held back during the task is released after it.
        QVERIFY(window()->findChildren<ProgressDialog *>().isEmpty());
    }

    // A cancelled dialog asks to be deleted while the task still runs: that
    // waits until the task has ended.
    void dialogOutlivesTask()
    {
        // The semaphore starts at 0, so the task blocks in acquire until the test releases it. The
        // test therefore decides exactly when the task ends.
        QSemaphore release;
        // A QPointer becomes null when the dialog is deleted, which lets the test observe deletion
        // without touching a dangling pointer.
        QPointer<ProgressDialog> dialog = new ProgressDialog(0, QStringLiteral("task"), window(), true);
        QFuture<void> task = QtConcurrent::run([&release]() { release.acquire(); });
        {
            // While the guard watches this task, the deleteLater below must not delete the dialog
            // before the task has ended.
            TaskDialogGuard guard(dialog, task);
            dialog->deleteLater();
            settle();
            QVERIFY(dialog); // held back
            // The task is let go and waited for, so the second deleteLater happens after the task
            // is over.
            release.release();
            task.waitForFinished();
            dialog->deleteLater(); // the watcher's release, once the task is done
            settle();
            QVERIFY(dialog.isNull());
        }
        // A dialog nobody released is released by the guard.
        QSemaphore second;
        // The same variables are reused for a dialog on which nobody calls deleteLater.
        dialog = new ProgressDialog(0, QStringLiteral("task"), window(), true);
        task = QtConcurrent::run([&second]() { second.acquire(); });
        {
            TaskDialogGuard guard(dialog, task);
            second.release();
            task.waitForFinished();
        }
        // Settled after the guard's scope has ended, so a deletion deferred by the guard has run
        // before the check.
        settle();
        QVERIFY(dialog.isNull());
    }

    // A new session replaces the models of one that was not closed: the old
    // model goes only after the page that shows it.
    void oldModelsOutliveTheirPages()
    {
        // 3 lines × 2 groups. The file is left open on purpose so the next openFile has to replace
        // this session's models.
        const QString first = writeZelB(QStringLiteral("first.csv"), 3, 2);
        g_framework->openFile(first, ZelB, 0, {});
        settle();
        window()->changePage(MainWindow::TABLE_VIEW_PAGE);
        QPointer<QWidget> oldPage = window()->cachedPages().value(MainWindow::TABLE_VIEW_PAGE);
        QPointer<MyAbstractTableModel> oldModel = g_framework->tableModel;
        QVERIFY(oldPage && oldModel);
        bool modelAliveWhenPageWent = false;
        // The model's QPointer is null once the model is deleted. Seeing it still alive in the
        // page's destroyed signal proves the page went first.
        connect(oldPage.data(), &QObject::destroyed, [&]() { modelAliveWhenPageWent = !oldModel.isNull(); });

        const QString second = writeZelB(QStringLiteral("second.csv"), 4, 2);
        // A ZelB-format file opened as Vanta: 4 lines × 2 groups gives 8 rows.
        g_framework->openFile(second, Vanta, 0, {});
        settle();
        QVERIFY(oldPage.isNull());
        QVERIFY(oldModel.isNull());
        QVERIFY(modelAliveWhenPageWent);
        QCOMPARE(g_framework->tableModel->rowCount(), 8);
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), int(Vanta));

        // Closing from the window: page first, then the model.
        window()->changePage(MainWindow::TABLE_VIEW_PAGE);
        oldPage = window()->cachedPages().value(MainWindow::TABLE_VIEW_PAGE);
        oldModel = g_framework->tableModel;
        modelAliveWhenPageWent = false;
        connect(oldPage.data(), &QObject::destroyed, [&]() { modelAliveWhenPageWent = !oldModel.isNull(); });
        // The close action clears tableModel at once, but the page and model objects disappear
        // only after settle. Both states are asserted, one before settle and one after.
        window()->on_actionClosedata_triggered();
        QVERIFY(!g_framework->tableModel);
        settle();
        QVERIFY(oldPage.isNull());
        QVERIFY(oldModel.isNull());
        QVERIFY(modelAliveWhenPageWent);
        expectClosed();
        // With no session, the title is the bare application name without a path.
        QCOMPARE(window()->windowTitle(), QStringLiteral("Quorlog"));
    }

    // The meter's record file without configuration files: table only.
    void brenaRecordFile()
    {
        // Five records whose time strings are built as "10:0" + i + ":00", so i must stay below 10
        // to give valid times.
        QList<BrenaFileWriter::Record> records;
        for (int i = 0; i < 5; ++i)
            records << BrenaFileWriter::sample(1, 0, "2024-05-01", QByteArray("10:0") + QByteArray::number(i) + ":00", i);
        const QString path = tempPath(QStringLiteral("meter.DBF"));
        QVERIFY(BrenaFileWriter::write(path, BrenaFileWriter::file(records, 0)));

        g_framework->openFile(path, Brena, 0, {});
        settle();
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(s.isOpen);
        QCOMPARE(int(s.deviceType), int(Brena));
        // Without configuration files only the table view is offered, and no data database is
        // bound.
        QCOMPARE(s.views, quint32(Framework::SessionInfo::ViewTable));
        auto *model = qobject_cast<BrenaTableModel *>(g_framework->tableModel);
        QVERIFY(model);
        QCOMPARE(model->thread(), qApp->thread());
        QCOMPARE(model->rowCount(), 5);
        QVERIFY(!g_framework->dataDatabase.isValid());

        // A file the model cannot read ends the session; the model's own
        // message is all the user sees.
        closeSession();
        // Overwrites the record file with five bytes the model cannot read.
        QVERIFY(BrenaFileWriter::write(path, QByteArray("short")));
        g_framework->openFile(path, Brena, 0, {});
        settle();
        expectClosed();
        // The last console line is the closing one, and the single prompt is the model's message.
        QCOMPARE(messages(recorder->take()).last(), QStringLiteral("Session closed"));
        QCOMPARE(prompts->count(QStringLiteral("message")), 1);
    }

    // With its configuration files the record file becomes measurements in
    // the "Brena" temporary database: the generic table, chart and report.
    void brenaWithConfiguration()
    {
        // Four records whose first argument alternates between 1 and 2 (1 + i % 2), so each value
        // appears in two records.
        QList<BrenaFileWriter::Record> records;
        for (int i = 0; i < 4; ++i)
            records << BrenaFileWriter::sample(1 + i % 2, 0, "2024-05-01", QByteArray("10:0") + QByteArray::number(i) + ":00", i);
        const QString path = tempPath(QStringLiteral("meter.DBF"));
        QVERIFY(BrenaFileWriter::write(path, BrenaFileWriter::file(records, 0)));
        const QString channels = tempPath(QStringLiteral("MBD_M_RS.XML"));
        QFile::remove(channels);
        // Channel "U" lists value 1 twice and channel "I" lists value 2 once. With two records
        // each, that gives 2×2 + 2×1 = 6 Data rows over 3 parameters.
        QVERIFY(!testdb::writeFile(channels, BrenaConfigWriter::channelFile({BrenaConfigWriter::channel("U", {1, 1}),
                                                                            BrenaConfigWriter::channel("I", {2})}))
                     .isEmpty());
        const QString units = tempPath(QStringLiteral("UNITS.XML"));
        QFile::remove(units);
        QVERIFY(!testdb::writeFile(units, BrenaConfigWriter::unitsFile({"-", "V", "A"})).isEmpty());

        // The configuration files go in the last argument, here the channels file and then the
        // units file.
        g_framework->openFile(path, Brena, 0, {channels, units});
        settle();
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(s.isOpen);
        QCOMPARE(int(s.deviceType), int(Brena));
        QCOMPARE(s.views, standardViews(true));
        QVERIFY(qobject_cast<TempDatabaseTableModel *>(g_framework->tableModel));
        QCOMPARE(g_framework->dataDatabase.path(), ArchiveManager::tmpDatabasePath(QStringLiteral("Brena")));
        // Channel 1 has two values, channel 2 one: 2 records each.
        QCOMPARE(countRows(QStringLiteral("Brena"), QStringLiteral("Data")), 6);
        QCOMPARE(countRows(QStringLiteral("Brena"), QStringLiteral("Parameters")), 3);
        // The parameter count is also written to the window's console.
        QVERIFY(windowConsoleText().contains(QStringLiteral("Active parameters: 3")));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);

        // A configuration that cannot be processed ends the session with
        // the reader's message and the worker's.
        closeSession();
        // Cleared by hand because closeSession leaves the prompt log as it is, and the count below
        // must cover only the broken configuration.
        prompts->calls.clear();
        // Truncated XML, and only the channels file is passed this time.
        QVERIFY(!testdb::writeFile(channels, QByteArray("<MBD><Ch>")).isEmpty());
        g_framework->openFile(path, Brena, 0, {channels});
        settle();
        expectClosed();
        // Two prompts: the reader's, and then the worker's, which is the last.
        QCOMPARE(prompts->count(QStringLiteral("message")), 2);
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Error while processing config file."));
    }

    // An application database opens in place with the data-filter view only;
    // a missing or foreign file leaves no session and creates nothing.
    void applicationDatabase()
    {
        const QString path = tempPath(QStringLiteral("app.qdb"));
        QFile::remove(path);
        // createDatabase writes a fresh application database, which is then opened in place under
        // the "Data_con" connection.
        QVERIFY(ArchiveManager::createDatabase(path));
        g_framework->openFile(path, INTERNAL_DB, 0, {});
        settle();
        Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY(s.isOpen);
        QCOMPARE(int(s.deviceType), int(INTERNAL_DB));
        QCOMPARE(s.views, quint32(Framework::SessionInfo::ViewDataFilter));
        QCOMPARE(s.fileName, path);
        // An application database session has only the data-filter view and no table model until
        // filters are applied.
        QVERIFY(!g_framework->tableModel);
        QVERIFY(Connections::contains(QStringLiteral("Data_con")));
        QCOMPARE(Connections::filePath(QStringLiteral("Data_con")), path);
        QCOMPARE(window()->windowTitle(), path + QStringLiteral(" - Quorlog"));
        closeSession();
        // Closing the session also removes the connection.
        QVERIFY(!Connections::contains(QStringLiteral("Data_con")));

        const QString missing = tempPath(QStringLiteral("missing.qdb"));
        QFile::remove(missing);
        g_framework->openFile(missing, INTERNAL_DB, 0, {});
        settle();
        expectClosed();
        // Opening a missing file must not create it.
        QVERIFY(!QFile::exists(missing));

        const QString foreign = copyFixture(QStringLiteral("zelb_example.csv"));
        g_framework->openFile(foreign, INTERNAL_DB, 0, {});
        settle();
        expectClosed();
        QCOMPARE(messages(recorder->take()).last(), QStringLiteral("Session closed"));
        // Both refusals are told, not only logged.
        QCOMPARE(prompts->count(QStringLiteral("message")), 2);
        QCOMPARE(prompts->calls.last().title, QStringLiteral("Open database"));
        QVERIFY(prompts->calls.last().text.contains(QStringLiteral("is not a Quorlog database")));

        // An SQLite file of another program keeps its journal mode and content.
        const QString other = tempPath(QStringLiteral("other.qdb"));
        QFile::remove(other);
        {
            // The connection is scoped and removed before openFile, so no handle of the test's own
            // is still open on the file. removeDatabase is called only after the QSqlDatabase
            // object has gone out of scope.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(other);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        g_framework->openFile(other, INTERNAL_DB, 0, {});
        settle();
        expectClosed();
        // The third prompt since init.
        QCOMPARE(prompts->count(QStringLiteral("message")), 3);
        QVERIFY(prompts->calls.last().text.contains(QStringLiteral("without the tables of a Quorlog database")));
        // Refusing the file must leave SQLite's default "delete" journal mode in place and create
        // no "-wal" file.
        QVERIFY(!QFile::exists(other + QStringLiteral("-wal")));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(other);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    void closeOpenedFileTmpDb_data()
    {
        QTest::addColumn<int>("state"); // 0 absent, 1 deletable file, 2 undeletable
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("absent") << 0 << QStringList{QStringLiteral("Session closed")};
        QTest::newRow("deletable") << 1 << QStringList{QStringLiteral("Session closed")};
        QTest::newRow("undeletable") << 2
                                     << QStringList{QStringLiteral("Delete tempDB fail"), QStringLiteral("Session closed")};
    }

    void closeOpenedFileTmpDb()
    {
        QFETCH(int, state);
        QFETCH(QStringList, expected);
        // The fixed temporary database path is a constant file name inside the scratch folder.
        const QString path = Framework::fixedTmpDbFilePath();
        QCOMPARE(path, QDir(ArchiveManager::scratchFolder()).filePath(QStringLiteral("qrlgTmpDbFile.sqlite")));
        if (state == 1) {
            QFile f(path);
            // Opening for writing creates an empty file that closeOpenedFile can delete.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (state == 2) {
            QVERIFY(makeUndeletable(path));
        }
        // Called with no session open. Every logged line must carry icon 1, and only the
        // undeletable case adds the failure line before "Session closed".
        g_framework->closeOpenedFile();
        const QList<ConsoleLine> lines = recorder->take();
        QCOMPARE(messages(lines), expected);
        for (const ConsoleLine &l : lines)
            QCOMPARE(l.icon, 1);
        QCOMPARE(QFileInfo::exists(path), state == 2);
        // Cleans up in every state. For the first two the path is already gone.
        removeUndeletable(path);
        expectClosed();
    }

    // Foreign tables go, also those whose names only look like SQLite's own
    // ("sqlite1"); the schema and the recorder import's saved rows stay.
    void clearTempDatabaseTables()
    {
        // Returns false while no data database is bound, which init guarantees here.
        QVERIFY(!g_framework->clearTempDatabaseTables()); // nothing open

        const QString file = tempPath(QStringLiteral("clear.qdb"));
        QFile::remove(file);
        Connections::registerFile(QStringLiteral("Data_con"), file);
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        QVERIFY(db.isOpen());
        // initStructure creates the schema tables (Data, Devices, Events, Parameters) that the
        // expected list keeps.
        QVERIFY(g_databaseStructure->initStructure(db));
        QSqlQuery q(db);
        // The names mix kept tables with foreign ones, including one with a double quote, escaped
        // by doubling, and two that only start like SQLite's internal names.
        for (const char *name : {"DataMoxB", "DataMoxA", "tmpOldDataMoxB", "tmpOldDataMoxA", "TempDataMoxA",
                                 "DataMoxB_toDelete", "Settings", "we\"ird name", "PARAMETERS2",
                                 "sqlite1", "sqliteXstat"})
            QVERIFY2(q.exec(QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(QString::fromLatin1(name).replace('"', "\"\""))),
                     name);
        // IF NOT EXISTS leaves an existing eventData untouched, in case the schema already has it.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS eventData (id INTEGER)")));
        // A row in a kept table, checked afterwards to prove that kept tables also keep their
        // content.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO tmpOldDataMoxB (id) VALUES (7)")));
        // Binds the connection as the data database without opening a session.
        g_framework->dataDatabase = Connections::Binding(db);

        QVERIFY(g_framework->clearTempDatabaseTables());
        QStringList tables = db.tables();
        tables.sort();
        // Kept: the schema tables, SQLite's own sqlite_sequence, eventData, and the four recorder
        // tables. Dropped: TempDataMoxA, DataMoxB_toDelete, Settings, the quoted name,
        // PARAMETERS2, sqlite1 and sqliteXstat.
        QStringList expected{"Data",       "DataMoxA",  "DataMoxB",       "Devices",        "Events",
                             "Parameters", "eventData", "sqlite_sequence", "tmpOldDataMoxA", "tmpOldDataMoxB"};
        expected.sort();
        QCOMPARE(tables, expected);
        QVERIFY(q.exec(QStringLiteral("SELECT id FROM tmpOldDataMoxB")) && q.next());
        QCOMPARE(q.value(0).toInt(), 7);

        // Only kept tables: nothing to drop, still a success.
        QVERIFY(g_framework->clearTempDatabaseTables());
        QCOMPARE(db.tables().size(), expected.size());
        // The active query is finished before closing so the connection can be removed.
        q.finish();
        g_framework->closeOpenedFile();
        QVERIFY(!Connections::contains(QStringLiteral("Data_con")));
    }

    void cloneAndCloseConnections()
    {
        // Without a session there is nothing to clone, so the result is null.
        QVERIFY(!g_framework->cloneTableModel());
        const QString path = writeZelB(QStringLiteral("clone.csv"), 2, 2);
        g_framework->openFile(path, ZelB, 0, {});
        settle();
        // The scoped pointer owns the copy: a separate TempDatabaseTableModel over the same data
        // (2 × 2 = 4 rows). It is deleted through reset before the session is closed.
        QScopedPointer<MyAbstractTableModel> copy(g_framework->cloneTableModel());
        QVERIFY(copy);
        QVERIFY(copy.data() != g_framework->tableModel);
        QVERIFY(qobject_cast<TempDatabaseTableModel *>(copy.data()));
        QCOMPARE(copy->rowCount(), 4);
        copy.reset();

        // Returns false when "Data_con_1" is not registered, and true once it is registered and
        // then removed.
        QVERIFY(!g_framework->closeMoxBDataConnection());
        Connections::registerFile(QStringLiteral("Data_con_1"), tempPath(QStringLiteral("settings.sqlite3")));
        QVERIFY(Connections::database(QStringLiteral("Data_con_1")).isOpen());
        QVERIFY(g_framework->closeMoxBDataConnection());
        QVERIFY(!Connections::contains(QStringLiteral("Data_con_1")));

        QSqlDatabase closed;
        g_framework->closeDatabase(closed); // not open: nothing happens
        // Drains everything logged so far, including the session opening, so the final isEmpty
        // check covers only the closing of the import connection.
        QVERIFY(recorder->take().size() >= 1);
        Connections::registerFile(QStringLiteral("temp_Data_con"), tempPath(QStringLiteral("import.sqlite")));
        QSqlDatabase import = Connections::database(QStringLiteral("temp_Data_con"));
        QVERIFY(import.isOpen());
        // Takes the handle by reference. Afterwards the handle is invalid, the connection is gone,
        // and nothing is logged.
        g_framework->closeDatabase(import);
        QVERIFY(!import.isValid());
        QVERIFY(!Connections::contains(QStringLiteral("temp_Data_con")));
        QVERIFY(recorder->take().isEmpty());
    }

    // Filters over an application database: generic filtered models, the
    // data-filter view kept, the elapsed time on the console.
    void applyFilters()
    {
        // Builds an application database by hand: one device, one parameter, and two values at
        // dateTime 1000 and 2000. The session info below is then set directly, as after opening
        // such a database, without calling openFile.
        const QString file = tempPath(QStringLiteral("filters.qdb"));
        QFile::remove(file);
        Connections::registerFile(QStringLiteral("Data_con"), file);
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        QVERIFY(g_databaseStructure->initStructure(db));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Devices (id, name) VALUES (1, 'meter')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U', 'V')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (1, 230, 0, 1000), "
                                      "(1, 231, 0, 2000)")));
        g_framework->dataDatabase = Connections::Binding(db);
        Framework::SessionInfo s;
        s.isOpen = true;
        s.views = Framework::SessionInfo::ViewDataFilter;
        s.deviceType = INTERNAL_DB;
        s.fileName = file;
        g_framework->sessionInfo = s;

        FiltersCfg filters;
        filters.selectedParamId = {1};
        // Parameter 1 with no device type. The table and CSV views are added, while the device
        // type, the file name and the data-filter view stay as they were.
        g_framework->applyFilters(filters, DEVICE_UNDEFINED);
        settle();
        const Framework::SessionInfo after = g_framework->getSessionInfo();
        QCOMPARE(int(after.deviceType), int(INTERNAL_DB));
        QCOMPARE(after.fileName, file);
        QVERIFY(after.hasView(Framework::SessionInfo::ViewDataFilter));
        QVERIFY(after.hasView(Framework::SessionInfo::ViewTable));
        QVERIFY(after.hasView(Framework::SessionInfo::ViewCsvExport));
        QVERIFY(qobject_cast<TempDatabaseTableModel *>(g_framework->tableModel));
        QCOMPARE(g_framework->tableModel->thread(), qApp->thread());
        QCOMPARE(g_framework->tableModel->rowCount(), 2);
        const QList<ConsoleLine> lines = recorder->take();
        QVERIFY(!lines.isEmpty());
        // The timing line after applying filters carries icon 0, unlike the icon 1 after opening a
        // file.
        QVERIFY(QRegularExpression(QStringLiteral("^Filters applied in: \\d+ ms$")).match(lines.last().msg).hasMatch());
        QCOMPARE(lines.last().icon, 0);
        QCOMPARE(recorder->takeStarted(), 1);

        // Applying again replaces the models; the old table goes after the
        // page that showed it.
        window()->changePage(MainWindow::TABLE_VIEW_PAGE);
        QPointer<QWidget> oldPage = window()->cachedPages().value(MainWindow::TABLE_VIEW_PAGE);
        QPointer<MyAbstractTableModel> oldModel = g_framework->tableModel;
        QVERIFY(oldPage && oldModel);
        // Of the values at 1000 and 2000, only 2000 lies inside 1500..5000, so one row remains.
        filters.startDateTime = 1500;
        filters.endDateTime = 5000;
        g_framework->applyFilters(filters, DEVICE_UNDEFINED);
        settle();
        // The earlier page and model are both gone after the new models replace them.
        QVERIFY(oldPage.isNull());
        QVERIFY(oldModel.isNull());
        QCOMPARE(g_framework->tableModel->rowCount(), 1);
        QCOMPARE(recorder->takeStarted(), 1);
    }

    // Filters over recorders: the family's wide-table models, the report
    // over its table, and no warning on the console.
    void applyFiltersRecorders_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("sessionType");
        QTest::addColumn<QString>("table");
        // Columns: the recorder family, the session type expected after filtering, and the
        // family's wide data table.
        QTest::newRow("MoxB") << int(MoxB) << int(MoxB_FILTERED) << "DataMoxB";
        QTest::newRow("MoxA") << int(MoxA) << int(MoxA_FILTERED) << "DataMoxA";
    }

    void applyFiltersRecorders()
    {
        QFETCH(int, family);
        QFETCH(int, sessionType);
        QFETCH(QString, table);
        const QString file = tempPath(QStringLiteral("recorders.qdb"));
        QFile::remove(file);
        Connections::registerFile(QStringLiteral("Data_con"), file);
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        QVERIFY(g_databaseStructure->initStructure(db));
        // A value column whose name contains a space and parentheses, so the INSERT below quotes
        // it.
        QStringList columns{QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("U (rec)")};
        if (family == MoxB)
            g_databaseStructure->ensureDataMoxBTable(db, columns);
        else
            g_databaseStructure->ensureDataMoxATable(db, columns);
        // Device 1 is given the family as its type. The two rows differ in time, the second having
        // milliseconds.
        QVERIFY(testdb::exec(db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'rec', %1)").arg(family),
                                  QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (4, 1, 'U', 'V')"),
                                  QStringLiteral("INSERT INTO %1 (date, time, \"U (rec)\") VALUES "
                                                 "('2026-01-01', '00:00:00', '1'), ('2026-01-01', '00:00:01.500', '2')")
                                      .arg(table)})
                    .isEmpty());
        g_framework->dataDatabase = Connections::Binding(db);
        Framework::SessionInfo s;
        s.isOpen = true;
        s.views = Framework::SessionInfo::ViewDataFilter;
        s.deviceType = INTERNAL_DB;
        s.fileName = file;
        g_framework->sessionInfo = s;
        // Drops the setup lines so the icon check below covers only applyFilters.
        recorder->take();

        FiltersCfg filters;
        filters.selectedParamId = {4};
        // The family is passed as the device type, and the session type becomes that family's
        // filtered variant with all five views.
        g_framework->applyFilters(filters, avaibleDevices_t(family));
        settle();
        const Framework::SessionInfo after = g_framework->getSessionInfo();
        QCOMPARE(int(after.deviceType), sessionType);
        for (auto view : {Framework::SessionInfo::ViewDataFilter, Framework::SessionInfo::ViewTable,
                          Framework::SessionInfo::ViewChart, Framework::SessionInfo::ViewReport,
                          Framework::SessionInfo::ViewCsvExport})
            QVERIFY(after.hasView(view));
        if (family == MoxB) {
            QVERIFY(qobject_cast<TempDatabaseTableModelMoxB *>(g_framework->tableModel));
            QVERIFY(qobject_cast<AbstractChartModelMoxB *>(g_framework->chartModel));
        } else {
            QVERIFY(qobject_cast<TempDatabaseTableModelMoxA *>(g_framework->tableModel));
            QVERIFY(qobject_cast<AbstractChartModelMoxA *>(g_framework->chartModel));
        }
        QCOMPARE(g_framework->tableModel->rowCount(), 2);
        QVERIFY(g_framework->reportModel);
        // The report model carries the same filtered type as the session.
        QCOMPARE(int(g_framework->reportModel->getDeviceType()), sessionType);
        AbstractChartModel *chart = g_framework->chartModel;
        QCOMPARE(chart->thread(), qApp->thread());
        QVERIFY(chart->loadNamesDB());
        QVERIFY(chart->getDataExportRowCnt());
        // One selected parameter with its 2 rows, and the device names come from Devices.name.
        QCOMPARE(chart->paramRowCntList, QList<int>{2});
        QCOMPARE(chart->deviceNamesList, QStringList{QStringLiteral("rec")});
        for (const ConsoleLine &line : recorder->take())
            QVERIFY2(line.icon != 2 && line.icon != 3, qPrintable(line.msg));
        QCOMPARE(recorder->takeStarted(), 1);
    }

    void flagMapping_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("expected");
        // Worked cases: ZelD 128 → 1, ZelC 1 → 2 and ZelDX 256 → 2. ZelC 0 and 129 give 0. MoxB,
        // ZelB and the application database pass their flag through unchanged, and the undefined
        // type gives 0.
        QTest::newRow("undefined") << 0 << 128 << 0;
        QTest::newRow("ZelD 128") << int(ZelD) << 128 << 1;
        QTest::newRow("ZelC 1") << int(ZelC) << 1 << 2;
        QTest::newRow("ZelDX 256") << int(ZelDX) << 256 << 2;
        QTest::newRow("ZelC 0") << int(ZelC) << 0 << 0;
        QTest::newRow("ZelC 129") << int(ZelC) << 129 << 0;
        QTest::newRow("MoxB 256") << int(MoxB) << 256 << 256;
        QTest::newRow("ZelB 3") << int(ZelB) << 3 << 3;
        QTest::newRow("application database 128") << int(INTERNAL_DB) << 128 << 128;
    }

    void flagMapping()
    {
        QFETCH(int, type);
        QFETCH(int, flag);
        QFETCH(int, expected);
        QCOMPARE(Framework::convertDeviceFlag(avaibleDevices_t(type), flag), expected);
    }

    void recordFlagMapping()
    {
        // Only the exact values 128, 1 and 256 map; every other value gives 0. This includes
        // neighbours such as 127 and 257, the combinations 129 (128 + 1) and 384 (256 + 128), and
        // -1.
        QCOMPARE(Framework::mapRecordFlag(128), 1);
        QCOMPARE(Framework::mapRecordFlag(1), 2);
        QCOMPARE(Framework::mapRecordFlag(256), 2);
        for (int other : {0, 2, 64, 127, 129, 255, 257, 384, -1})
            QCOMPARE(Framework::mapRecordFlag(other), 0);
    }
};

// TestSession is declared in this .cpp with Q_OBJECT, so the moc output for this file is included
// after it.
QUORLOG_TEST_MAIN(TestSession)
#include "tst_session.moc"
