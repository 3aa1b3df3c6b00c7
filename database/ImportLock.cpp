#include "database/ImportLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/stat.h>

namespace {

const char kPrefix[] = ".";
const char kSuffix[] = ".import-lock";
constexpr int kNameMax = 255;

} // namespace

QString ImportLock::lockFilePath(const QString &databasePath)
{
    const QFileInfo named(databasePath);
    const QString canonical = named.canonicalFilePath();
    const QFileInfo file(canonical.isEmpty() ? named.absoluteFilePath() : canonical);
    const QString name = file.fileName();
    QString lockName = QLatin1String(kPrefix) + name + QLatin1String(kSuffix);
    if (QFile::encodeName(lockName).size() > kNameMax) {
        // A long name: its start, and a digest of the whole to keep it apart
        // from other long names with that start.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        const int room = kNameMax - int(std::strlen(kPrefix) + std::strlen(kSuffix)) - 1 - digest.size();
        QString start = name;
        while (QFile::encodeName(start).size() > room)
            start.chop(start.size() >= 2 && start.at(start.size() - 1).isLowSurrogate() ? 2 : 1);
        lockName = QLatin1String(kPrefix) + start + QLatin1Char('-') + digest + QLatin1String(kSuffix);
    }
    return file.dir().filePath(lockName);
}

ImportLock::Result ImportLock::take(const QString &databasePath, const QAtomicInteger<char> *cancelFlag,
                                    const std::function<void()> &waiting)
{
    m_error.clear();
    const QString path = lockFilePath(databasePath);
    const auto stop = [cancelFlag]() { return cancelFlag && cancelFlag->loadAcquire() == 1; };
    // Readable by everyone who can read the database (taking the lock needs
    // no more on a local disk), writable by everyone who can write it (an
    // NFS client locks only a file open for writing), in the database's
    // group: a database shared by a group.
    WriterLock::StayingLock::Access access;
    struct stat database {};
    if (::stat(QFile::encodeName(databasePath).constData(), &database) == 0) {
        access.mode = (database.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) | S_IWUSR;
        access.group = database.st_gid;
    }
    switch (m_lock.take(path, access, stop, waiting)) {
    case WriterLock::StayingLock::Taken:
        return Result::Taken;
    case WriterLock::StayingLock::Stopped:
        return Result::Cancelled;
    case WriterLock::StayingLock::Failed:
        break;
    }
    m_error = tr("The database cannot be locked against imports of other copies of the program: %1 (%2)")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(m_lock.error())));
    return Result::Failed;
}
