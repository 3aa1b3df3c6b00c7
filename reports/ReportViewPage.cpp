/*
 * Runs the basic report page. It takes the session's report model, lists that model's parameters
 * as checkable items and passes each interval and aggregation choice to the model through the
 * toggled slots. Generate copies the ticked items into the model's selection, runs updateQuery
 * and, when rows come back, shows them in the table sized by ReportTableFit. The adjust button
 * switches the columns between that content fit and a ColumnsToWidth helper. Export asks for PDF
 * options and a file name, then a PdfConverter writes the model's report. Most slots do nothing
 * while reportModel is null.
 */
#include "reports/ReportViewPage.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/ContentsWidth.h"
#include "common/Prompts.h"
#include "common/SaveFileName.h"
#include "common/Trace.h"
#include "common/WrappingRow.h"
#include "export/PdfConverter.h"
#include "export/PdfConverterDialog.h"
#include "reports/AbstractReportModel.h"
#include "reports/ReportTableFit.h"
#include "tables/ui/ColumnsToWidth.h"
#include "ui_ReportViewPage.h"

#include <QDateTime>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

namespace {

// The resource folder for every icon on the page; setIcons and applyAdjustMode add the file names.
const QString IconDir = QStringLiteral(":/newIcons/_resources/newIcons/");

AbstractReportModel *sessionReportModel()
{
    // Null until the framework exists; the page then has no model, and its slots do nothing.
    return g_framework ? g_framework->reportModel : nullptr;
}

MainWindow *mainWindow()
{
    return g_framework ? g_framework->mainWindow.data() : nullptr;
}

QIcon themedIcon(const QString &file)
{
    // Without a framework the icons take a fixed dark colour instead of the theme's.
    const QColor color(g_framework ? g_framework->additButtonColor1 : QStringLiteral("#0a0a0a"));
    return Framework::createColoredIcon(IconDir + file, color, QSize());
}

} // namespace

ReportViewPage::ReportViewPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ReportViewPage)
{
    ui->setupUi(this);
    TRACE() << "Function Name: " << "ReportViewPage::ReportViewPage(QWidget*)";
    // No model is set yet; with false, setIcons only themes the buttons and never reaches the
    // model.
    setIcons(false);

    // The tariff settings exist only when a config file is known, and they are read from its
    // energy_reports group.
    if (g_framework && !g_framework->configFilePath.isEmpty()) {
        tariffSettings = new QSettings(g_framework->configFilePath, QSettings::IniFormat, this);
        tariffSettings->beginGroup(QStringLiteral("energy_reports"));
        loadTariffs();
    }
    selectAll = true;
    ui->tabWidget->setCurrentIndex(0);
    // The fit is parented to the table view, so it is destroyed with it.
    basicTableFit = new ReportTableFit(ui->tableView);
    // This must run before the lists are filled and the defaults set: it picks the session model
    // that fillParameterList reads and the toggled slots write to, along with the current list,
    // table and button.
    on_tabWidget_tabBarClicked(0);
    // The energy and norm lists are filled too, although their tabs are removed below.
    fillParameterList(ui->basicReportParametersSelectionList);
    fillParameterList(ui->energyReportParametersSelectionList);
    fillParameterList(ui->normReportParametersSelectionList);
    basicAdjustMode = false;
    energyAdjustMode = false;

    // The defaults reach the model through the slots.
    ui->basicReportIntervalMinutes->setChecked(true);
    ui->basicReportMinutesVal->setValue(30);
    ui->basicReportTypeMin->setChecked(true);
    ui->basicNormInterruptions->setChecked(true);
    ui->basicNormAsynch->setChecked(true);

    // Without a main window the page's messages are emitted with no receiver.
    if (MainWindow *window = mainWindow()) {
        connect(this, &ReportViewPage::dialogMessage, window, &MainWindow::showMsgBox);
        connect(this, &ReportViewPage::consoleMessage, window, &MainWindow::addConsoleMessage);
    }
    // Only the basic report is offered; the other tabs keep their widgets.
    ui->tabWidget->removeTab(2);
    // Tab 2 was removed first, so index 1 still names the same tab here.
    ui->tabWidget->removeTab(1);
    // The form lets the report's frame shrink to 600 pixels and its buttons
    // below their texts: "Zaznacz wszystkie" was cut in Polish. Side by side
    // the two need more than the parameters' column gets in Polish: they go
    // on in a second row instead.
    for (QPushButton *button : {ui->checkAllParamButton, ui->uncheckAllParamButton})
        button->setMinimumWidth(button->sizeHint().width());
    auto *buttonRow = new WrappingRow;
    buttonRow->setSpacing(ui->horizontalLayout_15->spacing());
    buttonRow->setContentsMargins(ui->horizontalLayout_15->contentsMargins());
    // takeAt(0) empties the old layout item by item, keeping their order. The emptied layout is
    // then deleted and its ui pointer nulled so nothing reaches it, and frame_21 takes the new
    // row.
    while (QLayoutItem *item = ui->horizontalLayout_15->takeAt(0))
        buttonRow->addItem(item);
    delete ui->horizontalLayout_15;
    ui->horizontalLayout_15 = nullptr;
    ui->frame_21->setLayout(buttonRow);
    // As wide as its contents need whenever they change (the theme's sheet
    // comes after the page is built).
    keepContentsWidth(ui->frame_3);
    keepContentsWidth(this);
}

