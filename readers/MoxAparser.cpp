#include "readers/MoxAparser.h"

#include "common/PipeDevice.h"
#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "common/UtcTime.h"
#include "database/DatabaseStructure.h"
#include "database/RecorderColumns.h"
#include "readers/MessageCap.h"
#include "readers/RecorderFile.h"
#include "readers/WideRowWriter.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>
#include <QTimeZone>

#include <limits>
#include <map>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kBlank = QStringLiteral(" ");

// The workstation's clock: the instants at which its zone shows a wall time.
// A wall time in the hour skipped in spring has none, one in the hour
// repeated in autumn has two.
class LocalClock
{
public:
    // Writes up to two instants (epoch milliseconds) in ascending order and
    // returns how many there are.
    int instants(qint64 wallMsecs, qint64 out[2])
    {
        const qint64 day = wallMsecs >= 0 ? wallMsecs / kDayMsecs : (wallMsecs + 1) / kDayMsecs - 1;
        if (day != m_day) {
            // A zone changes its offset at most once within a few days.
            m_day = day;
            m_offsetBefore = offsetAt((day - 1) * kDayMsecs);
            m_offsetAfter = offsetAt((day + 2) * kDayMsecs);
        }
        if (m_offsetBefore == m_offsetAfter) {
            out[0] = wallMsecs - m_offsetBefore * qint64(1000);
            return 1;
        }
        // The larger offset gives the earlier instant.
        const int first = qMax(m_offsetBefore, m_offsetAfter);
        const int second = qMin(m_offsetBefore, m_offsetAfter);
        int n = 0;
        for (const int offset : {first, second}) {
            const qint64 instant = wallMsecs - offset * qint64(1000);
            if (offsetAt(instant) == offset)
                out[n++] = instant;
        }
        return n;
    }

private:
    static constexpr qint64 kDayMsecs = 86400000;

    int offsetAt(qint64 instant) const
    {
        return m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC));
    }

    const QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_day = std::numeric_limits<qint64>::min();
    int m_offsetBefore = 0;
    int m_offsetAfter = 0;
};

// Tracks the sampling segment: the step between lines is compared with the
// step before it, so a slow drift (60, 61, 62 s) stays in one segment while a
// jump or a step back opens a new one. A recorder that follows daylight saving
// writes its local wall time: a step is measured on the workstation's clock
// where it shows both stamps, so neither clock change looks like a jump, and
// as the plain wall-clock difference where it does not.
class SegmentCounter
{
public:
    int next(qint64 wallMsecs)
    {
        qint64 candidates[2];
        const int n = m_clock.instants(wallMsecs, candidates);
        // In the repeated hour a stamp is the first of its two instants not
        // before the previous stamp: the clock went on, not back.
        qint64 instant = n > 0 ? candidates[0] : 0;
        if (n > 1 && m_previousExists && candidates[0] < m_previousInstant)
            instant = candidates[1];
        if (m_hasPrevious) {
            const qint64 dMsecs =
                n > 0 && m_previousExists ? instant - m_previousInstant : wallMsecs - m_previousWall;
            const qint64 d = dMsecs / 1000;
            if (m_lastStep != -1 && qAbs(d - m_lastStep) > 1) {
                ++m_segment;
                m_lastStep = -1;
            } else if (d < 0) {
                ++m_segment;
                m_lastStep = -1;
            } else {
                m_lastStep = d;
            }
        }
        m_hasPrevious = true;
        m_previousWall = wallMsecs;
        m_previousExists = n > 0;
        m_previousInstant = instant;
        return m_segment;
    }

private:
    LocalClock m_clock;
    bool m_hasPrevious = false;
    qint64 m_previousWall = 0;
    bool m_previousExists = false;
    qint64 m_previousInstant = 0;
    qint64 m_lastStep = -1;
    int m_segment = 1;
};

} // namespace

MoxAparser::MoxAparser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent)
    : QObject(parent)
    , m_progress(progress)
    , m_cancelFlag(cancelFlag)
{
}

