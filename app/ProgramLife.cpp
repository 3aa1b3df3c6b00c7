#include "app/ProgramLife.h"

#include "acquisition/DeviceDialogsInstall.h"
#include "app/Framework.h"
#include "common/ProgramEnd.h"
#include "database/ArchiveManager.h"
#include "signature/GpgAgents.h"

#include <QApplication>
#include <QSettings>
#include <QThreadPool>
#include <QWidget>

namespace program {

void start()
{
    // Before any database is opened.
    ArchiveManager::prepareScratch();
    programend::installSignalHandlers();
    gpgagents::endLeftOver();

    // Lives until the process ends; never deleted.
    g_framework = new Framework();
    installDeviceDialogs();
    g_framework->createMainWindow();
}

int run()
{
    // An end asked for before the loop (a signal served while the window
    // was being made) leaves nothing to run.
    const int code = programend::requested() ? 0 : QApplication::exec();
    programend::answered();
    return code;
}

void finish()
{
    // A task let go by its window may still be running: it ends while the
    // application it draws with still exists.
    QThreadPool::globalInstance()->waitForDone();
    // The windows and Framework are never destroyed, so their settings
    // objects would not write what they still hold.
    if (g_framework && g_framework->settings)
        g_framework->settings->sync();
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QSettings *settings : window->findChildren<QSettings *>())
            settings->sync();
    gpgagents::endOwn();
}

} // namespace program
