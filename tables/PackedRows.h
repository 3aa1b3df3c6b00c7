#pragma once
// A statement's rows held packed, instead of a value and a string allocation
// per cell: each row a run of fixed slots in large blocks, its texts in
// large text blocks. A value column's slot is 9 bytes (a type byte and the
// number's 8 bytes, a text's place, or a short text itself); a flag column's
// is 2 bytes (a type byte and a small integer). A cell that does not fit a
// flag's slot (a larger number, a text longer than one character) is held
// aside, as it came. Millions of cells are freed in a few calls, not
// millions, and rows given up on the window's thread are freed on a worker:
// freeing a big table held the window's thread for a fifth of a second per
// 100,000 rows of 60 cells. A cell reads back as the value the driver gave
// (type, null, text; an empty text is '' and not null).
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class QThreadPool;
class SqliteStatement;

class PackedRows
{
public:
    // How a column's cells are held.
    enum class Slot : quint8 {
        Value, // 9 bytes: any value
        Flag,  // 2 bytes: a small integer, a null or a text of one character; others aside
    };
    using Layout = QVector<Slot>;

    PackedRows();
    // Every column a value column.
    explicit PackedRows(int columns);
    explicit PackedRows(const Layout &layout);
    PackedRows(PackedRows &&other) noexcept;
    PackedRows &operator=(PackedRows &&other) noexcept;
    // A copy of every block (a read's rows are moved, never copied).
    PackedRows(const PackedRows &other);
    PackedRows &operator=(const PackedRows &other);
    // On the window's thread, rows of any size are handed to a worker to free.
    ~PackedRows();

    int columns() const { return m_columns; }
    qint64 rows() const { return m_columns > 0 ? m_cellCount / m_columns : 0; }
    Layout layout() const;

    // The current row of q (its first columns() values).
    void appendRow(const QSqlQuery &q);
    // The statement's current row (its first columns() columns) as the
    // driver would give it (SqliteStatement::value), each text copied
    // straight from SQLite.
    void appendRow(const SqliteStatement &s);
    // One cell of the row being appended, in column order.
    void append(const QVariant &value);
    void append(const SqliteStatement &s, int column);
    // A cell of other rows as it stands there (its text copied, no value
    // made of it).
    void appendFrom(const PackedRows &other, qint64 row, int column);
    QVariant value(qint64 row, int column) const;
    // No rows any more; the first blocks are kept for the next rows.
    void clear();
    // Takes the last row back (its texts stay unused in their block).
    void dropLastRow();

    // What the rows hold, by the holder's own count.
    struct Footprint
    {
        qint64 rows = 0;
        qint64 cells = 0;
        qint64 cellBytes = 0;     // the rows' slots
        qint64 textBytes = 0;     // texts in the text blocks
        qint64 asideCells = 0;    // flag cells held aside
        qint64 otherValues = 0;   // values kept as they came (rare types, very long texts)
        qint64 reservedBytes = 0; // blocks taken from the system (touched or not)
    };
    Footprint footprint() const;
    // Every holder of rows in the process, summed: those given up and not
    // yet freed too.
    static Footprint heldInProcess();
    // Where rows given up on the window's thread are freed (one thread of
    // its own); waitForDone() there: every such row is freed.
    static QThreadPool *freeingPool();

    // The holder's blocks and counts (its own business).
    struct Store;

private:
    struct Target
    {
        uchar *at;
        Slot slot;
        qint64 cell;
    };
    Target next();
    void beginRow();
    void endCell() { ++m_cellCount; }
    void endRow();

    int m_columns = 0;
    qint64 m_cellCount = 0;
    int m_column = 0;        // the next cell's column
    uchar *m_row = nullptr;  // the row being appended
    std::unique_ptr<Store> m_store;
};
