#pragma once
// A report model whose run is watched from inside its worker: the thread the
// rows are read on, what the window's thread showed meanwhile, and, when
// asked, the progress window's Cancel clicked while the rows are read.
//
//   WatchedReport<AbstractReportModel> model(db, ZelB, nullptr);
//   model.cancelWhileReading = true;
//   model.updateQuery(0);
//   QVERIFY(model.rowsThread != qApp->thread()); QVERIFY(model.lastRunCancelled());
//
// The worker hands a call to the window's thread and waits until that thread
// has run it: a window that does not turn while the rows are read leaves the
// worker waiting, and the watch says so.
#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <memory>

namespace reportwatch {

// The progress window in view, or null.
inline QProgressDialog *shownProgressWindow()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *window = qobject_cast<QProgressDialog *>(w); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace reportwatch

// What a watched run saw, whatever the model's class.
struct ReportWatch
{
    virtual ~ReportWatch() = default;

    // Click the progress window's Cancel while the rows are read.
    bool cancelWhileReading = false;

    // The last run.
    mutable QThread *rowsThread = nullptr;
    mutable bool windowTurned = false;  // the window's thread ran a call while the worker waited
    mutable int rowsShownMeanwhile = -1; // the model's rows as its views read them then
    mutable QString windowTextMeanwhile; // the progress window's text then
};

template <class Model>
class WatchedReport : public Model, public ReportWatch
{
public:
    using Model::Model;
    using Run = typename Model::ReportRun;

protected:
    void loadReportData(int kind, Run &run) const override
    {
        rowsThread = QThread::currentThread();
        windowTurned = false;
        const auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            qApp,
            [this, done]() {
                rowsShownMeanwhile = this->rowCount();
                QProgressDialog *window = reportwatch::shownProgressWindow();
                windowTextMeanwhile = window ? window->labelText() : QString();
                if (cancelWhileReading && window)
                    if (QPushButton *cancel = window->findChild<QPushButton *>())
                        cancel->click();
                *done = true;
            },
            Qt::QueuedConnection);
        // Only a guard against a hang: a blocked window never runs the call.
        const QDeadlineTimer guard(120000);
        while (!*done && !guard.hasExpired())
            QThread::msleep(1);
        windowTurned = *done;
        Model::loadReportData(kind, run);
    }
};
