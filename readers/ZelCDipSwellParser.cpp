/*
 * Reads an event log into the database by handing all work to two members. m_kit opens the file
 * and takes the progress dialog, cancel flag and line-length cap, while m_reader, built on that
 * kit, parses the lines with event times in milliseconds rather than seconds. The kit's signals
 * are re-sent from this object, so callers connect only here.
 */
#include "readers/ZelCDipSwellParser.h"

#include <QCoreApplication>

using readers::TabEventLogReader;

namespace {

// Texts the shared kit and the event-log design show, translated in this
// reader's context.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Unable to open file"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Line skipped, wrong number of fields"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Line skipped, invalid date or time"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Line skipped, too long"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("ZelCDipSwellParser", "Lines of the file that cannot be read, skipped: %1"),
};

} // namespace

// The kit's context name matches the kTexts context so its texts are translated. m_reader holds
// m_kit by reference, which requires m_kit to be declared first in the class.
ZelCDipSwellParser::ZelCDipSwellParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("ZelCDipSwellParser", progress, cancelFlag, TabEventLogReader::kMaxLineLength, this)
    , m_reader(m_kit, readers::EventTime::Milliseconds, "ZelCAuditParser omit line !!!")
{
    m_kit.forwardSignalsTo(this);
}

ZelCDipSwellParser::~ZelCDipSwellParser() = default;

bool ZelCDipSwellParser::openFile(QString path)
{
    return m_kit.openFile(path);
}

bool ZelCDipSwellParser::parseFile(QSqlDatabase db, int *count, int eventType)
{
    return m_reader.parseFile(db, count, eventType);
}
