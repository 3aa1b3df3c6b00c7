// The import lock of an application database: a file beside the database
// (beside the file a link names), named to fit any valid database name, that
// stays; a second holder waits (told once) until the first lets go, and a
// cancel ends the wait; a name that is no plain file is refused and said.
// Holders here are open files of one process, which exclude each other as
// two processes do (the processes themselves: tests/app/tst_importcopies).
// The lock file can be taken by everyone who can read the database, whatever
// the umask of the copy that made it: another user is a forked child that
// drops to uid and gid 65534 (where the test runs as root). So it stays where
// the file system makes no file without a name (O_TMPFILE refused, as FUSE,
// CIFS and NFS do; stood in for through WriterLock's seam): there it is made
// under a temporary name, and a copy killed at any step of that leaves no
// narrower file under the name, only a temporary that the next take removes
// (never one of a copy still running).
#include "support/TestMain.h"

#include "common/WriterLock.h"
#include "database/ImportLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// The umask of a copy that makes its files for itself alone.
class StrictUmask
{
public:
    StrictUmask()
        : m_was(::umask(077))
    {
    }
    ~StrictUmask() { ::umask(m_was); }

private:
    mode_t m_was;
};

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Another user (uid and gid 65534, no other group) takes the lock file of
// that name in the folder, as the program does: "taken", "stopped" (another
// holds it) or the reason it failed. The child goes to the folder before it
// drops root, so only the folder itself must be open to it.
QString takenByAnotherUser(const QString &folder, const QString &lockName)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const QByteArray where = QFile::encodeName(folder);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        int answer = -1;
        if (::chdir(where.constData()) == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0
            && ::setuid(kOtherUser) == 0) {
            WriterLock::StayingLock lock;
            switch (lock.take(lockName, {}, []() { return true; })) {
            case WriterLock::StayingLock::Taken:
                answer = 0;
                break;
            case WriterLock::StayingLock::Stopped:
                answer = -2;
                break;
            case WriterLock::StayingLock::Failed:
                answer = lock.error();
                break;
            }
        }
        const ssize_t written = ::write(pipeEnds[1], &answer, sizeof answer);
        ::_exit(written == ssize_t(sizeof answer) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    int answer = -3;
    const ssize_t got = child > 0 ? ::read(pipeEnds[0], &answer, sizeof answer) : 0;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    if (child < 0 || got != ssize_t(sizeof answer))
        return QStringLiteral("no child");
    switch (answer) {
    case 0:
        return QStringLiteral("taken");
    case -1:
        return QStringLiteral("not another user");
    case -2:
        return QStringLiteral("stopped");
    }
    return QString::fromLocal8Bit(std::strerror(answer));
}

using Step = WriterLock::StayingLock::Step;

// What the file system makes: a file without a name (as a local disk does),
// only files with a name (FUSE, CIFS, NFS), or not even a second name.
enum FileSystem { Everything, NoUnnamedFiles, NoLinks };

const char *labelOf(FileSystem fileSystem)
{
    switch (fileSystem) {
    case Everything:
        return "";
    case NoUnnamedFiles:
        return ", no O_TMPFILE";
    case NoLinks:
        return ", no links";
    }
    return "";
}

// The file system stood in for while it lives, with a hook told each step of
// making the lock file under a temporary name.
class StandIn
{
public:
    explicit StandIn(FileSystem fileSystem, void (*step)(Step) = nullptr)
    {
        WriterLock::StayingLock::Seam seam;
        seam.noUnnamedFiles = fileSystem != Everything;
        seam.noLinks = fileSystem == NoLinks;
        seam.step = step;
        WriterLock::StayingLock::setSeam(seam);
    }
    ~StandIn() { WriterLock::StayingLock::setSeam({}); }
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;
};

// The temporary names of the lock file of site.qdb in folder.
QStringList temporariesIn(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.site\\.qdb\\.import-lock\\.[0-9a-z]{6}\\.new$"));
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(pattern);
}

// The steps a hook was told, and what it saw of the folder at the
// temporary's making.
QVector<Step> s_steps;
QString s_watchedFolder;
QStringList s_seenAtMaking;

void watchSteps(Step step)
{
    s_steps << step;
    if (step == Step::TemporaryMade)
        s_seenAtMaking += QDir(s_watchedFolder).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden);
}

