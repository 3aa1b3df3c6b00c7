/*
 * Lets the user choose files to import for one instrument, from local folders or, when
 * m_sourceMode is 1, from the instrument's FTP server. In local mode a folder tree, sorted through
 * MySortFilterProxyModel over a QFileSystemModel, drives a files view that shows only the device's
 * file mask. The files selected there are passed one at a time to m_importer. In FTP mode an
 * ftpTreeModel lists the server, and m_selectedFtpFiles collects the selected file paths for
 * FtpTransfers to download or delete; a download re-reads the local files view. FtpTransfers'
 * messages reach the main window through the dialog's own signals, and the two splitters are kept
 * at the same sizes.
 */
#include "acquisition/DataImportDialog.h"

#include "acquisition/ftpTreeModel.h"
#include "app/Framework.h"
#include "acquisition/FtpTransfers.h"
#include "app/MainWindow.h"
#include "common/Trace.h"
#include "common/ScreenArea.h"
#include "ui_DataImportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>

// The display texts are compared with QString's operator<, which compares UTF-16 code units, so
// the order is case-sensitive: "Zeta" sorts before "alpha".
bool MySortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The names are texts; an index without a model counts as empty.
    const QString a = left.model() ? left.model()->data(left, Qt::DisplayRole).toString() : QString();
    const QString b = right.model() ? right.model()->data(right, Qt::DisplayRole).toString() : QString();
    return a < b;
}

DataImportDialog::DataImportDialog(char sourceMode, const DeviceCfg &cfg, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DataImportDialog)
    , m_sourceMode(sourceMode)
    , m_deviceCfg(cfg)
    , m_transfers(new FtpTransfers(this))
    , m_actualFolderText(tr("Actual folder: "))
    , m_rootDirectoryText(tr("Root directory"))
{
    ui->setupUi(this);
    TRACE() << "Function Name: " << "DataImportDialog::DataImportDialog(char, const DeviceCfg&, QWidget*)";
    // 1129 x 764 where the screen's free area holds it, otherwise that area.
    screenArea::fitWindow(this);
    // Imports one file as this instrument's data, using its type, id and extraText. Without a
    // framework it returns false, which ends on_importButton_clicked's loop at its first file.
    m_importer = [this](const QString &path, const QString &counterText) {
        return g_framework
               && g_framework->importData(path, counterText, m_deviceCfg.type, m_deviceCfg.id, m_deviceCfg.extraText);
    };

    // The transfers speak through the dialog's own signals.
    connect(m_transfers, &FtpTransfers::dialogMessage, this, &DataImportDialog::dialogMessage);
    connect(m_transfers, &FtpTransfers::consoleMessage, this, &DataImportDialog::consoleMessage);
    connect(m_transfers, &FtpTransfers::progressValueChanged, this, &DataImportDialog::progressValueChanged);
    connect(m_transfers, &FtpTransfers::TextChanged, this, &DataImportDialog::TextChanged);
    // The dialog's signals reach a window only when the framework has one; otherwise they are
    // emitted with no receiver.
    if (g_framework && g_framework->mainWindow) {
        MainWindow *window = g_framework->mainWindow.data();
        connect(this, SIGNAL(dialogMessage(QString, QString, int)), window, SLOT(showMsgBox(QString, QString, int)));
        connect(this, SIGNAL(consoleMessage(QString, int)), window, SLOT(addConsoleMessage(QString, int)));
    }

    connect(ui->treeSplitter, &QSplitter::splitterMoved, this, &DataImportDialog::synchronizeSplitters);
    connect(ui->labelSplitter, &QSplitter::splitterMoved, this, &DataImportDialog::synchronizeSplitters);
    // Equal stretch values give the two panes equal halves. The label splitter then copies these
    // sizes, so each heading stays above its view.
    ui->treeSplitter->setSizes({1, 1});
    applySynchronization(ui->treeSplitter);

    if (g_framework) {
        const QColor color(g_framework->additButtonColor1);
        ui->importButton->setIcon(Framework::createColoredIcon(
            QStringLiteral(":/newIcons/_resources/newIcons/importData.svg"), color, QSize()));
        ui->downloadtButton->setIcon(Framework::createColoredIcon(
            QStringLiteral(":/newIcons/_resources/newIcons/downloadData.svg"), color, QSize()));
        ui->closeButton->setIcon(
            Framework::createColoredIcon(QStringLiteral(":/newIcons/_resources/newIcons/close.svg"), color, QSize()));
    }
    // Only 1 means FTP; every other value of sourceMode is treated as local folders.
    ui->labelViewFolder->setText(m_sourceMode == 1 ? tr("FTP source") : tr("Local folders source"));
    setupViews();
}

