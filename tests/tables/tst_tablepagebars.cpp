// The table page's view draws cells wherever its scroll bars stand after a
// change of form, on the main window as the user has it: recorder files of
// long column names (MoxA), of 30 and of 90 columns (MoxB CSV), the MoxA
// example, and sessions of an application database (a meter's, a
// recorder's). The bars stand at their ends before the change (the columns'
// bar, the rows', both); then Group by date on, and off, Load all, grouping
// with all loaded, another period accepted (a new page), Adjust to width and
// back to contents. Where the refit or the columns following their contents
// made the columns narrower, the columns' bar kept its value at the end of a
// range that kept its maximum, and the header and the cells stayed at the
// old layout's offset: the view was blank ("columns at offset 9240, the
// bar's 31 of 31 puts them at 8415"), or bare at its right edge, until the
// bar was moved. The rows' bar alone at its end showed no fault of its own.
//
// The user keeps the bar where they move it while a fit goes on, and an
// edge dragged at the end of the columns stays under the pointer until let
// go; then the view shows cells to its edge.
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/TablePageSessions.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

using tablepage::Kind;

// The sessions of this test, besides those of tablepage::Kind.
enum class Session {
    MoxAFile,   // a MoxA export of 30 channels: long column names
    MoxBCsv30,  // a MoxB data CSV file of 30 channels
    MoxBCsv90,  // and of 90
    MoxAExample,
    Meter,    // a meter's session of an application database
    Recorder, // a recorder's
};

enum class Change {
    GroupOn,
    GroupOff, // Group by date clicked twice, the bars at their ends before each
    LoadAll,
    GroupLoaded, // Group by date with all loaded
    Filter,      // another period accepted on the data-filter page
    Contents,    // Adjust to width, and back to contents
};

enum Bars {
    Columns = 1, // the columns' bar at its end
    Rows = 2,    // the rows' bar dragged to its end until no more rows come
    Both = Columns | Rows,
};

constexpr int kFileSeconds = 1500;

// The offset the toolkit's scroll gives a header for its bar's value: by
// pixels, or by sections with the last ones flush with the viewport's edge
// at the bar's end.
int offsetForBar(const QTableView *view, Qt::Orientation o)
{
    const bool columns = o == Qt::Horizontal;
    const QHeaderView *header = columns ? view->horizontalHeader() : view->verticalHeader();
    const QScrollBar *bar = columns ? view->horizontalScrollBar() : view->verticalScrollBar();
    if ((columns ? view->horizontalScrollMode() : view->verticalScrollMode()) == QAbstractItemView::ScrollPerPixel)
        return bar->value();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        return header->length() - (columns ? view->viewport()->width() : view->viewport()->height());
    // The bar counts the sections shown.
    for (int visual = 0, shown = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && shown++ == bar->value())
            return header->sectionPosition(logical);
    }
    return 0;
}

// Whether a strip of the image holds more than one colour: cells draw their
// grid lines, text or backgrounds; where no cell is, the viewport is bare.
bool drawn(const QImage &image, int left, int width)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y)
        for (int x = qMax(0, left); x < qMin(image.width(), left + width) && colours.size() < 2; ++x)
            colours.insert(image.pixel(x, y));
    return colours.size() > 1;
}

