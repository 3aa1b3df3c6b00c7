// "Group by date" and back on the table page of a session with many columns
// (ten instruments of twenty parameters: 401 columns grouped), with "Load all
// data" in force or not. The rows of the new form are read on the pool
// behind the task window and come in one reset: the same rows a model built
// in that form shows, and without Load all only the first screen at once,
// the rest read on after the last key the worker gave (a time's rows never
// cut) as the view asks. Values another connection adds meanwhile at the
// times shown come with the next change, none twice. A real Cancel click
// before the rows are read or while the read still works leaves the table as
// it was (rows, columns, grouping, the button) and says so; one after the
// read's end is no cancel. Pool threads end between the steps.
#include "app/Framework.h"
#include "common/Connections.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/ModelTexts.h"
#include "support/RowsInView.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/FittedWidths.h"
#include "tables/NarrowFixture.h"
#include "tables/PackedRows.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ZelCTableModel.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

constexpr int kInstruments = 10;
constexpr int kParameters = 20;
constexpr int kTimes = 400;
// Times of the first ones at which one parameter holds a second value: the
// grouped rows outnumber the times, and the first screen ends among them.
constexpr int kTwiceTimes = 300;
// Below the flat rows, above the grouped ones.
constexpr int kCap = 20000;
// Below the grouped rows too.
constexpr int kSmallCap = 300;
// The analyser's archive: its tables load whole, past any cap.
constexpr int kAnalyserParameters = 30;
constexpr int kAnalyserTimes = 700;

const QString kCancelled =
    QStringLiteral("The change of grouping was cancelled; the table shows what it showed before.");

// Where the read waits for the user's Cancel.
enum class Hold {
    None,
    BeforeRows, // the window is up, no row read yet
    AfterRows,  // every row read, the read's own work after them not done
    AfterRead,  // the read done: a Cancel now comes too late
};

struct Watch
{
    Hold hold = Hold::None;
    QThread *ranOn = nullptr;
    QAtomicInt holding{0};
    int reads = 0;
};

void waitForCancel(QAtomicInteger<char> *cancel, Watch &watch)
{
    watch.holding.storeRelease(1);
    // The click comes from the window's thread; the wait is only a guard
    // against a test that never clicks.
    QElapsedTimer guard;
    guard.start();
    while (!cancel->loadAcquire() && guard.elapsed() < 60000)
        QThread::msleep(2);
    watch.holding.storeRelease(0);
}

class HeldRead : public AllRowsRead
{
public:
    HeldRead(const AllRowsRead &read, std::shared_ptr<Watch> watch)
        : AllRowsRead(read)
        , m_watch(std::move(watch))
    {
    }

    Outcome read(QAtomicInteger<char> *cancel) override
    {
        m_watch->ranOn = QThread::currentThread();
        const std::shared_ptr<Watch> watch = m_watch;
        if (watch->hold == Hold::BeforeRows)
            waitForCancel(cancel, *watch);
        if (watch->hold == Hold::AfterRows) {
            const std::function<void(AllRowsRead &)> before = afterRows;
            afterRows = [before, watch, cancel](AllRowsRead &rows) {
                if (before)
                    before(rows);
                waitForCancel(cancel, *watch);
            };
        }
        const Outcome outcome = AllRowsRead::read(cancel);
        if (watch->hold == Hold::AfterRead)
            waitForCancel(cancel, *watch);
        return outcome;
    }

private:
    std::shared_ptr<Watch> m_watch;
};

// What the test asks of a held model of either kind.
struct HeldAccess
{
    virtual ~HeldAccess() = default;
    virtual bool grouped() const = 0;
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
};

template <class Model>
class Held : public Model, public HeldAccess
{
public:
    using Model::Model;
    std::shared_ptr<AllRowsRead> beginGrouping(bool group) override
    {
        const std::shared_ptr<AllRowsRead> read = Model::beginGrouping(group);
        if (!read)
            return read;
        ++watch->reads;
        return std::make_shared<HeldRead>(*read, watch);
    }
    bool grouped() const override { return this->groupByDate; }
};

