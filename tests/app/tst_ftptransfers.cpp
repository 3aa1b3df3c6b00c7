// Downloads into an instrument's local folder and deletes on its file server,
// against a real FTP / FTPS server (support/FtpTestServer).
#include "support/TestMain.h"

#include "acquisition/FtpAccess.h"
#include "acquisition/FtpTransfers.h"
#include "common/Prompts.h"
#include "common/WriterLock.h"
#include "support/FtpTestServer.h"
#include "support/WriteShim.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; the tests use it to check each download against the served original.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lines a transfer object reports, from whichever thread.
struct Recorder
{
    // All three connections are direct, so each lambda runs in whatever thread emits the signal;
    // that is why every append takes the mutex. The lambdas capture this, so a Recorder must stay
    // where it was built for as long as its transfers object can emit.
    explicit Recorder(FtpTransfers &transfers)
    {
        QObject::connect(
            &transfers, &FtpTransfers::consoleMessage, &transfers,
            [this](const QString &msg, int level) {
                QMutexLocker lock(&mutex);
                // Each console line is stored as the level, a space and the text, for example "1
                // The file: zeros.bin was saved, OK"; the tests match whole lines in this form.
                console << QString::number(level) + " " + msg;
            },
            Qt::DirectConnection);
        QObject::connect(
            &transfers, &FtpTransfers::TextChanged, &transfers,
            [this](const QString &text) {
                QMutexLocker lock(&mutex);
                texts << text;
            },
            Qt::DirectConnection);
        QObject::connect(
            &transfers, &FtpTransfers::dialogMessage, &transfers,
            [this](const QString &msg, const QString &, int) {
                QMutexLocker lock(&mutex);
                // Only the message is kept; the second string and the number are dropped, so tests
                // compare dialog texts alone.
                dialogs << msg;
            },
            Qt::DirectConnection);
    }
    // Guards all three lists, because the recorded signals may come from more than one thread.
    QMutex mutex;
    QStringList console;
    QStringList texts;
    QStringList dialogs;
};

} // namespace

