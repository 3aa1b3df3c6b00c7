// The chart page of big sessions through the real window: how long the
// window's thread stands still while a chart is built and stepped, and how a
// section shown after Next compares with a plain read of its rows.
//
//  - a filtered session of a MoxB recorder's application database, 600,000
//    rows x 60 channels (the recorder chart model): the first build (Chart
//    clicked: the counts and the first section behind the page's window, then
//    the page made and drawn) and the first Next; the largest gap of each
//    (goal: 200 ms), counted until the window has had a second to finish
//    what the click left for later;
//  - an opened MoxB data archive and MoxB CSV file, 600,000 rows x 60 (the
//    file chart models): the same.
// Each first Next, drawing included, is set against a plain read of the same
// rows and columns through SQLite's own calls, taken right after it (for
// comparison; the section's own goal is bench_chart_section_read's). The
// last line is the largest gap of all (goal: 200 ms).
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/RecorderFilteredChartModel.h"
#include "charts/RecorderWideTable.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "support/BigSessions.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "ui_ChartViewPage.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include <sqlite3.h>

using windowbench::print;
using windowbench::Run;
using windowbench::through;
using recchart::clickNext;
using recchart::showChart;

namespace {

constexpr int kRows = 600000;
constexpr int kColumns = 60;
// What the window's thread does after the click's return counts too.
constexpr int kIdleMs = 1000;
volatile double g_sink = 0;

// Steps the rows of a statement and takes every cell as a number, the date
// and time as text; its time in ms, or -1 when it fails.
double plainRead(const QSqlDatabase &connection, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3 *db = Connections::handle(connection);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &read, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain read: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    const int columns = sqlite3_column_count(read);
    double sum = 0;
    qint64 rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_bytes(read, 0) + sqlite3_column_bytes(read, 1);
        for (int c = 2; c < columns; ++c)
            sum += sqlite3_column_double(read, c);
    }
    sqlite3_finalize(read);
    const double ms = t.nsecsElapsed() / 1e6;
    g_sink = g_sink + sum;
    if (rows != AbstractChartModel::SectionRows)
        std::fprintf(stderr, "plain read: %lld rows\n", rows);
    return ms;
}

struct Figures
{
    double worstRatio = 0;
    qint64 gap = 0;
};

void report(const char *prefix, const char *what, const Run &run, Figures *all)
{
    print(QStringLiteral("%1_%2_ms").arg(QLatin1String(prefix), QLatin1String(what)), run.ms);
    print(QStringLiteral("%1_%2_largest_window_gap_ms").arg(QLatin1String(prefix), QLatin1String(what)), double(run.gap));
    all->gap = std::max(all->gap, run.gap);
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv);
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    Figures all;

    // ---- the recorder's filtered session
    {
        bigsession::Sessions sessions(dir.path());
        QElapsedTimer setup;
        setup.start();
        if (!sessions.open(bigsession::Kind::Recorder, kRows)) {
            std::fprintf(stderr, "the recorder session cannot be opened\n");
            return 1;
        }
        print("recorder_setup_ms", setup.elapsed());
        report("recorder", "first_build", through(showChart, nullptr, kIdleMs), &all);
        const Run next = through(clickNext, nullptr, kIdleMs);
        report("recorder", "first_next", next, &all);
        auto *model = qobject_cast<RecorderFilteredChartModel *>(g_framework->chartModel);
        if (!model || model->sectionStartRow != AbstractChartModel::SectionRows) {
            std::fprintf(stderr, "the recorder's second section did not load\n");
            return 1;
        }
        // The section's rows as stored in time order, every chosen column.
        QStringList columns{QStringLiteral("date"), QStringLiteral("time")};
        const QMap<int, QString> names = model->getFullParamNames();
        for (int id : model->paramNamesMap.keys())
            columns << recorderwide::column(model->tableName(), names.value(id));
        const double floorMs = plainRead(g_framework->dataDatabase.database(),
                                         QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                             + QStringLiteral(" FROM DataMoxB ORDER BY rowid LIMIT %1 OFFSET %1")
                                                   .arg(AbstractChartModel::SectionRows));
        print("recorder_first_next_plain_read_ms", floorMs);
        print("recorder_first_next_ratio", next.ms / floorMs);
        all.worstRatio = std::max(all.worstRatio, next.ms / floorMs);
        g_framework->closeOpenedFile();
        settle();
    }

    // ---- opened recorder files
    for (const recchart::Kind kind : {recchart::Kind::MoxBArchive, recchart::Kind::MoxBCsv}) {
        const char *prefix = kind == recchart::Kind::MoxBCsv ? "moxb_csv" : "moxb_archive";
        QElapsedTimer setup;
        setup.start();
        if (!recchart::openSession(kind, kRows, kColumns)) {
            std::fprintf(stderr, "the %s session cannot be opened\n", recchart::kindName(kind));
            return 1;
        }
        print(QStringLiteral("%1_setup_ms").arg(QLatin1String(prefix)), setup.elapsed());
        report(prefix, "first_build", through(showChart, nullptr, kIdleMs), &all);
        const Run next = through(clickNext, nullptr, kIdleMs);
        report(prefix, "first_next", next, &all);
        const AbstractChartModel *model = g_framework->chartModel;
        if (!model || model->sectionStartRow != AbstractChartModel::SectionRows) {
            std::fprintf(stderr, "the %s second section did not load\n", recchart::kindName(kind));
            return 1;
        }
        QStringList columns{QStringLiteral("date"), QStringLiteral("time")};
        for (const QString &name : model->paramNamesList)
            columns << recorderwide::column(recchart::tableOf(kind), name);
        const double floorMs = plainRead(
            g_framework->dataDatabase.database(), QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                            + recchart::tableOf(kind) + QStringLiteral(" ORDER BY id LIMIT %1 OFFSET %1")
                                                                            .arg(AbstractChartModel::SectionRows));
        print(QStringLiteral("%1_first_next_plain_read_ms").arg(QLatin1String(prefix)), floorMs);
        print(QStringLiteral("%1_first_next_ratio").arg(QLatin1String(prefix)), next.ms / floorMs);
        all.worstRatio = std::max(all.worstRatio, next.ms / floorMs);
    }

    print("largest_first_next_ratio", all.worstRatio);
    g_framework->closeOpenedFile();
    settle();
    print("largest_window_gap_ms", double(all.gap));
    return 0;
}