// Every row the model gives, fetched as a view scrolling to the end would.
QStringList allRows(QAbstractItemModel &m)
{
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            row << i.data(Qt::DisplayRole).toString() + QLatin1Char('/')
                       + i.data(Qt::ForegroundRole).value<QColor>().name();
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

using modeltexts::headers;

// The notices of the cap of one form among a model's console lines.
QStringList capNotices(const QSignalSpy &spy, bool grouped)
{
    const QString start = grouped ? QStringLiteral("The table grouped by date shows")
                                  : QStringLiteral("The table shows");
    QStringList out;
    for (const QList<QVariant> &args : spy)
        if (args.at(1).toInt() == 2 && args.at(0).toString().startsWith(start))
            out << args.at(0).toString();
    return out;
}

} // namespace

class TestTablePageGrouping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void servedRows_data();
    void servedRows();
    void cancelKeepsTheTable_data();
    void cancelKeepsTheTable();
    void failedReadKeepsTheTable();
    void groupedAfterLoadAllHoldsNoFlatRows();
    void scrolledRowsHoldLeanCells_data();
    void scrolledRowsHoldLeanCells();
    void loadAllNoticeCounts_data();
    void loadAllNoticeCounts();
    void importMeanwhile_data();
    void importMeanwhile();
    void laterRowsFailing();

private:
    // A fresh page over a fresh held model (an analyser's archive, or the
    // session of many instruments), shown; Load all clicked when asked, then
    // grouped by a click when asked.
    bool showPage(bool analyser, bool loadAll, bool grouped);
    bool clickGroup();
    // A model built in the form given, every row loaded when asked.
    std::unique_ptr<MyAbstractSqlModel> reference(bool analyser, bool loadAll, bool grouped);
    QPushButton *button(const char *name) const { return m_page->findChild<QPushButton *>(QLatin1String(name)); }
    QTableView *view() const { return m_page->findChild<QTableView *>(QStringLiteral("tableView")); }

    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    QSqlDatabase m_analyser;
    QSqlDatabase m_odd; // flags of every kind, several values at a time
    FiltersCfg m_filter;
    MyAbstractSqlModel *m_model = nullptr;
    HeldAccess *m_held = nullptr;
    int m_cap = kCap;
    std::unique_ptr<TableViewPage> m_page;
};

