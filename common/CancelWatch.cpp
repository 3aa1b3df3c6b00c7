#include "common/CancelWatch.h"

#include "common/Connections.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <QList>
#include <QMutex>

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>

namespace {

// Asked every so many virtual machine steps of a running statement.
constexpr int kSteps = 1000;

// The watches that a cancel interrupts at once. A watch leaves the list
// before its connection can close, and the list is only read under the
// lock: sqlite3_interrupt never meets a closed connection.
QMutex g_mutex;
QList<CancelWatch *> g_atOnce;

std::atomic<CancelWatch::Observer> g_observer{nullptr};

// What SQLite takes for space between words: blanks and comments. A block
// comment left open runs to the end of the text.
const char *skipBlanks(const char *p)
{
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            return p;
        }
    }
}

// The word, in any case, and not the start of a longer name.
bool startsWithWord(const char *p, const char *word)
{
    const size_t n = std::strlen(word);
    if (qstrnicmp(p, word, uint(n)) != 0)
        return false;
    const auto next = static_cast<unsigned char>(p[n]);
    return !(std::isalnum(next) || next == '_' || next == '$' || next >= 0x80);
}

// Past the quoted name or text that starts at p (its quote doubled inside).
const char *skipQuoted(const char *p)
{
    const char close = *p == '[' ? ']' : *p;
    for (++p; *p; ++p) {
        if (*p != close)
            continue;
        if (close != ']' && p[1] == close) {
            ++p;
            continue;
        }
        return p + 1;
    }
    return p;
}

int observed(unsigned type, void *, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT)
        if (const CancelWatch::Observer observer = g_observer.load(std::memory_order_acquire))
            observer(static_cast<sqlite3_stmt *>(statement), false);
    return 0;
}

} // namespace

bool CancelWatch::letsRun(const char *sql)
{
    if (!sql)
        return false;
    const char *p = skipBlanks(sql);
    if (startsWithWord(p, "ROLLBACK") || startsWithWord(p, "DROP") || startsWithWord(p, "DETACH"))
        return true;
    if (!startsWithWord(p, "PRAGMA"))
        return false;
    // "PRAGMA [schema.]name = value" sets; "PRAGMA name" and
    // "PRAGMA name(argument)" ask or run something (a checkpoint).
    for (p += 6;;) {
        p = skipBlanks(p);
        switch (*p) {
        case '=':
            return true;
        case '\0':
        case ';':
        case '(':
            return false;
        case '"':
        case '\'':
        case '`':
        case '[':
            p = skipQuoted(p);
            break;
        default:
            ++p;
            break;
        }
    }
}

int CancelWatch::started(unsigned type, void *context, void *statement, void *)
{
    auto *watch = static_cast<CancelWatch *>(context);
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    if (type == SQLITE_TRACE_PROFILE) {
        // A statement ended: cancel() has one fewer to stop.
        if (watch->m_atOnce) {
            QMutexLocker lock(&g_mutex);
            const int at = watch->m_stoppable.indexOf(stmt);
            if (at >= 0)
                watch->m_stoppable.remove(at);
        }
        return 0;
    }
    if (type != SQLITE_TRACE_STMT)
        return 0;
    if (const Observer observer = g_observer.load(std::memory_order_acquire))
        observer(stmt, true);
    const bool givingUp = letsRun(sqlite3_sql(stmt));
    watch->m_givingUp.storeRelaxed(givingUp ? 1 : 0);
    if (watch->m_atOnce && !givingUp) {
        QMutexLocker lock(&g_mutex);
        if (!watch->m_stoppable.contains(stmt))
            watch->m_stoppable.append(stmt);
    }
    // SQLite forgot any earlier interrupt as this statement started (when it
    // runs alone): a cancel() since then holds, one before is seen here
    // through its flag. The fence keeps that forgetting and the mark above
    // ahead of the flag's load, as cancel() keeps the flag ahead of the
    // mark's: one of the two sees the other.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!givingUp && watch->m_flag->loadRelaxed() == 1)
        sqlite3_interrupt(watch->m_db);
    return 0;
}

