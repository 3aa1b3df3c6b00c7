// Every opening's Cancel is heard or refused. Each kind of file opens through
// named phases of its progress window (its reader, or the check of a file
// read where it is; then the table, the chart and the report; then, with the
// Cancel locked, the views). A row holds the open's worker at the start of
// one phase (the window's phase hook) until a real click, posted as the
// window system posts a user's, has reached the Cancel: the open then ends
// with nothing open, nothing left in the temporary folder and the console
// saying it was cancelled, no error told or warned of, and no connection
// left inside a transaction. In a phase whose Cancel is locked the click is
// lost and the file opens whole. Held instead at the first statement the
// phase starts, past the phase's own look at the flag, the click is heard
// before any statement of the phase runs to its end (SQLite interrupts
// them). Nothing here bounds a time: the order of events says that the
// Cancel came while the work ran.
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/LongWorkProbe.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/MoxBSettingsWriter.h"
#include "support/OpenTransactions.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/StatementHold.h"
#include "support/ConsoleSpyUtil.h"
#include "support/TestMain.h"
#include "support/WarningLog.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/ProgressDialog.h"
#include "common/Prompts.h"
#include "database/ArchiveManager.h"
#include "pqdif/PqdifBenchFile.h"
#include "readers/BrenaConfigWriter.h"
#include "readers/QuilArchiveWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "tables/BrenaFileWriter.h"
#include "tables/ZelCFixture.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

const QString kReading = QStringLiteral("Reading the file");
const QString kWriting = QStringLiteral("Writing into the database");
const QString kStoring = QStringLiteral("Storing the file in the database");
const QString kOrdering = QStringLiteral("Putting the rows in time order");
const QString kChecking = QStringLiteral("Checking the file");
const QString kTable = QStringLiteral("Preparing the table");
const QString kChart = QStringLiteral("Preparing the chart");
const QString kReport = QStringLiteral("Preparing the report");
const QString kViews = QStringLiteral("Opening the views");
const QString kIndex = QStringLiteral("Building the database indexes (%1 of 3)...");

// Holds the open's worker where it starts a phase (or has taken a Cancel
// lock of that name) until the test lets it go, and notes the phases the
// work posts after that one.
class PhaseHold
{
public:
    explicit PhaseHold(const QString &phase)
    {
        ProgressDialog::setPhaseHook([this, phase](const QString &posted) {
            if (QThread::currentThread() == qApp->thread())
                return;
            if (reached()) {
                // The window's own line back after a step of its own.
                if (!posted.isEmpty()) {
                    QMutexLocker lock(&m_mutex);
                    m_after << posted;
                }
                return;
            }
            if (posted != phase || !m_armed.testAndSetOrdered(1, 0))
                return;
            m_reached.storeRelease(1);
            if (!m_go.tryAcquire(1, 60000))
                m_overstayed.storeRelease(1);
        });
    }
    ~PhaseHold()
    {
        release();
        ProgressDialog::setPhaseHook({});
    }
    PhaseHold(const PhaseHold &) = delete;
    PhaseHold &operator=(const PhaseHold &) = delete;

    bool reached() const { return m_reached.loadAcquire() != 0; }
    QStringList postedAfter() const
    {
        QMutexLocker lock(&m_mutex);
        return m_after;
    }
    bool overstayed() const { return m_overstayed.loadAcquire() != 0; }
    void release()
    {
        if (m_released.testAndSetOrdered(0, 1))
            m_go.release();
    }

private:
    QAtomicInt m_armed{1};
    QAtomicInt m_reached{0};
    QAtomicInt m_released{0};
    QAtomicInt m_overstayed{0};
    QSemaphore m_go;
    mutable QMutex m_mutex;
    QStringList m_after;
};

// Each phase a window showed, in the order first shown, and whether its
// Cancel was disabled then (a step that cannot be stopped).
class PhaseLog
{
public:
    explicit PhaseLog(QWidget *mainWindow)
        : m_states(mainWindow, [this](QProgressDialog *window) { note(window); })
    {
    }
    QStringList phases() const { return m_phases; }
    QStringList locked() const { return m_locked; }

private:
    void note(QProgressDialog *window)
    {
        // The open's own window, not those of the pages built after it.
        if (!window->labelText().startsWith(QStringLiteral("Loading Data")))
            return;
        const QString phase = longwork::phaseOf(window);
        if (phase == QStringLiteral("Loading Data") || phase == QStringLiteral("Cancelling") || phase.isEmpty())
            return;
        if (!m_phases.contains(phase))
            m_phases << phase;
        const QPushButton *cancel = window->findChild<QPushButton *>();
        if (cancel && !cancel->isEnabled() && !m_locked.contains(phase))
            m_locked << phase;
    }