// What is wrong with the view where its bars stand, or nothing: each header
// at the offset its bar gives, no bare strip past the last column or row of
// a table longer than the view, cells under points across the viewport (or
// the table, where it is smaller) and the ones the headers name there, the
// first and last columns in view reaching its edges, and cells drawn at its
// left, middle and right.
QString misdrawn(QTableView *view)
{
    QStringList faults;
    QWidget *port = view->viewport();
    const QHeaderView *across = view->horizontalHeader();
    const QHeaderView *down = view->verticalHeader();
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const bool columns = o == Qt::Horizontal;
        const QHeaderView *header = columns ? across : down;
        const QScrollBar *bar = columns ? view->horizontalScrollBar() : view->verticalScrollBar();
        const int extent = columns ? port->width() : port->height();
        const int wanted = offsetForBar(view, o);
        const QString what = columns ? QStringLiteral("columns") : QStringLiteral("rows");
        if (header->offset() != wanted)
            faults << QStringLiteral("%1 at offset %2, the bar's %3 of %4 puts them at %5 (%6 px long, "
                                     "a viewport of %7)")
                          .arg(what)
                          .arg(header->offset())
                          .arg(bar->value())
                          .arg(bar->maximum())
                          .arg(wanted)
                          .arg(header->length())
                          .arg(extent);
        if (header->length() >= extent && header->length() - header->offset() < extent)
            faults << QStringLiteral("%1 px bare past the last of the %2")
                          .arg(extent - (header->length() - header->offset()))
                          .arg(what);
    }
    // Cells cover the viewport, or the whole table where it is smaller.
    const int width = qMin(port->width(), across->length());
    const int height = qMin(port->height(), down->length());
    if (width <= 0 || height <= 0)
        return (faults << QStringLiteral("an empty table")).join(QStringLiteral("; "));
    for (int x : {0, width / 4, width / 2, width * 3 / 4, width - 1}) {
        for (int y : {0, height / 2, height - 1}) {
            const QModelIndex index = view->indexAt(QPoint(x, y));
            if (!index.isValid() || index.column() != across->logicalIndexAt(x)
                || index.row() != down->logicalIndexAt(y))
                faults << QStringLiteral("no cell at (%1, %2) of the viewport, the headers name column %3, row %4")
                              .arg(x)
                              .arg(y)
                              .arg(across->logicalIndexAt(x))
                              .arg(down->logicalIndexAt(y));
        }
    }
    const int first = view->columnAt(0);
    const int last = view->columnAt(width - 1);
    if (first < 0 || last < 0 || view->columnViewportPosition(first) > 0
        || view->columnViewportPosition(last) + view->columnWidth(last) < width)
        faults << QStringLiteral("columns %1 to %2 in view do not reach its edges").arg(first).arg(last);
    const QImage image = port->grab().toImage();
    const int strip = 10;
    for (int left : {0, width / 2, width - strip})
        if (!drawn(image, left, strip))
            faults << QStringLiteral("nothing drawn at x %1 to %2 of the viewport").arg(left).arg(left + strip);
    return faults.join(QStringLiteral("; "));
}

} // namespace

class TestTablePageBars : public QObject
{
    Q_OBJECT

    tablepage::Sessions sessions;
    QString moxaFile;
    QString moxb30File;
    QString moxb90File;

    ContentsTableView *view() { return qobject_cast<ContentsTableView *>(sessions.view()); }
    void open(Session session);
    // The bars at their ends; unless columnsNeeded is false, the table is
    // wider than the view.
    void barsToEnd(int bars, bool columnsNeeded = true);
    // The change made (a click, a period accepted), the fit it starts (if
    // any) and the event loop waited out; the view checked as the fit
    // ended (from its signal) and once more after the loop settled.
    void changeAndCheck(const std::function<void()> &change, const char *what, bool fits);
    void check(const char *when);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { sessions.close(); }

    void cellsWhereBarsStand_data();
    void cellsWhereBarsStand();
    void barMovedDuringFitStays();
    void edgeDraggedAtTheEnd();
};

void TestTablePageBars::initTestCase()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    MainWindow *window = g_framework->mainWindow.data();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    sessions.make();
    moxaFile = writeTemp(QStringLiteral("bars.moxa.csv"), moxacsv::wideFile(30, kFileSeconds));
    moxb30File = writeTemp(QStringLiteral("bars30.moxb.csv"), moxbcsv::wideFile(30, kFileSeconds));
    moxb90File = writeTemp(QStringLiteral("bars90.moxb.csv"), moxbcsv::wideFile(90, kFileSeconds));
    QVERIFY(!moxaFile.isEmpty() && !moxb30File.isEmpty() && !moxb90File.isEmpty());
}

void TestTablePageBars::cleanupTestCase()
{
    sessions.close();
}

