#include "support/WriteShim.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_armed{false};
std::atomic<int> s_refused{0};
int s_error = ENOSPC;
char s_folder[4096];

bool refuses(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const size_t length = std::strlen(s_folder);
    return std::strncmp(path, s_folder, length) == 0 && path[length] == '/';
}

} // namespace

// Takes the place of the C library's write() for the whole process (the
// test executable's symbol comes first); unarmed it is the system call.
extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    if (s_armed.load(std::memory_order_acquire) && refuses(fd)) {
        s_refused.fetch_add(1);
        errno = s_error;
        return -1;
    }
    return ::syscall(SYS_write, fd, buffer, size);
}

namespace writeshim {

FullDisk::FullDisk(const QString &folder, int error)
{
    const QByteArray path = QFile::encodeName(QDir(folder).canonicalPath());
    std::strncpy(s_folder, path.constData(), sizeof s_folder - 1);
    s_error = error;
    s_refused.store(0);
    s_armed.store(true, std::memory_order_release);
}

FullDisk::~FullDisk()
{
    s_armed.store(false, std::memory_order_release);
}

int FullDisk::refused()
{
    return s_refused.load();
}

} // namespace writeshim
