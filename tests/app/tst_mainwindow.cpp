// Main window: form structure, view buttons by session bits, the page cache,
// session display, close, console toggle, themes and the language rebuild.
#include "support/TestMain.h"

#include "app/ConsoleWidget.h"
#include "app/Framework.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/WelcomePage.h"
#include "app/guidePage.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/ScreenArea.h"
#include "support/DbTestUtil.h"
#include "support/ScreenFit.h"
#include "support/SessionTestUtil.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QCursor>
#include <QLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QToolButton>
#include <QTranslator>
#include <QDateTime>
#include <QDir>

namespace {

// The seven buttons whose enabled state follows the session's view bits. The updateMenuButtons
// rows check each one only with contains(), so their order here does not matter. The "every bit"
// row passes this whole list as the expected set for 0x7f.
const QStringList viewButtons{QStringLiteral("dataFilterButton"), QStringLiteral("tableViewButton"),
                              QStringLiteral("chartViewButton"),  QStringLiteral("reportViewButton"),
                              QStringLiteral("logstViewButton"),  QStringLiteral("exportCSVButton"),
                              QStringLiteral("SettingsViewMoxBButton")};
// These buttons stay enabled and never grayed, whether a session is open or not and whatever its
// view bits are.
const QStringList fixedButtons{QStringLiteral("openDeviceButton"), QStringLiteral("newDatabaseButton"),
                               QStringLiteral("openDatabaseButton"), QStringLiteral("digitalSignCheckButton")};

// Lists a menu's actions by object name, with each separator written as "-". This lets
// formStructure compare a menu's layout, separators and their places included, with a single
// string list.
QStringList actionNames(const QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// An application database with two instruments of long names and a month
// of data.
bool writeDatabase(const QString &path)
{
    // The connection name is released again through Connections::remove before returning, so the
    // application can later open the same file under its own connection.
    const QString name = QStringLiteral("widthdb");
    // Any file left by an earlier run is removed first, so the schema and the rows are always
    // written into a fresh file.
    QFile::remove(path);
    QSqlDatabase db = testdb::createSchemaDatabase(name, path);
    if (!db.isOpen())
        return false;
    // Two devices of different types, each with one parameter whose id matches its device, give
    // the menu and the pages long names to lay out.
    QStringList statements = {
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                       "VALUES (1, 'Substation meter north', 4, '/srv/meter', 0)"),
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                       "VALUES (2, 'Boiler room transducer', 6, '/srv/wex', 0)"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U1', 'V')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (2, 2, 'Temperature', 'degC')"),
    };
    // Each parameter gets one value per day for 31 days, 62 Data rows in all. The timestamp is day
    // * 86400000 ms after this start in UTC, and the value is day * 10 + p: day 3 of parameter 2
    // stores 32.
    const qint64 first = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (int day = 0; day < 31; ++day)
        for (int p = 1; p <= 2; ++p)
            statements << QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (%1, %2, 0, %3)")
                              .arg(p)
                              .arg(day * 10 + p)
                              .arg(first + day * 86400000LL);
    // The 66 inserts run inside one transaction, so they are committed together.
    db.transaction();
    const QStringList errors = testdb::exec(db, statements);
    db.commit();
    Connections::remove(name);
    // Success means only that no statement reported an error.
    return errors.isEmpty();
}

// Tests that watch objects through QPointer call this before checking them. It dispatches pending
// DeferredDelete events, then processes other events, so that pages and windows the code dropped
// are really gone.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own MainWindow on the stack, except the ones that go through
// g_framework->createMainWindow. All of them share the global Framework created in initTestCase.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // Stub pages, each named after its index, counting what was built.
    QMap<int, int> built;
    // The lambda captures this to count into built. It names each empty page "stubPage<index>", so
    // the page shown can be identified by its object name: index 3 gives "stubPage3". Each page is
    // parented to the widget the window passes in.
    MainWindow::PageFactory stubFactory()
    {
        return [this](MainWindow::EPageIndexes index, QWidget *parent) -> QWidget * {
            built[int(index)]++;
            QWidget *page = new QWidget(parent);
            page->setObjectName(QStringLiteral("stubPage%1").arg(int(index)));
            return page;
        };
    }
    // Fakes an open session by writing SessionInfo straight into the framework, without opening
    // any file. Only isOpen, views, deviceType and fileName are set; the window reads these when
    // it updates its buttons or starts a session.
    void openSession(quint32 views, avaibleDevices_t type, const QString &fileName)
    {
        Framework::SessionInfo session;
        session.isOpen = true;
        session.views = views;
        session.deviceType = type;
        session.fileName = fileName;
        g_framework->sessionInfo = session;
    }
    // Returns nullptr if no tool button has that name. Callers use the result directly, so the
    // names used here must match the form's object names.
    QToolButton *button(MainWindow &window, const QString &name)
    {
        return window.findChild<QToolButton *>(name);
    }

private slots:
    // Builds no main window here; each test makes the window it needs. The English check comes
    // first because every text compared below is in English.
    void initTestCase()
    {
        g_framework = new Framework();
        QCOMPARE(currentLanguage(), QStringLiteral("en"));
    }

    // Resets the build counts and the session to a default (closed) one, so buttons enabled by one
    // test's session do not carry over into the next.
    void init()
    {
        built.clear();
        g_framework->sessionInfo = Framework::SessionInfo();
    }

    void formStructure()
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorlog"));
        // 1325 x 850 is the design size; fitsTheScreen checks that the window opens at it, or at
        // as much of it as the screen area holds.
        QCOMPARE(window.size(), QSize(1325, 850));

        QMenuBar *bar = window.findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(bar);
        QStringList menus;
        // Every action of the menu bar is expected to carry a menu, since its menu() is
        // dereferenced here without a check.
        for (QAction *action : bar->actions())
            menus << action->menu()->objectName();
        QCOMPARE(menus, (QStringList{"menuFile", "menuLanguage", "menuHelp"}));
        QCOMPARE(actionNames(window.findChild<QMenu *>("menuFile")),
                 (QStringList{"actionOpendata", "actionNewdatabase", "actionClosedata", "-", "actionExit"}));
        QCOMPARE(actionNames(window.findChild<QMenu *>("menuLanguage")), (QStringList{"actionPolski", "actionEnglish"}));
        QCOMPARE(actionNames(window.findChild<QMenu *>("menuHelp")),
                 (QStringList{"actionAbout", "actionGuide", "actionExamples"}));
        QCOMPARE(window.findChild<QAction *>("actionEnglish")->text(), QStringLiteral("English"));
        QCOMPARE(window.findChild<QAction *>("actionPolski")->text(), QStringLiteral("Polski"));

