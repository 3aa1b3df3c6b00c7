#pragma once
// Watches a long operation through the real window, as its user meets it:
// the progress window's phases, values and locked Cancel are recorded as
// they are set (common/ProgressDialog's ProgressWatch, and the window's
// showing), so no phase is missed however short; a timer on the window's
// thread notes every turn of that thread (the largest gap between two turns
// is how long the window stood still) and whether a progress window was in
// view at each turn; and at a chosen moment it clicks, with events posted as
// the window system posts a user's.
//
//   longwork::Probe probe(window);
//   probe.clickAt({QStringLiteral("Reading the file"), 40});
//   probe.start();
//   g_framework->importData(...);   // the launcher runs its own event loop
//   probe.stop();
//   QVERIFY(probe.clicked()); QVERIFY(probe.alwaysInView()); ...
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QProgressDialog;
class QWidget;

namespace longwork {

// A left click on the widget (at its centre by default): a press and a
// release posted as window-system events to its window. They are delivered
// when the window's thread takes the user's input, and held back or dropped
// exactly as a user's click would be.
bool postClick(QWidget *widget);

// The window's thread takes the user's input that waits for it now, before
// the calls queued to it meanwhile (which of the two it takes first when it
// turns is the toolkit's choice): as a thread busy with work that takes
// input on the way may.
void takeUserInput();

// The progress window in view over the main window, or null.
QProgressDialog *progressWindow(QWidget *mainWindow);
// The line of the progress window's text that names its phase (the last one).
QString phaseOf(const QProgressDialog *window);

// Calls seen with a progress window over mainWindow (any window when null)
// each time what it shows is set while it is in view, and when it comes into
// view; on the window's thread, from the change itself. What seen does to
// the window (a click) is best posted: the window is inside its own call.
class WindowStates : public QObject
{
public:
    WindowStates(QWidget *mainWindow, std::function<void(QProgressDialog *)> seen);
    ~WindowStates() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void note(QProgressDialog *window);

    QPointer<QWidget> m_mainWindow;
    bool m_anyWindow;
    std::function<void(QProgressDialog *)> m_seen;
};

struct Moment
{
    enum Target {
        Cancel,     // the progress window's Cancel button
        MainWindow, // the widget given to the probe as the main window's target
    };
    QString phase;    // the phase line it waits for; empty: any
    int value = 0;    // at least this progress value in that phase
    int afterMs = 0;  // and at least this long after the phase showed
    Target target = Cancel;
};

class Probe : public QObject
{
    Q_OBJECT
public:
    // The main window the progress window belongs to, and a widget of it that
    // a MainWindow moment clicks (a press it receives is counted).
    explicit Probe(QWidget *mainWindow, QWidget *mainWindowTarget = nullptr);
    ~Probe() override;

    void clickAt(const Moment &moment) { m_moment = moment; m_hasMoment = true; }
    // The moment's click waits as well for this to hold (the work held at a
    // known point, so that it surely runs when the click comes).
    void clickWhen(std::function<bool()> ready) { m_ready = std::move(ready); }
    // Right before the operation's launcher is called, and right after it
    // returned.
    void start();
    void stop();

    // The longest time the window's thread did not turn, from start to stop.
    qint64 largestGapMs() const { return m_largestGap; }
    // When it ended (ms from start) and what the window said then.
    QString largestGapAt() const { return m_largestGapAt; }
    // Turns that found no progress window in view (each one a fault: the
    // launcher is still running at every turn the probe sees).
    int turnsWithoutWindow() const { return m_turnsWithoutWindow; }
    int turns() const { return m_turns; }
    bool alwaysInView() const { return m_turns > 0 && m_turnsWithoutWindow == 0; }
    QString firstTurnWithoutWindow() const { return m_firstMiss; }
    // Phases in the order they showed, and the largest value seen in each.
    QStringList phases() const { return m_phases; }
    int largestValueIn(const QString &phase) const;

    bool clicked() const { return m_clickedAt >= 0; }
    QString clickedPhase() const { return m_clickedPhase; }
    // When it clicked (ms from start).
    qint64 clickedAtMs() const { return m_clickedAt; }
    // From the click to the launcher's return.
    qint64 latencyMs() const { return clicked() ? m_stoppedAt - m_clickedAt : -1; }
    qint64 elapsedMs() const { return m_stoppedAt; }
    // Presses the main window's target received (a blocked window gets none).
    int targetPresses() const { return m_targetPresses; }
    // The longest stretch in which the window's Cancel was disabled without
    // a cancel (a step that cannot be stopped), and the phase it showed.
    qint64 longestCancelLockMs() const { return m_longestLock; }
    QString cancelLockPhase() const { return m_lockPhase; }
    // The Cancel button clicked received the click while the operation ran
    // (before stop): the window's thread took the user's input meanwhile.
    bool cancelPressedWhileRunning() const { return m_cancelPressed; }
    // Clicks of the moment that found the Cancel locked (a step that cannot
    // be stopped) and were refused, as by a disabled button. A lock held to
    // the work's end leaves the moment's click refused for good.
    int refusedClicks() const { return m_refusedClicks; }

signals:
    // The moment's click reached the Cancel while the operation ran; told
    // after the button has handled it (the work's cancel is set by then).
    void cancelPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turn();
    void noteGap(qint64 now, const QString &at);
    // What the window shows, as it is set.
    void observe(QProgressDialog *window);
    void clickIfMoment(QProgressDialog *window, qint64 now);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTurn = 0;
    qint64 m_largestGap = 0;
    QString m_largestGapAt;
    qint64 m_stoppedAt = -1;
    int m_turns = 0;
    int m_turnsWithoutWindow = 0;
    QString m_firstMiss;
    QStringList m_phases;
    QList<int> m_largestValues;
    qint64 m_phaseShownAt = 0;
    Moment m_moment;
    bool m_hasMoment = false;
    std::function<bool()> m_ready;
    qint64 m_clickedAt = -1;
    QString m_clickedPhase;
    int m_targetPresses = 0;
    bool m_watchingCancel = false;
    bool m_watchingShows = false;
    bool m_cancelPressed = false;
    int m_refusedClicks = 0;
    bool m_stopped = false;
    qint64 m_lockedSince = -1;
    qint64 m_longestLock = 0;
    QString m_lockPhase;
    WindowStates *m_states = nullptr;
};

} // namespace longwork
