#include "app/OpenFileWorker.h"

#include "app/ApplicationDatabaseCheck.h"
#include "app/DatabaseIndexes.h"
#include "app/Framework.h"
#include "common/ProgressDialog.h"
#include "app/SessionModelKinds.h"
#include "common/CancelWatch.h"
#include "common/Connections.h"
#include "common/PathKind.h"
#include "database/ApplicationDatabaseFile.h"
#include "database/ArchiveManager.h"
#include "common/Trace.h"
#include "app/SourceTypeFile.h"
#include "charts/MoxAchart.h"
#include "charts/MoxBChartModel.h"
#include "charts/moxbcsvchart.h"
#include "readers/BrenaConfigParser.h"
#include "readers/QuilACsvParser.h"
#include "readers/WexACsvParser.h"
#include "readers/WexBCsvParser.h"
#include "readers/WexCCsvParser.h"
#include "readers/ZelACsvParser.h"
#include "readers/ZelBCsvParser.h"
#include "readers/ZelCAlarmParser.h"
#include "readers/ZelCAuditParser.h"
#include "readers/ZelCDipSwellParser.h"
#include "readers/ZelDXPqdifParser.h"
#include "readers/MoxAparser.h"
#include "readers/moxbauditparser.h"
#include "readers/moxbcsvparser.h"
#include "readers/moxbdatabasecsvsetting.h"
#include "readers/moxbdatabasemanager.h"
#include "common/SqlUtil.h"
#include "reports/RecorderReportModel.h"
#include "tables/MoxAtable.h"
#include "tables/MoxBTableModel.h"
#include "tables/moxbcsvtable.h"
#include "tables/BrenaTableModel.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ZelCEventTableModel.h"
#include "tables/OrderedArchiveRows.h"
#include "tables/ZelCTableModel.h"
#include "tables/moxbeventcsv.h"
#include "tables/moxblogtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

const char *const kNotAnalyserArchive = QT_TRANSLATE_NOOP("Framework", "The file %1 is not an analyser archive.");
const char *const kNotRecorderArchive = QT_TRANSLATE_NOOP("Framework", "The file %1 is not a recorder archive.");
const char *const kNotAuditLog = QT_TRANSLATE_NOOP("Framework", "The file %1 is not a recorder audit log.");
const char *const kNotAlarmLog = QT_TRANSLATE_NOOP("Framework", "The file %1 is not a recorder alarm log.");
const char *const kUnorderedArchive =
    QT_TRANSLATE_NOOP("Framework", "The rows of the file %1 could not be put in time order: %2");
const char *const kTemporaryFolderFull =
    QT_TRANSLATE_NOOP("Framework", "The temporary folder %1 cannot take the data of the opened file: %2");

} // namespace

void Framework::openFileWorker(QString path, avaibleDevices_t device, QStringList files, ProgressDialog *progress,
                               int sourceType)
{
    TRACE_FUNC();
    OpenFileWorker(*this, path, device, files, progress, sourceType).run();
}

OpenFileWorker::OpenFileWorker(Framework &framework, QString path, avaibleDevices_t device, QStringList files,
                               ProgressDialog *progress, int sourceType)
    : m_fw(framework)
    , m_path(std::move(path))
    , m_device(device)
    , m_files(std::move(files))
    , m_progress(progress)
    , m_sourceType(sourceType)
{
}

void OpenFileWorker::run()
{
    m_fw.offerSettingsFile = false;
    // The caller closed the previous session where that was wanted; the
    // models of one it kept are still there.
    m_keptSession = m_fw.sessionInfo;
    m_fw.sessionInfo = Framework::SessionInfo();
    m_timer.start();
    emit m_fw.consoleMessage(Framework::tr("Opening file: ") + m_path, 0);

    Outcome outcome = dispatch();
    if (outcome == Outcome::Success) {
        // Every step has looked at the cancel flag; what is left (the models
        // handed to the window with the rows they read, the session told)
        // cannot be stopped. The Cancel is locked for it to the task's end:
        // a cancel that the window took before is heard now, whatever its
        // thread is doing, and none comes after.
        m_cancelHeard = !ProgressDialog::lockToTaskEnd(m_progress, openingPhase(), &m_fw.cancelFlag);
        if (!m_cancelHeard) {
            if (m_settingsRead)
                takeSettingsFile();
            successTail();
            m_fw.offerSettingsFile = m_offerSettings;
            return;
        }
        outcome = m_settingsRead ? cancelSettingsFile() : Outcome::Failure;
    }
    if (outcome == Outcome::Failure) {
        // A reader stops at the cancel and rolls its database back; a later
        // step stops before the next. A step that has told the cancel in its
        // own words is not told again.
        if (cancelled() && !m_cancelTold)
            tellCancelled();
        failureTail();
    }
}

