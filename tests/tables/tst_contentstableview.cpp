// The table view that sizes its columns to their contents without laying out
// every cell: the widths are the toolkit's own, for texts whose laid-out
// width is not the sum of their characters' (kerning, line breaks, other
// scripts, tabs), cells with their own font, icon, check box or size, a
// header wider or narrower than the cells, hidden rows, and a view scrolled
// down. A shown view sizes over the rows in view only, to the widths the
// toolkit gives over just those rows; a header that follows its contents
// follows them as the view scrolls, and rows filling in below the view are
// not measured. Fitting the columns once gives the toolkit's own widths over
// the rows it walks (those in view, then below and above in turn, as many as
// the header's bound), the rows in view at once and the others over later
// turns; a reset of the model ends it unfinished, a new fit starts it anew,
// and it leaves the sections that are hidden, stretched or follow their
// contents as the toolkit's fit leaves them. Its end covers the rows the
// toolkit's walk looks at then: rows the view fetched meanwhile (a bar left
// at the end of a longer table before a reset, a first batch the view
// holds whole) and rows scrolled to. A column its user resizes meanwhile
// (a drag of its edge, a double click there) keeps the user's width; one
// the program resizes is fitted still.
#include "support/RowsInView.h"
#include "support/TestMain.h"
#include "tables/ui/ContentsTableView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// The toolkit's own sizing next to ours, in one view.
class Sizes : public ContentsTableView
{
public:
    int ours(int column) const { return sizeHintForColumn(column); }
    int toolkit(int column) const { return qMax(QTableView::sizeHintForColumn(column), header(column)); }
    int header(int column) const { return horizontalHeader()->sectionSizeHint(column); }
};

QString cell(int row, int column)
{
    switch (column) {
    case 0:
        if (row == 2203) // in view when scrolled down
            return QStringLiteral("a text in the first column, wider than the long header over it");
        return QString::number(row * 7 % 1013);
    case 1:
        // Of one length, unlike widths: kerning pairs, wide and narrow letters.
        return row % 3 == 0 ? QStringLiteral("AVAV%1").arg(row % 10)
                            : (row % 3 == 1 ? QStringLiteral("WWWW%1").arg(row % 10) : QStringLiteral("iiii%1").arg(row % 10));
    case 2:
        return row % 50 == 49 ? QStringLiteral("two\nlines, the second the wider one") : QStringLiteral("x");
    case 3:
        // Other scripts, combining marks, a tab, a character past the plane.
        return row % 4 == 0 ? QStringLiteral("\u0645\u0631\u062D\u0628\u0627") + QString::number(row)
                            : (row % 4 == 1 ? QStringLiteral("e\u0301e\u0301e\u0301") : (row % 4 == 2 ? QStringLiteral("a\tb") : QStringLiteral("\U0001F600")));
    case 4:
        if (row == 500 || row == 2300)
            return QStringLiteral("a cell wider than the long headers, among the rows looked at");
        return QString::number(280.0 + row * 0.013, 'f', 3);
    case 5:
        // Scrolled down to 2200, the toolkit looks at 1700 to 2699.
        if (row == 1750)
            return QStringLiteral("wider, above the rows in view");
        if (row == 2750)
            return QStringLiteral("wider still, below the rows looked at");
        return QStringLiteral("same");
    default:
        return QStringLiteral("same");
    }
}

// Rows of the texts above, with a few cells in a font of their own, with an
// icon, a check box or a size of their own, and one without text.
void fill(QStandardItemModel &model, bool longHeaders)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        model.setHeaderData(c, Qt::Horizontal,
                            longHeaders ? QStringLiteral("Channel %1 - a long header over short values").arg(c)
                                        : QStringLiteral("c%1").arg(c));
    QFont bold(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    QPixmap icon(12, 12);
    icon.fill(Qt::red);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto *item = new QStandardItem(cell(r, c));
            if (c == 5 && r % 10 == 3)
                item->setFont(bold); // a few cells in a font of their own
            if (c == 6 && r % 17 == 5)
                item->setIcon(icon);
            if (c == 6 && r % 23 == 7)
                item->setCheckState(Qt::Checked);
            if (c == 7 && r == 1200)
                item->setSizeHint(QSize(333, 20)); // past the rows a new view looks at
            if (c == 7 && r == 20)
                item->setData(QVariant(), Qt::DisplayRole); // no text at all
            model.setItem(r, c, item);
        }
    }
    // A narrow row far down, the widest of its column, that hidden rows hide.
    model.setItem(rows - 1, 0, new QStandardItem(QStringLiteral("a text wider than any number")));
}

