/*
 * Reads CSV archives whose header begins with date, time, record index and block followed by
 * groups of register, name and value, and stores every named value with the row's time stamp.
 * checkHeader picks the separator, checks the first seven names and rewinds; parseFile reads the
 * header again to fix the column and group counts, then the kit's read loop hands each later line
 * to handleLine, which writes through the kit's writer. handleLine relies on m_separator,
 * m_columnCount and m_groupCount, so checkHeader must run before parseFile.
 */
#include "readers/ZelBCsvParser.h"

#include "common/Trace.h"

#include <QCoreApplication>

using readers::Field;
using readers::LineReaderKit;

namespace {

// Texts the shared kit shows, translated in this reader's context.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Unable to open file"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "File has invalid format!"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Empty line in file"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Invalid line in file"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Lines of the file that cannot be read, skipped: %1"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Values of the file that cannot be read, stored as no value: %1"),
    QT_TRANSLATE_NOOP("ZelBCsvParser", "Line skipped, it holds a NUL byte"),
};

// The header must be shorter than this many bytes, and the kit is built with the same limit.
constexpr int kMaxLineLength = 2000;
// Compared in order with the first seven header fields; any names after the seventh are not
// checked.
const char *const kHeaderNames[] = {"date", "time", "record index", "block", "register1", "name1", "value1"};

} // namespace

ZelBCsvParser::ZelBCsvParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("ZelBCsvParser", progress, cancelFlag, kMaxLineLength, this)
    , m_format(QStringLiteral("yyyy-MM-ddHH:mm:ss"))
{
    m_kit.forwardSignalsTo(this);
    // A NUL byte means the line is not as written: its values, its time,
    // or another record joined to it by a hole.
    m_kit.setNulLinesSkipped(true);
}

ZelBCsvParser::~ZelBCsvParser() = default;

bool ZelBCsvParser::openFile(QString path)
{
    return m_kit.openFile(path);
}

bool ZelBCsvParser::checkHeader()
{
    Field line;
    const LineReaderKit::Read r = m_kit.readLine(&line);
    // Both an empty file and a first line with no terminator within the limit fail here.
    if (r != LineReaderKit::Read::Line)
        return m_kit.failInvalidFormat();
    const char separator = readers::chooseSeparator(line);
    // A zero separator means none was chosen, and the file is rejected.
    if (!separator)
        return m_kit.failInvalidFormat();
    m_separator = separator;
    // Header length rule: from 11 bytes up to one less than kMaxLineLength.
    if (line.size < 11 || line.size >= kMaxLineLength)
        return m_kit.failInvalidFormat();
    // Without the line end, so that a header of one group, whose last name
    // would carry it, is a header too.
    readers::splitFields(line.withoutTerminator(), m_separator, &m_fields);
    bool ok = m_fields.size() >= 7;
    for (int i = 0; ok && i < 7; ++i)
        ok = m_fields[i].equals(kHeaderNames[i]);
    if (!ok)
        return m_kit.failInvalidFormat();
    return m_kit.rewind();
}

bool ZelBCsvParser::parseFile(QSqlDatabase db, int *count)
{
    m_kit.startParse();
    Field header;
    if (m_kit.readLine(&header) != LineReaderKit::Read::Line)
        return m_kit.failInvalidFormat();
    // The terminator stays on the last field here, which changes no count.
    readers::splitFields(header, m_separator, &m_fields);
    m_columnCount = m_fields.size();
    // The first four columns come before the groups: 10 columns give (10 - 4) / 3 = 2 groups, and
    // 8 give 1, the two extra columns going unread.
    m_groupCount = (m_columnCount - 4) / 3;
    if (m_columnCount < 7)
        return m_kit.failInvalidFormat();
    // The header-less event logs pass 0 here; this passes 1, for the header line already read
    // above.
    return m_kit.runReadLoop(db, count, 1, "ZelBCsvParser omit line !!!",
                             [this](const Field &line, qint64 n) { return handleLine(line, n); });
}

bool ZelBCsvParser::handleLine(const Field &line, qint64 lineNumber)
{
    // Without the line end, so that the last group's value field does not carry it.
    readers::splitFields(line.withoutTerminator(), m_separator, &m_fields);
    qint64 msecs = 0;
    // A line whose time stamp cannot be read is as invalid as one with a
    // wrong field count: its values would land at an invented time.
    if (m_fields.size() != m_columnCount || !m_format.parse(m_fields[0], m_fields[1], &msecs)) {
        m_kit.reportInvalidLine(lineNumber, line);
        return false;
    }
    readers::MeasurementWriter &writer = m_kit.writer();
    // Group k holds its name at 5 + 3k and its value at 6 + 3k, so with 2 groups the name and
    // value sit at 5 and 6, then at 8 and 9.
    for (int k = 0; k < m_groupCount; ++k) {
        const Field name = m_fields[5 + 3 * k].trimmed();
        // An empty or "Off" name marks an unused group, which is passed over without any loss
        // being counted.
        if (name.isEmpty() || name.equals("Off"))
            continue;
        const readers::Measurement m =
            readers::readMeasurement(m_fields[6 + 3 * k], readers::NoValueMarker::ExactText);
        // An unreadable value is still inserted, as the measurement readMeasurement returned, and
        // is only counted as a loss.
        if (m.unreadable)
            m_kit.countLoss(LineReaderKit::kUnreadableValues);
        // A negative id means the parameter could not be found or created, and it is reported like
        // a failed insert.
        const int id = writer.parameterId(name, &ZelBCsvParser::unitForParameter);
        if (id < 0 || !writer.insertValue(id, m.value, m.flag, msecs)) {
            m_kit.reportDatabaseError(writer.errorText(), writer.failedStatement());
            return false;
        }
    }
    return true;
}

QString ZelBCsvParser::unitForParameter(QString name)
{
    // The same table as WexArchiveReader's table A.
    static const readers::UnitByPrefix rules[] = {
        {"U", "V"},   {"I", "A"},    {"PF", ""},   {"P", "W"},       {"Q", "var"},     {"S", "VA"},
        {"THD", "%"}, {"f", "Hz"},   {"F", "Hz"},  {"T", "\u00b0C"}, {"EnP", "kWh"},   {"EnQ", "kvarh"},
        {"EnS", "kVAh"},
    };
    return readers::unitByPrefix(name, rules);
}
