// The device list page over a small application database of three
// instruments: tree texts, selection, ticks and Accept, the period and the
// database info, removal, the instrument dialogs' entry points, details, the
// filtered session it starts, and the saved filter templates. Runs in Tokyo
// time: every date the page shows or hands on is UTC, so a local-time leak
// shifts a day or nine hours.
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "acquisition/DataImportDialog.h"
#include "acquisition/DeviceDialogHooks.h"
#include "acquisition/DeviceDialogsInstall.h"
#include "acquisition/FilterTemplate.h"
#include "acquisition/FiltersCfgSelectDialog.h"
#include "app/Framework.h"
#include "app/ConsoleWidget.h"
#include "app/MainWindow.h"
#include "app/SessionModelKinds.h"
#include "charts/AbstractChartModelMoxA.h"
#include "charts/AbstractChartModelMoxB.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "pqdif/PqdifBenchFile.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/DbTestUtil.h"
#include "tables/MyAbstractSqlModel.h"
#include "ui_DataFilterPage.h"
#include "ui_DataImportDialog.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeView>

#include <ctime>

namespace {

// Before anything reads the time: the zone is fixed for the whole process.
const bool kTokyo = [] {
    // Setting TZ alone does not change a zone the C library has already read; tzset makes it read
    // TZ again. Running this in a namespace-scope initializer puts Tokyo's +9 hours in place
    // before initTestCase creates Framework, and initTestCase checks the offset.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    return true;
}();

// The connection name used to write the fixture file directly. Each use registers it and removes
// it again, so it is not left open beside the session's own connections.
const QString kFixture = QStringLiteral("fixture");

// Milliseconds since the epoch for a UTC wall time, whatever the zone is. For example, utcMs(2024,
// 3, 1, 20, 30, 0) is 20:30 UTC, which is 05:30 on 2 March in Tokyo.
qint64 utcMs(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

// First and last record of the fixture: both on a different date in Tokyo.
const qint64 kFirst = utcMs(2024, 3, 1, 20, 30, 0);
// 60 days after kFirst. At 12-hour steps that is 120 steps and 121 instants, so five parameters
// give the 605 records that periodAndInfo expects.
const qint64 kLast = utcMs(2024, 4, 30, 20, 30, 0);

// Three instruments: an online meter whose second parameter is named like a
// property line, an offline transducer, and one of a type without a name.
// Parameter ids 1..5; data every 12 hours from kFirst to kLast.
bool writeFixture(const QString &path)
{
    // Removing the old file first means every init starts from the same rows, whatever the
    // previous test wrote or deleted.
    QFile::remove(path);
    QSqlDatabase db = testdb::createSchemaDatabase(kFixture, path);
    if (!db.isOpen())
        return false;
    // Instrument 1 stores its password in encoded form. Instrument 2 has no address, protocol,
    // user or password, so its property lines read None. Instrument 3 has an empty password.
    QStringList statements = {
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable, addresIP, protocolType, "
                       "user, pass) VALUES (1, 'Meter', 4, '/srv/meter', 1, '10.1.2.3', 1, 'op', '%1')")
            .arg(storedPassword::encode(QStringLiteral("s3cret"))),
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                       "VALUES (2, 'Transducer', 6, '/srv/wex', 0)"),
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable, addresIP, protocolType, "
                       "user, pass) VALUES (3, 'Odd', 99, '/srv/odd', 1, 'host', 2, 'u', '')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U1', 'V')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (2, 1, 'User: x', '')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (3, 2, 'T', 'degC')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (4, 2, 'H', NULL)"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (5, 3, 'P', 'W')"),
    };
    // n counts the instants and each value is n + p, so no two rows of one instant share a value.
    // The bound t <= kLast includes the last instant: 121 instants × 5 parameters.
    int n = 0;
    for (qint64 t = kFirst; t <= kLast; t += 12 * 3600 * 1000LL, ++n)
        for (int p = 1; p <= 5; ++p)
            statements << QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (%1, %2, 0, %3)")
                              .arg(p)
                              .arg(n + p)
                              .arg(t);
    // All inserts go in one transaction. The errors returned by exec decide the result, not the
    // commit.
    db.transaction();
    const QStringList errors = testdb::exec(db, statements);
    db.commit();
    // The connection is dropped so that openFile, which each caller runs next, opens the file with
    // nothing else holding it.
    Connections::remove(kFixture);
    return errors.isEmpty();
}

// The tree's items hold rich text, so comparisons made with this helper include the markup and
// colour attributes.
QString text(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString();
}

} // namespace

