#pragma once
// Files written under temporary names beside the names chosen for them and
// put in place together at the end: until commit() nothing under a chosen
// name changes, and after discard() (or the object's end without a commit)
// none of the temporary files is left.
//
//   StagedFiles files;
//   QFile out;
//   if (!files.open(out, chosen)) ... // out is open for writing
//   ... write, close ...
//   if (!files.commit()) ...          // every file under its chosen name, or none
#include <QString>
#include <QVector>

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
    // its place, and nothing is kept back from it.
    bool open(QFile &file, const QString &finalName);
    // The same for a writer that opens its file by name (a printer): the
    // temporary file is made, empty, and its name returned; empty when it
    // cannot be made.
    QString reserve(const QString &finalName);
    // Moves every file to its chosen name, replacing a file there. When one
    // of them cannot be moved, those moved go again, the files that were
    // there come back and false is returned; the temporary files stay for
    // discard().
    bool commit();
    // Removes the temporary files not committed.
    void discard();

    // The chosen names, in the order their files were opened.
    QStringList finalNames() const;

private:
    struct Entry
    {
        QString temporary;
        QString final;
        QString displaced; // the file that was under the final name, set aside during commit
        bool placed = false;
        bool direct = false; // written under its final name (a device)
    };
    static QString freeName(const QString &beside, const char *kind);
    void undo();

    QVector<Entry> m_entries;
};
