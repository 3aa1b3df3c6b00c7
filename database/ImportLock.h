#pragma once
// One import at a time into an application database, across copies of the
// program: an import compares a file with what is stored and writes what is
// missing while it holds this lock, so that a second copy importing the same
// file finds it stored and adds nothing. The lock is a file beside the
// database (common/WriterLock's StayingLock: it stays, and the lock goes with
// the process), open to those who may read or write the database (an NFS
// client locks only a file open for writing); the database file itself is
// never opened for it, since closing any descriptor of it would drop
// SQLite's own locks of the process.
// Locks are kept by the machine that holds them: a folder shared over a
// network is promised nothing.
#include "common/WriterLock.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QString>

#include <functional>

class ImportLock
{
    Q_DECLARE_TR_FUNCTIONS(ImportLock)

public:
    enum class Result {
        Taken,
        Cancelled, // the flag was set while another copy held the lock
        Failed,    // errorText()
    };

    // The lock file of the database at databasePath: ".<name>.import-lock"
    // beside the file a link names, shortened to fit a file name's 255 bytes.
    static QString lockFilePath(const QString &databasePath);

    // Takes the lock, waiting while another copy holds it: waiting() is
    // called once when it must wait, and a cancelFlag of 1 ends the wait.
    Result take(const QString &databasePath, const QAtomicInteger<char> *cancelFlag,
                const std::function<void()> &waiting);
    void release() { m_lock.release(); }
    bool isHeld() const { return m_lock.isHeld(); }
    // After a failed take: the message for the user.
    QString errorText() const { return m_error; }

private:
    WriterLock::StayingLock m_lock;
    QString m_error;
};
