#include "common/WriterLock.h"

#include "common/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Access = WriterLock::StayingLock::Access;
using Step = WriterLock::StayingLock::Step;

WriterLock::StayingLock::Seam s_seam;

void reached(Step step)
{
    if (s_seam.step)
        s_seam.step(step);
}

bool sameIdentity(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && sameIdentity(opened, named);
}

enum class Lock { Shared, Exclusive };

// 0 when locked; -1 with errno (EWOULDBLOCK: another holds it) when not.
int lockFile(int fd, Lock kind, bool wait)
{
    int rc;
    do {
        if (s_seam.processLocks) {
            // As an NFS client emulates flock: the whole file, the process's.
            struct flock whole {};
            whole.l_type = kind == Lock::Exclusive ? F_WRLCK : F_RDLCK;
            whole.l_whence = SEEK_SET;
            rc = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole);
            if (rc != 0 && (errno == EACCES || errno == EAGAIN))
                errno = EWOULDBLOCK;
        } else {
            rc = ::flock(fd, (kind == Lock::Exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
        }
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Errors of an open for writing that say this user may not write the file
// here; it is then opened for reading only.
bool writingRefused(int error)
{
    return error == EACCES || error == EROFS || error == EPERM;
}

// Opens a file for writing where the user may write it, else for reading:
// where locks are kept as an NFS client keeps them, an exclusive lock needs a
// writer. *refused: the error of a refused open for writing, else 0.
int openToLock(const QByteArray &path, int *refused)
{
    *refused = 0;
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | flags);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || !writingRefused(errno))
        return fd;
    *refused = errno;
    do
        fd = ::open(path.constData(), O_RDONLY | flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The files this process holds, and those it makes for a moment, by device
// and inode. Where locks are the process's, the file system grants a second
// holder of the process the lock, and any descriptor of the file closed in
// the process drops it: so a holder in the process is found here, and every
// descriptor of such a file that this file opens is opened under the mutex
// after a look here by the name's stat, and closed under it when it holds
// nothing. A descriptor closed by hand is noticed (its file is no longer
// behind it) and forgotten.
class Holdings
{
public:
    struct Holding
    {
        dev_t dev;
        ino_t ino;
        int fd;
        bool making; // a maker's descriptor, for a moment, holding no lock
        // Opened of it in a race with a rename (the name given to a held
        // file between a stat and an open): closed with it, never before.
        std::vector<int> strays;
    };

    static Holdings &instance()
    {
        static std::once_flag made;
        std::call_once(made, []() {
            s_instance = new Holdings; // never destroyed: holders may outlive static objects
            // A forked child holds nothing of the parent's: fcntl locks are
            // not inherited, and the child must take any lock by itself.
            ::pthread_atfork([]() { s_instance->mutex.lock(); }, []() { s_instance->mutex.unlock(); },
                             []() {
                                 s_instance->m_list.clear();
                                 s_instance->mutex.unlock();
                             });
        });
        return *s_instance;
    }

    std::mutex mutex;

    // The rest under the mutex.

    // The holding of that file, when it is still behind its descriptor.
    Holding *find(const struct stat &st)
    {
        for (auto it = m_list.begin(); it != m_list.end();) {
            if (it->dev != st.st_dev || it->ino != st.st_ino) {
                ++it;
            } else if (alive(*it)) {
                return &*it;
            } else {
                closeStrays(*it);
                it = m_list.erase(it);
            }
        }
        return nullptr;
    }

    // fd, just opened, holds (or makes) the file st tells.
    void add(int fd, const struct stat &st, bool making)
    {
        for (auto it = m_list.begin(); it != m_list.end();) {
            // A holding under that very number was closed by hand.
            if (it->fd == fd || !alive(*it)) {
                closeStrays(*it);
                it = m_list.erase(it);
            } else {
                ++it;
            }
        }
        m_list.push_back({st.st_dev, st.st_ino, fd, making, {}});
    }

    // Closes fd and every descriptor kept with it, and forgets the file.
    void drop(int fd)
    {
        for (auto it = m_list.begin(); it != m_list.end(); ++it) {
            if (it->fd == fd) {
                closeStrays(*it);
                m_list.erase(it);
                break;
            }
        }
        ::close(fd);
    }

private:
    static bool alive(const Holding &h)
    {
        struct stat st {};
        return ::fstat(h.fd, &st) == 0 && st.st_dev == h.dev && st.st_ino == h.ino;
    }
    static void closeStrays(Holding &h)
    {
        for (const int stray : h.strays)
            ::close(stray);
        h.strays.clear();
    }

    static Holdings *s_instance;
    std::vector<Holding> m_list;
};

Holdings *Holdings::s_instance = nullptr;

// Opens (makes) a file with open(2)'s flags, known as made by this process
// until release(): nobody else in the process opens it meanwhile.
int openMade(const char *path, int flags, mode_t mode)
{
    Holdings &holdings = Holdings::instance();
    std::lock_guard<std::mutex> guard(holdings.mutex);
    const int fd = ::open(path, flags, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    holdings.add(fd, st, true);
    return fd;
}

// Refused to one not a member of the group: the file keeps the process's.
// Given before the mode: a change of owner may clear mode bits.
void giveGroup(int fd, const Access &access)
{
    struct stat st {};
    if (access.group != gid_t(-1) && ::fstat(fd, &st) == 0 && st.st_gid != access.group
        && ::fchown(fd, uid_t(-1), access.group) != 0)
        TRACE() << "The lock file keeps its group:" << std::strerror(errno);
}

void giveMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) != 0)
        TRACE() << "The lock file keeps its mode:" << std::strerror(errno);
}

void giveAccess(int fd, const Access &access, mode_t mode)
{
    giveGroup(fd, access);
    giveMode(fd, mode);
}

// Temporary names of a lock file: "<its name>.<token>.new", hidden.
const QLatin1String TemporaryKind(".new");

WriterLock::TemporaryNames temporaryNamesOf(const QString &folder, const QString &lockName)
{
    return WriterLock::TemporaryNames(folder, lockName, WriterLock::TemporaryNames::DotIfMissing, {TemporaryKind});
}

// What ended copies left while making the lock file: a temporary name is
// held by its maker until it is gone, so one that nobody holds is a
// leftover (once linked, a second name of the lock file: removing it leaves
// the lock file as it is).
void removeLeftovers(const WriterLock::TemporaryNames &names)
{
    for (const QString &name : names.removeAbandoned(TemporaryKind))
        TRACE() << "Removed a temporary lock file of an ended copy:" << name;
}

// Errors of link(2) that say the file system makes no second name of a file
// at all (FAT, many FUSE and SMB mounts), rather than that this link failed.
bool noLinksHere(int error)
{
    static const int errors[] = {EPERM, EOPNOTSUPP, ENOTSUP, ENOSYS, EMLINK, EXDEV};
    return std::find(std::begin(errors), std::end(errors), error) != std::end(errors);
}

// Makes the lock file under a temporary name in its folder, gives it its
// access, and links it under path: 0 when linked, EEXIST when another was
// first (or no free temporary name was found: tried again), another errno
// when it cannot be made, with *noLinks when the file system makes no
// links. The temporary is held from its making until its name is gone, so
// that no other copy takes it for a leftover.
int makeByLink(const QByteArray &path, const WriterLock::TemporaryNames &names, const Access &access, bool *noLinks)
{
    *noLinks = false;
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temporary = names.make(TemporaryKind);
        fd = WriterLock::create(temporary);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    reached(Step::TemporaryMade);
    giveGroup(fd, access);
    reached(Step::GroupGiven);
    giveMode(fd, access.mode);
    reached(Step::ModeGiven);
    int error = 0;
    if (s_seam.noLinks)
        error = EPERM;
    else if (::link(temporaryPath.constData(), path.constData()) != 0)
        error = errno;
    if (error == 0)
        reached(Step::Linked);
    ::unlink(temporaryPath.constData());
    reached(Step::TemporaryRemoved);
    WriterLock::release(fd);
    *noLinks = error != 0 && noLinksHere(error);
    return error;
}

// Makes the lock file under path with its access: 0 when made, EEXIST when
// another was first, another errno when it cannot be made. It appears under
// its name with its access: made without a name where the file system can,
// else under a temporary name, and then linked under its name (a file
// already there is kept). Only where the file system makes no links is it
// made under its name and given its access right after: another user's
// take refused in between tries again (tryTake), and a copy that ends in
// between leaves it narrower, until its owner's next take widens it.
int makeLockFile(const QByteArray &path, const WriterLock::TemporaryNames &names, const Access &access)
{
    int fd = -1;
    if (!s_seam.noUnnamedFiles)
        fd = openMade(QFile::encodeName(names.folder()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        giveAccess(fd, access, access.mode);
        char named[64];
        std::snprintf(named, sizeof named, "/proc/self/fd/%d", fd);
        const int linked = s_seam.noLinks ? (errno = EPERM, -1)
                                          : ::linkat(AT_FDCWD, named, AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        WriterLock::release(fd);
        if (linked == 0)
            return 0;
        if (error == EEXIST)
            return EEXIST;
        // Without /proc, or a file system that links nothing: tried by name.
    }
    bool noLinks = false;
    const int made = makeByLink(path, names, access, &noLinks);
    if (!noLinks)
        return made;
    fd = openMade(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, access.mode);
    if (fd < 0)
        return errno;
    giveAccess(fd, access, access.mode);
    WriterLock::release(fd);
    return 0;
}

// One try at the lock of the file under path.
enum class Try {
    Taken,   // *fd holds it
    Busy,    // another holds it, in this process or another
    Making,  // this process makes the file right now, for a moment
    Missing, // no file under the name
    Again,   // the name changed meanwhile: tried again at once
    Refused, // *error: EACCES, maybe for a moment (another user's copy making it)
    Failed,  // *error
};

Try tryTake(const QByteArray &path, const Access &access, int *fdOut, int *error)
{
    Holdings &holdings = Holdings::instance();
    std::lock_guard<std::mutex> guard(holdings.mutex);
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0) {
        if (errno == ENOENT)
            return Try::Missing;
        *error = errno;
        return Try::Failed;
    }
    // Not a file one can lock and leave: a link is not followed.
    if (!S_ISREG(named.st_mode)) {
        *error = S_ISLNK(named.st_mode) ? ELOOP : EINVAL;
        return Try::Failed;
    }
    // Held in this process: never opened again here.
    if (const Holdings::Holding *held = holdings.find(named))
        return held->making ? Try::Making : Try::Busy;
    int refused = 0;
    const int fd = openToLock(path, &refused);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return Try::Again; // gone, or another file under the name meanwhile
        *error = errno;
        return errno == EACCES ? Try::Refused : Try::Failed;
    }
    struct stat opened {};
    const int statFailed = ::fstat(fd, &opened) != 0 ? errno : 0;
    if (statFailed != 0 || !S_ISREG(opened.st_mode)) {
        *error = statFailed != 0 ? statFailed : EINVAL;
        ::close(fd);
        return Try::Failed;
    }
    if (!sameIdentity(named, opened)) {
        // A file this process holds took the name between the stat and the
        // open: its descriptor is kept until the holder lets it go.
        if (Holdings::Holding *held = holdings.find(opened)) {
            held->strays.push_back(fd);
            return held->making ? Try::Making : Try::Busy;
        }
    }
    // Left narrower by an earlier version (made with the umask's mode), or
    // by a copy that ended while making it where the file system has no
    // links: its owner opens it to the others who may use the database.
    if (opened.st_uid == ::geteuid()
        && ((opened.st_mode & access.mode) != access.mode
            || (access.group != gid_t(-1) && opened.st_gid != access.group)))
        giveAccess(fd, access, (opened.st_mode & 0777) | access.mode);
    holdings.add(fd, opened, false);
    // Tried without waiting, so that stop() is asked between two tries: a
    // blocked lock cannot be interrupted.
    if (lockFile(fd, Lock::Exclusive, false) != 0) {
        const int lockError = errno;
        holdings.drop(fd); // this process held nothing of it
        if (lockError == EWOULDBLOCK)
            return Try::Busy;
        // Where an exclusive lock needs a writer, the refused open for
        // writing is the reason.
        *error = lockError == EBADF && refused != 0 ? refused : lockError;
        return *error == EACCES ? Try::Refused : Try::Failed;
    }
    // The name given to another file meanwhile (removed by hand and made
    // again): that file is the lock now.
    if (!sameFile(fd, path)) {
        holdings.drop(fd);
        return Try::Again;
    }
    *fdOut = fd;
    return Try::Taken;
}

// How long a take refused with EACCES tries again: another user's copy may
// be making the lock file with the umask's mode for a moment, where the file
// system makes no links.
constexpr int RefusedTries = 100;
constexpr std::chrono::milliseconds RetryPause(20);

} // namespace

