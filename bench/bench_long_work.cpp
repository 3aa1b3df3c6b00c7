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
// A MoxA export of 63 MB (480,000 lines), not in the system's file cache, is
// opened and imported with a Cancel clicked at moments spread over its
// reader's reading of the file
// (densely in its first 300 ms, where the reader once read and decoded the
// whole file before it first looked at the cancel, and a quarter, half and
// three quarters of the way, as an untouched read takes): the longest of those
// latencies is told on a line of its own for each ("MoxA reading").
//
// QUORLOG_BENCH_SCALE sets the size of the files (default 2: 40,000 lines of
// a text archive with 16 values each, 600 PQDIF observations or 2,250,000
// values, 60,000 MoxB rows of 60 values, 120,000 MoxA lines, 40,000 meter
// records; the MoxB archive opened holds 300,000 rows of 60 values). Operation
// names given as arguments run those alone.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/DatabaseStructure.h"
#include "readers/MoxAparser.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkOperations.h"
#include "support/LongWorkProbe.h"
#include "support/MoxACsvWriter.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// The large MoxA export of the reading's Cancel.
constexpr int kLargeMoxALines = 480000;

// How long the MoxA reader reads path (the file read and its lines
// gathered, up to its first row written), read into a scratch database.
qint64 moxaReadingMs(const QString &path, const QString &dbPath)
{
    testdb::removeDatabaseFiles(dbPath);
    const QString name = QStringLiteral("bench_moxa_reading");
    qint64 ms = -1;
    {
        QSqlDatabase db = testdb::open(name, dbPath, testdb::Sync::Scratch);
        if (!db.isOpen() || !DatabaseStructure().initStructure(db))
            return -1;
        QAtomicInteger<char> cancel(0);
        MoxAparser reader(nullptr, &cancel);
        QElapsedTimer clock;
        // Stopped at its first row: the writing is not timed.
        QObject::connect(&reader, &MoxAparser::progressValueChanged, &reader, [&]() {
            if (ms < 0)
                ms = clock.elapsed();
            cancel.storeRelease(1);
        });
        int count = 0;
        clock.start();
        if (reader.openFile(path))
            reader.parseFile(db, &count, 0);
    }
    Connections::remove(name);
    testdb::removeDatabaseFiles(dbPath);
    return ms;
}

// The file's pages out of the system's cache, as a file not read since the
// machine started, or long ago: its reading waits for the disk.
void dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A Cancel clicked at moments of a large MoxA export's reading, as it is
// opened and as it is imported: the longest latency of each. Each run reads
// the file from the disk, as a user's first open of an export does.
bool moxaReadingCancels(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("large.CSV"));
    if (testdb::writeFile(path, moxacsv::file(kLargeMoxALines)).isEmpty())
        return false;
    const double megabytes = double(QFileInfo(path).size()) / 1e6;
    dropFromCache(path);
    const qint64 reading = moxaReadingMs(path, QDir(folder).filePath(QStringLiteral("reading.sqlite")));
    if (reading <= 0)
        return false;
    std::printf("MoxA reading of a %.0f MB file ms: %lld\n", megabytes, reading);
    QVector<int> moments{0, 25, 50, 75, 100, 150, 200, 300};
    for (const double part : {0.25, 0.5, 0.75})
        if (reading * part > 300)
            moments << int(reading * part);

    consolespy::Lines console(g_framework);
    int serial = 0;
    struct Kind
    {
        const char *name;
        std::function<bool()> prepare;
        std::function<void()> run;
        QString cancelled; // the console's line of a cancel
    };
    int device = -1;
    const QString native = QDir::toNativeSeparators(path);
    const QVector<Kind> kinds{
        {"MoxA open",
         []() {
             if (g_framework->getSessionInfo().isOpen)
                 g_framework->mainWindow->on_actionClosedata_triggered();
             settle();
             return true;
         },
         [path]() { g_framework->openFile(path, MoxA, 0, {}); },
         QStringLiteral("Opening of the file %1 was cancelled.").arg(native)},
        {"MoxA import",
         [&]() {
             const QString db = QDir(folder).filePath(QStringLiteral("moxa-reading%1.qdb").arg(serial));
             testdb::removeDatabaseFiles(db);
             device = openNewDatabase(QDir(folder).filePath(QStringLiteral("moxa-reading%1.qdb").arg(++serial)),
                                      MoxA, QStringLiteral("Recorder"));
             return device >= 0;
         },
         [&]() { g_framework->importData(path, QStringLiteral("1/1"), MoxA, device, QString()); },
         QStringLiteral("Nothing of the file %1 was stored.").arg(native)},
    };
    for (const Kind &kind : kinds) {
        qint64 latency = -1;
        int at = 0;
        for (const int ms : qAsConst(moments)) {
            if (!kind.prepare())
                return false;
            console.take();
            endPoolThreads();
            dropFromCache(path);
            longwork::Probe probe(g_framework->mainWindow.data());
            probe.clickAt({Operations::reading(), 0, ms, Moment::Cancel});
            probe.start();
            kind.run();
            probe.stop();
            settle();
            const QStringList lines = console.take();
            if (!probe.clicked() || !lines.contains(kind.cancelled)) {
                std::fprintf(stderr, "%s: a click %d ms into the reading did not cancel it: %s\n", kind.name, ms,
                             qPrintable(lines.join(QStringLiteral(" | "))));
                continue;
            }
            if (qEnvironmentVariableIsSet("QUORLOG_BENCH_VERBOSE"))
                std::fprintf(stderr, "%s: click %d ms into the reading: ended after %lld ms\n", kind.name, ms,
                             probe.latencyMs());
            if (probe.latencyMs() > latency) {
                latency = probe.latencyMs();
                at = ms;
            }
            endPoolThreads();
        }
        std::printf("%s cancel latency in reading a %.0f MB file ms: %lld (at +%d ms of %lld ms)\n", kind.name,
                    megabytes, latency, at, reading);
        std::fflush(stdout);
    }
    if (g_framework->getSessionInfo().isOpen)
        g_framework->mainWindow->on_actionClosedata_triggered();
    settle();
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
    if (only.isEmpty() || only.contains(QStringLiteral("MoxA reading"))) {
        if (!moxaReadingCancels(dir.path())) {
            std::fprintf(stderr, "MoxA reading could not be run\n");
            return 1;
        }
    }
    std::printf("largest window gap ms: %lld\n", all.gap);
    std::printf("cancel latency ms: %lld\n", all.latency);
    std::printf("cancel latency at a phase's start ms: %lld\n", all.atStart);
    g_framework->closeOpenedFile();
    settle();
    return 0;
}
