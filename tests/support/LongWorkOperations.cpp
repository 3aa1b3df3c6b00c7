/*
 * Builds the table of long operations that the long-work tests and the benchmark drive through
 * g_framework. Each entry has its phase texts, a cancelable flag, and prepare, run and check
 * closures. The expected order is prepare, then run, then check. Fixture files are written on
 * first request by fixture() and reused after that. openDatabase() and the index build's prepare
 * both step the shared m_serial so that each run gets fresh database files. The checks drain the
 * console lines captured by m_console and compare what the user was told with the rows actually
 * stored. Chart, report, CSV and table entries are added by helpers at the end of the constructor.
 */
#include "support/LongWorkOperations.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "pqdif/PqdifBenchFile.h"
#include "readers/BrenaConfigWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "tables/BrenaFileWriter.h"
#include "tables/ZelCFixture.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSqlQuery>

#include <memory>

namespace longwork {

namespace {

// Connection name of the application database. applicationDatabase() falls back to a
// default-constructed QSqlDatabase while it is not registered.
const QString kDataCon = QStringLiteral("Data_con");

// Sizes at scale 1: each phase lasts long enough to be clicked in at several
// moments, and the whole table of the tests stays well within a minute.
constexpr int kZelBLines = 20000;
// An import stores lines × groups values: at scale 1 that is 20000 × 16 = 320000 rows expected in
// Data.
constexpr int kZelBGroups = 16;
constexpr int kPqdifObservations = 300;
// The values one observation contributes. The PQDIF checks expect observations × this many rows.
constexpr int kPqdifValuesPerObservation = pqdifbench::kChannels * (pqdifbench::kSeriesPerChannel - 1)
                                           * pqdifbench::kValues;
// 8 values a time: 1,000,000 values and a few more.
constexpr int kZelCTimes = 125000;
// These sizes are multiplied by m_scale in the constructor. kAcceptRows, kChartRows and
// kChartColumns are used as they stand at every scale.
constexpr int kMoxBRows = 30000;
constexpr int kBrenaRecords = 20000;
// A recorder's own archive as wide as its CSV export; the one opened is
// larger, so that counting its rows takes a while (an import's merge of as
// many would take the benchmark too long).
constexpr int kMoxBArchiveColumns = 60;
constexpr int kMoxBArchiveOpenRows = 150000;
constexpr int kMoxARows = 60000;
constexpr int kAcceptRows = 20000;
// Values of an older application database whose indexes the first open
// builds: each index that sorts them lasts long enough to be clicked in.
constexpr int kIndexedValues = 1000000;
// A recorder chart: two sections of the page's full length, 60 parameters.
constexpr int kChartRows = 100000;
constexpr int kChartColumns = 60;
// After Next, the chart check expects the section to start at this row and every series to hold
// this many values. With kChartRows rows, that is exactly two sections.
constexpr uint kChartSection = 50000;

// Returns 0 when the table does not exist yet, so an import cancelled before its table was created
// reads as nothing stored rather than a failed query.
qint64 countRows(const QSqlDatabase &db, const QString &table)
{
    if (!testdb::tables(db).contains(table))
        return 0;
    return testdb::count(db, table);
}

// The values of an analyser's archive as an import stores them: rows the
// same in all but their id (a value the archive holds twice) are one value.
qint64 distinctValues(const QString &path)
{
    // Uses a connection of its own, opened and closed inside the inner block, so that no handle on
    // it is left when Connections::remove runs.
    const QString name = QStringLiteral("longwork-distinct");
    // Stays -1 when the query fails. The analyser import check treats -1 as not yet computed.
    qint64 values = -1;
    {
        // The archive as the program reads it: read-only, its journal mode kept.
        Connections::Options options;
        options.readOnly = true;
        Connections::registerFile(name, path, options);
        QSqlDatabase db = Connections::database(name);
        QSqlQuery q(db);
        // Every column but the id is compared, so two rows that differ only in their id count as
        // one value.
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT idParameters, dateTime, value, flag, "
                                  "observationId FROM Data)"))
            && q.next())
            values = q.value(0).toLongLong();
    }
    Connections::remove(name);
    return values;
}

