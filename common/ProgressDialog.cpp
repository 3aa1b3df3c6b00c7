#include "common/ProgressDialog.h"

#include "common/GuiCall.h"
#include "common/ProgramEnd.h"
#include "common/Trace.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <QWindow>

#include <memory>

namespace {

// A window without a cancel button cannot be cancelled: Escape and close
// requests are ignored, so a busy indicator never ends (or deletes) itself.
// Every way of cancelling reaches ProgressDialog::onCanceled, which alone
// decides whether the cancel is taken (and then cancels this window): a
// click that a step that cannot be stopped refuses leaves no trace here.
class InnerProgressDialog : public QProgressDialog
{
public:
    InnerProgressDialog(const QString &label, const QString &cancelText, int maximum, QWidget *parent,
                        Qt::WindowFlags flags, bool cancelable, std::function<bool()> mayCancel)
        : QProgressDialog(label, cancelText, 0, maximum, parent, flags)
        , m_cancelable(cancelable)
        , m_mayCancel(std::move(mayCancel))
    {
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }

    void reject() override
    {
        if (m_cancelable && m_mayCancel())
            QProgressDialog::reject();
    }

    // A step that cannot be stopped runs: no cancel reaches the task.
    void setCancelLocked(bool locked)
    {
        if (QPushButton *button = findChild<QPushButton *>())
            button->setEnabled(!locked && !wasCanceled());
    }

    // While held, the window leaves the screen with its task and not before:
    // the toolkit hides a progress dialog at its maximum and at a cancel.
    void setHeld(bool held) { m_held = held; }
    void setVisible(bool visible) override
    {
        if (!visible && m_held)
            return;
        QProgressDialog::setVisible(visible);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_cancelable && m_mayCancel())
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_cancelable;
    bool m_held = false;
    std::function<bool()> m_mayCancel;
};

InnerProgressDialog *inner(const QPointer<QProgressDialog> &dialog)
{
    return static_cast<InnerProgressDialog *>(dialog.data());
}

QMutex g_hookMutex;
ProgressDialog::PhaseHook g_phaseHook;

void tellPhaseHook(const QString &phase)
{
    ProgressDialog::PhaseHook hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_phaseHook;
    }
    if (hook)
        hook(phase);
}

} // namespace

// Decides, for one window, whether a cancel or a step that cannot be stopped
// comes first: the window's thread asks it before taking a cancel, a worker
// before such a step, and exactly one of them wins. A cancel is final; a lock
// holds until its holder ends it (or, held to the task's end, never).
//
// A click is a press and a release: the Cancel pressed while the gate is
// open is a click under way, and a worker's lock waits for its release (a
// moment, at most kPressWaitMs), so that a button shown enabled at the press
// is never refused at the release.
class CancelGate
{
public:
    // The new lock's number (above 0); 0 when a cancel came first; -1 when
    // another lock holds already (no cancel comes meanwhile either). Only a
    // thread other than the window's may wait for a press to end.
    int lock(const QString &phase, bool mayWait)
    {
        QMutexLocker locker(&m_mutex);
        if (mayWait && m_state == State::Pressed) {
            QDeadlineTimer deadline(kPressWaitMs);
            while (m_state == State::Pressed && m_released.wait(&m_mutex, deadline)) {
            }
        }
        if (m_state == State::Cancelled)
            return 0;
        if (m_state == State::Locked)
            return -1;
        m_state = State::Locked;
        m_phase = phase;
        return ++m_serial;
    }
    void unlock(int serial)
    {
        QMutexLocker locker(&m_mutex);
        if (m_state == State::Locked && m_serial == serial)
            m_state = State::Open;
    }
    // Whether the cancel stands (taken now or before); false while a lock holds.
    bool cancel()
    {
        QMutexLocker locker(&m_mutex);
        if (m_state == State::Locked)
            return false;
        m_state = State::Cancelled;
        m_released.wakeAll();
        return true;
    }
    // The Cancel pressed: false when a lock holds (the press finds the
    // button as the gate has it).
    bool press()
    {
        QMutexLocker locker(&m_mutex);
        if (m_state == State::Locked)
            return false;
        if (m_state == State::Open)
            m_state = State::Pressed;
        return true;
    }
    // The press ended, after its release was delivered: a click has
    // cancelled by then; anything else leaves the gate open.
    void release()
    {
        QMutexLocker locker(&m_mutex);
        if (m_state != State::Pressed)
            return;
        m_state = State::Open;
        m_released.wakeAll();
    }
    // The number of the lock that holds, with its phase; 0: none holds.
    int held(QString *phase) const
    {
        QMutexLocker locker(&m_mutex);
        if (m_state != State::Locked)
            return 0;
        if (phase)
            *phase = m_phase;
        return m_serial;
    }

private:
    static constexpr int kPressWaitMs = 1000;
    enum class State { Open, Pressed, Locked, Cancelled };
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    State m_state = State::Open;
    int m_serial = 0;
    QString m_phase;
};