    QStringList m_phases;
    QStringList m_locked;
    longwork::WindowStates m_states;
};

// Notes a mouse release that a progress window (or a widget of it) got, as
// a click on its disabled Cancel comes.
class ReleaseSeen : public QObject
{
public:
    ReleaseSeen() { qApp->installEventFilter(this); }
    ~ReleaseSeen() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && qobject_cast<QProgressDialog *>(widget->window()))
                m_seen = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

struct Family
{
    QString name;
    // How the window's open command opens its file, and the file's name.
    int device;
    int sourceType;
    QString file;
    // The phases of the open, in order, and those among them whose Cancel
    // is locked.
    QStringList phases;
    QStringList locked;
    // A MoxB settings file opens beside a data session, which stays.
    bool settings = false;
};

} // namespace

class TestOpeningCancel : public QObject
{
    Q_OBJECT

    WindowSession session;
    QTemporaryDir dir;
    int serial = 0;

    static QList<Family> families()
    {
        const QStringList models{kTable, kChart, kReport, kViews};
        const QStringList noReport{kTable, kChart, kViews};
        const QStringList views{kViews};
        return {
            // A line reader's progress reaches its end (the writing phase)
            // only in a file without a header line: the others' windows say
            // "Reading the file" to the commit.
            {QStringLiteral("ZelB archive"), ZelB, 0, QStringLiteral("zelb.csv"), QStringList{kReading} + models,
             views},
            {QStringLiteral("QuilA archive"), QuilA, 0, QStringLiteral("quila.d00"), QStringList{kReading} + noReport,
             views},
            {QStringLiteral("ZelC audit log"), ZelC, ZelC_AUDIT_FILE, QStringLiteral("ZelC_audit.csv"),
             {kReading, kWriting, kTable, kViews}, views},
            {QStringLiteral("MoxB alarm CSV"), MoxB, MoxB_ALARM_FILE_CSV, QStringLiteral("alarm.log.csv"),
             {kReading, kTable, kViews}, views},
            {QStringLiteral("analyser archive"), ZelC, ZelC_DATA_FILE, QStringLiteral("analyser.ZelCArch"),
             QStringList{kChecking, kOrdering} + models, views},
            {QStringLiteral("PQDIF file"), ZelDX, ZelC_DATA_FILE, QStringLiteral("file.pqd"),
             QStringList{kReading, kWriting, kStoring} + models, {kStoring, kViews}},
            {QStringLiteral("Brena record file"), Brena, 0, QStringLiteral("meter.DBF"), {kReading, kViews}, views},
            {QStringLiteral("Brena with configuration"), Brena, 0, QStringLiteral("meter.DBF"),
             QStringList{kReading, kWriting} + models, views},
            {QStringLiteral("MoxA CSV"), MoxA, 0, QStringLiteral("10171443.CSV"),
             QStringList{kReading, kWriting} + models, views},
            {QStringLiteral("MoxB archive"), MoxB, MoxB_DATA_FILE_Sqlite3, QStringLiteral("data.MoxBArch.sqlite3"),
             QStringList{kChecking} + models, views},
            {QStringLiteral("MoxB CSV"), MoxB, MoxB_DATA_FILE_CSV, QStringLiteral("data.MoxBArch.csv"),
             QStringList{kReading, kWriting} + models, views},
            {QStringLiteral("MoxB audit log"), MoxB, MoxB_AUDIT_FILE_Sqlite3, QStringLiteral("audit.log.sqlite3"),
             {kChecking, kTable, kViews}, views},
            {QStringLiteral("MoxB settings"), MoxB, MoxB_SETTING_FILE_Sqlite3,
             QStringLiteral("settings.MoxBArch.sqlite3"), {kChecking, kViews}, views, true},
            {QStringLiteral("MoxB settings CSV"), MoxB, MoxB_SETTING_FILE_CSV, QStringLiteral("settings.MoxBArch.csv"),
             {kReading, kViews}, views, true},
            {QStringLiteral("database"), INTERNAL_DB, 0, QStringLiteral("new.qdb"), {kChecking, kViews}, views},
            // Its file is copied afresh for each open: an open builds its indexes.
            {QStringLiteral("older database"), INTERNAL_DB, 0, QStringLiteral("older.qdb"),
             {kChecking, kIndex.arg(1), kIndex.arg(2), kIndex.arg(3), kViews}, views},
        };
    }

