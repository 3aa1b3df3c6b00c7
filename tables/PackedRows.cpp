/*
 * Packs rows into fixed-width slots, one per column, where a Layout makes each column either a
 * value slot (a tag byte and an 8-byte payload) or a flag slot (a tag byte and one payload byte).
 * Cells come from a QVariant, a SqliteStatement's current row or another PackedRows. The put
 * helpers turn each cell into a tag and a payload: nulls of known types and numbers fit the
 * payload, texts of up to 8 one-byte characters sit in it inline, and longer texts go to the
 * store's text blocks. Anything else is kept whole in the others list by its index, and a flag
 * slot's value too big for its byte goes to the aside list under its cell number. value and
 * appendFrom reverse this, through decode. Rows are written left to right: m_column marks a row
 * begun cell by cell and m_cellCount is the next cell's number, which beginRow, the copy and
 * dropLastRow depend on.
 */
#include "tables/PackedRows.h"

#include "common/SqliteStatement.h"
#include "tables/PackedRowsStore.h"

#include <algorithm>
#include <cstring>

using namespace packedstore;

namespace {

// A slot's first byte: what the rest of it holds.
enum Tag : quint8 {
    // The code is the type's index in NullTypes, so every null tag lies below Integer, which put
    // and decode test with tag < Integer.
    NullOf = 0x00,  // + the code of its type (NullTypes): no value
    Integer = 0x10, // qlonglong
    Real = 0x11,    // double
    Int = 0x12,     // int
    Latin1 = 0x20,  // a text in the text blocks, one byte a character
    Utf16 = 0x21,   // a text in the text blocks, as QString holds it
    Inline = 0x30,  // + its length (0 to 8): a text of one byte a character in the slot itself
    Other = 0x40,   // a value kept as it came, by its index
    // Small and Aside appear only in flag slots; value and appendFrom resolve them to Integer or
    // the aside entry before anything reaches decode, which has no case for them.
    Small = 0x50,   // a flag slot's integer (-128 to 127)
    Aside = 0x51,   // a flag slot's cell held aside
};

// The types whose null a slot names; any other null is kept as it came.
constexpr int NullTypes[] = {QMetaType::UnknownType, QMetaType::QString,   QMetaType::LongLong, QMetaType::Double,
                             QMetaType::Int,         QMetaType::QByteArray, QMetaType::Bool,     QMetaType::UInt,
                             QMetaType::ULongLong,   QMetaType::QDate,      QMetaType::QTime,    QMetaType::QDateTime};
constexpr int NullTypeCount = int(sizeof(NullTypes) / sizeof(NullTypes[0]));
// A null QString's tag, which putStatement gives an SQL NULL.
constexpr quint8 NullString = NullOf + 1;

// The index of type in NullTypes, or -1 when a null of that type must be kept whole as an Other.
int nullCode(int type)
{
    for (int i = 0; i < NullTypeCount; ++i)
        if (NullTypes[i] == type)
            return i;
    return -1;
}

// Tests eight bytes at a time against each byte's high bit, then the tail one byte at a time; any
// byte of 0x80 or above means the text is not ASCII.
bool ascii(const char *p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (load8(p + i) & 0x8080808080808080ull)
            return false;
    for (; i < n; ++i)
        if (uchar(p[i]) & 0x80)
            return false;
    return true;
}

bool latin1(const QChar *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (p[i].unicode() > 0xff)
            return false;
    return true;
}

// Byte i goes to bits 8i to 8i+7, so the bytes 0x61 and 0x62 give 0x6261; decode shifts them back
// out in the same order.
quint64 inlinePayload(const uchar *bytes, size_t n)
{
    quint64 payload = 0;
    for (size_t i = 0; i < n; ++i)
        payload |= quint64(bytes[i]) << (8 * i);
    return payload;
}

using Store = PackedRows::Store;

// Puts a tag and its payload into a slot; a flag slot holds aside what does
// not fit it.
void put(Store &s, uchar *at, PackedRows::Slot slot, qint64 cell, quint8 tag, quint64 payload)
{
    // A value slot takes any tag with its full 8-byte payload, copied unaligned after the tag
    // byte.
    if (slot == PackedRows::Slot::Value) {
        at[0] = tag;
        std::memcpy(at + 1, &payload, 8);
        return;
    }
    // A flag slot has one payload byte: an Integer from -128 to 127 becomes Small, so -1 is stored
    // as 0xFF and read back sign-extended.
    if (tag == Integer && qint64(payload) >= -128 && qint64(payload) <= 127) {
        at[0] = Small;
        at[1] = uchar(qint8(qint64(payload)));
    } else if (tag < Integer || tag == Inline || tag == Inline + 1) {
        at[0] = tag;
        at[1] = uchar(payload & 0xff);
    } else {
        // Anything else keeps its full tag and payload in aside under its cell number; cells are
        // written in ascending order, so the list stays sorted for the lower_bound lookups.
        at[0] = Aside;
        at[1] = 0;
        s.aside.push_back({cell, payload, tag});
        s.note(s.heldAside, qint64(s.aside.size()));
    }
}

void putOther(Store &s, uchar *at, PackedRows::Slot slot, qint64 cell, const QVariant &value)
{
    // The value's index in others, taken before the push, is its payload.
    const quint64 index = s.others.size();
    s.others.push_back(value);
    s.note(s.heldOthers, qint64(s.others.size()));
    put(s, at, slot, cell, Other, index);
}

void putLatin1(Store &s, int column, uchar *at, PackedRows::Slot slot, qint64 cell, const uchar *bytes, size_t n,
               const QString *whole)
{
    // Up to 8 bytes sit in the slot itself, with tag Inline + n.
    if (n <= 8) {
        put(s, at, slot, cell, quint8(Inline + n), inlinePayload(bytes, n));
        return;
    }
    // Longer texts go to the column's text blocks; when putText returns false the text is kept as
    // an Other, taken from whole where the caller has the QString.
    quint64 payload = 0;
    if (s.putText(column, Latin1, false, bytes, n, n, &payload))
        put(s, at, slot, cell, Latin1, payload);
    else
        putOther(s, at, slot, cell, whole ? *whole : QString::fromLatin1(reinterpret_cast<const char *>(bytes), int(n)));
}

// A text of QString's characters: one byte a character where it fits.
void putChars(Store &s, int column, uchar *at, PackedRows::Slot slot, qint64 cell, const QChar *chars, qsizetype n,
              const QString *whole)
{
    // An empty text is Inline with length 0, which decode reads as an empty QString that is not
    // null.
    if (n == 0) {
        put(s, at, slot, cell, Inline, 0);
        return;
    }
    // Characters up to U+00FF are narrowed to bytes, in a stack buffer up to MemoLongest and a
    // heap vector beyond it, so that they take the one-byte path.
    if (latin1(chars, n)) {
        uchar small[MemoLongest];
        std::vector<uchar> large;
        uchar *bytes = small;
        if (size_t(n) > MemoLongest) {
            large.resize(size_t(n));
            bytes = large.data();
        }
        for (qsizetype i = 0; i < n; ++i)
            bytes[i] = uchar(chars[i].unicode());
        putLatin1(s, column, at, slot, cell, bytes, size_t(n), whole);
        return;
    }
    // Other texts keep QString's UTF-16: n * 2 bytes, with a length of n characters.
    quint64 payload = 0;
    if (s.putText(column, Utf16, true, reinterpret_cast<const uchar *>(chars), size_t(n) * sizeof(QChar), quint64(n),
                  &payload))
        put(s, at, slot, cell, Utf16, payload);
    else
        putOther(s, at, slot, cell, whole ? *whole : QString(chars, int(n)));
}

void putVariant(Store &s, int column, uchar *at, PackedRows::Slot slot, qint64 cell, const QVariant &value)
{
    const int type = value.userType();
    // A null of a type in NullTypes is its tag alone; any other null is kept with its type as an
    // Other.
    if (value.isNull()) {
        const int code = nullCode(type);
        if (code >= 0)
            put(s, at, slot, cell, quint8(NullOf + code), 0);
        else
            putOther(s, at, slot, cell, value);
        return;
    }
    switch (type) {
    case QMetaType::LongLong:
        put(s, at, slot, cell, Integer, quint64(value.toLongLong()));
        return;
    case QMetaType::Double: {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof(d));
        put(s, at, slot, cell, Real, bits);
        return;
    }
    case QMetaType::Int:
        // An int goes through quint32, so -1 is stored as 0xFFFFFFFF; decode sign-extends it back
        // from 32 bits.
        put(s, at, slot, cell, Int, quint64(quint32(value.toInt())));
        return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        // The QString is read in place and passed as whole, so a text that ends as an Other is
        // stored from it instead of being rebuilt from its characters.
        putChars(s, column, at, slot, cell, text.constData(), text.size(), &text);
        return;
    }
    default:
        putOther(s, at, slot, cell, value);
    }
}

