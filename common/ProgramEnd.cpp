#include "common/ProgramEnd.h"

#include "common/ProgressDialog.h"
#include "common/Trace.h"

#include <QCoreApplication>
#include <QList>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] written by the handler, [1] read on the window's thread.
int signalSocket[2] = {-1, -1};

bool endRequested = false;

struct Wait
{
    const programend::TaskWait *waiter;
    QPointer<ProgressDialog> dialog;
};
// The task windows whose tasks the window's thread waits for, innermost last.
QList<Wait> &waits()
{
    static QList<Wait> list;
    return list;
}

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Non-blocking: a full socket already holds a request.
    ssize_t written = ::write(signalSocket[0], &byte, 1);
    (void)written;
    errno = saved;
}

void cancelTask(ProgressDialog *dialog)
{
    // A window without a Cancel runs its task to the end; one whose Cancel
    // is locked (a commit nothing stops) refuses it as it refuses a click,
    // and takes it when the lock ends.
    if (dialog && dialog->isCancelable())
        dialog->onCanceled();
}

// Leaves every event loop once no task window waits; a window opened in
// between is waited for in its turn.
void exitWhenTasksEnded()
{
    if (!endRequested || !waits().isEmpty())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        []() {
            // Before the application's loop runs there is none to leave:
            // the loop is not entered then.
            if (endRequested && waits().isEmpty() && QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

bool setHandler(int signal, bool keepIgnored)
{
    struct sigaction previous = {};
    if (keepIgnored && ::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return true;
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

namespace programend {

bool installSignalHandlers()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || signalSocket[0] >= 0)
        return signalSocket[0] >= 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return false;
    ::fcntl(signalSocket[0], F_SETFL, ::fcntl(signalSocket[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(signalSocket[1], F_SETFL, ::fcntl(signalSocket[1], F_GETFL) | O_NONBLOCK);
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, []() {
        char bytes[16];
        while (::read(signalSocket[1], bytes, sizeof bytes) > 0) {
        }
        TRACE() << "Ending on a signal";
        request();
    });
    return setHandler(SIGTERM, false) && setHandler(SIGHUP, true);
}

void request()
{
    if (endRequested)
        return;
    endRequested = true;
    // Cancelling may run events; the list is walked as it was.
    const QList<Wait> running = waits();
    for (const Wait &wait : running)
        cancelTask(wait.dialog);
    exitWhenTasksEnded();
}

bool requested()
{
    return endRequested;
}

void answered()
{
    endRequested = false;
}

TaskWait::TaskWait(ProgressDialog *dialog)
    : m_dialog(dialog)
{
    waits().append({this, m_dialog});
    if (endRequested)
        cancelTask(dialog);
}

TaskWait::~TaskWait()
{
    for (int at = waits().size() - 1; at >= 0; --at) {
        if (waits().at(at).waiter == this) {
            waits().removeAt(at);
            break;
        }
    }
    exitWhenTasksEnded();
}

} // namespace programend