void TestTablePageGrouping::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();
    m_db = testdb::open(QStringLiteral("many"), m_dir.filePath(QStringLiteral("many.qdb")), testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeInstruments(m_db, kInstruments, kParameters, kTimes, &error), qPrintable(error));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT MIN(id) + 2 FROM Parameters")) && q.next());
    const int twice = q.value(0).toInt();
    QCOMPARE(testdb::exec(m_db, {QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) "
                                                "SELECT idParameters, value + 0.5, flag, dateTime FROM Data "
                                                "WHERE idParameters = %1 ORDER BY dateTime LIMIT %2")
                                     .arg(twice)
                                     .arg(kTwiceTimes)}),
             QStringList());
    // Every instrument ticked, the period from the first value to the last:
    // the session the data filter's Accept makes.
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id")));
    while (q.next())
        m_filter.selectedParamId << q.value(0).toInt();
    QCOMPARE(m_filter.selectedParamId.size(), kInstruments * kParameters);
    QVERIFY(q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data")) && q.next());
    m_filter.startDateTime = q.value(0).toLongLong();
    m_filter.endDateTime = q.value(1).toLongLong();

    // Two instruments whose flags are of every kind a column may hold, and
    // parameters holding several values at one time.
    m_odd = testdb::open(QStringLiteral("odd"), m_dir.filePath(QStringLiteral("odd.qdb")), testdb::Sync::Scratch);
    QVERIFY2(NarrowFixture::writeInstruments(m_odd, 2, 3, kTimes, &error), qPrintable(error));
    QCOMPARE(testdb::exec(m_odd, {QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) "
                                                 "SELECT idParameters, value + 0.5, (dateTime / 1000) % 3, dateTime "
                                                 "FROM Data WHERE idParameters IN (1, 2) AND (dateTime / 1000) % 7 < 3"),
                                  QStringLiteral("UPDATE Data SET flag = NULL WHERE id % 11 = 0"),
                                  QStringLiteral("UPDATE Data SET flag = 1.5 WHERE id % 13 = 0"),
                                  QStringLiteral("UPDATE Data SET flag = 2.5 WHERE id % 17 = 0"),
                                  QStringLiteral("UPDATE Data SET flag = 300 WHERE id % 19 = 0")}),
             QStringList());

    // An analyser's archive: its values read through its view by name.
    m_analyser = testdb::open(QStringLiteral("analyser"), m_dir.filePath(QStringLiteral("analyser.sqlite")),
                              testdb::Sync::Scratch);
    QVERIFY2(ZelCFixture::createSchema(m_analyser, &error), qPrintable(error));
    for (int p = 1; p <= kAnalyserParameters; ++p)
        QVERIFY2(ZelCFixture::addParameter(m_analyser, p, QStringLiteral("A%1").arg(p), QStringLiteral("V"), &error),
                 qPrintable(error));
    QCOMPARE(testdb::exec(m_analyser, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                      "WHERE i + 1 < %1) INSERT INTO Data (idParameters, dateTime, "
                                                      "value, flag) SELECT i % %2 + 1, %3 + (i / %2) * 200 + 7, "
                                                      "(i % 1009) / 10.0, CASE i % 53 WHEN 0 THEN 1 ELSE 0 END "
                                                      "FROM n")
                                           .arg(kAnalyserParameters * kAnalyserTimes)
                                           .arg(kAnalyserParameters)
                                           .arg(NarrowFixture::T0)}),
             QStringList());
}

void TestTablePageGrouping::cleanup()
{
    m_page.reset();
    g_framework->tableModel = nullptr;
    delete m_model;
    m_model = nullptr;
    m_held = nullptr;
    m_cap = kCap;
    endPoolThreads();
}

std::unique_ptr<MyAbstractSqlModel> TestTablePageGrouping::reference(bool analyser, bool loadAll, bool grouped)
{
    std::unique_ptr<MyAbstractSqlModel> m;
    if (analyser)
        m.reset(new ZelCTableModel(m_analyser));
    else
        m.reset(new TempDatabaseTableModel(m_db, m_filter));
    m->setFetchLimit(m_cap);
    if (grouped)
        m->setGroupByDate(true);
    if (loadAll)
        m->setLoadAllData(true);
    while (m->isFillingInBackground())
        QCoreApplication::processEvents();
    return m;
}

bool TestTablePageGrouping::showPage(bool analyser, bool loadAll, bool grouped)
{
    if (analyser) {
        auto *m = new Held<ZelCTableModel>(m_analyser);
        m_model = m;
        m_held = m;
    } else {
        auto *m = new Held<TempDatabaseTableModel>(m_db, m_filter);
        m_model = m;
        m_held = m;
    }
    m_model->setFetchLimit(m_cap);
    g_framework->tableModel = m_model;
    m_page.reset(new TableViewPage());
    m_page->resize(900, 600);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return false;
    if (loadAll) {
        button("loadAllData")->click();
        if (m_model->canFetchMore(QModelIndex()))
            return false;
        endPoolThreads();
    }
    if (grouped) {
        if (!clickGroup() || !m_held->grouped())
            return false;
        endPoolThreads();
    }
    m_held->watch->ranOn = nullptr;
    m_held->watch->reads = 0;
    // Time passes between the user's steps.
    QTest::qWait(20);
    return true;
}

bool TestTablePageGrouping::clickGroup()
{
    // The click runs the task window's own loop until the read is done.
    QTest::mouseClick(button("groupButton"), Qt::LeftButton);
    settle();
    return true;
}

