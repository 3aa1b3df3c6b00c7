#pragma once
// Writes the rows of a report model to a PDF file: one HTML document (title,
// logo, period lines, table) laid out and printed page by page on a pool
// thread behind a window with Cancel, under a temporary name beside the
// chosen one (in place where the folder takes no new file), renamed once
// whole, then handed to the desktop.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class MyAbstractTableModel;

class PdfConverter : public QObject
{
    Q_OBJECT
public:
    PdfConverter(QString fileName, QString title, QString reportStart, QString reportEnd, bool paramColored,
                 bool rowAlternateColored, int lastPlainColumn, QList<int> selectedParamsId,
                 MyAbstractTableModel *model, QObject *parent = nullptr);
    ~PdfConverter() override;

    // GUI thread; returns once the file is written, the write failed or the
    // user cancelled it. Only a whole file is left under the chosen name,
    // and a file that was there stays as it was unless the new one replaces it.
    void startExport();

    // The document of the model as it is now (GUI thread).
    QString buildReportHtml();

    // Font size text and orientation rule of a table of this many columns.
    static QString fontSizeFor(int columns) { return columns > 15 ? QStringLiteral("1") : QStringLiteral("2"); }
    static bool landscapeFor(int columns) { return columns > 12; }
    // Whether the bytes are a PDF file as a writer ends it: the trailer at
    // their end, its offset that of the table of objects, and every object
    // of the table where the table says.
    static bool isWholePdf(const QByteArray &pdf);

signals:
    void dialogMessage(QString msg, QString title = QString(), int icon = 0);
    void consoleMessage(QString msg, int icon = 0);

private:
    // What the document shows, read on the GUI thread: the worker never
    // touches the model, which the window may repaint meanwhile.
    struct Snapshot
    {
        int rows = 0;
        int columns = 0;
        QStringList headers;
        QVector<QVector<QString>> cells;
        QStringList colors; // per column, as the report view paints it
    };
    Snapshot takeSnapshot() const;
    // A parameter column's colour on the paper, or "black".
    QString paperColor(int column, int rows) const;
    // The grey of every second row when rows are shaded.
    static constexpr const char *ShadedRow = "#e5e5e5";
    // The language whose logo the document shows (GUI thread).
    static QString logoLanguage();
    // Any thread: the language of the logo is given.
    static QString documentHtml(const Snapshot &s, const QString &title, const QString &start, const QString &end,
                                bool paramColored, bool rowAlternateColored, int lastPlainColumn,
                                const QString &language);

    // One export, shared by its window and its pool task.
    struct Job;
    // The pool task: the document, its pages, the file under its temporary name.
    static void exportWorker(const std::shared_ptr<Job> &job);

    MyAbstractTableModel *model;
    QString fileName;
    bool paramColored;
    bool rowAlternateColored;
    QString title;
    QList<int> selectedParamsId;
    int lastPlainColumn;
    QString reportStart;
    QString reportEnd;
};
