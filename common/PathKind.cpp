#include "common/PathKind.h"

#include <QFileInfo>

PathKind pathKind(const QString &path)
{
    if (path.isEmpty())
        return PathKind::Missing;
    // Links are followed: a link to a pipe is a pipe.
    const QFileInfo info(path);
    if (info.isFile())
        return PathKind::RegularFile;
    if (info.isDir())
        return PathKind::Folder;
    return info.exists() ? PathKind::Stream : PathKind::Missing;
}
