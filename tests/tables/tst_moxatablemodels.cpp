// The MoxA table models share their wide-table base with the MoxB ones; these
// tests cover where the MoxA family differs: its own table DataMoxA (beside a
// DataMoxB or log tables in the same file), the reader's column names, the
// copies it hands the CSV export, and its listing in either order.
#include "tables/MoxAtable.h"
#include "tables/MyAbstractSqlModelMoxA.h"
#include "tables/TempDatabaseTableModelMoxA.h"

#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "support/ModelTexts.h"
#include "support/RecorderTableFixture.h"
#include "support/DbTestUtil.h"
#include "support/TestMain.h"

#include <QColor>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <memory>

namespace {

// Collects the display text of every column of one row, left to right, as the tests compare whole
// rows at once.
QStringList rowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c)).toString();
    return out;
}

using modeltexts::headers;

// Reads one column from row 0 up to rowCount(), so with a model that fetches lazily only the rows
// loaded so far are listed.
QStringList column(const QAbstractItemModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString();
    return out;
}

// Builds a filter from parameter ids and a period in epoch milliseconds; the tests leave start and
// end at 0 when they want no bound, and the ids are moved in, so the caller's list is left empty.
FiltersCfg filter(QList<int> ids, qint64 start = 0, qint64 end = 0)
{
    FiltersCfg f;
    f.selectedParamId = std::move(ids);
    f.startDateTime = start;
    f.endDateTime = end;
    return f;
}

// Epoch milliseconds of a wall time read as UTC, so the local zone never shifts it. For example,
// utcMs(2026, 3, 29, 2, 0, 0, 1) is one millisecond past 02:00 UTC on that day.
qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

// Column names as the MoxA reader makes them.
const QString kCol1 = QStringLiteral("block1_value1_Temp \"in\"_40001_t0");
// kCol1 holds double quotes and kCol2 an apostrophe, so tests over these names check that headers
// come back exactly as written, quotes and all.
const QString kCol2 = QStringLiteral("block1_value2_it's_40002_t0");

} // namespace

// Each test runs against its own fresh SQLite file. makeDb names a new connection, records the
// name and opens a file in m_dir, and cleanup removes every connection the test opened.
class TestMoxATableModels : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, and before each data row of data-driven tests.
    void init();
    // Runs after each test even when a check has failed, so connections do not pile up across
    // tests.
    void cleanup();

    void branchSelection_data();
    void branchSelection();
    void fileSessionReadsDataMoxA();
    void filteredFullNamesAndPeriod_data();
    void filteredFullNamesAndPeriod();
    void groupingReloadsOnModelThread();
    void csvListingBothOrders();
    void recordColumnHidden_data();
    void recordColumnHidden();
    void firstFetchAndLoadAll();
    void exportPagesFollowOrder();
    void clones();
    void builtOnWorkerReadOnGui();

private:
    QSqlDatabase makeDb(const QStringList &statements = {});
    // A wide table (id, date, time, the given columns) with rows of (date,
    // time, cells...), in a new file or in db.
    QSqlDatabase wideDb(const QString &table, const QStringList &columns, const QVector<QStringList> &rows,
                        QSqlDatabase db = QSqlDatabase());

    // Holds every database file for the life of the test object; the files are deleted with the
    // directory, not in cleanup.
    QTemporaryDir m_dir;
    // Never reset in init, so connection and file names stay unique across the whole run even
    // though m_names is cleared.
    int m_serial = 0;
    // Names of the connections opened by the current test only; cleanup walks this list.
    QStringList m_names;
};

void TestMoxATableModels::init()
{
    // Names left from an earlier test were already removed by its cleanup, so they are dropped
    // here.
    m_names.clear();
}

void TestMoxATableModels::cleanup()
{
    // Only the connections are removed; the files remain in m_dir.
    for (const QString &n : qAsConst(m_names))
        Connections::remove(n);
}

QSqlDatabase TestMoxATableModels::makeDb(const QStringList &statements)
{
    // Pre-increment, so the first connection is moxamodel_1 and its file is moxamodel_1.sqlite.
    const QString name = QStringLiteral("moxamodel_%1").arg(++m_serial);
    // The name is recorded before opening, so cleanup removes it even if the open or a statement
    // fails.
    m_names << name;
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    // A failing statement only warns; a test that depends on the statements catches the effect in
    // its later checks.
    const QStringList errors = testdb::exec(db, statements);
    if (!errors.isEmpty())
        qWarning() << errors;
    return db;
}

