// The main window's commands that choose a file and hand it to the session:
// open an instrument's archive, open or create an application database, open
// a built-in example, and load a MoxB settings file after its data file.
#include "app/ApplicationDatabaseCheck.h"
#include "app/DeviceSelectDialog.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/MoxBSourceDataSelectorDialog.h"
#include "app/SourceDataSelectorDialog.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A file counts as a MoxB settings file when its name, ignoring case, starts with this prefix:
// LoadData refuses such a file as a data file, and onDataFileLoaded accepts nothing else.
const char *const settingsPrefix = "settings.MoxBArch";
// The settings kind of the MoxB kind dialog, the key of the settings filter, and the highest kind
// moxBSourceType turns into a source type.
const int moxBSettingsKind = 4;

// Only the file name is tested, so a folder whose name starts with the prefix does not make the
// files inside it settings files.
bool isSettingsFileName(const QString &path)
{
    return QFileInfo(path).fileName().startsWith(QLatin1String(settingsPrefix), Qt::CaseInsensitive);
}

// Runs one of the kind dialogs; its kind only when it was accepted.
template <typename Dialog>
int askSourceKind(QWidget *parent)
{
    // The QPointer turns null if the dialog is destroyed while exec runs its loop; the kind then
    // stays 0 and deleteLater is not called on a dead object.
    QPointer<Dialog> dialog = new Dialog(parent);
    const int result = Prompts::instance().exec(dialog);
    int kind = 0;
    if (dialog) {
        // 0 stands for cancelled, and every caller returns on it, so a dialog's kinds must start
        // at 1.
        kind = result == QDialog::Accepted ? dialog->selectedSourceTypeFile : 0;
        dialog->deleteLater();
    }
    return kind;
}

// canonicalFilePath resolves links but is empty for a file that does not exist; then absolute
// paths are compared, so a file about to be created can still match a session's path.
bool sameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() ? canonicalA == QFileInfo(b).canonicalFilePath()
                                 : QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Each map is keyed by the kind its dialog returns, so LoadData takes the filter with
// filters.value(kind); a kind with no entry gives an empty filter.
void MainWindow::fillFileFilters()
{
    // Entry 0 of each map is never used.
    zelCFileFilters = {{0, QString()},
                       {ZelC_DATA_FILE, QStringLiteral("(*.ZelCArch)")},
                       {ZelC_AUDIT_FILE, QStringLiteral("(*audit*.csv)")},
                       {ZelC_DEEP_SWELL_FILE, QStringLiteral("(dipswell*.csv)")},
                       {ZelC_ALARM_FILE, QStringLiteral("(*alarm*.csv)")}};
    // ZelD and ZelDX share ZelC's audit, dip-swell and alarm patterns and differ only in the
    // data-file pattern.
    zelDFileFilters = zelCFileFilters;
    zelDFileFilters[ZelC_DATA_FILE] = QStringLiteral("(*.ZelDArch)");
    zelDXFileFilters = zelCFileFilters;
    zelDXFileFilters[ZelC_DATA_FILE] = QStringLiteral("(*.ZelD*Arch*)");
    // MoxB patterns carry translated descriptions; moxBSettingsKind reuses the constant, so this
    // key and moxBSourceType's range agree.
    moxBFileFilters = {{0, QString()},
                       {1, tr("Data files (*.MoxBArch*)")},
                       {2, tr("Audit files (*audit.log*)")},
                       {3, tr("Alarm files (*alarm.log*)")},
                       {moxBSettingsKind, tr("Settings files (*settings.MoxBArch*)")}};
}

void MainWindow::setOpenFileHandler(OpenFileHandler handler)
{
    // An empty handler brings Framework::openFile back, since openFile tests the handler before
    // calling it.
    openFileHandler = std::move(handler);
}

void MainWindow::openFile(const QString &path, avaibleDevices_t device, int sourceType,
                          const QStringList &furtherFiles)
{
    // The pages and models of the session this command closed go now: the
    // open's task window runs an event loop of its own, in which what this
    // loop deletes later would wait for the open's end, and the models hold
    // the session's scratch databases, which go with the last of them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (openFileHandler)
        openFileHandler(path, device, sourceType, furtherFiles);
    else
        g_framework->openFile(path, device, sourceType, furtherFiles);
}

