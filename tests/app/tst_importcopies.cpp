// Two copies of the program importing into one application database: an
// import compares its file with what is stored and writes the rest while no
// other copy imports, so one file imported by both at once (from two names of
// it) is stored once, and the copy that waited is told it found the file
// stored, as a re-import is told. The other copy is this executable run for
// copyChild: it opens the database as its session and imports a file through
// its own window, or only holds the database's import lock, and holds still
// at a chosen line of its console until this one lets it go. The two are
// ordered by that hold and by the line this copy's import tells when it must
// wait, never by time; the progress window is looked at as that line arrives.
// Other names of the database share its lock (a symbolic link, a linked
// folder, a relative name); a second file name of it (a hard link) would not,
// so nothing is written into a database that has one. Where locks are kept
// as an NFS client keeps them (stood in for by fcntl locks in both copies:
// they need a writer and are the process's), every import takes the lock and
// ends whole, and the copies still import one at a time.
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/MoxBSettingsWriter.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "acquisition/DataFilterPage.h"
#include "acquisition/DeviceDialogsInstall.h"
#include "acquisition/DeviceEditDialog.h"
#include "app/AvailableDevices.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/WriterLock.h"
#include "database/ImportLock.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"
#include "readers/BrenaConfigWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "tables/BrenaFileWriter.h"
#include "tables/ZelCFixture.h"
#include "ui_DataFilterPage.h"
#include "ui_DeviceEditDialog.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString kDataCon = QStringLiteral("Data_con");
const QString kWaitPhase = QStringLiteral("Waiting for another import into this database to end");
const QString kWaitLine = QStringLiteral("Another copy of the program is importing into %1: this import waits for it "
                                         "to end.");
const QString kWhole = QStringLiteral("The whole file was imported: %1");
const QString kNothingStored = QStringLiteral("Nothing of the file %1 was stored.");
const QString kCancelled = QStringLiteral("Data import was canceled.");
const QString kTwoNames = QStringLiteral("The database %1 has more than one name (hard links): copies of the program "
                                         "using different names cannot be kept apart. Keep one name and try again.");
// ZelB: lines x groups values, one section of the merge and part of another.
constexpr int kZelBLines = 3200;
constexpr int kZelBGroups = 16;
constexpr int kPqdifSamples = 3000;

// Locks as an NFS client keeps them, in this process while it lives: on
// files made with a name only, whole-file fcntl locks.
class NfsLikeLocks
{
public:
    explicit NfsLikeLocks(bool on = true)
    {
        if (on)
            WriterLock::StayingLock::setSeam(seam());
    }
    ~NfsLikeLocks() { WriterLock::StayingLock::setSeam({}); }
    NfsLikeLocks(const NfsLikeLocks &) = delete;
    NfsLikeLocks &operator=(const NfsLikeLocks &) = delete;

    static WriterLock::StayingLock::Seam seam()
    {
        WriterLock::StayingLock::Seam nfs;
        nfs.noUnnamedFiles = true;
        nfs.processLocks = true;
        return nfs;
    }
};

// The other copy's lines on its standard output start with this.
const char kSays[] = "copy:";

// A line to the copy that runs this, on its standard output.
void say(const QString &line)
{
    std::fprintf(stdout, "%s%s\n", kSays, line.toUtf8().constData());
    std::fflush(stdout);
}

// Until the copy that runs this writes a line (or ends).
void waitForLetGo()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return;
}

// What a line tells without the time it took.
QString withoutTimes(QString line)
{
    static const QRegularExpression time(QStringLiteral("in: \\d+ ms"));
    return line.replace(time, QStringLiteral("in: _ ms"));
}

QStringList withoutTimes(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << withoutTimes(line);
    return out;
}

