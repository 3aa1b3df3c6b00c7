// Closing a session through the main window stops every count still reading
// its database (the data-filter page's record count, an instrument's details
// count), not when the page that started them goes: the close action runs
// inside the window's event loop, and the open command that follows it keeps
// the page alive under its own modal window. Both counts are held on their
// first page of the table (testdb::FileHold) until the close has returned, so
// they surely run then; let go, they stop after a few pages where a count not
// interrupted reads the whole table. Afterwards nothing reads the closed
// file. Then the user goes on to a recorder archive, its chart sections and
// its close, with the pool's threads ending between the steps.
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/ProgressDialog.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "ui_DataFilterPage.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QtConcurrent>

namespace {

// A table of this many pages: what a count that is not interrupted reads.
constexpr int kRows = 20000;

MainWindow *window()
{
    return g_framework->mainWindow.data();
}

// Descriptors of this process open on the file or its WAL and shared-memory
// files: what still reads it.
QStringList openOn(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (!target.isEmpty() && target.startsWith(file))
            out << target;
    }
    return out;
}

QStringList errorLines(const QSignalSpy &console)
{
    QStringList out;
    for (const QList<QVariant> &args : console)
        if (args.at(1).toInt() >= 2)
            out << args.at(0).toString();
    return out;
}

// Runs f inside the window's event loop, as a click's slot runs.
template <class F>
void fromTheEventLoop(F f)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&]() {
        f();
        loop.quit();
    });
    loop.exec();
}

} // namespace

class TestSessionClose : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString path;
    // DataMoxB's pages, up to its index: where the counts are held.
    qint64 tableFrom = 0;
    qint64 tableTo = 0;
    int wholeCountReads = 0;

private slots:
    void initTestCase()
    {
        testdb::FileHold::install();
        g_framework = new Framework();
        g_framework->createMainWindow();
        window()->resize(1280, 800);
        window()->show();
        prompts = new ScriptedPrompts();
        path = QDir(QDir::tempPath()).filePath(QStringLiteral("counted.qdb"));
        QVERIFY(testdb::makeLongCountDatabase(path, kRows));
        tableFrom = testdb::rootPageOffset(path, QStringLiteral("DataMoxB"));
        tableTo = testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time"));
        QVERIFY(tableFrom > 0 && tableTo > tableFrom);

        // A count held at the table's first page and let go reads it all.
        testdb::FileHold hold(path, testdb::FileHold::Reads, tableFrom, tableTo);
        hold.arm();
        const QString name = QStringLiteral("full_count");
        Connections::registerFile(name, path);
        QFuture<qint64> count = QtConcurrent::run([name]() {
            Connections::TaskScope scope;
            return ArchiveManager::countRecords(name);
        });
        QVERIFY(hold.waitHeld(1));
        hold.release();
        QCOMPARE(count.result(), qint64(kRows));
        Connections::remove(name);
        wholeCountReads = hold.afterRelease();
        qInfo("a whole count reads %d pages of the table", wholeCountReads);
        QVERIFY2(wholeCountReads >= kRows, qPrintable(QString::number(wholeCountReads)));
        endPoolThreads();
    }

    void cleanupTestCase()
    {
        if (g_framework->getSessionInfo().isOpen)
            window()->on_actionClosedata_triggered();
        endPoolThreads();
        delete prompts;
    }

    void closingStopsTheCountsThenAChartSession()
    {
        QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
        testdb::FileHold hold(path, testdb::FileHold::Reads, tableFrom, tableTo);
        hold.arm();
        g_framework->openFile(path, INTERNAL_DB, 0, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        auto *filter = qobject_cast<DataFilterPage *>(window()->cachedPages().value(MainWindow::DATA_FILTER_PAGE));
        QVERIFY(filter);
        QCOMPARE(filter->form()->dataRecordsValueLabel->text(), QStringLiteral("-"));
        QVERIFY(hold.waitHeld(1));
        // The instrument's details count as well.
        filter->form()->treeView->selectionModel()->select(filter->model()->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect);
        filter->showSelectedDeviceDetails();
        QVERIFY(filter->findChild<QMessageBox *>(QStringLiteral("deviceInformationBox")));
        QVERIFY(hold.waitHeld(2));

        // The close action, and what follows in the same slot while the page
        // (and its box) are still there. The counts are let go once the close
        // has returned, and end without the page going.
        int heldAfterClose = -1;
        bool ended = false;
        bool pageAlive = false;
        QAction *close = window()->findChild<QAction *>(QStringLiteral("actionClosedata"));
        QVERIFY(close);
        fromTheEventLoop([&]() {
            QPointer<DataFilterPage> page(filter);
            close->trigger();
            heldAfterClose = hold.held();
            hold.release();
            // As the slot's own loop turns: what the close asked to delete
            // later stays (a wait for the counts' end, not a bound).
            const QDeadlineTimer patience(120000);
            while (QThreadPool::globalInstance()->activeThreadCount() > 0 && !patience.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ended = QThreadPool::globalInstance()->activeThreadCount() == 0;
            pageAlive = !page.isNull();
        });
        QCOMPARE(heldAfterClose, 2);
        QVERIFY(ended);
        QVERIFY(pageAlive);
        QVERIFY(!g_framework->getSessionInfo().isOpen);
        qInfo("the two counts read %d pages once let go; a whole count reads %d", hold.afterRelease(),
              wholeCountReads);
        QVERIFY2(hold.afterRelease() <= 2 * 50,
                 qPrintable(QStringLiteral("%1 pages read after the release").arg(hold.afterRelease())));
        QVERIFY(!hold.overstayed());
        settle();
        QVERIFY(!window()->findChild<QMessageBox *>(QStringLiteral("deviceInformationBox")));
        // Stopped, not failed: nothing to tell.
        QVERIFY2(errorLines(console).isEmpty(), qPrintable(errorLines(console).join('\n')));
        endPoolThreads();
        QVERIFY2(openOn(path).isEmpty(), qPrintable(openOn(path).join('\n')));

        // The next file: a recorder's archive, two sections of 60 parameters.
        QVERIFY(recchart::openSession(recchart::Kind::MoxBArchive, 2 * AbstractChartModel::SectionRows, 60));
        const QString archive = g_framework->getSessionInfo().fileName;
        endPoolThreads();
        ChartViewPage *page = recchart::chartPage();
        QVERIFY(page);
        QCOMPARE(page->loadedModel()->timeSeries.first()->size(), int(AbstractChartModel::SectionRows));
        settle();
        endPoolThreads();
        QTest::mouseClick(recchart::nextButton(page), Qt::LeftButton);
        QCOMPARE(page->loadedModel()->sectionStartRow, AbstractChartModel::SectionRows);
        settle();
        QVERIFY(window()->findChildren<ProgressDialog *>().isEmpty());
        endPoolThreads();
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("previousButton")), Qt::LeftButton);
        QCOMPARE(page->loadedModel()->sectionStartRow, 0u);
        settle();
        QVERIFY(window()->findChildren<ProgressDialog *>().isEmpty());

        window()->on_actionClosedata_triggered();
        settle();
        endPoolThreads();
        QVERIFY2(openOn(archive).isEmpty(), qPrintable(openOn(archive).join('\n')));
        QVERIFY2(errorLines(console).isEmpty(), qPrintable(errorLines(console).join('\n')));
        QVERIFY(prompts->count(QStringLiteral("message")) <= 1); // the settings offer, answered No
    }
};

QUORLOG_TEST_MAIN(TestSessionClose)
#include "tst_sessionclose.moc"