QSqlDatabase applicationDatabase()
{
    return Connections::contains(kDataCon) ? Connections::database(kDataCon) : QSqlDatabase();
}

// As the user closes a session: its models and connections go now, not in
// the middle of the next operation.
void closeSession()
{
    // An open session is closed through the main window's own action, as a user would close it.
    // Without a session or a window, the framework closes the opened file directly.
    if (g_framework->getSessionInfo().isOpen && g_framework->mainWindow)
        g_framework->mainWindow->on_actionClosedata_triggered();
    else
        g_framework->closeOpenedFile();
    // The settle after the close is the point of the comment above: the closed session's models
    // are gone before the caller goes on.
    settle();
}

} // namespace

// Sizes grow linearly with scale: scale 2 gives 200000 recorder rows and 120000 meter lines.
QVector<PageSession> pageSessions(int scale)
{
    return {{QStringLiteral("recorder"), bigsession::Kind::Recorder, kPageRecorderRows * scale},
            {QStringLiteral("measurement"), bigsession::Kind::Measurement, kPageMeterLines * scale}};
}

// These texts are compared with the progress windows' phase lines, so they must match them
// character for character.
QString Operations::reading()
{
    return QStringLiteral("Reading the file");
}

QString Operations::writing()
{
    return QStringLiteral("Writing into the database");
}

QString Operations::merging()
{
    return QStringLiteral("Merging the rows by date and time");
}

QString Operations::ordering()
{
    return QStringLiteral("Putting the rows in time order");
}

QString Operations::checking()
{
    return QStringLiteral("Checking the file");
}

QString Operations::table()
{
    return QStringLiteral("Preparing the table");
}

QString Operations::chart()
{
    return QStringLiteral("Preparing the chart");
}

QString Operations::report()
{
    return QStringLiteral("Preparing the report");
}

QString Operations::loading()
{
    return QStringLiteral("Loading Data");
}

// Differs from loading() only in the case of "data": the data-filter page and the chart page show
// different texts.
QString Operations::chartLoading()
{
    return QStringLiteral("Loading data");
}

// indexPhase(2) gives "Building the database indexes (2 of 3)...". The index build operation lists
// only phases 2 and 3.
QString Operations::indexPhase(int index)
{
    return QStringLiteral("Building the database indexes (%1 of 3)...").arg(index);
}

