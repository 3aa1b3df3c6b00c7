// The table page over the models of the sessions users meet most: a
// recorder's filtered selection of the application database (one wide row
// per time point, a column per channel) and a meter's (one narrow row per
// value), flat and grouped by date. The columns of a new page keep their
// widths. Load all reads the rows on the pool while the window's thread
// serves the window (shown, with Cancel) and the table, which keeps its rows
// until the read is done; the rows then come in one reset, as the load on
// the window's thread gave them (cells, flags, order, the console's lines).
// A Cancel leaves the table as it was and says so; a read that fails says
// why and leaves the table too. A recorder table's change of grouping (or
// of order) reads the same way, Load all in force or not; changed directly,
// with every row loaded, it brings the first screen at once and the other
// rows between events.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/ModelTexts.h"
#include "support/MoxBCsvWriter.h"
#include "support/RecorderTableFixture.h"
#include "support/RowsInView.h"
#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/FittedWidths.h"
#include "tables/WideGroupedRows.h"
#include "tables/NarrowFixture.h"
#include "tables/MoxAtable.h"
#include "tables/MoxBTableModel.h"
#include "tables/MyAbstractSqlModelMoxA.h"
#include "tables/MyAbstractSqlModelMoxB.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/moxbcsvtable.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QCursor>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

constexpr int kRecorderRows = 3000;
constexpr int kMeterParameters = 4;
constexpr int kMeterValues = 12000;
// Below the meter's rows flat, above them grouped.
constexpr int kMeterCap = 5000;
const QString kInstrument = QStringLiteral("Rec A");
const QDateTime kStart(QDate(2024, 3, 30), QTime(22, 0), Qt::UTC);

QPushButton *button(TableViewPage &page, const char *name)
{
    return page.findChild<QPushButton *>(QLatin1String(name));
}

QTableView *view(TableViewPage &page)
{
    return page.findChild<QTableView *>(QStringLiteral("tableView"));
}

// The page's fit of its columns goes on over the turns of the event loop.
bool fitting(TableViewPage &page)
{
    return page.findChild<ContentsTableView *>(QStringLiteral("tableView"))->isFitting();
}

QProgressDialog *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            if (d->isVisible())
                return d;
    return nullptr;
}

// How a read waits before it reads.
enum class Hold {
    None,
    UntilServed,    // until the window's thread has served the window meanwhile
    UntilCancelled, // until the Cancel has reached it
};

// The model's read, watched: where it ran, and held until the window's
// thread shows what it does meanwhile.
class WatchedRead : public AllRowsRead
{
public:
    struct Watch
    {
        Hold hold = Hold::None;
        QThread *ranOn = nullptr;
        QAtomicInt reading{0};
        QAtomicInt served{0};
    };

    WatchedRead(const AllRowsRead &read, std::shared_ptr<Watch> watch)
        : AllRowsRead(read)
        , m_watch(std::move(watch))
    {
    }

    Outcome read(QAtomicInteger<char> *cancel) override
    {
        hold(*m_watch, cancel);
        const Outcome outcome = AllRowsRead::read(cancel);
        m_watch->reading.storeRelease(0);
        return outcome;
    }

    // Notes where the read runs and waits as the watch says.
    static void hold(Watch &watch, QAtomicInteger<char> *cancel)
    {
        watch.ranOn = QThread::currentThread();
        watch.reading.storeRelease(1);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (watch.hold == Hold::UntilServed && watch.served.loadAcquire())
                break;
            if (watch.hold == Hold::UntilCancelled && cancel->loadAcquire())
                break;
            if (watch.hold == Hold::None)
                break;
            QThread::msleep(2);
        }
    }

private:
    // Shared: a read may outlive its model (the session closed meanwhile).
    std::shared_ptr<Watch> m_watch;
};

template <class Model>
class WatchedGrouping : public Model
{
public:
    using Model::Model;
    std::shared_ptr<AllRowsRead> beginGrouping(bool group) override
    {
        // A recorder table's change of grouping read, watched the same way.
        const std::shared_ptr<AllRowsRead> read = Model::beginGrouping(group);
        return read ? std::make_shared<WatchedRead>(*read, watch) : read;
    }
    std::shared_ptr<WatchedRead::Watch> watch = std::make_shared<WatchedRead::Watch>();
};

template <class Model>
class Watched : public Model
{
public:
    using Model::Model;
    std::shared_ptr<AllRowsRead> beginLoadAll() override
    {
        const std::shared_ptr<AllRowsRead> read = Model::beginLoadAll();
        return read ? std::make_shared<WatchedRead>(*read, watch) : read;
    }
    std::shared_ptr<WatchedRead::Watch> watch = std::make_shared<WatchedRead::Watch>();
};

// The grouping's reload, run at once instead of after its window's ticks.
template <class Model>
class Regroupable : public Model
{
public:
    using Model::Model;
    void regroupAtOnce(bool group)
    {
        this->groupByDate = group;
        this->reloadForGrouping();
    }
};

