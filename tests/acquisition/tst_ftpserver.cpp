// Listing, download and delete against a real FTP and FTPS server
// (ProFTPD on 127.0.0.1:21, see support/FtpTestServer).
#include "acquisition/FtpAccess.h"
#include "acquisition/QtCUrl.h"
#include "acquisition/ftpTreeModel.h"
#include "support/FtpTestServer.h"
#include "support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Collects the children's names in child order, so comparing with an expected list checks both
// which entries exist and the order the model gave them.
QStringList childNames(const ftpTreeItem *folder)
{
    QStringList names;
    for (int i = 0; i < folder->childCount(); ++i)
        names << folder->child(i)->getName();
    return names;
}

// Linear, case-sensitive search that returns the first child with that exact name, or nullptr if
// none has it, so "A.csv" and "a.csv" stay distinct.
ftpTreeItem *childNamed(const ftpTreeItem *folder, const QString &name)
{
    for (int i = 0; i < folder->childCount(); ++i) {
        if (folder->child(i)->getName() == name)
            return folder->child(i);
    }
    return nullptr;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array; callers check for emptiness so that a
    // missing fixture fails instead of matching an empty download.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Presses Cancel of the progress window as soon as one shows, after delayMs.
void cancelProgressWindowAfter(int delayMs)
{
    QTimer::singleShot(delayMs, []() {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *w : widgets) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(w)) {
                // Takes the first push button under the dialog, which is the only thing the lambda
                // clicks, and then stops.
                QPushButton *button = dialog->findChild<QPushButton *>();
                if (dialog->isVisible() && button) {
                    button->click();
                    return;
                }
            }
        }
        // No visible progress dialog with a button yet, so the lambda arms itself again and keeps
        // polling every 50 ms until one shows.
        cancelProgressWindowAfter(50);
    });
}

// Reads the first argument of every captured consoleMessage as text, so a failed check can print
// all messages the model wrote.
QList<QString> consoleTexts(const QSignalSpy &spy)
{
    QList<QString> texts;
    for (const auto &args : spy)
        texts << args.at(0).toString();
    return texts;
}

} // namespace

// All rows share one fixture tree and, where possible, one running server; useServer starts or
// restarts the server only when the wanted mode differs or the server was stopped.
class TestFtpServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void listingAndNavigation_data();
    void listingAndNavigation();
    void folderIsReadOnce();
    void downloadIsByteIdentical_data();
    void downloadIsByteIdentical();
    void deleteRemovesExactlyTheNamedFiles_data();
    void deleteRemovesExactlyTheNamedFiles();
    void emptyCommandListSendsNothing();
    void listingFailureIsAnError_data();
    void listingFailureIsAnError();
    void errorTexts_data();
    void errorTexts();
    void abortDuringLargeTransfer();
    void cancelWhileServerIsSilent();

private:
    void useServer(FtpTestServer::Mode mode);
    static void addModes();

    QTemporaryDir m_dir;
    QString m_root;
    FtpTestServer m_server;
    // Mode of the server known to be running, or -1 when none is. Any test that stops the server
    // sets it back to -1 so the next useServer starts it again.
    int m_mode = -1;
};

void TestFtpServer::initTestCase()
{
    // Skips the whole class when no FTP server can be run on this machine.
    FTP_SERVER_AVAILABLE_OR_SKIP();
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath("served");
    QVERIFY(QDir().mkpath(m_root));
    // Builds the served tree the tests rely on: root files, the folders nested, many and trash,
    // and the binary files.
    ftpfixture::makeTree(m_root);
}

void TestFtpServer::cleanupTestCase()
{
    m_server.stop();
}

void TestFtpServer::useServer(FtpTestServer::Mode mode)
{
    // Same mode and still running: the server is reused, so rows of one mode avoid a restart.
    if (m_mode == int(mode) && m_server.isRunning())
        return;
    // Cleared before starting, so a failed start leaves no stale mode that would let the next call
    // skip the start.
    m_mode = -1;
    QVERIFY2(m_server.start(m_root, mode), qPrintable(m_server.error()));
    m_mode = int(mode);
}

// One "mode" column with a plain FTP row and an FTPS row, for tests that must pass against both.
void TestFtpServer::addModes()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("FTP") << int(FtpTestServer::Plain);
    QTest::newRow("FTPS") << int(FtpTestServer::Tls);
}

void TestFtpServer::listingAndNavigation_data()
{
    addModes();
}

