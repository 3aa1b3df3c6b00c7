#include "export/PdfConverter.h"

#include "app/Framework.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "common/PaletteContrast.h"
#include "common/ProgressDialog.h"
#include "common/StagedFiles.h"
#include "common/Prompts.h"
#include "common/Trace.h"
#include "reports/AbstractReportModel.h"
#include "tables/MyAbstractTableModel.h"

#include "common/TaskWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureInterface>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextStream>
#include <QUrl>
#include <QtConcurrent>

#include <cstdio>

PdfConverter::PdfConverter(QString fileName, QString title, QString reportStart, QString reportEnd, bool paramColored,
                           bool rowAlternateColored, int lastPlainColumn, QList<int> selectedParamsId,
                           MyAbstractTableModel *model, QObject *parent)
    : QObject(parent)
    , model(model)
    , fileName(std::move(fileName))
    , paramColored(paramColored)
    , rowAlternateColored(rowAlternateColored)
    , title(std::move(title))
    , selectedParamsId(std::move(selectedParamsId))
    , lastPlainColumn(lastPlainColumn)
    , reportStart(std::move(reportStart))
    , reportEnd(std::move(reportEnd))
{
    TRACE_FUNC();
}

PdfConverter::~PdfConverter()
{
    TRACE() << "PdfConverter destroy";
}

PdfConverter::Snapshot PdfConverter::takeSnapshot() const
{
    Snapshot s;
    if (!model)
        return s;
    s.rows = model->rowCount();
    s.columns = model->columnCount();
    for (int c = 0; c < s.columns; ++c) {
        s.headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        s.colors << paperColor(c, s.rows);
    }
    if (const auto *report = qobject_cast<const AbstractReportModel *>(model)) {
        // The cells the report shows, shared rather than copied (their texts
        // are made as the document is written): the model makes a new report
        // by taking new cells, never by changing these.
        s.cells = report->getReportCells();
        return s;
    }
    for (int r = 0; r < s.rows; ++r) {
        QVector<QString> row;
        row.reserve(s.columns);
        for (int c = 0; c < s.columns; ++c)
            row << model->data(model->index(r, c), Qt::DisplayRole).toString();
        s.cells.append(row);
    }
    return s;
}

QString PdfConverter::paperColor(int column, int rows) const
{
    // The screen's colours are lifted against the theme's table rows, often
    // dark ones: on paper the same rule is taken against the page (and the
    // grey of the shaded rows).
    QList<QColor> paper{QColor(Qt::white)};
    if (rowAlternateColored)
        paper << QColor(ShadedRow);
    if (const auto *report = qobject_cast<const AbstractReportModel *>(model)) {
        const QColor color = report->columnColorOn(column, paper);
        return color.isValid() ? color.name() : QStringLiteral("black");
    }
    // Another model: its own colour, taken to the nearest brightness that reads.
    const QVariant color = rows > 0 ? model->data(model->index(0, column), Qt::ForegroundRole) : QVariant();
    if (!color.canConvert<QColor>() || !color.value<QColor>().isValid())
        return QStringLiteral("black");
    return PaletteContrast::readable(color.value<QColor>(), 50, paper, AbstractReportModel::MinimumContrast).name();
}

QString PdfConverter::buildReportHtml()
{
    return documentHtml(takeSnapshot(), title, reportStart, reportEnd, paramColored, rowAlternateColored,
                        lastPlainColumn, logoLanguage());
}

QString PdfConverter::documentHtml(const Snapshot &s, const QString &title, const QString &start, const QString &end,
                                   bool paramColored, bool rowAlternateColored, int lastPlainColumn,
                                   const QString &language)
{
    const QString fontSize = fontSizeFor(s.columns);
    // The user's own clock: the moment the file was made.
    const QString created = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString logo = QStringLiteral(":/reports/logo_report_") + language;
    const QString dateLine = QStringLiteral("</font></h4><p align=left><font color=#0b0b0b face=Arial size=3>");

    // Every text from the data is escaped before the document's own markup goes in.
    QString html;
    QTextStream out(&html);
    out << "<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n</head>\n"
           "<body bgcolor=#ffffff margin=0 padding=0>\n<h1 align=left><font color=#0b0b0b face=Arial size=6>"
        << title.toHtmlEscaped() << "</font></h1><img align=right src='" << logo
        << "' width=176 height=60><p align=left><font color=#0b0b0b face=Arial size=3>"
        << tr("Report created on: ") << created << dateLine << tr("Report starts at: ") << start.toHtmlEscaped()
        << dateLine << tr("Report ends at: ") << end.toHtmlEscaped()
        << "</font></h4><p margin=0></p><table cellspacing=1 cellpadding=2 width=100%>\n";

    out << "<thead><tr bgcolor=#dcdcdc>";
    for (int c = 0; c < s.columns; ++c)
        out << "<th><font face=Arial color=black size=" << fontSize << ">" << s.headers.value(c).toHtmlEscaped()
            << "</font></th>";
    out << "</tr></thead>\n";

    for (int r = 0; r < s.rows; ++r) {
        if (r % 2 == 1 && rowAlternateColored)
            out << "<tr bgcolor=" << ShadedRow << " valign=middle>";
        else
            out << "<tr valign=middle>";
        for (int c = 0; c < s.columns; ++c) {
            QString text = s.cells.text(r, c).simplified().toHtmlEscaped();
            int bracket = text.indexOf(QLatin1Char('('));
            if (bracket >= 0)
                text.insert(bracket, QStringLiteral("<br>"));
            const bool parameter = c > lastPlainColumn;
            if (parameter) {
                bracket = text.indexOf(QLatin1Char('('));
                if (bracket >= 0)
                    text.insert(bracket, QStringLiteral("</b>"));
                text.prepend(QStringLiteral("<b>"));
            }
            if (text.isEmpty())
                text = QStringLiteral("&nbsp;");
            const QString color = parameter && paramColored ? s.colors.value(c, QStringLiteral("black"))
                                                            : QStringLiteral("black");
            out << "<td align=\"center\" valign=\"middle\"><font face=\"Arial\" color=\"" << color << "\" size=\""
                << fontSize << "\">" << text << "</font></td>";
        }
    }
    out << "</tr>\n"
        << "</table>\n</body>\n</html>\n";
    out.flush();
    return html;
}