        // Menu buttons in their column order, with the "class" property and texts.
        QFrame *toolbar = window.findChild<QFrame *>(QStringLiteral("leftToolbarFrame"));
        QVERIFY(toolbar);
        QStringList order;
        // findChildren walks the toolbar's children recursively in child order, so this order is
        // the order in which the buttons sit in the form. Each button is also checked for the
        // "class" property, a label that begins with two spaces, and a 24 x 24 icon.
        for (QToolButton *b : toolbar->findChildren<QToolButton *>()) {
            order << b->objectName();
            QCOMPARE(b->property("class").toString(), QStringLiteral("toolButton"));
            QVERIFY(b->text().startsWith(QLatin1String("  ")));
            QCOMPARE(b->iconSize(), QSize(24, 24));
        }
        QCOMPARE(order, (QStringList{"openDeviceButton", "newDatabaseButton", "openDatabaseButton", "dataFilterButton",
                                     "tableViewButton", "chartViewButton", "reportViewButton", "logstViewButton",
                                     "SettingsViewMoxBButton", "exportCSVButton", "digitalSignCheckButton"}));
        QCOMPARE(button(window, "openDeviceButton")->text(), QStringLiteral("  SELECT DEVICE"));
        QCOMPARE(button(window, "digitalSignCheckButton")->text(), QStringLiteral("  DIGITAL SIGN CHECK"));

        // The page stack is empty until the first page is shown.
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QVERIFY(stack);
        // Pages are created only when changePage first asks for them, so a new window's stack has
        // no pages and no current index.
        QCOMPARE(stack->count(), 0);
        QCOMPARE(stack->currentIndex(), -1);

        // After construction: logs button and console hidden, views disabled, close disabled.
        QVERIFY(button(window, "logstViewButton")->isHidden());
        QVERIFY(window.findChild<QFrame *>("consoleFrame")->isHidden());
        QVERIFY(!window.findChild<QAction *>("actionClosedata")->isEnabled());
        // Every view button starts disabled, because no session is open yet.
        for (const QString &name : viewButtons)
            QVERIFY2(!button(window, name)->isEnabled(), qPrintable(name));
        // The fixed buttons, by contrast, are usable from the start.
        for (const QString &name : fixedButtons)
            QVERIFY2(button(window, name)->isEnabled(), qPrintable(name));

