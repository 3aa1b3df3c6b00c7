/*
 * Shows a fixed number of named filter-configuration slots kept in the framework's configuration
 * file, and lets the user pick one to load or one to save into. The constructor without a blob
 * opens in load mode and the one with a blob opens in save mode; both build the widgets in code
 * through initDialog. Slot n is read from the keys dataFiltersCfgName_n and dataFiltersCfg_n in
 * the dataFilters group and shown in table row n - 1. In save mode, accepting writes the blob and
 * the name in the current row to that row's slot.
 */
#include "acquisition/FiltersCfgSelectDialog.h"

#include "app/Framework.h"
#include "common/Trace.h"
#include "common/ScreenArea.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>

namespace {
const char *const kGroup = "dataFilters";
}

FiltersCfgSelectDialog::FiltersCfgSelectDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::FiltersCfgSelectDialog), loadMode(true)
{
    TRACE_FUNC();
    initDialog();
}

FiltersCfgSelectDialog::FiltersCfgSelectDialog(QByteArray cfg, QWidget *parent)
    : QDialog(parent), ui(new Ui::FiltersCfgSelectDialog), loadMode(false), cfgBlob(cfg)
{
    initDialog();
}

FiltersCfgSelectDialog::~FiltersCfgSelectDialog()
{
    delete ui;
}

QString FiltersCfgSelectDialog::settingsPath() const
{
    return g_framework ? g_framework->configFilePath : QString();
}

void FiltersCfgSelectDialog::initDialog()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FiltersCfgSelectDialog"));
    resize(517, 376);
    screenArea::fitWindow(this);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->tableWidget = new QTableWidget(this);
    ui->tableWidget->setObjectName(QStringLiteral("tableWidget"));
    ui->tableWidget->setColumnCount(1);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->gridLayout->addWidget(ui->tableWidget, 0, 0, 1, 1);
    ui->buttonBox = new QDialogButtonBox(this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Save | QDialogButtonBox::Close);
    ui->gridLayout->addWidget(ui->buttonBox, 1, 0, 1, 1);

    setWindowTitle(tr("Select configuration"));
    ui->tableWidget->setHorizontalHeaderItem(0, new QTableWidgetItem(tr("Configuration name")));
    // This works only because the table and the button box carry the object names set above; the
    // on_tableWidget_ and on_buttonBox_ slots are matched to widgets by those names.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    currentRow = 0;
    ui->tableWidget->clearContents();
    ui->tableWidget->setRowCount(SlotCount);
    ui->tableWidget->horizontalHeader()->setStretchLastSection(true);

    QSettings settings(settingsPath(), QSettings::IniFormat, this);
    settings.beginGroup(QLatin1String(kGroup));
    for (int n = 1; n <= SlotCount; ++n) {
        const QString name =
            settings.value(QStringLiteral("dataFiltersCfgName_") + QString::number(n), QStringLiteral("---")).toString();
        const QByteArray blob = settings.value(QStringLiteral("dataFiltersCfg_") + QString::number(n)).toByteArray();
        QTableWidgetItem *item = new QTableWidgetItem(name);
        // A slot counts as used only when it holds a non-empty blob, whatever its name; unused
        // slots are drawn gray.
        slotUsed[n - 1] = !blob.isEmpty();
        if (blob.isEmpty())
            item->setForeground(QBrush(QColor(QStringLiteral("#c5c5c5"))));
        // slotBlobs is appended in row order, so its index matches the row; initDialog must run
        // only once per dialog.
        slotBlobs.append(blob);
        ui->tableWidget->setItem(n - 1, 0, item);
    }
    settings.endGroup();

    // However small the window is made, the column title stays whole.
    QTableWidget *table = ui->tableWidget;
    // The sum is the row header, the wanted width of the first section, a vertical scroll bar and
    // the frame on both sides.
    table->setMinimumWidth(table->verticalHeader()->sizeHint().width()
                           + table->horizontalHeader()->sectionSizeHint(0)
                           + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth());

    if (loadMode) {
        // Load mode forbids renaming and keeps Ok off until the current row is a used slot; save
        // mode leaves names editable and keeps Save off until a row is current.
        ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
        ui->buttonBox->button(QDialogButtonBox::Save)->hide();
    } else {
        ui->buttonBox->button(QDialogButtonBox::Save)->setEnabled(false);
        ui->buttonBox->button(QDialogButtonBox::Ok)->hide();
    }
}

void FiltersCfgSelectDialog::on_tableWidget_currentCellChanged(int row, int, int, int)
{
    if (loadMode)
        ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(isSlotUsed(row));
    else
        ui->buttonBox->button(QDialogButtonBox::Save)->setEnabled(row >= 0 && row < SlotCount);
    // Remembered for on_buttonBox_accepted; Qt passes -1 when there is no current cell.
    currentRow = row;
}

void FiltersCfgSelectDialog::on_buttonBox_accepted()
{
    if (loadMode) {
        // An unused slot leaves the dialog open.
        if (!isSlotUsed(currentRow))
            return;
        accept();
        return;
    }
    if (currentRow < 0 || currentRow >= SlotCount)
        return;
    // The name is the current row's own cell: a current cell need not be
    // selected, and a slot is always the current row.
    QString name = QStringLiteral("---");
    if (QTableWidgetItem *item = ui->tableWidget->item(currentRow, 0))
        name = item->text();
    {
        // Scoped so that the QSettings object writes its changes when it is destroyed, before
        // accept().
        QSettings settings(settingsPath(), QSettings::IniFormat, this);
        settings.beginGroup(QLatin1String(kGroup));
        // Rows count from 0 and keys from 1: row 0 is written as dataFiltersCfgName_1 and
        // dataFiltersCfg_1, replacing whatever that slot held.
        settings.setValue(QStringLiteral("dataFiltersCfgName_") + QString::number(currentRow + 1), name);
        settings.setValue(QStringLiteral("dataFiltersCfg_") + QString::number(currentRow + 1), cfgBlob);
        settings.endGroup();
    }
    accept();
}

void FiltersCfgSelectDialog::on_buttonBox_rejected()
{
    reject();
}
