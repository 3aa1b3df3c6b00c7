/*
 * Stops a folder from taking new files. The constructor first removes write permission; only if a
 * probe file can still be created does it set the immutable flag and test again. open, which the
 * destructor also calls, undoes both. refuses tests the folder by creating and then deleting a
 * probe file.
 */
#include "support/ClosedFolder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testdb {

ClosedFolder::ClosedFolder(const QString &folder)
    : m_path(QFile::encodeName(folder))
{
    ::chmod(m_path.constData(), 0555);
    if (refuses())
        return;
    setImmutable(true);
    m_immutable = refuses();
}

ClosedFolder::~ClosedFolder()
{
    open();
}

bool ClosedFolder::isClosed() const
{
    return m_immutable || refuses();
}

void ClosedFolder::open()
{
    if (m_immutable)
        setImmutable(false);
    m_immutable = false;
    ::chmod(m_path.constData(), 0755);
}

bool ClosedFolder::refuses() const
{
    const QByteArray probe = m_path + "/.probe";
    // O_EXCL makes an existing .probe file count as a refusal too.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

void ClosedFolder::setImmutable(bool on)
{
    const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        // Other flags are kept. Errors from reading or setting the flags are ignored; the caller
        // checks the result with refuses.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

} // namespace testdb