// The other copy of the program.
class OtherCopy : public QObject
{
public:
    OtherCopy()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this]() { readLines(); });
        connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this]() {
            readLines();
            if (m_loop)
                m_loop->quit();
        });
    }
    ~OtherCopy() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

    // Imports file into the database as its session; at the first line of
    // its console that starts with holdAt it says so and holds there until
    // let go. Without a file it takes the database's import lock, says so
    // and holds it until let go.
    void start(const QString &database, const QString &file = QString(), avaibleDevices_t type = DEVICE_UNDEFINED,
               int device = 0, const QString &kind = QString(), const QString &holdAt = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORLOG_COPY_DATABASE"), database);
        env.insert(QStringLiteral("QUORLOG_COPY_FILE"), file);
        env.insert(QStringLiteral("QUORLOG_COPY_TYPE"), QString::number(int(type)));
        env.insert(QStringLiteral("QUORLOG_COPY_DEVICE"), QString::number(device));
        env.insert(QStringLiteral("QUORLOG_COPY_KIND"), kind);
        env.insert(QStringLiteral("QUORLOG_COPY_HOLD"), holdAt);
        env.insert(QStringLiteral("QUORLOG_COPY_NFS"), m_nfsLike ? QStringLiteral("1") : QString());
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("copyChild")});
    }

    // Serves this thread's events until the copy holds (true) or has ended.
    bool waitUntilHeld()
    {
        if (!m_held && m_process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
        }
        return m_held;
    }

    // Its locks as an NFS client keeps them.
    void setNfsLike(bool nfsLike) { m_nfsLike = nfsLike; }

    void letGo()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(-1);
    }

    void kill()
    {
        m_process.kill();
        finish();
    }

    // Waits for its end; whether it ended by itself with its import stored.
    bool finish()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(-1);
        readLines();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m_stored;
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    // Its console's lines, without their levels.
    QStringList console() const { return m_console; }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (!line.startsWith(QLatin1String(kSays)))
                continue; // the test framework's own lines
            const QString said = line.mid(int(std::strlen(kSays)));
            if (said == QLatin1String("held")) {
                m_held = true;
                if (m_loop)
                    m_loop->quit();
            } else if (said.startsWith(QLatin1String("console\t"))) {
                m_console << said.section(QLatin1Char('\t'), 2);
            } else if (said == QLatin1String("stored")) {
                m_stored = true;
            }
        }
    }

    QProcess m_process;
    QEventLoop *m_loop = nullptr;
    bool m_nfsLike = false;
    bool m_held = false;
    bool m_stored = false;
    QStringList m_console;
};

// What this copy's window showed when its import told that it waits.
struct WaitSeen
{
    bool told = false;
    QString phase;
    bool cancelEnabled = false;
};

// Values stored more than once: (parameter, time, value, flag) in more rows than one.
qint64 storedTwice(QSqlDatabase db)
{
    return testdb::column(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Data GROUP BY idParameters, "
                                             "dateTime, value, flag HAVING COUNT(*) > 1)"))
        .value(0)
        .toLongLong();
}

} // namespace

class TestImportCopies : public QObject
{
    Q_OBJECT

    WindowSession window;
    QTemporaryDir dir;
    int serial = 0;

    QSqlDatabase appDb() { return Connections::database(kDataCon); }

    // A new application database as this copy's session, with one instrument
    // of the type; its path in *database and the instrument's id.
    int newDatabase(avaibleDevices_t type, QString *database, const QStringList &configFiles = {})
    {
        *database = dir.filePath(QStringLiteral("shared%1.qdb").arg(++serial));
        const int id = openNewDatabase(*database, type, QStringLiteral("Meter"), QString(), configFiles);
        window.prompts->calls.clear();
        return id;
    }

