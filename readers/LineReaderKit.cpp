#include "readers/LineReaderKit.h"

#include "common/PathKind.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"

#include <QCoreApplication>

#include <cstring>

#include "common/ProgressDialog.h"

namespace readers {

const char *const LineReaderKit::kUnreadableValues = "Values of the file that cannot be read, stored as no value: %1";
const char *const LineReaderKit::kCutLine = "Line %1 was not read: it has no line end (the file ends inside it).";
const char *const LineReaderKit::kNulLine = "Line skipped, it holds a NUL byte";

namespace {

constexpr int kChunkSize = 64 * 1024;

QString numbered(const QString &text, qint64 lineNumber)
{
    return text + QStringLiteral(" (") + QString::number(lineNumber) + QLatin1Char(')');
}

} // namespace

LineReaderKit::LineReaderKit(const char *context, ProgressDialog *progress, QAtomicInteger<char> *cancelFlag,
                             int maxLineLength, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_progress(progress)
    , m_cancelFlag(cancelFlag)
    , m_maxLineLength(maxLineLength)
{
}

LineReaderKit::~LineReaderKit()
{
    if (m_file.isOpen())
        m_file.close();
    m_pipe.close();
}

// The kit's own texts, translated once here: a reader's context that lacks
// one of them (a reader that rarely reaches it) still shows it translated.
[[maybe_unused]] static const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("LineReaderKit", "Unable to open file"),
    QT_TRANSLATE_NOOP("LineReaderKit", "File has invalid format!"),
    QT_TRANSLATE_NOOP("LineReaderKit", "Invalid line in file"),
    QT_TRANSLATE_NOOP("LineReaderKit", "Empty line in file"),
    QT_TRANSLATE_NOOP("LineReaderKit", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("LineReaderKit", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("LineReaderKit", "Lines of the file that cannot be read, skipped: %1"),
    QT_TRANSLATE_NOOP("LineReaderKit", "Parse table data in: "),
    QT_TRANSLATE_NOOP("LineReaderKit", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("LineReaderKit", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("LineReaderKit", "Values of the file that cannot be read, stored as no value: %1"),
};

QString LineReaderKit::text(const char *source) const
{
    // The reader's context first: the texts are named there.
    const QString own = QCoreApplication::translate(m_context, source);
    if (own != QLatin1String(source))
        return own;
    return QCoreApplication::translate("LineReaderKit", source);
}

bool LineReaderKit::openFile(const QString &path)
{
    if (m_file.isOpen())
        m_file.close();
    m_pipe.close();
    resetInput();
    m_dataEnd = -1;
    m_kept.clear();
    m_replay = 0;
    m_keeping = true;
    m_file.setFileName(path);
    // A pipe is opened without waiting for its writer, and read in waits
    // that look at the cancel: a writer that never comes or pauses cannot
    // hold the task past a Cancel.
    m_stream = pathKind(path) == PathKind::Stream;
    m_pipe.setCancelFlag(m_cancelFlag);
    const bool opened = m_stream ? m_pipe.openPath(path) : m_file.open(QIODevice::ReadOnly);
    if (!opened) {
        m_stream = false;
        report(text("Unable to open file"), 3, true);
        return false;
    }
    if (!m_stream)
        m_stream = m_file.isSequential();
    return true;
}

bool LineReaderKit::rewind()
{
    if (m_keeping) {
        m_replay = 0;
        return true;
    }
    if (m_stream)
        return false;
    resetInput();
    m_kept.clear();
    m_replay = 0;
    m_keeping = true;
    return m_file.seek(0);
}

void LineReaderKit::resetInput()
{
    m_chunkPos = 0;
    m_chunkLen = 0;
    m_atEnd = false;
    m_readError = false;
    m_line.clear();
    m_lastReadSize = 0;
    m_lastLineTerminated = true;
    m_pendingEnd.clear();
    m_pendingEndSize = 0;
    m_pendingLoneCrs = 0;
    m_heldNuls = 0;
    m_aheadLen = 0;
    m_nulsAfterAhead = 0;
    m_readCancelled = false;
}

qint64 LineReaderKit::dataEnd()
{
    if (m_stream)
        return -1;
    if (m_dataEnd >= 0)
        return m_dataEnd;
    const qint64 size = m_file.size();
    m_dataEnd = size;
    if (!m_file.isOpen())
        return m_dataEnd;
    // Looked for from the end backwards: a file without padding costs one
    // short read. Padding of many MB is read for a while: a Cancel is heard
    // between its chunks (the reads then fail as cancelled).
    const qint64 pos = m_file.pos();
    QByteArray buf(4096, Qt::Uninitialized);
    qint64 end = size;
    while (end > 0) {
        const qint64 n = qMin<qint64>(buf.size(), end);
        if (!m_file.seek(end - n) || m_file.read(buf.data(), n) != n) {
            end = size; // unreadable: the read itself will say so
            break;
        }
        qint64 i = n;
        while (i > 0 && buf.at(int(i - 1)) == '\0')
            --i;
        end -= n - i;
        if (i > 0)
            break;
        if (cancelRequested()) {
            m_readError = true;
            m_readCancelled = true;
            end = size;
            break;
        }
        if (buf.size() < kChunkSize)
            buf.resize(kChunkSize);
    }
    m_dataEnd = end;
    m_file.seek(pos);
    return m_dataEnd;
}

bool LineReaderKit::fillChunk()
{
    if (m_chunkPos < m_chunkLen)
        return true;
    if (m_atEnd || m_readError)
        return false;
    if (m_chunk.size() != kChunkSize)
        m_chunk.resize(kChunkSize);
    if (m_stream)
        return fillFromStream();
    const qint64 left = dataEnd() - m_file.pos();
    if (m_readError)
        return false;
    const qint64 n = left <= 0 ? 0 : m_file.read(m_chunk.data(), qMin<qint64>(kChunkSize, left));
    m_chunkPos = 0;
    m_chunkLen = 0;
    if (n < 0) {
        m_readError = true;
        return false;
    }
    if (n == 0) {
        m_atEnd = true;
        return false;
    }
    m_chunkLen = int(n);
    return true;
}

bool LineReaderKit::fillFromStream()
{
    m_chunkPos = 0;
    m_chunkLen = 0;
    for (;;) {
        if (m_heldNuls > 0 && m_aheadLen > 0) {
            const int n = int(qMin<qint64>(m_heldNuls, kChunkSize));
            std::memset(m_chunk.data(), 0, size_t(n));
            m_heldNuls -= n;
            m_chunkLen = n;
            return true;
        }
        if (m_aheadLen > 0) {
            m_chunk.swap(m_ahead);
            m_chunkLen = m_aheadLen;
            m_aheadLen = 0;
            m_heldNuls = m_nulsAfterAhead;
            m_nulsAfterAhead = 0;
            return true;
        }
        if (m_ahead.size() != kChunkSize)
            m_ahead.resize(kChunkSize);
        // A pipe's read waits for its writer, and returns 0 once it has closed.
        QIODevice &input = device();
        const qint64 n = input.read(m_ahead.data(), kChunkSize);
        if (n < 0) {
            m_readError = true;
            m_readCancelled = readWasCancelled(input);
            return false;
        }
        if (n == 0) {
            m_atEnd = true;
            return false;
        }
        int data = int(n);
        while (data > 0 && m_ahead.at(data - 1) == '\0')
            --data;
        if (data == 0) {
            m_heldNuls += n;
            // A writer that sends NULs on and on: heard between its chunks.
            if (cancelRequested()) {
                m_readError = true;
                m_readCancelled = true;
                return false;
            }
            continue;
        }
        m_aheadLen = data;
        m_nulsAfterAhead = n - data;
    }
}

void LineReaderKit::takeLineEnd(QByteArray *normalized, qint64 *rawSize)
{
    if (m_chunk.at(m_chunkPos) == '\n') {
        ++m_chunkPos;
        *normalized = QByteArrayLiteral("\n");
        *rawSize = 1;
        return;
    }
    // A run of CRs may be long and cross chunks: count it without keeping it.
    qint64 crs = 0;
    while (fillChunk() && m_chunk.at(m_chunkPos) == '\r') {
        ++m_chunkPos;
        ++crs;
    }
    *normalized = QByteArrayLiteral("\r\n");
    if (fillChunk() && m_chunk.at(m_chunkPos) == '\n') {
        ++m_chunkPos;
        *rawSize = crs + 1;
        return;
    }
    // Without an LF every CR ends a line of its own.
    *rawSize = 1;
    m_pendingLoneCrs = crs - 1;
}

LineReaderKit::Read LineReaderKit::readLine(Field *line)
{
    if (m_replay < m_kept.size()) {
        const KeptLine &kept = m_kept.at(m_replay++);
        m_line = kept.bytes;
        m_lastReadSize = kept.size;
        m_lastLineTerminated = kept.terminated;
        *line = Field{m_line.constData(), m_line.size()};
        return kept.read;
    }
    const Read r = readFromInput(line);
    if (m_keeping && (r == Read::Line || r == Read::TooLong)) {
        // A header check reads one or two lines; the read loop's lines are
        // not kept.
        constexpr int kKeptLines = 4;
        if (m_kept.size() < kKeptLines) {
            m_kept.append(KeptLine{m_line, r, m_lastReadSize, m_lastLineTerminated});
            ++m_replay;
        } else {
            m_keeping = false;
            m_kept.clear();
            m_replay = 0;
        }
    }
    return r;
}

LineReaderKit::Read LineReaderKit::readFromInput(Field *line)
{
    // A reserved buffer keeps its memory when emptied: no allocation per line.
    if (m_line.capacity() < m_maxLineLength + 2)
        m_line.reserve(m_maxLineLength + 2);
    m_line.resize(0);
    m_lastReadSize = 0;
    m_lastLineTerminated = true;
    if (!device().isOpen())
        return Read::End;
    if (m_pendingEndSize > 0) {
        m_line.append(m_pendingEnd);
        m_lastReadSize = m_pendingEndSize;
        m_pendingEndSize = 0;
    } else if (m_pendingLoneCrs > 0) {
        --m_pendingLoneCrs;
        m_line.append("\r\n", 2);
        m_lastReadSize = 1;
    }
    if (m_lastReadSize > 0) {
        *line = Field{m_line.constData(), m_line.size()};
        return Read::Line;
    }

    const int limit = m_maxLineLength - 1;
    for (;;) {
        if (!fillChunk())
            break;
        const char *b = m_chunk.constData() + m_chunkPos;
        const char *e = m_chunk.constData() + m_chunkLen;
        const char *p = b;
        while (p < e && *p != '\n' && *p != '\r')
            ++p;
        const int room = limit - m_line.size();
        if (p - b > room) {
            // No line end within the limit: the chunk goes back alone and
            // the read after it goes on in the same physical line.
            m_line.append(b, room);
            m_chunkPos += room;
            m_lastReadSize += room;
            *line = Field{m_line.constData(), m_line.size()};
            return Read::TooLong;
        }
        m_line.append(b, int(p - b));
        m_chunkPos += int(p - b);
        m_lastReadSize += p - b;
        if (p == e)
            continue;
        QByteArray end;
        qint64 endSize = 0;
        takeLineEnd(&end, &endSize);
        if (m_line.size() + end.size() > limit) {
            m_pendingEnd = end;
            m_pendingEndSize = endSize;
            *line = Field{m_line.constData(), m_line.size()};
            return Read::TooLong;
        }
        m_line.append(end);
        m_lastReadSize += endSize;
        *line = Field{m_line.constData(), m_line.size()};
        return Read::Line;
    }
    if (m_readError)
        return Read::Error;
    if (m_lastReadSize == 0)
        return Read::End;
    m_lastLineTerminated = false;
    *line = Field{m_line.constData(), m_line.size()};
    return Read::Line;
}

LineReaderKit::Read LineReaderKit::skipRestOfLine(qint64 *bytes, bool *nul)
{
    Field chunk;
    for (;;) {
        // A line of many MB (a lost disk block's NULs) is passed over for a
        // while: a Cancel is heard between its chunks, as between lines.
        if (cancelRequested()) {
            m_readCancelled = true;
            return Read::Error;
        }
        const Read r = readLine(&chunk);
        if (r == Read::End || r == Read::Error)
            return r;
        *bytes += m_lastReadSize;
        if (nul && !*nul)
            *nul = std::memchr(chunk.data, '\0', size_t(chunk.size)) != nullptr;
        if (r == Read::Line)
            return r;
    }
}

void LineReaderKit::report(const QString &msg, int icon, bool withDialog)
{
    emit consoleMessage(msg, icon);
    if (withDialog)
        emit dialogMessage(msg, QString(), icon);
}

bool LineReaderKit::failInvalidFormat()
{
    // A read the cancel stopped says nothing of the file: the task tells
    // the cancel.
    if (!m_readCancelled)
        report(text("File has invalid format!"), 3, true);
    return false;
}

void LineReaderKit::reportInvalidLine(qint64 lineNumber, const Field &line)
{
    if (m_readCancelled)
        return;
    report(numbered(text("Invalid line in file"), lineNumber), 3, true);
    TRACE() << "line len = " << line.size << ", conenet = " << line.bytes();
}

void LineReaderKit::reportDatabaseError(const QString &errorText, const QString &statement)
{
    TRACE() << statement << ", " << errorText;
    emit consoleMessage(errorText, 3);
}

void LineReaderKit::reportLine(const char *source, qint64 lineNumber, int icon, LineNumberStyle style)
{
    const auto message = [&] {
        return style == LineNumberStyle::Parenthesised ? numbered(text(source), lineNumber)
                                                       : text(source) + QString::number(lineNumber);
    };
    if (m_lineMessages.admit(source, icon))
        emit consoleMessage(message(), icon);
}

void LineReaderKit::skipLine(const char *source, qint64 lineNumber, int icon, LineNumberStyle style)
{
    ++m_skippedLines;
    reportLine(source, lineNumber, icon, style);
}

void LineReaderKit::countLoss(const char *countText)
{
    for (Loss &l : m_losses) {
        if (l.countText == countText) {
            ++l.count;
            return;
        }
    }
    m_losses.append(Loss{countText, 1});
}

qint64 LineReaderKit::countedLosses() const
{
    qint64 n = 0;
    for (const Loss &l : m_losses)
        n += l.count;
    return n;
}

void LineReaderKit::resetLineMessages()
{
    m_lineMessages.reset();
}

void LineReaderKit::sendSuppressedCounts()
{
    for (const MessageCap::Kind &c : m_lineMessages.takeOverflow()) {
        QString kind = text(c.source).trimmed();
        if (kind.endsWith(QLatin1Char(':')))
            kind.chop(1);
        emit consoleMessage(text("%1 (%2 more lines like this not listed)")
                                .arg(kind, QString::number(c.suppressed())),
                            c.icon);
    }
}

void LineReaderKit::startParse()
{
    m_timer.start();
}

void LineReaderKit::setProgressMaximum()
{
    // The dialog lives on the GUI thread and may be gone after a cancel: a
    // queued, guarded call, posted before the first progress value. A
    // stream's end is not known before it comes: the window shows that it
    // works, without a scale.
    if (m_progress)
        ProgressDialog::postMaximum(m_progress, m_stream ? 0 : 100);
}

bool LineReaderKit::cancelRequested() const
{
    return m_cancelFlag && m_cancelFlag->loadAcquire() != 0;
}

bool LineReaderKit::runReadLoop(QSqlDatabase db, int *count, qint64 firstLineNumber, const char *emptyLineTrace,
                                const LineHandler &handleLine)
{
    if (!m_timer.isValid())
        m_timer.start();
    setProgressMaximum();
    emit progressValueChanged(0);
    const qint64 size = dataEnd();

    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        reportDatabaseError(transaction.errorText(), QStringLiteral("BEGIN"));
        return false;
    }
    m_writer.begin(db);
    // Statements go before the transaction ends, on every way out.
    struct WriterRelease
    {
        MeasurementWriter &writer;
        ~WriterRelease() { writer.finish(); }
    } release{m_writer};

    resetLineMessages();
    m_skippedLines = 0;
    m_losses.clear();
    // The counts of held-back messages end the read, whichever way it ends.
    struct CountsAtEnd
    {
        LineReaderKit &kit;
        ~CountsAtEnd() { kit.sendSuppressedCounts(); }
    } countsAtEnd{*this};

    qint64 lineNumber = firstLineNumber;
    qint64 bytesRead = 0;
    int nextPercent = 1;
    // Nothing is delivered to this thread's objects while reading; the event
    // loop is given a turn now and then rather than per line.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    Field line;

    const auto cancelled = [&]() {
        TRACE() << "Parser work was canceled";
        m_writer.finish();
        transaction.rollback();
        sendSuppressedCounts();
        emit consoleMessage(text("Parser work was canceled in: ") + QString::number(m_timer.elapsed())
                                + QStringLiteral(" ms"),
                            0);
        return false;
    };
    // A read that fails: a pipe's wait the cancel stopped, or the system's error.
    const auto readFailed = [&]() {
        if (m_readCancelled)
            return cancelled();
        TRACE() << m_file.fileName() << ", " << device().errorString();
        emit consoleMessage(device().errorString(), 3);
        return false;
    };

    for (;;) {
        if (sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        if (cancelRequested())
            return cancelled();
        const Read r = readLine(&line);
        if (r == Read::End)
            break;
        ++lineNumber;
        if (r == Read::Error)
            return readFailed();
        bool tooLong = false;
        bool cut = false;
        bool nul = false;
        if (r == Read::TooLong) {
            // Whether the file ends inside the line decides before its
            // length: a cut last line is cut however long it is. So does a
            // NUL byte anywhere in it: a lost disk block is no line too long.
            nul = m_nulLinesSkipped && std::memchr(line.data, '\0', size_t(line.size));
            const QByteArray head = m_longLineHandler ? QByteArray() : line.bytes();
            bytesRead += m_lastReadSize;
            const Read rest = skipRestOfLine(&bytesRead, m_nulLinesSkipped ? &nul : nullptr);
            if (rest == Read::Error)
                return readFailed();
            cut = rest == Read::End || !m_lastLineTerminated;
            if (!cut && !nul && !m_longLineHandler) {
                reportInvalidLine(lineNumber, Field{head.constData(), head.size()});
                return false;
            }
            tooLong = !cut && !nul;
        } else {
            bytesRead += m_lastReadSize;
            // Blanks alone hold nothing to lose, with a line end or without.
            cut = !m_lastLineTerminated && !line.trimmed().isEmpty();
            nul = m_nulLinesSkipped && std::memchr(line.data, '\0', size_t(line.size));
        }
        if (size > 0) {
            const double p = double(bytesRead) / double(size) * 100.0;
            if (p > nextPercent) {
                ++nextPercent;
                TRACE() << "progress: " << int(p);
                emit progressValueChanged(int(p));
            }
        }
        if (tooLong) {
            m_longLineHandler(lineNumber);
            continue;
        }
        if (cut) {
            ++m_skippedLines;
            emit consoleMessage(text(kCutLine).arg(lineNumber), 2);
            continue;
        }
        if (nul) {
            skipLine(kNulLine, lineNumber);
            continue;
        }
        if (line.size < 3 && !m_shortLinesToHandler) {
            TRACE() << emptyLineTrace;
            reportLine("Empty line in file", lineNumber, 2);
            continue;
        }
        if (!handleLine(line, lineNumber))
            return false;
    }

    m_writer.finish();
    sendSuppressedCounts();
    if (!transaction.commit()) {
        reportDatabaseError(transaction.errorText(), QStringLiteral("COMMIT"));
        return false;
    }
    if (m_skippedLines > 0)
        emit consoleMessage(text("Lines of the file that cannot be read, skipped: %1").arg(m_skippedLines), 2);
    for (const Loss &l : m_losses)
        emit consoleMessage(text(l.countText).arg(l.count), 2);
    emit consoleMessage(text("Parse table data in: ") + QString::number(m_timer.elapsed()) + QStringLiteral(" ms"), 0);
    if (count)
        *count = int(lineNumber);
    return true;
}

} // namespace readers
