#pragma once
// The MoxB recorder's data CSV: a header of column titles, then one record
// per line. Every title becomes a text column of DataMoxB and every record a
// row whose cells keep the file's texts unchanged. A line that is no whole
// record (cut by the file's end or a NUL byte, with another field count than
// the header's, without a readable date and time) is left out and counted.
#include <QAtomicInteger>
#include <QIODevice>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "readers/RecorderFile.h"
#include "readers/WideRowWriter.h"

class ProgressDialog;

class moxbcsvparser : public QObject
{
    Q_OBJECT
public:
    // Rows written by one prepared statement inside the file's transaction.
    static constexpr int BatchSize = 500;

    moxbcsvparser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent = nullptr);
    ~moxbcsvparser() override;

    bool openFile(QString path);
    // code is accepted and not used. On success count holds the lines after
    // the header, stored or skipped (a final line end counts one).
    bool parseFile(QSqlDatabase db, int *count, int code);
    // Lines of the file that the last parse did not make records of, though
    // they hold text: a line with another field count than the header's or
    // without a date and time, the last line when it has no line end (the
    // file was cut inside it), and, as reading stops at the first NUL byte,
    // the lines from that NUL on when more than NUL bytes follow (a tail of
    // NULs is a logger's unused space). 0 for a file read whole.
    qint64 skippedLines() const { return m_skippedLines; }
    // Value cells of the last parse that hold more than blanks and are no
    // finite number as SQLite reads one: stored as written, and counted as
    // values that cannot be read.
    qint64 unreadableValues() const { return m_unreadableValues; }
    // When the last parse made no record, the message that says why (the
    // file empty, its header alone, …); empty when it made one.
    QString noRecordMessage() const;
    // Columns besides the date and the time that the last parse gave its
    // table.
    int valueColumnCount() const { return m_valueColumns; }

    // The header's titles as DataMoxB columns: trailing empty titles dropped,
    // an empty title between others named "Column_<position>", the "record"
    // title left out (its position, or -1, goes to recordIndex).
    static QStringList columnList(const QString &header, int *recordIndex);
    // Why the columns cannot make a table (a name SQLite takes for another of
    // them or for the key "id"); empty when they can.
    static QString columnConflict(const QStringList &columns);

    // One row: the cells in column order, pointing into the file's text.
    using Row = QVector<QStringRef>;

signals:
    void progressValueChanged(int value);
    // As the workers wire it: the text first, then the title. Only a header
    // that cannot make a table is refused in a message box.
    void dialogMessage(QString msg, QString title, int icon);
    void consoleMessage(QString message, int type);

private:
    // Writes one batch through the writer, preparing it on first use.
    bool insertBatch(WideRowWriter &writer, QSqlDatabase db, const QStringList &columns, const QVector<Row> &rows);

    // The file, or a pipe read within reach of the cancel.
    std::unique_ptr<QIODevice> m_file;
    QString m_path;
    qint64 m_skippedLines = 0;
    qint64 m_unreadableValues = 0;
    readers::RecorderFile::NoRecord m_noRecord = readers::RecorderFile::NoRecord::None;
    int m_valueColumns = 0;
    ProgressDialog *m_progress;
    QAtomicInteger<char> *m_cancelFlag;
};
