#pragma once
// Holds the program's reading of one file at a chosen byte, with no hook in
// the program: while armed, a read(2) of a descriptor open on that file, by
// a thread other than the one that armed it, that starts at or after the
// byte (and before another, if given) waits until the test lets it go (the
// first such read only). Every
// read of the file meanwhile is noted by where it started, so the test sees
// how the file was read and whether anything more of it was read after the
// release. Timing plays no part: the work surely reads the file while the
// test acts, and what it read afterwards is counted, not timed.
//
//   readhold::FileReads reads(path);
//   reads.holdAt(offset);
//   ... start the work; once reads.held(): click Cancel, reads.release() ...
//   QCOMPARE(reads.afterRelease(), 0);
//
// The test executable that uses it says READHOLD_READ_CALL once (outside any
// namespace): its read(2) then takes the place of the C library's for the
// whole process, and is the system call as it is while nothing is armed.
// Only that executable's reads pass through it.
#include <QString>
#include <QVector>

#include <limits>
#include <sys/syscall.h>
#include <unistd.h>

#define READHOLD_READ_CALL                                                                                        \
    extern "C" ssize_t read(int fd, void *buffer, size_t size)                                                     \
    {                                                                                                              \
        readhold::beforeRead(fd, size);                                                                            \
        return ::syscall(SYS_read, fd, buffer, size);                                                              \
    }

namespace readhold {

class FileReads
{
public:
    explicit FileReads(const QString &path);
    ~FileReads(); // releases, and disarms
    FileReads(const FileReads &) = delete;
    FileReads &operator=(const FileReads &) = delete;

    // Arms: the first read that starts in [from, to) waits.
    void holdAt(qint64 from, qint64 to = std::numeric_limits<qint64>::max());
    // A read waits (or waited) there.
    bool held() const;
    void release();
    // The hold was not let go within a minute and went on by itself.
    bool overstayed() const;
    // Where each read of the file began, in order, and how many bytes each
    // asked for.
    QVector<qint64> starts() const;
    QVector<qint64> sizes() const;
    // Reads of the file begun after the release (the held one not counted,
    // nor one at the file's end, which reads nothing: the system's call
    // asked again for the rest of a read that reached the end).
    int afterRelease() const;
};

// What the read call does first: notes the read, and waits where armed.
void beforeRead(int fd, size_t size);

} // namespace readhold
