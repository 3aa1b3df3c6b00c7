/*
 * The main window builds each view page on first demand through a replaceable page factory and
 * keeps it in pageCache, keyed by page index, and in the stacked widget. When a page is shown, its
 * menu button is highlighted by setting a "selected" property and repolishing the button. Starting
 * or closing a session drops cached pages and enables only the menu buttons whose views the
 * session offers. The window also recolours icons for the active theme, opens and closes the theme
 * chooser, switches language, and shows the console, guide and about windows.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/ConsoleWidget.h"
#include "app/Framework.h"
#include "app/Language.h"
#include "common/ProgressDialog.h"
#include "common/ScreenArea.h"
#include "app/guidePage.h"
#include "charts/ui/ChartViewPage.h"
#include "themes/ThemeWindow.h"
#include "common/Prompts.h"
#include "common/Trace.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <memory>

namespace {

// One row per page: the busy text shown while the page is built and the object name of the menu
// button that marks it.
struct PageRow
{
    MainWindow::EPageIndexes index;
    // Left untranslated here so it can be marked for extraction; pageProgressText translates it in
    // the MainWindow context when it is used.
    const char *progressText;
    const char *button; // null: no menu button to highlight
};

// Rows are read by page index, so row n must describe the page whose index is n, and rows must
// follow the enum's order with no gaps.
const PageRow pageRows[] = {
    {MainWindow::WELCOME_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Welcome Page..."), nullptr},
    {MainWindow::DATA_FILTER_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Opening Database..."), "dataFilterButton"},
    {MainWindow::TABLE_VIEW_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Table View..."), "tableViewButton"},
    {MainWindow::CHART_VIEW_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Chart View..."), "chartViewButton"},
    {MainWindow::REPORT_VIEW_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Report View..."), "reportViewButton"},
    {MainWindow::CSV_EXPORT_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading CSV Export View..."), "exportCSVButton"},
    {MainWindow::DEVICE_SETTINGS_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Settings View..."), "SettingsViewMoxBButton"},
    {MainWindow::DIGITAL_SIGN_PAGE, QT_TRANSLATE_NOOP("MainWindow", "Loading Digital Sign View..."), "digitalSignCheckButton"},
};

// Guards every pageRows lookup. Any index outside WELCOME_PAGE..DIGITAL_SIGN_PAGE, including the
// -1 that changePage may get back from pageCache.key, is rejected here.
bool validPage(int index)
{
    return index >= MainWindow::WELCOME_PAGE && index <= MainWindow::DIGITAL_SIGN_PAGE;
}

// Resource prefix that applyTheme puts in front of each icon file name.
const char *const iconFolder = ":/newIcons/_resources/newIcons/";

// The forms name Windows fonts; on Linux their nearest fonts stand in, the
// condensed face so that the fixed-width buttons keep their texts whole.
void substituteFormFonts()
{
    // Font substitutions apply to the whole process, and a rebuilt window would add them again, so
    // the static flag makes them happen once per run.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList sans{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei UI"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg 2"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Simplified Arabic"), {QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("DejaVu Sans Mono")});
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , settings(nullptr)
    , console(nullptr)
    , pageFactory(&MainWindow::createPage)
{
    fillFileFilters();
    TRACE_FUNC();
    substituteFormFonts();
    // Must come before anything that touches ui; every step below reads form widgets.
    ui->setupUi(this);
    // The menu buttons' form minimum (70) lets the window squeeze the menu to
    // its own 230, below what the longest label needs in the theme's font
    // ("DIGITA…GN CHECK"): the menu keeps the width its buttons ask for.
    fitToScreen();

    // Parented to the window, so it is deleted with the window. applyTheme and saveThemeIndex go
    // through it.
    settings = new QSettings(g_framework ? g_framework->configFilePath : QString(), QSettings::IniFormat, this);

    // Every tool button in the left toolbar, including ones not in the map below.
    // clearButtonSelection restyles all of them; updateMenuButtons enables or disables only the
    // mapped ones.
    menuButtons = ui->leftToolbarFrame->findChildren<QToolButton *>();
    menuButtonName2viewIdx.insert(QStringLiteral("dataFilterButton"), Framework::SessionInfo::ViewDataFilter);
    menuButtonName2viewIdx.insert(QStringLiteral("tableViewButton"), Framework::SessionInfo::ViewTable);
    menuButtonName2viewIdx.insert(QStringLiteral("chartViewButton"), Framework::SessionInfo::ViewChart);
    menuButtonName2viewIdx.insert(QStringLiteral("reportViewButton"), Framework::SessionInfo::ViewReport);
    menuButtonName2viewIdx.insert(QStringLiteral("logstViewButton"), Framework::SessionInfo::ViewLogs);
    menuButtonName2viewIdx.insert(QStringLiteral("exportCSVButton"), Framework::SessionInfo::ViewCsvExport);
    menuButtonName2viewIdx.insert(QStringLiteral("SettingsViewMoxBButton"), Framework::SessionInfo::ViewSettingsMoxB);

    // Until a session opens, every mapped button and the close action start disabled.
    updateMenuButtons(false);
    markLanguageAction(currentLanguage());
    ui->consoleFrame->hide();

    // Created without a parent; adding it to the console frame's layout gives it one.
    console = new ConsoleWidget();
    // The console's close button toggles the console button, and its toggled slot hides the frame
    // and relabels the button.
    connect(console, SIGNAL(closeButtonClicked()), ui->consoleButton, SLOT(toggle()));
    if (g_framework)
        connect(g_framework, &Framework::dataFileLoadedSuccessfully, this, &MainWindow::onDataFileLoaded);
    ui->consoleFrameLayout->addWidget(console);

    // Mapped to the logs view but never shown.
    ui->logstViewButton->hide();
    // 1325 x 850 where the screen's free area holds it, frame included;
    // otherwise that area.
    screenArea::fitFirstSize(this, QSize(1325, 850));
    registerHost(this, this);
}

MainWindow::~MainWindow()
{
    // Unregistered before ui is deleted, while the window is still whole.
    unregisterHost(this);
    delete ui;
}

void MainWindow::setPageFactory(PageFactory factory)
{
    pageFactory = std::move(factory);
}

// Returns an empty string for an index outside the table.
QString MainWindow::pageProgressText(EPageIndexes index)
{
    if (!validPage(index))
        return QString();
    return tr(pageRows[index].progressText);
}

const char *MainWindow::menuButtonOfPage(EPageIndexes index)
{
    return validPage(index) ? pageRows[index].button : nullptr;
}

// Style-sheet selectors on dynamic properties such as "selected" and "grayed" are only
// re-evaluated on a repolish, so every property change is followed by this.
void MainWindow::repolish(QToolButton *button)
{
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// Every highlight is cleared first, so an invalid index leaves no button marked. A cached page is
// reused; otherwise the factory builds it behind a busy window. Finally the theme is reapplied and
// the page's button is highlighted.
void MainWindow::changePage(MainWindow::EPageIndexes index)
{
    TRACE_FUNC() << " Page Index: " << int(index);
    clearButtonSelection();
    if (!validPage(index)) {
        qWarning() << "Unknown page index:" << int(index);
        return;
    }

    // Null when the page is not cached yet.
    QWidget *page = pageCache.value(index);
    // A chart whose load the user cancelled is loaded again when asked for.
    if (auto *chart = qobject_cast<ChartViewPage *>(page); chart && chart->firstLoadCancelled()) {
        // The page is removed from both the cache and the stack before deleteLater, so nothing
        // finds it again before it is gone.
        pageCache.remove(index);
        ui->stackedWidget->removeWidget(page);
        page->deleteLater();
        page = nullptr;
    }
    if (!page) {
        // The chart page loads behind a window of its own, which has Cancel;
        // a hidden busy window would show itself under it after a while.
        std::unique_ptr<ProgressDialog> progress;
        if (index != CHART_VIEW_PAGE) {
            progress.reset(new ProgressDialog(0, pageProgressText(index), this, false));
            progress->show();
        }
        // The factory may be empty or may return null for an index; both paths end in the no-page
        // branch below.
        page = pageFactory ? pageFactory(index, this) : nullptr;
        if (page) {
            ui->stackedWidget->addWidget(page);
            pageCache.insert(index, page);
        }
        // Closed as soon as the page exists; the unique_ptr then deletes it when the block ends.
        if (progress)
            progress->close();
        if (!page) {
            // A view this build does not have: the page shown stays, and so
            // does its highlight.
            qWarning() << "No page for index:" << int(index);
            // Finds the index of the page now shown. If the current widget is not a cached page,
            // the default -1 comes back, validPage rejects it, and no button is marked.
            const int shown = int(pageCache.key(ui->stackedWidget->currentWidget(), EPageIndexes(-1)));
            if (validPage(shown))
                highlightButtonOf(EPageIndexes(shown));
            return;
        }
    }

    ui->stackedWidget->setCurrentWidget(page);
    // Reapplied on each switch so refreshPageIcons recolours the icons of the page just made
    // current.
    applyTheme(g_framework ? g_framework->savedTheme : Framework::ThemeLight);
    highlightButtonOf(index);
}

// Looks the button up by the object name from pageRows. A page whose row has no button, such as
// the welcome page, is only traced.
void MainWindow::highlightButtonOf(EPageIndexes index)
{
    if (const char *buttonName = menuButtonOfPage(index)) {
        if (QToolButton *button = ui->leftToolbarFrame->findChild<QToolButton *>(QLatin1String(buttonName))) {
            button->setProperty("selected", true);
            repolish(button);
        }
    } else {
        TRACE() << "No menu button to highlight for page index:" << int(index);
    }
}

// The QMap iterates in page-index order, and position counts cached entries, not indexes. For
// example, with WELCOME, TABLE and CHART cached and keep = 2, WELCOME and TABLE stay and CHART
// goes. TABLE would go too if models were dropped, because it falls in
// TABLE_VIEW_PAGE..CSV_EXPORT_PAGE.
void MainWindow::removeCachedPages(int keep)
{
    QMap<EPageIndexes, QWidget *> kept;
    // A view page kept across a session start would go on showing models the
    // session has just dropped: it goes too, and is built anew when opened.
    const bool modelsDropped = g_framework && g_framework->hasRetiredModels();
    int position = 0;
    for (auto it = pageCache.cbegin(); it != pageCache.cend(); ++it, ++position) {
        const bool showsDroppedModels = modelsDropped && it.key() >= TABLE_VIEW_PAGE && it.key() <= CSV_EXPORT_PAGE;
        if (position < keep && !showsDroppedModels) {
            kept.insert(it.key(), it.value());
            continue;
        }
        QWidget *page = it.value();
        ui->stackedWidget->setCurrentWidget(page);
        ui->stackedWidget->removeWidget(page);
        page->deleteLater();
    }
    // Only the kept pages remain cached; the others are already out of the stack and scheduled for
    // deletion.
    pageCache = kept;
    // The session's dropped models go after the pages that showed them.
    if (g_framework)
        g_framework->releaseRetiredModels();
}

void MainWindow::clearButtonSelection()
{
    for (QToolButton *button : qAsConst(menuButtons)) {
        button->setProperty("selected", false);
        // Mirrors the enabled state into a property so the style sheet can grey out disabled
        // buttons.
        button->setProperty("grayed", !button->isEnabled());
        repolish(button);
    }
}

// With open true, each mapped button is enabled exactly when the session offers its view. With
// open false, all mapped buttons are disabled. The closing clearButtonSelection refreshes their
// "grayed" look.
void MainWindow::updateMenuButtons(bool open)
{
    ui->actionClosedata->setEnabled(open);
    const Framework::SessionInfo session = g_framework ? g_framework->getSessionInfo() : Framework::SessionInfo();
    for (QToolButton *button : qAsConst(menuButtons)) {
        const QString buttonName = button->objectName();
        if (!menuButtonName2viewIdx.contains(buttonName))
            continue;
        if (open) {
            const bool offered = session.hasView(quint32(menuButtonName2viewIdx.value(buttonName)));
            TRACE() << "g_framework->getSessionInfo().hasView( menuButtonName2viewIdx.value(buttonName)) "
                    << (offered ? "true" : "false");
            button->setEnabled(offered);
        } else {
            button->setEnabled(false);
        }
    }
    clearButtonSelection();
}

void MainWindow::onSessionStarted()
{
    TRACE_FUNC();
    // Keeps at most the first two cached pages in index order; all view pages are rebuilt if the
    // session retired models.
    removeCachedPages(2);
    const Framework::SessionInfo session = g_framework->getSessionInfo();
    setWindowTitle(session.fileName + QStringLiteral(" - Quorlog"));
    updateMenuButtons(true);
    // Only an internal-database session jumps to the data filter; other types stay on the page
    // already shown.
    if (session.deviceType == INTERNAL_DB)
        changePage(DATA_FILTER_PAGE);
}

void MainWindow::on_actionClosedata_triggered()
{
    // Does nothing when no framework exists or no file is open.
    if (!g_framework || !g_framework->getSessionInfo().isOpen)
        return;
    g_framework->closeOpenedFile();
    // Every page goes, including the welcome page, which changePage then builds again.
    removeCachedPages(0);
    changePage(WELCOME_PAGE);
    updateMenuButtons(false);
    setWindowTitle(QStringLiteral("Quorlog"));
}

void MainWindow::showMsgBox(QString msg, QString title, int icon)
{
    TRACE() << "onSessionOpenError: " << msg;
    // Clamps the int to the QMessageBox icon range: 4 (Question) stays Question, while 7 or -1
    // becomes NoIcon.
    const QMessageBox::Icon boxIcon =
        (icon >= QMessageBox::NoIcon && icon <= QMessageBox::Question) ? QMessageBox::Icon(icon) : QMessageBox::NoIcon;
    Prompts::instance().message(nullptr, boxIcon, title, msg, QMessageBox::Ok);
}

void MainWindow::addConsoleMessage(QString msg, int icon)
{
    console->addMsg(msg, icon);
}

QWidget *MainWindow::dialogParent()
{
    return this;
}

void MainWindow::on_dataFilterButton_clicked() { changePage(DATA_FILTER_PAGE); }
void MainWindow::on_tableViewButton_clicked() { changePage(TABLE_VIEW_PAGE); }
void MainWindow::on_chartViewButton_clicked() { changePage(CHART_VIEW_PAGE); }
void MainWindow::on_reportViewButton_clicked() { changePage(REPORT_VIEW_PAGE); }
void MainWindow::on_exportCSVButton_clicked() { changePage(CSV_EXPORT_PAGE); }
void MainWindow::on_SettingsViewMoxBButton_clicked() { changePage(DEVICE_SETTINGS_PAGE); }
void MainWindow::on_digitalSignCheckButton_clicked() { changePage(DIGITAL_SIGN_PAGE); }

// ---- themes, languages, console and help

void MainWindow::applyTheme(int index)
{
    // Without a framework no theme can load, so nothing is recoloured. The icon colour is read
    // after loadTheme has run.
    if (!g_framework)
        return;
    g_framework->loadTheme(index);
    fitMenuToSheet();
    refreshPageIcons(ui->stackedWidget->currentWidget());
    console->updateIcons();

    const QColor color(g_framework->additButtonColor1);
    auto icon = [&color](const char *file) {
        return Framework::createColoredIcon(QLatin1String(iconFolder) + QLatin1String(file), color, QSize());
    };
    const struct
    {
        QToolButton *button;
        const char *file;
    } buttons[] = {
        {ui->openDeviceButton, "openDevice.svg"},
        {ui->newDatabaseButton, "newDatabase.svg"},
        {ui->openDatabaseButton, "openDatabase.svg"},
        {ui->dataFilterButton, "dataFilter.svg"},
        {ui->tableViewButton, "tableView.svg"},
        {ui->chartViewButton, "chartView.svg"},
        {ui->reportViewButton, "reportView.svg"},
        {ui->SettingsViewMoxBButton, "settingsView.svg"},
        {ui->exportCSVButton, "csvExport.svg"},
        {ui->digitalSignCheckButton, "digitalSignatureCheck.svg"},
        {ui->consoleButton, "showConsole.svg"},
    };
    for (const auto &row : buttons)
        row.button->setIcon(icon(row.file));
    // The theme toggle is not in the table above but takes the same colour.
    ui->themeToggle->setIcon(icon("palette.svg"));

    const struct
    {
        QAction *action;
        const char *file;
    } actions[] = {
        {ui->actionOpendata, "openDevice.svg"},
        {ui->actionNewdatabase, "newDatabase.svg"},
        {ui->actionClosedata, "close.svg"},
        {ui->actionExit, "exit.svg"},
        {ui->actionAbout, "about.svg"},
        {ui->actionGuide, "quickGuide.svg"},
        {ui->actionExamples, "examples.svg"},
    };
    for (const auto &row : actions)
        row.action->setIcon(icon(row.file));
}

void MainWindow::saveThemeIndex(int index)
{
    // Stored in the ThemeStyle group of the settings file passed to QSettings in the constructor.
    settings->beginGroup(QStringLiteral("ThemeStyle"));
    settings->setValue(QStringLiteral("savedTheme"), index);
    settings->endGroup();
}

void MainWindow::setThemeToggleUnchecked()
{
    ui->themeToggle->setChecked(false);
}

void MainWindow::on_themeToggle_toggled(bool checked)
{
    TRACE() << "checked: " << (checked ? "true" : "false");
    // Only one chooser at a time: a second check while one exists does nothing.
    if (checked) {
        if (themeWindow)
            return;
        themeWindow = new ThemeWindow(this);
        // No window type: a child widget drawn inside the main window.
        themeWindow->setWindowFlags(Qt::WindowStaysOnTopHint);
        themeWindow->setAttribute(Qt::WA_DeleteOnClose);
        themeWindow->show();
        return;
    }
    // Unchecking with no chooser open does nothing.
    if (!themeWindow)
        return;
    // Previewed themes are undone: the saved one comes back.
    themeWindow->cancelThemeEditing();
    // Deleted later because the chooser may still be handling the event that led here.
    themeWindow->deleteLater();
    themeWindow = nullptr;
    applyTheme(g_framework ? g_framework->savedTheme : Framework::ThemeLight);
}

void MainWindow::on_actionEnglish_triggered()
{
    changeLanguage(languageCode(0));
}

void MainWindow::on_actionPolski_triggered()
{
    changeLanguage(languageCode(1));
}

void MainWindow::changeLanguage(const QString &code)
{
    // The user is asked before the language changes, because the answer decides whether
    // setLanguage reloads.
    const bool reload = askReload();
    // May rebuild the window: this one is then released later, nothing
    // below may touch it.
    g_framework->setLanguage(code, reload);
}

bool MainWindow::askReload()
{
    const QMessageBox::StandardButton answer = Prompts::instance().message(
        this, QMessageBox::Question, QString(),
        tr("To apply the changes it is necessary to reload the program.\nDo you want to do this now?"),
        QMessageBox::Yes | QMessageBox::No);
    // Any answer other than Yes, including closing the box, counts as no reload.
    return answer == QMessageBox::Yes;
}

// Disables only the action of the language now in use, so it cannot be chosen again; every other
// language action is enabled.
void MainWindow::markLanguageAction(const QString &code)
{
    const QString current = languageActionName(code);
    const QList<QAction *> actions = ui->menuLanguage->actions();
    for (QAction *action : actions)
        action->setEnabled(action->objectName() != current);
}

void MainWindow::on_consoleButton_toggled(bool checked)
{
    ui->consoleFrame->setVisible(checked);
    ui->consoleButton->setText(checked ? tr("HIDE CONSOLE") : tr("SHOW CONSOLE"));
}

void MainWindow::on_actionGuide_triggered()
{
    // No parent, so it is a top-level window that deletes itself on close.
    guidePage *guide = new guidePage(nullptr);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own, but the program still ends with the main window.
    guide->setAttribute(Qt::WA_QuitOnClose, false);
    guide->setWindowTitle(tr("Guide"));
    guide->show();
}

void MainWindow::on_actionAbout_triggered()
{
    // Shown modally through Prompts and destroyed when this function returns.
    AboutDialog about(this);
    Prompts::instance().exec(&about);
}

void MainWindow::on_actionExit_triggered()
{
    QApplication::exit(0);
}

// Null whenever no theme chooser is open.
ThemeWindow *MainWindow::themeChooser() const
{
    return themeWindow.data();
}
