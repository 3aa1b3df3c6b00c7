// Files put in place under chosen names: commit, undo, leftovers of ended
// writers, names at the file system's limit and the modes files take.
#include "common/StagedFiles.h"
#include "common/WriterLock.h"
#include "support/ClosedFolder.h"
#include "support/FileTestUtil.h"
#include "support/TestMain.h"
#include "support/WriteShim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using filetest::entries;
using filetest::modeOf;
using filetest::readAll;
using filetest::Umask;
using filetest::writeFile;

namespace {

// Stages bytes for name in files; false when it cannot be opened.
bool stage(StagedFiles &files, const QString &name, const QByteArray &bytes)
{
    QFile out;
    if (!files.open(out, name))
        return false;
    const bool written = out.write(bytes) == bytes.size();
    out.close();
    return written;
}

// Names of the folder seen at the first step of a commit.
QStringList s_seenAtSync;
QString s_watchedFolder;
void recordNames(StagedFiles::Step step)
{
    if (step == StagedFiles::Step::Synced)
        s_seenAtSync = entries(s_watchedFolder);
}

} // namespace

class TestStagedFiles : public QObject
{
    Q_OBJECT

    filetest::FreshFolders m_folders;

    QString freshFolder() { return m_folders.next(); }

private slots:
    void commit_data();
    void commit();
    void laterFileThatCannotBeMovedIn_data();
    void laterFileThatCannotBeMovedIn();
    void folderThatCannotBeWritten();
    void nameAtTheLimit();
    void leftoversOfEndedWriters();
    void leftoversOfLongNames();
    void backupsAreNeverRemoved();
    void failuresTellTheReason_data();
    void failuresTellTheReason();
    void folderThatCannotBeSynced();
    void wholeFileOnAFullDisk();
    void writerLeftOpen();
};

void TestStagedFiles::commit_data()
{
    QTest::addColumn<int>("earlierMode"); // 0: no earlier file
    QTest::addColumn<int>("mask");
    QTest::newRow("a new name takes the umask's mode") << 0 << 022;
    QTest::newRow("a new name under another umask") << 0 << 077;
    QTest::newRow("a replaced file keeps its mode") << 0640 << 022;
    QTest::newRow("a replaced file keeps odd bits") << 02751 << 077;
    QTest::newRow("a read-only file") << 0444 << 022;
}

void TestStagedFiles::commit()
{
    QFETCH(int, earlierMode);
    QFETCH(int, mask);
    const Umask masked{mode_t(mask)};
    const QString folder = freshFolder();
    const QString name = folder + "/export.csv";
    if (earlierMode) {
        QVERIFY(writeFile(name, "earlier"));
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(earlierMode)), 0);
    }
    const bool mayWrite = ::access(QFile::encodeName(name).constData(), W_OK) == 0 || !earlierMode;

    StagedFiles files;
    QFile out;
    // A file this user may not write is not replaced (root may write any).
    QCOMPARE(files.open(out, name), mayWrite);
    if (!mayWrite) {
        QCOMPARE(readAll(name), QByteArray("earlier"));
        QCOMPARE(entries(folder), QStringList{"export.csv"});
        return;
    }
    out.write("new");
    out.close();
    // Nothing under the name changes before the commit.
    QCOMPARE(readAll(name), earlierMode ? QByteArray("earlier") : QByteArray("<missing>"));
    QVERIFY(files.commit());
    QCOMPARE(readAll(name), QByteArray("new"));
    QCOMPARE(entries(folder), QStringList{"export.csv"});
    const mode_t expected = earlierMode ? mode_t(earlierMode) : mode_t(0666 & ~mask);
    QCOMPARE(QString::number(modeOf(name), 8), QString::number(expected, 8));
}

void TestStagedFiles::laterFileThatCannotBeMovedIn_data()
{
    QTest::addColumn<bool>("firstExisted");
    QTest::newRow("the first name held a file") << true;
    QTest::newRow("the first name was free") << false;
}

// A folder takes the second name after the files were written: the first
// file, already in place, goes again and the earlier one comes back.
void TestStagedFiles::laterFileThatCannotBeMovedIn()
{
    QFETCH(bool, firstExisted);
    const QString folder = freshFolder();
    const QString first = folder + "/export.csv";
    const QString second = folder + "/export_1.csv";
    if (firstExisted) {
        QVERIFY(writeFile(first, "earlier first"));
        QCOMPARE(::chmod(QFile::encodeName(first).constData(), 0604), 0);
    }
    QVERIFY(writeFile(second, "earlier second"));

    StagedFiles files;
    QVERIFY(stage(files, first, "new first"));
    QVERIFY(stage(files, second, "new second"));
    QVERIFY(QFile::remove(second));
    QVERIFY(QDir().mkdir(second));
    QVERIFY(!files.commit());
    files.discard();

    QStringList expected{"export_1.csv"};
    if (firstExisted) {
        expected.prepend("export.csv");
        QCOMPARE(readAll(first), QByteArray("earlier first"));
        QCOMPARE(modeOf(first), mode_t(0604));
    }
    QCOMPARE(entries(folder), expected);
}

