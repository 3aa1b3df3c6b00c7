#include "common/StagedFiles.h"

#include "common/Trace.h"
#include "common/WriterLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StagedFiles::StepHook s_stepHook = nullptr;

const QLatin1String PartKind(".part");
const QLatin1String BackupKind(".old");

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// The hidden files of the chosen name target: ".<name>.<token>.part" while
// written, ".<name>.<token>.old" for the file it replaces (several files).
WriterLock::TemporaryNames namesOf(const QFileInfo &target)
{
    return WriterLock::TemporaryNames(target.absolutePath(), target.fileName(), WriterLock::TemporaryNames::DotBefore,
                                      {PartKind, BackupKind});
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::lstat(encoded(a).constData(), &sa) == 0 && ::lstat(encoded(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A second name of the file under target; a copy where the file system
// has no hard links.
bool makeBackup(const QString &target, const QString &backup)
{
    if (::link(encoded(target).constData(), encoded(backup).constData()) == 0)
        return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK)
        return false;
    return QFile::copy(target, backup);
}

} // namespace

StagedFiles::~StagedFiles()
{
    discard();
}

void StagedFiles::setStepHook(StepHook hook)
{
    s_stepHook = hook;
}

void StagedFiles::step(Step s)
{
    if (s_stepHook)
        s_stepHook(s);
}

void StagedFiles::sweep(const QString &target)
{
    const WriterLock::TemporaryNames names = namesOf(QFileInfo(target));
    const QString folder = names.folder();
    for (const QString &name : names.removeAbandoned(PartKind))
        TRACE() << "Removed the temporary file of an ended export:" << folder + QLatin1Char('/') + name;
    for (const QString &name : names.present()) {
        if (names.kindOf(name) != BackupKind)
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // A backup's writer lives while it holds its new file, under the
        // temporary name or, once moved in, under the chosen one.
        const QString partner = WriterLock::TemporaryNames::withKind(path, BackupKind, PartKind);
        if (WriterLock::held(partner) || WriterLock::held(target))
            continue;
        if (sameFile(path, target)) {
            // Killed before its move: the earlier file is still under the
            // name, and this is only a second name of it.
            ::unlink(encoded(path).constData());
            continue;
        }
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()
            && ::link(encoded(path).constData(), encoded(target).constData()) == 0) {
            ::unlink(encoded(path).constData());
            WriterLock::syncFolder(folder);
            TRACE() << "An earlier file was brought back under its name:" << target;
            continue;
        }
        m_keptBackups << path;
    }
}

bool StagedFiles::failed(int error)
{
    m_error = QString::fromLocal8Bit(::strerror(error));
    return false;
}

bool StagedFiles::stage(QFile *file, const QString &finalName, QString *written)
{
    m_error.clear();
    QString target = QFileInfo(finalName).absoluteFilePath();
    QFileInfo info(target);
    // A link is followed: its file is what gets replaced, as writing through
    // it would have done.
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        info = QFileInfo(target);
    }
    if (info.isDir())
        return failed(EISDIR);
    if (info.exists() && !info.isWritable())
        return failed(EACCES);
    const auto inPlace = [&](bool regular) {
        // The file itself, to bring it to the disk at the commit: opened
        // before any write, so that it hears of every failed one.
        int fd = -1;
        if (regular) {
            fd = ::open(encoded(target).constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return failed(errno);
        }
        if (file) {
            file->setFileName(target);
            if (!file->open(QIODevice::WriteOnly)) {
                m_error = file->errorString();
                if (fd >= 0)
                    ::close(fd);
                return false;
            }
        }
        m_entries.append({target, target, QString(), fd, true, true, regular, nullptr});
        if (regular)
            m_inPlace << target;
        *written = target;
        return true;
    };
    // A device or a pipe is written as it is: no file may take its place.
    if (info.exists() && !info.isFile())
        return inPlace(false);

    sweep(target);
    const WriterLock::TemporaryNames names = namesOf(info);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString temporary = names.make(PartKind);
        const int lock = WriterLock::create(temporary);
        if (lock < 0) {
            // Kept before the look at the file, whose stat would overwrite it
            // (a missing file told instead of a folder that refused it).
            const int error = errno;
            if (error == EEXIST)
                continue;
            // A folder that takes no new file, holding a file that may be
            // written: that file is written where it is.
            if ((error == EACCES || error == EPERM) && info.isFile())
                return inPlace(true);
            return failed(error);
        }
        if (file) {
            // Written through the descriptor that holds the lock: where locks
            // are the process's, closing a second one would drop it.
            if (!file->open(lock, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
                m_error = file->errorString();
                ::unlink(encoded(temporary).constData());
                WriterLock::release(lock);
                return false;
            }
        }
        m_entries.append({temporary, target, QString(), lock, false, false, false, file});
        *written = temporary;
        return true;
    }
    return failed(EEXIST);
}