// How the pool task of an export ended.
enum class PdfOutcome {
    Written,   // every page is in the temporary file
    Failed,    // nothing is left of it
    Cancelled, // nothing is left of it
};

struct PdfConverter::Job
{
    QString html;
    int columns = 0;
    // The resolution text documents measure their lengths in, read on the
    // window's thread: a screen belongs to it.
    int sourceDpi = 96;
    QString target;
    // The file under a temporary name beside the target, once the pages are
    // written; gone with the job unless put in place.
    StagedFiles file;
    QPointer<ProgressDialog> window;
    QAtomicInteger<char> stop{0};

    // What the window waits for: the task's end, or a Cancel before the
    // task began to write. A task that is still laying out its pages then
    // ends by itself without writing anything.
    QFutureInterface<void> shown;
    QMutex mutex;
    bool writing = false; // a file of the task exists: its end is waited for
    bool ended = false;   // the window stopped waiting
    PdfOutcome outcome = PdfOutcome::Failed;

    // GUI thread, the window's Cancel.
    void cancel()
    {
        QMutexLocker lock(&mutex);
        stop.storeRelease(1);
        if (writing || ended)
            return;
        outcome = PdfOutcome::Cancelled;
        end();
    }
    // The task's end (unless the window no longer waits for it).
    void finish(PdfOutcome how)
    {
        QMutexLocker lock(&mutex);
        if (ended)
            return;
        outcome = how;
        end();
    }
    // The task may write a file now: false once the export is cancelled.
    bool beginWriting()
    {
        QMutexLocker lock(&mutex);
        writing = stop.loadAcquire() == 0;
        return writing;
    }
    bool stopAsked() const { return stop.loadAcquire() != 0; }

private:
    void end()
    {
        ended = true;
        shown.reportFinished();
    }
};

namespace {

// The toolkit's default resolution, which text documents use for their
// lengths (the screen's logical resolution). The window's thread only.
int defaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 100;
}

// One page of a document laid out for the printer, with its number, as the
// toolkit's document printing draws it.
void printPage(int index, QPainter *painter, const QTextDocument *doc, const QRectF &body,
               const QPointF &pageNumberPos)
{
    painter->save();
    painter->translate(body.left(), body.top() - (index - 1) * body.height());
    const QRectF view(0, (index - 1) * body.height(), body.width(), body.height());

    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    QAbstractTextDocumentLayout::PaintContext ctx;
    painter->setClipRect(view);
    ctx.clip = view;
    // Black on the paper whatever the theme's text colour.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    layout->draw(painter, ctx);

    if (!pageNumberPos.isNull()) {
        painter->setClipping(false);
        painter->setFont(QFont(doc->defaultFont()));
        const QString pageString = QString::number(index);
        painter->drawText(qRound(pageNumberPos.x() - painter->fontMetrics().horizontalAdvance(pageString)),
                          qRound(pageNumberPos.y() + view.top()), pageString);
    }
    painter->restore();
}

} // namespace