    // A file of the family and a second name of it (a hard link), both under
    // the row's own names.
    QString fixture(const QString &family, QString *secondName = nullptr)
    {
        const QString stem = dir.filePath(QStringLiteral("file%1").arg(++serial));
        QString path;
        if (family == QLatin1String("ZelB")) {
            path = stem + QStringLiteral(".csv");
            if (!zelb::writeArchive(path, kZelBLines, kZelBGroups, QDateTime(QDate(2024, 3, 31), QTime(0, 0), Qt::UTC)))
                return QString();
        } else if (family == QLatin1String("PQDIF")) {
            path = stem + QStringLiteral(".pqd");
            std::vector<double> seconds, values;
            for (int i = 0; i < kPqdifSamples; ++i) {
                seconds.push_back(i * 0.2);
                values.push_back(230 + i % 7);
            }
            if (!pqdiffixture::writeSamples(path, "M1", pqdifTime(2024, 3, 31, 3600.0), seconds, values))
                return QString();
        } else if (family == QLatin1String("analyser archive")) {
            path = stem + QStringLiteral(".db");
            {
                QSqlDatabase archive = testdb::open(QStringLiteral("writeArchive"), path);
                if (!ZelCFixture::createSchema(archive)
                    || !ZelCFixture::addParameter(archive, 1, QStringLiteral("U1"), QStringLiteral("V")))
                    return QString();
                for (int t = 1; t <= 4; ++t)
                    if (!ZelCFixture::addValue(archive, 1, 1000 * t, 1.5 * t, 0))
                        return QString();
            }
            Connections::remove(QStringLiteral("writeArchive"));
        } else if (family == QLatin1String("Brena")) {
            QList<BrenaFileWriter::Record> records;
            for (int i = 0; i < 6; ++i)
                records << BrenaFileWriter::sample(
                    1, 0, "2024-05-01", QTime(0, 0).addSecs(60 * i).toString(QStringLiteral("HH:mm:ss")).toLatin1(), i);
            path = testdb::writeFile(stem + QStringLiteral(".DBF"), BrenaFileWriter::file(records, 0));
        } else if (family == QLatin1String("MoxA")) {
            path = testdb::writeFile(stem + QStringLiteral(".CSV"), moxacsv::file(5));
        } else if (family == QLatin1String("MoxB CSV")) {
            path = testdb::writeFile(stem + QStringLiteral(".MoxBArch.csv"), moxbcsv::file(5));
        } else if (family == QLatin1String("MoxB archive")) {
            path = stem + QStringLiteral(".sqlite3");
            {
                QSqlDatabase db = testdb::open(QStringLiteral("archive"), path);
                if (!testdb::exec(db, {"CREATE TABLE Data (id INTEGER PRIMARY KEY, date TEXT, time TEXT, AI1 REAL)",
                                       "INSERT INTO Data (date, time, AI1) VALUES ('2026-01-14', '03:30:36.500', "
                                       "1.5), ('2026-01-14', '03:30:37.000', 2.5)"})
                         .isEmpty())
                    return QString();
            }
            Connections::remove(QStringLiteral("archive"));
        } else if (family == QLatin1String("MoxB settings")) {
            path = stem + QStringLiteral(".csv");
            const auto sections =
                moxbsettings::sections(moxbsettings::Language::English, {QStringLiteral("U1 [V]")});
            path = testdb::writeFile(path, moxbsettings::csv(sections));
        }
        if (path.isEmpty())
            return QString();
        if (secondName) {
            const QFileInfo info(path);
            *secondName = info.dir().filePath(QStringLiteral("second name of ") + info.fileName());
            if (::link(QFile::encodeName(path).constData(), QFile::encodeName(*secondName).constData()) != 0)
                return QString();
        }
        return path;
    }

    static avaibleDevices_t typeOf(const QString &family)
    {
        if (family == QLatin1String("PQDIF"))
            return ZelDX;
        if (family == QLatin1String("analyser archive"))
            return ZelC;
        if (family == QLatin1String("Brena"))
            return Brena;
        if (family == QLatin1String("MoxA"))
            return MoxA;
        if (family.startsWith(QLatin1String("MoxB")))
            return MoxB;
        return ZelB;
    }

    static QString kindOf(const QString &family)
    {
        return family == QLatin1String("MoxB settings") ? QStringLiteral("MoxBSettings") : QStringLiteral("data");
    }

