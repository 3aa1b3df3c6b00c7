/*
 * Tests PdfConverter, which turns a table model into an HTML report and exports it to PDF. Each
 * test builds a TableModel and constructs a converter. It then either checks the string from
 * buildReportHtml or calls startExport and inspects the file on disk, checking content with the
 * pdfinfo and pdftotext programs. A QSignalSpy on consoleMessage reads each message's text
 * (argument 0) and level (argument 1), and ScriptedPrompts records which URLs the export asked to
 * open. WindowWatch follows the progress window's phases and can press its Cancel. writeshim and
 * ClosedFolder make writes, syncs or new files fail in a folder. Most tests share m_dir under
 * distinct file names; tests that list a folder make their own.
 */
#include "export/PdfConverter.h"

#include "app/Framework.h"
#include "common/ProgressDialog.h"
#include "common/Prompts.h"
#include "support/ClosedFolder.h"
#include "support/LongWorkProbe.h"
#include "support/TestMain.h"
#include "support/WriteShim.h"
#include "tables/MyAbstractTableModel.h"

#include <QColor>

#include <algorithm>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// A report-shaped table: two period columns, then parameter columns with
// "value\n(time)" cells in their own colours.
class TableModel : public MyAbstractTableModel
{
public:
    // The sizes are fixed for the model's life; with special empty, every cell follows the
    // formulas in data.
    TableModel(int rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
    {
    }
    // The parent index is ignored, so the model is a flat table.
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_rows; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_columns; }
    // Returns no names; the expected HTML shows the header texts coming from headerData instead.
    QStringList getColumnNames() const override { return {}; }
    // Only horizontal display headers have text. Sections 0 and 1 are the period columns, and a
    // later section n reads "P(n-1) <V>\n MAX", so section 2 gives "P1 <V>\n MAX". The angle
    // brackets and newline test escaping in the header row.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        if (section < 2)
            return section == 0 ? QStringLiteral("Start date") : QStringLiteral("End date");
        return QStringLiteral("P%1 <V>\n MAX").arg(section - 1);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A parameter column c gets the colour (0x10*c, 0x20, 0x30): for column 2 that is #202030,
        // which the expected HTML shows. Period columns get no colour and come out as "black".
        if (role == Qt::ForegroundRole)
            return index.column() >= 2 ? QVariant(QColor(0x10 * index.column(), 0x20, 0x30)) : QVariant();
        if (role != Qt::DisplayRole)
            return QVariant();
        // When special is set, row 0 takes its texts by column; QStringList::value gives an empty
        // string past its end.
        if (!special.isEmpty() && index.row() == 0)
            return special.value(index.column());
        if (index.column() < 2)
            return QStringLiteral("2025-01-0%1 0%2:00:00").arg(index.row() + 1).arg(index.column());
        // This one cell has no "(time)" part, so parameter cells without a newline are also
        // exported.
        if (index.column() == 3 && index.row() == 1)
            return QStringLiteral("---");

        // The value is row*10+column and the minute is the row: row 1, column 2 gives
        // "12.50\n(2025-01-01 00:01:00)".
        return QStringLiteral("%1.50\n(2025-01-01 00:0%2:00)").arg(index.row() * 10 + index.column()).arg(index.row());
    }

    // Public so a test can set it after construction; it is read on each call to data.
    QStringList special; // texts of row 0, when set

private:
    int m_rows;
    int m_columns;
};

// Records the export's progress window as it is set: the phases and values
// it showed, and a click on its Cancel at the first showing of a phase (at a
// value of at least `value`).
class WindowWatch
{
public:
    // The lambda captures this, so a WindowWatch must stay where it was built. m_states is
    // declared last, so every field seen touches is built before the callback is installed.
    WindowWatch(const QString &cancelIn = QString(), int value = 0)
        : m_cancelIn(cancelIn)
        , m_value(value)
        , m_states(nullptr, [this](QProgressDialog *window) { seen(window); })
    {
    }

