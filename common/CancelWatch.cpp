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

// The connection's statements stepped and not yet ended or reset: SQLite
// keeps an interrupt while any of them is.
QVarLengthArray<sqlite3_stmt *, 2> runningStatements(sqlite3 *db)
{
    QVarLengthArray<sqlite3_stmt *, 2> running;
    for (sqlite3_stmt *p = sqlite3_next_stmt(db, nullptr); p; p = sqlite3_next_stmt(db, p))
        if (sqlite3_stmt_busy(p))
            running.append(p);
    return running;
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

int CancelWatch::traced(unsigned type, void *context, void *statement, void *)
{
    auto *watch = static_cast<CancelWatch *>(context);
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    switch (type) {
    case SQLITE_TRACE_STMT:
        watch->started(stmt);
        break;
    case SQLITE_TRACE_ROW:
        watch->stepped(stmt);
        break;
    case SQLITE_TRACE_PROFILE:
        watch->ended(stmt);
        break;
    default:
        break;
    }
    return 0;
}

void CancelWatch::started(sqlite3_stmt *stmt)
{
    if (const Observer observer = g_observer.load(std::memory_order_acquire))
        observer(stmt, true);
    // Another statement runs: the one that ended on a change of the schema
    // was not run again.
    expectNewRun(nullptr);
    const bool givingUp = letsRun(sqlite3_sql(stmt));
    m_givingUp.storeRelaxed(givingUp ? 1 : 0);
    if (m_atOnce) {
        QMutexLocker lock(&g_mutex);
        if (!m_earlier.isEmpty()) {
            const auto running = runningStatements(m_db);
            QVarLengthArray<sqlite3_stmt *, 2> still;
            for (sqlite3_stmt *earlier : qAsConst(m_earlier))
                if (running.contains(earlier))
                    still.append(earlier);
            m_earlier = still;
        }
        if (!m_open.contains(stmt))
            m_open.append(stmt);
    }
    markRunning(givingUp ? nullptr : stmt);
    // SQLite forgot any earlier interrupt as this statement started (when it
    // runs alone): a cancel() since then holds, one before is seen here
    // through its flag. The fence keeps that forgetting and the mark above
    // ahead of the flag's load, as cancel() keeps the flag ahead of the
    // mark's: one of the two sees the other.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!givingUp && m_flag->loadRelaxed() == 1)
        sqlite3_interrupt(m_db);
}

void CancelWatch::stepped(sqlite3_stmt *stmt)
{
    // A statement of the work hands a row over: the step that ended on a
    // change of the schema has returned, run again or not. (SQLite's own
    // reads of the schema, which come before a new run, have no text.)
    if (m_newRun && sqlite3_sql(stmt))
        expectNewRun(nullptr);
    // The step hands a row over; until the next one nothing runs.
    if (stmt == m_running) {
        QMutexLocker lock(&g_mutex);
        m_running = nullptr;
    }
}

void CancelWatch::ended(sqlite3_stmt *stmt)
{
    if (m_atOnce) {
        QMutexLocker lock(&g_mutex);
        if (m_running == stmt)
            m_running = nullptr;
        const int at = m_open.indexOf(stmt);
        if (at >= 0)
            m_open.remove(at);
        const int earlier = m_earlier.indexOf(stmt);
        if (earlier >= 0)
            m_earlier.remove(earlier);
    }
    // A run that found the schema changed since the statement was prepared
    // ends it expired (a reset one stays busy till here): SQLite prepares it
    // again and runs it anew within the same step, and tells that run's end
    // alone. Its first ask of the progress handler tells it began.
    const bool again = !sqlite3_stmt_busy(stmt) && sqlite3_expired(stmt) && !letsRun(sqlite3_sql(stmt));
    expectNewRun(again ? stmt : nullptr);
}

void CancelWatch::expectNewRun(sqlite3_stmt *stmt)
{
    if (stmt == m_newRun)
        return;
    m_newRun = stmt;
    // Asked at the run's first jump, before the work of a bare count.
    sqlite3_progress_handler(m_db, stmt ? 1 : kSteps, &CancelWatch::stopWhenCancelled, this);
}

void CancelWatch::lookForTheNewRun()
{
    // Until then SQLite reads the schema anew, or the step ended without a
    // new run and another statement of the work steps (till its row or end).
    sqlite3_stmt *const stmt = m_newRun;
    if (!runningStatements(m_db).contains(stmt))
        return;
    expectNewRun(nullptr);
    if (m_atOnce) {
        QMutexLocker lock(&g_mutex);
        if (!m_open.contains(stmt))
            m_open.append(stmt);
    }
    markRunning(stmt);
    // The run began after SQLite forgot the interrupts made before: the
    // caller looks at the flag after this, as started() does.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

int CancelWatch::stopWhenCancelled(void *context)
{
    auto *watch = static_cast<CancelWatch *>(context);
    if (watch->m_newRun)
        watch->lookForTheNewRun();
    return watch->m_flag->loadRelaxed() == 1 && watch->m_givingUp.loadRelaxed() == 0 ? 1 : 0;
}

void CancelWatch::markRunning(sqlite3_stmt *stmt)
{
    if (!m_atOnce)
        return;
    // Outside a transaction an interrupt that SQLite keeps for another open
    // read can leave none open (one begun meanwhile would fail at once).
    bool noTransaction = false;
    const char *sql = stmt ? sqlite3_sql(stmt) : nullptr;
    if (sql && sqlite3_get_autocommit(m_db)) {
        sql = skipBlanks(sql);
        noTransaction = !startsWithWord(sql, "BEGIN") && !startsWithWord(sql, "SAVEPOINT");
    }
    QMutexLocker lock(&g_mutex);
    m_running = stmt;
    m_noTransaction = noTransaction;
}

bool CancelWatch::interruptible() const
{
    if (!m_running)
        return false;
    if (m_noTransaction)
        return true;
    if (!m_earlier.isEmpty())
        return false;
    for (sqlite3_stmt *open : m_open)
        if (open != m_running)
            return false;
    return true;
}

CancelWatch::CancelWatch(const QSqlDatabase &db, QAtomicInteger<char> *cancelFlag, Stop stop)
    : m_db(cancelFlag && db.isOpen() ? Connections::handle(db) : nullptr)
    , m_flag(cancelFlag)
    , m_atOnce(stop == Stop::AtOnce)
{
    if (!m_db)
        return;
    sqlite3_progress_handler(m_db, kSteps, &CancelWatch::stopWhenCancelled, this);
    // Each statement from now on is looked at as it starts, and followed
    // until it hands a row over or ends.
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &CancelWatch::traced, this);
    if (m_atOnce) {
        const auto earlier = runningStatements(m_db);
        QMutexLocker lock(&g_mutex);
        m_earlier = earlier;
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
        if (watch->m_flag == cancelFlag && watch->interruptible())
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
