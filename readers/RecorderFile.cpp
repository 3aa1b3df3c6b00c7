#include "readers/RecorderFile.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <cstdlib>

namespace readers {

namespace {

// Where the line that begins at from ends: its LF or CR, else size.
int lineBreakFrom(const QChar *data, int from, int size)
{
    int p = from;
    while (p < size) {
        const ushort c = data[p].unicode();
        if (c == '\n' || c == '\r')
            break;
        ++p;
    }
    return p;
}

} // namespace

bool LineSplitter::next(QStringRef *line)
{
    if (m_done)
        return false;
    const QChar *data = m_text->constData();
    const int size = m_text->size();
    const int start = m_pos;
    const int p = lineBreakFrom(data, start, size);
    *line = QStringRef(m_text, start, p - start);
    if (p == size) {
        m_done = true;
        m_ended = false;
        m_consumed = p - start;
        m_pos = p;
        return true;
    }
    int end = p + 1; // an LF, or a CR of its own
    if (data[p] == QLatin1Char('\r') && p >= m_loneCrsUntil) {
        // Looked at once per run: a long run of CRs is no quadratic walk.
        int q = p;
        while (q < size && data[q] == QLatin1Char('\r'))
            ++q;
        if (q < size && data[q] == QLatin1Char('\n'))
            end = q + 1;
        else
            m_loneCrsUntil = q;
    }
    m_ended = true;
    m_consumed = end - start;
    m_pos = end;
    return true;
}

namespace {

bool isContinuation(uchar b)
{
    return (b & 0xc0) == 0x80;
}

// How many of the first size bytes end at the end of a step of the UTF-8
// decoder (a character, or a byte it replaces): those can be decoded alone.
// A byte that is no continuation byte always begins a step, and a step is
// at most 4 bytes long, so only the last lead byte among the last 4 bytes
// may begin one that the next bytes complete.
int wholeSteps(const char *bytes, int size)
{
    for (int q = size - 1; q >= 0 && q >= size - 4; --q) {
        const uchar b = uchar(bytes[q]);
        if (isContinuation(b))
            continue;
        int length = 1; // ASCII, or a byte that begins no character
        if (b >= 0xc2 && b < 0xe0)
            length = 2;
        else if (b >= 0xe0 && b < 0xf0)
            length = 3;
        else if (b >= 0xf0 && b < 0xf5)
            length = 4;
        return size - q >= length ? size : q;
    }
    return size;
}

bool startsWithBom(const char *bytes, int size)
{
    return size >= 3 && uchar(bytes[0]) == 0xef && uchar(bytes[1]) == 0xbb && uchar(bytes[2]) == 0xbf;
}

} // namespace

QString Utf8Chunks::whole(const char *bytes, int size)
{
    QString prefix;
    if (m_heldNuls > 0 && size > 0) {
        // Something follows them: they were no unused space.
        prefix = QString(int(qMin<qint64>(m_heldNuls, std::numeric_limits<int>::max())), QChar());
        m_heldNuls = 0;
        m_atStart = false;
    }
    if (size == 0)
        return prefix;
    // Only the file's first BOM is dropped, as fromUtf8 of the whole drops it.
    if (!m_atStart) {
        while (startsWithBom(bytes, size)) {
            prefix += QChar(0xfeff);
            bytes += 3;
            size -= 3;
        }
    }
    m_atStart = false;
    const QString text = QString::fromUtf8(bytes, size);
    return prefix.isEmpty() ? text : prefix + text;
}

QString Utf8Chunks::decode(const char *bytes, int size)
{
    if (size <= 0)
        return QString();
    m_bytesRead += size;
    QByteArray joined;
    if (!m_carry.isEmpty()) {
        joined = m_carry;
        joined.append(bytes, size);
        m_carry.clear();
        bytes = joined.constData();
        size = joined.size();
    }
    int textEnd = size;
    while (textEnd > 0 && bytes[textEnd - 1] == '\0')
        --textEnd;
    if (textEnd == 0) {
        m_heldNuls += size;
        return QString();
    }
    m_holdsText = true;
    if (textEnd < size) {
        // A NUL begins a step: the bytes before it decode alone.
        const QString text = whole(bytes, textEnd);
        m_heldNuls = size - textEnd;
        return text;
    }
    const int cut = wholeSteps(bytes, size);
    m_carry = QByteArray(bytes + cut, size - cut);
    return whole(bytes, cut);
}

QString Utf8Chunks::finish()
{
    const QByteArray carry = m_carry;
    m_carry.clear();
    // NULs that nothing follows ran to the end of the file.
    const QString text = whole(carry.constData(), carry.size());
    m_heldNuls = 0;
    return text;
}

void ChunkLines::append(const QString &text)
{
    if (m_pos > 0) {
        // Only the line not given yet stays: the text held is a chunk's.
        m_text.remove(0, m_pos);
        m_scan -= m_pos;
        m_loneCrsUntil -= m_pos;
        m_crsFrom -= m_pos;
        m_crsTo -= m_pos;
        m_pos = 0;
    }
    m_text.append(text);
}

bool ChunkLines::next(QStringRef *line)
{
    if (m_done)
        return false;
    const QChar *data = m_text.constData();
    const int size = m_text.size();
    const int p = lineBreakFrom(data, m_scan, size);
    if (p == size) {
        m_scan = p;
        if (!m_finished)
            return false;
        *line = QStringRef(&m_text, m_pos, p - m_pos);
        m_done = true;
        m_ended = false;
        m_pos = p;
        return true;
    }
    int end = p + 1; // an LF, or a CR of its own
    if (data[p] == QLatin1Char('\r') && p >= m_loneCrsUntil) {
        // A run of CRs is looked at once, also when it crosses chunks.
        int q = m_crsFrom == p ? m_crsTo : p;
        while (q < size && data[q] == QLatin1Char('\r'))
            ++q;
        if (q == size && !m_finished) {
            // The next chunk may begin with an LF.
            m_scan = p;
            m_crsFrom = p;
            m_crsTo = q;
            return false;
        }
        if (q < size && data[q] == QLatin1Char('\n'))
            end = q + 1;
        else
            m_loneCrsUntil = q;
    }
    *line = QStringRef(&m_text, m_pos, p - m_pos);
    m_ended = true;
    m_pos = end;
    m_scan = end;
    return true;
}

QString RecorderFile::noRecordMessage(NoRecord why, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (why) {
    case NoRecord::None:
        break;
    case NoRecord::Empty:
        return tr("The file %1 holds no record: it is empty.").arg(file);
    case NoRecord::NulBytesOnly:
        return tr("The file %1 holds no record: it holds only NUL bytes.").arg(file);
    case NoRecord::HeaderOnly:
        return tr("The file %1 holds no record: it holds only its header line.").arg(file);
    case NoRecord::NothingRead:
        return tr("The file %1 holds no record: none of its lines could be read.").arg(file);
    case NoRecord::NoValue:
        return tr("The file %1 holds no record: none of its lines holds a value.").arg(file);
    }
    return QString();
}

namespace {

// SQLite's blanks: space, TAB, LF, VT, FF, CR.
bool isSqlBlank(ushort c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool RecorderFile::isFiniteNumber(const QChar *text, int size)
{
    const QChar *p = text;
    const QChar *end = text + size;
    while (p < end && isSqlBlank(p->unicode()))
        ++p;
    while (end > p && isSqlBlank(end[-1].unicode()))
        --end;
    // SQLite's number: [+-] digits [. digits] [e [+-] digits], the digits
    // before or after the point may be missing but not both; ASCII only.
    const QChar *q = p;
    bool negative = false;
    if (q < end && (q->unicode() == '+' || q->unicode() == '-')) {
        negative = q->unicode() == '-';
        ++q;
    }
    // The value as an integer while it fits, and the decimal exponent of
    // its first significant digit (for the range).
    quint64 magnitude = 0;
    bool overflow = false;
    int digits = 0;
    int significantBeforePoint = 0; // digits from the first non-zero one, before the point
    int leadingZerosAfterPoint = 0; // zeros after the point before the first non-zero digit
    bool seenNonZero = false;
    for (; q < end && isDigit(q->unicode()); ++q) {
        const unsigned d = q->unicode() - '0';
        ++digits;
        if (d != 0 || seenNonZero) {
            seenNonZero = true;
            ++significantBeforePoint;
        }
        if (!overflow) {
            if (magnitude > (quint64(1) << 63) / 10 + 1)
                overflow = true;
            else
                magnitude = magnitude * 10 + d;
            if (magnitude > (quint64(1) << 63))
                overflow = true;
        }
    }
    bool integer = true;
    if (q < end && q->unicode() == '.') {
        integer = false;
        ++q;
        for (; q < end && isDigit(q->unicode()); ++q) {
            ++digits;
            if (!seenNonZero) {
                if (q->unicode() == '0')
                    ++leadingZerosAfterPoint;
                else
                    seenNonZero = true;
            }
        }
    }
    if (digits == 0)
        return false;
    long exponent = 0;
    if (q < end && (q->unicode() == 'e' || q->unicode() == 'E')) {
        integer = false;
        ++q;
        bool negativeExponent = false;
        if (q < end && (q->unicode() == '+' || q->unicode() == '-')) {
            negativeExponent = q->unicode() == '-';
            ++q;
        }
        if (q == end || !isDigit(q->unicode()))
            return false;
        for (; q < end && isDigit(q->unicode()); ++q)
            exponent = exponent < 100000 ? exponent * 10 + (q->unicode() - '0') : exponent;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (q != end)
        return false;
    if (!seenNonZero)
        return true; // a zero, however written
    if (integer && !overflow && (!negative || magnitude <= (quint64(1) << 63))
        && (negative || magnitude < (quint64(1) << 63))) {
        // SQLite keeps such a text as an integer and compares it exactly
        // with the nearest double: equal only where the double is exact.
        const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
        const double d = double(value);
        return d >= -9223372036854775808.0 && d < 9223372036854775808.0 && qint64(d) == value;
    }
    // A real: equal to itself; finite unless beyond the largest double.
    // The decimal exponent of the first significant digit tells, but at the
    // very edge of the range.
    const long magnitudeExponent =
        exponent + (significantBeforePoint > 0 ? significantBeforePoint - 1 : -(leadingZerosAfterPoint + 1));
    if (magnitudeExponent < 308)
        return true;
    if (magnitudeExponent > 308)
        return false;
    const QByteArray ascii = QString(p, int(end - p)).toLatin1();
    return std::isfinite(std::strtod(ascii.constData(), nullptr));
}

} // namespace readers
