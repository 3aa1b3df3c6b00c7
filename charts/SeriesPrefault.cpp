#include "charts/SeriesPrefault.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

struct SeriesPrefault::Task
{
    struct Range
    {
        char *start;
        size_t bytes;
    };
    std::vector<Range> ranges;
    std::atomic<bool> stop{false};
    std::thread thread;

    void run()
    {
#ifdef MADV_POPULATE_WRITE
        // Stripe by stripe across all the vectors, as the worker fills them
        // a block of rows at a time: the pages it reaches next are mapped
        // first.
        constexpr size_t Stripe = 64 * 1024;
        size_t longest = 0;
        for (const Range &r : ranges)
            longest = std::max(longest, r.bytes);
        for (size_t at = 0; at < longest; at += Stripe) {
            for (const Range &r : ranges) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                if (at >= r.bytes)
                    continue;
                // A kernel without the call: the worker takes its faults.
                if (madvise(r.start + at, std::min(Stripe, r.bytes - at), MADV_POPULATE_WRITE) != 0
                    && errno == EINVAL)
                    return;
            }
        }
#endif
    }
};

SeriesPrefault::SeriesPrefault(const QVector<const QVector<double> *> &vectors)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    auto task = std::make_shared<Task>();
    for (const QVector<double> *v : vectors) {
        if (!v || v->capacity() <= 0)
            continue;
        // Whole pages inside the room: the edges are the worker's.
        const auto begin = reinterpret_cast<uintptr_t>(v->constData());
        const uintptr_t end = begin + uintptr_t(v->capacity()) * sizeof(double);
        const uintptr_t first = (begin + page - 1) & ~(page - 1);
        const uintptr_t last = end & ~(page - 1);
        if (last > first)
            task->ranges.push_back({reinterpret_cast<char *>(first), size_t(last - first)});
    }
    if (task->ranges.empty())
        return;
    Task *const t = task.get();
    task->thread = std::thread([t]() { t->run(); });
    m_task = std::move(task);
#else
    Q_UNUSED(vectors);
#endif
}

void SeriesPrefault::stop()
{
    if (!m_task)
        return;
    m_task->stop.store(true, std::memory_order_relaxed);
    m_task->thread.join();
    m_task.reset();
}