void MainWindow::warnInvalidFile(const QString &text)
{
    Prompts::instance().message(this, QMessageBox::Warning, tr("Invalid file"), text, QMessageBox::Ok);
}

// Example: kind 2 (audit) with "a.sqlite3" gives 3, with "a.CSV" gives 4; kind 4 with ".csv" gives
// 8. Callers treat SINGLE_KIND_FILE as a refusal.
int MainWindow::moxBSourceType(int kind, const QString &path)
{
    if (kind < 1 || kind > moxBSettingsKind)
        return SINGLE_KIND_FILE;
    // Each kind comes first as SQLite file, then as CSV file. Any other
    // suffix has no reader: passing the kind's own number would hand the
    // file to another kind's reader.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("sqlite3"), Qt::CaseInsensitive) == 0)
        return 2 * kind - 1;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return 2 * kind;
    return SINGLE_KIND_FILE;
}

avaibleDevices_t MainWindow::chooseDevice(bool examplesOnly)
{
    // Heap-made with this window as parent; the QPointer guards the deleteLater below in case the
    // dialog was destroyed during selectDevice.
    QPointer<DeviceSelectDialog> dialog = new DeviceSelectDialog(this);
    if (examplesOnly)
        dialog->enableExampleDevices();
    const avaibleDevices_t device = dialog->selectDevice();
    if (dialog)
        dialog->deleteLater();
    // Choosing a type ends the current session at once.
    if (device != DEVICE_UNDEFINED)
        on_actionClosedata_triggered();
    return device;
}

void MainWindow::on_openDeviceButton_clicked()
{
    // The session is already closed inside chooseDevice, so cancelling the file dialog afterwards
    // still leaves no session open.
    const avaibleDevices_t device = chooseDevice(false);
    if (device != DEVICE_UNDEFINED)
        LoadData(device);
}

void MainWindow::on_actionOpendata_triggered()
{
    on_openDeviceButton_clicked();
}

void MainWindow::on_openDatabaseButton_clicked()
{
    // No device dialog runs here, so an open session survives until the chosen database passes its
    // check at the end of LoadData.
    LoadData(INTERNAL_DB);
}