void TestTablePageBars::open(Session session)
{
    switch (session) {
    case Session::MoxAFile:
        sessions.openFile(moxaFile, MoxA, SINGLE_KIND_FILE);
        break;
    case Session::MoxBCsv30:
        sessions.openFile(moxb30File, MoxB, MoxB_DATA_FILE_CSV);
        break;
    case Session::MoxBCsv90:
        sessions.openFile(moxb90File, MoxB, MoxB_DATA_FILE_CSV);
        break;
    case Session::MoxAExample:
        sessions.open(Kind::Example, MoxA);
        break;
    case Session::Meter:
        sessions.open(Kind::Narrow);
        break;
    case Session::Recorder:
        sessions.open(Kind::Recorder);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QVERIFY(v && v->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    settle();
    check("first view");
}

void TestTablePageBars::barsToEnd(int bars, bool columnsNeeded)
{
    ContentsTableView *v = view();
    QVERIFY(v);
    // The rows first: more rows widen their header, and so narrow the view.
    if (bars & Rows) {
        sessions.scrollToEnd();
        QVERIFY(v->verticalScrollBar()->maximum() > 0);
    }
    QScrollBar *bar = v->horizontalScrollBar();
    if ((bars & Columns) && (bar->maximum() > 0 || columnsNeeded)) {
        QVERIFY2(bar->maximum() > 0, "the table is no wider than its view");
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        settle();
        QCOMPARE(bar->value(), bar->maximum());
    }
    check("the bars at their ends");
}

void TestTablePageBars::check(const char *when)
{
    ContentsTableView *v = view();
    QVERIFY(v);
    const QString fault = misdrawn(v);
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), fault)));
}

void TestTablePageBars::changeAndCheck(const std::function<void()> &change, const char *what, bool fits)
{
    const QPointer<ContentsTableView> before = view();
    QVERIFY(before);
    // What the view shows as the fit ends.
    bool ended = false;
    QString atEnd;
    QObject watching; // the connection goes with the check
    connect(before.data(), &ContentsTableView::columnsFitted, &watching, [&, shown = before.data()]() {
        ended = true;
        atEnd = misdrawn(shown);
    });
    change();
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QVERIFY(v);
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    settle();
    // A new session's page has a view of its own, its fit ended within the change.
    if (!before || v != before)
        return check(what);
    QVERIFY2(ended == fits, fits ? "the fit's end was not told" : "a fit ended where none began");
    if (ended)
        QVERIFY2(atEnd.isEmpty(),
                 qPrintable(QStringLiteral("%1, as the fit ended: %2").arg(QLatin1String(what), atEnd)));
    check(what);
}

void TestTablePageBars::cellsWhereBarsStand_data()
{
    QTest::addColumn<int>("session");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("bars");
    const struct
    {
        const char *name;
        Session session;
    } sessionRows[] = {
        {"MoxA file", Session::MoxAFile},
        {"MoxB CSV, 30 columns", Session::MoxBCsv30},
        {"MoxB CSV, 90 columns", Session::MoxBCsv90},
        {"MoxA example", Session::MoxAExample},
        {"meter session", Session::Meter},
        {"recorder session", Session::Recorder},
    };
    const struct
    {
        const char *name;
        Change change;
    } changes[] = {
        {"grouped", Change::GroupOn},
        {"grouped and back", Change::GroupOff},
        {"load all", Change::LoadAll},
        {"grouped, all loaded", Change::GroupLoaded},
        {"new period", Change::Filter},
        {"to contents", Change::Contents},
    };
    const struct
    {
        const char *name;
        Bars bars;
    } barRows[] = {{"columns' bar", Columns}, {"rows' bar", Rows}, {"both bars", Both}};
    for (const auto &s : sessionRows) {
        for (const auto &c : changes) {
            if (c.change == Change::Filter && s.session != Session::Meter && s.session != Session::Recorder)
                continue;
            for (const auto &b : barRows)
                QTest::addRow("%s, %s, %s at the end", s.name, c.name, b.name)
                    << int(s.session) << int(c.change) << int(b.bars);
        }
    }
}

