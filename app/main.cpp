/*
 * The entry point. It builds the application, names it, then runs start, the event loop and finish
 * in that order, returning the loop's exit code.
 */
#include "app/ProgramLife.h"
#include "common/Trace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TRACE() << "Function Name: " << "int main(int, char**)";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlog"));
    QApplication::setApplicationVersion(QStringLiteral(QUORLOG_VERSION));
    program::start();
    const int code = program::run();
    program::finish();
    return code;
}