void putStatement(Store &s, int column, uchar *at, PackedRows::Slot slot, qint64 cell, const SqliteStatement &st,
                  int from)
{
    // The cell's type is SQLite's storage class in the current row, not a declared column type.
    const SqliteStatement::Cell c = st.cell(from);
    switch (c.type) {
    case SqliteStatement::Integer:
        put(s, at, slot, cell, Integer, quint64(c.integer));
        return;
    case SqliteStatement::Float: {
        quint64 bits;
        std::memcpy(&bits, &c.real, sizeof(bits));
        put(s, at, slot, cell, Real, bits);
        return;
    }
    case SqliteStatement::Null:
        put(s, at, slot, cell, NullString, 0); // no value, as the driver reads one
        return;
    case SqliteStatement::Text:
        // ASCII is the same in SQLite's UTF-8 and in the driver's UTF-16:
        // its bytes are copied as they are. Other texts as the driver
        // reads them, through SQLite's own UTF-16.
        if (ascii(c.text.data(), c.text.size())) {
            putLatin1(s, column, at, slot, cell, reinterpret_cast<const uchar *>(c.text.data()), c.text.size(),
                      nullptr);
        } else {
            const QStringView text = st.text16(from);
            putChars(s, column, at, slot, cell, text.data(), text.size(), nullptr);
        }
        return;
    // Blobs and any other storage class are kept as st.value gives them.
    default:
        putOther(s, at, slot, cell, st.value(from));
    }
}

