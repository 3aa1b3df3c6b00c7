#include "tables/ui/TableViewPage.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/ContentsWidth.h"
#include "common/ProgressDialog.h"
#include "common/TaskWindow.h"
#include "common/Trace.h"
#include "tables/AllRowsRead.h"
#include "tables/BrenaTableModel.h"
#include "tables/MyAbstractTableModel.h"
#include "ui_TableViewPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>

namespace {

const QString IconDir = QStringLiteral(":/newIcons/_resources/newIcons/");
const QString GroupIcon = QStringLiteral("groupByDate.svg");
const QString UngroupIcon = QStringLiteral("disableGrouping.svg");
const QString WidthIcon = QStringLiteral("adjustToWidth.svg");
const QString ContentsIcon = QStringLiteral("adjustToContents.svg");
const QString LoadAllIcon = QStringLiteral("loadAllData.svg");

MyAbstractTableModel *sessionModel()
{
    return g_framework ? g_framework->tableModel : nullptr;
}

} // namespace

TableViewPage::TableViewPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TableViewPage)
{
    ui->setupUi(this);
    TRACE_FUNC();
    groupState = false;
    fitToWidth = false;

    MyAbstractTableModel *model = sessionModel();
    ui->tableView->setModel(model);
    ui->tableView->fitColumnsToContents();
    ui->tableView->setSortingEnabled(false);
    // A model may reload after the click has returned (the threaded grouping
    // of the contract): the columns it then has get their visibility too.
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &TableViewPage::updateColumnsVisibility);

    // The record file has no date grouping.
    if (g_framework && g_framework->sessionInfo.deviceType == Brena && qobject_cast<BrenaTableModel *>(model))
        ui->groupButton->setEnabled(false);

    updateColumnsVisibility();
    updateButtonsText();
    // The tool bar's buttons share its width evenly, never below what their
    // texts need; the form's 630 pixels are less than that in Polish.
    keepHintWidths(ui->toolBarFrame);
    keepContentsWidth(this);
}

TableViewPage::~TableViewPage()
{
    TRACE() << "TableViewPage destroy";
    delete ui;
}

void TableViewPage::updateColumnsVisibility()
{
    MyAbstractTableModel *model = sessionModel();
    if (!model)
        return;
    const QList<bool> visible = model->getColumnsVisibilityList();
    const int columns = ui->tableView->model() ? ui->tableView->model()->columnCount() : 0;
    for (int i = 0; i < visible.size(); ++i) {
        if (i >= columns) {
            TRACE() << "Column visibility entry past the last column:" << i << "of" << columns;
            continue;
        }
        ui->tableView->setColumnHidden(i, !visible.at(i));
    }
}

void TableViewPage::updateButtonsText()
{
    const QString blanks = QStringLiteral("  ");
    ui->groupButton->setText(blanks + (groupState ? tr("Disable grouping") : tr("Group by date")));
    ui->groupButton->setIcon(QIcon(IconDir + (groupState ? UngroupIcon : GroupIcon)));
    ui->adjustToWidth->setText(blanks + (fitToWidth ? tr("Adjust to contents") : tr("Adjust to width")));
    ui->adjustToWidth->setIcon(QIcon(IconDir + (fitToWidth ? ContentsIcon : WidthIcon)));
    updateIcons();
}

void TableViewPage::updateIcons()
{
    const QColor color(g_framework ? g_framework->additButtonColor1 : QStringLiteral("#ffffff"));
    ui->groupButton->setIcon(
        Framework::createColoredIcon(IconDir + (groupState ? UngroupIcon : GroupIcon), color, QSize()));
    ui->adjustToWidth->setIcon(
        Framework::createColoredIcon(IconDir + (fitToWidth ? ContentsIcon : WidthIcon), color, QSize()));
    ui->loadAllData->setIcon(Framework::createColoredIcon(IconDir + LoadAllIcon, color, QSize()));
}

void TableViewPage::resizeColumnsToContentsOnce()
{
    // Stretched sections ignore a resize: hand them back to the user first.
    QHeaderView *header = ui->tableView->horizontalHeader();
    if (header->count() > 0 && header->sectionResizeMode(0) == QHeaderView::Stretch)
        header->setSectionResizeMode(QHeaderView::Interactive);
    ui->tableView->fitColumnsToContents();
}

void TableViewPage::on_groupButton_clicked()
{
    const bool group = !groupState;
    MyAbstractTableModel *model = sessionModel();
    if (const std::shared_ptr<AllRowsRead> read = model ? model->beginGrouping(group) : nullptr) {
        // The button and the table change together, once the rows are there.
        const QString cancelled = tr("The change of grouping was cancelled; the table shows what it showed before.");
        if (!readOnWorker(model, read, cancelled, [model, group, read]() { model->endGrouping(group, *read); }))
            return;
    } else if (model) {
        model->setGroupByDate(group);
    }
    groupState = group;
    updateButtonsText();
    updateColumnsVisibility();
    if (fitToWidth)
        ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    else
        resizeColumnsToContentsOnce();
}

void TableViewPage::on_adjustToWidth_clicked()
{
    fitToWidth = !fitToWidth;
    if (fitToWidth) {
        ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        ui->tableView->fitColumnsToContents();
    }
    updateButtonsText();
    QCoreApplication::processEvents();
}

QWidget *TableViewPage::taskParent()
{
    return g_framework && g_framework->mainWindow ? static_cast<QWidget *>(g_framework->mainWindow.data()) : window();
}

void TableViewPage::on_loadAllData_clicked()
{
    MyAbstractTableModel *model = sessionModel();
    if (const std::shared_ptr<AllRowsRead> read = model ? model->beginLoadAll() : nullptr) {
        const QString cancelled = tr("Loading all rows was cancelled; the table shows what it showed before.");
        if (!readOnWorker(model, read, cancelled, [model, read]() { model->endLoadAll(*read); }))
            return;
        updateColumnsVisibility();
    } else {
        // A model with no statement of its own to read (a record file, a
        // list of events) holds its rows already.
        ProgressDialog progress(0, tr("Loading..."), taskParent(), false);
        progress.show();
        if (model)
            model->setLoadAllData(true);
        updateColumnsVisibility();
        progress.close();
    }
    ui->tableView->horizontalHeader()->setSectionResizeMode(fitToWidth ? QHeaderView::Stretch
                                                                       : QHeaderView::ResizeToContents);
}

bool TableViewPage::readOnWorker(MyAbstractTableModel *model, const std::shared_ptr<AllRowsRead> &read,
                                 const QString &cancelledText, const std::function<void()> &take)
{
    // The framework's cancel flag: one task runs at a time, behind its window.
    QAtomicInteger<char> *cancel = &g_framework->cancelFlag;
    cancel->storeRelease(0);
    auto *dialog = new ProgressDialog(0, tr("Loading..."), taskParent(), true);
    const QPointer<MyAbstractTableModel> shown(model);
    const QPointer<TableViewPage> self(this);
    // The window's thread goes on serving the window and the table, which
    // shows its rows as they were until the read is done.
    const AllRowsRead::Outcome outcome = runCancellableTask(dialog, cancel, [read, cancel]() { return read->read(cancel); });
    if (!self || !shown || shown != sessionModel())
        return false; // the session went meanwhile, and the page with it
    if (outcome == AllRowsRead::Outcome::Cancelled) {
        emit g_framework->consoleMessage(cancelledText, 2);
        return false;
    }
    // The rows in one reset, or the read's failure told and the rows kept.
    take();
    return outcome == AllRowsRead::Outcome::Read;
}
