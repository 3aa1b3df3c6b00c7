// The basic report of each kind of session, made through the report page as
// the user makes it (Generate, then the PDF export), against what the program
// made before Generate and the export left the window's thread:
// tests/data/reports/golden.txt was written from the same generated sessions.
// Rows, headers, colours and the console line of each aggregation and a few
// groupings, and the text and pages of one PDF per session.
//
// QUORLOG_WRITE_GOLDEN=<file> writes what this run makes to that file instead
// of comparing (to make the golden file anew when the fixtures change).
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/FiltersCfg.h"
#include "readers/ZelBArchiveWriter.h"
#include "reports/AbstractReportModel.h"
#include "reports/ReportViewPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

const QDateTime kMeterStart(QDate(2024, 3, 30), QTime(22, 10), Qt::UTC); // over Warsaw's gap hour
// Lines of the meter archive written by zelb::writeArchive, in that many groups; the file is
// written once and shared by both meter sessions.
constexpr int kMeterLines = 420;
constexpr int kMeterGroups = 4;
// Rows in the generated MoxB and MoxA CSV files.
constexpr int kMoxBRows = 9000;
constexpr int kMoxARows = 8000;

// One grouping of the report page: its label in the case line, the object name of its radio button
// and the value put in the minutes spin box.
struct Grouping
{
    const char *name;
    const char *button;
    int minutes;
};

// The hourly entry also sets 30 in the spin box; that value is part of what each case records.
const Grouping kGroupings[] = {{"every 20 minutes", "basicReportIntervalMinutes", 20},
                               {"hourly", "basicReportIntervalHourly", 30}};
// Object names of the aggregation radio buttons, in the order minimum, average, maximum,
// increment.
const char *const kAggregations[] = {"basicReportTypeMin", "basicReportTypeAvg", "basicReportTypeMax",
                                     "basicReportTypeInc"};

