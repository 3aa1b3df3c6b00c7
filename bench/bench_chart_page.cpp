// The chart page on filtered sessions of an application database, through
// the real window: a recorder (DataMoxB, 100,000 rows x 60 parameters) and a
// meter (Data, 125,000 lines x 16 parameters, 2 M values).
//
// For each: the first build (Chart clicked: the row counts and the first
// section behind the page's window) and the next section (Next clicked),
// with the largest time the window's thread stood still while they ran and
// how long a Cancel clicked in each of their phases took to end them. The
// floors, measured in the same run on the session's own file:
//  - the recorder's counts against one SELECT COUNT(c1), ..., COUNT(cN) over
//    the period (goal: 1.5);
//  - a section against one statement that reads the section's rows and
//    columns as shown (goal: 2).
// An opened MoxB CSV file and a MoxB data archive (200,000 rows x 60): the
// first build's largest gap and a Cancel in its counts.
// The last line is the largest of these ratios.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/RecorderFilteredChartModel.h"
#include "charts/RecorderWideTable.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "support/BigSessions.h"
#include "support/LongWorkProbe.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "ui_ChartViewPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using windowbench::print;
using windowbench::Run;
using windowbench::through;
using recchart::clickNext;
using recchart::clickPrevious;
using recchart::showChart;

namespace {

constexpr int kRecorderRows = 100000;
constexpr int kMeterLines = 125000;
constexpr int kArchiveRows = 200000;
const QString kCounting = QStringLiteral("Counting the values of each parameter");
const QString kLoading = QStringLiteral("Loading data");
// What the floors read goes somewhere, so that no read is left out.
volatile double g_sink = 0;

// Steps a statement's rows and reads every cell as the chart reads it; its
// time in ms, or -1 when it fails.
double readAll(const QString &text)
{
    QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
    q.setForwardOnly(true);
    QElapsedTimer t;
    t.start();
    if (!q.exec(text)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(text.left(200)), qPrintable(q.lastError().text()));
        return -1;
    }
    const int columns = q.record().count();
    double sum = 0;
    qint64 rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            sum += q.value(c).toDouble();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    g_sink = g_sink + sum;
    if (rows == 0)
        std::fprintf(stderr, "no rows: %s\n", qPrintable(text.left(200)));
    return ms;
}

struct Figures
{
    double worstRatio = 0;
    qint64 gap = 0;
    qint64 latency = 0;
    void note(const Run &r)
    {
        gap = std::max(gap, r.gap);
        latency = std::max(latency, r.latency);
    }
};

