// Archives given as a pipe (a FIFO another program writes into), opened and
// imported as a user would. A ZelB text archive, a PQDIF file and a Brena
// record file are read as they come and give what the same bytes in a file
// give, a cut one included, also when the writer comes only a while after
// the reader. A Cancel ends the work whether the writer never came, pauses
// or closed early. An SQLite archive (a MoxB recorder's data, log or
// settings, a ZelC analyser's) is refused with the reason before anything
// waits for the pipe's writer. A pipe is never told "File does not exist.";
// a path that names nothing still is.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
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
#include "readers/ZelBArchiveWriter.h"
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

// ---- ZelB: U1 once a minute from midnight; the last line may be cut.

QByteArray zelbBytes(int lines, bool cutLast = false)
{
    QByteArray bytes = zelb::header();
    for (int i = 0; i < lines; ++i)
        bytes += zelb::line("2024-05-01", QByteArray("00:0") + QByteArray::number(i) + ":00", i + 1,
                            {{"7500", "U1", zelb::formatValue(230.0 + i)}});
    if (cutLast)
        bytes += zelb::line("2024-05-01", "00:09:00", 10, {{"7500", "U1", zelb::formatValue(239.0)}}).left(30);
    return bytes;
}

const QStringList kZelBRows{"00:00 U1 230", "00:01 U1 231", "00:02 U1 232"};
// The cut line of zelbBytes(3, true): the header is line 1.
const QString kZelBCut = QStringLiteral("Line 5 was not read: it has no line end (the file ends inside it).");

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

    // The writers of the cancelled pipes.
    enum Writer {
        NoWriter,
        Pauses,
        ClosesEarly,
    };
    // How long a writer stays away or pauses: far past any work here, so
    // that only the cancel can have ended the work.
    static constexpr int kLongerThanAnyWork = 40000;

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
    // imported: the same rows and the same words; whole ones also from a
    // writer that comes 2 s after the reader (no writer yet is no end). An
    // SQLite archive as a pipe: refused, nothing opened or stored.
    void archive_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("kind"); // of the import
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<int>("writerAfterMs"); // of a pipe: its writer comes this late
        QTest::addColumn<bool>("session");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("told");    // a console line the run shows
        QTest::addColumn<QString>("message"); // the one message box, %1 the path; empty: none
        QTest::addColumn<bool>("whole");      // of an import that stores

        const QString data = QStringLiteral("data");
        for (const bool session : {false, true}) {
            // A file, a pipe, a pipe whose writer comes 2 s late (whole archives only).
            for (const int source : {0, 1, 2}) {
                const bool pipe = source > 0;
                const int late = source == 2 ? 2000 : 0;
                const auto row = [session, source](const char *name) {
                    const char *const sources[] = {"a file", "a pipe", "a pipe whose writer comes 2 s late"};
                    return &QTest::addRow("%s, %s, %s", session ? "opened" : "imported", sources[source], name);
                };
                *row("ZelB") << int(ZelB) << 0 << data << "day.csv" << zelbBytes(3) << pipe << late << session
                             << kZelBRows << QString() << QString() << true;
                *row("PQDIF") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "day.pqd" << pqdifBytes(false) << pipe
                              << late << session << kPqdifRows << "Imported PQDIF samples: 2" << QString() << true;
                *row("Brena") << int(Brena) << 0 << data << "meter.DBF" << brenaBytes(false) << pipe << late
                              << session << kBrenaRows << "Read records: 2" << QString() << true;
                if (late > 0)
                    continue;
                *row("ZelB, cut inside its last line") << int(ZelB) << 0 << data << "day.csv" << zelbBytes(3, true)
                                                       << pipe << 0 << session << kZelBRows << kZelBCut << QString()
                                                       << false;
                *row("PQDIF, cut after a record") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "day.pqd"
                                                  << pqdifBytes(true) << pipe << 0 << session << QStringList()
                                                  << kEndsEarly << QString() << false;
                *row("Brena, a record fewer than announced") << int(Brena) << 0 << data << "meter.DBF"
                                                             << brenaBytes(true) << pipe << 0 << session
                                                             << QStringList() << kBrenaCut << kBrenaCut << false;
            }
            const auto refused = [session](const char *name) {
                return &QTest::addRow("%s, a pipe, %s", session ? "opened" : "imported", name);
            };
            *refused("ZelC archive") << int(ZelC) << int(ZelC_DATA_FILE) << data << "archive.db" << zelcArchive()
                                     << true << 0 << session << QStringList() << QString() << kPipeRefusal << false;
            *refused("ZelDX archive") << int(ZelDX) << int(ZelC_DATA_FILE) << data << "archive.db" << zelcArchive()
                                      << true << 0 << session << QStringList() << QString() << kPipeRefusal << false;
            *refused("MoxB data archive") << int(MoxB) << int(MoxB_DATA_FILE_Sqlite3) << data << "day.sqlite3"
                                          << moxbArchive("Data") << true << 0 << session << QStringList() << QString()
                                          << kPipeRefusal << false;
            *refused("MoxB settings archive") << int(MoxB) << int(MoxB_SETTING_FILE_Sqlite3) << "MoxBSettings"
                                              << "settings.sqlite3" << moxbArchive("Parameters") << true << 0
                                              << session << QStringList() << QString() << kPipeRefusal << false;
        }
        // Opened only: the logs are not imported.
        for (const int log : {int(MoxB_AUDIT_FILE_Sqlite3), int(MoxB_ALARM_FILE_Sqlite3)})
            QTest::addRow("opened, a pipe, MoxB %s log", log == MoxB_AUDIT_FILE_Sqlite3 ? "audit" : "alarm")
                << int(MoxB) << log << QString() << "log.sqlite3"
                << moxbArchive(log == MoxB_AUDIT_FILE_Sqlite3 ? "AuditLog" : "AlarmLog") << true << 0 << true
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
        QFETCH(int, writerAfterMs);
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
            testdb::PipeFeed::Plan plan;
            plan.startAfterMs = writerAfterMs;
            feed = std::make_unique<testdb::PipeFeed>(path, bytes, plan);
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
            QTRY_VERIFY(feed->allWritten());
    }

    // A pipe whose writer never comes, pauses part-way or closes early,
    // imported and opened, with a Cancel clicked while no writer has come,
    // while it pauses, or once it has closed. The work ends on the click:
    // nothing opened or stored, the cancel told, no message, and no byte
    // written between the click and the end (the writer still absent or in
    // its pause, which lasts far longer than any work here). A pipe that
    // closed early and was read to its end before the click came keeps a cut
    // file's rules.
    void cancelledPipe_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cut"); // where the writer pauses or closes
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QStringList>("cutRows");  // read to the end of a writer closed at cut
        QTest::addColumn<QString>("cutMessage");   // its one message box; empty: none

        // Half-way into the third data line; between the records.
        const QByteArray zelb = zelbBytes(3);
        const int zelbCut = zelbBytes(2).size() + 20;
        const int pqdifCut = pqdifBytes(true).size();
        const int brenaCut = brenaBytes(false).size() - 10;
        const char *const writers[] = {"no writer", "a writer that pauses", "a writer that closes early"};
        for (const bool session : {false, true}) {
            for (const int writer : {NoWriter, Pauses, ClosesEarly}) {
                const auto row = [session, writer, &writers](const char *name) {
                    return &QTest::addRow("%s, %s, %s", session ? "opened" : "imported", name, writers[writer]);
                };
                *row("ZelB") << int(ZelB) << 0 << "day.csv" << zelb << zelbCut << writer << session
                             << QStringList(kZelBRows.mid(0, 2)) << QString();
                *row("PQDIF") << int(ZelDX) << int(ZelC_DATA_FILE) << "day.pqd" << pqdifBytes(false) << pqdifCut
                              << writer << session << QStringList() << QString();
                *row("Brena") << int(Brena) << 0 << "meter.DBF" << brenaBytes(false) << brenaCut << writer << session
                              << QStringList() << kBrenaCut;
            }
        }
    }
    void cancelledPipe()
    {
        QFETCH(int, type);
        QFETCH(int, sourceType);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, cut);
        QFETCH(int, writer);
        QFETCH(bool, session);
        QFETCH(QStringList, cutRows);
        QFETCH(QString, cutMessage);
        const avaibleDevices_t device = avaibleDevices_t(type);
        const int id = session ? 0 : openDatabase(device);
        QVERIFY(session || id > 0);
        const QString path = dir.filePath(QStringLiteral("%1-%2").arg(++serial).arg(name));
        testdb::PipeFeed::Plan plan;
        if (writer == NoWriter)
            plan.startAfterMs = kLongerThanAnyWork;
        if (writer == Pauses) {
            plan.pauseAfter = cut;
            plan.pauseMs = kLongerThanAnyWork;
        }
        if (writer == ClosesEarly)
            plan.closeAfter = cut;
        testdb::PipeFeed feed(path, bytes, plan);
        QVERIFY(feed.isValid());
        QStringList files;
        if (session && device == Brena)
            files << testdb::writeFile(dir.filePath(QStringLiteral("MBD_M_RS.XML")), brenaChannels());

        longwork::Probe probe(g_framework->mainWindow.data());
        probe.clickAt({QString(), 0, 0, longwork::Moment::Cancel});
        probe.clickWhen([&feed, writer]() {
            return writer == NoWriter ? feed.readerOpen() : writer == Pauses ? feed.paused() : feed.ended();
        });
        qint64 writtenAtClick = -1;
        bool writerAtClick = false;
        connect(&probe, &longwork::Probe::cancelPressed, this, [&]() {
            writtenAtClick = feed.written();
            writerAtClick = feed.writerCame();
        });
        bool stored = false;
        QSqlDatabase db;
        probe.start();
        if (session) {
            g_framework->openFile(path, device, sourceType, files);
            probe.stop();
            settle();
            stored = g_framework->getSessionInfo().isOpen;
            if (stored)
                db = g_framework->dataDatabase.database();
        } else {
            stored = g_framework->importData(path, QStringLiteral("1/1"), device, id, QStringLiteral("data"));
            probe.stop();
            settle();
            db = Connections::database(kDataCon);
        }
        // The writer as the work left it.
        const qint64 writtenAtEnd = feed.written();
        const bool writerCame = feed.writerCame();
        const bool stillPaused = feed.paused();
        const QStringList seen = window.console->take();
        newConsoleLines(&windowLines);
        const QString all = seen.join(QLatin1Char('\n'));
        const QString file = QDir::toNativeSeparators(path);
        const bool cancelTold = seen.contains(session ? QStringLiteral("Opening of the file %1 was cancelled.").arg(file)
                                                      : QStringLiteral("Nothing of the file %1 was stored.").arg(file));

        if (writer != ClosesEarly || cancelTold) {
            QVERIFY2(probe.cancelPressedWhileRunning(),
                     qPrintable(QStringLiteral("the Cancel got no click while the work ran; phases: %1; %2")
                                    .arg(probe.phases().join(QStringLiteral(" / ")), all)));
            QVERIFY2(cancelTold, qPrintable(all));
            QVERIFY(!stored);
            QVERIFY2(window.prompts->messageTexts().isEmpty(),
                     qPrintable(window.prompts->messageTexts().join(QStringLiteral(" | "))));
            if (!session)
                QCOMPARE(storedMeasurements(db), QStringList());
        }
        if (writer == NoWriter) {
            QVERIFY(!writerAtClick);
            QVERIFY2(!writerCame, "the work ended only once a writer came");
        }
        if (writer == Pauses) {
            QCOMPARE(writtenAtClick, qint64(cut));
            QCOMPARE(writtenAtEnd, writtenAtClick);
            QVERIFY2(stillPaused, "the work ended only once the writer went on");
        }
        if (writer == ClosesEarly && !cancelTold) {
            // Read to its end before the click: a cut file. The writer
            // marks its end just after its close, which the reader may see
            // first.
            QTRY_VERIFY(feed.ended());
            QCOMPARE(window.prompts->messageTexts(), cutMessage.isEmpty() ? QStringList() : QStringList{cutMessage});
            QCOMPARE(stored, cutMessage.isEmpty());
            if (stored) {
                QCOMPARE(storedMeasurements(db), cutRows);
                if (!session)
                    QCOMPARE(seen.last(), kNotWhole + file);
            }
        }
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