bool StagedFiles::open(QFile &file, const QString &finalName)
{
    QString written;
    return stage(&file, finalName, &written);
}

QString StagedFiles::reserve(const QString &finalName)
{
    QString written;
    return stage(nullptr, finalName, &written) ? written : QString();
}

bool StagedFiles::closeWriter(Entry &e)
{
    if (!e.writer || !e.writer->isOpen() || e.writer->handle() != e.lock)
        return true; // closed, or open on another file by now
    e.writer->close();
    return e.writer->error() == QFileDevice::NoError;
}

bool StagedFiles::commit()
{
    m_error.clear();
    m_unsynced.clear();
    for (Entry &e : m_entries) {
        if (!closeWriter(e)) {
            m_error = e.writer->errorString();
            undo();
            return false;
        }
    }
    for (const Entry &e : qAsConst(m_entries)) {
        // A file written in place is synced where it is; a staged one before
        // it takes the name.
        const bool toSync = e.inPlace || (!e.placed && !e.direct);
        if (toSync && ::fsync(e.lock) != 0) {
            const int error = errno;
            TRACE() << "A file could not be brought to the disk:" << e.temporary << ::strerror(error);
            undo();
            return failed(error);
        }
    }
    step(Step::Synced);
    // A backup is there to bring an earlier file back when a later one
    // cannot be moved in; a single file takes its name in one step or not
    // at all, and leaves nothing beside it whenever it is stopped.
    int toMove = 0;
    for (const Entry &e : qAsConst(m_entries))
        toMove += e.placed ? 0 : 1;
    QSet<QString> folders;
    for (Entry &e : m_entries) {
        if (e.placed)
            continue;
        const QByteArray target = encoded(e.final);
        struct stat present {};
        if (::stat(target.constData(), &present) == 0) {
            // What is there now may be no file to replace.
            if (!S_ISREG(present.st_mode)) {
                undo();
                return failed(EISDIR);
            }
            // The mode of the file replaced, as it was: not what this user
            // may do with it (root may write a read-only file).
            if (::fchmod(e.lock, present.st_mode & 07777) != 0) {
                const int error = errno;
                undo();
                return failed(error);
            }
            // The backup carries the token of the new file, which tells
            // whether its writer still lives.
            const QString backup = WriterLock::TemporaryNames::withKind(e.temporary, PartKind, BackupKind);
            if (toMove > 1) {
                if (!makeBackup(e.final, backup)) {
                    const int error = errno;
                    undo();
                    return failed(error);
                }
                e.backup = backup;
                step(Step::Linked);
            }
        } else if (errno != ENOENT) {
            const int error = errno;
            undo();
            return failed(error);
        }
        if (::rename(encoded(e.temporary).constData(), target.constData()) != 0) {
            const int error = errno;
            undo();
            return failed(error);
        }
        e.placed = true;
        folders.insert(QFileInfo(e.final).absolutePath());
        step(Step::Renamed);
    }
    // The files are in place whatever this says; without it their names may
    // not survive a power loss, which the writer tells.
    for (const QString &folder : qAsConst(folders)) {
        if (WriterLock::syncFolder(folder))
            continue;
        TRACE() << "A folder could not be brought to the disk:" << folder << ::strerror(errno);
        for (const Entry &e : qAsConst(m_entries))
            if (!e.direct && QFileInfo(e.final).absolutePath() == folder)
                m_unsynced << e.final;
    }
    step(Step::Committed);
    // All in place: the earlier files go.
    for (Entry &e : m_entries) {
        if (!e.backup.isEmpty())
            ::unlink(encoded(e.backup).constData());
        WriterLock::release(e.lock);
    }
    m_entries.clear();
    return true;
}

