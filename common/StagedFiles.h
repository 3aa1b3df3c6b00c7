#pragma once
// Files written under hidden temporary names beside the names chosen for
// them and put in place at the end. Each chosen name holds, at every moment
// and after any ending (a kill, a power loss), its earlier file or the whole
// new one: a file is synced, its predecessor hard-linked to a hidden backup
// (when several files are put in place together), and the file renamed over
// the name in one step. Until commit() nothing
// under a chosen name changes; after discard() (or the object's end without
// a commit) none of the temporary files is left.
//
// The guarantee is per name: a kill while several names are put in place
// may leave some of them new and some old. A commit that fails on its own
// brings every earlier file back.
//
// A writer holds a lock on its temporary files while it lives (WriterLock);
// the next writer to a name removes what an ended one left of that name's
// pattern. A backup is never removed: it goes back under its name when the
// name holds nothing, and is otherwise kept and listed (keptBackups()).
//
//   StagedFiles files;
//   QFile out;
//   if (!files.open(out, chosen)) ... // out is open for writing
//   ... write, close ...
//   if (!files.commit()) ...          // every file under its chosen name, or none
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QFile;

class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Opens file for writing under a new temporary name in the folder of
    // finalName. False when it cannot be made there, or when finalName names
    // what a file cannot replace (a folder, a file that may not be written).
    // A device or a pipe under finalName is opened itself: nothing may take
    // its place, and nothing is kept back from it. So is a file in a folder
    // that takes no new file: it is written in place (writtenInPlace()).
    // The writer checks every write, the flush and the close of file; the
    // sync is commit()'s. A file under a temporary name is open on the
    // descriptor that holds its lock (and has no name of its own): closing
    // it keeps the lock.
    bool open(QFile &file, const QString &finalName);
    // The same for a writer that opens its file by name (a printer): the
    // file is made, empty, and its name returned; empty when it cannot be
    // made.
    QString reserve(const QString &finalName);
    // Brings every file to the disk and moves it to its chosen name,
    // replacing a file there (whose mode the new one takes). When one of
    // them cannot be synced or moved, the files that were there come back
    // and false is returned; the temporary files left stay for discard(). A
    // file written in place is then incomplete under its name.
    bool commit();
    // Removes the temporary files not committed.
    void discard();

    // The chosen names, in the order their files were opened.
    QStringList finalNames() const;
    // Backups of earlier files that an ended writer left beside the chosen
    // names, found while opening, kept because the name holds a file.
    QStringList keptBackups() const { return m_keptBackups; }
    // The chosen names written in place, in a folder that takes no new file:
    // such a file is incomplete until its writer has ended, and may stay so.
    QStringList writtenInPlace() const { return m_inPlace; }
    // Why the last open() or commit() failed, as the system says it
    // ("No space left on device").
    QString errorString() const { return m_error; }
    // Names the last commit() put in place whose folder could not be brought
    // to the disk: the new file is there, but may not survive a power loss.
    QStringList unsynced() const { return m_unsynced; }

    // One whole file of bytes under name (an image, a style sheet, a mark).
    struct WholeFile
    {
        // Called once the file is open in place, before any byte goes.
        std::function<void(const QString &name)> inPlaceBegins;
        bool inPlace = false;
        QString error;        // the system's reason, after a failure
        bool unsynced = false; // written, its folder not synced
        QStringList keptBackups;
    };
    static bool writeWhole(const QString &name, const QByteArray &bytes, WholeFile *how = nullptr);

    // Writes every byte to file, going on after a short write (the system
    // wrote part of them): false only when the system refuses, with its
    // reason in file.errorString().
    static bool writeAll(QFile &file, const char *data, qint64 size);
    static bool writeAll(QFile &file, const QByteArray &bytes) { return writeAll(file, bytes.constData(), bytes.size()); }

    // What the writers tell of these cases, in the same words.
    static QString inPlaceNote(const QString &name);
    static QString incompleteNote(const QString &name);
    static QString unsyncedNote(const QString &name);
    static QString keptBackupNote(const QString &backup);

    // The steps of commit(), where a test may stop the process.
    enum class Step {
        Synced,    // every file on the disk, none placed yet
        Linked,    // one earlier file has its backup (several files only)
        Renamed,   // one file is under its name
        Committed, // every file in place and the folder synced; the backups still there
    };
    using StepHook = void (*)(Step);
    static void setStepHook(StepHook hook);

private:
    struct Entry
    {
        QString temporary;
        QString final;
        QString backup; // a link to the file that was under the final name, during commit
        // The temporary file, held while this object has it; for a file
        // written in place, that file, to sync it.
        int lock = -1;
        bool placed = false;
        bool direct = false; // written under its final name (a device, a folder taking no new file)
        bool inPlace = false; // direct, and a file of a folder that takes no new file
        // The writer's file, open on lock: closed (when its writer has not)
        // before lock goes, so that nothing is written through a closed one.
        QPointer<QFile> writer;
    };
    static bool closeWriter(Entry &e);
    bool failed(int error);
    bool stage(QFile *file, const QString &finalName, QString *written);
    void sweep(const QString &target);
    void undo();
    static void step(Step s);

    QVector<Entry> m_entries;
    QStringList m_keptBackups;
    QStringList m_inPlace;
    QStringList m_unsynced;
    QString m_error;
};
