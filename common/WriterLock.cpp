#include "common/WriterLock.h"

#include "common/Trace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(int fd, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

int lockOrRetry(int fd, int how)
{
    int rc;
    do
        rc = ::flock(fd, how);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// The group first: a change of owner may clear mode bits.
void giveAccess(int fd, const WriterLock::StayingLock::Access &access, mode_t mode)
{
    struct stat st {};
    // Refused to one not a member of the group: the file keeps the process's.
    if (access.group != gid_t(-1) && ::fstat(fd, &st) == 0 && st.st_gid != access.group
        && ::fchown(fd, uid_t(-1), access.group) != 0)
        TRACE() << "The lock file keeps its group:" << std::strerror(errno);
    if (::fchmod(fd, mode) != 0)
        TRACE() << "The lock file keeps its mode:" << std::strerror(errno);
}

// Makes the lock file under path with its access: 0 when made, EEXIST when
// another was first, another errno when it cannot be made. Where the file
// system allows, the file is made without a name, given its access, and
// then linked under the name, so nobody ever sees it narrower; elsewhere it
// is made under its name and given its access right after.
int makeLockFile(const QByteArray &path, const QByteArray &folder, const WriterLock::StayingLock::Access &access)
{
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        giveAccess(fd, access, access.mode);
        char named[64];
        std::snprintf(named, sizeof named, "/proc/self/fd/%d", fd);
        const int linked = ::linkat(AT_FDCWD, named, AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        ::close(fd);
        if (linked == 0)
            return 0;
        if (error == EEXIST)
            return EEXIST;
        // Without /proc, or a file system that links nothing: made by name.
    }
    fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, access.mode);
    if (fd < 0)
        return errno;
    giveAccess(fd, access, access.mode);
    ::close(fd);
    return 0;
}

} // namespace

namespace WriterLock {

int create(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // Another writer's sweep may have taken the file between its making and
    // the lock (it was unlocked then): it is then no longer under its name.
    if (lockOrRetry(fd, LOCK_EX) != 0 || !sameFile(fd, path)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

bool held(const QString &name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool busy = lockOrRetry(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

bool removeIfAbandoned(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // Held while it goes, so that a writer that makes a file under the same
    // name meanwhile sees it taken (create() checks the name after its lock).
    const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockOrRetry(fd, LOCK_EX | LOCK_NB) == 0
                         && sameFile(fd, path) && ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error; // the sync's, for the caller
    return synced;
}

StayingLock::Result StayingLock::take(const QString &name, const Access &access, const std::function<bool()> &stop,
                                      const std::function<void()> &waiting)
{
    release();
    m_error = 0;
    const QByteArray path = QFile::encodeName(name);
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    bool told = false;
    for (;;) {
        // Read-only is enough to lock, and opens a file another user made.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno == ENOENT ? makeLockFile(path, folder, access) : errno;
            if (error == 0 || error == EEXIST)
                continue; // made, by this or another: opened as any other
            m_error = error;
            return Failed;
        }
        struct stat st {};
        const int statFailed = ::fstat(fd, &st) != 0 ? errno : 0;
        if (statFailed != 0 || !S_ISREG(st.st_mode)) {
            m_error = statFailed != 0 ? statFailed : EINVAL; // not a file one can lock and leave
            ::close(fd);
            return Failed;
        }
        // Left narrower by an earlier version (made with the umask's mode):
        // its owner opens it to the others who may read the database.
        if (st.st_uid == ::geteuid()
            && ((st.st_mode & access.mode) != access.mode || (access.group != gid_t(-1) && st.st_gid != access.group)))
            giveAccess(fd, access, (st.st_mode & 0777) | access.mode);
        // Tried without waiting, so that stop() is asked between two tries: a
        // blocked flock cannot be interrupted.
        while (lockOrRetry(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                m_error = errno;
                ::close(fd);
                return Failed;
            }
            if (!told) {
                told = true;
                if (waiting)
                    waiting();
            }
            if (stop && stop()) {
                ::close(fd);
                return Stopped;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The name given to another file meanwhile (removed by hand and made
        // again): that file is the lock now.
        if (sameFile(fd, path)) {
            m_fd = fd;
            return Taken;
        }
        ::close(fd);
    }
}

void StayingLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString token(int length, const char *alphabet)
{
    const int size = int(std::strlen(alphabet));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]);
    return text;
}

QString fittedStem(const QString &folder, const QString &fileName, int around)
{
    long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0 || limit > 255)
        limit = 255;
    const QByteArray whole = QFile::encodeName(fileName);
    if (whole.size() + around <= limit)
        return fileName;
    const QString hash =
        QLatin1Char('~') + QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex().left(8));
    const int room = int(limit) - around - hash.size();
    QString cut = fileName;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > room) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
    }
    return cut + hash;
}

} // namespace WriterLock
