// The import lock of an application database: a file beside the database
// (beside the file a link names), named to fit any valid database name, that
// stays; a second holder waits (told once) until the first lets go, and a
// cancel ends the wait; a name that is no plain file is refused and said.
// Holders here are open files of one process, which exclude each other as
// two processes do (the processes themselves: tests/app/tst_importcopies).
// The lock file can be taken by everyone who can read the database, whatever
// the umask of the copy that made it: another user is a forked child that
// drops to uid and gid 65534 (where the test runs as root).
#include "support/TestMain.h"

#include "common/WriterLock.h"
#include "database/ImportLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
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
    void lockFileBesideTheDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("a plain name") << "site.qdb" << false;
        QTest::newRow("through a link") << "site.qdb" << true;
        QTest::newRow("250 bytes") << (QString(246, QLatin1Char('s')) + QStringLiteral(".qdb")) << false;
        // Two bytes a character: the name is cut between characters.
        QTest::newRow("250 bytes of Polish letters")
            << (QString(123, QChar(0x0105)) + QStringLiteral(".qdb")) << false;
        QTest::newRow("a letter beyond the first plane")
            << (QString::fromUcs4(U"\U0001F600").repeated(61) + QStringLiteral(".qdb")) << false;
    }
    void lockFileBesideTheDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, throughLink);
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
        QCOMPARE(holder.take(opened, nullptr, {}), ImportLock::Result::Taken);
        QVERIFY(holder.isHeld());
        QVERIFY(QFileInfo(lock).isFile());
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
    void lockFileAccess_data()
    {
        QTest::addColumn<int>("databaseMode");
        QTest::addColumn<bool>("sharedGroup"); // the database in the other user's group
        QTest::addColumn<int>("lockMode");
        QTest::addColumn<bool>("otherTakes");
        QTest::newRow("0644") << 0644 << false << 0644 << true;
        QTest::newRow("0660 shared by a group") << 0660 << true << 0640 << true;
        QTest::newRow("0640 shared by a group") << 0640 << true << 0640 << true;
        QTest::newRow("0664") << 0664 << false << 0644 << true;
        QTest::newRow("0440, read only") << 0440 << true << 0640 << true;
        QTest::newRow("0660 of the owner's group") << 0660 << false << 0640 << false;
        QTest::newRow("0600") << 0600 << false << 0600 << false;
    }
    void lockFileAccess()
    {
        QFETCH(int, databaseMode);
        QFETCH(bool, sharedGroup);
        QFETCH(int, lockMode);
        QFETCH(bool, otherTakes);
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
        {
            StrictUmask strict;
            ImportLock holder;
            QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Taken);
        }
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
    // none fails, and one file is made, with the database's access.
    void creatorsAtOnce()
    {
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        QVERIFY(::chmod(QFile::encodeName(database).constData(), 0644) == 0);
        StrictUmask strict;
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
};

QUORLOG_TEST_MAIN(TestImportLock)
#include "tst_importlock.moc"
