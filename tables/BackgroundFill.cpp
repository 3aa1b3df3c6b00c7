#include "tables/BackgroundFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

bool hasCursor()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

BackgroundFill::BackgroundFill(QObject *context, std::function<bool()> step, std::function<void()> finished)
    : m_context(context)
    , m_step(std::move(step))
    , m_finished(std::move(finished))
{
}

BackgroundFill::~BackgroundFill()
{
    end();
}

void BackgroundFill::start()
{
    if (!m_running && hasCursor())
        QApplication::setOverrideCursor(Qt::BusyCursor);
    m_running = true;
    const quint64 generation = ++m_generation;
    // The context's end drops the call: this object dies with it.
    QTimer::singleShot(0, m_context, [this, generation]() { slice(generation); });
}

void BackgroundFill::slice(quint64 generation)
{
    if (!m_running || generation != m_generation)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    bool more = true;
    while (more && elapsed.elapsed() < SliceMs)
        more = m_step();
    if (more) {
        QTimer::singleShot(0, m_context, [this, generation]() { slice(generation); });
        return;
    }
    end();
    if (m_finished)
        m_finished();
}

void BackgroundFill::end()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    if (hasCursor())
        QApplication::restoreOverrideCursor();
}
