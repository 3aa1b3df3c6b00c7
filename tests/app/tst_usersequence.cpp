// A user's whole sequence through the real window over the work that runs on
// the pool behind a progress window with Cancel (the table's change of
// grouping while another connection adds records, its Load all, the chart
// page and its sections, the report's Generate and PDF export, the CSV
// export), on a filtered recorder session and a filtered measurement session
// of an application database and on the ZelB example file opened, one after
// the other, with the pool's threads ended between every two steps (as a
// pause of the user's ends them). Each operation is cancelled once and then
// run to its end; each session's pages are built anew. Faults that show only once a worker's thread
// has ended or a page is built anew (a model keeping a worker's connection, a
// window deleted twice, a connection closed while in use) fail a step here,
// not later in a user's hands.
//
// Every Cancel is a click posted as the window system posts a user's. It is
// made while the work surely runs: a worker's read of the session's file
// waits (testdb::FileHold) until the Cancel got the click, so no machine is
// too fast or too slow for it. The PDF export reads no file: its Cancel is
// clicked as its pages are laid out, long before the last one is written.
#include "support/BigSessions.h"
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/LongWorkOperations.h"
#include "support/LongWorkProbe.h"
#include "support/ModelValues.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartViewPage.h"
#include "charts/ui/QChartViewer.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/SqlUtil.h"
#include "export/CSVExportPage.h"
#include "reports/AbstractReportModel.h"
#include "reports/ReportViewPage.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/TableViewPage.h"
#include "ui_ChartViewPage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

using bigsession::Kind;
using longwork::Moment;

namespace {

// Two chart sections of each session (a section is 50,000 rows), the second
// one short.
constexpr int kRecorderRows = 60000;
constexpr int kMeterLines = 52000;
constexpr uint kSection = AbstractChartModel::SectionRows;
// Two files of each CSV export.
constexpr int kCsvPerFile = 40000;

const QString kLoadAllCancelled =
    QStringLiteral("Loading all rows was cancelled; the table shows what it showed before.");
const QString kChartCancelled = QStringLiteral("Loading of the chart was cancelled.");
const QString kSectionCancelled =
    QStringLiteral("Loading of the chart section was cancelled; the section shown stays.");
const QString kReportCancelled = QStringLiteral("Creating the report was cancelled; the report shown stays.");
const QString kPdfCancelled = QStringLiteral("Exporting to PDF was cancelled; no file was written.");
const QString kCsvCancelled = QStringLiteral("CSV export was cancelled; no file was written.");
const QString kLayingOut = QStringLiteral("Laying out the pages");

MainWindow *window()
{
    return g_framework->mainWindow.data();
}

template <class Page>
Page *page(MainWindow::EPageIndexes index)
{
    return qobject_cast<Page *>(window()->cachedPages().value(index));
}

template <class T>
T *child(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The main window's button of a page, clicked.
void openPage(const char *button)
{
    child<QToolButton>(window(), button)->click();
}

// A helper's failure ends the caller too.
#define STEP(call)                                                                                                 \
    do {                                                                                                           \
        call;                                                                                                      \
        if (QTest::currentTestFailed())                                                                            \
            return;                                                                                                \
    } while (false)

// Lines of Qt's SQL module and of a driver, from any thread: a connection
// removed or closed while something used it, a query on a closed one.
QMutex g_sqlMutex;
QStringList g_sqlLines;
QtMessageHandler g_chained = nullptr;

void noteSqlLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const QRegularExpression sql(
        QStringLiteral("QSql|is still in use|database not open|Driver not loaded|No query"));
    if (sql.match(text).hasMatch()) {
        QMutexLocker lock(&g_sqlMutex);
        g_sqlLines << text;
    }
    g_chained(type, context, text);
}

QStringList takeSqlLines()
{
    QMutexLocker lock(&g_sqlMutex);
    QStringList out;
    out.swap(g_sqlLines);
    return out;
}

QStringList rowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c)).toString();
    return out;
}

// A number the session's database gives, on this thread's connection.
qint64 count(const QString &statement)
{
    QSqlQuery q(g_framework->tableModel->rowExportConnection());
    return q.exec(statement) && q.next() ? q.value(0).toLongLong() : -1;
}