void TestTablePageGrouping::servedRows_data()
{
    QTest::addColumn<bool>("analyser");
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<bool>("group"); // to grouped, or back to flat
    QTest::addColumn<int>("cap");
    for (bool analyser : {false, true}) {
        const QString kind = analyser ? QStringLiteral("analyser: ") : QStringLiteral("ten instruments: ");
        QTest::newRow(qPrintable(kind + QStringLiteral("group"))) << analyser << false << true << kCap;
        QTest::newRow(qPrintable(kind + QStringLiteral("ungroup"))) << analyser << false << false << kCap;
        QTest::newRow(qPrintable(kind + QStringLiteral("group after Load all"))) << analyser << true << true << kCap;
        QTest::newRow(qPrintable(kind + QStringLiteral("ungroup after Load all")))
            << analyser << true << false << kCap;
    }
    // The grouped rows past the cap too: the notice counts them on the worker.
    QTest::newRow("ten instruments: group after Load all, past the cap") << false << true << true << kSmallCap;
}

void TestTablePageGrouping::servedRows()
{
    QFETCH(bool, analyser);
    QFETCH(bool, loadAll);
    QFETCH(bool, group);
    QFETCH(int, cap);
    m_cap = cap;
    QVERIFY(showPage(analyser, loadAll, !group));
    QSignalSpy console(m_model, SIGNAL(consoleMessage(QString, int)));
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);

    QVERIFY(clickGroup());
    QCOMPARE(m_held->watch->reads, 1);
    QVERIFY(m_held->watch->ranOn);
    QVERIFY(m_held->watch->ranOn != QCoreApplication::instance()->thread());
    // One reset hands the rows over.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m_held->grouped(), group);
    QCOMPARE(button("groupButton")->text().trimmed(), group ? QStringLiteral("Disable grouping")
                                                            : QStringLiteral("Group by date"));
    QCOMPARE(consolespy::count(console, kCancelled, 2), 0);

    // Without Load all only what a reload fetches at once came; the rest is
    // read on as the view asks.
    const int shownAtOnce = m_model->rowCount();
    QVERIFY(m_model->canFetchMore(QModelIndex()) != loadAll);

    // The columns fit the rows the toolkit looks at, as it sizes them: the
    // rows in view after Load all (the header follows them), else the first
    // thousand, over the turns after the click.
    QVERIFY(!rowsinview::rows(view()).isEmpty());
    QTRY_VERIFY(!qobject_cast<ContentsTableView *>(view())->isFitting());
    QCOMPARE(rowsinview::widths(view()), fittedwidths::expected(view()));

    endPoolThreads();
    QTest::qWait(20);
    const std::unique_ptr<MyAbstractSqlModel> fresh = reference(analyser, loadAll, group);
    QCOMPARE(shownAtOnce, fresh->rowCount());
    if (!loadAll)
        QCOMPARE(shownAtOnce, 256);
    QCOMPARE(headers(*m_model), headers(*fresh));
    QCOMPARE(m_model->getColumnNames(), fresh->getColumnNames());
    QCOMPARE(m_model->getColumnsVisibilityList(), fresh->getColumnsVisibilityList());
    const QStringList rows = allRows(*m_model);
    QVERIFY(rows.size() > 256);
    QCOMPARE(rows, allRows(*fresh));
    if (loadAll && !analyser && (!group || cap < kTimes)) {
        // The cap's notice, counted on the worker, as a load here tells it.
        std::unique_ptr<TempDatabaseTableModel> loaded(new TempDatabaseTableModel(m_db, m_filter));
        loaded->setFetchLimit(cap);
        if (group)
            loaded->setGroupByDate(true);
        QSignalSpy loadedConsole(loaded.get(), SIGNAL(consoleMessage(QString, int)));
        loaded->setLoadAllData(true);
        // A load on the window's thread tells it once its counts on the
        // pool end.
        consolespy::waitForIcon(loaded.get(), loadedConsole, 2);
        QCOMPARE(capNotices(console, group), capNotices(loadedConsole, group));
        QCOMPARE(capNotices(console, group).size(), 1);
    }
}

