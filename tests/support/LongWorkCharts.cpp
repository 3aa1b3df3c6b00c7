// The chart page's long work through the main window: its first build (the
// row counts and the first section) and its next section, each on a filtered
// recorder session (DataMoxB, 60 parameters) and a filtered measurement
// session (Data, 16 parameters) of an application database.
#include "support/LongWorkOperations.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartLegendElement.h"
#include "charts/ui/ChartViewPage.h"
#include "charts/ui/QChartViewer.h"
#include "common/Connections.h"
#include "support/BigSessions.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "ui_ChartViewPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressDialog>
#include <QSqlQuery>

#include <memory>

namespace longwork {

namespace {

// The page sessions hold two sections of the page, each load long enough to
// be clicked in at several moments.
constexpr uint kSection = AbstractChartModel::SectionRows;

// The program's console lines on a cancel; the checks compare whole lines with these, so the
// wording must match exactly.
const QString kPageCancelled = QStringLiteral("Loading of the chart was cancelled.");
const QString kSectionCancelled = QStringLiteral("Loading of the chart section was cancelled; the section shown stays.");

ChartViewPage *shownPage()
{
    return cachedPage<ChartViewPage>(MainWindow::CHART_VIEW_PAGE);
}

// The distinct times of the session's rows (meter) or its rows (recorder):
// what the page pages through.
qint64 sessionRows(bigsession::Kind kind)
{
    // Counted through the program's own "Data_con" connection, so it reads the session the program
    // has open.
    QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
    q.exec(kind == bigsession::Kind::Recorder ? QStringLiteral("SELECT COUNT(*) FROM DataMoxB")
                                              : QStringLiteral("SELECT COUNT(DISTINCT dateTime) FROM Data"));
    // -1 when the query gives no row.
    return q.next() ? q.value(0).toLongLong() : -1;
}

// A section of the session as the page shows it: every series with the
// section's points, the bounds of the rows the section holds.
QString sectionError(const AbstractChartModel *model, uint start, qint64 rows, int parameters)
{
    if (!model)
        return QStringLiteral("no chart model");
    // The page's total must equal a fresh count from the database, or its section count and label
    // are off too.
    if (model->maxParamRowCnt != rows)
        return QStringLiteral("the page pages through %1 rows, the session has %2").arg(model->maxParamRowCnt).arg(rows);
    // The section must start at the expected row and hold one time series and one value series per
    // parameter.
    if (model->sectionStartRow != start || model->timeSeries.size() != parameters
        || model->valueSeries.size() != parameters)
        return QStringLiteral("section %1 of %2 series, not %3 of %4")
            .arg(model->sectionStartRow)
            .arg(model->timeSeries.size())
            .arg(start)
            .arg(parameters);
    // A full section, or the rest of the rows for the last one: with sections of 1000 rows and
    // 2500 rows, the section starting at 2000 holds 500 points.
    const int points = int(qMin<qint64>(kSection, rows - start));
    // A series may hold fewer points than the section has rows, but not more and not none, and its
    // time and value series must be the same length.
    for (int i = 0; i < parameters; ++i)
        if (model->timeSeries.at(i)->size() > points || model->valueSeries.at(i)->size() != model->timeSeries.at(i)->size()
            || model->timeSeries.at(i)->isEmpty())
            return QStringLiteral("series %1 holds %2 points, the section %3 rows")
                .arg(i)
                .arg(model->timeSeries.at(i)->size())
                .arg(points);
    return QString();
}

QString pageLabel(ChartViewPage *page)
{
    // The page's "n/m" section label; empty without a page.
    return page ? page->form()->sectionsLabel->text() : QString();
}

} // namespace

void addChartOperations(QVector<Operation> &list, const QString &folder, int scale)
{
    // One Sessions for every operation, held by shared_ptr so the lambdas keep it alive after this
    // function returns.
    const auto sessions = std::make_shared<bigsession::Sessions>(folder);
    // How many console lines have been read so far; newConsoleLines moves it on, so each call
    // returns only the lines written since the one before.
    const auto consoleSeen = std::make_shared<int>(0);
    const QString counting = QStringLiteral("Counting the values of each parameter");
    const QString loading = Operations::chartLoading();

    for (const PageSession &session : pageSessions(scale)) {
        // Opens the big session, then passes over the console lines so far, so the check sees only
        // what the operation wrote.
        const auto open = [sessions, consoleSeen, session]() {
            if (!sessions->open(session.kind, session.rows))
                return false;
            newConsoleLines(consoleSeen.get());
            return true;
        };
        const int parameters = bigsession::parameterCount(session.kind);

        // The first build: Chart clicked on a session that has not shown it.
        list.append({QStringLiteral("chart page (%1)").arg(session.name),
                     {counting, loading},
                     true,
                     open,
                     []() { g_framework->mainWindow->changePage(MainWindow::CHART_VIEW_PAGE); },
                     [consoleSeen, session, parameters]() {
                         // Cancelled when the console carries the page's cancel line; otherwise
                         // the first section must be fully shown.
                         Outcome out;
                         const QStringList lines = newConsoleLines(consoleSeen.get());
                         ChartViewPage *page = shownPage();
                         const AbstractChartModel *model = g_framework->chartModel;
                         out.cancelled = lines.contains(kPageCancelled);
                         if (!page || !model) {
                             out.error = QStringLiteral("no chart page");
                         } else if (out.cancelled) {
                             // Empty: no half-drawn chart, nothing counted.
                             if (page->loadedModel() || !page->legendElements().isEmpty() || page->chartViewer()->getChart()
                                 || !model->paramRowCntList.isEmpty() || !model->timeSeries.isEmpty()) {
                                 // Returns before the second Chart click, which would hide the
                                 // error.
                                 out.error = QStringLiteral("the cancelled page shows a chart or keeps counts");
                                 return out;
                             }
                             // Chart again: the page is built anew and shows the chart.
                             g_framework->mainWindow->changePage(MainWindow::CHART_VIEW_PAGE);
                             settle();
                             ChartViewPage *again = shownPage();
                             // The rebuilt page must show the framework's model with one legend
                             // entry per parameter.
                             if (!again || again->loadedModel() != model
                                 || again->legendElements().size() != parameters || !again->chartViewer()->getChart())
                                 out.error = QStringLiteral("Chart after a cancelled load shows no chart");
                             // Reads past the second build's console lines so the next operation's
                             // check does not see them.
                             newConsoleLines(consoleSeen.get());
                         } else if (page->loadedModel() != model || page->legendElements().size() != parameters
                                    || !page->chartViewer()->getChart()) {
                             out.error = QStringLiteral("the page shows no chart; the console: ") + lines.join(QStringLiteral(" | "));
                         } else {
                             out.error = sectionError(model, 0, sessionRows(session.kind), parameters);
                             // Rounded up: 2500 rows in sections of 1000 give (2500 + 999) / 1000
                             // = 3, so the label must read "1/3".
                             const int sections = int((model->maxParamRowCnt + kSection - 1) / kSection);
                             if (out.error.isEmpty() && pageLabel(page) != QStringLiteral("1/%1").arg(sections))
                                 out.error = QStringLiteral("the page says %1").arg(pageLabel(page));
                         }
                         return out;
                     }});

        // The next section, as the page's Next button loads it.
        list.append({QStringLiteral("chart section (%1)").arg(session.name),
                     {loading},
                     true,
                     [open]() {
                         // Ready only when the page shows its first section, so Next has to load
                         // the one starting at row kSection.
                         if (!open())
                             return false;
                         ChartViewPage *page = recchart::chartPage();
                         settle();
                         return page && page->loadedModel() && page->loadedModel()->sectionStartRow == 0;
                     },
                     []() {
                         // Without a shown page nothing is clicked, and the check then reports
                         // that no section is shown.
                         if (ChartViewPage *page = shownPage())
                             recchart::nextButton(page)->click();
                     },
                     [consoleSeen, session, parameters]() {
                         Outcome out;
                         const QStringList lines = newConsoleLines(consoleSeen.get());
                         ChartViewPage *page = shownPage();
                         const AbstractChartModel *model = g_framework->chartModel;
                         // A cancelled Next writes the section's own cancel line, not the page's.
                         out.cancelled = lines.contains(kSectionCancelled);
                         if (!page || page->loadedModel() != model) {
                             out.error = QStringLiteral("the page shows no section");
                             return out;
                         }
                         // The expected section count comes from the database, not from the page
                         // under test.
                         const qint64 rows = sessionRows(session.kind);
                         const int sections = int((rows + kSection - 1) / kSection);
                         // Cancelled, the first section stays with its number and buttons.
                         const uint start = out.cancelled ? 0 : kSection;
                         out.error = sectionError(model, start, rows, parameters);
                         const QString label = QStringLiteral("%1/%2").arg(out.cancelled ? 1 : 2).arg(sections);
                         if (out.error.isEmpty() && (pageLabel(page) != label || page->getCurrentSection() != (out.cancelled ? 1 : 2)))
                             out.error = QStringLiteral("the page says %1, not %2").arg(pageLabel(page), label);
                         // Previous must be off on section 1 and on on section 2: equality with
                         // out.cancelled catches a wrong state in either case.
                         if (out.error.isEmpty()
                             && page->form()->previousButton->isEnabled() == out.cancelled)
                             out.error = QStringLiteral("Previous is %1 on section %2")
                                             .arg(page->form()->previousButton->isEnabled() ? "on" : "off")
                                             .arg(page->getCurrentSection());
                         return out;
                     }});
    }
}

} // namespace longwork