void TestFtpServer::listingAndNavigation()
{
    QFETCH(int, mode);
    useServer(FtpTestServer::Mode(mode));
    ftpTreeModel model;
    // The tester checks the model's invariants on every change and turns each violation into a
    // test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QVERIFY(model.loadFilesTree(m_server.access(), model.getRootItem()));
    QVERIFY2(model.isLoaded(), qPrintable(m_server.log()));
    QStringList expected = {"A.csv", "a.csv", "b.csv", "big.bin", "hash#1.csv", "many", "my  data   file.csv",
                            "nested", "odd?50%.csv", "trash", "zeros.bin"};
    // std::sort orders QStrings by code unit, so uppercase "A.csv" lands just before "a.csv"; the
    // model must list the root in this same order.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(childNames(model.getRootItem()), expected);
    QCOMPARE(expected.indexOf("A.csv") + 1, expected.indexOf("a.csv"));
    // The view hears of the new rows, all at once, on this thread.
    QCOMPARE(inserted.count(), 1);
    // The third argument of rowsInserted is the last new row: 11 entries give 10, so rows 0 to 10
    // arrived in one insertion.
    QCOMPARE(inserted.at(0).at(2).toInt(), expected.size() - 1);
    QCOMPARE(model.rowCount(), expected.size());

    ftpTreeItem *nested = childNamed(model.getRootItem(), "nested");
    QVERIFY(nested && nested->isDir);
    // A folder item holds its server path with a trailing slash, not a URL.
    QCOMPARE(nested->path, QString("/nested/"));
    QVERIFY(model.loadFilesTree(m_server.access(), nested));
    QVERIFY(model.isLoaded());
    // A loaded subfolder starts with a "/" entry, which leads back to the top; the root listing
    // has no such entry.
    QCOMPARE(childNames(nested), QStringList({"/", "inner", "n1.csv"}));

    ftpTreeItem *inner = childNamed(nested, "inner");
    QVERIFY(model.loadFilesTree(m_server.access(), inner));
    // Two levels down, a ".." entry follows "/", unlike in nested.
    QCOMPARE(childNames(inner), QStringList({"/", "..", "deep.txt"}));
    QCOMPARE(childNamed(inner, "deep.txt")->path, QString("ftp://127.0.0.1/nested/inner/deep.txt"));

    ftpTreeItem *many = childNamed(model.getRootItem(), "many");
    QVERIFY(model.loadFilesTree(m_server.access(), many));
    // The "/" entry plus 201 files f000.csv to f200.csv, so child(1) is the first file and
    // child(201) the last.
    QCOMPARE(many->childCount(), 1 + 201);
    QCOMPARE(many->child(1)->getName(), QString("f000.csv"));
    QCOMPARE(many->child(201)->getName(), QString("f200.csv"));
    // One insertion for each folder read (root, nested, inner, many), each as a single batch.
    QCOMPARE(inserted.count(), 4);
}

void TestFtpServer::folderIsReadOnce()
{
    useServer(FtpTestServer::Plain);
    ftpTreeModel model;
    QSignalSpy console(&model, &ftpTreeModel::consoleMessage);
    QVERIFY(model.loadFilesTree(m_server.access(), model.getRootItem()));
    QVERIFY(model.isLoaded());
    // Kept to show that the reloads after the stop add no rows.
    const int rows = model.rowCount();
    ftpTreeItem *trash = childNamed(model.getRootItem(), "trash");
    QVERIFY(model.loadFilesTree(m_server.access(), trash));
    // The first child of a read folder is its "/" entry.
    ftpTreeItem *backToTop = trash->child(0);
    QCOMPARE(backToTop->getName(), QString("/"));

    // With the server gone, nothing that was read is read again, and the "/"
    // entry is never read: no transfer, no error.
    m_server.stop();
    // The server is down, so these calls succeed only if the model serves folders it has already
    // read without a new transfer.
    QVERIFY(model.loadFilesTree(m_server.access(), model.getRootItem()));
    QVERIFY(model.isLoaded());
    QVERIFY(model.loadFilesTree(m_server.access(), trash));
    QVERIFY(model.isLoaded());
    QVERIFY(model.loadFilesTree(m_server.access(), backToTop));
    QVERIFY(model.isLoaded());
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(backToTop->childCount(), 0);
    QVERIFY2(console.isEmpty(), qPrintable(consoleTexts(console).join('\n')));

    // A folder never read needs the server: the failure is reported and the
    // folder stays empty, to be read again later.
    ftpTreeItem *nested = childNamed(model.getRootItem(), "nested");
    // loadFilesTree returns true even when the listing fails; the failure shows only in isLoaded
    // and in a single console message.
    QVERIFY(model.loadFilesTree(m_server.access(), nested));
    QVERIFY(!model.isLoaded());
    QCOMPARE(nested->childCount(), 0);
    QCOMPARE(console.count(), 1);
    QVERIFY(console.at(0).at(0).toString().startsWith("Error: "));
}