QSqlDatabase TestMoxATableModels::wideDb(const QString &table, const QStringList &columns,
                                         const QVector<QStringList> &rows, QSqlDatabase db)
{
    // A default-constructed QSqlDatabase is invalid, which means a new file; passing a valid db
    // adds the table beside the ones already there.
    if (!db.isValid())
        db = makeDb();
    rectable::writeTexts(db, table, columns, rows);
    return db;
}

void TestMoxATableModels::branchSelection_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<int>>("filterIds");
    QTest::addColumn<QList<int>>("paramIds");
    QTest::addColumn<QStringList>("paramNames");
    QTest::addColumn<QStringList>("flatNames");
    QTest::addColumn<int>("rows"); // rows the base itself fetched

    // Each table statement below is given a different value column (A, B, P1), so the expected
    // names show which table the model read.
    const QString moxa = QStringLiteral("CREATE TABLE DataMoxA (id INTEGER PRIMARY KEY, date TEXT, time TEXT, A TEXT)");
    const QString moxb = QStringLiteral("CREATE TABLE DataMoxB (id INTEGER PRIMARY KEY, date TEXT, time TEXT, B TEXT)");
    const QString alarm = QStringLiteral("CREATE TABLE AlarmLog (id INTEGER PRIMARY KEY, date TEXT, event TEXT)");
    const QString alarmRows = QStringLiteral("INSERT INTO AlarmLog (date, event) VALUES ('d', 'x'), ('d', 'y')");
    const QString data = QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY, date TEXT, time TEXT, P1 TEXT)");
    const QStringList wide{"id", "date", "time", "A"};

    // With DataMoxA alone, the four columns id, date, time and A get ids 1 to 4, and the base
    // fetches no rows of its own.
    QTest::newRow("DataMoxA") << QStringList{moxa} << QList<int>() << QList<int>{1, 2, 3, 4} << wide << wide << 0;
    // The MoxA family has no log archives: a log table is not its listing.
    QTest::newRow("log tables are not MoxA's")
        << QStringList{moxa, alarm, alarmRows} << QList<int>() << QList<int>{1, 2, 3, 4} << wide << wide << 0;
    // With DataMoxB created first, a filter on id 4 still reports DataMoxA's four columns.
    QTest::newRow("DataMoxB beside it") << QStringList{moxb, moxa} << QList<int>{4} << QList<int>{1, 2, 3, 4} << wide
                                        << wide << 0;
    // DataMoxB alone gives empty ids and names: the MoxB table is never picked.
    QTest::newRow("only DataMoxB: the Data branch finds nothing")
        << QStringList{moxb} << QList<int>() << QList<int>() << QStringList() << QStringList() << 0;
    // A plain Data table is listed the same way, with its own columns numbered 1 to 4.
    QTest::newRow("archive Data") << QStringList{data} << QList<int>() << QList<int>{1, 2, 3, 4}
                                  << QStringList{"id", "date", "time", "P1"} << QStringList{"id", "date", "time", "P1"}
                                  << 0;
    // A filter over a file without DataMoxA gives nothing, whatever the ids, including 7 and -1.
    QTest::newRow("filters without DataMoxA") << QStringList{data} << QList<int>{1, 7, -1} << QList<int>()
                                              << QStringList() << QStringList() << 0;
}