// A model that can tell its views of a reset.
class Resettable : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
};

QList<int> widths(const QTableView &view)
{
    return rowsinview::widths(&view);
}

// Rows handed out a batch at a time as the view asks for more, and cut back
// to the first batch by a reset, as a table page's change of grouping does.
// Column 1 holds a narrow number but in the wide rows.
class Batches : public QAbstractTableModel
{
public:
    Batches(int rows, int batch, const QVector<int> &wide)
        : m_rows(rows)
        , m_batch(batch)
        , m_shown(qMin(batch, rows))
        , m_wide(wide.cbegin(), wide.cend())
    {
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_shown; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const int row = index.row();
        switch (index.column()) {
        case 0:
            return QString::number(row);
        case 1:
            if (m_wide.contains(row))
                return QStringLiteral("-123456.789 a wide value");
            return QStringLiteral("%1.5").arg(row % 10);
        default:
            return QStringLiteral("x");
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("c%1").arg(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_shown < m_rows; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int more = qMin(m_batch, m_rows - m_shown);
        beginInsertRows(QModelIndex(), m_shown, m_shown + more - 1);
        m_shown += more;
        endInsertRows();
    }
    void restart()
    {
        beginResetModel();
        m_shown = qMin(m_batch, m_rows);
        endResetModel();
    }

private:
    int m_rows;
    int m_batch;
    int m_shown;
    QSet<int> m_wide;
};

enum class During {
    BarAtBatchEnd, // the bar moved once to the end, the table then cut back to one batch
    FirstBatchHeld, // a first batch shorter than the view
    Scrolled,       // the view scrolled down right after the fit began
};

// The view shown at the tests' size, its first layout done.
bool shown(QTableView &view)
{
    view.resize(700, 400);
    view.show();
    const bool exposed = QTest::qWaitForWindowExposed(&view);
    QCoreApplication::processEvents();
    return exposed;
}

} // namespace

class TestContentsTableView : public QObject
{
    Q_OBJECT

private slots:
    void sameWidthsAsTheToolkit_data();
    void sameWidthsAsTheToolkit();
    void followsRowsInView();
    void fillMeasuresTheRowsInViewOnce();
    void fitIsTheToolkits_data();
    void fitIsTheToolkits();
    void fitEndsOnce();
    void fitCoversTheRowsOfItsEnd_data();
    void fitCoversTheRowsOfItsEnd();
    void handResizedColumnKept_data();
    void handResizedColumnKept();
};

void TestContentsTableView::sameWidthsAsTheToolkit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<bool>("longHeaders");
    QTest::newRow("building, few rows") << 40 << false << 0 << false;
    QTest::newRow("building, more rows than looked at") << 1500 << false << 0 << false;
    QTest::newRow("building, headers wider") << 1500 << false << 0 << true;
    QTest::newRow("shown, scrolled down") << 3000 << true << 2200 << false;
    QTest::newRow("shown, scrolled down, headers wider") << 3000 << true << 2200 << true;
}

void TestContentsTableView::sameWidthsAsTheToolkit()
{
    QFETCH(int, rows);
    QFETCH(bool, shown);
    QFETCH(int, scrollTo);
    QFETCH(bool, longHeaders);
    const int columns = 8;
    QStandardItemModel model(rows, columns);
    fill(model, longHeaders);

    Sizes view;
    view.setModel(&model);
    view.setRowHidden(rows - 1, true);
    view.setRowHidden(3, true);
    view.setRowHidden(scrollTo + 5, true); // in view when shown
    if (shown) {
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.scrollTo(model.index(scrollTo, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QVERIFY(view.rowAt(0) > 0);
    }
    QList<int> ours;
    QList<int> toolkit;
    for (int c = 0; c < columns; ++c) {
        ours << view.ours(c);
        toolkit << view.toolkit(c);
    }
    if (shown) {
        // The rows in view only: the wide cell a hundred rows below, which
        // the toolkit's own sizing takes in, is not looked at.
        QVERIFY(ours.at(4) < toolkit.at(4));
        const QVector<int> inView = rowsinview::rows(&view);
        QVERIFY(inView.size() > 5 && !inView.contains(scrollTo + 5));
        view.resizeColumnsToContents();
        QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, inView));
    } else {
        QCOMPARE(ours, toolkit);
    }
    // Cells widen some of the columns past their header.
    int wider = 0;
    for (int c = 0; c < columns; ++c)
        wider += ours.at(c) > view.header(c);
    QVERIFY(wider > 0);
}

