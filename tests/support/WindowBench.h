#pragma once
// What the benchmarks that click through the main window share: a figure
// line, and one click's time with the window's largest gap and the Cancel's
// latency.
#include "support/LongWorkProbe.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAbstractButton;

namespace windowbench {

// A benchmark's application: offscreen unless a platform is set, the test
// mode's paths (the user's files stay untouched), the program's name; with
// mainWindow, the framework and its main window as the program has them.
class Application
{
public:
    Application(int &argc, char **argv, bool mainWindow = true);
    QApplication &app() { return m_app; }

private:
    // Runs before the application is built: the platform is read then.
    static int &prepared(int &argc);
    QApplication m_app;
};

// One figure of a benchmark: "name: value".
void print(const char *name, double value);
void print(const QString &name, double value);

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 when unread.
qint64 statusKb(const char *key);
// The peak (VmHWM) set back to the current size, where the kernel allows it.
void resetPeak();

// Lets the window's thread run for a while: what a click left for later
// (painting, a header that follows its contents, deferred deletions).
void idle(int ms);

struct Run
{
    double ms = 0;       // the launcher's call, to its return
    qint64 gap = 0;      // the largest time the window's thread stood still
    qint64 latency = -1; // from the Cancel's click to the launcher's return
};

// One launcher call through the main window, with a Cancel at the moment
// when given. With idleMs, the window's thread runs that long after the call
// before the probe stops, so that what the call left for later counts in the
// gap; otherwise what is pending runs after the probe stopped.
Run through(const std::function<void()> &launch, const longwork::Moment *moment, int idleMs = 0);

// A launcher that clicks the button and returns once the model has been
// reset and no busy cursor is left (the rows a model reads later come under
// one), polling every pollMs, a minute at most.
std::function<void()> clickUntilReset(QAbstractButton *button, QAbstractItemModel *model, int pollMs);

// The median of the figures (the upper one of an even count).
double median(std::vector<double> v);

} // namespace windowbench
