#pragma once
// While it lives, no statement of the connection runs to its end while the
// cancel flag is 1, but those that give work up (a ROLLBACK, a DROP, a
// DETACH, a PRAGMA that sets a value): the clean-up after a cancel runs
// whole.
// - A statement that starts while the flag is 1 fails as "interrupted"
//   before it does anything. SQLite forgets an interrupt as a statement
//   starts on an idle connection, so a cancel that came between two
//   statements (a bare COUNT(*) of millions of rows after a check of the
//   flag) would be lost: SQLite tells each statement's start, on the
//   connection's own thread after that forgetting, and the flag is looked at
//   then. A statement that another connection's change of the schema made
//   SQLite prepare and run again within the same step is looked at again as
//   its new run begins (SQLite tells that run's end, not its start).
// - A long statement running when the flag turns 1 stops within moments:
//   SQLite asks every so many steps of its machine.
// SQLite rolls an interrupted write's transaction back; a commit that starts
// after the cancel fails too. Only code that takes every failure after a
// cancel for the cancel may run under a watch. One watch per connection at a
// time.
//
// Some work of SQLite is one step of its machine, during which it asks
// nothing (a bare COUNT(*)), or no statement step at all (the checkpoint
// that follows a large commit copies the whole log into the file). A watch
// that stops at once is also interrupted by cancel(), which the cancel's
// owner calls right after it set the flag: a statement whose step is running
// then stops, a single-row one too, unless it gives work up (a commit that
// has begun completes; only its checkpoint stops).
//
// SQLite keeps an interrupt until every statement of the connection has
// ended, and one kept that way stops the clean-up as it starts: an
// interrupted ROLLBACK leaves its transaction open, and the file locked. So
// cancel() never interrupts a connection between steps (a read stepped and
// left unreset is not running), and inside a transaction not a step that
// runs beside another open statement: that step stops at SQLite's next ask,
// or runs to its end when it is one step of the machine. A statement's later
// steps (its rows after the first) stop at that ask too. Outside a
// transaction such a step is interrupted all the same: no transaction can be
// left open, and a clean-up then runs once the reads have ended. Reads left
// open keep two more interrupts: that of a statement started after the
// cancel, and one that comes just as a step hands its row over. So work
// under a watch ends its reads before it gives up (a query scoped inside its
// transaction guard does).
#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QVarLengthArray>

struct sqlite3;
struct sqlite3_stmt;

class CancelWatch
{
public:
    enum class Stop {
        Polled, // long statements, through the progress handler
        AtOnce, // and whatever runs when cancel() is called
    };

    CancelWatch(const QSqlDatabase &db, QAtomicInteger<char> *cancelFlag, Stop stop = Stop::Polled);
    ~CancelWatch();
    CancelWatch(const CancelWatch &) = delete;
    CancelWatch &operator=(const CancelWatch &) = delete;

    // From any thread, once the flag is 1: interrupts the connections that
    // watches of this flag stop at once.
    static void cancel(QAtomicInteger<char> *cancelFlag);

    // The clean-up after a cancel, which a watch lets run whatever the flag
    // says: a statement that gives work up (ROLLBACK, DROP, DETACH) or sets
    // a value back ("PRAGMA name = value"; not one that asks or runs
    // something). Read as SQLite reads it: leading blanks and comments
    // skipped, the word in any case. Null: none.
    static bool letsRun(const char *sql);

    // SQLite gives a connection one callback for its statements' starts,
    // which a watch takes. For tests that log the statements run: the
    // observer is called on the statement's thread as each starts, under a
    // watch before it looks at the flag (watched), and on a connection that
    // had one after it ended. Null: none.
    using Observer = void (*)(sqlite3_stmt *statement, bool watched);
    static void setStatementObserver(Observer observer);

private:
    static int traced(unsigned type, void *watch, void *statement, void *);
    static int stopWhenCancelled(void *watch);
    void started(sqlite3_stmt *statement);
    void stepped(sqlite3_stmt *statement);
    void ended(sqlite3_stmt *statement);
    void lookForTheNewRun();
    void markRunning(sqlite3_stmt *statement);
    void expectNewRun(sqlite3_stmt *statement);
    bool interruptible() const;

    sqlite3 *m_db = nullptr;
    QAtomicInteger<char> *m_flag = nullptr;
    bool m_atOnce = false;
    // The statement started last gives work up: the progress handler leaves
    // it running.
    QAtomicInt m_givingUp{0};
    // Stop::AtOnce only, under g_mutex (written on the connection's thread,
    // which reads them without it). cancel() interrupts only the step of
    // m_running, from its statement's start (or the new run's first ask) to
    // the row it hands over or its end, and only while none but it is open
    // (m_open, m_earlier) or it began outside a transaction and begins none
    // (m_noTransaction). A trigger's program is told as another start of the
    // statement that fires it, which ends once: held by statement.
    sqlite3_stmt *m_running = nullptr;
    bool m_noTransaction = false;
    QVarLengthArray<sqlite3_stmt *, 4> m_open;
    // Running already as the watch began: SQLite may not tell their end
    // (only runs begun while ends are asked for are told), so they are
    // looked at again as each statement starts.
    QVarLengthArray<sqlite3_stmt *, 2> m_earlier;
    // A statement that ended because the schema changed, which SQLite may
    // prepare and run again within the same step. Only compared: it may be
    // gone.
    sqlite3_stmt *m_newRun = nullptr;
};

// While it lives, a commit of the connection only writes its write-ahead log:
// moving the log into the database file (SQLite's checkpoint, which after a
// commit of millions of rows runs about as long as the commit itself, and
// outside the statement machine that a watch can stop) is left to
// checkpointUnlessCancelled.
class DeferredCheckpoint
{
public:
    explicit DeferredCheckpoint(const QSqlDatabase &db);
    ~DeferredCheckpoint();
    DeferredCheckpoint(const DeferredCheckpoint &) = delete;
    DeferredCheckpoint &operator=(const DeferredCheckpoint &) = delete;

private:
    sqlite3 *m_db = nullptr;
    int m_pages = 0; // the automatic checkpoint's threshold to restore
};

// Moves the connection's write-ahead log into the database file, unless the
// cancel flag is 1, and stops within moments of it turning 1. Stopping loses
// nothing: what was committed stays committed, and a later checkpoint moves
// the rest of the log, never on the window's thread
// (Connections::noteLeftOverLog).
void checkpointUnlessCancelled(const QSqlDatabase &db, QAtomicInteger<char> *cancelFlag);