// init opens the fixture as the session before each test, and cleanup closes it afterwards. Each
// test therefore sees the three instruments unchanged, unless the test itself writes to the file.
class TestDataFilterPage : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString dbPath;
    // Every request the edit hook received, in order. The tests read the device count, the edit
    // type and the recorder flags from it.
    QList<deviceDialogHooks::EditRequest> editCalls;
    QList<QPair<int, int>> importCalls; // source mode, device id
    // The extraText of each device handed to the import hook. It is empty for a data import and
    // "MoxBSettings" for the recorder's settings file.
    QStringList importKinds;
    // What the import hook returns when no importAction is set. init resets it to Rejected.
    int importResult = QDialog::Rejected;
    // What the hooks do besides recording; null: nothing.
    std::function<bool(const deviceDialogHooks::EditRequest &)> editAction;
    std::function<int(const DeviceCfg &)> importAction;

    // The main window that Framework created in initTestCase. The page and the other pages come
    // from its cache.
    MainWindow *window() { return g_framework->mainWindow.data(); }
    // The page as the main window caches it. qobject_cast yields null if the cache holds no such
    // page.
    DataFilterPage *page()
    {
        return qobject_cast<DataFilterPage *>(window()->cachedPages().value(MainWindow::DATA_FILTER_PAGE));
    }
    QStandardItemModel *model() { return page()->model(); }
    // Rows in the tree: instrument at the top, group 0 with its property lines, group 1 with its
    // checkable parameters. The helpers take those row numbers.
    QModelIndex deviceIndex(int row) { return model()->index(row, 0); }
    QModelIndex groupIndex(int device, int group) { return model()->index(group, 0, deviceIndex(device)); }
    QModelIndex childIndex(int device, int group, int row)
    {
        return model()->index(row, 0, groupIndex(device, group));
    }
    // ClearAndSelect leaves exactly one selected index, so the page's current row follows it.
    void select(const QModelIndex &index)
    {
        page()->form()->treeView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    // Changes the check state through the model, as a click on the box would. The page reacts to
    // the item change, for example by switching Accept on or off.
    void tick(int device, int row, bool on = true)
    {
        model()->setData(childIndex(device, 1, row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // settle lets the session's queued work finish before the checks. The page must exist after
    // the file is opened.
    void openFixture()
    {
        QVERIFY(writeFixture(dbPath));
        g_framework->openFile(dbPath, INTERNAL_DB, 0, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(page());
    }

private slots:
    // Reading kTokyo forces the initializer to have run. The offset check fails if the zone change
    // came too late to take effect.
    void initTestCase()
    {
        QVERIFY(kTokyo);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(0).offsetFromUtc(), 9 * 3600);
        g_framework = new Framework();
        g_framework->createMainWindow();
        // Answers message boxes and exec'd dialogs from queues instead of waiting for a user, and
        // records each prompt in calls.
        prompts = new ScriptedPrompts();
        dbPath = QDir(QDir::tempPath()).filePath(QStringLiteral("filter.qdb"));
        installTestHooks();
    }
    // Replaces the instrument dialogs with recorders that capture this. cleanup calls it again
    // after a test installed the program's own dialogs.
    void installTestHooks()
    {
        // Returns false unless editAction is set. dialogEntryPoints shows that a false return
        // leaves the current instrument and its buttons as they were.
        deviceDialogHooks::setEditDialog([this](const deviceDialogHooks::EditRequest &r, QWidget *) {
            editCalls << r;
            return editAction ? editAction(r) : false;
        });
        // The mode character is recorded as an int together with the device id. The returned value
        // becomes the dialog's result.
        deviceDialogHooks::setImportDialog([this](char mode, const DeviceCfg &device, QWidget *) {
            importCalls << qMakePair(int(mode), device.id);
            importKinds << device.extraText;
            return importAction ? importAction(device) : importResult;
        });
    }
    // The hooks are cleared before prompts is deleted.
    void cleanupTestCase()
    {
        deviceDialogHooks::setEditDialog(nullptr);
        deviceDialogHooks::setImportDialog(nullptr);
        delete prompts;
    }
    // A freshly written fixture, empty recorders and an empty prompt log for each test.
    void init()
    {
        openFixture();
        editCalls.clear();
        importCalls.clear();
        importKinds.clear();
        importResult = QDialog::Rejected;
        editAction = nullptr;
        importAction = nullptr;
        prompts->calls.clear();
    }
    void cleanup()
    {
        installTestHooks(); // a test may have put the program's own dialogs in
        // Closes the session through the same action a user triggers, so the next init opens a new
        // one.
        window()->on_actionClosedata_triggered();
        settle();
    }

    // With nothing selected, currentId is -1 and every instrument button is off, while both
    // template buttons are on. The edit button's text is compared exactly as the form holds it.
    void formAfterConstruction()
    {
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(page()->objectName(), QStringLiteral("DataFilterPage"));
        QVERIFY(!ui->acceptButton->isEnabled());
        QVERIFY(ui->loadCfgTemplButton->isEnabled());
        QVERIFY(ui->saveCfg2TemplButton->isEnabled());
        for (QPushButton *b : {ui->editDeviceButton, ui->removeDeviceButton, ui->importDataButton,
                               ui->downloadDataButton})
            QVERIFY(!b->isEnabled());
        QCOMPARE(ui->editDeviceButton->text(), QStringLiteral("  Edit devce"));
        QVERIFY(ui->dateStart->calendarPopup());
        QCOMPARE(page()->currentId(), -1);
        QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Configured devices"));
    }

    // Instrument names use colour 2 and type names colour 3, each as an inline style.
    void treeTexts()
    {
        const QString a = QStringLiteral(" style=\"color: %1;\"").arg(g_framework->additButtonColor2);
        const QString b = QStringLiteral(" style=\"color: %1;\"").arg(g_framework->additButtonColor3);
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(text(deviceIndex(0)),
                 QStringLiteral("<strong%1>Meter</strong> <span%2>[ZelB]</span>").arg(a, b));
        // Instrument 3's type has no name, so its brackets stay empty.
        QCOMPARE(text(deviceIndex(2)), QStringLiteral("<strong%1>Odd</strong> <span%2>[]</span>").arg(a, b));
        QCOMPARE(text(groupIndex(0, 0)), QStringLiteral("<var%1>Parameters device</var>").arg(a));
        QCOMPARE(text(groupIndex(0, 1)), QStringLiteral("<var%1>Variable device</var>").arg(a));

        // Collects the property lines of one instrument: the children of group 0.
        const auto lines = [&](int device) {
            QStringList out;
            for (int i = 0; i < model()->rowCount(groupIndex(device, 0)); ++i)
                out << text(childIndex(device, 0, i));
            return out;
        };
        const auto line = [&](const QString &t) { return QStringLiteral(" <span%1>%2</span>").arg(a, t); };
        // A stored password shows as asterisks. A missing value shows as None.
        QCOMPARE(lines(0), QStringList({line("Files path: /srv/meter"), line("IP address: 10.1.2.3"),
                                        line("Protocol type: FTPS"), line("User: op"), line("Password: ******")}));
        QCOMPARE(lines(1), QStringList({line("Files path: /srv/wex"), line("IP address: None"),
                                        line("Protocol type: None"), line("User: None"), line("Password: None")}));
        // Unknown protocol and an empty password: nothing after the caption.
        QCOMPARE(lines(2).mid(2, 3), QStringList({line("Protocol type: "), line("User: u"), line("Password: ")}));

        // A parameter with a unit gets the unit in a second span. H has a NULL unit and gets none.
        // "User: x" is a parameter and is shown like any name.
        QCOMPARE(text(childIndex(0, 1, 0)), line("U1") + QStringLiteral(" <span%1>[V]</span>").arg(b));
        QCOMPARE(text(childIndex(0, 1, 1)), line("User: x"));
        QCOMPARE(text(childIndex(1, 1, 1)), line("H"));
        // UserRole holds the parameter id on parameter rows (3 for T) and the instrument id on
        // property rows (2 for the last line of instrument 2).
        QCOMPARE(childIndex(1, 1, 0).data(Qt::UserRole).toInt(), 3);
        QCOMPARE(childIndex(1, 1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Only parameter rows are checkable.
        QVERIFY(model()->itemFromIndex(childIndex(1, 1, 0))->isCheckable());
        QVERIFY(!model()->itemFromIndex(childIndex(1, 0, 0))->isCheckable());
        QCOMPARE(childIndex(1, 0, 3).data(Qt::UserRole).toInt(), 2);
    }

    // path is the row chain from instrument down. id is the instrument's id for instrument, group
    // and property rows, and the parameter's own id for parameter rows. download is true only for
    // the online instrument 1.
    void selection_data()
    {
        QTest::addColumn<QList<int>>("path"); // device, group, child
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<bool>("download");
        QTest::newRow("online device") << QList<int>{0} << int(DataFilterPage::DeviceRow) << 1 << true << true;
        QTest::newRow("offline device") << QList<int>{1} << int(DataFilterPage::DeviceRow) << 2 << true << false;
        QTest::newRow("group") << QList<int>{0, 1} << int(DataFilterPage::GroupRow) << 1 << true << true;
        // The fifth property line of instrument 2 still makes instrument 2 current. Download stays
        // off because that instrument is offline.
        QTest::newRow("property") << QList<int>{1, 0, 4} << int(DataFilterPage::PropertyRow) << 2 << true << false;
        QTest::newRow("parameter") << QList<int>{1, 1, 0} << int(DataFilterPage::ParameterRow) << 3 << false << false;
        // Named like a property line: still a parameter, its id is no instrument's.
        QTest::newRow("parameter named User:") << QList<int>{0, 1, 1} << int(DataFilterPage::ParameterRow) << 2
                                               << false << false;
    }
    // Each row selects one index, then tries Remove and finally clears the selection.
    void selection()
    {
        QFETCH(QList<int>, path);
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(bool, buttons);
        QFETCH(bool, download);
        // Walks the path one level per entry, e.g. {1, 0, 4} reaches the fifth property line of
        // the second instrument.
        QModelIndex index = deviceIndex(path[0]);
        for (int i = 1; i < path.size(); ++i)
            index = model()->index(path[i], 0, index);
        select(index);
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(int(page()->currentKind()), kind);
        QCOMPARE(page()->currentId(), id);
        QCOMPARE(ui->editDeviceButton->isEnabled(), buttons);
        QCOMPARE(ui->removeDeviceButton->isEnabled(), buttons);
        QCOMPARE(ui->importDataButton->isEnabled(), buttons);
        QCOMPARE(ui->downloadDataButton->isEnabled(), download);

        // Remove on a parameter row never reaches an instrument.
        prompts->messageAnswers.enqueue(QMessageBox::Yes);
        // A Yes is queued before the click. Only instrument-related rows lead to the question.
        page()->on_removeDeviceButton_clicked();
        QCOMPARE(prompts->count(QStringLiteral("message")), buttons ? 1 : 0);
        // On a parameter row the queued Yes was never used. Clearing it keeps it from answering a
        // later prompt.
        if (!buttons)
            prompts->messageAnswers.clear();
        if (buttons)
            QVERIFY(!page()->deviceList().contains(id));
        else
            QCOMPARE(page()->deviceList().size(), 3);

        // With the selection gone, currentId returns to -1 and the instrument buttons switch off.
        page()->form()->treeView->clearSelection();
        QCOMPARE(page()->currentId(), -1);
        QVERIFY(!ui->editDeviceButton->isEnabled());
    }

    // A rebuild leaves nothing current: the buttons go off, the context menu
    // and select-all find no row, and the actions refuse to run.
    void rebuildDropsCurrentRow()
    {
        // The row selected here does not survive the rebuild; the checks below show that nothing
        // is current afterwards.
        select(groupIndex(0, 1));
        page()->updateDeviceTree();
        settle();
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(page()->currentId(), -1);
        for (QPushButton *b : {ui->editDeviceButton, ui->removeDeviceButton, ui->importDataButton,
                               ui->downloadDataButton})
            QVERIFY(!b->isEnabled());
        // With no current row, select-all ticks nothing, so Accept stays off.
        page()->selectDeviceAllParams();
        QVERIFY(!ui->acceptButton->isEnabled());
        page()->showDeviceListContextMenu(QPoint(1, 1));
        QVERIFY(!page()->findChild<QMenu *>(QStringLiteral("deviceListContextMenu")));
        // Each action with no current row opens nothing: neither hook is called and no message box
        // appears.
        page()->on_importDataButton_clicked();
        page()->downloadFTPFiles();
        page()->on_editDeviceButton_clicked();
        page()->showSelectedDeviceDetails();
        QVERIFY(importCalls.isEmpty());
        QVERIFY(editCalls.isEmpty());
        QVERIFY(!page()->findChild<QMessageBox *>());
    }

    // Only instrument rows and parameter groups get a menu. The download entry appears only for an
    // online instrument, and the other row kinds get no menu at all.
    void contextMenu_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("online device") << QList<int>{0} << QStringList{"Show details", "Download files from FTP"};
        QTest::newRow("offline device") << QList<int>{1} << QStringList{"Show details"};
        QTest::newRow("parameters group") << QList<int>{0, 1}
                                          << QStringList{"Select all parameters", "Unselect all parameters"};
        // An empty list means no menu is created.
        QTest::newRow("properties group") << QList<int>{0, 0} << QStringList();
        QTest::newRow("property") << QList<int>{0, 0, 1} << QStringList();
        QTest::newRow("parameter") << QList<int>{0, 1, 0} << QStringList();
    }
    // The menu is looked up by its object name right after it is asked for.
    void contextMenu()
    {
        QFETCH(QList<int>, path);
        QFETCH(QStringList, entries);
        QModelIndex index = deviceIndex(path[0]);
        for (int i = 1; i < path.size(); ++i)
            index = model()->index(path[i], 0, index);
        select(index);
        page()->showDeviceListContextMenu(QPoint(2, 2));
        QMenu *menu = page()->findChild<QMenu *>(QStringLiteral("deviceListContextMenu"));
        QStringList shown;
        // When no menu exists, shown stays empty and matches the rows that expect nothing.
        if (menu)
            for (QAction *action : menu->actions())
                shown << action->text();
        QCOMPARE(shown, entries);
        // The menu is closed and events are settled, so the menu is not left open when the test
        // ends.
        if (menu)
            menu->close();
        settle();
    }

    // Accept is on while at least one parameter of any instrument is ticked.
    void ticksAndSelectAll()
    {
        Ui::DataFilterPage *ui = page()->form();
        // Ticking 4, then 1, then unticking 4 leaves 1 ticked and Accept on. Unticking 1 turns it
        // off.
        tick(1, 1);
        QVERIFY(ui->acceptButton->isEnabled());
        tick(0, 0);
        tick(1, 1, false);
        QVERIFY(ui->acceptButton->isEnabled());
        tick(0, 0, false);
        QVERIFY(!ui->acceptButton->isEnabled());

        // With instrument 2's parameter group current, select-all ticks that group's two
        // parameters, 3 and 4. The tick on row (2, 0) then adds parameter 5.
        select(groupIndex(1, 1));
        page()->selectDeviceAllParams();
        QVERIFY(ui->acceptButton->isEnabled());
        tick(2, 0);
        FiltersCfg filters;
        // Ids come in tree order across instruments: 3, 4, 5.
        QVERIFY(page()->hasSelectedParams(filters));
        // Tree order across instruments; the other instruments untouched.
        QCOMPARE(filters.selectedParamId, QList<int>({3, 4, 5}));
        // Unselect acts only on the current group, so parameter 5 of instrument 3 stays ticked.
        page()->unselectDeviceAllParams();
        FiltersCfg after;
        QVERIFY(page()->hasSelectedParams(after));
        QCOMPARE(after.selectedParamId, QList<int>({5}));
    }

    // kFirst falls on 2 March in Tokyo, yet the editors bound and show 1 March. They show UTC
    // dates, and times of 20:30 rather than 05:30.
    void periodAndInfo()
    {
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(ui->dateStart->minimumDate(), QDate(2024, 3, 1));
        QCOMPARE(ui->dateStart->maximumDate(), QDate(2024, 4, 30));
        QCOMPARE(ui->dateStart->date(), QDate(2024, 3, 1));
        QCOMPARE(ui->dateEnd->date(), QDate(2024, 4, 30));
        QCOMPARE(ui->timeStart->time(), QTime(20, 30, 0));
        QCOMPARE(ui->timeEnd->time(), QTime(20, 30, 0));
        QVERIFY(ui->timeEnd->isEnabled());
        QCOMPARE(ui->firstDateValueLabel->text(), QStringLiteral("2024-03-01 20:30:00"));
        QCOMPARE(ui->lastDateValueLabel->text(), QStringLiteral("2024-04-30 20:30:00"));
        // 120 half days plus the first instant, five parameters each.
        QTRY_COMPARE(ui->dataRecordsValueLabel->text(), QStringLiteral("605"));
        // The records committed to the write-ahead log count too.
        const qint64 logged = QFileInfo(dbPath + QStringLiteral("-wal")).size();
        // The file alone would be too small a size: the label adds the -wal file's size to it.
        QVERIFY(logged > 0);
        QCOMPARE(ui->sizeValueLabel->text(), DataFilterPage::formatFileSize(QFileInfo(dbPath).size() + logged));
        // Calendars mark the database's days (UTC dates), weekends apart.
        QCalendarWidget *calendar = ui->dateEnd->calendarWidget();
        // 2 March 2024 is a Saturday and 4 March a Monday. Both have data; their foreground
        // colours differ between weekend and weekday.
        const QString back = g_framework->additButtonColor7;
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 3, 1)).background().color().name(), back);
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 4, 30)).background().color().name(), back);
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 3, 2)).foreground().color().name(),
                 QColor(g_framework->additButtonColor6).name());
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 3, 4)).foreground().color().name(),
                 QColor(g_framework->additButtonColor5).name());
    }

    // A last record within its second: the period offered ends at the next
    // second, so that Accept's session holds it (the editors take whole
    // seconds); the last date shown is the record's own.
    void lastRecordWithinItsSecond_data()
    {
        QTest::addColumn<QTime>("last");
        QTest::addColumn<QDate>("endDate");
        QTest::addColumn<QTime>("endTime");
        QTest::newRow("whole second") << QTime(20, 30, 0) << QDate(2024, 4, 30) << QTime(20, 30, 0);
        // 20:30:00.500 cannot be shown in whole seconds without losing the record, so the end goes
        // up to 20:30:01.
        QTest::newRow("half a second") << QTime(20, 30, 0, 500) << QDate(2024, 4, 30) << QTime(20, 30, 1);
        QTest::newRow("a millisecond") << QTime(20, 30, 0, 1) << QDate(2024, 4, 30) << QTime(20, 30, 1);
        // Rounding up crosses midnight: 23:59:59.999 on 30 April ends the period at 00:00:00 on 1
        // May.
        QTest::newRow("the day's last second") << QTime(23, 59, 59, 999) << QDate(2024, 5, 1) << QTime(0, 0, 0);
    }
    // Only the latest row is moved, through a connection of the test's own, which is dropped
    // before the rebuild reads the file again.
    void lastRecordWithinItsSecond()
    {
        QFETCH(QTime, last);
        QFETCH(QDate, endDate);
        QFETCH(QTime, endTime);
        // The same UTC date with the row's time, milliseconds included.
        const qint64 lastMs = QDateTime(QDate(2024, 4, 30), last, Qt::UTC).toMSecsSinceEpoch();
        Connections::registerFile(kFixture, dbPath);
        testdb::exec(Connections::database(kFixture),
                     {QStringLiteral("UPDATE Data SET dateTime = %1 WHERE dateTime = (SELECT MAX(dateTime) FROM Data)")
                          .arg(lastMs)});
        Connections::remove(kFixture);
        // The rebuild reads the new last record and sets the period from it.
        page()->updateDeviceTree();
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(ui->dateEnd->date(), endDate);
        QCOMPARE(ui->timeEnd->time(), endTime);
        // The label shows the record's own second, truncated: 20:30:00.500 shows as 20:30:00.
        QCOMPARE(ui->lastDateValueLabel->text(),
                 QDateTime(QDate(2024, 4, 30), last, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        tick(0, 1);
        FiltersCfg filters;
        QVERIFY(page()->hasSelectedParams(filters));
        // The session's end must include the record but stay within the next second. For the
        // half-second row, the end 20:30:01 is lastMs + 500.
        QVERIFY(filters.endDateTime >= lastMs);
        QVERIFY(filters.endDateTime < lastMs + 1000);
    }

    // A database with no instruments still opens: the labels show none and the editors are
    // disabled.
    void emptyDatabase()
    {
        Connections::registerFile(kFixture, dbPath);
        // Children are deleted before parents: data, then parameters, then instruments.
        testdb::exec(Connections::database(kFixture),
                     {QStringLiteral("DELETE FROM Data"), QStringLiteral("DELETE FROM Parameters"),
                      QStringLiteral("DELETE FROM Devices")});
        Connections::remove(kFixture);
        page()->updateDeviceTree();
        Ui::DataFilterPage *ui = page()->form();
        QCOMPARE(model()->rowCount(), 0);
        // The count shows "0" and both date labels show "---".
        QCOMPARE(ui->dataRecordsValueLabel->text(), QStringLiteral("0"));
        QCOMPARE(ui->firstDateValueLabel->text(), QStringLiteral("---"));
        QCOMPARE(ui->lastDateValueLabel->text(), QStringLiteral("---"));
        QVERIFY(!ui->dateStart->isEnabled());
        QVERIFY(!ui->timeEnd->isEnabled());
        // With no records, the date editor sits at the epoch's date.
        QCOMPARE(ui->dateStart->date(), QDate(1970, 1, 1));
        // The tree still has its column and header.
        QCOMPARE(model()->columnCount(), 1);
        QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Configured devices"));
    }

    // Names, units, paths and addresses come from the user and the archives:
    // the tree shows them as written, never as markup.
    void namesShownAsWritten_data()
    {
        // Each text must come back unchanged after HTML rendering.
        QTest::addColumn<QString>("written");
        QTest::newRow("markup") << QStringLiteral("Pump <2> & co");
        QTest::newRow("unclosed tag") << QStringLiteral("A<B");
        // Entity text must stay literal and not be decoded into the characters it names.
        QTest::newRow("entity") << QStringLiteral("&amp; &lt;b&gt;");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'x'");
        // HTML collapses runs of blanks and drops leading ones, so this row fails unless the tree
        // keeps them.
        QTest::newRow("runs of blanks") << QStringLiteral("  two  blanks  ");
        QTest::newRow("plain") << QStringLiteral("Meter 1");
    }
    // Instrument 9 gets the same text as its name, files path, address and user, and parameter 9
    // gets it as its name and unit.
    void namesShownAsWritten()
    {
        QFETCH(QString, written);
        Connections::registerFile(kFixture, dbPath);
        QSqlDatabase db = Connections::database(kFixture);
        QSqlQuery q(db);
        // Bound values reach the database byte for byte, with no quoting of the test's own to get
        // wrong.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable, addresIP, "
                                         "protocolType, user, pass) VALUES (9, ?, 4, ?, 1, ?, 0, ?, '')")));
        for (int i = 0; i < 4; ++i)
            q.addBindValue(written);
        QVERIFY(q.exec());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (9, 9, ?, ?)")));
        q.addBindValue(written);
        q.addBindValue(written);
        QVERIFY(q.exec());
        // The query is finished and the handle dropped before removal; otherwise the connection
        // would still be in use when it is removed.
        q.finish();
        db = QSqlDatabase();
        Connections::remove(kFixture);
        page()->updateDeviceTree();

        // Renders the item's rich text and returns the plain text a user would read. It equals the
        // written text only if every special character was escaped.
        const auto shown = [](const QModelIndex &index) {
            QTextDocument document;
            document.setHtml(index.data().toString());
            return document.toPlainText();
        };
        QCOMPARE(model()->rowCount(), 4);
        // Type 4 shows as [ZelB], as for instrument 1 in treeTexts.
        QCOMPARE(shown(deviceIndex(3)), written + QStringLiteral(" [ZelB]"));
        // The unit appears in brackets after the name.
        QCOMPARE(shown(childIndex(3, 1, 0)), written + QStringLiteral(" [") + written + QLatin1Char(']'));
        QCOMPARE(shown(childIndex(3, 0, 0)), QStringLiteral("Files path: ") + written);
        QCOMPARE(shown(childIndex(3, 0, 1)), QStringLiteral("IP address: ") + written);
        QCOMPARE(shown(childIndex(3, 0, 3)), QStringLiteral("User: ") + written);
        // The row kinds do not depend on the texts.
        select(deviceIndex(3));
        // The row kind comes from the row's place in the tree, not its text. A device row with
        // onlineCfgEnable 1 still enables Download.
        QCOMPARE(page()->currentKind(), DataFilterPage::DeviceRow);
        QVERIFY(page()->form()->downloadDataButton->isEnabled());
    }

    // Sizes below 1048576 bytes are shown in kB and larger ones in MB or GB, with two decimals.
    void formatFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0.00 kB";
        // 1023 / 1024 = 0.999, rounded to 1.00.
        QTest::newRow("1023") << qint64(1023) << "1.00 kB";
        // 1048575 / 1024 = 1023.999 rounds to 1024.00 kB; MB starts only at 1048576 exactly.
        QTest::newRow("below MB") << qint64(1048575) << "1024.00 kB";
        QTest::newRow("MB") << qint64(1048576) << "1.00 MB";
        QTest::newRow("1.5 MB") << qint64(1572864) << "1.50 MB";
        QTest::newRow("GB") << qint64(1073741824) << "1.00 GB";
        QTest::newRow("5 GB") << qint64(5) * 1073741824 << "5.00 GB";
    }
    void formatFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DataFilterPage::formatFileSize(bytes), text);
    }

    // Groups of three digits are separated by a blank: 1234 becomes "1 234".
    void recordCount()
    {
        QCOMPARE(DataFilterPage::formatRecordCount(0), QStringLiteral("0"));
        QCOMPARE(DataFilterPage::formatRecordCount(999), QStringLiteral("999"));
        QCOMPARE(DataFilterPage::formatRecordCount(1234), QStringLiteral("1 234"));
        QCOMPARE(DataFilterPage::formatRecordCount(12345678), QStringLiteral("12 345 678"));
    }

    // The period is taken from the editors as UTC, with milliseconds dropped at both ends.
    void selectedParamsComposeUtc()
    {
        Ui::DataFilterPage *ui = page()->form();
        FiltersCfg none;
        // With nothing ticked, the call asks the user to tick a parameter and leaves the ids
        // empty.
        QVERIFY(!page()->hasSelectedParams(none));
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Please select at least one parameter."));
        QVERIFY(none.selectedParamId.isEmpty());

        tick(0, 1);
        ui->dateStart->setDate(QDate(2024, 3, 1));
        // 12:34:56.789 becomes 12:34:56.000 and 23:59:59.999 becomes 23:59:59.000, as the two
        // comparisons below require.
        ui->timeStart->setTime(QTime(12, 34, 56, 789));
        ui->dateEnd->setDate(QDate(2024, 3, 31));
        ui->timeEnd->setTime(QTime(23, 59, 59, 999));
        FiltersCfg filters;
        QVERIFY(page()->hasSelectedParams(filters));
        QCOMPARE(filters.startDateTime, utcMs(2024, 3, 1, 12, 34, 56));
        QCOMPARE(filters.endDateTime, utcMs(2024, 3, 31, 23, 59, 59));
        QCOMPARE(filters.selectedParamId, QList<int>({2}));
    }

    // Removing an instrument asks first. No keeps everything, including the current row.
    void removeAsksFirst()
    {
        select(deviceIndex(2));
        // The queued No answers the removal question.
        prompts->messageAnswers.enqueue(QMessageBox::No);
        page()->on_removeDeviceButton_clicked();
        QCOMPARE(prompts->calls.last().text,
                 QStringLiteral("Removal of the device will also delete its archived data! Continue?"));
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(page()->currentId(), 3);

        prompts->messageAnswers.enqueue(QMessageBox::Yes);
        page()->on_removeDeviceButton_clicked();
        settle();
        QCOMPARE(model()->rowCount(), 2);
        QVERIFY(!page()->deviceList().contains(3));
        QCOMPARE(page()->currentId(), -1);
        // Instrument 3's one parameter had 121 rows: 605 - 121 = 484 remain.
        QTRY_COMPARE(page()->form()->dataRecordsValueLabel->text(), QStringLiteral("484"));
    }

    // Each button hands its request to the hook; the tree and the current row react to what the
    // hook returns.
    void dialogEntryPoints()
    {
        // Add: no MoxB or MoxA instrument, three instruments.
        page()->on_addNewDeviceButton_clicked();
        // The Add request carries the instrument count and whether a MoxB or MoxA instrument
        // exists; here none does.
        QCOMPARE(editCalls.size(), 1);
        QCOMPARE(int(editCalls[0].editType), int(deviceDialogHooks::AddDevice));
        QCOMPARE(editCalls[0].deviceCount, 3);
        QVERIFY(!editCalls[0].moxbDeviceExists && !editCalls[0].moxaDeviceExists);

        // Edit cancelled keeps the instrument current.
        select(childIndex(1, 0, 2));
        // A property line of instrument 2 is enough to edit that instrument.
        page()->on_editDeviceButton_clicked();
        QCOMPARE(editCalls.size(), 2);
        QCOMPARE(editCalls[1].device.name, QStringLiteral("Transducer"));
        QCOMPARE(page()->currentId(), 2);
        QVERIFY(page()->form()->editDeviceButton->isEnabled());

        // Import accepted: the tree is rebuilt, Accept goes off.
        tick(0, 0);
        // An accepted import rebuilds the tree, which drops the current row and the ticks, so
        // Accept goes off.
        importResult = QDialog::Accepted;
        page()->on_importDataButton_clicked();
        // Mode 0 for instrument 2: the property row selected before the edit was still current.
        QCOMPARE(importCalls, (QList<QPair<int, int>>{{0, 2}}));
        QCOMPARE(page()->currentId(), -1);
        QVERIFY(!page()->form()->acceptButton->isEnabled());

        // The file server of an online instrument.
        select(deviceIndex(0));
        // Download from the online instrument 1 goes to the same hook with mode 1 and no extra
        // text.
        page()->on_downloadDataButton_clicked();
        QCOMPARE(importCalls.last(), qMakePair(1, 1));
        QVERIFY(importKinds.last().isEmpty());
    }

    // A recorder instrument decides the family: Add and Edit are told, Accept
    // starts a recorder session, and its import asks for the settings file.
    void recorderInstrument_data()
    {
        // The user's answer to the settings-file question.
        QTest::addColumn<bool>("settings");
        QTest::newRow("settings declined") << false;
        QTest::newRow("settings imported") << true;
    }
    // A type 17 instrument and a stray table are added behind the page's back before the tree is
    // rebuilt.
    void recorderInstrument()
    {
        QFETCH(bool, settings);
        Connections::registerFile(kFixture, dbPath);
        // An empty error list means both statements ran.
        QCOMPARE(testdb::exec(Connections::database(kFixture),
                              {QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                                              "VALUES (7, 'Rec', 17, '/srv/rec', 0)"),
                               QStringLiteral("CREATE TABLE leftover (x INTEGER)")}),
                 QStringList());
        Connections::remove(kFixture);
        page()->updateDeviceTree();
        // The added instrument makes the database's family MoxB, and the Add request says so.
        QCOMPARE(page()->recorderFamily(), MoxB);
        page()->on_addNewDeviceButton_clicked();
        QVERIFY(editCalls.last().moxbDeviceExists);
        QVERIFY(!editCalls.last().moxaDeviceExists);
        QCOMPARE(editCalls.last().deviceCount, 4);

        select(deviceIndex(3));
        importResult = QDialog::Accepted;
        // After the accepted import the page asks about a settings file. Yes leads to a second
        // import call of kind "MoxBSettings".
        prompts->messageAnswers.enqueue(settings ? QMessageBox::Yes : QMessageBox::No);
        page()->on_importDataButton_clicked();
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Do you want to upload a setting file?"));
        QCOMPARE(importCalls.size(), settings ? 2 : 1);
        QVERIFY(importKinds.first().isEmpty());
        if (settings)
            QCOMPARE(importKinds.last(), QStringLiteral("MoxBSettings"));
        // The page's own entry for instrument 7 keeps an empty extraText; the kind travels only in
        // the request.
        QVERIFY(page()->deviceList().value(7).extraText.isEmpty());
        QCOMPARE(page()->currentId(), -1);
        // The test expects the import to leave no stray table behind, while Devices stays.
        Connections::registerFile(kFixture, dbPath);
        const QStringList tables = testdb::tables(Connections::database(kFixture));
        Connections::remove(kFixture);
        QVERIFY(tables.contains(QStringLiteral("Devices")));
        QVERIFY(!tables.contains(QStringLiteral("leftover")));

        // The recorder family makes Accept start a MoxB_FILTERED session.
        tick(0, 0);
        page()->on_acceptButton_clicked();
        settle();
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), int(MoxB_FILTERED));
    }

    // The details box for instrument 2, whose record count arrives after the box is open.
    void detailsInUtc()
    {
        select(deviceIndex(1));
        page()->showSelectedDeviceDetails();
        QMessageBox *box = page()->findChild<QMessageBox *>(QStringLiteral("deviceInformationBox"));
        QVERIFY(box);
        // The box is not modal, so the window stays usable while the count runs.
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("Device information"));
        // The count follows the dates, from the pool.
        QTRY_VERIFY(box->text().contains(QStringLiteral("Data records:&nbsp;&nbsp;&nbsp;&nbsp;</strong>242<br />")));
        // 242 records are 2 parameters × 121 instants. The dates are UTC; Tokyo time would read 2
        // March and 1 May at 05:30.
        QVERIFY(box->text().contains(QStringLiteral("First record date:&nbsp;&nbsp;</strong>2024-03-01 20:30:00")));
        QVERIFY(box->text().contains(QStringLiteral("Last record date:&nbsp;&nbsp;</strong>2024-04-30 20:30:00")));
        // After closing and settling, no box is left among the page's children.
        box->close();
        settle();
        QVERIFY(!page()->findChild<QMessageBox *>(QStringLiteral("deviceInformationBox")));
    }

    // Accept hands the ticks and the period to a filtered session; the page
    // is kept with its ticks, and the old table model outlives the pages
    // that showed it.
    void acceptStartsFilteredSession()
    {
        // The page before Accept, to check below that the same page stays cached.
        DataFilterPage *before = page();
        // Parameter 1 of instrument 1 and parameter 3 of instrument 2.
        tick(0, 0);
        tick(1, 0);
        page()->form()->dateStart->setDate(QDate(2024, 3, 10));
        page()->form()->timeStart->setTime(QTime(0, 0, 0));
        // The spies must exist before Accept, which emits during the click and during settle.
        QSignalSpy started(g_framework, SIGNAL(sessioneStarted()));
        QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
        page()->on_acceptButton_clicked();
        settle();
        QCOMPARE(started.count(), 1);
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QCOMPARE(s.views, quint32(1 | 2 | 4 | 8 | 32));
        QCOMPARE(int(s.deviceType), int(INTERNAL_DB));
        QCOMPARE(s.fileName, dbPath);
        // One console line reports how many milliseconds the filters took.
        bool timed = false;
        for (const QList<QVariant> &args : console)
            timed = timed || QRegularExpression(QStringLiteral("^Filters applied in: \\d+ ms$"))
                                 .match(args.at(0).toString())
                                 .hasMatch();
        QVERIFY(timed);

        // The new session's table model is an SQL model living on the window's thread. It holds
        // exactly the ticked parameters, sorted here because their order is not what is tested.
        auto *table = dynamic_cast<MyAbstractSqlModel *>(g_framework->tableModel);
        QVERIFY(table);
        QCOMPARE(table->thread(), qApp->thread());
        QList<int> ids;
        for (const MyAbstractSqlModel::ParameterEntry &p : table->getParametersList())
            ids << p.id;
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, QList<int>({1, 3}));
        QVERIFY(table->rowCount() > 0);

        // The same page is kept, with its ticks still in place after the session started.
        QCOMPARE(page(), before);
        FiltersCfg still;
        QVERIFY(page()->hasSelectedParams(still));
        QCOMPARE(still.selectedParamId, QList<int>({1, 3}));

        // Again, with the table page showing the first filter's model.
        QPointer<QObject> first = g_framework->tableModel;
        // Recorded at the first model's destruction: which thread ran it and whether the table
        // page had already left the cache.
        QThread *deletedOn = nullptr;
        bool pageGoneFirst = false;
        // A direct connection runs the lambda in the destroying thread itself, so deletedOn is
        // that thread.
        connect(first, &QObject::destroyed, this, [&]() {
            deletedOn = QThread::currentThread();
            pageGoneFirst = !window()->cachedPages().contains(MainWindow::TABLE_VIEW_PAGE);
        }, Qt::DirectConnection);
        // The table page now shows the first model when Accept replaces it.
        window()->changePage(MainWindow::TABLE_VIEW_PAGE);
        page()->on_acceptButton_clicked();
        settle();
        // The first model was destroyed, on the window's thread, after the page showing it had
        // gone.
        QVERIFY(!first);
        QCOMPARE(deletedOn, qApp->thread());
        QVERIFY(pageGoneFirst);
        QVERIFY(g_framework->tableModel);
    }

    // Recorder families get their wide-table models, with no warning.
    void recorderTypesGetTheirModels()
    {
        // applyFilters is called with each recorder family directly, without the page.
        QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
        FiltersCfg filters;
        filters.selectedParamId = {1};
        // MoxB gives a MoxB_FILTERED session with the MoxB chart model.
        g_framework->applyFilters(filters, MoxB);
        settle();
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), int(MoxB_FILTERED));
        QVERIFY(qobject_cast<AbstractChartModelMoxB *>(g_framework->chartModel));
        g_framework->applyFilters(filters, MoxA);
        settle();
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), int(MoxA_FILTERED));
        QVERIFY(qobject_cast<AbstractChartModelMoxA *>(g_framework->chartModel));
        // No line of level 2 was sent during either recorder session.
        for (const QList<QVariant> &args : console)
            QVERIFY2(args.at(1).toInt() != 2, qPrintable(args.at(0).toString()));
        // Without a family the session stays INTERNAL_DB.
        g_framework->applyFilters(filters, DEVICE_UNDEFINED);
        settle();
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), int(INTERNAL_DB));
    }

    // A theme refresh on a change of page keeps the ticks and the period.
    void pageChangeKeepsState()
    {
        // Parameter 4 ticked and the end date moved before leaving the page.
        tick(1, 1);
        page()->form()->dateEnd->setDate(QDate(2024, 4, 1));
        // Leaving the page and coming back must keep its ticks and its period.
        window()->changePage(MainWindow::WELCOME_PAGE);
        window()->changePage(MainWindow::DATA_FILTER_PAGE);
        FiltersCfg filters;
        QVERIFY(page()->hasSelectedParams(filters));
        QCOMPARE(filters.selectedParamId, QList<int>({4}));
        QCOMPARE(page()->form()->dateEnd->date(), QDate(2024, 4, 1));
        // New colours redraw the tree and keep the ticks.
        g_framework->additButtonColor2 = QStringLiteral("#123456");
        // Redraws the tree in the new colour while keeping its ticks.
        page()->updateIcons();
        QVERIFY(text(deviceIndex(0)).contains(QStringLiteral("#123456")));
        FiltersCfg again;
        QVERIFY(page()->hasSelectedParams(again));
        QCOMPARE(again.selectedParamId, QList<int>({4}));
        QCOMPARE(page()->form()->dateEnd->date(), QDate(2024, 4, 1));
    }

    // Another application database opened while the page is kept: the page
    // shows the new file's instruments, not the old ones.
    void otherDatabaseRebuildsTree()
    {
        // A second fixture left with only instrument 1, opened while the page stays cached.
        DataFilterPage *kept = page();
        const QString other = QDir(QDir::tempPath()).filePath(QStringLiteral("other.qdb"));
        QVERIFY(writeFixture(other));
        Connections::registerFile(kFixture, other);
        // Deleting through the test's own connection, before the session opens the file.
        testdb::exec(Connections::database(kFixture), {QStringLiteral("DELETE FROM Devices WHERE id > 1")});
        Connections::remove(kFixture);
        g_framework->openFile(other, INTERNAL_DB, 0, {});
        settle();
        // The same page object shows the new file's single instrument.
        QCOMPARE(page(), kept);
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(page()->deviceList().keys(), QList<int>({1}));
    }

    // A new database, an instrument added and a ZelB archive imported through
    // the page's entry points; two ticked parameters make the filtered table.
    void newDatabaseImportAndFilter()
    {
        // An empty database as the session: the tree has no instruments.
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("new.qdb"));
        QVERIFY(ArchiveManager::createDatabase(path));
        g_framework->openFile(path, INTERNAL_DB, 0, {});
        settle();
        QCOMPARE(model()->rowCount(), 0);

        // Adds an instrument only for Add requests and returns whether that succeeded, which the
        // page takes as the dialog's answer.
        editAction = [](const deviceDialogHooks::EditRequest &r) {
            return r.editType == deviceDialogHooks::AddDevice
                   && g_framework->archiveManager.addDevice(QStringLiteral("Site"), ZelB, QDir::tempPath(), false,
                                                            QString(), 0, QString(), QString(), {});
        };
        // A true answer rebuilds the tree, which then shows the new instrument.
        page()->on_addNewDeviceButton_clicked();
        QCOMPARE(model()->rowCount(), 1);

        const QString archive = QDir(QDir::tempPath()).filePath(QStringLiteral("site.csv"));
        QVERIFY(zelb::writeArchive(archive, 30, 4, QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC)));
        // Accepted only when importData succeeds, as the program's dialog would report.
        importAction = [archive](const DeviceCfg &device) {
            return g_framework->importData(archive, QStringLiteral("1/1"), device.type, device.id, device.extraText)
                       ? int(QDialog::Accepted)
                       : int(QDialog::Rejected);
        };
        select(deviceIndex(0));
        page()->on_importDataButton_clicked();
        QCOMPARE(importCalls.size(), 1);
        // More than two parameters, so that rows 0 and 2 both exist for the ticks below.
        const int parameters = model()->rowCount(groupIndex(0, 1));
        QVERIFY(parameters > 2);
        // The first date label shows the archive's first time, in UTC.
        QCOMPARE(page()->form()->firstDateValueLabel->text(), QStringLiteral("2024-03-31 00:30:00"));

        tick(0, 0);
        tick(0, 2);
        // The expected ids are read from the rows' UserRole, not assumed.
        const QList<int> chosen = {childIndex(0, 1, 0).data(Qt::UserRole).toInt(),
                                   childIndex(0, 1, 2).data(Qt::UserRole).toInt()};
        page()->on_acceptButton_clicked();
        settle();
        auto *table = dynamic_cast<MyAbstractSqlModel *>(g_framework->tableModel);
        QVERIFY(table);
        QList<int> ids;
        for (const MyAbstractSqlModel::ParameterEntry &p : table->getParametersList())
            ids << p.id;
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, chosen);
        // Two ticked parameters give 60 rows: 2 × 30.
        QCOMPARE(table->rowCount(), 2 * 30);
    }