// A recorder table's rows still being fetched after a change of grouping.
bool filling(MyAbstractTableModel *m)
{
    if (auto *moxb = dynamic_cast<MyAbstractSqlModelMoxB *>(m))
        return moxb->isFillingInBackground();
    if (auto *moxa = dynamic_cast<MyAbstractSqlModelMoxA *>(m))
        return moxa->isFillingInBackground();
    return false;
}

WatchedRead::Watch *watchOf(MyAbstractTableModel *m)
{
    if (auto *w = dynamic_cast<Watched<TempDatabaseTableModelMoxB> *>(m))
        return w->watch.get();
    if (auto *w = dynamic_cast<Watched<TempDatabaseTableModel> *>(m))
        return w->watch.get();
    return nullptr;
}

// Every cell of the model as the view shows it: text, colour, font.
QStringList cells(const QAbstractItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            row << i.data(Qt::DisplayRole).toString() + QLatin1Char('/')
                       + i.data(Qt::ForegroundRole).value<QColor>().name() + QLatin1Char('/')
                       + i.data(Qt::FontRole).value<QFont>().toString();
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

using modeltexts::headers;

// What a model told before anyone listened (its first query's time) goes
// out now, so that what is listened to next comes from what follows.
void deliverPending(QObject *model)
{
    QSignalSpy early(model, SIGNAL(consoleMessage(QString, int)));
    QCoreApplication::processEvents();
}

// Console lines without the times they tell.
QStringList lines(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString().replace(QRegularExpression(QStringLiteral("\\d+ ms")), QStringLiteral("N ms"))
                   + QStringLiteral(" (%1)").arg(args.at(1).toInt());
    return out;
}

QList<int> widths(const QTableView *v)
{
    QList<int> out;
    for (int c = 0; c < v->horizontalHeader()->count(); ++c)
        out << v->horizontalHeader()->sectionSize(c);
    return out;
}

} // namespace

class TestTablePageLoadAll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstBuildWidths_data();
    void firstBuildWidths();
    void loadAllAsBefore_data();
    void loadAllAsBefore();
    void cancelKeepsTheTable_data();
    void cancelKeepsTheTable();
    void failedReadKeepsTheTable_data();
    void failedReadKeepsTheTable();
    void fileTablesAsBefore_data();
    void fileTablesAsBefore();
    void groupOnWorker_data();
    void groupOnWorker();
    void loadAllFollowsRowsInView();
    void cancelLineInPolish();
    void sessionGoneWhileReading();

private:
    // MeterShare: one instrument of four in the narrow table (and a chosen
    // parameter whose record is gone, whose values the table never shows).
    enum Kind { Recorder, Meter, MeterShare };
    std::unique_ptr<MyAbstractTableModel> makeModel(Kind kind);
    // The model the page shows: watched, the meter's with a fetch cap below
    // its rows.
    std::unique_ptr<MyAbstractTableModel> makeWatched(Kind kind);
    static void kinds();
    void addRows();
    // Groups the page by date and waits for the model's reload.
    bool group(TableViewPage &page);
    // A recorder file's table (a MoxB or MoxA CSV file, a MoxB data
    // archive) of 2500 rows.
    QSqlDatabase fileTable(const QString &table, const QString &name);
    static MyAbstractTableModel *makeFileModel(const QString &table, QSqlDatabase db);

    QTemporaryDir m_dir;
    QSqlDatabase m_recorder;
    QSqlDatabase m_meter;
    QSqlDatabase m_share;
    FiltersCfg m_recorderFilter;
    FiltersCfg m_meterFilter;
    FiltersCfg m_shareFilter;
    std::unique_ptr<MyAbstractTableModel> m_model;
};

