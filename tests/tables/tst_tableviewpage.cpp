/*
 * Qt Test suite for TableViewPage that drives the page through its three tool bar buttons and
 * checks the form's layout, column hiding, header resize modes, the busy window shown while rows
 * load, icon tinting and how MainWindow builds and recolours the page. initTestCase creates the
 * global Framework and a scratch SQLite database filled by NarrowFixture. init then installs a
 * fresh TempDatabaseTableModel as g_framework->tableModel, which each TableViewPage picks up when
 * constructed. Tests that install ProbeModel, GroupingProbe or BrenaTableModel set the global
 * pointer back to m_model before returning, and cleanup clears it before the model is destroyed.
 */
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "support/DbTestUtil.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/BrenaFileWriter.h"
#include "tables/BrenaTableModel.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QFrame>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

namespace {

// A contract model with a fixed shape; records what the page asks of it.
class ProbeModel : public MyAbstractTableModel
{
public:
    // Fills the inherited columnsVisibilityList, where true means the page shows the column and
    // false hides it. For example, {true, false, true} yields hiddenColumns of {false, true,
    // false}.
    ProbeModel(int columns, QList<bool> visibility)
        : m_columns(columns)
    {
        columnsVisibilityList = visibility;
    }
    // Always two rows, whether or not setLoadAllData has been called.
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_columns; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // The display value encodes the cell's position as row * 10 + column, so row 1, column 2
        // shows 12; other roles return an invalid QVariant.
        return role == Qt::DisplayRole ? QVariant(index.row() * 10 + index.column()) : QVariant();
    }
    QStringList getColumnNames() const override { return {}; }
    // Records each argument, then scans every application widget for a visible QProgressDialog and
    // captures its label and maximum. The capture proves the page's busy window is already showing
    // at the moment it calls this method.
    void setLoadAllData(bool all) override
    {
        loadAllArgs << all;
        // The busy window is up while the rows load.
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *d = qobject_cast<QProgressDialog *>(w)) {
                if (d->isVisible()) {
                    windowText = d->labelText();
                    windowMaximum = d->maximum();
                }
            }
        }
    }

    QList<bool> loadAllArgs;
    QString windowText;
    // Stays -1 unless a visible progress dialog was found during a setLoadAllData call.
    int windowMaximum = -1;

private:
    int m_columns;
};

// True while any QProgressDialog in the application is visible; tests use it to confirm the page
// closed its busy window.
bool progressWindowShown()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            if (d->isVisible())
                return true;
    return false;
}

// Looks the button up by object name and returns null if no child has that name.
QPushButton *button(TableViewPage &page, const char *name)
{
    return page.findChild<QPushButton *>(QLatin1String(name));
}

QTableView *view(TableViewPage &page)
{
    return page.findChild<QTableView *>(QStringLiteral("tableView"));
}

// Returns one entry per column of the view's model, true where the view hides that column. It
// dereferences the view's model, so it needs a page whose model is set.
QList<bool> hiddenColumns(TableViewPage &page)
{
    QList<bool> out;
    QTableView *v = view(page);
    for (int c = 0; c < v->model()->columnCount(); ++c)
        out << v->isColumnHidden(c);
    return out;
}

} // namespace

class TestTableViewPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formStructure();
    void groupTwiceReturnsToFlat();
    void adjustToWidthToggles();
    void toolBarAtTheSmallestWidth_data();
    void toolBarAtTheSmallestWidth();
    void loadAllHeaderModes_data();
    void loadAllHeaderModes();
    void groupKeepsStretchWhenFitted();
    void brenaSessionDisablesGrouping_data();
    void brenaSessionDisablesGrouping();
    void visibilityListLongerThanColumns();
    void threadedReloadKeepsHiddenColumns();
    void noSessionModel();
    void iconsFollowTheTheme();
    void mainWindowBuildsThePage();
    void mainWindowShowsPageTwoAndRecolours();

private:
    // Holds the SQLite file and the Brena DBF file for the whole run.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    // Owned here; the page only ever sees it through the raw g_framework->tableModel pointer.
    std::unique_ptr<MyAbstractTableModel> m_model;
};

// Runs once per suite. It opens the database under a fixed connection name inside the temporary
// directory, then writes 3000 fixture rows; on failure QVERIFY2 prints the writer's error text.
void TestTableViewPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();
    m_db = testdb::open(QStringLiteral("temp_Data_con"), m_dir.filePath(QStringLiteral("page.sqlite")),
                        testdb::Sync::Scratch);
    QString e;
    QVERIFY2(NarrowFixture::writeLarge(m_db, 3000, 3, &e), qPrintable(e));
}