namespace WriterLock {

int create(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    int fd;
    {
        Holdings &holdings = Holdings::instance();
        std::lock_guard<std::mutex> guard(holdings.mutex);
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd); // unlocked: a leftover to the next sweep
            errno = error;
            return -1;
        }
        // Known as held from its making: no sweep of this process opens it.
        holdings.add(fd, st, false);
    }
    // A file system that locks nothing: the file would never be told from
    // a leftover, and goes (a name tried again would make another).
    if (lockFile(fd, Lock::Exclusive, true) != 0) {
        const int error = errno;
        if (sameFile(fd, path))
            ::unlink(path.constData());
        release(fd);
        errno = error;
        return -1;
    }
    // Another writer's sweep may have taken the file between its making and
    // the lock (it was unlocked then): it is then no longer under its name.
    if (!sameFile(fd, path)) {
        release(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

void release(int fd)
{
    if (fd < 0)
        return;
    Holdings &holdings = Holdings::instance();
    std::lock_guard<std::mutex> guard(holdings.mutex);
    holdings.drop(fd);
}

bool held(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    Holdings &holdings = Holdings::instance();
    std::lock_guard<std::mutex> guard(holdings.mutex);
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return false;
    if (holdings.find(named))
        return true;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && !sameIdentity(named, opened)) {
        if (Holdings::Holding *mine = holdings.find(opened)) {
            mine->strays.push_back(fd);
            return true;
        }
    }
    const bool busy = lockFile(fd, Lock::Shared, false) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

bool removeIfAbandoned(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    Holdings &holdings = Holdings::instance();
    std::lock_guard<std::mutex> guard(holdings.mutex);
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || holdings.find(named))
        return false;
    int refused = 0;
    const int fd = openToLock(path, &refused);
    if (fd < 0)
        return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return false;
    }
    if (!sameIdentity(named, opened)) {
        if (Holdings::Holding *mine = holdings.find(opened)) {
            mine->strays.push_back(fd);
            return false;
        }
    }
    // Held while it goes, so that a writer that makes a file under the same
    // name meanwhile sees it taken (create() checks the name after its lock).
    const bool removed =
        lockFile(fd, Lock::Exclusive, false) == 0 && sameFile(fd, path) && ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error; // the sync's, for the caller
    return synced;
}

