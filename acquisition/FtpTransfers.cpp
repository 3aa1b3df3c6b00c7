/*
 * Downloads files from a device's FTP server, and deletes files on it, through QtCUrl. Each job
 * runs on a QtConcurrent worker while a modal ProgressDialog runs on the calling thread, and the
 * calling method waits for the worker, so the values the worker captures or points to stay valid.
 * Cancel, progress and results are shared through atomic members: m_cancelFlag stops a job,
 * m_completed and m_deleteOk record successes, and m_monitorStopFlag ends the progress poller. A
 * downloaded file is written to a locked temporary file, synced, then hard-linked to its final
 * name, so an existing file is never overwritten.
 */
#include "acquisition/FtpTransfers.h"

#include "acquisition/FtpAccess.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/ProgressDialog.h"
#include "common/Prompts.h"
#include "common/StagedFiles.h"
#include "common/Trace.h"
#include "common/WriterLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The texts belong to the import dialog, whose transfers these are.
struct DialogText {
    // tr() here looks up translations under the DataImportDialog context.
    Q_DECLARE_TR_FUNCTIONS(DataImportDialog)
};

QWidget *mainWindow()
{
    // Null when there is no framework or main window, so the dialogs then have no parent.
    return (g_framework && g_framework->mainWindow) ? g_framework->mainWindow.data() : nullptr;
}

void fillOptions(QtCUrl::Options &options, const DeviceCfg &cfg)
{
    ftpaccess::setAccessOptions(options, FtpAccess::of(cfg));
}

} // namespace

FtpTransfers::FtpTransfers(QObject *parent)
    : QObject(parent)
{
}

QList<QPair<int, int>> FtpTransfers::batches(int n)
{
    QList<QPair<int, int>> out;
    // Half-open ranges of at most BatchSize indexes: n = 0 gives none, and n = 2*BatchSize + 1
    // gives three ranges, the last holding one index.
    for (int first = 0; first < n; first += BatchSize)
        out << qMakePair(first, qMin(first + BatchSize, n));
    return out;
}

