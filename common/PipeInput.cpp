#include "common/PipeInput.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

PipeInput::~PipeInput()
{
    close();
}

bool PipeInput::open(const char *path)
{
    close();
    m_error = 0;
    // A FIFO's plain open waits until a writer comes, out of any cancel's
    // reach; without waiting it opens at once, whether a writer is there or not.
    m_fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        m_error = errno;
        close();
        errno = m_error;
        return false;
    }
    m_stream = !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
    m_fifo = S_ISFIFO(info.st_mode);
    return true;
}

int PipeInput::release()
{
    const int fd = m_fd;
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_fd = -1;
    return fd;
}

void PipeInput::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_stream = false;
    m_fifo = false;
}

PipeInput::Status PipeInput::read(void *into, size_t size, size_t *got, const CancelCheck &cancelled)
{
    *got = 0;
    if (m_fd < 0) {
        m_error = EBADF;
        return Status::Failed;
    }
    for (;;) {
        if (cancelled && cancelled())
            return Status::Cancelled;
        // Linux tells a FIFO's hang-up only once a writer has come and gone:
        // before any writer the wait sees nothing, and the cancel is asked.
        pollfd ready{m_fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kWaitStepMs);
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return Status::Failed;
        }
        if (polled == 0)
            continue;
        const ssize_t n = ::read(m_fd, into, size);
        if (n > 0) {
            *got = size_t(n);
            return Status::Bytes;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            m_error = errno;
            return Status::Failed;
        }
        // Nothing to read: a device's end, or a FIFO whose writer has closed.
        // A FIFO that wakes the wait without a hang-up and gives nothing has
        // had no writer yet: it is waited for, a step at a time.
        if (m_fifo && !(ready.revents & POLLHUP)) {
            ::poll(nullptr, 0, kWaitStepMs);
            continue;
        }
        return Status::End;
    }
}
