/*
 * Reads a device's data through the shared Parser base. beginParsing takes the first line as the
 * column list, opens one transaction around the writes and sets where line counting starts;
 * finishParsing commits it and returns the line count. parseFile here does not walk lines: it
 * opens the input file's own path as a read-only database connection named Data_con. createModels
 * and unitForParameter accept anything and do nothing.
 */
#include "readers/NormalDeviceParser.h"

#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"

NormalDeviceParser::NormalDeviceParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag,
                                       MainWindow *mainWindow, QObject *parent)
    : Parser(progress, cancelFlag, mainWindow, parent)
    , m_parametersInsert(QLatin1String(""))
    , m_dataInsert(QLatin1String(""))
    , m_errorTemplate(QStringLiteral("Abstrakcyjny błąd. Coś zrobiłeś źle."))
{
}

NormalDeviceParser::~NormalDeviceParser() = default;

bool NormalDeviceParser::createModels(int count)
{
    Q_UNUSED(count);
    return true;
}

QString NormalDeviceParser::unitForParameter(const QString &name)
{
    Q_UNUSED(name);
    return QLatin1String("");
}

double NormalDeviceParser::progressPercent() const
{
    // A stream's size is not known: no percent is ever reached.
    if (m_input.isStream())
        return 0.0;
    // Example: 50000 of 200000 bytes read gives 25.0; an empty file counts as done, 100.0, which
    // also avoids dividing by zero.
    return m_fileSize > 0 ? double(m_bytesRead) * 100.0 / double(m_fileSize) : 100.0;
}

bool NormalDeviceParser::beginParsing()
{
    m_timer.start();
    m_parameterIds.clear();
    m_nextPercent = 1;

    readers::Field line;
    const readers::LineReaderKit::Read read = m_input.readLine(&line);
    // A file that ends before a whole first line yields no columns, because m_line stays empty and
    // the split then gives nothing.
    m_line = read == readers::LineReaderKit::Read::Line ? line.bytes() : QByteArray();
    const qint64 columnLineSize = m_input.lastReadSize();
    readers::splitFields(readers::Field{m_line.constData(), m_line.size()}, separatorChar(), &m_columns);
    if (m_trimColumns)
        trimFieldList(&m_columns);
    m_colCnt = m_columns.size();

    postProgressMaximum();
    emit progressValueChanged(0);
    m_fileSize = m_input.file().size();

    m_transaction.reset(new TransactionGuard(m_db));
    // A read whose writes could not be kept in one transaction is not begun.
    const bool begun = m_transaction->isActive();
    if (!begun) {
        emit consoleMessage(m_transaction->errorText(), 3);
        m_transaction.reset();
    }
    // When the column line is to be read again as data, the counters start at zero and the file
    // goes back to its start; a failed rewind fails the run even when the transaction began.
    if (m_rewindAfterColumns) {
        m_bytesRead = 0;
        m_lineCnt = 0;
        m_lineBase = 0;
        return m_input.rewind() && begun;
    }
    m_bytesRead = columnLineSize;
    m_lineCnt = 1;
    m_lineBase = m_linesSkipped;
    return begun;
}

bool NormalDeviceParser::parseFile()
{
    TRACE() << "wywołuje?";
    // The instrument's own archive: opened in place, never changed.
    Connections::Options options;
    options.readOnly = true;
    Connections::registerFile(QStringLiteral("Data_con"), m_input.file().fileName(), options);
    m_db = Connections::database(QStringLiteral("Data_con"));
    const bool opened = m_db.isOpen();
    if (opened)
        m_session.views |= SessionInfo::ViewDataFilter;
    return opened;
}

int NormalDeviceParser::finishParsing()
{
    if (m_transaction) {
        // A commit that fails keeps nothing: the read has failed.
        const bool committed = m_transaction->commit();
        const QString error = m_transaction->errorText();
        m_transaction.reset();
        if (!committed) {
            emit consoleMessage(error, 3);
            // -1 tells the caller that nothing was kept. On success the lines read are returned,
            // and that count includes the column line when it was not rewound.
            return -1;
        }
    }
    emit consoleMessage(tr("Parse table data in: ") + QString::number(m_timer.elapsed())
                            + QStringLiteral(" ms"),
                        0);
    return m_lineCnt;
}

void NormalDeviceParser::throwError(bool toConsole, bool toDialog, int icon, const QString &message,
                                    const QString &detail)
{
    if (toConsole)
        emit consoleMessage(message, icon);
    if (toDialog)
        emit dialogMessage(message, QLatin1String(""), icon);
    // The exception carries the fixed error template followed by the detail, not the message
    // shown, so callers must catch ParserError to go on.
    throw readers::ParserError(m_errorTemplate + detail);
}

void NormalDeviceParser::fail(bool toConsole, bool toDialog, int icon, const QString &message, const QString &detail)
{
    throwError(toConsole, toDialog, icon, message, detail);
    throw readers::ParserError(m_errorTemplate + detail);
}
