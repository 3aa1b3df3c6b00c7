// A large analyser archive (no index on its Data) and a large PQDIF file
// opened through the program's open path, shown flat and grouped, scrolled to
// their end and loaded whole. The window's thread runs no statement from the
// open (or the change of grouping) to the first screen; each scroll runs at
// most the read after the last key handed over, whose plan sorts nothing;
// the rows, their order and their cells are those of the analysers' ordered
// listing (the view sorted by its time, each flat row once); the user's
// archive stays as it was, byte for byte. Worker threads end between the
// steps: nothing the window reads may hang on a worker's connection.
// Scrolled to the fetch cap, the table's notice counts its rows on the pool,
// never on the window's thread, and a count the session's close overtakes
// never reads the file.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/ModelValues.h"
#include "support/SessionTestUtil.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"
#include "pqdif/PqdifBenchFile.h"
#include "tables/ZelCFixture.h"

#include "app/Framework.h"
#include "app/SourceTypeFile.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/AnalyserView.h"
#include "database/ArchiveManager.h"
#include "database/DeviceTypes.h"
#include "tables/GroupedRowReader.h"
#include "tables/MyAbstractSqlModel.h"
#include "tables/ZelCTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>

#include <algorithm>

namespace {

// Which files the file's folder holds.
QStringList folderFiles(const QString &path)
{
    return QFileInfo(path).dir().entryList(QDir::Files, QDir::Name);
}

using modelvalues::Row;

// Every row's kind and value of every cell as one text, for the small
// tables whose rows of one time come in the table's own order.
QStringList modelTexts(const QAbstractItemModel &model)
{
    QStringList rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        rows << modelvalues::rowText(modelvalues::row(model, r));
    return rows;
}

// The connection's own opening (the registry's settings), no read of rows.
bool opensConnection(const QString &sql)
{
    return sql.startsWith(QLatin1String("PRAGMA foreign_keys")) || sql.startsWith(QLatin1String("PRAGMA journal_mode"))
           || sql.startsWith(QLatin1String("PRAGMA synchronous"));
}

QString runsText(const QVector<ProcessStatementLog::Run> &runs)
{
    QStringList lines;
    for (const ProcessStatementLog::Run &run : runs)
        lines << QFileInfo(run.file).fileName() + QStringLiteral(": ") + run.sql;
    return lines.join(QLatin1Char('\n'));
}

template <class T>
T *child(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

constexpr int kArchiveTimes = 40000; // 8 parameters: 320,000 values and more
constexpr int kPqdifObservations = 54; // 3,750 values each: 202,500 values

// How an archive's Data.dateTime holds a run of values at one time that
// crosses the end of the table's first screen, and the run after it.
enum class TieTimes {
    Real1ms,           // REAL column: the run at T, the next at T + 1 ms
    Real04ms,          // REAL column: the next at T + 0.4 ms
    IntegerThen04ms,   // no type: the run at T as INTEGER, the next at T + 0.4 ms as REAL
    IntegerAndRealSame // no type: the run at T as INTEGER and REAL by turns, the next at T + 1 s
};

// An analyser archive of a few hundred values around such a tie, each shown
// row once: 180 values a second apart, 120 at T (every tenth of them stored
// twice), 100 at the next time, 100 more a second apart. storedTimeView: the
// archive's own view, which shows the stored time itself (no index: the open
// puts the rows in order); otherwise the program's view over a time index.
bool writeTieArchive(const QString &path, TieTimes times, bool storedTimeView, QString *error)
{
    const QString name = QStringLiteral("tieArchive");
    bool ok = false;
    {
        QSqlDatabase db = testdb::open(name, path);
        const bool real = times == TieTimes::Real1ms || times == TieTimes::Real04ms;
        QStringList statements{
            QStringLiteral("DROP TABLE Data"),
            QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY AUTOINCREMENT, idParameters INTEGER, "
                           "dateTime %1, value REAL, flag INTEGER, observationId INTEGER)")
                .arg(real ? QStringLiteral("REAL") : QString()),
        };
        if (storedTimeView) {
            statements << QStringLiteral("DROP VIEW DataConnected")
                       << QStringLiteral("CREATE VIEW DataConnected AS SELECT Data.dateTime AS dateTime, Devices.name "
                                         "AS deviceName, Parameters.name AS name, Data.value AS value, "
                                         "Parameters.unit AS unit, Data.flag AS flag FROM Data LEFT JOIN Parameters "
                                         "ON Data.idParameters = Parameters.id LEFT JOIN Devices ON "
                                         "Parameters.idDevices = Devices.id");
        } else {
            statements << QStringLiteral("CREATE INDEX Data_time ON Data (dateTime)");
        }
        if (!ZelCFixture::createSchema(db, error)
            || !ZelCFixture::addParameter(db, 1, QStringLiteral("U1"), QStringLiteral("V"), error)
            || !ZelCFixture::addParameter(db, 2, QStringLiteral("U2"), QStringLiteral("V"), error)
            || !ZelCFixture::addParameter(db, 3, QStringLiteral("I1"), QStringLiteral("A"), error))
            return false;
        const QStringList failed = testdb::exec(db, statements);
        if (!failed.isEmpty()) {
            *error = failed.join(QLatin1Char('\n'));
            return false;
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag, observationId) "
                                      "VALUES (?, ?, ?, ?, 1)"));
        const qint64 t0 = ZelCFixture::LargeT0;
        const qint64 tie = t0 + 180 * 1000;
        int row = 0;
        const auto add = [&](const QVariant &time) {
            insert.addBindValue(row % 3 + 1);
            insert.addBindValue(time);
            insert.addBindValue(row + 0.25);
            insert.addBindValue(row % 7 == 0 ? 128 : 0);
            if (!insert.exec()) {
                *error = insert.lastError().text();
                return false;
            }
            return true;
        };
        for (; row < 180; ++row)
            if (!add(QVariant(t0 + row * 1000)))
                return false;
        for (int k = 0; k < 120; ++k, ++row) {
            QVariant at(tie);
            if (times == TieTimes::Real1ms || times == TieTimes::Real04ms
                || (times == TieTimes::IntegerAndRealSame && k % 2 == 1))
                at = QVariant(double(tie));
            if (!add(at) || (k % 10 == 0 && !add(at)))
                return false;
        }
        const QVariant next = times == TieTimes::Real1ms              ? QVariant(double(tie + 1))
                              : times == TieTimes::IntegerAndRealSame ? QVariant(tie + 1000)
                                                                      : QVariant(double(tie) + 0.4);
        for (int k = 0; k < 100; ++k, ++row)
            if (!add(next))
                return false;
        for (int k = 0; k < 100; ++k, ++row)
            if (!add(QVariant(tie + (k + 2) * 1000)))
                return false;
        ok = testdb::exec(db, {QStringLiteral("PRAGMA journal_mode = DELETE")}).isEmpty();
    }
    Connections::remove(name);
    return ok;
}

} // namespace

