/*
 * Builds a process mark "pid starttime bootid" from /proc. of reads the pid's stat line, takes the
 * start time and appends the kernel's boot id. ended rebuilds the mark for the same pid and
 * compares: a gone process gives an empty mark, and a reused number gives another start time.
 */
#include "common/ProcessMark.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

namespace {

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    // An unreadable boot id leaves the third field empty, so wellFormed rejects such a mark.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

namespace processmark {

QByteArray of(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks and parentheses itself.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    // Skips ") " so that index 0 is field 3: field 22 is then index 19.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // From the state (field 3) on; the start time is field 22.
    if (fields.size() < 20 || fields.at(19).isEmpty())
        return QByteArray();
    return QByteArray::number(pid) + ' ' + fields.at(19) + ' ' + bootId();
}

QByteArray own()
{
    return of(QCoreApplication::applicationPid());
}

bool ended(const QByteArray &mark)
{
    if (!wellFormed(mark))
        return false;
    return of(mark.trimmed().split(' ').at(0).toLongLong()) != mark.trimmed();
}

bool wellFormed(const QByteArray &mark)
{
    const QList<QByteArray> fields = mark.trimmed().split(' ');
    bool pidOk = false;
    bool startOk = false;
    const qint64 pid = fields.value(0).toLongLong(&pidOk);
    fields.value(1).toULongLong(&startOk);
    return fields.size() == 3 && pidOk && pid > 0 && startOk && !fields.at(2).isEmpty();
}

bool available()
{
    return !own().isEmpty();
}

} // namespace processmark
