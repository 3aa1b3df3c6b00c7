#include "tables/PackedRowsStore.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <mutex>
#include <new>
#include <unordered_set>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

using namespace packedstore;

namespace {

// Blocks straight from the system: freeing one gives its pages back at once,
// where the allocator would keep them for later.
uchar *takeBlock(size_t bytes)
{
#ifdef Q_OS_UNIX
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<uchar *>(p);
#else
    return static_cast<uchar *>(::operator new(bytes));
#endif
}

void giveBack(uchar *block, size_t bytes)
{
#ifdef Q_OS_UNIX
    munmap(block, bytes);
#else
    Q_UNUSED(bytes)
    ::operator delete(block);
#endif
}

// A text's key among its column's recent ones (ties are told by its bytes).
quint32 memoKey(const uchar *bytes, size_t n)
{
    quint64 h = n * 0x9E3779B97F4A7C15ull;
    if (n >= 8) {
        h ^= load8(bytes) * 0xC2B2AE3D27D4EB4Full;
        h ^= load8(bytes + n - 8) * 0x165667B19E3779F9ull;
    } else {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ bytes[i]) * 0x100000001B3ull;
    }
    // Every byte moves the low bits too.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return quint32(h);
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Every store alive, for heldInProcess. Never destroyed: stores may go
// after static objects have.
struct Registry
{
    std::mutex mutex;
    std::unordered_set<const PackedRows::Store *> stores;
};

Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

} // namespace

PackedRows::Store::Store(const Layout &l)
    : layout(l)
{
    offsets.reserve(size_t(layout.size()));
    for (const Slot slot : layout) {
        offsets.push_back(stride);
        stride += SlotBytes[int(slot)];
    }
    while (rowShift < 30 && (qint64(stride) << (rowShift + 1)) <= CellBlockBytes)
        ++rowShift;
    cellBlockBytes = size_t(stride) << rowShift;
    memo.resize(size_t(layout.size()));
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.stores.insert(this);
}

PackedRows::Store::~Store()
{
    {
        Registry &r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.stores.erase(this);
    }
    for (uchar *block : cellBlocks)
        giveBack(block, cellBlockBytes);
    for (uchar *block : textBlocks)
        giveBack(block, size_t(TextBlockBytes));
}

void PackedRows::Store::newCellBlock()
{
    cellBlocks.push_back(takeBlock(cellBlockBytes));
    note(reserved, reserved.load(std::memory_order_relaxed) + qint64(cellBlockBytes));
}

void PackedRows::Store::freeBlocksAfterFirst()
{
    while (cellBlocks.size() > 1) {
        giveBack(cellBlocks.back(), cellBlockBytes);
        cellBlocks.pop_back();
    }
    while (textBlocks.size() > 1) {
        giveBack(textBlocks.back(), size_t(TextBlockBytes));
        textBlocks.pop_back();
    }
    note(reserved, qint64(cellBlocks.size() * cellBlockBytes) + qint64(textBlocks.size()) * TextBlockBytes);
}

bool PackedRows::Store::putText(int column, quint8 tag, bool twoBytes, const uchar *bytes, size_t n, quint64 length,
                                quint64 *payload)
{
    if (length > MaxLength || qint64(n) > TextBlockBytes - 1)
        return false;
    Memo *m = nullptr;
    quint32 key = 0;
    if (n <= MemoLongest) {
        // Four places for each key, taken in turn.
        std::vector<Memo> &recent = memo[size_t(column)];
        if (recent.empty())
            recent.resize(MemoSlots);
        key = memoKey(bytes, n);
        Memo *set = &recent[(key % (MemoSlots / MemoWays)) * MemoWays];
        for (int i = 0; i < MemoWays; ++i) {
            const Memo &e = set[i];
            if (e.tag == tag && e.key == key && lengthOf(e.payload) == length
                && std::memcmp(textAt(e.payload), bytes, n) == 0) {
                *payload = e.payload;
                return true;
            }
        }
        m = &set[set[0].turn];
        set[0].turn = quint8((set[0].turn + 1) % MemoWays);
    }
    if (twoBytes && (textUsed & 1))
        ++textUsed;
    if (textUsed + qint64(n) > TextBlockBytes) {
        if (quint64(textBlocks.size() + 1) << TextBlockBits >= MaxTextOffset)
            return false;
        textBlocks.push_back(takeBlock(size_t(TextBlockBytes)));
        note(reserved, reserved.load(std::memory_order_relaxed) + TextBlockBytes);
        textUsed = 0;
    }
    const quint64 offset = (quint64(textBlocks.size() - 1) << TextBlockBits) | quint64(textUsed);
    std::memcpy(textBlocks.back() + textUsed, bytes, n);
    textUsed += qint64(n);
    note(heldText, heldText.load(std::memory_order_relaxed) + qint64(n));
    *payload = (offset << LengthBits) | length;
    if (m) {
        m->payload = *payload;
        m->key = key;
        m->tag = tag;
    }
    return true;
}

void PackedRows::Store::copyFrom(const Store &from, qint64 rowsBegun)
{
    for (size_t b = 0; b < from.cellBlocks.size(); ++b) {
        newCellBlock();
        const qint64 rowsIn = qMin(rowsBegun - (qint64(b) << rowShift), qint64(1) << rowShift);
        if (rowsIn > 0)
            std::memcpy(cellBlocks.back(), from.cellBlocks[b], size_t(rowsIn) * size_t(stride));
    }
    for (size_t b = 0; b < from.textBlocks.size(); ++b) {
        textBlocks.push_back(takeBlock(size_t(TextBlockBytes)));
        const qint64 used = b + 1 == from.textBlocks.size() ? from.textUsed : TextBlockBytes;
        std::memcpy(textBlocks.back(), from.textBlocks[b], size_t(used));
    }
    textUsed = from.textUsed;
    others = from.others;
    aside = from.aside;
    memo = from.memo;
    note(reserved, qint64(cellBlocks.size() * cellBlockBytes) + qint64(textBlocks.size()) * TextBlockBytes);
    note(heldRows, from.heldRows.load(std::memory_order_relaxed));
    note(heldText, from.heldText.load(std::memory_order_relaxed));
    note(heldAside, qint64(aside.size()));
    note(heldOthers, qint64(others.size()));
}

namespace {

// A pool of its own: the freeing never takes a thread the program's tasks
// wait for.
class FreeingPool : public QThreadPool
{
public:
    FreeingPool() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(FreeingPool, s_freeing)

} // namespace

QThreadPool *PackedRows::freeingPool()
{
    return s_freeing;
}

void packedstore::release(std::unique_ptr<PackedRows::Store> store)
{
    if (!store || !onWindowThread() || s_freeing.isDestroyed())
        return;
    const qint64 held = store->heldRows.load(std::memory_order_relaxed) * store->stride
                        + store->heldText.load(std::memory_order_relaxed);
    if (held <= FreeAsideBytes)
        return;
    PackedRows::Store *given = store.release();
    s_freeing->start([given]() { delete given; });
}

PackedRows::Footprint PackedRows::heldInProcess()
{
    Footprint f;
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const Store *s : r.stores) {
        const qint64 rows = s->heldRows.load(std::memory_order_relaxed);
        f.rows += rows;
        f.cells += rows * s->layout.size();
        f.cellBytes += rows * s->stride;
        f.textBytes += s->heldText.load(std::memory_order_relaxed);
        f.asideCells += s->heldAside.load(std::memory_order_relaxed);
        f.otherValues += s->heldOthers.load(std::memory_order_relaxed);
        f.reservedBytes += s->reserved.load(std::memory_order_relaxed);
    }
    return f;
}