class TestOpeningRows : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString m_archive;
    QString m_pqdif;

    MainWindow *window() { return g_framework->mainWindow.data(); }
    TableViewPage *tablePage()
    {
        return qobject_cast<TableViewPage *>(window()->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
    }

    void closeSession()
    {
        g_framework->closeOpenedFile();
        settle();
    }

    // The rows the analysers' table showed when it sorted them itself: the
    // view by its time, flat each row once, grouped by GroupedRowReader's
    // rule. Their cells as the driver gives them, into rows if given; their
    // number, or -1 with the error when the file cannot be read.
    int orderedListing(const QString &file, bool grouped, QVector<Row> *rows = nullptr);
    // The table page's button clicked, its task window waited out.
    void clickAndWait(const char *button);
    // The file opened through the program's open path and shown in the
    // table page; its model, or null.
    MyAbstractSqlModel *openShown(bool pqdif, const QString &archive = QString());

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { closeSession(); }

    void openedScrolledAndLoaded_data();
    void openedScrolledAndLoaded();
    void capNoticeCountedOnThePool_data();
    void capNoticeCountedOnThePool();
    void capCountStopsWithTheSession();
    void tiedTimesShownOnce_data();
    void tiedTimesShownOnce();
};

void TestOpeningRows::initTestCase()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    prompts = new ScriptedPrompts();

    // A folder of its own: nothing may be added beside the user's file.
    QVERIFY(QDir(QDir::tempPath()).mkpath(QStringLiteral("archive")));
    m_archive = QDir(QDir::tempPath()).filePath(QStringLiteral("archive/large.ZelCArch"));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("largeArchive"), m_archive);
        QString error;
        QVERIFY2(ZelCFixture::writeLarge(db, kArchiveTimes, &error), qPrintable(error));
        // As an analyser leaves it: a plain file, no log beside it.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    }
    Connections::remove(QStringLiteral("largeArchive"));
    m_pqdif = QDir(QDir::tempPath()).filePath(QStringLiteral("large.pqd"));
    QVERIFY(pqdifbench::writeFile(m_pqdif, true, kPqdifObservations));
}

