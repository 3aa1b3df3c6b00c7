#include "common/StagedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

StagedFiles::~StagedFiles()
{
    discard();
}

QString StagedFiles::freeName(const QString &beside, const char *kind)
{
    // Hidden, beside the chosen file (so the last move stays within one
    // file system), and told apart from it by its ending.
    const QFileInfo info(beside);
    // Shortened so that a long chosen name still leaves room for the ending.
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName().left(160) + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36)
                             + QLatin1Char('.') + QLatin1String(kind);
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
    return QString();
}

bool StagedFiles::open(QFile &file, const QString &finalName)
{
    QString target = QFileInfo(finalName).absoluteFilePath();
    QFileInfo info(target);
    // A link is followed: its file is what gets replaced, as writing through
    // it would have done.
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        info = QFileInfo(target);
    }
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return false;
    if (info.exists() && !info.isFile()) {
        // A device or a pipe is written as it is: no file may take its place.
        file.setFileName(target);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        m_entries.append({target, target, QString(), true, true});
        return true;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString temporary = freeName(target, "part");
        if (temporary.isEmpty())
            return false;
        file.setFileName(temporary);
        // A new file only: never one that appeared under that name meanwhile.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_entries.append({temporary, target, QString(), false, false});
            return true;
        }
        if (QFileInfo::exists(temporary))
            continue;
        return false;
    }
    return false;
}

QString StagedFiles::reserve(const QString &finalName)
{
    QFile file;
    if (!open(file, finalName))
        return QString();
    file.close();
    return file.fileName();
}

bool StagedFiles::commit()
{
    for (Entry &e : m_entries) {
        if (e.placed)
            continue;
        const QFileInfo present(e.final);
        if (present.exists() && !present.isFile() && !present.isSymLink()) {
            undo(); // what is there now is no file to replace
            return false;
        }
        if (present.exists() || present.isSymLink()) {
            // The file keeps the permissions of the one it replaces.
            QFile::setPermissions(e.temporary, present.permissions());
            e.displaced = freeName(e.final, "old");
            if (e.displaced.isEmpty() || !QFile::rename(e.final, e.displaced)) {
                e.displaced.clear();
                undo();
                return false;
            }
        }
        if (!QFile::rename(e.temporary, e.final)) {
            undo();
            return false;
        }
        e.placed = true;
    }
    // All in place: what they replaced goes.
    for (Entry &e : m_entries) {
        if (!e.displaced.isEmpty())
            QFile::remove(e.displaced);
        e.displaced.clear();
    }
    m_entries.clear();
    return true;
}

void StagedFiles::undo()
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        Entry &e = m_entries[i];
        if (e.placed && !e.direct) {
            QFile::rename(e.final, e.temporary);
            e.placed = false;
        }
        if (!e.displaced.isEmpty()) {
            QFile::rename(e.displaced, e.final);
            e.displaced.clear();
        }
    }
}

void StagedFiles::discard()
{
    for (const Entry &e : qAsConst(m_entries))
        if (!e.placed)
            QFile::remove(e.temporary);
    m_entries.clear();
}

QStringList StagedFiles::finalNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        names << e.final;
    return names;
}