// Undoes put for every tag that is complete in itself or whose data is held in s; Small and Aside
// must be resolved by the caller.
QVariant decode(const Store &s, quint8 tag, quint64 payload)
{
    if (tag < Integer) {
        // NullTypes[0] is UnknownType, whose null is an invalid QVariant; every other code gives a
        // null of its type.
        const int type = NullTypes[tag - NullOf];
        return type == QMetaType::UnknownType ? QVariant() : QVariant(QVariant::Type(type));
    }
    switch (tag) {
    case Integer:
        return QVariant(qlonglong(payload));
    case Real: {
        double d;
        std::memcpy(&d, &payload, sizeof(d));
        return QVariant(d);
    }
    case Int:
        return QVariant(int(qint32(quint32(payload))));
    case Latin1:
        // A text payload gives its place in the text blocks (textAt) and its length in characters
        // (lengthOf).
        return QString::fromLatin1(reinterpret_cast<const char *>(s.textAt(payload)), int(Store::lengthOf(payload)));
    case Utf16:
        return QString(reinterpret_cast<const QChar *>(s.textAt(payload)), int(Store::lengthOf(payload)));
    case Other:
        return s.others[size_t(payload)];
    default:
        break;
    }
    if (tag >= Inline && tag <= Inline + 8) {
        const int n = tag - Inline;
        if (n == 0)
            return QString(QLatin1String("")); // empty, not null
        char text[8];
        for (int i = 0; i < n; ++i)
            text[i] = char(uchar(payload >> (8 * i)));
        return QString::fromLatin1(text, n);
    }
    // Tags past the known ones give an invalid value.
    return QVariant();
}

} // namespace

PackedRows::PackedRows() = default;

// Every column is a value slot; a negative count gives no columns.
PackedRows::PackedRows(int columns)
    : PackedRows(Layout(qMax(0, columns), Slot::Value))
{
}

PackedRows::PackedRows(const Layout &layout)
    : m_columns(layout.size())
{
    // With no columns no store is made, and every append returns without writing.
    if (m_columns > 0)
        m_store.reset(new Store(layout));
}

PackedRows::PackedRows(PackedRows &&other) noexcept
    : m_columns(other.m_columns)
    , m_cellCount(other.m_cellCount)
    , m_column(other.m_column)
    , m_row(other.m_row)
    , m_store(std::move(other.m_store))
{
    other.m_columns = 0;
    other.m_cellCount = 0;
    other.m_column = 0;
    other.m_row = nullptr;
}

