/*
 * Collects warnings and worse into a process-wide list while a WarningLog lives, through a message
 * handler that also passes each message on to the handler installed before it.
 */
#include "support/WarningLog.h"

#include <QMutex>
#include <QtGlobal>

namespace {

QMutex g_mutex;
bool g_logging = false;
QStringList g_messages;
QtMessageHandler g_before = nullptr;

void note(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Drops debug and info messages and the offscreen plugin's notes; the mutex serialises appends
    // coming from any thread.
    if (type != QtDebugMsg && type != QtInfoMsg
        && !text.startsWith(QLatin1String("This plugin does not support"))) {
        QMutexLocker lock(&g_mutex);
        if (g_logging)
            g_messages << text;
    }
    // Passing each message on keeps Qt Test's printing and ignoreMessage in effect.
    if (g_before)
        g_before(type, context, text);
}

} // namespace

WarningLog::WarningLog()
{
    {
        QMutexLocker lock(&g_mutex);
        g_logging = true;
        g_messages.clear();
    }
    g_before = qInstallMessageHandler(note);
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(g_before);
    QMutexLocker lock(&g_mutex);
    g_logging = false;
    g_messages.clear();
}

QStringList WarningLog::take()
{
    QMutexLocker lock(&g_mutex);
    QStringList out;
    // Swapping under the lock empties the list, so each message is returned once.
    out.swap(g_messages);
    return out;
}
