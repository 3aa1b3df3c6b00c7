#include "support/LongWorkProbe.h"

#include "common/ProgressDialog.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace longwork {

namespace {

// Often enough to catch a window that is gone for a moment, seldom enough
// not to load the thread it watches. The phases do not depend on it.
constexpr int kTurnMs = 5;

bool isUnder(const QObject *object, const QObject *ancestor)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

bool postClick(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!handle)
        return false;
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                    QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                    QEvent::MouseButtonRelease);
    return true;
}

void takeUserInput()
{
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
}

QProgressDialog *progressWindow(QWidget *mainWindow)
{
    if (!mainWindow)
        return nullptr;
    for (QProgressDialog *window : mainWindow->findChildren<QProgressDialog *>())
        if (window->isVisible())
            return window;
    return nullptr;
}

QString phaseOf(const QProgressDialog *window)
{
    return window ? window->labelText().section(QLatin1Char('\n'), -1) : QString();
}

WindowStates::WindowStates(QWidget *mainWindow, std::function<void(QProgressDialog *)> seen)
    : m_mainWindow(mainWindow)
    , m_anyWindow(!mainWindow)
    , m_seen(std::move(seen))
{
    connect(ProgressWatch::instance(), &ProgressWatch::changed, this,
            [this](ProgressDialog *dialog) { note(dialog->progressDialog()); }, Qt::DirectConnection);
    // A window may be given its phase before it shows.
    qApp->installEventFilter(this);
}

WindowStates::~WindowStates()
{
    qApp->removeEventFilter(this);
}

bool WindowStates::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *window = qobject_cast<QProgressDialog *>(watched))
            note(window);
    return QObject::eventFilter(watched, event);
}

void WindowStates::note(QProgressDialog *window)
{
    if (!window || !window->isVisible() || (!m_anyWindow && !isUnder(window, m_mainWindow)))
        return;
    m_seen(window);
}

Probe::Probe(QWidget *mainWindow, QWidget *mainWindowTarget)
    : m_window(mainWindow)
    , m_target(mainWindowTarget)
{
    m_timer.setInterval(kTurnMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Probe::turn);
    if (m_target)
        m_target->installEventFilter(this);
}

Probe::~Probe()
{
    delete m_states;
    if (m_target)
        m_target->removeEventFilter(this);
    if (m_watchingCancel || m_watchingShows)
        qApp->removeEventFilter(this);
}

void Probe::start()
{
    m_clock.start();
    m_lastTurn = 0;
    m_timer.start();
    if (!m_states)
        m_states = new WindowStates(m_window, [this](QProgressDialog *window) {
            if (!m_stopped)
                observe(window);
        });
    // A task of a few milliseconds may show and end its window between two
    // turns: the window's showing is a turn too.
    if (!m_watchingShows) {
        m_watchingShows = true;
        qApp->installEventFilter(this);
    }
}

void Probe::stop()
{
    m_stoppedAt = m_clock.elapsed();
    noteGap(m_stoppedAt, QStringLiteral("the launcher's return"));
    m_timer.stop();
    m_stopped = true;
    if (m_lockedSince >= 0 && m_stoppedAt - m_lockedSince >= m_longestLock) {
        m_longestLock = m_stoppedAt - m_lockedSince;
        m_lockPhase = m_phases.value(m_phases.size() - 1);
    }
}

void Probe::noteGap(qint64 now, const QString &at)
{
    if (now - m_lastTurn > m_largestGap) {
        m_largestGap = now - m_lastTurn;
        m_largestGapAt = QStringLiteral("%1 ms, %2").arg(now).arg(at);
    }
    m_lastTurn = now;
}

int Probe::largestValueIn(const QString &phase) const
{
    const int at = m_phases.indexOf(phase);
    return at < 0 ? -1 : m_largestValues.at(at);
}

