#pragma once
// The MoxA recorder's CSV export: one line per block and time stamp with up
// to six (register, channel, value) groups. Lines of one time stamp merge into
// one row of DataMoxA; a change of the time step, or time going back, starts
// a new sampling segment so its readings land in columns of their own.
// Lines that are no whole line of the export (cut by the file's end, with a
// NUL byte, with fields that do not form whole groups, …) are skipped and
// counted.
#include <QAtomicInteger>
#include <QIODevice>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

#include "readers/RecorderFile.h"

class ProgressDialog;

class MoxAparser : public QObject
{
    Q_OBJECT
public:
    // Value groups a line can carry.
    static constexpr int GroupCount = 6;
    // The file is read and decoded in chunks of this size; the cancel flag
    // is looked at between them.
    static constexpr int ChunkBytes = 256 * 1024;

    MoxAparser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent = nullptr);
    ~MoxAparser() override;

    bool openFile(QString path);
    // code is accepted and not used. On success count holds the time points
    // written; on failure it is left alone.
    bool parseFile(QSqlDatabase db, int *count, int code);

    // "block<block>_value<k>_<name>_<register>_t<segment>", fields as written.
    static QString columnName(const QString &block, int group, const QString &name, const QString &reg, int segment);

    // Data lines of the last parseFile that could not be read and were
    // skipped (a NUL byte, fewer than 4 fields, a date and time that does
    // not parse, fields that do not form whole groups), and the last line
    // when the file ends inside it (cut while it was written).
    qint64 skippedLines() const { return m_skippedLines; }
    // Values of the last parseFile that a later line of the same time stamp
    // replaced with another value: lines of one time stamp make one row.
    qint64 overwrittenValues() const { return m_overwritten; }
    // Value cells of the last parse that hold more than blanks and are no
    // finite number as SQLite reads one: stored as written, and counted as
    // values that cannot be read.
    qint64 unreadableValues() const { return m_unreadableValues; }
    // When the last parseFile made no row, the message that says why (the
    // file empty, its header alone, …); empty when it made one.
    QString noRecordMessage() const;
    // Columns besides the date and the time that the last parse gave its
    // table.
    int valueColumnCount() const { return m_valueColumns; }

    // Two columns whose names differ only in letter case (SQLite takes them
    // for one): the refusal that names both, empty when there are none.
    static QString caseTwinRefusal(const QStringList &columns);

signals:
    void progressValueChanged(int value);
    // As the workers wire it: the text first, then the title. Only a file
    // that is no export of this kind is refused in a message box.
    void dialogMessage(QString msg, QString title, int icon);
    void consoleMessage(QString message, int type);

private:
    // The file, or a pipe read within reach of the cancel.
    std::unique_ptr<QIODevice> m_file;
    QString m_path;
    ProgressDialog *m_progress;
    QAtomicInteger<char> *m_cancelFlag;
    qint64 m_skippedLines = 0;
    qint64 m_overwritten = 0;
    qint64 m_unreadableValues = 0;
    readers::RecorderFile::NoRecord m_noRecord = readers::RecorderFile::NoRecord::None;
    int m_valueColumns = 0;
};
