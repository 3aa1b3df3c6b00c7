#include "common/WriterLock.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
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

QString token(int length, const char *alphabet)
{
    const int size = int(std::strlen(alphabet));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]);
    return text;
}

} // namespace WriterLock