void startWatching(const QString &folder)
{
    s_steps.clear();
    s_watchedFolder = folder;
    s_seenAtMaking.clear();
}

// The steps of making the lock file on each file system.
QVector<Step> stepsOn(FileSystem fileSystem)
{
    switch (fileSystem) {
    case Everything:
        return {};
    case NoUnnamedFiles:
        return {Step::TemporaryMade, Step::GroupGiven, Step::ModeGiven, Step::Linked, Step::TemporaryRemoved};
    case NoLinks:
        return {Step::TemporaryMade, Step::GroupGiven, Step::ModeGiven, Step::TemporaryRemoved};
    }
    return {};
}

// A copy that makes the lock file in a child process stops at this step:
// SIGKILL ends it there, SIGSTOP holds it alive until SIGCONT.
Step s_stopAt = Step::TemporaryMade;
int s_stopSignal = SIGKILL;

void stopAtStep(Step step)
{
    if (step == s_stopAt)
        ::raise(s_stopSignal);
}

// A child process of this test, killed and reaped however the test ends.
class Child
{
public:
    Child() = default;
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // A copy of the program taking the import lock of database under umask
    // 077 where the file system makes only files with a name, stopped with
    // signal at step. It exits with 0 once it holds the lock.
    bool startMaker(const QString &database, FileSystem fileSystem, Step step, int signal)
    {
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::umask(077);
            s_stopAt = step;
            s_stopSignal = signal;
            StandIn standIn(fileSystem, stopAtStep);
            ImportLock lock;
            ::_exit(lock.take(database, nullptr, {}) == ImportLock::Result::Taken ? 0 : 1);
        }
        return m_pid > 0;
    }

    // Waits until it stops or ends: its status, as waitpid() gives it.
    int wait()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, WUNTRACED) != m_pid)
            return -1;
        if (!WIFSTOPPED(status))
            m_pid = -1; // reaped
        return status;
    }
    void resume() { ::kill(m_pid, SIGCONT); }

private:
    pid_t m_pid = -1;
};

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestImportLock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    QString freshFolder()
    {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(++serial));
        return QDir().mkpath(folder) ? folder : QString();
    }

    // A database in a fresh folder that other users may enter; its path,
    // or an empty text.
    QString databaseForOthers()
    {
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        const bool open = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                            | QFileDevice::ExeOther);
        return open && touch(database) ? database : QString();
    }

