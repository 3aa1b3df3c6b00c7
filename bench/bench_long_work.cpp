// The long operations of the main window (the imports and opens of each
// family, the index build of an older database's first open, Accept, a
// recorder chart section, the pages' work) through the real window: for each,
// the largest time the window's thread stood still while it ran, and how long
// a Cancel clicked at moments of each of its phases took to end it (from the
// click, a posted window-system event, to the launcher's return). Goals:
// 200 ms for the gap, 300 ms for a cancel. A step that cannot be stopped (a
// PQDIF import's commit) disables the Cancel: how long it did is told too.
// The Cancel clicked as each phase shows (its first moment: the work of the
// phase has only begun) is told on a line of its own.
//
// QUORLOG_BENCH_SCALE sets the size of the files (default 2: 40,000 lines of
// a text archive with 16 values each, 600 PQDIF observations or 2,250,000
// values, 60,000 MoxB rows of 60 values, 120,000 MoxA lines, 40,000 meter
// records; the MoxB archive opened holds 300,000 rows of 60 values). Operation
// names given as arguments run those alone.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "support/LongWorkOperations.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

using longwork::Moment;
using longwork::Operations;

namespace {

struct Figures
{
    qint64 gap = 0;
    QString gapAt;
    qint64 lock = 0; // the Cancel disabled: a step that cannot be stopped
    QString lockAt;
    qint64 latency = 0;
    QString latencyAt;
    qint64 atStart = 0; // a click as a phase shows
    QString atStartAt;
};

// One run of the operation with a click at the moment (none when the phase
// is null); false when it could not be prepared or the moment never came.
// A run that is not counted adds only to the latency at a phase's start.
bool measure(const longwork::Operation &op, const Moment *moment, Figures *figures, bool counted = true)
{
    if (!op.prepare())
        return false;
    endPoolThreads();
    QWidget *target = g_framework->mainWindow->findChild<QToolButton *>(QStringLiteral("openDatabaseButton"));
    longwork::Probe probe(g_framework->mainWindow.data(), target);
    if (moment)
        probe.clickAt(*moment);
    probe.start();
    op.run();
    probe.stop();
    settle();
    const longwork::Outcome outcome = op.check();
    if (!outcome.error.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(op.name), qPrintable(outcome.error));
    if (!probe.alwaysInView())
        std::fprintf(stderr, "%s: no progress window %s\n", qPrintable(op.name),
                     qPrintable(probe.firstTurnWithoutWindow()));
    if (counted && probe.longestCancelLockMs() > figures->lock) {
        figures->lock = probe.longestCancelLockMs();
        figures->lockAt = probe.cancelLockPhase();
    }
    if (counted && probe.largestGapMs() > figures->gap) {
        figures->gap = probe.largestGapMs();
        figures->gapAt = probe.largestGapAt();
    }
    if (moment && !probe.clicked())
        return false;
    if (qEnvironmentVariableIsSet("QUORLOG_BENCH_VERBOSE") && moment)
        std::fprintf(stderr, "%s: click in %s at %d +%d ms: ended after %lld ms (%s), gap %lld ms\n",
                     qPrintable(op.name), qPrintable(probe.clickedPhase()), moment->value, moment->afterMs,
                     probe.latencyMs(), outcome.cancelled ? "cancelled" : "whole", probe.largestGapMs());
    if (moment && moment->target == Moment::Cancel && counted && probe.latencyMs() > figures->latency) {
        figures->latency = probe.latencyMs();
        figures->latencyAt = QStringLiteral("%1 at %2").arg(moment->phase).arg(moment->value);
    }
    const bool atStart = moment && moment->target == Moment::Cancel && moment->value == 0 && moment->afterMs == 0;
    if (atStart && probe.latencyMs() > figures->atStart) {
        figures->atStart = probe.latencyMs();
        figures->atStartAt = moment->phase;
    }
    endPoolThreads();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv, false);
    bool ok = false;
    int scale = qEnvironmentVariableIntValue("QUORLOG_BENCH_SCALE", &ok);
    if (!ok || scale < 1)
        scale = 2;

    g_framework = new Framework();
    g_framework->createMainWindow();
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    Operations operations(dir.path(), scale);

    Figures all;
    // Names given as arguments pick the operations to run.
    const QStringList only = bench.app().arguments().mid(1);
    for (const longwork::Operation &op : operations.all()) {
        if (!only.isEmpty() && !only.contains(op.name))
            continue;
        Figures figures;
        // Untouched, with a click on the main window.
        const Moment click{QString(), 0, 0, Moment::MainWindow};
        if (!measure(op, &click, &figures)) {
            std::fprintf(stderr, "%s could not be run\n", qPrintable(op.name));
            return 1;
        }
        if (op.cancelable) {
            // Early in the read (the header of a PQDIF file), half-way, and
            // at the start of each later phase and a moment into it.
            // A phase of a few steps (an index of three) has no half-way value.
            const QString first = op.phases.value(0);
            const Moment later = first == Operations::reading() ? Moment{first, 50, 0, Moment::Cancel}
                                                                : Moment{first, 0, 400, Moment::Cancel};
            QVector<Moment> moments{{first, 0, 100, Moment::Cancel}, later};
            for (const QString &phase : op.phases.mid(1))
                for (int afterMs : {0, 150})
                    moments.append({phase, 0, afterMs, Moment::Cancel});
            for (const Moment &moment : qAsConst(moments))
                if (!measure(op, &moment, &figures))
                    std::fprintf(stderr, "%s: no moment %s +%d ms\n", qPrintable(op.name), qPrintable(moment.phase),
                                 moment.afterMs);
            // The first phase's first moment; the later phases' are among
            // the moments above. Measured last, apart from the cancel
            // latency's moments, so that they stay as they were.
            const Moment start{first, 0, 0, Moment::Cancel};
            if (!measure(op, &start, &figures, false))
                std::fprintf(stderr, "%s: no moment %s +0 ms\n", qPrintable(op.name), qPrintable(first));
        }
        std::printf("%s largest window gap ms: %lld (%s)\n", qPrintable(op.name), figures.gap,
                    qPrintable(figures.gapAt));
        if (op.cancelable) {
            std::printf("%s cancel latency ms: %lld (%s)\n", qPrintable(op.name), figures.latency,
                        qPrintable(figures.latencyAt));
            std::printf("%s cancel latency at a phase's start ms: %lld (%s)\n", qPrintable(op.name),
                        figures.atStart, qPrintable(figures.atStartAt));
        }
        if (figures.lock > 0)
            std::printf("%s without Cancel ms: %lld (%s)\n", qPrintable(op.name), figures.lock,
                        qPrintable(figures.lockAt));
        std::fflush(stdout);
        all.gap = qMax(all.gap, figures.gap);
        all.latency = qMax(all.latency, figures.latency);
        all.atStart = qMax(all.atStart, figures.atStart);
    }
    std::printf("largest window gap ms: %lld\n", all.gap);
    std::printf("cancel latency ms: %lld\n", all.latency);
    std::printf("cancel latency at a phase's start ms: %lld\n", all.atStart);
    g_framework->closeOpenedFile();
    settle();
    return 0;
}