// Where the folder takes no new file but the file may be written, the file
// is written in place; a name that is free there cannot be written. Root
// writes into any folder of mode 0555: for root the folder is immutable.
void TestStagedFiles::folderThatCannotBeWritten()
{
    const QString folder = freshFolder();
    const QString name = folder + "/export.csv";
    QVERIFY(writeFile(name, "earlier, longer than the new"));
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0604) == 0);
    testdb::ClosedFolder closed(folder);
    if (!closed.isClosed())
        QSKIP("the folder could not be closed to new files");
    {
        StagedFiles files;
        QVERIFY(!stage(files, folder + "/other.csv", "new"));
        QVERIFY(files.writtenInPlace().isEmpty());
        // The folder's refusal is the reason, not the new name's absence.
        const QStringList refusals{QString::fromLocal8Bit(::strerror(EPERM)), QString::fromLocal8Bit(::strerror(EACCES))};
        QVERIFY2(refusals.contains(files.errorString()), qPrintable(files.errorString()));
        QVERIFY(stage(files, name, "new"));
        QCOMPARE(files.writtenInPlace(), QStringList{name});
        QVERIFY(files.commit());
        QVERIFY(files.unsynced().isEmpty());
    }
    closed.open();
    QCOMPARE(readAll(name), QByteArray("new"));
    QCOMPARE(modeOf(name), mode_t(0604));
    QCOMPARE(entries(folder), QStringList{"export.csv"});
}

// 82 letters of three bytes and ".csv": 250 bytes, which the folder takes;
// the hidden names beside it stay within 255 bytes, and two such names
// that differ only at their end keep their own hidden names.
void TestStagedFiles::nameAtTheLimit()
{
    const QString folder = freshFolder();
    const QString stem(82, QChar(0x1E01));
    const QString name = folder + "/" + stem + ".csv";
    const QString other = folder + "/" + stem + ".txt";
    QCOMPARE(QFile::encodeName(QFileInfo(name).fileName()).size(), 250);
    QVERIFY(writeFile(name, "earlier"));

    s_watchedFolder = folder;
    StagedFiles::setStepHook(recordNames);
    StagedFiles files;
    QVERIFY(stage(files, name, "new"));
    QVERIFY(stage(files, other, "other"));
    const bool committed = files.commit();
    StagedFiles::setStepHook(nullptr);
    QVERIFY(committed);
    QCOMPARE(readAll(name), QByteArray("new"));
    QCOMPARE(readAll(other), QByteArray("other"));
    QCOMPARE(entries(folder).size(), 2);
    QCOMPARE(s_seenAtSync.size(), 3);
    QSet<QString> hidden;
    for (const QString &seen : qAsConst(s_seenAtSync)) {
        QVERIFY2(QFile::encodeName(seen).size() <= 255, qPrintable(seen));
        if (seen.startsWith('.'))
            hidden.insert(seen.left(seen.lastIndexOf('.', seen.size() - 7)));
    }
    QCOMPARE(hidden.size(), 2);
}

// Temporary files of exactly the name's pattern whose writer is gone are
// removed by the next writer to that name; a writer's file that is still
// held (here, in this very process) and every other name stay.
void TestStagedFiles::leftoversOfEndedWriters()
{
    const QString folder = freshFolder();
    const QString name = folder + "/export.csv";
    QVERIFY(writeFile(name, "earlier"));
    const QStringList strangers{".export.csv.abc.part", ".export.csv.ABCDEF.part", ".export.csv.abcdef.part.keep",
                                ".other.csv.abcdef.part", "export.csv.abcdef.part", ".export.csv.abcdef.tmp"};
    for (const QString &stranger : strangers)
        QVERIFY(writeFile(folder + "/" + stranger, "not ours"));
    QVERIFY(writeFile(folder + "/.export.csv.0a1b2c.part", "ended"));
    const int running = WriterLock::create(folder + "/.export.csv.zz99zz.part");
    QVERIFY(running >= 0);

    {
        StagedFiles files;
        QVERIFY(stage(files, name, "new"));
        QVERIFY(files.commit());
        QVERIFY(files.keptBackups().isEmpty());
    }
    QStringList expected = strangers;
    expected << ".export.csv.zz99zz.part" << "export.csv";
    expected.sort();
    QCOMPARE(entries(folder), expected);

    // Its writer gone, the next export to the name removes it.
    ::close(running);
    {
        StagedFiles files;
        QVERIFY(stage(files, name, "newer"));
        QVERIFY(files.commit());
    }
    expected.removeOne(".export.csv.zz99zz.part");
    QCOMPARE(entries(folder), expected);
    QCOMPARE(readAll(name), QByteArray("newer"));
}

