#include "support/PipeFeed.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testdb {

PipeFeed::PipeFeed(const QString &path, const QByteArray &bytes, const Plan &plan)
    : m_path(path)
    , m_bytes(bytes)
    , m_plan(plan)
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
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

void PipeFeed::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_wake.notify_all();
}

bool PipeFeed::waitFor(int ms, bool releasable)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms),
                    [&]() { return m_stop.load() || (releasable && m_released); });
    return !m_stop.load();
}

bool PipeFeed::readerOpen() const
{
    struct stat fifo;
    if (::stat(QFile::encodeName(m_path).constData(), &fifo) != 0)
        return false;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(fds)) {
        const QByteArray fd = QByteArray("/proc/self/fd/") + entry->d_name;
        struct stat target;
        if (entry->d_name[0] == '.' || ::stat(fd.constData(), &target) != 0 || target.st_dev != fifo.st_dev
            || target.st_ino != fifo.st_ino)
            continue;
        // The descriptor's open flags: read-only ones are a reader's.
        QFile info(QStringLiteral("/proc/self/fdinfo/") + QString::fromLatin1(entry->d_name));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == O_RDONLY)
                found = true;
        }
        if (found)
            break;
    }
    ::closedir(fds);
    return found;
}

void PipeFeed::feed()
{
    const QByteArray name = QFile::encodeName(m_path);
    if (m_plan.startAfterMs > 0) {
        // The reader is there before the writer: it sees none for a while.
        // One that never shows (its open waits for a writer) is waited for
        // as long, not for ever.
        for (int waited = 0; !m_stop.load() && !readerOpen() && waited < m_plan.startAfterMs; waited += 2)
            ::usleep(2000);
        if (!waitFor(m_plan.startAfterMs, false)) {
            m_done.store(true);
            return;
        }
    }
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
    m_opened.store(true);
    const qint64 end = m_plan.closeAfter >= 0 ? qMin<qint64>(m_plan.closeAfter, m_bytes.size()) : m_bytes.size();
    const auto writeUpTo = [&](qint64 upTo) {
        qint64 done = m_written.load();
        while (done < upTo && !m_stop.load()) {
            const ssize_t n = ::write(fd, m_bytes.constData() + done, size_t(upTo - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
            m_written.store(done);
        }
        return done == upTo;
    };
    bool going = true;
    if (m_plan.pauseAfter >= 0 && m_plan.pauseAfter < end) {
        going = writeUpTo(m_plan.pauseAfter);
        if (going) {
            m_paused.store(true);
            going = waitFor(m_plan.pauseMs, true);
            m_paused.store(false);
        }
    }
    if (going)
        writeUpTo(end);
    ::close(fd);
    m_done.store(true);
}

} // namespace testdb