        QToolButton *consoleButton = button(window, "consoleButton");
        QCOMPARE(consoleButton->text(), QStringLiteral("SHOW CONSOLE"));
        QVERIFY(consoleButton->isCheckable());
        QPushButton *toggle = window.findChild<QPushButton *>(QStringLiteral("themeToggle"));
        QVERIFY(toggle && toggle->isCheckable());
        QVERIFY(toggle->text().isEmpty());
        QVERIFY(window.findChild<QLabel *>("statusBarLabel"));
        // The console sits in the console frame.
        QVERIFY(window.consoleWidget());
        // Because the console widget sits inside the frame, hiding the frame hides the console
        // too.
        QVERIFY(window.findChild<QFrame *>("consoleFrame")->isAncestorOf(window.consoleWidget()));
    }

    // Sizes and properties that the style sheets and the layout rely on,
    // read back from the built window by object name.
    void formProperties_data()
    {
        // Enumerations and flags are given as plain ints in these rows; formProperties converts
        // the value it reads back before comparing.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        // For the MainWindow rows the window itself is read, because findChild only searches
        // descendants.
        QTest::newRow("window object name") << "MainWindow" << QByteArray("objectName") << QVariant("MainWindow");
        QTest::newRow("window minimum") << "MainWindow" << QByteArray("minimumSize") << QVariant(QSize(0, 0));
        QTest::newRow("toolbar frame shape")
            << "leftToolbarFrame" << QByteArray("frameShape") << QVariant(int(QFrame::StyledPanel));
        // A cursor value is compared by its shape alone (see formProperties).
        QTest::newRow("toolbar cursor")
            << "leftToolbarFrame" << QByteArray("cursor") << QVariant(QCursor(Qt::PointingHandCursor));
        QTest::newRow("right wrapper no frame")
            << "rightWrapper" << QByteArray("frameShape") << QVariant(int(QFrame::NoFrame));
        QTest::newRow("splitter vertical")
            << "splitter" << QByteArray("orientation") << QVariant(int(Qt::Vertical));
        QTest::newRow("splitter no opaque resize") << "splitter" << QByteArray("opaqueResize") << QVariant(false);
        QTest::newRow("splitter handle") << "splitter" << QByteArray("handleWidth") << QVariant(2);
        QTest::newRow("console frame minimum")
            << "consoleFrame" << QByteArray("minimumHeight") << QVariant(50);
        QTest::newRow("console frame maximum")
            << "consoleFrame" << QByteArray("maximumHeight") << QVariant(250);
        QTest::newRow("console frame no fill")
            << "consoleFrame" << QByteArray("autoFillBackground") << QVariant(false);
        QTest::newRow("footer minimum") << "footerFrame" << QByteArray("minimumHeight") << QVariant(36);
        QTest::newRow("console button minimum")
            << "consoleButton" << QByteArray("minimumSize") << QVariant(QSize(157, 30));
        QTest::newRow("console button maximum")
            << "consoleButton" << QByteArray("maximumSize") << QVariant(QSize(157, 30));
        QTest::newRow("console button icon") << "consoleButton" << QByteArray("iconSize") << QVariant(QSize(26, 26));
        QTest::newRow("console button beside")
            << "consoleButton" << QByteArray("toolButtonStyle") << QVariant(int(Qt::ToolButtonTextBesideIcon));
        QTest::newRow("console button no auto-raise")
            << "consoleButton" << QByteArray("autoRaise") << QVariant(false);
        QTest::newRow("console button tooltip") << "consoleButton" << QByteArray("toolTip") << QVariant("Console");
        QTest::newRow("notice scaled") << "statusBarLabel" << QByteArray("scaledContents") << QVariant(true);
        QTest::newRow("notice alignment")
            << "statusBarLabel" << QByteArray("alignment") << QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        QTest::newRow("theme toggle minimum")
            << "themeToggle" << QByteArray("minimumSize") << QVariant(QSize(52, 26));
        QTest::newRow("theme toggle maximum")
            << "themeToggle" << QByteArray("maximumSize") << QVariant(QSize(52, 26));
        QTest::newRow("theme toggle icon") << "themeToggle" << QByteArray("iconSize") << QVariant(QSize(24, 24));
        QTest::newRow("menu bar not native") << "menuBar" << QByteArray("nativeMenuBar") << QVariant(false);
        QTest::newRow("menu bar opens downward") << "menuBar" << QByteArray("defaultUp") << QVariant(false);
        QTest::newRow("menu bar context menu")
            << "menuBar" << QByteArray("contextMenuPolicy") << QVariant(int(Qt::ActionsContextMenu));
        QTest::newRow("file menu fill") << "menuFile" << QByteArray("autoFillBackground") << QVariant(true);
        QTest::newRow("file menu title") << "menuFile" << QByteArray("title") << QVariant("File");
        QTest::newRow("language menu title") << "menuLanguage" << QByteArray("title") << QVariant("Language");
        QTest::newRow("help menu title") << "menuHelp" << QByteArray("title") << QVariant("Help");
        QTest::newRow("menu button minimum")
            << "tableViewButton" << QByteArray("minimumSize") << QVariant(QSize(70, 50));
        QTest::newRow("menu button beside")
            << "reportViewButton" << QByteArray("toolButtonStyle") << QVariant(int(Qt::ToolButtonTextBesideIcon));
        QTest::newRow("separator line height") << "line_2" << QByteArray("minimumHeight") << QVariant(2);
        QTest::newRow("separator line shadow")
            << "line" << QByteArray("frameShadow") << QVariant(int(QFrame::Sunken));
    }

    void formProperties()
    {
        QFETCH(QString, object);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);

        MainWindow window;
        // Any other object is found by its object name anywhere below the window.
        QObject *target = object == QLatin1String("MainWindow") ? &window : window.findChild<QObject *>(object);
        QVERIFY2(target, qPrintable(object));
        QVariant value = target->property(property.constData());
        // An invalid value means the object has no property of that name, static or dynamic.
        QVERIFY2(value.isValid(), property.constData());
        // An enum property reads back as its own type; converting it to int lets it match the int
        // stored in the row, such as QFrame::StyledPanel for frameShape.
        if (expected.type() == QVariant::Int && value.type() != QVariant::Int)
            value = value.toInt(); // enumerations and flags
        // Cursors are compared through shape() only, and the generic comparison below is skipped
        // for them.
        if (expected.userType() == qMetaTypeId<QCursor>()) {
            QCOMPARE(value.value<QCursor>().shape(), expected.value<QCursor>().shape());
            return;
        }
        QCOMPARE(value, expected);
    }

    // The footer's contents fit into its minimum height, so that showing the
    // console never squeezes the footer's buttons; the fonts of the form.
    void footerAndFonts()
    {
        MainWindow window;
        QFrame *footer = window.findChild<QFrame *>(QStringLiteral("footerFrame"));
        QVERIFY(footer && footer->layout());
        // The footer layout's minimum height must not exceed the frame's fixed minimum of 36 (see
        // the "footer minimum" row). Otherwise, showing the console could squeeze the footer's
        // buttons.
        QVERIFY(footer->layout()->minimumSize().height() <= footer->minimumHeight());

        const QFont toolbar = window.findChild<QFrame *>(QStringLiteral("leftToolbarFrame"))->font();
        QCOMPARE(toolbar.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(toolbar.pointSize(), 10);
        QVERIFY(!toolbar.bold());
        // The toolbar frame uses one family, at 10 pt and not bold, while these buttons set a bold
        // family of their own at the same size.
        for (const char *name : {"openDeviceButton", "exportCSVButton", "consoleButton"}) {
            const QFont font = button(window, QLatin1String(name))->font();
            QCOMPARE(font.family(), QStringLiteral("Microsoft YaHei UI"));
            QCOMPARE(font.pointSize(), 10);
            QVERIFY(font.bold());
        }
        const QFont toggle = window.findChild<QPushButton *>(QStringLiteral("themeToggle"))->font();
        QCOMPARE(toggle.family(), QStringLiteral("Microsoft YaHei"));
        QVERIFY(toggle.bold());
        QCOMPARE(window.findChild<QMenuBar *>(QStringLiteral("menuBar"))->font().family(), QStringLiteral("DejaVu Sans"));
    }

    void updateMenuButtons_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<quint32>("views");
        QTest::addColumn<QStringList>("enabled");

        // With open false, no view button is enabled even when every bit is set. The open argument
        // decides, not the isOpen that openSession always sets to true.
        QTest::newRow("closed") << false << quint32(0xff) << QStringList();
        QTest::newRow("open, no views") << true << quint32(0) << QStringList();
        // The rows map the bits to buttons: 1 data filter, 2 table, 4 chart, 8 report, 16 logs, 32
        // export CSV, 64 recorder settings. So 0x7f (127) covers all seven.
        QTest::newRow("application database") << true << quint32(1) << QStringList{"dataFilterButton"};
        QTest::newRow("measurement file")
            << true << quint32(2 | 4 | 8 | 32)
            << QStringList{"tableViewButton", "chartViewButton", "reportViewButton", "exportCSVButton"};
        QTest::newRow("event log") << true << quint32(2) << QStringList{"tableViewButton"};
        QTest::newRow("filtered database")
            << true << quint32(1 | 2 | 4 | 8 | 32)
            << QStringList{"dataFilterButton", "tableViewButton", "chartViewButton", "reportViewButton",
                           "exportCSVButton"};
        QTest::newRow("recorder settings") << true << quint32(64) << QStringList{"SettingsViewMoxBButton"};
        QTest::newRow("logs bit") << true << quint32(16) << QStringList{"logstViewButton"};
        QTest::newRow("every bit") << true << quint32(0x7f) << viewButtons;
    }

    void updateMenuButtons()
    {
        QFETCH(bool, open);
        QFETCH(quint32, views);
        QFETCH(QStringList, enabled);

        MainWindow window;
        openSession(views, ZelB, QStringLiteral("x.csv"));
        // A button still marked as selected loses the mark.
        button(window, "tableViewButton")->setProperty("selected", true);
        window.updateMenuButtons(open);

        QCOMPARE(window.findChild<QAction *>("actionClosedata")->isEnabled(), open);
        for (const QString &name : viewButtons) {
            QToolButton *b = button(window, name);
            QCOMPARE(b->isEnabled(), enabled.contains(name));
            // "grayed" is true exactly when the button is disabled.
            QCOMPARE(b->property("grayed").toBool(), !b->isEnabled());
            QCOMPARE(b->property("selected").toBool(), false);
        }
        for (const QString &name : fixedButtons) {
            QVERIFY(button(window, name)->isEnabled());
            QCOMPARE(button(window, name)->property("grayed").toBool(), false);
        }
    }

    void welcomePageOnChangePage()
    {
        // No page factory is set, so the window's own factory builds the real WelcomePage.
        MainWindow window;
        window.changePage(MainWindow::WELCOME_PAGE);
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->count(), 1);
        QVERIFY(qobject_cast<WelcomePage *>(stack->currentWidget()));
        QCOMPARE(window.cachedPages().keys(), (QList<MainWindow::EPageIndexes>{MainWindow::WELCOME_PAGE}));
        for (QToolButton *b : window.findChild<QFrame *>("leftToolbarFrame")->findChildren<QToolButton *>())
            QVERIFY(!b->property("selected").toBool());

        // Cached: the same object, nothing built again.
        QWidget *first = stack->currentWidget();
        window.changePage(MainWindow::WELCOME_PAGE);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentWidget(), first);

        // A page this build does not have leaves the page shown.
        window.setPageFactory([](MainWindow::EPageIndexes, QWidget *) -> QWidget * { return nullptr; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No page for index:")));
        window.changePage(MainWindow::DIGITAL_SIGN_PAGE);
        QCOMPARE(stack->currentWidget(), first);
        QCOMPARE(stack->count(), 1);
    }

    // A page the factory cannot build leaves the previous highlight in place, unlike an unknown
    // index, which clears every highlight.
    void missingPageKeepsHighlight()
    {
        MainWindow window;
        window.setPageFactory([](MainWindow::EPageIndexes index, QWidget *parent) -> QWidget * {
            return index == MainWindow::DIGITAL_SIGN_PAGE ? nullptr : new QWidget(parent);
        });
        openSession(2, ZelB, QStringLiteral("x.csv"));
        window.updateMenuButtons(true);
        window.changePage(MainWindow::TABLE_VIEW_PAGE);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No page for index:")));
        window.changePage(MainWindow::DIGITAL_SIGN_PAGE);
        QVERIFY(button(window, "tableViewButton")->property("selected").toBool());
        QVERIFY(!button(window, "digitalSignCheckButton")->property("selected").toBool());
        // Only the table page was cached; the page that was not built adds no entry.
        QCOMPARE(window.cachedPages().size(), 1);
    }

    void changePageRejectsUnknownIndex_data()
    {
        QTest::addColumn<int>("index");
        // 8 is one past DIGITAL_SIGN_PAGE, the highest index (7) used by
        // changePageHighlightsItsButton. -1 and 100 lie outside the range as well.
        QTest::newRow("8") << 8;
        QTest::newRow("-1") << -1;
        QTest::newRow("100") << 100;
    }

    void changePageRejectsUnknownIndex()
    {
        QFETCH(int, index);
        MainWindow window;
        window.setPageFactory(stubFactory());
        openSession(0x7f, ZelB, QStringLiteral("x.csv"));
        window.updateMenuButtons(true);
        window.changePage(MainWindow::TABLE_VIEW_PAGE);
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QWidget *shown = stack->currentWidget();
        QVERIFY(button(window, "tableViewButton")->property("selected").toBool());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unknown page index:")));
        // The int overload of changePage rejects the index with an "Unknown page index:" warning.
        // It builds nothing and keeps the table page shown.
        window.changePage(index);
        QCOMPARE(stack->currentWidget(), shown);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(window.cachedPages().size(), 1);
        // The highlight of every button is cleared all the same.
        for (QToolButton *b : window.findChild<QFrame *>("leftToolbarFrame")->findChildren<QToolButton *>())
            QVERIFY(!b->property("selected").toBool());
    }

    // Index 0 is the welcome page, which has no toolbar button, so only indices 1 to 7 are listed
    // with their buttons.
    void changePageHighlightsItsButton_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("data filter") << 1 << "dataFilterButton";
        QTest::newRow("table") << 2 << "tableViewButton";
        QTest::newRow("chart") << 3 << "chartViewButton";
        QTest::newRow("report") << 4 << "reportViewButton";
        QTest::newRow("csv") << 5 << "exportCSVButton";
        QTest::newRow("settings") << 6 << "SettingsViewMoxBButton";
        QTest::newRow("signature") << 7 << "digitalSignCheckButton";
    }

    void changePageHighlightsItsButton()
    {
        QFETCH(int, index);
        QFETCH(QString, buttonName);
        MainWindow window;
        window.setPageFactory(stubFactory());
        window.changePage(index);
        QCOMPARE(built.value(index), 1);
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("stubPage%1").arg(index));
        for (QToolButton *b : window.findChild<QFrame *>("leftToolbarFrame")->findChildren<QToolButton *>())
            QCOMPARE(b->property("selected").toBool(), b->objectName() == buttonName);
        // Asking a second time for the same index shows the cached page, so the build count stays
        // at 1.
        window.changePage(index);
        QCOMPARE(built.value(index), 1);
    }

    void removeCachedPages_data()
    {
        QTest::addColumn<QList<int>>("opened");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QList<int>>("left");

        // The rows show which pages survive: the keep lowest page indices, whatever order they
        // were opened in. {7, 0, 3, 5} with keep 2 leaves {0, 3}; keep 0 leaves nothing; a keep
        // larger than the cache leaves every page.
        QTest::newRow("keep 2, data filter built") << QList<int>{0, 1, 2, 3, 4} << 2 << QList<int>{0, 1};
        QTest::newRow("keep 2, signature first") << QList<int>{7, 0, 3, 5} << 2 << QList<int>{0, 3};
        QTest::newRow("keep 2, signature only") << QList<int>{0, 7} << 2 << QList<int>{0, 7};
        QTest::newRow("keep 2, welcome only") << QList<int>{0} << 2 << QList<int>{0};
        QTest::newRow("keep 0") << QList<int>{0, 2, 6} << 0 << QList<int>{};
        QTest::newRow("keep more than cached") << QList<int>{0, 4} << 5 << QList<int>{0, 4};
    }

    void removeCachedPages()
    {
        QFETCH(QList<int>, opened);
        QFETCH(int, keep);
        QFETCH(QList<int>, left);

        MainWindow window;
        window.setPageFactory(stubFactory());
        // QPointers to the built pages show afterwards which ones were deleted and which are still
        // the same objects.
        QMap<int, QPointer<QWidget>> pages;
        for (int index : opened) {
            window.changePage(index);
            // cachedPages() is keyed by page index, so its keys come in ascending order; the
            // comparison with left below relies on that.
            pages.insert(index, window.cachedPages().value(MainWindow::EPageIndexes(index)));
        }
        window.removeCachedPages(keep);
        // Dropped pages are checked only after deferred deletions have run.
        processDeferredDeletes();

        QList<int> cached;
        for (MainWindow::EPageIndexes index : window.cachedPages().keys())
            cached << int(index);
        QCOMPARE(cached, left);
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        // Every dropped page has also left the stack, so the stack holds exactly the kept pages.
        QCOMPARE(stack->count(), left.size());
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            // Kept pages are the very objects built before; the others are gone.
            QCOMPARE(!it.value().isNull(), left.contains(it.key()));
            if (left.contains(it.key()))
                QCOMPARE(stack->indexOf(it.value()) >= 0, true);
        }
        // Showing a kept page shows that very page, without building it again.
        for (int index : left) {
            window.changePage(index);
            QCOMPARE(stack->currentWidget(), pages.value(index).data());
            QCOMPARE(built.value(index), 1);
        }
        // A dropped page is built afresh.
        for (int index : opened) {
            if (left.contains(index))
                continue;
            window.changePage(index);
            // A dropped index shows up as a second build in the stub factory's count.
            QCOMPARE(built.value(index), 2);
        }
    }

    void onSessionStartedForApplicationDatabase()
    {
        MainWindow window;
        window.setPageFactory(stubFactory());
        // The welcome page and the signature page are built before the session starts, so the test
        // can see which cached pages the start keeps.
        window.changePage(MainWindow::WELCOME_PAGE);
        window.changePage(MainWindow::DIGITAL_SIGN_PAGE);

        openSession(Framework::SessionInfo::ViewDataFilter, INTERNAL_DB, QStringLiteral("/data/plant.qdb"));
        // The first start yields a cache of {0, 1, 7}: the signature page stays and the
        // data-filter page is added and shown, since the view bits are exactly those of the data
        // filter.
        window.onSessionStarted();
        processDeferredDeletes();

        QCOMPARE(window.windowTitle(), QStringLiteral("/data/plant.qdb - Quorlog"));
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("stubPage1"));
        QCOMPARE(window.cachedPages().keys(),
                 (QList<MainWindow::EPageIndexes>{MainWindow::WELCOME_PAGE, MainWindow::DATA_FILTER_PAGE,
                                                  MainWindow::DIGITAL_SIGN_PAGE}));
        QVERIFY(button(window, "dataFilterButton")->isEnabled());
        QVERIFY(button(window, "dataFilterButton")->property("selected").toBool());
        QVERIFY(!button(window, "tableViewButton")->isEnabled());
        QVERIFY(window.findChild<QAction *>("actionClosedata")->isEnabled());

        // The next session drops the signature page and keeps the data-filter page.
        QPointer<QWidget> filterPage = window.cachedPages().value(MainWindow::DATA_FILTER_PAGE);
        window.changePage(MainWindow::CHART_VIEW_PAGE);
        QPointer<QWidget> chart = window.cachedPages().value(MainWindow::CHART_VIEW_PAGE);
        QPointer<QWidget> signature = window.cachedPages().value(MainWindow::DIGITAL_SIGN_PAGE);
        // The second start has {0, 1, 3, 7} cached and yields {0, 1}. The chart and signature
        // pages are deleted, and the data-filter page kept is the very object built before.
        openSession(1 | 2 | 4 | 8 | 32, MoxB_FILTERED, QStringLiteral("/data/plant.qdb"));
        window.onSessionStarted();
        processDeferredDeletes();
        QCOMPARE(window.cachedPages().keys(),
                 (QList<MainWindow::EPageIndexes>{MainWindow::WELCOME_PAGE, MainWindow::DATA_FILTER_PAGE}));
        QCOMPARE(window.cachedPages().value(MainWindow::DATA_FILTER_PAGE), filterPage.data());
        QVERIFY(chart.isNull());
        QVERIFY(signature.isNull());
        QVERIFY(button(window, "reportViewButton")->isEnabled());
    }

    // A file session without the data-filter bit keeps the welcome page shown and never builds the
    // data-filter page (its count stays 0). The chart button is enabled by bit 4.
    void onSessionStartedForAFile()
    {
        MainWindow window;
        window.setPageFactory(stubFactory());
        window.changePage(MainWindow::WELCOME_PAGE);
        openSession(2 | 4 | 8 | 32, ZelB, QStringLiteral("/data/meter.csv"));
        window.onSessionStarted();
        QCOMPARE(window.windowTitle(), QStringLiteral("/data/meter.csv - Quorlog"));
        QStackedWidget *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("stubPage0"));
        QCOMPARE(built.value(1), 0);
        QVERIFY(button(window, "chartViewButton")->isEnabled());
        QVERIFY(!button(window, "dataFilterButton")->isEnabled());
    }

    void closeAction()
    {
        MainWindow window;
        window.setPageFactory(stubFactory());
        window.changePage(MainWindow::WELCOME_PAGE);
        QAction *close = window.findChild<QAction *>("actionClosedata");

        // Nothing open: nothing changes.
        window.setWindowTitle(QStringLiteral("untouched"));
        // The action is enabled by hand while no session is open; triggering it then changes
        // neither the title nor the pages.
        close->setEnabled(true);
        close->trigger();
        QCOMPARE(window.windowTitle(), QStringLiteral("untouched"));
        QCOMPARE(built.value(0), 1);

        openSession(2 | 4, ZelB, QStringLiteral("/data/meter.csv"));
        window.onSessionStarted();
        window.changePage(MainWindow::TABLE_VIEW_PAGE);
        QPointer<QWidget> welcome = window.cachedPages().value(MainWindow::WELCOME_PAGE);
        // Closing an open session resets the title and disables the close action and every view
        // button. It leaves only the welcome page cached, and that page is deleted and built
        // afresh (welcome count 2).
        close->trigger();
        processDeferredDeletes();

        QVERIFY(!g_framework->getSessionInfo().isOpen);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorlog"));
        QVERIFY(welcome.isNull()); // rebuilt, not kept
        QCOMPARE(built.value(0), 2);
        QCOMPARE(window.cachedPages().keys(), (QList<MainWindow::EPageIndexes>{MainWindow::WELCOME_PAGE}));
        QVERIFY(!close->isEnabled());
        for (const QString &name : viewButtons)
            QVERIFY(!button(window, name)->isEnabled());
    }

    void consoleToggle()
    {
        MainWindow window;
        // The window is shown because isVisible() is false for any widget whose window is hidden,
        // and the frame's visibility is what is checked.
        window.show();
        QToolButton *consoleButton = button(window, "consoleButton");
        QFrame *frame = window.findChild<QFrame *>("consoleFrame");
        QCOMPARE(consoleButton->text(), QStringLiteral("SHOW CONSOLE"));
        QVERIFY(!frame->isVisible());

        // The console button is checkable, so a click both shows the frame and changes its label.
        consoleButton->click();
        QVERIFY(frame->isVisible());
        QCOMPARE(consoleButton->text(), QStringLiteral("HIDE CONSOLE"));

        // The console's own close button hides it through the same toggle.
        window.consoleWidget()->findChild<QToolButton *>("closeButton")->click();
        QVERIFY(!frame->isVisible());
        QVERIFY(!consoleButton->isChecked());
        QCOMPARE(consoleButton->text(), QStringLiteral("SHOW CONSOLE"));

        window.addConsoleMessage(QStringLiteral("hello"), 1);
        QCOMPARE(window.consoleWidget()->lineCount(), 1);
    }

    void showMsgBox_data()
    {
        QTest::addColumn<int>("icon");
        // 9 lies outside the icon values used by the other rows, yet the message still goes
        // through the prompts exactly once with its title and text.
        QTest::newRow("information") << 1;
        QTest::newRow("critical") << 3;
        QTest::newRow("out of range") << 9;
    }

    void showMsgBox()
    {
        QFETCH(int, icon);
        // ScriptedPrompts records each prompt in calls rather than showing it, so the message can
        // be counted and read back.
        ScriptedPrompts prompts;
        MainWindow window;
        window.showMsgBox(QStringLiteral("Cannot open <file>"), QStringLiteral("Error"), icon);
        QCOMPARE(prompts.count(QStringLiteral("message")), 1);
        QCOMPARE(prompts.calls.first().title, QStringLiteral("Error"));
        QCOMPARE(prompts.calls.first().text, QStringLiteral("Cannot open <file>"));
    }

    void themeAppliedToShownPage()
    {
        MainWindow window;
        // The welcome page has to be built first, since the logo label that applyTheme restyles
        // lives on it.
        window.changePage(MainWindow::WELCOME_PAGE);
        QLabel *logo = window.findChild<QLabel *>(QStringLiteral("logo"));
        QVERIFY(logo);
        // The dark theme points the English logo at its dark image and sets additButtonColor1 to
        // white. It also gives the toolbar buttons and the menu actions icons.
        window.applyTheme(Framework::ThemeDark);
        QVERIFY(logo->styleSheet().contains(QLatin1String("logo_dark_en")));
        QCOMPARE(g_framework->additButtonColor1, QStringLiteral("#ffffff"));
        QVERIFY(!button(window, "tableViewButton")->icon().isNull());
        QVERIFY(!window.findChild<QAction *>("actionExit")->icon().isNull());
        window.applyTheme(Framework::ThemeLight);
        QVERIFY(logo->styleSheet().contains(QLatin1String("logo_light_en")));
    }

    void saveThemeIndex()
    {
        MainWindow window;
        // The index is written under ThemeStyle/savedTheme in the framework's INI configuration
        // file. After the check, 1 is stored again.
        window.saveThemeIndex(3);
        QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("ThemeStyle/savedTheme")).toInt(), 3);
        window.saveThemeIndex(1);
    }

    void themeToggleOnlyToggles()
    {
        MainWindow window;
        QPushButton *toggle = window.findChild<QPushButton *>(QStringLiteral("themeToggle"));
        // Clicking the toggle only checks it; setThemeToggleUnchecked is what clears it again.
        toggle->click();
        QVERIFY(toggle->isChecked());
        window.setThemeToggleUnchecked();
        QVERIFY(!toggle->isChecked());
    }

    void guideOpensAWindowEachTime()
    {
        MainWindow window;
        // Counts the guide windows not marked hidden, so two triggers must add exactly two windows
        // and not reuse the first.
        auto guides = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<guidePage *>(w) && !w->testAttribute(Qt::WA_WState_Hidden))
                    ++n;
            return n;
        };
        const int before = guides();
        window.findChild<QAction *>("actionGuide")->trigger();
        window.findChild<QAction *>("actionGuide")->trigger();
        QCOMPARE(guides(), before + 2);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<guidePage *>(w)) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Guide"));
                // Each guide deletes itself on close, so closing them here frees them.
                QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
                w->close();
            }
        }
    }

    // Qt ends the program when no visible top-level window that counts for
    // quitting is left: an open guide must not count.
    void programEndsWithTheMainWindow()
    {
        QPointer<MainWindow> window = new MainWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->findChild<QAction *>("actionGuide")->trigger();
        // Lists the visible parentless top-level windows that have WA_QuitOnClose set. With a
        // guide open, only the main window may appear, so the guide must have that attribute
        // cleared.
        auto keepsRunning = [] {
            QStringList open;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose))
                    open << w->metaObject()->className();
            return open;
        };
        QCOMPARE(keepsRunning(), QStringList{QStringLiteral("MainWindow")});
        // The main window deletes itself on close, and then no window is left that would keep the
        // program running.
        window->close();
        QCOMPARE(keepsRunning(), QStringList());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<guidePage *>(w))
                w->close();
        processDeferredDeletes();
    }

    // In Polish the footer notice and the new-database filter are Polish too.
    void polishFooterAndDatabaseFilter()
    {
        QTranslator polish;
        // The translation is loaded from the working directory and installed before the window is
        // built, so the window picks up its Polish texts as it is constructed.
        QVERIFY(polish.load(QStringLiteral("qrlg_pl.qm"), QDir::currentPath()));
        QCoreApplication::installTranslator(&polish);
        {
            // The scope destroys the window and the prompts while the Polish translator is still
            // installed.
            ScriptedPrompts prompts;
            MainWindow window;
            QCOMPARE(window.findChild<QLabel *>(QStringLiteral("statusBarLabel"))->text(),
                     QStringLiteral("Quorlog · archiwa pomiarów przyrządów elektrycznych i środowiskowych"));
            // The new-database button asks through a save prompt whose filter text is translated.
            window.on_newDatabaseButton_clicked();
            QCOMPARE(prompts.calls.last().kind, QStringLiteral("save"));
            QCOMPARE(prompts.calls.last().text, QStringLiteral("Baza danych Quorlog (*.qdb)"));
        }
        QCoreApplication::removeTranslator(&polish);
        // Once the translator is removed, a newly built window is in English again.
        MainWindow english;
        QCOMPARE(english.findChild<QLabel *>(QStringLiteral("statusBarLabel"))->text(),
                 QStringLiteral("Quorlog · measurement archives of electrical and environmental instruments"));
    }

    // Started as the program starts (window shown, then the theme), on the
    // screen's free area given: the window, frame included, opens within it
    // at 1325 x 850 or as much of that as the area holds, on every page, in
    // both languages, with the console shown and hidden, and after a
    // language reload, which rebuilds it; every control can be reached, the
    // pages scrolled where a page is higher than the room left to it. The
    // window never grows (the console shown once left it 747 high, below a
    // 720 screen, for good), and the menu keeps one width per language
    // whatever was shown and however the window was started (280 at the
    // first start, 260 after a session once held the window at 1295 on a
    // 1280 screen). The menu's labels stay whole.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QRect>("area");
        const struct
        {
            const char *name;
            QRect area;
        } areas[] = {
            {"1280 x 720", QRect(0, 0, 1280, 720)},
            {"1366 x 768 below a 28 pixel panel", QRect(0, 28, 1366, 740)},
            {"1366 x 768", QRect(0, 0, 1366, 768)},
            {"1920 x 1080", QRect(0, 0, 1920, 1080)},
        };
        for (const auto &row : areas) {
            // Each screen area is run once per language, eight rows in all.
            QTest::addRow("English, %s", row.name) << "en" << row.area;
            QTest::addRow("Polish, %s", row.name) << "pl" << row.area;
        }
    }

    void fitsTheScreen()
    {
        QFETCH(QString, code);
        QFETCH(QRect, area);
        ScriptedPrompts prompts;
        // The menu's width at each language's first measure, across rows.
        static QMap<QString, int> menuWidths;
        // The window reads the free screen area from screenArea, so this sets the screen for the
        // row.
        screenArea::setAvailable(area);
        // Whatever happens, the next test finds the desktop's screen and English.
        struct Restore
        {
            // Runs even when a QVERIFY returns early. It restores the 1920 x 1080 area and English
            // without reloading the window.
            ~Restore()
            {
                screenArea::setAvailable(QRect(0, 0, 1920, 1080));
                g_framework->setLanguage(QStringLiteral("en"), false);
            }
        } restore;
        // The window opened at 1325 x 850, or bounded by the area less its
        // frame (offscreen's frame adds a few pixels); its menu as wide as
        // before in that language; every control in reach.
        const auto opened = [&area](QWidget *window, const QString &language) -> QString {
            // The frame is the difference between the window's frame size and its client size. On
            // a 1280 x 720 area, the window must open at 1280 x 720 less that frame; on 1920 x
            // 1080, at the full 1325 x 850.
            const QSize frame = window->frameGeometry().size() - window->size();
            const QSize first = QSize(1325, 850).boundedTo(area.size() - frame);
            if (window->size() != first)
                return QStringLiteral("opened %1 x %2, not %3 x %4")
                    .arg(window->width())
                    .arg(window->height())
                    .arg(first.width())
                    .arg(first.height());
            // The first measurement in each language is stored, and any later different width is
            // reported.
            QFrame *menu = window->findChild<QFrame *>("leftToolbarFrame");
            if (!menuWidths.contains(language))
                menuWidths.insert(language, menu->width());
            if (menu->width() != menuWidths.value(language))
                return QStringLiteral("menu %1 wide, not %2").arg(menu->width()).arg(menuWidths.value(language));
            // 230 is the narrowest menu this check accepts.
            if (menu->width() < 230)
                return QStringLiteral("menu %1 wide").arg(menu->width());
            // A visible button narrower than its size hint would cut its label.
            for (QToolButton *b : menu->findChildren<QToolButton *>())
                if (b->isVisible() && b->width() < b->sizeHint().width())
                    return QStringLiteral("%1 %2 < %3").arg(b->text()).arg(b->width()).arg(b->sizeHint().width());
            // Returns an empty string when every control can be reached within the area;
            // otherwise, a description of what cannot be reached.
            return unreachable(window, area);
        };
        g_framework->setLanguage(code, false);
        // The window is created as the program creates it, through the framework, and it has to
        // mark itself framed to the screen area.
        g_framework->createMainWindow();
        QPointer<MainWindow> window = g_framework->mainWindow.data();
        QVERIFY(window);
        settle();
        QVERIFY(window->property(screenArea::framedProperty).toBool());
        QString why = opened(window, code);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QSize first = window->size();

        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("width-%1.qdb").arg(code));
        QVERIFY(writeDatabase(path));
        // A real database file is opened, so that every page has data to lay out. QTRY_VERIFY
        // waits for the session to report itself open.
        g_framework->openFile(path, INTERNAL_DB, 0, {});
        settle();
        QTRY_VERIFY(g_framework->getSessionInfo().isOpen);
        QToolButton *consoleButton = window->findChild<QToolButton *>("consoleButton");
        QFrame *consoleFrame = window->findChild<QFrame *>("consoleFrame");
        // Every page from welcome to signature is shown, first with the console hidden and then
        // with it shown. The window's size must stay exactly what it opened at.
        for (int page = MainWindow::WELCOME_PAGE; page <= MainWindow::DIGITAL_SIGN_PAGE; ++page) {
            window->changePage(MainWindow::EPageIndexes(page));
            settle();
            for (const bool console : {false, true}) {
                // The button is clicked only when the frame's state differs from the one wanted.
                if (consoleFrame->isVisible() != console)
                    consoleButton->click();
                settle();
                QCOMPARE(consoleFrame->isVisible(), console);
                why = opened(window, code);
                const QString where = QStringLiteral("page %1, console %2: ").arg(page).arg(console ? "shown" : "hidden");
                QVERIFY2(why.isEmpty(), qPrintable(where + why));
                QCOMPARE(window->size(), first);
            }
            // Each page's second pass leaves the console shown, so this click hides it again
            // before the next page.
            consoleButton->click();
            settle();
        }
        window->on_actionClosedata_triggered();
        settle();

        // The other language, as the menu's reload does it: a new window.
        const QString other = code == QLatin1String("en") ? QStringLiteral("pl") : QStringLiteral("en");
        // Switching with a reload replaces the main window, as the Language menu does, and the new
        // window must open by the same rules.
        g_framework->setLanguage(other, true);
        settle();
        QPointer<MainWindow> rebuilt = g_framework->mainWindow.data();
        QVERIFY(rebuilt && rebuilt != window);
        why = opened(rebuilt, other);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("rebuilt: ") + why));
        // Either window may already be gone; a QPointer then yields null, and deleting null does
        // nothing. The framework's pointer is cleared so that no later test uses a deleted window.
        delete rebuilt.data();
        delete window.data();
        g_framework->mainWindow = nullptr;
    }

    void aboutRunsModally()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        // The About dialog is run through the prompts, which record it as an "exec" call under the
        // dialog's class name.
        window.findChild<QAction *>("actionAbout")->trigger();
        QCOMPARE(prompts.count(QStringLiteral("exec")), 1);
        QCOMPARE(prompts.calls.first().text, QStringLiteral("AboutDialog"));
    }

    void markLanguageAction_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("englishEnabled");
        QTest::addColumn<bool>("polishEnabled");
        // The current language's action is disabled and the other one enabled. A code neither
        // action matches leaves both enabled.
        QTest::newRow("en") << "en" << false << true;
        QTest::newRow("pl") << "pl" << true << false;
        QTest::newRow("unknown") << "de" << true << true;
    }

    void markLanguageAction()
    {
        QFETCH(QString, code);
        QFETCH(bool, englishEnabled);
        QFETCH(bool, polishEnabled);
        MainWindow window;
        window.markLanguageAction(code);
        QCOMPARE(window.findChild<QAction *>("actionEnglish")->isEnabled(), englishEnabled);
        QCOMPARE(window.findChild<QAction *>("actionPolski")->isEnabled(), polishEnabled);
    }

    void languageSwitchRebuildsTheWindow()
    {
        ScriptedPrompts prompts;
        // English is current, so the new window starts with its English action disabled.
        g_framework->createMainWindow();
        QPointer<MainWindow> first = g_framework->mainWindow.data();
        QVERIFY(first);
        QVERIFY(!first->findChild<QAction *>("actionEnglish")->isEnabled());

        // Answering Yes to the reload question rebuilds the main window in the newly chosen
        // language.
        prompts.messageAnswers.enqueue(QMessageBox::Yes);
        first->findChild<QAction *>("actionPolski")->trigger();
        QCOMPARE(prompts.count(QStringLiteral("message")), 1);
        QCOMPARE(prompts.calls.first().text,
                 QStringLiteral("To apply the changes it is necessary to reload the program.\nDo you want to do this now?"));
        QPointer<MainWindow> second = g_framework->mainWindow.data();
        QVERIFY(second);
        QVERIFY(second != first);
        // The old window is only gone once deferred deletions have run.
        processDeferredDeletes();
        QVERIFY(first.isNull());

        QCOMPARE(currentLanguage(), QStringLiteral("pl"));
        QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
        // The choice is stored under "lang" in the configuration file.
        QCOMPARE(settings.value(QStringLiteral("lang")).toString(), QStringLiteral("pl"));
        // The new window speaks Polish and marks Polish as current.
        QCOMPARE(second->findChild<QToolButton *>("consoleButton")->text(), QStringLiteral("POKAŻ KONSOLĘ"));
        QCOMPARE(second->findChild<QToolButton *>("openDeviceButton")->text(), QStringLiteral("  WYBÓR URZĄDZENIA"));
        QVERIFY(!second->findChild<QAction *>("actionPolski")->isEnabled());
        QVERIFY(second->findChild<QAction *>("actionEnglish")->isEnabled());
        // The rebuilt window holds just one page in its stack.
        QCOMPARE(second->findChild<QStackedWidget *>("stackedWidget")->count(), 1);

        // The signals reach the new window, once each.
        emit g_framework->consoleMessage(QStringLiteral("after rebuild"), 1);
        QCOMPARE(second->consoleWidget()->lineCount(), 1);
        openSession(2, ZelB, QStringLiteral("/data/a.csv"));
        emit g_framework->sessioneStarted();
        QCOMPARE(second->windowTitle(), QStringLiteral("/data/a.csv - Quorlog"));

        // Back to English: again a single new window with single connections.
        prompts.messageAnswers.enqueue(QMessageBox::Yes);
        // Switching back follows the same path: one question, one new window, the previous one
        // deleted.
        second->findChild<QAction *>("actionEnglish")->trigger();
        QPointer<MainWindow> third = g_framework->mainWindow.data();
        processDeferredDeletes();
        QVERIFY(second.isNull());
        QVERIFY(third);
        emit g_framework->consoleMessage(QStringLiteral("once"), 0);
        QCOMPARE(third->consoleWidget()->lineCount(), 1);
        QCOMPARE(third->findChild<QToolButton *>("consoleButton")->text(), QStringLiteral("SHOW CONSOLE"));
        QCOMPARE(currentLanguage(), QStringLiteral("en"));
        delete third.data();
    }

    void languageSwitchAnsweredNo()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        // The framework is pointed at this window so that the language switch treats it as the
        // main window.
        g_framework->mainWindow = &window;
        // Answering No still switches the language and stores it, but keeps the running window
        // with its English texts and its old Language menu state.
        prompts.messageAnswers.enqueue(QMessageBox::No);
        window.findChild<QAction *>("actionPolski")->trigger();
        QCOMPARE(g_framework->mainWindow.data(), &window);
        QCOMPARE(currentLanguage(), QStringLiteral("pl"));
        QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("lang")).toString(), QStringLiteral("pl"));
        // The running window keeps its texts and its Language menu.
        QVERIFY(!window.findChild<QAction *>("actionEnglish")->isEnabled());
        QCOMPARE(window.findChild<QToolButton *>("consoleButton")->text(), QStringLiteral("SHOW CONSOLE"));

        g_framework->setLanguage(QStringLiteral("en"), false);
        // English is restored without a reload, and the framework's pointer is cleared before the
        // stack window is destroyed at the end of the scope.
        g_framework->mainWindow = nullptr;
        QCOMPARE(currentLanguage(), QStringLiteral("en"));
    }
};

QUORLOG_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