DataImportDialog::~DataImportDialog()
{
    delete ui;
}

void DataImportDialog::setupViews()
{
    setWindowTitle(m_deviceCfg.name + QStringLiteral(" - ") + tr("Importing data"));
    ui->importButton->setEnabled(false);
    ui->downloadtButton->setEnabled(false);

    if (m_sourceMode == 1) {
        m_ftpModel = new ftpTreeModel(this);
        m_ftpModel->loadFilesTree(m_deviceCfg, m_ftpModel->getRootItem());
        // When the server tree fails to load, this returns before the files model is created and
        // before m_currentPath is set, and both buttons stay disabled. downloadFTPFiles checks for
        // the missing files model.
        if (!m_ftpModel->isLoaded())
            return;
        // An instrument without a files path starts at the server's "/".
        m_currentPath = m_deviceCfg.filesPath.isEmpty() ? QStringLiteral("/") : m_deviceCfg.filesPath;
        showFtpTree();
    } else {
        m_dirModel = new QFileSystemModel(this);
        m_dirModel->setRootPath(QStringLiteral("/"));
        // The tree shows folders only, and leaves out the "." and ".." entries.
        m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        m_proxyModel = new MySortFilterProxyModel(this);
        m_proxyModel->setSourceModel(m_dirModel);
        m_currentPath = m_deviceCfg.filesPath.isEmpty() ? QDir::currentPath() : m_deviceCfg.filesPath;
        ui->dirTreeView->setModel(m_proxyModel);
        // Columns from 1 on (size, type, date) are hidden, so only the names show.
        for (int column = 1; column < m_proxyModel->columnCount(); ++column)
            ui->dirTreeView->hideColumn(column);
        // The device's folder is looked up in the source model and mapped through the proxy, so
        // the tree opens on it.
        ui->dirTreeView->setCurrentIndex(m_proxyModel->mapFromSource(m_dirModel->index(m_currentPath)));
        ui->dirTreeView->sortByColumn(0, Qt::AscendingOrder);
    }

    m_filesModel = new QFileSystemModel(this);
    m_filesModel->setRootPath(m_currentPath);
    m_filesModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Settings archives of the MoxBSettings kind use their own mask instead of the one for the
    // device type.
    const QString mask = m_deviceCfg.extraText == QLatin1String("MoxBSettings")
                             ? QStringLiteral("*settings.MoxBArch*")
                             : AvailableDevices::getFileMaskByType(m_deviceCfg.type);
    m_filesModel->setNameFilters({mask});
    ui->filesTreeView->setModel(m_filesModel);
    ui->filesTreeView->setRootIndex(m_filesModel->index(m_currentPath));
    ui->filesTreeView->header()->resizeSection(0, 330);
    ui->filesTreeView->sortByColumn(0, Qt::AscendingOrder);
    connect(ui->filesTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataImportDialog::fileViewSelectionChanged);

    ui->absolutPathLine->setText(m_currentPath);
    // Copies the tree splitter's sizes to the label splitter again 50 ms later, from the event
    // loop, after the constructor has returned.
    QTimer::singleShot(50, this, [this]() { applySynchronization(ui->treeSplitter); });
}

