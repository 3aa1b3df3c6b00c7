#pragma once
// What SQLite ran, and on which thread: SQLite tells at the first step of
// every run, so a statement only prepared does not show.
//
// StatementLog watches one open connection. ProcessStatementLog watches every
// connection the process opens while it lives (through SQLite's
// auto-extension hook, which runs for each new connection), so a test can
// assert that no statement ran on the window's thread between two moments,
// whoever opened the connection and on whichever thread.
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;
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

    // The query plan of a statement on a connection of one's own to the
    // file, parameters left unbound; its lines joined by '\n'. Empty when it
    // cannot be prepared.
    static QString queryPlan(const QString &file, const QString &sql);
    // The plan holds a sort of its own ("USE TEMP B-TREE").
    static bool sortsInPlan(const QString &file, const QString &sql);

private:
    static int entry(sqlite3 *db, const char **error, const void *api);
    static int traced(unsigned type, void *context, void *statement, void *);

    mutable QMutex m_mutex;
    QVector<Run> m_runs;
};
