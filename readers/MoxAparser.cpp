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
#include <QHash>
#include <QTimeZone>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace {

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

// The columns met so far, each named once. A group is mostly the one the
// line before had in its place: its fields are compared with that one's
// before a name is built and looked up.
class ColumnIds
{
public:
    int idOf(const QStringRef &block, int group, const QStringRef &name, const QStringRef &reg, int segment)
    {
        Recent &recent = m_recent[group - 1];
        if (recent.id >= 0 && recent.segment == segment && recent.block == block && recent.name == name
            && recent.reg == reg)
            return recent.id;
        recent.block = block.toString();
        recent.name = name.toString();
        recent.reg = reg.toString();
        recent.segment = segment;
        // Fields that differ can make one name: the name is the column.
        const QString column = MoxAparser::columnName(recent.block, group, recent.name, recent.reg, segment);
        auto it = m_ids.constFind(column);
        if (it == m_ids.constEnd()) {
            it = m_ids.insert(column, m_names.size());
            m_names.append(column);
        }
        recent.id = it.value();
        return recent.id;
    }
    // By id.
    const QStringList &names() const { return m_names; }

private:
    struct Recent
    {
        QString block;
        QString name;
        QString reg;
        int segment = 0;
        int id = -1;
    };
    Recent m_recent[MoxAparser::GroupCount];
    QHash<QString, int> m_ids;
    QStringList m_names;
};

// A value cell of a line: its column's id and its text.
struct Cell
{
    int column;
    QStringRef value;
};

// Where a line's record is, and its time.
struct LinePlace
{
    qint64 time;
    quint32 block;
    quint32 offset;
};

} // namespace

// Grown in place: a list of millions of lines is never copied.
Q_DECLARE_TYPEINFO(LinePlace, Q_PRIMITIVE_TYPE);

namespace {

// The value cells of the lines read, kept until the table's columns are
// known. A line's cells are one record in blocks of bytes that never move
// (no copy as they grow): for each cell its column, its length and its text
// as written, in Latin-1 where every character fits (most exports are ASCII)
// and in UTF-16 elsewhere, so equal texts are equal bytes. Beside them, a
// line's time and the place of its record.
class TimePoints
{
public:
    void add(qint64 time, const Cell *cells, int count)
    {
        bool latin1s[MoxAparser::GroupCount];
        size_t size = sizeof(quint32);
        for (int i = 0; i < count; ++i) {
            latin1s[i] = isLatin1(cells[i].value);
            size += 2 * sizeof(quint32) + size_t(cells[i].value.size()) * (latin1s[i] ? 1 : 2);
        }
        char *out = room(size);
        put(&out, quint32(count));
        for (int i = 0; i < count; ++i) {
            const QStringRef &value = cells[i].value;
            const bool latin1 = latin1s[i];
            put(&out, quint32(cells[i].column));
            put(&out, quint32(value.size()) << 1 | (latin1 ? 0 : 1));
            if (latin1) {
                for (const QChar c : value)
                    *out++ = char(c.unicode());
            } else {
                std::memcpy(out, value.unicode(), size_t(value.size()) * sizeof(QChar));
                out += size_t(value.size()) * sizeof(QChar);
            }
        }
        m_inOrder = m_inOrder && (m_lines.isEmpty() || m_lines.constLast().time <= time);
        m_lines.append({time, quint32(m_blocks.size() - 1), quint32(m_record)});
    }

    // Puts the lines in time order, those of one time in the file's, and
    // returns the number of times.
    int order()
    {
        if (!m_inOrder)
            std::sort(m_lines.begin(), m_lines.end(), [](const LinePlace &a, const LinePlace &b) {
                return a.time != b.time ? a.time < b.time
                                        : a.block != b.block ? a.block < b.block : a.offset < b.offset;
            });
        m_inOrder = true;
        int times = 0;
        for (int i = 0; i < m_lines.size(); ++i)
            times += i == 0 || m_lines.at(i).time != m_lines.at(i - 1).time;
        return times;
    }

    // The rows, one per time in time order, the lines of a time merged: of
    // the values a column gets at one time the last line's stays, and one
    // that another value replaces is counted.
    class Rows
    {
    public:
        // positions: each column's place in the row, by id.
        Rows(const TimePoints &points, const QVector<int> &positions)
            : m_points(points)
            , m_positions(positions)
            , m_slots(positions.size())
        {
        }