void TestMoxATableModels::branchSelection()
{
    QFETCH(QStringList, statements);
    QFETCH(QList<int>, filterIds);
    QFETCH(QList<int>, paramIds);
    QFETCH(QStringList, paramNames);
    QFETCH(QStringList, flatNames);
    QFETCH(int, rows);
    QSqlDatabase db = makeDb(statements);
    // An empty id list takes the unfiltered constructor; any other list goes through filter() with
    // no period.
    std::unique_ptr<MyAbstractSqlModelMoxA> m(filterIds.isEmpty() ? new MyAbstractSqlModelMoxA(db)
                                                                  : new MyAbstractSqlModelMoxA(db, filter(filterIds)));
    QCOMPARE(m->getParamIds(), paramIds);
    QCOMPARE(m->getParamNames(), paramNames);
    QCOMPARE(m->getColumnNames(), flatNames);
    QCOMPARE(m->rowCount(), rows);
    // The base's format has no milliseconds, unlike MoxAtable's format checked in
    // csvListingBothOrders.
    QCOMPARE(m->getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void TestMoxATableModels::fileSessionReadsDataMoxA()
{
    // A MoxB table in the same file must not leak into the MoxA listing.
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"B"}, {{"2026-01-14", "03:30:36", "b"}});
    // The second table goes into the same file as DataMoxB by passing db back in.
    wideDb(QStringLiteral("DataMoxA"), {kCol1, kCol2},
           {{"2026-03-29", "02:30:00", "21.5", " "}, {"2026-03-29", "02:31:00.250", " ", "7"}}, db);
    TempDatabaseTableModelMoxA m(db);
    QCOMPARE(headers(m), (QStringList{"id", "date", "time", kCol1, kCol2}));
    QCOMPARE(m.rowCount(), 2);
    // The time keeps its fractional milliseconds, and the blank cell stays a single space rather
    // than being trimmed.
    QCOMPARE(rowTexts(m, 1), (QStringList{"2", "2026-03-29", "02:31:00.250", " ", "7"}));
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, true, true, true, true}));

    // Only id, date and time: nothing to show.
    QSqlDatabase bare = wideDb(QStringLiteral("DataMoxA"), {}, {{"2026-01-14", "03:30:36"}});
    // With no value columns this model shows neither rows nor columns, not even id, date and time.
    TempDatabaseTableModelMoxA empty(bare);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 0);
    // MoxAtable over the same file still lists the three fixed columns and the one stored row.
    MoxAtable csv(bare);
    QCOMPARE(headers(csv), (QStringList{"id", "date", "time"}));
    QCOMPARE(csv.rowCount(), 1);
}

void TestMoxATableModels::filteredFullNamesAndPeriod_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QStringList>("columns"); // after id, date, time
    QTest::addColumn<QStringList>("idsShown");

    // The gap hour of the test zone: the period is read as UTC wall time.
    const qint64 from = utcMs(2026, 3, 29, 2, 0, 0, 1);
    const qint64 to = utcMs(2026, 3, 29, 2, 59, 59, 999);
    // A column name is the parameter name followed by its device name in parentheses: parameter 2,
    // Flow on device 1 (Rec "A"), gives Flow (Rec "A").
    QTest::newRow("every row") << QList<int>{2, 1} << qint64(0) << qint64(0)
                               << QStringList{"Flow (Rec \"A\")", "Temp (Rec \"A\")"}
                               << QStringList{"1", "2", "3", "4"};
    // With start left at 0, the end bound cuts nothing: row 4 at 03:00:00 is past to and is still
    // shown.
    QTest::newRow("end only") << QList<int>{1} << qint64(0) << to << QStringList{"Temp (Rec \"A\")"}
                              << QStringList{"1", "2", "3", "4"};
    // Bounds are compared to the millisecond and are inclusive. Row 2 equals from and row 3 equals
    // to, so both are kept, while row 1 (02:00:00, one ms early) and row 4 (03:00:00) are dropped.
    QTest::newRow("gap hour, bounds in ms") << QList<int>{3} << from << to << QStringList{"Temp (it's)"}
                                            << QStringList{"2", "3"};
    // Id 42 matches no parameter and is skipped; id 3 alone still selects Temp (it's).
    QTest::newRow("unknown id skipped") << QList<int>{42, 3} << qint64(0) << qint64(0)
                                        << QStringList{"Temp (it's)"} << QStringList{"1", "2", "3", "4"};
    // When no id matches, the model is left empty, as checked in the early return below.
    QTest::newRow("only unknown ids") << QList<int>{42} << qint64(0) << qint64(0) << QStringList() << QStringList();
}

void TestMoxATableModels::filteredFullNamesAndPeriod()
{
    QFETCH(QList<int>, ids);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, idsShown);

    // The table's column names are already in the name (device) form that the filter looks for.
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {"Temp (Rec \"A\")", "Flow (Rec \"A\")", "Temp (it's)"},
                             {{"2026-03-29", "02:00:00", "1", "2", "3"},
                              {"2026-03-29", "02:00:00.001", "4", "5", "6"},
                              {"2026-03-29", "02:59:59.999", "7", "8", "9"},
                              {"2026-03-29", "03:00:00", "10", "11", "12"}});
    // The Devices and Parameters tables give the filter its names. In 'it''s' the doubled quote is
    // SQL's escape for an apostrophe.
    QVERIFY(testdb::exec(db, {"CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)",
                              "CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, idDevices INTEGER)",
                              "INSERT INTO Devices VALUES (1, 'Rec \"A\"'), (2, 'it''s')",
                              "INSERT INTO Parameters VALUES (1, 'Temp', 'C', 1), (2, 'Flow', 'm3', 1), "
                              "(3, 'Temp', 'C', 2)"})
                .isEmpty());
    TempDatabaseTableModelMoxA m(db, filter(ids, start, end));
    // An empty expected list stands for a model with no rows and no columns at all.
    if (columns.isEmpty()) {
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
        return;
    }
    QCOMPARE(headers(m), (QStringList{"id", "date", "time"} + columns));
    // Column 0 holds the ids of the rows the period kept.
    QCOMPARE(column(m, 0), idsShown);
}