void TestTablePageGrouping::cancelKeepsTheTable_data()
{
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("hold");
    QTest::addColumn<bool>("cancelled");
    const QList<bool> both{false, true};
    for (bool loadAll : both) {
        for (bool group : both) {
            const QString name = QStringLiteral("%1%2").arg(group ? QStringLiteral("group") : QStringLiteral("ungroup"),
                                                           loadAll ? QStringLiteral(" after Load all") : QString());
            QTest::newRow(qPrintable(name + QStringLiteral(", Cancel at once")))
                << loadAll << group << int(Hold::BeforeRows) << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", Cancel after the rows")))
                << loadAll << group << int(Hold::AfterRows) << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", Cancel after the read")))
                << loadAll << group << int(Hold::AfterRead) << false;
        }
    }
}

void TestTablePageGrouping::cancelKeepsTheTable()
{
    QFETCH(bool, loadAll);
    QFETCH(bool, group);
    QFETCH(int, hold);
    QFETCH(bool, cancelled);
    QVERIFY(showPage(false, loadAll, !group));
    const QStringList rowsBefore = [this]() {
        QStringList out;
        for (int r = 0; r < m_model->rowCount(); r += 97)
            for (int c = 0; c < m_model->columnCount(); c += 7)
                out << m_model->index(r, c).data().toString();
        return out;
    }();
    const int countBefore = m_model->rowCount();
    const QStringList headersBefore = headers(*m_model);
    const QStringList namesBefore = m_model->getColumnNames();
    const QString buttonBefore = button("groupButton")->text();
    QSignalSpy console(m_model, SIGNAL(consoleMessage(QString, int)));
    consolespy::Lines told(g_framework);

    m_held->watch->hold = Hold(hold);
    longwork::Probe probe(m_page.get());
    probe.clickAt({QStringLiteral("Loading..."), 0, 0, longwork::Moment::Cancel});
    const std::shared_ptr<Watch> watch = m_held->watch;
    probe.clickWhen([watch]() { return watch->holding.loadAcquire() != 0; });
    probe.start();
    QTest::mouseClick(button("groupButton"), Qt::LeftButton);
    probe.stop();
    settle();

    const QStringList lines = told.take();
    QVERIFY(probe.clicked());
    QVERIFY(probe.cancelPressedWhileRunning());
    QVERIFY(m_held->watch->ranOn != QCoreApplication::instance()->thread());
    if (cancelled) {
        QVERIFY(lines.contains(kCancelled));
        QCOMPARE(m_held->grouped(), !group);
        QCOMPARE(button("groupButton")->text(), buttonBefore);
        QCOMPARE(m_model->rowCount(), countBefore);
        QCOMPARE(headers(*m_model), headersBefore);
        QCOMPARE(m_model->getColumnNames(), namesBefore);
        QStringList rowsAfter;
        for (int r = 0; r < m_model->rowCount(); r += 97)
            for (int c = 0; c < m_model->columnCount(); c += 7)
                rowsAfter << m_model->index(r, c).data().toString();
        QCOMPARE(rowsAfter, rowsBefore);
    } else {
        // The rows were read whole: the table changed, and nothing says it
        // was cancelled.
        QVERIFY(!lines.contains(kCancelled));
        QCOMPARE(m_held->grouped(), group);
        QVERIFY(button("groupButton")->text() != buttonBefore);
        endPoolThreads();
        QCOMPARE(allRows(*m_model), allRows(*reference(false, loadAll, group)));
    }
    // The page tells it, once; the model tells nothing of it.
    QCOMPARE(lines.count(kCancelled), cancelled ? 1 : 0);
    QCOMPARE(consolespy::count(console, kCancelled, 2), 0);
}

