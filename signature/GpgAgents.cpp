#include "signature/GpgAgents.h"

#include "common/ProcessMark.h"
#include "common/StagedFiles.h"
#include "common/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int ToolTimeoutMs = 15000;

struct Note
{
    QByteArray mark; // of the copy that ran gpg
    QString home;
    QString program;
};

QMutex &ownMutex()
{
    static QMutex mutex;
    return mutex;
}

// The folders this copy ran gpg in, in order.
QList<Note> &ownNotes()
{
    static QList<Note> notes;
    return notes;
}

const QByteArray &ownMark()
{
    static const QByteArray mark = processmark::own();
    return mark;
}

QByteArray encode(const Note &note)
{
    return note.mark + '\t' + QUrl::toPercentEncoding(note.home) + '\t' + QUrl::toPercentEncoding(note.program)
           + '\n';
}

bool decode(const QByteArray &line, Note *note)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3 || !processmark::wellFormed(fields.at(0)) || fields.at(1).isEmpty())
        return false;
    note->mark = fields.at(0);
    note->home = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1)));
    note->program = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(2)));
    return true;
}

// The file is read and rewritten by one copy at a time. The lock of a copy
// that was killed holding it is taken over (QLockFile's stale lock); a lock
// not let go in time is not waited for without end: the notes are then read
// and written all the same.
class NotesLock
{
public:
    NotesLock()
        : m_lock(gpgagents::notesPath() + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(gpgagents::notesPath()).absolutePath());
        if (!m_lock.tryLock(ToolTimeoutMs))
            TRACE() << "The notes of gpg agents are read without their lock:" << m_lock.error();
    }

private:
    QLockFile m_lock;
};

// Lines that are no note (damaged, or of another form) are passed over: their
// agents are never ended, and a rewrite of the file drops them.
QList<Note> readNotes()
{
    QList<Note> notes;
    QFile file(gpgagents::notesPath());
    if (!file.open(QIODevice::ReadOnly))
        return notes;
    for (const QByteArray &line : file.readAll().split('\n')) {
        Note note;
        if (decode(line, &note))
            notes << note;
    }
    return notes;
}

bool writeNotes(const QList<Note> &notes)
{
    const QString path = gpgagents::notesPath();
    if (notes.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QByteArray text;
    for (const Note &note : notes)
        text += encode(note);
    if (StagedFiles::writeWhole(path, text))
        return true;
    TRACE() << "The notes of gpg agents could not be written:" << path;
    return false;
}

// gpgconf of the same installation as the gpg that ran: beside it, beside
// the file it links to, or the one on the path.
QString gpgconfFor(const QString &gpgProgram)
{
    const QFileInfo program(gpgProgram);
    for (const QString &dir : {program.absolutePath(), QFileInfo(program.canonicalFilePath()).absolutePath()}) {
        const QFileInfo candidate(dir + QStringLiteral("/gpgconf"));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("gpgconf"));
}

// Ends the agent (and any other daemon of gpg) of the note's key folder;
// where none runs, nothing is started.
void endAgent(const Note &note)
{
    const QString gpgconf = gpgconfFor(note.program);
    if (gpgconf.isEmpty() || !QFileInfo::exists(note.home))
        return;
    QProcess process;
    process.start(gpgconf, {QStringLiteral("--homedir"), note.home, QStringLiteral("--kill"), QStringLiteral("all")});
    if (!process.waitForStarted(ToolTimeoutMs) || !process.waitForFinished(ToolTimeoutMs)) {
        TRACE() << "gpgconf did not end the agent of" << note.home << process.errorString();
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

namespace gpgagents {

QString notesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/gpg-agents");
}

void note(const QString &program, const QString &home)
{
    const Note own{ownMark(), QFileInfo(home).absoluteFilePath(), QFileInfo(program).absoluteFilePath()};
    {
        QMutexLocker locker(&ownMutex());
        for (const Note &noted : qAsConst(ownNotes()))
            if (noted.home == own.home)
                return;
        ownNotes() << own;
    }
    // Without a mark nothing would tell this copy's note from a left one.
    if (own.mark.isEmpty())
        return;
    const NotesLock lock;
    QList<Note> notes = readNotes();
    notes << own;
    writeNotes(notes);
}

// The lock is held to read and rewrite the notes, never while gpgconf runs:
// an agent that does not answer keeps gpgconf for its whole limit, and
// another copy's note(), on its window's thread, would wait for it. The
// notes of the agents ended are taken out once they are ended, so that a
// copy killed meanwhile leaves them for the next start.
void endOwn()
{
    QList<Note> ended;
    {
        QMutexLocker locker(&ownMutex());
        ended.swap(ownNotes());
    }
    if (ended.isEmpty())
        return;
    QSet<QString> othersRunning;
    {
        const NotesLock lock;
        for (const Note &note : readNotes())
            if ((ownMark().isEmpty() || note.mark != ownMark()) && !processmark::ended(note.mark))
                othersRunning << note.home;
    }
    for (const Note &note : qAsConst(ended))
        if (!othersRunning.contains(note.home))
            endAgent(note);
    if (ownMark().isEmpty())
        return;
    const NotesLock lock;
    const QList<Note> notes = readNotes();
    QList<Note> kept;
    for (const Note &note : notes)
        if (note.mark != ownMark())
            kept << note;
    if (kept.size() != notes.size())
        writeNotes(kept);
}

void endLeftOver()
{
    if (!QFile::exists(notesPath()))
        return;
    QSet<QByteArray> left;
    QList<Note> toEnd;
    {
        const NotesLock lock;
        QSet<QString> runningHomes;
        QList<Note> leftNotes;
        for (const Note &note : readNotes()) {
            if (processmark::ended(note.mark)) {
                leftNotes << note;
                left << encode(note);
            } else {
                runningHomes << note.home;
            }
        }
        QSet<QString> done;
        for (const Note &note : qAsConst(leftNotes)) {
            if (runningHomes.contains(note.home) || done.contains(note.home))
                continue;
            done << note.home;
            toEnd << note;
        }
    }
    if (left.isEmpty())
        return;
    for (const Note &note : qAsConst(toEnd))
        endAgent(note);
    // Only the notes looked at: a copy that ended meanwhile is the next
    // start's to handle.
    const NotesLock lock;
    const QList<Note> notes = readNotes();
    QList<Note> kept;
    for (const Note &note : notes)
        if (!left.contains(encode(note)))
            kept << note;
    if (kept.size() != notes.size())
        writeNotes(kept);
}

} // namespace gpgagents
