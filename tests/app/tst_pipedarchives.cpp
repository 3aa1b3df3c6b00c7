// Archives given as a pipe (a FIFO another program writes into), opened and
// imported as a user would. A PQDIF file and a Brena record file are read as
// they come and give what the same bytes in a file give, a cut one included.
// An SQLite archive (a MoxB recorder's data, log or settings, a ZelC
// analyser's) is refused with the reason before anything waits for the
// pipe's writer. A pipe is never told "File does not exist."; a path that
// names nothing still is.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/PipeFeed.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"
#include "readers/BrenaConfigWriter.h"
#include "tables/BrenaFileWriter.h"
#include "tables/ZelCFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

const QString kDataCon = QStringLiteral("Data_con");
const QString kWhole = QStringLiteral("The whole file was imported: ");
const QString kNotWhole = QStringLiteral("The file was imported, but not whole: ");
const QString kNoFile = QStringLiteral("File does not exist.");
const QString kEndsEarly = QStringLiteral("The file may end early: its last record names a next one.");
const QString kBrenaCut = QStringLiteral("Error while reading data! (File corrupted)");
// %1: the path.
const QString kPipeRefusal =
    QStringLiteral("The file %1 is a pipe. An archive of this kind is an SQLite database and must be a regular file.");

// ---- PQDIF: one voltage channel, one observation of two samples.

QByteArray pqdifBytes(bool cutAfterSource)
{
    const PqdifChannelDefnDesc channel = pqdiffixture::voltageChannel();
    PqdifChannelInstDesc samples;
    samples.series = {PqdifSeriesInstDesc::real8({0.0, 60.0}), PqdifSeriesInstDesc::real8({230.0, 231.0})};
    PqdifWriter::Options options;
    options.compress = true;
    PqdifWriter writer(options);
    writer.addContainer();
    writer.addRecord(*pqdifDataSourceRecord("M1", {channel}));
    writer.addRecord(*pqdifObservationRecord("Recording", pqdifTime(2016, 10, 24, 9 * 3600.0), {samples}));
    const std::vector<uint8_t> bytes = writer.bytes();
    const size_t end = cutAfterSource ? writer.recordOffsets().at(2) : bytes.size();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(end));
}

const QStringList kPqdifRows{"09:00 U1 obs 1 230", "09:01 U1 obs 1 231"};

// ---- Brena: channel 1 with the values U1 and U2, channel 2 with I1.

QByteArray brenaChannels()
{
    return BrenaConfigWriter::channelFile(
        {BrenaConfigWriter::channel(QStringLiteral("U"), {1, 1}), BrenaConfigWriter::channel(QStringLiteral("I"), {2})});
}

QByteArray brenaBytes(bool announceMore)
{
    const QList<BrenaFileWriter::Record> records{BrenaFileWriter::sample(1, 0, "2024-05-01", "00:00:00", 5),
                                                 BrenaFileWriter::sample(2, 0, "2024-05-01", "00:01:00", 7)};
    QByteArray bytes = BrenaFileWriter::file(records, 0);
    if (announceMore)
        bytes[4] = 3; // the record count: one more than the file holds
    return bytes;
}

const QStringList kBrenaRows{"00:00 U1 5.1", "00:00 U2 5.2", "00:01 I1 7.1"};

// ---- SQLite archives, as files: their bytes.

QByteArray sqliteBytes(const std::function<bool(QSqlDatabase)> &fill)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("archive.sqlite"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piped_archive"));
        db.setDatabaseName(path);
        ok = db.open() && fill(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("piped_archive"));
    QFile f(path);
    return ok && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray zelcArchive()
{
    return sqliteBytes([](QSqlDatabase db) {
        return ZelCFixture::createSchema(db) && ZelCFixture::addParameter(db, 1, "U1", "V")
               && ZelCFixture::addValue(db, 1, 1683504000000, 230.0, 0);
    });
}

// A recorder's table with date and time columns: its data archive, or one
// section of its settings, or a log.
QByteArray moxbArchive(const char *table)
{
    return sqliteBytes([table](QSqlDatabase db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, date TEXT, time TEXT, \"AI1 value\" "
                                     "TEXT)")
                          .arg(QLatin1String(table)))
               && q.exec(QStringLiteral("INSERT INTO %1 (date, time, \"AI1 value\") VALUES ('2026-01-14', "
                                        "'03:30:00.000', '1')")
                             .arg(QLatin1String(table)));
    });
}

} // namespace

