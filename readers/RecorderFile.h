#pragma once
// What the recorder readers (MoxA, the MoxB data CSV) share about a file:
// its text decoded chunk by chunk, its lines, ended as LineReaderKit ends
// them, and how a file that gives no record is told.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringRef>

namespace readers {

// The lines of a text. LF, CR LF, a lone CR and a run of CRs before an LF
// each end a line. As QString::split, n line ends give n + 1 lines: a text
// that ends with a line end ends with an empty line, and one cut while it
// was written ends with the line it was cut in (ended() false).
class LineSplitter
{
public:
    explicit LineSplitter(const QString &text)
        : m_text(&text)
    {
    }

    // The next line without its end; false when every line has been given.
    bool next(QStringRef *line);
    // Whether the line last given has a line end; false for the last line.
    bool ended() const { return m_ended; }
    // Characters the line last given took, its end included.
    int consumed() const { return m_consumed; }

private:
    const QString *m_text;
    int m_pos = 0;
    // The CRs before this position were found to have no LF after their
    // run: each ends a line of its own.
    int m_loneCrsUntil = -1;
    bool m_done = false;
    bool m_ended = false;
    int m_consumed = 0;
};

// The text of a file read in chunks, exactly as QString::fromUtf8 decodes the
// whole file with the NULs at its end left out (a logger's unused space): a
// character cut at a chunk's end waits for the rest of its bytes, NULs wait
// until something follows them, and a BOM is dropped only at the very start
// of the file (fromUtf8 drops one at the start of whatever it is given).
class Utf8Chunks
{
public:
    // The text of the next chunk of the file, as far as it is known.
    QString decode(const char *bytes, int size);
    // The end of the file: the text of what waited.
    QString finish();
    qint64 bytesRead() const { return m_bytesRead; }
    // A byte other than NUL came.
    bool holdsText() const { return m_holdsText; }

private:
    // Bytes that end at a character's end, NUL runs and the BOM dealt with.
    QString whole(const char *bytes, int size);

    QByteArray m_carry; // the start of a character cut at the last chunk's end
    qint64 m_heldNuls = 0;
    bool m_atStart = true; // nothing of the file decoded or held yet
    qint64 m_bytesRead = 0;
    bool m_holdsText = false;
};

// The lines of a text that comes in chunks, ended as LineSplitter ends them:
// a line is given once its end is known (a CR at the end of what has come
// may yet be followed by an LF), the last one once the text is finished.
// Only the text from the first line not yet given on is kept.
class ChunkLines
{
public:
    // More text; the lines given before are no longer valid.
    void append(const QString &text);
    // No more text comes: what is left is given as lines, the last one
    // without a line end.
    void finish() { m_finished = true; }
    // The next line without its end; false when the next line is not whole
    // yet, or every line has been given (done()).
    bool next(QStringRef *line);
    bool done() const { return m_done; }
    // Whether the line last given has a line end; false for the last line.
    bool ended() const { return m_ended; }

private:
    QString m_text;
    int m_pos = 0;  // where the next line starts
    int m_scan = 0; // its end is looked for from here
    // As LineSplitter's: the CRs before this position end a line each.
    int m_loneCrsUntil = -1;
    // A run of CRs that reached the end of the text: [from, to).
    int m_crsFrom = -1;
    int m_crsTo = -1;
    bool m_finished = false;
    bool m_done = false;
    bool m_ended = false;
};

class RecorderFile
{
    Q_DECLARE_TR_FUNCTIONS(RecorderFile)

public:
    // Why a read made no record.
    enum class NoRecord {
        None,        // it made one
        Empty,       // nothing but blanks and line ends, or no byte at all
        NulBytesOnly,
        HeaderOnly,  // a header and nothing else
        NothingRead, // lines that could not be read, and no other
        NoValue,     // lines read, none with a value
    };

    // "The file <path> holds no record: <why>."; empty for None.
    static QString noRecordMessage(NoRecord why, const QString &path);

    // Whether SQLite reads the whole text as a finite number, that is
    // CAST(x AS REAL) = x holds for it as a TEXT cell and the number is no
    // infinity: the values the recorder reports take part in. Blanks around
    // the number are allowed, as SQLite allows them.
    static bool isFiniteNumber(const QChar *text, int size);
    // A value cell that holds more than blanks and is no such number: what
    // the recorder readers count as a value that cannot be read (and store as
    // written).
    static bool isUnreadableValue(const QStringRef &cell)
    {
        return !isFiniteNumber(cell.unicode(), cell.size()) && !cell.trimmed().isEmpty();
    }
};

} // namespace readers