void TestTablePageGrouping::failedReadKeepsTheTable()
{
    // A table whose statement cannot be read once the window is up: its
    // parameters' table gone under it. Told once; the table stays.
    QVERIFY(showPage(false, false, false));
    const int countBefore = m_model->rowCount();
    const QStringList headersBefore = headers(*m_model);
    QSignalSpy console(m_model, SIGNAL(consoleMessage(QString, int)));
    QCOMPARE(testdb::exec(m_db, {QStringLiteral("ALTER TABLE Data RENAME TO DataAway")}), QStringList());
    QVERIFY(clickGroup());
    QCOMPARE(testdb::exec(m_db, {QStringLiteral("ALTER TABLE DataAway RENAME TO Data")}), QStringList());
    int errors = 0;
    for (const QList<QVariant> &args : console)
        errors += args.at(1).toInt() == 3 ? 1 : 0;
    QCOMPARE(errors, 1);
    QVERIFY(!m_held->grouped());
    QCOMPARE(button("groupButton")->text().trimmed(), QStringLiteral("Group by date"));
    QCOMPARE(m_model->rowCount(), countBefore);
    QCOMPARE(headers(*m_model), headersBefore);
}

// What the process holds once rows given up are freed.
static PackedRows::Footprint heldOnceFreed()
{
    settle();
    endPoolThreads();
    PackedRows::freeingPool()->waitForDone();
    return PackedRows::heldInProcess();
}

// Grouped after Load all, the table holds its grouped rows and nothing of
// the flat ones: each value in 9 bytes and each flag in 2, by the holder's
// own count.
void TestTablePageGrouping::groupedAfterLoadAllHoldsNoFlatRows()
{
    QVERIFY(showPage(false, true, false));
    const PackedRows::Footprint flat = heldOnceFreed();
    QVERIFY(flat.rows >= m_model->rowCount());
    QCOMPARE(flat.cellBytes, flat.rows * (5 * 9 + 2));

    QVERIFY(clickGroup());
    QVERIFY(m_held->grouped());
    const PackedRows::Footprint grouped = heldOnceFreed();
    QCOMPARE(grouped.rows, qint64(m_model->rowCount()));
    QCOMPARE(grouped.cells, grouped.rows * m_model->columnCount());
    QCOMPARE(grouped.cellBytes, grouped.rows * (9 + kInstruments * kParameters * (9 + 2)));
    QCOMPARE(grouped.asideCells, qint64(0));
    QCOMPARE(grouped.otherValues, qint64(0));
    // Each time's text once, one byte a character, however many rows it
    // stands on.
    QCOMPARE(grouped.textBytes, qint64(kTimes) * 19);
}

void TestTablePageGrouping::scrolledRowsHoldLeanCells_data()
{
    QTest::addColumn<bool>("group");
    QTest::newRow("grouped") << true;
    QTest::newRow("back to flat") << false;
}

// Without Load all a change of grouping hands over the first screen and the
// rows after its last key are read as the view scrolls: those are held in
// the form's own cells too, each value in 9 bytes and each flag in 2.
void TestTablePageGrouping::scrolledRowsHoldLeanCells()
{
    QFETCH(bool, group);
    QVERIFY(showPage(false, false, !group));
    QVERIFY(clickGroup());
    QCOMPARE(m_held->grouped(), group);
    QCOMPARE(m_model->rowCount(), 256);
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    QVERIFY(m_model->rowCount() > 256);
    const PackedRows::Footprint held = heldOnceFreed();
    QVERIFY(held.rows >= m_model->rowCount());
    const qint64 rowBytes = group ? 9 + kInstruments * kParameters * (9 + 2) : 5 * 9 + 2;
    QCOMPARE(held.cellBytes, held.rows * rowBytes);
    QCOMPARE(held.asideCells, qint64(0));
    QCOMPARE(held.otherValues, qint64(0));
}

void TestTablePageGrouping::loadAllNoticeCounts_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("cap");
    QTest::addColumn<bool>("textFlag"); // a flag SQLite's sum() reads
    QTest::newRow("every instrument") << QStringLiteral("many") << kSmallCap << false;
    QTest::newRow("one instrument of ten") << QStringLiteral("one") << kSmallCap << false;
    QTest::newRow("one instrument, past more rows than the cap") << QStringLiteral("one") << 4000 << false;
    QTest::newRow("flags of every kind") << QStringLiteral("odd") << kSmallCap << false;
    QTest::newRow("flags of every kind, one instrument") << QStringLiteral("odd one") << kSmallCap << false;
    QTest::newRow("a text flag") << QStringLiteral("odd one") << kSmallCap << true;
}