// The hidden names of a name too long to carry whole, as earlier runs wrote
// them (cut, then "~" and the start of the whole name's SHA-1), within 255
// bytes: an ended writer's temporary file goes, and an ended writer's
// backup comes back under its name.
void TestStagedFiles::leftoversOfLongNames()
{
    const QString folder = freshFolder();
    const QString fileName = QString(246, QLatin1Char('e')) + ".csv";
    const QString name = folder + "/" + fileName;
    const QString hash =
        "~" + QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    const QString stem = "." + fileName.left(255 - 13 - 9) + hash + ".";
    const QString part = stem + "0a1b2c.part";
    const QString backup = stem + "3d4e5f.old";
    QCOMPARE(QFile::encodeName(part).size(), 255);
    QVERIFY(writeFile(folder + "/" + part, "ended"));
    QVERIFY(writeFile(folder + "/" + backup, "the user's file"));

    StagedFiles files;
    QFile out;
    QVERIFY(files.open(out, name));
    out.close();
    files.discard();
    QVERIFY(files.keptBackups().isEmpty());
    QCOMPARE(entries(folder), QStringList{fileName});
    QCOMPARE(readAll(name), QByteArray("the user's file"));
}

// A backup an ended writer left: back under its name when the name holds
// nothing, kept and listed when it holds another file, and dropped only when
// it is a second name of the very file under the name.
void TestStagedFiles::backupsAreNeverRemoved()
{
    const QString folder = freshFolder();
    const QString missing = folder + "/missing.csv";
    const QString present = folder + "/present.csv";
    const QString linked = folder + "/linked.csv";
    QVERIFY(writeFile(folder + "/.missing.csv.aaaaaa.old", "the user's file"));
    QVERIFY(writeFile(present, "a newer export"));
    QVERIFY(writeFile(folder + "/.present.csv.bbbbbb.old", "the user's earlier file"));
    QVERIFY(writeFile(linked, "the user's file"));
    QVERIFY(QFile::link(linked, folder + "/.linked.csv.cccccc.lnk")); // a link is no backup of ours
    QCOMPARE(::link(QFile::encodeName(linked).constData(),
                    QFile::encodeName(folder + "/.linked.csv.cccccc.old").constData()),
             0);

    StagedFiles files;
    QFile out;
    QVERIFY(files.open(out, missing));
    out.close();
    // Brought back before anything was written under the name.
    QCOMPARE(readAll(missing), QByteArray("the user's file"));
    QVERIFY(files.open(out, present));
    out.close();
    QVERIFY(files.open(out, linked));
    out.close();
    files.discard();

    QCOMPARE(files.keptBackups(), QStringList{folder + "/.present.csv.bbbbbb.old"});
    QCOMPARE(readAll(folder + "/.present.csv.bbbbbb.old"), QByteArray("the user's earlier file"));
    QCOMPARE(entries(folder), QStringList({".linked.csv.cccccc.lnk", ".present.csv.bbbbbb.old", "linked.csv",
                                           "missing.csv", "present.csv"}));
    QCOMPARE(readAll(linked), QByteArray("the user's file"));
}

void TestStagedFiles::failuresTellTheReason_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("the name is a folder") << "folder" << EISDIR;
    QTest::newRow("the folder is missing") << "missing" << ENOENT;
    QTest::newRow("the file cannot be synced") << "sync" << EIO;
    QTest::newRow("the file written in place cannot be synced") << "in place" << EIO;
}

