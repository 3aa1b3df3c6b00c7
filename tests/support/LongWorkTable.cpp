// The table page's long work through the main window: Load all, on a
// filtered recorder session (DataMoxB, 60 parameters) and a filtered
// measurement session (Data, 16 parameters) of an application database; on
// the measurement session "Group by date" with every row loaded; and the
// recorder session's change of grouping, Load all in force or not.
#include "support/LongWorkOperations.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "support/BigSessions.h"
#include "support/SessionTestUtil.h"
#include "tables/MyAbstractSqlModel.h"
#include "tables/MyAbstractSqlModelMoxB.h"
#include "tables/ui/TableViewPage.h"

#include <QPushButton>
#include <QSqlQuery>

#include <memory>

namespace longwork {

namespace {

// This is the single text each operation lists and the first member of every moment row in
// op.rows.
const QString kLoading = QStringLiteral("Loading...");
// The checks look for this exact line among the console lines written after the click.
// QStringList::contains compares whole strings, so the window must write exactly this text for a
// cancel to count.
const QString kCancelled = QStringLiteral("Loading all rows was cancelled; the table shows what it showed before.");
// Both kinds of grouping operation look for this line to tell a cancelled grouping from a finished
// one.
const QString kGroupingCancelled =
    QStringLiteral("The change of grouping was cancelled; the table shows what it showed before.");
// Rows of a grouped table compared when not every row is loaded: the first
// screen and the rows that follow from where its read stopped.
constexpr int kComparedRows = 3000;

// Callers treat a null result as "no table page" and fail the setup or the check.
TableViewPage *shownPage()
{
    return cachedPage<TableViewPage>(MainWindow::TABLE_VIEW_PAGE);
}

// Reads the display text of every column in one row. Callers pass only rows below rowCount(),
// after checking that it is not zero.
QStringList rowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c)).toString();
    return out;
}