// Load all of a table the cap cuts counts its rows and the rows grouping
// by date would make for the notice as a load on the window's thread counts
// them (a read of each), in its own pass where its rows are the grouped
// rows' values; a flag it cannot read as SQLite does leaves the count to a
// read of the grouped rows, with the same notice.
void TestTablePageGrouping::loadAllNoticeCounts()
{
    QFETCH(QString, session);
    QFETCH(int, cap);
    QFETCH(bool, textFlag);
    const bool odd = session.startsWith(QLatin1String("odd"));
    QSqlDatabase db = odd ? m_odd : m_db;
    // A value of the instrument's, past the first rows.
    const QString textFlagged = QStringLiteral("(SELECT id FROM Data WHERE idParameters = 2 ORDER BY dateTime, id "
                                               "LIMIT 1 OFFSET 37)");
    if (textFlag)
        QCOMPARE(testdb::exec(db, {QStringLiteral("UPDATE Data SET flag = '2a' WHERE id = ") + textFlagged}),
                 QStringList());
    FiltersCfg filter = m_filter;
    if (session.endsWith(QLatin1String("one")) || odd) {
        filter.selectedParamId.clear();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT id FROM Parameters WHERE idDevices = 1 OR %1 ORDER BY id")
                           .arg(session == QLatin1String("odd") ? 1 : 0)));
        while (q.next())
            filter.selectedParamId << q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data")) && q.next());
        filter.startDateTime = q.value(0).toLongLong();
        filter.endDateTime = q.value(1).toLongLong();
    }

    struct Watched : TempDatabaseTableModel
    {
        using TempDatabaseTableModel::TempDatabaseTableModel;
        std::shared_ptr<AllRowsRead> beginLoadAll() override
        {
            read = TempDatabaseTableModel::beginLoadAll();
            return read;
        }
        std::shared_ptr<AllRowsRead> read;
    };
    auto *watched = new Watched(db, filter);
    m_model = watched;
    m_model->setFetchLimit(cap);
    g_framework->tableModel = m_model;
    m_page.reset(new TableViewPage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QSignalSpy console(m_model, SIGNAL(consoleMessage(QString, int)));
    button("loadAllData")->click();
    settle();
    QVERIFY(watched->read);
    QCOMPARE(watched->read->outcome(), AllRowsRead::Outcome::Read);

    TempDatabaseTableModel loaded(db, filter);
    loaded.setFetchLimit(cap);
    QSignalSpy loadedConsole(&loaded, SIGNAL(consoleMessage(QString, int)));
    loaded.setLoadAllData(true);
    consolespy::waitForIcon(&loaded, loadedConsole, 2);
    const QStringList notice = capNotices(loadedConsole, false);
    QCOMPARE(notice.size(), 1);
    QCOMPARE(capNotices(console, false), notice);
    QCOMPARE(m_model->rowCount(), loaded.rowCount());
    // Counted on the way, or left to a read of the grouped rows.
    QCOMPARE(watched->read->countedRows() >= 0, !textFlag);
    QCOMPARE(watched->read->countedGrouped() >= 0, !textFlag);
    if (textFlag)
        QCOMPARE(testdb::exec(db, {QStringLiteral("UPDATE Data SET flag = 2 WHERE id = ") + textFlagged}),
                 QStringList());
}

void TestTablePageGrouping::importMeanwhile_data()
{
    QTest::addColumn<bool>("analyser");
    QTest::addColumn<bool>("group"); // to grouped, or back to flat
    QTest::addColumn<int>("times");  // the first times the first screen shows whole
    QTest::newRow("ten instruments: group") << false << true << 10;
    QTest::newRow("ten instruments: ungroup") << false << false << 1;
    QTest::newRow("analyser: group") << true << true << 10;
    QTest::newRow("analyser: ungroup") << true << false << 5;
}

