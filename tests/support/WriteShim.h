#pragma once
// A full disk under one folder, for tests that run as root (where file
// permissions refuse nothing): while armed, every write(2) of this process
// to a file in that folder fails with the given error, as a disk that has
// no room left does.
#include <QString>

namespace writeshim {

class FullDisk
{
public:
    explicit FullDisk(const QString &folder, int error = 28 /* ENOSPC */);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    // Writes refused so far.
    static int refused();
};

} // namespace writeshim
