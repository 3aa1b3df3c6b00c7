#pragma once
// The pages of a section's series faulted in on another thread while the
// worker reads the section. Memory the process never touched costs one fault
// a page when it is first written: a section of 60 series is some 6,000 of
// them, and taken one by one in the worker's writes they were a sixth of the
// first Next. The other thread only asks the kernel to map the pages (no
// byte is written), so it never races with the worker's writes; pages
// already mapped (the vectors of a section before) cost it next to nothing.
#include <QVector>

#include <atomic>
#include <memory>

class SeriesPrefault
{
public:
    // Starts a thread of its own over the room reserved (capacity) of each
    // vector. The vectors must keep that room until stop() or the end of
    // this object: reserve them first, and grow them within it.
    explicit SeriesPrefault(const QVector<const QVector<double> *> &vectors);
    ~SeriesPrefault() { stop(); }
    // Stops the other thread, and waits for it if it has started: before a
    // vector grows past its room.
    void stop();
    SeriesPrefault(const SeriesPrefault &) = delete;
    SeriesPrefault &operator=(const SeriesPrefault &) = delete;

private:
    struct Task;
    std::shared_ptr<Task> m_task;
};

// Reserves room in v, and adds v to fresh where that room is new memory: a
// vector kept from a section before has its pages in already, and mapping
// them again would only take time from the worker on a busy machine.
inline void reserveSeries(QVector<double> &v, int room, QVector<const QVector<double> *> &fresh)
{
    if (v.capacity() < room)
        fresh << &v;
    v.reserve(room);
}