private slots:
    // Where O_TMPFILE is refused, the lock file's temporary name fits the
    // limit as well, is hidden and of the pattern, and goes.
    void lockFileBesideTheDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("noUnnamedFiles");
        for (const bool noUnnamedFiles : {false, true}) {
            const char *label = labelOf(noUnnamedFiles ? NoUnnamedFiles : Everything);
            QTest::addRow("a plain name%s", label) << "site.qdb" << false << noUnnamedFiles;
            QTest::addRow("through a link%s", label) << "site.qdb" << true << noUnnamedFiles;
            QTest::addRow("250 bytes%s", label)
                << (QString(246, QLatin1Char('s')) + QStringLiteral(".qdb")) << false << noUnnamedFiles;
            // Two bytes a character: the name is cut between characters.
            QTest::addRow("250 bytes of Polish letters%s", label)
                << (QString(123, QChar(0x0105)) + QStringLiteral(".qdb")) << false << noUnnamedFiles;
            QTest::addRow("a letter beyond the first plane%s", label)
                << (QString::fromUcs4(U"\U0001F600").repeated(61) + QStringLiteral(".qdb")) << false
                << noUnnamedFiles;
        }
    }
    void lockFileBesideTheDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, throughLink);
        QFETCH(bool, noUnnamedFiles);
        const QString folder = freshFolder();
        QVERIFY(!folder.isEmpty());
        const QString database = QDir(folder).filePath(name);
        QVERIFY(touch(database));
        QString opened = database;
        if (throughLink) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("links"))));
            opened = dir.filePath(QStringLiteral("links/alias%1.qdb").arg(serial));
            QVERIFY(QFile::link(database, opened));
        }

        const QString lock = ImportLock::lockFilePath(opened);
        const QFileInfo info(lock);
        QCOMPARE(info.absolutePath(), QFileInfo(folder).canonicalFilePath());
        QVERIFY(info.fileName().startsWith(QLatin1Char('.')));
        QVERIFY(info.fileName().endsWith(QLatin1String(".import-lock")));
        QVERIFY(QFile::encodeName(info.fileName()).size() <= 255);
        // Whole characters only.
        QCOMPARE(QFile::decodeName(QFile::encodeName(info.fileName())), info.fileName());
        if (QFile::encodeName(name).size() + 13 <= 255) {
            QCOMPARE(info.fileName(), QStringLiteral(".") + name + QStringLiteral(".import-lock"));
        } else {
            // Another long name with the same start has a lock of its own.
            const QString twin =
                QDir(folder).filePath(QString(name).replace(QStringLiteral(".qdb"), QStringLiteral(".qdc")));
            QVERIFY(touch(twin));
            QVERIFY(ImportLock::lockFilePath(twin) != lock);
        }

        ImportLock holder;
        startWatching(folder);
        {
            StandIn standIn(noUnnamedFiles ? NoUnnamedFiles : Everything, watchSteps);
            QCOMPARE(holder.take(opened, nullptr, {}), ImportLock::Result::Taken);
        }
        QVERIFY(holder.isHeld());
        QVERIFY(QFileInfo(lock).isFile());
        QCOMPARE(s_seenAtMaking.size(), noUnnamedFiles ? 1 : 0);
        if (noUnnamedFiles) {
            const QString temporary = s_seenAtMaking.constFirst();
            QVERIFY2(QFile::encodeName(temporary).size() <= 255, qPrintable(temporary));
            QCOMPARE(QFile::decodeName(QFile::encodeName(temporary)), temporary);
            QVERIFY(temporary.startsWith(QLatin1Char('.')));
            if (QFile::encodeName(info.fileName()).size() + 11 <= 255)
                QVERIFY(temporary.startsWith(info.fileName() + QLatin1Char('.')));
        }
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden).isEmpty());
        holder.release();
        QVERIFY(!holder.isHeld());
        // It stays for the next holder.
        QVERIFY(QFileInfo(lock).isFile());
        QCOMPARE(QFileInfo(lock).size(), qint64(0));
    }

    // A second holder is told once that it waits; a cancel ends its wait with
    // the first still holding; once the first lets go, the second holds.
    void secondHolderWaits()
    {
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        ImportLock first;
        QCOMPARE(first.take(database, nullptr, {}), ImportLock::Result::Taken);

        for (const bool cancel : {true, false}) {
            QAtomicInteger<char> flag(0);
            QSemaphore waits;
            int told = 0;
            ImportLock second;
            ImportLock::Result result = ImportLock::Result::Failed;
            std::thread other([&]() {
                result = second.take(database, &flag, [&]() {
                    ++told;
                    waits.release();
                });
            });
            waits.acquire();
            if (cancel)
                flag.storeRelease(1);
            else
                first.release();
            other.join();
            QCOMPARE(told, 1);
            if (cancel) {
                QCOMPARE(result, ImportLock::Result::Cancelled);
                QVERIFY(!second.isHeld());
                QVERIFY(first.isHeld());
            } else {
                QCOMPARE(result, ImportLock::Result::Taken);
                QVERIFY(second.isHeld());
                // Now the first one would wait.
                QAtomicInteger<char> stop(1);
                QCOMPARE(first.take(database, &stop, {}), ImportLock::Result::Cancelled);
            }
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".site.qdb.import-lock"), QStringLiteral("site.qdb")}));
    }

    // A name that is no plain file is not followed or made: the take fails
    // and says which file.
    void refusedName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file elsewhere") << "link";
    }
    void refusedName()
    {
        QFETCH(QString, what);
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        const QString lock = ImportLock::lockFilePath(database);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere%1").arg(serial));
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(lock));
        else
            QVERIFY(QFile::link(elsewhere, lock));
        ImportLock holder;
        QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Failed);
        QVERIFY(!holder.isHeld());
        QVERIFY2(holder.errorText().contains(QDir::toNativeSeparators(lock)), qPrintable(holder.errorText()));
        QVERIFY(!QFileInfo::exists(elsewhere));
    }

    // Made under umask 077: readable by everyone who can read the database
    // (its read bits, and the owner may write), in the database's group;
    // another user who can read the database takes it, one who cannot is
    // refused as before.
    // The same where the file system makes only files with a name, and
    // where it makes no links either.
    void lockFileAccess_data()
    {
        QTest::addColumn<int>("databaseMode");
        QTest::addColumn<bool>("sharedGroup"); // the database in the other user's group
        QTest::addColumn<int>("lockMode");
        QTest::addColumn<bool>("otherTakes");
        QTest::addColumn<int>("fileSystem");
        for (const FileSystem fs : {Everything, NoUnnamedFiles, NoLinks}) {
            const char *label = labelOf(fs);
            QTest::addRow("0644%s", label) << 0644 << false << 0644 << true << int(fs);
            QTest::addRow("0660 shared by a group%s", label) << 0660 << true << 0640 << true << int(fs);
            QTest::addRow("0640 shared by a group%s", label) << 0640 << true << 0640 << true << int(fs);
            QTest::addRow("0664%s", label) << 0664 << false << 0644 << true << int(fs);
            QTest::addRow("0440, read only%s", label) << 0440 << true << 0640 << true << int(fs);
            QTest::addRow("0660 of the owner's group%s", label) << 0660 << false << 0640 << false << int(fs);
            QTest::addRow("0600%s", label) << 0600 << false << 0600 << false << int(fs);
        }
    }
    void lockFileAccess()
    {
        QFETCH(int, databaseMode);
        QFETCH(bool, sharedGroup);
        QFETCH(int, lockMode);
        QFETCH(bool, otherTakes);
        QFETCH(int, fileSystem);
        if (sharedGroup && !isRoot())
            QSKIP("giving the database another user's group needs root");
        const QString database = databaseForOthers();
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QByteArray databaseName = QFile::encodeName(database);
        if (sharedGroup)
            QVERIFY(::chown(databaseName.constData(), uid_t(-1), kOtherGroup) == 0);
        QVERIFY(::chmod(databaseName.constData(), mode_t(databaseMode)) == 0);
        const QString lock = ImportLock::lockFilePath(database);
        startWatching(folder);
        {
            StrictUmask strict;
            StandIn standIn(FileSystem(fileSystem), watchSteps);
            ImportLock holder;
            QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        }
        QCOMPARE(s_steps, stepsOn(FileSystem(fileSystem)));
        const struct stat made = statOf(lock);
        QCOMPARE(int(made.st_mode & 07777), lockMode);
        QCOMPARE(made.st_gid, statOf(database).st_gid);
        QCOMPARE(made.st_uid, ::geteuid());
        // Made once, under its name: nothing else beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".site.qdb.import-lock"), QStringLiteral("site.qdb")}));

        if (!isRoot())
            QSKIP("another user takes the lock only where the test runs as root");
        QCOMPARE(takenByAnotherUser(folder, QFileInfo(lock).fileName()),
                 otherTakes ? QStringLiteral("taken") : QString::fromLocal8Bit(std::strerror(EACCES)));
        // The lock is still the one file, and it is the others' while held.
        ImportLock holder;
        QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        if (otherTakes)
            QCOMPARE(takenByAnotherUser(folder, QFileInfo(lock).fileName()), QStringLiteral("stopped"));
    }

    // A lock file an earlier version left at 0600 (the umask's mode) shuts
    // the others out until its owner takes it: then it is widened to the
    // database's read bits and group, and another user takes it. The owner
    // never narrows it.
    void narrowLockFileWidenedByItsOwner()
    {
        const QString database = databaseForOthers();
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QByteArray databaseName = QFile::encodeName(database);
        QVERIFY(::chmod(databaseName.constData(), 0660) == 0);
        if (isRoot())
            QVERIFY(::chown(databaseName.constData(), uid_t(-1), kOtherGroup) == 0);
        const QString lock = ImportLock::lockFilePath(database);
        const QByteArray lockName = QFile::encodeName(lock);
        {
            StrictUmask strict;
            QVERIFY(touch(lock));
        }
        QCOMPARE(int(statOf(lock).st_mode & 07777), 0600);
        if (isRoot())
            QCOMPARE(takenByAnotherUser(folder, QFileInfo(lock).fileName()),
                     QString::fromLocal8Bit(std::strerror(EACCES)));

        {
            StrictUmask strict;
            ImportLock holder;
            QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        }
        QCOMPARE(int(statOf(lock).st_mode & 07777), 0640);
        QCOMPARE(statOf(lock).st_gid, statOf(database).st_gid);
        if (isRoot())
            QCOMPARE(takenByAnotherUser(folder, QFileInfo(lock).fileName()), QStringLiteral("taken"));

        // Wider than the database's bits already: left so.
        QVERIFY(::chmod(lockName.constData(), 0666) == 0);
        ImportLock holder;
        QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        QCOMPARE(int(statOf(lock).st_mode & 07777), 0666);
        if (!isRoot())
            QSKIP("another user takes the lock only where the test runs as root");
    }

    // Many copies make the missing lock file at once: each takes it in turn,
    // none fails, and one file is made, with the database's access; where
    // it is made under temporary names, none of them is left.
    void creatorsAtOnce_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::newRow("unnamed files") << int(Everything);
        QTest::newRow("no O_TMPFILE") << int(NoUnnamedFiles);
        QTest::newRow("no links") << int(NoLinks);
    }
    void creatorsAtOnce()
    {
        QFETCH(int, fileSystem);
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        QVERIFY(::chmod(QFile::encodeName(database).constData(), 0644) == 0);
        StrictUmask strict;
        StandIn standIn{FileSystem(fileSystem)};
        constexpr int kCreators = 8;
        QSemaphore ready;
        QSemaphore go;
        QAtomicInt taken(0);
        std::vector<std::thread> creators;
        for (int i = 0; i < kCreators; ++i)
            creators.emplace_back([&]() {
                ImportLock lock;
                ready.release();
                go.acquire();
                if (lock.take(database, nullptr, {}) == ImportLock::Result::Taken)
                    taken.fetchAndAddOrdered(1);
            });
        ready.acquire(kCreators);
        go.release(kCreators);
        for (std::thread &creator : creators)
            creator.join();
        QCOMPARE(taken.loadAcquire(), kCreators);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".site.qdb.import-lock"), QStringLiteral("site.qdb")}));
        QCOMPARE(int(statOf(ImportLock::lockFilePath(database)).st_mode & 07777), 0644);
    }

    // A copy killed at each step of making the lock file where the file
    // system refuses O_TMPFILE (and where it makes no links) leaves nothing
    // under the name, or the lock file with its whole access, which another
    // user takes; at most its temporary beside it. The next take, by another
    // process, keeps a lock file that is there, removes the temporary and
    // holds the lock.
    void makerKilledAtEachStep_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("nameLeft");
        QTest::addColumn<bool>("temporaryLeft");
        const struct
        {
            const char *name;
            Step step;
        } steps[] = {{"temporary made", Step::TemporaryMade},
                     {"group given", Step::GroupGiven},
                     {"mode given", Step::ModeGiven},
                     {"linked", Step::Linked},
                     {"temporary removed", Step::TemporaryRemoved}};
        for (const FileSystem fs : {NoUnnamedFiles, NoLinks})
            for (const auto &at : steps) {
                if (fs == NoLinks && at.step == Step::Linked)
                    continue; // never reached
                const bool linked = fs != NoLinks && at.step >= Step::Linked;
                QTest::addRow("killed: %s%s", at.name, labelOf(fs))
                    << int(fs) << int(at.step) << linked << (at.step < Step::TemporaryRemoved);
            }
    }
    void makerKilledAtEachStep()
    {
        QFETCH(int, fileSystem);
        QFETCH(int, step);
        QFETCH(bool, nameLeft);
        QFETCH(bool, temporaryLeft);
        const QString database = databaseForOthers();
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QByteArray databaseName = QFile::encodeName(database);
        QVERIFY(::chmod(databaseName.constData(), 0640) == 0);
        if (isRoot())
            QVERIFY(::chown(databaseName.constData(), uid_t(-1), kOtherGroup) == 0);
        const gid_t group = statOf(database).st_gid;
        const QString lock = ImportLock::lockFilePath(database);
        const QString lockName = QFileInfo(lock).fileName();

        {
            Child maker;
            QVERIFY(maker.startMaker(database, FileSystem(fileSystem), Step(step), SIGKILL));
            const int status = maker.wait();
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
        }
        // Nobody finds it narrower.
        QCOMPARE(QFileInfo::exists(lock), nameLeft);
        if (nameLeft) {
            QCOMPARE(int(statOf(lock).st_mode & 07777), 0640);
            QCOMPARE(statOf(lock).st_gid, group);
            if (isRoot())
                QCOMPARE(takenByAnotherUser(folder, lockName), QStringLiteral("taken"));
        }
        const QStringList left = temporariesIn(folder);
        QCOMPARE(left.size(), temporaryLeft ? 1 : 0);
        const ino_t inode = inodeOf(lock);

        {
            StrictUmask strict;
            StandIn standIn{FileSystem(fileSystem)};
            ImportLock next;
            QCOMPARE(next.take(database, nullptr, {}), ImportLock::Result::Taken);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{lockName, QStringLiteral("site.qdb")}));
        if (nameLeft)
            QCOMPARE(inodeOf(lock), inode);
        QCOMPARE(int(statOf(lock).st_mode & 07777), 0640);
        QCOMPARE(statOf(lock).st_gid, group);
        if (isRoot())
            QCOMPARE(takenByAnotherUser(folder, lockName), QStringLiteral("taken"));
    }

    // A copy held alive at a step of making the lock file: another copy's
    // take leaves its temporary alone (and every name not of the pattern),
    // removes one an ended copy left, and either makes the lock file itself
    // (the live copy's link then finds it there and keeps it) or, once the
    // live copy's file is under the name, waits for it. The live copy goes
    // on to hold the lock, leaving no temporary.
    void liveMakersTemporaryLeftAlone_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::addColumn<int>("step");
        QTest::newRow("temporary made") << int(NoUnnamedFiles) << int(Step::TemporaryMade);
        QTest::newRow("mode given") << int(NoUnnamedFiles) << int(Step::ModeGiven);
        QTest::newRow("linked") << int(NoUnnamedFiles) << int(Step::Linked);
        QTest::newRow("mode given, no links") << int(NoLinks) << int(Step::ModeGiven);
    }
    void liveMakersTemporaryLeftAlone()
    {
        QFETCH(int, fileSystem);
        QFETCH(int, step);
        const QString database = databaseForOthers();
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QString lock = ImportLock::lockFilePath(database);
        const QString lockName = QFileInfo(lock).fileName();
        QStringList strangers{QStringLiteral(".site.qdb.import-lock.abc.new"),
                              QStringLiteral(".site.qdb.import-lock.ABCDEF.new"),
                              QStringLiteral(".site.qdb.import-lock.abcdef.new.keep"),
                              QStringLiteral(".site.qdb.import-lock.abcdef.part"),
                              QStringLiteral("site.qdb.import-lock.abcdef.new"),
                              QStringLiteral(".other.qdb.import-lock.abcdef.new")};
        for (const QString &stranger : qAsConst(strangers))
            QVERIFY(touch(QDir(folder).filePath(stranger)));
        const QString ended = QStringLiteral(".site.qdb.import-lock.0a1b2c.new");
        QVERIFY(touch(QDir(folder).filePath(ended)));

        Child maker;
        QVERIFY(maker.startMaker(database, FileSystem(fileSystem), Step(step), SIGSTOP));
        QVERIFY(WIFSTOPPED(maker.wait()));
        QStringList live = temporariesIn(folder);
        live.removeOne(ended);
        QCOMPARE(live.size(), 1);
        const bool linked = Step(step) == Step::Linked;
        QCOMPARE(QFileInfo::exists(lock), linked);

        ino_t inode = inodeOf(lock);
        {
            StrictUmask strict;
            StandIn standIn{FileSystem(fileSystem)};
            ImportLock other;
            int told = 0;
            QAtomicInteger<char> cancel(linked ? 1 : 0);
            QCOMPARE(other.take(database, &cancel, [&told]() { ++told; }),
                     linked ? ImportLock::Result::Cancelled : ImportLock::Result::Taken);
            QCOMPARE(told, linked ? 1 : 0);
            QCOMPARE(temporariesIn(folder), live);
            if (!linked)
                inode = inodeOf(lock);
        }
        maker.resume();
        const int status = maker.wait();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));

        QStringList expected = strangers;
        expected << lockName << QStringLiteral("site.qdb");
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        // The file that was first under the name.
        QCOMPARE(inodeOf(lock), inode);
        QCOMPARE(int(statOf(lock).st_mode & 07777), int(statOf(database).st_mode & 0444) | 0200);
    }
};

QUORLOG_TEST_MAIN(TestImportLock)
#include "tst_importlock.moc"
