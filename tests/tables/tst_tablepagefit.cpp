// Columns the table page fits to their contents hold every cell of the rows
// the toolkit's own fitting looks at when the fit ends (from the first row
// then in view, rows in view, then below and above in turn, a thousand at
// most), on the main window shown as the user has it: the program's ZelB,
// WexC and MoxA examples, sessions of an application database (a meter's and
// a recorder's), an analyser archive, a PQDIF file, a recorder's archive and
// a meter's record file, at the first view, after Group by date on and off
// (the bar at the table's top, at the end of the first batch of rows, and at
// the table's end before the click), after a new period and after Adjust to
// contents. A value a screen below the first rows in view, wider than those,
// was cut ("0.976...") while only the rows in view were measured; a value in
// the rows the view fetched after the fit began, as a bar left at the end of
// a batch makes it do, was cut while the fit measured only the rows held
// when it began. A column resized by hand during a fit keeps its width.
//
// A recorder table of four hundred columns is fitted over turns of the event
// loop: the window takes its posted events between the shares, and the
// widths at the end hold every measured cell.
#include "support/DbTestUtil.h"
#include "support/RowsInView.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/TablePageSessions.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace {

using tablepage::Kind;

enum class Change {
    FirstView, // the session's table page shown
    GroupOn,   // Group by date clicked
    GroupOff,  // and clicked again
    Filter,    // another period accepted on the data-filter page
    Contents,  // Adjust to width clicked, and again (to contents)
};

// Where the bar stands before a change.
enum class Bar {
    Top,
    BatchEnd, // moved once to its end: the view fetched one batch more
    TableEnd, // dragged to the end until no more rows came
};

// The end of the page's fit, watched from before a change: the rows the
// toolkit's fitting looks at then (from the view's rows and its first in
// view then) and how many rows the view held.
class FitEnd
{
public:
    void watch(ContentsTableView *view)
    {
        m_watching.reset(new QObject());
        m_view = view;
        m_ended = false;
        QObject::connect(view, &ContentsTableView::columnsFitted, m_watching.get(), [this]() {
            m_walk = rowsinview::walk(m_view);
            m_rows = m_view->verticalHeader()->count();
            m_ended = true;
        });
    }
    // The fit of the view waited out. A view the change made anew (a new
    // session's page) is watched from here; where its fit ended already,
    // its rows now are those it ended with (nothing fetches rows meanwhile).
    void wait(ContentsTableView *view)
    {
        if (view != m_view) {
            watch(view);
            if (!view->isFitting()) {
                m_walk = rowsinview::walk(view);
                m_rows = view->verticalHeader()->count();
                m_ended = true;
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_ended, 60000);
    }
    const QVector<int> &walk() const { return m_walk; }
    int rows() const { return m_rows; }

private:
    std::unique_ptr<QObject> m_watching; // the connection ends with the watch
    QPointer<ContentsTableView> m_view;
    QVector<int> m_walk;
    int m_rows = -1;
    bool m_ended = false;
};

// A meter's application database of a few thousand values: "U1" [V] and
// "I1" [A] every second for 1,500 s, and from the 150th second a third
// parameter of a long name. Values like "231.25" but for a few in the rows
// that a second batch brings in either form, far wider: grouped (a row a
// second), U1 at second 300 and I1 at 450; flat (by time, then parameter),
// the long name from row 302 and its value at second 200 (row 452).
bool writeMeterDatabase(const QString &path)
{
    const QString name = QStringLiteral("fit_meter");
    QStringList failures;
    {
        QSqlDatabase db = testdb::createSchemaDatabase(name, path);
        failures = testdb::exec(
            db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter', 2)"),
                 QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U1', 'V'), "
                                "(2, 1, 'I1', 'A'), (3, 1, 'A parameter of a long name', 'V')"),
                 QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) "
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1500), "
                                "p(id) AS (VALUES (1), (2), (3)) "
                                "SELECT id, CASE WHEN (id = 1 AND i = 300) OR (id = 2 AND i = 450) "
                                "OR (id = 3 AND i = 200) THEN -123456.789 - id ELSE i % 10 + 230.25 END, 0, "
                                "1709251200000 + i * 1000 FROM n, p WHERE id < 3 OR i >= 150 ORDER BY i, id")});
    }
    Connections::remove(name);
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    return failures.isEmpty();
}