// A scale of 0 or below behaves as 1. The scaled counts below are captured by value, so every
// closure keeps the sizes of this constructor call.
Operations::Operations(const QString &folder, int scale)
    : m_folder(folder)
    , m_scale(qMax(1, scale))
    , m_console(new consolespy::Lines(g_framework))
{
    const int zelbLines = kZelBLines * m_scale;
    const int observations = kPqdifObservations * m_scale;
    const int moxbRows = kMoxBRows * m_scale;
    const int moxaRows = kMoxARows * m_scale;
    // Every call returns the same archive.csv path, and only the first call writes it. The fixed
    // UTC start makes the written content the same on every run.
    const auto zelb = [this, zelbLines]() {
        return fixture(QStringLiteral("archive.csv"), [zelbLines](const QString &path) {
            return zelb::writeArchive(path, zelbLines, kZelBGroups,
                                      QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
        });
    };
    const auto pqdif = [this, observations]() {
        return fixture(QStringLiteral("long.pqd"),
                       [observations](const QString &path) { return pqdifbench::writeFile(path, true, observations); });
    };
    // Takes the row count and the name, so that the Accept entry can write a smaller recorder CSV
    // under its own name.
    const auto moxb = [this](int rows, const QString &name) {
        return fixture(name, [rows](const QString &path) {
            return !testdb::writeFile(path, moxbcsv::file(rows)).isEmpty();
        });
    };
    const auto moxa = [this, moxaRows]() {
        return fixture(QStringLiteral("export.CSV"), [moxaRows](const QString &path) {
            return !testdb::writeFile(path, moxacsv::file(moxaRows)).isEmpty();
        });
    };
    // Every import goes to m_deviceId, the instrument of the last openDatabase(). This is why each
    // import entry's prepare calls openDatabase() before run.
    const auto import = [this](const QString &path, int type, const QString &kind) {
        g_framework->importData(path, QStringLiteral("1/1"), avaibleDevices_t(type), m_deviceId, kind);
    };

    m_operations.append({QStringLiteral("text import"),
                         {reading(), writing()},
                         true,
                         [this, zelb]() { return !zelb().isEmpty() && openDatabase(ZelB); },
                         [zelb, import]() { import(zelb(), ZelB, QString()); },
                         [this, zelb, zelbLines]() {
                             // The whole file is lines × groups values, and what was stored is the
                             // Data row count of the application database.
                             return checkImport(zelb(), qint64(zelbLines) * kZelBGroups,
                                                countRows(applicationDatabase(), QStringLiteral("Data")));
                         }});
    // Its view's short phase ("Writing into the database") may give way to
    // the commit's locked one before the window has shown it.
    m_operations.append({QStringLiteral("PQDIF import"),
                         {reading(), QStringLiteral("Storing the file in the database")},
                         true,
                         [this, pqdif]() { return !pqdif().isEmpty() && openDatabase(ZelDX); },
                         [pqdif, import]() { import(pqdif(), ZelDX, QString()); },
                         [this, pqdif, observations]() {
                             return checkImport(pqdif(), qint64(observations) * kPqdifValuesPerObservation,
                                                countRows(applicationDatabase(), QStringLiteral("Data")));
                         }});
    m_operations.append({QStringLiteral("PQDIF open"),
                         {reading(), writing()},
                         true,
                         [pqdif]() {
                             // Closing first means that checkOpen judges the session this run
                             // opens, not one left by an earlier operation.
                             closeSession();
                             return !pqdif().isEmpty();
                         },
                         [pqdif]() { g_framework->openFile(pqdif(), ZelDX, ZelC_DATA_FILE, {}); },
                         [this, observations]() {
                             return checkOpen(qint64(observations) * kPqdifValuesPerObservation);
                         }});
    // An analyser's own archive without an index on its values, opened in
    // place: its rows are put in time order behind the window, with Cancel.
    const int zelcTimes = kZelCTimes * m_scale;
    // The archive is written through a scratch connection, then switched to the DELETE journal
    // mode so that it is left as a single file. The fixture yields an empty path if either step
    // fails.
    const auto zelc = [this, zelcTimes]() {
        return fixture(QStringLiteral("analyser.ZelCArch"), [zelcTimes](const QString &path) {
            const QString name = QStringLiteral("longwork-analyser");
            bool ok = false;
            {
                QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
                QSqlQuery q(db);
                ok = ZelCFixture::writeLarge(db, zelcTimes) && q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            }
            Connections::remove(name);
            return ok;
        });
    };
    // Besides its own rows, this entry adds two test rows at the ordering phase: a main-window
    // click that need not cancel, and a Cancel that must end in a cancel.
    m_operations.append({QStringLiteral("analyser open"),
                         {ordering()},
                         true,
                         [zelc]() {
                             closeSession();
                             return !zelc().isEmpty();
                         },
                         [zelc]() { g_framework->openFile(zelc(), ZelC, ZelC_DATA_FILE, {}); },
                         [this, zelcTimes]() { return checkOpen(ZelCFixture::largeValueCount(zelcTimes)); },
                         {{{ordering(), 0, 0, Moment::MainWindow}, false},
                          {{ordering(), 0, 100, Moment::Cancel}, true}}});
    // An analyser's archive imported: read through its export pages, then
    // merged into the application database. A value the archive holds twice
    // is stored once: the whole file is its distinct values (counted once).
    const auto zelcDistinct = std::make_shared<qint64>(-1);
    m_operations.append({QStringLiteral("analyser import"),
                         {writing()},
                         true,
                         [this, zelc]() { return !zelc().isEmpty() && openDatabase(ZelC); },
                         [zelc, import]() { import(zelc(), ZelC, QString()); },
                         [this, zelc, zelcDistinct]() {
                             // The distinct count is computed on the first check only, since it
                             // reads the whole archive. It lives behind a shared pointer because
                             // the closure is const and copied into std::function, so a captured
                             // plain value could not be updated.
                             if (*zelcDistinct < 0)
                                 *zelcDistinct = distinctValues(zelc());
                             return checkImport(zelc(), *zelcDistinct,
                                                countRows(applicationDatabase(), QStringLiteral("Data")));
                         }});
    // A meter's record file, converted through the channels stored with its
    // instrument: two channels in turn, with two values and one.
    const int brenaRecords = kBrenaRecords * m_scale;
    // Records alternate between channel 1 and channel 2, and each pair shares a minute. For
    // example, i = 0 and 1 fall at 00:00:00, i = 2 and 3 at 00:01:00.
    const auto brena = [this, brenaRecords]() {
        return fixture(QStringLiteral("meter.DBF"), [brenaRecords](const QString &path) {
            QList<BrenaFileWriter::Record> records;
            const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
            for (int i = 0; i < brenaRecords; ++i) {
                const QDateTime at = start.addSecs(60 * (i / 2));
                records << BrenaFileWriter::sample(1 + i % 2, 0, at.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(),
                                                   at.toString(QStringLiteral("HH:mm:ss")).toLatin1(), i);
            }
            return BrenaFileWriter::write(path, BrenaFileWriter::file(records, 0));
        });
    };
    const auto channels = [this]() {
        return fixture(QStringLiteral("MBD_M_RS.XML"), [](const QString &path) {
            return !testdb::writeFile(path, BrenaConfigWriter::channelFile({BrenaConfigWriter::channel("U", {1, 1}),
                                                                            BrenaConfigWriter::channel("I", {2})}))
                        .isEmpty();
        });
    };
    // This entry lists no phases. Its prepare writes both the record file and the channel file,
    // and hands the channel file to the new instrument as its configuration.
    m_operations.append({QStringLiteral("Brena import"),
                         {},
                         true,
                         [this, brena, channels]() {
                             // The second channels() call only returns the path the first call
                             // wrote.
                             return !brena().isEmpty() && !channels().isEmpty() && openDatabase(Brena, {channels()});
                         },
                         [brena, import]() { import(brena(), Brena, QString()); },
                         [this, brena, brenaRecords]() {
                             // Channel 1 with two values, channel 2 with one.
                             return checkImport(brena(), brenaRecords / 2 * 3 + brenaRecords % 2 * 2,
                                                countRows(applicationDatabase(), QStringLiteral("Data")));
                         }});
    // The other families' opens: a reader or a check, then the models (the
    // table counts its rows).
    const QStringList models{table(), chart(), report()};
    // Opens use empty options; sourceType 0 is passed for the text archive and the MoxA export.
    const auto open = [](const QString &path, int type, int sourceType) {
        g_framework->openFile(path, avaibleDevices_t(type), sourceType, {});
    };
    // The fixture path is computed, and so written, before the session is closed. The result is
    // false only when that path is empty.
    const auto closed = [](const QString &path) {
        closeSession();
        return !path.isEmpty();
    };
    m_operations.append({QStringLiteral("text open"),
                         QStringList{reading()} + models,
                         true,
                         [zelb, closed]() { return closed(zelb()); },
                         [zelb, open]() { open(zelb(), ZelB, 0); },
                         [this, zelbLines]() { return checkOpen(qint64(zelbLines) * kZelBGroups); }});
    // Opened and imported recorder archives share the column count but not the row count. They are
    // written under different names so that each keeps its own size.
    const auto archive = [this](const QString &name, int rows) {
        return fixture(name, [rows](const QString &path) {
            return recchart::writeArchiveFile(path, rows, kMoxBArchiveColumns);
        });
    };
    const auto moxbArchive = [archive, moxbRows]() {
        return archive(QStringLiteral("recorder.MoxBArch.sqlite3"), moxbRows);
    };
    // The opened archive is five times the imported one at every scale: 150000 against 30000 rows
    // at scale 1.
    const int openedRows = kMoxBArchiveOpenRows * m_scale;
    const auto openedArchive = [archive, openedRows]() {
        return archive(QStringLiteral("opened.MoxBArch.sqlite3"), openedRows);
    };
    m_operations.append({QStringLiteral("MoxB archive open"),
                         QStringList{checking()} + models,
                         true,
                         [openedArchive, closed]() { return closed(openedArchive()); },
                         [openedArchive, open]() { open(openedArchive(), MoxB, MoxB_DATA_FILE_Sqlite3); },
                         [this, openedRows]() { return checkOpen(openedRows); }});
    m_operations.append({QStringLiteral("MoxB archive import"),
                         {merging()},
                         true,
                         [this, moxbArchive]() { return !moxbArchive().isEmpty() && openDatabase(MoxB); },
                         [moxbArchive, import]() { import(moxbArchive(), MoxB, QStringLiteral("data")); },
                         [this, moxbArchive, moxbRows]() {
                             return checkRecorderImport(moxbArchive(), QStringLiteral("DataMoxB"), moxbRows);
                         }});
    // The CSV open and the CSV import use the same recorder.csv, so the file is written once and
    // shared by both.
    m_operations.append({QStringLiteral("MoxB CSV open"),
                         QStringList{reading(), writing()} + models,
                         true,
                         [moxb, moxbRows, closed]() { return closed(moxb(moxbRows, QStringLiteral("recorder.csv"))); },
                         [moxb, moxbRows, open]() {
                             open(moxb(moxbRows, QStringLiteral("recorder.csv")), MoxB, MoxB_DATA_FILE_CSV);
                         },
                         [this, moxbRows]() { return checkOpen(moxbRows, QStringLiteral("DataMoxB")); }});
    m_operations.append({QStringLiteral("MoxA open"),
                         QStringList{reading(), writing()} + models,
                         true,
                         [moxa, closed]() { return closed(moxa()); },
                         [moxa, open]() { open(moxa(), MoxA, 0); },
                         [this, moxaRows]() { return checkOpen(moxaRows, QStringLiteral("DataMoxA")); }});
    m_operations.append({QStringLiteral("MoxB CSV import"),
                         {reading(), writing(), merging()},
                         true,
                         [this, moxb, moxbRows]() {
                             return !moxb(moxbRows, QStringLiteral("recorder.csv")).isEmpty() && openDatabase(MoxB);
                         },
                         [moxb, moxbRows, import]() {
                             import(moxb(moxbRows, QStringLiteral("recorder.csv")), MoxB, QStringLiteral("data"));
                         },
                         [this, moxb, moxbRows]() {
                             return checkRecorderImport(moxb(moxbRows, QStringLiteral("recorder.csv")),
                                                        QStringLiteral("DataMoxB"), moxbRows);
                         }});
    m_operations.append({QStringLiteral("MoxA CSV import"),
                         {reading(), writing(), merging()},
                         true,
                         [this, moxa]() { return !moxa().isEmpty() && openDatabase(MoxA); },
                         [moxa, import]() { import(moxa(), MoxA, QString()); },
                         [this, moxa, moxaRows]() {
                             return checkRecorderImport(moxa(), QStringLiteral("DataMoxA"), moxaRows);
                         }});
    // Accept on the data-filter page: the filtered session of every
    // parameter of a recorder, over the whole period.
    m_operations.append({QStringLiteral("Accept"),
                         {loading()},
                         false,
                         [this, moxb, import]() {
                             const QString path = moxb(kAcceptRows, QStringLiteral("accept.csv"));
                             if (path.isEmpty() || !openDatabase(MoxB))
                                 return false;
                             import(path, MoxB, QStringLiteral("data"));
                             // The import's console lines are drained here, so no later check
                             // reads them as its own.
                             settle();
                             m_console->take();
                             return countRows(applicationDatabase(), QStringLiteral("DataMoxB")) == kAcceptRows;
                         },
                         [this]() {
                             // The filter selects every parameter of the instrument just created,
                             // so the filtered session covers all of them.
                             FiltersCfg filters;
                             for (const QString &id :
                                  testdb::column(applicationDatabase(),
                                                 QStringLiteral("SELECT id FROM Parameters WHERE idDevices = %1")
                                                     .arg(m_deviceId)))
                                 filters.selectedParamId << id.toInt();
                             g_framework->applyFilters(filters, MoxB);
                         },
                         []() {
                             Outcome out;
                             const Framework::SessionInfo s = g_framework->getSessionInfo();
                             // The session must be of the filtered recorder type, with views equal
                             // to exactly 1|2|4|8|32 (47), and must have a table model. Any other
                             // type or view set is reported with its numbers.
                             if (int(s.deviceType) != int(MoxB_FILTERED) || s.views != quint32(1 | 2 | 4 | 8 | 32)
                                 || !g_framework->tableModel)
                                 out.error = QStringLiteral("no filtered session: type %1, views %2")
                                                 .arg(int(s.deviceType))
                                                 .arg(s.views);
                             return out;
                         }});

    // The first open of an application database written to the schema
    // alone: its indexes are built behind the open's window. Each run opens
    // a fresh copy of the file as it was written.
    const int indexedValues = kIndexedValues * m_scale;
    // The schema-only database is written once under older.qdb and never opened by the runs
    // themselves. Each run works on a copy of it.
    const auto older = [this, indexedValues]() {
        return fixture(QStringLiteral("older.qdb"), [indexedValues](const QString &path) {
            return testdb::makeSchemaOnlyDatabase(path, indexedValues);
        });
    };
    // The copy's name depends on m_serial when it is called, so prepare, run and check agree only
    // because nothing changes m_serial between them.
    const auto olderCopy = [this]() { return QDir(m_folder).filePath(QStringLiteral("older-%1.qdb").arg(m_serial)); };
    m_operations.append({QStringLiteral("index build"),
                         {indexPhase(2), indexPhase(3)},
                         true,
                         [this, older, olderCopy]() {
                             // With m_serial at 3, this removes older-3.qdb, moves to 4 and copies
                             // the pristine file to older-4.qdb, which run and check then use.
                             // openDatabase() steps the same counter.
                             closeSession();
                             const QString pristine = older();
                             testdb::removeDatabaseFiles(olderCopy());
                             ++m_serial;
                             m_console->take();
                             return !pristine.isEmpty() && QFile::copy(pristine, olderCopy());
                         },
                         [olderCopy]() { g_framework->openFile(olderCopy(), INTERNAL_DB, 0, {}); },
                         [this, olderCopy]() { return checkIndexBuild(olderCopy()); }});

    // The next section of a recorder's chart, as the page's Next button loads
    // it; a Cancel keeps the first section.
    m_operations.append({QStringLiteral("recorder chart section"),
                         {chartLoading()},
                         true,
                         []() {
                             // The chart session is built from a recorder archive of kChartRows ×
                             // kChartColumns. Prepare succeeds only once the page exists and the
                             // model shows its first section, starting at row 0.
                             if (!recchart::openSession(recchart::Kind::MoxBArchive, kChartRows, kChartColumns))
                                 return false;
                             ChartViewPage *page = recchart::chartPage();
                             settle();
                             return page && g_framework->chartModel && g_framework->chartModel->sectionStartRow == 0;
                         },
                         []() {
                             // Without a chart page, nothing is clicked; the check then reports
                             // the mismatch.
                             if (ChartViewPage *page = recchart::chartPage())
                                 recchart::nextButton(page)->click();
                         },
                         []() {
                             Outcome out;
                             const AbstractChartModel *model = g_framework->chartModel;
                             out.cancelled = model && model->lastLoadOutcome() == AbstractChartModel::LoadOutcome::Cancelled;
                             // After a cancel the first section (row 0) must still be shown,
                             // otherwise the second (row 50000). Either way there must be 60
                             // series, with 50000 values in the last one.
                             const uint start = out.cancelled ? 0 : kChartSection;
                             if (!model || model->sectionStartRow != start || model->valueSeries.size() != kChartColumns
                                 || model->valueSeries.last()->size() != int(kChartSection))
                                 out.error = QStringLiteral("the section shown is not what the chart holds");
                             else if (!g_framework->mainWindow->findChildren<QProgressDialog *>().isEmpty())
                                 out.error = QStringLiteral("a progress window is left after the section");
                             return out;
                         }});

    // The page operations come after the ones above in all() and use the same folder and scale.
    addChartOperations(m_operations, m_folder, m_scale);
    addReportOperations(m_operations, m_folder, m_scale);
    addCsvOperations(m_operations, m_folder, m_scale);
    addTableOperations(m_operations, m_folder, m_scale);
}

Operations::~Operations() = default;

// Returns the first entry with that name, or nullptr. No shown member changes the list after the
// constructor, so the pointer stays valid as long as this object lives.
const Operation *Operations::find(const QString &name) const
{
    for (const Operation &operation : m_operations)
        if (operation.name == name)
            return &operation;
    return nullptr;
}

// Any existing file of that name is returned as it is, whatever scale wrote it. A writer returning
// false yields an empty path, which every prepare treats as failure.
QString Operations::fixture(const QString &name, const std::function<bool(const QString &path)> &write)
{
    const QString path = QDir(m_folder).filePath(name);
    if (QFile::exists(path))
        return path;
    return write(path) ? path : QString();
}

bool Operations::openDatabase(int type, const QStringList &configFiles)
{
    closeSession();
    // With m_serial at 2, this removes longwork2.qdb and creates longwork3.qdb, so each database
    // starts empty.
    testdb::removeDatabaseFiles(QDir(m_folder).filePath(QStringLiteral("longwork%1.qdb").arg(m_serial)));
    m_deviceId = openNewDatabase(QDir(m_folder).filePath(QStringLiteral("longwork%1.qdb").arg(++m_serial)),
                                 avaibleDevices_t(type), QStringLiteral("Instrument"), QString(), configFiles);
    // Lines printed while the database was created are dropped here, so an import's check reads
    // only its own lines.
    m_console->take();
    // openNewDatabase reports failure as a negative device id.
    return m_deviceId >= 0;
}

// Reads the console lines newest first and stops at the first outcome line of this file. cancelled
// is set before the cancel tests and reset when they fail, so it is true only when a cancel line
// decided the result.
Outcome Operations::checkImport(const QString &file, qint64 whole, qint64 stored)
{
    // The file is compared in native separators because that is how the outcome lines print it.
    const QString name = QDir::toNativeSeparators(file);
    const QStringList lines = m_console->take();
    static const QRegularExpression kept(
        QStringLiteral("^(\\d+) values of the file (.*) were stored before the cancel; importing the file again "
                       "completes it\\.$"));
    Outcome out;
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // After a whole import, every value must be there, for example 320000 of 320000.
        if (*line == QStringLiteral("The whole file was imported: ") + name) {
            if (stored != whole)
                out.error = QStringLiteral("imported whole, but %1 of %2 values stored").arg(stored).arg(whole);
            return out;
        }
        out.cancelled = true;
        if (*line == QStringLiteral("Nothing of the file %1 was stored.").arg(name)) {
            if (stored != 0)
                out.error = QStringLiteral("nothing stored, said the window, but %1 values are").arg(stored);
            return out;
        }
        const QRegularExpressionMatch match = kept.match(*line);
        if (match.hasMatch() && match.captured(2) == name) {
            const qint64 told = match.captured(1).toLongLong();
            // A partial store must match the count told, and lie strictly between 0 and the whole.
            // With whole 320000, a told 1000 with 1000 stored passes, while a told 320000 is an
            // error.
            if (told != stored || told <= 0 || told >= whole)
                out.error = QStringLiteral("%1 values stored, said the window, but %2 of %3 are")
                                .arg(told)
                                .arg(stored)
                                .arg(whole);
            return out;
        }
        out.cancelled = false;
    }
    // No line of this file reports an outcome, so the error lists everything the console printed.
    out.error = QStringLiteral("no outcome line among: ") + lines.join(QStringLiteral(" | "));
    return out;
}

