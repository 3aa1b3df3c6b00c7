#pragma once
// What tells a running process from any other, also from a later one under
// the same number: the number, its start time since boot and the boot. A
// copy of the program notes its own mark beside what it leaves behind, so
// that the next copy can tell whether the one that left it still runs.
#include <QByteArray>

namespace processmark {

// The mark of the process pid ("<pid> <start time> <boot id>"); empty when
// no such process runs or the process table cannot be read.
QByteArray of(qint64 pid);
// The mark of this process.
QByteArray own();
// True when mark is well formed and names a process that no longer runs
// (gone, or its number now taken by another). A mark that cannot be read
// is never taken for that of a process that ended.
bool ended(const QByteArray &mark);
// The form of a mark: a process number, a start time and a boot.
bool wellFormed(const QByteArray &mark);
// Whether marks can be made here at all (the process table is readable).
bool available();

} // namespace processmark