        // The next row; false after the last.
        bool next()
        {
            const QVector<LinePlace> &lines = m_points.m_lines;
            if (m_next >= lines.size())
                return false;
            ++m_row;
            m_time = lines.at(m_next).time;
            m_filled.clear();
            for (; m_next < lines.size() && lines.at(m_next).time == m_time; ++m_next)
                merge(lines.at(m_next));
            // The row's texts in one buffer, in UTF-16 as the statement binds them.
            int size = 0;
            for (int p : qAsConst(m_filled))
                size += m_slots.at(p).size;
            if (m_text.size() < size)
                m_text.resize(size);
            QChar *out = m_text.data();
            for (int p : qAsConst(m_filled)) {
                Slot &slot = m_slots[p];
                if (slot.utf16) {
                    std::memcpy(static_cast<void *>(out), slot.bytes, size_t(slot.size) * sizeof(QChar));
                } else {
                    for (int i = 0; i < slot.size; ++i)
                        out[i] = QLatin1Char(slot.bytes[i]);
                }
                slot.text = out;
                out += slot.size;
            }
            return true;
        }

        qint64 time() const { return m_time; }
        // The text of the cell at position, null where no line of the
        // time gave one.
        const QChar *text(int position, int *size) const
        {
            const Slot &slot = m_slots.at(position);
            if (slot.row != m_row)
                return nullptr;
            *size = slot.size;
            return slot.text;
        }
        qint64 overwritten() const { return m_overwritten; }

    private:
        struct Slot
        {
            const char *bytes = nullptr;
            int size = 0;
            bool utf16 = false;
            int row = -1; // the row it was last given a value in
            const QChar *text = nullptr;
        };

        void merge(const LinePlace &line)
        {
            const char *in = m_points.m_blocks.at(line.block).get() + line.offset;
            const quint32 count = take(&in);
            for (quint32 i = 0; i < count; ++i) {
                const int position = m_positions.at(int(take(&in)));
                const quint32 length = take(&in);
                const bool utf16 = length & 1;
                const int size = int(length >> 1);
                Slot &slot = m_slots[position];
                if (slot.row != m_row) {
                    slot.row = m_row;
                    m_filled.append(position);
                } else if (slot.utf16 != utf16 || slot.size != size
                           || std::memcmp(slot.bytes, in, size_t(size) * (utf16 ? 2 : 1)) != 0) {
                    ++m_overwritten;
                }
                slot.bytes = in;
                slot.size = size;
                slot.utf16 = utf16;
                in += size_t(size) * (utf16 ? 2 : 1);
            }
        }

        const TimePoints &m_points;
        const QVector<int> m_positions;
        QVector<Slot> m_slots;
        QVector<int> m_filled; // the positions the row has values at
        QVector<QChar> m_text;
        int m_next = 0;
        int m_row = -1;
        qint64 m_time = 0;
        qint64 m_overwritten = 0;
    };

private:
    static constexpr size_t BlockBytes = 1 << 20;

    static bool isLatin1(const QStringRef &text)
    {
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return false;
        }
        return true;
    }

    static void put(char **out, quint32 value)
    {
        std::memcpy(*out, &value, sizeof value);
        *out += sizeof value;
    }

    static quint32 take(const char **in)
    {
        quint32 value;
        std::memcpy(&value, *in, sizeof value);
        *in += sizeof value;
        return value;
    }

