// "Group by date" after "Load all data" through the table page, on a session
// of 10 instruments of 20 parameters (401 columns grouped): the largest time
// the window's thread stood still while the grouped rows were read on the
// pool and handed over, the time to the complete grouped table against the
// grouped read alone on a worker (the rows the grouped CSV export reads, as
// it reads them), the peak memory the grouping added, and the way back to
// the flat rows.
#include "app/Framework.h"
#include "common/Connections.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstdio>

namespace {

constexpr int Instruments = 10;
constexpr int Parameters = 20;
// Minutes of the session: 1.8 M values, the smaller size, which
// finishes within the minute.
constexpr int Times = 9000;
// The size today's peak was measured at.
constexpr int MeasuredTimes = 90000;
constexpr double TodayPeakMb = 1120;

const QString Name = QStringLiteral("serve");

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

// The peak set back to the current size, where the kernel allows it.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The grouped rows on a worker as the grouped CSV export reads them: a copy
// of the table on the worker's own connection, its row export to the end.
qint64 groupedReadOnWorker(const FiltersCfg &filter)
{
    return QtConcurrent::run([filter]() {
               const Connections::TaskScope scope;
               TempDatabaseTableModel copy(Connections::database(Name), filter);
               copy.markExportCopy();
               copy.setGroupByDate(true);
               qint64 rows = 0;
               if (!copy.beginRowExport())
                   return qint64(-1);
               MyAbstractTableModel::ExportSection section;
               do {
                   if (!copy.readRowExport(section, 1000))
                       return qint64(-1);
                   rows += section.rows;
               } while (section.rows > 0);
               copy.endRowExport();
               return rows;
           })
        .result();
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    using windowbench::print;

    Connections::Options o;
    o.scratch = true;
    Connections::registerFile(Name, dir.filePath(QStringLiteral("serve.qdb")), o);
    QSqlDatabase db = Connections::database(Name);
    QElapsedTimer t;
    t.start();
    QString error;
    if (!NarrowFixture::writeInstruments(db, Instruments, Parameters, Times, &error)) {
        std::fprintf(stderr, "cannot build: %s\n", qPrintable(error));
        return 1;
    }
    print("build_ms", t.elapsed());
    FiltersCfg filter;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id"));
    while (q.next())
        filter.selectedParamId << q.value(0).toInt();
    q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data"));
    q.next();
    filter.startDateTime = q.value(0).toLongLong();
    filter.endDateTime = q.value(1).toLongLong();
    q.finish();

    t.restart();
    const qint64 exportRows = groupedReadOnWorker(filter);
    const double exportMs = t.nsecsElapsed() / 1e6;
    print("grouped_read_on_worker_ms", exportMs);
    print("grouped_read_rows", exportRows);

    g_framework = new Framework();
    auto *model = new TempDatabaseTableModel(db, filter);
    g_framework->tableModel = model;
    auto *page = new TableViewPage();
    page->resize(1280, 800);
    page->show();
    windowbench::idle(200);
    auto *group = page->findChild<QPushButton *>(QStringLiteral("groupButton"));
    auto *loadAll = page->findChild<QPushButton *>(QStringLiteral("loadAllData"));

    t.restart();
    loadAll->click();
    windowbench::idle(200);
    print("load_all_ms", t.elapsed());
    print("load_all_rows", model->rowCount());
    endPoolThreads();

    // Grouping: the click runs until the rows are handed over; what it
    // leaves for the event loop (sizing the columns, painting) counts too.
    const qint64 rssBefore = statusKb("VmRSS:");
    resetPeak();
    const qint64 peakBefore = qMax(statusKb("VmHWM:"), rssBefore);
    longwork::Probe probe(page);
    t.restart();
    probe.start();
    group->click();
    const double groupMs = t.nsecsElapsed() / 1e6;
    windowbench::idle(300);
    probe.stop();
    const qint64 peakKb = statusKb("VmHWM:") - peakBefore;
    if (qEnvironmentVariableIsSet("QUORLOG_BENCH_VERBOSE"))
        std::fprintf(stderr, "grouping: largest gap ending at %s\n", qPrintable(probe.largestGapAt()));
    print("group_complete_ms", groupMs);
    print("group_rows", model->rowCount());
    print("group_largest_gap_ms", probe.largestGapMs());
    print("group_peak_memory_mb", peakKb / 1024.0);
    // The grouped rows' cells grow with the values; the flat rows loaded
    // before stay at the cap. Scaled to the 90,000 minutes today's peak was
    // measured at by the values, which overstates nothing the cells do not.
    const double scaledMb = peakKb / 1024.0 * MeasuredTimes / Times;
    print("group_peak_memory_scaled_to_90000_minutes_mb", scaledMb);
    print("group_peak_memory_goal_mb", TodayPeakMb / 2);
    print("group_peak_memory_ratio_to_goal", scaledMb / (TodayPeakMb / 2));
    endPoolThreads();

    longwork::Probe back(page);
    t.restart();
    back.start();
    group->click();
    const double ungroupMs = t.nsecsElapsed() / 1e6;
    windowbench::idle(300);
    back.stop();
    print("ungroup_complete_ms", ungroupMs);
    print("ungroup_rows", model->rowCount());
    print("ungroup_largest_gap_ms", back.largestGapMs());

    // The complete grouped table against the grouped read alone (goal <= 2).
    std::printf("ratio: %.3f\n", groupMs / exportMs);
    std::fflush(stdout);
    delete page;
    g_framework->tableModel = nullptr;
    delete model;
    return 0;
}
