#pragma once
// Temporary files that say whether their writer still lives: the writer
// holds a lock on the file from the moment the file exists until it lets the
// file go; the lock goes with the process, so a file whose lock is free
// belongs to no running writer, in this process or another, and may be
// removed by the next writer of the same kind. Beside them, a lock that
// processes take one at a time through a file that stays (StayingLock).
//
// The lock is flock's, on the writer's own open file. Where the file system
// keeps locks as an NFS client does (whole-file fcntl locks), they are the
// process's: a second lock of the process is always granted, and closing
// any descriptor of the file drops the process's lock. So the process keeps
// its own list of the files it holds (by device and inode); a second holder
// in the process waits on that list, and nothing here opens a descriptor of
// a file the process holds: such a file is known by its name's stat alone.
// There an exclusive lock also needs a descriptor open for writing: a lock
// file is opened for writing where the user may write it.
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <sys/types.h>

namespace WriterLock {

// Makes a new file under name (never one already there) with the mode the
// umask gives, and returns a descriptor open for writing that holds its
// lock (closed on exec); -1 with errno set when it cannot be made or
// locked (EEXIST: the name is taken, try another). Let go with release().
int create(const QString &name);
// Lets go of a file create() gave: its descriptor is closed, and its lock
// goes. (A descriptor closed by hand is noticed as well, later.)
void release(int fd);
// True when a running writer holds the lock of the file under name: this
// process, or another.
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

// The hidden names of the temporary files of one file, in its folder:
// "<hidden name>.<token><kind>", the token of TokenLength characters of
// TokenAlphabet, the kind one of those given (".part", ".new"), the hidden
// name cut to fit the folder's limit of a name.
class TemporaryNames
{
public:
    static constexpr int TokenLength = 6;
    static const char TokenAlphabet[];

    enum Hiding {
        DotBefore,    // "." before the name: ".export.csv.<token>.part"
        DotIfMissing, // a hidden name kept as it is: ".site.qdb.import-lock.<token>.new"
    };
    TemporaryNames(const QString &folder, const QString &fileName, Hiding hiding,
                   std::initializer_list<QLatin1String> kinds);

    QString folder() const { return m_folder; }
    // A new name of the kind, with its folder.
    QString make(QLatin1String kind) const;
    // The kind of a name (without its folder) of this pattern; a null one
    // for any other name.
    QLatin1String kindOf(const QString &name) const;
    // The names of this pattern in the folder, without the folder.
    QStringList present() const;
    // Removes the files of the kind that no running writer holds; the names
    // removed.
    QStringList removeAbandoned(QLatin1String kind) const;
    // The name of the same token with another kind (a path of the pattern).
    static QString withKind(const QString &path, QLatin1String from, QLatin1String to);

private:
    QString m_folder;
    QString m_prefix; // up to the token
    QVector<QLatin1String> m_kinds;
};

// A lock that processes share through a file that stays under its name: it
// is made when missing and never removed, by this or any holder. (A lock file
// removed by its last holder could be opened by one waiter just before the
// removal and made anew by another just after: both would hold "the" lock.)
// Exclusive among processes and among the holders of one process; it goes
// with release(), the object or the process, however that ends.
class StayingLock
{
public:
    enum Result {
        Taken,
        Stopped, // stop() said so while another held it
        Failed,  // error(): the file cannot be made or locked
    };

    // Who may open the lock file: taking it needs reading it, and writing it
    // where locks are kept as an NFS client keeps them. Set on the file this
    // makes whatever the umask, and added by its owner to one an earlier
    // version left narrower. The group where the process may give it (a
    // member of it, or root); gid_t(-1) keeps the process's own.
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
    // gets it under its name first and its access right after: another user
    // refused in that moment tries again for a second or two. The temporary
    // names that an ended copy left ("<name>.<token>.new", hidden) are
    // removed here; a maker holds its temporary until its name is gone, so a
    // linked one holds the lock that long. While another holds the lock,
    // calls waiting() once and tries again every few milliseconds until it
    // is free or stop() is true.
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
    // one that keeps locks as an NFS client does (whole-file fcntl locks:
    // the process's, dropped by closing any descriptor of the file, and an
    // exclusive one refused with EBADF on a descriptor not open for
    // writing); and a hook told each step. Every lock of this file follows
    // it, in this process.
    struct Seam
    {
        bool noUnnamedFiles = false;
        bool noLinks = false;
        bool processLocks = false;
        void (*step)(Step) = nullptr;
    };
    static void setSeam(const Seam &seam);

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace WriterLock
