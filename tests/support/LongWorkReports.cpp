// The report page's long work through the main window: Generate and the PDF
// export of the report, on a filtered recorder session (DataMoxB, 60
// parameters) and a filtered measurement session (Data, 16 parameters) of an
// application database. Each starts with a report shown (a smaller one for
// Generate), which a Cancel must leave as it was.
#include "support/LongWorkOperations.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "reports/AbstractReportModel.h"
#include "reports/ReportViewPage.h"
#include "support/BigSessions.h"
#include "support/SessionTestUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>

#include <memory>

namespace longwork {

namespace {

// Besides the page sessions, a shorter measurement session whose hourly
// report makes a PDF of a few dozen pages (at scale 1).
constexpr int kMeterPdfLines = 15000;
// The report page's limit.
constexpr int kTicked = 20;

// The phase lines a Moment waits for; the probe compares them whole with the last line of the
// progress window's text, so they must match it exactly.
const QString kCreating = QStringLiteral("Creating report...");
const QString kLoading = QStringLiteral("Loading data...");
const QString kLayingOut = QStringLiteral("Laying out the pages");
const QString kWriting = QStringLiteral("Writing the pages");
// A run counts as cancelled only when the console lines gathered by its check contain one of these
// two lines word for word.
const QString kReportCancelled = QStringLiteral("Creating the report was cancelled; the report shown stays.");
const QString kPdfCancelled = QStringLiteral("Exporting to PDF was cancelled; no file was written.");
const QString kKept = QStringLiteral("a report that was there before");

// May be null; every caller reaches the page through child, which then yields null, so a missing
// page makes a setup fail instead of touching a null widget.
ReportViewPage *reportPage()
{
    return cachedPage<ReportViewPage>(MainWindow::REPORT_VIEW_PAGE);
}

// Looks a widget up by its object name under the page; null when the page is null or nothing of
// that type has the name.
template <class T>
T *child(QWidget *page, const char *name)
{
    return page ? page->findChild<T *>(QLatin1String(name)) : nullptr;
}

// What the page shows of a report.
struct Shown
{
    QVector<QVector<QString>> rows;
    QStringList headers;
    bool tableInView = false;
    bool exportOn = false;
};

// A snapshot taken by value, so that a later one can be compared with it; without a page or a
// report model it stays empty with both flags false, which makes the setups' checks fail.
Shown shown()
{
    Shown s;
    ReportViewPage *page = reportPage();
    const AbstractReportModel *model = g_framework->reportModel;
    if (!page || !model)
        return s;
    s.rows = model->getReportRows();
    s.headers = model->getHeaders();
    auto *table = child<QTableView>(page, "tableView");
    // The table counts as in view only when it shows this very model, not merely when it is
    // visible.
    s.tableInView = table && !table->isHidden() && table->model() == model;
    auto *pdf = child<QPushButton>(page, "exportBasicReportToPdfButton");
    s.exportOn = pdf && pdf->isEnabled();
    return s;
}

} // namespace

// Ticks the first count parameters and unticks all others, so ticks from an earlier run never
// carry over; e.g. count 2 on a list of 60 leaves items 0 and 1 ticked. It returns false before
// changing anything when a widget is missing or the list is shorter than count. grouping and
// aggregation are object names of radio buttons.
bool setReportChoices(int count, const char *grouping, int minutes, const char *aggregation)
{
    ReportViewPage *page = reportPage();
    auto *list = child<QListWidget>(page, "basicReportParametersSelectionList");
    auto *group = child<QRadioButton>(page, grouping);
    auto *kind = child<QRadioButton>(page, aggregation);
    auto *spin = child<QSpinBox>(page, "basicReportMinutesVal");
    if (!list || !group || !kind || !spin || list->count() < count)
        return false;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i < count ? Qt::Checked : Qt::Unchecked);
    group->setChecked(true);
    spin->setValue(minutes);
    kind->setChecked(true);
    return true;
}