// A header that follows its contents sizes each column as the toolkit's
// does over the rows in view, again when the view scrolls to other rows.
void TestContentsTableView::followsRowsInView()
{
    QStandardItemModel model(2000, 3);
    for (int r = 0; r < 2000; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(cell(r, c == 2 ? 4 : c)));
    Sizes view;
    view.setModel(&model);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    QCoreApplication::processEvents();
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, rowsinview::rows(&view)));
    const int narrow = header->sectionSize(2);

    // Row 500 holds the widest text of the third column.
    view.scrollTo(model.index(495, 0), QAbstractItemView::PositionAtTop);
    QTRY_VERIFY(header->sectionSize(2) > narrow);
    QVERIFY(rowsinview::rows(&view).contains(500));
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, rowsinview::rows(&view)));

    view.verticalScrollBar()->setValue(0);
    QTRY_COMPARE(header->sectionSize(2), narrow);
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, rowsinview::rows(&view)));
}

// Rows arriving below the view in many slices, as a long result fills: the
// columns are measured over the rows in view, not again for every slice.
void TestContentsTableView::fillMeasuresTheRowsInViewOnce()
{
    const int columns = 4;
    QStandardItemModel model(0, columns);
    ContentsTableView view;
    view.setModel(&model);
    auto *counting = new rowsinview::CountingCells(&view);
    view.setItemDelegate(counting);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    int added = 0;
    const auto slice = [&]() {
        for (int i = 0; i < 200; ++i, ++added) {
            QList<QStandardItem *> row;
            for (int c = 0; c < columns; ++c)
                row << new QStandardItem(cell(added, c == 3 ? 4 : c));
            model.appendRow(row);
        }
        QCoreApplication::processEvents();
    };
    slice(); // more than a screen
    QCoreApplication::processEvents();
    const QVector<int> inView = rowsinview::rows(&view);
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, inView));
    const int measured = counting->calls;
    QVERIFY(measured > 0);
    for (int row : qAsConst(counting->rows))
        QVERIFY2(inView.contains(row), qPrintable(QString::number(row)));

    for (int i = 0; i < 20; ++i)
        slice();
    QCOMPARE(view.verticalHeader()->count(), 21 * 200);
    QCOMPARE(counting->calls, measured);
    QCOMPARE(rowsinview::rows(&view), inView);
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, inView));

    // A cell in view that changes is measured again.
    model.setItem(inView.at(2), 1, new QStandardItem(QStringLiteral("a text wider than the column was")));
    QCoreApplication::processEvents();
    view.horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    QVERIFY(counting->calls > measured);
    QCOMPARE(rowsinview::widths(&view), rowsinview::toolkitWidths(&view, inView));
}

void TestContentsTableView::fitIsTheToolkits_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<int>("bound"); // the header's resizeContentsPrecision
    QTest::newRow("building, few rows") << 40 << false << 0 << 1000;
    QTest::newRow("building, more rows than looked at") << 1500 << false << 0 << 1000;
    QTest::newRow("shown at the top") << 3000 << true << 0 << 1000;
    QTest::newRow("shown, scrolled down") << 3000 << true << 2200 << 1000;
    QTest::newRow("shown, at the end") << 3000 << true << 2990 << 1000;
    QTest::newRow("shown, rows in view only") << 3000 << true << 2200 << 0;
    QTest::newRow("shown, every row") << 3000 << true << 0 << -1;
}

