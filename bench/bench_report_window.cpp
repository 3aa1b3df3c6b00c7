// The report page on filtered sessions of an application database, through
// the real window: Generate, hourly, on a recorder (DataMoxB, 100,000 rows,
// 20 of its 60 parameters ticked: 2 M values) and on a meter (Data, 125,000
// lines x 16 parameters, 2 M values); and the PDF export of the recorder's
// report of every minute (834 rows of 22 columns, about 120 pages).
//
// For each: the time from the click to the page's return, the largest time
// the window's thread stood still meanwhile, and how long a Cancel clicked in
// its phases took to end it (from the click, a posted window-system event,
// to the return). Generate's floor, measured in the same run on the
// session's own file: its report statement alone, run on the window's
// thread and read to its last row. Goals: 200 ms for the gap, 300 ms for a
// cancel. The last line is the larger of the two Generates' ratios to their
// statements.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "reports/AbstractReportModel.h"
#include "reports/RaportGenerator.h"
#include "reports/ReportViewPage.h"
#include "support/BigSessions.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using windowbench::print;
using windowbench::Run;
using windowbench::through;

namespace {

constexpr int kRecorderRows = 100000;
constexpr int kRecorderTicked = 20;
constexpr int kMeterLines = 125000;
const QString kCreating = QStringLiteral("Creating report...");
const QString kLayingOut = QStringLiteral("Laying out the pages");
const QString kWriting = QStringLiteral("Writing the pages");
// What the floor reads goes somewhere, so that no read is left out.
volatile double g_sink = 0;

ReportViewPage *page()
{
    return qobject_cast<ReportViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::REPORT_VIEW_PAGE));
}

template <class T>
T *child(const char *name)
{
    return page() ? page()->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The session shown with its report page, `ticked` parameters hourly, average.
bool open(bigsession::Sessions &sessions, bigsession::Kind kind, int rows, int ticked)
{
    if (!sessions.open(kind, rows)) {
        std::fprintf(stderr, "the session cannot be opened\n");
        return false;
    }
    g_framework->mainWindow->changePage(MainWindow::REPORT_VIEW_PAGE);
    settle();
    auto *list = child<QListWidget>("basicReportParametersSelectionList");
    if (!list || list->count() < ticked)
        return false;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i < ticked ? Qt::Checked : Qt::Unchecked);
    child<QRadioButton>("basicReportIntervalHourly")->setChecked(true);
    child<QRadioButton>("basicReportTypeAvg")->setChecked(true);
    return true;
}

void generate()
{
    child<QPushButton>("generateBasicReportButton")->click();
}

// The statement of the report shown, built as the model builds it, stepped
// to its last row with every cell read; its time in ms, or -1.
double statementAlone(bigsession::Kind kind, const bigsession::Sessions &sessions)
{
    AbstractReportModel *model = g_framework->reportModel;
    QSqlQuery names(Connections::database(QStringLiteral("Data_con")));
    QString device;
    if (names.exec(QStringLiteral("SELECT name FROM Devices;")) && names.next())
        device = names.value(0).toString();
    model->prepareQueryFilters(device, 0);
    const QString text = kind == bigsession::Kind::Recorder
                             ? RaportGenerator::generateQueryMoxB(3, sessions.firstTime(), sessions.lastTime())
                             : RaportGenerator::generateQuery(5, sessions.firstTime(), sessions.lastTime());
    QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
    q.setForwardOnly(true);
    QElapsedTimer t;
    t.start();
    if (!q.exec(text)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return -1;
    }
    const int columns = q.record().count();
    double sum = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            sum += q.value(c).toDouble();
    g_sink = g_sink + sum;
    return t.nsecsElapsed() / 1e6;
}

struct Figures
{
    qint64 gap = 0;
    qint64 latency = 0;
    void note(const Run &r)
    {
        gap = std::max(gap, r.gap);
        latency = std::max(latency, r.latency);
    }
};