Outcome Operations::checkRecorderImport(const QString &file, const QString &table, qint64 wholeRows)
{
    const qint64 rows = countRows(applicationDatabase(), table);
    // checkImport's rules still hold. In addition, a cancel (even one reported as partly kept)
    // must leave the recorder table empty.
    Outcome out = checkImport(file, wholeRows, rows);
    // One transaction: a part of the file is never kept.
    if (out.error.isEmpty() && out.cancelled && rows != 0)
        out.error = QStringLiteral("%1 rows kept after a cancel").arg(rows);
    return out;
}

// A missing session counts as a cancel. It is correct only when no table model is left and the
// last console line is "Session closed".
Outcome Operations::checkOpen(qint64 wholeRows, const QString &table)
{
    Outcome out;
    const QStringList lines = m_console->take();
    const Framework::SessionInfo s = g_framework->getSessionInfo();
    if (!s.isOpen) {
        out.cancelled = true;
        if (g_framework->tableModel || lines.isEmpty() || lines.last() != QStringLiteral("Session closed"))
            out.error = QStringLiteral("no session, but models or lines: ") + lines.join(QStringLiteral(" | "));
        return out;
    }
    // Rows are counted in the session's own data database, not the application one; the table
    // defaults to Data.
    const qint64 rows = countRows(g_framework->dataDatabase.database(), table);
    if (rows != wholeRows)
        out.error = QStringLiteral("a session of %1 of %2 rows in %3").arg(rows).arg(wholeRows).arg(table);
    return out;
}