    // Both families' imports, each with the line at which the other copy
    // holds and the values the file holds; where locks are a local disk's,
    // and where they are as an NFS client keeps them (in both copies).
    static void heldImportData()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("holdAt");
        QTest::addColumn<qint64>("values");
        QTest::addColumn<bool>("nfsLike");
        for (const bool nfsLike : {false, true}) {
            const char *where = nfsLike ? ", NFS-like" : "";
            QTest::addRow("ZelB%s", where) << "ZelB" << "Imported parameters: " << qint64(kZelBLines) * kZelBGroups
                                           << nfsLike;
            QTest::addRow("PQDIF%s", where) << "PQDIF" << "Using data source: " << qint64(kPqdifSamples) << nfsLike;
        }
    }

    // A new database for the family, and a file of it; the instrument's id,
    // or 0 when either cannot be made.
    int newDatabaseAndFile(const QString &family, QString *database, QString *path)
    {
        const int device = newDatabaseFor(family, database);
        *path = fixture(family);
        return path->isEmpty() ? 0 : device;
    }

    // Every family of import, one row each.
    static void everyFamilyData()
    {
        QTest::addColumn<QString>("family");
        for (const char *family : {"ZelB", "analyser archive", "PQDIF", "Brena", "MoxA", "MoxB CSV", "MoxB archive",
                                   "MoxB settings"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }

    // A second name (a hard link) of the database; the name, or an empty
    // text when it cannot be made.
    QString secondNameOf(const QString &database)
    {
        const QString second = dir.filePath(QStringLiteral("second name of shared%1.qdb").arg(serial));
        return ::link(QFile::encodeName(database).constData(), QFile::encodeName(second).constData()) == 0 ? second
                                                                                                         : QString();
    }

    // A new database for the family and its file under two names; the other
    // copy started on it and holding at holdAt.
    bool otherCopyHolds(const QString &family, const QString &holdAt, OtherCopy *other, QString *database,
                        QString *path, QString *secondName, int *device, bool nfsLike = false)
    {
        *device = newDatabaseFor(family, database);
        *path = fixture(family, secondName);
        if (*device <= 0 || path->isEmpty())
            return false;
        other->setNfsLike(nfsLike);
        other->start(*database, *path, typeOf(family), *device, kindOf(family), holdAt);
        return other->waitUntilHeld();
    }

    int newDatabaseFor(const QString &family, QString *database)
    {
        QStringList config;
        if (family == QLatin1String("Brena"))
            config << testdb::writeFile(dir.filePath(QStringLiteral("MBD_M_RS.XML")),
                                        BrenaConfigWriter::channelFile(
                                            {BrenaConfigWriter::channel(QStringLiteral("U"), {1, 1})}));
        return newDatabase(typeOf(family), database, config);
    }

    // Imports the file through this copy's window. When the import tells
    // that it waits for another copy, notes what the progress window shows
    // then and calls atWait with its Cancel button (on this thread).
    bool importWatched(const QString &path, const QString &family, int device, WaitSeen *seen,
                       const std::function<void(QPushButton *)> &atWait = {})
    {
        const QString line = kWaitLine.arg(QDir::toNativeSeparators(Connections::filePath(kDataCon)));
        const QMetaObject::Connection watch = connect(
            g_framework, &Framework::consoleMessage, this,
            [&](const QString &text, int) {
                if (text != line || seen->told)
                    return;
                seen->told = true;
                // The window's phase was posted before the line.
                QProgressDialog *progress = longwork::progressWindow(g_framework->mainWindow.data());
                seen->phase = longwork::phaseOf(progress);
                QPushButton *cancel = progress ? progress->findChild<QPushButton *>() : nullptr;
                seen->cancelEnabled = cancel && cancel->isEnabled();
                if (atWait)
                    atWait(cancel);
            },
            Qt::QueuedConnection);
        const bool stored =
            g_framework->importData(path, QStringLiteral("1/1"), typeOf(family), device, kindOf(family));
        disconnect(watch);
        settle();
        return stored;
    }

    // This copy's console lines of the next import.
    QStringList linesOf(const std::function<void()> &import)
    {
        int seen = windowConsoleLines().size();
        import();
        return newConsoleLines(&seen);
    }

    static QString storedTable(const QString &family)
    {
        if (family == QLatin1String("MoxA"))
            return QStringLiteral("DataMoxA");
        if (family == QLatin1String("MoxB CSV") || family == QLatin1String("MoxB archive"))
            return QStringLiteral("DataMoxB");
        if (family == QLatin1String("MoxB settings"))
            return QStringLiteral("ParametersSettings");
        return QStringLiteral("Data");
    }

    qint64 storedRows(const QString &family)
    {
        const QString table = storedTable(family);
        return testdb::tables(appDb()).contains(table) ? testdb::count(appDb(), table) : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        window.start();
    }
    void cleanupTestCase()
    {
        window.end();
    }
    void init()
    {
        window.reset();
    }

    // Both copies import one file (from two names of it) at once: the other
    // copy holds in the middle of its import (the ZelB file's first section
    // committed, the PQDIF file's transaction open); this copy's import
    // waits, its window saying so with its Cancel working, and goes on once
    // the other has ended. Every value is stored once; the other copy stored
    // the file whole, and this one is told what a re-import of the file is
    // told.
    void twoCopiesImportOneFile_data()
    {
        heldImportData();
    }
    void twoCopiesImportOneFile()
    {
        QFETCH(QString, family);
        QFETCH(QString, holdAt);
        QFETCH(qint64, values);
        QFETCH(bool, nfsLike);
        NfsLikeLocks nfs(nfsLike);
        OtherCopy other;
        QString database, path, secondName;
        int device = 0;
        QVERIFY(otherCopyHolds(family, holdAt, &other, &database, &path, &secondName, &device, nfsLike));

        WaitSeen seen;
        bool otherRanMeanwhile = false;
        bool stored = false;
        const QStringList waited = linesOf([&]() {
            stored = importWatched(secondName, family, device, &seen, [&](QPushButton *) {
                otherRanMeanwhile = other.running();
                other.letGo();
            });
        });
        QVERIFY(other.finish());
        QVERIFY(stored);
        QCOMPARE(storedTwice(appDb()), qint64(0));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Data")), values);
        QCOMPARE(other.console().last(), kWhole.arg(path));
        QVERIFY(window.prompts->messageTexts().isEmpty());
        QVERIFY(seen.told);
        QVERIFY(otherRanMeanwhile);
        QCOMPARE(seen.phase, kWaitPhase);
        QVERIFY(seen.cancelEnabled);

        // What this copy was told after its wait is what a re-import tells.
        WaitSeen none;
        const QStringList again = linesOf([&]() { QVERIFY(importWatched(secondName, family, device, &none)); });
        QVERIFY(!none.told);
        QStringList told = withoutTimes(waited);
        QCOMPARE(told.removeAll(kWaitLine.arg(QDir::toNativeSeparators(database))), 1);
        QCOMPARE(told, withoutTimes(again));
        QCOMPARE(waited.last(), kWhole.arg(secondName));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Data")), values);
    }

    // Every import waits while another copy imports into the database: its
    // window says so, and a Cancel clicked then ends it before the other copy
    // has ended, with nothing of the file stored and the cancel told. Once
    // the other copy has ended, the same file is imported whole; the pool's
    // threads end between the steps.
    void cancelWhileWaitingThenImport_data()
    {
        everyFamilyData();
    }
    void cancelWhileWaitingThenImport()
    {
        QFETCH(QString, family);
        QString database, path;
        const int device = newDatabaseAndFile(family, &database, &path);
        QVERIFY(device > 0);
        const qint64 parameters = testdb::count(appDb(), QStringLiteral("Parameters"));

        OtherCopy other;
        other.start(database);
        QVERIFY(other.waitUntilHeld());
        WaitSeen seen;
        bool clicked = false;
        bool stored = true;
        const QStringList cancelled = linesOf([&]() {
            stored = importWatched(path, family, device, &seen,
                                   [&](QPushButton *cancel) { clicked = longwork::postClick(cancel); });
        });
        // Ended while the other copy still holds the database.
        QVERIFY(other.running());
        QVERIFY(seen.told);
        QVERIFY(clicked);
        QCOMPARE(seen.phase, kWaitPhase);
        QVERIFY(seen.cancelEnabled);
        QVERIFY(!stored);
        QVERIFY2(cancelled.contains(kCancelled), qPrintable(cancelled.join('\n')));
        QCOMPARE(cancelled.last(), kNothingStored.arg(path));
        QCOMPARE(storedRows(family), qint64(0));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Parameters")), parameters);
        QVERIFY(window.prompts->messageTexts().isEmpty());
        endPoolThreads();

        other.letGo();
        QVERIFY(!other.finish()); // it imported nothing
        WaitSeen none;
        const QStringList imported = linesOf([&]() { QVERIFY(importWatched(path, family, device, &none)); });
        QVERIFY(!none.told);
        QCOMPARE(imported.last(), kWhole.arg(path));
        QVERIFY(storedRows(family) > 0);
        QVERIFY(window.prompts->messageTexts().isEmpty());
        endPoolThreads();
    }

    // A copy killed in the middle of its import (the ZelB file's first
    // section committed, the PQDIF file's transaction open) holds nothing
    // afterwards: the next import runs at once and completes the file, every
    // value stored once.
    void killedCopyLeavesNoLock_data()
    {
        heldImportData();
    }
    void killedCopyLeavesNoLock()
    {
        QFETCH(QString, family);
        QFETCH(QString, holdAt);
        QFETCH(qint64, values);
        QFETCH(bool, nfsLike);
        NfsLikeLocks nfs(nfsLike);
        OtherCopy other;
        QString database, path, secondName;
        int device = 0;
        QVERIFY(otherCopyHolds(family, holdAt, &other, &database, &path, &secondName, &device, nfsLike));
        other.kill();

        WaitSeen seen;
        const QStringList lines = linesOf([&]() { QVERIFY(importWatched(secondName, family, device, &seen)); });
        QVERIFY(!seen.told);
        QCOMPARE(lines.last(), kWhole.arg(secondName));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Data")), values);
        QCOMPARE(storedTwice(appDb()), qint64(0));
    }

    // Where locks are kept as an NFS client keeps them, every import takes
    // the lock and ends whole. It waits while another copy (with the same
    // locks) holds the lock, and goes on once that copy has let go.
    void everyImportWhereLocksAreNfs_data()
    {
        everyFamilyData();
    }
    void everyImportWhereLocksAreNfs()
    {
        QFETCH(QString, family);
        NfsLikeLocks nfs;
        QString database, path;
        const int device = newDatabaseAndFile(family, &database, &path);
        QVERIFY(device > 0);

        OtherCopy other;
        other.setNfsLike(true);
        other.start(database);
        QVERIFY(other.waitUntilHeld());
        WaitSeen seen;
        bool otherHeld = false;
        bool stored = false;
        const QStringList lines = linesOf([&]() {
            stored = importWatched(path, family, device, &seen, [&](QPushButton *) {
                otherHeld = other.running();
                other.letGo();
            });
        });
        QVERIFY(!other.finish()); // it imported nothing
        QVERIFY(seen.told);
        QVERIFY(otherHeld);
        QCOMPARE(seen.phase, kWaitPhase);
        QVERIFY2(stored, qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), kWhole.arg(path));
        QVERIFY(storedRows(family) > 0);
        QVERIFY(window.prompts->messageTexts().isEmpty());
        endPoolThreads();
    }

    // A lock file that cannot be made (its name taken by a folder) stops
    // the import before anything is written, and says why.
    void lockFileRefused()
    {
        QString database;
        const int device = newDatabaseFor(QStringLiteral("ZelB"), &database);
        QVERIFY(device > 0);
        const QString path = fixture(QStringLiteral("ZelB"));
        QVERIFY(QDir().mkdir(ImportLock::lockFilePath(database)));
        WaitSeen seen;
        const QStringList lines =
            linesOf([&]() { QVERIFY(!importWatched(path, QStringLiteral("ZelB"), device, &seen)); });
        QVERIFY(!seen.told);
        const QStringList messages = window.prompts->messageTexts();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(ImportLock::lockFilePath(database))),
                 qPrintable(messages.first()));
        QVERIFY(lines.contains(messages.first()));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Data")), qint64(0));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Parameters")), qint64(0));
        QVERIFY(QDir().rmdir(ImportLock::lockFilePath(database)));
    }

    // A second name of the database (a hard link), made while it is open:
    // every family's import is refused before anything of the file is
    // stored, with the reason and what to do, and nothing says the file was
    // imported; once the second name is gone the same import is whole.
    void secondNameOfTheDatabase_data()
    {
        everyFamilyData();
    }
    void secondNameOfTheDatabase()
    {
        QFETCH(QString, family);
        QString database, path;
        const int device = newDatabaseAndFile(family, &database, &path);
        QVERIFY(device > 0);
        const qint64 parameters = testdb::count(appDb(), QStringLiteral("Parameters"));
        const QString second = secondNameOf(database);
        QVERIFY(!second.isEmpty());

        WaitSeen seen;
        bool stored = true;
        const QStringList refused = linesOf([&]() { stored = importWatched(path, family, device, &seen); });
        QVERIFY(!stored);
        QVERIFY(!seen.told);
        const QString text = kTwoNames.arg(QDir::toNativeSeparators(database));
        QCOMPARE(window.prompts->messageTexts(), QStringList{text});
        QVERIFY2(refused.filter(QRegularExpression(QStringLiteral("whole|was imported|Imported"))).isEmpty(),
                 qPrintable(refused.join('\n')));
        QCOMPARE(storedRows(family), qint64(0));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Parameters")), parameters);
        QVERIFY(g_framework->getSessionInfo().isOpen);

        // Without the second name, in the same session.
        QVERIFY(QFile::remove(second));
        window.prompts->calls.clear();
        const QStringList imported = linesOf([&]() { QVERIFY(importWatched(path, family, device, &seen)); });
        QCOMPARE(imported.last(), kWhole.arg(path));
        QVERIFY(storedRows(family) > 0);
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }

    // The instrument dialogs of the page, while the database has a second
    // name: adding, editing and removing an instrument are refused with the
    // same text, the dialog stays open for another try and nothing changes;
    // without the second name the same edit is saved.
    void instrumentsOfADatabaseWithTwoNames()
    {
        QString database;
        const int device = newDatabaseFor(QStringLiteral("ZelB"), &database);
        QVERIFY(device > 0);
        installDeviceDialogs();
        window.prompts->calls.clear();
        g_framework->mainWindow->changePage(MainWindow::DATA_FILTER_PAGE);
        auto *page = cachedPage<DataFilterPage>(MainWindow::DATA_FILTER_PAGE);
        QVERIFY(page);
        page->updateDeviceTree();
        const QString second = secondNameOf(database);
        QVERIFY(!second.isEmpty());
        const QString text = kTwoNames.arg(QDir::toNativeSeparators(database));
        const auto names = [this]() {
            return testdb::column(appDb(), QStringLiteral("SELECT name FROM Devices ORDER BY id"));
        };
        // The instrument dialog the page opens, given a name (of a ZelB
        // instrument) and saved: whether it closed as saved.
        const auto saveInDialog = [this](const QString &name, const std::function<void()> &open) {
            bool saved = false;
            window.prompts->execAnswers.enqueue([&](QDialog *d) {
                auto *dialog = qobject_cast<DeviceEditDialog *>(d);
                if (!dialog)
                    return int(QDialog::Rejected);
                dialog->form()->deviceName->setText(name);
                dialog->form()->deviceType->setCurrentIndex(AvailableDevices::getDeviceIndex(ZelB));
                QMetaObject::invokeMethod(dialog->form()->buttonBox, "accepted");
                saved = dialog->result() == QDialog::Accepted;
                return saved ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            open();
            settle();
            return saved;
        };
        const auto selectMeter = [page]() {
            page->form()->treeView->selectionModel()->select(page->model()->index(0, 0),
                                                             QItemSelectionModel::ClearAndSelect);
        };

        QVERIFY(!saveInDialog(QStringLiteral("Second meter"), [page]() { page->on_addNewDeviceButton_clicked(); }));
        selectMeter();
        QVERIFY(!saveInDialog(QStringLiteral("Renamed"), [page]() { page->on_editDeviceButton_clicked(); }));
        selectMeter();
        window.prompts->messageAnswers.enqueue(QMessageBox::Yes);
        page->on_removeDeviceButton_clicked();
        settle();
        const QString removal = QStringLiteral("Removal of the device will also delete its archived data! Continue?");
        QCOMPARE(window.prompts->messageTexts(), (QStringList{text, text, removal, text}));
        QCOMPARE(names(), QStringList{QStringLiteral("Meter")});

        QVERIFY(QFile::remove(second));
        window.prompts->calls.clear();
        selectMeter();
        QVERIFY(saveInDialog(QStringLiteral("Renamed"), [page]() { page->on_editDeviceButton_clicked(); }));
        QCOMPARE(names(), QStringList{QStringLiteral("Renamed")});
        QVERIFY(window.prompts->messageTexts().isEmpty());
    }

    // Names of the database that are not a second file: a symbolic link to
    // it, a linked folder, a relative name. The other copy holds the lock
    // through that name, and this copy's import waits for it, then is whole.
    void otherNamesShareTheLock_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("symbolic link") << "symbolic link";
        QTest::newRow("linked folder") << "linked folder";
        QTest::newRow("relative name") << "relative name";
    }
    void otherNamesShareTheLock()
    {
        QFETCH(QString, name);
        QString database;
        const int device = newDatabaseFor(QStringLiteral("ZelB"), &database);
        QVERIFY(device > 0);
        const QString path = fixture(QStringLiteral("ZelB"));
        QVERIFY(!path.isEmpty());
        QString other = database;
        if (name == QLatin1String("symbolic link")) {
            other = dir.filePath(QStringLiteral("link to shared%1.qdb").arg(serial));
            QVERIFY(QFile::link(database, other));
        } else if (name == QLatin1String("linked folder")) {
            const QString folder = QDir::tempPath() + QStringLiteral("/linked folder %1").arg(serial);
            QVERIFY(QFile::link(dir.path(), folder));
            other = folder + QLatin1Char('/') + QFileInfo(database).fileName();
        } else {
            other = QDir::current().relativeFilePath(database);
            QVERIFY(QFileInfo(other).isRelative());
        }

        OtherCopy copy;
        copy.start(other);
        QVERIFY(copy.waitUntilHeld());
        WaitSeen seen;
        bool stored = false;
        const QStringList lines = linesOf([&]() {
            stored = importWatched(path, QStringLiteral("ZelB"), device, &seen, [&](QPushButton *) { copy.letGo(); });
        });
        QVERIFY(!copy.finish()); // it imported nothing
        QVERIFY(seen.told);
        QCOMPARE(seen.phase, kWaitPhase);
        QVERIFY(stored);
        QCOMPARE(lines.last(), kWhole.arg(path));
        QCOMPARE(testdb::count(appDb(), QStringLiteral("Data")), qint64(kZelBLines) * kZelBGroups);
    }

    // The other copy (see the file's head).
    void copyChild()
    {
        const QString database = qEnvironmentVariable("QUORLOG_COPY_DATABASE");
        if (database.isEmpty())
            QSKIP("run by the tests of two copies as the other copy");
        NfsLikeLocks nfs(!qEnvironmentVariableIsEmpty("QUORLOG_COPY_NFS"));
        const QString file = qEnvironmentVariable("QUORLOG_COPY_FILE");
        if (file.isEmpty()) {
            ImportLock lock;
            QCOMPARE(lock.take(database, nullptr, {}), ImportLock::Result::Taken);
            say(QStringLiteral("held"));
            waitForLetGo();
            return;
        }
        g_framework->openFile(database, INTERNAL_DB, 0, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        const QString holdAt = qEnvironmentVariable("QUORLOG_COPY_HOLD");
        QAtomicInt held(0);
        const QMetaObject::Connection told = connect(
            g_framework, &Framework::consoleMessage, g_framework,
            [&](QString text, int level) {
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                say(QStringLiteral("console\t%1\t%2").arg(level).arg(text));
                if (!holdAt.isEmpty() && text.startsWith(holdAt) && held.testAndSetOrdered(0, 1)) {
                    say(QStringLiteral("held"));
                    waitForLetGo();
                }
            },
            Qt::DirectConnection);
        const auto type = avaibleDevices_t(qEnvironmentVariableIntValue("QUORLOG_COPY_TYPE"));
        const int device = qEnvironmentVariableIntValue("QUORLOG_COPY_DEVICE");
        const bool stored = g_framework->importData(file, QStringLiteral("1/1"), type, device,
                                                    qEnvironmentVariable("QUORLOG_COPY_KIND"));
        settle();
        disconnect(told);
        if (stored)
            say(QStringLiteral("stored"));
    }
};

QUORLOG_TEST_MAIN(TestImportCopies)
#include "tst_importcopies.moc"