ProgressWatch *ProgressWatch::instance()
{
    static ProgressWatch *watch = new ProgressWatch();
    return watch;
}

ProgressDialog::ProgressDialog(int maximum, QString text, QWidget *parent, bool cancelable)
    : QWidget(parent)
    , m_cancelable(cancelable)
    , m_text(text)
    , m_gate(std::make_shared<CancelGate>())
{
    TRACE_FUNC();
    // Explicitly hidden, so that showing the parent later does not show this
    // empty child over it.
    QWidget::setVisible(false);
    const Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    m_dialog = new InnerProgressDialog(text, tr("Cancel"), maximum, parent, flags, cancelable,
                                       [self = QPointer<ProgressDialog>(this)]() {
                                           if (!self)
                                               return false;
                                           self->catchUpLock();
                                           return !self->m_cancelLocked;
                                       });
    m_dialog->setWindowModality(Qt::WindowModal);
    if (!cancelable)
        m_dialog->setCancelButton(nullptr);
    connect(m_dialog, SIGNAL(canceled()), this, SLOT(onCanceled()));
    connect(m_dialog, SIGNAL(rejected()), this, SLOT(onCanceled()));
    centerOnParent(parent, m_dialog);
}

ProgressDialog::~ProgressDialog()
{
    // No event processing here: running events inside a destructor could
    // deliver calls to this half-destroyed object.
    closeInner(false);
}

