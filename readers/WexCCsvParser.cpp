/*
 * Puts a QObject face on the shared line reader kit and a WexArchiveReader set to variant C:
 * openFile goes to the kit, while checkHeader and parseFile go to the reader, which reads its
 * lines through that same kit. Call openFile, then checkHeader, which leaves the file at its
 * start, then parseFile. The kit's texts are listed here untranslated so that they are translated
 * under this class's context.
 */
#include "readers/WexCCsvParser.h"

#include <QCoreApplication>

using readers::WexArchiveReader;

namespace {

// Texts the shared kit shows, translated in this reader's context.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("WexCCsvParser", "Unable to open file"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "File has invalid format!"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Empty line in file"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Invalid line in file"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Parser work was canceled in: "),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Parse table data in: "),
    QT_TRANSLATE_NOOP("WexCCsvParser", "%1 (%2 more lines like this not listed)"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Line %1 was not read: it has no line end (the file ends inside it)."),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Lines of the file that cannot be read, skipped: %1"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Values of the file that cannot be read, stored as no value: %1"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Line skipped, it holds a NUL byte"),
    QT_TRANSLATE_NOOP("WexCCsvParser", "Rows of the file with fewer values than its header names, read by position: %1"),
};

} // namespace

// m_kit is declared before m_reader, so it is built first, as the reader's constructor, which
// calls into the kit, requires.
WexCCsvParser::WexCCsvParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_kit("WexCCsvParser", progress, cancelFlag, WexArchiveReader::kMaxLineLength, this)
    , m_reader(m_kit, readers::WexVariant::C)
{
    m_kit.forwardSignalsTo(this);
}

WexCCsvParser::~WexCCsvParser() = default;

bool WexCCsvParser::openFile(QString path)
{
    return m_kit.openFile(path);
}

// Variant C sets TAB as the separator without searching, then applies the same date and time rule
// as B.
bool WexCCsvParser::checkHeader()
{
    return m_reader.checkHeader();
}

bool WexCCsvParser::parseFile(QSqlDatabase db, int *count)
{
    return m_reader.parseFile(db, count);
}

// WexC shares unit table B with WexB; only the separator rule differs.
QString WexCCsvParser::unitForParameter(QString name)
{
    return WexArchiveReader::unitTableB(name);
}