    // A phase is added only when it differs from the last one, so repeated updates of one phase
    // count once.
    QStringList phases;      // in the order shown
    QList<int> valuesWriting; // the values shown while writing pages
    // Stays -1 until a "Writing the pages" update is seen.
    int maximumWriting = -1;
    // Set when the click is queued, so Cancel is pressed at most once per watch.
    bool clicked = false;

private:
    // Runs on each window update the WindowStates callback reports. It records the phase, records
    // the value and maximum while pages are written, and presses Cancel once the chosen phase
    // reaches m_value.
    void seen(QProgressDialog *window)
    {
        const QString phase = longwork::phaseOf(window);
        if (phases.isEmpty() || phases.last() != phase)
            phases << phase;
        // The last maximum seen is kept; writesPagesWhileWindowServes compares it with pdfinfo's
        // page count.
        if (phase == QLatin1String("Writing the pages")) {
            valuesWriting << window->value();
            maximumWriting = window->maximum();
        }
        // The Cancel button is taken as the first QPushButton child of the window. With an empty
        // m_cancelIn, nothing is ever clicked.
        if (!clicked && !m_cancelIn.isEmpty() && phase == m_cancelIn && window->value() >= m_value)
            if (QPushButton *cancel = window->findChild<QPushButton *>()) {
                // The user's click comes once the window's call has returned.
                QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
                clicked = true;
            }
    }

    // The phase text at which to cancel; empty means only watch.
    QString m_cancelIn;
    // The lowest window value at which the click may happen.
    int m_value;
    longwork::WindowStates m_states;
};

// Runs an external tool and returns its standard output as UTF-8. It waits up to 30 s; a tool that
// fails to start gives empty output, so the callers' checks print what they got.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each slot constructs its own converter; only m_dir and the static bytes in wholePdf outlive a
// single test.
class TestPdfConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void htmlOfSmallTable();
    void fontSizeAndOrientation_data();
    void fontSizeAndOrientation();
    void textOfWrittenFile();
    void noPdfViewer();
    void unwritablePath();
    void emptyFileName();
    void cellsEscaped();
    void waitsWhenWindowClosesEarly();
    void writesPagesWhileWindowServes();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void replacesFileWhenWhole();
    void longNameAndLeftovers();
    void wholePdf_data();
    void wholePdf();
    void lastWritesFail_data();
    void lastWritesFail();

private:
    // Made once for the whole run; files of several tests land here under distinct names.
    QTemporaryDir m_dir;
};

void TestPdfConverter::initTestCase()
{
    // Every later path under m_dir depends on this folder existing.
    QVERIFY(m_dir.isValid());
}

