#pragma once
// A file that is a pipe: a FIFO made at a path, fed with bytes by a thread of
// its own as another program would feed it. The writer waits until a reader
// opens the FIFO, writes every byte and closes it, which the reader sees as
// the end of the file. A reader that goes away early ends the writer.
//
//   PipeFeed pipe(dir.filePath("archive.csv"), bytes);
//   QVERIFY(pipe.isValid());
//   reader.openFile(pipe.path()); ...
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace testdb {

class PipeFeed
{
public:
    PipeFeed(const QString &path, const QByteArray &bytes);
    ~PipeFeed(); // a writer still waiting for its reader stops; the FIFO goes
    PipeFeed(const PipeFeed &) = delete;
    PipeFeed &operator=(const PipeFeed &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // Every byte went into the pipe (once the writer has ended).
    bool allWritten() const { return m_written.load() == m_bytes.size(); }

private:
    void feed();

    QString m_path;
    QByteArray m_bytes;
    bool m_valid = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_written{0};
    std::thread m_writer;
};

} // namespace testdb