// A PQDIF file of one observation of 1,000 seconds: "U1" every second, and
// a channel of a long name from the 300th. Values like "231.25" but U1's
// at second 400, far wider: grouped row 400, flat row 500 (by time, then
// channel); the long name first in flat row 301.
bool writePqdifFile(const QString &path)
{
    const PqdifChannelDefnDesc u1 = pqdiffixture::voltageChannel();
    PqdifChannelDefnDesc named = u1;
    named.name = "A channel of a long name";
    named.phase = pqdif::ID_PHASE_BN;

    std::vector<double> seconds, values, laterSeconds, laterValues;
    for (int i = 0; i < 1000; ++i) {
        seconds.push_back(i);
        values.push_back(i == 400 ? -123456.789 : i % 10 + 230.25);
        if (i >= 300) {
            laterSeconds.push_back(i);
            laterValues.push_back(i % 10 + 230.25);
        }
    }
    PqdifChannelInstDesc first;
    first.defnIdx = 0;
    first.series = {PqdifSeriesInstDesc::real8(seconds), PqdifSeriesInstDesc::real8(values)};
    PqdifChannelInstDesc later;
    later.defnIdx = 1;
    later.series = {PqdifSeriesInstDesc::real8(laterSeconds), PqdifSeriesInstDesc::real8(laterValues)};
    PqdifWriter writer;
    writer.addContainer();
    writer.addRecord(*pqdifDataSourceRecord("Analyser", {u1, named}));
    writer.addRecord(*pqdifObservationRecord("Recording", pqdifTime(2024, 3, 1), {first, later}, 1));
    return writer.save(path);
}

// A recorder's data archive of four hundred channels "C<n>" and 1,100
// records: one-digit values but for a few records of every channel between
// the 401st and the 700th, far wider: a screen below the first rows, in
// either order of the records.
bool writeWideArchive(const QString &path, int rows, int columns)
{
    testdb::removeDatabaseFiles(path);
    const QString name = QStringLiteral("fit_wide_archive");
    QStringList defs{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"), QStringLiteral("date TEXT"),
                     QStringLiteral("time TEXT")};
    QStringList names{QStringLiteral("date"), QStringLiteral("time")};
    QStringList cells;
    for (int c = 1; c <= columns; ++c) {
        const QString column = sql::quoteIdentifier(QStringLiteral("C%1").arg(c));
        defs << column + QStringLiteral(" REAL");
        names << column;
        cells << QStringLiteral("CASE WHEN i BETWEEN 400 AND 699 AND (i + %1) % 50 = 0 THEN -123456.789 - %1 "
                                "ELSE i % 10 END")
                     .arg(c);
    }
    QStringList failures;
    {
        QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
        failures = testdb::exec(
            db, {QStringLiteral("CREATE TABLE Data (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'),
                 QStringLiteral("INSERT INTO Data (") + names.join(QStringLiteral(", "))
                     + QStringLiteral(") WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ")
                     + QString::number(rows)
                     + QStringLiteral(") SELECT date(1768361436 + i, 'unixepoch'), "
                                      "strftime('%H:%M:%S', 1768361436 + i, 'unixepoch') || '.000', ")
                     + cells.join(QStringLiteral(", ")) + QStringLiteral(" FROM n")});
    }
    Connections::remove(name);
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    return failures.isEmpty();
}

} // namespace

class TestTablePageFit : public QObject
{
    Q_OBJECT

    tablepage::Sessions sessions;

    // Files of the test's own: wide values only in the rows the view
    // fetches when the bar stood at the end of the first batch.
    QString meterFile;
    QString pqdifFile;

    ContentsTableView *view() { return qobject_cast<ContentsTableView *>(sessions.view()); }
    // The fit's end waited for; then every column the page fits (not
    // hidden, stretched or following its contents, nor `except`) is at
    // least as wide as the toolkit makes it for the rows (a plain table
    // view's fit over just those rows: its delegate's size of each cell,
    // the header's).
    void columnsHoldCells(const QVector<int> &rows, const char *when, int except = -1);
    // The bar moved once to its end, and the view fetched a batch more.
    void barToBatchEnd();
    // The meter's database as the user opens it, or the PQDIF file.
    void openOwn(bool meter);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { sessions.close(); }

    void columnsHoldTheirCells_data();
    void columnsHoldTheirCells();
    void rowsFetchedDuringTheFit_data();
    void rowsFetchedDuringTheFit();
    void handResizedColumnKeepsItsWidth();
    void wideTableFittedOverTurns();
};

