/*
 * Byte-level parsing over Field views into a line buffer: comparing, trimming and splitting
 * fields, picking a separator, strict number parsing, and UTF-8 checking for names.
 * readMeasurement builds on parseNumber to tell measured values from missing or unreadable ones.
 * TimeStampFormat compiles a format string once into tokens and a fixed total length, which each
 * parse call then checks. splitCsvLine works on decoded QString text rather than bytes.
 */
#include "readers/ReaderText.h"

#include "common/UtcTime.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace readers {

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool Field::equals(const char *text) const
{
    const size_t n = std::strlen(text);
    // The n == 0 case avoids memcmp on a Field whose data may be null.
    return size_t(size) == n && (n == 0 || std::memcmp(data, text, n) == 0);
}

Field Field::trimmed() const
{
    const char *b = data;
    const char *e = data + size;
    while (b < e && isSpace(*b))
        ++b;
    while (e > b && isSpace(e[-1]))
        --e;
    return Field{b, int(e - b)};
}

// Only a final LF, with an optional CR before it, is removed. A lone trailing CR stays.
Field Field::withoutTerminator() const
{
    int n = size;
    if (n > 0 && data[n - 1] == '\n') {
        --n;
        if (n > 0 && data[n - 1] == '\r')
            --n;
    }
    return Field{data, n};
}

char chooseSeparator(const Field &line)
{
    // The order sets priority, not frequency: "1,5;2;3" yields ',' even though ';' occurs more
    // often.
    for (const char c : {',', ';', '\t'}) {
        if (line.size > 0 && std::memchr(line.data, c, size_t(line.size)))
            return c;
    }
    return 0;
}

void splitFields(const char *data, int size, char separator, FieldList *out)
{
    out->clear();
    const char *p = data;
    const char *end = data + size;
    for (;;) {
        // An empty input, or a separator at the very end, yields a final empty field. "a;;b" gives
        // three fields.
        const void *hit = p < end ? std::memchr(p, separator, size_t(end - p)) : nullptr;
        if (!hit) {
            out->append(Field{p, int(end - p)});
            return;
        }
        const char *sep = static_cast<const char *>(hit);
        out->append(Field{p, int(sep - p)});
        p = sep + 1;
    }
}