void PdfConverter::exportWorker(const std::shared_ptr<Job> &job)
{
    ProgressDialog::postPhase(job->window, tr("Laying out the pages"), 0);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(job->target);
    printer.setFullPage(true);
    printer.setPageOrientation(landscapeFor(job->columns) ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));

    // The pages as the toolkit's printing of a document without a page size
    // of its own makes them (2 cm margins, the page number at the foot), but
    // laid out before any file is opened and drawn one page at a time, so
    // that a Cancel stops it between two pages.
    QTextDocument document;
    document.setHtml(job->html);
    document.setDocumentMargin(0);
    if (job->stopAsked())
        return;
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull()) {
        margins = QMarginsF(2, 2, 2, 2);
        printer.setPageMargins(margins, QPageLayout::Millimeter);
    }
    const int sourceDpi = job->sourceDpi;
    const int horizontalMargin = int((2 / 2.54) * sourceDpi);
    const int verticalMargin = int((2 / 2.54) * sourceDpi);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    document.rootFrame()->setFrameFormat(frame);
    // The layout made only now: while one exists, each change of the
    // document's formats above passes over every one of its blocks.
    document.documentLayout()->setPaintDevice(&printer);
    if (job->stopAsked())
        return;
    const qreal dpiScaleX = qreal(printer.logicalDpiX()) / sourceDpi;
    const qreal dpiScaleY = qreal(printer.logicalDpiY()) / sourceDpi;
    const QRectF body(0, 0, printer.width(), printer.height());
    const QPointF pageNumberPos(body.width() - horizontalMargin * dpiScaleX,
                                body.height() - verticalMargin * dpiScaleY
                                    + QFontMetrics(document.defaultFont(), &printer).ascent()
                                    + 5 * printer.logicalDpiY() / 72.0);
    document.setPageSize(body.size());
    const int pages = document.pageCount();
    if (!job->beginWriting())
        return;

    const QString temporary = job->file.reserve(job->target);
    if (temporary.isEmpty()) {
        job->finish(PdfOutcome::Failed);
        return;
    }
    const auto failed = [&job](PdfOutcome how) {
        job->file.discard();
        job->finish(how);
    };
    printer.setOutputFileName(temporary);
    QPainter painter;
    if (!painter.begin(&printer)) {
        failed(PdfOutcome::Failed);
        return;
    }
    ProgressDialog::postPhase(job->window, tr("Writing the pages"), pages);
    for (int page = 1; page <= pages; ++page) {
        if (job->stopAsked()) {
            painter.end();
            failed(PdfOutcome::Cancelled);
            return;
        }
        printPage(page, &painter, &document, body, pageNumberPos);
        ProgressDialog::postUpdate(job->window, page);
        if (page < pages && !printer.newPage()) {
            painter.end();
            failed(PdfOutcome::Failed);
            return;
        }
    }
    painter.end();
    // The printer may fail when it closes the file without entering its
    // error state: only a written file counts.
    if (printer.printerState() == QPrinter::Error || QFileInfo(temporary).size() <= 0) {
        failed(PdfOutcome::Failed);
        return;
    }
    job->finish(PdfOutcome::Written);
}

void PdfConverter::startExport()
{
    if (fileName.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    emit consoleMessage(QStringLiteral("PDF export started.."), 0);

    // What the document shows is read here; the task never touches the model.
    const Snapshot snapshot = takeSnapshot();
    const auto job = std::make_shared<Job>();
    job->columns = snapshot.columns;
    job->sourceDpi = defaultDpi();
    job->target = fileName;

    QWidget *window = g_framework ? g_framework->mainWindow.data() : nullptr;
    auto *progress = new ProgressDialog(0, tr("Exporting to PDF..."), window, true);
    connect(progress, &ProgressDialog::canceled, progress, [job]() { job->cancel(); });
    job->window = progress;
    job->shown.reportStarted();
    const QFuture<void> shown = job->shown.future();
    const QString language = logoLanguage();
    QtConcurrent::run([job, snapshot, language, title = title, start = reportStart, end = reportEnd,
                       colored = paramColored, shaded = rowAlternateColored, plain = lastPlainColumn]() {
        job->html = documentHtml(snapshot, title, start, end, colored, shaded, plain, language);
        exportWorker(job);
    });
    // The window's thread goes on serving the window while the pages are
    // made; the window stays until the task has ended or was let go.
    runTaskWindow(progress, shown);

    PdfOutcome outcome;
    {
        QMutexLocker lock(&job->mutex);
        outcome = job->outcome;
    }
    // A task let go at a Cancel no longer touches its file; one that ended
    // is done with it.
    if (outcome == PdfOutcome::Written && !job->file.commit()) {
        job->file.discard();
        outcome = PdfOutcome::Failed;
    }
    for (const QString &backup : job->file.keptBackups())
        emit consoleMessage(tr("An earlier file was kept beside the chosen one by an export that did not end: %1")
                                .arg(QDir::toNativeSeparators(backup)),
                            2);
    if (outcome == PdfOutcome::Cancelled) {
        emit consoleMessage(tr("Exporting to PDF was cancelled; no file was written."), 2);
        return;
    }
    if (outcome == PdfOutcome::Failed) {
        emit consoleMessage(tr("PDF printer state error."), 3);
        return;
    }
    emit consoleMessage(tr("PDF printer state ok."), 0);
    const bool opened = Prompts::instance().openUrl(QUrl::fromLocalFile(fileName));
    emit consoleMessage(tr("PDF report file containing %1 records created succesfully in: %2 ms.")
                            .arg(snapshot.rows)
                            .arg(timer.elapsed()),
                        1);
    // Without a PDF viewer the desktop opens nothing and says nothing.
    if (!opened)
        emit consoleMessage(tr("The PDF report was saved as %1, but it could not be opened: no program to open "
                               "PDF files was found.")
                                .arg(QDir::toNativeSeparators(fileName)),
                            2);
}

QString PdfConverter::logoLanguage()
{
    return currentLanguage().isEmpty() ? QStringLiteral("en") : currentLanguage();
}