// Two rows and three columns give one parameter column. The full HTML string is compared after the
// creation time is masked.
void TestPdfConverter::htmlOfSmallTable()
{
    TableModel model(2, 3);
    PdfConverter writer(m_dir.filePath("a.pdf"), QStringLiteral("Report <1> & more"), QStringLiteral("2025-01-01 00:00:00"),
                        QStringLiteral("2025-01-02 01:00:00"), true, true, 1, {5}, &model);
    QString html = writer.buildReportHtml();
    // The creation time is the current time, so it is matched by pattern and then replaced with a
    // fixed word.
    const QRegularExpression created(QStringLiteral("Report created on: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    QVERIFY(html.contains(created));
    html.replace(created, QStringLiteral("Report created on: NOW"));
    // The closing and opening tags repeated between the three report header lines.
    const QString line = QStringLiteral("</font></h4><p align=left><font color=#0b0b0b face=Arial size=3>");
    // The title's <, > and & are escaped. The second row has the alternate colour #e5e5e5, and a
    // parameter cell shows its value in bold, with " <br>" where the newline was, before the time.
    const QString expected =
        QStringLiteral("<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n</head>\n"
                       "<body bgcolor=#ffffff margin=0 padding=0>\n<h1 align=left><font color=#0b0b0b face=Arial size=6>"
                       "Report &lt;1&gt; &amp; more</font></h1><img align=right src=':/reports/logo_report_en' "
                       "width=176 height=60><p align=left><font color=#0b0b0b face=Arial size=3>"
                       "Report created on: NOW")
        + line + QStringLiteral("Report starts at: 2025-01-01 00:00:00") + line
        + QStringLiteral("Report ends at: 2025-01-02 01:00:00"
                         "</font></h4><p margin=0></p><table cellspacing=1 cellpadding=2 width=100%>\n"
                         "<thead><tr bgcolor=#dcdcdc>"
                         "<th><font face=Arial color=black size=2>Start date</font></th>"
                         "<th><font face=Arial color=black size=2>End date</font></th>"
                         "<th><font face=Arial color=black size=2>P1 &lt;V&gt;\n MAX</font></th>"
                         "</tr></thead>\n"
                         "<tr valign=middle>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"black\" size=\"2\">2025-01-01 00:00:00</font></td>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"black\" size=\"2\">2025-01-01 01:00:00</font></td>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"#202030\" size=\"2\"><b>2.50 <br></b>(2025-01-01 00:00:00)</font></td>"
                         "<tr bgcolor=#e5e5e5 valign=middle>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"black\" size=\"2\">2025-01-02 00:00:00</font></td>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"black\" size=\"2\">2025-01-02 01:00:00</font></td>"
                         "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"#202030\" size=\"2\"><b>12.50 <br></b>(2025-01-01 00:01:00)</font></td>"
                         "</tr>\n</table>\n</body>\n</html>\n");
    // Any change to tags, attributes or their order in buildReportHtml breaks this comparison.
    QCOMPARE(html, expected);

    // Plain colours and rows when both options are off.
    PdfConverter plain(m_dir.filePath("b.pdf"), QStringLiteral("T"), QString(), QString(), false, false, 1, {}, &model);
    const QString plainHtml = plain.buildReportHtml();
    QVERIFY(!plainHtml.contains(QStringLiteral("#202030")));
    QVERIFY(!plainHtml.contains(QStringLiteral("#e5e5e5")));
}

// Rows cover the observed bounds: up to 12 columns stays portrait, 13 to 15 turns landscape, and
// from 16 the header font drops from 2 to 1.
void TestPdfConverter::fontSizeAndOrientation_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("12") << 12 << "2" << false;
    QTest::newRow("13") << 13 << "2" << true;
    QTest::newRow("15") << 15 << "2" << true;
    QTest::newRow("16") << 16 << "1" << true;
}

// Checks the header font size in the HTML, then exports and reads the page size back from pdfinfo.
void TestPdfConverter::fontSizeAndOrientation()
{
    QFETCH(int, columns);
    QFETCH(QString, fontSize);
    QFETCH(bool, landscape);
    TableModel model(3, columns);
    const QString path = m_dir.filePath(QStringLiteral("cols%1.pdf").arg(columns));
    // Records the URLs the export asks to open; the export here ends by asking to open the file.
    ScriptedPrompts prompts;
    PdfConverter writer(path, QStringLiteral("Columns"), QString(), QString(), true, true, 1, {}, &model);
    QVERIFY(writer.buildReportHtml().contains(QStringLiteral("<th><font face=Arial color=black size=%1>").arg(fontSize)));
    writer.startExport();
    QVERIFY(QFileInfo(path).size() > 0);

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // pdfinfo prints the size in points as "W x H pts"; without a match, the whole output is
    // shown.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    QVERIFY2(m.hasMatch(), qPrintable(info));
    const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
    // Orientation is read from which side is longer, not from any flag.
    QCOMPARE(w > h, landscape);
    // A4 either way.
    QVERIFY(qAbs(qMin(w, h) - 595.3) < 2 && qAbs(qMax(w, h) - 841.9) < 2);
}

// Exports a 2×4 table and reads the text back with pdftotext. "12.50" is row 1, column 2, and "P2
// <V>" is the header of column 3, unescaped in the PDF.
void TestPdfConverter::textOfWrittenFile()
{
    TableModel model(2, 4);
    const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
    ScriptedPrompts prompts;
    PdfConverter writer(path, QStringLiteral("Energy of line 7"), QStringLiteral("2025-01-01 00:00:00"),
                        QStringLiteral("2025-01-02 01:00:00"), true, true, 1, {1, 2}, &model);
    // Each signal carries the text as argument 0 and a level as argument 1.
    QSignalSpy console(&writer, &PdfConverter::consoleMessage);
    writer.startExport();

    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Energy of line 7")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Report starts at: 2025-01-01 00:00:00")));
    QVERIFY(text.contains(QStringLiteral("12.50")));
    QVERIFY(text.contains(QStringLiteral("P2 <V>")));

    // The file goes to the desktop only once it is there.
    QCOMPARE(prompts.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QStringList lines;
    for (const QList<QVariant> &c : console)
        lines << c.at(0).toString();
    // The start, the printer state and the success message; any extra message fails here.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("PDF export started.."));
    QCOMPARE(lines.at(1), QStringLiteral("PDF printer state ok."));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("PDF report file containing 2 records created succesfully in: ")));
    // Level 1 marks success, unlike 0 for the start, 2 for warnings and 3 for errors seen in other
    // tests.
    QCOMPARE(console.at(2).at(1).toInt(), 1);
}

