#include "common/WriterLock.h"

#include "common/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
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

using Access = WriterLock::StayingLock::Access;
using Step = WriterLock::StayingLock::Step;

WriterLock::StayingLock::Seam s_seam;

void reached(Step step)
{
    if (s_seam.step)
        s_seam.step(step);
}

// Refused to one not a member of the group: the file keeps the process's.
// Given before the mode: a change of owner may clear mode bits.
void giveGroup(int fd, const Access &access)
{
    struct stat st {};
    if (access.group != gid_t(-1) && ::fstat(fd, &st) == 0 && st.st_gid != access.group
        && ::fchown(fd, uid_t(-1), access.group) != 0)
        TRACE() << "The lock file keeps its group:" << std::strerror(errno);
}

void giveMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) != 0)
        TRACE() << "The lock file keeps its mode:" << std::strerror(errno);
}

void giveAccess(int fd, const Access &access, mode_t mode)
{
    giveGroup(fd, access);
    giveMode(fd, mode);
}

// Temporary names of a lock file: "<its name>.<token>.new", hidden.
const int TokenLength = 6;
const char TokenAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const QLatin1String TemporaryKind(".new");

// The start of the temporary names of the lock file lockName in folder, up
// to the token.
QString temporaryPrefix(const QString &folder, const QString &lockName)
{
    const QString hidden = lockName.startsWith(QLatin1Char('.')) ? lockName : QLatin1Char('.') + lockName;
    return WriterLock::fittedStem(folder, hidden, 1 + TokenLength + TemporaryKind.size()) + QLatin1Char('.');
}

bool isTemporary(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + TokenLength + TemporaryKind.size() || !name.startsWith(prefix)
        || !name.endsWith(TemporaryKind))
        return false;
    for (const QChar c : name.midRef(prefix.size(), TokenLength))
        if (c.unicode() > 127 || !std::strchr(TokenAlphabet, char(c.unicode())))
            return false;
    return true;
}

// What ended copies left while making the lock file: a temporary name is
// held by its maker until it is gone, so one that nobody holds is a
// leftover (once linked, a second name of the lock file: removing it leaves
// the lock file as it is).
void removeLeftovers(const QString &folder, const QString &prefix)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (isTemporary(name, prefix) && WriterLock::removeIfAbandoned(folder + QLatin1Char('/') + name))
            TRACE() << "Removed a temporary lock file of an ended copy:" << name;
}

// Errors of link(2) that say the file system makes no second name of a file
// at all (FAT, many FUSE and SMB mounts), rather than that this link failed.
bool noLinksHere(int error)
{
    static const int errors[] = {EPERM, EOPNOTSUPP, ENOTSUP, ENOSYS, EMLINK, EXDEV};
    return std::find(std::begin(errors), std::end(errors), error) != std::end(errors);
}

// Makes the lock file under a temporary name in its folder, gives it its
// access, and links it under path: 0 when linked, EEXIST when another was
// first (or no free temporary name was found: tried again), another errno
// when it cannot be made, with *noLinks when the file system makes no
// links. The temporary is held from its making until its name is gone, so
// that no other copy takes it for a leftover.
int makeByLink(const QByteArray &path, const QString &folder, const QString &prefix, const Access &access,
               bool *noLinks)
{
    *noLinks = false;
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temporary = folder + QLatin1Char('/') + prefix + WriterLock::token(TokenLength, TokenAlphabet) + TemporaryKind;
        fd = WriterLock::create(temporary);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    reached(Step::TemporaryMade);
    giveGroup(fd, access);
    reached(Step::GroupGiven);
    giveMode(fd, access.mode);
    reached(Step::ModeGiven);
    int error = 0;
    if (s_seam.noLinks)
        error = EPERM;
    else if (::link(temporaryPath.constData(), path.constData()) != 0)
        error = errno;
    if (error == 0)
        reached(Step::Linked);
    ::unlink(temporaryPath.constData());
    reached(Step::TemporaryRemoved);
    ::close(fd);
    *noLinks = error != 0 && noLinksHere(error);
    return error;
}

// Makes the lock file under path with its access: 0 when made, EEXIST when
// another was first, another errno when it cannot be made. It appears under
// its name with its access: made without a name where the file system can,
// else under a temporary name, and then linked under its name (a file
// already there is kept). Only where the file system makes no links is it
// made under its name and given its access right after: a copy that ends in
// between leaves it narrower, until its owner's next take widens it.
int makeLockFile(const QByteArray &path, const QString &folder, const QString &prefix, const Access &access)
{
    int fd = -1;
    if (!s_seam.noUnnamedFiles)
        fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        giveAccess(fd, access, access.mode);
        char named[64];
        std::snprintf(named, sizeof named, "/proc/self/fd/%d", fd);
        const int linked = s_seam.noLinks ? (errno = EPERM, -1)
                                          : ::linkat(AT_FDCWD, named, AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        ::close(fd);
        if (linked == 0)
            return 0;
        if (error == EEXIST)
            return EEXIST;
        // Without /proc, or a file system that links nothing: tried by name.
    }
    bool noLinks = false;
    const int made = makeByLink(path, folder, prefix, access, &noLinks);
    if (!noLinks)
        return made;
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
    // A file system that locks nothing: the file would never be told from
    // a leftover, and goes (a name tried again would make another).
    if (lockOrRetry(fd, LOCK_EX) != 0) {
        const int error = errno;
        if (sameFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
        errno = error;
        return -1;
    }
    // Another writer's sweep may have taken the file between its making and
    // the lock (it was unlocked then): it is then no longer under its name.
    if (!sameFile(fd, path)) {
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
    const QFileInfo named(name);
    const QString folder = named.absolutePath();
    const QString prefix = temporaryPrefix(folder, named.fileName());
    removeLeftovers(folder, prefix);
    bool told = false;
    for (;;) {
        // Read-only is enough to lock, and opens a file another user made.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno == ENOENT ? makeLockFile(path, folder, prefix, access) : errno;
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
        // Left narrower by an earlier version (made with the umask's mode), or
        // by a copy that ended while making it where the file system has no
        // links: its owner opens it to the others who may read the database.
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

void StayingLock::setSeam(const Seam &seam)
{
    s_seam = seam;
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
