/*
 * Filters the recorded consoleMessage signals by icon and waits for them. texts keeps the text
 * argument of each matching call.
 */
#include "support/ConsoleSpyUtil.h"

#include <QEventLoop>

namespace consolespy {

QList<QVariant> texts(const QSignalSpy &spy, const std::function<bool(int icon)> &iconMatches)
{
    QList<QVariant> out;
    for (const QList<QVariant> &args : spy) {
        if (iconMatches(args.at(1).toInt()))
            out << args.at(0);
    }
    return out;
}

void waitForIcon(QObject *sender, const QSignalSpy &spy, int icon, int count)
{
    // Each loop ends on the next consoleMessage, and then the count is checked again.
    while (withIcon(spy, icon).size() < count) {
        QEventLoop loop;
        QObject::connect(sender, SIGNAL(consoleMessage(QString, int)), &loop, SLOT(quit()));
        loop.exec();
    }
}

} // namespace consolespy
