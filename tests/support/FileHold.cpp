/*
 * Lets a test stop SQLite's worker threads at a chosen byte range of a file and free them when it
 * decides to. install registers, once per process, a default SQLite file layer that wraps the
 * system one. Every read and write through that layer first calls pass, which looks the access up
 * in the shared list of live holds. A FileHold adds its State to that list when constructed and
 * removes it when destroyed. arm makes matching accesses wait, letGo frees the threads waiting now
 * but keeps later accesses stopping, and release disarms the hold and starts counting the accesses
 * that still match. All State fields are read and written under the one mutex in Holds, whose
 * condition variable wakes the held threads.
 */
#include "support/FileHold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testdb {

// One hold's settings and counters, shared by the FileHold and the global list. A thread held
// inside pass holds its own copy of the pointer, so the State outlives the FileHold if need be.
struct FileHold::State
{
    QString file;
    // A mask of Access bits; an access matches when its bit is set here.
    int access = Reads;
    // An access matches when its starting offset lies in [from, to), whatever its length.
    qint64 from = 0;
    qint64 to = 0;
    // While set, matching accesses from worker threads wait in pass.
    bool armed = false;
    // While set, every matching access adds one to after.
    bool counting = false;
    // Raised by letGo and release. A waiter remembers the value it saw and leaves once it changes,
    // so letGo frees the threads waiting at that moment even though armed stays set.
    int generation = 0;
    int waiting = 0; // held now: let go, a thread no longer counts, woken or not
    // Every stop since construction; never reset.
    int held = 0;
    // Matching accesses since the last release.
    int after = 0;
    // Set once a waiter gives up after kLimitMs and goes on by itself.
    bool overstayed = false;
};

namespace {

// Long enough for any machine to reach the test's release; a worker still
// held then goes on, so that a faulty test ends instead of hanging.
constexpr int kLimitMs = 60000;

// The holds alive, under one lock; the layer looks them up on each access.
// The standard library's lock, which thread checkers see through.
struct Holds
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<FileHold::State>> list;
    // The number of live holds, read without the lock so that pass returns at once when there are
    // none.
    QAtomicInt live{0};
};

Holds &holds()
{
    // Never destroyed: connections may still close while statics go.
    static Holds *const instance = new Holds;
    return *instance;
}

// A path as the layer compares it: the folder with its links resolved, and
// the name (the file itself may not exist yet, a journal say).
QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    // If the folder does not exist, its canonical path is empty and the plain absolute folder is
    // used instead. If /work/link links to /data, then /work/link/a.db-journal becomes
    // /data/a.db-journal, which matches a hold on /data/a.db-journal.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_layer;
sqlite3_io_methods g_methods;

struct LayerFile
{
    sqlite3_file base;
    std::string *name;
    // SQLite's own file object sits right after the LayerFile, in the room that szOsFile adds in
    // install.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
static_assert(sizeof(LayerFile) % 8 == 0, "the system's file object follows, aligned");

LayerFile *layer(sqlite3_file *file)
{
    return reinterpret_cast<LayerFile *>(file);
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Also true when there is no application object. Accesses from that thread are never held, so
    // a test waiting there in waitHeld cannot stop itself.
    return !app || QThread::currentThread() == app->thread();
}

void pass(LayerFile *file, FileHold::Access access, sqlite3_int64 offset)
{
    Holds &all = holds();
    // The quick unlocked check keeps the common case, with no holds, free of the mutex.
    if (all.live.loadAcquire() == 0 || onWindowThread())
        return;
    const QString key = QString::fromStdString(*file->name);
    std::unique_lock<std::mutex> lock(all.mutex);
    for (const std::shared_ptr<FileHold::State> &kept : all.list) {
        // The copy keeps the State alive while the wait below has the mutex released and the
        // FileHold may be destroyed. pass returns right after waiting, so it never goes on looping
        // over a list that may have changed meanwhile.
        const std::shared_ptr<FileHold::State> state = kept;
        if (!(state->access & access) || offset < state->from || offset >= state->to || state->file != key)
            continue;
        // Counting happens whether the hold is armed or not, but arm clears counting, so after
        // grows only between release and the next arm.
        if (state->counting)
            ++state->after;
        if (!state->armed)
            continue;
        // Only the first armed hold that matches stops this thread.
        ++state->waiting;
        ++state->held;
        all.changed.notify_all();
        const int generation = state->generation;
        // The limit is fixed once, so the whole wait is bounded by kLimitMs however often the
        // thread is woken.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
        // The loop absorbs spurious wake-ups and wake-ups meant for other holds, which share the
        // same condition variable.
        while (state->armed && state->generation == generation) {
            if (all.changed.wait_until(lock, limit) == std::cv_status::timeout) {
                state->overstayed = true;
                break;
            }
        }
        // letGo and release have already set waiting to zero for this generation; only a thread
        // that left on its own, after a timeout, takes itself off.
        if (state->generation == generation)
            --state->waiting;
        return;
    }
}

int layerClose(sqlite3_file *file)
{
    LayerFile *f = layer(file);
    const int rc = f->real()->pMethods->xClose(f->real());
    // The key string belongs to this file and is freed with it.
    delete f->name;
    f->name = nullptr;
    return rc;
}

int layerRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    LayerFile *f = layer(file);
    pass(f, FileHold::Reads, offset);
    return f->real()->pMethods->xRead(f->real(), buffer, amount, offset);
}

int layerWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    LayerFile *f = layer(file);
    pass(f, FileHold::Writes, offset);
    return f->real()->pMethods->xWrite(f->real(), buffer, amount, offset);
}

int layerTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return layer(file)->real()->pMethods->xTruncate(layer(file)->real(), size);
}

int layerSync(sqlite3_file *file, int flags)
{
    return layer(file)->real()->pMethods->xSync(layer(file)->real(), flags);
}

int layerFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return layer(file)->real()->pMethods->xFileSize(layer(file)->real(), size);
}

int layerLock(sqlite3_file *file, int level)
{
    return layer(file)->real()->pMethods->xLock(layer(file)->real(), level);
}

int layerUnlock(sqlite3_file *file, int level)
{
    return layer(file)->real()->pMethods->xUnlock(layer(file)->real(), level);
}

int layerCheckReservedLock(sqlite3_file *file, int *out)
{
    return layer(file)->real()->pMethods->xCheckReservedLock(layer(file)->real(), out);
}

int layerFileControl(sqlite3_file *file, int op, void *arg)
{
    return layer(file)->real()->pMethods->xFileControl(layer(file)->real(), op, arg);
}

int layerSectorSize(sqlite3_file *file)
{
    return layer(file)->real()->pMethods->xSectorSize(layer(file)->real());
}

int layerDeviceCharacteristics(sqlite3_file *file)
{
    return layer(file)->real()->pMethods->xDeviceCharacteristics(layer(file)->real());
}

int layerShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **out)
{
    return layer(file)->real()->pMethods->xShmMap(layer(file)->real(), page, size, extend, out);
}

int layerShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return layer(file)->real()->pMethods->xShmLock(layer(file)->real(), offset, n, flags);
}

void layerShmBarrier(sqlite3_file *file)
{
    layer(file)->real()->pMethods->xShmBarrier(layer(file)->real());
}

int layerShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return layer(file)->real()->pMethods->xShmUnmap(layer(file)->real(), deleteFlag);
}

int layerOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    LayerFile *f = layer(file);
    // Cleared first, so that if the real open leaves no methods, SQLite never calls layerClose on
    // this file.
    f->base.pMethods = nullptr;
    f->name = nullptr;
    const int rc = g_real->xOpen(g_real, name, f->real(), flags, outFlags);
    // SQLite closes what has methods, whether the open succeeded or not.
    if (f->real()->pMethods) {
        // A file opened without a name, such as a temporary one, gets an empty key.
        f->name = new std::string(name ? fileKey(QFile::decodeName(name)).toStdString() : std::string());
        f->base.pMethods = &g_methods;
    }
    return rc;
}

int layerDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}

int layerAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_real->xAccess(g_real, name, flags, out);
}

int layerFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

void *layerDlOpen(sqlite3_vfs *, const char *name)
{
    return g_real->xDlOpen(g_real, name);
}

void layerDlError(sqlite3_vfs *, int size, char *out)
{
    g_real->xDlError(g_real, size, out);
}

void (*layerDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}

void layerDlClose(sqlite3_vfs *, void *handle)
{
    g_real->xDlClose(g_real, handle);
}

int layerRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_real->xRandomness(g_real, size, out);
}

int layerSleep(sqlite3_vfs *, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}

int layerCurrentTime(sqlite3_vfs *, double *out)
{
    return g_real->xCurrentTime(g_real, out);
}

int layerGetLastError(sqlite3_vfs *, int size, char *out)
{
    // Gives 0 when the real file layer has no xGetLastError.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}

int layerCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

int layerSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return g_real->xSetSystemCall(g_real, name, call);
}

sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs *, const char *name)
{
    return g_real->xGetSystemCall(g_real, name);
}

const char *layerNextSystemCall(sqlite3_vfs *, const char *name)
{
    return g_real->xNextSystemCall(g_real, name);
}

} // namespace

