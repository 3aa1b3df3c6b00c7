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
// Where locks are kept as an NFS client keeps them (whole-file fcntl locks:
// the process's, and an exclusive one only on a file open for writing;
// stood in for through the seam too), the lock file is opened for writing,
// a second holder in the process still waits, and nothing the process does
// to a file it holds (held(), a sweep of leftovers, a removal) drops its
// lock. Where links are refused, another user refused in the moment a maker
// has made the file but not yet widened it tries again.
#include "support/TestMain.h"

#include "common/StagedFiles.h"
#include "common/WriterLock.h"
#include "database/ImportLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <poll.h>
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
// A third user, of the other user's group.
constexpr uid_t kThirdUser = 65533;

bool isRoot()
{
    return ::geteuid() == 0;
}

// How long the test waits for its own threads and child processes: far
// longer than a loaded machine or a sanitizer build needs, far shorter than
// ctest's limit, so that a fault which would hang a wait fails it instead.
constexpr int kHangMs = 20000;

// Reads size bytes from fd once they have come, waiting up to kHangMs:
// false where they did not come in time, or came short (the writer gone).
bool readInTime(int fd, void *into, size_t size)
{
    pollfd ready{fd, POLLIN, 0};
    int polled;
    do
        polled = ::poll(&ready, 1, kHangMs);
    while (polled < 0 && errno == EINTR);
    return polled == 1 && ::read(fd, into, size) == ssize_t(size);
}

