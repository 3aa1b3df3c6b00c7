/*
 * Puts a QObject face on the shared line reader kit and a WexArchiveReader set to variant A:
 * openFile goes to the kit, while checkHeader and parseFile go to the reader, which reads its
 * lines through that same kit. Call openFile, then checkHeader, which leaves the file at its
 * start, then parseFile. The kit's texts are listed here untranslated so that they are translated
 * under this class's context.
 */
#include "readers/WexACsvParser.h"

#include <QCoreApplication>

using readers::WexArchiveReader;

namespace {

// Texts the shared kit shows, translated in this reader's context.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("WexACsvParser", "Unable to open file"),
    QT_TRANSLATE_NOOP("WexACsvParser", "File has invalid format!"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Empty line in file"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Invalid line in file"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("WexACsvParser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("WexACsvParser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("WexACsvParser", "Lines of the file that cannot be read, skipped: %1"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Values of the file that cannot be read, stored as no value: %1"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("WexACsvParser", "Rows of the file with fewer values than its header names, read by position: %1"),
};

} // namespace

// The reader's constructor already calls into the kit, so the kit must be fully built before the
// reader is.
WexACsvParser::WexACsvParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("WexACsvParser", progress, cancelFlag, WexArchiveReader::kMaxLineLength, this)
    , m_reader(m_kit, readers::WexVariant::A)
{
    m_kit.forwardSignalsTo(this);
}

WexACsvParser::~WexACsvParser() = default;

bool WexACsvParser::openFile(QString path)
{
    return m_kit.openFile(path);
}

// Variant A searches the separator and needs date and time first, then either exactly four fields
// or "R8000" as the fifth.
bool WexACsvParser::checkHeader()
{
    return m_reader.checkHeader();
}

bool WexACsvParser::parseFile(QSqlDatabase db, int *count)
{
    return m_reader.parseFile(db, count);
}

// Table A has a "PF" entry with no unit and lacks table B's "dU", "dI", "t  s", "t GG,MM" and "C
// Ah" entries.
QString WexACsvParser::unitForParameter(QString name)
{
    return WexArchiveReader::unitTableA(name);
}