void TestMoxATableModels::groupingReloadsOnModelThread()
{
    // Rows 1 and 3 share the same date and time, which tests how ties are ordered.
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {kCol1, "f"},
                             {{"2026-01-14", "03:30:36.500", "10", "2"},
                              {"2026-01-15", "00:00:00.000", "20", "1"},
                              {"2026-01-14", "03:30:36.500", "30", "2"},
                              {"2026-01-14", "23:59:59.999", "40", "0"}});
    TempDatabaseTableModelMoxA m(db);
    QCOMPARE(m.rowCount(), 4);
    QList<QThread *> resetThreads;
    // DirectConnection runs the lambda in the thread that emits modelReset, so the list records
    // where each reset came from.
    connect(&m, &QAbstractItemModel::modelReset, this,
            [&resetThreads]() { resetThreads << QThread::currentThread(); }, Qt::DirectConnection);
    m.setGroupByDate(true);
    // A direct change reloads at once, in one reset.
    QCOMPARE(resetThreads.size(), 1);
    // Newest first; the two records of one time each on a row, in import
    // order.
    QStringList order;
    // Each row is turned into "date time value" text to check the whole order in one comparison.
    for (int r = 0; r < m.rowCount(); ++r)
        order << m.data(m.index(r, 1)).toString() + QLatin1Char(' ') + m.data(m.index(r, 2)).toString()
                     + QLatin1Char(' ') + m.data(m.index(r, 3)).toString();
    // The order is by date, then time, newest first. The tied rows keep import order: value 10 (id
    // 1) comes before 30 (id 3).
    QCOMPARE(order, (QStringList{"2026-01-15 00:00:00.000 20", "2026-01-14 23:59:59.999 40",
                                 "2026-01-14 03:30:36.500 10", "2026-01-14 03:30:36.500 30"}));
    QVERIFY(!resetThreads.isEmpty());
    for (QThread *t : qAsConst(resetThreads))
        QCOMPARE(t, m.thread());
    // MoxA has no flag columns: grouped, a value next to one reading 2 or 1
    // shows as stored.
    QCOMPARE(m.data(m.index(0, 3)).toString(), QStringLiteral("20"));
    QCOMPARE(m.data(m.index(1, 3)).toString(), QStringLiteral("40"));
    for (int r = 0; r < m.rowCount(); ++r)
        QVERIFY(!m.data(m.index(r, 3), Qt::ForegroundRole).isValid());
    // Unlike the base model in branchSelection, this model reports no column names.
    QVERIFY(m.getColumnNames().isEmpty());
}

void TestMoxATableModels::csvListingBothOrders()
{
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {kCol1},
                             {{"2026-01-14", "03:30:36", "1"}, {"2026-01-14", "03:30:37", "2"},
                              {"2026-01-14", "03:30:38", "3"}});
    MoxAtable m(db);
    // The total is the table's full count, apart from how many rows are loaded.
    QCOMPARE(m.getTotalRowCount(), 3);
    QCOMPARE(column(m, 3), (QStringList{"1", "2", "3"}));
    // Every toggle flips, whatever its argument; two bring the order back.
    m.setGroupByDate(true);
    QCOMPARE(column(m, 3), (QStringList{"3", "2", "1"}));
    QVERIFY(m.isDescending());
    m.setGroupByDate(true);
    QCOMPARE(column(m, 3), (QStringList{"1", "2", "3"}));
    m.setGroupByDate(false);
    QCOMPARE(column(m, 3), (QStringList{"3", "2", "1"}));
    // MoxAtable's format carries milliseconds, unlike the base's.
    QCOMPARE(m.getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Only the text, no other role.
    QCOMPARE(m.data(m.index(0, 3)).toString(), QStringLiteral("3"));
    for (int role : {int(Qt::TextAlignmentRole), int(Qt::ForegroundRole), int(Qt::FontRole)})
        QVERIFY(!m.data(m.index(0, 3), role).isValid());
    // An invalid index yields an invalid QVariant rather than text.
    QVERIFY(!m.data(QModelIndex()).isValid());
}

