#pragma once
// Holds long work at the first statement it starts once a phase has begun,
// until the test lets it go: a Cancel clicked meanwhile lands after the
// phase's own check of the flag and before its statements, as one clicked
// at the phase's first moment may. What SQLite ran and interrupted is
// logged, so the test tells from the work's own statements whether the
// Cancel was heard before each of them ended, with no time measured.
//
//   StatementHold hold(QStringLiteral("Preparing the table"));
//   probe.clickAt({phase, 0, 0, longwork::Moment::Cancel});
//   probe.clickWhen([&hold]() { return hold.reached(); });
//   connect(&probe, &longwork::Probe::cancelPressed, &probe, [&hold]() { hold.release(); });
//   ... run the work ...
//   QVERIFY2(hold.notStopped().isEmpty(), ...);
//
// ProcessStatementLog::startBeforeConnections() must have been called before
// the process's first connection.
#include "support/StatementLog.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QSemaphore>
#include <QString>
#include <QStringList>

class QThread;

class StatementHold
{
public:
    // The phase the work posts (ProgressDialog::postPhase, a Cancel lock):
    // the hold is at the next statement of the thread that posted it. Empty:
    // at the next statement of any thread but the window's.
    explicit StatementHold(const QString &phase);
    ~StatementHold();
    StatementHold(const StatementHold &) = delete;
    StatementHold &operator=(const StatementHold &) = delete;

    bool reached() const { return m_reached.loadAcquire() != 0; }
    // The hold waited a minute in vain and let the work go.
    bool overstayed() const { return m_overstayed.loadAcquire() != 0; }
    // Lets the work go; what started before is told apart from what started
    // after (the Cancel was pressed by then).
    void release();

    // The statements that ran under a CancelWatch on the work's threads,
    // started after release() and not interrupted, but the clean-up that a
    // watch lets run (CancelWatch::letsRun): each a statement that ran after
    // the Cancel was pressed.
    QStringList notStopped() const;
    // The runs of statements that hold the piece, started on the work's
    // threads once the phase had begun, and not interrupted.
    QStringList notInterrupted(const QString &piece) const;
    // Every run on the work's threads once the phase had begun, for messages.
    QStringList ranSincePhase() const;

private:
    // Among the runs from the given one on, those on the work's threads that
    // hold the piece (or were watched) and are not among the interruptions
    // from the given one on.
    QStringList uninterrupted(int firstRun, int firstInterruption, const QString &piece, bool watchedOnly) const;

    ProcessStatementLog m_log;
    const bool m_anyThread;
    QAtomicPointer<QThread> m_thread;
    QAtomicInt m_armed{1};
    QAtomicInt m_reached{0};
    QAtomicInt m_released{0};
    QAtomicInt m_overstayed{0};
    QSemaphore m_go;
    QAtomicInt m_phaseRun{-1};
    QAtomicInt m_phaseInterruption{-1};
    int m_releaseRun = -1;
    int m_releaseInterruption = -1;
};
