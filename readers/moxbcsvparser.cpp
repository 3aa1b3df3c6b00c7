#include "readers/moxbcsvparser.h"

#include "common/PipeDevice.h"
#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/DatabaseStructure.h"
#include "database/RecorderColumns.h"
#include "readers/MessageCap.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTextCodec>
#include <QTextDecoder>

namespace {

const QString kBlank = QStringLiteral(" ");

// Fields of one line after the trailing empty ones are dropped.
QVector<QStringRef> splitTrimmed(const QStringRef &line)
{
    QVector<QStringRef> fields = line.trimmed().split(QLatin1Char(','));
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace

moxbcsvparser::moxbcsvparser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_progress(progress)
    , m_cancelFlag(cancelFlag)
{
}

moxbcsvparser::~moxbcsvparser()
{
}

bool moxbcsvparser::openFile(QString path)
{
    // A pipe is opened without waiting for its writer.
    m_path = path;
    m_file = openToRead(path, m_cancelFlag);
    if (!m_file) {
        emit consoleMessage(QStringLiteral("Unable to open file."), 3);
        return false;
    }
    return true;
}

QStringList moxbcsvparser::columnList(const QString &header, int *recordIndex)
{
    QStringList titles = header.trimmed().split(QLatin1Char(','));
    while (!titles.isEmpty() && titles.last().trimmed().isEmpty())
        titles.removeLast();
    const int record = titles.indexOf(QStringLiteral("record"));
    for (int i = 0; i < titles.size(); ++i) {
        if (titles.at(i).isEmpty())
            titles[i] = QStringLiteral("Column_%1").arg(i + 1);
    }
    if (record >= 0)
        titles.removeAt(record);
    if (recordIndex)
        *recordIndex = record;
    return titles;
}

QString moxbcsvparser::columnConflict(const QStringList &columns)
{
    // SQLite compares column names without ASCII letter case.
    const auto key = &recorderColumns::foldCase;
    QHash<QString, QString> seen;
    seen.reserve(columns.size());
    for (const QString &name : columns) {
        const QString k = key(name);
        if (k == QLatin1String("id"))
            return tr("The header holds a column %1, the name of the table's key column.").arg(name);
        const auto it = seen.constFind(k);
        if (it != seen.constEnd() && it.value() == name)
            return tr("The header names the column %1 twice.").arg(name);
        if (it != seen.constEnd())
            return tr("The column %1 repeats the column %2 of the header: column names that differ only in "
                      "letter case are one column.")
                .arg(name, it.value());
        seen.insert(k, name);
    }
    return QString();
}

bool moxbcsvparser::parseFile(QSqlDatabase db, int *count, int code)
{
    Q_UNUSED(code)
    QElapsedTimer timer;
    timer.start();
    m_skippedLines = 0;
    m_unreadableValues = 0;
    m_valueColumns = 0;
    m_noRecord = readers::RecorderFile::NoRecord::None;

    // Rolled back on every early return: nothing of a cancelled or failed
    // read stays behind, whoever closes the database afterwards.
    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        emit consoleMessage(QStringLiteral("Failed to start database transaction."), 3);
        return false;
    }

    // Read and decoded piece by piece: a large file takes a second before its
    // first line, and a cancel is to be seen within moments meanwhile. The
    // text's room is taken once for a file (one byte of UTF-8 gives at most
    // one character): grown as it fills, each growth would copy all of it in
    // one step, and memory touched for the first time is slow to get (on a
    // busy machine a 4 MB piece took a quarter of a second).
    if (!m_file)
        return false;
    const qint64 firstByte = m_file->pos();
    QString text;
    if (!m_file->isSequential()) {
        // Beyond this the text grows as it comes, rarely enough.
        constexpr qint64 kMostReserved = qint64(1) << 28;
        text.reserve(int(qBound<qint64>(0, m_file->size() - firstByte, kMostReserved)));
    }
    // The text ends at the first NUL. NULs up to the end of the file are a
    // logger's unused space: the text ends as if the file did. Anything else
    // after the NUL is not read, and its lines are counted.
    bool afterNul = false;
    bool beyondNuls = false;
    bool nulLineGoesOn = false; // the line the NUL is in holds text after it
    qint64 linesBeyond = 0;     // lines after that one that hold text
    {
        constexpr qint64 kPiece = 256 * 1024;
        QTextDecoder decoder(QTextCodec::codecForName("UTF-8"));
        bool inNulLine = true;
        bool pieceHolds = false; // the current line of the tail holds text
        for (;;) {
            if (m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
                emit consoleMessage(QStringLiteral("Import canceled by user."), 2);
                return false;
            }
            const QByteArray piece = m_file->read(kPiece);
            if (piece.isEmpty()) {
                // A pipe's wait that the cancel stopped.
                if (readWasCancelled(*m_file)) {
                    emit consoleMessage(QStringLiteral("Import canceled by user."), 2);
                    return false;
                }
                break;
            }
            int tailFrom = 0;
            if (!afterNul) {
                // The whole file counts for the progress.
                const int nul = piece.indexOf('\0');
                text += decoder.toUnicode(piece.constData(), nul < 0 ? piece.size() : nul);
                if (nul < 0)
                    continue;
                afterNul = true;
                tailFrom = nul;
            }
            for (int i = tailFrom; i < piece.size(); ++i) {
                const char c = piece.at(i);
                if (c == '\0')
                    continue;
                beyondNuls = true;
                // Each CR and LF ends a line here: only lines that hold
                // text are counted, so CR LF is no empty line between two.
                if (c == '\n' || c == '\r') {
                    if (inNulLine)
                        nulLineGoesOn = pieceHolds;
                    else if (pieceHolds)
                        ++linesBeyond;
                    inNulLine = false;
                    pieceHolds = false;
                } else {
                    pieceHolds = true;
                }
            }
        }
        if (inNulLine)
            nulLineGoesOn = pieceHolds;
        else if (pieceHolds)
            ++linesBeyond;
    }
    // A pipe's size is not known: its progress has no scale.
    const bool stream = m_file->isSequential();
    const double totalBytes = stream ? 0.0 : double(m_file->size() - firstByte);

    if (m_progress)
        ProgressDialog::postMaximum(QPointer<ProgressDialog>(m_progress), stream ? 0 : 100);
    emit progressValueChanged(0);
    int lastPercent = 0;

    QStringList columns;
    int recordIndex = -1;
    int headerFields = 0; // split at every comma, empty ones included
    int dateColumn = -1;
    int timeColumn = -1;
    bool headerHolds = false;
    bool linesHold = false; // a line after the header holds more than blanks
    int rowCounter = 0;
    qint64 stored = 0;
    qint64 notRead = 0; // lines skipped or cut
    qint64 unreadable = 0; // value cells stored that are no number
    int lineNumber = 0;
    qint64 characters = 0;
    QVector<Row> batch;
    batch.reserve(BatchSize);
    bool header = true;
    WideRowWriter writer;
    readers::MessageCap cap;
    const auto skip = [&](int line, const QString &why) {
        ++notRead;
        if (cap.admit("skipped line", 2))
            emit consoleMessage(tr("Line %1 was skipped: %2.").arg(line).arg(why), 2);
    };

    readers::LineSplitter lines(text);
    QStringRef line;
    while (lines.next(&line)) {
        ++lineNumber;
        if (m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
            emit consoleMessage(QStringLiteral("Import canceled by user."), 2);
            return false;
        }
        // The line end counts too, so a whole file reads as 100 percent.
        characters += lines.consumed();
        // The last line has no line end: the file was cut inside it (at its
        // end or at the NUL), and what it holds is no whole record.
        const bool cut = !lines.ended();

        if (header) {
            // A header is read whole even without a line end.
            header = false;
            headerHolds = !line.trimmed().isEmpty();
            headerFields = line.count(QLatin1Char(',')) + 1;
            columns = columnList(line.toString(), &recordIndex);
            const QString conflict = columnConflict(columns);
            if (!conflict.isEmpty()) {
                emit consoleMessage(conflict, 3);
                emit dialogMessage(conflict, QString(), 3);
                return false;
            }
            // A table holds as many columns as SQLite allows, the id among
            // them: a header of more is refused whole, and the user learns
            // why (the table failed to be made, told by the trace alone).
            const int most = sql::columnLimit(db);
            if (columns.size() + 1 > most) {
                const QString refusal =
                    tr("The file needs %1 columns, more than the %2 a table can hold: its header names too many "
                       "channels.")
                        .arg(columns.size() + 1)
                        .arg(most);
                emit consoleMessage(refusal, 3);
                emit dialogMessage(refusal, QString(), 3);
                return false;
            }
            dateColumn = columns.indexOf(QStringLiteral("date"));
            timeColumn = columns.indexOf(QStringLiteral("time"));
            m_valueColumns = columns.size() - (dateColumn >= 0 ? 1 : 0) - (timeColumn >= 0 ? 1 : 0);
            DatabaseStructure structure;
            structure.ensureDataMoxBTable(db, columns);
            continue;
        }

        ++rowCounter;
        if (cut) {
            if (line.trimmed().isEmpty())
                continue;
            linesHold = true;
            // A line the NUL cut is told with the rest that was not read.
            if (!beyondNuls) {
                ++notRead;
                emit consoleMessage(tr("Line %1 was not read: it has no line end (the file ends inside it).")
                                        .arg(lineNumber),
                                    2);
            }
            continue;
        }
        QVector<QStringRef> fields = splitTrimmed(line);
        if (fields.isEmpty())
            continue;
        linesHold = true;
        if (recordIndex >= 0 && recordIndex < fields.size())
            fields.removeAt(recordIndex);
        // A line that holds its record number and nothing else lost its
        // date and time: it goes on to be told as a line without them.
        const bool numberOnly = fields.isEmpty() || (fields.size() == 1 && fields.first().trimmed().isEmpty());
        if (numberOnly && (dateColumn < 0 || timeColumn < 0))
            continue;
        // Every record of the recorder carries every field: a line with
        // another count would put its cells under other columns.
        const int lineFields = line.count(QLatin1Char(',')) + 1;
        if (lineFields != headerFields) {
            skip(lineNumber, tr("it has %1 fields, the header %2").arg(lineFields).arg(headerFields));
            continue;
        }
        // Without columns there is nothing a row could hold.
        if (columns.isEmpty())
            continue;
        // A line whose date and time do not read as one is no record: a
        // second file's header, a date of no calendar.
        if (dateColumn >= 0 && timeColumn >= 0) {
            const QStringRef date = dateColumn < fields.size() ? fields.at(dateColumn) : QStringRef();
            const QStringRef time = timeColumn < fields.size() ? fields.at(timeColumn) : QStringRef();
            if (!recorderColumns::parseWideTime(date, time, nullptr)) {
                skip(lineNumber, tr("its date and time \"%1 %2\" cannot be read").arg(date.toString(), time.toString()));
                continue;
            }
        }

        // A missing cell reads as one blank: stored cells are never empty.
        Row row(columns.size(), QStringRef(&kBlank));
        const int n = qMin(fields.size(), columns.size());
        for (int i = 0; i < n; ++i) {
            const QStringRef &cell = fields.at(i);
            if (!cell.isEmpty())
                row[i] = cell;
            if (i != dateColumn && i != timeColumn && readers::RecorderFile::isUnreadableValue(cell))
                ++unreadable;
        }
        batch.append(row);
        ++stored;

        if (batch.size() >= BatchSize) {
            if (!insertBatch(writer, db, columns, batch))
                return false;
            batch.clear();
        }
        // Only a changed value is sent: one queued call per row would flood
        // the window's event queue on a large file.
        const int percent = totalBytes > 0 ? int(double(characters) / totalBytes * 100.0) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            emit progressValueChanged(percent);
        }
    }
    if (!batch.isEmpty() && !insertBatch(writer, db, columns, batch))
        return false;

