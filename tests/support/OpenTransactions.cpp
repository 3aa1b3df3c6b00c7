#include "support/OpenTransactions.h"

#include <QMutex>
#include <QThread>

#include <sqlite3.h>

#include <map>

namespace opentransactions {

namespace {

struct Followed
{
    QString thread;
};

// A connection leaves the map as SQLite closes it, before its memory goes:
// held() reads only connections that are still there.
QMutex g_mutex;
std::map<sqlite3 *, Followed> g_open;

void closed(void *db)
{
    QMutexLocker lock(&g_mutex);
    g_open.erase(static_cast<sqlite3 *>(db));
}

void never(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_null(context);
}

int opened(sqlite3 *db, const char **, const void *)
{
    QThread *thread = QThread::currentThread();
    QString name = thread->objectName();
    if (name.isEmpty())
        name = QStringLiteral("thread 0x%1").arg(quintptr(thread), 0, 16);
    {
        QMutexLocker lock(&g_mutex);
        g_open[db] = Followed{name};
    }
    // Its destructor is SQLite's word that the connection closes.
    if (sqlite3_create_function_v2(db, "quorlog_test_followed", 0, SQLITE_UTF8, db, &never, nullptr, nullptr,
                                   &closed)
        != SQLITE_OK)
        closed(db);
    return SQLITE_OK;
}

} // namespace

void watch()
{
    static const bool once = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&opened));
        return true;
    }();
    Q_UNUSED(once);
}

QStringList held()
{
    QMutexLocker lock(&g_mutex);
    QStringList out;
    for (const auto &entry : g_open) {
        // A flag of the connection; its thread is idle once its task ended.
        if (sqlite3_get_autocommit(entry.first))
            continue;
        const char *file = sqlite3_db_filename(entry.first, "main");
        out << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(file && *file ? file : ":memory:"),
                                             entry.second.thread);
    }
    return out;
}

QString writeRefused(const QString &path)
{
    sqlite3 *db = nullptr;
    QString reason;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        reason = QStringLiteral("cannot open: ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return reason;
}

} // namespace opentransactions