    // Room for a record of size bytes: in the last block, or in a new one
    // (of its own size when it is larger than a block).
    char *room(size_t size)
    {
        if (m_blocks.empty() || m_blockSize - m_used < size) {
            m_blockSize = qMax(BlockBytes, size);
            m_blocks.emplace_back(new char[m_blockSize]);
            m_used = 0;
        }
        m_record = m_used;
        m_used += size;
        return m_blocks.back().get() + m_record;
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
    size_t m_record = 0; // where the last record begins in its block
    QVector<LinePlace> m_lines;
    bool m_inOrder = true;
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
    TimePoints timePoints;
    ColumnIds columnIds;
    SegmentCounter segments;
    int dataLines = 0;
    int stampedLines = 0;
    bool headerHolds = false;
    // Lines that cannot be read are skipped, and told once the file is known
    // to be an export of this kind: (line number, reason) of those the
    // console will show, and how many there are.
    readers::MessageCap cap;
    const char *const skippedKind = "skipped line";
    QVector<QPair<int, QString>> skipped;
    qint64 skippedLines = 0;
    const auto skip = [&](int line, const auto &reason) {
        ++skippedLines;
        if (cap.admit(skippedKind, 2))
            skipped.append({line, reason()});
    };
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
    constexpr int kMostFields = 4 + 3 * GroupCount;
    QStringRef fields[kMostFields];
    Cell cells[GroupCount];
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
            if (line.count(QLatin1Char(',')) + 1 > kMostFields)
                skip(lineNumber,
                     [] { return tr("it holds more fields than a header names: a record is joined to it"); });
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
        // The fields (as many as a line may hold) and their count, in one
        // walk that looks for a NUL as well.
        const QChar *text = line.unicode();
        const int size = line.size();
        int fieldCount = 0;
        bool nul = false;
        for (int i = 0, from = 0; i <= size; ++i) {
            const ushort c = i < size ? text[i].unicode() : ',';
            if (c == ',') {
                if (fieldCount < kMostFields)
                    fields[fieldCount] = line.mid(from, i - from);
                ++fieldCount;
                from = i + 1;
            } else if (c == 0) {
                nul = true;
            }
        }
        if (nul) {
            skip(lineNumber, [] { return tr("it holds a NUL byte"); });
            continue;
        }
        if (fieldCount < 4) {
            skip(lineNumber, [] { return tr("it has fewer than 4 fields"); });
            continue;
        }
        qint64 msecs = 0;
        if (!utc::readDateTime(fields[0], fields[1], &msecs)) {
            skip(lineNumber, [&fields] {
                return tr("its date and time \"%1 %2\" cannot be read").arg(fields[0].toString(), fields[1].toString());
            });
            continue;
        }
        ++stampedLines;
        // A field lost or added shifts every group after it: its texts and
        // registers would be taken for values and names.
        if ((fieldCount - 4) % 3 != 0 || fieldCount > kMostFields) {
            skip(lineNumber, [fieldCount] {
                return tr("its %1 fields do not form whole groups of register, name and value").arg(fieldCount);
            });
            continue;
        }
        const int segment = segments.next(msecs);

        int cellCount = 0;
        for (int k = 1; k <= GroupCount; ++k) {
            const int valueField = 3 * k + 4; // 1-based
            if (fieldCount < valueField)
                break;
            const QStringRef &value = fields[valueField - 1];
            if (value.trimmed().isEmpty())
                continue;
            if (!readers::RecorderFile::isFiniteNumber(value.unicode(), value.size()))
                ++m_unreadableValues;
            cells[cellCount++] = {columnIds.idOf(fields[3], k, fields[valueField - 2], fields[valueField - 3], segment),
                                  value};
        }
        // A later line of the same time stamp wins: merged as the rows are
        // written.
        if (cellCount > 0)
            timePoints.add(msecs, cells, cellCount);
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

    // The columns by name; a column's place in the row by its id.
    const QStringList &names = columnIds.names();
    QVector<int> byName(names.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&names](int a, int b) { return names.at(a) < names.at(b); });
    QStringList columns;
    columns.reserve(names.size());
    QVector<int> positions(names.size());
    for (int i = 0; i < byName.size(); ++i) {
        columns << names.at(byName.at(i));
        positions[byName.at(i)] = i;
    }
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

    // A table holds as many columns as SQLite allows, the id among them:
    // a file of more segments or blocks than that is refused whole, and the
    // user learns why, where the table would fail to be made.
    const int most = sql::columnLimit(db);
    if (header.size() + 1 > most) {
        const QString refusal =
            tr("The file needs %1 columns, more than the %2 a table can hold: its time steps change too often or "
               "it holds too many blocks.")
                .arg(header.size() + 1)
                .arg(most);
        emit consoleMessage(refusal, 3);
        emit dialogMessage(refusal, QString(), 3);
        return false;
    }

    const qint64 notRead = skippedLines + (cutLine > 0 ? 1 : 0);
    if (notRead > 0) {
        // A damaged file must not flood the console: the text readers' cap.
        for (const auto &line : qAsConst(skipped))
            emit consoleMessage(tr("Line %1 was skipped: %2.").arg(line.first).arg(line.second), 2);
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

    const double total = double(timePoints.order());
    // Percents: the window needs its maximum before the first value, which
    // would otherwise close it.
    if (m_progress)
        ProgressDialog::postMaximum(QPointer<ProgressDialog>(m_progress), 100);
    int processed = 0;
    int lastPercent = -1;
    WideRowWriter writer;
    TimePoints::Rows rows(timePoints, positions);
    while (rows.next()) {
        if (m_cancelFlag && m_cancelFlag->loadAcquire() != 0) {
            qCCritical(lcTrace) << "Import canceled by user.";
            return false;
        }
        if (writer.columnCount() == 0 && !writer.prepare(db, QStringLiteral("DataMoxA"), header)) {
            TRACE() << "Query preparation failed: " << writer.errorText();
            return false;
        }
        // "yyyy-MM-dd HH:mm:ss": the date, a blank, the time.
        const QString stamp = utc::stampText(rows.time());
        writer.bindText(0, stamp.unicode(), stamp.size() - 9);
        writer.bindText(1, stamp.unicode() + stamp.size() - 8, 8);
        for (int i = 0; i < columns.size(); ++i) {
            int size = 0;
            const QChar *value = rows.text(i, &size);
            if (value)
                writer.bindText(i + 2, value, size);
            else
                writer.bindText(i + 2, kBlank.unicode(), kBlank.size());
        }
        if (!writer.insertRow()) {
            TRACE() << "Row insert failed: " << writer.errorText();
            return false;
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
    m_overwritten = rows.overwritten();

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
        else if (dataLines == 0 && cutLine == 0 && skippedLines == 0)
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