void ProgressDialog::show()
{
    if (!m_dialog)
        return;
    m_dialog->show();
    watchInput();
    // The caller's work blocks the event loop next: the window has to be on
    // the screen and painted before it starts, not after.
    QElapsedTimer waited;
    waited.start();
    while (m_dialog && m_dialog->windowHandle() && !m_dialog->windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (m_dialog)
        m_dialog->repaint();
    QCoreApplication::processEvents();
}

void ProgressDialog::exec()
{
    if (!m_dialog)
        return;
    m_execStarted = true;
    // The object may be deleted while the loop runs (the task's watcher or a
    // cancel); nothing of it is touched afterwards.
    QPointer<QProgressDialog> inner = m_dialog;
    const programend::TaskWait wait(this);
    if (inner)
        inner->exec();
}

void ProgressDialog::close()
{
    closeInner(true);
}

void ProgressDialog::closeInner(bool processEvents)
{
    if (!m_dialog)
        return;
    QProgressDialog *inner = m_dialog;
    m_dialog = nullptr;
    if (m_settingValue > 0) {
        // We are inside the inner dialog's own setValue: let it return first.
        inner->hide();
        inner->deleteLater();
    } else {
        delete inner;
    }
    if (processEvents)
        QCoreApplication::processEvents();
}

bool ProgressDialog::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void ProgressDialog::setMaximum(int maximum)
{
    if (QThread::currentThread() != thread()) {
        // Direct calls from a worker race with the dialog's deletion; hand
        // the call over to the GUI thread, where it is skipped if the dialog
        // is gone by then. Workers should hold a QPointer and use postMaximum.
        postMaximum(QPointer<ProgressDialog>(this), maximum);
        return;
    }
    if (!m_dialog)
        return;
    m_dialog->setMaximum(maximum);
    told();
}

QProgressDialog *ProgressDialog::progressDialog() const
{
    return m_dialog.data();
}

void ProgressDialog::updateText(QString text)
{
    m_text = text;
    showLabel();
    told();
}

void ProgressDialog::showLabel()
{
    if (!m_dialog)
        return;
    const QSize before = m_dialog->size();
    m_dialog->setLabelText(m_phase.isEmpty() ? m_text : m_text + QLatin1Char('\n') + m_phase);
    // A task's window grows with its phase line: it stays over the middle of
    // its parent.
    if (m_taskRunning && m_dialog->size() != before)
        centerOnParent(m_dialog->parentWidget(), m_dialog);
}

void ProgressDialog::update(int value)
{
    // A task's window ends with its task, not with a value.
    if ((value == -1 && !m_taskRunning) || !m_dialog) {
        close();
        return;
    }
    if (m_dialog->wasCanceled() || value == -1)
        return;

    const int maximum = m_dialog->maximum();
    const bool finished = value > maximum;
    QPointer<ProgressDialog> self(this);
    ++m_settingValue;
    m_dialog->setValue(finished ? maximum : value);
    if (!self)
        return;
    --m_settingValue;
    told();
    if (finished && !m_taskRunning)
        close();
}

void ProgressDialog::beginTask()
{
    if (!m_dialog)
        return;
    m_taskRunning = true;
    inner(m_dialog)->setHeld(true);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    // Every other window waits: a click there would otherwise be held back
    // and acted on after the task, or start a second one.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->show();
    watchInput();
    told();
}

void ProgressDialog::watchInput()
{
    QWindow *window = m_dialog ? m_dialog->windowHandle() : nullptr;
    if (!window || m_watchedWindow == window)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    window->installEventFilter(this);
}

bool ProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's input comes to the window before any widget of it:
    // a lock a worker took while this thread was busy is shown first, so a
    // click finds the Cancel as the gate has it.
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            catchUpLock();
            pressCancel(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            catchUpLock();
            // Once the release has reached the button (and its click, if
            // any, the gate).
            QTimer::singleShot(0, this, [gate = m_gate]() { gate->release(); });
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::Close:
            catchUpLock();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressDialog::pressCancel(const QMouseEvent *event)
{
    if (!m_dialog || event->button() != Qt::LeftButton)
        return;
    auto *button = qobject_cast<QPushButton *>(m_dialog->childAt(event->pos()));
    if (!button || !button->isEnabled())
        return;
    // A lock taken since the look above: the press finds the button disabled.
    if (!m_gate->press())
        catchUpLock();
}

void ProgressDialog::endTask()
{
    m_taskRunning = false;
    if (!m_dialog)
        return;
    inner(m_dialog)->setHeld(false);
    // Gone with its task: the deletion that follows may wait for an outer
    // event loop, while the caller goes on (to the next file's window).
    m_dialog->hide();
}

void ProgressDialog::setPhase(const QString &phase, int maximum)
{
    if (!m_dialog || m_dialog->wasCanceled())
        return;
    if (m_cancelLocked) {
        // Posted before the lock was shown (input came first) or while it
        // holds: the line the window shows once the lock ends.
        m_phaseBeforeLock = phase;
        m_maximumBeforeLock = maximum;
        return;
    }
    showPhase(phase, maximum);
}

void ProgressDialog::showPhase(const QString &phase, int maximum)
{
    // The phase is this one from here on, also for the events that setting
    // the value runs (a lock taken there comes back to it). Its line shows
    // with its scale and value, unless those events named another phase.
    m_phase = phase;
    m_dialog->setRange(0, qMax(0, maximum));
    QPointer<ProgressDialog> self(this);
    ++m_settingValue;
    m_dialog->setValue(0);
    if (!self)
        return;
    --m_settingValue;
    if (!m_dialog || m_phase != phase)
        return;
    showLabel();
    told();
}

void ProgressDialog::showLock(int serial, const QString &phase)
{
    if (!m_dialog || m_dialog->wasCanceled() || serial <= 0 || serial == m_lockShown)
        return;
    // Ended already, or overtaken by a later one, before this thread turned.
    if (m_gate->held(nullptr) != serial)
        return;
    if (!m_cancelLocked) {
        m_phaseBeforeLock = m_phase;
        m_maximumBeforeLock = m_dialog->maximum();
        m_cancelLocked = true;
        inner(m_dialog)->setCancelLocked(true);
    }
    m_lockShown = serial;
    showPhase(phase, 0);
}

void ProgressDialog::endLock(int serial)
{
    if (!m_cancelLocked || serial != m_lockShown)
        return;
    m_cancelLocked = false;
    m_lockShown = 0;
    if (!m_dialog)
        return;
    inner(m_dialog)->setCancelLocked(false);
    showPhase(m_phaseBeforeLock, m_maximumBeforeLock);
    told();
    // The program's end came while the Cancel was locked: the rest of the
    // task is cancelled now, as the end cancels every task.
    if (programend::requested() && m_cancelable)
        onCanceled();
}

void ProgressDialog::catchUpLock()
{
    QString phase;
    const int serial = m_gate->held(&phase);
    if (serial > 0 && serial != m_lockShown)
        showLock(serial, phase);
}

ProgressDialog::CancelLock::CancelLock(const QPointer<ProgressDialog> &dialog, const QString &phase,
                                       const QAtomicInteger<char> *cancelFlag)
{
    if (dialog) {
        m_gate = dialog->m_gate;
        const int serial = m_gate->lock(phase, QThread::currentThread() != dialog->thread());
        m_cancelled = serial == 0;
        m_serial = qMax(0, serial);
    }
    if (m_cancelled && cancelFlag && dialog && QThread::currentThread() != dialog->thread()) {
        // The window's thread sets the flag as it goes on from the cancel it
        // took: every later look at the flag sees it too.
        QElapsedTimer waited;
        waited.start();
        while (cancelFlag->loadAcquire() != 1 && waited.elapsed() < 1000)
            QThread::msleep(1);
    }
    // A flag set without the window (the program's own stop) is a cancel too.
    if (cancelFlag && cancelFlag->loadAcquire() == 1)
        m_cancelled = true;
    if (m_serial > 0) {
        m_dialog = dialog;
        const int serial = m_serial;
        if (QThread::currentThread() == dialog->thread()) {
            dialog->showLock(serial, phase);
        } else {
            // The gate has decided; the window shows it when its thread
            // turns, which is waited for a moment, so that the screen says
            // so before the step. Shown is told also when the window is gone.
            const auto shown = std::make_shared<QSemaphore>();
            const QPointer<ProgressDialog> guard = dialog;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, serial, phase, shown]() {
                    if (guard)
                        guard->showLock(serial, phase);
                    shown->release();
                },
                Qt::QueuedConnection);
            QElapsedTimer waited;
            waited.start();
            while (!m_cancelled && !shown->tryAcquire(1, 5)) {
                if ((cancelFlag && cancelFlag->loadAcquire() == 1) || waited.elapsed() >= 1000)
                    break;
            }
        }
    }
    tellPhaseHook(phase);
}