MoxAparser::~MoxAparser()
{
}

bool MoxAparser::openFile(QString path)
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

QString MoxAparser::columnName(const QString &block, int group, const QString &name, const QString &reg, int segment)
{
    // One pass: a '%' in a field from the file stays text.
    return QStringLiteral("block%1_value%2_%3_%4_t%5")
        .arg(block, QString::number(group), name, reg, QString::number(segment));
}

QString MoxAparser::caseTwinRefusal(const QStringList &columns)
{
    QString first, second;
    if (!recorderColumns::findCaseTwins(columns, &first, &second))
        return QString();
    return tr("The column %1 repeats the column %2 of the file: column names that differ only in letter case are "
              "one column.")
        .arg(second, first);
}

bool MoxAparser::parseFile(QSqlDatabase db, int *count, int code)
{
    Q_UNUSED(code)
    TRACE() << "moxaparser parseFile";
    QElapsedTimer timer;
    timer.start();

    // Every byte: a NUL is no end of the text. NULs up to the end of the
    // file are a logger's unused space, no line of it. Read, decoded and
    // taken apart in chunks: neither the file nor its text is held whole
    // (only the line being read, however long: a run of NULs inside the
    // file is one), and a Cancel is heard between two chunks.
    if (!m_file)
        return false;

    // Keyed by the wall time taken as UTC: no workstation zone can make a
    // stamp vanish (spring-forward hour) or two stamps collide.
    std::map<qint64, QMap<QString, QString>> timePoints;
    // Millions of small cells take a moment to free: after a cancel they
    // are freed on the pool, so that the task ends as soon as it stops.
    const auto freeAside = qScopeGuard([this, &timePoints]() {
        if (timePoints.empty() || !m_cancelFlag || m_cancelFlag->loadAcquire() == 0)
            return;
        auto *aside = new std::map<qint64, QMap<QString, QString>>(std::move(timePoints));
        QThreadPool::globalInstance()->start([aside]() { delete aside; });
    });
    QSet<QString> columnSet;
    SegmentCounter segments;
    int dataLines = 0;
    int stampedLines = 0;
    bool headerHolds = false;
    // Lines that cannot be read are skipped, and told once the file is known
    // to be an export of this kind: (line number, reason).
    QVector<QPair<int, QString>> skipped;
    int cutLine = 0; // the last line, when the file ends inside it
    m_skippedLines = 0;
    m_overwritten = 0;
    m_unreadableValues = 0;
    m_valueColumns = 0;
    m_noRecord = readers::RecorderFile::NoRecord::None;

    readers::Utf8Chunks decoder;
    readers::ChunkLines lines;
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    bool firstChunk = true;
    bool cancelled = false;
    // The next whole line, the file read on as far as it takes; false at
    // the end of the file, or when a Cancel came between two chunks.
    const auto nextLine = [&](QStringRef *line) {
        for (;;) {
            if (lines.next(line))
                return true;
            if (lines.done())
                return false;
            // A file read to its end has no next chunk: a Cancel then is
            // heard as the rows are written (the table made).
            if (!firstChunk && !m_file->atEnd() && m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
                cancelled = true;
                return false;
            }
            firstChunk = false;
            const qint64 n = m_file->read(chunk.data(), chunk.size());
            if (n > 0) {
                lines.append(decoder.decode(chunk.constData(), int(n)));
                continue;
            }
            // A pipe's wait that the cancel stopped ends the bytes early.
            if (readWasCancelled(*m_file)) {
                cancelled = true;
                return false;
            }
            lines.append(decoder.finish());
            lines.finish();
        }
    };
    QStringRef raw;
    int lineNumber = 0;
    while (nextLine(&raw)) {
        ++lineNumber;
        // The gathering of the time points takes as long as their writing.
        if ((lineNumber & 0x3ff) == 0 && m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
            qCCritical(lcTrace) << "Import canceled by user.";
            return false;
        }
        const QStringRef line = raw.trimmed();
        // The header, whatever it holds, and with or without its line end.
        // One that lost its line end carries the first record, which is not
        // read (where its fields begin cannot be told for sure): a line not
        // read, and the file is not whole.
        if (lineNumber == 1) {
            headerHolds = !line.isEmpty();
            if (line.count(QLatin1Char(',')) + 1 > 4 + 3 * GroupCount)
                skipped.append({lineNumber, tr("it holds more fields than a header names: a record is joined to it")});
            continue;
        }
        if (line.isEmpty())
            continue;
        // What the file was cut inside is no whole line.
        if (!lines.ended()) {
            cutLine = lineNumber;
            continue;
        }
        ++dataLines;
        if (line.contains(QChar(0))) {
            skipped.append({lineNumber, tr("it holds a NUL byte")});
            continue;
        }
        const QVector<QStringRef> fields = line.split(QLatin1Char(','));
        if (fields.size() < 4) {
            skipped.append({lineNumber, tr("it has fewer than 4 fields")});
            continue;
        }
        qint64 msecs = 0;
        if (!utc::parseMsecs(fields.at(0).toString(), kDateFormat, fields.at(1).toString(), kTimeFormat, &msecs)) {
            skipped.append({lineNumber, tr("its date and time \"%1 %2\" cannot be read")
                                            .arg(fields.at(0).toString(), fields.at(1).toString())});
            continue;
        }
        ++stampedLines;
        // A field lost or added shifts every group after it: its texts and
        // registers would be taken for values and names.
        if ((fields.size() - 4) % 3 != 0 || fields.size() > 4 + 3 * GroupCount) {
            skipped.append({lineNumber,
                            tr("its %1 fields do not form whole groups of register, name and value").arg(fields.size())});
            continue;
        }
        const int segment = segments.next(msecs);

        const QString block = fields.at(3).toString();
        for (int k = 1; k <= GroupCount; ++k) {
            const int valueField = 3 * k + 4; // 1-based
            if (fields.size() < valueField)
                break;
            const QStringRef value = fields.at(valueField - 1);
            if (value.trimmed().isEmpty())
                continue;
            if (!readers::RecorderFile::isFiniteNumber(value.unicode(), value.size()))
                ++m_unreadableValues;
            const QString column = columnName(block, k, fields.at(valueField - 2).toString(),
                                              fields.at(valueField - 3).toString(), segment);
            columnSet.insert(column);
            // A later line of the same time stamp wins; another value lost
            // to it is counted (an equal one is no loss).
            QMap<QString, QString> &cells = timePoints[msecs];
            const auto held = cells.find(column);
            if (held == cells.end())
                cells.insert(column, value.toString());
            else if (*held != value) {
                ++m_overwritten;
                *held = value.toString();
            }
        }
    }

    if (cancelled) {
        qCCritical(lcTrace) << "Import canceled by user.";
        return false;
    }

    // Lines that all fail to give a time stamp are another kind of file.
    if (dataLines > 0 && stampedLines == 0) {
        const QString message = tr("File has invalid format!");
        emit consoleMessage(message, 3);
        emit dialogMessage(message, QString(), 3);
        return false;
    }

    QStringList columns = columnSet.values();
    columns.sort(Qt::CaseSensitive);
    QStringList header{QStringLiteral("date"), QStringLiteral("time")};
    header += columns;

    // Blocks or channel names in two letter cases would make one column of
    // two series: nothing is written, and the user learns which columns.
    const QString twins = caseTwinRefusal(columns);
    if (!twins.isEmpty()) {
        emit consoleMessage(twins, 3);
        emit dialogMessage(twins, QString(), 3);
        return false;
    }

    const qint64 notRead = skipped.size() + (cutLine > 0 ? 1 : 0);
    if (notRead > 0) {
        // A damaged file must not flood the console: the text readers' cap.
        readers::MessageCap cap;
        const char *kind = "skipped line";
        for (const auto &line : qAsConst(skipped)) {
            if (cap.admit(kind, 2))
                emit consoleMessage(tr("Line %1 was skipped: %2.").arg(line.first).arg(line.second), 2);
        }
        for (const readers::MessageCap::Kind &k : cap.takeOverflow())
            emit consoleMessage(tr("%1 more skipped lines are not listed.").arg(k.suppressed()), 2);
        if (cutLine > 0)
            emit consoleMessage(
                tr("Line %1 was not read: it has no line end (the file ends inside it).").arg(cutLine), 2);
        emit consoleMessage(tr("Lines of the file that cannot be read, skipped: %1").arg(notRead), 2);
    }
    if (m_unreadableValues > 0)
        emit consoleMessage(tr("Values of the file that cannot be read, stored as written: %1").arg(m_unreadableValues),
                            2);

    // Outside the transaction: the table and its columns stay whatever
    // happens to the rows.
    DatabaseStructure structure;
    structure.ensureDataMoxATable(db, header);

    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        qCCritical(lcTrace) << "Failed to start database transaction.";
        return false;
    }

    const double total = double(timePoints.size());
    // Percents: the window needs its maximum before the first value, which
    // would otherwise close it.
    if (m_progress)
        ProgressDialog::postMaximum(QPointer<ProgressDialog>(m_progress), 100);
    int processed = 0;
    int lastPercent = -1;
    QVector<Row> pending;
    pending.reserve(BatchSize);
    WideRowWriter writer;
    for (const auto &point : timePoints) {
        if (m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
            qCCritical(lcTrace) << "Import canceled by user.";
            return false;
        }
        const QDateTime stamp = utc::fromMsecs(point.first);
        Row row;
        row.reserve(header.size());
        row << stamp.date().toString(kDateFormat) << stamp.time().toString(kTimeFormat);
        for (const QString &column : qAsConst(columns))
            row << point.second.value(column, kBlank);
        pending.append(row);
        if (pending.size() >= BatchSize) {
            if (!insertBatch(writer, db, header, pending))
                return false;
            pending.clear();
        }
        ++processed;
        // Only a changed value is sent: a queued call per time point would
        // flood the window's event queue on a long export.
        const int percent = int(double(processed) / total * 100.0);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit progressValueChanged(percent);
        }
    }
    if (!pending.isEmpty() && !insertBatch(writer, db, header, pending))
        return false;

    if (!transaction.commit()) {
        qCCritical(lcTrace) << "Database commit failed.";
        return false;
    }
    TRACE() << QStringLiteral("Success! Parsed %1 time points in %2 ms").arg(processed).arg(timer.elapsed());
    m_skippedLines = notRead;
    m_valueColumns = columns.size();
    if (processed == 0) {
        using NoRecord = readers::RecorderFile::NoRecord;
        if (decoder.bytesRead() == 0)
            m_noRecord = NoRecord::Empty;
        else if (!decoder.holdsText())
            m_noRecord = NoRecord::NulBytesOnly;
        else if (dataLines == 0 && cutLine == 0 && skipped.isEmpty())
            m_noRecord = headerHolds ? NoRecord::HeaderOnly : NoRecord::Empty;
        else
            m_noRecord = notRead > 0 ? NoRecord::NothingRead : NoRecord::NoValue;
    }
    *count = processed;
    return true;
}

QString MoxAparser::noRecordMessage() const
{
    return readers::RecorderFile::noRecordMessage(m_noRecord, m_path);
}

bool MoxAparser::insertBatch(WideRowWriter &writer, QSqlDatabase db, const QStringList &header,
                             const QVector<Row> &rows)
{
    TRACE() << "moxaparser insertBatch";
    if (rows.isEmpty())
        return true;
    if (writer.columnCount() == 0 && !writer.prepare(db, QStringLiteral("DataMoxA"), header)) {
        TRACE() << "Query preparation failed: " << writer.errorText();
        return false;
    }
    for (const Row &row : rows) {
        if (row.size() != header.size()) {
            TRACE() << "Skipping row due to incorrect size: " << QStringList(row.toList());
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