void TestTablePageLoadAll::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();

    // The recorder: 60 channels of one instrument (values, their minima and
    // maxima, flags), a row every half second, every other row empty as the
    // recorder writes its analog and totalizer rows. Cells of odd widths sit
    // among the first rows and past them.
    m_recorder = testdb::createSchemaDatabase(QStringLiteral("rec"), m_dir.filePath(QStringLiteral("rec.qdb")));
    const QStringList titles = moxbcsv::channelTitles();
    QStringList statements{QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, '%1', %2)")
                               .arg(kInstrument)
                               .arg(int(MoxB))};
    QStringList columns;
    for (int i = 0; i < titles.size(); ++i) {
        statements << QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (%1, 1, '%2', '')")
                          .arg(i + 1)
                          .arg(titles.at(i));
        columns << QStringLiteral("%1 (%2)").arg(titles.at(i), kInstrument);
        m_recorderFilter.selectedParamId << i + 1;
    }
    QCOMPARE(testdb::exec(m_recorder, statements), QStringList());
    QVector<rectable::Row> rows;
    for (int n = 1; n <= kRecorderRows; ++n) {
        const QDateTime t = kStart.addMSecs(qint64(n - 1) * 500);
        rectable::Row row{n, t.date().toString(Qt::ISODate), t.time().toString(QStringLiteral("HH:mm:ss.zzz")), {}};
        for (int c = 0; c < titles.size(); ++c) {
            const bool flag = titles.at(c).endsWith(QLatin1String("flag"));
            QVariant cell;
            if ((n % 2 == 1) == (c < 36))
                cell = flag ? QString::number(n % 7 == 0 ? 2 : n % 5 == 0 ? 1 : 0)
                            : QString::number(280.0 + c + (n % 97) * 0.013, 'f', 3);
            if (n == 700 && c == 4)
                cell = QStringLiteral("AVAWAY To Ty 1111 WWWW wide among the first rows");
            if (n == 2500 && c == 7)
                cell = QStringLiteral("a long text far past the first thousand rows, wider than any header");
            row.cells << cell;
        }
        rows << row;
    }
    QVERIFY(rectable::write(m_recorder, QStringLiteral("DataMoxB"), columns, rows));
    m_recorderFilter.startDateTime = kStart.toMSecsSinceEpoch();
    m_recorderFilter.endDateTime = kStart.addMSecs(qint64(kRecorderRows) * 500).toMSecsSinceEpoch();

    // The meter: a few parameters in the narrow table.
    m_meter = testdb::open(QStringLiteral("meter"), m_dir.filePath(QStringLiteral("meter.qdb")), testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeLarge(m_meter, kMeterValues, kMeterParameters, &error), qPrintable(error));
    QSqlQuery q(m_meter);
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id")));
    while (q.next())
        m_meterFilter.selectedParamId << q.value(0).toInt();
    QVERIFY(q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data")) && q.next());
    m_meterFilter.startDateTime = q.value(0).toLongLong();
    m_meterFilter.endDateTime = q.value(1).toLongLong();

    m_share = testdb::open(QStringLiteral("share"), m_dir.filePath(QStringLiteral("share.qdb")), testdb::Sync::Scratch);
    QVERIFY2(NarrowFixture::writeInstruments(m_share, 4, kMeterParameters, kMeterValues / kMeterParameters, &error),
             qPrintable(error));
    QCOMPARE(testdb::exec(m_share, {QStringLiteral("PRAGMA foreign_keys = OFF"),
                                    QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) "
                                                   "SELECT 99, value, flag, dateTime FROM Data WHERE idParameters = 5")}),
             QStringList());
    m_shareFilter.selectedParamId = {5, 6, 7, 8, 99};
    m_shareFilter.startDateTime = NarrowFixture::T0;
    m_shareFilter.endDateTime = NarrowFixture::T0 + qint64(kMeterValues) * 1000;
}

void TestTablePageLoadAll::cleanup()
{
    g_framework->tableModel = nullptr;
    m_model.reset();
}

std::unique_ptr<MyAbstractTableModel> TestTablePageLoadAll::makeModel(Kind kind)
{
    std::unique_ptr<MyAbstractTableModel> m;
    if (kind == Recorder)
        m.reset(new TempDatabaseTableModelMoxB(m_recorder, m_recorderFilter));
    else if (kind == Meter)
        m.reset(new TempDatabaseTableModel(m_meter, m_meterFilter));
    else
        m.reset(new TempDatabaseTableModel(m_share, m_shareFilter));
    return m;
}

std::unique_ptr<MyAbstractTableModel> TestTablePageLoadAll::makeWatched(Kind kind)
{
    if (kind == Recorder)
        return std::unique_ptr<MyAbstractTableModel>(new Watched<TempDatabaseTableModelMoxB>(m_recorder, m_recorderFilter));
    auto *m = kind == Meter ? new Watched<TempDatabaseTableModel>(m_meter, m_meterFilter)
                            : new Watched<TempDatabaseTableModel>(m_share, m_shareFilter);
    m->setFetchLimit(kMeterCap);
    return std::unique_ptr<MyAbstractTableModel>(m);
}

void TestTablePageLoadAll::kinds()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("recorder") << int(Recorder) << false;
    QTest::newRow("recorder, grouped") << int(Recorder) << true;
    QTest::newRow("meter") << int(Meter) << false;
    QTest::newRow("meter, grouped") << int(Meter) << true;
    QTest::newRow("one instrument of four") << int(MeterShare) << false;
    QTest::newRow("one instrument of four, grouped") << int(MeterShare) << true;
}

bool TestTablePageLoadAll::group(TableViewPage &page)
{
    QSignalSpy resets(view(page)->model(), &QAbstractItemModel::modelReset);
    button(page, "groupButton")->click();
    // The recorder's models reload behind their own window after it.
    const bool reloaded = resets.count() > 0 || resets.wait(20000);
    // What the reload left for later (its window, its watcher) goes now.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return reloaded;
}