class TestFtpTransfers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FtpTestServer m_server;
    // -1 means no server mode is recorded yet, so the first useServer call always starts the
    // server.
    int m_mode = -1;
    int m_serial = 0;
    ScriptedPrompts *m_prompts = nullptr;

    // Keeps the running server when the mode asked for is the one already serving, and otherwise
    // restarts it. Tests in one run therefore share a server and the served tree, including files
    // earlier tests wrote into it.
    void useServer(int mode)
    {
        if (m_mode == mode && m_server.isRunning())
            return;
        // Cleared before the start so that a start which fails records no mode, and the next call
        // tries to start again instead of assuming a server is up.
        m_mode = -1;
        QVERIFY2(m_server.start(m_root, FtpTestServer::Mode(mode)), qPrintable(m_server.error()));
        m_mode = mode;
    }
    // Shared data rows, so a data-driven test runs once over plain FTP and once over FTPS.
    static void addModes()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("FTP") << int(FtpTestServer::Plain);
        QTest::newRow("FTPS") << int(FtpTestServer::Tls);
    }
    // Each call makes a fresh local folder (local1, local2, …) through m_serial, so no test sees
    // another's downloads. The address, protocol and credentials are copied from the test server's
    // access data.
    DeviceCfg device()
    {
        const FtpAccess access = m_server.access();
        DeviceCfg cfg;
        cfg.id = 1;
        cfg.name = "meter";
        cfg.type = ZelB;
        cfg.onlineCfgEnable = true;
        cfg.addresIP = access.addresIP;
        cfg.protocolType = access.protocolType;
        cfg.user = access.user;
        cfg.pass = access.pass;
        cfg.filesPath = m_dir.filePath(QStringLiteral("local%1").arg(++m_serial));
        QDir().mkpath(cfg.filesPath);
        return cfg;
    }
    QString url(const QString &serverPath) { return ftpaccess::urlText("127.0.0.1", serverPath); }
    static QStringList entries(const QString &folder)
    {
        // Hidden and system files are included and the list is sorted by name, so leftover
        // ".download-….part" files show up in the comparisons.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        m_prompts = new ScriptedPrompts();
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath("served");
        QVERIFY(QDir().mkpath(m_root));
        // The served tree is built once and shared by every test; files a test adds to it stay
        // there for the later tests.
        ftpfixture::makeTree(m_root);
    }
    void cleanupTestCase()
    {
        m_server.stop();
        delete m_prompts;
    }

    // Each range is half-open, from first up to but not including second, in steps of at most 200.
    // For example, 450 gives 0-200, 200-400 and 400-450; 201 leaves a last batch of one; 0 gives
    // no batch at all.
    void batches_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("ranges");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "0-1";
        QTest::newRow("one full") << 200 << "0-200";
        QTest::newRow("201") << 201 << "0-200 200-201";
        QTest::newRow("400") << 400 << "0-200 200-400";
        QTest::newRow("450") << 450 << "0-200 200-400 400-450";
    }
    void batches()
    {
        QFETCH(int, n);
        QFETCH(QString, ranges);
        QStringList parts;
        for (const auto &batch : FtpTransfers::batches(n))
            parts << QString("%1-%2").arg(batch.first).arg(batch.second);
        QCOMPARE(parts.join(' '), ranges);
    }

    // Only the empty name, "." and ".." are refused; a name of blanks or one that merely contains
    // dots is accepted.
    void usableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("plain") << "a.csv" << true;
        QTest::newRow("dots inside") << "...a" << true;
        QTest::newRow("blanks") << " " << true;
    }
    void usableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(FtpTransfers::isUsableFileName(name), usable);
    }

    // Without a local folder nothing is transferred and nothing written.
    void emptyLocalFolderRefused()
    {
        FtpTransfers transfers;
        Recorder rec(transfers);
        // A default DeviceCfg has an empty filesPath, which is the case being refused.
        DeviceCfg cfg;
        cfg.addresIP = "127.0.0.1";
        QtCUrl curl;
        QVERIFY(!transfers.downloadFTPFiles(&curl, cfg, {url("/a.csv")}));
        QCOMPARE(rec.dialogs, QStringList({"The local folder of the device is not set. Files cannot be downloaded."}));
        // With an empty folder, the folder plus "/a.csv" would be the filesystem root, so this
        // checks that nothing was written there.
        QVERIFY(!QFile::exists("/a.csv"));
        // An empty URL list also returns false, even with a real local folder.
        QVERIFY(!transfers.downloadFTPFiles(&curl, device(), {}));
    }

    void downloadByteIdentical_data() { addModes(); }
    void downloadByteIdentical()
    {
        QFETCH(int, mode);
        useServer(mode);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        // The names hold '#', '?' and '%', which have meaning in a URL; they must still reach the
        // right server file and be saved under the same name.
        const QStringList names = {"zeros.bin", "hash#1.csv", "odd?50%.csv"};
        QStringList urls;
        for (const QString &name : names)
            urls << url("/" + name);
        QtCUrl curl;
        QVERIFY2(transfers.downloadFTPFiles(&curl, cfg, urls), qPrintable(rec.console.join('\n')));
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(entries(cfg.filesPath), sorted); // no temporary file left
        for (const QString &name : names)
            QVERIFY2(fileBytes(cfg.filesPath + "/" + name) == fileBytes(m_root + "/" + name), qPrintable(name));
        // zeros.bin holds NUL bytes, so this shows the transfer is binary and does not stop at the
        // first zero byte.
        QVERIFY(fileBytes(cfg.filesPath + "/zeros.bin").contains('\0'));
        QVERIFY(rec.console.contains("1 The file: zeros.bin was saved, OK"));
        QCOMPARE(rec.texts.last(), QString("Download files from FTP server:  3/3"));
    }

    void existingFileUntouched()
    {
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        QVERIFY(writeFile(cfg.filesPath + "/a.csv", "mine"));
        QtCUrl curl;
        // Present counts as done: the run is complete.
        QVERIFY(transfers.downloadFTPFiles(&curl, cfg, {url("/a.csv"), url("/b.csv")}));
        QCOMPARE(fileBytes(cfg.filesPath + "/a.csv"), QByteArray("mine"));
        QCOMPARE(fileBytes(cfg.filesPath + "/b.csv"), fileBytes(m_root + "/b.csv"));
        QVERIFY(rec.console.contains("2 The file: a.csv was not saved, because file exist"));
        QCOMPARE(entries(cfg.filesPath), QStringList({"a.csv", "b.csv"}));
    }

    // A downloaded file takes the umask's mode, as every new file of the
    // program; what an ended download left of its temporary files goes, a
    // running one's and every other name stay.
    void downloadModeAndLeftovers_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 027") << 027;
    }
    void downloadModeAndLeftovers()
    {
        QFETCH(int, mask);
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        // Each name is close to the temporary-file pattern but differs from it: all lowercase and
        // short, an extra suffix, no leading dot, or a '!' character. None of them may be removed.
        const QStringList strangers{".download-abc.part", ".download-AbC123.part.keep", "download-AbC123.part",
                                    ".download-AbC12!.part"};
        for (const QString &name : strangers)
            QVERIFY(writeFile(cfg.filesPath + "/" + name, "not ours"));
        // Matches the pattern and has no writer lock, so it counts as left behind by an ended
        // download and must be gone afterwards.
        QVERIFY(writeFile(cfg.filesPath + "/.download-AbC123.part", "ended"));
        // The lock is held through the download, so this file counts as belonging to a running
        // download and must stay.
        const int running = WriterLock::create(cfg.filesPath + "/.download-Zz09Zz.part");
        QVERIFY(running >= 0);
        // The umask is changed only around the download and restored before any check, so a
        // failing check cannot leave the process with the test's mask.
        const mode_t old = ::umask(mode_t(mask));
        QtCUrl curl;
        const bool done = transfers.downloadFTPFiles(&curl, cfg, {url("/b.csv")});
        ::umask(old);
        ::close(running);
        QVERIFY2(done, qPrintable(rec.console.join('\n')));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(cfg.filesPath + "/b.csv").constData(), &st), 0);
        // Both modes are compared as octal text so that a mismatch prints readably; for umask 027
        // the expected mode is 0666 & ~027 = 0640.
        QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(0666 & ~mask, 8));
        QStringList expected = strangers;
        expected << ".download-Zz09Zz.part" << "b.csv";
        expected.sort();
        QCOMPARE(entries(cfg.filesPath), expected);
    }

    void serverNamesRefused()
    {
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        QtCUrl curl;
        // A folder URL ("/many/") and names ending in "." or ".." are refused while b.csv is still
        // saved; the run as a whole returns false.
        const QStringList urls = {url("/many/"), "ftp://127.0.0.1/nested/.", "ftp://127.0.0.1/nested/..",
                                  url("/b.csv")};
        QVERIFY(!transfers.downloadFTPFiles(&curl, cfg, urls));
        QCOMPARE(entries(cfg.filesPath), QStringList({"b.csv"}));
        // Counts every entry, folders and hidden ones included, so no subfolder or stray file may
        // have been made for the refused names.
        QCOMPARE(QDir(cfg.filesPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
    }

    void manyFilesInTwoBatches()
    {
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        QStringList urls;
        // 201 files (f000 to f200, zero-padded to three digits) make two batches, 0-200 and
        // 200-201, so the second batch is also exercised.
        for (int i = 0; i <= 200; ++i)
            urls << url(QString("/many/f%1.csv").arg(i, 3, 10, QLatin1Char('0')));
        QtCUrl curl;
        QVERIFY2(transfers.downloadFTPFiles(&curl, cfg, urls), qPrintable(rec.console.join('\n')));
        QCOMPARE(entries(cfg.filesPath).size(), 201);
        QCOMPARE(fileBytes(cfg.filesPath + "/f200.csv"), fileBytes(m_root + "/many/f200.csv"));
        // Index 200 is the 201st progress text, and it reports the full count.
        QCOMPARE(rec.texts.at(200), QString("Download files from FTP server:  201/201"));
    }

    // A cancel during the fifth file: the files before it stay, no further
    // file or batch runs, and the run is not reported complete.
    void cancelMidBatch()
    {
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        QStringList urls;
        for (int i = 0; i <= 200; ++i)
            urls << url(QString("/many/f%1.csv").arg(i, 3, 10, QLatin1Char('0')));
        int saved = 0;
        connect(
            &transfers, &FtpTransfers::fileSaved, &transfers,
            [&](const QString &) {
                // The cancel is asked for inside the fourth fileSaved signal; with a direct
                // connection it takes effect before any later file is saved, so exactly four files
                // remain.
                if (++saved == 4)
                    transfers.cancelDownloadFTPFilesWorker();
            },
            Qt::DirectConnection);
        QtCUrl curl;
        QVERIFY(!transfers.downloadFTPFiles(&curl, cfg, urls));
        QCOMPARE(entries(cfg.filesPath).size(), 4);
        QVERIFY(rec.console.contains("2 Download operation was canceled"));
        QCOMPARE(rec.console.last(), QString("3 Operation was canceled"));
        QCOMPARE(rec.dialogs, QStringList({"Operation was canceled"}));
    }

    void failuresReported()
    {
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        DeviceCfg cfg = device();
        QtCUrl curl;
        // A missing server file: the transfer's error.
        QVERIFY(!transfers.downloadFTPFiles(&curl, cfg, {url("/missing.csv"), url("/b.csv")}));
        QVERIFY(rec.dialogs.last().startsWith("Error: "));
        QVERIFY(entries(cfg.filesPath).isEmpty());
        // A local folder that cannot be written.
        cfg.filesPath = m_dir.filePath("not-there");
        QVERIFY(!transfers.downloadFTPFiles(&curl, cfg, {url("/b.csv"), url("/a.csv")}));
        QCOMPARE(rec.dialogs.last(), QString("Error writing to the file. Download was break!!!"));
        QVERIFY(!QFileInfo::exists(cfg.filesPath));
    }

    void localWriteFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a full disk") << "full";
        QTest::newRow("the file cannot be synced") << "sync";
        QTest::newRow("the folder cannot be synced") << "folder";
    }

    // Every write of a downloaded file and its sync are looked at: a failure
    // leaves no file and tells the system's reason; a folder that cannot be
    // synced after the new name is told, the file being there.
    void localWriteFailures()
    {
        QFETCH(QString, failure);
        useServer(FtpTestServer::Plain);
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        QtCUrl curl;
        bool done = false;
        {
            // The shims live only inside this block, so they are gone before the checks below read
            // the folder.
            std::unique_ptr<writeshim::FullDisk> full;
            std::unique_ptr<writeshim::FailingSync> sync;
            if (failure == QLatin1String("full"))
                full.reset(new writeshim::FullDisk(cfg.filesPath));
            else
                sync.reset(new writeshim::FailingSync(cfg.filesPath, failure == QLatin1String("sync")
                                                                         ? writeshim::FailingSync::Files
                                                                         : writeshim::FailingSync::Folder));
            done = transfers.downloadFTPFiles(&curl, cfg, {url("/b.csv")});
        }
        // Uses native separators because the warning names the file that way.
        const QString target = QDir::toNativeSeparators(cfg.filesPath + "/b.csv");
        if (failure == QLatin1String("folder")) {
            QVERIFY2(done, qPrintable(rec.console.join('\n')));
            QCOMPARE(entries(cfg.filesPath), QStringList{"b.csv"});
            QCOMPARE(rec.console.mid(rec.console.size() - 2),
                     (QStringList{"1 The file: b.csv was saved, OK",
                                  QString("2 The new file %1 is in place, but its folder could not be brought to the "
                                          "disk: the file may not survive a power loss.")
                                      .arg(target)}));
            return;
        }
        QVERIFY(!done);
        QVERIFY(entries(cfg.filesPath).isEmpty());
        // A full disk is expected to report ENOSPC and a failed file sync EIO; the console's last
        // line is the system text for that number.
        const int error = failure == QLatin1String("full") ? ENOSPC : EIO;
        QCOMPARE(rec.console.mid(rec.console.size() - 2),
                 (QStringList{"3 Error writing to the file. Download was break!!!",
                              "3 " + QString::fromLocal8Bit(std::strerror(error))}));
        QCOMPARE(rec.dialogs, QStringList{"Error writing to the file. Download was break!!!"});
    }

    void deleteAfterConfirmation_data() { addModes(); }
    void deleteAfterConfirmation()
    {
        QFETCH(int, mode);
        useServer(mode);
        const QString trash = m_root + "/trash";
        for (const char *name : {"x.csv", "y.csv", "z.csv"})
            QVERIFY(writeFile(trash + "/" + name, "gone"));
        FtpTransfers transfers;
        Recorder rec(transfers);
        const DeviceCfg cfg = device();
        const QStringList urls = {url("/trash/x.csv"), url("/trash/z.csv")};

        // Cleared so that last() below is this test's own question.
        m_prompts->calls.clear();
        // Answering No must return false and leave all three server files in place.
        m_prompts->messageAnswers.enqueue(QMessageBox::No);
        QVERIFY(!transfers.deleteFTPFiles(cfg, urls));
        QCOMPARE(m_prompts->calls.last().text, QString("Delete 2 file(s) on the server?"));
        QCOMPARE(QDir(trash).entryList(QDir::Files).size(), 3);

        m_prompts->messageAnswers.enqueue(QMessageBox::Yes);
        QVERIFY2(transfers.deleteFTPFiles(cfg, urls), qPrintable(rec.console.join('\n')));
        QCOMPARE(QDir(trash).entryList(QDir::Files), QStringList({"y.csv"}));
        // The last line is for z.csv because the files are deleted in the order of the URL list.
        QCOMPARE(rec.console.last(), QString("1 The file: z.csv was deleted, OK"));

        // A refused command fails the delete.
        m_prompts->messageAnswers.enqueue(QMessageBox::Yes);
        // x.csv is already gone, so the server refuses the delete and the call returns false with
        // an "Error: " dialog.
        QVERIFY(!transfers.deleteFTPFiles(cfg, {url("/trash/x.csv")}));
        QVERIFY(rec.dialogs.last().startsWith("Error: "));
        // Removes the last file this test wrote, so it leaves nothing of its own in the served
        // trash folder.
        QFile::remove(trash + "/y.csv");
    }
};

QUORLOG_TEST_MAIN(TestFtpTransfers)
#include "tst_ftptransfers.moc"
