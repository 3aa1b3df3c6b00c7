#include "acquisition/DeviceDialogsInstall.h"
#include "app/Framework.h"
#include "common/Trace.h"
#include "database/ArchiveManager.h"
#include "signature/digitalSignPage.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char *argv[])
{
    TRACE() << "Function Name: " << "int main(int, char**)";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlog"));
    QApplication::setApplicationVersion(QStringLiteral(QUORLOG_VERSION));
    // Before any database is opened.
    ArchiveManager::prepareScratch();

    // Lives until the process ends; never deleted.
    g_framework = new Framework();
    installDeviceDialogs();
    g_framework->createMainWindow();
    const int code = app.exec();
    // A task let go by its window (a PDF layout after a Cancel) may still be
    // running: it ends while the application it draws with still exists.
    QThreadPool::globalInstance()->waitForDone();
    digitalSignPage::endStartedAgents();
    return code;
}