// Reaps a child that has answered (it ends right after); one that has not,
// in time, is killed first.
void reap(pid_t child, bool answered)
{
    if (!answered)
        ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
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
    const bool answered = child > 0 && readInTime(pipeEnds[0], &answer, sizeof answer);
    ::close(pipeEnds[0]);
    if (child > 0)
        reap(child, answered);
    if (!answered)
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

// What a child process reports when it could not run its work.
constexpr int kNoChild = -1000;
constexpr int kStopped = -2;

// Runs work in a child process in folder (gone to before it drops root), as
// the user uid with gid as its only group where uid is not uid_t(-1):
// what work returned, or kNoChild. meanwhile runs here while the child runs.
int inChild(const QString &folder, uid_t uid, gid_t gid, const std::function<int()> &work,
            const std::function<void()> &meanwhile = {})
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return kNoChild;
    const QByteArray where = QFile::encodeName(folder);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        int answer = kNoChild;
        if (::chdir(where.constData()) == 0
            && (uid == uid_t(-1)
                || (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0)))
            answer = work();
        const ssize_t written = ::write(pipeEnds[1], &answer, sizeof answer);
        ::_exit(written == ssize_t(sizeof answer) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    if (child > 0 && meanwhile)
        meanwhile();
    int answer = kNoChild;
    const bool answered = child > 0 && readInTime(pipeEnds[0], &answer, sizeof answer);
    ::close(pipeEnds[0]);
    if (child > 0)
        reap(child, answered);
    return answered ? answer : kNoChild;
}

// A take's outcome as a child reports it: 0 taken, kStopped, or the errno.
int outcomeOf(WriterLock::StayingLock &lock, WriterLock::StayingLock::Result result)
{
    switch (result) {
    case WriterLock::StayingLock::Taken:
        return 0;
    case WriterLock::StayingLock::Stopped:
        return kStopped;
    case WriterLock::StayingLock::Failed:
        break;
    }
    return lock.error();
}

QString said(int outcome)
{
    switch (outcome) {
    case 0:
        return QStringLiteral("taken");
    case kStopped:
        return QStringLiteral("stopped");
    case kNoChild:
        return QStringLiteral("no child");
    }
    return QString::fromLocal8Bit(std::strerror(outcome));
}

// Another copy of the program, of this user, takes the lock file under the
// name (relative to folder), stopping at once when another holds it.
QString takenByAnotherCopy(const QString &folder, const QString &lockName)
{
    return said(inChild(folder, uid_t(-1), gid_t(-1), [&]() {
        WriterLock::StayingLock lock;
        return outcomeOf(lock, lock.take(lockName, {}, []() { return true; }));
    }));
}

using Step = WriterLock::StayingLock::Step;

// What the file system makes: a file without a name (as a local disk does),
// only files with a name (FUSE, CIFS, NFS), or not even a second name; or
// only files with a name, and locks as an NFS client keeps them.
enum FileSystem { Everything, NoUnnamedFiles, NoLinks, NfsLike };

const char *labelOf(FileSystem fileSystem)
{
    switch (fileSystem) {
    case Everything:
        return "";
    case NoUnnamedFiles:
        return ", no O_TMPFILE";
    case NoLinks:
        return ", no links";
    case NfsLike:
        return ", NFS-like";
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
        seam.processLocks = fileSystem == NfsLike;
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
    case NfsLike:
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

    // Waits until it stops or ends: its status, as waitpid() gives it; -1
    // where it did neither within kHangMs (it is killed with this object).
    int wait()
    {
        QDeadlineTimer deadline(kHangMs);
        for (;;) {
            int status = 0;
            const pid_t waited = ::waitpid(m_pid, &status, WUNTRACED | WNOHANG);
            if (waited == m_pid) {
                if (!WIFSTOPPED(status))
                    m_pid = -1; // reaped
                return status;
            }
            if ((waited < 0 && errno != EINTR) || deadline.hasExpired())
                return -1;
            QThread::msleep(5);
        }
    }
    void resume() { ::kill(m_pid, SIGCONT); }

private:
    pid_t m_pid = -1;
};

// A process that holds something while this one looks at it: it runs
// hold, tells whether it holds, and ends when let go (or when the test ends).
class HolderElsewhere
{
public:
    HolderElsewhere() = default;
    ~HolderElsewhere()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : {m_ready, m_letGo})
            if (fd >= 0)
                ::close(fd);
    }
    HolderElsewhere(const HolderElsewhere &) = delete;
    HolderElsewhere &operator=(const HolderElsewhere &) = delete;

    bool start(const std::function<bool()> &hold)
    {
        int ready[2];
        int letGo[2];
        if (::pipe(ready) != 0)
            return false;
        if (::pipe(letGo) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return false;
        }
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(letGo[1]);
            const char holds = hold() ? 1 : 0;
            if (::write(ready[1], &holds, 1) != 1)
                ::_exit(1);
            char go = 0;
            const ssize_t got = ::read(letGo[0], &go, 1); // or its end
            ::_exit(got >= 0 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(letGo[0]);
        m_ready = ready[0];
        m_letGo = letGo[1];
        char holds = 0;
        return m_pid > 0 && readInTime(m_ready, &holds, 1) && holds == 1;
    }

    void letGo()
    {
        if (m_letGo >= 0)
            ::close(m_letGo);
        m_letGo = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1;
    int m_letGo = -1;
};

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

    // The same, of the given mode, and of another user's group where
    // sharedGroup (root only).
    QString databaseForOthers(int mode, bool sharedGroup)
    {
        const QString database = databaseForOthers();
        const QByteArray name = QFile::encodeName(database);
        if (database.isEmpty() || (sharedGroup && ::chown(name.constData(), uid_t(-1), kOtherGroup) != 0))
            return QString();
        return ::chmod(name.constData(), mode_t(mode)) == 0 ? database : QString();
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
    // Another copy finds it held all along. The same where locks are the
    // process's (the second holder is one of the same process).
    void secondHolderWaits_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::newRow("a local disk") << int(Everything);
        QTest::newRow("NFS-like") << int(NfsLike);
    }
    void secondHolderWaits()
    {
        QFETCH(int, fileSystem);
        StandIn standIn{FileSystem(fileSystem)};
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        const QString lockName = QFileInfo(ImportLock::lockFilePath(database)).fileName();
        ImportLock first;
        QCOMPARE(first.take(database, nullptr, {}), ImportLock::Result::Taken);

        for (const bool cancel : {true, false}) {
            QAtomicInteger<char> flag(0);
            QSemaphore toldOrEnded;
            QSemaphore ended;
            QAtomicInt told(0);
            ImportLock second;
            ImportLock::Result result = ImportLock::Result::Failed;
            std::thread other([&]() {
                result = second.take(database, &flag, [&]() {
                    told.fetchAndAddOrdered(1);
                    toldOrEnded.release();
                });
                toldOrEnded.release();
                ended.release();
            });
            // However the test leaves, the take is ended (by the cancel, or
            // else by the first holder letting go) and its thread joined.
            struct JoinedAtExit
            {
                std::thread &thread;
                QAtomicInteger<char> &flag;
                ImportLock &first;
                ~JoinedAtExit()
                {
                    if (!thread.joinable())
                        return;
                    flag.storeRelease(1);
                    first.release();
                    thread.join();
                }
            } joinedAtExit{other, flag, first};
            // A take granted at once ends untold.
            QVERIFY2(toldOrEnded.tryAcquire(1, kHangMs), "the second take neither waited nor ended");
            QCOMPARE(told.loadAcquire(), 1);
            if (cancel)
                flag.storeRelease(1);
            else
                first.release();
            QVERIFY2(ended.tryAcquire(1, kHangMs), "the second take waited on");
            other.join();
            QCOMPARE(told.loadAcquire(), 1);
            QCOMPARE(takenByAnotherCopy(folder, lockName), QStringLiteral("stopped"));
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

    // Made under umask 077: open to everyone who can use the database (its
    // read and write bits, and the owner may write), in the database's group;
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
            QTest::addRow("0660 shared by a group%s", label) << 0660 << true << 0660 << true << int(fs);
            QTest::addRow("0640 shared by a group%s", label) << 0640 << true << 0640 << true << int(fs);
            QTest::addRow("0664%s", label) << 0664 << false << 0664 << true << int(fs);
            QTest::addRow("0440, read only%s", label) << 0440 << true << 0640 << true << int(fs);
            QTest::addRow("0660 of the owner's group%s", label) << 0660 << false << 0660 << false << int(fs);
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
        const QString database = databaseForOthers(databaseMode, sharedGroup);
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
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
    // database's read and write bits and group, and another user takes it.
    // The owner never narrows it.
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
        QCOMPARE(int(statOf(lock).st_mode & 07777), 0660);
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
        QTest::newRow("NFS-like") << int(NfsLike);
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
        QAtomicInt holding(0);
        QAtomicInt together(0); // holders that found another holding
        // Set only where a take would wait for ever: it ends the wait.
        QAtomicInteger<char> stop(0);
        QSemaphore ended;
        std::vector<std::thread> creators;
        for (int i = 0; i < kCreators; ++i)
            creators.emplace_back([&]() {
                {
                    ImportLock lock;
                    ready.release();
                    go.acquire();
                    if (lock.take(database, &stop, {}) == ImportLock::Result::Taken) {
                        taken.fetchAndAddOrdered(1);
                        if (holding.fetchAndAddOrdered(1) != 0)
                            together.fetchAndAddOrdered(1);
                        std::this_thread::yield();
                        holding.fetchAndAddOrdered(-1);
                    }
                }
                ended.release();
            });
        ready.acquire(kCreators);
        go.release(kCreators);
        const bool allEnded = ended.tryAcquire(kCreators, kHangMs);
        if (!allEnded)
            stop.storeRelease(1);
        for (std::thread &creator : creators)
            creator.join();
        QVERIFY2(allEnded, "a take waited on");
        QCOMPARE(taken.loadAcquire(), kCreators);
        QCOMPARE(together.loadAcquire(), 0);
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

    // A temporary of a lock file whose name is too long to carry whole, as
    // an ended copy of an earlier run named it (cut, then "~" and the start
    // of the whole name's SHA-1, within 255 bytes): the next take removes
    // it.
    void longNamedLeftover()
    {
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QString(236, QLatin1Char('s')) + QStringLiteral(".qdb"));
        QVERIFY(touch(database));
        const QString lockName = QFileInfo(ImportLock::lockFilePath(database)).fileName();
        QCOMPARE(QFile::encodeName(lockName).size(), 253);
        const QString hash = QStringLiteral("~")
                             + QCryptographicHash::hash(lockName.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        const QString leftover = lockName.left(255 - 11 - 9) + hash + QStringLiteral(".0a1b2c.new");
        QCOMPARE(QFile::encodeName(leftover).size(), 255);
        QVERIFY(touch(QDir(folder).filePath(leftover)));
        ImportLock holder;
        QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{lockName, QFileInfo(database).fileName()}));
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

    // Where locks are kept as an NFS client keeps them, the copy that may
    // write the lock file opens it for writing and takes it (a file opened
    // for reading only could not be locked there). Another user takes it
    // where the database's mode lets them write it, and is refused where
    // they may only read it, as such a client refuses them.
    void lockFileOpenedForWriting_data()
    {
        QTest::addColumn<int>("databaseMode");
        QTest::addColumn<bool>("sharedGroup"); // the database in the other user's group
        QTest::addColumn<QString>("other");
        const QString refused = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("0660 shared by a group") << 0660 << true << "taken";
        QTest::newRow("0640 shared by a group") << 0640 << true << refused;
        QTest::newRow("0664") << 0664 << false << refused;
        QTest::newRow("0666") << 0666 << false << "taken";
    }
    void lockFileOpenedForWriting()
    {
        QFETCH(int, databaseMode);
        QFETCH(bool, sharedGroup);
        QFETCH(QString, other);
        if (sharedGroup && !isRoot())
            QSKIP("giving the database another user's group needs root");
        const QString database = databaseForOthers(databaseMode, sharedGroup);
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QString lockName = QFileInfo(ImportLock::lockFilePath(database)).fileName();
        StandIn standIn{NfsLike};
        for (int take = 0; take < 2; ++take) { // made, then there
            StrictUmask strict;
            ImportLock holder;
            QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
            QCOMPARE(takenByAnotherCopy(folder, lockName), QStringLiteral("stopped"));
        }
        if (!isRoot())
            QSKIP("another user takes the lock only where the test runs as root");
        QCOMPARE(takenByAnotherUser(folder, lockName), other);
    }

    // A live holder keeps its lock whatever is done to its file meanwhile: a
    // look whether it is held, a try to remove it as a leftover, another
    // holder's take or writer's sweep of leftovers; done in the holder's own
    // process (which opens no second descriptor of a file it holds: where
    // locks are the process's, closing it would drop the lock) and in
    // another. Another copy finds it held throughout; once its holder lets
    // go, a leftover goes and the lock file is taken.
    void liveHolderKeepsItsLock_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("elsewhere"); // the holder is another process
        for (const FileSystem fs : {Everything, NfsLike})
            for (const char *holder : {"lock file", "temporary of the lock file", "export's temporary"})
                for (const bool elsewhere : {false, true})
                    QTest::addRow("%s, %s%s", holder, elsewhere ? "another process" : "this process", labelOf(fs))
                        << int(fs) << QString::fromLatin1(holder) << elsewhere;
    }
    void liveHolderKeepsItsLock()
    {
        QFETCH(int, fileSystem);
        QFETCH(QString, holder);
        QFETCH(bool, elsewhere);
        StandIn standIn{FileSystem(fileSystem)};
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        const QString lock = ImportLock::lockFilePath(database);
        const QString lockName = QFileInfo(lock).fileName();
        const QString exported = QDir(folder).filePath(QStringLiteral("export.csv"));
        const bool lockFile = holder == QLatin1String("lock file");
        const bool temporary = holder == QLatin1String("temporary of the lock file");

        ImportLock lockHolder;
        int temporaryHolder = -1;
        StagedFiles staged;
        QFile out;
        const auto hold = [&]() {
            if (lockFile)
                return lockHolder.take(database, nullptr, {}) == ImportLock::Result::Taken;
            if (temporary) {
                temporaryHolder = WriterLock::create(QDir(folder).filePath(lockName + QStringLiteral(".held01.new")));
                return temporaryHolder >= 0;
            }
            if (!staged.open(out, exported) || !StagedFiles::writeAll(out, QByteArray("kept")) || !out.flush())
                return false;
            out.close(); // the lock stays
            return true;
        };
        HolderElsewhere other;
        if (elsewhere)
            QVERIFY(other.start(hold));
        else
            QVERIFY(hold());
        QString held = lock;
        if (temporary) {
            held = QDir(folder).filePath(lockName + QStringLiteral(".held01.new"));
        } else if (!lockFile) {
            const QStringList parts =
                QDir(folder).entryList({QStringLiteral(".export.csv.*.part")}, QDir::Files | QDir::Hidden);
            QCOMPARE(parts.size(), 1);
            held = QDir(folder).filePath(parts.constFirst());
        }

        QVERIFY(WriterLock::held(held));
        QVERIFY(!WriterLock::removeIfAbandoned(held));
        if (lockFile || temporary) {
            // Another holder's take: it sweeps the lock file's leftovers
            // first, then waits for the lock file (a cancel ends that) or,
            // while nobody holds it, makes and takes it.
            ImportLock second;
            QAtomicInteger<char> cancel(1);
            QCOMPARE(second.take(database, &cancel, {}),
                     lockFile ? ImportLock::Result::Cancelled : ImportLock::Result::Taken);
        } else {
            StagedFiles second;
            QFile next;
            QVERIFY(second.open(next, exported));
            next.close();
            second.discard();
        }
        QVERIFY(QFileInfo::exists(held));
        QVERIFY(WriterLock::held(held));
        if (!elsewhere) {
            const int seen = inChild(folder, uid_t(-1), gid_t(-1), [&]() {
                int found = 0;
                if (WriterLock::held(held))
                    found |= 1;
                if (!WriterLock::removeIfAbandoned(held))
                    found |= 2;
                WriterLock::StayingLock copy;
                if (!lockFile || copy.take(lockName, {}, []() { return true; }) == WriterLock::StayingLock::Stopped)
                    found |= 4;
                return found;
            });
            QCOMPARE(seen, 7);
        }

        if (elsewhere) {
            other.letGo();
        } else if (lockFile) {
            lockHolder.release();
        } else if (temporary) {
            WriterLock::release(temporaryHolder);
        } else {
            // The writer's file, whole.
            QVERIFY(staged.commit());
            QCOMPARE(contentOf(exported), QByteArray("kept"));
            QVERIFY(!QFileInfo::exists(held));
            return;
        }
        QVERIFY(!WriterLock::held(held));
        if (lockFile) {
            ImportLock next;
            QCOMPARE(next.take(database, nullptr, {}), ImportLock::Result::Taken);
        } else {
            QVERIFY(WriterLock::removeIfAbandoned(held));
            QVERIFY(!QFileInfo::exists(held));
        }
    }

    // Where links are refused, a maker makes the lock file under its name
    // with the umask's mode and widens it right after: another user refused
    // in that moment (EACCES; where locks are NFS's, a file it may only read
    // cannot be locked) asks stop() and tries again, and takes it once it is
    // widened. A refusal that lasts is told, after a second or two.
    void refusedWhileMadeTriesAgain_data()
    {
        QTest::addColumn<int>("fileSystem");
        QTest::addColumn<int>("narrow"); // the mode the maker made it with
        QTest::addColumn<bool>("widened");
        QTest::addColumn<QString>("outcome");
        const QString refused = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("0600, no links") << int(NoLinks) << 0600 << true << "taken";
        QTest::newRow("0600, NFS-like") << int(NfsLike) << 0600 << true << "taken";
        QTest::newRow("0640, readable only, NFS-like") << int(NfsLike) << 0640 << true << "taken";
        QTest::newRow("0600 for good, no links") << int(NoLinks) << 0600 << false << refused;
        QTest::newRow("0640 for good, NFS-like") << int(NfsLike) << 0640 << false << refused;
    }
    void refusedWhileMadeTriesAgain()
    {
        QFETCH(int, fileSystem);
        QFETCH(int, narrow);
        QFETCH(bool, widened);
        QFETCH(QString, outcome);
        if (!isRoot())
            QSKIP("the maker and the refused copy are two users only where the test runs as root");
        const QString database = databaseForOthers();
        QVERIFY(!database.isEmpty());
        const QString folder = QFileInfo(database).path();
        const QString lock = ImportLock::lockFilePath(database);
        const QByteArray lockPath = QFile::encodeName(lock);
        // As the third user's copy made it, before it widened it.
        QVERIFY(touch(lock));
        QVERIFY(::chown(lockPath.constData(), kThirdUser, kOtherGroup) == 0);
        QVERIFY(::chmod(lockPath.constData(), mode_t(narrow)) == 0);
        StandIn standIn{FileSystem(fileSystem)};
        int asked[2];
        int answered[2];
        QVERIFY(::pipe(asked) == 0);
        QVERIFY(::pipe(answered) == 0);
        const QString lockName = QFileInfo(lock).fileName();
        const int taken = inChild(
            folder, kOtherUser, kOtherGroup,
            [&]() {
                ::close(asked[0]);
                ::close(answered[1]);
                int asks = 0;
                WriterLock::StayingLock copy;
                WriterLock::StayingLock::Access access;
                access.mode = 0660;
                access.group = kOtherGroup;
                // The first ask waits until the maker has gone on.
                const auto stop = [&]() {
                    char c = 0;
                    if (asks++ == 0 && (::write(asked[1], "?", 1) != 1 || ::read(answered[0], &c, 1) != 1))
                        return true;
                    return false;
                };
                return outcomeOf(copy, copy.take(lockName, access, stop));
            },
            [&]() {
                ::close(asked[1]);
                ::close(answered[0]);
                char c = 0;
                if (readInTime(asked[0], &c, 1)) {
                    if (widened)
                        ::chmod(lockPath.constData(), 0660);
                    QVERIFY(::write(answered[1], "!", 1) == 1);
                }
                ::close(asked[0]);
                ::close(answered[1]);
            });
        QCOMPARE(said(taken), outcome);
    }

    // Where links are refused, eight copies of two users make the missing
    // lock file at once under umask 077, in a folder both may write (with
    // its sticky bit, as a shared folder has it, or without): none is
    // refused, each takes the lock in turn, and one file is left, open to
    // both users, without temporaries.
    void makersOfTwoUsersWithoutLinks_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("sticky folder") << 01777;
        QTest::newRow("plain folder") << 0777;
    }
    void makersOfTwoUsersWithoutLinks()
    {
        QFETCH(int, folderMode);
        if (!isRoot())
            QSKIP("the makers are two users only where the test runs as root");
        constexpr int kRounds = 12;
        constexpr int kMakers = 8;
        for (int round = 0; round < kRounds; ++round) {
            const QString folder = freshFolder();
            QVERIFY(!folder.isEmpty());
            const QByteArray where = QFile::encodeName(folder);
            QVERIFY(::chmod(where.constData(), mode_t(folderMode)) == 0);
            int gate[2];
            int answers[2];
            QVERIFY(::pipe(gate) == 0);
            QVERIFY(::pipe(answers) == 0);
            std::vector<pid_t> makers;
            std::fflush(nullptr);
            for (int i = 0; i < kMakers; ++i) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::close(gate[1]);
                    ::close(answers[0]);
                    int answer = kNoChild;
                    char go = 0;
                    if (::chdir(where.constData()) == 0 && ::setgroups(0, nullptr) == 0
                        && ::setgid(kOtherGroup) == 0 && ::setuid(i % 2 ? kOtherUser : kThirdUser) == 0
                        && ::read(gate[0], &go, 1) == 0) {
                        ::umask(077);
                        StandIn standIn{NoLinks};
                        WriterLock::StayingLock lock;
                        WriterLock::StayingLock::Access access;
                        access.mode = 0660;
                        access.group = kOtherGroup;
                        answer = outcomeOf(lock, lock.take(QStringLiteral(".site.qdb.import-lock"), access, {}));
                    }
                    const ssize_t written = ::write(answers[1], &answer, sizeof answer);
                    ::_exit(written == ssize_t(sizeof answer) ? 0 : 1);
                }
                if (pid > 0)
                    makers.push_back(pid);
            }
            ::close(gate[0]);
            ::close(answers[1]);
            ::close(gate[1]); // all at once
            QStringList outcomes;
            int answer = 0;
            while (readInTime(answers[0], &answer, sizeof answer))
                outcomes << said(answer);
            ::close(answers[0]);
            for (const pid_t pid : makers)
                reap(pid, outcomes.size() == kMakers);
            QStringList allTaken;
            for (int i = 0; i < kMakers; ++i)
                allTaken << QStringLiteral("taken");
            QCOMPARE(outcomes, allTaken);
            const QString lock = QDir(folder).filePath(QStringLiteral(".site.qdb.import-lock"));
            QCOMPARE(int(statOf(lock).st_mode & 07777), 0660);
            QCOMPARE(statOf(lock).st_gid, kOtherGroup);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(lock).fileName()});
        }
    }
};

QUORLOG_TEST_MAIN(TestImportLock)
#include "tst_importlock.moc"