    static Family family(const QString &name)
    {
        for (const Family &f : families())
            if (f.name == name)
                return f;
        return {};
    }

    QString path(const QString &name) { return dir.filePath(name); }

    // The family's file, written on first use (an older database afresh:
    // its open builds its indexes).
    QString fixture(const QString &name)
    {
        if (name == QStringLiteral("older database")) {
            const QString pristine = path(family(name).file);
            if (!QFile::exists(pristine) && !testdb::makeSchemaOnlyDatabase(pristine, 2000))
                return QString();
            const QString copy = path(QStringLiteral("older-%1.qdb").arg(++serial));
            return QFile::copy(pristine, copy) ? copy : QString();
        }
        const QString file = path(family(name).file);
        if (QFile::exists(file))
            return file;
        const QTime t0(10, 0);
        bool written = false;
        if (name == QStringLiteral("ZelB archive")) {
            written = zelb::writeArchive(file, 40, 4, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC));
        } else if (name == QStringLiteral("QuilA archive")) {
            written = !testdb::writeFile(file, quil::archive(40)).isEmpty();
        } else if (name == QStringLiteral("ZelC audit log")) {
            QByteArray log;
            for (int i = 0; i < 40; ++i)
                log += "2022-04-24\t" + t0.addSecs(i).toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\tLogin\t\r\n";
            written = !testdb::writeFile(file, log).isEmpty();
        } else if (name == QStringLiteral("MoxB alarm CSV")) {
            QByteArray log = "Date,Time,Event\r\n";
            for (int i = 0; i < 40; ++i)
                log += "2024-01-02," + t0.addSecs(i).toString(QStringLiteral("HH:mm:ss")).toLatin1() + ",Door open\r\n";
            written = !testdb::writeFile(file, log).isEmpty();
        } else if (name == QStringLiteral("analyser archive")) {
            {
                QSqlDatabase db = testdb::open(QStringLiteral("cancel-analyser"), file, testdb::Sync::Scratch);
                written = ZelCFixture::writeLarge(db, 50)
                          && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            }
            Connections::remove(QStringLiteral("cancel-analyser"));
        } else if (name == QStringLiteral("PQDIF file")) {
            written = pqdifbench::writeFile(file, true, 3);
        } else if (name.startsWith(QStringLiteral("Brena"))) {
            QList<BrenaFileWriter::Record> records;
            for (int i = 0; i < 4; ++i)
                records << BrenaFileWriter::sample(1 + i % 2, 0, "2024-05-01",
                                                   QByteArray("10:0") + QByteArray::number(i) + ":00", i);
            written = BrenaFileWriter::write(file, BrenaFileWriter::file(records, 0))
                      && !testdb::writeFile(path(QStringLiteral("MBD_M_RS.XML")),
                                            BrenaConfigWriter::channelFile({BrenaConfigWriter::channel("U", {1, 1}),
                                                                            BrenaConfigWriter::channel("I", {2})}))
                              .isEmpty();
        } else if (name == QStringLiteral("MoxA CSV")) {
            written = !testdb::writeFile(file, moxacsv::file(30)).isEmpty();
        } else if (name == QStringLiteral("MoxB archive")) {
            written = recchart::writeArchiveFile(file, 300, 8);
        } else if (name == QStringLiteral("MoxB CSV")) {
            written = !testdb::writeFile(file, moxbcsv::file(30)).isEmpty();
        } else if (name == QStringLiteral("MoxB audit log")) {
            {
                QSqlDatabase db = testdb::open(QStringLiteral("cancel-log"), file, testdb::Sync::Scratch);
                written = testdb::exec(db, {QStringLiteral("CREATE TABLE AuditLog (id INTEGER PRIMARY KEY, dateTime "
                                                           "TEXT, user TEXT, what TEXT)"),
                                            QStringLiteral("INSERT INTO AuditLog VALUES (1, '2026-01-14 03:31:00', "
                                                           "'admin', 'login')"),
                                            QStringLiteral("PRAGMA journal_mode = DELETE")})
                              .isEmpty();
            }
            Connections::remove(QStringLiteral("cancel-log"));
        } else if (name == QStringLiteral("MoxB settings")) {
            written = moxbsettings::writeSqlite(
                file, moxbsettings::sections(moxbsettings::Language::English, {QStringLiteral("1")}));
        } else if (name == QStringLiteral("MoxB settings CSV")) {
            written = !testdb::writeFile(file, moxbsettings::csv(moxbsettings::sections(
                                                   moxbsettings::Language::English, {QStringLiteral("1")})))
                           .isEmpty();
        } else if (name == QStringLiteral("database")) {
            written = ArchiveManager::createDatabase(file);
        }
        return written ? file : QString();
    }

    // Opens the family's file as the window's open commands do.
    void open(const QString &name, const QString &file)
    {
        const Family f = family(name);
        const QStringList further = name == QStringLiteral("Brena with configuration")
                                        ? QStringList{path(QStringLiteral("MBD_M_RS.XML"))}
                                        : QStringList();
        // A recorder's data file that opens is followed by the settings offer.
        session.prompts->messageAnswers.enqueue(QMessageBox::No);
        g_framework->openFile(file, avaibleDevices_t(f.device), f.sourceType, further);
        settle();
        session.prompts->messageAnswers.clear();
    }

    // The data session a settings file opens beside.
    bool openDataSession()
    {
        const QString data = fixture(QStringLiteral("MoxB CSV"));
        if (data.isEmpty())
            return false;
        // As the window opens a recorder's data: no earlier settings.
        g_framework->closeMoxBDataConnection();
        open(QStringLiteral("MoxB CSV"), data);
        session.console->take();
        session.prompts->calls.clear();
        return g_framework->getSessionInfo().isOpen && g_framework->tableModel;
    }

    // The message boxes shown, but the settings offer after a recorder's
    // data file.
    QStringList boxes() const
    {
        QStringList texts = session.prompts->messageTexts();
        texts.removeAll(QStringLiteral("Do you want to upload a setting file?"));
        return texts;
    }

    static QStringList scratchFiles()
    {
        return QDir(ArchiveManager::scratchFolder()).entryList(QDir::Files);
    }

    // Phases in which the open starts no statement: the chart's model reads
    // when shown, a record file is read by its model.
    static QStringList quietPhases(const QString &name)
    {
        QStringList quiet{kChart};
        if (name.startsWith(QStringLiteral("Brena")))
            quiet << kReading;
        return quiet;
    }

    // The phase's first long statement on a large file (a piece of its text),
    // or none.
    static QString longStatement(const QString &name, const QString &phase)
    {
        if (phase == kTable) {
            if (name == QStringLiteral("MoxB archive"))
                return QStringLiteral("SELECT COUNT(*) FROM \"Data\"");
            if (name == QStringLiteral("MoxB CSV"))
                return QStringLiteral("SELECT COUNT(*) FROM \"DataMoxB\"");
            if (name == QStringLiteral("MoxA CSV"))
                return QStringLiteral("SELECT COUNT(*) FROM \"DataMoxA\"");
            if (name == QStringLiteral("MoxB audit log"))
                return QStringLiteral("FROM AuditLog");
            // The first screen of a narrow table.
            return QStringLiteral("SELECT strftime(");
        }
        if (phase == kOrdering)
            return QStringLiteral("SELECT COUNT(*) FROM DataConnected");
        if (phase.startsWith(QStringLiteral("Building")))
            return QStringLiteral("CREATE INDEX");
        return QString();
    }

    // What is there before a cancelled open: the data a settings file opens
    // beside (with earlier settings, which a Cancel before the new file is
    // read leaves in place), and the temporary folder's files.
    struct Before
    {
        QString dataFile;
        quint32 dataViews = 0;
        QStringList scratch;
    };
    void arrange(const Family &f, const QString &name, const QString &file, Before *before)
    {
        if (f.settings) {
            QVERIFY(openDataSession());
            open(name, file);
            QVERIFY(g_framework->getSessionInfo().views & Framework::SessionInfo::ViewSettingsMoxB);
            session.console->take();
        }
        before->dataFile = g_framework->getSessionInfo().fileName;
        before->dataViews = g_framework->getSessionInfo().views;
        before->scratch = scratchFiles();
    }

    // Whatever became of the click: no error line on the console, no
    // warning of Qt or its SQL driver (a connection removed while in use),
    // and no connection of the process left inside a transaction (a
    // rollback that the cancel interrupted).
    void verifyLeftClean(WarningLog &warnings)
    {
        const QStringList errors = session.console->errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QStringLiteral(" | "))));
        const QStringList warned = warnings.take();
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(QStringLiteral(" | "))));
        const QStringList held = opentransactions::held();
        QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("inside a transaction: ") + held.join(QStringLiteral(" | "))));
    }

    // A Cancel heard: the console says so and nothing is left of the open.
    // A settings file's open that has begun to read the new file has let
    // the earlier settings go by then (only the data stay).
    void verifyCancelled(const Family &f, const QString &name, const QString &file, const QString &phase,
                         const Before &before, bool settingsKept = true)
    {
        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(QStringLiteral(" | "))));
        QVERIFY2(lines.contains(cancelledLine(name, file, phase)), qPrintable(told));
        if (settingsKept) {
            QCOMPARE(scratchFiles(), before.scratch);
        } else {
            for (const QString &left : scratchFiles())
                QVERIFY2(before.scratch.contains(left), qPrintable(left));
        }
        if (f.settings) {
            // The data stay open as they were.
            QVERIFY2(s.isOpen && s.fileName == before.dataFile, qPrintable(told));
            const quint32 settingsView = settingsKept ? 0 : quint32(Framework::SessionInfo::ViewSettingsMoxB);
            QCOMPARE(s.views | settingsView, before.dataViews);
            QVERIFY(g_framework->tableModel && g_framework->chartModel && g_framework->reportModel);
            QCOMPARE(Connections::contains(QStringLiteral("Data_con_1")), settingsKept);
            QVERIFY(!lines.contains(QStringLiteral("Session closed")));
            return;
        }
        // Nothing half-open: no session, no model, no connection.
        QVERIFY2(!s.isOpen, qPrintable(told));
        QCOMPARE(s.views, quint32(0));
        QVERIFY(!g_framework->tableModel);
        QVERIFY(!g_framework->chartModel);
        QVERIFY(!g_framework->reportModel);
        QVERIFY(!g_framework->dataDatabase.isValid());
        QVERIFY(!Connections::contains(QStringLiteral("Data_con")));
        QCOMPARE(lines.last(), QStringLiteral("Session closed"));
        QCOMPARE(g_framework->mainWindow->windowTitle(), QStringLiteral("Quorlog"));
    }

    static QString cancelledLine(const QString &name, const QString &file, const QString &phase)
    {
        if (name == QStringLiteral("older database") && phase.startsWith(QStringLiteral("Building")))
            return QStringLiteral("Opening the database was canceled while its indexes were being built; the file %1 "
                                  "is left as it was.")
                .arg(file);
        return QStringLiteral("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(file));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Before the first connection of the process.
        QVERIFY(ProcessStatementLog::startBeforeConnections());
        opentransactions::watch();
        session.start();
        // Every connection passes the layer a FileHold holds reads in.
        testdb::FileHold::install();
    }

    void cleanupTestCase()
    {
        ProgressDialog::setPhaseHook({});
        session.end();
        settle();
    }

    void init()
    {
        // Closed as the user closes it: the window's title and views too.
        if (g_framework->getSessionInfo().isOpen)
            g_framework->mainWindow->on_actionClosedata_triggered();
        session.reset();
        g_framework->closeMoxBDataConnection();
        endPoolThreads();
        // What earlier sessions left in the temporary folder goes: what a
        // cancelled open leaves is seen alone.
        for (const QString &name : scratchFiles())
            QFile::remove(QDir(ArchiveManager::scratchFolder()).filePath(name));
    }

    // Untouched, each kind of file opens through its phases in order; the
    // Cancel is locked only in the phases that cannot be stopped.
    void phasesOfEachFamily_data()
    {
        QTest::addColumn<QString>("name");
        for (const Family &f : families())
            QTest::newRow(qPrintable(f.name)) << f.name;
    }
    void phasesOfEachFamily()
    {
        QFETCH(QString, name);
        const Family f = family(name);
        if (f.settings)
            QVERIFY(openDataSession());
        const QString file = fixture(name);
        QVERIFY(!file.isEmpty());

        PhaseLog log(g_framework->mainWindow.data());
        open(name, file);

        QCOMPARE(log.phases().join(QStringLiteral(" / ")), f.phases.join(QStringLiteral(" / ")));
        QCOMPARE(log.locked().join(QStringLiteral(" / ")), f.locked.join(QStringLiteral(" / ")));
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QCOMPARE(g_framework->getSessionInfo().fileName, file);
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(QStringLiteral(" | "))));
        QVERIFY(session.console->take().filter(QStringLiteral("cancelled")).isEmpty());
    }

    // A Cancel at the start of each phase: in one that can be stopped the
    // open ends with nothing of it left; in a locked one the click is lost
    // and the file opens.
    void cancelAtEachPhase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phase");
        for (const Family &f : families())
            for (const QString &phase : f.phases)
                QTest::newRow(qPrintable(f.name + QStringLiteral(": ") + phase)) << f.name << phase;
    }
    void cancelAtEachPhase()
    {
        QFETCH(QString, name);
        QFETCH(QString, phase);
        const Family f = family(name);
        const QString file = fixture(name);
        QVERIFY(!file.isEmpty());
        Before before;
        arrange(f, name, file, &before);
        if (QTest::currentTestFailed())
            return;
        const bool locked = f.locked.contains(phase);

        WarningLog warnings;
        PhaseHold hold(phase);
        longwork::Probe probe(g_framework->mainWindow.data());
        bool lostClickPosted = false;
        ReleaseSeen release;
        QTimer user;
        if (!locked) {
            probe.clickAt({phase, 0, 0, longwork::Moment::Cancel});
            probe.clickWhen([&hold]() { return hold.reached(); });
            // The work goes on once the click has reached the Cancel.
            connect(&probe, &longwork::Probe::cancelPressed, &probe, [&hold]() { hold.release(); });
        } else {
            // The lock was taken before the phase's hold: a click on the
            // disabled Cancel, delivered, then the work goes on.
            user.setInterval(5);
            connect(&user, &QTimer::timeout, [&]() {
                if (lostClickPosted) {
                    if (release.seen())
                        hold.release();
                    return;
                }
                QProgressDialog *window = longwork::progressWindow(g_framework->mainWindow.data());
                QPushButton *cancel = window ? window->findChild<QPushButton *>() : nullptr;
                if (!hold.reached() || !cancel || longwork::phaseOf(window) != phase || cancel->isEnabled())
                    return;
                lostClickPosted = longwork::postClick(cancel);
            });
            user.start();
        }
        probe.start();
        open(name, file);
        probe.stop();
        user.stop();
        hold.release();
        settle();
        QVERIFY(!hold.overstayed());
        verifyLeftClean(warnings);
        if (QTest::currentTestFailed())
            return;

        if (locked) {
            const QStringList lines = session.console->take();
            const QString told = lines.join(QStringLiteral(" | "));
            const Framework::SessionInfo s = g_framework->getSessionInfo();
            QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(QStringLiteral(" | "))));
            QVERIFY(lostClickPosted);
            QVERIFY(release.seen());
            QVERIFY(!probe.cancelPressedWhileRunning());
            QCOMPARE(int(g_framework->cancelFlag.loadAcquire()), 0);
            QVERIFY2(s.isOpen && s.fileName == file, qPrintable(told));
            QVERIFY2(lines.filter(QStringLiteral("cancelled")).isEmpty(), qPrintable(told));
            return;
        }

        QVERIFY2(probe.clicked(),
                 qPrintable(QStringLiteral("phases seen: ") + probe.phases().join(QStringLiteral(" / "))));
        QCOMPARE(probe.clickedPhase(), phase);
        QVERIFY(probe.cancelPressedWhileRunning());
        // Heard at once: no later step was begun.
        QVERIFY2(hold.postedAfter().isEmpty(), qPrintable(hold.postedAfter().join(QStringLiteral(" / "))));
        verifyCancelled(f, name, file, phase, before);
    }

    // A Cancel clicked as a phase begins, once the phase has looked at the
    // flag and before its first statement: the statements the phase starts
    // after the click end interrupted (bar the clean-up), its long one never
    // runs to its end, and the open ends as one cancelled.
    void cancelAsAPhaseBegins_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phase");
        for (const Family &f : families())
            for (const QString &phase : f.phases)
                if (!f.locked.contains(phase) && !quietPhases(f.name).contains(phase))
                    QTest::newRow(qPrintable(f.name + QStringLiteral(": ") + phase)) << f.name << phase;
    }
    void cancelAsAPhaseBegins()
    {
        QFETCH(QString, name);
        QFETCH(QString, phase);
        const Family f = family(name);
        const QString file = fixture(name);
        QVERIFY(!file.isEmpty());
        Before before;
        arrange(f, name, file, &before);
        if (QTest::currentTestFailed())
            return;

        WarningLog warnings;
        StatementHold hold(phase);
        longwork::Probe probe(g_framework->mainWindow.data());
        probe.clickAt({phase, 0, 0, longwork::Moment::Cancel});
        probe.clickWhen([&hold]() { return hold.reached(); });
        connect(&probe, &longwork::Probe::cancelPressed, &probe, [&hold]() { hold.release(); });
        probe.start();
        open(name, file);
        probe.stop();
        hold.release();
        settle();
        QVERIFY(!hold.overstayed());
        verifyLeftClean(warnings);
        if (QTest::currentTestFailed())
            return;

        const QString ran = QStringLiteral("ran: ") + hold.ranSincePhase().join(QStringLiteral(" | "));
        const QString seen = QStringLiteral("phases seen: ") + probe.phases().join(QStringLiteral(" / "));
        QVERIFY2(probe.clicked(), qPrintable(seen + QStringLiteral("; ") + ran));
        QCOMPARE(probe.clickedPhase(), phase);
        QVERIFY(probe.cancelPressedWhileRunning());
        QVERIFY2(hold.notStopped().isEmpty(),
                 qPrintable(QStringLiteral("ran after the Cancel: ") + hold.notStopped().join(QStringLiteral(" | "))));
        const QString piece = longStatement(name, phase);
        if (!piece.isEmpty())
            QVERIFY2(hold.notInterrupted(piece).isEmpty(), qPrintable(ran));
        verifyCancelled(f, name, file, phase, before, false);
    }

    // The count of a large recorder archive's rows, one statement inside the
    // table's phase, stops at the Cancel: held while it reads the table's
    // later pages, it reads hardly any more of them once the click came.
    void cancelStopsTheArchiveCount()
    {
        const QString file = path(QStringLiteral("large.MoxBArch.sqlite3"));
        QVERIFY(recchart::writeArchiveFile(file, 20000, 60));
        const qint64 size = QFileInfo(file).size();
        testdb::FileHold hold(file, testdb::FileHold::Reads, size / 2, size);
        hold.arm();
        // Released once: a release starts the count of the reads after it.
        bool released = false;
        const auto release = [&hold, &released]() {
            if (!released)
                hold.release();
            released = true;
        };
        longwork::Probe probe(g_framework->mainWindow.data());
        probe.clickAt({kTable, 0, 0, longwork::Moment::Cancel});
        probe.clickWhen([&hold]() { return hold.held() > 0; });
        connect(&probe, &longwork::Probe::cancelPressed, &probe, release);
        probe.start();
        g_framework->openFile(file, MoxB, MoxB_DATA_FILE_Sqlite3, {});
        probe.stop();
        release();
        settle();

        QVERIFY(probe.clicked());
        QVERIFY(probe.cancelPressedWhileRunning());
        QVERIFY(!hold.overstayed());
        QVERIFY(!g_framework->getSessionInfo().isOpen);
        QVERIFY(!g_framework->tableModel);
        // The pages of the table's second half number in the thousands.
        QVERIFY2(hold.afterRelease() < 16, qPrintable(QString::number(hold.afterRelease())));
        QVERIFY(session.console->take().contains(
            QStringLiteral("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(file))));
    }

    // Applying a filter to a database offers no Cancel: it is refused as a
    // whole, never shown as cancelling.
    void acceptOffersNoCancel()
    {
        QVERIFY(openNewDatabase(path(QStringLiteral("accept%1.qdb").arg(++serial)), ZelB, QStringLiteral("Meter"))
                > 0);
        bool sawWindow = false;
        bool sawCancel = false;
        const longwork::WindowStates states(g_framework->mainWindow.data(), [&](QProgressDialog *window) {
            sawWindow = true;
            sawCancel = sawCancel || window->findChild<QPushButton *>();
        });
        g_framework->applyFilters(FiltersCfg(), INTERNAL_DB);
        settle();
        QVERIFY(sawWindow);
        QVERIFY(!sawCancel);
        QVERIFY(g_framework->tableModel);
    }
};

QUORLOG_TEST_MAIN(TestOpeningCancel)
#include "tst_openingcancel.moc"
