#pragma once
// Temporary files that say whether their writer still lives: the writer
// holds a lock on the file (flock, on its own open file) from the moment the
// file exists until it lets the file go; the lock goes with the process, so
// a file whose lock is free belongs to no running writer, in this process or
// another, and may be removed by the next writer of the same kind.
#include <QString>

namespace WriterLock {

// Makes a new file under name (never one already there) with the mode the
// umask gives, and returns a descriptor open for writing that holds its
// lock (closed on exec); -1 with errno set when it cannot be made.
int create(const QString &name);
// True when a running writer holds the lock of the file under name.
bool held(const QString &name);
// Removes the file under name when no writer holds it; true when removed.
bool removeIfAbandoned(const QString &name);
// Brings the folder's entries (names made, renamed, removed) to the disk;
// false with errno set when it cannot.
bool syncFolder(const QString &folder);
// A random text of the given length, of the characters given.
QString token(int length, const char *alphabet);

} // namespace WriterLock