StayingLock::Result StayingLock::take(const QString &name, const Access &access, const std::function<bool()> &stop,
                                      const std::function<void()> &waiting)
{
    release();
    m_error = 0;
    const QByteArray path = QFile::encodeName(name);
    const QFileInfo named(name);
    // A relative name stays so: its folder's own folders need not be open
    // to this user.
    const TemporaryNames names = temporaryNamesOf(named.path(), named.fileName());
    removeLeftovers(names);
    bool told = false;
    int refusals = 0;
    for (;;) {
        int fd = -1;
        int error = 0;
        switch (tryTake(path, access, &fd, &error)) {
        case Try::Taken:
            m_fd = fd;
            return Taken;
        case Try::Again:
            continue;
        case Try::Missing: {
            const int made = makeLockFile(path, names, access);
            if (made == 0 || made == EEXIST)
                continue; // made, by this or another: opened as any other
            m_error = made;
            return Failed;
        }
        case Try::Making:
            // A maker of this process closes its descriptor in a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        case Try::Refused:
            // A refusal that lasts is told; stop() only ends the tries.
            if (++refusals > RefusedTries || (stop && stop())) {
                m_error = error;
                return Failed;
            }
            std::this_thread::sleep_for(RetryPause);
            continue;
        case Try::Failed:
            m_error = error;
            return Failed;
        case Try::Busy:
            break;
        }
        if (!told) {
            told = true;
            if (waiting)
                waiting();
        }
        if (stop && stop())
            return Stopped;
        std::this_thread::sleep_for(RetryPause);
    }
}