bool Probe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && event->type() == QEvent::MouseButtonPress)
        ++m_targetPresses;
    // The progress window may swap its button for another as its phase
    // changes, and a second click soon at the same spot reaches it as a
    // double click: the release, which clicks a button, is what counts.
    if (m_watchingCancel && !m_stopped && event->type() == QEvent::MouseButtonRelease && !m_cancelPressed) {
        auto *button = qobject_cast<QPushButton *>(watched);
        // The filter sees the release before the button does: it clicks only
        // if the button took the press and is still enabled. One locked
        // between the click's post and its coming sees the release all the
        // same, and ignores it.
        if (button && qobject_cast<QProgressDialog *>(button->window()) && button->isEnabled()
            && button->isDown()) {
            m_cancelPressed = true;
            // Told once the button has taken the release: a caller that lets
            // the work go on then must find it cancelled already.
            QMetaObject::invokeMethod(this, &Probe::cancelPressed, Qt::QueuedConnection);
        } else if (button ? qobject_cast<QProgressDialog *>(button->window()) != nullptr
                          : qobject_cast<QProgressDialog *>(watched) != nullptr) {
            // The Cancel was locked by the time the click came (a step that
            // cannot be stopped began right after the phase showed): the
            // window got it, as it gets a user's, and the moment is waited
            // for again.
            if (m_clickedAt >= 0)
                ++m_refusedClicks;
            m_clickedAt = -1;
            m_clickedPhase.clear();
        }
    }
    if (m_watchingShows && !m_stopped && event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
        turn();
    return QObject::eventFilter(watched, event);
}

void Probe::turn()
{
    const qint64 now = m_clock.elapsed();
    ++m_turns;

    QProgressDialog *window = progressWindow(m_window);
    noteGap(now, window ? phaseOf(window) : QStringLiteral("no window"));
    if (!window) {
        if (m_turnsWithoutWindow++ == 0)
            m_firstMiss = QStringLiteral("at %1 ms, after the phases: %2")
                              .arg(now)
                              .arg(m_phases.join(QStringLiteral(" / ")));
        return;
    }
    // A moment some time into a phase comes with the time, not a change.
    clickIfMoment(window, now);
}

void Probe::observe(QProgressDialog *window)
{
    const qint64 now = m_clock.elapsed();
    const QString phase = phaseOf(window);
    const QPushButton *cancelButton = window->findChild<QPushButton *>();
    const bool locked = cancelButton && !cancelButton->isEnabled()
                        && phase != QCoreApplication::translate("ProgressDialog", "Cancelling");
    if (locked && m_lockedSince < 0)
        m_lockedSince = now;
    if (!locked && m_lockedSince >= 0 && now - m_lockedSince >= m_longestLock) {
        m_longestLock = now - m_lockedSince;
        m_lockPhase = m_phases.value(m_phases.size() - 1);
    }
    if (!locked)
        m_lockedSince = -1;
    if (m_phases.isEmpty() || m_phases.last() != phase) {
        m_phases << phase;
        m_largestValues << window->value();
        m_phaseShownAt = now;
    }
    m_largestValues.last() = qMax(m_largestValues.last(), window->value());
    clickIfMoment(window, now);
}

void Probe::clickIfMoment(QProgressDialog *window, qint64 now)
{
    if (!m_hasMoment || clicked() || m_stopped)
        return;
    const QString phase = phaseOf(window);
    // A busy window's value stays below 0.
    if ((!m_moment.phase.isEmpty() && phase != m_moment.phase)
        || (m_moment.value > 0 && window->value() < m_moment.value) || now - m_phaseShownAt < m_moment.afterMs
        || (m_ready && !m_ready()))
        return;
    QWidget *target = m_target;
    if (m_moment.target == Moment::Cancel) {
        QPushButton *cancel = window->findChild<QPushButton *>();
        target = cancel && cancel->isEnabled() ? cancel : nullptr;
        if (target && !m_watchingCancel) {
            m_watchingCancel = true;
            qApp->installEventFilter(this);
        }
    }
    if (postClick(target)) {
        m_clickedAt = now;
        m_clickedPhase = phase;
    }
}

} // namespace longwork