Outcome Operations::checkIndexBuild(const QString &file)
{
    Outcome out;
    const QStringList lines = m_console->take();
    const QString name = QDir::toNativeSeparators(file);
    // The cancel line is looked for with the file as given. The native-separator name is used only
    // in the error text.
    const bool cancelLine = lines.contains(QStringLiteral("Opening the database was canceled while its indexes were "
                                                          "being built; the file %1 is left as it was.")
                                               .arg(file));
    const Framework::SessionInfo s = g_framework->getSessionInfo();
    out.cancelled = !s.isOpen;
    // A closed session must come with the cancel line, and an open session without it. Any
    // mismatch is reported before the file is inspected.
    if (out.cancelled != cancelLine) {
        out.error = QStringLiteral("session open: %1, but the console: %2")
                        .arg(s.isOpen)
                        .arg(lines.join(QStringLiteral(" | ")));
        return out;
    }
    // What the file holds now: all three indexes after an open, none of the
    // build after a cancel.
    const QString connection = QStringLiteral("longwork_indexes");
    int indexes = -1;
    {
        // The file is reopened on a connection of its own, and the idx_ indexes it holds now are
        // counted.
        QSqlDatabase db = testdb::open(connection, file);
        const QStringList found =
            testdb::column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                                              "'idx_%'"));
        indexes = found.size();
    }
    Connections::remove(connection);
    // Three indexes after an open, none after a cancel. Any other count is an error naming the
    // file.
    if (indexes != (out.cancelled ? 0 : 3))
        out.error = QStringLiteral("%1 indexes in %2 after %3").arg(indexes).arg(name, out.cancelled ? "a cancel" : "the open");
    return out;
}

} // namespace longwork