// No program opens PDF files: the report is still written, and the console
// says where it went and that it could not be opened.
void TestPdfConverter::noPdfViewer()
{
    // The queued false answers the single open request as failed, which should add a level-2
    // warning after the success line.
    TableModel model(2, 4);
    const QString path = m_dir.filePath(QStringLiteral("unopened report.pdf"));
    ScriptedPrompts prompts;
    prompts.urlAnswers.enqueue(false);
    PdfConverter writer(path, QStringLiteral("T"), QString(), QString(), false, false, 1, {}, &model);
    QSignalSpy console(&writer, &PdfConverter::consoleMessage);
    writer.startExport();

    QVERIFY(QFileInfo(path).size() > 0);
    QVERIFY(run(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("Pages:")));
    QCOMPARE(prompts.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(console.count(), 4);
    QVERIFY(console.at(2).at(0).toString().startsWith(QStringLiteral("PDF report file containing 2 records")));
    QCOMPARE(console.at(3).at(0).toString(),
             QStringLiteral("The PDF report was saved as %1, but it could not be opened: no program to open PDF "
                            "files was found.")
                 .arg(path));
    QCOMPARE(console.at(3).at(1).toInt(), 2);
}

// The folder does not exist, so no file can be made. The console gives the error state and then
// the system's text for ENOENT, both at level 3.
void TestPdfConverter::unwritablePath()
{
    TableModel model(2, 3);
    ScriptedPrompts prompts;
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/x.pdf"));
    PdfConverter writer(path, QStringLiteral("T"), QString(), QString(), false, false, 1, {}, &model);
    QSignalSpy console(&writer, &PdfConverter::consoleMessage);
    writer.startExport();
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(console.count(), 3);
    QCOMPARE(console.at(1).at(0).toString(), QStringLiteral("PDF printer state error."));
    QCOMPARE(console.at(1).at(1).toInt(), 3);
    // The system's reason on the line after.
    QCOMPARE(console.at(2).at(0).toString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(console.at(2).at(1).toInt(), 3);
    QVERIFY(prompts.openedUrls.isEmpty());
}

// With an empty name, the export emits nothing at all, not even its start message, and opens
// nothing.
void TestPdfConverter::emptyFileName()
{
    TableModel model(1, 3);
    ScriptedPrompts prompts;
    PdfConverter writer(QString(), QStringLiteral("T"), QString(), QString(), false, false, 1, {}, &model);
    QSignalSpy console(&writer, &PdfConverter::consoleMessage);
    writer.startExport();
    QCOMPARE(console.count(), 0);
    QVERIFY(prompts.openedUrls.isEmpty());
}

// Row 0 holds markup in a period column, an empty period cell, a parameter cell with markup and a
// newline, and an empty parameter cell.
void TestPdfConverter::cellsEscaped()
{
    TableModel model(1, 4);
    model.special = QStringList{QStringLiteral("<i>x</i>"), QString(), QStringLiteral("1 & 2 <b>\n(a<b)"), QString()};
    PdfConverter writer(m_dir.filePath("c.pdf"), QStringLiteral("T"), QStringLiteral("<start>"),
                        QStringLiteral("end & more"), false, false, 1, {}, &model);
    const QString html = writer.buildReportHtml();
    QVERIFY(html.contains(QStringLiteral("Report starts at: &lt;start&gt;")));
    QVERIFY(html.contains(QStringLiteral("Report ends at: end &amp; more")));
    // Plain column: escaped text; an empty plain cell is a blank; an empty
    // parameter cell opens bold only.
    QVERIFY(html.contains(QStringLiteral("size=\"2\">&lt;i&gt;x&lt;/i&gt;</font>")));
    QVERIFY(html.contains(QStringLiteral("size=\"2\">&nbsp;</font>")));
    QVERIFY(html.contains(QStringLiteral("size=\"2\"><b>1 &amp; 2 &lt;b&gt; <br></b>(a&lt;b)</font>")));
    QVERIFY(html.contains(QStringLiteral("size=\"2\"><b></font>")));
}

// 400 rows of 22 columns keep the export busy past the 20 ms timer, so the timer fires during the
// export, from the window's event loop.
void TestPdfConverter::waitsWhenWindowClosesEarly()
{
    // The busy window goes away while the worker still prints: the writer
    // must not return (and be destroyed) before the file is done.
    TableModel model(400, 22);
    const QString path = m_dir.filePath(QStringLiteral("early.pdf"));
    ScriptedPrompts prompts;
    bool closedEarly = false;
    QTimer::singleShot(20, [&closedEarly]() {
        // Closing deletes widgets: collect first.
        QList<QPointer<ProgressDialog>> found;
        // QPointer turns null if a widget is deleted by closing an earlier one, so no dangling
        // pointer is used.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *progress = qobject_cast<ProgressDialog *>(w))
                found << progress;
        for (const QPointer<ProgressDialog> &progress : found) {
            if (progress && progress->isVisible()) {
                progress->close();
                closedEarly = true;
            }
        }
    });
    {
        // The block ends the writer before the file is checked, so its destructor cannot hide
        // unfinished work.
        PdfConverter writer(path, QStringLiteral("Long"), QString(), QString(), true, true, 1, {}, &model);
        QSignalSpy console(&writer, &PdfConverter::consoleMessage);
        writer.startExport();
        // A closed window is no cancel: the export still reports ok and ends with three messages.
        QCOMPARE(console.count(), 3);
        QCOMPARE(console.at(1).at(0).toString(), QStringLiteral("PDF printer state ok."));
    }
    QVERIFY(closedEarly);
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(prompts.openedUrls.size(), 1);
    QVERIFY(run(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("Pages:")));
}

// The pages are laid out and written while the window's thread serves the
// window: it shows each phase and the count of pages written as it grows.
void TestPdfConverter::writesPagesWhileWindowServes()
{
    // A folder of its own, so the final listing sees only this export's files.
    TableModel model(300, 22);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("served.pdf"));
    ScriptedPrompts prompts;
    // Built before the writer so the window's first update is already recorded.
    WindowWatch watch;
    {
        PdfConverter writer(path, QStringLiteral("Served"), QString(), QString(), true, true, 1, {}, &model);
        writer.startExport();
    }
    // From the first "Laying out the pages", the next recorded phase must be "Writing the pages".
    QCOMPARE(watch.phases.mid(watch.phases.indexOf(QStringLiteral("Laying out the pages"))).mid(0, 2),
             (QStringList{QStringLiteral("Laying out the pages"), QStringLiteral("Writing the pages")}));
    QVERIFY(!watch.valuesWriting.isEmpty());
    // Seen part way: the pages were written while the window turned.
    QVERIFY2(std::any_of(watch.valuesWriting.cbegin(), watch.valuesWriting.cend(),
                         [&watch](int v) { return v >= 0 && v < watch.maximumWriting; }),
             qPrintable(QStringLiteral("values %1 of %2").arg(watch.valuesWriting.size()).arg(watch.maximumWriting)));
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // The spacing matches pdfinfo's aligned output, so the page count must equal the window's
    // maximum.
    QVERIFY2(info.contains(QStringLiteral("Pages:           %1").arg(watch.maximumWriting)), qPrintable(info));
    // The whole file under its name, nothing else beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("served.pdf")});
}

// A Cancel while the pages are laid out or written leaves no file: neither
// under the chosen name nor a temporary one; a file that was there stays as
// it was; nothing is opened, and the console says so.
void TestPdfConverter::cancelLeavesNoFile_data()
{
    // Each row cancels in one phase, at the first update whose value reaches the given value, with
    // or without a file already at the path.
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("existing");
    QTest::newRow("laying out") << "Laying out the pages" << 0 << false;
    QTest::newRow("laying out, a file there") << "Laying out the pages" << 0 << true;
    QTest::newRow("writing") << "Writing the pages" << 2 << false;
    QTest::newRow("writing, a file there") << "Writing the pages" << 2 << true;
}

void TestPdfConverter::cancelLeavesNoFile()
{
    QFETCH(QString, phase);
    QFETCH(int, value);
    QFETCH(bool, existing);
    TableModel model(400, 22);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // The old content must survive a cancelled export unchanged.
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ScriptedPrompts prompts;
    WindowWatch watch(phase, value);
    QStringList lines;
    {
        PdfConverter writer(path, QStringLiteral("Cancelled"), QString(), QString(), true, true, 1, {}, &model);
        QSignalSpy console(&writer, &PdfConverter::consoleMessage);
        writer.startExport();
        // Each message is kept as "level text" so both parts are compared at once.
        for (const QList<QVariant> &c : console)
            lines << QStringLiteral("%1 %2").arg(c.at(1).toInt()).arg(c.at(0).toString());
    }
    QVERIFY(watch.clicked);
    // Returns an empty string when the folder is as expected, or otherwise a description. It is
    // called again after the thread pool drains.
    const auto check = [&]() {
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (!existing)
            return files.isEmpty() ? QString() : files.join(QLatin1Char(' '));
        QFile file(path);
        if (files != QStringList{QStringLiteral("report.pdf")} || !file.open(QIODevice::ReadOnly)
            || file.readAll() != "keep me")
            return QStringLiteral("the file there changed: ") + files.join(QLatin1Char(' '));
        return QString();
    };
    QVERIFY2(check().isEmpty(), qPrintable(check()));
    // Exactly the start and the cancel notice at level 2; no state or success message follows a
    // cancel.
    QCOMPARE(lines, (QStringList{QStringLiteral("0 PDF export started.."),
                                 QStringLiteral("2 Exporting to PDF was cancelled; no file was written.")}));
    QVERIFY(prompts.openedUrls.isEmpty());
    // A task let go while it laid the pages out ends without writing.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY2(check().isEmpty(), qPrintable(check()));
}

// A file that was there is replaced only by a whole one, which keeps its
// permissions.
void TestPdfConverter::replacesFileWhenWhole()
{
    // The old file gets read and write for its owner and read for its group, and the new file must
    // keep these.
    TableModel model(3, 4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old report");
    file.close();
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    ScriptedPrompts prompts;
    PdfConverter writer(path, QStringLiteral("Again"), QString(), QString(), true, true, 1, {}, &model);
    writer.startExport();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF starts with "%PDF", so the old text was replaced.
    QCOMPARE(file.read(4), QByteArray("%PDF"));
    // Owner, group and others (the "user" bits repeat the owner's for the caller).
    QCOMPARE(QFile::permissions(path) & QFile::Permissions(0x7077), permissions);
    // No temporary or backup file is left beside the report.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("again.pdf")});
    QCOMPARE(prompts.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// A name of 250 bytes (82 letters of three bytes) is written, with the
// umask's mode; what an ended export left beside a name goes at the next
// export to it, except a backup, which the console names.
void TestPdfConverter::longNameAndLeftovers()
{
    // Exports once to a 250-byte name, then exports to again.pdf beside three files made earlier:
    // the report, a ".old" backup and a ".part" file.
    TableModel model(3, 4);
    QTemporaryDir dir;
    const QString longName = dir.filePath(QString(82, QChar(0x1E01)) + QStringLiteral(".pdf"));
    // 82 letters of three bytes plus the four bytes of ".pdf" give 250 bytes.
    QCOMPARE(QFile::encodeName(QFileInfo(longName).fileName()).size(), 250);
    const QString path = dir.filePath(QStringLiteral("again.pdf"));
    const QString backup = dir.filePath(QStringLiteral(".again.pdf.bbbbbb.old"));
    for (const QString &name : {path, backup, dir.filePath(QStringLiteral(".again.pdf.a1b2c3.part"))}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file holds its own path, so every one is non-empty.
        file.write(name.toUtf8());
    }
    ScriptedPrompts prompts;
    {
        PdfConverter writer(longName, QStringLiteral("Long"), QString(), QString(), true, true, 1, {}, &model);
        writer.startExport();
    }
    QFile written(longName);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(4), QByteArray("%PDF"));
    // umask can only be read by setting it, so it is set and then put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(longName).constData(), &st), 0);
    // A new file gets 0666 minus the umask, so 022 gives 644; compared as octal text for readable
    // failures.
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(0666 & ~mask, 8));

    // The second export removes the ".part" leftover but keeps the backup, so the folder ends with
    // exactly these three names.
    PdfConverter writer(path, QStringLiteral("Again"), QString(), QString(), true, true, 1, {}, &model);
    QSignalSpy console(&writer, &PdfConverter::consoleMessage);
    writer.startExport();
    QStringList expected{QFileInfo(backup).fileName(), QStringLiteral("again.pdf"), QFileInfo(longName).fileName()};
    // Sorted so the list can be compared with the name-ordered listing.
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QStringList lines;
    for (const QList<QVariant> &c : console)
        lines << c.at(0).toString();
    // The backup's path appears in native separators after the fixed text.
    QVERIFY2(lines.contains(QStringLiteral("An earlier file was kept beside the chosen one by an export that did "
                                           "not end: ")
                            + QDir::toNativeSeparators(backup)),
             qPrintable(lines.join('\n')));
}

// Each row names a damage applied to a good file; only the undamaged row should count as whole.
void TestPdfConverter::wholePdf_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("whole");
    QTest::newRow("as written") << "none" << true;
    QTest::newRow("the end of file mark cut") << "cut end" << false;
    QTest::newRow("cut inside the table of objects") << "cut table" << false;
    QTest::newRow("cut before the table") << "cut body" << false;
    QTest::newRow("a byte lost in the middle") << "lost byte" << false;
    QTest::newRow("the table's offset one off") << "offset" << false;
    QTest::newRow("no PDF") << "not pdf" << false;
}

// A file counts as written only when it ends as the printer ends a whole
// one: what a failed write of its middle or its end leaves does not.
void TestPdfConverter::wholePdf()
{
    QFETCH(QString, damage);
    QFETCH(bool, whole);
    static QByteArray written;
    if (written.isEmpty()) {
        TableModel model(30, 6);
        ScriptedPrompts prompts;
        const QString path = m_dir.filePath(QStringLiteral("whole.pdf"));
        PdfConverter writer(path, QStringLiteral("Whole"), QString(), QString(), true, true, 1, {}, &model);
        writer.startExport();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        written = file.readAll();
    }
    QByteArray bytes = written;
    // The offset of "xref" at the start of its line; if the text is missing, -1+1 gives 0 and the
    // check fails.
    const int table = bytes.lastIndexOf("\nxref") + 1;
    QVERIFY(table > 0);
    // "cut end" drops the last three bytes, "cut table" keeps 30 bytes past the xref, and "cut
    // body" keeps the first half. "lost byte" moves every later offset by one, "offset" raises the
    // startxref value by one, and "not pdf" changes the header.
    if (damage == QLatin1String("cut end"))
        bytes.chop(3);
    else if (damage == QLatin1String("cut table"))
        bytes.truncate(table + 30);
    else if (damage == QLatin1String("cut body"))
        bytes.truncate(table / 2);
    else if (damage == QLatin1String("lost byte"))
        bytes.remove(table / 2, 1);
    else if (damage == QLatin1String("offset"))
        bytes.replace("startxref\n" + QByteArray::number(table), "startxref\n" + QByteArray::number(table + 1));
    else if (damage == QLatin1String("not pdf"))
        bytes.replace(0, 4, "%PS-");
    // Static, so it judges bytes without a converter or a file.
    QCOMPARE(PdfConverter::isWholePdf(bytes), whole);
}

void TestPdfConverter::lastWritesFail_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("reason");
    // The system's no-space text, which is expected as the reason line.
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("no room at the trailer") << "trailer" << false << full;
    QTest::newRow("no room from a middle write on") << "middle" << false << full;
    // When a single middle write is lost without an error, the reason is a fixed text, not a
    // system message.
    QTest::newRow("one middle write lost") << "middle alone" << false << "The PDF file was not written whole.";
    QTest::newRow("in place, no room at the trailer") << "trailer" << true << full;
    // In place, the failing sync's EIO text is the reason.
    QTest::newRow("in place, the sync fails") << "sync" << true << QString::fromLocal8Bit(std::strerror(EIO));
}

