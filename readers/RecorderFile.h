#pragma once
// What the recorder readers (MoxA, the MoxB data CSV) share about a file they
// hold in memory: its lines, ended as LineReaderKit ends them, and how a file
// that gives no record is told.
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