    if (!transaction.commit()) {
        emit consoleMessage(QStringLiteral("Database commit failed."), 3);
        return false;
    }
    for (const readers::MessageCap::Kind &k : cap.takeOverflow())
        emit consoleMessage(tr("%1 more skipped lines are not listed.").arg(k.suppressed()), 2);
    if (notRead > 0)
        emit consoleMessage(tr("Lines of the file that cannot be read, skipped: %1").arg(notRead), 2);
    if (unreadable > 0)
        emit consoleMessage(tr("Values of the file that cannot be read, stored as written: %1").arg(unreadable), 2);
    m_unreadableValues = unreadable;
    emit consoleMessage(QStringLiteral("Parsed %1 rows in %2 ms").arg(rowCounter).arg(timer.elapsed()), 1);
    m_skippedLines = notRead;
    if (beyondNuls) {
        // Reading stopped in the text's last line.
        const bool nulLineHolds = !line.trimmed().isEmpty() || nulLineGoesOn;
        m_skippedLines += qMax<qint64>((nulLineHolds ? 1 : 0) + linesBeyond, 1);
        emit consoleMessage(tr("Reading stopped at a NUL byte in line %1; the rest of the file was not read.")
                                .arg(lineNumber),
                            2);
    }
    if (stored == 0) {
        using NoRecord = readers::RecorderFile::NoRecord;
        if (headerHolds || linesHold || beyondNuls)
            m_noRecord = !linesHold && !beyondNuls ? NoRecord::HeaderOnly
                         : m_skippedLines > 0      ? NoRecord::NothingRead
                                                   : NoRecord::NoValue;
        else
            m_noRecord = afterNul ? NoRecord::NulBytesOnly : NoRecord::Empty;
    }
    *count = rowCounter;
    return true;
}

QString moxbcsvparser::noRecordMessage() const
{
    return readers::RecorderFile::noRecordMessage(m_noRecord, m_path);
}

bool moxbcsvparser::insertBatch(WideRowWriter &writer, QSqlDatabase db, const QStringList &columns,
                                const QVector<Row> &rows)
{
    if (rows.isEmpty())
        return true;
    if (writer.columnCount() == 0 && !writer.prepare(db, QStringLiteral("DataMoxB"), columns)) {
        TRACE() << "Query preparation failed: " << writer.errorText();
        return false;
    }
    for (const Row &row : rows) {
        if (row.size() != columns.size()) {
            TRACE() << "Skipping row due to incorrect size: " << row.size();
            continue;
        }
        for (int i = 0; i < row.size(); ++i)
            writer.bindText(i, row.at(i).unicode(), row.at(i).size());
        if (!writer.insertRow()) {
            TRACE() << "Batch insert failed: " << writer.errorText();
            return false;
        }
    }
    return true;
}