bool session(bigsession::Sessions &sessions, bigsession::Kind kind, int rows)
{
    if (!sessions.open(kind, rows)) {
        std::fprintf(stderr, "the session cannot be opened\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv);
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    bigsession::Sessions sessions(dir.path());
    Figures all;
    using bigsession::Kind;
    using longwork::Moment;

    // ---- the recorder
    QElapsedTimer setup;
    setup.start();
    if (!session(sessions, Kind::Recorder, kRecorderRows))
        return 1;
    print("recorder_setup_ms", setup.elapsed());
    {
        // The counts against the one statement, on the window's thread.
        auto *model = qobject_cast<RecorderFilteredChartModel *>(g_framework->chartModel);
        if (!model || !model->loadNamesDB())
            return 1;
        const QMap<int, QString> names = model->getFullParamNames();
        QStringList counts;
        for (int id : model->paramNamesMap.keys())
            counts << QStringLiteral("COUNT(") + recorderwide::column(model->tableName(), names.value(id)) + QLatin1Char(')');
        const QString period = QStringLiteral(" WHERE ") + recorderwide::timeExpression() + QStringLiteral(" BETWEEN ")
                               + QString::number(model->filtersCfg.startDateTime) + QStringLiteral(" AND ")
                               + QString::number(model->filtersCfg.endDateTime);
        double floorMs = 1e300;
        double countMs = 1e300;
        for (int i = 0; i < 3; ++i) {
            floorMs = std::min(floorMs, readAll(QStringLiteral("SELECT ") + counts.join(QStringLiteral(", "))
                                                + QStringLiteral(" FROM DataMoxB") + period));
            QElapsedTimer t;
            t.start();
            if (!model->getDataExportRowCnt())
                return 1;
            countMs = std::min(countMs, t.nsecsElapsed() / 1e6);
        }
        model->paramRowCntList.clear();
        print("recorder_counts_ms", countMs);
        print("recorder_count_statement_ms", floorMs);
        print("recorder_counts_ratio", countMs / floorMs);
        all.worstRatio = std::max(all.worstRatio, countMs / floorMs);
    }
    {
        const Run build = through(showChart, nullptr);
        all.note(build);
        print("recorder_first_build_ms", build.ms);
        print("recorder_first_build_largest_window_gap_ms", build.gap);
        const Run next = through(clickNext, nullptr);
        all.note(next);
        const AbstractChartModel *model = g_framework->chartModel;
        if (!model || model->sectionStartRow != AbstractChartModel::SectionRows)
            std::fprintf(stderr, "the recorder's second section did not load\n");
        auto *recorder = qobject_cast<RecorderFilteredChartModel *>(g_framework->chartModel);
        QStringList columns{recorderwide::timeExpression()};
        const QMap<int, QString> names = recorder->getFullParamNames();
        for (int id : recorder->paramNamesMap.keys())
            columns << recorderwide::column(recorder->tableName(), names.value(id));
        const double floorMs =
            readAll(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM DataMoxB ORDER BY rowid LIMIT %1 OFFSET %1").arg(AbstractChartModel::SectionRows));
        print("recorder_next_section_ms", next.ms);
        print("recorder_section_statement_ms", floorMs);
        print("recorder_section_ratio", next.ms / floorMs);
        print("recorder_next_section_largest_window_gap_ms", next.gap);
        all.worstRatio = std::max(all.worstRatio, next.ms / floorMs);

        // Cancels: in a section (back to the first), then in each phase of
        // a first build.
        const Moment section{kLoading, 0, 100, Moment::Cancel};
        const Run cancelled = through(clickPrevious, &section);
        all.note(cancelled);
        print("recorder_section_cancel_latency_ms", cancelled.latency);
        for (const Moment &moment : {Moment{kCounting, 0, 50, Moment::Cancel}, Moment{kLoading, 0, 50, Moment::Cancel}}) {
            if (!session(sessions, Kind::Recorder, kRecorderRows))
                return 1;
            const Run run = through(showChart, &moment);
            all.note(run);
            print(moment.phase == kCounting ? "recorder_build_cancel_in_counts_latency_ms"
                                            : "recorder_build_cancel_in_section_latency_ms",
                  run.latency);
        }
    }

    // ---- the meter
    setup.restart();
    if (!session(sessions, Kind::Measurement, kMeterLines))
        return 1;
    print("meter_setup_ms", setup.elapsed());
    {
        const Run build = through(showChart, nullptr);
        all.note(build);
        print("meter_first_build_ms", build.ms);
        print("meter_first_build_largest_window_gap_ms", build.gap);
        const Run next = through(clickNext, nullptr);
        all.note(next);
        const AbstractChartModel *model = g_framework->chartModel;
        if (!model || model->sectionStartRow != AbstractChartModel::SectionRows)
            std::fprintf(stderr, "the meter's second section did not load\n");
        QStringList ids;
        for (int id : model->paramNamesMap.keys())
            ids << QString::number(id);
        const double floorMs = readAll(
            QStringLiteral("SELECT dateTime, value, flag FROM Data WHERE idParameters IN (%1) AND dateTime BETWEEN %2 AND %3")
                .arg(ids.join(QLatin1Char(',')))
                .arg(model->sectionFirstTime)
                .arg(model->sectionLastTime));
        print("meter_next_section_ms", next.ms);
        print("meter_section_statement_ms", floorMs);
        print("meter_section_ratio", next.ms / floorMs);
        print("meter_next_section_largest_window_gap_ms", next.gap);
        all.worstRatio = std::max(all.worstRatio, next.ms / floorMs);

        const Moment section{kLoading, 0, 100, Moment::Cancel};
        const Run cancelled = through(clickPrevious, &section);
        all.note(cancelled);
        print("meter_section_cancel_latency_ms", cancelled.latency);
        for (const Moment &moment : {Moment{kCounting, 0, 50, Moment::Cancel}, Moment{kLoading, 0, 50, Moment::Cancel}}) {
            if (!session(sessions, Kind::Measurement, kMeterLines))
                return 1;
            const Run run = through(showChart, &moment);
            all.note(run);
            print(moment.phase == kCounting ? "meter_build_cancel_in_counts_latency_ms"
                                            : "meter_build_cancel_in_section_latency_ms",
                  run.latency);
        }
    }

    // ---- an opened MoxB CSV file and a MoxB data archive: their counts
    // ran on the window's thread too.
    for (const recchart::Kind kind : {recchart::Kind::MoxBCsv, recchart::Kind::MoxBArchive}) {
        const bool csv = kind == recchart::Kind::MoxBCsv;
        if (!recchart::openSession(kind, kArchiveRows, 60)) {
            std::fprintf(stderr, "the %s session cannot be opened\n", recchart::kindName(kind));
            return 1;
        }
        const Run build = through(showChart, nullptr);
        all.note(build);
        print(csv ? "moxb_csv_first_build_ms" : "moxb_archive_first_build_ms", build.ms);
        print(csv ? "moxb_csv_first_build_largest_window_gap_ms" : "moxb_archive_first_build_largest_window_gap_ms",
              build.gap);
        if (!recchart::openSession(kind, kArchiveRows, 60))
            return 1;
        const Moment counts{kCounting, 0, 20, Moment::Cancel};
        const Run cancelled = through(showChart, &counts);
        all.note(cancelled);
        print(csv ? "moxb_csv_build_cancel_in_counts_latency_ms" : "moxb_archive_build_cancel_in_counts_latency_ms",
              cancelled.latency);
    }

    print("largest_window_gap_ms", all.gap);
    print("largest_cancel_latency_ms", all.latency);
    g_framework->closeOpenedFile();
    settle();
    print("ratio", all.worstRatio);
    return 0;
}