void StagedFiles::undo()
{
    QSet<QString> folders;
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        Entry &e = m_entries[i];
        if (e.direct)
            continue;
        if (e.placed) {
            // The earlier file back under its name in one step; with none,
            // the new file back under its temporary name for discard().
            if (!e.backup.isEmpty())
                ::rename(encoded(e.backup).constData(), encoded(e.final).constData());
            else
                ::rename(encoded(e.final).constData(), encoded(e.temporary).constData());
            e.placed = false;
            folders.insert(QFileInfo(e.final).absolutePath());
        } else if (!e.backup.isEmpty()) {
            // Never moved: the name still holds the earlier file.
            ::unlink(encoded(e.backup).constData());
        }
        e.backup.clear();
    }
    for (const QString &folder : qAsConst(folders))
        WriterLock::syncFolder(folder);
}

void StagedFiles::discard()
{
    for (Entry &e : m_entries) {
        closeWriter(e);
        if (!e.placed && !e.direct)
            ::unlink(encoded(e.temporary).constData());
        WriterLock::release(e.lock);
    }
    m_entries.clear();
}

QStringList StagedFiles::finalNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        names << e.final;
    return names;
}

bool StagedFiles::writeWhole(const QString &name, const QByteArray &bytes, WholeFile *how)
{
    WholeFile own;
    WholeFile &w = how ? *how : own;
    w.inPlace = false;
    w.error.clear();
    w.unsynced = false;
    StagedFiles files;
    QFile out;
    const bool opened = files.open(out, name);
    w.keptBackups = files.keptBackups();
    if (!opened) {
        w.error = files.errorString();
        return false;
    }
    w.inPlace = !files.writtenInPlace().isEmpty();
    if (w.inPlace && w.inPlaceBegins)
        w.inPlaceBegins(name);
    bool written = writeAll(out, bytes) && out.flush();
    if (!written)
        w.error = out.errorString();
    out.close();
    if (written && out.error() != QFileDevice::NoError) {
        w.error = out.errorString();
        written = false;
    }
    if (!written || !files.commit()) {
        if (w.error.isEmpty())
            w.error = files.errorString();
        files.discard();
        return false;
    }
    w.unsynced = !files.unsynced().isEmpty();
    return true;
}

bool StagedFiles::writeAll(QFile &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        // A write cut short (a file size limit, a disk filling up) reports
        // no error of its own: the next one says why.
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString StagedFiles::inPlaceNote(const QString &name)
{
    return QCoreApplication::translate("StagedFiles",
                                       "The folder of %1 takes no new files: the file is written in place under "
                                       "its name, and it is incomplete until the export ends.")
        .arg(QDir::toNativeSeparators(name));
}

QString StagedFiles::incompleteNote(const QString &name)
{
    return QCoreApplication::translate("StagedFiles",
                                       "The file under the name %1 may be incomplete: it was written in place.")
        .arg(QDir::toNativeSeparators(name));
}

QString StagedFiles::unsyncedNote(const QString &name)
{
    return QCoreApplication::translate("StagedFiles",
                                       "The new file %1 is in place, but its folder could not be brought to the "
                                       "disk: the file may not survive a power loss.")
        .arg(QDir::toNativeSeparators(name));
}

QString StagedFiles::keptBackupNote(const QString &backup)
{
    return QCoreApplication::translate("StagedFiles",
                                       "An earlier file was kept beside the chosen one by an export that did not "
                                       "end: %1")
        .arg(QDir::toNativeSeparators(backup));
}