int CancelWatch::stopWhenCancelled(void *context)
{
    const auto *watch = static_cast<const CancelWatch *>(context);
    return watch->m_flag->loadRelaxed() == 1 && watch->m_givingUp.loadRelaxed() == 0 ? 1 : 0;
}

CancelWatch::CancelWatch(const QSqlDatabase &db, QAtomicInteger<char> *cancelFlag, Stop stop)
    : m_db(cancelFlag && db.isOpen() ? Connections::handle(db) : nullptr)
    , m_flag(cancelFlag)
    , m_atOnce(stop == Stop::AtOnce)
{
    if (!m_db)
        return;
    sqlite3_progress_handler(m_db, kSteps, &CancelWatch::stopWhenCancelled, this);
    // Each statement from now on is looked at as it starts, and counted
    // until it ends.
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &CancelWatch::started, this);
    if (m_atOnce) {
        QMutexLocker lock(&g_mutex);
        g_atOnce.append(this);
    }
}

CancelWatch::~CancelWatch()
{
    if (!m_db)
        return;
    if (m_atOnce) {
        QMutexLocker lock(&g_mutex);
        g_atOnce.removeOne(this);
    }
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    const bool observing = g_observer.load(std::memory_order_acquire) != nullptr;
    sqlite3_trace_v2(m_db, observing ? SQLITE_TRACE_STMT : 0, observing ? &observed : nullptr, nullptr);
}

void CancelWatch::cancel(QAtomicInteger<char> *cancelFlag)
{
    // The flag was set before this call (see started()).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    QMutexLocker lock(&g_mutex);
    for (CancelWatch *watch : qAsConst(g_atOnce))
        if (watch->m_flag == cancelFlag && !watch->m_stoppable.isEmpty())
            sqlite3_interrupt(watch->m_db);
}

void CancelWatch::setStatementObserver(Observer observer)
{
    g_observer.store(observer, std::memory_order_release);
}

DeferredCheckpoint::DeferredCheckpoint(const QSqlDatabase &db)
    : m_db(db.isOpen() ? Connections::handle(db) : nullptr)
{
    if (!m_db)
        return;
    // SQLite's own default, should the connection not tell its threshold.
    m_pages = 1000;
    QSqlQuery pages(db);
    if (pages.exec(QStringLiteral("PRAGMA wal_autocheckpoint")) && pages.next())
        m_pages = pages.value(0).toInt();
    sqlite3_wal_autocheckpoint(m_db, 0);
}

DeferredCheckpoint::~DeferredCheckpoint()
{
    if (m_db)
        sqlite3_wal_autocheckpoint(m_db, m_pages);
}

void checkpointUnlessCancelled(const QSqlDatabase &db, QAtomicInteger<char> *cancelFlag)
{
    sqlite3 *handle = db.isOpen() ? Connections::handle(db) : nullptr;
    if (!handle)
        return;
    // What is left in the log is moved off the window's thread.
    const auto leftOver = [handle]() {
        if (const char *file = sqlite3_db_filename(handle, "main"))
            Connections::noteLeftOverLog(QString::fromUtf8(file));
    };
    if (cancelFlag && cancelFlag->loadAcquire() == 1) {
        leftOver();
        return;
    }
    // No progress handler is called while pages are copied, but the copying
    // looks at the connection's interrupt: a thread of its own sets it. One
    // that comes just as the copying ends is cleared by the next statement
    // that starts while none runs.
    QAtomicInt done(0);
    QThread *watcher = nullptr;
    if (cancelFlag) {
        watcher = QThread::create([handle, cancelFlag, &done]() {
            while (done.loadAcquire() == 0) {
                if (cancelFlag->loadAcquire() == 1) {
                    sqlite3_interrupt(handle);
                    return;
                }
                QThread::msleep(5);
            }
        });
        watcher->start();
    }
    // Passive: readers of the file go on, and what they still read stays in the log.
    int frames = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    done.storeRelease(1);
    if (watcher) {
        watcher->wait();
        delete watcher;
    }
    if (rc != SQLITE_OK || frames != copied)
        leftOver();
}
