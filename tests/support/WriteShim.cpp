/*
 * Replaces write, fsync and fdatasync for the whole process. While FullDisk or FailingSync is
 * armed, calls on descriptors open in a chosen folder fail with a chosen errno, and every other
 * call goes straight to the kernel through syscall. A descriptor's folder is read from its
 * /proc/self/fd link and compared with the folder's canonical path. The settings live in two
 * static structs that the objects fill in and arm on construction and disarm on destruction. A
 * second object of the same kind overwrites the first's settings.
 */
#include "support/WriteShim.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What a descriptor is open on, from the kernel's own table.
bool pathOf(int fd, char *path, size_t size)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not terminate its output, so one byte is kept back for the terminator set
    // below.
    const ssize_t n = ::readlink(link, path, size - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return true;
}

// Whether fd is open on a file in folder (inside), or on folder itself.
bool opensIn(int fd, const char *folder, bool inside)
{
    char path[4096];
    if (!pathOf(fd, path, sizeof path))
        return false;
    const size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) != 0)
        return false;
    // Inside mode needs a '/' after the prefix, so "/tmp/a" does not match "/tmp/ab/x". Otherwise
    // only the folder's own descriptor matches.
    return inside ? path[length] == '/' : path[length] == '\0';
}

void setFolder(char *into, size_t size, const QString &folder)
{
    // The path is made canonical so it compares with the kernel's resolved link.
    const QByteArray path = QFile::encodeName(QDir(folder).canonicalPath());
    // The terminator is set by hand because strncpy leaves none when it truncates.
    std::strncpy(into, path.constData(), size - 1);
    into[size - 1] = '\0';
}

struct
{
    std::atomic<bool> armed{false};
    std::atomic<int> seen{0};
    std::atomic<int> refused{0};
    int error = ENOSPC;
    int first = 1;
    int count = -1;
    char marker[64]; // empty: by number
    size_t markerSize = 0;
    char folder[4096];
} s_write;

// Whether this write of the folder is refused; the n-th of them.
bool refusesWrite(int n, const void *buffer, size_t size)
{
    if (s_write.markerSize > 0) {
        // Marker mode: first stays 0 until a write contains the marker. From that write on, every
        // write in the folder is refused; a marker in write 3 sets first to 3, and writes 1 and 2
        // pass.
        if (s_write.first == 0 && ::memmem(buffer, size, s_write.marker, s_write.markerSize))
            s_write.first = n;
        return s_write.first > 0 && n >= s_write.first;
    }
    // Number mode: with first 2 and count 3, writes 2, 3 and 4 are refused. A count of -1 refuses
    // all writes from first on.
    return n >= s_write.first && (s_write.count < 0 || n < s_write.first + s_write.count);
}

struct
{
    std::atomic<bool> armed{false};
    std::atomic<int> refused{0};
    int error = EIO;
    bool files = true;
    char folder[4096];
} s_sync;

bool refusesSync(int fd)
{
    if (!s_sync.armed.load(std::memory_order_acquire) || !opensIn(fd, s_sync.folder, s_sync.files))
        return false;
    s_sync.refused.fetch_add(1);
    errno = s_sync.error;
    return true;
}

} // namespace

// These take the place of the C library's calls for the whole process (the
// test executable's symbols come first); unarmed they are the system calls.
extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    if (s_write.armed.load(std::memory_order_acquire) && opensIn(fd, s_write.folder, true)) {
        // Counts from 1, and only armed writes in the folder are counted.
        const int n = s_write.seen.fetch_add(1) + 1;
        if (refusesWrite(n, buffer, size)) {
            s_write.refused.fetch_add(1);
            errno = s_write.error;
            return -1;
        }
    }
    // Calls the kernel directly, because ::write would resolve back to this function.
    return ::syscall(SYS_write, fd, buffer, size);
}

extern "C" int fsync(int fd)
{
    if (refusesSync(fd))
        return -1;
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (refusesSync(fd))
        return -1;
    return int(::syscall(SYS_fdatasync, fd));
}

namespace writeshim {

FullDisk::FullDisk(const QString &folder, int error, int first, int count)
{
    setFolder(s_write.folder, sizeof s_write.folder, folder);
    s_write.error = error;
    s_write.first = first;
    s_write.count = count;
    s_write.markerSize = 0;
    s_write.seen.store(0);
    s_write.refused.store(0);
    s_write.armed.store(true, std::memory_order_release);
}

FullDisk::FullDisk(const QString &folder, const QByteArray &marker, int error)
    : FullDisk(folder, error, 0, -1)
{
    // The delegated constructor armed with first 0 and count -1, which by number refuses every
    // write, so it is disarmed while the marker is set.
    s_write.armed.store(false, std::memory_order_release);
    // A marker longer than 64 bytes is cut to its first 64.
    s_write.markerSize = std::min(size_t(marker.size()), sizeof s_write.marker);
    std::memcpy(s_write.marker, marker.constData(), s_write.markerSize);
    s_write.armed.store(true, std::memory_order_release);
}

FullDisk::~FullDisk()
{
    s_write.armed.store(false, std::memory_order_release);
}

int FullDisk::refused()
{
    return s_write.refused.load();
}

int FullDisk::passed()
{
    // Counted writes in the folder, minus those refused.
    return s_write.seen.load() - s_write.refused.load();
}

FailingSync::FailingSync(const QString &folder, Target target, int error)
{
    setFolder(s_sync.folder, sizeof s_sync.folder, folder);
    s_sync.error = error;
    // Files makes opensIn require a file inside the folder; otherwise only the folder's own
    // descriptor is refused.
    s_sync.files = target == Files;
    s_sync.refused.store(0);
    s_sync.armed.store(true, std::memory_order_release);
}

FailingSync::~FailingSync()
{
    s_sync.armed.store(false, std::memory_order_release);
}

int FailingSync::refused()
{
    return s_sync.refused.load();
}

} // namespace writeshim