void TestTablePageLoadAll::firstBuildWidths_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QList<int>>("expected");
    // As the page sized them before its sizing was made faster: the widest of
    // the first rows loaded and the header (with the form's sort indicator
    // while the page is built); grouping sizes the columns again over the
    // same number of rows, the recorder's over its grouped rows, taken
    // before the sizing (the newest ids, four digits, and the long text of
    // row 2500; not the wide cell of row 700).
    const QList<int> channels{344, 384, 327, 328, 332, 328};
    QList<int> recorder{51, 106, 122};
    for (int i = 0; i < 6; ++i)
        recorder << (i == 0 ? QList<int>{344, 384, 327, 328, 470, 328} : channels);
    for (int i = 0; i < 4; ++i)
        recorder << QList<int>{322, 362, 304, 305, 310, 306};
    QList<int> recorderGrouped{51, 106, 122};
    for (int c = 3; c < recorder.size(); ++c)
        recorderGrouped << (recorder.at(c) == 470 ? channels.at(4) : recorder.at(c)) - 14;
    recorderGrouped[3 + 7] = 575;
    QTest::newRow("recorder") << int(Recorder) << false << recorder;
    QTest::newRow("recorder, grouped") << int(Recorder) << true << recorderGrouped;
    QTest::newRow("meter") << int(Meter) << false << QList<int>{188, 167, 99, 98, 84, 86};
    QTest::newRow("meter, grouped") << int(Meter) << true << QList<int>{188, 76, 0, 76, 0, 76, 0, 76, 0};
}

// A new page sizes its columns to what they show, the headers included; so
// does grouping.
void TestTablePageLoadAll::firstBuildWidths()
{
    QFETCH(int, kind);
    QFETCH(bool, grouped);
    QFETCH(QList<int>, expected);
    m_model = makeModel(Kind(kind));
    g_framework->tableModel = m_model.get();
    g_framework->sessionInfo.views = Framework::SessionInfo::ViewTable;
    MainWindow window;
    window.show();
    window.changePage(MainWindow::TABLE_VIEW_PAGE);
    auto *page = qobject_cast<TableViewPage *>(window.cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
    QVERIFY(page);
    if (grouped)
        QVERIFY(group(*page));
    QTRY_VERIFY(!fitting(*page));
    QCOMPARE(widths(view(*page)), expected);
}


void TestTablePageLoadAll::loadAllAsBefore_data()
{
    kinds();
}

// Without Cancel: read on the pool while the window's thread served the
// window, its Cancel and the table as it was; then every row at once, the
// same rows, cells, flags and console lines as the load on the window's
// thread gives, and the header following the contents.
void TestTablePageLoadAll::loadAllAsBefore()
{
    QFETCH(int, kind);
    QFETCH(bool, grouped);

    // Today's load, on the window's thread, of the same model.
    std::unique_ptr<MyAbstractTableModel> before = makeModel(Kind(kind));
    if (kind != Recorder)
        static_cast<MyAbstractSqlModel *>(before.get())->setFetchLimit(kMeterCap);
    if (grouped) {
        QSignalSpy reset(before.get(), &QAbstractItemModel::modelReset);
        before->setGroupByDate(true);
        QVERIFY(reset.count() > 0 || reset.wait(20000));
        QTest::qWait(50);
    }
    deliverPending(before.get());
    QSignalSpy beforeConsole(before.get(), SIGNAL(consoleMessage(QString, int)));
    before->setLoadAllData(true);
    QVERIFY(before->rowCount() > 1000);
    // Cut by the cap: the notice comes once its counts on the pool end.
    if (kind != Recorder && before->rowCount() >= kMeterCap)
        consolespy::waitForIcon(before.get(), beforeConsole, 2);

    m_model = makeWatched(Kind(kind));
    WatchedRead::Watch *watch = watchOf(m_model.get());
    watch->hold = Hold::UntilServed;
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (grouped)
        QVERIFY(group(page));
    const int shownRows = m_model->rowCount();
    QVERIFY(shownRows < before->rowCount());

    // While the rows are read: the window in view with its Cancel, the
    // table with the rows it had, untouched.
    deliverPending(m_model.get());
    QSignalSpy console(m_model.get(), SIGNAL(consoleMessage(QString, int)));
    QSignalSpy pageConsole(g_framework, SIGNAL(consoleMessage(QString, int)));
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QStringList meanwhile;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (!watch->reading.loadAcquire() || watch->served.loadAcquire())
            return;
        QProgressDialog *window = progressWindow();
        if (!window || window->labelText() != QStringLiteral("Loading...") || !window->findChild<QPushButton *>())
            meanwhile << QStringLiteral("no window with Cancel");
        if (m_model->rowCount() != shownRows || resets.count() > 0)
            meanwhile << QStringLiteral("the table changed");
        watch->served.storeRelease(1);
    });
    watcher.start(1);
    // A model reset is the only change of the rows, and ends with all of them.
    int rowsAtReset = -1;
    QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, &watcher,
                     [&]() { rowsAtReset = m_model->rowCount(); });
    button(page, "loadAllData")->click();
    watcher.stop();

    QVERIFY(watch->ranOn && watch->ranOn != QThread::currentThread());
    QVERIFY(watch->served.loadAcquire());
    QCOMPARE(meanwhile, QStringList());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(rowsAtReset, before->rowCount());
    QCOMPARE(headers(*m_model), headers(*before));
    QCOMPARE(cells(*m_model), cells(*before));
    QCOMPARE(m_model->canFetchMore(QModelIndex()), before->canFetchMore(QModelIndex()));
    QCOMPARE(m_model->getColumnsVisibilityList(), before->getColumnsVisibilityList());
    // The same lines: the load on the window's thread tells the notice after
    // its time, the worker's counts let the page's come first.
    QStringList told = lines(console);
    QStringList toldBefore = lines(beforeConsole);
    told.sort();
    toldBefore.sort();
    QCOMPARE(told, toldBefore);
    if (kind == MeterShare && !grouped) {
        // The notice counts the rows the flat table holds: the chosen
        // parameter without a record has none in it.
        QSqlQuery q(m_share);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Data JOIN Parameters ON Parameters.id = Data.idParameters "
                                      "WHERE idParameters IN (5, 6, 7, 8, 99)"))
                && q.next());
        QCOMPARE(q.value(0).toInt(), kMeterValues);
        QVERIFY2(lines(console).join('\n').contains(QStringLiteral(" of %1 rows.").arg(kMeterValues)),
                 qPrintable(lines(console).join('\n')));
    }
    QCOMPARE(pageConsole.count(), 0);
    QCOMPARE(view(page)->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    QTRY_VERIFY(!progressWindow());
}