// A cell can hold a value and its time on two lines, so each newline becomes a backslash and n and
// every cell stays on one golden line.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Output of an external tool such as pdfinfo, waiting up to a minute for it; a program that cannot
// start gives an empty text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList golden()
{
    // A missing golden file gives an empty list, so each session fails with no golden data instead
    // of comparing.
    QFile f(QStringLiteral(QUORLOG_TEST_DATA "/reports/golden.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Blank lines are dropped; every line this test makes starts with a word such as session, case
    // or pdf, so none of them is blank.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList block(const QStringList &lines, const QString &name)
{
    // A session's block runs from its session line to the next session line or to the end; for
    // example, the lines session A, case x, session B give A the first two.
    const int from = lines.indexOf(QStringLiteral("session ") + name);
    if (from < 0)
        return {};
    int to = from + 1;
    while (to < lines.size() && !lines.at(to).startsWith(QStringLiteral("session ")))
        ++to;
    return lines.mid(from, to - from);
}

} // namespace

class TestReportGolden : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Scripted answers to the dialogs the page opens; created in initTestCase and deleted in
    // cleanupTestCase.
    ScriptedPrompts *prompts = nullptr;
    // Every line made by all sessions, written out in cleanupTestCase when QUORLOG_WRITE_GOLDEN is
    // set.
    QStringList written;
    // Numbers the application databases and PDF files so that no name is used twice.
    int serial = 0;

    void closeSession()
    {
        // Closes whatever the previous session left open before a new one is opened.
        g_framework->closeOpenedFile();
        settle();
    }

    QString meterArchive()
    {
        const QString path = dir.filePath(QStringLiteral("meter.csv"));
        // Written once per run; an empty path tells the caller the archive could not be written.
        if (!QFile::exists(path) && !zelb::writeArchive(path, kMeterLines, kMeterGroups, kMeterStart))
            return QString();
        return path;
    }

    // A new application database with the file imported, and its filtered
    // session of every parameter over the whole period, as after Accept.
    bool filteredSession(avaibleDevices_t type, const QString &file, const QString &kind)
    {
        closeSession();
        const int device = openNewDatabase(dir.filePath(QStringLiteral("app%1.qdb").arg(++serial)), type,
                                           QStringLiteral("Instrument"));
        // A negative device number or a failed import ends the setup as a failed session.
        if (device < 0 || !g_framework->importData(file, QStringLiteral("1/1"), type, device, kind))
            return false;
        settle();
        FiltersCfg filters;
        QSqlQuery q(Connections::database(QStringLiteral("Data_con")));
        // Every parameter id, ascending, so the filter selects all of them.
        q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id"));
        while (q.next())
            filters.selectedParamId << q.value(0).toInt();
        // Start and end are UTC milliseconds since the epoch, as toMSecsSinceEpoch gives them.
        filters.startDateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        filters.endDateTime = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        g_framework->applyFilters(filters, type);
        settle();
        // A session counts as opened only if it is open and has a report model for the page to
        // use.
        return g_framework->getSessionInfo().isOpen && g_framework->reportModel;
    }

    bool openSession(const QString &name)
    {
        if (name == QLatin1String("meter archive")) {
            closeSession();
            const QString path = meterArchive();
            g_framework->openFile(path, ZelB, 0, {});
            settle();
            return g_framework->getSessionInfo().isOpen && g_framework->reportModel;
        }
        if (name == QLatin1String("meter, application database"))
            return filteredSession(ZelB, meterArchive(), QString());
        if (name == QLatin1String("MoxB, application database"))
            return filteredSession(MoxB, writeTemp(QStringLiteral("recorder.csv"), moxbcsv::file(kMoxBRows)),
                                   QStringLiteral("data"));
        if (name == QLatin1String("MoxA, application database"))
            return filteredSession(MoxA, writeTemp(QStringLiteral("export.CSV"), moxacsv::file(kMoxARows)), QString());
        if (name == QLatin1String("MoxB CSV")) {
            closeSession();
            const QString path =
                writeTemp(QStringLiteral("2026-01-14_03_30_53.MoxBArch.csv"), moxbcsv::file(kMoxBRows));
            prompts->messageAnswers << QMessageBox::No; // the settings-file offer
            g_framework->openFile(path, MoxB, MoxB_DATA_FILE_CSV, {});
            settle();
            return g_framework->getSessionInfo().isOpen && g_framework->reportModel;
        }
        // An unknown name gives false, which sessions reports along with the name.
        return false;
    }

    template <class T>
    static T *child(QWidget *page, const char *name)
    {
        // A missing widget stops the whole run with its name instead of failing later on a null
        // pointer.
        T *w = page->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // The report's rows, headers, colours and console line after Generate.
    static QStringList report(ReportViewPage &page, const QString &what)
    {
        // The spy is created before the click, so only this Generate's messages are recorded.
        QSignalSpy console(g_framework->reportModel, &AbstractReportModel::consoleMessage);
        child<QPushButton>(&page, "generateBasicReportButton")->click();
        const AbstractReportModel &m = *g_framework->reportModel;
        QStringList out{QStringLiteral("case ") + what};
        QStringList cells, colors;
        // The header of every column, and the foreground colour of row 0 per column as a hex name,
        // or - when none is set.
        for (int c = 0; c < m.columnCount(); ++c) {
            cells << escaped(m.headerData(c, Qt::Horizontal).toString());
            const QVariant color = m.data(m.index(0, c), Qt::ForegroundRole);
            colors << (color.isValid() ? color.value<QColor>().name() : QStringLiteral("-"));
        }
        out << QStringLiteral("header ") + cells.join(QLatin1Char('|'));
        out << QStringLiteral("colors ") + colors.join(QLatin1Char('|'));
        for (int r = 0; r < m.rowCount(); ++r) {
            cells.clear();
            for (int c = 0; c < m.columnCount(); ++c)
                cells << escaped(m.data(m.index(r, c)).toString());
            out << QStringLiteral("row ") + cells.join(QLatin1Char('|'));
        }
        // The run time varies, so it is replaced by N to keep the lines comparable.
        static const QRegularExpression ms(QStringLiteral("^Report created in: \\d+ ms\\."));
        // Each message becomes the word console, its level and its text.
        for (const QList<QVariant> &line : console)
            out << QStringLiteral("console %1 ").arg(line.at(1).toInt())
                       + line.at(0).toString().replace(ms, QStringLiteral("Report created in: N ms."));
        return out;
    }

    // The PDF of the report shown, written through the page's export.
    QStringList pdf(ReportViewPage &page)
    {
        // A new path per export, so an old file cannot pass for a new one.
        const QString path = dir.filePath(QStringLiteral("report%1.pdf").arg(++serial));
        // Coloured parameters and shaded rows: everything the writer can draw.
        prompts->execAnswers.enqueue([](QDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("isPdfParamColored"))->setChecked(true);
            d->findChild<QCheckBox *>(QStringLiteral("isRowAlternateColored"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("pdfExportOkButton"))->click();
            // 1 is QDialog::Accepted, the result of the OK click.
            return 1;
        });
        // The save dialog's path and PDF filter, answered in that order.
        prompts->fileAnswers.enqueue(path);
        prompts->filterAnswers.enqueue(QStringLiteral("PDF files (*.pdf)"));
        child<QPushButton>(&page, "exportBasicReportToPdfButton")->click();
        settle();
        QStringList out;
        // No file means the export wrote nothing; the single line pdf none then differs from the
        // golden block.
        if (!QFile::exists(path))
            return {QStringLiteral("pdf none")};
        // Only the page count and page size are kept from pdfinfo, with runs of spaces collapsed.
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
                out << QStringLiteral("pdf ") + line.simplified();
        // The creation time printed in the PDF changes from run to run and is replaced by a fixed
        // pattern.
        static const QRegularExpression created(QStringLiteral("Report created on: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        text.replace(created, QStringLiteral("Report created on: YYYY-MM-DD HH:MM:SS"));
        for (const QString &line : text.split(QLatin1Char('\n')))
            out << QStringLiteral("pdf ") + line;
        // pdftotext ends pages with a form feed; trailing blank and form-feed lines are dropped so
        // the block ends on text.
        while (out.last() == QStringLiteral("pdf ") || out.last() == QStringLiteral("pdf \f"))
            out.removeLast();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // One framework with its main window serves all sessions; the page and the report model
        // are reached through g_framework.
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
    }

    void cleanupTestCase()
    {
        closeSession();
        delete prompts;
        // In write mode the lines of all sessions are saved, joined by newlines with one at the
        // end.
        const QString out = qEnvironmentVariable("QUORLOG_WRITE_GOLDEN");
        if (!out.isEmpty()) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            f.write(written.join(QLatin1Char('\n')).toUtf8() + "\n");
        }
    }

    void sessions_data()
    {
        QTest::addColumn<QString>("session");
        // Ticked in the page's order; a selection with gaps.
        QTest::addColumn<QList<int>>("ticked");
        // Indices of the parameters ticked in the page's list; each list ascends, which sessions
        // relies on when it checks the last one against the list's size.
        QTest::newRow("meter archive") << QStringLiteral("meter archive") << QList<int>{0, 2, 3};
        QTest::newRow("meter, application database")
            << QStringLiteral("meter, application database") << QList<int>{1, 2};
        QTest::newRow("MoxB, application database")
            << QStringLiteral("MoxB, application database") << QList<int>{0, 3, 7, 12};
        QTest::newRow("MoxA, application database") << QStringLiteral("MoxA, application database") << QList<int>{0, 2};
        QTest::newRow("MoxB CSV") << QStringLiteral("MoxB CSV") << QList<int>{1, 4, 5};
    }

    // The texts of the report's and the PDF export's Cancel, in Polish.
    void textsInPolish()
    {
        QTranslator polish;
        QVERIFY(polish.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
        const QList<QPair<const char *, const char *>> texts{
            {"AbstractReportModel", "Creating the report was cancelled; the report shown stays."},
            {"PdfConverter", "Laying out the pages"},
            {"PdfConverter", "Writing the pages"},
            {"PdfConverter", "Exporting to PDF was cancelled; no file was written."},
        };
        for (const auto &t : texts) {
            const QString translated = polish.translate(t.first, t.second);
            // translate gives an empty string when there is no entry, so each text must be present
            // and differ from the English source.
            QVERIFY2(!translated.isEmpty() && translated != QString::fromUtf8(t.second), t.second);
        }
    }

    void sessions()
    {
        QFETCH(QString, session);
        QFETCH(QList<int>, ticked);
        QVERIFY2(openSession(session), qPrintable(session));
        // The light theme is set before the page is built; the colours recorded below are taken
        // with it.
        g_framework->lightTheme = true;
        ReportViewPage page(nullptr);
        page.resize(1200, 800);
        auto *list = child<QListWidget>(&page, "basicReportParametersSelectionList");
        // Every tick must exist in the list; the last entry is the largest, since each list
        // ascends.
        QVERIFY(list->count() > ticked.last());
        for (int i : ticked)
            list->item(i)->setCheckState(Qt::Checked);

        // made begins with the session line, as block returns it from the golden file.
        QStringList made{QStringLiteral("session ") + session};
        // Two groupings times four aggregations give eight cases, each one its own Generate.
        for (const Grouping &g : kGroupings) {
            child<QRadioButton>(&page, g.button)->setChecked(true);
            child<QSpinBox>(&page, "basicReportMinutesVal")->setValue(g.minutes);
            for (int a = 0; a < 4; ++a) {
                child<QRadioButton>(&page, kAggregations[a])->setChecked(true);
                made << report(page, QStringLiteral("%1, %2").arg(QLatin1String(g.name), QLatin1String(kAggregations[a])));
            }
        }
        // A daily average follows, with the spin box left as it was.
        child<QRadioButton>(&page, "basicReportIntervalDaily")->setChecked(true);
        child<QRadioButton>(&page, "basicReportTypeAvg")->setChecked(true);
        made << report(page, QStringLiteral("daily, basicReportTypeAvg"));

        // The PDF of an hourly maximum report.
        child<QRadioButton>(&page, "basicReportIntervalHourly")->setChecked(true);
        child<QRadioButton>(&page, "basicReportTypeMax")->setChecked(true);
        made << report(page, QStringLiteral("PDF, hourly, basicReportTypeMax"));
        made << pdf(page);

        // A long report of many columns: pages of a landscape table.
        for (int i = 0; i < qMin(14, list->count()); ++i)
            list->item(i)->setCheckState(Qt::Checked);
        // With up to the first 14 parameters ticked, earlier ticks included, a five-minute average
        // gives a long, wide table for the second PDF.
        child<QRadioButton>(&page, "basicReportIntervalMinutes")->setChecked(true);
        child<QSpinBox>(&page, "basicReportMinutesVal")->setValue(5);
        child<QRadioButton>(&page, "basicReportTypeAvg")->setChecked(true);
        made << report(page, QStringLiteral("PDF, every 5 minutes, basicReportTypeAvg"));
        made << pdf(page);
        // Added before the comparison, so write mode keeps every session's lines.
        written << made;

        if (!qEnvironmentVariableIsEmpty("QUORLOG_WRITE_GOLDEN"))
            return;
        const QStringList expected = block(golden(), session);
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no golden data of ") + session));
        // Runs to the longer of the two lists; value gives an empty string past the end, so a
        // missing or extra line fails at its index.
        for (int i = 0; i < qMax(made.size(), expected.size()); ++i)
            QVERIFY2(made.value(i) == expected.value(i),
                     qPrintable(QStringLiteral("line %1:\n made: %2\n  was: %3").arg(i).arg(made.value(i), expected.value(i))));
    }
};

QUORLOG_TEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
