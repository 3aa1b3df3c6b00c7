// Columns the table page fits to their contents hold every cell of the rows
// the toolkit's own fitting looks at (the first thousand the view holds), on
// the main window shown as the user has it: the program's ZelB, WexC and
// MoxA examples, sessions of an application database (a meter's and a
// recorder's), an analyser archive, a PQDIF file, a recorder's archive and a
// meter's record file, at the first view, after Group by date on and off (the
// bar at the table's top and at its end before the click), after a new
// period and after Adjust to contents. A value a screen below the first rows
// in view, wider than those, was cut ("0.976...") while only the rows in view
// were measured.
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
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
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

// The rows the toolkit's fitting looks at, from the view's rows (count) and
// the first in view (top) when it fitted: all when they are at most the
// header's bound; else the first ones when the view stood at the top, the
// last ones when at the end (the table read to its end).
QVector<int> rowsLookedAt(const QTableView *view, int count, int top)
{
    const int most = view->horizontalHeader()->resizeContentsPrecision();
    QVector<int> rows;
    int first = 0;
    if (count > most && top > 0) {
        if (view->rowAt(0) != top || !rowsinview::rows(view).contains(count - 1))
            return rows; // the fixtures leave no view in the middle of a long table
        first = count - most;
    }
    for (int row = first; row < qMin(count, first + most); ++row)
        rows << row;
    return rows;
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

    ContentsTableView *view() { return qobject_cast<ContentsTableView *>(sessions.view()); }
    // The fit's end waited for; then every column the page fits (not
    // hidden, stretched or following its contents) is at least as wide as
    // the toolkit makes it for the rows (a plain table view's fit over just
    // those rows: its delegate's size of each cell, the header's).
    void columnsHoldCells(const QVector<int> &rows, const char *when);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { sessions.close(); }

    void columnsHoldTheirCells_data();
    void columnsHoldTheirCells();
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
}

void TestTablePageFit::cleanupTestCase()
{
    sessions.close();
}

void TestTablePageFit::columnsHoldCells(const QVector<int> &rows, const char *when)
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
        if (header->isSectionHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive)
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

void TestTablePageFit::columnsHoldTheirCells_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("example");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("barAtEnd");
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
    for (const auto &k : kinds) {
        for (const auto &c : changes) {
            const bool grouping = c.change == Change::GroupOn || c.change == Change::GroupOff;
            if (grouping && !tablepage::groups(k.kind))
                continue;
            if (c.change == Change::Filter && k.kind != Kind::Narrow && k.kind != Kind::Recorder)
                continue;
            for (const bool end : {false, true}) {
                if (c.change == Change::FirstView && end)
                    continue; // a new page's bar is at the top
                QTest::addRow("%s, %s, bar at the %s", k.name, c.name, end ? "end" : "top")
                    << int(k.kind) << int(k.example) << int(c.change) << end;
            }
        }
    }
}

void TestTablePageFit::columnsHoldTheirCells()
{
    QFETCH(int, kind);
    QFETCH(int, example);
    QFETCH(int, change);
    QFETCH(bool, barAtEnd);
    sessions.open(Kind(kind), avaibleDevices_t(example));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(view());
    // The bar at the end, where the table has rows enough for one.
    const auto bar = [&]() {
        if (barAtEnd)
            sessions.scrollToEnd();
    };
    // The view's rows and its first in view when the page fitted: a change of
    // form resets the model, and the page fits right after; otherwise they
    // stay as they are (the bar at the top, or the table read to its end).
    int count = -1;
    int top = -1;
    QObject watching; // the connections below end with the test
    const auto fitFollows = [&]() {
        QTableView *v = view();
        QObject::connect(g_framework->tableModel, &QAbstractItemModel::modelReset, &watching, [&count, &top, v]() {
            count = v->verticalHeader()->count();
            top = v->rowAt(0);
        });
    };
    switch (Change(change)) {
    case Change::FirstView:
        break;
    case Change::GroupOn:
        bar();
        fitFollows();
        sessions.click("groupButton");
        break;
    case Change::GroupOff:
        sessions.click("groupButton");
        columnsHoldCells(rowsLookedAt(view(), view()->verticalHeader()->count(), 0), "grouped");
        bar();
        fitFollows();
        sessions.click("groupButton");
        break;
    case Change::Filter: {
        bar();
        const qint64 first = sessions.from;
        const qint64 span = sessions.to - sessions.from;
        sessions.accept(QDateTime::fromMSecsSinceEpoch(first + span / 8 / 1000 * 1000, Qt::UTC),
                        QDateTime::fromMSecsSinceEpoch(first + span * 7 / 8 / 1000 * 1000, Qt::UTC));
        break;
    }
    case Change::Contents:
        bar();
        sessions.click("adjustToWidth");
        sessions.click("adjustToWidth");
        break;
    }
    if (QTest::currentTestFailed())
        return;
    if (count < 0) {
        count = view()->verticalHeader()->count();
        top = view()->rowAt(0);
    }
    const QVector<int> rows = rowsLookedAt(view(), count, top);
    QVERIFY2(!rows.isEmpty(), "the view fitted in the middle of a long table");
    columnsHoldCells(rows, "after the change");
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
    columnsHoldCells(rowsLookedAt(v, v->verticalHeader()->count(), 0), "fitted");
}

QUORLOG_TEST_MAIN(TestTablePageFit)
#include "tst_tablepagefit.moc"