// Each failure gives the system's reason, and leaves the earlier file (or,
// written in place, says that it was written there) and no temporary file.
void TestStagedFiles::failuresTellTheReason()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    const QString folder = freshFolder();
    QString name = folder + "/export.csv";
    QVERIFY(writeFile(name, "earlier"));
    QStringList before{"export.csv"};
    if (failure == QLatin1String("folder")) {
        name = folder + "/chosen";
        QVERIFY(QDir().mkdir(name));
        before.prepend("chosen");
    } else if (failure == QLatin1String("missing")) {
        name = folder + "/missing/export.csv";
    }
    std::unique_ptr<testdb::ClosedFolder> closed;
    if (failure == QLatin1String("in place")) {
        closed.reset(new testdb::ClosedFolder(folder));
        if (!closed->isClosed())
            QSKIP("the folder could not be closed to new files");
    }

    StagedFiles files;
    const bool opened = stage(files, name, "new");
    bool committed = false;
    if (opened) {
        const writeshim::FailingSync failing(folder, writeshim::FailingSync::Files);
        committed = files.commit();
        QCOMPARE(writeshim::FailingSync::refused(), 1);
    }
    QVERIFY(!committed);
    QCOMPARE(files.errorString(), QString::fromLocal8Bit(std::strerror(error)));
    files.discard();
    closed.reset();
    QCOMPARE(entries(folder), before);
    if (failure == QLatin1String("in place")) {
        QCOMPARE(files.writtenInPlace(), QStringList{name});
        QCOMPARE(readAll(name), QByteArray("new"));
    } else {
        QVERIFY(files.writtenInPlace().isEmpty());
        QCOMPARE(readAll(folder + "/export.csv"), QByteArray("earlier"));
    }
}

// The files are in place when their folder cannot be synced after them:
// the commit succeeds, and names them.
void TestStagedFiles::folderThatCannotBeSynced()
{
    const QString folder = freshFolder();
    const QString first = folder + "/export.csv";
    const QString second = folder + "/export_1.csv";
    QVERIFY(writeFile(first, "earlier"));
    StagedFiles files;
    QVERIFY(stage(files, first, "new first"));
    QVERIFY(stage(files, second, "new second"));
    {
        const writeshim::FailingSync failing(folder, writeshim::FailingSync::Folder);
        QVERIFY(files.commit());
        QVERIFY(writeshim::FailingSync::refused() > 0);
    }
    QCOMPARE(files.unsynced(), (QStringList{first, second}));
    QCOMPARE(readAll(first), QByteArray("new first"));
    QCOMPARE(entries(folder), (QStringList{"export.csv", "export_1.csv"}));
}

// One whole file on a full disk: the earlier one stays, nothing beside it,
// and the reason is the system's.
void TestStagedFiles::wholeFileOnAFullDisk()
{
    const QString folder = freshFolder();
    const QString name = folder + "/chart.png";
    QVERIFY(writeFile(name, "earlier"));
    StagedFiles::WholeFile how;
    bool written = false;
    {
        const writeshim::FullDisk full(folder);
        written = StagedFiles::writeWhole(name, QByteArray(100000, 'x'), &how);
        QVERIFY(writeshim::FullDisk::refused() > 0);
    }
    QVERIFY(!written);
    QCOMPARE(how.error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY(!how.inPlace);
    QCOMPARE(readAll(name), QByteArray("earlier"));
    QCOMPARE(entries(folder), QStringList{"chart.png"});
    QVERIFY(StagedFiles::writeWhole(name, "new", &how));
    QCOMPARE(readAll(name), QByteArray("new"));
}

// A writer that leaves its file open: a commit brings what it wrote into
// the file first, and a discard closes it, so that nothing it held back is
// written later through the descriptor it shared with the lock, closed by
// then and maybe another file's.
void TestStagedFiles::writerLeftOpen()
{
    const QString folder = freshFolder();
    const QString name = folder + "/export.csv";
    {
        StagedFiles files;
        QFile out;
        QVERIFY(files.open(out, name));
        QCOMPARE(out.write("whole"), qint64(5));
        QVERIFY(files.commit());
        QVERIFY(!out.isOpen());
        QCOMPARE(readAll(name), QByteArray("whole"));
    }
    const QString other = folder + "/other.csv";
    {
        StagedFiles files;
        QFile out;
        QVERIFY(files.open(out, folder + "/dropped.csv"));
        QCOMPARE(out.write("held back"), qint64(9));
        files.discard();
        QVERIFY(!out.isOpen());
        // Opened under the lowest free number: the one the writer's file had.
        QFile reused(other);
        QVERIFY(reused.open(QIODevice::WriteOnly));
        out.close();
        reused.close();
    }
    QCOMPARE(readAll(other), QByteArray());
    QCOMPARE(entries(folder), (QStringList{"export.csv", "other.csv"}));
}

QUORLOG_TEST_MAIN(TestStagedFiles)
#include "tst_stagedfiles.moc"
