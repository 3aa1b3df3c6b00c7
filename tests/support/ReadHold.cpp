#include "support/ReadHold.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum State { Unarmed, Armed, Held, Released };

struct
{
    std::atomic<int> state{Unarmed};
    dev_t device = 0;
    ino_t inode = 0;
    pthread_t armer;
    qint64 from = 0;
    qint64 to = 0;
    std::atomic<bool> overstayed{false};
    std::atomic<int> afterRelease{0};
    std::mutex mutex;
    std::condition_variable released;
    std::vector<qint64> starts;
    std::vector<qint64> sizes;
} s_hold;

// The file's size when fd is open on the held file, else -1.
qint64 heldFileSize(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_ino != s_hold.inode || st.st_dev != s_hold.device)
        return -1;
    return qint64(st.st_size);
}

void note(int fd, size_t size, qint64 fileSize)
{
    const qint64 at = ::lseek(fd, 0, SEEK_CUR);
    std::unique_lock<std::mutex> lock(s_hold.mutex);
    s_hold.starts.push_back(at);
    s_hold.sizes.push_back(qint64(size));
    if (pthread_equal(pthread_self(), s_hold.armer))
        return;
    const int state = s_hold.state.load();
    if (state == Released) {
        // One at the end reads nothing: the rest of a read that reached it.
        if (at < fileSize)
            s_hold.afterRelease.fetch_add(1);
        return;
    }
    if (state != Armed || at < s_hold.from || at >= s_hold.to)
        return;
    s_hold.state.store(Held);
    if (!s_hold.released.wait_for(lock, std::chrono::seconds(60),
                                  []() { return s_hold.state.load() != Held; }))
        s_hold.overstayed.store(true);
}

} // namespace

namespace readhold {

void beforeRead(int fd, size_t size)
{
    if (s_hold.state.load(std::memory_order_acquire) == Unarmed)
        return;
    const qint64 fileSize = heldFileSize(fd);
    if (fileSize >= 0)
        note(fd, size, fileSize);
}

FileReads::FileReads(const QString &path)
{
    struct stat st;
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s_hold.device = st.st_dev;
        s_hold.inode = st.st_ino;
    }
    s_hold.starts.clear();
    s_hold.sizes.clear();
    s_hold.afterRelease.store(0);
    s_hold.overstayed.store(false);
}

FileReads::~FileReads()
{
    release();
    s_hold.state.store(Unarmed, std::memory_order_release);
}

void FileReads::holdAt(qint64 from, qint64 to)
{
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    s_hold.from = from;
    s_hold.to = to;
    s_hold.armer = pthread_self();
    s_hold.state.store(Armed, std::memory_order_release);
}

bool FileReads::held() const
{
    const int state = s_hold.state.load();
    return state == Held || state == Released;
}

void FileReads::release()
{
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    if (s_hold.state.load() == Unarmed)
        return;
    s_hold.state.store(Released);
    s_hold.released.notify_all();
}

bool FileReads::overstayed() const
{
    return s_hold.overstayed.load();
}

QVector<qint64> FileReads::starts() const
{
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    return QVector<qint64>(s_hold.starts.begin(), s_hold.starts.end());
}

QVector<qint64> FileReads::sizes() const
{
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    return QVector<qint64>(s_hold.sizes.begin(), s_hold.sizes.end());
}

int FileReads::afterRelease() const
{
    return s_hold.afterRelease.load();
}

} // namespace readhold
