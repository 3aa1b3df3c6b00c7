#pragma once
// The import task: one run of Framework::importDataWorker on a pool thread.
// Chooses a branch by instrument type, import kind and file suffix; the text
// archives and analyser archives are read into a source database and merged
// into the application database, a Brena record file is converted straight
// into it; recorder files are merged into their wide tables.
#include "app/AvailableDevices.h"
#include "database/ImportLock.h"
#include "database/RecorderImport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class Framework;
class MyAbstractSqlModel;
class ProgressDialog;

class ImportDataWorker
{
public:
    enum class Branch {
        ZelACsv,
        ZelBCsv,
        WexACsv,
        WexBCsv,
        WexCCsv,
        QuilACsv,
        AnalyserArchive,
        Pqdif,
        Brena,
        MoxBSettings,   // a settings file, then the unit update
        MoxBUnitUpdate, // the unit update alone
        MoxBSqlite,
        MoxBCsv,
        MoxACsv,
        UnknownSuffix, // a recorder file of no kind that can be imported
        NoBranch,      // a type without import
    };

    static Branch chooseBranch(avaibleDevices_t device, const QString &kind, const QString &path);

    // What an import came to, decided from what it committed, not from the
    // cancel flag: a cancel that comes after the last commit is no cancel.
    enum class Outcome {
        Whole,        // every value of the file is stored
        NotWhole,     // stored, but the reader left lines or values out, or the table kept other values
        Cancelled,    // the user's cancel stopped it; what went in before stays
        Failed,       // reported; what went in before stays
        DatabaseGone, // the database file was deleted or replaced, and said so
    };
    // Whether the launcher goes on with the next file.
    static bool stored(Outcome outcome) { return outcome == Outcome::Whole || outcome == Outcome::NotWhole; }

    ImportDataWorker(Framework &framework, QString path, avaibleDevices_t device, int deviceId, QString kind,
                     ProgressDialog *progress);

    Outcome run();

private:
    // How a branch ended: every write it had to do committed, or stopped.
    enum class End {
        Committed,
        Cancelled,
        Failed,
    };

    End runBranch(Branch branch);
    template <class Reader>
    End csvFamily();
    End analyserArchive();
    End pqdifFile();
    End moxbSettings();
    End brenaRecordFile();
    End notImported(const char *why);
    // Recorder files into the wide tables: a CSV read into a scratch
    // database, or a MoxB archive attached as it is.
    template <class Reader>
    End recorderCsv(const QString &table, const char *trace);
    End moxbArchive();
    End wideImport(const QString &file, const QString &sourceTable, const QString &table,
                   RecorderImport::Source source);

    // The merge into the open application database.
    End merge(MyAbstractSqlModel *source);
    // From here to the end of the import no other copy of the program
    // imports into the application database: while one does, this one
    // waits, its window saying so (and then showing phase again) and its
    // Cancel working. False, told, with the branch's end in *end, at a cancel
    // or when the lock cannot be taken.
    bool lockTarget(End *end, const QString &phase = QString(), int maximum = 0);
    // The scratch database a reader fills; false (reported) when it cannot
    // be opened.
    bool openSource();
    // Closes and forgets the source connection; a scratch database is
    // deleted unless the caller still needs its file (and deletes it then).
    void closeSource(bool keepScratchFile = false);
    void removeScratchFile();
    // The scratch stage failed: said with the temporary folder and the
    // reason when the folder has no room (or a reason is known).
    End scratchFailure(const QString &reason);
    static bool scratchRoomShort();
    // Keeps the reader's error lines: a reader tells a full disk only there.
    template <class Reader, class Signal>
    void noteReaderErrors(Reader *reader, Signal signal)
    {
        QObject::connect(reader, signal, [this](const QString &text, int icon) {
            if (icon == 3)
                m_readerError = text;
        });
    }
    // Messages to the window, progress to Framework::progressValueChanged.
    void wireReader(QObject *reader);
    // After a reader stopped with false: whether the user's cancel stopped it
    // (then said as the import's cancel; nothing of the file was stored).
    bool cancelledWhileReading();
    bool cancelRequested() const;
    // Right before the import's last commit, in place of its last look at
    // the cancel flag: nothing after that commit looks at it, so the Cancel
    // is locked from here to the task's end. False when the window took a
    // cancel first (the commit is then not made).
    bool lockLastCommit();
    void error(const QString &text);
    // refused: the write refusal was told (the file gone, or with a second name).
    Outcome outcomeOf(End end, bool refused) const;
    // The one place that tells the console how the import ended: the file
    // imported whole or not, or how much of it was kept.
    void reportOutcome(Outcome outcome);

    Framework &m_fw;
    const QString m_path;
    const avaibleDevices_t m_device;
    const int m_deviceId;
    const QString m_kind;
    ProgressDialog *const m_progress;
    QElapsedTimer m_timer;
    QSqlDatabase m_source;
    QSqlDatabase m_target;
    bool m_scratch = false;     // m_source is this import's own scratch database
    qint64 m_keptValues = 0;    // values written by sections that committed
    // What a finished import left out: lines (records) its reader could not
    // read or did not reach, values that differ from those stored at their
    // date and time, values a later row of the file replaced.
    qint64 m_skippedLines = 0;
    qint64 m_differingValues = 0;
    qint64 m_repeatedValues = 0;
    qint64 m_readerRepeats = 0; // of those, the ones the reader met (MoxA)
    QString m_noRecord;         // the file gave no record: why
    // What the reader read but could not store as the file holds it: values
    // that cannot be read, rows read by position, PQDIF observations skipped.
    qint64 m_countedLosses = 0;
    QString m_readerError;      // the reader's last error line
    bool m_refusalTold = false; // the file was found gone or replaced, and said so
    bool m_cancelHeard = false; // the last commit's lock found a cancel (its flag may come a moment later)
    ImportLock m_targetLock;
};
