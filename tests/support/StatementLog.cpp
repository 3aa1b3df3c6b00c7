#include "support/StatementLog.h"

#include "common/CancelWatch.h"
#include "common/Connections.h"

#include <QAtomicPointer>
#include <QMutexLocker>
#include <QThread>

#include <sqlite3.h>

StatementLog::StatementLog(const QSqlDatabase &db)
    : m_db(Connections::handle(db))
{
    if (m_db)
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::traced, this);
}

StatementLog::~StatementLog()
{
    if (m_db)
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

QStringList StatementLog::started()
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

int StatementLog::traced(unsigned type, void *context, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *self = static_cast<StatementLog *>(context);
    const char *text = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    QMutexLocker lock(&self->m_mutex);
    self->m_started << QString::fromUtf8(text ? text : "");
    return 0;
}

namespace {

// The auto-extension stays registered for the process (SQLite offers no
// safe way to take it back while other threads open connections); it does
// nothing while no log is alive. A connection opened under one log keeps
// reporting to whichever log is current, or to none.
QAtomicPointer<ProcessStatementLog> g_current;
QBasicMutex g_installed;
bool g_isInstalled = false;

} // namespace

ProcessStatementLog::ProcessStatementLog()
{
    g_current.storeRelease(this);
    install();
}

void ProcessStatementLog::install()
{
    QMutexLocker lock(&g_installed);
    if (!g_isInstalled) {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ProcessStatementLog::entry));
        // A watched connection's one statement callback is the watch's.
        CancelWatch::setStatementObserver(&ProcessStatementLog::started);
        g_isInstalled = true;
    }
}

ProcessStatementLog::~ProcessStatementLog()
{
    g_current.testAndSetOrdered(this, nullptr);
    // A trace callback already past the load of the pointer may still be
    // appending: take the lock once so it is done before the runs go.
    QMutexLocker lock(&m_mutex);
}

int ProcessStatementLog::entry(sqlite3 *db, const char **, const void *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &ProcessStatementLog::traced, nullptr);
    return SQLITE_OK;
}

int ProcessStatementLog::traced(unsigned type, void *, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT)
        started(static_cast<sqlite3_stmt *>(statement), false);
    return 0;
}

void ProcessStatementLog::started(sqlite3_stmt *stmt, bool watched)
{
    ProcessStatementLog *self = g_current.loadAcquire();
    if (!self)
        return;
    const char *text = sqlite3_sql(stmt);
    const char *file = sqlite3_db_filename(sqlite3_db_handle(stmt), "main");
    Run run;
    run.thread = QThread::currentThread();
    run.file = QString::fromUtf8(file ? file : "");
    run.sql = QString::fromUtf8(text ? text : "");
    run.watched = watched;
    std::function<void(const Run &)> hook;
    {
        QMutexLocker lock(&self->m_mutex);
        self->m_runs.append(run);
        hook = self->m_startHook;
    }
    if (hook)
        hook(run);
}

void ProcessStatementLog::setStartHook(std::function<void(const Run &)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_startHook = std::move(hook);
}

bool ProcessStatementLog::startBeforeConnections()
{
    static const bool taken = sqlite3_config(SQLITE_CONFIG_LOG, &ProcessStatementLog::logged, nullptr) == SQLITE_OK;
    install();
    return taken;
}

void ProcessStatementLog::logged(void *, int code, const char *message)
{
    // "statement aborts at 12: [SELECT ...] interrupted", cut after some 200
    // bytes.
    if (code != SQLITE_INTERRUPT || !message)
        return;
    ProcessStatementLog *self = g_current.loadAcquire();
    if (!self)
        return;
    static const QLatin1String kEnd("] interrupted");
    QString text = QString::fromUtf8(message);
    const int from = text.indexOf(QLatin1String(": ["));
    if (from < 0)
        return;
    text = text.mid(from + 3);
    if (text.endsWith(kEnd))
        text.chop(kEnd.size());
    else
        text += QChar(0x2026);
    QMutexLocker lock(&self->m_mutex);
    self->m_interrupted << text;
}

bool ProcessStatementLog::sameStatement(const QString &logged, const QString &sql)
{
    if (logged.endsWith(QChar(0x2026)))
        return sql.startsWith(logged.leftRef(logged.size() - 1));
    return logged == sql;
}

QStringList ProcessStatementLog::interrupted() const
{
    QMutexLocker lock(&m_mutex);
    return m_interrupted;
}

QVector<ProcessStatementLog::Run> ProcessStatementLog::runs() const
{
    QMutexLocker lock(&m_mutex);
    return m_runs;
}

QVector<ProcessStatementLog::Run> ProcessStatementLog::runsOn(QThread *thread) const
{
    QVector<Run> out;
    for (const Run &run : runs())
        if (run.thread == thread)
            out.append(run);
    return out;
}

void ProcessStatementLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_runs.clear();
}

QString ProcessStatementLog::queryPlan(const QString &file, const QString &sql)
{
    // Opened bare, not through the registry: the log's own look must not
    // show up as a run of the program's.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QString();
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = QByteArray("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    QStringList lines;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return lines.join(QLatin1Char('\n'));
}

bool ProcessStatementLog::sortsInPlan(const QString &file, const QString &sql)
{
    return queryPlan(file, sql).contains(QLatin1String("USE TEMP B-TREE"));
}
