// The narrow table of a big application database through the table page:
// 10 instruments of 20 parameters, one value a minute for 90,000 minutes
// (18 M values).
//
// Load all of one instrument (1.8 M values; the table stops at the 1.3 M
// cap and its notice counts every row and the grouped rows): its time
// against the sqlite3 shell's ordered read of the same rows (goal 1.5), and
// the largest time the window's thread stood still (goal 200 ms).
//
// "Group by date" after "Load all data" on every instrument (401 columns):
// the largest gap while the grouped rows were read on the pool and handed
// over (goal 200 ms), the time to the complete grouped table against the
// grouped read alone on a worker (the rows the grouped CSV export reads, as
// it reads them; goal 2), how far the process's peak rose over its size
// before the click (goal 210 MiB: the grouped cells, 18 M values of 9 bytes
// and 18 M flags of 2), and the rows held afterwards by the holder's own
// count (the grouped ones alone, no flat rows); then the way back.
#include "app/Framework.h"
#include "common/Connections.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/NarrowFixture.h"
#include "tables/PackedRows.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QThreadPool>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstdio>

namespace {

using windowbench::resetPeak;
using windowbench::statusKb;

constexpr int Instruments = 10;
constexpr int Parameters = 20;
constexpr int Times = 90000;
constexpr double GapGoalMs = 200;
constexpr double PeakGoalMb = 210;
constexpr double ShellGoal = 1.5;

const QString Name = QStringLiteral("serve");

using windowbench::print;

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

// The sqlite3 shell's read of the flat rows of the parameters given, in
// time order, as many as Load all keeps (their cells as the table shows
// them, or the stored values alone): milliseconds, -1 without a shell.
double shellRead(const QString &file, const FiltersCfg &filter, qint64 rows, bool values)
{
    QStringList ids;
    for (int id : filter.selectedParamId)
        ids << QString::number(id);
    const QString columns = values ? QStringLiteral("dateTime, idParameters, value, flag")
                                   : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch'), "
                                                    "Devices.name, Parameters.name, value, unit, flag");
    const QString text =
        QStringLiteral("SELECT %5 FROM Data JOIN Parameters ON Parameters.id = "
                       "Data.idParameters LEFT JOIN Devices ON Parameters.idDevices = Devices.id WHERE "
                       "Data.idParameters IN (%1) AND dateTime >= %2 AND dateTime <= %3 ORDER BY dateTime, Data.id "
                       "LIMIT %4;")
            .arg(ids.join(QLatin1Char(',')))
            .arg(filter.startDateTime)
            .arg(filter.endDateTime)
            .arg(rows)
            .arg(columns);
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, text});
    if (!shell.waitForFinished(120000) || shell.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// A session's table page over the model.
struct Shown
{
    explicit Shown(MyAbstractTableModel *m)
        : model(m)
    {
        g_framework->tableModel = model;
        page = new TableViewPage();
        page->resize(1280, 800);
        page->show();
        windowbench::idle(200);
    }
    ~Shown()
    {
        delete page;
        g_framework->tableModel = nullptr;
        delete model;
        endPoolThreads();
        PackedRows::freeingPool()->waitForDone();
    }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(QLatin1String(name)); }
    // One click, its time and the window's largest gap until idle again.
    windowbench::Run click(const char *name)
    {
        longwork::Probe probe(page);
        QElapsedTimer t;
        t.start();
        probe.start();
        button(name)->click();
        windowbench::Run run;
        run.ms = t.nsecsElapsed() / 1e6;
        windowbench::idle(300);
        probe.stop();
        run.gap = probe.largestGapMs();
        if (qEnvironmentVariableIsSet("QUORLOG_BENCH_VERBOSE"))
            std::fprintf(stderr, "%s: largest gap ending at %s\n", name, qPrintable(probe.largestGapAt()));
        return run;
    }

    MyAbstractTableModel *model;
    TableViewPage *page;
};

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // QUORLOG_BENCH_DB: a file the database is kept in between runs (made
    // when missing).
    const QString kept = qEnvironmentVariable("QUORLOG_BENCH_DB");
    const QString file = kept.isEmpty() ? dir.filePath(QStringLiteral("serve.qdb")) : kept;
    const bool made = !kept.isEmpty() && QFile::exists(kept);

    Connections::Options o;
    o.scratch = true;
    Connections::registerFile(Name, file, o);
    QSqlDatabase db = Connections::database(Name);
    QElapsedTimer t;
    t.start();
    QString error;
    if (!made && !NarrowFixture::writeInstruments(db, Instruments, Parameters, Times, &error)) {
        std::fprintf(stderr, "cannot build: %s\n", qPrintable(error));
        return 1;
    }
    print("build_ms", t.elapsed());
    print("values", double(Instruments) * Parameters * Times);
    FiltersCfg all;
    FiltersCfg one;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT id, idDevices FROM Parameters ORDER BY id"));
    while (q.next()) {
        all.selectedParamId << q.value(0).toInt();
        if (q.value(1).toInt() == 1)
            one.selectedParamId << q.value(0).toInt();
    }
    q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data"));
    q.next();
    all.startDateTime = one.startDateTime = q.value(0).toLongLong();
    all.endDateTime = one.endDateTime = q.value(1).toLongLong();
    q.finish();
    g_framework = new Framework();

    // ---- Load all of one instrument, against the shell
    {
        Shown shown(new TempDatabaseTableModel(db, one));
        const windowbench::Run load = shown.click("loadAllData");
        const qint64 rows = shown.model->rowCount();
        print("one_instrument_load_all_ms", load.ms);
        print("one_instrument_load_all_rows", rows);
        print("one_instrument_load_all_largest_gap_ms", load.gap);
        print("one_instrument_load_all_gap_ratio_to_goal", load.gap / GapGoalMs);
        PackedRows::freeingPool()->waitForDone();
        const PackedRows::Footprint held = PackedRows::heldInProcess();
        print("one_instrument_held_mb", (held.cellBytes + held.textBytes) / 1048576.0);
        print("one_instrument_held_bytes_per_row", rows > 0 ? double(held.cellBytes + held.textBytes) / rows : 0);
        // The shell reads what the table keeps, the rows past the cap that
        // tell there are more with them (the cap's batch: 512).
        const double shell = shellRead(file, one, rows + 512, false);
        print("one_instrument_shell_read_ms", shell);
        const double values = shellRead(file, one, rows + 512, true);
        print("one_instrument_shell_read_values_alone_ms", values);
        if (values > 0)
            print("one_instrument_load_all_ratio_to_shell_values_alone", load.ms / values);
        if (shell > 0) {
            print("one_instrument_load_all_ratio_to_shell", load.ms / shell);
            print("one_instrument_load_all_ratio_to_goal", load.ms / shell / ShellGoal);
        }
    }

    t.restart();
    const qint64 exportRows = groupedReadOnWorker(all);
    const double exportMs = t.nsecsElapsed() / 1e6;
    print("grouped_read_on_worker_ms", exportMs);
    print("grouped_read_rows", exportRows);

    // ---- Group by date after Load all on every instrument
    Shown shown(new TempDatabaseTableModel(db, all));
    const windowbench::Run load = shown.click("loadAllData");
    print("load_all_ms", load.ms);
    print("load_all_rows", shown.model->rowCount());
    print("load_all_largest_gap_ms", load.gap);
    endPoolThreads();
    PackedRows::freeingPool()->waitForDone();
    const PackedRows::Footprint flat = PackedRows::heldInProcess();
    print("flat_held_mb", (flat.cellBytes + flat.textBytes) / 1048576.0);

    // The click runs until the rows are handed over; what it leaves for the
    // event loop (sizing the columns, painting, freeing the flat rows on the
    // pool) counts too.
    const qint64 rssBefore = statusKb("VmRSS:");
    resetPeak();
    const qint64 peakBefore = qMax(statusKb("VmHWM:"), rssBefore);
    const windowbench::Run group = shown.click("groupButton");
    const qint64 peakKb = statusKb("VmHWM:") - peakBefore;
    const qint64 groupedRows = shown.model->rowCount();
    print("group_complete_ms", group.ms);
    print("group_rows", groupedRows);
    print("group_largest_gap_ms", group.gap);
    print("group_gap_ratio_to_goal", group.gap / GapGoalMs);
    print("group_peak_over_before_mb", peakKb / 1024.0);
    print("group_peak_ratio_to_goal", peakKb / 1024.0 / PeakGoalMb);
    endPoolThreads();
    PackedRows::freeingPool()->waitForDone();
    const PackedRows::Footprint grouped = PackedRows::heldInProcess();
    print("group_held_mb", (grouped.cellBytes + grouped.textBytes) / 1048576.0);
    print("group_held_bytes_per_cell", grouped.cells > 0 ? double(grouped.cellBytes) / grouped.cells : 0);
    // Rows held beyond the table's own: none once the flat rows are freed.
    print("rows_held_besides_the_grouped", double(grouped.rows - groupedRows));
    print("rss_after_group_mb", statusKb("VmRSS:") / 1024.0);
    print("rss_before_group_mb", rssBefore / 1024.0);

    const windowbench::Run back = shown.click("groupButton");
    print("ungroup_complete_ms", back.ms);
    print("ungroup_rows", shown.model->rowCount());
    print("ungroup_largest_gap_ms", back.gap);

    // The complete grouped table against the grouped read alone (goal <= 2).
    std::printf("ratio: %.3f\n", group.ms / exportMs);
    std::fflush(stdout);
    return 0;
}
