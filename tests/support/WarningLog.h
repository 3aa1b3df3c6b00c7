#pragma once
// The warnings (and worse) the process prints while a log lives, from any
// thread: Qt's and its SQL driver's ("QSqlDatabasePrivate::removeDatabase:
// connection ... is still in use", "database not open"), which go to stderr
// and fail nothing by themselves. Each is still passed on to the handler
// before (Qt Test prints it, and its ignoreMessage holds). The offscreen
// platform's notes of what it does not support are left out. One log at a
// time.
//
//   WarningLog warnings;
//   ... run the work ...
//   QVERIFY2(warnings.take().isEmpty(), ...);
#include <QStringList>

class WarningLog
{
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    // The messages so far; forgets them.
    QStringList take();
};
