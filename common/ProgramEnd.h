#pragma once
// The program's end when the desktop session ends it or a service manager
// stops it (SIGTERM, SIGHUP): the same end as File > Exit, after every task
// in progress has stopped as after its Cancel.
//
// A signal only writes a byte into a socket pair (all a handler may do);
// the window's thread reads it and asks for the end. Asked, the end presses
// the Cancel of every task window in view (and of each one opened from then
// on) and leaves the event loops once no task window waits for its task: a
// task's outcome is told and its files are discarded before the window's
// thread returns from the application's event loop. Modal dialogs and
// message boxes open at that moment close as if dismissed.
#include <QPointer>

class ProgressDialog;

namespace programend {

// GUI thread, once the application object exists. A SIGHUP ignored when the
// program started (nohup) stays ignored. False when the handlers cannot be
// installed (the signals then end the program as before).
bool installSignalHandlers();

// Asks for the end (GUI thread); later requests add nothing.
void request();
bool requested();
// The event loop has returned after a request: the request is answered, and
// a later run of the loop runs as usual.
void answered();

// While it lives, the window's thread waits for the task behind dialog: an
// end asked for meanwhile (or already) cancels the task first and leaves the
// event loops only after every such wait has ended.
class TaskWait
{
public:
    explicit TaskWait(ProgressDialog *dialog);
    ~TaskWait();
    TaskWait(const TaskWait &) = delete;
    TaskWait &operator=(const TaskWait &) = delete;

private:
    QPointer<ProgressDialog> m_dialog;
};

} // namespace programend