// Runs before each test. It resets sessionInfo to its defaults, so a device type set by the Brena
// test cannot leak into later tests, and gives each test an unmodified model.
void TestTableViewPage::init()
{
    g_framework->sessionInfo = Framework::SessionInfo();
    g_framework->sessionInfo.isOpen = true;
    g_framework->sessionInfo.deviceType = DEVICE_UNDEFINED;
    m_model.reset(new TempDatabaseTableModel(m_db));
    g_framework->tableModel = m_model.get();
}

// Clears the global pointer before destroying the model, so the global never points to freed
// memory between tests.
void TestTableViewPage::cleanup()
{
    g_framework->tableModel = nullptr;
    m_model.reset();
}

// Checks the properties the form sets on the page, its layout and the three buttons, including
// their left-to-right order in the tool bar frame's layout.
void TestTableViewPage::formStructure()
{
    TableViewPage page;
    QCOMPARE(page.objectName(), QStringLiteral("TableViewPage"));
    QCOMPARE(page.size(), QSize(923, 594));
    QCOMPARE(page.minimumWidth(), 630);
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));

    auto *outer = qobject_cast<QVBoxLayout *>(page.layout());
    QVERIFY(outer);
    QCOMPARE(outer->objectName(), QStringLiteral("verticalLayout_2"));
    QCOMPARE(outer->contentsMargins(), QMargins(10, 10, 10, 10));
    QCOMPARE(outer->spacing(), 0);
    auto *frame = page.findChild<QFrame *>(QStringLiteral("toolBarFrame"));
    QVERIFY(frame);
    QCOMPARE(frame->minimumHeight(), 50);
    QCOMPARE(frame->frameShape(), QFrame::NoFrame);

    const char *names[] = {"groupButton", "adjustToWidth", "loadAllData"};
    QList<QWidget *> order;
    for (const char *name : names) {
        QPushButton *b = button(page, name);
        QVERIFY2(b, name);
        QCOMPARE(b->minimumHeight(), 40);
        QCOMPARE(b->maximumHeight(), 40);
        QCOMPARE(b->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(b->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(b->property("class").toString(), QStringLiteral("commonMenuButton"));
        QVERIFY(!b->icon().isNull());
        QVERIFY(b->isEnabled());
        order << b;
    }
    QCOMPARE(button(page, "groupButton")->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(button(page, "adjustToWidth")->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button(page, "groupButton")->iconSize(), QSize(24, 24));
    QCOMPARE(button(page, "loadAllData")->iconSize(), QSize(32, 32));
    QCOMPARE(button(page, "loadAllData")->text(), QStringLiteral("  Load all data"));
    QCOMPARE(button(page, "groupButton")->text(), QStringLiteral("  Group by date"));
    QCOMPARE(button(page, "adjustToWidth")->text(), QStringLiteral("  Adjust to width"));
    auto *row = frame->layout();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(row->itemAt(i)->widget(), order.at(i));

    QTableView *v = view(page);
    QCOMPARE(v->model(), m_model.get());
    QVERIFY(!v->isSortingEnabled());
    // Flat and unfiltered: the instrument column is hidden.
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false, false, false, false}));
}

// The first click switches the model to grouped mode: 7 columns but only 4 names. The second click
// restores the 6-column flat shape with Time as the first name. Neither click leaves a progress
// window behind.
void TestTableViewPage::groupTwiceReturnsToFlat()
{
    TableViewPage page;
    QPushButton *group = button(page, "groupButton");
    QTableView *v = view(page);

    group->click();
    QCOMPARE(group->text(), QStringLiteral("  Disable grouping"));
    QCOMPARE(m_model->columnCount(), 7);
    QCOMPARE(m_model->getColumnNames().size(), 4);
    // Value columns shown, flag columns hidden.
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, false, true, false, true, false, true}));
    // Grouping without "Adjust to width" leaves the headers interactive.
    QCOMPARE(v->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    group->click();
    QCOMPARE(group->text(), QStringLiteral("  Group by date"));
    QCOMPARE(m_model->columnCount(), 6);
    QCOMPARE(m_model->getColumnNames().at(0), QStringLiteral("Time"));
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false, false, false, false}));
    QVERIFY(!progressWindowShown());
}