void TestTablePageBars::cellsWhereBarsStand()
{
    QFETCH(int, session);
    QFETCH(int, change);
    QFETCH(int, bars);
    open(Session(session));
    if (QTest::currentTestFailed())
        return;
    const auto click = [this](const char *button) { return [this, button]() { sessions.click(button); }; };
    // Stretched to the view's width, or its columns following their
    // contents, a narrow table has no columns' bar.
    const bool wide = Change(change) != Change::Contents && Change(change) != Change::GroupLoaded;
    const auto step = [&](const std::function<void()> &run, const char *what) {
        barsToEnd(bars, wide);
        if (!QTest::currentTestFailed())
            changeAndCheck(run, what, Change(change) != Change::LoadAll);
    };
    switch (Change(change)) {
    case Change::GroupOn:
        step(click("groupButton"), "grouped");
        break;
    case Change::GroupOff:
        step(click("groupButton"), "grouped");
        if (!QTest::currentTestFailed())
            step(click("groupButton"), "grouped and back");
        break;
    case Change::LoadAll:
        step(click("loadAllData"), "all loaded");
        break;
    case Change::GroupLoaded:
        barsToEnd(bars);
        if (!QTest::currentTestFailed())
            sessions.click("loadAllData");
        if (!QTest::currentTestFailed())
            check("all loaded");
        if (!QTest::currentTestFailed())
            step(click("groupButton"), "grouped, all loaded");
        break;
    case Change::Filter:
        step(
            [this]() {
                // A period inside the first: fewer rows, other values.
                const qint64 first = sessions.from;
                const qint64 span = sessions.to - sessions.from;
                sessions.accept(QDateTime::fromMSecsSinceEpoch(first + span / 8 / 1000 * 1000, Qt::UTC),
                                QDateTime::fromMSecsSinceEpoch(first + span * 7 / 8 / 1000 * 1000, Qt::UTC));
                sessions.page();
            },
            "a new period");
        break;
    case Change::Contents:
        barsToEnd(bars);
        if (!QTest::currentTestFailed())
            sessions.click("adjustToWidth");
        if (!QTest::currentTestFailed())
            check("to width");
        if (!QTest::currentTestFailed())
            step(click("adjustToWidth"), "back to contents");
        break;
    }
}

// The user moves the columns' bar while the fit that Group by date began
// goes on: the bar stays where the user put it, and the view shows the
// columns from there.
void TestTablePageBars::barMovedDuringFitStays()
{
    open(Session::MoxBCsv90);
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    QScrollBar *bar = v->horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    settle();
    auto *button = sessions.page()->findChild<QPushButton *>(QStringLiteral("groupButton"));
    QVERIFY(button);
    button->click();
    QVERIFY(v->isFitting());
    // A click in the bar's groove, left of its handle.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int moved = bar->value();
    QVERIFY(moved > 0 && moved < bar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(!v->isFitting(), 60000);
    settle();
    QCOMPARE(bar->value(), moved);
    check("the bar moved during the fit");
}

// An edge dragged at the end of the columns (the bar at its end): while the
// button is held the columns stay put under the pointer; let go, the view
// shows cells to its right edge, the last column flush with it.
void TestTablePageBars::edgeDraggedAtTheEnd()
{
    open(Session::MoxAFile);
    if (QTest::currentTestFailed())
        return;
    ContentsTableView *v = view();
    barsToEnd(Columns);
    if (QTest::currentTestFailed())
        return;
    QHeaderView *header = v->horizontalHeader();
    const int last = header->logicalIndex(header->count() - 1);
    QVERIFY(!header->isSectionHidden(last));
    const int offset = header->offset();
    QWidget *port = header->viewport();
    const QPoint edge(header->sectionViewportPosition(last) + header->sectionSize(last) - 1, port->height() / 2);
    const QPoint to = edge - QPoint(header->sectionSize(last) / 2, 0);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, edge);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    settle();
    QCOMPARE(header->offset(), offset);
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last) - 1, to.x());
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    settle();
    check("an edge dragged at the end");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last), v->viewport()->width());
}

QUORLOG_TEST_MAIN(TestTablePageBars)
#include "tst_tablepagebars.moc"