void TestTablePageLoadAll::cancelKeepsTheTable_data()
{
    kinds();
}

// Cancel while the rows are read: the table keeps its rows, its grouping,
// its widths and where it was scrolled to, load-all stays off, and the
// console says so. The next Load all loads.
void TestTablePageLoadAll::cancelKeepsTheTable()
{
    QFETCH(int, kind);
    QFETCH(bool, grouped);
    m_model = makeWatched(Kind(kind));
    WatchedRead::Watch *watch = watchOf(m_model.get());
    watch->hold = Hold::UntilCancelled;
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (grouped)
        QVERIFY(group(page));
    QTRY_VERIFY(!fitting(page));
    QTableView *v = view(page);
    v->scrollTo(m_model->index(100, 0), QAbstractItemView::PositionAtTop);
    v->horizontalHeader()->resizeSection(2, 77);
    QCoreApplication::processEvents();
    const QStringList shown = cells(*m_model);
    const QList<int> shownWidths = widths(v);
    const int scrolled = v->verticalScrollBar()->value();
    const QString groupText = button(page, "groupButton")->text();
    QVERIFY(scrolled > 0);
    QVERIFY(m_model->canFetchMore(QModelIndex()));

    deliverPending(m_model.get());
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
    QSignalSpy modelConsole(m_model.get(), SIGNAL(consoleMessage(QString, int)));
    QTimer clicker;
    bool clicked = false;
    QObject::connect(&clicker, &QTimer::timeout, [&]() {
        QProgressDialog *window = progressWindow();
        if (clicked || !watch->reading.loadAcquire() || !window)
            return;
        if (QPushButton *cancel = window->findChild<QPushButton *>()) {
            clicked = true;
            cancel->click();
        }
    });
    clicker.start(1);
    button(page, "loadAllData")->click();
    clicker.stop();

    QVERIFY(clicked);
    QVERIFY(watch->ranOn && watch->ranOn != QThread::currentThread());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(cells(*m_model), shown);
    QCOMPARE(widths(v), shownWidths);
    QCOMPARE(v->verticalScrollBar()->value(), scrolled);
    QCOMPARE(v->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(button(page, "groupButton")->text(), groupText);
    QVERIFY(m_model->canFetchMore(QModelIndex()));
    QCOMPARE(lines(console), QStringList{QStringLiteral(
                                 "Loading all rows was cancelled; the table shows what it showed before. (2)")});
    QCOMPARE(modelConsole.count(), 0);
    QTRY_VERIFY(!progressWindow());

    // Again, without Cancel: every row.
    watch->hold = Hold::None;
    button(page, "loadAllData")->click();
    QVERIFY(!m_model->canFetchMore(QModelIndex()));
    QVERIFY(m_model->rowCount() > shown.size());
}

void TestTablePageLoadAll::failedReadKeepsTheTable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("click");
    QTest::newRow("recorder") << int(Recorder) << QStringLiteral("DataMoxB")
                              << QStringLiteral("The data cannot be read: no such table: DataMoxB")
                              << QStringLiteral("loadAllData");
    QTest::newRow("meter") << int(Meter) << QStringLiteral("Data") << QStringLiteral("no such table: Data")
                           << QStringLiteral("loadAllData");
    // The recorder's change of grouping read on the worker fails the same way.
    QTest::newRow("recorder, grouping") << int(Recorder) << QStringLiteral("DataMoxB")
                                        << QStringLiteral("The data cannot be read: no such table: DataMoxB")
                                        << QStringLiteral("groupButton");
}

