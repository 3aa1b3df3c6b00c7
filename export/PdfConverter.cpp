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
#include <QFile>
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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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
    // Told of a file written in place while the window waits for the task
    // (the converter outlives every task that writes).
    PdfConverter *owner = nullptr;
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
    QString reason; // why the file was not written, as the system says it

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

// Skips one line end (CR, LF or both) at p.
void skipLineEnd(const QByteArray &pdf, int &p)
{
    if (p < pdf.size() && pdf.at(p) == '\r')
        ++p;
    if (p < pdf.size() && pdf.at(p) == '\n')
        ++p;
}

// A decimal number at p, and the blanks after it.
bool readNumber(const QByteArray &pdf, int &p, qint64 *value)
{
    const int start = p;
    qint64 v = 0;
    while (p < pdf.size() && pdf.at(p) >= '0' && pdf.at(p) <= '9' && p - start < 12)
        v = v * 10 + (pdf.at(p++) - '0');
    if (p == start)
        return false;
    while (p < pdf.size() && pdf.at(p) == ' ')
        ++p;
    *value = v;
    return true;
}

// Why the file at path ends short: what the file system says to one more
// byte at its end (taken back); empty when the write goes through. The
// printer's own writes report nothing.
QString writeProbe(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(::strerror(errno));
    QString reason;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::write(fd, "\n", 1) != 1 || ::ftruncate(fd, st.st_size) != 0)
        reason = QString::fromLocal8Bit(::strerror(errno));
    ::close(fd);
    return reason;
}

} // namespace

bool PdfConverter::isWholePdf(const QByteArray &pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return false;
    // The tail: "startxref", the table's offset, "%%EOF".
    int end = pdf.size();
    while (end > 0 && (pdf.at(end - 1) == '\n' || pdf.at(end - 1) == '\r' || pdf.at(end - 1) == ' '))
        --end;
    static const QByteArray eof("%%EOF");
    static const QByteArray startxref("startxref");
    if (end < eof.size() || pdf.mid(end - eof.size(), eof.size()) != eof)
        return false;
    const int tail = pdf.lastIndexOf(startxref, end - eof.size());
    if (tail < 0)
        return false;
    int p = tail + startxref.size();
    skipLineEnd(pdf, p);
    qint64 offset = 0;
    if (!readNumber(pdf, p, &offset) || offset <= 0 || offset >= tail)
        return false;
    skipLineEnd(pdf, p);
    if (p != end - eof.size())
        return false;

    // The cross-reference table there: sections of entries of 20 bytes, each
    // object in use at the offset it gives, then the trailer. A write lost
    // in the middle moves every object after it.
    p = int(offset);
    if (!pdf.mid(p, 4).startsWith("xref"))
        return false;
    p += 4;
    skipLineEnd(pdf, p);
    static const QByteArray trailer("trailer");
    while (p < tail && pdf.mid(p, trailer.size()) != trailer) {
        qint64 first = 0;
        qint64 count = 0;
        if (!readNumber(pdf, p, &first) || !readNumber(pdf, p, &count))
            return false;
        skipLineEnd(pdf, p);
        for (qint64 i = 0; i < count; ++i, p += 20) {
            if (p + 20 > tail || pdf.at(p + 10) != ' ' || pdf.at(p + 16) != ' ')
                return false;
            const char kind = pdf.at(p + 17);
            if (kind == 'f')
                continue;
            int q = p;
            qint64 at = 0;
            if (kind != 'n' || !readNumber(pdf, q, &at))
                return false;
            if (at == 0)
                continue; // a number given out and never used
            const QByteArray head = QByteArray::number(first + i) + ' ';
            if (at >= offset || pdf.mid(int(at), head.size()) != head)
                return false;
        }
    }
    return p < tail;
}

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
        job->reason = job->file.errorString();
        job->finish(PdfOutcome::Failed);
        return;
    }
    if (!job->file.writtenInPlace().isEmpty()) {
        PdfConverter *owner = job->owner;
        const QString target = job->target;
        QMetaObject::invokeMethod(
            owner, [owner, target]() { emit owner->consoleMessage(StagedFiles::inPlaceNote(target), 2); },
            Qt::QueuedConnection);
    }
    const auto failed = [&job, &temporary](PdfOutcome how) {
        if (how == PdfOutcome::Failed && job->reason.isEmpty())
            job->reason = writeProbe(temporary);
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
    // The printer enters no error state when the writes of its last bytes
    // (the table of objects, the trailer) fail, nor when it closes the file:
    // only a file that ends as a whole one counts. Its sync is the commit's.
    if (printer.printerState() == QPrinter::Error) {
        failed(PdfOutcome::Failed);
        return;
    }
    QFile written(temporary);
    if (!written.open(QIODevice::ReadOnly)) {
        job->reason = written.errorString();
        failed(PdfOutcome::Failed);
        return;
    }
    // Mapped rather than read in, so a long report is not copied to memory
    // to be checked. A file of no bytes cannot be mapped; it is no whole one
    // either, nor is one past what a byte array holds.
    const qint64 size = written.size();
    const bool mappable = size > 0 && size <= std::numeric_limits<int>::max();
    const uchar *mapped = mappable ? written.map(0, size) : nullptr;
    if (mappable && !mapped)
        job->reason = written.errorString();
    const bool whole =
        mapped && isWholePdf(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(size)));
    written.close();
    if (!job->reason.isEmpty() || !whole) {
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
    job->owner = this;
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
    QString reason;
    {
        QMutexLocker lock(&job->mutex);
        outcome = job->outcome;
        reason = job->reason;
    }
    // A task let go at a Cancel no longer touches its file; one that ended
    // is done with it.
    if (outcome == PdfOutcome::Written && !job->file.commit()) {
        reason = job->file.errorString();
        job->file.discard();
        outcome = PdfOutcome::Failed;
    }
    for (const QString &backup : job->file.keptBackups())
        emit consoleMessage(tr("An earlier file was kept beside the chosen one by an export that did not end: %1")
                                .arg(QDir::toNativeSeparators(backup)),
                            2);
    // A file written in place keeps what was written of it.
    const QStringList inPlace = job->file.writtenInPlace();
    if (outcome == PdfOutcome::Cancelled) {
        if (inPlace.isEmpty())
            emit consoleMessage(tr("Exporting to PDF was cancelled; no file was written."), 2);
        else
            emit consoleMessage(tr("Exporting to PDF was cancelled."), 2);
        for (const QString &name : inPlace)
            emit consoleMessage(StagedFiles::incompleteNote(name), 2);
        return;
    }
    if (outcome == PdfOutcome::Failed) {
        emit consoleMessage(tr("PDF printer state error."), 3);
        emit consoleMessage(reason.isEmpty() ? tr("The PDF file was not written whole.") : reason, 3);
        for (const QString &name : inPlace)
            emit consoleMessage(StagedFiles::incompleteNote(name), 3);
        return;
    }
    emit consoleMessage(tr("PDF printer state ok."), 0);
    const bool opened = Prompts::instance().openUrl(QUrl::fromLocalFile(fileName));
    emit consoleMessage(tr("PDF report file containing %1 records created succesfully in: %2 ms.")
                            .arg(snapshot.rows)
                            .arg(timer.elapsed()),
                        1);
    for (const QString &name : job->file.unsynced())
        emit consoleMessage(StagedFiles::unsyncedNote(name), 2);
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