void TestTablePageFit::initTestCase()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    MainWindow *window = g_framework->mainWindow.data();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    sessions.make();
    const QDir temp(QDir::tempPath());
    meterFile = temp.filePath(QStringLiteral("fetched.qdb"));
    QVERIFY(writeMeterDatabase(meterFile));
    pqdifFile = temp.filePath(QStringLiteral("fetched.ZelDXArch.pqd"));
    QVERIFY(writePqdifFile(pqdifFile));
}

void TestTablePageFit::cleanupTestCase()
{
    sessions.close();
}

void TestTablePageFit::columnsHoldCells(const QVector<int> &rows, const char *when, int except)
{
    ContentsTableView *v = view();
    QVERIFY(v && v->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    QVERIFY(!rows.isEmpty());
    const QList<int> needed = rowsinview::toolkitWidths(v, rows);
    const QHeaderView *header = v->horizontalHeader();
    int fitted = 0;
    int widerThanHeader = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive || c == except)
            continue;
        ++fitted;
        widerThanHeader += needed.at(c) > header->sectionSizeHint(c);
        QVERIFY2(header->sectionSize(c) >= needed.at(c),
                 qPrintable(QStringLiteral("%1: column %2 \"%3\" is %4 px wide, its cells of %5 rows need %6")
                                .arg(QLatin1String(when))
                                .arg(c)
                                .arg(v->model()->headerData(c, Qt::Horizontal).toString())
                                .arg(header->sectionSize(c))
                                .arg(rows.size())
                                .arg(needed.at(c))));
    }
    QVERIFY(fitted > 0);
    // Some cells are wider than their header: the check looks at cells.
    QVERIFY(widerThanHeader > 0);
}

void TestTablePageFit::barToBatchEnd()
{
    QTableView *v = view();
    QVERIFY(v);
    const int held = v->model()->rowCount();
    v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    settle();
    QVERIFY2(v->model()->rowCount() > held, "the view fetched no batch");
}

void TestTablePageFit::openOwn(bool meter)
{
    if (meter) {
        g_framework->openFile(meterFile, INTERNAL_DB, 0, {});
        settle();
        sessions.accept();
    } else {
        sessions.openFile(pqdifFile, ZelDX, ZelC_DATA_FILE);
    }
}

void TestTablePageFit::columnsHoldTheirCells_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("example");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("bar");
    const struct
    {
        const char *name;
        Kind kind;
        avaibleDevices_t example;
    } kinds[] = {
        {"ZelB example", Kind::Example, ZelB},
        {"WexC example", Kind::Example, WexC},
        {"MoxA example", Kind::Example, MoxA},
        {"meter session", Kind::Narrow, ZelB},
        {"recorder session", Kind::Recorder, ZelB},
        {"analyser archive", Kind::Analyser, ZelB},
        {"PQDIF file", Kind::Pqdif, ZelB},
        {"recorder archive", Kind::MoxBFile, ZelB},
        {"record file", Kind::Brena, ZelB},
    };
    const struct
    {
        const char *name;
        Change change;
    } changes[] = {
        {"first view", Change::FirstView}, {"grouped", Change::GroupOn},  {"grouped and back", Change::GroupOff},
        {"new period", Change::Filter},    {"to contents", Change::Contents},
    };
    const struct
    {
        const char *name;
        Bar bar;
    } bars[] = {{"top", Bar::Top}, {"end of a batch", Bar::BatchEnd}, {"end", Bar::TableEnd}};
    for (const auto &k : kinds) {
        for (const auto &c : changes) {
            const bool grouping = c.change == Change::GroupOn || c.change == Change::GroupOff;
            if (grouping && !tablepage::groups(k.kind))
                continue;
            if (c.change == Change::Filter && k.kind != Kind::Narrow && k.kind != Kind::Recorder)
                continue;
            for (const auto &b : bars) {
                if (c.change == Change::FirstView && b.bar != Bar::Top)
                    continue; // a new page's bar is at the top
                // The examples and the record file are held whole: their
                // first batch is the table.
                if (b.bar == Bar::BatchEnd && (k.kind == Kind::Example || k.kind == Kind::Brena))
                    continue;
                QTest::addRow("%s, %s, bar at the %s", k.name, c.name, b.name)
                    << int(k.kind) << int(k.example) << int(c.change) << int(b.bar);
            }
        }
    }
}