void DataImportDialog::showFtpTree()
{
    ui->dirTreeView->setModel(m_ftpModel);
    for (int column = 1; column < m_ftpModel->columnCount(); ++column)
        ui->dirTreeView->hideColumn(column);
    // Sorting by clicking a header is off in the FTP view, so the model's own row order is kept.
    ui->dirTreeView->setSortingEnabled(false);
    ui->dirTreeView->header()->resizeSection(0, 400);
    ui->dirTreeView->header()->resizeSection(1, 30);
    ui->dirTreeView->sortByColumn(0, Qt::AscendingOrder);
    ui->dirTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // deleteFTPFiles calls this again on the same view. UniqueConnection keeps the menu from being
    // connected twice and popping up twice.
    connect(ui->dirTreeView, &QWidget::customContextMenuRequested, this,
            &DataImportDialog::showFtpFilesListContextMenu, Qt::UniqueConnection);
    // setModel gives the view a new selection model each time, so this connection is made anew on
    // every call.
    connect(ui->dirTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataImportDialog::fileViewFTPSelectionChanged);
}

bool DataImportDialog::fileExists(const QString &path) const
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void DataImportDialog::on_dirTreeView_clicked(QModelIndex index)
{
    if (m_sourceMode == 1 || !m_proxyModel)
        return;
    // The proxy index is mapped back to the file system model to get the folder's absolute path.
    const QString path = m_dirModel->fileInfo(m_proxyModel->mapToSource(index)).absoluteFilePath();
    m_filesModel->setRootPath(path);
    ui->filesTreeView->setRootIndex(m_filesModel->index(path));
    ui->absolutPathLine->setText(path);
    // A selection from the previous folder must not be imported from the new one.
    ui->importButton->setEnabled(false);
}

void DataImportDialog::fileViewSelectionChanged(QItemSelection, QItemSelection)
{
    ui->importButton->setEnabled(ui->filesTreeView->selectionModel()->hasSelection());
    // Clearing the FTP tree's selection reports every row as deselected to
    // fileViewFTPSelectionChanged. That empties m_selectedFtpFiles and disables the download
    // button, so one button never acts on both views.
    if (m_sourceMode == 1 && ui->dirTreeView->selectionModel())
        ui->dirTreeView->selectionModel()->clearSelection();
}

void DataImportDialog::on_filesTreeView_clicked(QModelIndex)
{
    if (m_sourceMode == 1 && ui->dirTreeView->selectionModel())
        ui->dirTreeView->selectionModel()->clearSelection();
}

void DataImportDialog::fileViewFTPSelectionChanged(QItemSelection selected, QItemSelection deselected)
{
    // Folders are skipped and a path is added only once. For example, selecting files a and b
    // gives [a, b]; deselecting a leaves [b], and the button stays enabled.
    for (const QModelIndex &index : selected.indexes()) {
        if (index.data(ftpTreeModel::IsDirRole).toBool())
            continue;
        const QString url = index.data(ftpTreeModel::PathRole).toString();
        if (!m_selectedFtpFiles.contains(url))
            m_selectedFtpFiles << url;
    }
    for (const QModelIndex &index : deselected.indexes()) {
        if (!index.data(ftpTreeModel::IsDirRole).toBool())
            m_selectedFtpFiles.removeOne(index.data(ftpTreeModel::PathRole).toString());
    }
    ui->downloadtButton->setEnabled(!m_selectedFtpFiles.isEmpty());
}