bool FtpTransfers::isUsableFileName(const QString &name)
{
    // Rejects names that stand for the folder itself, its parent or a path, so joining the name to
    // the local folder stays inside that folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

void FtpTransfers::reportError(const QString &msg)
{
    emit consoleMessage(msg, 3);
    emit dialogMessage(msg, QString(""), 3);
}

QString FtpTransfers::transferError(const QtCUrl *curl) const
{
    // A cancel is reported as such, not as the curl error it caused.
    if (m_cancelFlag.loadRelaxed())
        return DialogText::tr("Operation was canceled");
    return DialogText::tr("Error: %1\nBuffer: %2")
        .arg(QString::fromUtf8(curl_easy_strerror(curl->lastCode)),
             QString::fromUtf8(curl->errorBuffer ? curl->errorBuffer : ""));
}

// ---- download

bool FtpTransfers::downloadFTPFiles(QtCUrl *curl, const DeviceCfg &cfg, const QStringList &files)
{
    if (files.isEmpty())
        return false;
    // Both counters restart here, so the result reflects only this call.
    m_cancelFlag.storeRelaxed(0);
    m_completed.storeRelaxed(0);
    // An empty folder would put the files at the top of the file system.
    if (cfg.filesPath.isEmpty()) {
        reportError(DialogText::tr("The local folder of the device is not set. Files cannot be downloaded."));
        return false;
    }
    // Each batch has its own progress dialog and worker; a cancel or a write error stops the
    // remaining batches.
    for (const QPair<int, int> &batch : batches(files.size())) {
        if (!curl)
            return false;
        // range lives on this stack frame; startDownload waits for the worker, so the pointer
        // stays valid.
        int range[2] = {batch.first, batch.second};
        startDownload(curl, cfg, files, range);
        if (m_cancelFlag.loadRelaxed())
            return false;
    }
    // Files already present count as done, but files skipped for their names do not, so any such
    // skip makes the result false.
    return m_completed.loadRelaxed() == files.size();
}

void FtpTransfers::startDownload(QtCUrl *curl, const DeviceCfg &cfg, const QStringList &files, int *range)
{
    auto *progress = new ProgressDialog(0, DialogText::tr("Download files from FTP server "), mainWindow(), true);
    connect(progress, SIGNAL(canceled()), this, SLOT(cancelDownloadFTPFilesWorker()));
    connect(this, SIGNAL(progressValueChanged(int)), progress, SLOT(update(int)));
    connect(this, SIGNAL(TextChanged(QString)), progress, SLOT(updateText(QString)));
    // The watcher deletes the dialog with deleteLater once the worker finishes, so the dialog is
    // reached only through this guard.
    QPointer<ProgressDialog> guard(progress);
    QFutureWatcher<void> watcher;
    connect(&watcher, SIGNAL(finished()), progress, SLOT(deleteLater()));
    QFuture<void> task = QtConcurrent::run(
        [this, curl, cfg, files, guard, range]() { downloadFTPFilesWorker(curl, cfg, files, guard, range); });
    watcher.setFuture(task);
    if (guard)
        guard->exec();
    // Waits even after the dialog has closed, so the worker never outlives range, watcher or the
    // caller's data.
    task.waitForFinished();
}

void FtpTransfers::downloadFTPFilesWorker(QtCUrl *curl, DeviceCfg cfg, QStringList files,
                                          QPointer<ProgressDialog> progress, int *range)
{
    QtCUrl::Options options;
    fillOptions(options, cfg);
    ProgressDialog::postMaximum(progress, 100);
    emit progressValueChanged(0);
    if (!curl) {
        m_cancelFlag.storeRelaxed(1);
        return;
    }
    QtCUrl::globalInit();
    curl->setTextCodec(ftpaccess::CodecName);
    // Temporary files left by ended downloads are cleared before new ones are made.
    removeLeftovers(cfg.filesPath);

    for (int i = range[0]; i < range[1]; ++i) {
        // The shared transfer flags are reset for each file; a cancel also sets m_cancelFlag,
        // which the check below sees before the next file.
        QtCUrl::transferDone.store(0, std::memory_order_relaxed);
        QtCUrl::abortTransfer.store(0, std::memory_order_relaxed);
        if (!m_cancelFlag.loadRelaxed())
            emit TextChanged(DialogText::tr("Download files from FTP server:  ") + QString::number(i + 1)
                             + QLatin1Char('/') + QString::number(files.count()));
        if (m_cancelFlag.loadRelaxed()) {
            reportError(DialogText::tr("Operation was canceled"));
            return;
        }
        const QString url = files.at(i);
        const QString name = ftpaccess::fileName(url);
        if (!isUsableFileName(name)) {
            emit consoleMessage(DialogText::tr("The file: ") + url
                                    + DialogText::tr(" was not saved, because its name is not valid"),
                                3);
            continue;
        }

        m_monitorStopFlag.storeRelaxed(0);
        emit progressValueChanged(0);
        // The monitor polls curl's shared counters on another thread while exec blocks; it is
        // stopped and joined before the result is used.
        QFuture<void> monitor = QtConcurrent::run([this]() { downloadProgressMonitor(); });
        options.insert(CURLOPT_URL, QUrl(url, QUrl::TolerantMode));
        // The whole file is held in memory before it is written.
        const QByteArray data = curl->exec(options, false);
        m_monitorStopFlag.storeRelaxed(1);
        monitor.waitForFinished();
        // 99 marks a finished transfer; the monitor itself stays below 100.
        emit progressValueChanged(99);

        if (curl->lastCode != CURLE_OK) {
            reportError(transferError(curl));
            return;
        }
        QString error;
        bool unsynced = false;
        const int published = publish(cfg.filesPath, name, data, &error, &unsynced);
        // 0 means the name already exists locally: that file is kept as it is, and this one still
        // counts as done.
        if (published == 0) {
            emit consoleMessage(DialogText::tr("The file: ") + name
                                    + DialogText::tr(" was not saved, because file exist"),
                                2);
            m_completed.fetchAndAddRelaxed(1);
            continue;
        }
        if (published < 0) {
            const QString msg = DialogText::tr("Error writing to the file. Download was break!!!");
            emit consoleMessage(msg, 3);
            if (!error.isEmpty())
                emit consoleMessage(error, 3);
            emit dialogMessage(msg, QString(""), 3);
            // Setting the cancel flag also stops the remaining batches in downloadFTPFiles.
            m_cancelFlag.storeRelaxed(1);
            return;
        }
        m_completed.fetchAndAddRelaxed(1);
        emit consoleMessage(DialogText::tr("The file: ") + name + DialogText::tr(" was saved, OK"), 1);
        if (unsynced)
            emit consoleMessage(StagedFiles::unsyncedNote(cfg.filesPath + QLatin1Char('/') + name), 2);
        emit fileSaved(name);
    }
}

namespace {

// A temporary name is the prefix, then DownloadTokenLength characters from the alphabet, then the
// suffix.
const char DownloadPrefix[] = ".download-";
const char DownloadSuffix[] = ".part";
const int DownloadTokenLength = 6;
const char DownloadTokenAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isDownloadLeftover(const QString &name)
{
    const QLatin1String prefix(DownloadPrefix);
    const QLatin1String suffix(DownloadSuffix);
    // Only names of exactly that shape are leftovers: 10 + 6 + 5 = 21 characters, starting with
    // the prefix and ending with the suffix.
    if (name.size() != prefix.size() + DownloadTokenLength + suffix.size() || !name.startsWith(prefix)
        || !name.endsWith(suffix))
        return false;
    // Every token character must come from the alphabet, so other files that merely look similar
    // are left alone.
    for (const QChar c : name.midRef(prefix.size(), DownloadTokenLength))
        if (c.unicode() > 127 || !std::strchr(DownloadTokenAlphabet, char(c.unicode())))
            return false;
    return true;
}

} // namespace

void FtpTransfers::removeLeftovers(const QString &folder)
{
    // Hidden is needed because the temporary names start with a dot.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (isDownloadLeftover(name) && WriterLock::removeIfAbandoned(folder + QLatin1Char('/') + name))
            TRACE() << "Removed the temporary file of an ended download:" << name;
}

// Returns 1 when the file is saved, 0 when the name already exists, and -1 with *error set on
// failure; *unsynced marks a saved file whose folder entry could not be synced.
int FtpTransfers::publish(const QString &folder, const QString &name, const QByteArray &data, QString *error,
                          bool *unsynced)
{
    const auto failed = [error](const QString &reason) {
        *error = reason;
        return -1;
    };
    const auto systemError = [] { return QString::fromLocal8Bit(::strerror(errno)); };
    *unsynced = false;
    const QString target = folder + QLatin1Char('/') + name;
    // QFileInfo::exists is false for a dangling symbolic link, so links are tested separately.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return 0;
    // Made with the umask's mode, and held while it is written so that a
    // later download removes it only once this one has ended.
    QString temporary;
    int lock = -1;
    // Up to ten random names are tried; only a clash with an existing name leads to another try,
    // and any other error fails at once.
    for (int attempt = 0; attempt < 10 && lock < 0; ++attempt) {
        temporary = folder + QLatin1Char('/') + QLatin1String(DownloadPrefix)
                    + WriterLock::token(DownloadTokenLength, DownloadTokenAlphabet) + QLatin1String(DownloadSuffix);
        lock = WriterLock::create(temporary);
        if (lock < 0 && errno != EEXIST)
            return failed(systemError());
    }
    if (lock < 0)
        return failed(QString::fromLocal8Bit(::strerror(EEXIST)));
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    int result = -1;
    {
        // Every write, the flush and the sync looked at: the file takes its
        // name only when all of it is on the disk.
        QFile file;
        // The QFile borrows the descriptor without closing it, so the lock stays held until it is
        // released below.
        if (!file.open(lock, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) || !StagedFiles::writeAll(file, data)
            || !file.flush()) {
            *error = file.errorString();
        } else if (::fsync(lock) != 0) {
            *error = systemError();
        } else if (::link(temporaryPath.constData(), QFile::encodeName(target).constData()) == 0) {
            // link() refuses an existing name, so a file that appeared
            // meanwhile is never replaced.
            result = 1;
        } else if (errno == EEXIST) {
            // Another file took the name meanwhile; the download is dropped as if that file had
            // been there from the start.
            result = 0;
        } else {
            *error = systemError();
        }
    }
    ::unlink(temporaryPath.constData());
    // The temporary name has been unlinked in every case by now; after a successful link the data
    // survives under its final name alone.
    WriterLock::release(lock);
    // Syncing the folder makes the new name itself durable; a failure here does not undo the save,
    // it only flags it.
    if (result == 1 && !WriterLock::syncFolder(folder)) {
        TRACE() << "The folder of a download could not be brought to the disk:" << folder << systemError();
        *unsynced = true;
    }
    return result;
}

void FtpTransfers::downloadProgressMonitor()
{
    auto stopped = [this]() {
        return QtCUrl::transferDone.load(std::memory_order_relaxed) == 1
               || QtCUrl::abortTransfer.load(std::memory_order_relaxed) == 1 || m_monitorStopFlag.loadRelaxed();
    };
    // Waits until curl reports the total size, returning at once if the transfer ends first.
    while (QtCUrl::dlTotal.load(std::memory_order_relaxed) == 0) {
        if (stopped())
            return;
        QThread::usleep(200);
    }
    float percent = 0;
    int step = 0;
    while (!stopped() && percent <= 100) {
        const double now = QtCUrl::dlNow.load(std::memory_order_relaxed);
        const double total = QtCUrl::dlTotal.load(std::memory_order_relaxed);
        if (now == 0 || total == 0) {
            QThread::usleep(200);
            continue;
        }
        // Example: 35 of 100 bytes gives 35; step rises by 10 on each poll while it is below that,
        // emitting 34 each time until step reaches 40. Sending one less than the percentage keeps
        // the bar below 100 during the transfer.
        percent = float(now * 100 / total);
        if (percent > step) {
            step += 10;
            if (!m_monitorStopFlag.loadRelaxed())
                emit progressValueChanged(int(percent - 1));
        }
        QThread::usleep(200);
    }
}

void FtpTransfers::cancelDownloadFTPFilesWorker()
{
    // Runs on the dialog's thread; abortTransfer is also one of the flags the monitor stops on.
    m_cancelFlag.storeRelaxed(1);
    m_monitorStopFlag.storeRelaxed(1);
    QtCUrl::abortTransfer.store(1, std::memory_order_relaxed);
    emit consoleMessage(DialogText::tr("Download operation was canceled"), 2);
}

// ---- delete

bool FtpTransfers::deleteFTPFiles(const DeviceCfg &cfg, const QStringList &files)
{
    if (files.isEmpty())
        return false;
    m_cancelFlag.storeRelaxed(0);
    m_deleteOk.storeRelaxed(0);
    const QString question = DialogText::tr("Delete %1 file(s) on the server?").arg(files.size());
    // Nothing is sent unless the user explicitly answers Yes; No is the default.
    if (Prompts::instance().message(mainWindow(), QMessageBox::Question, QString(""), question,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        // Declining is a cancel: the server was not touched, nothing to read again.
        m_cancelFlag.storeRelaxed(1);
        return false;
    }
    // curl lives on this stack frame and is captured by reference; waitForFinished below keeps it
    // alive for the worker.
    QtCUrl curl;

    auto *progress = new ProgressDialog(0, DialogText::tr("Delete files in FTP server: "), mainWindow(), true);
    connect(progress, SIGNAL(canceled()), this, SLOT(cancelDeleteFTPFilesWorker()));
    connect(this, SIGNAL(progressValueChanged(int)), progress, SLOT(update(int)));
    QPointer<ProgressDialog> guard(progress);
    QFutureWatcher<void> watcher;
    connect(&watcher, SIGNAL(finished()), progress, SLOT(deleteLater()));
    QFuture<void> task = QtConcurrent::run([this, &curl, cfg, files]() { deleteFTPFilesWorker(&curl, cfg, files); });
    watcher.setFuture(task);
    if (guard)
        guard->exec();
    task.waitForFinished();
    // True only when the job was not cancelled and every file was sent a DELE command that ran
    // without error.
    return !m_cancelFlag.loadRelaxed() && m_deleteOk.loadRelaxed();
}

void FtpTransfers::deleteFTPFilesWorker(QtCUrl *curl, DeviceCfg cfg, QStringList files)
{
    if (!curl) {
        m_cancelFlag.storeRelaxed(1);
        return;
    }
    QtCUrl::globalInit();
    curl->setTextCodec(ftpaccess::CodecName);
    removeLeftovers(cfg.filesPath);
    QtCUrl::Options options;
    // All deletions run as one request on the server's root, each DELE sent as a command in curl's
    // list.
    options.insert(CURLOPT_URL, ftpaccess::url(cfg.addresIP, QStringLiteral("/")));
    fillOptions(options, cfg);

    QString lastName;
    int commands = 0;
    for (const QString &url : files) {
        if (m_cancelFlag.loadRelaxed())
            break;
        const QString name = ftpaccess::fileName(url);
        if (!isUsableFileName(name)) {
            emit consoleMessage(DialogText::tr("The file: ") + url
                                    + DialogText::tr(" was not deleted, because its name is not valid"),
                                3);
            continue;
        }
        curl->addSlist(QByteArray("DELE " + ftpaccess::serverPathBytes(url)).constData());
        lastName = name;
        ++commands;
    }
    // A cancel that arrives while the list is being built discards the list unsent.
    if (m_cancelFlag.loadRelaxed()) {
        curl->freeSlist();
        reportError(DialogText::tr("Operation was canceled"));
        return;
    }
    // With no usable name nothing is sent, and m_deleteOk stays 0.
    if (commands == 0)
        return;
    curl->exec(options, true);
    if (curl->lastCode == CURLE_OK) {
        // Only the last name is reported, though the request covered every listed file.
        emit consoleMessage(DialogText::tr("The file: ") + lastName + DialogText::tr(" was deleted, OK"), 1);
        // Skipped names leave m_deleteOk at 0 even when the request succeeded.
        m_deleteOk.storeRelaxed(commands == files.size() ? 1 : 0);
    } else {
        reportError(transferError(curl));
    }
    curl->freeSlist();
}

void FtpTransfers::cancelDeleteFTPFilesWorker()
{
    m_cancelFlag.storeRelaxed(1);
    // Once exec has started, a cancel reaches the transfer only through abortTransfer.
    QtCUrl::abortTransfer.store(1, std::memory_order_relaxed);
    emit consoleMessage(DialogText::tr("Delete operation was canceled"), 2);
}
