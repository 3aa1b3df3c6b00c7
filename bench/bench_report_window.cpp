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
// cancel.
//
// Then the report of every minute on a fresh page: one instrument of 20
// parameters, a value a minute for 90,000 minutes (1.8 M values), average,
// 90,000 rows of 22 cells. Its Generate against its statement (goal 1.5),
// the memory the process keeps for the report afterwards (goal 100 MB), and
// the largest gap of the window's thread from the click until what the
// hand-over left for later has run (goal 200 ms).
//
// The last line is the largest of the Generates' ratios to their statements.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "reports/AbstractReportModel.h"
#include "reports/RaportGenerator.h"
#include "reports/ReportViewPage.h"
#include "support/BigSessions.h"
#include "support/DbTestUtil.h"
#include "tables/NarrowFixture.h"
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
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <functional>

using windowbench::print;
using windowbench::Run;
using windowbench::through;

namespace {

using windowbench::statusKb;

constexpr int kRecorderRows = 100000;
constexpr int kRecorderTicked = 20;
constexpr int kMeterLines = 125000;
constexpr int kMinuteParameters = 20;
constexpr int kMinutes = 90000;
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
double statementAlone(bigsession::Kind kind, qint64 first, qint64 last)
{
    AbstractReportModel *model = g_framework->reportModel;
    QSqlQuery names(Connections::database(QStringLiteral("Data_con")));
    QString device;
    if (names.exec(QStringLiteral("SELECT name FROM Devices;")) && names.next())
        device = names.value(0).toString();
    model->prepareQueryFilters(device, 0);
    const QString text = kind == bigsession::Kind::Recorder
                             ? RaportGenerator::generateQueryMoxB(3, first, last)
                             : RaportGenerator::generateQuery(5, first, last);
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
    const double statement = statementAlone(kind, sessions.firstTime(), sessions.lastTime());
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


// The largest time the window's thread stood still from the hand-over of a
// report's rows to the model on: the gap that spans the hand-over itself and
// those of what it left for later (sizing the table, painting its rows).
class HandOverProbe : public QObject
{
public:
    explicit HandOverProbe(QAbstractItemModel *model)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this]() { turn(); });
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this]() {
            if (!m_handedOver) {
                m_handedOver = true;
                m_from = m_lastTurn;
            }
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 largestGapMs() const { return m_largest; }
    bool handedOver() const { return m_handedOver; }

private:
    void turn()
    {
        const qint64 now = m_clock.elapsed();
        if (m_handedOver)
            m_largest = std::max(m_largest, now - std::max(m_lastTurn, m_from));
        m_lastTurn = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTurn = 0;
    qint64 m_from = 0;
    qint64 m_largest = 0;
    bool m_handedOver = false;
};

// An application database of one instrument of kMinuteParameters
// parameters, a value of each a minute for kMinutes minutes, opened and
// filtered to all of them as after Accept on the data-filter page. The
// period is returned in first and last.
bool openMinuteSession(const QString &folder, qint64 *first, qint64 *last)
{
    const QString path = QDir(folder).filePath(QStringLiteral("minutes.qdb"));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("minutes"), path, testdb::Sync::Scratch);
        QString error;
        if (!NarrowFixture::createSchema(db, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        QSqlQuery q(db);
        bool ok = q.exec(QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter', 4)"));
        for (int p = 1; ok && p <= kMinuteParameters; ++p)
            ok = q.exec(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (%1, 1, 'P%1', 'V')")
                            .arg(p));
        // Values with two decimals, now and then negative, each a second
        // after its minute's start.
        ok = ok && db.transaction();
        ok = ok && q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                         "INSERT INTO Data (idParameters, value, flag, dateTime) "
                                         "SELECT i % %2 + 1, (i % 100003) / 100.0 - 300, 0, %3 + (i / %2) * 60000 + 1000 FROM n")
                              .arg(qint64(kMinutes) * kMinuteParameters)
                              .arg(kMinuteParameters)
                              .arg(NarrowFixture::T0));
        ok = ok && db.commit();
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    Connections::remove(QStringLiteral("minutes"));

    if (g_framework->getSessionInfo().isOpen)
        g_framework->mainWindow->on_actionClosedata_triggered();
    settle();
    g_framework->openFile(path, INTERNAL_DB, 0, {});
    settle();
    if (!g_framework->getSessionInfo().isOpen)
        return false;
    FiltersCfg filters;
    for (int p = 1; p <= kMinuteParameters; ++p)
        filters.selectedParamId << p;
    *first = NarrowFixture::T0;
    *last = NarrowFixture::T0 + qint64(kMinutes) * 60000;
    filters.startDateTime = *first;
    filters.endDateTime = *last;
    g_framework->applyFilters(filters, ZelB);
    settle();
    return g_framework->getSessionInfo().isOpen && g_framework->reportModel;
}

// The report of every minute, average, of all parameters on a new page.
// Returns Generate's ratio to its statement, or -1.
double benchMinuteReport(const QString &folder, Figures *all)
{
    qint64 first = 0, last = 0;
    if (!openMinuteSession(folder, &first, &last)) {
        std::fprintf(stderr, "the minute session cannot be opened\n");
        return -1;
    }
    g_framework->mainWindow->changePage(MainWindow::REPORT_VIEW_PAGE);
    settle();
    auto *list = child<QListWidget>("basicReportParametersSelectionList");
    if (!list || list->count() != kMinuteParameters)
        return -1;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    child<QRadioButton>("basicReportIntervalMinutes")->setChecked(true);
    child<QSpinBox>("basicReportMinutesVal")->setValue(1);
    child<QRadioButton>("basicReportTypeAvg")->setChecked(true);
    windowbench::idle(200);
    endPoolThreads();

    // Memory freed before is given back first: what the process then holds
    // more afterwards is what the report keeps.
    malloc_trim(0);
    const qint64 before = statusKb("VmRSS:");
    HandOverProbe handOver(g_framework->reportModel);
    // What the hand-over leaves for later (the columns' pass, the first
    // paint of the rows) runs within the probes.
    const Run made = through(generate, nullptr, 500);
    endPoolThreads();
    windowbench::idle(200);
    malloc_trim(0);
    const qint64 kept = statusKb("VmRSS:") - before;
    AbstractReportModel *model = g_framework->reportModel;
    std::printf("minute_report_rows: %d\n", model->rowCount());
    std::printf("minute_report_columns: %d\n", model->columnCount());
    const double statement = statementAlone(bigsession::Kind::Measurement, first, last);
    const double ratio = made.ms / std::max(1.0, statement);
    print("minute_generate_ms", made.ms);
    print("minute_statement_ms", statement);
    print("minute_generate_ratio", ratio);
    print("minute_generate_ratio_goal", 1.5);
    print("minute_report_kept_mb", kept / 1024.0);
    print("minute_report_kept_goal_mb", 100);
    print("minute_report_cells_held_mb", model->getReportCells().heldBytes() / 1048576.0);
    print("minute_generate_largest_gap_ms", made.gap);
    print("minute_handover_largest_gap_ms", handOver.handedOver() ? handOver.largestGapMs() : -1);
    print("minute_handover_largest_gap_goal_ms", 200);
    all->gap = std::max(all->gap, made.gap);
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

    // "minute" as the argument: the report of every minute alone.
    if (argc > 1 && qstrcmp(argv[1], "minute") == 0) {
        const double ratio = benchMinuteReport(dir.path(), &all);
        g_framework->closeOpenedFile();
        settle();
        std::printf("ratio: %.3f\n", ratio);
        return ratio < 0 ? 1 : 0;
    }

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
    const double minuteRatio = benchMinuteReport(dir.path(), &all);

    print("largest_window_gap_ms", all.gap);
    print("cancel_latency_ms", all.latency);
    g_framework->closeOpenedFile();
    settle();
    std::printf("ratio: %.3f\n", std::max({recorderRatio, meterRatio, minuteRatio}));
    return 0;
}
