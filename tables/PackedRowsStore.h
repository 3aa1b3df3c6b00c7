#pragma once
// What PackedRows keeps its rows in (its own business): blocks of rows and
// of texts taken straight from the system, the texts of each column met
// lately, the cells held aside, and the counts of every holder alive. Rows
// given up on the window's thread are freed by a thread of their own.
#include "tables/PackedRows.h"

#include <QVariant>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace packedstore {

constexpr int SlotBytes[] = {9, 2}; // by PackedRows::Slot
// A block of rows is at most this large (a power of two of rows, one row at least).
constexpr qint64 CellBlockBytes = qint64(1) << 20;
// A text's place: its offset across the text blocks and its length.
constexpr int TextBlockBits = 20;
constexpr qint64 TextBlockBytes = qint64(1) << TextBlockBits;
constexpr int LengthBits = 24;
constexpr quint64 MaxLength = (quint64(1) << LengthBits) - 1;
constexpr quint64 MaxTextOffset = quint64(1) << (64 - LengthBits);
// Texts of one column are looked up among its recent ones: rows repeat an
// instrument's, a parameter's and a time's text many times.
constexpr int MemoSlots = 256;
constexpr int MemoWays = 4;
constexpr size_t MemoLongest = 64;
// Rows larger than this are freed off the window's thread.
constexpr qint64 FreeAsideBytes = qint64(1) << 20;

inline quint64 load8(const void *p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

// Gives the store's blocks back, on a worker where it was let go on the
// window's thread with more than a little in it.
void release(std::unique_ptr<PackedRows::Store> store);

} // namespace packedstore

struct PackedRows::Store
{
    explicit Store(const Layout &l);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    uchar *textAt(quint64 payload) const
    {
        const quint64 offset = payload >> packedstore::LengthBits;
        return textBlocks[size_t(offset >> packedstore::TextBlockBits)] + (offset & (packedstore::TextBlockBytes - 1));
    }
    static quint32 lengthOf(quint64 payload) { return quint32(payload & packedstore::MaxLength); }
    uchar *rowAt(qint64 row) const
    {
        return cellBlocks[size_t(row >> rowShift)] + size_t(row & ((qint64(1) << rowShift) - 1)) * size_t(stride);
    }
    void newCellBlock();
    void freeBlocksAfterFirst();
    // A text of the column into the text blocks (or one it holds already);
    // false when it is too long for them.
    // tag names the text's kind; twoBytes: its units are two bytes wide.
    bool putText(int column, quint8 tag, bool twoBytes, const uchar *bytes, size_t n, quint64 length,
                 quint64 *payload);
    // Every block and holding of from, for a copy of its rows (rowsBegun:
    // those with a cell at least).
    void copyFrom(const Store &from, qint64 rowsBegun);
    void note(std::atomic<qint64> &counter, qint64 value) { counter.store(value, std::memory_order_relaxed); }

    Layout layout;
    std::vector<int> offsets;
    int stride = 0;
    int rowShift = 0;
    size_t cellBlockBytes = 0;
    std::vector<uchar *> cellBlocks;
    std::vector<uchar *> textBlocks;
    qint64 textUsed = packedstore::TextBlockBytes; // in the last text block (full: none yet)
    std::vector<QVariant> others;
    struct AsideCell
    {
        qint64 cell;
        quint64 payload;
        quint8 tag;
    };
    std::vector<AsideCell> aside; // in cell order
    struct Memo
    {
        quint64 payload = 0;
        quint32 key = 0;
        quint8 tag = 0;  // 0: empty
        quint8 turn = 0; // the first of a set: which of it gives way next
    };
    std::vector<std::vector<Memo>> memo; // per column, made at its first text

    // Read by heldInProcess from any thread.
    std::atomic<qint64> heldRows{0};
    std::atomic<qint64> heldText{0};
    std::atomic<qint64> heldAside{0};
    std::atomic<qint64> heldOthers{0};
    std::atomic<qint64> reserved{0};
};