// The table gone from under the model: the read fails, the console says
// why, and the table keeps the rows it shows.
void TestTablePageLoadAll::failedReadKeepsTheTable()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, said);
    QFETCH(QString, click);
    m_model = makeWatched(Kind(kind));
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    const QStringList shown = cells(*m_model);
    const QString groupText = button(page, "groupButton")->text();
    QSqlDatabase db = kind == Recorder ? m_recorder : m_meter;
    QCOMPARE(testdb::exec(db, {QStringLiteral("ALTER TABLE %1 RENAME TO Gone").arg(table)}), QStringList());
    deliverPending(m_model.get());
    QSignalSpy console(m_model.get(), SIGNAL(consoleMessage(QString, int)));
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
    button(page, qPrintable(click))->click();
    QCOMPARE(testdb::exec(db, {QStringLiteral("ALTER TABLE Gone RENAME TO %1").arg(table)}), QStringList());
    // SQLite's own words, and the level of an error.
    QCOMPARE(lines(console).size(), 1);
    QVERIFY2(lines(console).at(0).startsWith(said) && lines(console).at(0).endsWith(QLatin1String("(3)")),
             qPrintable(lines(console).at(0)));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(cells(*m_model), shown);
    QVERIFY(m_model->canFetchMore(QModelIndex()));
    QCOMPARE(button(page, "groupButton")->text(), groupText);
    QTRY_VERIFY(!progressWindow());
}

void TestTablePageLoadAll::fileTablesAsBefore_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("flipped");
    for (const char *table : {"DataMoxB", "Data", "DataMoxA"}) {
        QTest::newRow(table) << QString::fromLatin1(table) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, order flipped").arg(QLatin1String(table))))
            << QString::fromLatin1(table) << true;
    }
}

// The tables of an opened recorder file (a MoxB or MoxA CSV file, a MoxB
// data archive), which the group button turns upside down: Load all gives
// the rows the load on the window's thread gives.
void TestTablePageLoadAll::fileTablesAsBefore()
{
    QFETCH(QString, table);
    QFETCH(bool, flipped);
    QSqlDatabase db = fileTable(table, QStringLiteral("file_%1_%2").arg(table).arg(flipped));
    const auto make = [&db, &table]() { return makeFileModel(table, db); };
    std::unique_ptr<MyAbstractTableModel> before(make());
    if (flipped)
        before->setGroupByDate(true);
    before->setLoadAllData(true);
    QCOMPARE(before->rowCount(), 2500);

    m_model.reset(make());
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    if (flipped)
        button(page, "groupButton")->click();
    QVERIFY(m_model->rowCount() < 2500);
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    button(page, "loadAllData")->click();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(headers(*m_model), headers(*before));
    QCOMPARE(cells(*m_model), cells(*before));
    QCOMPARE(m_model->getColumnsVisibilityList(), before->getColumnsVisibilityList());
    QVERIFY(!m_model->canFetchMore(QModelIndex()));
    // The record column stays hidden.
    QVERIFY(view(page)->isColumnHidden(3) || table == QLatin1String("Data"));
}

QSqlDatabase TestTablePageLoadAll::fileTable(const QString &table, const QString &name)
{
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QVector<QStringList> rows;
    for (int i = 0; i < 2500; ++i)
        rows.append({QStringLiteral("2026-01-14"), QTime(0, 0).addMSecs(i * 500).toString(QStringLiteral("HH:mm:ss.zzz")),
                     QString::number(i), i % 3 ? QString::number(i * 0.25) : QString(), QStringLiteral("x")});
    rectable::writeTexts(db, table, {QStringLiteral("record"), QStringLiteral("P1 - value"), QStringLiteral("P1 - flag")},
                         rows);
    return db;
}

MyAbstractTableModel *TestTablePageLoadAll::makeFileModel(const QString &table, QSqlDatabase db)
{
    if (table == QLatin1String("DataMoxB"))
        return new moxbcsvtable(db);
    if (table == QLatin1String("Data"))
        return new MoxBTableModel(db);
    return new MoxAtable(db);
}

void TestTablePageLoadAll::groupOnWorker_data()
{
    // The application database's session groups by date; the tables of
    // opened files turn upside down. Each reads on the pool behind the task
    // window, Load all in force or not.
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<bool>("cancel");
    const QList<QPair<QString, const char *>> tables{
        {QString(), "recorder session"}, {"DataMoxB", "DataMoxB"}, {"Data", "Data"}, {"DataMoxA", "DataMoxA"}};
    for (const auto &t : tables)
        for (bool loadAll : {false, true})
            for (bool cancel : {false, true})
                QTest::addRow("%s%s%s", t.second, loadAll ? ", after Load all" : "", cancel ? ", Cancel" : "")
                    << t.first << loadAll << cancel;
}