bool parseNumber(const char *data, int size, double *value)
{
    const Field f = Field{data, size}.trimmed();
    const char *b = f.data;
    const char *e = f.data + f.size;
    // One leading '+' is skipped here because from_chars does not accept it. A second sign after
    // it, as in "+-1", is rejected.
    if (b < e && *b == '+') {
        ++b;
        if (b < e && (*b == '-' || *b == '+'))
            return false;
    }
    if (b == e)
        return false;
    double v = 0;
    // chars_format::general takes fixed and exponent forms. Out-of-range text sets an error code,
    // and "inf" or "nan" fail the isfinite check, so none of them return true.
    const auto res = std::from_chars(b, e, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool isValidUtf8(const char *data, int size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *e = p + size;
    while (p < e) {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more = 0;
        unsigned int cp = 0;
        unsigned int min = 0;
        // 0xC0, 0xC1 and bytes from 0xF5 up can never start a valid sequence. A stray continuation
        // byte (0x80 to 0xBF) also lands in the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut short by the end of the data is invalid.
        if (e - p < more)
            return false;
        for (int k = 0; k < more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // For example, E0 80 80 decodes to 0, which is below the 0x800 minimum for three bytes, so
        // it is rejected as overlong.
        p += more;
        // Overlong forms, surrogates and values past the last code point.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
    }
    return true;
}

QString decodeName(const char *data, int size)
{
    return isValidUtf8(data, size) ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

Measurement readMeasurement(const Field &text, NoValueMarker marker)
{
    // The copy only swaps ',' for '.', so the text keeps its length and any surrounding white
    // space.
    QVarLengthArray<char, 64> buf(text.size);
    for (int i = 0; i < text.size; ++i)
        buf[i] = text.data[i] == ',' ? '.' : text.data[i];
    const Field t{buf.constData(), text.size};

    Measurement m;
    if (!parseNumber(t, &m.value)) {
        m.value = 0;
        m.flag = FlagNoValue;
        m.unreadable = !t.trimmed().isEmpty();
        return m;
    }
    // The exact-text comparison is made after the comma swap but without trimming. "1,000000E+20"
    // matches, while a padded " 1.000000E+20" parses as a measured value.
    if (marker == NoValueMarker::ExactText) {
        if (t.equals("1.000000E+20") || t.equals("-1.000000E+20"))
            m.flag = FlagNoValue;
    } else if (m.value == 1e20 || m.value == -1e20) {
        m.flag = FlagNoValue;
    }
    return m;
}

TimeStampFormat::TimeStampFormat(const QString &format)
    : m_text(format)
{
    struct Pattern
    {
        const char *text;
        Kind kind;
    };
    // Every field's width is the length of its pattern.
    static const Pattern patterns[] = {{"yyyy", Year}, {"zzz", Milli}, {"MM", Month}, {"dd", Day},
                                       {"HH", Hour},   {"mm", Minute}, {"ss", Second}};
    const QByteArray f = format.toLatin1();
    int i = 0;
    while (i < f.size()) {
        Token t{Literal, f.at(i), 0};
        for (const Pattern &p : patterns) {
            if (f.mid(i).startsWith(p.text)) {
                t = {p.kind, 0, int(qstrlen(p.text))};
                break;
            }
        }
        // For example, "yyyy-MM-dd" gives Year, '-', Month, '-', Day, with m_length 4+1+2+1+2 =
        // 10.
        const int width = t.kind == Literal ? 1 : t.digits;
        m_tokens.append(t);
        m_length += width;
        i += width;
    }
}

bool TimeStampFormat::parse(const char *data, int size, qint64 *msecs) const
{
    // Matching m_length exactly lets the token walk read without bounds checks: every literal
    // takes one byte and every field takes its width.
    if (size != m_length)
        return false;
    // Fields the format lacks keep these defaults: 1970, month 1, day 1, midnight, 0 ms.
    int y = 1970, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
    const char *p = data;
    for (const Token &t : m_tokens) {
        if (t.kind == Literal) {
            if (*p++ != t.literal)
                return false;
            continue;
        }
        const int v = utc::digits(p, t.digits);
        // A negative result from utc::digits means the field's digits were not all present.
        if (v < 0)
            return false;
        p += t.digits;
        switch (t.kind) {
        case Year: y = v; break;
        case Month: mo = v; break;
        case Day: d = v; break;
        case Hour: h = v; break;
        case Minute: mi = v; break;
        case Second: s = v; break;
        case Milli: ms = v; break;
        case Literal: break;
        }
    }
    return utc::fieldsMsecs(y, mo, d, h, mi, s, ms, msecs);
}

bool TimeStampFormat::parse(const Field &first, const Field &second, qint64 *msecs) const
{
    // The parts are joined in a 64-byte stack buffer, so longer formats always fail here.
    if (first.size + second.size != m_length || m_length > 64)
        return false;
    char joined[64];
    if (first.size > 0)
        std::memcpy(joined, first.data, size_t(first.size));
    if (second.size > 0)
        std::memcpy(joined + first.size, second.data, size_t(second.size));
    return parse(joined, m_length, msecs);
}

QStringList splitCsvLine(const QString &line, QChar separator)
{
    QStringList fields;
    const int n = line.size();
    int i = 0;
    for (;;) {
        int first = i;
        // Blanks are skipped only to detect a quote. An unquoted field is copied from i, blanks
        // included.
        while (first < n && line.at(first) == QLatin1Char(' '))
            ++first;
        QString field(QLatin1String("")); // an empty field is '', never null
        // An unterminated quoted field runs to the end of the line.
        if (first < n && line.at(first) == QLatin1Char('"')) {
            i = first + 1;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += c;
                ++i;
            }
            // Anything between the closing quote and the separator is kept.
            const int end = line.indexOf(separator, i);
            // Text after the closing quote is appended, so "a"b,c gives ab and c.
            field += line.midRef(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end;
        } else {
            const int end = line.indexOf(separator, i);
            field += line.midRef(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end;
        }
        fields << field;
        if (i >= n)
            break;
        ++i; // the separator
        // A trailing separator adds a final empty field. An empty line gives one empty field.
        if (i == n) {
            fields << QString(QLatin1String(""));
            break;
        }
    }
    return fields;
}

} // namespace readers
