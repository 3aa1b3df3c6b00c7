// The scratch databases of an opened file go with its session: an analyser
// archive without a time index (its rows put in time order into a scratch
// database) and a PQDIF file (read into a temporary database), opened
// through the program's open path, shown, and closed from the File menu as
// a user closes them. Once the session's last model is gone, the scratch
// database and SQLite's files beside it are gone from the program's
// temporary folder, not at the next open; a copy of the table (as the CSV
// export takes one) or a chart over the session's data that outlives the
// session keeps them until it goes itself. Worker threads that read them
// end on their own time.
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "pqdif/ZelDXExample.h"
#include "tables/ZelCFixture.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SessionModelKinds.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "support/DbTestUtil.h"
#include "tables/MyAbstractSqlModel.h"
#include "tables/ZelCTableModel.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The temporary databases in the program's temporary folder, with the
// files SQLite keeps beside them.
QStringList scratchDatabases()
{
    return QDir(ArchiveManager::scratchFolder())
        .entryList({QStringLiteral("*_TmpDb.sqlite*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

void scrollToEnd(QAbstractItemModel &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
}

enum class Holder { None, TableCopy, Chart };

} // namespace

class TestSessionScratch : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString m_archive;
    QString m_pqdif;

    MainWindow *window() { return g_framework->mainWindow.data(); }

    // File > Close, as the user closes the data.
    void closeFromMenu()
    {
        QAction *close = window()->findChild<QAction *>(QStringLiteral("actionClosedata"));
        QVERIFY(close && close->isEnabled());
        close->trigger();
        settle();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void scratchGoesWithTheSession_data();
    void scratchGoesWithTheSession();
    void scratchGoesBeforeTheNextOpen_data();
    void scratchGoesBeforeTheNextOpen();
};

void TestSessionScratch::initTestCase()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    prompts = new ScriptedPrompts();

    QVERIFY(QDir(QDir::tempPath()).mkpath(QStringLiteral("archive")));
    m_archive = QDir(QDir::tempPath()).filePath(QStringLiteral("archive/small.ZelCArch"));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("smallArchive"), m_archive);
        QString error;
        // More rows than a first screen: the table reads on after it.
        QVERIFY2(ZelCFixture::writeLarge(db, 400, &error), qPrintable(error));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
    }
    Connections::remove(QStringLiteral("smallArchive"));
    m_pqdif = writeTemp(QStringLiteral("small.pqd"), zeldxexample::bytes());
    QVERIFY(!m_pqdif.isEmpty());
}

void TestSessionScratch::cleanupTestCase()
{
    if (g_framework->getSessionInfo().isOpen)
        closeFromMenu();
    delete prompts;
}

void TestSessionScratch::init()
{
    if (g_framework->getSessionInfo().isOpen)
        closeFromMenu();
    endPoolThreads();
}

void TestSessionScratch::scratchGoesWithTheSession_data()
{
    QTest::addColumn<bool>("pqdif");
    QTest::addColumn<int>("holder");
    QTest::newRow("archive") << false << int(Holder::None);
    QTest::newRow("archive, a copy of the table") << false << int(Holder::TableCopy);
    QTest::newRow("archive, a chart") << false << int(Holder::Chart);
    QTest::newRow("PQDIF") << true << int(Holder::None);
    QTest::newRow("PQDIF, a copy of the table") << true << int(Holder::TableCopy);
    QTest::newRow("PQDIF, a chart") << true << int(Holder::Chart);
}