void TestOpeningRows::cleanupTestCase()
{
    closeSession();
    delete prompts;
}

int TestOpeningRows::orderedListing(const QString &file, bool grouped, QVector<Row> *rows)
{
    // A connection of the test's own, read-only: the user's file stays.
    const QString name = QStringLiteral("reference");
    Connections::Options options;
    options.readOnly = true;
    Connections::registerFile(name, file, options);
    int count = 0;
    QString error;
    {
        const QSqlDatabase db = Connections::database(name);
        if (!grouped) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral(
                    "SELECT DISTINCT dateTime, '' AS deviceName, name, value, unit, flag FROM DataConnected "
                    "ORDER BY dateTime")))
                error = q.lastError().text();
            while (error.isEmpty() && q.next()) {
                ++count;
                if (rows) {
                    Row cells(6);
                    for (int c = 0; c < 6; ++c)
                        cells[c] = q.value(c);
                    *rows << cells;
                }
            }
        } else {
            // The view's rows, each value's parameter by its id: the
            // archive's two "U12 [V]" parameters each fill their own column.
            QVariantList keys;
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id"));
            while (q.next())
                keys << q.value(0).toLongLong();
            q.finish();
            GroupedRowReader reader;
            reader.setMergedWalks(false);
            if (!reader.open(db,
                             QStringLiteral("SELECT %1, Data.idParameters, Data.value, Data.flag FROM %2 "
                                            "ORDER BY dateTime")
                                 .arg(analyserview::select({QStringLiteral("dateTime")}), analyserview::tables()),
                             {}, keys, [](int flag) { return flag != 1 && flag != 256; },
                             GroupedRowReader::Stamp::AsStored))
                error = reader.errorText();
            Row cells;
            while (error.isEmpty() && reader.next(cells)) {
                ++count;
                if (rows)
                    *rows << cells;
                // Let go rather than clear(): clearing the copy just kept
                // would copy every cell first.
                cells = Row();
            }
        }
    }
    Connections::remove(name);
    if (!error.isEmpty()) {
        qWarning().noquote() << "the listing of" << file << "cannot be read:" << error;
        return -1;
    }
    return count;
}

void TestOpeningRows::clickAndWait(const char *button)
{
    QPushButton *b = child<QPushButton>(tablePage(), button);
    QVERIFY(b);
    b->click();
    QTRY_VERIFY_WITH_TIMEOUT(!longwork::progressWindow(window()) && !QApplication::overrideCursor(), 120000);
    settle();
}

void TestOpeningRows::openedScrolledAndLoaded_data()
{
    QTest::addColumn<bool>("pqdif");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("archive flat") << false << false;
    QTest::newRow("PQDIF flat") << true << false;
    QTest::newRow("archive grouped") << false << true;
    QTest::newRow("PQDIF grouped") << true << true;
}

