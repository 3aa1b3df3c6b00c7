/*
 * Shows the CSV export options, restores the user's last choices from the "csv" group of an INI
 * settings file, and on Generate copies them into a CsvExportSettings record, writes them back,
 * asks for a file name and hands a cloned table model to a CsvConverter. Settings hold list
 * indexes, not texts, so the order of entries in fillCombos and the index mapping in saveSettings
 * must stay in step. The lists must be filled before loadSettings runs, because a stored index is
 * checked against the list's size. In a MoxB session, grouping by date and the handling of
 * incorrect values are unchecked, reset and disabled.
 */
#include "export/CSVExportPage.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "common/Trace.h"
#include "export/CsvConverter.h"
#include "tables/MyAbstractTableModel.h"
#include "ui_CSVExportPage.h"

#include <QDateTime>
#include <QLayout>
#include <QLocale>
#include <QSettings>
#include <QStyledItemDelegate>
#include <memory>

namespace {

const QString GenerateIcon = QStringLiteral(":/newIcons/_resources/newIcons/exportPDForCSV.svg");
// Offered in the save dialog only until a lastExportFileName has been stored.
const QString DefaultExportName = QStringLiteral("export.csv");

// Sets a list's index from the settings when the key is there and the index
// names an entry; a hand-edited index outside the list is ignored.
void restoreIndex(QSettings *settings, const QString &key, QComboBox *list)
{
    if (!settings->contains(key))
        return;
    bool ok = false;
    const int index = settings->value(key).toInt(&ok);
    // A stored text that is not a number fails toInt; with three entries, -1 and 3 are both
    // rejected.
    if (!ok || index < 0 || index >= list->count()) {
        TRACE() << "Ignored stored index" << key << settings->value(key);
        return;
    }
    list->setCurrentIndex(index);
}

} // namespace

CSVExportPage::CSVExportPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSVExportPage)
{
    ui->setupUi(this);
    TRACE_FUNC();
    // The form places its controls at a fixed spot of the frame, outside any
    // layout: the page keeps the height they take, or they are cut at the
    // bottom of a short window.
    const QMargins margins = layout()->contentsMargins();
    // QRect::bottom() is inclusive (top + height - 1), hence the + 1.
    setMinimumHeight(margins.top() + ui->gridLayoutWidget->geometry().bottom() + 1 + ui->frame->frameWidth()
                     + margins.bottom());
    // Parented to the page, so it is deleted with it.
    settings = new QSettings(g_framework ? g_framework->configFilePath : QString(), QSettings::IniFormat, this);
    settings->beginGroup(QStringLiteral("csv"));
    // fillCombos ends in loadSettings, so the MoxB overrides below come after the restored values
    // and win over them.
    fillCombos();
    if (isMoxBSession()) {
        ui->groupByDateCheckbox->setChecked(false);
        ui->groupByDateCheckbox->setEnabled(false);
        ui->incorectValuesHandl->setEnabled(false);
        ui->incorectValuesHandl->setCurrentIndex(0);
    }
}

CSVExportPage::~CSVExportPage()
{
    delete ui;
}

bool CSVExportPage::isMoxBSession() const
{
    // Only the exact MoxB type counts here; the converter's recorder check also counts
    // MoxB_FILTERED.
    return g_framework && g_framework->getSessionInfo().deviceType == MoxB;
}

