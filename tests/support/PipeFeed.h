#pragma once
// A file that is a pipe: a FIFO made at a path, fed with bytes by a thread of
// its own as another program would feed it. The writer waits until a reader
// opens the FIFO, writes every byte and closes it, which the reader sees as
// the end of the file. A reader that goes away early ends the writer.
//
//   PipeFeed pipe(dir.filePath("archive.csv"), bytes);
//   QVERIFY(pipe.isValid());
//   reader.openFile(pipe.path()); ...
//
// A plan makes the writer of the cases a reader must wait through: one that
// comes a while after the reader, one that pauses part-way, one that closes
// early.
//
//   PipeFeed::Plan plan;
//   plan.pauseAfter = bytes.size() / 2;
//   PipeFeed pipe(path, bytes, plan); ... pipe.paused() ...
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testdb {

// How the writer of a PipeFeed behaves.
struct PipeFeedPlan
{
    // The writer opens its end this long after a reader has opened the
    // FIFO (0: as soon as it can; a reader that does not show within as
    // long is not waited for further). Until then a reader sees no writer.
    int startAfterMs = 0;
    // Bytes written before the writer pauses (-1: none); the pause lasts
    // pauseMs, or until release().
    qint64 pauseAfter = -1;
    int pauseMs = 0;
    // Bytes written before the writer closes its end (-1: every byte).
    qint64 closeAfter = -1;
};

class PipeFeed
{
public:
    using Plan = PipeFeedPlan;

    PipeFeed(const QString &path, const QByteArray &bytes, const Plan &plan = Plan());
    ~PipeFeed(); // a writer still waiting for its reader stops; the FIFO goes
    PipeFeed(const PipeFeed &) = delete;
    PipeFeed &operator=(const PipeFeed &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // Every byte went into the pipe (once the writer has ended). A write is
    // counted once it returns, which its reader may see first: wait for it
    // (QTRY_VERIFY), as for ended().
    bool allWritten() const { return m_written.load() == m_bytes.size(); }
    qint64 written() const { return m_written.load(); }
    // The writer has opened its end.
    bool writerCame() const { return m_opened.load(); }
    // The writer waits in its pause, every byte before it written.
    bool paused() const { return m_paused.load(); }
    // The writer has closed its end (or ended without opening it).
    bool ended() const { return m_done.load(); }
    // Ends a pause before its time.
    void release();
    // This process holds the FIFO open for reading (the reader under test
    // runs in it), whether a writer has come or not.
    bool readerOpen() const;

private:
    void feed();
    // Sleeps up to ms, or until the feed stops (or, for a pause, is
    // released); false when it stopped.
    bool waitFor(int ms, bool releasable);

    QString m_path;
    QByteArray m_bytes;
    Plan m_plan;
    bool m_valid = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_paused{false};
    std::atomic<qint64> m_written{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    std::thread m_writer;
};

} // namespace testdb
