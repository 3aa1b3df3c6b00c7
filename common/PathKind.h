#pragma once
// What a path names, asked before a reader opens it: opening a pipe waits
// for its writer, and a reader that needs to seek or to know the size cannot
// take one.
#include <QString>

enum class PathKind {
    Missing,     // nothing there (or a link to nothing)
    RegularFile, // a file on a disk, a built-in resource included
    Folder,
    Stream,      // a pipe (FIFO), a socket or a device: read only as it comes
};

PathKind pathKind(const QString &path);

inline bool isStream(const QString &path)
{
    return pathKind(path) == PathKind::Stream;
}
