/*
 * Calls fetch on the owner's event loop in slices of about 15 ms, requeuing itself with a
 * zero-delay timer until fetch returns false, then runs done. A generation counter, raised by
 * start and stop, makes a queued slice of a stopped or replaced fill return without work. The busy
 * cursor is pushed only when no fill is active and popped once in stop, so the two stay balanced.
 */
#include "tables/BackgroundFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Short enough that the window's thread stays served between two slices.
constexpr int SliceMs = 15;

} // namespace

BackgroundFill::BackgroundFill(QObject *owner)
    : m_owner(owner)
{
}

BackgroundFill::~BackgroundFill()
{
    stop();
}

void BackgroundFill::start(std::function<bool()> fetch, std::function<void()> done)
{
    if (!m_active && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::BusyCursor);
    m_active = true;
    m_fetch = std::move(fetch);
    m_done = std::move(done);
    // A slice still queued from an earlier start sees an older generation and returns without
    // calling fetch.
    const quint64 generation = ++m_generation;
    QTimer::singleShot(0, m_owner, [this, generation]() { slice(generation); });
}

void BackgroundFill::stop()
{
    if (!m_active)
        return;
    m_active = false;
    ++m_generation;
    m_fetch = nullptr;
    m_done = nullptr;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void BackgroundFill::slice(quint64 generation)
{
    // Stopped or replaced meanwhile: another load decides.
    if (!m_active || generation != m_generation)
        return;
    QElapsedTimer timer;
    timer.start();
    bool more = true;
    while (more && timer.elapsed() < SliceMs) {
        more = m_fetch();
        // What the rows' arrival set off may have stopped it.
        if (!m_active || generation != m_generation)
            return;
    }
    if (more) {
        QTimer::singleShot(0, m_owner, [this, generation]() { slice(generation); });
        return;
    }
    // Copied first because stop clears m_done; done then runs with the fill inactive, so it may
    // start another fill.
    const std::function<void()> done = m_done;
    stop();
    if (done)
        done();
}