// The group button: the read runs on the pool while the window's thread
// serves the task window (with its Cancel) and the table as it was; then
// the rows in one reset (every row with Load all in force, else the first
// screen, the others following from where the read stopped), as a model
// made in the new form shows them, and the columns sized over the rows in
// view. A Cancel leaves the table, its form and the button as they were,
// and says so.
void TestTablePageLoadAll::groupOnWorker()
{
    QFETCH(QString, table);
    QFETCH(bool, loadAll);
    QFETCH(bool, cancel);
    const bool session = table.isEmpty();
    QSqlDatabase db =
        session ? m_recorder : fileTable(table, QStringLiteral("regroup_%1_%2").arg(table).arg(QTest::currentDataTag()));
    const auto make = [&]() -> MyAbstractTableModel * {
        if (session)
            return new WatchedGrouping<Regroupable<TempDatabaseTableModelMoxB>>(m_recorder, m_recorderFilter);
        if (table == QLatin1String("DataMoxB"))
            return new WatchedGrouping<moxbcsvtable>(db);
        if (table == QLatin1String("Data"))
            return new WatchedGrouping<MoxBTableModel>(db);
        return new WatchedGrouping<MoxAtable>(db);
    };
    const auto watchOfGrouping = [&](MyAbstractTableModel *m) -> WatchedRead::Watch * {
        if (session)
            return static_cast<WatchedGrouping<Regroupable<TempDatabaseTableModelMoxB>> *>(m)->watch.get();
        if (table == QLatin1String("DataMoxB"))
            return static_cast<WatchedGrouping<moxbcsvtable> *>(m)->watch.get();
        if (table == QLatin1String("Data"))
            return static_cast<WatchedGrouping<MoxBTableModel> *>(m)->watch.get();
        return static_cast<WatchedGrouping<MoxAtable> *>(m)->watch.get();
    };
    // Toggled at once, as the export's copies and direct callers change it.
    const auto toggle = [session](MyAbstractTableModel *m, bool group) {
        if (session)
            static_cast<Regroupable<TempDatabaseTableModelMoxB> *>(m)->regroupAtOnce(group);
        else
            m->setGroupByDate(group);
    };
    const auto fetchAll = [](MyAbstractTableModel &m) {
        while (m.canFetchMore(QModelIndex()))
            m.fetchMore(QModelIndex());
    };

    // The rows of the new form as a model made in it shows them.
    std::unique_ptr<MyAbstractTableModel> grouped(make());
    toggle(grouped.get(), true);
    QTRY_VERIFY_WITH_TIMEOUT(!filling(grouped.get()), 20000);
    fetchAll(*grouped);
    const int total = grouped->rowCount();
    QVERIFY(total > MyAbstractSqlModelMoxB::FirstFetchRows);

    m_model.reset(make());
    WatchedRead::Watch *watch = watchOfGrouping(m_model.get());
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (loadAll)
        button(page, "loadAllData")->click();
    QCoreApplication::processEvents();
    const QStringList shown = cells(*m_model);
    const bool moreBefore = m_model->canFetchMore(QModelIndex());
    const QString groupText = button(page, "groupButton")->text();

    watch->hold = cancel ? Hold::UntilCancelled : Hold::UntilServed;
    deliverPending(m_model.get());
    QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    int rowsAtReset = -1;
    QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, &page,
                     [&]() { rowsAtReset = m_model->rowCount(); });
    QStringList meanwhile;
    bool clicked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (!watch->reading.loadAcquire() || watch->served.loadAcquire() || clicked)
            return;
        QProgressDialog *window = progressWindow();
        QPushButton *cancelButton = window ? window->findChild<QPushButton *>() : nullptr;
        if (!cancelButton)
            meanwhile << QStringLiteral("no window with Cancel");
        if (m_model->rowCount() != shown.size() || resets.count() > 0)
            meanwhile << QStringLiteral("the table changed");
        if (cancel && cancelButton) {
            clicked = true;
            QTest::mouseClick(cancelButton, Qt::LeftButton);
        }
        watch->served.storeRelease(1);
    });
    watcher.start(1);
    button(page, "groupButton")->click();
    watcher.stop();

    QVERIFY(watch->ranOn && watch->ranOn != QThread::currentThread());
    QVERIFY(watch->served.loadAcquire());
    QCOMPARE(meanwhile, QStringList());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!filling(m_model.get()));
    if (cancel) {
        QVERIFY(clicked);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(cells(*m_model), shown);
        QCOMPARE(m_model->canFetchMore(QModelIndex()), moreBefore);
        QCOMPARE(button(page, "groupButton")->text(), groupText);
        QCOMPARE(lines(console), QStringList{QStringLiteral("The change of grouping was cancelled; the table shows "
                                                            "what it showed before. (2)")});
        QTRY_VERIFY(!progressWindow());
        return;
    }
    QCOMPARE(lines(console), QStringList());
    QVERIFY(button(page, "groupButton")->text() != groupText);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 0);
    if (loadAll) {
        QCOMPARE(rowsAtReset, total);
        QVERIFY(!m_model->canFetchMore(QModelIndex()));
    } else {
        // The first screen; the rest as the view asks.
        QVERIFY2(rowsAtReset >= MyAbstractSqlModelMoxB::FirstFetchRows && rowsAtReset < total,
                 qPrintable(QString::number(rowsAtReset)));
        QVERIFY(m_model->canFetchMore(QModelIndex()));
    }
    // The columns fit the rows the toolkit looks at: those in view after
    // Load all (the header follows them), else the first thousand.
    QVERIFY(!rowsinview::rows(view(page)).isEmpty());
    QTRY_VERIFY(!fitting(page));
    QCOMPARE(rowsinview::widths(view(page)), fittedwidths::expected(view(page)));
    fetchAll(*m_model);
    QCOMPARE(m_model->rowCount(), total);
    QCOMPARE(headers(*m_model), headers(*grouped));
    QCOMPARE(cells(*m_model), cells(*grouped));
    QCOMPARE(m_model->getColumnsVisibilityList(), grouped->getColumnsVisibilityList());
    QTRY_VERIFY(!progressWindow());

    if (!loadAll)
        return;
    // Changed directly (the export's copies do) and back before any slice
    // ran: the first screen at once, the other rows between events.
    toggle(m_model.get(), false);
    QVERIFY(filling(m_model.get()));
    QVERIFY(m_model->rowCount() < total);
    toggle(m_model.get(), true);
    QVERIFY(filling(m_model.get()));
    QVERIFY(m_model->rowCount() < total);
    QTRY_VERIFY_WITH_TIMEOUT(!filling(m_model.get()), 20000);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(cells(*m_model), cells(*grouped));
}