void TestFtpServer::downloadIsByteIdentical_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    for (int mode : {int(FtpTestServer::Plain), int(FtpTestServer::Tls)}) {
        const char *tag = mode == FtpTestServer::Plain ? "FTP" : "FTPS";
        // Names with runs of spaces and with '#', '?' and '%' must survive building the URL and
        // back, alongside the binary files.
        for (const char *name : {"zeros.bin", "big.bin", "my  data   file.csv", "hash#1.csv", "odd?50%.csv"})
            QTest::addRow("%s %s", tag, name) << mode << QString::fromLatin1(name);
    }
}

void TestFtpServer::downloadIsByteIdentical()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    useServer(FtpTestServer::Mode(mode));
    ftpTreeModel model;
    QVERIFY(model.loadFilesTree(m_server.access(), model.getRootItem()));
    ftpTreeItem *item = childNamed(model.getRootItem(), name);
    QVERIFY(item);
    const QModelIndex index = model.indexOfItem(item);
    // PathRole gives the stored URL text, which the download uses as it is.
    const QString url = model.data(index, ftpTreeModel::PathRole).toString();

    // The way a download uses the tree's transfer object.
    QtCUrl *curl = model.getCurl();
    // The same steps a download takes with the model's transfer object: global init, the listing
    // codec, the access options, then the URL.
    QtCUrl::globalInit();
    curl->setTextCodec(ftpaccess::CodecName);
    QtCUrl::Options options;
    ftpaccess::setAccessOptions(options, m_server.access());
    // Tolerant parsing lets the stored text, with its spaces and '%', be accepted as a URL.
    options.insert(CURLOPT_URL, QUrl(url, QUrl::TolerantMode));
    const QByteArray data = curl->exec(options);
    QCOMPARE(int(curl->lastCode), 0);
    // fileName must recover the plain name from that URL, including its special characters.
    QCOMPARE(ftpaccess::fileName(url), name);
    const QByteArray expected = fileBytes(m_root + "/" + name);
    // A non-empty fixture keeps the test from passing by comparing two empty arrays.
    QVERIFY(!expected.isEmpty());
    // Comparing sizes first makes a truncated download show as a clear size mismatch before the
    // byte comparison.
    QCOMPARE(data.size(), expected.size());
    QVERIFY(data == expected);
}

void TestFtpServer::deleteRemovesExactlyTheNamedFiles_data()
{
    addModes();
}

void TestFtpServer::deleteRemovesExactlyTheNamedFiles()
{
    QFETCH(int, mode);
    useServer(FtpTestServer::Mode(mode));
    const QString trash = m_root + "/trash";
    // Three files in trash; only two get deleted, and z.csv shows that no other file is removed.
    for (const char *name : {"x.csv", "y #.csv", "z.csv"}) {
        QFile file(trash + "/" + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    const FtpAccess access = m_server.access();
    // "y #.csv" checks that a space and '#' reach the DELE command intact.
    const QStringList urls = {ftpaccess::urlText(access.addresIP, "/trash/x.csv"),
                              ftpaccess::urlText(access.addresIP, "/trash/y #.csv")};
    {
        QtCUrl curl;
        curl.setTextCodec(ftpaccess::CodecName);
        QtCUrl::Options options;
        options.insert(CURLOPT_URL, ftpaccess::url(access.addresIP, "/"));
        ftpaccess::setAccessOptions(options, access);
        for (const QString &url : urls)
            curl.addSlist(("DELE " + ftpaccess::serverPathBytes(url)).constData());
        // Both commands run in one session whose URL is the server root.
        curl.exec(options, true);
        QCOMPARE(int(curl.lastCode), 0);
        // The command list is freed after use so that it does not carry into a later transfer on
        // this object.
        curl.freeSlist();
    }
    QVERIFY(!QFile::exists(trash + "/x.csv"));
    QVERIFY(!QFile::exists(trash + "/y #.csv"));
    QVERIFY(QFile::exists(trash + "/z.csv"));

    // A refused command fails the transfer.
    QtCUrl curl;
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, ftpaccess::url(access.addresIP, "/"));
    ftpaccess::setAccessOptions(options, access);
    curl.addSlist("DELE /trash/never-there.csv");
    curl.exec(options, true);
    // One refused command fails the whole transfer with CURLE_QUOTE_ERROR.
    QCOMPARE(int(curl.lastCode), int(CURLE_QUOTE_ERROR));
    curl.freeSlist();
}

void TestFtpServer::emptyCommandListSendsNothing()
{
    useServer(FtpTestServer::Tls);
    const FtpAccess access = m_server.access();
    QtCUrl curl;
    QtCUrl::Options options;
    // No commands are queued, so the same call is an ordinary listing of /nested/.
    options.insert(CURLOPT_URL, ftpaccess::url(access.addresIP, "/nested/"));
    ftpaccess::setAccessOptions(options, access);
    const QByteArray listing = curl.exec(options, true);
    QCOMPARE(int(curl.lastCode), 0);
    QVERIFY(listing.contains("n1.csv"));
}

// A listing that fails is written at the error level (red), never as plain
// news; the folder stays unread.
void TestFtpServer::listingFailureIsAnError_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Plain FTP to a server that requires TLS: the log-in is refused.
    QTest::newRow("plain session to TLS-only") << true << int(CURLE_LOGIN_DENIED)
                                               << "Error: Login denied\nBuffer: ";
    QTest::newRow("nothing on port 21") << false << int(CURLE_COULDNT_CONNECT)
                                        << "Error: Couldn't connect to server\nBuffer: ";
}