// The first screen read on the worker and handed over, then another
// connection adds ten values at the first times shown (a second file of the
// instrument imported while the table is shown): scrolled to the end, the
// table shows every row the store held when the read began, once; the added
// values come with the next change of grouping.
void TestTablePageGrouping::importMeanwhile()
{
    QFETCH(bool, analyser);
    QFETCH(bool, group);
    QFETCH(int, times);
    const QString file = m_dir.filePath(analyser ? QStringLiteral("analyser.sqlite") : QStringLiteral("many.qdb"));
    QSqlDatabase writer = testdb::open(QStringLiteral("writer"), file, testdb::Sync::Scratch);
    qint64 lastId = 0;
    {
        QSqlQuery q(writer);
        QVERIFY(q.exec(QStringLiteral("SELECT MAX(id) FROM Data")) && q.next());
        lastId = q.value(0).toLongLong();
    }
    const QStringList before = allRows(*reference(analyser, false, group));
    QVERIFY(showPage(analyser, false, !group));

    QVERIFY(clickGroup());
    QCOMPARE(m_held->grouped(), group);
    QCOMPARE(m_model->rowCount(), 256);
    const QString add =
        QStringLiteral("WITH t AS (SELECT DISTINCT dateTime FROM Data ORDER BY dateTime LIMIT %1), "
                       "n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                       "INSERT INTO Data (idParameters, dateTime, value, flag) SELECT (SELECT MIN(id) FROM Parameters), "
                       "dateTime, 9000.5 + i, 0 FROM n, (SELECT dateTime, (SELECT COUNT(*) FROM t AS u "
                       "WHERE u.dateTime < t.dateTime) AS k FROM t) WHERE k = i % %1 ORDER BY i")
            .arg(times);
    QCOMPARE(testdb::exec(writer, {add}), QStringList());
    const QStringList shown = allRows(*m_model);
    const QStringList after = allRows(*reference(analyser, false, group));
    QCOMPARE(testdb::exec(writer, {QStringLiteral("DELETE FROM Data WHERE id > %1").arg(lastId)}), QStringList());
    QCOMPARE(shown.size(), before.size());
    QCOMPARE(shown, before);
    QVERIFY(after != before);

    // The next change and back: the added values are there, once.
    QCOMPARE(testdb::exec(writer, {add}), QStringList());
    QVERIFY(clickGroup());
    QVERIFY(clickGroup());
    const QStringList reloaded = allRows(*m_model);
    QCOMPARE(testdb::exec(writer, {QStringLiteral("DELETE FROM Data WHERE id > %1").arg(lastId)}), QStringList());
    QCOMPARE(m_held->grouped(), group);
    QCOMPARE(reloaded, after);
    writer = QSqlDatabase();
    Connections::remove(QStringLiteral("writer"));
}

void TestTablePageGrouping::laterRowsFailing()
{
    // The rows after the first screen are read when the view asks for them:
    // a statement that fails then is told once, as a failed read is; the
    // rows shown stay.
    QVERIFY(showPage(false, false, false));
    QVERIFY(clickGroup());
    QVERIFY(m_held->grouped());
    const int shown = m_model->rowCount();
    QSignalSpy console(m_model, SIGNAL(consoleMessage(QString, int)));
    QCOMPARE(testdb::exec(m_db, {QStringLiteral("ALTER TABLE Data RENAME TO DataAway")}), QStringList());
    for (int i = 0; i < 3 && m_model->canFetchMore(QModelIndex()); ++i)
        m_model->fetchMore(QModelIndex());
    QCOMPARE(testdb::exec(m_db, {QStringLiteral("ALTER TABLE DataAway RENAME TO Data")}), QStringList());
    QStringList errors;
    for (const QList<QVariant> &args : console)
        if (args.at(1).toInt() == 3)
            errors << args.at(0).toString();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("Data")), qPrintable(errors.first()));
    QCOMPARE(m_model->rowCount(), shown);
    QVERIFY(!m_model->canFetchMore(QModelIndex()));
}

QUORLOG_TEST_MAIN(TestTablePageGrouping)
#include "tst_tablepagegrouping.moc"
