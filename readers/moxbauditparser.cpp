/*
 * Reads an audit log line by line through a LineReaderKit and stores each line of exactly three
 * non-empty comma-separated fields as one row of the Events table. The constructor sets up the
 * kit: short lines reach the handler, while over-long and NUL-holding lines are skipped with a
 * message. parseFile passes over the header, then runs the kit's read loop, which calls handleLine
 * for each line. The insert is prepared on the first good line and dropped, with the database
 * handle, after the loop.
 */
#include "readers/moxbauditparser.h"

#include "common/Trace.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QVariant>

using readers::Field;
using readers::LineReaderKit;

namespace {

// Marked for translation under this parser's context, which the kit is given in the constructor;
// the array itself is never read.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("moxbauditparser", "Unable to open file"),
    QT_TRANSLATE_NOOP("moxbauditparser", "File has invalid format!"),
    QT_TRANSLATE_NOOP("moxbauditparser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("moxbauditparser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("moxbauditparser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("moxbauditparser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("moxbauditparser", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("moxbauditparser", "Lines of the file that cannot be read, skipped: %1"),
};

const char *const kNotThreeParts = QT_TRANSLATE_NOOP("moxbauditparser", "Skipping line (not exactly 3 parts): ");
const char *const kTooLong = QT_TRANSLATE_NOOP("moxbauditparser", "Line skipped, too long");

// Lines longer than this go to the long-line handler instead of handleLine.
constexpr int kMaxLineLength = 5000;

QString eventText(const Field &f)
{
    return readers::decodeName(f.trimmed());
}

} // namespace

moxbauditparser::moxbauditparser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("moxbauditparser", progress, cancelFlag, kMaxLineLength, this)
{
    m_kit.forwardSignalsTo(this);
    // Empty lines are lines without three parts like any other; a line
    // holding a NUL byte is damaged, and skipped as an over-long one is.
    m_kit.setShortLinesToHandler(true);
    m_kit.setLongLineHandler([this](qint64 n) { m_kit.skipLine(kTooLong, n); });
    m_kit.setNulLinesSkipped(true);
}

moxbauditparser::~moxbauditparser() = default;

bool moxbauditparser::openFile(QString path)
{
    return m_kit.openFile(path);
}

bool moxbauditparser::parseFile(QSqlDatabase db, int *count, int code)
{
    Q_UNUSED(code)
    m_kit.startParse();
    // The header line is passed over unread.
    Field header;
    const LineReaderKit::Read r = m_kit.readLine(&header);
    if (r == LineReaderKit::Read::Error)
        return m_kit.failInvalidFormat();
    // An over-long header is read on while the kit still reports TooLong, so its rest is not taken
    // as data.
    if (r == LineReaderKit::Read::TooLong) {
        Field rest;
        while (m_kit.readLine(&rest) == LineReaderKit::Read::TooLong) {
        }
    }
    m_db = db;
    // Reset for each parse, so the insert is prepared against this parse's database.
    m_prepared = false;
    const bool ok = m_kit.runReadLoop(db, count, 1, "moxbauditparser omit line",
                                      [this](const Field &line, qint64 n) { return handleLine(line, n); });
    // Dropped after the loop, so the parser holds nothing of the connection between parses.
    m_insert = QSqlQuery();
    m_db = QSqlDatabase();
    return ok;
}

bool moxbauditparser::handleLine(const Field &line, qint64 lineNumber)
{
    // Without its line end first, so that a final comma before an LF leaves
    // no field behind, as it leaves none before CR LF.
    readers::splitFields(line.withoutTerminator(), ',', &m_raw);
    m_fields.clear();
    // Empty fields are dropped before counting: "x,,y,z" yields x, y, z and is stored, while "x,y"
    // is skipped.
    for (const Field &f : m_raw) {
        if (!f.isEmpty())
            m_fields.append(f);
    }
    if (m_fields.size() != 3) {
        TRACE() << "Skipping line " << lineNumber << ": Not exactly 3 parts";
        // An empty line is told like any other, but it held nothing to lose.
        if (m_fields.isEmpty())
            m_kit.reportLine(kNotThreeParts, lineNumber, 2, LineReaderKit::LineNumberStyle::Appended);
        else
            m_kit.skipLine(kNotThreeParts, lineNumber, 2, LineReaderKit::LineNumberStyle::Appended);
        // True keeps the read loop going; only a database failure returns false and stops it.
        return true;
    }
    // Prepared on the first good line only, so a file with no such line never prepares a
    // statement.
    if (!m_prepared) {
        m_insert = QSqlQuery(m_db);
        if (!m_insert.prepare(QStringLiteral("INSERT INTO Events (date, time, event) VALUES (?, ?, ?)"))) {
            TRACE() << "Query failed:" << m_insert.lastError().text();
            m_kit.reportDatabaseError(m_insert.lastError().text(), m_insert.lastQuery());
            return false;
        }
        m_prepared = true;
    }
    // Bound in the order date, time, event.
    for (int i = 0; i < 3; ++i)
        m_insert.bindValue(i, eventText(m_fields[i]));
    if (!m_insert.exec()) {
        TRACE() << "Query failed:" << m_insert.lastError().text();
        m_kit.reportDatabaseError(m_insert.lastError().text(), m_insert.lastQuery());
        return false;
    }
    return true;
}