// Generate, untouched and with a Cancel while its statement runs; the
// statement alone after it. Returns Generate's ratio to the statement.
double benchGenerate(const char *name, bigsession::Kind kind, const bigsession::Sessions &sessions, Figures *all)
{
    using longwork::Moment;
    Figures figures;
    const Run made = through(generate, nullptr);
    figures.note(made);
    const int rows = g_framework->reportModel->rowCount();
    const double statement = statementAlone(kind, sessions);
    for (int afterMs : {0, 150, 400}) {
        const Moment cancel{kCreating, 0, afterMs, Moment::Cancel};
        figures.note(through(generate, &cancel));
    }
    const double ratio = made.ms / std::max(1.0, statement);
    std::printf("%s_report_rows: %d\n", name, rows);
    print(qPrintable(QStringLiteral("%1_generate_ms").arg(QLatin1String(name))), made.ms);
    print(qPrintable(QStringLiteral("%1_statement_ms").arg(QLatin1String(name))), statement);
    print(qPrintable(QStringLiteral("%1_generate_ratio").arg(QLatin1String(name))), ratio);
    print(qPrintable(QStringLiteral("%1_generate_largest_gap_ms").arg(QLatin1String(name))), figures.gap);
    print(qPrintable(QStringLiteral("%1_generate_cancel_latency_ms").arg(QLatin1String(name))), figures.latency);
    all->gap = std::max(all->gap, figures.gap);
    all->latency = std::max(all->latency, figures.latency);
    return ratio;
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

    QElapsedTimer setup;
    setup.start();
    if (!open(sessions, Kind::Recorder, kRecorderRows, kRecorderTicked))
        return 1;
    print("recorder_setup_ms", setup.elapsed());
    const double recorderRatio = benchGenerate("recorder", Kind::Recorder, sessions, &all);

    // The PDF of the recorder's report of every minute, with a Cancel in
    // each phase.
    child<QRadioButton>("basicReportIntervalMinutes")->setChecked(true);
    child<QSpinBox>("basicReportMinutesVal")->setValue(1);
    generate();
    settle();
    const QString target = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
    const auto exportPdf = [&prompts, &target]() {
        QFile::remove(target);
        prompts.execAnswers.enqueue([](QDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("isPdfParamColored"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("pdfExportOkButton"))->click();
            return 1;
        });
        prompts.fileAnswers.enqueue(target);
        prompts.filterAnswers.enqueue(QStringLiteral("PDF files (*.pdf)"));
        child<QPushButton>("exportBasicReportToPdfButton")->click();
    };
    Figures pdf;
    const Run written = through(exportPdf, nullptr);
    pdf.note(written);
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {target});
    pdfinfo.waitForFinished(60000);
    const QString pages = QString::fromUtf8(pdfinfo.readAllStandardOutput())
                              .section(QStringLiteral("Pages:"), 1, 1)
                              .section(QLatin1Char('\n'), 0, 0)
                              .trimmed();
    if (pages.isEmpty())
        std::fprintf(stderr, "no PDF was written\n");
    std::printf("pdf_report_rows: %d\n", g_framework->reportModel->rowCount());
    std::printf("pdf_pages: %s\n", qPrintable(pages));
    print("pdf_ms", written.ms);
    const QVector<Moment> moments{{kLayingOut, 0, 100, Moment::Cancel},
                                  {kWriting, 0, 0, Moment::Cancel},
                                  {kWriting, 0, 500, Moment::Cancel}};
    for (const Moment &moment : moments) {
        pdf.note(through(exportPdf, &moment));
        if (QFile::exists(target))
            std::fprintf(stderr, "a cancelled export left %s\n", qPrintable(target));
        // A task let go while it laid the pages out ends before the next run.
        endPoolThreads();
    }
    print("pdf_largest_gap_ms", pdf.gap);
    print("pdf_cancel_latency_ms", pdf.latency);
    all.gap = std::max(all.gap, pdf.gap);
    all.latency = std::max(all.latency, pdf.latency);

    setup.restart();
    if (!open(sessions, Kind::Measurement, kMeterLines, bigsession::parameterCount(Kind::Measurement)))
        return 1;
    print("meter_setup_ms", setup.elapsed());
    const double meterRatio = benchGenerate("meter", Kind::Measurement, sessions, &all);

    print("largest_window_gap_ms", all.gap);
    print("cancel_latency_ms", all.latency);
    g_framework->closeOpenedFile();
    settle();
    std::printf("ratio: %.3f\n", std::max(recorderRatio, meterRatio));
    return 0;
}