// The fit next to the toolkit's own in a plain view in the same state.
void TestContentsTableView::fitIsTheToolkits()
{
    QFETCH(int, rows);
    QFETCH(bool, shown);
    QFETCH(int, scrollTo);
    QFETCH(int, bound);
    QStandardItemModel model(rows, 8);
    fill(model, false);
    ContentsTableView ours;
    QTableView toolkit;
    for (QTableView *view : {static_cast<QTableView *>(&ours), &toolkit}) {
        view->setModel(&model);
        view->horizontalHeader()->setResizeContentsPrecision(bound);
        view->setRowHidden(3, true);
        view->setRowHidden(rows - 1, true);
        view->setRowHidden(scrollTo + 5, true);
        if (shown) {
            view->resize(700, 400);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
            view->scrollTo(model.index(scrollTo, 0), QAbstractItemView::PositionAtTop);
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(ours.rowAt(0), toolkit.rowAt(0));
    // The walk the fits are checked against is the toolkit's own: the rows
    // its sizing asks the cells of.
    auto *counting = new rowsinview::CountingCells(&toolkit);
    toolkit.setItemDelegate(counting);
    const QVector<int> walked = rowsinview::walk(&toolkit);
    QSignalSpy ended(&ours, &ContentsTableView::columnsFitted);
    ours.fitColumnsToContents();
    if (shown) {
        // The rows in view at once; the others later unless the bound
        // leaves none.
        QCOMPARE(widths(ours), rowsinview::toolkitWidths(&ours, rowsinview::rows(&ours)));
        QCOMPARE(ours.isFitting(), bound != 0);
    }
    toolkit.resizeColumnsToContents();
    QCOMPARE(counting->rows, QSet<int>(walked.cbegin(), walked.cend()));
    if (ours.isFitting())
        QVERIFY(ended.wait(60000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(!ours.isFitting());
    QCOMPARE(widths(ours), widths(toolkit));
}

// A reset of the model (or the model going) ends a fit unfinished, a fit
// begun while one goes on starts anew, and either way its end is told once.
// Sections the fit does not widen: one following its contents (sized over
// the rows in view) and a hidden one.
void TestContentsTableView::fitEndsOnce()
{
    Resettable model(1500, 8);
    fill(model, false);
    ContentsTableView view;
    view.setModel(&model);
    view.resize(700, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    view.setColumnHidden(2, true);
    QCoreApplication::processEvents();
    QSignalSpy ended(&view, &ContentsTableView::columnsFitted);

    view.fitColumnsToContents();
    QVERIFY(view.isFitting());
    model.reset();
    QVERIFY(!view.isFitting());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);

    view.fitColumnsToContents();
    QVERIFY(view.isFitting());
    // One turn's share; on a fast machine it may finish the fit, told once.
    QCoreApplication::processEvents();
    const int endedBefore = ended.count();
    QVERIFY(endedBefore == (view.isFitting() ? 0 : 1));
    view.fitColumnsToContents();
    QVERIFY(view.isFitting());
    QVERIFY(ended.wait(60000));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(ended.count(), endedBefore + 1);

    // Columns 0, 1, 3, 5 and 6 as the toolkit fits them over the first
    // thousand rows; 4 over the rows in view (its widest, row 500, is not).
    QVector<int> first;
    for (int row = 0; first.size() < 1000; ++row)
        if (!view.isRowHidden(row))
            first << row;
    const QList<int> thousand = rowsinview::toolkitWidths(&view, first);
    const QList<int> inView = rowsinview::toolkitWidths(&view, rowsinview::rows(&view));
    for (int c : {0, 1, 3, 5, 6})
        QCOMPARE(header->sectionSize(c), thousand.at(c));
    QCOMPARE(header->sectionSize(4), inView.at(4));
    QVERIFY(inView.at(4) < thousand.at(4));
    QVERIFY(view.isColumnHidden(2));

    // A model that goes ends the fit too.
    auto *gone = new Resettable(1500, 8);
    fill(*gone, false);
    view.setModel(gone);
    view.fitColumnsToContents();
    QVERIFY(view.isFitting());
    delete gone;
    QTRY_VERIFY(!view.isFitting());
    QCOMPARE(ended.count(), endedBefore + 1);
}

void TestContentsTableView::fitCoversTheRowsOfItsEnd_data()
{
    QTest::addColumn<int>("during");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("batch");
    QTest::addColumn<QVector<int>>("wide"); // rows the fit's first walk leaves out
    QTest::newRow("bar at the end of a batch, then a reset") << int(During::BarAtBatchEnd) << 3000 << 256
                                                             << QVector<int>{300, 450};
    QTest::newRow("a first batch the view holds") << int(During::FirstBatchHeld) << 3000 << 6 << QVector<int>{7, 9};
    QTest::newRow("scrolled down meanwhile") << int(During::Scrolled) << 3000 << 3000 << QVector<int>{1750, 2210};
}

// A fit ends over the rows the toolkit's walk looks at when it ends: the
// columns hold the cells of those, and the view fetches no rows after it.
void TestContentsTableView::fitCoversTheRowsOfItsEnd()
{
    QFETCH(int, during);
    QFETCH(int, rows);
    QFETCH(int, batch);
    QFETCH(QVector<int>, wide);
    Batches model(rows, batch, wide);
    ContentsTableView view;
    view.setModel(&model);
    QVERIFY(shown(view));
    QScrollBar *bar = view.verticalScrollBar();
    if (During(during) == During::BarAtBatchEnd) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(QModelIndex()), 2 * batch);
    }
    if (During(during) != During::Scrolled)
        model.restart();
    QCOMPARE(model.rowCount(QModelIndex()), qMin(batch, rows));

    QVector<int> walkAtEnd;
    int rowsAtEnd = -1;
    connect(&view, &ContentsTableView::columnsFitted, &view, [&]() {
        walkAtEnd = rowsinview::walk(&view);
        rowsAtEnd = model.rowCount(QModelIndex());
    });
    const QVector<int> firstWalk = rowsinview::walk(&view);
    view.fitColumnsToContents();
    if (During(during) == During::Scrolled) {
        QVERIFY(view.isFitting());
        view.scrollTo(model.index(2200, 0), QAbstractItemView::PositionAtTop);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!view.isFitting(), 60000);
    QVERIFY(!walkAtEnd.isEmpty());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(QModelIndex()), rowsAtEnd);
    for (int row : qAsConst(wide))
        QVERIFY2(walkAtEnd.contains(row) && !firstWalk.contains(row), qPrintable(QString::number(row)));

    const QList<int> needed = rowsinview::toolkitWidths(&view, walkAtEnd);
    const QHeaderView *header = view.horizontalHeader();
    QVERIFY(needed.at(1) > rowsinview::toolkitWidths(&view, firstWalk).at(1));
    for (int c = 0; c < header->count(); ++c)
        QVERIFY2(header->sectionSize(c) >= needed.at(c),
                 qPrintable(QStringLiteral("column %1: %2 px, its cells need %3")
                                .arg(c)
                                .arg(header->sectionSize(c))
                                .arg(needed.at(c))));
}

void TestContentsTableView::handResizedColumnKept_data()
{
    QTest::addColumn<bool>("drag");
    QTest::newRow("narrowed by a drag of its edge") << true;
    QTest::newRow("a double click on its edge") << false;
}

// Column 4's widest cell, row 500, lies below the rows in view: the fit
// would widen it in a later turn. The user resizes it before that and keeps
// the width; column 5, which the program narrows meanwhile, is fitted.
void TestContentsTableView::handResizedColumnKept()
{
    QFETCH(bool, drag);
    QStandardItemModel model(1500, 8);
    fill(model, false);
    ContentsTableView view;
    view.setModel(&model);
    QVERIFY(shown(view));
    QHeaderView *header = view.horizontalHeader();
    QSignalSpy ended(&view, &ContentsTableView::columnsFitted);

    view.fitColumnsToContents();
    QVERIFY(view.isFitting());
    const int fitted = header->sectionSize(4);
    if (drag)
        rowsinview::dragSectionEdge(header, 4, fitted - 12);
    else
        rowsinview::doubleClickSectionEdge(header, 4);
    const int hand = header->sectionSize(4);
    if (drag)
        QCOMPARE(hand, fitted - 12);
    header->resizeSection(5, 20);
    QVERIFY(view.isFitting());
    QVERIFY(ended.wait(60000));

    QVector<int> first;
    for (int row = 0; row < 1000; ++row)
        first << row;
    const QList<int> thousand = rowsinview::toolkitWidths(&view, first);
    QVERIFY(thousand.at(4) > hand);
    QCOMPARE(header->sectionSize(4), hand);
    for (int c : {0, 1, 2, 3, 5, 6, 7})
        QCOMPARE(header->sectionSize(c), thousand.at(c));
}

QUORLOG_TEST_MAIN(TestContentsTableView)
#include "tst_contentstableview.moc"