void DataImportDialog::on_dirTreeView_doubleClicked(QModelIndex index)
{
    if (m_sourceMode != 1 || !m_ftpModel || !index.isValid())
        return;
    // Double-clicking a file downloads whatever m_selectedFtpFiles holds.
    if (!index.data(ftpTreeModel::IsDirRole).toBool()) {
        downloadFTPFiles();
        return;
    }
    ftpTreeItem *item = m_ftpModel->getItem(index);
    const QString name = item ? item->getName() : QString();
    QModelIndex target = index;
    // The root entry goes to the index above the top-level row, which is the invalid, whole-tree
    // index. The parent entry's own parent is the folder on show, so its grandparent is the folder
    // above.
    if (name == g_ftpRootEntryName) {
        QModelIndex top = index;
        while (top.parent().isValid())
            top = top.parent();
        target = top.parent();
    } else if (name == g_ftpParentEntryName) {
        target = index.parent().parent();
    }
    // With the parent entry, an invalid target stands for the model's root item.
    ftpTreeItem *folder = name == g_ftpParentEntryName
                              ? (target.isValid() ? m_ftpModel->getItem(target) : m_ftpModel->getRootItem())
                              : item;
    const QString heading = m_actualFolderText + (name == g_ftpRootEntryName ? m_rootDirectoryText : name);
    // The folder's children are loaded before the view is rooted on it. The paths selected in the
    // old folder are dropped, because its rows are no longer shown.
    m_ftpModel->loadFilesTree(m_deviceCfg, folder);
    m_ftpModel->setCurrentFolder(folder);
    m_ftpModel->getRootItem()->setName(heading);
    ui->dirTreeView->setRootIndex(target);
    m_selectedFtpFiles.clear();
    ui->downloadtButton->setEnabled(false);
}

void DataImportDialog::on_importButton_clicked()
{
    // selectedRows(0) gives one index per selected file, whichever columns are selected.
    const QModelIndexList rows = ui->filesTreeView->selectionModel()->selectedRows(0);
    const int count = rows.size();
    for (int i = 0; i < count; ++i) {
        const QString path = m_filesModel->fileInfo(rows.at(i)).absoluteFilePath();
        // For example, the second of five files reads "File 2 from 5".
        const QString counterText = tr("File ") + QString::number(i + 1) + QLatin1Char(' ') + tr("from")
                                    + QLatin1Char(' ') + QString::number(count);
        TRACE() << ", fileAbsPath: " << path << ", fileNumber: " << counterText
                << ", m_deviceCfg.type: " << int(m_deviceCfg.type) << ", m_deviceCfg.id: " << m_deviceCfg.id;
        // A Cancel that came after the file was stored whole stops the files
        // still to come all the same: that is what the user asked for.
        if (!m_importer(path, counterText) || (g_framework && g_framework->cancelFlag.loadAcquire() == 1))
            break;
    }
    // The dialog is accepted even when the loop stopped on a failure or a cancel.
    accept();
}

void DataImportDialog::showFtpFilesListContextMenu(QPoint pnt)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so each request builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QIcon(QStringLiteral(":/newIcons/_resources/newIcons/downloadData.svg")), tr("Download files"),
                    this, [this]() { downloadFTPFiles(); });
    menu->addAction(QIcon(QStringLiteral(":/newIcons/_resources/newIcons/trashIcon.svg")), tr("Delete files"), this,
                    [this]() { deleteFTPFiles(); });
    menu->popup(ui->dirTreeView->viewport()->mapToGlobal(pnt));
}

bool DataImportDialog::downloadFTPFiles()
{
    if (m_selectedFtpFiles.isEmpty() || !m_ftpModel)
        return false;
    // After the transfer, the files view is rooted again on m_currentPath so that its listing is
    // read afresh.
    const bool complete = m_transfers->downloadFTPFiles(m_ftpModel->getCurl(), m_deviceCfg, m_selectedFtpFiles);
    if (m_filesModel) {
        m_filesModel->setRootPath(m_currentPath);
        ui->filesTreeView->setRootIndex(m_filesModel->index(m_currentPath));
    }
    return complete;
}

