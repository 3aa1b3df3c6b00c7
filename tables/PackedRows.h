#pragma once
// A statement's rows held packed: each cell a small record in large blocks,
// its text in large text blocks, instead of a value and a string allocation
// per cell. Millions of cells are then freed in a few calls, not millions:
// freeing a big table's cells one by one (and the allocator merging them
// afterwards) held the window's thread for a fifth of a second per 100,000
// rows of 60 cells. A cell reads back as the value the driver gave (type,
// null, text).
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <vector>

#include <memory>

class SqliteStatement;

class PackedRows
{
public:
    PackedRows() = default;
    explicit PackedRows(int columns)
        : m_columns(columns)
    {
    }

    int columns() const { return m_columns; }
    qint64 rows() const { return m_columns > 0 ? m_cellCount / m_columns : 0; }

    // The current row of q (its first columns() values).
    void appendRow(const QSqlQuery &q);
    void append(const QVariant &value);
    // A column of the statement's current row as the driver would give it
    // (SqliteStatement::value), its text copied straight from SQLite.
    void append(const SqliteStatement &s, int column);
    // A cell of other rows as it stands there (its text copied, no value
    // made of it).
    void appendFrom(const PackedRows &other, qint64 row, int column);
    QVariant value(qint64 row, int column) const;
    // No rows any more; the first blocks are kept for the next rows.
    void clear();
    // Takes the last row back (its texts stay unused in their block).
    void dropLastRow();

private:
    struct Cell
    {
        qint64 payload = 0; // a number; text: block << 32 | offset; other: index
        qint32 length = 0;  // text length; -1: null
        qint32 type = 0;    // the value's type id
    };
    static constexpr int CellBlockBits = 16;
    static constexpr qint64 CellBlock = qint64(1) << CellBlockBits;
    static constexpr int TextBlock = 1 << 20;

    const Cell &cell(qint64 index) const
    {
        return m_cells[size_t(index >> CellBlockBits)][size_t(index & (CellBlock - 1))];
    }
    void appendText(Cell &c, const QChar *text, int length);
    void appendCell(const Cell &c);

    int m_columns = 0;
    qint64 m_cellCount = 0;
    std::vector<std::vector<Cell>> m_cells;
    std::vector<std::vector<QChar>> m_text;
    std::vector<QVariant> m_others; // values of any other type (rare)
};