void FileHold::install()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the layer is registered only once.
    static const bool installed = []() {
        sqlite3_initialize();
        g_real = sqlite3_vfs_find(nullptr);
        // Version 3 is required because the layer forwards the system-call entries, which exist
        // only from that version on.
        if (!g_real || g_real->iVersion < 3)
            qFatal("FileHold: no default SQLite file layer of version 3");
        // Version 2: no memory-mapped reads, which would pass by xRead.
        g_methods = sqlite3_io_methods{};
        // Zero-initialised above, so xFetch and xUnfetch stay null.
        g_methods.iVersion = 2;
        g_methods.xClose = layerClose;
        g_methods.xRead = layerRead;
        g_methods.xWrite = layerWrite;
        g_methods.xTruncate = layerTruncate;
        g_methods.xSync = layerSync;
        g_methods.xFileSize = layerFileSize;
        g_methods.xLock = layerLock;
        g_methods.xUnlock = layerUnlock;
        g_methods.xCheckReservedLock = layerCheckReservedLock;
        g_methods.xFileControl = layerFileControl;
        g_methods.xSectorSize = layerSectorSize;
        g_methods.xDeviceCharacteristics = layerDeviceCharacteristics;
        g_methods.xShmMap = layerShmMap;
        g_methods.xShmLock = layerShmLock;
        g_methods.xShmBarrier = layerShmBarrier;
        g_methods.xShmUnmap = layerShmUnmap;

        // Zero-initialised, so every entry not set below is null.
        g_layer = sqlite3_vfs{};
        g_layer.iVersion = 3;
        // Room for the LayerFile plus the system's file object behind it.
        g_layer.szOsFile = int(sizeof(LayerFile)) + g_real->szOsFile;
        g_layer.mxPathname = g_real->mxPathname;
        g_layer.zName = "quorlog-test-hold";
        g_layer.xOpen = layerOpen;
        g_layer.xDelete = layerDelete;
        g_layer.xAccess = layerAccess;
        g_layer.xFullPathname = layerFullPathname;
        g_layer.xDlOpen = layerDlOpen;
        g_layer.xDlError = layerDlError;
        g_layer.xDlSym = layerDlSym;
        g_layer.xDlClose = layerDlClose;
        g_layer.xRandomness = layerRandomness;
        g_layer.xSleep = layerSleep;
        g_layer.xCurrentTime = layerCurrentTime;
        g_layer.xGetLastError = layerGetLastError;
        g_layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
        g_layer.xSetSystemCall = layerSetSystemCall;
        g_layer.xGetSystemCall = layerGetSystemCall;
        g_layer.xNextSystemCall = layerNextSystemCall;
        // Registered as the default, so connections that are opened afterwards without naming a
        // file layer go through this one.
        if (sqlite3_vfs_register(&g_layer, 1) != SQLITE_OK)
            qFatal("FileHold: the file layer could not be registered");
        return true;
    }();
    Q_UNUSED(installed)
}

FileHold::FileHold(const QString &path, Access access, qint64 from, qint64 to)
    : m_state(std::make_shared<State>())
{
    // Installed before the hold is listed; connections opened before the first install keep the
    // system layer and are never held.
    install();
    m_state->file = fileKey(path);
    m_state->access = access;
    m_state->from = from;
    m_state->to = to;
    Holds &all = holds();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.list.push_back(m_state);
    // Raised under the lock after the push, so the State is already in the list when pass sees
    // live above zero.
    all.live.fetchAndAddOrdered(1);
}

FileHold::~FileHold()
{
    // Frees any thread still waiting before the State leaves the list; those threads keep the
    // State through their own pointer.
    release();
    Holds &all = holds();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.list.erase(std::remove(all.list.begin(), all.list.end(), m_state), all.list.end());
    all.live.fetchAndAddOrdered(-1);
}

void FileHold::arm()
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    m_state->armed = true;
    // Turns counting off, so after reflects only accesses made after a release.
    m_state->counting = false;
}

void FileHold::letGo()
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    ++m_state->generation;
    // The freed threads no longer count as held, woken or not.
    m_state->waiting = 0;
    holds().changed.notify_all();
}

void FileHold::release()
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    m_state->armed = false;
    m_state->counting = true;
    // after counts from this point on.
    m_state->after = 0;
    ++m_state->generation;
    m_state->waiting = 0;
    holds().changed.notify_all();
}

bool FileHold::waitHeld(int threads, int timeoutMs) const
{
    // Returns at once if enough threads are already held. Otherwise qWaitFor runs the event loop
    // until the count is reached, and gives false once timeoutMs passes first.
    return held() >= threads || QTest::qWaitFor([this, threads]() { return held() >= threads; }, timeoutMs);
}

int FileHold::held() const
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    // Threads stopped right now, unlike timesHeld, which counts every stop since construction.
    return m_state->waiting;
}

int FileHold::timesHeld() const
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    return m_state->held;
}

int FileHold::afterRelease() const
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    return m_state->after;
}

bool FileHold::overstayed() const
{
    std::lock_guard<std::mutex> lock(holds().mutex);
    return m_state->overstayed;
}

// The byte offset of the first page of the table or index called name. Page numbers start at 1, so
// rootpage 3 with 4096-byte pages gives (3 - 1) * 4096 = 8192. Gives -1 when the file cannot be
// opened read-only or when no schema entry has that name.
qint64 rootPageOffset(const QString &path, const QString &name)
{
    sqlite3 *db = nullptr;
    qint64 offset = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT (s.rootpage - 1) * p.page_size FROM sqlite_master AS s, pragma_page_size AS p "
                               "WHERE s.name = ?1",
                               -1, &stmt, nullptr)
            == SQLITE_OK) {
            const QByteArray utf8 = name.toUtf8();
            sqlite3_bind_text(stmt, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                offset = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return offset;
}

} // namespace testdb