// The rows of the session: DataMoxB's rows or Data's values.
qint64 sessionRows(bigsession::Kind kind)
{
    // Counts rows directly in the database, so the check has a figure independent of the model.
    // When the query gives no row, the result is -1, which matches no model count and so fails the
    // check.
    QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
    q.exec(kind == bigsession::Kind::Recorder ? QStringLiteral("SELECT COUNT(*) FROM DataMoxB")
                                              : QStringLiteral("SELECT COUNT(*) FROM Data"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// What the table showed before the click.
struct Shown
{
    // The row count before the click, against which a cancelled run must match exactly.
    int rows = 0;
    QStringList first;
    QStringList last;
    // The number of console lines present before the click. The check reads only later lines, so a
    // cancel message left by an earlier operation is not counted.
    int seenLines = 0;
    QStringList columns;
    QString button;
    // This is set only by the recorder grouping operations, through groupedNow().
    bool grouped = false;
};

// The pages' sessions, the recorder's three times as long: its rows are read
// lean enough that Load all and the grouping after it end before a Cancel
// late in the read (700 ms) on the pages' recorder session.
QVector<PageSession> tableSessions(int scale)
{
    // Works on a copy of pageSessions. For example, a recorder session of 100000 rows becomes
    // 300000 rows, while measurement sessions keep their size.
    QVector<PageSession> sessions = pageSessions(scale);
    for (PageSession &session : sessions)
        if (session.kind == bigsession::Kind::Recorder)
            session.rows *= 3;
    return sessions;
}

QPushButton *groupButton()
{
    // Returns null when there is no page or no child with that object name. The grouping setup
    // fails in that case.
    TableViewPage *page = shownPage();
    return page ? page->findChild<QPushButton *>(QStringLiteral("groupButton")) : nullptr;
}

// "Group by date" with every row loaded: the grouped rows read behind the
// task window, or after a Cancel the flat rows as they were.
Operation groupOperation(const std::shared_ptr<bigsession::Sessions> &sessions, const PageSession &session)
{
    // Shared by the three lambdas, so the figures the setup records are the ones the check later
    // reads.
    const auto shown = std::make_shared<Shown>();
    Operation op{QStringLiteral("Group by date (%1)").arg(session.name),
                 {kLoading},
                 true,
                 [sessions, session, shown]() {
                     if (!sessions->open(session.kind, session.rows))
                         return false;
                     // Each operation reopens its session and reshows the page, so it starts from
                     // the session's first screen, not from what an earlier operation left.
                     g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
                     settle();
                     MyAbstractTableModel *model = g_framework->tableModel;
                     if (!shownPage() || !model || !groupButton())
                         return false;
                     shownPage()->findChild<QPushButton *>(QStringLiteral("loadAllData"))->click();
                     settle();
                     // The setup fails unless Load all ended with every row loaded and at least
                     // one row present, so the grouping always starts from a complete flat table.
                     if (model->canFetchMore(QModelIndex()) || model->rowCount() == 0)
                         return false;
                     shown->rows = model->rowCount();
                     shown->first = rowTexts(*model, 0);
                     shown->last = rowTexts(*model, shown->rows - 1);
                     shown->columns = model->getColumnNames();
                     shown->button = groupButton()->text();
                     // Captured last, after every settle(), so only lines written from the click
                     // onwards are examined.
                     shown->seenLines = windowConsoleLines().size();
                     return true;
                 },
                 []() {
                     // The click is the only action; everything else happens in the setup and
                     // check lambdas.
                     if (QPushButton *button = groupButton())
                         button->click();
                 },
                 [shown]() {
                     Outcome out;
                     MyAbstractTableModel *model = g_framework->tableModel;
                     // Keeps only the console lines written after the click.
                     const QStringList lines = windowConsoleLines().mid(shown->seenLines);
                     out.cancelled = lines.contains(kGroupingCancelled);
                     if (!model || !groupButton()) {
                         out.error = QStringLiteral("no table page");
                     } else if (out.cancelled) {
                         // The flat rows shown before, every one loaded.
                         if (model->rowCount() != shown->rows || model->canFetchMore(QModelIndex())
                             || model->getColumnNames() != shown->columns || groupButton()->text() != shown->button
                             || rowTexts(*model, 0) != shown->first
                             || rowTexts(*model, shown->rows - 1) != shown->last)
                             out.error = QStringLiteral("after the Cancel the table shows %1 rows, not the %2 it "
                                                        "showed, or its columns or button changed")
                                             .arg(model->rowCount())
                                             .arg(shown->rows);
                     } else if (groupButton()->text() == shown->button) {
                         // The run was not cancelled, yet the button text is unchanged, so the
                         // grouping is treated as never applied.
                         out.error = QStringLiteral("grouped, but the button still says %1").arg(shown->button);
                     } else {
                         // The grouped rows a model grouped and loaded here shows.
                         std::unique_ptr<MyAbstractTableModel> grouped(model->clone());
                         // A clone grouped and fully loaded here serves as the reference. The
                         // table must match its row count, its columns and each row, and must have
                         // nothing left to fetch.
                         grouped->setGroupByDate(true);
                         grouped->setLoadAllData(true);
                         if (model->rowCount() != grouped->rowCount() || model->canFetchMore(QModelIndex())
                             || model->getColumnNames() != grouped->getColumnNames()) {
                             out.error = QStringLiteral("the grouped table shows %1 rows, a grouped load %2")
                                             .arg(model->rowCount())
                                             .arg(grouped->rowCount());
                         } else {
                             // The out.error test ends the loop at the first differing row, so
                             // only that row is reported.
                             for (int r = 0; r < model->rowCount() && out.error.isEmpty(); ++r)
                                 if (rowTexts(*model, r) != rowTexts(*grouped, r))
                                     out.error = QStringLiteral("grouped row %1 differs from a grouped load").arg(r);
                         }
                     }
                     return out;
                 }};
    // Moment rows pair a moment with a flag, just as in the Load all operations.
    op.rows = {{{kLoading, 0, 0, Moment::MainWindow}, false},
               {{kLoading, 0, 0, Moment::Cancel}, true},
               {{kLoading, 0, 250, Moment::Cancel}, false}};
    return op;
}

bool groupedNow(const MyAbstractTableModel *model)
{
    // A model that is not an MyAbstractSqlModelMoxB reads as ungrouped, so a measurement table
    // always gives false.
    const auto *wide = dynamic_cast<const MyAbstractSqlModelMoxB *>(model);
    return wide && wide->isGroupedByDate();
}

void fetchUpTo(MyAbstractTableModel &model, int rows)
{
    // Each fetchMore may add more than one row, so the count can end above rows. It ends below
    // rows when the model has nothing left to fetch.
    while (model.rowCount() < rows && model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
}

} // namespace

void addTableOperations(QVector<Operation> &list, const QString &folder, int scale)
{
    // One Sessions object serves every operation in the list, and each setup opens the session it
    // needs from it.
    const auto sessions = std::make_shared<bigsession::Sessions>(folder);
    for (const PageSession &session : tableSessions(scale)) {
        // Each operation gets its own Shown, so one operation's figures never reach another's
        // check.
        const auto shown = std::make_shared<Shown>();
        Operation op{QStringLiteral("Load all (%1)").arg(session.name),
                     {kLoading},
                     true,
                     [sessions, session, shown]() {
                         if (!sessions->open(session.kind, session.rows))
                             return false;
                         g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
                         settle();
                         const MyAbstractTableModel *model = g_framework->tableModel;
                         if (!shownPage() || !model || model->rowCount() == 0)
                             return false;
                         shown->rows = model->rowCount();
                         shown->first = rowTexts(*model, 0);
                         shown->last = rowTexts(*model, shown->rows - 1);
                         shown->seenLines = windowConsoleLines().size();
                         // The setup succeeds only when rows remain unfetched; otherwise Load all
                         // would have nothing to read, and a cancel could not be told from a
                         // finished load.
                         return model->canFetchMore(QModelIndex());
                     },
                     []() {
                         if (TableViewPage *page = shownPage())
                             page->findChild<QPushButton *>(QStringLiteral("loadAllData"))->click();
                     },
                     [session, shown]() {
                         Outcome out;
                         MyAbstractTableModel *model = g_framework->tableModel;
                         const QStringList lines = windowConsoleLines().mid(shown->seenLines);
                         // Whether this text appears decides which branch judges the table.
                         out.cancelled = lines.contains(kCancelled);
                         if (!model || !shownPage()) {
                             out.error = QStringLiteral("no table page");
                         } else if (out.cancelled) {
                             // The rows shown before, load-all off.
                             if (model->rowCount() != shown->rows || !model->canFetchMore(QModelIndex())
                                 || rowTexts(*model, 0) != shown->first
                                 || rowTexts(*model, shown->rows - 1) != shown->last)
                                 out.error = QStringLiteral("after the Cancel the table shows %1 rows, not the %2 it showed")
                                                 .arg(model->rowCount())
                                                 .arg(shown->rows);
                         } else {
                             // Every row of the session (up to the table's cap), as the load
                             // on the window's thread shows them.
                             std::unique_ptr<MyAbstractTableModel> before(model->clone());
                             // The clone with load-all set is the reference the loaded table must
                             // match row for row.
                             before->setLoadAllData(true);
                             const qint64 rows = sessionRows(session.kind);
                             // At the cap, the session must hold more rows than were loaded; below
                             // the cap, it must hold exactly as many. For example, with a cap C
                             // and a session of 2C rows, the reference shows C rows, which is
                             // capped, and 2C > C passes.
                             const bool capped = before->rowCount() >= MyAbstractSqlModel::MaxFetchedRows;
                             if (model->rowCount() != before->rowCount() || model->canFetchMore(QModelIndex())
                                 || (capped ? rows <= before->rowCount() : rows != before->rowCount())) {
                                 out.error = QStringLiteral("the table shows %1 rows of the session's %2, %3 before")
                                                 .arg(model->rowCount())
                                                 .arg(rows)
                                                 .arg(before->rowCount());
                             } else {
                                 // Compares every loaded row, stopping at the first that differs.
                                 for (int r = 0; r < model->rowCount() && out.error.isEmpty(); ++r)
                                     if (rowTexts(*model, r) != rowTexts(*before, r))
                                         out.error = QStringLiteral("row %1 differs from the load before").arg(r);
                             }
                         }
                         return out;
                     }};
        // A click on the main window, and Cancels early and later in the read.
        op.rows = {{{kLoading, 0, 0, Moment::MainWindow}, false},
                   {{kLoading, 0, 0, Moment::Cancel}, true},
                   {{kLoading, 0, 250, Moment::Cancel}, true},
                   {{kLoading, 0, 700, Moment::Cancel}, false}};
        // For each session, Load all is added first; the measurement session's grouping follows
        // it. The recorder's grouping operations are appended after the whole loop.
        list.append(op);
        // The recorder's grouping follows, Load all in force or not.
        if (session.kind == bigsession::Kind::Measurement)
            list.append(groupOperation(sessions, session));
    }

    // The recorder session's Group by date, on the table as the page shows it
    // and after Load all.
    for (const PageSession &session : tableSessions(scale)) {
        if (session.kind != bigsession::Kind::Recorder)
            continue;
        // Adds two operations per recorder session: first the table as it is first shown, then the
        // table after Load all.
        for (bool loadAll : {false, true}) {
            const auto shown = std::make_shared<Shown>();
            // For example, the names are "Group (name)" and "Group after Load all (name)".
            Operation op{QStringLiteral("Group%1 (%2)")
                             .arg(loadAll ? QStringLiteral(" after Load all") : QString(), session.name),
                         {kLoading},
                         true,
                         [sessions, session, shown, loadAll]() {
                             if (!sessions->open(session.kind, session.rows))
                                 return false;
                             g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
                             settle();
                             TableViewPage *page = shownPage();
                             MyAbstractTableModel *model = g_framework->tableModel;
                             if (!page || !model || model->rowCount() == 0)
                                 return false;
                             // With loadAll set, the setup fails unless Load all ends with nothing
                             // left to fetch.
                             if (loadAll) {
                                 page->findChild<QPushButton *>(QStringLiteral("loadAllData"))->click();
                                 settle();
                                 if (model->canFetchMore(QModelIndex()))
                                     return false;
                             }
                             shown->rows = model->rowCount();
                             shown->first = rowTexts(*model, 0);
                             shown->last = rowTexts(*model, shown->rows - 1);
                             // Records the grouping before the click, since the click toggles it
                             // and the check compares against this value.
                             shown->grouped = groupedNow(model);
                             shown->seenLines = windowConsoleLines().size();
                             return true;
                         },
                         []() {
                             if (TableViewPage *page = shownPage())
                                 page->findChild<QPushButton *>(QStringLiteral("groupButton"))->click();
                         },
                         [shown, loadAll]() {
                             Outcome out;
                             MyAbstractTableModel *model = g_framework->tableModel;
                             const QStringList lines = windowConsoleLines().mid(shown->seenLines);
                             // Grouping operations look for their own cancel line, not the Load
                             // all one.
                             out.cancelled = lines.contains(kGroupingCancelled);
                             if (!model || !shownPage()) {
                                 out.error = QStringLiteral("no table page");
                             } else if (out.cancelled) {
                                 // The table as it was, its grouping too.
                                 if (groupedNow(model) != shown->grouped || model->rowCount() != shown->rows
                                     || rowTexts(*model, 0) != shown->first
                                     || rowTexts(*model, shown->rows - 1) != shown->last)
                                     out.error = QStringLiteral("after the Cancel the table is not as it was");
                             } else if (groupedNow(model) == shown->grouped) {
                                 // Not cancelled, yet the grouping flag is the same as before, so
                                 // the click had no effect.
                                 out.error = QStringLiteral("the table's grouping did not change");
                             } else {
                                 // The rows a model grouped on the window's thread shows.
                                 std::unique_ptr<MyAbstractTableModel> before(model->clone());
                                 // The reference takes whatever grouping the table has now, so the
                                 // check holds in either direction of the toggle.
                                 before->setGroupByDate(groupedNow(model));
                                 if (loadAll)
                                     before->setLoadAllData(true);
                                 // With loadAll, all of the reference's rows are compared;
                                 // otherwise only the first 3000.
                                 const int rows = loadAll ? before->rowCount() : kComparedRows;
                                 // Both models are fetched to the same count, so their first rows
                                 // can be compared; this also fetches more rows into the shown
                                 // table itself.
                                 fetchUpTo(*model, rows);
                                 fetchUpTo(*before, rows);
                                 if (loadAll && (model->rowCount() != before->rowCount()
                                                 || model->canFetchMore(QModelIndex())))
                                     out.error = QStringLiteral("the table shows %1 rows, not %2")
                                                     .arg(model->rowCount())
                                                     .arg(before->rowCount());
                                 // When the reference has fewer rows than the bound, only those
                                 // rows are compared. A row-count error set just above skips the
                                 // loop entirely.
                                 for (int r = 0; r < qMin(rows, before->rowCount()) && out.error.isEmpty(); ++r)
                                     if (rowTexts(*model, r) != rowTexts(*before, r))
                                         out.error = QStringLiteral("row %1 differs from a grouped model's").arg(r);
                             }
                             return out;
                         }};
            // A click on the main window, and Cancels early and later in the
            // read. The first screen alone is read before a later moment
            // comes, and may be before the Cancel at once.
            op.rows = {{{kLoading, 0, 0, Moment::MainWindow}, false}, {{kLoading, 0, 0, Moment::Cancel}, loadAll}};
            // Only the Load all variant adds Cancels at 250 ms and 700 ms.
            if (loadAll)
                op.rows += {{{kLoading, 0, 250, Moment::Cancel}, true}, {{kLoading, 0, 700, Moment::Cancel}, false}};
            list.append(op);
        }
    }
}

} // namespace longwork