class TestPipedArchives : public QObject
{
    Q_OBJECT

    WindowSession window;
    QTemporaryDir dir;
    int serial = 0;
    int windowLines = 0; // of the window's console, seen

    // A new application database as the session, with an instrument of the
    // type (a Brena meter with its channel map); the instrument's id.
    int openDatabase(avaibleDevices_t type)
    {
        QStringList config;
        if (type == Brena)
            config << testdb::writeFile(dir.filePath(QStringLiteral("MBD_M_RS.XML")), brenaChannels());
        const int id = openNewDatabase(dir.filePath(QStringLiteral("piped%1.qdb").arg(++serial)), type,
                                       QStringLiteral("Site"), QString(), config);
        window.console->take();
        newConsoleLines(&windowLines);
        window.prompts->calls.clear();
        return id;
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
        newConsoleLines(&windowLines);
    }

    // Each readable archive once as a file and once as a pipe, opened and
    // imported: the same rows and the same words. An SQLite archive as a
    // pipe: refused, nothing opened or stored.
    void archive_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("kind"); // of the import
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("told");    // a console line the run shows
        QTest::addColumn<QString>("message"); // the one message box, %1 the path; empty: none
        QTest::addColumn<bool>("whole");      // of an import that stores

        const QString data = QStringLiteral("data");
        for (const bool session : {false, true}) {
            for (const bool pipe : {false, true}) {
                const auto row = [session, pipe](const char *name) {
                    return &QTest::addRow("%s, %s, %s", session ? "opened" : "imported", pipe ? "a pipe" : "a file",
                                          name);
                };
                *row("PQDIF") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "day.pqd" << pqdifBytes(false) << pipe
                              << session << kPqdifRows << "Imported PQDIF samples: 2" << QString() << true;
                *row("PQDIF, cut after a record") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "day.pqd"
                                                  << pqdifBytes(true) << pipe << session << QStringList()
                                                  << kEndsEarly << QString() << false;
                *row("Brena") << int(Brena) << 0 << data << "meter.DBF" << brenaBytes(false) << pipe << session
                              << kBrenaRows << "Read records: 2" << QString() << true;
                *row("Brena, a record fewer than announced") << int(Brena) << 0 << data << "meter.DBF"
                                                             << brenaBytes(true) << pipe << session << QStringList()
                                                             << kBrenaCut << kBrenaCut << false;
            }
            const auto refused = [session](const char *name) {
                return &QTest::addRow("%s, a pipe, %s", session ? "opened" : "imported", name);
            };
            *refused("ZelC archive") << int(ZelC) << int(ZelC_DATA_FILE) << data << "archive.db" << zelcArchive()
                                     << true << session << QStringList() << QString() << kPipeRefusal << false;
            *refused("ZelDX archive") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "archive.db" << zelcArchive()
                                      << true << session << QStringList() << QString() << kPipeRefusal << false;
            *refused("MoxB data archive") << int(MoxB) << int(MoxB_DATA_FILE_Sqlite3) << data << "day.sqlite3"
                                          << moxbArchive("Data") << true << session << QStringList() << QString()
                                          << kPipeRefusal << false;
            *refused("MoxB settings archive")
                << int(MoxB) << int(MoxB_SETTING_FILE_Sqlite3) << "MoxBSettings" << "settings.sqlite3"
                << moxbArchive("Parameters") << true << session << QStringList() << QString() << kPipeRefusal << false;
        }
        // Opened only: the logs are not imported.
        for (const int log : {int(MoxB_AUDIT_FILE_Sqlite3), int(MoxB_ALARM_FILE_Sqlite3)})
            QTest::addRow("opened, a pipe, MoxB %s log", log == MoxB_AUDIT_FILE_Sqlite3 ? "audit" : "alarm")
                << int(MoxB) << log << QString() << "log.sqlite3"
                << moxbArchive(log == MoxB_AUDIT_FILE_Sqlite3 ? "AuditLog" : "AlarmLog") << true << true
                << QStringList() << QString() << kPipeRefusal << false;
    }
    void archive()
    {
        QFETCH(int, type);
        QFETCH(int, sourceType);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pipe);
        QFETCH(bool, session);
        QFETCH(QStringList, rows);
        QFETCH(QString, told);
        QFETCH(QString, message);
        QFETCH(bool, whole);
        QVERIFY(!bytes.isEmpty());
        const avaibleDevices_t device = avaibleDevices_t(type);
        const int id = session ? 0 : openDatabase(device);
        QVERIFY(session || id > 0);
        const QString path = dir.filePath(QStringLiteral("%1-%2").arg(++serial).arg(name));
        std::unique_ptr<testdb::PipeFeed> feed;
        if (pipe) {
            feed = std::make_unique<testdb::PipeFeed>(path, bytes);
            QVERIFY(feed->isValid());
        } else {
            QCOMPARE(testdb::writeFile(path, bytes), path);
        }

        bool stored = false;
        QSqlDatabase db;
        if (session) {
            QStringList files;
            if (device == Brena)
                files << testdb::writeFile(dir.filePath(QStringLiteral("MBD_M_RS.XML")), brenaChannels());
            g_framework->openFile(path, device, sourceType, files);
            settle();
            stored = g_framework->getSessionInfo().isOpen;
            if (stored)
                db = g_framework->dataDatabase.database();
        } else {
            stored = g_framework->importData(path, QStringLiteral("1/1"), device, id, kind);
            settle();
            db = Connections::database(kDataCon);
        }
        // The task's own lines, and what the models it made sent the window.
        const QStringList seen = window.console->take();
        const QStringList shown = newConsoleLines(&windowLines);
        const QString all = shown.join(QLatin1Char('\n'));
        const bool refused = !message.isEmpty();

        const QString box = message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(path)) : message;
        QCOMPARE(window.prompts->messageTexts(), refused ? QStringList{box} : QStringList());
        QVERIFY2(!shown.contains(kNoFile) && !window.prompts->messageTexts().contains(kNoFile), qPrintable(all));
        QCOMPARE(stored, !refused);
        if (!told.isEmpty())
            QVERIFY2(shown.contains(told), qPrintable(all));
        if (!refused) {
            QCOMPARE(storedMeasurements(db), rows);
            if (!session)
                QCOMPARE(seen.last(), (whole ? kWhole : kNotWhole) + QDir::toNativeSeparators(path));
        } else if (!session) {
            QCOMPARE(storedMeasurements(db), QStringList());
        }
        if (feed && !refused)
            QVERIFY(feed->allWritten());
    }

    // A path that names nothing keeps its old words.
    void missingPqdif_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("imported") << false;
        QTest::newRow("opened") << true;
    }
    void missingPqdif()
    {
        QFETCH(bool, session);
        const QString path = dir.filePath(QStringLiteral("none%1.pqd").arg(++serial));
        if (session) {
            g_framework->openFile(path, ZelDX, ZelC_DATA_FILE, {});
            settle();
            QVERIFY(!g_framework->getSessionInfo().isOpen);
        } else {
            const int id = openDatabase(ZelDX);
            QVERIFY(id > 0);
            QVERIFY(!g_framework->importData(path, QStringLiteral("1/1"), ZelDX, id, QStringLiteral("data")));
            settle();
        }
        QCOMPARE(window.prompts->messageTexts(), QStringList{kNoFile});
        QVERIFY(window.console->take().contains(QStringLiteral("PQDIF file not found: %1").arg(path)));
    }
};

QUORLOG_TEST_MAIN(TestPipedArchives)
#include "tst_pipedarchives.moc"