// Each click flips the button text and switches every header section between Stretch and
// Interactive; sections 0 and 5 are the first and last of the six flat columns.
void TestTableViewPage::adjustToWidthToggles()
{
    TableViewPage page;
    QPushButton *adjust = button(page, "adjustToWidth");
    QHeaderView *header = view(page)->horizontalHeader();

    adjust->click();
    QCOMPARE(adjust->text(), QStringLiteral("  Adjust to contents"));
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(header->sectionResizeMode(5), QHeaderView::Stretch);

    adjust->click();
    QCOMPARE(adjust->text(), QStringLiteral("  Adjust to width"));
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
}

// The tool bar's buttons share its width evenly (their size policy ignores
// their hint), yet at the page's smallest width each keeps what its text and
// icon need: the form's 630 pixels give way to longer texts (a translation's)
// or a sheet's wider padding.
void TestTableViewPage::toolBarAtTheSmallestWidth_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("wider");
    QTest::newRow("the form's") << QStringList() << QString() << false;
    QTest::newRow("longer texts") << QStringList{QStringLiteral("  Group the rows by their date"),
                                                 QStringLiteral("  Adjust the columns to the width"),
                                                 QStringLiteral("  Load all the data of the session")}
                                  << QString() << true;
    QTest::newRow("one longer text") << QStringList{QString(), QString(),
                                                    QStringLiteral("  Load all the rows the session holds at once")}
                                     << QString() << true;
    QTest::newRow("a sheet's padding") << QStringList() << QStringLiteral("QPushButton { padding: 0 90px; }") << true;
}

// Each data row may override button texts (empty entries keep the form's text) and apply a style
// sheet. The page's minimum width must exceed 630 exactly when the row says it should be wider.
void TestTableViewPage::toolBarAtTheSmallestWidth()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, sheet);
    QFETCH(bool, wider);
    TableViewPage page;
    page.show();
    settle();
    const char *names[] = {"groupButton", "adjustToWidth", "loadAllData"};
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            button(page, names[i])->setText(texts[i]);
    page.setStyleSheet(sheet);
    settle(); // the row's layout, then the page's

    // Shrinking the page to its minimum width then checks that no button falls below its size hint
    // or overlaps its neighbour.
    QCOMPARE(page.minimumWidth() > 630, wider);
    page.resize(page.minimumWidth(), 594);
    settle();
    int left = 0; // each button clear of the one before it and inside the row
    for (const char *name : names) {
        QPushButton *b = button(page, name);
        QCOMPARE(b->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QVERIFY2(b->width() >= b->sizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(b->text()).arg(b->width()).arg(b->sizeHint().width())));
        QVERIFY2(b->x() >= left, name);
        // geometry().right() is x + width - 1, so adding 1 gives the first free pixel. A button at
        // x 10 with width 100 gives a right edge of 109 and a next left of 110.
        left = b->geometry().right() + 1;
    }
    QVERIFY(left <= page.findChild<QFrame *>(QStringLiteral("toolBarFrame"))->width());
    // Wide, they share the row evenly again.
    page.resize(1600, 594);
    settle();
    for (const char *name : names)
        QVERIFY(qAbs(button(page, name)->width() - button(page, "groupButton")->width()) <= 1);
}

void TestTableViewPage::loadAllHeaderModes_data()
{
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("mode");
    QTest::newRow("fitted") << true << int(QHeaderView::Stretch);
    QTest::newRow("contents") << false << int(QHeaderView::ResizeToContents);
}

// The first part uses the real model. It starts with fewer than the 3000 fixture rows, and after
// the click the model and the vertical header hold all 3000. Headers become Stretch when fitted
// and ResizeToContents otherwise.
void TestTableViewPage::loadAllHeaderModes()
{
    QFETCH(bool, fit);
    QFETCH(int, mode);
    TableViewPage page;
    if (fit)
        button(page, "adjustToWidth")->click();
    QVERIFY(m_model->rowCount() < 3000);

    button(page, "loadAllData")->click();
    QCOMPARE(m_model->rowCount(), 3000);
    QCOMPARE(view(page)->verticalHeader()->count(), 3000);
    QCOMPARE(int(view(page)->horizontalHeader()->sectionResizeMode(0)), mode);
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false, false, false, false}));
    QVERIFY(!progressWindowShown());
    QCOMPARE(button(page, "loadAllData")->text(), QStringLiteral("  Load all data"));

    // The busy window is up during the load and gone after it.
    ProbeModel probe(3, {true, true, true});
    g_framework->tableModel = &probe;
    TableViewPage probePage;
    button(probePage, "loadAllData")->click();
    // The page calls setLoadAllData once, with true. The window's maximum of 0 is what the probe
    // saw while it was open.
    QCOMPARE(probe.loadAllArgs, QList<bool>{true});
    QCOMPARE(probe.windowText, QStringLiteral("Loading..."));
    QCOMPARE(probe.windowMaximum, 0);
    QVERIFY(!progressWindowShown());
    g_framework->tableModel = m_model.get();
}

