// The table page on big sessions through the real window.
//
// First build (Table clicked on a session that has not shown it): a filtered
// recorder session of an application database (DataMoxB, 60 parameters), an
// opened MoxB CSV file and a MoxB data archive; the median time of the
// click and of the window's next turn (the page painted), and the largest
// time the window's thread stood still. Goal: 200 ms.
//
// Load all: on a filtered recorder session (100,000 rows x 60 values, 6 M)
// and a filtered meter session (125,000 lines x 16 values, 2 M; the flat
// table stops at 1.3 M rows): its time, the largest window gap from the
// click until the window is idle again, the scroll of the loaded table, and
// how long a Cancel clicked at moments of the load takes to end it. The floor
// is the same load as it ran before, on the window's thread
// (setLoadAllData on a copy of the session's model).
//
// Group after load all: on the recorder session with every row loaded, "Group
// by date" and then "Disable grouping" clicked; each click's time until its
// table holds every row again (read on the pool behind the task window)
// and the largest window gap meanwhile. Goal: 200 ms.
//
// The last line is the first build's ratio to 200 ms (the worst of the
// recorder kinds).
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "support/BigSessions.h"
#include "support/LongWorkProbe.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using windowbench::median;
using windowbench::print;
using windowbench::Run;
using windowbench::through;

namespace {

constexpr int kRecorderRows = 100000;
constexpr int kMeterLines = 125000;
constexpr int kFileRows = 20000;
constexpr int kBuilds = 3;
constexpr double kGoalMs = 200;
const QString kLoading = QStringLiteral("Loading...");

TableViewPage *page()
{
    return qobject_cast<TableViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
}

QPushButton *loadButton()
{
    TableViewPage *p = page();
    return p ? p->findChild<QPushButton *>(QStringLiteral("loadAllData")) : nullptr;
}

// The first build's time (median) and the largest time the window stood
// still from the click until it was idle again (the page painted), on a
// session opened anew by open() before each build.
double firstBuild(const QString &name, const std::function<bool()> &open)
{
    std::vector<double> times;
    qint64 gap = 0;
    for (int i = 0; i < kBuilds; ++i) {
        if (!open()) {
            std::fprintf(stderr, "%s: the session cannot be opened\n", qPrintable(name));
            return -1;
        }
        const Run run = through([]() { g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE); }, nullptr, 300);
        if (!page()) {
            std::fprintf(stderr, "%s: no table page\n", qPrintable(name));
            return -1;
        }
        times.push_back(run.ms);
        gap = std::max(gap, run.gap);
    }
    const double build = median(times);
    print(name + QStringLiteral("_first_build_ms"), build);
    print(name + QStringLiteral("_first_build_largest_window_gap_ms"), double(gap));
    return build;
}

// Load all on the session open, with Cancels first (each leaves the table
// as it was), then whole.
void loadAll(const QString &name, qint64 *worstGap, qint64 *worstLatency)
{
    g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
    windowbench::idle(100);
    MyAbstractTableModel *model = g_framework->tableModel;
    QPushButton *button = loadButton();
    if (!model || !button) {
        std::fprintf(stderr, "%s: no table page\n", qPrintable(name));
        return;
    }
    const auto click = [button]() { button->click(); };
    qint64 latency = 0;
    for (int afterMs : {0, 500}) {
        const longwork::Moment moment{kLoading, 0, afterMs, longwork::Moment::Cancel};
        const Run run = through(click, &moment, 300);
        latency = std::max(latency, run.latency);
        *worstGap = std::max(*worstGap, run.gap);
    }
    const Run whole = through(click, nullptr, 300);
    *worstGap = std::max(*worstGap, whole.gap);
    *worstLatency = std::max(*worstLatency, latency);
    print(name + QStringLiteral("_load_all_ms"), whole.ms);
    print(name + QStringLiteral("_load_all_rows"), model->rowCount());
    print(name + QStringLiteral("_load_all_largest_window_gap_ms"), double(whole.gap));
    print(name + QStringLiteral("_load_all_cancel_latency_ms"), double(latency));

    // The loaded table scrolled through, its header following the contents.
    QTableView *view = page()->findChild<QTableView *>(QStringLiteral("tableView"));
    qint64 scrolled = 0;
    for (int step = 1; step <= 10; ++step) {
        QElapsedTimer t;
        t.start();
        view->scrollTo(model->index(model->rowCount() * step / 10 - 1, 0));
        QCoreApplication::processEvents();
        scrolled = std::max(scrolled, t.elapsed());
    }
    print(name + QStringLiteral("_loaded_scroll_step_largest_ms"), double(scrolled));

    // The floor: the load as it ran before, on the window's thread.
    std::unique_ptr<MyAbstractTableModel> copy(model->clone());
    QElapsedTimer t;
    t.start();
    copy->setLoadAllData(true);
    const double before = t.nsecsElapsed() / 1e6;
    print(name + QStringLiteral("_load_all_before_ms"), before);
    print(name + QStringLiteral("_load_all_before_rows"), copy->rowCount());
    print(name + QStringLiteral("_load_all_time_ratio"), whole.ms / before);
}

