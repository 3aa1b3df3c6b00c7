// The device list page's counts on an application database whose count
// reads every page of a table while its period is a few index look-ups: a
// refresh and the page's end interrupt a running count, a later refresh's
// count is shown whole and alone, and an instrument's details come at once,
// the count following from the pool. Each count is held on its first page
// of the table (testdb::FileHold) while the page does what is tested, so it
// surely runs then; once let go, an interrupted count reads a few pages
// more, one that was not interrupted reads the table to its end.
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "app/Framework.h"
#include "common/Connections.h"
#include "database/ArchiveManager.h"
#include "ui_DataFilterPage.h"

#include <QDateTime>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTreeView>
#include <QtConcurrent>

#include <memory>

namespace {

const QString kDataCon = QStringLiteral("Data_con");
// A table of this many pages: what a count that is not interrupted reads.
constexpr int kRows = 20000;

// Every count of the pool has ended (a wait for the event, not a bound).
bool countsEnd()
{
    return QThreadPool::globalInstance()->waitForDone(120000);
}

} // namespace

class TestDataFilterCount : public QObject
{
    Q_OBJECT

    QString path;
    // The table's pages, where every count is held: DataMoxB's, up to its index.
    qint64 tableFrom = 0;
    qint64 tableTo = 0;
    // Pages that a count let go at the table's first page reads to its end.
    int wholeCountReads = 0;

    QString recordsLabel(DataFilterPage &page) { return page.form()->dataRecordsValueLabel->text(); }
    std::unique_ptr<testdb::FileHold> newHold()
    {
        return std::make_unique<testdb::FileHold>(path, testdb::FileHold::Reads, tableFrom, tableTo);
    }
    // The counts let go read a few pages each before they stop (the way
    // down the table's tree); a count that runs on reads the whole table.
    void verifyInterrupted(const testdb::FileHold &hold, int counts)
    {
        QVERIFY(countsEnd());
        qInfo("%d interrupted counts read %d pages once let go; a whole count reads %d", counts, hold.afterRelease(),
              wholeCountReads);
        QVERIFY2(hold.afterRelease() <= 50 * counts,
                 qPrintable(QStringLiteral("%1 pages read after the release").arg(hold.afterRelease())));
        QVERIFY(!hold.overstayed());
    }

private slots:
    void initTestCase()
    {
        testdb::FileHold::install();
        g_framework = new Framework();
        path = QDir(QDir::tempPath()).filePath(QStringLiteral("long.qdb"));
        QVERIFY(testdb::makeLongCountDatabase(path, kRows));
        tableFrom = testdb::rootPageOffset(path, QStringLiteral("DataMoxB"));
        tableTo = testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time"));
        QVERIFY(tableFrom > 0 && tableTo > tableFrom);
        Connections::registerFile(kDataCon, path);

        // A count held at the table's first page and let go runs to its end
        // and reads every page of the table.
        const auto hold = newHold();
        hold->arm();
        const QString name = QStringLiteral("whole_count");
        Connections::Options options;
        options.readOnly = true;
        Connections::registerFile(name, path, options);
        QFuture<qint64> count = QtConcurrent::run([name]() {
            Connections::TaskScope scope;
            return ArchiveManager::countRecords(name);
        });
        QVERIFY(hold->waitHeld(1));
        hold->release();
        QCOMPARE(count.result(), qint64(kRows));
        Connections::remove(name);
        wholeCountReads = hold->afterRelease();
        qInfo("a whole count reads %d pages of the table", wholeCountReads);
        QVERIFY2(wholeCountReads >= kRows, qPrintable(QString::number(wholeCountReads)));
    }

    void cleanup()
    {
        QVERIFY(countsEnd());
        settle();
    }

    // The page goes while its count runs (a new session starts): it returns
    // while the count is still held, and the count stops with it, telling
    // nobody anything.
    void pageEndInterruptsTheCount()
    {
        QSignalSpy console(g_framework, &Framework::consoleMessage);
        const auto hold = newHold();
        hold->arm();
        auto *page = new DataFilterPage;
        QCOMPARE(recordsLabel(*page), QStringLiteral("-"));
        QVERIFY(hold->waitHeld(1));
        delete page;
        QCOMPARE(hold->held(), 1);
        hold->release();
        verifyInterrupted(*hold, 1);
        settle();
        QCOMPARE(console.count(), 0);
    }