void TestOpeningRows::openedScrolledAndLoaded()
{
    QFETCH(bool, pqdif);
    QFETCH(bool, grouped);
    QThread *gui = qApp->thread();
    const QByteArray before = filetest::sha256(m_archive);
    const QStringList filesBefore = folderFiles(m_archive);

    ProcessStatementLog log;
    g_framework->openFile(pqdif ? m_pqdif : m_archive, pqdif ? ZelDX : ZelC, ZelC_DATA_FILE, {});
    child<QToolButton>(window(), "tableViewButton")->click();
    settle();
    MyAbstractTableModel *model = g_framework->tableModel;
    QVERIFY(qobject_cast<ZelCTableModel *>(model));
    QCOMPARE(model->thread(), gui);
    auto *view = tablePage() ? tablePage()->findChild<QTableView *>() : nullptr;
    QVERIFY(view && view->model() == model);
    QVERIFY(model->rowCount() > 0 && model->canFetchMore(QModelIndex()));
    QVERIFY2(log.runsOn(gui).isEmpty(), qPrintable(runsText(log.runsOn(gui))));
    // The reading worker's connections end: the rows shown need none of them.
    endPoolThreads();

    if (grouped) {
        log.clear();
        clickAndWait("groupButton");
        QVERIFY2(log.runsOn(gui).isEmpty(), qPrintable(runsText(log.runsOn(gui))));
        QVERIFY(model->canFetchMore(QModelIndex()));
        endPoolThreads();
    }

    // Scrolled to the end: the view at its last row asks for more, batch
    // after batch, and shows them.
    QScrollBar *bar = view->verticalScrollBar();
    int continuations = 0;
    for (int scroll = 0; model->canFetchMore(QModelIndex()); ++scroll) {
        log.clear();
        const int shown = model->rowCount();
        if (scroll % 64 == 0) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        if (model->rowCount() == shown)
            model->fetchMore(QModelIndex());
        for (const ProcessStatementLog::Run &run : log.runsOn(gui)) {
            if (opensConnection(run.sql))
                continue;
            ++continuations;
            QVERIFY2(run.sql.contains(QLatin1String(" > ?")), qPrintable(run.sql));
            const QString plan = ProcessStatementLog::queryPlan(run.file, run.sql);
            QVERIFY2(!plan.isEmpty() && !plan.contains(QLatin1String("USE TEMP B-TREE")),
                     qPrintable(run.sql + QLatin1Char('\n') + plan));
        }
    }
    // One read on after the key the worker handed over, stepped on.
    QCOMPARE(continuations, 1);

    // Compared by the values held, kind and value of every cell (making
    // every cell's text took most of this test's time).
    const QString listed = pqdif ? ArchiveManager::tmpDatabasePath(QStringLiteral("Data_con")) : m_archive;
    QVector<Row> expected;
    const int listedRows = orderedListing(listed, grouped, &expected);
    QCOMPARE(listedRows, expected.size());
    QVERIFY(expected.size() > (grouped ? 10000 : 150000));
    const QString scrolled = modelvalues::firstDifference(*model, expected);
    QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled));

    endPoolThreads();
    clickAndWait("loadAllData");
    const QString loaded = modelvalues::firstDifference(*model, expected);
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));

    closeSession();
    endPoolThreads();
    QCOMPARE(filetest::sha256(m_archive), before);
    QCOMPARE(folderFiles(m_archive), filesBefore);
}

MyAbstractSqlModel *TestOpeningRows::openShown(bool pqdif, const QString &archive)
{
    g_framework->openFile(pqdif ? m_pqdif : archive.isEmpty() ? m_archive : archive, pqdif ? ZelDX : ZelC,
                          ZelC_DATA_FILE, {});
    child<QToolButton>(window(), "tableViewButton")->click();
    settle();
    auto *model = qobject_cast<MyAbstractSqlModel *>(g_framework->tableModel);
    auto *view = tablePage() ? tablePage()->findChild<QTableView *>() : nullptr;
    return view && view->model() == model ? model : nullptr;
}