bool OpenFileWorker::cancelled() const
{
    return m_cancelHeard || m_fw.cancelFlag.loadAcquire() != 0;
}

void OpenFileWorker::tellCancelled()
{
    emit m_fw.consoleMessage(
        Framework::tr("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(m_path)), 2);
}

bool OpenFileWorker::step(const QString &phase)
{
    if (cancelled())
        return false;
    ProgressDialog::postPhase(QPointer<ProgressDialog>(m_progress), phase, 0);
    return !cancelled();
}

template <class Make>
bool OpenFileWorker::modelStep(const QString &phase, Make make)
{
    if (!step(phase))
        return false;
    {
        // A count or a first screen over millions of rows stops at the
        // Cancel at once (a bare COUNT(*) never calls the progress handler).
        // What a model read is of no use after a cancel: it goes whole.
        const CancelWatch session(m_fw.dataDatabase.database(), &m_fw.cancelFlag, CancelWatch::Stop::AtOnce);
        const CancelWatch rows(m_rowsBinding.database(), &m_fw.cancelFlag, CancelWatch::Stop::AtOnce);
        make();
    }
    return !cancelled();
}

OpenFileWorker::Outcome OpenFileWorker::dispatch()
{
    switch (m_device) {
    case ZelB:
    case Ostra:
    case Vanta:
        return textArchive<ZelBCsvParser>("ZelB", ModelSet::withReport());
    case WexA:
        return textArchive<WexACsvParser>("WexA", ModelSet::tableAndChart());
    case WexB:
        return textArchive<WexBCsvParser>("WexA", ModelSet::withReport(WexB));
    case WexC:
        return textArchive<WexCCsvParser>("WexA", ModelSet::withReport(WexC));
    case QuilA:
    case QuilBIoT:
    case QuilC:
        return textArchive<QuilACsvParser>("QuilA", ModelSet::tableAndChart());
    case ZelA:
    case Ravel:
        return textArchive<ZelACsvParser>("ZelA", ModelSet::tableAndChart(), TmpDbFailure::Silent);
    case Brena:
        return brenaRecordFile();
    case WexD:
        TRACE() << "No reader for WexD archives";
        return Outcome::Failure;

    case INTERNAL_DB:
        return applicationDatabase();
    case ZelD:
    case ZelC:
    case ZelDX:
        return zelcFamilyFile();
    case MoxB:
        return moxbRecorderFile();
    case MoxA:
        return moxaDataCsv();

    case DEVICE_UNDEFINED:
    case MoxB_FILTERED:
    case MoxA_FILTERED:
        break;
    }
    // Types without a file of their own: no message.
    return Outcome::Failure;
}

template <class Reader, class Read>
bool OpenFileWorker::readIntoTmpDatabase(const char *tmpDbName, TmpDbFailure onTmpDbFailure, int *count, Read read)
{
    // Destroyed when the branch ends, whatever its outcome.
    Reader reader(m_progress, &m_fw.cancelFlag, nullptr);
    wireReader(&reader);
    showReaderPhases(&reader, m_progress);
    if (!openTmpDatabase(tmpDbName, onTmpDbFailure) || cancelled())
        return false;
    QSqlDatabase db = m_fw.dataDatabase.database();
    return read(reader, db, count);
}

template <class Reader>
OpenFileWorker::Outcome OpenFileWorker::textArchive(const char *tmpDbName, ModelSet models, TmpDbFailure onTmpDbFailure)
{
    int count = 0;
    const bool read = readIntoTmpDatabase<Reader>(tmpDbName, onTmpDbFailure, &count,
                                                  [this](Reader &reader, QSqlDatabase &db, int *n) {
                                                      return reader.openFile(m_path) && reader.checkHeader()
                                                             && reader.parseFile(db, n);
                                                  });
    if (!read || !buildStandardModels(models, count))
        return Outcome::Failure;
    return Outcome::Success;
}

template <class Reader, class Model>
OpenFileWorker::Outcome OpenFileWorker::eventLog(const char *tmpDbName, int code)
{
    int count = 0;
    const bool read = readIntoTmpDatabase<Reader>(tmpDbName, TmpDbFailure::Report, &count,
                                                  [this, code](Reader &reader, QSqlDatabase &db, int *n) {
                                                      return reader.openFile(m_path) && reader.parseFile(db, n, code);
                                                  });
    if (!read)
        return Outcome::Failure;
    m_fw.deleteModels();
    const bool made = modelStep(tablePhase(), [this, code]() {
        m_fw.tableModel = new Model(m_fw.dataDatabase.database(), code, nullptr);
        m_fw.connectTableModelSignals();
    });
    return made ? Outcome::Success : Outcome::Failure;
}

OpenFileWorker::Outcome OpenFileWorker::zelcFamilyFile()
{
    switch (m_sourceType) {
    case ZelC_AUDIT_FILE:
        return eventLog<ZelCAuditParser, ZelCEventTableModel>("ZelCAudit", ZelC_AUDIT_FILE);
    case ZelC_DEEP_SWELL_FILE:
        return eventLog<ZelCDipSwellParser, ZelCEventTableModel>("ZelCDipSwell", ZelC_DEEP_SWELL_FILE);
    case ZelC_ALARM_FILE:
        // The alarm log shares the dip and swell log's temporary database.
        return eventLog<ZelCAlarmParser, ZelCEventTableModel>("ZelCDipSwell", ZelC_ALARM_FILE);
    case ZelC_DATA_FILE:
        return zelcDataArchive();
    default:
        return Outcome::Failure;
    }
}

OpenFileWorker::Outcome OpenFileWorker::pqdifArchive()
{
    int count = 0;
    const bool read = readIntoTmpDatabase<ZelDXPqdifParser>(
        "Data_con", TmpDbFailure::Report, &count, [this](ZelDXPqdifParser &reader, QSqlDatabase &db, int *n) {
            // The reader takes a failure after a cancel for the cancel; the
            // checkpoint after its commit is stopped at once.
            const CancelWatch watch(db, &m_fw.cancelFlag, CancelWatch::Stop::AtOnce);
            return reader.openFile(m_path) && reader.parseFile(db, n);
        });
    if (!read || !buildModels<ZelCTableModel>(ModelSet{true, m_device, false}, 0))
        return Outcome::Failure;
    return Outcome::Success;
}

OpenFileWorker::Outcome OpenFileWorker::zelcDataArchive()
{
    if (m_device == ZelDX && m_path.toLower().endsWith(QLatin1String(".pqd")))
        return pqdifArchive();

    if (!step(checkingPhase()))
        return Outcome::Failure;
    if (m_path.startsWith(QLatin1Char(':'))) {
        // A built-in example: SQLite reads files only, so it is read from a
        // copy, which then stands for the session's file.
        const QString folder = ArchiveManager::scratchFolder();
        const QString copy = QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(QStringLiteral("temp_example_db.db"));
        if (QFile::exists(copy))
            QFile::remove(copy);
        if (!QFile::copy(m_path, copy)) {
            TRACE() << "Unable to copy the example" << m_path << "to" << copy;
            return Outcome::Abandoned;
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        m_path = copy;
        m_exampleCopy = copy;
    }

    if (refusedAsPipe() || !openInPlace()
        || !probeInPlace(QStringLiteral("SELECT dateTime, name, value, unit, flag FROM DataConnected LIMIT 1"),
                         kNotAnalyserArchive))
        return Outcome::Failure;

    // Without an index that gives the rows in time order, they are put in
    // that order here, under the Cancel, never on the window's thread.
    const ModelSet models{true, m_device, false};
    if (ZelCTableModel::readsInTimeOrder(m_fw.dataDatabase.database()))
        return buildModels<ZelCTableModel>(models, 0) ? Outcome::Success : Outcome::Failure;
    if (cancelled())
        return Outcome::Failure;
    QString error;
    QString words;
    const std::shared_ptr<const OrderedArchiveRows> ordered =
        OrderedArchiveRows::prepare(m_fw.dataDatabase, &m_fw.cancelFlag, m_progress, &error, &words);
    if (!ordered) {
        if (!cancelled())
            emit m_fw.sessionOpenError(sql::isDiskFull(words)
                                           ? Framework::tr(kTemporaryFolderFull)
                                                 .arg(QDir::toNativeSeparators(QDir::tempPath()), words)
                                           : Framework::tr(kUnorderedArchive)
                                                 .arg(QDir::toNativeSeparators(m_path), error),
                                       QString(), 3);
        return Outcome::Failure;
    }
    m_rowsBinding = ordered->binding();
    const bool made = buildModels<ZelCTableModel>(models, 0, ordered);
    m_rowsBinding.reset();
    return made ? Outcome::Success : Outcome::Failure;
}

OpenFileWorker::Outcome OpenFileWorker::moxbRecorderFile()
{
    switch (m_sourceType) {
    case MoxB_AUDIT_FILE_CSV:
    case MoxB_ALARM_FILE_CSV:
        return eventLog<moxbauditparser, moxbeventcsv>("MoxBEvent", m_sourceType);
    case MoxB_DATA_FILE_Sqlite3:
        return moxbDataArchive();
    case MoxB_DATA_FILE_CSV:
        return moxbDataCsv();
    case MoxB_SETTING_FILE_Sqlite3:
        return moxbSettingsArchive();
    case MoxB_SETTING_FILE_CSV:
        return moxbSettingsCsv();
    case MoxB_AUDIT_FILE_Sqlite3:
    case MoxB_ALARM_FILE_Sqlite3:
        return moxbLogArchive();
    default:
        return Outcome::Failure;
    }
}

OpenFileWorker::Outcome OpenFileWorker::moxbDataArchive()
{
    // The recorder's own file, opened in place and never changed.
    if (!step(checkingPhase()) || refusedAsPipe() || !QFileInfo(m_path).isFile())
        return Outcome::Failure;
    if (!openInPlace() || !probeInPlace(QStringLiteral("SELECT id, date, time FROM Data LIMIT 1"), kNotRecorderArchive))
        return Outcome::Failure;
    if (!recorderModels<MoxBTableModel, MoxBChartModel, moxbreportmodel>(MoxB))
        return Outcome::Failure;
    m_offerSettings = true;
    return Outcome::Success;
}

OpenFileWorker::Outcome OpenFileWorker::moxbLogArchive()
{
    // The recorder's own log file, opened in place and never changed.
    if (!m_path.endsWith(QLatin1String(".sqlite3"), Qt::CaseInsensitive) || !step(checkingPhase())
        || refusedAsPipe() || !QFileInfo(m_path).isFile())
        return Outcome::Failure;
    const bool audit = m_sourceType == MoxB_AUDIT_FILE_Sqlite3;
    if (!openInPlace()
        || !probeInPlace(audit ? QStringLiteral("SELECT * FROM AuditLog LIMIT 1")
                               : QStringLiteral("SELECT * FROM AlarmLog LIMIT 1"),
                         audit ? kNotAuditLog : kNotAlarmLog))
        return Outcome::Failure;
    m_fw.deleteModels();
    const bool made = modelStep(tablePhase(), [this, audit]() {
        if (audit)
            m_fw.tableModel = new moxbaudittable(m_fw.dataDatabase.database(), nullptr);
        else
            m_fw.tableModel = new moxbalarmtable(m_fw.dataDatabase.database(), nullptr);
        m_fw.connectTableModelSignals();
    });
    if (!made)
        return Outcome::Failure;
    m_fw.sessionInfo.views |= Framework::SessionInfo::ViewCsvExport;
    return Outcome::Success;
}

OpenFileWorker::Outcome OpenFileWorker::moxbDataCsv()
{
    int count = 0;
    const bool read = readIntoTmpDatabase<moxbcsvparser>("Data_con", TmpDbFailure::Report, &count,
                                                         [this](moxbcsvparser &reader, QSqlDatabase &db, int *n) {
                                                             return reader.openFile(m_path)
                                                                    && reader.parseFile(db, n, MoxB_DATA_FILE_CSV);
                                                         });
    if (!read || !recorderModels<moxbcsvtable, moxbcsvchart, moxbcsvreport>(MoxB))
        return Outcome::Failure;
    m_offerSettings = true;
    return Outcome::Success;
}

OpenFileWorker::Outcome OpenFileWorker::moxaDataCsv()
{
    int count = 0;
    qint64 overwritten = 0;
    const bool read = readIntoTmpDatabase<MoxAparser>(
        "Data_con", TmpDbFailure::Report, &count, [this, &overwritten](MoxAparser &reader, QSqlDatabase &db, int *n) {
            const bool parsed = reader.openFile(m_path) && reader.parseFile(db, n, m_sourceType);
            overwritten = reader.overwrittenValues();
            return parsed;
        });
    if (!read)
        return Outcome::Failure;
    // Lines of one time stamp make one row: the values a later line replaced
    // are told as an import tells them.
    if (overwritten > 0)
        emit m_fw.consoleMessage(Framework::tr("Values of the file not written, as a later row of the file holds "
                                               "another value at the same date and time: %1")
                                     .arg(overwritten),
                                 2);
    return recorderModels<MoxAtable, MoxAchart, MoxAreport>(MoxA) ? Outcome::Success : Outcome::Failure;
}

bool OpenFileWorker::openInPlace()
{
    const QString name = QStringLiteral("Data_con");
    Connections::Options options;
    options.readOnly = true;
    Connections::registerFile(name, m_path, options);
    m_fw.dataDatabase = Connections::Binding::of(name);
    const QSqlDatabase db = m_fw.dataDatabase.database();
    if (db.isOpen())
        return true;
    TRACE() << "Failed to open database: " << db.lastError().text();
    return false;
}

bool OpenFileWorker::refusedAsPipe()
{
    if (!isStream(m_path))
        return false;
    emit m_fw.sessionOpenError(pipeRefusal(m_path), QString(), 3);
    return true;
}

bool OpenFileWorker::probeInPlace(const QString &statement, const char *refusal)
{
    // SQLite opens any file lazily: one that is not of the kind would give a
    // session whose every page fails.
    QSqlQuery probe(m_fw.dataDatabase.database());
    if (probe.exec(statement))
        return true;
    TRACE() << "Not a file of the kind chosen:" << m_path << probe.lastError().text();
    emit m_fw.sessionOpenError(Framework::tr(refusal).arg(QDir::toNativeSeparators(m_path)), QString(), 3);
    return false;
}

template <class Table, class Chart, class Report>
bool OpenFileWorker::recorderModels(avaibleDevices_t reportType)
{
    m_fw.deleteModels();
    const bool made = modelStep(tablePhase(),
                                [this]() {
                                    m_fw.tableModel = new Table(m_fw.dataDatabase.database(), nullptr);
                                    m_fw.connectTableModelSignals();
                                })
                      && modelStep(chartPhase(),
                                   [this]() {
                                       m_fw.chartModel = new Chart(m_fw.dataDatabase.database(), nullptr);
                                       m_fw.connectChartModelSignals();
                                   })
                      && modelStep(reportPhase(), [this, reportType]() {
                             m_fw.reportModel = new Report(m_fw.dataDatabase.database(), reportType, nullptr);
                             m_fw.connectReportModelSignals();
                         });
    if (made)
        m_fw.sessionInfo.views |= Framework::SessionInfo::ViewCsvExport;
    return made;
}

moxbdatabasemanager *OpenFileWorker::newMoxBManager()
{
    // Framework deletes the manager it holds; the one replaced goes once the
    // GUI thread gets to it (nothing uses it any more).
    auto *manager = new moxbdatabasemanager(nullptr);
    // Owner before the old one is scheduled for deletion: the old manager's
    // destructor, on the GUI thread, would otherwise drop the settings
    // connection while this task is making it anew.
    manager->adoptConnection();
    if (QThread::currentThread() != qApp->thread())
        manager->moveToThread(qApp->thread());
    if (m_fw.moxbManager)
        m_fw.moxbManager->deleteLater();
    m_fw.moxbManager = manager;
    m_settingsReplaced = true;
    return manager;
}

OpenFileWorker::Outcome OpenFileWorker::refuseSettingsFile()
{
    keepDataSession();
    emit m_fw.sessionOpenError(Framework::tr("The settings file %1 could not be read; the data stay open.")
                                   .arg(QDir::toNativeSeparators(m_path)),
                               QString(), 3);
    return Outcome::Abandoned;
}

OpenFileWorker::Outcome OpenFileWorker::cancelSettingsFile()
{
    keepDataSession();
    tellCancelled();
    return Outcome::Abandoned;
}

void OpenFileWorker::keepDataSession()
{
    // The data session stays as it was, pages and all: only the settings
    // are refused. Closing it here would leave the window showing a session
    // that is gone.
    m_fw.sessionInfo = m_keptSession;
    if (!m_settingsReplaced)
        return;
    // The manager that held earlier settings is already replaced.
    m_fw.closeMoxBDataConnection();
    if (m_settingsTmpDb)
        ArchiveManager::removeTmpDatabase(QLatin1String(moxbdatabasemanager::kConnectionName));
    m_fw.sessionInfo.views &= ~quint32(Framework::SessionInfo::ViewSettingsMoxB);
}

OpenFileWorker::Outcome OpenFileWorker::moxbSettingsOutcome(const QStringList &tables)
{
    if (cancelled())
        return cancelSettingsFile();
    if (tables.isEmpty()) {
        TRACE() << "No tables found in the database!";
        return refuseSettingsFile();
    }
    // Taken once the open can no longer be cancelled.
    m_settingsRead = true;
    return Outcome::Success;
}

void OpenFileWorker::takeSettingsFile()
{
    m_fw.sessionInfo.views |= Framework::SessionInfo::ViewSettingsMoxB;
    // The session of the data file goes on with the settings beside it.
    if (m_fw.tableModel)
        m_fw.connectTableModelSignals();
    if (m_fw.chartModel)
        m_fw.connectChartModelSignals();
    // A new report model over the session's data: its names take the units
    // the settings give. Of the data file's kind, whichever kind of settings
    // file this is: the data decide which table the report reads.
    const QSqlDatabase data = Connections::database(QStringLiteral("Data_con"));
    if (qobject_cast<moxbreportmodel *>(m_fw.reportModel))
        m_fw.replaceReportModel(new moxbreportmodel(data, MoxB, nullptr));
    else if (qobject_cast<moxbcsvreport *>(m_fw.reportModel))
        m_fw.replaceReportModel(new moxbcsvreport(data, MoxB, nullptr));
    m_fw.sessionInfo.views |= Framework::SessionInfo::ViewCsvExport;
}

OpenFileWorker::Outcome OpenFileWorker::moxbSettingsArchive()
{
    if (!m_path.endsWith(QLatin1String(".sqlite3"), Qt::CaseInsensitive))
        return refuseSettingsFile();
    if (isStream(m_path)) {
        // The data session stays, as at any refused settings file.
        keepDataSession();
        emit m_fw.sessionOpenError(pipeRefusal(m_path), QString(), 3);
        return Outcome::Abandoned;
    }
    if (!step(checkingPhase()))
        return cancelSettingsFile();
    moxbdatabasemanager *manager = newMoxBManager();
    if (!manager->openDatabase(m_path))
        return moxbSettingsOutcome({});
    return moxbSettingsOutcome(manager->fetchTables());
}

OpenFileWorker::Outcome OpenFileWorker::moxbSettingsCsv()
{
    moxbdatabasecsvsetting reader(m_progress, &m_fw.cancelFlag, nullptr);
    wireReader(&reader);
    if (!step(readingPhase()))
        return cancelSettingsFile();
    moxbdatabasemanager *manager = newMoxBManager();
    const QString name = QLatin1String(moxbdatabasemanager::kConnectionName);
    if (Connections::contains(name))
        Connections::remove(name);
    m_settingsTmpDb = true;
    QSqlDatabase db = m_fw.archiveManager.openTmpDatabase(name);
    if (!db.isOpen()) {
        // Refused like every other settings failure: the data stay open.
        TRACE() << "Failed to create/open temporary database for CSV file.";
        return moxbSettingsOutcome({});
    }
    manager->adoptConnection();

    // A clean database: the schema the temporary database came with goes.
    QStringList tables;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
            while (q.next())
                tables << q.value(0).toString();
    }
    for (const QString &table : qAsConst(tables)) {
        if (table == QLatin1String("sqlite_sequence"))
            continue;
        QSqlQuery drop(db);
        if (!drop.exec(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(sql::quoteIdentifier(table))))
            TRACE() << "Failed to drop table" << table << drop.lastError().text();
    }

    // Emptied above and not the application database: a section titled like
    // one of its tables ("Parameters") belongs here.
    reader.setApplicationTitlesAllowed(true);
    if (!reader.openFile(m_path))
        return moxbSettingsOutcome({});
    int count = 0;
    if (!reader.parseFile(db, &count, MoxB_SETTING_FILE_CSV))
        return moxbSettingsOutcome({});
    return moxbSettingsOutcome(manager->fetchTables());
}

OpenFileWorker::Outcome OpenFileWorker::applicationDatabase()
{
    // Opened in place, under the session's connection name; the apply-filters
    // task builds the models later. Opening switches the file to WAL, so a
    // file that is no application database is refused before that (SQLite
    // would also create a missing file, or take any file for an empty one).
    if (!step(checkingPhase()))
        return Outcome::Failure;
    const DatabaseFileKind kind = checkApplicationDatabaseFile(m_path);
    if (kind != DatabaseFileKind::Application) {
        emit m_fw.sessionOpenError(applicationDatabaseRefusal(kind, m_path), Framework::tr("Open database"), 2);
        return Outcome::Failure;
    }
    const QString name = QStringLiteral("Data_con");
    appdb::registerSession(name, m_path);
    m_fw.dataDatabase = Connections::Binding::of(name);
    if (!m_fw.dataDatabase.database().isOpen() || cancelled())
        return Outcome::Failure;
    if (prepareDatabaseIndexes(m_fw, m_progress, m_path) == DatabaseIndexes::Cancelled) {
        m_cancelTold = true;
        return Outcome::Failure;
    }
    m_fw.sessionInfo.views |= Framework::SessionInfo::ViewDataFilter;
    return Outcome::Success;
}

OpenFileWorker::Outcome OpenFileWorker::brenaRecordFile()
{
    m_fw.deleteModels();
    if (!step(readingPhase()))
        return Outcome::Failure;
    // The model reads the record file itself.
    BrenaTableModel *model = new BrenaTableModel(m_path, nullptr);
    m_fw.tableModel = model;
    m_fw.connectTableModelSignals();
    model->setCancelFlag(&m_fw.cancelFlag);
    if (!model->loadFile() || cancelled())
        return Outcome::Failure;
    // Without configuration files the records are shown as they are.
    if (m_files.isEmpty())
        return Outcome::Success;

    if (!step(writingPhase()))
        return Outcome::Failure;
    BrenaConfigParser parser;
    parser.setCancelFlag(&m_fw.cancelFlag);
    // Messages only: this reader's conversion has no progress here.
    wireReader(&parser, nullptr, &m_fw);
    if (!parser.openFile(m_files))
        return Outcome::Failure;
    m_tmpDbName = QStringLiteral("Brena");
    m_fw.dataDatabase = Connections::Binding(
        m_fw.archiveManager.openTmpDatabase(m_tmpDbName, ArchiveManager::TmpFile::WithName));
    QSqlDatabase brena = m_fw.dataDatabase.database();
    if (!brena.isOpen()) {
        emit m_fw.sessionOpenError(Framework::tr("Unable to create temporary file"), QString(), 2);
        return Outcome::Failure;
    }
    if (!parser.parseConfiguration(brena, -1)) {
        if (!cancelled())
            emit m_fw.sessionOpenError(Framework::tr("Error while processing config file."), QString(), 3);
        return Outcome::Failure;
    }
    if (!parser.convertData(brena, model))
        return Outcome::Failure;
    // The measurements are in the temporary database now: the session's
    // models are the generic ones over it (the record model goes with them).
    return buildStandardModels(ModelSet{true, Brena, false}, 0) ? Outcome::Success : Outcome::Failure;
}

QString OpenFileWorker::readingPhase()
{
    return Framework::tr("Reading the file");
}

QString OpenFileWorker::writingPhase()
{
    return Framework::tr("Writing into the database");
}

QString OpenFileWorker::storingPhase()
{
    return Framework::tr("Storing the file in the database");
}

QString OpenFileWorker::checkingPhase()
{
    return Framework::tr("Checking the file");
}

QString OpenFileWorker::tablePhase()
{
    return Framework::tr("Preparing the table");
}

QString OpenFileWorker::chartPhase()
{
    return Framework::tr("Preparing the chart");
}

QString OpenFileWorker::reportPhase()
{
    return Framework::tr("Preparing the report");
}

QString OpenFileWorker::openingPhase()
{
    return Framework::tr("Opening the views");
}

QString OpenFileWorker::pipeRefusal(const QString &path)
{
    return Framework::tr("The file %1 is a pipe. An archive of this kind is an SQLite database and must be a "
                         "regular file.")
        .arg(QDir::toNativeSeparators(path));
}

void OpenFileWorker::wireReader(QObject *reader)
{
    wireReader(reader, m_progress, &m_fw);
}

void OpenFileWorker::wireReader(QObject *reader, ProgressDialog *progress, Framework *framework)
{
    // The dialog outlives the task (common/TaskWindow); progress arrives queued
    // on the GUI thread. Messages go out as the task's own, in the order
    // sent, on Framework's signals, which the window takes queued.
    if (progress)
        QObject::connect(reader, SIGNAL(progressValueChanged(int)), progress, SLOT(update(int)));
    if (framework) {
        QObject::connect(reader, SIGNAL(dialogMessage(QString, QString, int)), framework,
                         SIGNAL(dialogMessage(QString, QString, int)), Qt::DirectConnection);
        QObject::connect(reader, SIGNAL(consoleMessage(QString, int)), framework, SIGNAL(consoleMessage(QString, int)),
                         Qt::DirectConnection);
    }
}

bool OpenFileWorker::openTmpDatabase(const char *name, TmpDbFailure onFailure)
{
    m_tmpDbName = QLatin1String(name);
    // The session's scratch: it goes with the session's last model.
    m_fw.dataDatabase = Connections::Binding(
        m_fw.archiveManager.openTmpDatabase(m_tmpDbName, ArchiveManager::TmpFile::WithName));
    if (m_fw.dataDatabase.database().isOpen())
        return true;
    if (onFailure == TmpDbFailure::Report)
        emit m_fw.sessionOpenError(Framework::tr("Unable to create temp Database."), QString(), 3);
    return false;
}

bool OpenFileWorker::buildStandardModels(const ModelSet &models, int readerCount)
{
    return buildModels<TempDatabaseTableModel>(models, readerCount);
}

template <class TableModel, class... Extra>
bool OpenFileWorker::buildModels(const ModelSet &models, int readerCount, Extra... extra)
{
    // Models of a session the caller kept open are replaced, never leaked.
    m_fw.deleteModels();
    const bool table = modelStep(tablePhase(), [&]() {
        m_fw.tableModel = new TableModel(m_fw.dataDatabase.database(), extra..., nullptr);
        m_fw.connectTableModelSignals();
    });
    if (!table)
        return false;
    const bool chart = modelStep(chartPhase(), [&]() {
        m_fw.chartModel = session::newNarrowChartModel(m_fw.dataDatabase.database(),
                                                       models.chartCountFromReader ? readerCount : 0);
        if (m_fw.chartModel)
            m_fw.connectChartModelSignals();
    });
    if (!chart)
        return false;
    if (models.report) {
        const avaibleDevices_t type = models.reportType == DEVICE_UNDEFINED ? m_device : models.reportType;
        const bool report = modelStep(reportPhase(), [&]() {
            m_fw.reportModel = session::newNarrowReportModel(m_fw.dataDatabase.database(), type);
            if (m_fw.reportModel)
                m_fw.connectReportModelSignals();
        });
        if (!report)
            return false;
    }
    m_fw.sessionInfo.views |= Framework::SessionInfo::ViewCsvExport;
    return true;
}

void OpenFileWorker::handModelsToGui()
{
    QThread *gui = qApp->thread();
    if (QThread::currentThread() == gui)
        return;
    for (QObject *model : {session::modelObject(m_fw.tableModel), session::modelObject(m_fw.chartModel),
                           session::modelObject(m_fw.reportModel)}) {
        if (model && model->thread() == QThread::currentThread())
            model->moveToThread(gui);
    }
}

void OpenFileWorker::successTail()
{
    handModelsToGui();
    m_fw.sessionInfo.deviceType = m_device;
    m_fw.sessionInfo.isOpen = true;
    m_fw.sessionInfo.fileName = m_path;
    emit m_fw.sessioneStarted();
    emit m_fw.consoleMessage(Framework::tr("Session opened in: ") + QString::number(m_timer.elapsed())
                                 + QStringLiteral(" ms"),
                             1);
}

void OpenFileWorker::failureTail()
{
    m_fw.closeOpenedFile();
    // Nothing of an open that did not happen stays in the temporary folder.
    if (!m_tmpDbName.isEmpty())
        ArchiveManager::removeTmpDatabase(m_tmpDbName);
    if (!m_exampleCopy.isEmpty())
        QFile::remove(m_exampleCopy);
}