void TestMoxATableModels::recordColumnHidden_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("shown");
    // The match ignores case and, as the next row shows, blanks around the title.
    QTest::newRow("Record") << "Record" << false;
    QTest::newRow("blanks around") << " record " << false;
    // record_t0 is not an exact match after trimming, so its column stays visible.
    QTest::newRow("record_t0") << "record_t0" << true;
}

void TestMoxATableModels::recordColumnHidden()
{
    QFETCH(QString, title);
    QFETCH(bool, shown);
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {title, kCol1}, {{"2026-01-14", "03:30:36", "1", "2"}});
    MoxAtable m(db);
    // Index 3 is the title column; id, date, time and kCol1 stay visible.
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, true, true, shown, true}));
    // Hiding a column does not change its header text; the blanks around it are kept.
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), title);
}

void TestMoxATableModels::firstFetchAndLoadAll()
{
    QVector<QStringList> rows;
    // The rows are one second apart from 00:00:00, and their value is the row number 0 to 2499.
    for (int i = 0; i < 2500; ++i)
        rows.append({"2026-01-14", QTime(0, 0).addSecs(i).toString("HH:mm:ss"), QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {kCol1}, rows);

    MoxAtable m(db);
    // The first load brings in at least 1000 rows but not the whole table.
    QVERIFY(m.rowCount() >= 1000);
    QVERIFY(m.rowCount() < 2500);
    const int initial = m.rowCount();
    // The spy is made after the first load, so it sees only what fetchMore inserts.
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    while (m.canFetchMore(QModelIndex())) {
        const int before = m.rowCount();
        m.fetchMore(QModelIndex());
        // Each fetchMore must add rows; a fetch that added none would fail here instead of looping
        // forever.
        QVERIFY(m.rowCount() > before);
    }
    QCOMPARE(m.rowCount(), 2500);
    QVERIFY(inserted.count() >= 1);
    // In rowsInserted, argument 1 is the first new row, so the first fetched row comes right after
    // the initial ones.
    QCOMPARE(inserted.first().at(1).toInt(), initial);
    // The known count stops the fetching at the end of the table.
    QVERIFY(!m.canFetchMore(QModelIndex()));

    MoxAtable all(db);
    // Loading all brings in every row at once, leaving nothing to fetch.
    all.setLoadAllData(true);
    QCOMPARE(all.rowCount(), 2500);
    QVERIFY(!all.canFetchMore(QModelIndex()));
    // A fetch after everything is loaded adds no rows.
    all.fetchMore(QModelIndex());
    QCOMPARE(all.rowCount(), 2500);
    QCOMPARE(all.data(all.index(2499, 3)).toString(), QStringLiteral("2499"));
}

void TestMoxATableModels::exportPagesFollowOrder()
{
    QVector<QStringList> rows;
    for (int i = 1; i <= 20; ++i)
        rows.append({"2026-01-14", "03:30:36", QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {kCol1}, rows);
    MoxAtable m(db);
    MyAbstractSqlModelMoxA::ParamInfo rec;
    // Before any export query, there is no record to read.
    QVERIFY(!m.getNextExportRecord(rec));
    QCOMPARE(m.getDataExportRowCnt(), 20);

    // Newest first: the 11th to 15th highest ids.
    m.setGroupByDate(true);
    // This skips 10 rows in the current order and takes 5. In descending order, ids 20 to 11 are
    // skipped and 10 to 6 are read.
    QVERIFY(m.execDataExportQuery(10, 5));
    QStringList got;
    while (m.getNextExportRecord(rec)) {
        QCOMPARE(rec.columnNames, (QStringList{"id", "date", "time", kCol1}));
        QCOMPARE(rec.rows.size(), 1);
        // Each record holds one row, whose first cell is the id.
        got << rec.rows.first().first();
    }
    QCOMPARE(got, (QStringList{"10", "9", "8", "7", "6"}));

    QSqlDatabase empty = wideDb(QStringLiteral("DataMoxA"), {kCol1}, {});
    MoxAtable none(empty);
    QCOMPARE(none.getDataExportRowCnt(), 0);
    // On an empty table the query still succeeds but yields no record.
    QVERIFY(none.execDataExportQuery(0, 10));
    QVERIFY(!none.getNextExportRecord(rec));
    // A failed read leaves rec as the last successful read filled it.
    QCOMPARE(rec.rows.first().first(), QStringLiteral("6")); // untouched
}

void TestMoxATableModels::clones()
{
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxA"), {kCol1, kCol2},
                             {{"d", "t1", "1", "2"}, {"d", "t2", "3", "4"}});
    MoxAtable csv(db);
    csv.setGroupByDate(true); // newest first
    csv.setLoadAllData(true);
    // clone() returns a new model that the caller owns, here held by the unique_ptr.
    std::unique_ptr<MyAbstractTableModel> copy(csv.clone());
    // The CSV export's copy is the plain MoxA model: every column, by id.
    QVERIFY(qobject_cast<TempDatabaseTableModelMoxA *>(copy.get()));
    QVERIFY(!qobject_cast<MoxAtable *>(copy.get()));
    auto *wide = static_cast<TempDatabaseTableModelMoxA *>(copy.get());
    // The copy does not take over the source's grouping or load-all settings.
    QVERIFY(!wide->isGroupedByDate());
    QVERIFY(!wide->isLoadingAllData());
    QCOMPARE(headers(*copy), (QStringList{"id", "date", "time", kCol1, kCol2}));
    // Ids come out ascending in the copy, though the source was set to newest first.
    QCOMPARE(column(*copy, 0), (QStringList{"1", "2"}));

    // A filtered model's copy keeps the filter.
    QVERIFY(testdb::exec(db, {"CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)",
                              "CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, idDevices INTEGER)",
                              "INSERT INTO Devices VALUES (1, 'block1')",
                              "INSERT INTO Parameters VALUES (5, 'value1_Temp \"in\"_40001_t0', '', 1)"})
                .isEmpty());
    // The column is added under that filtered name so the filter finds it. quoteIdentifier escapes
    // the embedded double quotes.
    QVERIFY(testdb::exec(db, {QStringLiteral("ALTER TABLE DataMoxA ADD COLUMN %1 TEXT")
                                  .arg(sql::quoteIdentifier("value1_Temp \"in\"_40001_t0 (block1)"))})
                .isEmpty());
    // The period from 1970 to 2100 covers every row, so only the id filter matters.
    TempDatabaseTableModelMoxA filtered(db, filter({5}, utcMs(1970, 1, 1, 0, 0, 0), utcMs(2100, 1, 1, 0, 0, 0)));
    std::unique_ptr<MyAbstractTableModel> filteredCopy(filtered.clone());
    QCOMPARE(headers(*filteredCopy), headers(filtered));
    // There are four columns: id, date, time and the single filtered one.
    QCOMPARE(filteredCopy->columnCount(), 4);
}

void TestMoxATableModels::builtOnWorkerReadOnGui()
{
    // As a session gets it: built on a pool thread over that thread's own
    // connection, then moved to the GUI thread, where the view reads it.
    QVector<QStringList> rows;
    for (int i = 1; i <= 1500; ++i)
        rows.append({"2026-01-14", "03:30:36", QString::number(i)});
    // wideDb opens a new connection here, so its name is the last one recorded.
    wideDb(QStringLiteral("DataMoxA"), {kCol1}, rows);
    const QString name = m_names.last();
    QThread *gui = QThread::currentThread();
    // result() blocks until the pool thread has built the model and handed it to this thread. The
    // move is made from the thread that created the object.
    MoxAtable *model = QtConcurrent::run([name, gui]() {
                           auto *m = new MoxAtable(Connections::database(name), nullptr);
                           m->moveToThread(gui);
                           return m;
                       }).result();
    // The model has no parent, so the unique_ptr deletes it when the test ends.
    std::unique_ptr<MoxAtable> owner(model);
    // QTRY_VERIFY keeps processing events until the check holds or times out, so the first load
    // need not be finished when result() returns.
    QTRY_VERIFY(model->rowCount() >= 1000);
    QCOMPARE(model->data(model->index(0, 3)).toString(), QStringLiteral("1"));
    // Loading all on the GUI thread brings in the remaining 500 rows at once.
    model->setLoadAllData(true);
    QCOMPARE(model->rowCount(), 1500);
    QCOMPARE(model->data(model->index(1499, 3)).toString(), QStringLiteral("1500"));
}

QUORLOG_TEST_MAIN(TestMoxATableModels)
#include "tst_moxatablemodels.moc"