PackedRows::PackedRows(const PackedRows &other)
    : m_columns(other.m_columns)
    , m_cellCount(other.m_cellCount)
    , m_column(other.m_column)
{
    if (!other.m_store)
        return;
    m_store.reset(new Store(other.m_store->layout));
    // ceil(cells / columns) rows are copied, so a half-written row comes too: with 3 columns and 7
    // cells, rows 0 to 2.
    m_store->copyFrom(*other.m_store, m_columns > 0 ? (m_cellCount + m_columns - 1) / m_columns : 0);
    // m_row must point into this copy's own store, at the row still being written.
    if (m_column != 0)
        m_row = m_store->rowAt(m_cellCount / m_columns);
}

PackedRows &PackedRows::operator=(const PackedRows &other)
{
    // Copy first, then move-assign, so the old store goes only once the copy exists.
    if (this != &other)
        *this = PackedRows(other);
    return *this;
}

PackedRows &PackedRows::operator=(PackedRows &&other) noexcept
{
    if (this != &other) {
        packedstore::release(std::move(m_store));
        m_columns = other.m_columns;
        m_cellCount = other.m_cellCount;
        m_column = other.m_column;
        m_row = other.m_row;
        m_store = std::move(other.m_store);
        other.m_columns = 0;
        other.m_cellCount = 0;
        other.m_column = 0;
        other.m_row = nullptr;
    }
    return *this;
}

PackedRows::~PackedRows()
{
    packedstore::release(std::move(m_store));
}

PackedRows::Layout PackedRows::layout() const
{
    return m_store ? m_store->layout : Layout();
}

void PackedRows::beginRow()
{
    Store &s = *m_store;
    // Rows fill cell blocks of 2^rowShift rows each. When the row's block index equals the block
    // count, the row is the first of a block not yet made: with rowShift 10, row 1024 needs block
    // 1 once block 0 exists.
    const qint64 row = m_cellCount / m_columns;
    if (size_t(row >> s.rowShift) == s.cellBlocks.size())
        s.newCellBlock();
    m_row = s.rowAt(row);
}

void PackedRows::endRow()
{
    // heldRows becomes the number of whole rows written.
    m_store->note(m_store->heldRows, m_cellCount / m_columns);
}

PackedRows::Target PackedRows::next()
{
    if (m_column == 0)
        beginRow();
    const Store &s = *m_store;
    // The target is this column's slot in the current row, its slot kind and its cell number, row
    // * columns + column.
    return Target{m_row + s.offsets[size_t(m_column)], s.layout.at(m_column), m_cellCount};
}

void PackedRows::appendRow(const QSqlQuery &q)
{
    for (int c = 0; c < m_columns; ++c)
        append(q.value(c));
}

void PackedRows::appendRow(const SqliteStatement &st)
{
    if (!m_store)
        return;
    if (m_column != 0) {
        // A row begun cell by cell: its remaining cells.
        while (m_column != 0)
            append(st, m_column);
        return;
    }
    // A whole row is written straight into its slots, and the cell count moves on by a full row at
    // once.
    beginRow();
    Store &s = *m_store;
    const Slot *kinds = s.layout.constData();
    const int *offsets = s.offsets.data();
    for (int c = 0; c < m_columns; ++c)
        putStatement(s, c, m_row + offsets[c], kinds[c], m_cellCount + c, st, c);
    m_cellCount += m_columns;
    endRow();
}

void PackedRows::append(const SqliteStatement &st, int column)
{
    if (!m_store)
        return;
    const Target t = next();
    // Column column of the statement goes into this row's next column, m_column.
    putStatement(*m_store, m_column, t.at, t.slot, t.cell, st, column);
    endCell();
    // After the last column the row is complete, and the next append begins a new one.
    if (++m_column == m_columns) {
        m_column = 0;
        endRow();
    }
}

void PackedRows::append(const QVariant &value)
{
    if (!m_store)
        return;
    const Target t = next();
    putVariant(*m_store, m_column, t.at, t.slot, t.cell, value);
    endCell();
    if (++m_column == m_columns) {
        m_column = 0;
        endRow();
    }
}

