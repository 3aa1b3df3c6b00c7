#pragma once
// The rest of a table's rows fetched between events once its first screen is
// up: short slices from the event loop under a busy cursor, so that the
// window's thread serves the window while a long result fills (a load-all in
// force meeting a change of grouping). The model ends an unfinished fill
// before anything else changes its rows.
#include <QtGlobal>

#include <functional>

class QObject;

class BackgroundFill
{
public:
    // step fetches the next rows and tells whether more are to come (false
    // at the end of the result or at a limit); finished runs when a fill
    // has fetched its last rows. Slices run on context's thread and stop
    // with it.
    BackgroundFill(QObject *context, std::function<bool()> step, std::function<void()> finished = {});
    ~BackgroundFill();
    BackgroundFill(const BackgroundFill &) = delete;
    BackgroundFill &operator=(const BackgroundFill &) = delete;

    // Fetches the rest from the event loop, the first slice once the
    // current call has returned to it.
    void start();
    // Ends an unfinished fill: no further slice, no finished call.
    void end();
    bool isRunning() const { return m_running; }

    // How long a slice fetches before the window's thread turns again.
    static constexpr int SliceMs = 15;

private:
    void slice(quint64 generation);

    QObject *m_context;
    std::function<bool()> m_step;
    std::function<void()> m_finished;
    quint64 m_generation = 0; // a slice of an ended or replaced fill does nothing
    bool m_running = false;
};
