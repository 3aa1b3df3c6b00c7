// A recorder session's change of grouping through the real window: a
// filtered session of an application database (DataMoxB, 60 channels of one
// instrument, QUORLOG_BENCH_ROWS rows, default 300,000). "Group by date" and
// "Disable grouping" clicked on the table as the page first shows it, then
// both again after "Load all data": each click's time (the read on the pool
// behind the task window and the rows taken in one reset) and the largest
// time the window's thread stood still from the click until it was idle
// again. Goal: 200 ms for the gap.
//
// What the table holds (the holder's own count of its rows' bytes) after
// Load all and after the grouping that follows it: the grouped rows hold no
// more than the flat ones (goal: a ratio of at most 1.1), the flat rows
// gone.
//
// The floor: the same grouped rows (every column, newest first, a time's
// records by id) read once through the sqlite3 API on one connection, each
// cell's text taken. The last line is the grouping after Load all against it.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/SqliteStatement.h"
#include "support/BigSessions.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/PackedRows.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

using windowbench::print;
using windowbench::Run;
using windowbench::through;

namespace {

constexpr int kDefaultRows = 300000;

QPushButton *pageButton(const char *name)
{
    auto *page =
        qobject_cast<TableViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
    return page ? page->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// One click of a page button through the window; its time and gap printed.
Run click(const char *button, const QString &name, qint64 *worstGap)
{
    QPushButton *b = pageButton(button);
    if (!b) {
        std::fprintf(stderr, "no %s button\n", button);
        return Run();
    }
    const Run run = through([b]() { b->click(); }, nullptr, 300);
    *worstGap = std::max(*worstGap, run.gap);
    print(name + QStringLiteral("_ms"), run.ms);
    print(name + QStringLiteral("_rows"), g_framework->tableModel ? g_framework->tableModel->rowCount() : -1);
    print(name + QStringLiteral("_largest_window_gap_ms"), double(run.gap));
    return run;
}

// The grouped rows read plainly: every cell's text, on this thread's
// connection to the session's database.
double plainGroupedRead(qint64 *rows)
{
    QElapsedTimer t;
    t.start();
    SqliteStatement s;
    if (!s.prepare(Connections::database(QStringLiteral("Data_con")),
                   QStringLiteral("SELECT * FROM DataMoxB ORDER BY date DESC, time DESC, id ASC"))) {
        std::fprintf(stderr, "the plain read is refused: %s\n", qPrintable(s.errorText()));
        return -1;
    }
    qint64 chars = 0;
    *rows = 0;
    while (s.step() == SqliteStatement::Row) {
        for (int c = 0; c < s.columnCount(); ++c)
            chars += s.text16(c).size();
        ++*rows;
    }
    if (chars < 0)
        std::printf("?\n");
    return t.nsecsElapsed() / 1e6;
}

// The bytes of the rows held in the process once those given up are freed.
double heldMb()
{
    endPoolThreads();
    PackedRows::freeingPool()->waitForDone();
    const PackedRows::Footprint held = PackedRows::heldInProcess();
    return (held.cellBytes + held.textBytes) / 1048576.0;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv);
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("QUORLOG_BENCH_ROWS", &ok);
    const int recorderRows = ok && rows > 0 ? rows : kDefaultRows;
    print("records", recorderRows);
    print("channels", bigsession::parameterCount(bigsession::Kind::Recorder));

    bigsession::Sessions sessions(dir.path());
    QElapsedTimer setup;
    setup.start();
    if (!sessions.open(bigsession::Kind::Recorder, recorderRows)) {
        std::fprintf(stderr, "the session cannot be made\n");
        return 1;
    }
    print("setup_ms", setup.elapsed());
    g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
    windowbench::idle(300);

    qint64 gap = 0;
    click("groupButton", QStringLiteral("group"), &gap);
    click("groupButton", QStringLiteral("ungroup"), &gap);
    click("loadAllData", QStringLiteral("load_all"), &gap);
    const double flatMb = heldMb();
    print("load_all_held_mb", flatMb);
    Run grouped = click("groupButton", QStringLiteral("group_after_load_all"), &gap);
    const double groupedMb = heldMb();
    print("group_after_load_all_held_mb", groupedMb);
    print("group_after_load_all_held_ratio_to_flat", flatMb > 0 ? groupedMb / flatMb : -1);
    click("groupButton", QStringLiteral("ungroup_after_load_all"), &gap);
    // Once more, the file's pages read once already, as the floor finds them.
    grouped = click("groupButton", QStringLiteral("group_after_load_all_again"), &gap);
    click("groupButton", QStringLiteral("ungroup_after_load_all_again"), &gap);
    print("largest_window_gap_ms", double(gap));

    qint64 read = 0;
    const double floor = plainGroupedRead(&read);
    print("plain_grouped_read_ms", floor);
    print("plain_grouped_read_rows", double(read));

    g_framework->closeOpenedFile();
    settle();
    std::printf("ratio: %.3f\n", floor > 0 ? grouped.ms / floor : -1.0);
    return 0;
}