private:
    // Where the user presses Cancel in the progress window of an import.
    enum class CancelAt {
        Never,
        Reading,      // while the reader fills its database (at a percent)
        FirstSection, // once the first section of the merge is committed
    };

    // Console lines of Framework (from any thread) during importThroughDialog.
    QMutex linesMutex;
    QStringList lines;
    // Hands over what the console lambda collected and leaves the list empty. The swap happens
    // under the mutex because the lambda may append from the import's thread.
    QStringList takeLines()
    {
        QMutexLocker lock(&linesMutex);
        QStringList out;
        out.swap(lines);
        return out;
    }

    // Does in the import dialog what a user does: picks the file, presses
    // Import and, when cancelling, presses Cancel in the progress window. The
    // import task waits at the chosen moment until Cancel has been pressed, so
    // the cancel lands exactly there however loaded the machine is. True when
    // Cancel was pressed. With servedWhileHeld, an import that is not
    // cancelled waits as well at atPercent of its reading, and it is set when
    // the window's thread turned with the progress window in view while the
    // task waited (at either moment): the work runs off that thread.
    bool importThroughDialog(const QString &folder, const QString &file, CancelAt at, int atPercent = 1,
                             bool *servedWhileHeld = nullptr)
    {
        // Only the first caller of holdHere sees 0 and waits. Later arrivals pass straight
        // through, so the task is held once.
        QAtomicInt reached(0);
        // Released by the timer on the window's thread once Cancel is pressed or the progress
        // window was seen. The 30-second bound keeps a missed release from hanging the test.
        QSemaphore pressed;
        const auto holdHere = [&]() {
            if (reached.testAndSetOrdered(0, 1))
                pressed.tryAcquire(1, 30000);
        };
        // One "Imported parameters: " line is sent per committed section. FirstSection holds the
        // task at the first of them.
        QAtomicInt sections(0);
        // A direct connection runs the lambda in the emitting thread. When that is the import
        // task, holdHere blocks the task itself and not the window's thread.
        const QMetaObject::Connection console = connect(
            g_framework, &Framework::consoleMessage, g_framework,
            [&](const QString &text, int) {
                {
                    QMutexLocker lock(&linesMutex);
                    lines << text;
                }
                if (text.startsWith(QLatin1String("Imported parameters: "))) {
                    sections.fetchAndAddOrdered(1);
                    if (at == CancelAt::FirstSection)
                        holdHere();
                }
            },
            Qt::DirectConnection);
        // For Never, the task is held only when the caller asked whether the window was served.
        const bool holdWhileReading = at == CancelAt::Reading || (at == CancelAt::Never && servedWhileHeld);
        const QMetaObject::Connection progress = connect(
            g_framework, &Framework::progressValueChanged, g_framework,
            [&](int value) {
                // The hold applies only while reading: at or past atPercent, and before any
                // section is committed.
                if (holdWhileReading && value >= atPercent && sections.loadAcquire() == 0)
                    holdHere();
            },
            Qt::DirectConnection);

        // Written by the timer lambda and read after the import returns.
        bool cancelled = false;
        bool served = false;
        bool letGo = false;
        // Runs when the page exec's the import dialog: it picks the file, starts a timer and
        // presses Import.
        prompts->execAnswers.enqueue([&](QDialog *d) {
            auto *dialog = qobject_cast<DataImportDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            QFileSystemModel *files = dialog->filesModel();
            QElapsedTimer listing;
            listing.start();
            // The file system model lists the folder asynchronously. Events are processed until
            // the folder has a row, for at most 60 seconds.
            while (files->rowCount(files->index(folder)) < 1 && listing.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            dialog->form()->filesTreeView->selectionModel()->select(
                files->index(file), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Each 10 ms tick on the window's thread checks whether the task is held. That the
            // timer fires at all while the task waits shows the window's thread is free.
            QTimer user;
            user.setInterval(10);
            connect(&user, &QTimer::timeout, [&]() {
                // Nothing happens until the task is held, and nothing more once it has been let
                // go.
                if (reached.loadAcquire() != 1 || letGo)
                    return;
                served = false;
                // The first visible progress window counts as served. Its button is pressed unless
                // at is Never.
                for (QProgressDialog *window : window()->findChildren<QProgressDialog *>()) {
                    if (!window->isVisible())
                        continue;
                    served = true;
                    QPushButton *cancel = window->findChild<QPushButton *>();
                    if (at != CancelAt::Never && cancel) {
                        cancelled = true;
                        cancel->click();
                    }
                    break;
                }
                // For Never the task is released once the window has been seen, so the import runs
                // to its end.
                letGo = cancelled || (at == CancelAt::Never && served);
                if (letGo)
                    pressed.release();
            });
            user.start();
            // Clicking Import runs the whole import within this call, and the dialog's result
            // becomes exec's.
            dialog->form()->importButton->click();
            return dialog->result();
        });
        // Lines collected before this import are dropped.
        takeLines();
        select(deviceIndex(0));
        page()->on_importDataButton_clicked();
        settle();
        // The lambdas capture this function's locals by reference. Left connected, a later signal
        // would reach them after they are gone.
        disconnect(console);
        disconnect(progress);
        // True only if the progress window was seen while the task waited and the task was then
        // released.
        if (servedWhileHeld)
            *servedWhileHeld = served && letGo;
        return cancelled;
    }

    // A new application database as the session, with one instrument whose
    // files are in folder.
    void openDatabaseWithDevice(const QString &name, avaibleDevices_t type, const QString &folder)
    {
        // Unlike the fixture, this database is made through the program, and the instrument is
        // added through the archive manager.
        const QString path = QDir(QDir::tempPath()).filePath(name + QStringLiteral(".qdb"));
        QVERIFY(ArchiveManager::createDatabase(path));
        g_framework->openFile(path, INTERNAL_DB, 0, {});
        settle();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(g_framework->archiveManager.addDevice(QStringLiteral("Site"), type, folder, false, QString(), 0,
                                                      QString(), QString(), {}));
        page()->updateDeviceTree();
        // The program's own dialogs replace the test hooks; cleanup puts the hooks back.
        installDeviceDialogs();
    }

private slots:
    // The program's own import and progress dialogs: the user picks a long
    // archive, presses Import and cancels once the first section is in the
    // database. The console says what was kept; importing the file again
    // completes it and says that it is whole.
    void cancelledImportSaysWhatItKept()
    {
        // A long ZelB archive in a folder the import dialog lists.
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("cancelsite"));
        openDatabaseWithDevice(QStringLiteral("cancel"), ZelB, folder);
        const QString archive = QDir(folder).filePath(QStringLiteral("long.csv"));
        // 120000 values: sections of 50000, 50000 and 20000.
        QVERIFY(zelb::writeArchive(archive, 7500, 16, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC)));

        // Held at the first committed section, then cancelled.
        QVERIFY(importThroughDialog(folder, archive, CancelAt::FirstSection));
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        // The section being written went back; the one before it stays.
        QCOMPARE(testdb::count(db, QStringLiteral("Data")), qint64(50000));
        // The last line says how many values were kept and that importing again completes the
        // file.
        QStringList seen = takeLines();
        QVERIFY(seen.contains(QStringLiteral("Data import was canceled.")));
        QCOMPARE(seen.last(), QStringLiteral("50000 values of the file %1 were stored before the cancel; importing "
                                             "the file again completes it.")
                                  .arg(archive));
        QVERIFY(!seen.contains(QStringLiteral("The whole file was imported: ") + archive));

        // Importing the same file again, with no cancel.
        QVERIFY(!importThroughDialog(folder, archive, CancelAt::Never));
        QCOMPARE(testdb::count(db, QStringLiteral("Data")), qint64(120000));
        seen = takeLines();
        QCOMPARE(seen.last(), QStringLiteral("The whole file was imported: ") + archive);
        const QStringList statistics = seen.filter(QStringLiteral("Imported parameters: "));
        // Three sections: 50000, 50000 and 20000.
        QCOMPARE(statistics.size(), 3);
        // The first section is already there: 120000 - 50000 = 70000 added, and 50000 skipped.
        QVERIFY2(statistics.last().endsWith(QStringLiteral(" ms (added: 70000, skipped: 50000)")),
                 qPrintable(statistics.last()));
        // Neither import asked anything through a message box.
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
    }

    // Cancel while the archive is still being read: the reader's own line,
    // the import's cancel and that nothing of the file was stored.
    void cancelWhileReadingStoresNothing()
    {
        // The same archive, cancelled at 30 percent of its reading, before any section.
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("readsite"));
        openDatabaseWithDevice(QStringLiteral("reading"), ZelB, folder);
        const QString archive = QDir(folder).filePath(QStringLiteral("long.csv"));
        QVERIFY(zelb::writeArchive(archive, 7500, 16, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC)));

        // True means Cancel was pressed while the task was held.
        QVERIFY(importThroughDialog(folder, archive, CancelAt::Reading, 30));
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        // No data and no parameters were stored.
        QCOMPARE(testdb::count(db, QStringLiteral("Data")), qint64(0));
        QCOMPARE(testdb::count(db, QStringLiteral("Parameters")), qint64(0));
        const QStringList seen = takeLines();
        // No section was ever reported.
        QVERIFY(seen.filter(QStringLiteral("Imported parameters: ")).isEmpty());
        QVERIFY(seen.contains(QStringLiteral("Data import was canceled.")));
        QCOMPARE(seen.last(), QStringLiteral("Nothing of the file %1 was stored.").arg(archive));
        settle();
        // The window's console widget also shows the reader's own cancel line.
        const QString console = window()->consoleWidget()->findChild<QTextEdit *>()->toPlainText();
        QVERIFY(console.contains(QStringLiteral("Parser work was canceled in: ")));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        // Nothing of it stays in the temporary folder either.
        QCOMPARE(QDir(ArchiveManager::scratchFolder()).entryList(QDir::Files), QStringList());
    }

    // A PQDIF file is one transaction: cancelled half-way it leaves nothing,
    // says so in the import's own words (not as a failed insert), and the
    // window's thread serves the window while the reader works.
    void cancelledPqdifImport()
    {
        // A PQDIF file for a ZelDX instrument.
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("pqdifsite"));
        openDatabaseWithDevice(QStringLiteral("pqdif"), ZelDX, folder);
        const QString file = QDir(folder).filePath(QStringLiteral("long.pqd"));
        // 40 observations of 5 channels x 3 series x 250 values.
        QVERIFY(pqdifbench::writeFile(file, true, 40));
        // 40 × 5 × 3 × 250 = 150000 values.
        const qint64 values = 40 * 5 * 3 * 250;

        bool served = false;
        // Cancelled at half of the reading. served shows the window's thread ran while the task
        // was held.
        QVERIFY(importThroughDialog(folder, file, CancelAt::Reading, 50, &served));
        QVERIFY(served);
        QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
        QCOMPARE(testdb::count(db, QStringLiteral("Data")), qint64(0));
        QCOMPARE(testdb::count(db, QStringLiteral("Parameters")), qint64(0));
        QStringList seen = takeLines();
        QCOMPARE(seen.last(), QStringLiteral("Nothing of the file %1 was stored.").arg(file));
        settle();
        const QString console = window()->consoleWidget()->findChild<QTextEdit *>()->toPlainText();
        QVERIFY(console.contains(QStringLiteral("Data import was canceled.")));
        // The cancel is reported as a cancel, with no "interrupted" line.
        QVERIFY(!console.contains(QStringLiteral("interrupted")));
        QCOMPARE(prompts->messageTexts(), QStringList());

        // Not cancelled: every value, and the window served half-way.
        QVERIFY(!importThroughDialog(folder, file, CancelAt::Never, 50, &served));
        // Held at half of the reading and released without cancel, the window was served again.
        QVERIFY(served);
        // Every value of the file was stored.
        QCOMPARE(testdb::count(db, QStringLiteral("Data")), values);
        seen = takeLines();
        QCOMPARE(seen.last(), QStringLiteral("The whole file was imported: ") + file);
        QCOMPARE(prompts->messageTexts(), QStringList());
    }

    // ---- templates

    void templateBlobBytes()
    {
        // The blob's bytes are fixed, so templates saved earlier still load.
        FiltersCfg filters;
        filters.startDateTime = utcMs(2024, 3, 1, 0, 0, 0);
        filters.endDateTime = utcMs(2024, 3, 31, 23, 59, 59);
        filters.selectedParamId = {5, 7};
        // Compared as hex with a blank between bytes.
        const QByteArray blob = filterTemplate::serialize(filters);
        QCOMPARE(blob.toHex(' '), QByteArray("00 00 01 8d f7 4f 84 00 00 00 01 8e 96 f4 a4 18 00 00 00 02 "
                                             "00 00 00 05 00 00 00 07"));
        FiltersCfg back;
        // Reading it back gives the same FiltersCfg.
        QVERIFY(filterTemplate::deserialize(blob, back));
        QCOMPARE(back, filters);
    }

    // Each of these must be refused.
    void damagedBlobRefused_data()
    {
        QTest::addColumn<QByteArray>("blob");
        const QByteArray good = QByteArray::fromHex("0000018df74f84000000018e96f4a41800000002000000050000000");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only, count 0") << QByteArray::fromHex("0000018df74f84000000018e96f4a41800000000");
        QTest::newRow("truncated id") << QByteArray::fromHex("0000018df74f84000000018e96f4a418000000020000000500");
        // The count is 1 but two ids follow: trailing bytes are refused too.
        QTest::newRow("one id too many")
            << QByteArray::fromHex("0000018df74f84000000018e96f4a41800000001000000050000000700000008");
        // A count far beyond the bytes present must be refused.
        QTest::newRow("huge count") << QByteArray::fromHex("0000018df74f84000000018e96f4a418ffffffff00000005");
        QTest::newRow("text") << QByteArray("not a filter template at all");
        Q_UNUSED(good);
    }
    // The output starts with id 42.
    void damagedBlobRefused()
    {
        QFETCH(QByteArray, blob);
        FiltersCfg filters;
        filters.selectedParamId = {42};
        QVERIFY(!filterTemplate::deserialize(blob, filters));
        // A refused blob leaves the output untouched.
        QCOMPARE(filters.selectedParamId, QList<int>({42}));
    }

    // Saving to slot 4 under a new name, then loading it back over other ticks.
    void saveAndLoadTemplate()
    {
        QStringList problems;
        // Removing the group leaves every slot empty before the test.
        QSettings(g_framework->configFilePath, QSettings::IniFormat).remove(QStringLiteral("dataFilters"));
        // Parameters 2 and 5.
        tick(0, 1);
        tick(2, 0);
        page()->form()->dateStart->setDate(QDate(2024, 3, 5));
        page()->form()->timeStart->setTime(QTime(1, 2, 3));
        page()->form()->dateEnd->setDate(QDate(2024, 4, 6));
        page()->form()->timeEnd->setTime(QTime(4, 5, 6));

        // Row 4, renamed in place; a current cell without a selected item.
        prompts->execAnswers.enqueue([&problems](QDialog *d) -> int {
            // QVERIFY cannot be used inside this lambda, which returns an int, so failures are
            // recorded with their line and compared after the dialog returns.
            auto *dialog = qobject_cast<FiltersCfgSelectDialog *>(d);
            QTableWidget *table = dialog->table();
            // Ten slots; an empty one shows "---" in grey, and Save is off until a slot is chosen.
            if (!(table->rowCount() == 10)) problems << QStringLiteral("line %1").arg(__LINE__);
            if (!(table->item(0, 0)->text() == QStringLiteral("---"))) problems << QStringLiteral("line %1").arg(__LINE__);
            if (!(table->item(0, 0)->foreground().color().name() == QStringLiteral("#c5c5c5"))) problems << QStringLiteral("line %1").arg(__LINE__);
            if (!(!dialog->buttons()->button(QDialogButtonBox::Save)->isEnabled())) problems << QStringLiteral("line %1").arg(__LINE__);
            // A current cell without a selected item is enough for Save once its name changes.
            table->setCurrentCell(4, 0, QItemSelectionModel::NoUpdate);
            table->clearSelection();
            table->item(4, 0)->setText(QStringLiteral("March"));
            if (!(dialog->buttons()->button(QDialogButtonBox::Save)->isEnabled())) problems << QStringLiteral("line %1").arg(__LINE__);
            // The result becomes exec's result.
            dialog->buttons()->button(QDialogButtonBox::Save)->click();
            return dialog->result();
        });
        page()->on_saveCfg2TemplButton_clicked();
        QCOMPARE(problems, QStringList());
        {
            QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
            // Row 4 is stored under index 5: keys count from 1.
            QCOMPARE(settings.value(QStringLiteral("dataFilters/dataFiltersCfgName_5")).toString(),
                     QStringLiteral("March"));
            FiltersCfg stored;
            QVERIFY(filterTemplate::deserialize(
                settings.value(QStringLiteral("dataFilters/dataFiltersCfg_5")).toByteArray(), stored));
            // The stored period is in UTC, as composed from the editors.
            QCOMPARE(stored.selectedParamId, QList<int>({2, 5}));
            QCOMPARE(stored.startDateTime, utcMs(2024, 3, 5, 1, 2, 3));
            QCOMPARE(stored.endDateTime, utcMs(2024, 4, 6, 4, 5, 6));
        }

        // Everything changed, then the template loaded back.
        page()->updateDeviceTree();
        // The rebuild drops the ticks; parameter 3 is then ticked in their place.
        tick(1, 0);
        prompts->execAnswers.enqueue([&problems](QDialog *d) -> int {
            auto *dialog = qobject_cast<FiltersCfgSelectDialog *>(d);
            QPushButton *ok = dialog->buttons()->button(QDialogButtonBox::Ok);
            // An empty slot keeps OK off; slot 4 turns it on.
            dialog->table()->setCurrentCell(3, 0);
            if (!(!ok->isEnabled())) problems << QStringLiteral("line %1").arg(__LINE__); // an empty slot
            dialog->table()->setCurrentCell(4, 0);
            if (!(ok->isEnabled())) problems << QStringLiteral("line %1").arg(__LINE__);
            ok->click();
            return dialog->result();
        });
        // Loading replaces the ticks: parameter 3 goes, and 2 and 5 come back with the saved
        // period.
        page()->on_loadCfgTemplButton_clicked();
        QCOMPARE(problems, QStringList());
        FiltersCfg loaded;
        QVERIFY(page()->hasSelectedParams(loaded));
        QCOMPARE(loaded.selectedParamId, QList<int>({2, 5}));
        QCOMPARE(loaded.startDateTime, utcMs(2024, 3, 5, 1, 2, 3));
        QCOMPARE(loaded.endDateTime, utcMs(2024, 4, 6, 4, 5, 6));
        QVERIFY(page()->form()->acceptButton->isEnabled());
    }

    // Slot 1 gets a blob the loader refuses.
    void damagedTemplateChangesNothing()
    {
        {
            QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
            // Written and closed in this block, so the dialog reads it from the file.
            settings.setValue(QStringLiteral("dataFilters/dataFiltersCfg_1"),
                              QByteArray::fromHex("0000018df74f84000000018e96f4a4187fffffff00000001"));
        }
        // Parameter 3 ticked and the end date noted before the load.
        tick(1, 0);
        const QDate end = page()->form()->dateEnd->date();
        prompts->execAnswers.enqueue([](QDialog *d) -> int {
            auto *dialog = qobject_cast<FiltersCfgSelectDialog *>(d);
            dialog->table()->setCurrentCell(0, 0);
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
            return dialog->result();
        });
        page()->on_loadCfgTemplButton_clicked();
        FiltersCfg filters;
        QVERIFY(page()->hasSelectedParams(filters));
        // The refused template leaves the ticks and the period as they were.
        QCOMPARE(filters.selectedParamId, QList<int>({3}));
        QCOMPARE(page()->form()->dateEnd->date(), end);
    }
};

QUORLOG_TEST_MAIN(TestDataFilterPage)
#include "tst_datafilterpage.moc"
