#pragma once
// The rest of a table's rows fetched from the event loop in short slices,
// under a busy cursor: a change of grouping of a table loaded whole shows
// its first screen at once and does not hold the window's thread until
// every row is read. The views see the rows come as insertions.
#include <QObject>

#include <functional>

class BackgroundFill
{
public:
    // The slices run on owner's thread, and not after owner is gone.
    explicit BackgroundFill(QObject *owner);
    ~BackgroundFill(); // stops
    BackgroundFill(const BackgroundFill &) = delete;
    BackgroundFill &operator=(const BackgroundFill &) = delete;

    // Calls fetch (one batch of rows; false once no more come) a slice of
    // the event loop's time at a turn, until it returns false; done runs
    // then. A fill under way is replaced.
    void start(std::function<bool()> fetch, std::function<void()> done = {});
    // A fill under way stops where it is (its statement was replaced).
    void stop();
    bool isActive() const { return m_active; }

private:
    void slice(quint64 generation);

    QObject *m_owner;
    std::function<bool()> m_fetch;
    std::function<void()> m_done;
    quint64 m_generation = 0;
    bool m_active = false;
};
