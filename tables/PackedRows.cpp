#include "tables/PackedRows.h"

#include "common/SqliteStatement.h"


#include <cstring>

void PackedRows::appendRow(const QSqlQuery &q)
{
    for (int c = 0; c < m_columns; ++c)
        append(q.value(c));
}

void PackedRows::appendCell(const Cell &c)
{
    const size_t block = size_t(m_cellCount >> CellBlockBits);
    if (block == m_cells.size()) {
        m_cells.emplace_back();
        m_cells.back().reserve(size_t(CellBlock));
    }
    m_cells[block].push_back(c);
    ++m_cellCount;
}

void PackedRows::appendFrom(const PackedRows &other, qint64 row, int column)
{
    const Cell &from = other.cell(row * other.m_columns + column);
    Cell c = from;
    if (from.length > 0 && from.type == QMetaType::QString) {
        const std::vector<QChar> &block = other.m_text[size_t(from.payload >> 32)];
        appendText(c, block.data() + (from.payload & 0xffffffff), from.length);
    } else if (from.length >= 0 && from.type != QMetaType::QString && from.type != QMetaType::LongLong
               && from.type != QMetaType::Double) {
        c.payload = qint64(m_others.size());
        m_others.push_back(other.m_others[size_t(from.payload)]);
    }
    appendCell(c);
}

void PackedRows::dropLastRow()
{
    if (rows() == 0)
        return;
    for (int c = 0; c < m_columns; ++c) {
        --m_cellCount;
        m_cells[size_t(m_cellCount >> CellBlockBits)].pop_back();
    }
}

void PackedRows::clear()
{
    m_cellCount = 0;
    if (m_cells.size() > 1)
        m_cells.resize(1);
    if (!m_cells.empty())
        m_cells.front().clear();
    if (m_text.size() > 1)
        m_text.resize(1);
    if (!m_text.empty())
        m_text.front().clear();
    m_others.clear();
}

void PackedRows::append(const SqliteStatement &s, int column)
{
    Cell c;
    switch (s.type(column)) {
    case SqliteStatement::Integer:
        c.type = QMetaType::LongLong;
        c.payload = s.int64(column);
        break;
    case SqliteStatement::Float: {
        c.type = QMetaType::Double;
        const double d = s.real(column);
        std::memcpy(&c.payload, &d, sizeof(d));
        break;
    }
    case SqliteStatement::Null:
        c.type = QMetaType::QString; // no value, as the driver reads one
        c.length = -1;
        break;
    case SqliteStatement::Text: {
        c.type = QMetaType::QString;
        const QStringView text = s.text16(column);
        appendText(c, text.data(), int(text.size()));
        break;
    }
    default:
        append(s.value(column));
        return;
    }
    appendCell(c);
}

void PackedRows::append(const QVariant &value)
{
    Cell c;
    c.type = value.userType();
    if (value.isNull()) {
        c.length = -1;
    } else {
        switch (c.type) {
        case QMetaType::QString: {
            const QString text = value.toString();
            appendText(c, text.constData(), text.size());
            break;
        }
        case QMetaType::LongLong:
            c.payload = value.toLongLong();
            break;
        case QMetaType::Double: {
            const double d = value.toDouble();
            static_assert(sizeof(d) == sizeof(c.payload), "a double in a cell");
            std::memcpy(&c.payload, &d, sizeof(d));
            break;
        }
        default:
            c.payload = qint64(m_others.size());
            m_others.push_back(value);
        }
    }
    appendCell(c);
}

void PackedRows::appendText(Cell &c, const QChar *text, int length)
{
    if (m_text.empty() || m_text.back().capacity() - m_text.back().size() < size_t(length)) {
        m_text.emplace_back();
        m_text.back().reserve(size_t(qMax(length, TextBlock)));
    }
    std::vector<QChar> &block = m_text.back();
    c.payload = (qint64(m_text.size() - 1) << 32) | qint64(block.size());
    c.length = length;
    block.insert(block.end(), text, text + length);
}

QVariant PackedRows::value(qint64 row, int column) const
{
    if (row < 0 || column < 0 || column >= m_columns || row >= rows())
        return QVariant();
    const Cell &c = cell(row * m_columns + column);
    if (c.length < 0)
        return QVariant(c.type, nullptr); // null, of the type the driver gave
    switch (c.type) {
    case QMetaType::QString: {
        if (c.length == 0)
            return QString(QLatin1String("")); // empty, not null
        const std::vector<QChar> &block = m_text[size_t(c.payload >> 32)];
        return QString(block.data() + (c.payload & 0xffffffff), c.length);
    }
    case QMetaType::LongLong:
        return QVariant(qlonglong(c.payload));
    case QMetaType::Double: {
        double d;
        std::memcpy(&d, &c.payload, sizeof(d));
        return QVariant(d);
    }
    default:
        return m_others[size_t(c.payload)];
    }
}
