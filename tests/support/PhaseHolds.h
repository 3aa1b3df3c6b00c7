#pragma once
// Holds long work where it posts a named phase of its progress window (or
// has taken a Cancel lock of that name), through the window's phase hook:
// the work's thread waits there, once for each named phase, until the test
// lets it go. Meanwhile the test does what a user does (clicks Cancel, keeps
// the window's thread busy) and then sees what the work does once it goes
// on. A hold not let go within a minute goes on by itself and is noted.
//
//   PhaseHolds holds({QStringLiteral("Writing into the database")});
//   ... start the work; once holds.reached(phase): click, then
//   holds.release(phase);
#include <QAtomicInt>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PhaseHolds
{
public:
    explicit PhaseHolds(const QStringList &phases);
    ~PhaseHolds(); // lets every hold go and removes the hook
    PhaseHolds(const PhaseHolds &) = delete;
    PhaseHolds &operator=(const PhaseHolds &) = delete;

    // The work has come to the phase (it waits there until released).
    bool reached(const QString &phase) const;
    void release(const QString &phase);
    // A hold was not let go in time.
    bool overstayed() const { return m_overstayed.loadAcquire() != 0; }

private:
    struct Hold
    {
        QString phase;
        QAtomicInt reached{0};
        QAtomicInt released{0};
        QSemaphore go;
    };
    Hold *find(const QString &phase) const;

    std::vector<std::unique_ptr<Hold>> m_holds;
    QAtomicInt m_overstayed{0};
};
