/*
 * Holds the first statement a chosen worker thread starts, from inside a ProcessStatementLog start
 * hook, and later matches the logged runs against SQLite's logged interruptions. With a phase, the
 * constructor installs a phase hook; when that phase is posted off the window's thread, the hook
 * claims that thread and notes how many runs and interruptions the log holds at that moment. The
 * start hook marks reached() at the first matching run and blocks on m_go until release().
 * release() notes the log's counts again. The query methods read the log from those noted indices
 * on.
 */
#include "support/StatementHold.h"

#include "common/CancelWatch.h"
#include "common/ProgressDialog.h"

#include <QCoreApplication>
#include <QThread>

StatementHold::StatementHold(const QString &phase)
    : m_anyThread(phase.isEmpty())
{
    // With no phase there is no thread to wait for: counting starts at the log's beginning, and
    // any thread but the window's qualifies.
    if (m_anyThread) {
        m_phaseRun.storeRelease(0);
        m_phaseInterruption.storeRelease(0);
    } else {
        ProgressDialog::setPhaseHook([this, phase](const QString &posted) {
            QThread *thread = QThread::currentThread();
            // Only the first post of the phase from a non-window thread wins the compare-and-set;
            // later posts leave m_thread and the indices unchanged.
            if (thread == qApp->thread() || posted != phase || !m_thread.testAndSetOrdered(nullptr, thread))
                return;
            m_phaseRun.storeRelease(m_log.runs().size());
            m_phaseInterruption.storeRelease(m_log.interrupted().size());
        });
    }
    m_log.setStartHook([this](const ProcessStatementLog::Run &run) {
        // In phase mode m_thread stays null until the phase hook fires, and a run's thread is
        // never null, so nothing matches before then.
        const bool work = m_anyThread ? run.thread != qApp->thread() : run.thread == m_thread.loadAcquire();
        // m_armed drops from 1 to 0 once, so only one statement is ever held; the hook runs on
        // that statement's thread, which stalls there.
        if (!work || !m_armed.testAndSetOrdered(1, 0))
            return;
        m_reached.storeRelease(1);
        // After 60000 ms without release(), the statement goes on and overstayed() reports it.
        if (!m_go.tryAcquire(1, 60000))
            m_overstayed.storeRelease(1);
    });
}

StatementHold::~StatementHold()
{
    // Unblocks a thread still waiting in the hook before the hooks are cleared and m_log is
    // destroyed.
    release();
    m_log.setStartHook({});
    if (!m_anyThread)
        ProgressDialog::setPhaseHook({});
}

void StatementHold::release()
{
    // Only the first call notes indices and frees the semaphore, so the destructor's call after a
    // test's own has no effect.
    if (!m_released.testAndSetOrdered(0, 1))
        return;
    // The held statement was appended before its hook ran, so it lies before this index and
    // notStopped never counts it.
    m_releaseRun = m_log.runs().size();
    m_releaseInterruption = m_log.interrupted().size();
    m_go.release();
}

QStringList StatementHold::notStopped() const
{
    // Stays at -1 until release() has run, and nothing is reported until then.
    if (m_releaseRun < 0)
        return {};
    return uninterrupted(m_releaseRun, m_releaseInterruption, QString(), true);
}

QStringList StatementHold::notInterrupted(const QString &piece) const
{
    // Stays at -1 until the phase hook has fired; it is set to 0 at once when no phase was given.
    if (m_phaseRun.loadAcquire() < 0)
        return {};
    return uninterrupted(m_phaseRun.loadAcquire(), m_phaseInterruption.loadAcquire(), piece, false);
}

QStringList StatementHold::ranSincePhase() const
{
    QStringList out;
    const QVector<ProcessStatementLog::Run> runs = m_log.runs();
    // Before the phase, -1 clamps to 0, so every non-window run is listed.
    for (int i = qMax(0, m_phaseRun.loadAcquire()); i < runs.size(); ++i)
        if (runs.at(i).thread != qApp->thread())
            out << (runs.at(i).watched ? QStringLiteral("(watched) ") : QString()) + runs.at(i).sql;
    return out;
}

QStringList StatementHold::uninterrupted(int firstRun, int firstInterruption, const QString &piece,
                                         bool watchedOnly) const
{
    // Each interruption stands for one run; one SQLite's log cut short, for
    // a run whose text begins with it, once no whole one is left.
    QStringList interruptions = m_log.interrupted().mid(firstInterruption);
    // Uses up one interruption per run: the exact text first, then a cut-short entry via
    // sameStatement. Two runs of "SELECT a" with one interruption leave the second run reported.
    const auto take = [&interruptions](const QString &sql) {
        int at = interruptions.indexOf(sql);
        for (int i = 0; at < 0 && i < interruptions.size(); ++i)
            if (ProcessStatementLog::sameStatement(interruptions.at(i), sql))
                at = i;
        if (at < 0)
            return false;
        interruptions.removeAt(at);
        return true;
    };
    QStringList out;
    const QVector<ProcessStatementLog::Run> runs = m_log.runs();
    for (int i = firstRun; i < runs.size(); ++i) {
        const ProcessStatementLog::Run &run = runs.at(i);
        if (run.thread == qApp->thread() || (!piece.isEmpty() && !run.sql.contains(piece)))
            continue;
        // Skips unwatched runs, and skips those CancelWatch::letsRun lets run.
        if (watchedOnly && (!run.watched || CancelWatch::letsRun(run.sql.toUtf8().constData())))
            continue;
        if (!take(run.sql))
            out << run.sql;
    }
    return out;
}
