/*
 * Records every write SQLite makes into a main database file, and the thread that made it, for the
 * DatabaseWrites object that is live at the time. installOnce wraps SQLite's default file system
 * once per process: it copies the default one, swaps in shimOpen and registers the copy as the new
 * default, so only connections opened afterwards go through it. shimOpen places SQLite's own file
 * object right after a ShimFile and routes every file call to it. shimWrite alone looks at the
 * call: for main database files it hands the path, through DatabaseWritesShim, to the object in
 * g_current. The constructor publishes itself in g_current, and the destructor clears it only if
 * it is still the current one.
 */
#include "support/DatabaseWrites.h"

#include <QAtomicPointer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <sqlite3.h>

#include <cstring>

namespace {

// The log that writes are noted into, or null. It is stored with release and loaded with acquire,
// so a writer on another thread sees a fully built object.
QAtomicPointer<DatabaseWrites> g_current;

// A file of the wrapped file system: SQLite's own file right behind it.
struct ShimFile
{
    // Must stay first: SQLite hands shimWrite and the other functions a pointer to base, which
    // they cast back to the whole ShimFile. SQLite's own file object lives right after this struct
    // in the same allocation.
    sqlite3_file base;
    sqlite3_file *real;
    // Set only for files opened as a main database, so writes to journals and write-ahead logs are
    // never noted.
    bool database;
    // The name as opened, cut to 511 bytes and always terminated, because strncat writes a
    // terminator after what it copies.
    char path[512];
};

// SQLite's default file system as it was at install time; being non-null also marks that
// installOnce has already run.
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_shim;

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<ShimFile *>(f)->real;
}

int shimClose(sqlite3_file *f)
{
    sqlite3_file *real = realOf(f);
    // A file whose open left no methods has nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int shimRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset);
int shimTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file *f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file *f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int shimFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    sqlite3_file *real = realOf(f);
    // Method tables older than version 3 have no xFetch; a null page makes SQLite read that page
    // through xRead instead.
    if (real->pMethods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return real->pMethods->xFetch(real, offset, amount, out);
}
int shimUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
{
    sqlite3_file *real = realOf(f);
    return real->pMethods->iVersion < 3 ? SQLITE_OK : real->pMethods->xUnfetch(real, offset, p);
}

// Declared as version 3 even when the real file's methods are older; shimFetch and shimUnfetch
// cover that gap.
const sqlite3_io_methods g_methods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(f);
    // The real file object starts right after the ShimFile, in the room that the enlarged szOsFile
    // from installOnce leaves.
    shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
    shim->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    shim->path[0] = '\0';
    if (name)
        std::strncat(shim->path, name, sizeof(shim->path) - 1);
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // SQLite calls xClose only where methods are set.
    shim->base.pMethods = shim->real->pMethods ? &g_methods : nullptr;
    return rc;
}

} // namespace

struct DatabaseWritesShim
{
    // Runs on the writing thread, called from shimWrite; when no log is live, the write passes
    // without being noted.
    static void written(const char *path)
    {
        if (DatabaseWrites *log = g_current.loadAcquire())
            log->note(QString::fromUtf8(path));
    }
};

namespace {

int shimWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *shim = reinterpret_cast<ShimFile *>(f);
    if (shim->database)
        DatabaseWritesShim::written(shim->path);
    return shim->real->pMethods->xWrite(shim->real, buffer, amount, offset);
}

void installOnce()
{
    static QBasicMutex mutex;
    QMutexLocker lock(&mutex);
    if (g_real)
        return;
    // The default at this moment. Registering the copy as the new default makes later default
    // opens go through shimOpen, while connections that are already open keep their files.
    g_real = sqlite3_vfs_find(nullptr);
    // Copies every other entry from the real file system, so all calls except xOpen reach it
    // unchanged.
    g_shim = *g_real;
    g_shim.zName = "databasewrites";
    // Room for the ShimFile plus the real file object behind it.
    g_shim.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.pNext = nullptr;
    g_shim.xOpen = shimOpen;
    sqlite3_vfs_register(&g_shim, 1);
}

} // namespace

DatabaseWrites::DatabaseWrites()
{
    installOnce();
    g_current.storeRelease(this);
}

DatabaseWrites::~DatabaseWrites()
{
    // Clears the pointer only while this log is still the current one, so a newer log stays in
    // place.
    g_current.testAndSetOrdered(this, nullptr);
    // A write already past the load of the pointer may still be noting.
    QMutexLocker lock(&m_mutex);
}

void DatabaseWrites::setBeforeWrite(std::function<void(const QString &file)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_before = std::move(hook);
}

void DatabaseWrites::note(const QString &file)
{
    std::function<void(const QString &)> before;
    {
        QMutexLocker lock(&m_mutex);
        m_writes.append({QThread::currentThread(), file});
        // The hook is copied under the lock and called after it is released, so the hook may
        // itself call writes() or setBeforeWrite without locking the same mutex twice.
        before = m_before;
    }
    if (before)
        before(file);
}

QVector<DatabaseWrites::Write> DatabaseWrites::writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

QVector<DatabaseWrites::Write> DatabaseWrites::writesTo(const QString &path) const
{
    // canonicalFilePath resolves links on both sides. For a file that does not exist it is empty,
    // and then only writes to files that are also gone compare equal.
    const QString file = QFileInfo(path).canonicalFilePath();
    QVector<Write> out;
    for (const Write &w : writes())
        if (QFileInfo(w.file).canonicalFilePath() == file)
            out.append(w);
    return out;
}