// Copies one cell of other into this row's next column, after bringing the cell's tag and payload
// back to their full form.
void PackedRows::appendFrom(const PackedRows &other, qint64 row, int column)
{
    if (!m_store)
        return;
    const Store &from = *other.m_store;
    const uchar *slot = from.rowAt(row) + from.offsets[size_t(column)];
    quint8 tag = slot[0];
    quint64 payload = 0;
    if (from.layout.at(column) == Slot::Value) {
        std::memcpy(&payload, slot + 1, 8);
    } else if (tag == Small) {
        tag = Integer;
        payload = quint64(qint64(qint8(slot[1])));
    } else if (tag == Aside) {
        const qint64 cell = row * other.m_columns + column;
        const auto it = std::lower_bound(from.aside.begin(), from.aside.end(), cell,
                                         [](const Store::AsideCell &a, qint64 c) { return a.cell < c; });
        tag = it->tag;
        payload = it->payload;
    } else {
        payload = slot[1];
    }
    const Target t = next();
    Store &s = *m_store;
    // A text payload points into other's text blocks, so its bytes are copied into this store; if
    // putText refuses them, the decoded QString is kept as an Other.
    if (tag == Latin1 || tag == Utf16) {
        const quint64 length = Store::lengthOf(payload);
        const size_t n = size_t(length) * (tag == Utf16 ? sizeof(QChar) : 1);
        quint64 copied = 0;
        if (s.putText(m_column, tag, tag == Utf16, from.textAt(payload), n, length, &copied))
            put(s, t.at, t.slot, t.cell, tag, copied);
        else
            putOther(s, t.at, t.slot, t.cell, decode(from, tag, payload));
    } else if (tag == Other) {
        // The variant is taken from other's list and gets a new index in this one.
        putOther(s, t.at, t.slot, t.cell, from.others[size_t(payload)]);
    } else {
        // Nulls, numbers and inline texts need only their tag and payload; put fits them to this
        // slot, sending them aside where a flag slot's byte is too small.
        put(s, t.at, t.slot, t.cell, tag, payload);
    }
    endCell();
    if (++m_column == m_columns) {
        m_column = 0;
        endRow();
    }
}

void PackedRows::dropLastRow()
{
    // Only a whole last row is dropped; while a row is half written nothing changes.
    if (rows() == 0 || m_column != 0)
        return;
    m_cellCount -= m_columns;
    Store &s = *m_store;
    // The dropped row's aside entries are at the back, since their cells are the highest; the
    // texts and others it used stay held.
    while (!s.aside.empty() && s.aside.back().cell >= m_cellCount)
        s.aside.pop_back();
    s.note(s.heldAside, qint64(s.aside.size()));
    endRow();
}

void PackedRows::clear()
{
    m_cellCount = 0;
    m_column = 0;
    m_row = nullptr;
    if (!m_store)
        return;
    Store &s = *m_store;
    // The first cell block stays for the next rows; with no text block, textUsed is set to a whole
    // block's size.
    s.freeBlocksAfterFirst();
    s.textUsed = s.textBlocks.empty() ? TextBlockBytes : 0;
    s.others.clear();
    s.aside.clear();
    for (std::vector<Store::Memo> &recent : s.memo)
        recent.clear();
    s.note(s.heldRows, 0);
    s.note(s.heldText, 0);
    s.note(s.heldAside, 0);
    s.note(s.heldOthers, 0);
}

QVariant PackedRows::value(qint64 row, int column) const
{
    // Out-of-range cells give an invalid QVariant.
    if (row < 0 || column < 0 || column >= m_columns || row >= rows())
        return QVariant();
    const Store &s = *m_store;
    const uchar *slot = s.rowAt(row) + s.offsets[size_t(column)];
    const quint8 tag = slot[0];
    if (s.layout.at(column) == Slot::Value)
        return decode(s, tag, load8(slot + 1));
    // Small is sign-extended back to a qlonglong, so 0xFF reads as -1.
    if (tag == Small)
        return QVariant(qlonglong(qint8(slot[1])));
    if (tag == Aside) {
        const qint64 cell = row * m_columns + column;
        const auto it = std::lower_bound(s.aside.begin(), s.aside.end(), cell,
                                         [](const Store::AsideCell &a, qint64 c) { return a.cell < c; });
        return decode(s, it->tag, it->payload);
    }
    return decode(s, tag, slot[1]);
}

PackedRows::Footprint PackedRows::footprint() const
{
    Footprint f;
    if (!m_store)
        return f;
    const Store &s = *m_store;
    f.rows = rows();
    f.cells = f.rows * m_columns;
    f.cellBytes = f.rows * s.stride;
    // The text and reserved counts are atomics read relaxed; the other figures come from this
    // object's own counts.
    f.textBytes = s.heldText.load(std::memory_order_relaxed);
    f.asideCells = qint64(s.aside.size());
    f.otherValues = qint64(s.others.size());
    f.reservedBytes = s.reserved.load(std::memory_order_relaxed);
    return f;
}