// With the page fitted first, the extra grouped columns also get Stretch, shown here on section 3
// of 7. Un-fitting returns them to Interactive.
void TestTableViewPage::groupKeepsStretchWhenFitted()
{
    TableViewPage page;
    button(page, "adjustToWidth")->click();
    button(page, "groupButton")->click();
    QHeaderView *header = view(page)->horizontalHeader();
    QCOMPARE(header->count(), 7);
    QCOMPARE(header->sectionResizeMode(3), QHeaderView::Stretch);
    button(page, "adjustToWidth")->click();
    QCOMPARE(header->sectionResizeMode(3), QHeaderView::Interactive);
}

// Grouping is disabled only when the session's device type is Brena and the installed model is a
// BrenaTableModel; either condition alone leaves it enabled.
void TestTableViewPage::brenaSessionDisablesGrouping_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("brenaModel");
    QTest::addColumn<bool>("groupEnabled");
    QTest::newRow("Brena session, record model") << int(Brena) << true << false;
    QTest::newRow("Brena session, other model") << int(Brena) << false << true;
    QTest::newRow("other session, record model") << int(ZelC) << true << true;
}

// Writes a one-sample DBF file, loads it into a BrenaTableModel and installs that model only when
// the row asks for it. The other two buttons stay enabled in every case.
void TestTableViewPage::brenaSessionDisablesGrouping()
{
    QFETCH(int, deviceType);
    QFETCH(bool, brenaModel);
    QFETCH(bool, groupEnabled);

    const QString file = m_dir.filePath(QStringLiteral("meter.DBF"));
    QVERIFY(BrenaFileWriter::write(
        file, BrenaFileWriter::file({BrenaFileWriter::sample(1, 1, "2024-05-06", "12:00:00", 3)}, 0)));
    BrenaTableModel brena(file);
    QVERIFY(brena.loadFile());
    if (brenaModel)
        g_framework->tableModel = &brena;
    // The device type is stored as int in the data table and cast back to the enum here.
    g_framework->sessionInfo.deviceType = avaibleDevices_t(deviceType);

    TableViewPage page;
    QCOMPARE(button(page, "groupButton")->isEnabled(), groupEnabled);
    QVERIFY(button(page, "adjustToWidth")->isEnabled());
    QVERIFY(button(page, "loadAllData")->isEnabled());
    if (brenaModel) {
        // The Brena model has 29 columns. Fitting stretches the last one, index 28, and loading
        // all leaves the single written record.
        QCOMPARE(view(page)->model()->columnCount(), 29);
        button(page, "adjustToWidth")->click();
        QCOMPARE(view(page)->horizontalHeader()->sectionResizeMode(28), QHeaderView::Stretch);
        button(page, "loadAllData")->click();
        QCOMPARE(brena.rowCount(), 1);
        QVERIFY(!progressWindowShown());
    }
    g_framework->tableModel = m_model.get();
}

// The visibility list has six entries but the model has three columns. Only the first three
// entries apply, both at construction and after "Load all data".
void TestTableViewPage::visibilityListLongerThanColumns()
{
    ProbeModel probe(3, {true, false, true, false, false, false});
    g_framework->tableModel = &probe;
    TableViewPage page;
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false}));
    button(page, "loadAllData")->click();
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false}));
    g_framework->tableModel = m_model.get();
}

void TestTableViewPage::threadedReloadKeepsHiddenColumns()
{
    // The contract's own grouping reloads behind its progress window after
    // the click has returned; the reset must not bring hidden columns back.
    class GroupingProbe : public ProbeModel
    {
    public:
        GroupingProbe()
            : ProbeModel(3, {true, false, true})
        {
        }
        // Ties the column count to the visibility list's length, so each updateQuery changes the
        // model's shape: 3 columns flat, 5 grouped.
        int columnCount(const QModelIndex & = QModelIndex()) const override
        {
            return columnsVisibilityList.size();
        }
        // Chooses the list from the inherited groupByDate flag.
        void updateQuery() override
        {
            columnsVisibilityList = groupByDate ? QList<bool>{true, true, false, true, false}
                                                : QList<bool>{true, false, true};
        }
    };
    GroupingProbe probe;
    g_framework->tableModel = &probe;
    TableViewPage page;
    // The spy is attached after the page is built, so it counts only resets caused by the clicks.
    QSignalSpy resets(&probe, &QAbstractItemModel::modelReset);
    button(page, "groupButton")->click();
    // Polls for up to 10 seconds, because the reset arrives after click() has returned.
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 10000);
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, false, true, false, true}));
    button(page, "groupButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 2, 10000);
    QCOMPARE(hiddenColumns(page), (QList<bool>{false, true, false}));
    // The window may close after the reset is observed, hence polling.
    QTRY_VERIFY(!progressWindowShown());
    g_framework->tableModel = m_model.get();
}