// "Group by date" and back on the session's table with load all in force:
// each click until every row is there again, through the window.
void groupAfterLoadAll(const QString &name, qint64 *worstGap)
{
    MyAbstractTableModel *model = g_framework->tableModel;
    QPushButton *button = page() ? page()->findChild<QPushButton *>(QStringLiteral("groupButton")) : nullptr;
    if (!model || !button) {
        std::fprintf(stderr, "%s: no table page\n", qPrintable(name));
        return;
    }
    for (const char *step : {"group", "ungroup"}) {
        // The click returns once the rows are taken; rows a model leaves for
        // later come under a busy cursor.
        const auto click = windowbench::clickUntilReset(button, model, 5);
        const Run run = through(click, nullptr, 300);
        *worstGap = std::max(*worstGap, run.gap);
        const QString prefix = name + QStringLiteral("_") + QLatin1String(step) + QStringLiteral("_after_load_all");
        print(prefix + QStringLiteral("_ms"), run.ms);
        print(prefix + QStringLiteral("_rows"), model->rowCount());
        print(prefix + QStringLiteral("_largest_window_gap_ms"), double(run.gap));
    }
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
    using bigsession::Kind;

    QElapsedTimer setup;
    setup.start();
    if (!sessions.open(Kind::Recorder, kRecorderRows) || !sessions.open(Kind::Measurement, kMeterLines)) {
        std::fprintf(stderr, "the sessions cannot be made\n");
        return 1;
    }
    print("setup_ms", setup.elapsed());

    // ---- first builds
    double worstBuild = 0;
    worstBuild = std::max(worstBuild, firstBuild(QStringLiteral("recorder"), [&sessions]() {
        return sessions.open(Kind::Recorder, kRecorderRows);
    }));
    worstBuild = std::max(worstBuild, firstBuild(QStringLiteral("moxb_csv"), []() {
        return recchart::openSession(recchart::Kind::MoxBCsv, kFileRows, 60);
    }));
    worstBuild = std::max(worstBuild, firstBuild(QStringLiteral("moxb_archive"), []() {
        return recchart::openSession(recchart::Kind::MoxBArchive, kFileRows, 60);
    }));
    firstBuild(QStringLiteral("meter"), [&sessions]() { return sessions.open(Kind::Measurement, kMeterLines); });

    // ---- load all
    qint64 gap = 0;
    qint64 latency = 0;
    qint64 groupGap = 0;
    if (sessions.open(Kind::Recorder, kRecorderRows)) {
        loadAll(QStringLiteral("recorder"), &gap, &latency);
        groupAfterLoadAll(QStringLiteral("recorder"), &groupGap);
    }
    if (sessions.open(Kind::Measurement, kMeterLines))
        loadAll(QStringLiteral("meter"), &gap, &latency);
    print("load_all_largest_window_gap_ms", double(gap));
    print("load_all_cancel_latency_ms", double(latency));
    print("group_after_load_all_largest_window_gap_ms", double(groupGap));
    print("load_all_gap_ratio_to_goal", gap / kGoalMs);
    print("group_after_load_all_gap_ratio_to_goal", groupGap / kGoalMs);

    g_framework->closeOpenedFile();
    settle();
    print("first_build_worst_ms", worstBuild);
    std::printf("ratio: %.3f\n", worstBuild / kGoalMs);
    return 0;
}