void TestFtpServer::listingFailureIsAnError()
{
    QFETCH(bool, serverUp);
    QFETCH(int, code);
    QFETCH(QString, text);
    useServer(FtpTestServer::Tls);
    FtpAccess plain = m_server.access();
    // Only the protocol changes; address and log-in stay those of the running TLS server.
    plain.protocolType = 0;
    if (!serverUp) {
        m_server.stop();
        // Stopped here, so the mode is forgotten and the next test starts the server again.
        m_mode = -1;
    }
    ftpTreeModel model;
    QSignalSpy console(&model, &ftpTreeModel::consoleMessage);
    QVERIFY(model.loadFilesTree(plain, model.getRootItem()));
    QVERIFY(!model.isLoaded());
    QCOMPARE(model.rowCount(), 0);
    // The model's own transfer object keeps the code of the failed listing.
    QCOMPARE(int(model.getCurl()->lastCode), code);
    QCOMPARE(console.count(), 1);
    QVERIFY2(console.at(0).at(0).toString().startsWith(text), qPrintable(console.at(0).at(0).toString()));
    // The second argument of consoleMessage is the level; 3 is what this test expects for a failed
    // listing.
    QCOMPARE(console.at(0).at(1).toInt(), 3);
}

void TestFtpServer::errorTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    for (int mode : {int(FtpTestServer::Plain), int(FtpTestServer::Tls)}) {
        const char *tag = mode == FtpTestServer::Plain ? "FTP" : "FTPS";
        // For each mode, one row with a wrong password and one row naming a file that does not
        // exist.
        QTest::addRow("%s wrong password", tag) << mode << "wrong" << "/a.csv" << int(CURLE_LOGIN_DENIED)
                                                << "Login denied";
        QTest::addRow("%s missing file", tag) << mode << QString() << "/missing.csv"
                                              << int(CURLE_REMOTE_FILE_NOT_FOUND) << "Remote file not found";
    }
}

void TestFtpServer::errorTexts()
{
    QFETCH(int, mode);
    QFETCH(QString, password);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, text);
    useServer(FtpTestServer::Mode(mode));
    FtpAccess access = m_server.access();
    // A null password keeps the server's own one, so the "missing file" rows fail only on the
    // path.
    if (!password.isNull())
        access.pass = password;
    QtCUrl curl;
    QtCUrl::Options options;
    ftpaccess::setAccessOptions(options, access);
    options.insert(CURLOPT_URL, ftpaccess::url(access.addresIP, path));
    curl.exec(options);
    QCOMPARE(int(curl.lastCode), code);
    // The text is libcurl's fixed message for the code, so the code and its wording are checked
    // together.
    QCOMPARE(QString::fromUtf8(curl_easy_strerror(curl.lastCode)), text);
    // The error buffer also carries a detailed message of its own.
    QVERIFY(qstrlen(curl.errorBuffer) > 0);
}

