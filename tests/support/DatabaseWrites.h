#pragma once
// The writes SQLite makes into database files (not into their logs or
// journals), and the thread that made each: moving a write-ahead log into
// its file (a checkpoint) is such writes. A log watches the connections
// opened while it lives or after (SQLite's default file system is wrapped
// once for the process; the wrapper only passes calls on while no log is
// alive). One log at a time.
#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>

class QThread;

class DatabaseWrites
{
public:
    struct Write
    {
        QThread *thread = nullptr;
        QString file; // as SQLite names it (a full path)
    };

    DatabaseWrites();
    ~DatabaseWrites();
    DatabaseWrites(const DatabaseWrites &) = delete;
    DatabaseWrites &operator=(const DatabaseWrites &) = delete;

    // Called on the writing thread before each write into a database file,
    // outside the log's lock. Set before the writes it is to see.
    void setBeforeWrite(std::function<void(const QString &file)> hook);

    QVector<Write> writes() const;
    // Those into the file at path (compared by its canonical path).
    QVector<Write> writesTo(const QString &path) const;

private:
    friend struct DatabaseWritesShim;
    void note(const QString &file);

    mutable QMutex m_mutex;
    QVector<Write> m_writes;
    std::function<void(const QString &file)> m_before;
};
