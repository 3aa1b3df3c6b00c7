// The memory of a measurement table's flat rows: a session's table (built on
// a worker and handed to the window, as an opened file's is) scrolled to its
// end over 1,000,000 values, against the same rows after Load all. Goal: the
// scrolled table at most 1.1 times the loaded one (it held six times as much
// when the first flat view kept the driver's own cells).
//
// Each form runs in a process of its own (this executable, given the form),
// so that neither counts the other's memory: how far the process's peak and
// its resident size rose over its size before the table was made, and the
// bytes a row the rows' holder counts. ratio: the scrolled table's peak rise
// over the loaded one's.
#include "common/Connections.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/AllRowsRead.h"
#include "tables/NarrowFixture.h"
#include "tables/PackedRows.h"
#include "tables/TempDatabaseTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstdio>
#include <memory>

namespace {

using windowbench::resetPeak;
using windowbench::statusKb;

constexpr int Parameters = 20;
constexpr int Times = 50000; // 1,000,000 values
constexpr double Goal = 1.1;

const QString Name = QStringLiteral("flatscroll");

// One form in this process: prints its figures as "name: value" lines.
int measureForm(const QString &file, bool loadAll)
{
    Connections::registerFile(Name, file);
    QThread *gui = QThread::currentThread();
    endPoolThreads();
    PackedRows::freeingPool()->waitForDone();
    const qint64 rssBefore = statusKb("VmRSS:");
    resetPeak();
    const qint64 peakBefore = statusKb("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TempDatabaseTableModel> model(QtConcurrent::run([gui]() {
                                                      const Connections::TaskScope scope;
                                                      auto *m = new TempDatabaseTableModel(Connections::database(Name));
                                                      m->moveToThread(gui);
                                                      return m;
                                                  }).result());
    endPoolThreads();
    if (loadAll) {
        std::shared_ptr<AllRowsRead> read = model->beginLoadAll();
        if (!read)
            return 1;
        QtConcurrent::run([read]() {
            const Connections::TaskScope scope;
            read->read(nullptr);
        }).waitForFinished();
        if (read->outcome() != AllRowsRead::Outcome::Read)
            return 1;
        model->endLoadAll(*read);
    } else {
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
    }
    const qint64 ms = timer.elapsed();
    settle();
    PackedRows::freeingPool()->waitForDone();
    const qint64 rows = model->rowCount();
    if (rows != qint64(Parameters) * Times) {
        std::fprintf(stderr, "%lld rows\n", rows);
        return 1;
    }
    const PackedRows::Footprint held = PackedRows::heldInProcess();
    const char *form = loadAll ? "loaded" : "scrolled";
    std::printf("%s_ms: %lld\n", form, ms);
    std::printf("%s_peak_rise_mb: %.1f\n", form, (statusKb("VmHWM:") - peakBefore) / 1024.0);
    std::printf("%s_rss_rise_mb: %.1f\n", form, (statusKb("VmRSS:") - rssBefore) / 1024.0);
    std::printf("%s_held_bytes_per_row: %.1f\n", form,
                double(held.cellBytes + held.textBytes) / double(qMax<qint64>(1, held.rows)));
    std::printf("%s_reserved_bytes_per_row: %.1f\n", form, double(held.reservedBytes) / double(rows));
    std::fflush(stdout);
    model.reset();
    return 0;
}

// The figures a child process printed for one form.
QMap<QString, double> runForm(const QString &file, const char *form)
{
    QMap<QString, double> figures;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--form"), QLatin1String(form), file});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s form failed: %s\n", form, child.readAllStandardError().constData());
        return figures;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        figures.insert(QString::fromLatin1(line.left(colon)), line.mid(colon + 1).trimmed().toDouble());
        std::printf("%s\n", line.constData());
    }
    std::fflush(stdout);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv, false);
    const QStringList args = bench.app().arguments();
    const int form = args.indexOf(QStringLiteral("--form"));
    if (form > 0 && form + 2 < args.size())
        return measureForm(args.at(form + 2), args.at(form + 1) == QLatin1String("loaded"));

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString file = dir.filePath(QStringLiteral("flat.sqlite"));
    {
        Connections::Options scratch;
        scratch.scratch = true;
        Connections::registerFile(Name, file, scratch);
        QString error;
        if (!NarrowFixture::writeInstruments(Connections::database(Name), 1, Parameters, Times, &error)) {
            std::fprintf(stderr, "cannot build: %s\n", qPrintable(error));
            return 1;
        }
        Connections::remove(Name);
    }
    std::printf("values: %d\n", Parameters * Times);
    const QMap<QString, double> scrolled = runForm(file, "scrolled");
    const QMap<QString, double> loaded = runForm(file, "loaded");
    const double a = scrolled.value(QStringLiteral("scrolled_peak_rise_mb"));
    const double b = loaded.value(QStringLiteral("loaded_peak_rise_mb"));
    if (a <= 0 || b <= 0)
        return 1;
    std::printf("goal: %.1f\n", Goal);
    std::printf("ratio: %.3f\n", a / b);
    return 0;
}
