/*
 * Shared pieces for benchmarks that drive the main window: building the application before Qt
 * reads the platform, printing figures, reading /proc, and timing one launcher call. through()
 * starts a longwork::Probe, times the launcher, optionally idles, and then reads the probe's
 * largest gap and Cancel latency.
 */
#include "support/WindowBench.h"

#include <QFile>

#include "common/ScreenArea.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "support/SessionTestUtil.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTimer>

#include <QAbstractButton>
#include <QAbstractItemModel>

#include <algorithm>
#include <cstdio>

namespace windowbench {

// Runs in the member initialiser, so the platform variable and test mode are set before
// QApplication reads them; argc passes through unchanged.
int &Application::prepared(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    return argc;
}

Application::Application(int &argc, char **argv, bool mainWindow)
    : m_app(prepared(argc), argv)
{
    m_app.setApplicationName(QStringLiteral("Quorlog"));
    // As the tests: a desktop's screen, not offscreen's 800 x 600.
    screenArea::setAvailable(QRect(0, 0, 1920, 1080));
    if (mainWindow) {
        // through() reads the main window from this global framework.
        g_framework = new Framework();
        g_framework->createMainWindow();
    }
}

void print(const char *name, double value)
{
    // Flushing makes each figure appear at once, even when stdout is a pipe.
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

void print(const QString &name, double value)
{
    print(qPrintable(name), value);
}

void idle(int ms)
{
    // Runs this thread's events and timers until the single-shot timer quits the loop after ms
    // milliseconds.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Run through(const std::function<void()> &launch, const longwork::Moment *moment, int idleMs)
{
    longwork::Probe probe(g_framework->mainWindow.data());
    if (moment)
        probe.clickAt(*moment);
    QElapsedTimer t;
    t.start();
    probe.start();
    launch();
    Run run;
    // Nanoseconds to milliseconds: 12500000 ns gives 12.5. Only launch() lies inside the
    // measurement.
    run.ms = t.nsecsElapsed() / 1e6;
    if (idleMs > 0)
        idle(idleMs);
    probe.stop();
    // Without idle time, pending work is settled after the probe stopped, so it stays out of the
    // gap.
    if (idleMs <= 0)
        settle();
    run.gap = probe.largestGapMs();
    if (qEnvironmentVariableIsSet("QUORLOG_BENCH_VERBOSE"))
        std::fprintf(stderr, "%.1f ms, largest gap %lld ms, ending at %s\n", run.ms, run.gap,
                     qPrintable(probe.largestGapAt()));
    if (moment) {
        if (!probe.clicked())
            std::fprintf(stderr, "no Cancel in %s +%d ms\n", qPrintable(moment->phase), moment->afterMs);
        else
            run.latency = probe.latencyMs() - qMax(0, idleMs);
    }
    return run;
}

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

std::function<void()> clickUntilReset(QAbstractButton *button, QAbstractItemModel *model, int pollMs)
{
    return [button, model, pollMs]() {
        bool reset = false;
        const QMetaObject::Connection c =
            QObject::connect(model, &QAbstractItemModel::modelReset, [&reset]() { reset = true; });
        button->click();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
            // Quits only once the model has been reset and no override cursor remains; the 60000
            // ms single-shot bounds the wait.
            if (reset && !QApplication::overrideCursor())
                loop.quit();
        });
        poll.start(pollMs);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
    };
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Sorts a copy; for an even count the index is the upper middle: {1,2,3,4} gives 3.
    return v[v.size() / 2];
}

} // namespace windowbench