void TestSessionScratch::scratchGoesWithTheSession()
{
    QFETCH(bool, pqdif);
    QFETCH(int, holder);
    QCOMPARE(scratchDatabases(), QStringList());

    g_framework->openFile(pqdif ? m_pqdif : m_archive, pqdif ? ZelDX : ZelC, ZelC_DATA_FILE, {});
    QVERIFY(g_framework->getSessionInfo().isOpen);
    // Every view the session offers is looked at, the table last.
    for (const char *button : {"chartViewButton", "reportViewButton", "exportCSVButton", "tableViewButton"}) {
        auto *b = window()->findChild<QToolButton *>(QLatin1String(button));
        QVERIFY(b);
        if (b->isEnabled())
            b->click();
        settle();
    }
    auto *model = qobject_cast<ZelCTableModel *>(g_framework->tableModel);
    QVERIFY(model);
    // The window's thread reads the rows after those the worker handed over.
    scrollToEnd(*model);
    QVERIFY2(!scratchDatabases().isEmpty(), "no scratch database");

    // What outlives the session: the CSV export's copy of the table, which
    // reads the same rows, or a chart over the session's data.
    std::unique_ptr<MyAbstractTableModel> copy;
    std::unique_ptr<AbstractChartModel> chart;
    if (Holder(holder) == Holder::TableCopy) {
        copy.reset(g_framework->cloneTableModel());
        QVERIFY(copy);
        scrollToEnd(*copy);
        QCOMPARE(copy->rowCount(), model->rowCount());
    } else if (Holder(holder) == Holder::Chart) {
        chart.reset(session::newNarrowChartModel(g_framework->dataDatabase.database(), 0));
    }

    closeFromMenu();
    QVERIFY(!g_framework->getSessionInfo().isOpen);
    QVERIFY(!g_framework->tableModel);
    // A copy of the table holds the scratch database the rows come from; a
    // chart holds the PQDIF file's database, never the archive's ordered rows.
    const bool held = Holder(holder) == Holder::TableCopy || (Holder(holder) == Holder::Chart && pqdif);
    if (held) {
        QVERIFY(!scratchDatabases().isEmpty());
        if (copy) {
            // It still reads them.
            const int rows = copy->rowCount();
            QVERIFY(rows > 0);
            QCOMPARE(copy->index(rows - 1, 0).data(Qt::EditRole).isValid(), true);
        }
        copy.reset();
        chart.reset();
        settle();
    }
    QCOMPARE(scratchDatabases(), QStringList());
    // Nothing comes back once the pool's threads end.
    endPoolThreads();
    QCOMPARE(scratchDatabases(), QStringList());
}

void TestSessionScratch::scratchGoesBeforeTheNextOpen_data()
{
    QTest::addColumn<bool>("pqdif");
    QTest::newRow("archive") << false;
    QTest::newRow("PQDIF") << true;
}

// SELECT DEVICE with a session open, from the window's event loop as the
// user clicks it: choosing the type ends the session, and its models and
// scratch database are gone before the new file's open begins (its task
// window runs a loop of its own, which deferred deletions of the outer loop
// wait out).
void TestSessionScratch::scratchGoesBeforeTheNextOpen()
{
    QFETCH(bool, pqdif);
    const QString path = pqdif ? m_pqdif : m_archive;
    const char *typeButton = pqdif ? "ZelDX_button" : "ZelC_button";
    QCOMPARE(scratchDatabases(), QStringList());
    g_framework->openFile(path, pqdif ? ZelDX : ZelC, ZelC_DATA_FILE, {});
    window()->findChild<QToolButton *>(QStringLiteral("tableViewButton"))->click();
    settle();
    const QPointer<QObject> old(g_framework->tableModel);
    QVERIFY(old);
    QVERIFY(!scratchDatabases().isEmpty());

    prompts->execAnswers.enqueue([typeButton](QDialog *d) {
        if (QToolButton *b = d->findChild<QToolButton *>(QLatin1String(typeButton)))
            b->click();
        return int(QDialog::Rejected);
    });
    // The kind: its preset, the data archive.
    prompts->execAnswers.enqueue([](QDialog *d) {
        d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        return d->result();
    });
    prompts->fileAnswers.enqueue(path);
    bool oldGone = false;
    QStringList atOpen{QStringLiteral("not opened")};
    window()->setOpenFileHandler([&](const QString &file, avaibleDevices_t device, int kind, const QStringList &more) {
        oldGone = !old;
        atOpen = scratchDatabases();
        g_framework->openFile(file, device, kind, more);
    });
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&]() {
        window()->on_openDeviceButton_clicked();
        loop.quit();
    });
    loop.exec();
    window()->setOpenFileHandler({});
    settle();

    QVERIFY(oldGone);
    QCOMPARE(atOpen, QStringList());
    QVERIFY(g_framework->getSessionInfo().isOpen);
    QVERIFY(g_framework->tableModel && g_framework->tableModel != old);
    QVERIFY(!scratchDatabases().isEmpty());
    closeFromMenu();
    QCOMPARE(scratchDatabases(), QStringList());
}

QUORLOG_TEST_MAIN(TestSessionScratch)
#include "tst_sessionscratch.moc"
