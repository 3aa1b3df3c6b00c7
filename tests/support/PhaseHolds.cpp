#include "support/PhaseHolds.h"

#include "common/ProgressDialog.h"

#include <QCoreApplication>
#include <QThread>

PhaseHolds::PhaseHolds(const QStringList &phases)
{
    for (const QString &phase : phases) {
        m_holds.push_back(std::make_unique<Hold>());
        m_holds.back()->phase = phase;
    }
    ProgressDialog::setPhaseHook([this](const QString &posted) {
        // The window's own thread is never held.
        if (QThread::currentThread() == qApp->thread())
            return;
        Hold *hold = find(posted);
        if (!hold || !hold->reached.testAndSetOrdered(0, 1))
            return;
        if (!hold->go.tryAcquire(1, 60000))
            m_overstayed.storeRelease(1);
    });
}

PhaseHolds::~PhaseHolds()
{
    for (const auto &hold : m_holds)
        release(hold->phase);
    ProgressDialog::setPhaseHook({});
}

PhaseHolds::Hold *PhaseHolds::find(const QString &phase) const
{
    for (const auto &hold : m_holds)
        if (hold->phase == phase)
            return hold.get();
    return nullptr;
}

bool PhaseHolds::reached(const QString &phase) const
{
    const Hold *hold = find(phase);
    return hold && hold->reached.loadAcquire() != 0;
}

void PhaseHolds::release(const QString &phase)
{
    Hold *hold = find(phase);
    if (hold && hold->released.testAndSetOrdered(0, 1))
        hold->go.release();
}