// The transfer waits in its writer once its progress has told 100,000 bytes,
// until another thread (as the dialogs' Cancel does) has asked for the
// abort: the abort surely lands mid-way, however fast the server or loaded
// the machine.
namespace heldTransfer {
// Released once, by the writer, when the count passes 100,000 bytes; the canceller waits on it.
QSemaphore reached;
// Released by the canceller after it sets abortTransfer; the writer waits on it for up to 60 s.
QSemaphore aborted;
// Static across runs; exchange(true) makes only the first write past the threshold hold, and later
// writes pass straight through.
std::atomic<bool> held{false};

size_t writer(char *data, size_t size, size_t count, std::string *target)
{
    // The normal writer still stores the bytes, so the data returned is what arrived before the
    // abort.
    const size_t bytes = QtCUrl::writer(data, size, count, target);
    if (QtCUrl::dlNow.load() >= 100000 && !held.exchange(true)) {
        reached.release();
        // The timed wait keeps the transfer from hanging for good if the canceller never releases.
        aborted.tryAcquire(1, 60000);
    }
    // The write reports its whole size, so the abort comes from the flag set by the canceller, not
    // from a short write.
    return bytes;
}
} // namespace heldTransfer

void TestFtpServer::abortDuringLargeTransfer()
{
    useServer(FtpTestServer::Plain);
    const FtpAccess access = m_server.access();
    QtCUrl curl;
    QtCUrl::Options options;
    ftpaccess::setAccessOptions(options, access);
    options.insert(CURLOPT_URL, ftpaccess::url(access.addresIP, "/big.bin"));
    // Replaces the default writer given in the options with the holding one.
    options.insert(CURLOPT_WRITEFUNCTION, QVariant::fromValue<QtCUrl::WriterPtr>(&heldTransfer::writer));
    // Reset before every run, since a flag left true would skip the pause.
    heldTransfer::held = false;

    QAtomicInt seenProgress(0);
    QFuture<void> canceller = QtConcurrent::run([&seenProgress]() {
        if (!heldTransfer::reached.tryAcquire(1, 60000))
            return;
        // Records whether the count had reached 100,000 when the canceller woke, which proves the
        // abort came mid-way.
        seenProgress = QtCUrl::dlNow.load() >= 100000 ? 1 : 0;
        QtCUrl::abortTransfer = 1;
        heldTransfer::aborted.release();
    });
    const QByteArray data = curl.exec(options);
    // Waits for the canceller so that seenProgress is written before it is read.
    canceller.waitForFinished();
    QVERIFY(seenProgress.loadRelaxed());
    QCOMPARE(int(curl.lastCode), int(CURLE_ABORTED_BY_CALLBACK));
    QVERIFY(data.size() >= 100000);
    QVERIFY(data.size() < 4 * 1024 * 1024);
    // Holds at least the 100,000 bytes and less than the 4 MiB file, and equals that file's
    // prefix: nothing was lost or reordered before the abort.
    QVERIFY(data == ftpfixture::binaryBytes(4 * 1024 * 1024).left(data.size()));
    // After an aborted exec, transferDone is 1 and every progress counter is back to 0.
    QCOMPARE(QtCUrl::transferDone.load(), 1);
    QCOMPARE(QtCUrl::dlNow.load(), 0.0);
    QCOMPARE(QtCUrl::dlTotal.load(), 0.0);
    QCOMPARE(QtCUrl::ulNow.load(), 0.0);
    QCOMPARE(QtCUrl::ulTotal.load(), 0.0);
}

void TestFtpServer::cancelWhileServerIsSilent()
{
    // Port 21 accepts and never answers: the read waits in the transfer until
    // the user cancels the progress window.
    m_server.stop();
    // The stop frees port 21 for the silent listener; the cleared mode makes the next test start
    // the real server again.
    m_mode = -1;
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 21));

    ftpTreeModel model;
    QSignalSpy console(&model, &ftpTreeModel::consoleMessage);
    QSignalSpy dialog(&model, &ftpTreeModel::dialogMessage);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Armed before the call because loadFilesTree returns only when the transfer ends; the timer
    // can fire only while events are processed during the load.
    cancelProgressWindowAfter(300);
    QVERIFY(model.loadFilesTree(m_server.access(), model.getRootItem()));
    QVERIFY(!model.isLoaded());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    // A cancel from the window ends the transfer with the same code as abortDuringLargeTransfer.
    QCOMPARE(model.getCurl()->lastCode, CURLE_ABORTED_BY_CALLBACK);
    // Only the transfer's error line: the cancel came before any listing line.
    QCOMPARE(console.count(), 1);
    QVERIFY(console.at(0).at(0).toString().startsWith("Error: "));
    // A cancel by the user raises no dialog message, only the console line.
    QCOMPARE(dialog.count(), 0);
}

QUORLOG_TEST_MAIN(TestFtpServer)
#include "tst_ftpserver.moc"
