#pragma once
// Temporary files that say whether their writer still lives: the writer
// holds a lock on the file (flock, on its own open file) from the moment the
// file exists until it lets the file go; the lock goes with the process, so
// a file whose lock is free belongs to no running writer, in this process or
// another, and may be removed by the next writer of the same kind. Beside
// them, a lock that processes take one at a time through a file that stays
// (StayingLock).
#include <QString>

#include <functional>
#include <sys/types.h>

namespace WriterLock {

// Makes a new file under name (never one already there) with the mode the
// umask gives, and returns a descriptor open for writing that holds its
// lock (closed on exec); -1 with errno set when it cannot be made or
// locked (EEXIST: the name is taken, try another).
int create(const QString &name);
// True when a running writer holds the lock of the file under name.
bool held(const QString &name);
// Removes the file under name when no writer holds it; true when removed.
bool removeIfAbandoned(const QString &name);
// Brings the folder's entries (names made, renamed, removed) to the disk;
// false with errno set when it cannot.
bool syncFolder(const QString &folder);
// A random text of the given length, of the characters given.
QString token(int length, const char *alphabet);
// fileName as the names of its temporary files in folder carry it: whole
// when it leaves room for around bytes more within the folder's limit of a
// name, else cut (between letters) and told apart from other names cut alike
// by a hash of the whole.
QString fittedStem(const QString &folder, const QString &fileName, int around);

// A lock that processes share through a file that stays under its name: it
// is made when missing and never removed, by this or any holder. (A lock file
// removed by its last holder could be opened by one waiter just before the
// removal and made anew by another just after: both would hold "the" lock.)
// Exclusive among processes and among the open files of one process; it goes
// with release(), the object or the process, however that ends.
class StayingLock
{
public:
    enum Result {
        Taken,
        Stopped, // stop() said so while another held it
        Failed,  // error(): the file cannot be made or locked
    };

    // Who may open the lock file: taking it needs only reading it. Set on
    // the file this makes whatever the umask, and added by its owner to one
    // an earlier version left narrower. The group where the process may
    // give it (a member of it, or root); gid_t(-1) keeps the process's own.
    struct Access
    {
        mode_t mode = 0644;
        gid_t group = gid_t(-1);
    };

    StayingLock() = default;
    ~StayingLock() { release(); }
    StayingLock(const StayingLock &) = delete;
    StayingLock &operator=(const StayingLock &) = delete;

    // Takes the lock of the file under name, made with access when missing.
    // It appears under its name with that mode and group already: made
    // without a name, or (where the file system refuses that: FUSE, CIFS,
    // NFS) under a temporary name beside it, and linked under its name once
    // it has them. Only a file system that makes no second name of a file
    // gets it under its name first and its access right after. The
    // temporary names that an ended copy left ("<name>.<token>.new", hidden)
    // are removed here; a maker holds its temporary until its name is gone,
    // so a linked one holds the lock that long. While another holds the
    // lock, calls waiting() once and tries again every few milliseconds
    // until it is free or stop() is true.
    Result take(const QString &name, const Access &access, const std::function<bool()> &stop,
                const std::function<void()> &waiting = std::function<void()>());
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The errno of a failed take.
    int error() const { return m_error; }

    // The steps of making the lock file under a temporary name, where a test
    // may stop the process.
    enum class Step {
        TemporaryMade,    // held, with the umask's mode
        GroupGiven,
        ModeGiven,
        Linked,           // under its name as well
        TemporaryRemoved, // also after a refused link
    };
    // What a test stands in for: a file system that makes no file without a
    // name (O_TMPFILE refused), or no second name of a file (link refused);
    // and a hook told each step.
    struct Seam
    {
        bool noUnnamedFiles = false;
        bool noLinks = false;
        void (*step)(Step) = nullptr;
    };
    static void setSeam(const Seam &seam);

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace WriterLock