void MainWindow::LoadData(avaibleDevices_t selectedDevice)
{
    TRACE() << "MainWindow::LoadData selectedDevice" << int(selectedDevice);

    QString fileFilter;
    // SINGLE_KIND_FILE stays for devices with one kind of file, INTERNAL_DB and Brena included.
    int sourceType = SINGLE_KIND_FILE;
    switch (selectedDevice) {
    case ZelC:
    case ZelD:
    case ZelDX: {
        // For these three models the dialog's kind is both the filter key and, at the end, the
        // source type handed to openFile.
        sourceType = askSourceKind<SourceDataSelectorDialog>(this);
        if (sourceType == 0)
            return;
        const QMap<int, QString> &filters = selectedDevice == ZelC  ? zelCFileFilters
                                            : selectedDevice == ZelD ? zelDFileFilters
                                                                     : zelDXFileFilters;
        fileFilter = filters.value(sourceType);
        break;
    }
    case MoxB:
        // Here the kind only picks the filter; the source type actually passed on is derived from
        // the chosen file's suffix below.
        sourceType = askSourceKind<MoxBSourceDataSelectorDialog>(this);
        TRACE() << "selectedSourceTypeFile: " << sourceType;
        if (sourceType == 0)
            return;
        fileFilter = moxBFileFilters.value(sourceType);
        TRACE() << "MainWindow::LoadData fileFilter " << fileFilter;
        break;
    default:
        // Any other device, INTERNAL_DB and Brena included, takes its mask from AvailableDevices.
        fileFilter = AvailableDevices::getFileMaskByType(selectedDevice);
        break;
    }

    // The same type starts at its last file, another type in that file's folder.
    const int lastFileType = settings->value(QStringLiteral("lastFileType"), 0).toInt();
    const QString lastFilePath = settings->value(QStringLiteral("lastFilePath"), QString()).toString();
    QString startPath = lastFilePath;
    // Example: after ZelC's /d/x.ZelCArch, choosing ZelC again starts at that file, choosing MoxB
    // starts in /d.
    if (lastFileType != int(selectedDevice) && !lastFilePath.isEmpty())
        startPath = QFileInfo(lastFilePath).absolutePath();

    Prompts &prompts = Prompts::instance();
    QString path = prompts.getOpenFileName(this, tr("Select file"), startPath, fileFilter);
    // For data files (kind 1) the dialog repeats until the user picks a file that is not a
    // settings file or cancels, which leaves the path empty and ends the loop.
    if (selectedDevice == MoxB && sourceType == 1) {
        while (!path.isEmpty() && isSettingsFileName(path)) {
            warnInvalidFile(tr("The selected file '%1' is a settings file and cannot be opened as a data file.")
                                .arg(QFileInfo(path).fileName()));
            path = prompts.getOpenFileName(this, tr("Select file"), startPath, fileFilter);
        }
    }
    if (path.isEmpty())
        return;

    int moxBType = SINGLE_KIND_FILE;
    if (selectedDevice == MoxB) {
        moxBType = moxBSourceType(sourceType, path);
        // Refused before anything is saved or closed, so an unreadable suffix costs the user
        // nothing.
        if (moxBType == SINGLE_KIND_FILE) {
            warnInvalidFile(tr("The selected file '%1' is neither a SQLite (.sqlite3) nor a CSV (.csv) file.")
                                .arg(QFileInfo(path).fileName()));
            return;
        }
    }

    if (selectedDevice == INTERNAL_DB) {
        // Checked before the open session is closed: a refused file costs
        // the user nothing, and the file itself is only read.
        const DatabaseFileKind kind = checkApplicationDatabaseFile(path);
        if (kind != DatabaseFileKind::Application) {
            showMsgBox(applicationDatabaseRefusal(kind, path), tr("Open database"), QMessageBox::Warning);
            return;
        }
    }

    // Stored only once every check has passed, so a refused file never becomes the next start
    // path.
    settings->setValue(QStringLiteral("lastFileType"), int(selectedDevice));
    settings->setValue(QStringLiteral("lastFilePath"), path);

    // Reached after every check, so a cancelled or refused choice leaves the session as it was;
    // for types chosen in the device dialog, chooseDevice has usually closed it already.
    if (g_framework->getSessionInfo().isOpen)
        on_actionClosedata_triggered();

    // Brena alone may take extra files: the chosen config files travel as furtherFiles, and an
    // empty list when the user says No or picks none.
    if (selectedDevice == Brena) {
        QStringList configFiles;
        const QString text = tr("Do you want to choose config files?");
        const QString informative = tr("You can select configuration files to make view more readable. "
                                       "(File mbd_m_rs.xml is required, units.xml is optional)");
        const QMessageBox::StandardButton answer =
            prompts.message(nullptr, QMessageBox::Question, QString(), text + QStringLiteral("\n\n") + informative,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            const QString startDir = settings->value(QStringLiteral("lastBrenaConfigDir")).toString();
            configFiles =
                prompts.getOpenFileNames(this, QString(), startDir, QStringLiteral("(MBD_M_RS.XML UNITS.XML)"));
            // The folder is remembered only when files were picked, taken from the first of them.
            if (!configFiles.isEmpty())
                settings->setValue(QStringLiteral("lastBrenaConfigDir"),
                                   QFileInfo(configFiles.first()).absolutePath());
        }
        openFile(path, Brena, SINGLE_KIND_FILE, configFiles);
        return;
    }
    if (selectedDevice == MoxB) {
        g_framework->closeMoxBDataConnection();
        openFile(path, MoxB, moxBType, QStringList());
        return;
    }
    openFile(path, selectedDevice, sourceType, QStringList());
}