ReportViewPage::~ReportViewPage()
{
    TRACE() << "ReportViewPage destroy";
    delete ui;
}

void ReportViewPage::fillParameterList(QListWidget *list)
{
    // Clearing first lets a later call refill the list; with no model the list stays empty.
    list->clear();
    if (!reportModel)
        return;
    for (const QString &name : reportModel->getParametersFullName()) {
        auto *item = new QListWidgetItem(name, list);
        // Items are checkable and editable: the edited name is what generateBasicReport sends to
        // the model as the parameter's full name.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(Qt::Unchecked);
    }
}

void ReportViewPage::on_tabWidget_tabBarClicked(int index)
{
    TRACE() << "switching to tab index: " << index;
    if (index != 0)
        return; // the other tabs are not part of this page
    reportModel = sessionReportModel();
    // With no model the same list, table and button are still chosen, so slots that test them act
    // on the basic tab, while slots that test reportModel do nothing.
    if (!reportModel) {
        TRACE() << "Error: reportModel is NULL!";
        currentParamList = ui->basicReportParametersSelectionList;
        currentTable = ui->tableView;
        currentAdjustButton = ui->adjustBasicReportSizeButton;
        return;
    }
    currentParamList = ui->basicReportParametersSelectionList;
    currentTable = ui->tableView;
    currentAdjustButton = ui->adjustBasicReportSizeButton;
    TRACE() << "Using BOTH reportModel BASIC REPORT";
}

void ReportViewPage::on_basicReportIntervalMinutes_toggled(bool checked)
{
    // Grouping codes are 0 minutes, 1 hourly, 2 daily and 3 weekly. An unchecked button sends
    // nothing, because the newly checked button in its group already did.
    if (checked && reportModel)
        reportModel->setGroupingType(0);
}

void ReportViewPage::on_basicReportIntervalHourly_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setGroupingType(1);
}

void ReportViewPage::on_basicReportIntervalDaily_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setGroupingType(2);
}

void ReportViewPage::on_basicReportIntervalWeekly_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setGroupingType(3);
}

void ReportViewPage::on_basicReportTypeMin_toggled(bool checked)
{
    // Aggregation codes are 0 min, 1 avg, 2 max and 3 increment, each sent only by the button that
    // becomes checked.
    if (checked && reportModel)
        reportModel->setAggregationType(0);
}

void ReportViewPage::on_basicReportTypeAvg_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setAggregationType(1);
}

void ReportViewPage::on_basicReportTypeMax_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setAggregationType(2);
}

void ReportViewPage::on_basicReportTypeInc_toggled(bool checked)
{
    if (checked && reportModel)
        reportModel->setAggregationType(3);
}

void ReportViewPage::on_basicReportMinutesVal_valueChanged(int value)
{
    if (reportModel)
        reportModel->setIntervalMinutes(qint16(value));
}