bool DataImportDialog::deleteFTPFiles()
{
    if (m_selectedFtpFiles.isEmpty())
        return false;
    const bool deleted = m_transfers->deleteFTPFiles(m_deviceCfg, m_selectedFtpFiles);
    // After a cancel, the tree and the selection are left as they were.
    if (m_transfers->isCanceled() || !m_ftpModel)
        return false;
    // The server changed: read its tree afresh, down to the folder on show,
    // so the user stays where the files were.
    const QModelIndex shownIndex = ui->dirTreeView->rootIndex();
    const ftpTreeItem *shown = shownIndex.isValid() ? m_ftpModel->getItem(shownIndex) : m_ftpModel->getRootItem();
    const QString shownPath = shown ? shown->path : g_ftpRootEntryName;
    const QString heading = m_ftpModel->getRootItem()->getName();

    // The old model and its selection model are kept until the view no longer uses them, and are
    // deleted only after the view has been switched.
    ftpTreeModel *old = m_ftpModel;
    QItemSelectionModel *oldSelection = ui->dirTreeView->selectionModel();
    m_ftpModel = new ftpTreeModel(this);
    m_selectedFtpFiles.clear();
    ui->downloadtButton->setEnabled(false);
    ftpTreeItem *folder = m_ftpModel->getRootItem();
    m_ftpModel->loadFilesTree(m_deviceCfg, folder);
    if (!m_ftpModel->isLoaded()) {
        // The view is emptied first so that it holds no pointer into the model being deleted.
        ui->dirTreeView->setModel(nullptr);
        delete oldSelection;
        delete old;
        return false;
    }
    // Walks down from the root, loading each level, to the child whose path begins shownPath. For
    // example, "/" leads to "/data", which leads to "/data/logs". Requiring a longer path than the
    // current folder's skips entries that repeat a path, so the walk always moves down.
    while (folder->path != shownPath) {
        ftpTreeItem *next = nullptr;
        for (int row = 0; row < folder->childCount() && !next; ++row) {
            ftpTreeItem *child = folder->child(row);
            // The "/" and ".." entries carry the top folder's path.
            if (child->isDir && child->path.size() > folder->path.size() && shownPath.startsWith(child->path))
                next = child;
        }
        if (!next)
            break;
        m_ftpModel->loadFilesTree(m_deviceCfg, next);
        if (!m_ftpModel->isLoaded())
            break;
        folder = next;
    }
    // A folder gone from the server (or unreadable) leaves the user in the
    // nearest one above it.
    if (folder->path == shownPath)
        m_ftpModel->getRootItem()->setName(heading);
    else if (folder != m_ftpModel->getRootItem())
        m_ftpModel->getRootItem()->setName(m_actualFolderText + folder->getName());
    m_ftpModel->setCurrentFolder(folder);
    showFtpTree();
    ui->dirTreeView->setRootIndex(m_ftpModel->indexOfItem(folder));
    delete oldSelection;
    delete old;
    return deleted;
}

void DataImportDialog::cancelDeleteFTPFilesWorker()
{
    m_transfers->cancelDeleteFTPFilesWorker();
}

void DataImportDialog::cancelDownloadFTPFilesWorker()
{
    m_transfers->cancelDownloadFTPFilesWorker();
}

void DataImportDialog::on_closeButton_clicked()
{
    reject();
}

void DataImportDialog::on_downloadtButton_clicked()
{
    // Nothing selected, or a download that does not complete, closes the dialog as rejected.
    if (!downloadFTPFiles())
        reject();
}

void DataImportDialog::synchronizeSplitters(int, int)
{
    // Only the splitter that sent the signal is known here. Its sizes are copied to the other one.
    auto *splitter = qobject_cast<QSplitter *>(sender());
    if (!splitter)
        return;
    if (splitter == ui->treeSplitter)
        ui->labelSplitter->setSizes(splitter->sizes());
    else
        ui->treeSplitter->setSizes(splitter->sizes());
}

void DataImportDialog::applySynchronization(QSplitter *senderSplitter)
{
    // Does the same copy as synchronizeSplitters for a splitter given by the caller. A null
    // splitter is ignored.
    if (!senderSplitter)
        return;
    if (senderSplitter == ui->treeSplitter)
        ui->labelSplitter->setSizes(senderSplitter->sizes());
    else
        ui->treeSplitter->setSizes(senderSplitter->sizes());
}
