/*
 * Helpers for tests that drive whole sessions. settle and endPoolThreads drain queued events, idle
 * work, deferred deletions and the global pool's threads. WindowSession makes the framework with
 * scripted prompts and a console spy. HeldPool blocks the pool's only thread until released. The
 * rest open new application databases, import files, and read back stored measurements, console
 * text, cached pages and PDF text.
 */
#include "support/SessionTestUtil.h"

#include "app/ConsoleWidget.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "common/Prompts.h"
#include "common/WhenIdle.h"
#include "database/ArchiveManager.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <QTextEdit>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QThreadPool>

void settle()
{
    // Several rounds, because an event, idle call or deletion handled in one round may post more
    // work for the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // As the application's loop before it waits for the next event.
        whenIdle::idleNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void endPoolThreads()
{
    // Settling before lets queued calls start their pool work; settling after runs what the
    // finished tasks posted back.
    settle();
    // Qt 5's waitForDone joins and deletes every pool thread once idle.
    QThreadPool::globalInstance()->waitForDone();
    settle();
}

QString writeTemp(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile f(path);
    // A short write counts as failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

void WindowSession::start()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    prompts = new ScriptedPrompts();
    console = new consolespy::Lines(g_framework);
}

void WindowSession::end()
{
    // The opened file is closed while the prompts and the spy still exist.
    g_framework->closeOpenedFile();
    delete console;
    console = nullptr;
    delete prompts;
    prompts = nullptr;
}

void WindowSession::reset()
{
    g_framework->closeOpenedFile();
    settle();
    console->take();
    prompts->calls.clear();
}

HeldPool::HeldPool()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The old thread count is kept for release; with a cap of 1, the holding task occupies the
    // pool's only thread.
    m_threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    pool->start([this]() {
        m_holding.release();
        m_released.acquire();
    });
    // Waiting here means that on return the task is surely running and the thread is held.
    m_holding.acquire();
}

HeldPool::~HeldPool()
{
    release();
}

void HeldPool::release()
{
    // m_held makes a second call, such as the destructor's after an explicit release, do nothing.
    if (!m_held)
        return;
    m_held = false;
    m_released.release();
    endPoolThreads();
    QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
}

QStringList storedMeasurements(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT p.name, d.value, d.flag, d.dateTime FROM Data d "
                               "JOIN Parameters p ON p.id = d.idParameters ORDER BY d.dateTime, d.id")))
        return {QStringLiteral("query failed")};
    while (q.next()) {
        // dateTime is milliseconds since the epoch, shown in UTC: value 1.50 with flag 2 becomes
        // "03:30 P1 - value 1.5 (no value)".
        QString row = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC).toString(QStringLiteral("HH:mm"))
                      + QLatin1Char(' ') + q.value(0).toString() + QLatin1Char(' ')
                      + QString::number(q.value(1).toDouble());
        if (q.value(2).toInt() == 2)
            row += QStringLiteral(" (no value)");
        out << row;
    }
    return out;
}

QStringList windowConsoleLines()
{
    QStringList out;
    MainWindow *window = g_framework ? g_framework->mainWindow.data() : nullptr;
    QTextEdit *edit = window ? window->consoleWidget()->findChild<QTextEdit *>() : nullptr;
    if (!edit)
        return out;
    // Removes a leading "[hh:mm:ss.zzz] - " stamp from each line.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] - "));
    for (QString line : edit->toPlainText().split(QLatin1Char('\n'))) {
        line.remove(stamp);
        out << line;
    }
    return out;
}

QStringList newConsoleLines(int *seen)
{
    const QStringList lines = windowConsoleLines();
    // With *seen at 3 and five lines shown, lines four and five are returned and *seen becomes 5.
    const QStringList added = lines.mid(*seen);
    *seen = lines.size();
    return added;
}

QWidget *cachedPage(int index)
{
    MainWindow *window = g_framework ? g_framework->mainWindow.data() : nullptr;
    return window ? window->cachedPages().value(MainWindow::EPageIndexes(index)) : nullptr;
}

int openNewDatabase(const QString &path, avaibleDevices_t type, const QString &name, const QString &folder,
                    const QStringList &configFiles)
{
    // Files left at the path are removed so the database is created new.
    testdb::removeDatabaseFiles(path);
    if (!ArchiveManager::createDatabase(path))
        return -1;
    // The session must be open before an instrument can be added; settle lets the opening finish.
    g_framework->openFile(path, INTERNAL_DB, 0, {});
    settle();
    ArchiveManager &devices = g_framework->archiveManager;
    if (!g_framework->getSessionInfo().isOpen
        || !devices.addDevice(name, type, folder, false, QString(), 0, QString(), QString(), configFiles))
        return -1;
    // The largest key of the device map is taken as the instrument just added.
    return devices.getDevices().lastKey();
}

bool openNewDatabase(const QString &path, avaibleDevices_t type, int *hall, int *yard)
{
    *hall = openNewDatabase(path, type, QStringLiteral("Hall"));
    if (*hall < 0)
        return false;
    ArchiveManager &devices = g_framework->archiveManager;
    if (!devices.addDevice(QStringLiteral("Yard"), type, QString(), false, QString(), 0, QString(), QString(), {}))
        return false;
    *yard = devices.getDevices().lastKey();
    return true;
}

bool importDataFile(const QString &path, avaibleDevices_t type, int id)
{
    const bool ok = g_framework->importData(path, QStringLiteral("1/1"), type, id, QStringLiteral("data"));
    settle();
    return ok;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Waits at most a minute; whatever output arrived is returned, empty when the tool cannot run.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
