/*
 * Puts a QObject face on the shared line reader kit and a WexArchiveReader set to variant B:
 * openFile goes to the kit, while checkHeader and parseFile go to the reader, which reads its
 * lines through that same kit. Call openFile, then checkHeader, which leaves the file at its
 * start, then parseFile. The kit's texts are listed here untranslated so that they are translated
 * under this class's context.
 */
#include "readers/WexBCsvParser.h"

#include <QCoreApplication>

using readers::WexArchiveReader;

namespace {

// Texts the shared kit shows, translated in this reader's context.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("WexBCsvParser", "Unable to open file"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "File has invalid format!"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Empty line in file"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Invalid line in file"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("WexBCsvParser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Lines of the file that cannot be read, skipped: %1"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Values of the file that cannot be read, stored as no value: %1"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("WexBCsvParser", "Rows of the file with fewer values than its header names, read by position: %1"),
};

} // namespace

// The reader's constructor already calls into the kit, so the kit must be fully built before the
// reader is.
WexBCsvParser::WexBCsvParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("WexBCsvParser", progress, cancelFlag, WexArchiveReader::kMaxLineLength, this)
    , m_reader(m_kit, readers::WexVariant::B)
{
    m_kit.forwardSignalsTo(this);
}

WexBCsvParser::~WexBCsvParser() = default;

bool WexBCsvParser::openFile(QString path)
{
    return m_kit.openFile(path);
}

// Variant B searches the separator and needs only date and time as the first two of at least three
// fields, with no "R8000" rule.
bool WexBCsvParser::checkHeader()
{
    return m_reader.checkHeader();
}

bool WexBCsvParser::parseFile(QSqlDatabase db, int *count)
{
    return m_reader.parseFile(db, count);
}

// Table B adds units for "dU", "dI", "t  s", "t GG,MM" and "C  Ah" and has no "PF" entry.
QString WexBCsvParser::unitForParameter(QString name)
{
    return WexArchiveReader::unitTableB(name);
}