// Without a session model the view has no model. All three clicks must still run without showing a
// busy window, and the group button's text still toggles.
void TestTableViewPage::noSessionModel()
{
    g_framework->tableModel = nullptr;
    TableViewPage page;
    QCOMPARE(view(page)->model(), nullptr);
    button(page, "groupButton")->click();
    QCOMPARE(button(page, "groupButton")->text(), QStringLiteral("  Disable grouping"));
    button(page, "adjustToWidth")->click();
    button(page, "loadAllData")->click();
    QVERIFY(!progressWindowShown());
}

// Icons are tinted with additButtonColor1. Every fully opaque pixel of each 24x24 pixmap must be
// exactly that colour; partly transparent edge pixels are skipped. The colour is restored at the
// end for later tests.
void TestTableViewPage::iconsFollowTheTheme()
{
    const QString saved = g_framework->additButtonColor1;
    g_framework->additButtonColor1 = QStringLiteral("#ff0000");
    TableViewPage page;
    auto opaqueColours = [](const QIcon &icon) {
        QSet<QRgb> colours;
        const QImage img = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) == 255)
                    colours.insert(img.pixel(x, y) | 0xFF000000u);
        return colours;
    };
    for (const char *name : {"groupButton", "adjustToWidth", "loadAllData"}) {
        const QSet<QRgb> colours = opaqueColours(button(page, name)->icon());
        QVERIFY2(!colours.isEmpty(), name);
        QCOMPARE(colours, QSet<QRgb>{qRgb(255, 0, 0)});
    }
    g_framework->additButtonColor1 = QStringLiteral("#00ff00");
    // updateIcons re-reads the colour, so changing the global alone is not enough.
    page.updateIcons();
    QCOMPARE(opaqueColours(button(page, "loadAllData")->icon()), QSet<QRgb>{qRgb(0, 255, 0)});
    g_framework->additButtonColor1 = saved;
}

// The page is declared after its parent and is destroyed first. Deleting a QWidget detaches it
// from its parent, so the page is not deleted twice.
void TestTableViewPage::mainWindowBuildsThePage()
{
    QWidget parent;
    std::unique_ptr<QWidget> page(MainWindow::createPage(MainWindow::TABLE_VIEW_PAGE, &parent));
    QVERIFY(qobject_cast<TableViewPage *>(page.get()));
    QCOMPARE(page->parentWidget(), &parent);
    QCOMPARE(page->findChild<QTableView *>()->model(), m_model.get());
}

// Enables the table and CSV export views, then opens the table page through the window's page
// cache. It checks the page is visible and shows the session model.
void TestTableViewPage::mainWindowShowsPageTwoAndRecolours()
{
    g_framework->sessionInfo.views = Framework::SessionInfo::ViewTable | Framework::SessionInfo::ViewCsvExport;
    MainWindow window;
    window.changePage(MainWindow::TABLE_VIEW_PAGE);
    auto *page = qobject_cast<TableViewPage *>(window.cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
    QVERIFY(page);
    QVERIFY(page->isVisibleTo(&window));
    QCOMPARE(view(*page)->model(), m_model.get());

    // Returns the colour of the first fully opaque pixel, or an invalid QColor if there is none.
    auto colourOf = [](const QIcon &icon) {
        const QImage img = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) == 255)
                    return QColor(img.pixel(x, y));
        return QColor();
    };
    // The light theme tints icons near-black (#0a0a0a) and the dark theme white. Both are read
    // from the same cached page, so applyTheme recolours existing pages.
    window.applyTheme(Framework::ThemeLight);
    QCOMPARE(colourOf(button(*page, "groupButton")->icon()), QColor(QStringLiteral("#0a0a0a")));
    window.applyTheme(Framework::ThemeDark);
    QCOMPARE(colourOf(button(*page, "groupButton")->icon()), QColor(QStringLiteral("#ffffff")));
}

QUORLOG_TEST_MAIN(TestTableViewPage)
#include "tst_tableviewpage.moc"