void MainWindow::on_newDatabaseButton_clicked()
{
    // The first standard config location is used; mkpath makes sure the folder exists for the save
    // dialog to start in.
    const QStringList configFolders = QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation);
    const QString folder =
        (configFolders.isEmpty() ? QString() : configFolders.first()) + QStringLiteral("/internalDB");
    QDir().mkpath(folder);

    Prompts &prompts = Prompts::instance();
    // The program asks about an existing file itself: the dialog must not
    // ask as well.
    const QString path = prompts.getSaveFileName(this, tr("Enter new Database name"),
                                                 folder + QStringLiteral("/Quorlog_db.qdb"),
                                                 tr("Quorlog Database (*.qdb)"), nullptr,
                                                 QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        const QMessageBox::StandardButton answer =
            prompts.message(this, QMessageBox::Question, QString(),
                            tr("File already exists. Do you want to overwrite it?"), QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // Only a session on the very file being replaced has to end first;
        // any other stays open until the new file exists.
        const Framework::SessionInfo session = g_framework->getSessionInfo();
        // Both the session's file and its data database are compared, so replacing either one ends
        // the session before the file is recreated.
        if (session.isOpen && (sameFile(session.fileName, path)
                               || sameFile(g_framework->dataDatabase.path(), path)))
            on_actionClosedata_triggered();
    }

    // On failure nothing else happens, and a session not tied to this path stays open.
    if (!ArchiveManager::createDatabase(path)) {
        showMsgBox(tr("Unable to create file."), QString(), QMessageBox::Warning);
        return;
    }
    // Only the path is stored; lastFileType keeps the last device opened through LoadData.
    settings->setValue(QStringLiteral("lastFilePath"), path);
    // Whatever session is still open ends here, just before the new database is opened.
    on_actionClosedata_triggered();
    openFile(path, INTERNAL_DB, SINGLE_KIND_FILE, QStringList());
}

void MainWindow::on_actionNewdatabase_triggered()
{
    on_newDatabaseButton_clicked();
}

void MainWindow::on_actionExamples_triggered()
{
    const avaibleDevices_t device = chooseDevice(true);
    if (device != DEVICE_UNDEFINED)
        loadExample(device);
}

void MainWindow::loadExample(avaibleDevices_t device)
{
    const QString name = deviceTypeName(device);
    // The name "None" stands for a device without an examples folder.
    if (name == QLatin1String("None"))
        return;
    const QDir folder(QLatin1String(DeviceSelectDialog::examplesFolder) + name + QLatin1Char('/'));
    // Sorted by name ignoring case, so with several archives the first in that order is opened.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) {
        qWarning() << "No example archive for device type" << int(device);
        return;
    }
    const QString path = folder.filePath(files.first());
    if (device == MoxB)
        g_framework->loadingExample = true; // no settings-file offer for the example
    openFile(path, device, exampleSourceType(device), QStringList());
}

int MainWindow::askUploadSettingFile()
{
    // The clicked StandardButton as an int; onDataFileLoaded compares it with QMessageBox::Yes.
    return Prompts::instance().message(this, QMessageBox::Question, tr("Upload Setting File"),
                                       tr("Do you want to upload a setting file?"),
                                       QMessageBox::Yes | QMessageBox::No);
}

void MainWindow::onDataFileLoaded()
{
    // Cleared on first use: the next data file loaded gets the question again.
    if (g_framework->loadingExample) {
        g_framework->loadingExample = false;
        return;
    }
    if (askUploadSettingFile() != QMessageBox::Yes)
        return;

    const QString fileFilter = moxBFileFilters.value(moxBSettingsKind);
    TRACE() << "MainWindow::LoadData fileFilter" << fileFilter;
    const QString path = Prompts::instance().getOpenFileName(
        this, tr("Select file"), settings->value(QStringLiteral("lastFilePath"), QString()).toString(), fileFilter);
    const QString fileName = QFileInfo(path).fileName();
    // A cancelled dialog leaves the path empty, and that also reaches this warning, with an empty
    // file name.
    if (path.isEmpty() || !isSettingsFileName(path)) {
        warnInvalidFile(tr("The selected file '%1' is not a settings file!!!").arg(fileName));
        return;
    }
    // Kind 4 gives 7 for a ".sqlite3" file and 8 for a ".csv" file; any other suffix is refused.
    const int sourceType = moxBSourceType(moxBSettingsKind, path);
    if (sourceType == SINGLE_KIND_FILE) {
        warnInvalidFile(tr("The selected file '%1' is neither a SQLite (.sqlite3) nor a CSV (.csv) file.").arg(fileName));
        return;
    }
    // Stored so the next MoxB open starts at this settings file.
    settings->setValue(QStringLiteral("lastFileType"), int(MoxB));
    settings->setValue(QStringLiteral("lastFilePath"), path);
    // Loaded into the session of its data file: nothing is closed.
    openFile(path, MoxB, sourceType, QStringList());
}