// The printer enters no error state when its last writes fail: the file it
// leaves is no report. The earlier file stays (or, written in place, is
// told to be incomplete), nothing is left beside it, the failure and its
// reason are told and nothing is opened.
void TestPdfConverter::lastWritesFail()
{
    QFETCH(QString, failing);
    QFETCH(bool, inPlace);
    QFETCH(QString, reason);
    TableModel model(120, 8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray earlier = "an earlier report, which stays";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    ScriptedPrompts prompts;
    QStringList lines;
    {
        // In place, the folder takes no new files, so the converter must write over the earlier
        // file; without that, the row is skipped.
        std::unique_ptr<testdb::ClosedFolder> closed;
        if (inPlace) {
            closed.reset(new testdb::ClosedFolder(dir.path()));
            if (!closed->isClosed())
                QSKIP("the folder could not be closed to new files");
        }
        // One shim per row, chosen by the failing name; the later counters show that it refused
        // writes and how many passed.
        std::unique_ptr<writeshim::FullDisk> full;
        std::unique_ptr<writeshim::FailingSync> sync;
        if (failing == QLatin1String("trailer"))
            full.reset(new writeshim::FullDisk(dir.path(), QByteArray("%%EOF")));
        else if (failing == QLatin1String("middle"))
            full.reset(new writeshim::FullDisk(dir.path(), ENOSPC, 3));
        else if (failing == QLatin1String("middle alone"))
            full.reset(new writeshim::FullDisk(dir.path(), ENOSPC, 3, 1));
        else
            sync.reset(new writeshim::FailingSync(dir.path(), writeshim::FailingSync::Files));
        // Built inside the block, so the writer, the shims and the ClosedFolder are all destroyed
        // before the folder is listed.
        PdfConverter writer(path, QStringLiteral("Full disk"), QString(), QString(), true, true, 1, {}, &model);
        QSignalSpy console(&writer, &PdfConverter::consoleMessage);
        writer.startExport();
        for (const QList<QVariant> &c : console)
            lines << QStringLiteral("%1 %2").arg(c.at(1).toInt()).arg(c.at(0).toString());
        if (full) {
            QVERIFY(writeshim::FullDisk::refused() > 0);
            // A middle write: the printer wrote on after it.
            if (failing != QLatin1String("trailer"))
                QVERIFY(writeshim::FullDisk::passed() >= 2);
            if (failing == QLatin1String("middle alone"))
                QVERIFY(writeshim::FullDisk::passed() > 2);
        } else {
            // The sync was refused exactly once.
            QCOMPARE(writeshim::FailingSync::refused(), 1);
        }
    }
    // No temporary file is left, whether the file was written beside the report or in place.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    const QString native = QDir::toNativeSeparators(path);
    // Level 0 start, a level-2 in-place notice when in place, then the error state and reason at
    // level 3, and in place a final level-3 warning.
    QStringList expected{QStringLiteral("0 PDF export started..")};
    if (inPlace)
        expected << QStringLiteral("2 The folder of %1 takes no new files: the file is written in place under its "
                                   "name, and it is incomplete until the export ends.")
                        .arg(native);
    expected << QStringLiteral("3 PDF printer state error.") << QStringLiteral("3 ") + reason;
    if (inPlace)
        expected << QStringLiteral("3 The file under the name %1 may be incomplete: it was written in place.")
                        .arg(native);
    QCOMPARE(lines, expected);
    QVERIFY(prompts.openedUrls.isEmpty());
    // Written beside, the failed file never replaced the earlier report, so its bytes are
    // unchanged.
    if (!inPlace) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }
}

// The test class with Q_OBJECT is declared in this .cpp, so its moc output is included at the end.
QUORLOG_TEST_MAIN(TestPdfConverter)
#include "tst_pdfconverter.moc"
