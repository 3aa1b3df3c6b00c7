#pragma once
// The one progress window: a frameless, window-modal QProgressDialog centred
// on the caller's window, with the finishing rules of update() and a
// canceled() signal.
//
// Three ways to use it, all on the GUI thread:
//  - busy indicator: a local object, show(), synchronous work, end of scope;
//    it never deletes itself;
//  - task progress: made with new, canceled() connected to the task's cancel
//    slot, the watcher's finished() to deleteLater(), then exec(); on cancel
//    it deletes itself later;
//  - a task with work after its reader (open, import, filters, a chart
//    section): made with
//    new and run between beginTask() and endTask() (common/TaskWindow's
//    runTaskWindow); it stays in view until the task has ended.
// Workers never call it directly: they hold a QPointer taken on the GUI
// thread and use postMaximum/postUpdate/postText (or queued signal
// connections to update/updateText), which skip a dialog that is gone.
#include <QAtomicInteger>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;
class QProgressDialog;
class ProgressDialog;
class CancelGate;

// Every progress window's state as it is set: its text and phase line, its
// value and scale, its Cancel locked, unlocked or pressed, on the window's
// thread, after the change. Whoever records long work listens here (a look
// every few milliseconds misses a phase that is shorter).
class ProgressWatch : public QObject
{
    Q_OBJECT
public:
    static ProgressWatch *instance();

signals:
    void changed(ProgressDialog *dialog);

private:
    ProgressWatch() = default;
};

class ProgressDialog : public QWidget
{
    Q_OBJECT
public:
    ProgressDialog(int maximum, QString text, QWidget *parent, bool cancelable);
    ~ProgressDialog() override;

    void show();
    // Modal loop of the window; returns when it is hidden, closed or deleted.
    // Do not touch the object after it returns unless you own it.
    void exec();
    // Deletes the window at once; every later call does nothing.
    void close();
    bool isVisible() const;
    // GUI thread only; workers use postMaximum.
    void setMaximum(int maximum);

    // The inner window, or null once closed.
    QProgressDialog *progressDialog() const;

    static void centerOnParent(QWidget *parent, QWidget *dialog);

    // From beginTask() to endTask() the window is in view whatever happens
    // meanwhile: a value at or past the maximum, a cancel (the window then
    // says it is cancelling) and the toolkit's auto-close leave it shown.
    // It is modal to the whole application: the user's input reaches it
    // and nothing else. It never deletes itself; its owner does.
    void beginTask();
    void endTask();
    bool isTaskRunning() const { return m_taskRunning; }
    bool isCancelable() const { return m_cancelable; }

    // The line under the text that says what the task does now, and the
    // scale of its progress from here on (0: busy); the value starts at 0.
    // Ignored after a cancel.
    void setPhase(const QString &phase, int maximum);

    // The window shows a CancelLock: it says what runs, as a phase without a
    // scale, and takes no cancel (its button disabled, Escape and closing
    // ignored). At the lock's end it shows the phase of before again, or
    // the one set meanwhile.
    bool isCancelLocked() const { return m_cancelLocked; }

    // Locked from its making to its end, made on any thread: what a worker
    // holds around a step it cannot stop (a commit that has begun). Whether
    // a cancel or the lock came first is decided at once, between the worker
    // and the window's thread, whatever that thread is doing: either the
    // window took a cancel before (cancelled() is true, and final) or none
    // reaches the task until the lock ends. Input that reaches the window
    // meanwhile finds its Cancel disabled, also before the window's thread
    // has turned to show the lock (the making waits up to a second for it to
    // do so).
    class CancelLock
    {
    public:
        CancelLock(const QPointer<ProgressDialog> &dialog, const QString &phase,
                   const QAtomicInteger<char> *cancelFlag);
        ~CancelLock();
        CancelLock(const CancelLock &) = delete;
        CancelLock &operator=(const CancelLock &) = delete;

        // A cancel came first: the window took it, or the flag was 1.
        bool cancelled() const { return m_cancelled; }

        // The lock outlasts this object and ends with the window: the rest
        // of the task (its own end) takes no cancel either, so a click that
        // comes after the lock was taken is never shown as a cancel.
        void holdToTaskEnd() { m_held = true; }

    private:
        QPointer<ProgressDialog> m_dialog;
        std::shared_ptr<CancelGate> m_gate;
        int m_serial = 0; // the lock's number at the gate; 0: not this lock's to end
        bool m_cancelled = false;
        bool m_held = false;
    };

    // A CancelLock held to the task's end, for a worker whose rest cannot be
    // stopped: false when a cancel came first (and no lock was taken).
    static bool lockToTaskEnd(const QPointer<ProgressDialog> &dialog, const QString &phase,
                              const QAtomicInteger<char> *cancelFlag);

    // For tests: called on the worker's thread with each phase it posts and
    // each Cancel lock it has taken, once the window was told. A test holds
    // the work there at a named phase while it does what a user does
    // meanwhile (clicks Cancel). Empty: none.
    using PhaseHook = std::function<void(const QString &phase)>;
    static void setPhaseHook(PhaseHook hook);

    // Queued, guarded calls from any thread.
    static void postMaximum(const QPointer<ProgressDialog> &dialog, int maximum);
    static void postUpdate(const QPointer<ProgressDialog> &dialog, int value);
    static void postText(const QPointer<ProgressDialog> &dialog, const QString &text);
    static void postPhase(const QPointer<ProgressDialog> &dialog, const QString &phase, int maximum);

signals:
    void canceled();

public slots:
    // -1 closes; ignored after cancel; past the maximum fills and closes.
    void update(int value);
    void updateText(QString text);
    void onCanceled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeInner(bool processEvents);
    void showPhase(const QString &phase, int maximum);
    // The window's side of a lock: shown once the gate holds it, ended when
    // it ends (a lock that ended or was overtaken meanwhile is skipped).
    void showLock(int serial, const QString &phase);
    void endLock(int serial);
    // Shows the lock the gate holds if the window does not show it yet: the
    // user's input never finds a Cancel enabled that the gate refuses.
    void catchUpLock();
    void watchInput();
    // A press on the enabled Cancel holds a worker's lock until its release.
    void pressCancel(const QMouseEvent *event);
    void showLabel();
    void told() { emit ProgressWatch::instance()->changed(this); }

    QPointer<QProgressDialog> m_dialog;
    bool m_cancelable;
    bool m_execStarted = false;
    bool m_canceledEmitted = false;
    bool m_taskRunning = false;
    int m_settingValue = 0; // inside QProgressDialog::setValue, which may run events
    QString m_text;
    QString m_phase;
    // Decides between a cancel and a lock; shared with the workers' locks.
    std::shared_ptr<CancelGate> m_gate;
    QPointer<QObject> m_watchedWindow; // the window handle whose input catches up on a lock
    bool m_cancelLocked = false;
    int m_lockShown = 0; // the gate's number of the lock shown
    QString m_phaseBeforeLock;
    int m_maximumBeforeLock = 0;
};
