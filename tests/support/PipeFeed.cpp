#include "support/PipeFeed.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testdb {

PipeFeed::PipeFeed(const QString &path, const QByteArray &bytes)
    : m_path(path)
    , m_bytes(bytes)
{
    // A reader that closes early makes the next write fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    QFile::remove(path);
    m_valid = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_valid)
        m_writer = std::thread([this]() { feed(); });
}

PipeFeed::~PipeFeed()
{
    m_stop.store(true);
    if (m_writer.joinable()) {
        // A writer blocked on a full pipe whose reader stopped reading goes
        // on once the pipe is drained here.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        char sink[65536];
        while (!m_done.load()) {
            if (fd >= 0 && ::read(fd, sink, sizeof sink) > 0)
                continue;
            ::usleep(1000);
        }
        if (fd >= 0)
            ::close(fd);
        m_writer.join();
    }
    if (m_valid)
        QFile::remove(m_path);
}

void PipeFeed::feed()
{
    const QByteArray name = QFile::encodeName(m_path);
    // Opened without waiting, so that a reader that never comes does not
    // keep the writer (and the test's end) waiting: no reader yet is ENXIO.
    int fd = -1;
    while (!m_stop.load()) {
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0 || errno != ENXIO)
            break;
        ::usleep(2000);
    }
    if (fd < 0) {
        m_done.store(true);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qint64 done = 0;
    while (done < m_bytes.size() && !m_stop.load()) {
        const ssize_t n = ::write(fd, m_bytes.constData() + done, size_t(m_bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
        m_written.store(done);
    }
    ::close(fd);
    m_done.store(true);
}

} // namespace testdb
