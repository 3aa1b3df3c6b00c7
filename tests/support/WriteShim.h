#pragma once
// A full disk and a failing disk under one folder, for tests that run as
// root (where file permissions refuse nothing).
#include <QByteArray>
#include <QString>

#include <climits>

namespace writeshim {

// While armed, write(2) of this process to a file in that folder fails with
// the given error, as a disk that has no room left does: from the first-th
// such write on (counted from 1), count of them (all that follow when
// negative). The writes before go through and are counted.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder, int error = 28 /* ENOSPC */, int first = 1, int count = -1);
    // From the first write whose bytes hold marker on (a file's last part).
    FullDisk(const QString &folder, const QByteArray &marker, int error = 28 /* ENOSPC */);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    // Writes refused so far.
    static int refused();
    // Writes into the folder let through while armed.
    static int passed();
};

// While it lives, fsync(2) and fdatasync(2) of this process fail with the
// given error (EIO by default): for the files in the folder, or for the
// folder itself.
class FailingSync
{
public:
    enum Target { Files, Folder };
    explicit FailingSync(const QString &folder, Target target, int error = 5 /* EIO */);
    ~FailingSync();
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
    static int refused();
};

} // namespace writeshim
