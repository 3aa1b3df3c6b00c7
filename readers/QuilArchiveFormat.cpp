/*
 * Reads the header and column lines of a Quil archive and turns its value fields into
 * measurements. The header line, minus its first byte, is read as ';'-separated "key:value" pairs
 * into a map. The column line is split into non-empty items, with any line end dropped.
 * headerAndColumnsMatch then accepts the file only for a known "dev" model, "filever" exactly
 * "1.00", and leading columns idx, date and time. readValue reads each value field.
 */
#include "readers/QuilArchiveFormat.h"

#include <QList>
#include <QVarLengthArray>

#include <cstring>

namespace readers {
namespace quil {

namespace {
const char *const kModels[] = {"QuilA", "QuilC", "QuilBIoT", "QuilB"};
} // namespace

bool readHeaderPairs(const Field &line, QMap<QString, QString> *header)
{
    // The first byte of the line is skipped, so the line must hold at least one byte. Duplicate
    // keys keep the later value. On failure the map keeps the pairs inserted so far.
    const QList<QByteArray> pairs = QByteArray(line.data + 1, line.size - 1).split(';');
    for (const QByteArray &pair : pairs) {
        // A pair without exactly one ':' rejects the whole header. This includes the empty pair
        // that a trailing ';' produces.
        const QList<QByteArray> parts = pair.split(':');
        if (parts.size() != 2)
            return false;
        header->insert(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return true;
}

void splitItems(const Field &line, char separator, FieldList *scratch, FieldList *items)
{
    splitFields(line, separator, scratch);
    items->clear();
    for (const Field &f : *scratch) {
        // A lone LF is a line end as much as CR LF: files written with LF line
        // ends must not gain an item on the column line.
        if (f.isEmpty() || isLineEnd(f))
            continue;
        items->append(f);
    }
}

bool headerAndColumnsMatch(const QMap<QString, QString> &header, const FieldList &columns)
{
    const QString dev = header.value(QStringLiteral("dev"));
    bool known = false;
    for (const char *model : kModels)
        known = known || dev == QLatin1String(model);
    // A missing key reads as an empty string, so a header without "dev" or "filever" never
    // matches.
    return known && header.value(QStringLiteral("filever")) == QLatin1String("1.00") && columns.size() >= 3
           && columns[0].equals("idx") && columns[1].equals("date") && columns[2].equals("time");
}

Measurement readValue(const Field &text)
{
    Measurement m;
    // A '*' anywhere in the field marks it missing, whatever else it holds.
    if (std::memchr(text.data, '*', size_t(text.size))) {
        m.value = 1e20;
        m.flag = FlagNoValue;
        return m;
    }
    // Spaces, CR and LF are removed anywhere in the text and ',' becomes '.', so "1 234,5" parses
    // as 1234.5.
    QVarLengthArray<char, 64> buf;
    for (int i = 0; i < text.size; ++i) {
        const char c = text.data[i];
        if (c == ' ' || c == '\r' || c == '\n')
            continue;
        buf.append(c == ',' ? '.' : c);
    }
    if (!parseNumber(buf.constData(), buf.size(), &m.value)) {
        m.value = 0;
        m.flag = FlagNoValue;
        // Only text that is more than white space after removal counts as unreadable. An empty
        // field is plain no value.
        m.unreadable = !Field{buf.constData(), buf.size()}.trimmed().isEmpty();
        return m;
    }
    // A value exactly ±1e20 keeps its number but is flagged as missing.
    if (m.value == 1e20 || m.value == -1e20)
        m.flag = FlagNoValue;
    return m;
}

} // namespace quil
} // namespace readers