void TestOpeningRows::capNoticeCountedOnThePool_data()
{
    QTest::addColumn<bool>("pqdif");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<int>("cap");
    // The archive's 40,000 times grouped fit under the larger cap.
    QTest::newRow("archive flat, grouping reaches all") << false << false << 50000;
    QTest::newRow("archive flat, grouping cut off too") << false << false << 5000;
    QTest::newRow("PQDIF flat") << true << false << 5000;
    QTest::newRow("archive grouped") << false << true << 5000;
    QTest::newRow("PQDIF grouped") << true << true << 5000;
}

// Scrolled to the cap: the window's thread goes on reading after the key
// alone, the counts (the analyser's DISTINCT rows, the grouped rows) run on
// the pool, and the notice tells their numbers once.
void TestOpeningRows::capNoticeCountedOnThePool()
{
    QFETCH(bool, pqdif);
    QFETCH(bool, grouped);
    QFETCH(int, cap);
    QThread *gui = qApp->thread();
    ProcessStatementLog log;
    MyAbstractSqlModel *model = openShown(pqdif);
    QVERIFY(model);
    model->setFetchLimit(cap);
    QSignalSpy console(model, SIGNAL(consoleMessage(QString, int)));
    if (grouped)
        clickAndWait("groupButton");
    endPoolThreads();

    log.clear();
    QScrollBar *bar = tablePage()->findChild<QTableView *>()->verticalScrollBar();
    while (model->canFetchMore(QModelIndex())) {
        const int shown = model->rowCount();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        if (model->rowCount() == shown)
            model->fetchMore(QModelIndex());
    }
    const int shown = model->rowCount();
    QVERIFY(shown >= cap);
    consolespy::waitForIcon(model, console, 2);

    for (const ProcessStatementLog::Run &run : log.runsOn(gui)) {
        if (opensConnection(run.sql))
            continue;
        QVERIFY2(!run.sql.contains(QLatin1String("COUNT"), Qt::CaseInsensitive), qPrintable(run.sql));
        QVERIFY2(run.sql.contains(QLatin1String(" > ?")), qPrintable(run.sql));
        QVERIFY2(!ProcessStatementLog::sortsInPlan(run.file, run.sql), qPrintable(run.sql));
    }
    QStringList counted;
    for (const ProcessStatementLog::Run &run : log.runs())
        if (run.thread != gui && run.sql.contains(QLatin1String("COUNT(*)")))
            counted << run.sql;
    QCOMPARE(counted.size(), grouped ? 0 : 1);

    const QString listed = pqdif ? ArchiveManager::tmpDatabasePath(QStringLiteral("Data_con")) : m_archive;
    const int groupedRows = orderedListing(listed, true);
    QVERIFY(groupedRows > 0);
    QString expected;
    if (grouped) {
        expected = QStringLiteral("The table grouped by date shows the first %1 of %2 rows. The CSV export reaches "
                                  "all of them.")
                       .arg(shown)
                       .arg(groupedRows);
    } else {
        const int rows = orderedListing(listed, false);
        QVERIFY(rows > 0);
        expected = groupedRows <= cap
                       ? QStringLiteral("The table shows the first %1 of %2 rows. Grouping by date or the CSV export "
                                        "reaches all of them.")
                             .arg(shown)
                             .arg(rows)
                       : QStringLiteral("The table shows the first %1 of %2 rows. Grouped by date it has %3 rows, "
                                        "cut off at the same limit; the CSV export reaches all of them.")
                             .arg(shown)
                             .arg(rows)
                             .arg(groupedRows);
    }
    QCOMPARE(consolespy::withIcon(console, 2), QList<QVariant>{expected});

    // Once per view: the view asks again at the cap, nothing more is counted.
    log.clear();
    model->fetchMore(QModelIndex());
    bar->setValue(bar->maximum());
    endPoolThreads();
    QCOMPARE(model->rowCount(), shown);
    QCOMPARE(consolespy::withIcon(console, 2).size(), 1);
    QVERIFY2(log.runs().isEmpty(), qPrintable(runsText(log.runs())));
    closeSession();
    endPoolThreads();
}