namespace {

// Does nothing when the button is not found; the setups then fail on what shown() reports.
void generate()
{
    if (auto *button = child<QPushButton>(reportPage(), "generateBasicReportButton"))
        button->click();
}

// The session of the kind opened and its report page shown.
bool openPage(bigsession::Sessions &sessions, bigsession::Kind kind, int rows)
{
    // True only when the session opened and, after the page change has settled, both the page and
    // a report model exist.
    if (!sessions.open(kind, rows))
        return false;
    g_framework->mainWindow->changePage(MainWindow::REPORT_VIEW_PAGE);
    settle();
    return reportPage() && g_framework->reportModel;
}

// The hourly intervals of the session: counted from its first sample's
// minute (recorder) or from whole hours (measurement).
qint64 hourlyRows(const bigsession::Sessions &sessions, bigsession::Kind kind)
{
    // Times are in milliseconds. E.g. first sample at 3,000,000 (minute 50) and last at 3,700,000:
    // the recorder origin is 3,000,000, so (700,000 / 3,600,000) + 1 = 1 row, while the
    // measurement count is 1 − 0 + 1 = 2 rows, since it starts at the whole hour.
    const qint64 hour = 3600000;
    if (kind == bigsession::Kind::Recorder) {
        const qint64 origin = sessions.firstTime() / 60000 * 60000;
        return (sessions.lastTime() - origin) / hour + 1;
    }
    return sessions.lastTime() / hour - sessions.firstTime() / hour + 1;
}

// Waits at most a minute and returns whatever standard output arrived; a program that does not
// start gives an empty text, which then fails the checks that search it.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Appends two operations for each of the two session kinds, Generate and the PDF export. sessions,
// consoleSeen and before are shared by every closure, so they outlive this call; each setup
// overwrites before and its check reads it.
void addReportOperations(QVector<Operation> &list, const QString &folder, int scale)
{
    const auto sessions = std::make_shared<bigsession::Sessions>(folder);
    const auto consoleSeen = std::make_shared<int>(0);
    // The report shown before each run.
    const auto before = std::make_shared<Shown>();

    // rows sizes Generate's session and pdfRows the PDF's; the recorder uses one count for both.
    struct Session
    {
        QString name;
        bigsession::Kind kind;
        int rows;    // of Generate's session
        int pdfRows; // of the PDF's session
        // The PDF's report: a few hundred rows.
        const char *pdfGrouping;
        int pdfMinutes;
    };
    // The recorder's PDF report groups by 3-minute intervals and the measurement's is hourly, each
    // giving a few hundred rows.
    const QVector<Session> kinds{
        {QStringLiteral("recorder"), bigsession::Kind::Recorder, kPageRecorderRows * scale, kPageRecorderRows * scale,
         "basicReportIntervalMinutes", 3},
        {QStringLiteral("measurement"), bigsession::Kind::Measurement, kPageMeterLines * scale, kMeterPdfLines * scale,
         "basicReportIntervalHourly", 30}};

    for (const Session &session : kinds) {
        // Capped at the page's limit: 60 parameters give 20, 16 give 16.
        const int ticked = qMin(kTicked, bigsession::parameterCount(session.kind));

        // Generate, hourly, with a daily report of two parameters shown.
        list.append({QStringLiteral("report (%1)").arg(session.name),
                     {kCreating},
                     true,
                     [sessions, consoleSeen, before, session]() {
                         // Shows a small daily report of two parameters and keeps it as before.
                         // The console lines read after it are dropped, and the setup succeeds
                         // only if that report has rows and its table is in view.
                         if (!openPage(*sessions, session.kind, session.rows)
                             || !setReportChoices(2, "basicReportIntervalDaily", 30, "basicReportTypeMax"))
                             return false;
                         generate();
                         *before = shown();
                         newConsoleLines(consoleSeen.get());
                         return !before->rows.isEmpty() && before->tableInView;
                     },
                     [ticked]() {
                         // When the choices cannot be set, nothing is clicked and no work starts.
                         if (setReportChoices(ticked, "basicReportIntervalHourly", 30, "basicReportTypeAvg"))
                             generate();
                     },
                     [sessions, consoleSeen, before, session, ticked]() {
                         // A cancelled run must leave the page exactly as the setup left it, with
                         // its one cancel line on the console; a finished run must show the new
                         // report in full.
                         Outcome out;
                         const QStringList lines = newConsoleLines(consoleSeen.get());
                         const Shown now = shown();
                         out.cancelled = lines.contains(kReportCancelled);
                         if (out.cancelled) {
                             if (now.rows != before->rows || now.headers != before->headers || !now.tableInView
                                 || !now.exportOn)
                                 out.error = QStringLiteral("the page does not show %1").arg(kKept);
                             else if (lines.size() != 1)
                                 out.error = QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "));
                             return out;
                         }
                         // One row per hourly interval and two leading columns before the ticked
                         // parameters, e.g. 20 ticked recorder parameters give 22 headers.
                         const qint64 hours = hourlyRows(*sessions, session.kind);
                         if (now.rows.size() != hours || now.headers.size() != 2 + ticked || !now.tableInView) {
                             out.error = QStringLiteral("%1 rows of %2 columns shown for %3 hours")
                                             .arg(now.rows.size())
                                             .arg(now.headers.size())
                                             .arg(hours);
                             return out;
                         }
                         // Every interval has a value of every parameter: the data has no gap.
                         for (const QVector<QString> &row : now.rows)
                             if (row.size() != 2 + ticked || row.mid(2).contains(QStringLiteral("---"))) {
                                 // "---" in any parameter cell marks an interval without a value.
                                 out.error = QStringLiteral("a row without values: ") + QStringList(row.toList()).join(QLatin1Char('|'));
                                 return out;
                             }
                         // Static, so compiled once. With no console lines, value(-1) gives an
                         // empty string that does not match, which is reported as an error.
                         static const QRegularExpression made(
                             QStringLiteral("^Report created in: \\d+ ms\\. Number of selected parameters: (\\d+)\\.$"));
                         const QRegularExpressionMatch m = made.match(lines.value(lines.size() - 1));
                         if (!m.hasMatch() || m.captured(1).toInt() != ticked)
                             out.error = QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "));
                         return out;
                     },
                     session.kind == bigsession::Kind::Recorder
                         ? QVector<TestRow>{{{kCreating, 0, 0, Moment::MainWindow}, false},
                                            {{kCreating, 0, 0, Moment::Cancel}, true}}
                         : QVector<TestRow>{{{kCreating, 0, 0, Moment::MainWindow}, false},
                                            {{kCreating, 0, 0, Moment::Cancel}, true},
                                            {{kCreating, 0, 300, Moment::Cancel}, true}}});

        // The PDF export of a report of a few hundred rows, over a file of
        // that name that is there from an earlier export.
        const auto target = std::make_shared<QString>();
        list.append({QStringLiteral("report PDF (%1)").arg(session.name),
                     {kLayingOut, kWriting},
                     true,
                     [sessions, consoleSeen, before, session, ticked, target, folder]() {
                         // Builds the report to export from all ticked parameters, then empties
                         // the pdf folder and writes a 17-byte placeholder where the export will
                         // go.
                         if (!openPage(*sessions, session.kind, session.pdfRows)
                             || !setReportChoices(ticked, session.pdfGrouping, session.pdfMinutes, "basicReportTypeMax"))
                             return false;
                         generate();
                         *before = shown();
                         QDir dir(QDir(folder).filePath(QStringLiteral("pdf")));
                         // Removing the folder first lets the check demand that report.pdf be its
                         // only file.
                         dir.removeRecursively();
                         if (!QDir().mkpath(dir.path()))
                             return false;
                         *target = dir.filePath(QStringLiteral("report.pdf"));
                         QFile earlier(*target);
                         if (!earlier.open(QIODevice::WriteOnly) || earlier.write("an earlier report") < 0)
                             return false;
                         newConsoleLines(consoleSeen.get());
                         // Fails unless the report has more than 100 rows and its export button is
                         // enabled.
                         return before->rows.size() > 100 && before->exportOn;
                     },
                     [target]() {
                         // Without the scripted prompts the action returns before clicking, so no
                         // export runs.
                         auto *prompts = dynamic_cast<ScriptedPrompts *>(&Prompts::instance());
                         if (!prompts)
                             return;
                         // The answers are queued before the click that asks for them: the options
                         // dialog gets the coloured box ticked and OK clicked, then the file and
                         // filter prompts get the target path and the PDF filter.
                         prompts->execAnswers.enqueue([](QDialog *d) {
                             d->findChild<QCheckBox *>(QStringLiteral("isPdfParamColored"))->setChecked(true);
                             d->findChild<QPushButton *>(QStringLiteral("pdfExportOkButton"))->click();
                             return 1;
                         });
                         prompts->fileAnswers.enqueue(*target);
                         prompts->filterAnswers.enqueue(QStringLiteral("PDF files (*.pdf)"));
                         // Cleared so the check sees only the URLs opened during this run.
                         prompts->openedUrls.clear();
                         if (auto *button = child<QPushButton>(reportPage(), "exportBasicReportToPdfButton"))
                             button->click();
                     },
                     [consoleSeen, before, target]() {
                         Outcome out;
                         const QStringList lines = newConsoleLines(consoleSeen.get());
                         auto *prompts = dynamic_cast<ScriptedPrompts *>(&Prompts::instance());
                         // Hidden files are listed too, so any file written beside the export
                         // shows up.
                         const QStringList files = QFileInfo(*target).dir().entryList(QDir::Files | QDir::Hidden);
                         out.cancelled = lines.contains(kPdfCancelled);
                         QFile file(*target);
                         // 17 bytes is the placeholder's length; a real export is judged only by
                         // its leading "%PDF".
                         const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(17) : QByteArray();
                         // A stray file fails the run whether it was cancelled or not.
                         if (files != QStringList{QStringLiteral("report.pdf")}) {
                             out.error = QStringLiteral("files beside the export: ") + files.join(QLatin1Char(' '));
                         } else if (out.cancelled) {
                             // The earlier file as it was, nothing opened, the report still shown.
                             if (head != "an earlier report" || (prompts && !prompts->openedUrls.isEmpty()))
                                 out.error = QStringLiteral("a cancelled export changed or opened the file");
                             else if (shown().rows != before->rows)
                                 out.error = QStringLiteral("the report changed");
                         } else {
                             // Its period (its cells wrap their texts to the narrow columns).
                             const QString text = run(QStringLiteral("pdftotext"), {*target, QStringLiteral("-")});
                             // Matched as a substring; exactly one console line must report the
                             // export of before's row count.
                             const QString records =
                                 QStringLiteral("PDF report file containing %1 records created succesfully in: ")
                                     .arg(before->rows.size());
                             // The first row's column 0 is taken as the start of the report and
                             // the last row's column 1 as its end; both must appear in the PDF's
                             // extracted text.
                             if (!head.startsWith("%PDF")
                                 || !text.contains(QStringLiteral("Report starts at: ") + before->rows.first().first())
                                 || !text.contains(QStringLiteral("Report ends at: ") + before->rows.last().value(1)))
                                 out.error = QStringLiteral("the file does not hold the report");
                             else if (lines.filter(records).size() != 1
                                      || (prompts && prompts->openedUrls != QList<QUrl>{QUrl::fromLocalFile(*target)}))
                                 out.error = QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "));
                         }
                         return out;
                     },
                     {{{kLayingOut, 0, 0, Moment::Cancel}, true},
                      {{kWriting, 0, 0, Moment::Cancel}, true},
                      {{kWriting, 10, 0, Moment::Cancel}, true},
                      {{kWriting, 0, 0, Moment::MainWindow}, false}}});
    }
}

} // namespace longwork