ProgressDialog::CancelLock::~CancelLock()
{
    if (m_serial <= 0 || m_held)
        return;
    m_gate->unlock(m_serial);
    const int serial = m_serial;
    if (m_dialog && QThread::currentThread() == m_dialog->thread())
        m_dialog->endLock(serial);
    else
        callQueued(m_dialog, [serial](ProgressDialog *d) { d->endLock(serial); });
}

bool ProgressDialog::lockToTaskEnd(const QPointer<ProgressDialog> &dialog, const QString &phase,
                                   const QAtomicInteger<char> *cancelFlag)
{
    CancelLock lock(dialog, phase, cancelFlag);
    if (lock.cancelled())
        return false;
    lock.holdToTaskEnd();
    return true;
}

void ProgressDialog::onCanceled()
{
    // A step that cannot be stopped holds, or was shown as locked and its
    // end has not come yet: the cancel is refused, as by a disabled button,
    // and the window says what runs.
    if (m_cancelLocked || !m_gate->cancel()) {
        catchUpLock();
        return;
    }
    // The inner dialog takes its cancelled state from here only, so that
    // later updates are ignored as after the Cancel button.
    if (m_dialog && !m_dialog->wasCanceled())
        m_dialog->cancel();
    if (m_canceledEmitted)
        return;
    m_canceledEmitted = true;
    if (m_taskRunning && m_dialog) {
        // In view until the task has stopped, which a long statement may
        // take a moment to do.
        if (QPushButton *button = m_dialog->findChild<QPushButton *>())
            button->setEnabled(false);
        m_phase = tr("Cancelling");
        showLabel();
        m_dialog->setRange(0, 0);
        told();
    }
    emit canceled();
    // Only a task's heap dialog (run with exec) disposes of itself; a busy
    // indicator may live on the caller's stack.
    if (m_execStarted)
        deleteLater();
}

void ProgressDialog::centerOnParent(QWidget *parent, QWidget *dialog)
{
    if (!parent || !dialog)
        return;
    // Pages and dialogs inside the window are placed by their global position.
    const QRect parentFrame = parent->isWindow()
        ? parent->frameGeometry()
        : QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    // A window that was never shown reports a frame one pixel smaller than
    // its size; the larger of the two is the true extent.
    const QRect dialogFrame = dialog->frameGeometry();
    const int width = qMax(dialogFrame.width(), dialog->width());
    const int height = qMax(dialogFrame.height(), dialog->height());
    int x = parentFrame.x() + (parentFrame.width() - width) / 2;
    int y = parentFrame.y() + (parentFrame.height() - height) / 2;

    QScreen *screen = parent->screen();
    if (screen) {
        const QRect area = screen->geometry();
        if (x < area.left())
            x = area.left();
        else if (x + width > area.right())
            x = area.right() - width;
        if (y < area.top())
            y = area.top();
        else if (y + height > area.bottom())
            y = area.bottom() - height;
    }
    dialog->move(x, y);
}

void ProgressDialog::postMaximum(const QPointer<ProgressDialog> &dialog, int maximum)
{
    callQueued(dialog, [maximum](ProgressDialog *d) { d->setMaximum(maximum); });
}

void ProgressDialog::postUpdate(const QPointer<ProgressDialog> &dialog, int value)
{
    callQueued(dialog, [value](ProgressDialog *d) { d->update(value); });
}

void ProgressDialog::postText(const QPointer<ProgressDialog> &dialog, const QString &text)
{
    callQueued(dialog, [text](ProgressDialog *d) { d->updateText(text); });
}

void ProgressDialog::postPhase(const QPointer<ProgressDialog> &dialog, const QString &phase, int maximum)
{
    callQueued(dialog, [phase, maximum](ProgressDialog *d) { d->setPhase(phase, maximum); });
    if (dialog)
        tellPhaseHook(phase);
}

void ProgressDialog::setPhaseHook(PhaseHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_phaseHook = std::move(hook);
}