void TestTablePageFit::columnsHoldTheirCells()
{
    QFETCH(int, kind);
    QFETCH(int, example);
    QFETCH(int, change);
    QFETCH(int, bar);
    sessions.open(Kind(kind), avaibleDevices_t(example));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(view());
    // The bar where the row puts it, where the table has rows enough for one.
    const auto moveBar = [&]() {
        if (Bar(bar) == Bar::BatchEnd)
            barToBatchEnd();
        else if (Bar(bar) == Bar::TableEnd)
            sessions.scrollToEnd();
    };
    // The fit that follows a change watched from before it.
    FitEnd end;
    const auto fitFollows = [&]() { end.watch(view()); };
    switch (Change(change)) {
    case Change::FirstView:
        break;
    case Change::GroupOn:
        moveBar();
        fitFollows();
        sessions.click("groupButton");
        break;
    case Change::GroupOff:
        fitFollows();
        sessions.click("groupButton");
        end.wait(view());
        columnsHoldCells(end.walk(), "grouped");
        moveBar();
        fitFollows();
        sessions.click("groupButton");
        break;
    case Change::Filter: {
        moveBar();
        fitFollows();
        const qint64 first = sessions.from;
        const qint64 span = sessions.to - sessions.from;
        sessions.accept(QDateTime::fromMSecsSinceEpoch(first + span / 8 / 1000 * 1000, Qt::UTC),
                        QDateTime::fromMSecsSinceEpoch(first + span * 7 / 8 / 1000 * 1000, Qt::UTC));
        break;
    }
    case Change::Contents:
        moveBar();
        sessions.click("adjustToWidth");
        fitFollows();
        sessions.click("adjustToWidth");
        break;
    }
    if (QTest::currentTestFailed())
        return;
    end.wait(view());
    if (QTest::currentTestFailed())
        return;
    columnsHoldCells(end.walk(), "after the change");
}

void TestTablePageFit::rowsFetchedDuringTheFit_data()
{
    QTest::addColumn<bool>("meter");
    QTest::addColumn<bool>("groupOn");
    QTest::newRow("meter session, grouped") << true << true;
    QTest::newRow("meter session, grouped and back") << true << false;
    QTest::newRow("PQDIF file, grouped") << false << true;
    QTest::newRow("PQDIF file, grouped and back") << false << false;
}

// The bar moved once to the end of the first batch, then Group by date on
// (or on with the bar at the top, the bar once to the end, and off): the
// model is reset to its first batch with the bar at its end, and the view
// fetches the next batch while the fit goes on. The fit ends over the rows
// it would look at then, those fetched among them: their wider values are
// not cut, and the view fetches no rows after the fit's end.
void TestTablePageFit::rowsFetchedDuringTheFit()
{
    QFETCH(bool, meter);
    QFETCH(bool, groupOn);
    openOwn(meter);
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QVERIFY(v);
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    FitEnd end;
    if (!groupOn) {
        end.watch(v);
        sessions.click("groupButton");
        end.wait(v);
    }
    barToBatchEnd();
    int atReset = -1;
    QObject watching; // the connection ends with the test
    QObject::connect(v->model(), &QAbstractItemModel::modelReset, &watching,
                     [&atReset, v]() { atReset = v->verticalHeader()->count(); });
    end.watch(v);
    sessions.click("groupButton");
    end.wait(v);
    if (QTest::currentTestFailed())
        return;
    settle();
    QCOMPARE(v->verticalHeader()->count(), end.rows());
    // The walk takes in rows fetched after the reset.
    QVERIFY(atReset > 0);
    QVERIFY2(std::any_of(end.walk().cbegin(), end.walk().cend(), [atReset](int row) { return row >= atReset; }),
             qPrintable(QStringLiteral("%1 rows at the reset, %2 at the fit's end").arg(atReset).arg(end.rows())));
    columnsHoldCells(end.walk(), groupOn ? "grouped" : "grouped and back");
}