// After Load all the columns follow the rows in view: sized as the toolkit
// sizes just those rows, wider when the view scrolls to a wider cell.
void TestTablePageLoadAll::loadAllFollowsRowsInView()
{
    m_model = makeModel(Recorder);
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    button(page, "loadAllData")->click();
    QTableView *table = view(page);
    QVERIFY(m_model->rowCount() >= 2500);
    // The view laid out with every row.
    QTRY_VERIFY(table->verticalScrollBar()->maximum() > 2500);
    QTRY_COMPARE(rowsinview::widths(table), rowsinview::toolkitWidths(table, rowsinview::rows(table)));
    const QList<int> first = rowsinview::widths(table);

    // The recorder's row 2500 holds the long text.
    const int row = 2499;
    int column = 0;
    while (column < m_model->columnCount()
           && !m_model->index(row, column).data().toString().startsWith(QLatin1String("a long text")))
        ++column;
    QVERIFY(column < m_model->columnCount());
    table->scrollTo(m_model->index(row, column), QAbstractItemView::PositionAtCenter);
    QTRY_VERIFY(table->horizontalHeader()->sectionSize(column) > first.at(column));
    QVERIFY(rowsinview::rows(table).contains(row));
    QCOMPARE(rowsinview::widths(table), rowsinview::toolkitWidths(table, rowsinview::rows(table)));

    table->scrollToTop();
    QTRY_COMPARE(rowsinview::widths(table), first);
}

void TestTablePageLoadAll::cancelLineInPolish()
{
    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
    QCOMPARE(polish.translate("TableViewPage", "Loading all rows was cancelled; the table shows what it showed before."),
             QStringLiteral("Wczytywanie wszystkich wierszy anulowano; tabela pokazuje to, co pokazywała wcześniej."));
}

// The session closed while its rows are read (the model gone): the worker
// reads with what was taken on the window's thread and never reaches the
// model; the page shows nothing of it.
void TestTablePageLoadAll::sessionGoneWhileReading()
{
    m_model = makeWatched(MeterShare);
    const std::shared_ptr<WatchedRead::Watch> watch = static_cast<Watched<TempDatabaseTableModel> *>(m_model.get())->watch;
    watch->hold = Hold::UntilServed;
    g_framework->tableModel = m_model.get();
    TableViewPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy pageConsole(g_framework, SIGNAL(consoleMessage(QString, int)));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        if (!watch->reading.loadAcquire() || watch->served.loadAcquire())
            return;
        g_framework->tableModel = nullptr;
        m_model.reset();
        watch->served.storeRelease(1);
    });
    closer.start(1);
    button(page, "loadAllData")->click();
    closer.stop();
    QVERIFY(watch->served.loadAcquire());
    QVERIFY(watch->ranOn && watch->ranOn != QThread::currentThread());
    QVERIFY(!m_model);
    QCOMPARE(pageConsole.count(), 0);
    QTRY_VERIFY(!progressWindow());
}

QUORLOG_TEST_MAIN(TestTablePageLoadAll)
#include "tst_tablepageloadall.moc"