// The session closed while the count waits for a thread of the pool (its
// only one held): the model lives on until the window lets it go, but the
// count never reads the file, and nothing is told.
void TestOpeningRows::capCountStopsWithTheSession()
{
    ProcessStatementLog log;
    MyAbstractSqlModel *model = openShown(false);
    QVERIFY(model);
    model->setFetchLimit(5000);
    QSignalSpy console(model, SIGNAL(consoleMessage(QString, int)));
    endPoolThreads();

    HeldPool held;
    log.clear();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QVERIFY(model->rowCount() >= 5000);
    const QPointer<MyAbstractSqlModel> retired(model);
    g_framework->closeOpenedFile();
    QVERIFY(retired);
    held.release();

    QVERIFY(consolespy::withIcon(console, 2).isEmpty());
    for (const ProcessStatementLog::Run &run : log.runs())
        QVERIFY2(!run.sql.contains(QLatin1String("COUNT"), Qt::CaseInsensitive), qPrintable(run.sql));
    closeSession();
    endPoolThreads();
}

void TestOpeningRows::tiedTimesShownOnce_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("storedTimeView");
    const struct
    {
        const char *name;
        TieTimes times;
    } cases[] = {
        {"REAL, 1 ms apart", TieTimes::Real1ms},
        {"REAL, 0.4 ms apart", TieTimes::Real04ms},
        {"REAL 0.4 ms after INTEGER", TieTimes::IntegerThen04ms},
        {"1000 and 1000.0", TieTimes::IntegerAndRealSame},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s, time index", c.name) << int(c.times) << false;
        QTest::addRow("%s, put in order", c.name) << int(c.times) << true;
    }
}

// A run of values at one time across the end of the first screen, and the
// next run a fraction of a millisecond (or a storage class) apart: the rows
// the worker handed over end at the last key given, told apart as SQLite
// tells them, and the rest follows it. Scrolled to the end, flat again after
// grouping and loaded whole, the table shows SELECT DISTINCT's rows, each
// once.
void TestOpeningRows::tiedTimesShownOnce()
{
    QFETCH(int, times);
    QFETCH(bool, storedTimeView);
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("tie%1%2.ZelCArch").arg(times).arg(int(storedTimeView)));
    QString error;
    QVERIFY2(writeTieArchive(path, TieTimes(times), storedTimeView, &error), qPrintable(error));
    // SQLite's DISTINCT rows; the order of the rows of one time is the
    // table's own (its walk, or the view's), which DISTINCT may change.
    QVector<Row> listed;
    QCOMPARE(orderedListing(path, false, &listed), 500);
    QStringList expected;
    for (const Row &cells : listed)
        expected << modelvalues::rowText(cells);
    std::sort(expected.begin(), expected.end());
    const auto sorted = [](QStringList rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };

    MyAbstractSqlModel *model = openShown(false, path);
    QVERIFY(model);
    QCOMPARE(model->thread(), qApp->thread());
    // The first screen ends inside the run at one time.
    QVERIFY(model->rowCount() > 180 && model->rowCount() < 300);
    endPoolThreads();
    const auto scrolled = [model]() {
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        return modelTexts(*model);
    };
    const QStringList shown = scrolled();
    QCOMPARE(sorted(shown), expected);

    // Flat again: the first screen read on a worker stops at a change of
    // the time, the rest follows it.
    clickAndWait("groupButton");
    clickAndWait("groupButton");
    QVERIFY(model->canFetchMore(QModelIndex()));
    QCOMPARE(scrolled(), shown);

    clickAndWait("loadAllData");
    QCOMPARE(modelTexts(*model), shown);
    closeSession();
}

QUORLOG_TEST_MAIN(TestOpeningRows)
#include "tst_openingrows.moc"
