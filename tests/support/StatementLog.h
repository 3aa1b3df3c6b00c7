#pragma once
// What SQLite ran, and on which thread: SQLite tells at the first step of
// every run, so a statement only prepared does not show.
//
// StatementLog watches one open connection. ProcessStatementLog watches every
// connection the process opens while it lives (through SQLite's
// auto-extension hook, which runs for each new connection), so a test can
// assert that no statement ran on the window's thread between two moments,
// whoever opened the connection and on whichever thread. A connection that a
// CancelWatch watches tells its statements through the watch.
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;
class QThread;

class StatementLog
{
public:
    explicit StatementLog(const QSqlDatabase &db);
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    bool attached() const { return m_db != nullptr; }
    QStringList started();
    // Runs of statements whose text holds the piece.
    int runs(const QString &piece) { return started().filter(piece).size(); }

private:
    static int traced(unsigned type, void *context, void *statement, void *);

    sqlite3 *m_db;
    QMutex m_mutex;
    QStringList m_started;
};

class ProcessStatementLog
{
public:
    struct Run
    {
        QThread *thread = nullptr;
        QString file; // the connection's main database file
        QString sql;  // the statement's text as prepared (parameters unbound)
        bool watched = false; // under a CancelWatch
    };

    // Watches connections opened from now on; those open already are not
    // seen. One log at a time.
    ProcessStatementLog();
    ~ProcessStatementLog();
    ProcessStatementLog(const ProcessStatementLog &) = delete;
    ProcessStatementLog &operator=(const ProcessStatementLog &) = delete;

    QVector<Run> runs() const;
    // The runs on the given thread (e.g. qApp->thread()).
    QVector<Run> runsOn(QThread *thread) const;
    void clear();

    // Called on the statement's thread as each starts, once it is noted;
    // under a watch before the watch looks at its cancel flag. It may wait
    // there (a test holds the work at a statement). Empty: none.
    void setStartHook(std::function<void(const Run &)> hook);

    // Called before the first connection of the process: every connection
    // tells its statements (to the log alive then), and SQLite's error log,
    // which can be set only before SQLite starts, tells each statement it
    // interrupted. True when both are taken.
    static bool startBeforeConnections();
    // The texts of the statements SQLite interrupted while this log lived,
    // in the order interrupted. SQLite cuts a long one short: it then ends
    // with "…" (see sameStatement).
    QStringList interrupted() const;
    // The statement's text as SQLite's log tells it.
    static bool sameStatement(const QString &logged, const QString &sql);

    // The query plan of a statement on a connection of one's own to the
    // file, parameters left unbound; its lines joined by '\n'. Empty when it
    // cannot be prepared.
    static QString queryPlan(const QString &file, const QString &sql);
    // The plan holds a sort of its own ("USE TEMP B-TREE").
    static bool sortsInPlan(const QString &file, const QString &sql);

private:
    static void install();
    static int entry(sqlite3 *db, const char **error, const void *api);
    static int traced(unsigned type, void *context, void *statement, void *);
    static void started(sqlite3_stmt *statement, bool watched);
    static void logged(void *, int code, const char *message);

    mutable QMutex m_mutex;
    QVector<Run> m_runs;
    QStringList m_interrupted;
    std::function<void(const Run &)> m_startHook;
};