void StayingLock::release()
{
    WriterLock::release(m_fd);
    m_fd = -1;
}

void StayingLock::setSeam(const Seam &seam)
{
    s_seam = seam;
}

QString token(int length, const char *alphabet)
{
    const int size = int(std::strlen(alphabet));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]);
    return text;
}

QString fittedStem(const QString &folder, const QString &fileName, int around)
{
    long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0 || limit > 255)
        limit = 255;
    const QByteArray whole = QFile::encodeName(fileName);
    if (whole.size() + around <= limit)
        return fileName;
    const QString hash =
        QLatin1Char('~') + QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex().left(8));
    const int room = int(limit) - around - hash.size();
    QString cut = fileName;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > room) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
    }
    return cut + hash;
}

// ---- TemporaryNames

const char TemporaryNames::TokenAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

TemporaryNames::TemporaryNames(const QString &folder, const QString &fileName, Hiding hiding,
                               std::initializer_list<QLatin1String> kinds)
    : m_folder(folder)
    , m_kinds(kinds)
{
    int longest = 0;
    for (const QLatin1String kind : kinds)
        longest = std::max(longest, kind.size());
    // The room after the hidden name: the dot, the token and the kind.
    const int around = 1 + TokenLength + longest;
    if (hiding == DotBefore)
        m_prefix = QLatin1Char('.') + fittedStem(folder, fileName, 1 + around) + QLatin1Char('.');
    else
        m_prefix = fittedStem(folder, fileName.startsWith(QLatin1Char('.')) ? fileName : QLatin1Char('.') + fileName,
                              around)
                   + QLatin1Char('.');
}