void ReportViewPage::setAllChecked(bool checked)
{
    if (!currentParamList)
        return;
    // Acts on the current list only, and does nothing when no list has been chosen.
    for (int i = 0; i < currentParamList->count(); ++i)
        currentParamList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ReportViewPage::on_checkAllParamButton_clicked()
{
    setAllChecked(true);
}

void ReportViewPage::on_uncheckAllParamButton_clicked()
{
    setAllChecked(false);
}

bool ReportViewPage::anyChecked() const
{
    if (!currentParamList)
        return false;
    for (int i = 0; i < currentParamList->count(); ++i)
        if (currentParamList->item(i)->checkState() != Qt::Unchecked)
            return true;
    return false;
}

bool ReportViewPage::generateBasicReport(bool noLimit, int queryType)
{
    if (!reportModel) {
        emit consoleMessage(tr("Data model unknown."), 3);
        return false;
    }
    if (!anyChecked()) {
        const QString text = tr("No parameters selected! Report can't be created.");
        emit consoleMessage(text, 2);
        emit dialogMessage(text, tr("Warning"), 2);
        return false;
    }

    // The old selection is cleared first, and every row's name is sent whether ticked or not, so
    // index i matches the list row passed to appendReportParam.
    reportModel->clearSelectedParams();
    int count = 0;
    for (int i = 0; i < currentParamList->count(); ++i) {
        QListWidgetItem *item = currentParamList->item(i);
        reportModel->setParamFullName(i, item->text());
        if (item->checkState() != Qt::Unchecked) {
            reportModel->appendReportParam(i);
            ++count;
        }
    }
    selectedParamCount = qint16(count);
    // The limit is checked after the selection has reached the model, so a refused run leaves
    // these parameters selected there; noLimit skips the check.
    if (count > MaxReportParameters && !noLimit) {
        emit consoleMessage(QStringLiteral("Report parameters limit (20) reached."), 2);
        emit dialogMessage(tr("Report parameters limit (20) reached."), tr("Warning"), 2);
        return false;
    }

    // The table is hidden while the query runs; its earlier visibility is kept so a cancelled run
    // can restore it.
    const bool shown = !currentTable->isHidden();
    currentTable->hide();
    reportModel->setReportOptions(ui->basicReportIntervalMinutes->isChecked(),
                                  ui->basicReportIntervalHourly->isChecked(),
                                  ui->basicReportIntervalDaily->isChecked(),
                                  ui->basicReportIntervalWeekly->isChecked(), ui->basicReportMinutesVal->value());
    reportModel->updateQuery(queryType);
    if (reportModel->lastRunCancelled()) {
        // The report shown before stays, as it was shown.
        currentTable->setHidden(!shown);
        return false;
    }
    // An empty result leaves the table hidden and returns false, so the caller leaves the buttons
    // as they were.
    if (reportModel->rowCount(QModelIndex()) == 0)
        return false;

    currentTable->show();
    // The model is set only once; later runs refill the same model the view already shows.
    if (currentTable->model() != reportModel)
        currentTable->setModel(reportModel);
    currentTable->setSortingEnabled(false);
    // The basic table is sized by its ReportTableFit between events; any other table measures all
    // its columns at once.
    if (currentTable == ui->tableView)
        basicTableFit->refit();
    else
        currentTable->resizeColumnsToContents();
    return true;
}

void ReportViewPage::on_generateBasicReportButton_clicked()
{
    if (!generateBasicReport(false, 0))
        return;
    // Each new report starts fitted to its contents, whatever mode the last one had.
    basicAdjustMode = false;
    ui->adjustBasicReportSizeButton->setEnabled(true);
    ui->exportBasicReportToPdfButton->setEnabled(true);
    // Each row as tall as its contents (the basic table's rows all take the
    // height of the rows in view: its fit sets it).
    if (currentTable != ui->tableView)
        currentTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    applyAdjustMode(basicAdjustMode);
}

void ReportViewPage::applyAdjustMode(bool adjust)
{
    if (!currentAdjustButton || !currentTable)
        return;
    // Stretched to the width, a wide report's columns were cut ("2016..."):
    // they share the width but keep their words.
    ColumnsToWidth *fit = currentTable->findChild<ColumnsToWidth *>();
    if (!fit)
        fit = new ColumnsToWidth(currentTable);
    // The basic table's columns fit their contents between events.
    ReportTableFit *contents = currentTable == ui->tableView ? basicTableFit : nullptr;
    // Each branch turns one sizer off before turning the other on, so the content fit and
    // ColumnsToWidth are never both active. The button's text names the mode that a click switches
    // to.
    if (adjust) {
        currentAdjustButton->setText(tr("Adjust to contents"));
        currentAdjustButton->setIcon(QIcon(IconDir + QStringLiteral("adjustToContents.svg")));
        if (contents)
            contents->setFitColumns(false);
        fit->setEnabled(true);
    } else {
        currentAdjustButton->setText(tr("Adjust to width"));
        currentAdjustButton->setIcon(QIcon(IconDir + QStringLiteral("adjustToWidth.svg")));
        fit->setEnabled(false);
        if (contents)
            contents->setFitColumns(true);
        else
            currentTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // Re-applies the themed icons, replacing the plain icon set above with the themed one for the
    // same mode.
    setIcons(false);
}

void ReportViewPage::on_adjustBasicReportSizeButton_clicked()
{
    basicAdjustMode = !basicAdjustMode;
    applyAdjustMode(basicAdjustMode);
}

void ReportViewPage::setIcons(bool recolourReport)
{
    ui->checkAllParamButton->setIcon(themedIcon(QStringLiteral("checkAll.svg")));
    ui->uncheckAllParamButton->setIcon(themedIcon(QStringLiteral("uncheckAll.svg")));
    ui->generateBasicReportButton->setIcon(themedIcon(QStringLiteral("generateReport.svg")));
    ui->adjustBasicReportSizeButton->setIcon(
        themedIcon(basicAdjustMode ? QStringLiteral("adjustToContents.svg") : QStringLiteral("adjustToWidth.svg")));
    ui->exportBasicReportToPdfButton->setIcon(themedIcon(QStringLiteral("exportPDForCSV.svg")));
    // The window refreshes a page's icons on every page switch too; only a
    // palette made for other colours (a theme of the same lightness has rows
    // of its own) recolours the report. The colours are the model's, so no
    // report runs: a cancelled Generate stays cancelled, ticked parameters
    // without a report make none, and the report shown keeps its options.
    if (!recolourReport || !reportModel || reportModel->paletteIsCurrent())
        return;
    reportModel->recolour();
}

void ReportViewPage::updateIcons()
{
    // The window's refresh is the one path that may recolour the report.
    setIcons(true);
}

void ReportViewPage::on_exportBasicReportToPdfButton_clicked()
{
    if (!reportModel)
        return;
    const QString device = reportModel->getDeviceName();
    // The user's own clock, as in the file names they see elsewhere.
    const QString fileName =
        device + QStringLiteral("Report_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    const QString title = device + QLatin1Char(' ') + tr("Report");
    exportReportToPdf(fileName, title, 1);
}

void ReportViewPage::exportReportToPdf(const QString &fileName, const QString &title, int lastPlainColumn)
{
    // Requires a model: the export button's slot checks reportModel before calling this. A
    // cancelled options dialog ends the export before any file is chosen.
    PdfConverterDialog dialog(title, mainWindow());
    if (!dialog.runDialog())
        return;
    const bool colored = dialog.isParamColored();
    const QString reportTitle = dialog.reportTitle();
    const bool alternate = dialog.isRowAlternateColored();

    // The proposed name has no extension of its own: the file written gets
    // ".pdf", so the desktop knows what it is.
    QString chosenFilter;
    const QString typed = Prompts::instance().getSaveFileName(this, tr("Exporting as PDF"), fileName,
                                                              tr("PDF files (*.pdf)"), &chosenFilter);
    const QString path = SaveFileName::confirmed(mainWindow() ? static_cast<QWidget *>(mainWindow()) : this,
                                                 tr("Exporting as PDF"), typed, chosenFilter,
                                                 {QStringLiteral("pdf")}, QStringLiteral("pdf"));
    // An empty path ends the export with nothing written.
    if (path.isEmpty())
        return;

    // The converter lives on the stack and is destroyed when this function returns. It gets the
    // model itself, with its selected ids and its start and end times.
    PdfConverter converter(path, reportTitle, reportModel->getReportStartTime(), reportModel->getReportEndTime(),
                           colored, alternate, lastPlainColumn, reportModel->getSelectedParamsId(), reportModel,
                           nullptr);
    if (MainWindow *window = mainWindow()) {
        connect(&converter, &PdfConverter::dialogMessage, window, &MainWindow::showMsgBox);
        connect(&converter, &PdfConverter::consoleMessage, window, &MainWindow::addConsoleMessage);
    }
    converter.startExport();
}
