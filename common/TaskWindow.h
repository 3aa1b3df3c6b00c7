#pragma once
// A task's progress window, run on the GUI thread while the task runs on the
// pool. TaskDialogGuard keeps the window alive while the task runs: the task
// and the readers it makes hold the dialog's address, and a cancel would
// otherwise let the dialog delete itself while they still use it. Deletion
// asked for meanwhile is held back; once the task has ended (and when the
// guard goes) the dialog is released with deleteLater.
#include "common/CancelWatch.h"
#include "common/Connections.h"
#include "common/ProgramEnd.h"
#include "common/ProgressDialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent>

#include <type_traits>
#include <utility>

class TaskDialogGuard : public QObject
{
    Q_OBJECT
public:
    TaskDialogGuard(ProgressDialog *dialog, const QFuture<void> &task);
    ~TaskDialogGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_dialog; // compared while the dialog is being destroyed: no downcast
    QFuture<void> m_task;
};

// How a task's window ends with its task.
enum class TaskWindowEnd {
    Hide,  // at once: the caller may go on to another task's window
    Stay,  // in view until the caller's work after the task is done and events
           // are processed again (a chart section drawn first)
};

// Runs a task's progress window until the task has ended: the window is in
// view all that time (a last reader value or a cancel does not hide it), the
// user's input reaches it and nothing else, and this thread goes on serving
// it. The window is released afterwards.
template <class T>
void runTaskWindow(ProgressDialog *dialog, const QFuture<T> &task, TaskWindowEnd end = TaskWindowEnd::Hide)
{
    const TaskDialogGuard guard(dialog, task);
    const QPointer<ProgressDialog> window(dialog);
    if (window)
        window->beginTask();
    // The program's end waits for the task (and cancels it first).
    const programend::TaskWait wait(dialog);
    {
        // Also for a task that has ended already: what it posted to this
        // thread (its messages, its outcome) is delivered before its end, so
        // the caller returns with the console and the boxes told. An end that
        // comes before exec is posted, and exec still sees it.
        QFutureWatcher<T> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(task);
        loop.exec();
        // The program's end leaves every event loop, and one entered after
        // it returns at once: the task holds the dialog and this thread's
        // calls, so it is served to its end all the same.
        while (!task.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (window && end == TaskWindowEnd::Hide)
        window->endTask();
}

// Runs work on the pool, inside a Connections::TaskScope, behind dialog (made
// with a Cancel), and returns its result once it has ended. The Cancel sets
// flag to 1 and stops at once what a CancelWatch of the flag runs.
template <class F>
auto runCancellableTask(ProgressDialog *dialog, QAtomicInteger<char> *flag, F &&work) -> decltype(work())
{
    using Result = decltype(work());
    const QMetaObject::Connection stop = QObject::connect(dialog, &ProgressDialog::canceled, dialog, [flag]() {
        flag->storeRelease(1);
        CancelWatch::cancel(flag);
    });
    QFuture<Result> task = QtConcurrent::run([&work]() -> Result {
        Connections::TaskScope connections;
        return work();
    });
    runTaskWindow(dialog, task);
    QObject::disconnect(stop);
    if constexpr (!std::is_void_v<Result>)
        return task.result();
}