QString TemporaryNames::make(QLatin1String kind) const
{
    return m_folder + QLatin1Char('/') + m_prefix + token(TokenLength, TokenAlphabet) + kind;
}

QLatin1String TemporaryNames::kindOf(const QString &name) const
{
    if (!name.startsWith(m_prefix))
        return QLatin1String();
    for (const QLatin1String kind : m_kinds) {
        if (name.size() != m_prefix.size() + TokenLength + kind.size() || !name.endsWith(kind))
            continue;
        for (const QChar c : name.midRef(m_prefix.size(), TokenLength))
            if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(TokenAlphabet, char(c.unicode())))
                return QLatin1String();
        return kind;
    }
    return QLatin1String();
}

QStringList TemporaryNames::present() const
{
    QStringList names;
    for (const QString &name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (kindOf(name).size() > 0)
            names << name;
    return names;
}

QStringList TemporaryNames::removeAbandoned(QLatin1String kind) const
{
    QStringList removed;
    for (const QString &name : present())
        if (kindOf(name) == kind && removeIfAbandoned(m_folder + QLatin1Char('/') + name))
            removed << name;
    return removed;
}

QString TemporaryNames::withKind(const QString &path, QLatin1String from, QLatin1String to)
{
    return path.endsWith(from) ? path.chopped(from.size()) + to : path;
}

} // namespace WriterLock
