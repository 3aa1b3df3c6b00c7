// The table page's fit of its columns to their contents, on a recorder's
// data archive of 400 channels (1,100 records; the page holds 1,021 at first)
// and on an analyser archive's narrow table (its first 256 rows), both opened
// through the main window: the view as the page has it, shown (a change of
// grouping, Adjust to contents) and a view of the same model not shown yet
// (the page being built). Each fit starts from the columns' default width
// with nothing measured before.
//
// For each: the fit's time from the call to its end (where it goes on over
// later turns of the event loop, to its columnsFitted(); a build without it
// fits in the call) and what the new widths leave for the next turn (the
// view laid out and painted), the longest single turn of the window's thread
// meanwhile (the call's own part included), and the rows the toolkit's
// fitting looks at. Then the page's first build on the recorder archive through the window
// (Table clicked), with the longest time the window stood still until it was
// idle (bench_table_page's goal for a first build: 200 ms).
//
// Builds without the sliced fit (before it) print the same lines; the line
// fit_sliced says which one ran.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "support/DbTestUtil.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using windowbench::median;
using windowbench::print;

namespace {

constexpr int kRecorderColumns = 400;
constexpr int kRecorderRows = 1100;
constexpr int kAnalyserTimes = 1000;
constexpr int kRuns = 7;

// The longest time between two turns of the window's thread.
class Turns
{
public:
    Turns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { note(); });
    }
    void start()
    {
        m_largest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Counts the time since the last turn too (a call that held the thread
    // to its end).
    double stopMs()
    {
        note();
        m_timer.stop();
        return m_largest / 1e6;
    }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_largest = std::max(m_largest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_largest = 0;
};

bool sliced(const QTableView *view)
{
    return view->metaObject()->indexOfSlot("fitColumnsToContents()") >= 0;
}

struct Fit
{
    double ms = 0;
    double longestTurnMs = 0;
};

// One fit of the view's columns as the page asks for it.
Fit fitOnce(QTableView *view, Turns &turns)
{
    // The default widths, and nothing the view measured before kept.
    QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, header->defaultSectionSize());
    emit view->model()->headerDataChanged(Qt::Horizontal, 0, header->count() - 1);
    windowbench::idle(50); // what that left (the headers painted again) done

    Fit fit;
    turns.start();
    QElapsedTimer t;
    t.start();
    if (sliced(view)) {
        QSignalSpy ended(view, SIGNAL(columnsFitted()));
        QMetaObject::invokeMethod(view, "fitColumnsToContents");
        if (ended.isEmpty() && !ended.wait(60000))
            std::fprintf(stderr, "the fit did not end\n");
    } else {
        view->resizeColumnsToContents();
    }
    // What the new widths left to do (the view laid out and painted).
    QCoreApplication::processEvents();
    fit.ms = t.nsecsElapsed() / 1e6;
    fit.longestTurnMs = turns.stopMs();
    return fit;
}

// The fits of a view: their median time and longest turn, as lines named
// after what is fitted.
void fits(const QString &name, QTableView *view)
{
    Turns turns;
    std::vector<double> times;
    std::vector<double> longest;
    for (int i = 0; i < kRuns; ++i) {
        const Fit fit = fitOnce(view, turns);
        times.push_back(fit.ms);
        longest.push_back(fit.longestTurnMs);
    }
    print(name + QStringLiteral("_ms"), median(times));
    print(name + QStringLiteral("_longest_turn_ms"), median(longest));
    print(name + QStringLiteral("_longest_turn_worst_ms"), *std::max_element(longest.begin(), longest.end()));
}

TableViewPage *page()
{
    return qobject_cast<TableViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
}

QTableView *pageView()
{
    TableViewPage *p = page();
    return p ? p->findChild<QTableView *>(QStringLiteral("tableView")) : nullptr;
}

// The session's table fitted in the page's view (shown) and in a view of its
// own not shown yet.
bool fitTable(const QString &name)
{
    g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
    windowbench::idle(300);
    QTableView *view = pageView();
    if (!view || !view->isVisible()) {
        std::fprintf(stderr, "%s: no table page in view\n", qPrintable(name));
        return false;
    }
    print(name + QStringLiteral("_columns"), view->model()->columnCount());
    print(name + QStringLiteral("_rows_looked_at"),
          std::min(view->model()->rowCount(), view->horizontalHeader()->resizeContentsPrecision()));
    fits(name + QStringLiteral("_fit_shown"), view);

    ContentsTableView hidden;
    hidden.resize(view->size());
    hidden.setModel(view->model());
    fits(name + QStringLiteral("_fit_not_shown"), &hidden);
    return true;
}

bool open(const QString &path, avaibleDevices_t device, int sourceType, ScriptedPrompts &prompts)
{
    if (g_framework->getSessionInfo().isOpen)
        g_framework->mainWindow->on_actionClosedata_triggered();
    settle();
    if (device == MoxB)
        prompts.messageAnswers << QMessageBox::No; // no settings file
    g_framework->openFile(path, device, sourceType, {});
    settle();
    return g_framework->getSessionInfo().isOpen && g_framework->tableModel;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv);
    g_framework->mainWindow->resize(1280, 800);
    g_framework->mainWindow->show();
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString recorder = dir.filePath(QStringLiteral("wide.MoxBArch.sqlite3"));
    const QString analyser = dir.filePath(QStringLiteral("narrow.ZelCArch"));
    {
        QString error;
        const QString name = QStringLiteral("bench_fit_analyser");
        QSqlDatabase db = testdb::open(name, analyser, testdb::Sync::Scratch);
        const bool written = ZelCFixture::writeLarge(db, kAnalyserTimes, &error);
        db = QSqlDatabase();
        Connections::remove(name);
        if (!written || !recchart::writeArchiveFile(recorder, kRecorderRows, kRecorderColumns)) {
            std::fprintf(stderr, "the files cannot be written: %s\n", qPrintable(error));
            return 1;
        }
    }

    if (!open(recorder, MoxB, MoxB_DATA_FILE_Sqlite3, prompts) || !fitTable(QStringLiteral("recorder400")))
        return 1;
    print("fit_sliced", sliced(pageView()) ? 1 : 0);
    if (!open(analyser, ZelC, ZelC_DATA_FILE, prompts) || !fitTable(QStringLiteral("narrow")))
        return 1;

    // The recorder archive's page built anew: Table clicked, until idle.
    std::vector<double> builds;
    qint64 gap = 0;
    for (int i = 0; i < 3; ++i) {
        if (!open(recorder, MoxB, MoxB_DATA_FILE_Sqlite3, prompts))
            return 1;
        const windowbench::Run run = windowbench::through(
            []() { g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE); }, nullptr, 500);
        builds.push_back(run.ms);
        gap = std::max(gap, run.gap);
    }
    print("recorder400_first_build_ms", median(builds));
    print("recorder400_first_build_largest_window_gap_ms", double(gap));

    g_framework->closeOpenedFile();
    settle();
    return 0;
}