void CSVExportPage::fillCombos()
{
    // One moment for every example, so the lists agree with each other.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale c = QLocale::c();
    // Kept so saveSettings can turn the chosen index back into its pattern; the lists show
    // formatted examples, not the patterns alone.
    dateFormats = QStringList{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy.MM.dd"), QStringLiteral("dd-MM-yyyy"),
                              QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd-MM-yy"),   QStringLiteral("dd.MM.yy"),
                              QStringLiteral("MM/dd/yyyy"), QStringLiteral("MM/dd/yy")};
    // Items show only the example: at 14:05:09 the three read "14:05:09", "14:05:09.000" and
    // "2:5:9 pm".
    timeFormats = QStringList{QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("h:m:s ap")};
    for (const QString &pattern : qAsConst(dateFormats))
        ui->dateFormat->addItem(c.toString(now, pattern) + QStringLiteral("\t [") + pattern + QLatin1Char(']'));
    // The list a combo box opens draws the text after a tab at its right
    // edge, where the patterns were cut off; this delegate keeps them beside
    // their examples.
    ui->dateFormat->setItemDelegate(new QStyledItemDelegate(ui->dateFormat));
    for (const QString &pattern : qAsConst(timeFormats))
        ui->timeFormat->addItem(c.toString(now.time(), pattern));

    // saveSettings maps index 0 to a space, 1 to 'T' and 2 to separate date and time columns.
    ui->dateTimeSepar->addItems({tr("Space"), QStringLiteral("T"), tr("Separate columns")});
    // Index 0 is mapped to a tab character by hand; the others use their first character.
    ui->colSeparator->addItems({QStringLiteral("tab"), QStringLiteral(","), QStringLiteral(";")});
    ui->decimalPoint->addItems({QStringLiteral(","), QStringLiteral(".")});
    // The index is the number of places, so "0.000" is 3; 0 ("auto") makes the converter use 15
    // significant digits.
    ui->decimalPlaces->addItems({QStringLiteral("auto"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                 QStringLiteral("0.000"), QStringLiteral("0.0000"), QStringLiteral("0.00000")});
    // Index 2 is the only one that uses the custom string.
    ui->incorectValuesHandl->addItems({tr("Leave unchanged"), tr("Empty field"), tr("Custom string")});
    // Connected before loadSettings, so a restored index of 2 enables the custom string field.
    connect(ui->incorectValuesHandl, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSVExportPage::onErrorHandlingListChange);
    loadSettings();
}

void CSVExportPage::loadSettings()
{
    restoreIndex(settings, QStringLiteral("dateFormat"), ui->dateFormat);
    restoreIndex(settings, QStringLiteral("timeFormat"), ui->timeFormat);
    restoreIndex(settings, QStringLiteral("dateTimeSepar"), ui->dateTimeSepar);
    restoreIndex(settings, QStringLiteral("colSeparator"), ui->colSeparator);
    restoreIndex(settings, QStringLiteral("decimalPoint"), ui->decimalPoint);
    restoreIndex(settings, QStringLiteral("decimalPlaces"), ui->decimalPlaces);
    // Grouping is restored before the value handling, because switching grouping off resets the
    // handling to 0; the stored handling index then wins.
    if (!isMoxBSession() && settings->contains(QStringLiteral("groupByDateCheckbox"))) {
        const bool group = settings->value(QStringLiteral("groupByDateCheckbox")).toBool();
        ui->groupByDateCheckbox->setChecked(group);
        // The rule applies even when the state did not change.
        on_groupByDateCheckbox_toggled(group);
    }
    restoreIndex(settings, QStringLiteral("incorectValuesHandl"), ui->incorectValuesHandl);
    if (settings->contains(QStringLiteral("errorValCustomStr")))
        ui->errorValCustomStr->setText(settings->value(QStringLiteral("errorValCustomStr")).toString());
    if (settings->contains(QStringLiteral("limitRecNumCheckbox")))
        ui->limitRecNumCheckbox->setChecked(settings->value(QStringLiteral("limitRecNumCheckbox")).toBool());
    if (settings->contains(QStringLiteral("maxRecNumbPerFile"))) {
        const uint stored = settings->value(QStringLiteral("maxRecNumbPerFile")).toUInt();
        // Clamped before the cast, so a large stored value cannot wrap negative: 4000000000 with a
        // maximum of 1000000 becomes 1000000.
        ui->maxRecNumbPerFile->setValue(int(qMin<uint>(stored, uint(ui->maxRecNumbPerFile->maximum()))));
    }
}

void CSVExportPage::onErrorHandlingListChange(int selectedIdx)
{
    ui->errorValCustomStr->setEnabled(selectedIdx == 2);
}

void CSVExportPage::on_limitRecNumCheckbox_toggled(bool checked)
{
    ui->maxRecNumbPerFile->setEnabled(checked);
}

void CSVExportPage::on_groupByDateCheckbox_toggled(bool checked)
{
    TRACE() << "Group by date toggled";
    if (checked) {
        ui->incorectValuesHandl->setEnabled(true);
    } else {
        // Back to "Leave unchanged" before disabling, so a hidden choice cannot reach the export.
        ui->incorectValuesHandl->setCurrentIndex(0);
        ui->incorectValuesHandl->setEnabled(false);
    }
}

bool CSVExportPage::saveSettings(CsvExportSettings *record)
{
    // An empty list gives -1, and QStringList::value would then give an empty pattern; 0 picks the
    // first pattern.
    const int dateIdx = qMax(0, ui->dateFormat->currentIndex());
    record->dateFormat = dateFormats.value(dateIdx);
    settings->setValue(QStringLiteral("dateFormat"), dateIdx);

    const int timeIdx = qMax(0, ui->timeFormat->currentIndex());
    record->timeFormat = timeFormats.value(timeIdx);
    settings->setValue(QStringLiteral("timeFormat"), timeIdx);

    // With an index of 2, dateTimeSeparator is left at the record's default and only
    // separateDateTimeColumns is set.
    const int sepIdx = ui->dateTimeSepar->currentIndex();
    if (sepIdx == 0)
        record->dateTimeSeparator = ' ';
    else if (sepIdx == 1)
        record->dateTimeSeparator = 'T';
    else if (sepIdx == 2)
        record->separateDateTimeColumns = true;
    settings->setValue(QStringLiteral("dateTimeSepar"), sepIdx);

    const int colIdx = ui->colSeparator->currentIndex();
    record->columnSeparator = colIdx == 0 ? '\t' : ui->colSeparator->currentText().at(0).toLatin1();
    settings->setValue(QStringLiteral("colSeparator"), colIdx);

    record->decimalPoint = ui->decimalPoint->currentText().at(0).toLatin1();
    settings->setValue(QStringLiteral("decimalPoint"), ui->decimalPoint->currentIndex());

    // Both "," would make numbers unreadable. The settings saved above are already written when
    // the export is refused here.
    if (record->columnSeparator == record->decimalPoint) {
        Prompts::instance().message(nullptr, QMessageBox::Information, tr("Warning"),
                                    tr("The same column separator and decimal point."));
        return false;
    }

    record->decimalPlaces = qint16(ui->decimalPlaces->currentIndex());
    settings->setValue(QStringLiteral("decimalPlaces"), ui->decimalPlaces->currentIndex());

    // The record gets false in a MoxB session; the stored state is the check box's, which the
    // constructor unchecked there.
    record->groupByDate = isMoxBSession() ? false : ui->groupByDateCheckbox->isChecked();
    settings->setValue(QStringLiteral("groupByDateCheckbox"), ui->groupByDateCheckbox->isChecked());

    record->incorrectValuesHandling = ui->incorectValuesHandl->currentIndex();
    // The custom string is always stored, so it survives while another handling is chosen.
    if (record->incorrectValuesHandling == 2)
        record->errorValueCustomString = ui->errorValCustomStr->text();
    settings->setValue(QStringLiteral("incorectValuesHandl"), ui->incorectValuesHandl->currentIndex());
    settings->setValue(QStringLiteral("errorValCustomStr"), ui->errorValCustomStr->text());

    record->limitRecordsPerFile = ui->limitRecNumCheckbox->isChecked();
    // maxRecordsPerFile keeps the record's default when the limit is off; the converter also needs
    // it above 0 to split files.
    if (record->limitRecordsPerFile)
        record->maxRecordsPerFile = ui->maxRecNumbPerFile->value();
    settings->setValue(QStringLiteral("limitRecNumCheckbox"), ui->limitRecNumCheckbox->isChecked());
    settings->setValue(QStringLiteral("maxRecNumbPerFile"), ui->maxRecNumbPerFile->value());
    return true;
}

void CSVExportPage::on_generateButton_clicked()
{
    CsvExportSettings record;
    if (!saveSettings(&record))
        return;

    const QString start = settings->contains(QStringLiteral("lastExportFileName"))
                              ? settings->value(QStringLiteral("lastExportFileName")).toString()
                              : DefaultExportName;
    const QString chosen =
        Prompts::instance().getSaveFileName(this, tr("Save File"), start, QStringLiteral("CSV (*.csv)"));
    // An empty name means the dialog was cancelled: nothing is exported.
    if (chosen.isEmpty())
        return;

    // The copy serves this one export only.
    std::unique_ptr<MyAbstractTableModel> copy(g_framework ? g_framework->cloneTableModel() : nullptr);
    if (!copy) {
        Prompts::instance().message(this, QMessageBox::Warning, tr("Warning"),
                                    tr("The session has no table to export."));
        return;
    }
    // No view shows it: its change of grouping need not fetch a screen.
    copy->markExportCopy();

    // The converter holds a raw pointer to the copy. Declared after the copy, it is destroyed
    // first, and convert runs to its end before this method returns.
    CsvConverter converter(chosen, record, copy.get(), nullptr);
    MainWindow *window = g_framework ? g_framework->mainWindow.data() : nullptr;
    if (window) {
        connect(&converter, &CsvConverter::dialogMessage, window, &MainWindow::showMsgBox);
        // The copy's own reports (a refused statement) come through the
        // converter.
        connect(&converter, &CsvConverter::consoleMessage, window, &MainWindow::addConsoleMessage);
    }
    // Stored before converting, so the dialog starts from this name even after a failed export.
    settings->setValue(QStringLiteral("lastExportFileName"), chosen);

    if (converter.convert())
        TRACE() << "Converting went ok";
    else
        TRACE() << "An error occurred while converting.";
}

void CSVExportPage::refreshIcons()
{
    // Without a framework there is no colour to take, and the icon is left as it is.
    if (!g_framework)
        return;
    const QColor color(g_framework->additButtonColor1);
    ui->generateButton->setIcon(Framework::createColoredIcon(GenerateIcon, color, QSize(0, 0)));
}
