#pragma once
// Helpers of the tests that drive whole sessions through the Framework.
#include "database/DeviceTypes.h"

#include <QByteArray>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>

// Lets queued calls and deferred deletions of a finished task run, and
// what waits for the window to be idle.
void settle();

class ScriptedPrompts;
namespace consolespy {
class Lines;
}

// The program's main window as a test's user meets it: made once for the
// test case, its prompts answered by script and its console's lines kept.
struct WindowSession
{
    ScriptedPrompts *prompts = nullptr;
    consolespy::Lines *console = nullptr;

    // The framework and its main window, the scripted prompts, the spy.
    void start();
    // Closes what is open, removes the prompts and the spy.
    void end();
    // Before each test: nothing open, the deferred work run, no lines or
    // prompts remembered.
    void reset();
};

// The measurements of an application database as "HH:mm name value", with
// " (no value)" for flag 2; in time order, then in the order written.
QStringList storedMeasurements(QSqlDatabase db);

// Waits for the global pool's tasks and ends all its threads, as the pool
// does after a session sat idle: what a worker opened must outlive it.
void endPoolThreads();

// Writes bytes to a file of that name in the temporary folder; the path, or
// an empty text when it cannot be written.
QString writeTemp(const QString &name, const QByteArray &bytes);

// The messages the main window's console shows, oldest first, without their
// time stamps: what readers send to the window, as the user reads it.
QStringList windowConsoleLines();
// The lines the console got since the last call with the same counter.
QStringList newConsoleLines(int *seen);

// The main window's cached page of that index (MainWindow::EPageIndexes),
// or null.
QWidget *cachedPage(int index);
template <class Page>
Page *cachedPage(int index)
{
    return qobject_cast<Page *>(cachedPage(index));
}

// The global pool's only thread held by a task that waits: what is started
// on the pool meanwhile waits behind it. release() lets the task go, ends the
// pool's threads and gives the pool back its thread count; the destructor
// does so when release() was not called.
class HeldPool
{
public:
    HeldPool();
    ~HeldPool();
    void release();

private:
    QSemaphore m_holding;
    QSemaphore m_released;
    int m_threads = 0;
    bool m_held = true;
};

// A new application database at path (a file there is replaced), opened as
// the session with one instrument of the type named name; the instrument's
// id, or -1 when any step failed.
int openNewDatabase(const QString &path, avaibleDevices_t type, const QString &name,
                    const QString &folder = QString(), const QStringList &configFiles = {});

// openNewDatabase with two instruments of the type, "Hall" and "Yard" (two
// recorders of a kind share their wide table); false when any step failed.
bool openNewDatabase(const QString &path, avaibleDevices_t type, int *hall, int *yard);

// Imports the file for instrument id as the import dialog does (one file of
// one, the data kind) and lets the window settle; the import's answer.
bool importDataFile(const QString &path, avaibleDevices_t type, int id);

// The text of a PDF file as poppler's pdftotext reads it.
QString pdfText(const QString &path);
