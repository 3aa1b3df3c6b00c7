/*
 * Builds and opens large filtered sessions for tests. pristine makes the database for a kind and
 * row count once per folder: it writes a generated archive, imports it into a new database and
 * copies the result under its final name. open then opens a numbered copy of that database, reads
 * the parameter ids and the data's time range, and applies a filter that covers them. m_file holds
 * the current copy, which is deleted before the next one is made.
 */
#include "support/BigSessions.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "database/FiltersCfg.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/DbTestUtil.h"
#include "support/MoxBCsvWriter.h"
#include "support/SessionTestUtil.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace bigsession {

namespace {

const QString kDataCon = QStringLiteral("Data_con");
constexpr int kMeterGroups = 16;
const QDateTime kMeterStart(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);

// Closes through the main window's action when a session is open and a window exists, and
// otherwise directly through the framework; settle() follows either way, so the next step starts
// from a closed session.
void closeSession()
{
    if (g_framework->getSessionInfo().isOpen && g_framework->mainWindow)
        g_framework->mainWindow->on_actionClosedata_triggered();
    else
        g_framework->closeOpenedFile();
    settle();
}

bool copyDatabase(const QString &from, const QString &to)
{
    // QFile::copy will not overwrite an existing file, so each destination file is removed first.
    // A stale -wal or -shm file would otherwise stay next to the new database. A source companion
    // that does not exist is skipped.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        QFile::remove(to + QLatin1String(suffix));
        if (QFile::exists(from + QLatin1String(suffix)) && !QFile::copy(from + QLatin1String(suffix), to + QLatin1String(suffix)))
            return false;
    }
    return true;
}

} // namespace

int parameterCount(Kind kind)
{
    // The recorder's count follows the CSV writer's channel titles, and the meter's is the fixed
    // group count.
    return kind == Kind::Recorder ? moxbcsv::channelTitles().size() : kMeterGroups;
}

Sessions::Sessions(const QString &folder)
    : m_folder(folder)
{
}

QString Sessions::pristine(Kind kind, int rows)
{
    const bool recorder = kind == Kind::Recorder;
    // For example, (Recorder, 100000) gives "recorder-100000.qdb" in m_folder; if that file
    // already exists it is reused without being rebuilt.
    const QString path =
        QDir(m_folder).filePath(QStringLiteral("%1-%2.qdb").arg(recorder ? "recorder" : "meter").arg(rows));
    if (QFile::exists(path))
        return path;

    // Made under another name and renamed once whole: a run stopped half way
    // leaves no database that looks ready.
    const QString building = path + QStringLiteral(".part");
    const QString archive = QDir(m_folder).filePath(recorder ? QStringLiteral("recorder-%1.csv").arg(rows)
                                                             : QStringLiteral("meter-%1.csv").arg(rows));
    // If the archive cannot be written, the function returns before any database is created.
    const bool written = recorder ? !testdb::writeFile(archive, moxbcsv::file(rows)).isEmpty()
                                  : zelb::writeArchive(archive, rows, kMeterGroups, kMeterStart);
    if (!written)
        return QString();
    const int device = openNewDatabase(building, recorder ? MoxB : ZelB, QStringLiteral("Instrument"));
    if (device < 0)
        return QString();
    const bool imported = g_framework->importData(archive, QStringLiteral("1/1"), recorder ? MoxB : ZelB, device,
                                                  recorder ? QStringLiteral("data") : QString());
    // The import result is checked only after the session is closed and the pool threads are
    // ended. The build database is therefore closed before it is copied, and on failure as well.
    settle();
    closeSession();
    endPoolThreads();
    QFile::remove(archive);
    // On failure the .part files stay; a later call rebuilds them, because the final name does not
    // exist yet.
    if (!imported || !copyDatabase(building, path))
        return QString();
    testdb::removeDatabaseFiles(building);
    return path;
}

bool Sessions::open(Kind kind, int rows)
{
    // The shown session is closed before its file is deleted, so the file is not still in use.
    closeSession();
    // One copy at a time: a long run would otherwise keep gigabytes of them.
    if (!m_file.isEmpty())
        testdb::removeDatabaseFiles(m_file);
    const QString source = pristine(kind, rows);
    if (source.isEmpty())
        return false;
    // Each open gets a new name: session-1.qdb, then session-2.qdb, and so on.
    m_file = QDir(m_folder).filePath(QStringLiteral("session-%1.qdb").arg(++m_serial));
    if (!copyDatabase(source, m_file))
        return false;

    g_framework->openFile(m_file, INTERNAL_DB, 0, {});
    settle();
    // The queries below need the Data_con connection, so a session without it counts as a failure.
    if (!g_framework->getSessionInfo().isOpen || !Connections::contains(kDataCon))
        return false;

    FiltersCfg filters;
    {
        QSqlQuery q(Connections::database(kDataCon));
        if (!q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id")))
            return false;
        while (q.next())
            filters.selectedParamId << q.value(0).toInt();
        // Recorder rows keep the date and the time in separate text columns, so they are joined
        // before MIN and MAX.
        const QString range = kind == Kind::Recorder
                                  ? QStringLiteral("SELECT MIN(date || ' ' || time), MAX(date || ' ' || time) FROM DataMoxB")
                                  : QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data");
        if (!q.exec(range) || !q.next())
            return false;
        if (kind == Kind::Recorder) {
            // For "2024-01-01 00:00:05.500", the date is read from "2024-01-01" and the time from
            // "00:00:05"; the fraction is dropped.
            const auto toMs = [](const QString &text) {
                const QDateTime t(QDate::fromString(text.left(10), Qt::ISODate),
                                  QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC);
                return t.toMSecsSinceEpoch();
            };
            m_first = toMs(q.value(0).toString());
            // The last row's second whole, its fraction included.
            m_last = toMs(q.value(1).toString()) + 999;
        } else {
            m_first = q.value(0).toLongLong();
            m_last = q.value(1).toLongLong();
        }
    }
    // Every parameter must be selected; any other count fails the open.
    if (filters.selectedParamId.size() != parameterCount(kind))
        return false;
    filters.startDateTime = m_first;
    filters.endDateTime = m_last;
    g_framework->applyFilters(filters, kind == Kind::Recorder ? MoxB : ZelB);
    settle();
    // After filtering, a recorder session becomes MoxB_FILTERED, while a meter session stays
    // INTERNAL_DB.
    const int expected = kind == Kind::Recorder ? int(MoxB_FILTERED) : int(INTERNAL_DB);
    return g_framework->getSessionInfo().isOpen && int(g_framework->getSessionInfo().deviceType) == expected
           && g_framework->tableModel && g_framework->chartModel && g_framework->reportModel;
}

} // namespace bigsession