// A column the user narrows by its edge while the fit goes on keeps that
// width, narrower than any of its cells; the fit still widens the others
// over the rows it looks at, those fetched meanwhile included. The fit was
// widening it again over the rows it had left (36 to 78 px).
void TestTablePageFit::handResizedColumnKeepsItsWidth()
{
    openOwn(true);
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QVERIFY(v);
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    barToBatchEnd();
    FitEnd end;
    end.watch(v);
    auto *button = sessions.page()->findChild<QPushButton *>(QStringLiteral("groupButton"));
    QVERIFY(button);
    button->click();
    QVERIFY(v->isFitting());
    // Looked up without a turn of the event loop, which would let the fit go on.
    int u1 = -1;
    for (int c = 0; c < v->model()->columnCount() && u1 < 0; ++c)
        if (v->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("U1 [V]"))
            u1 = c;
    QVERIFY(u1 >= 0);
    QHeaderView *header = v->horizontalHeader();
    // As narrow as the header lets it be: narrower than its cells.
    const int narrower = header->minimumSectionSize();
    rowsinview::dragSectionEdge(header, u1, narrower);
    QCOMPARE(header->sectionSize(u1), narrower);
    end.wait(v);
    if (QTest::currentTestFailed())
        return;
    settle();
    QCOMPARE(header->sectionSize(u1), narrower);
    QVERIFY(rowsinview::toolkitWidths(v, end.walk()).at(u1) > narrower);
    columnsHoldCells(end.walk(), "a column narrowed by hand", u1);
}

// Group by date on a recorder archive of four hundred channels: the click
// returns with the columns fitted to the rows in view and the fit going on;
// the rest of the rows is measured over later turns of the window's thread,
// which takes the calls posted to it between them; the fit ends once, after
// its last widening, and the columns then hold every cell it looked at.
void TestTablePageFit::wideTableFittedOverTurns()
{
    const int columns = 400;
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("wide.MoxBArch.sqlite3"));
    QVERIFY(writeWideArchive(path, 1100, columns));
    sessions.openFile(path, MoxB, MoxB_DATA_FILE_Sqlite3);
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QVERIFY(v);
    QCOMPARE(v->model()->columnCount(), columns + 3);
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000); // the first view's
    QHeaderView *header = v->horizontalHeader();

    // A call posted to the window's thread again each time it runs: how
    // many turns the thread took. The calls and connections go with
    // `watching` when the test ends.
    QObject watching;
    int turns = 0;
    bool posting = true;
    std::function<void()> post = [&]() {
        ++turns;
        if (posting)
            QMetaObject::invokeMethod(&watching, post, Qt::QueuedConnection);
    };
    int resetAt = -1;
    int endedAt = -1;
    int ends = 0;
    QVector<int> walkAtEnd;
    QVector<int> widenedAt; // the turn of each widening after the reset
    QObject::connect(g_framework->tableModel, &QAbstractItemModel::modelReset, &watching,
                     [&]() { resetAt = turns; });
    QObject::connect(header, &QHeaderView::sectionResized, &watching, [&](int, int oldSize, int newSize) {
        if (resetAt >= 0 && newSize > oldSize)
            widenedAt << turns;
    });
    QObject::connect(v, &ContentsTableView::columnsFitted, &watching, [&]() {
        endedAt = turns;
        ++ends;
        walkAtEnd = rowsinview::walk(v);
    });

    QMetaObject::invokeMethod(&watching, post, Qt::QueuedConnection);
    auto *button = sessions.page()->findChild<QPushButton *>(QStringLiteral("groupButton"));
    QVERIFY(button);
    button->click();
    QVERIFY(resetAt >= 0);
    QVERIFY(v->isFitting());
    QCOMPARE(ends, 0);
    // The rows in view are measured before the click returns.
    const QVector<int> inView = rowsinview::rows(v);
    QVERIFY(inView.size() > 5);
    const QList<int> viewNeeds = rowsinview::toolkitWidths(v, inView);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            QVERIFY2(header->sectionSize(c) >= viewNeeds.at(c), qPrintable(QString::number(c)));
    const int clickedAt = turns;

    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 120000);
    posting = false;
    QCOMPARE(ends, 1);
    // The wide values below the first screen widened most channels, in
    // turns after the click's, with the posted calls taken in between.
    QVERIFY2(widenedAt.size() > columns / 2, qPrintable(QString::number(widenedAt.size())));
    std::set<int> laterTurns;
    for (int turn : qAsConst(widenedAt)) {
        QVERIFY(turn >= clickedAt && turn <= endedAt);
        if (turn > clickedAt)
            laterTurns.insert(turn);
    }
    QVERIFY2(laterTurns.size() >= 2, qPrintable(QString::number(laterTurns.size())));
    columnsHoldCells(walkAtEnd, "fitted");
}

QUORLOG_TEST_MAIN(TestTablePageFit)
#include "tst_tablepagefit.moc"