    // Each refresh interrupts the count before it: when the page then goes,
    // nothing is left running (it interrupts only the newest).
    void refreshInterruptsTheOlderCount()
    {
        const auto hold = newHold();
        hold->arm();
        auto *page = new DataFilterPage;
        QVERIFY(hold->waitHeld(1));
        page->updateTimeConstrains();
        QVERIFY(hold->waitHeld(2));
        page->updateTimeConstrains();
        QVERIFY(hold->waitHeld(3));
        delete page;
        hold->release();
        verifyInterrupted(*hold, 3);
    }

    // A row added while the first count runs: that count's snapshot misses
    // it. After the refresh the label shows "-" until the new count is
    // done, then exactly that count, never the interrupted one's.
    void laterRefreshShowsItsOwnCount()
    {
        QSignalSpy console(g_framework, &Framework::consoleMessage);
        const auto hold = newHold();
        hold->arm();
        DataFilterPage page;
        QVERIFY(hold->waitHeld(1));
        QSqlQuery insert(Connections::database(kDataCon));
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO DataMoxB (date, time, \"U1 (Hall)\") "
                                           "VALUES ('2024-03-02', '12:00:00.000', '1')")));
        page.updateTimeConstrains();
        QVERIFY(hold->waitHeld(2));
        hold->release();
        const QString expected = DataFilterPage::formatRecordCount(kRows + 1);
        QVERIFY(QTest::qWaitFor([&]() { return recordsLabel(page) != QStringLiteral("-"); }, 120000));
        QCOMPARE(recordsLabel(page), expected);
        QVERIFY(countsEnd());
        settle();
        QCOMPARE(recordsLabel(page), expected);
        QCOMPARE(console.count(), 0);
        QVERIFY(!hold->overstayed());
        QVERIFY(insert.exec(QStringLiteral("DELETE FROM DataMoxB WHERE date = '2024-03-02' AND \"U1 (Hall)\" = '1'")));
        QCOMPARE(insert.numRowsAffected(), 1);
    }

    // The details of an instrument with many rows: its first and last
    // record at once, while the count is held on the pool; the count filled
    // in when it is let go. A box closed before interrupts its count.
    void detailsWithoutWaitingForTheCount()
    {
        auto hold = newHold();
        DataFilterPage page;
        QVERIFY(countsEnd());
        const QModelIndex device = page.model()->index(0, 0);
        QVERIFY(device.isValid());
        page.form()->treeView->selectionModel()->select(device, QItemSelectionModel::ClearAndSelect);
        hold->arm();
        page.showSelectedDeviceDetails();
        QMessageBox *box = page.findChild<QMessageBox *>(QStringLiteral("deviceInformationBox"));
        QVERIFY(box);
        QVERIFY(box->text().contains(QStringLiteral("Data records:&nbsp;&nbsp;&nbsp;&nbsp;</strong>-<br />")));
        QVERIFY(box->text().contains(QStringLiteral("First record date:&nbsp;&nbsp;</strong>2024-03-01 00:00:00<br />")));
        // kRows - 1 seconds later.
        const QString last = QStringLiteral("Last record date:&nbsp;&nbsp;</strong>%1<br />")
                                 .arg(QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC)
                                          .addSecs(kRows - 1)
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QVERIFY(box->text().contains(last));
        // The count runs on the pool meanwhile, held there.
        QVERIFY(hold->waitHeld(1));
        QVERIFY(box->text().contains(QStringLiteral("Data records:&nbsp;&nbsp;&nbsp;&nbsp;</strong>-<br />")));
        hold->release();
        QTRY_VERIFY_WITH_TIMEOUT(
            box->text().contains(QStringLiteral("Data records:&nbsp;&nbsp;&nbsp;&nbsp;</strong>%1<br />").arg(kRows)),
            120000);
        QVERIFY(box->text().contains(last));
        QVERIFY(!hold->overstayed());
        box->close();
        settle();

        // Closed while it counts.
        QVERIFY(countsEnd());
        hold = newHold();
        hold->arm();
        page.showSelectedDeviceDetails();
        box = page.findChild<QMessageBox *>(QStringLiteral("deviceInformationBox"));
        QVERIFY(box);
        QVERIFY(hold->waitHeld(1));
        box->close();
        settle();
        QVERIFY(!page.findChild<QMessageBox *>(QStringLiteral("deviceInformationBox")));
        hold->release();
        verifyInterrupted(*hold, 1);
    }
};

QUORLOG_TEST_MAIN(TestDataFilterCount)
#include "tst_datafiltercount.moc"