// The folder's entries, hidden ones included.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One session's figures and the choices its user makes.
struct Session
{
    QString name;
    Kind kind;
    int rows;      // of the application database's session
    bool example;  // the ZelB example file opened instead: a measurement
                   // session of a file, too short for some Cancels
    // The report: the parameters ticked, and its grouping (for the PDF a
    // few hundred rows, some dozens of pages).
    int ticked;
    const char *grouping;
    int minutes;
};

} // namespace

class TestUserSequence : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    bigsession::Sessions *sessions = nullptr;
    QSignalSpy *console = nullptr; // the lines sent to the console, with their icons
    int consoleSeen = 0;

    QStringList newConsoleLines()
    {
        const QStringList lines = windowConsoleLines();
        const QStringList added = lines.mid(consoleSeen);
        consoleSeen = lines.size();
        return added;
    }

    // The user pauses: the pool's threads end, as half a minute of idling
    // ends them, and the window's events are processed. Qt's SQL module
    // printed nothing meanwhile.
    void pause(const char *after)
    {
        endPoolThreads();
        const QStringList lines = takeSqlLines();
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(after, lines.join(" | "))));
        // Nor did the console tell of an error, nor a box show.
        QStringList errors;
        for (const QList<QVariant> &line : qAsConst(*console))
            if (line.at(1).toInt() >= 3)
                errors << line.at(0).toString();
        console->clear();
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(after, errors.join(" | "))));
        QVERIFY2(prompts->messageTexts().isEmpty(),
                 qPrintable(QStringLiteral("after %1: %2").arg(after, prompts->messageTexts().join(" | "))));
    }

    // The console's lines since the last look end with this one.
    void lastLineIs(const QString &expected)
    {
        const QStringList lines = newConsoleLines();
        QVERIFY2(!lines.isEmpty() && lines.last() == expected,
                 qPrintable(QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "))));
    }

    void lastLineStarts(const QString &expected)
    {
        const QStringList lines = newConsoleLines();
        QVERIFY2(!lines.isEmpty() && lines.last().startsWith(expected),
                 qPrintable(QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "))));
    }

    // start() begins the work and returns once it has ended. Its progress
    // window's Cancel gets a real click once a worker waits at a read of the
    // session's file, and the read goes on only after that: the work ran
    // all the time, and the window's thread took the user's click meanwhile.
    void cancelHeld(const std::function<void()> &start)
    {
        const QString file = Connections::pathOf(g_framework->tableModel->rowExportConnection());
        QVERIFY(!file.isEmpty());
        testdb::FileHold hold(file);
        hold.arm();
        longwork::Probe probe(window());
        probe.clickAt({QString(), 0, 0, Moment::Cancel});
        probe.clickWhen([&hold]() { return hold.held() > 0; });
        // The read goes on once the click has reached the Cancel.
        connect(&probe, &longwork::Probe::cancelPressed, &probe, [&hold]() { hold.release(); });
        probe.start();
        start();
        probe.stop();
        hold.release();
        settle();
        const QString seen = QStringLiteral("phases seen: ") + probe.phases().join(QStringLiteral(" / "));
        QVERIFY2(probe.clicked(), qPrintable(QStringLiteral("no worker waited with the window in view; ") + seen));
        QVERIFY2(probe.cancelPressedWhileRunning(), qPrintable(seen));
        QVERIFY2(probe.turnsWithoutWindow() == 0, qPrintable(probe.firstTurnWithoutWindow()));
        QVERIFY(!hold.overstayed());
    }

    // start() begins the work; it runs to its end, its window in view at
    // every turn of the window's thread.
    void runWatched(const std::function<void()> &start)
    {
        longwork::Probe probe(window());
        probe.start();
        start();
        probe.stop();
        settle();
        QVERIFY2(probe.turnsWithoutWindow() == 0, qPrintable(probe.firstTurnWithoutWindow()));
    }

    // Another connection to the session's file, as a second import while
    // the table is shown: runs the statements, then drops the connection.
    void addMeanwhile(const QStringList &statements)
    {
        const QString file = Connections::pathOf(g_framework->tableModel->rowExportConnection());
        QVERIFY(!file.isEmpty());
        {
            QSqlDatabase other = testdb::open(QStringLiteral("another_import"), file);
            QCOMPARE(testdb::exec(other, statements), QStringList());
        }
        Connections::remove(QStringLiteral("another_import"));
    }

    // Grouped and ungrouped through the page without Load all: the first
    // screen read on the worker, then records added at the first times
    // shown, then the view scrolled to the end. Every row stored when the
    // read began comes once; what was added at the times shown does not
    // (it comes with the next reload), a recorder's records added after the
    // last id shown do.
    void changeWhileImporting(const Session &s, QPushButton *group)
    {
        MyAbstractTableModel *model = g_framework->tableModel;
        const bool recorder = s.kind == Kind::Recorder;
        const QString table = recorder ? QStringLiteral("DataMoxB") : QStringLiteral("Data");
        for (bool grouping : {true, false}) {
            const qint64 lastId = count(QStringLiteral("SELECT MAX(id) FROM ") + table);
            const qint64 rows =
                grouping ? count(recorder ? QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT date, time "
                                                           "FROM DataMoxB)")
                                          : QStringLiteral("SELECT COUNT(DISTINCT dateTime) FROM Data"))
                         : count(recorder ? QStringLiteral("SELECT COUNT(*) FROM DataMoxB")
                                          : QStringLiteral("SELECT COUNT(*) FROM Data"));
            STEP(runWatched([group]() { group->click(); }));
            QVERIFY(model->canFetchMore(QModelIndex()));
            if (recorder) {
                // Copies of the first records shown: grouped the newest
                // times, by id the first ones (their copies come last).
                const QString first = grouping ? QStringLiteral("date DESC, time DESC, id") : QStringLiteral("id");
                QStringList columns;
                QSqlQuery q(model->rowExportConnection());
                QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(DataMoxB)")));
                while (q.next())
                    if (q.value(1).toString() != QLatin1String("id"))
                        columns << sql::quoteIdentifier(q.value(1).toString());
                STEP(addMeanwhile({QStringLiteral("INSERT INTO DataMoxB (%1) SELECT %1 FROM DataMoxB ORDER BY %2 LIMIT 10")
                                       .arg(columns.join(QStringLiteral(", ")), first)}));
            } else {
                // A second value of each parameter at the first time.
                STEP(addMeanwhile({QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) "
                                                  "SELECT idParameters, dateTime, 90000 + value, flag FROM Data "
                                                  "WHERE dateTime = (SELECT MIN(dateTime) FROM Data)")}));
            }
            while (model->canFetchMore(QModelIndex()))
                model->fetchMore(QModelIndex());
            QCOMPARE(qint64(model->rowCount()), rows + (recorder && !grouping ? 10 : 0));
            // No row twice: their values' digests, not their texts (making
            // every cell's text took much of the sequence's time).
            QSet<QByteArray> seen;
            for (int r = 0; r < model->rowCount(); ++r)
                seen.insert(modelvalues::rowDigest(*model, r));
            QCOMPARE(seen.size(), model->rowCount());
            STEP(addMeanwhile({QStringLiteral("DELETE FROM %1 WHERE id > %2").arg(table).arg(lastId)}));
            STEP(pause(grouping ? "grouped while importing" : "ungrouped while importing"));
        }
        // Back to the flat table's first screen, as the session began.
        STEP(runWatched([group]() { group->click(); }));
        STEP(runWatched([group]() { group->click(); }));
        QVERIFY(model->canFetchMore(QModelIndex()));
        STEP(pause("grouped and back"));
    }

    // The table page: grouped and back while records come; Load all
    // cancelled, then to its end; grouped by date.
    void tablePage(const Session &s)
    {
        openPage("tableViewButton");
        settle();
        auto *tablePage = page<TableViewPage>(MainWindow::TABLE_VIEW_PAGE);
        MyAbstractTableModel *model = g_framework->tableModel;
        QVERIFY(tablePage && model);
        auto *view = tablePage->findChild<QTableView *>();
        QVERIFY(view && view->model() == model);
        if (!s.example)
            STEP(changeWhileImporting(s, child<QPushButton>(tablePage, "groupButton")));
        const int shown = model->rowCount();
        const bool more = model->canFetchMore(QModelIndex());
        QVERIFY(shown > 0 && (more || s.example));
        const QStringList first = rowTexts(*model, 0);
        const QStringList last = rowTexts(*model, shown - 1);
        newConsoleLines();
        STEP(pause("the table page"));

        QPushButton *loadAll = child<QPushButton>(tablePage, "loadAllData");
        STEP(cancelHeld([loadAll]() { loadAll->click(); }));
        STEP(lastLineIs(kLoadAllCancelled));
        QCOMPARE(model->rowCount(), shown);
        QCOMPARE(model->canFetchMore(QModelIndex()), more);
        QCOMPARE(rowTexts(*model, 0), first);
        QCOMPARE(rowTexts(*model, shown - 1), last);
        QCOMPARE(view->model(), model);
        STEP(pause("Load all cancelled"));

        STEP(runWatched([loadAll]() { loadAll->click(); }));
        const qint64 rows = count(s.kind == Kind::Recorder ? QStringLiteral("SELECT COUNT(*) FROM DataMoxB")
                                                            : QStringLiteral("SELECT COUNT(*) FROM Data"));
        QCOMPARE(qint64(model->rowCount()), rows);
        QVERIFY(!model->canFetchMore(QModelIndex()));
        QCOMPARE(rowTexts(*model, 0), first);
        QVERIFY(!newConsoleLines().contains(kLoadAllCancelled));
        STEP(pause("Load all"));

        // Group by date, the table loaded whole: the user waits for the page
        // to settle (no progress window, no busy cursor). The window's thread
        // is not held for every row of the table: the grouped rows, a
        // recorder's and a measurement session's alike, are read on the pool
        // behind the task window and come whole in one reset.
        int rowsAtReset = -1;
        const QMetaObject::Connection reset = connect(model, &QAbstractItemModel::modelReset, this,
                                                      [&rowsAtReset, model]() { rowsAtReset = model->rowCount(); });
        child<QPushButton>(tablePage, "groupButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            rowsAtReset >= 0 && !longwork::progressWindow(window()) && !QApplication::overrideCursor(), 60000);
        disconnect(reset);
        settle();
        const qint64 grouped = count(s.kind == Kind::Recorder
                                         ? QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT date, time "
                                                          "FROM DataMoxB)")
                                         : QStringLiteral("SELECT COUNT(DISTINCT dateTime) FROM Data"));
        QCOMPARE(qint64(model->rowCount()), grouped);
        QCOMPARE(rowsAtReset, model->rowCount());
        // A row a time stamp, its date first.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"))
                     .match(model->index(0, s.kind == Kind::Recorder ? 1 : 0).data().toString())
                     .hasMatch(),
                 qPrintable(rowTexts(*model, 0).join(QLatin1Char('|'))));
        STEP(pause("Group by date"));
    }

    // The section from row start: a series of each parameter, each holding
    // at most the section's rows and none empty (the data has no gap).
    void sectionShown(const AbstractChartModel *model, uint start, qint64 rows, int parameters)
    {
        QCOMPARE(model->sectionStartRow, start);
        QCOMPARE(model->timeSeries.size(), parameters);
        QCOMPARE(model->valueSeries.size(), parameters);
        const int points = int(qMin<qint64>(kSection, rows - start));
        for (int i = 0; i < parameters; ++i) {
            QVERIFY(!model->timeSeries.at(i)->isEmpty());
            QVERIFY(model->timeSeries.at(i)->size() <= points);
            QCOMPARE(model->valueSeries.at(i)->size(), model->timeSeries.at(i)->size());
        }
    }

    // The chart page: its first load cancelled, the page again, the next
    // section cancelled, then every section to the last.
    void chartPage(const Session &s)
    {
        const int parameters = int(count(QStringLiteral("SELECT COUNT(*) FROM Parameters")));
        QVERIFY(parameters > 1);
        newConsoleLines();
        STEP(cancelHeld([]() { openPage("chartViewButton"); }));
        STEP(lastLineIs(kChartCancelled));
        QPointer<ChartViewPage> cancelled = page<ChartViewPage>(MainWindow::CHART_VIEW_PAGE);
        QVERIFY(cancelled);
        QVERIFY(cancelled->firstLoadCancelled());
        QVERIFY(!cancelled->loadedModel());
        QVERIFY(cancelled->legendElements().isEmpty());
        QVERIFY(!cancelled->chartViewer()->getChart());
        STEP(pause("the chart's first load cancelled"));

        STEP(runWatched([]() { openPage("chartViewButton"); }));
        auto *chart = page<ChartViewPage>(MainWindow::CHART_VIEW_PAGE);
        QVERIFY(chart && chart != cancelled.data());
        QVERIFY(cancelled.isNull());
        AbstractChartModel *model = g_framework->chartModel;
        QCOMPARE(chart->loadedModel(), model);
        QCOMPARE(chart->legendElements().size(), parameters);
        QVERIFY(chart->chartViewer()->getChart());
        const qint64 rows = count(s.kind == Kind::Recorder
                                      ? QStringLiteral("SELECT COUNT(*) FROM DataMoxB")
                                      : QStringLiteral("SELECT COUNT(DISTINCT dateTime) FROM Data"));
        const int sections = int((rows + kSection - 1) / kSection);
        QCOMPARE(sections >= 2, !s.example);
        QCOMPARE(model->maxParamRowCnt, rows);
        STEP(sectionShown(model, 0, rows, parameters));
        QCOMPARE(chart->form()->sectionsLabel->text(), QStringLiteral("1/%1").arg(sections));
        QVERIFY(!newConsoleLines().contains(kChartCancelled));
        STEP(pause("the chart page"));

        QAbstractButton *next = chart->form()->nextButton;
        if (sections == 1) {
            QVERIFY(!next->isEnabled());
            return;
        }
        const void *drawn = chart->chartViewer()->getChart();
        STEP(cancelHeld([next]() { next->click(); }));
        STEP(lastLineIs(kSectionCancelled));
        QCOMPARE(chart->getCurrentSection(), 1);
        QCOMPARE(chart->form()->sectionsLabel->text(), QStringLiteral("1/%1").arg(sections));
        STEP(sectionShown(model, 0, rows, parameters));
        QVERIFY(next->isEnabled());
        QVERIFY(!chart->form()->previousButton->isEnabled());
        QCOMPARE(chart->chartViewer()->getChart(), drawn);
        STEP(pause("the next section cancelled"));

        for (int section = 2; section <= sections; ++section) {
            QVERIFY(next->isEnabled());
            STEP(runWatched([next]() { next->click(); }));
            QCOMPARE(chart->getCurrentSection(), section);
            QCOMPARE(chart->form()->sectionsLabel->text(), QStringLiteral("%1/%2").arg(section).arg(sections));
            STEP(sectionShown(model, uint(section - 1) * kSection, rows, parameters));
            QVERIFY(chart->form()->previousButton->isEnabled());
            STEP(pause("a next section"));
        }
        QVERIFY(!next->isEnabled());
        QVERIFY(!newConsoleLines().contains(kSectionCancelled));
    }

    // The report page: Generate cancelled (nothing shown), Generate to its
    // end, Generate with other choices cancelled (the report stays); the PDF
    // export cancelled (no file), then to its end.
    void reportPage(const Session &s)
    {
        openPage("reportViewButton");
        settle();
        auto *report = page<ReportViewPage>(MainWindow::REPORT_VIEW_PAGE);
        AbstractReportModel *model = g_framework->reportModel;
        QVERIFY(report && model);
        auto *table = child<QTableView>(report, "tableView");
        auto *generate = child<QPushButton>(report, "generateBasicReportButton");
        auto *pdf = child<QPushButton>(report, "exportBasicReportToPdfButton");
        QVERIFY(table && generate && pdf);
        QVERIFY(longwork::setReportChoices(s.ticked, s.grouping, s.minutes, "basicReportTypeMax"));
        newConsoleLines();
        STEP(pause("the report page"));

        STEP(cancelHeld([generate]() { generate->click(); }));
        STEP(lastLineIs(kReportCancelled));
        // As before: the page's empty table, nothing to export.
        QVERIFY(model->getReportRows().isEmpty());
        QVERIFY(!table->model() || table->model()->rowCount() == 0);
        QVERIFY(!pdf->isEnabled());
        STEP(pause("Generate cancelled"));

        STEP(runWatched([generate]() { generate->click(); }));
        const QVector<QVector<QString>> rows = model->getReportRows();
        const QStringList headers = model->getHeaders();
        QVERIFY(rows.size() > (s.example ? 5 : 100));
        QCOMPARE(headers.size(), 2 + s.ticked);
        QVERIFY(!table->isHidden() && table->model() == model);
        QVERIFY(pdf->isEnabled());
        {
            const QStringList lines = newConsoleLines();
            QVERIFY2(!lines.isEmpty()
                         && lines.last().startsWith(QStringLiteral("Report created in: "))
                         && lines.last().endsWith(QStringLiteral("Number of selected parameters: %1.").arg(s.ticked)),
                     qPrintable(lines.join(QStringLiteral(" | "))));
        }
        STEP(pause("Generate"));

        // Other choices, cancelled: the report made stays as it was shown.
        QVERIFY(longwork::setReportChoices(2, "basicReportIntervalDaily", 30, "basicReportTypeAvg"));
        STEP(cancelHeld([generate]() { generate->click(); }));
        STEP(lastLineIs(kReportCancelled));
        QCOMPARE(model->getReportRows(), rows);
        QCOMPARE(model->getHeaders(), headers);
        QVERIFY(!table->isHidden() && table->model() == model);
        QVERIFY(pdf->isEnabled());
        STEP(pause("another Generate cancelled"));

        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("pdf-") + s.name);
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("report.pdf"));
        const auto exportPdf = [this, pdf, target]() {
            prompts->execAnswers.enqueue([](QDialog *d) {
                d->findChild<QPushButton *>(QStringLiteral("pdfExportOkButton"))->click();
                return int(QDialog::Accepted);
            });
            prompts->fileAnswers.enqueue(target);
            prompts->filterAnswers.enqueue(QStringLiteral("PDF files (*.pdf)"));
            pdf->click();
        };
        // The example's few rows are laid out and written before a click
        // could come.
        if (!s.example) {
            longwork::Probe probe(window());
            probe.clickAt({kLayingOut, 0, 0, Moment::Cancel});
            prompts->openedUrls.clear();
            probe.start();
            exportPdf();
            probe.stop();
            settle();
            QVERIFY2(probe.clicked(), qPrintable(probe.phases().join(QStringLiteral(" / "))));
            QVERIFY(probe.cancelPressedWhileRunning());
            QVERIFY2(probe.turnsWithoutWindow() == 0, qPrintable(probe.firstTurnWithoutWindow()));
            STEP(lastLineIs(kPdfCancelled));
            QCOMPARE(entries(folder), QStringList());
            QVERIFY(prompts->openedUrls.isEmpty());
            QCOMPARE(model->getReportRows(), rows);
            STEP(pause("the PDF export cancelled"));
        }
        prompts->openedUrls.clear();

        STEP(runWatched(exportPdf));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.pdf")});
        QCOMPARE(prompts->openedUrls, QList<QUrl>{QUrl::fromLocalFile(target)});
        STEP(lastLineStarts(
            QStringLiteral("PDF report file containing %1 records created succesfully in: ").arg(rows.size())));
        const QString text = pdfText(target);
        QVERIFY(text.contains(QStringLiteral("Report starts at: ") + rows.first().first()));
        QVERIFY(text.contains(QStringLiteral("Report ends at: ") + rows.last().value(1)));
        STEP(pause("the PDF export"));
    }

    // The CSV export page: an export cancelled (no file), then to its end.
    void csvPage(const Session &s)
    {
        const qint64 parameters = count(QStringLiteral("SELECT COUNT(*) FROM Parameters"));
        openPage("exportCSVButton");
        settle();
        const bool recorder = s.kind == Kind::Recorder;
        QVERIFY(longwork::setCsvChoices(recorder, kCsvPerFile));
        auto *generate = child<QPushButton>(page<CSVExportPage>(MainWindow::CSV_EXPORT_PAGE), "generateButton");
        QVERIFY(generate);
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("csv-") + s.name);
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        const auto exportCsv = [this, generate, folder]() {
            prompts->fileAnswers.enqueue(QDir(folder).filePath(QStringLiteral("export.csv")));
            generate->click();
        };
        newConsoleLines();
        STEP(pause("the CSV page"));

        STEP(cancelHeld(exportCsv));
        STEP(lastLineIs(kCsvCancelled));
        QCOMPARE(entries(folder), QStringList());
        STEP(pause("the CSV export cancelled"));

        STEP(runWatched(exportCsv));
        STEP(lastLineStarts(QStringLiteral("Saved ")));
        if (s.example) {
            // One file: the header, then a line a time stamp.
            QCOMPARE(entries(folder), QStringList{QStringLiteral("export.csv")});
            QFile file(QDir(folder).filePath(QStringLiteral("export.csv")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QVERIFY(lines.first().startsWith("DateTime;"));
            QCOMPARE(lines.first().count(';'), parameters);
            QCOMPARE(qint64(lines.size()), 1 + count(QStringLiteral("SELECT COUNT(DISTINCT dateTime) FROM Data")));
        } else {
            const QString error = longwork::csvFilesError(folder, recorder, kCsvPerFile);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        STEP(pause("the CSV export"));
    }

    void closeSession()
    {
        window()->on_actionClosedata_triggered();
        settle();
        QVERIFY(!g_framework->getSessionInfo().isOpen);
        // The next session's pages are built anew.
        for (MainWindow::EPageIndexes index : {MainWindow::TABLE_VIEW_PAGE, MainWindow::CHART_VIEW_PAGE,
                                               MainWindow::REPORT_VIEW_PAGE, MainWindow::CSV_EXPORT_PAGE})
            QVERIFY(!window()->cachedPages().value(index));
        STEP(pause("the close"));
    }

    void wholeSession(const Session &s)
    {
        if (s.example) {
            window()->loadExample(ZelB);
            settle();
            QVERIFY(g_framework->getSessionInfo().isOpen && g_framework->tableModel);
        } else {
            QVERIFY(sessions->open(s.kind, s.rows));
        }
        consoleSeen = windowConsoleLines().size();
        STEP(pause("the open"));
        STEP(tablePage(s));
        STEP(chartPage(s));
        STEP(reportPage(s));
        STEP(csvPage(s));
        closeSession();
    }

private slots:
    void initTestCase()
    {
        // Every connection from here on passes the layer that holds reads.
        testdb::FileHold::install();
        g_chained = qInstallMessageHandler(noteSqlLines);
        g_framework = new Framework();
        g_framework->createMainWindow();
        window()->resize(1280, 800);
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        prompts = new ScriptedPrompts();
        sessions = new bigsession::Sessions(QDir::tempPath());
        console = new QSignalSpy(g_framework, SIGNAL(consoleMessage(QString, int)));
        settle();
    }

    void cleanupTestCase()
    {
        g_framework->closeOpenedFile();
        endPoolThreads();
        delete console;
        delete sessions;
        delete prompts;
        qInstallMessageHandler(g_chained);
        QCOMPARE(takeSqlLines(), QStringList());
    }

    // A recorder session, closed; a measurement session, closed; the ZelB
    // example file, closed.
    void userSequence()
    {
        const QVector<Session> order{
            {QStringLiteral("recorder"), Kind::Recorder, kRecorderRows, false, 20, "basicReportIntervalMinutes", 3},
            {QStringLiteral("measurement"), Kind::Measurement, kMeterLines, false, 8, "basicReportIntervalHourly", 30},
            {QStringLiteral("example"), Kind::Measurement, 0, true, 16, "basicReportIntervalMinutes", 1}};
        for (const Session &s : order) {
            qInfo().noquote() << "The" << s.name << "session";
            STEP(wholeSession(s));
        }
    }
};

QUORLOG_TEST_MAIN(TestUserSequence)
#include "tst_usersequence.moc"
