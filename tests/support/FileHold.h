#pragma once
// Stops the program's database work at a known point, with no hook in the
// program: a layer under SQLite (a VFS that hands everything to the system's
// own) makes a thread other than the window's wait when it reads or writes a
// chosen part of a chosen file, until the test lets it go. While it waits the
// work is surely running, so the test can do what a user does meanwhile
// (click Cancel, close the session, go to another page) and then see what the
// work does once it goes on. Timing plays no part: a fast machine cannot
// finish the work first, a loaded one cannot make the user late.
//
//   testdb::FileHold hold(path, testdb::FileHold::Reads, from, to);
//   hold.arm();
//   startTheWork();
//   QVERIFY(hold.waitHeld(1));      // a worker waits at the chosen point
//   cancelIt();
//   hold.release();                 // it goes on
//   ...                             // how it ended; hold.afterRelease()
//
// Connections opened before the first hold was made do not pass through the
// layer: make one (or call install()) before the work opens its connection.
// The window's thread is never held, so a test cannot lock itself out.
#include <QString>

#include <limits>
#include <memory>

namespace testdb {

class FileHold
{
public:
    enum Access { Reads = 1, Writes = 2, ReadsAndWrites = 3 };

    // The file (by any path that names it), the accesses held and the byte
    // range of the file they must touch: [from, to).
    explicit FileHold(const QString &path, Access access = Reads, qint64 from = 0,
                      qint64 to = std::numeric_limits<qint64>::max());
    ~FileHold(); // releases
    FileHold(const FileHold &) = delete;
    FileHold &operator=(const FileHold &) = delete;

    // Puts the layer under every connection opened from now on (the first
    // hold does it too).
    static void install();

    // From now on a matching access waits.
    void arm();
    // The threads waiting now go on; while armed, later accesses wait again.
    void letGo();
    // Disarmed: every waiting thread goes on, and the matching accesses that
    // follow are counted (afterRelease).
    void release();

    // Waits, serving the window's events, until this many threads wait at
    // once. False after timeoutMs (a bound on a wait for an event, not on
    // speed: make it generous).
    bool waitHeld(int threads = 1, int timeoutMs = 60000) const;
    // Threads waiting now: one let go no longer counts, even before it runs on.
    int held() const;
    // Accesses that have waited so far.
    int timesHeld() const;
    // Matching accesses since release().
    int afterRelease() const;
    // A thread waited longer than the hold's limit (a minute) and went on by
    // itself: the test never let it go, or the program waited for it on the
    // window's thread.
    bool overstayed() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Where a table's pages begin in a database file: the byte offset of its root
// page. A table filled once after the tables before it were made has all its
// pages from there on (and up to the root page of an index made after it).
qint64 rootPageOffset(const QString &path, const QString &name);

} // namespace testdb
