/*
 * Tests the MoxB table models over scratch SQLite files: the base model that chooses a source
 * table and lists parameter ids, the wide file-session model, the CSV model, and the archive model
 * over Data. Databases come from makeDb, which registers each connection name for cleanup, or from
 * wideDb, which writes a table of id, date, time and the given text columns. Checks cover the SQL
 * timestamp expression, filtering by parameter ids and a period, grouping by date with its flag
 * rule, first fetches and load-all, export paging, cloning, and building a model on a worker
 * thread for reading on the GUI thread.
 */
#include "tables/MoxBTableModel.h"
#include "tables/MyAbstractSqlModelMoxB.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/moxbcsvtable.h"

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

// SQL expression from the base model that turns a row's date and time text into epoch milliseconds
// read as UTC; it is fetched once at static initialisation and timeExpression checks it.
const QString kTimeExpr = MyAbstractSqlModelMoxB::timeExpression();

QStringList rowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c)).toString();
    return out;
}

using modeltexts::headers;

// Builds a filter config from parameter ids and a period; the tests pass 0 for a bound they leave
// unset.
FiltersCfg filter(QList<int> ids, qint64 start = 0, qint64 end = 0)
{
    FiltersCfg f;
    f.selectedParamId = std::move(ids);
    f.startDateTime = start;
    f.endDateTime = end;
    return f;
}

// Epoch milliseconds of a wall-clock time read as UTC, so expected values do not depend on the
// machine's time zone.
qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

// Qt Test suite; init and cleanup bracket every test function, and each _data slot feeds rows to
// the slot of the same name.
class TestMoxBTableModels : public QObject
{
    Q_OBJECT

private slots:
    // Starts each test function with an empty connection list; cleanup removes the connections
    // afterwards and does not clear the list itself.
    void init();
    void cleanup();

    void branchSelection_data();
    void branchSelection();
    void timeExpression_data();
    void timeExpression();
    void fileSessionListsEveryColumn();
    void fullNamesAndPeriod_data();
    void fullNamesAndPeriod();
    void groupingNewestFirst();
    void groupedFlagRule();
    void firstFetchAndLoadAll();
    void recordColumnHidden_data();
    void recordColumnHidden();
    void orderFlips();
    void csvExportPages();
    void archiveModel();
    void archiveExportPages();
    void clones();
    void builtOnWorkerReadOnGui();

private:
    QSqlDatabase makeDb(const QStringList &statements);
    // DataMoxB with the columns id, date, time and the given ones, rows of
    // (date, time, cells...).
    QSqlDatabase wideDb(const QString &table, const QStringList &columns, const QVector<QStringList> &rows);

    QTemporaryDir m_dir;
    // Never reset, so every connection name and file name in the run is unique.
    int m_serial = 0;
    QStringList m_names;
};

void TestMoxBTableModels::init()
{
    m_names.clear();
}

void TestMoxBTableModels::cleanup()
{
    for (const QString &n : qAsConst(m_names))
        Connections::remove(n);
}

QSqlDatabase TestMoxBTableModels::makeDb(const QStringList &statements)
{
    // Pre-increment makes the first name moxbmodel_1, backed by moxbmodel_1.sqlite in the
    // temporary directory.
    const QString name = QStringLiteral("moxbmodel_%1").arg(++m_serial);
    m_names << name;
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    const QStringList errors = testdb::exec(db, statements);
    if (!errors.isEmpty())
        qWarning() << errors;
    return db;
}

QSqlDatabase TestMoxBTableModels::wideDb(const QString &table, const QStringList &columns,
                                         const QVector<QStringList> &rows)
{
    QSqlDatabase db = makeDb({});
    // makeDb runs no statements here and only registers and opens the connection;
    // rectable::writeTexts creates and fills the wide table.
    rectable::writeTexts(db, table, columns, rows);
    return db;
}

void TestMoxBTableModels::branchSelection_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<int>>("filterIds");
    QTest::addColumn<QList<int>>("paramIds");
    QTest::addColumn<QStringList>("paramNames");
    QTest::addColumn<QStringList>("flatNames");
    QTest::addColumn<int>("rows"); // rows the base itself fetched

    const QString moxb = QStringLiteral("CREATE TABLE DataMoxB (id INTEGER PRIMARY KEY, date TEXT, time TEXT, A TEXT)");
    const QString alarm = QStringLiteral("CREATE TABLE AlarmLog (id INTEGER PRIMARY KEY, date TEXT, event TEXT)");
    const QString alarmRows = QStringLiteral("INSERT INTO AlarmLog (date, event) VALUES ('d', 'x'), ('d', 'y')");
    const QString data = QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY, date TEXT, time TEXT, P1 TEXT)");
    const QStringList wide{"id", "date", "time", "A"};

    // DataMoxB alone: param ids 1 to 4 index its four columns, the names are the column names, and
    // the base fetches no rows itself.
    QTest::newRow("DataMoxB") << QStringList{moxb} << QList<int>() << QList<int>{1, 2, 3, 4} << wide << wide << 0;
    // A filter on id 4 changes neither the ids nor the names the base reports.
    QTest::newRow("DataMoxB with filters") << QStringList{moxb} << QList<int>{4} << QList<int>{1, 2, 3, 4} << wide
                                           << wide << 0;
    // With an AlarmLog beside DataMoxB, the base reads the two alarm rows itself and lists no
    // parameters, while the flat names still come from DataMoxB.
    QTest::newRow("alarm archive before DataMoxB")
        << QStringList{moxb, alarm, alarmRows} << QList<int>() << QList<int>() << QStringList() << wide << 2;
    // A Data table yields ids and names the same way DataMoxB does.
    QTest::newRow("archive Data") << QStringList{data} << QList<int>() << QList<int>{1, 2, 3, 4}
                                  << QStringList{"id", "date", "time", "P1"} << QStringList{"id", "date", "time", "P1"}
                                  << 0;
    // Without DataMoxB every id lies outside the (empty) column list.
    QTest::newRow("filters without DataMoxB") << QStringList{data} << QList<int>{1, 7, -1} << QList<int>()
                                              << QStringList() << QStringList() << 0;
}

void TestMoxBTableModels::branchSelection()
{
    QFETCH(QStringList, statements);
    QFETCH(QList<int>, filterIds);
    QFETCH(QList<int>, paramIds);
    QFETCH(QStringList, paramNames);
    QFETCH(QStringList, flatNames);
    QFETCH(int, rows);
    QSqlDatabase db = makeDb(statements);
    // Uses the filtering constructor only when the row supplies ids.
    std::unique_ptr<MyAbstractSqlModelMoxB> m(filterIds.isEmpty() ? new MyAbstractSqlModelMoxB(db)
                                                                  : new MyAbstractSqlModelMoxB(db, filter(filterIds)));
    QCOMPARE(m->getParamIds(), paramIds);
    QCOMPARE(m->getParamNames(), paramNames);
    QCOMPARE(m->getColumnNames(), flatNames);
    QCOMPARE(m->rowCount(), rows);
}

void TestMoxBTableModels::timeExpression_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<qint64>("ms");
    // 12:00:00.250 on the epoch day is 12 × 3600 × 1000 + 250 = 43200250 ms.
    QTest::newRow("milliseconds") << "1970-01-01" << "12:00:00.250" << qint64(43200250);
    // Without a fraction the milliseconds are zero, giving 43200000.
    QTest::newRow("no milliseconds") << "1970-01-01" << "12:00:00" << qint64(43200000);
    // Warsaw skips this hour; the archive's UTC wall clock does not.
    QTest::newRow("local gap hour") << "2026-03-29" << "02:30:00.005" << utcMs(2026, 3, 29, 2, 30, 0, 5);
}

void TestMoxBTableModels::timeExpression()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(qint64, ms);
    QSqlDatabase db = makeDb({});
    QSqlQuery q(db);
    // Binds date and time through a subquery whose columns carry those names, the names the
    // expression refers to.
    QVERIFY(q.prepare(QStringLiteral("SELECT %1 FROM (SELECT ? AS date, ? AS time)").arg(kTimeExpr)));
    q.addBindValue(date);
    q.addBindValue(time);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toLongLong(), ms);
}

void TestMoxBTableModels::fileSessionListsEveryColumn()
{
    // Column names with quotes, a colon and an apostrophe must come through as headers unchanged.
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"AI1: \"Flow\" - value", "it's"},
                             {{"2026-01-14", "03:30:36.500", "1.5", "x"}, {"2026-01-14", "03:30:37.000", " ", "y"}});
    TempDatabaseTableModelMoxB m(db);
    QCOMPARE(headers(m), (QStringList{"id", "date", "time", "AI1: \"Flow\" - value", "it's"}));
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(rowTexts(m, 0), (QStringList{"1", "2026-01-14", "03:30:36.500", "1.5", "x"}));
    // Every column is visible, id, date and time included.
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, true, true, true, true}));

    // Only id, date and time: nothing to show.
    QSqlDatabase bare = wideDb(QStringLiteral("DataMoxB"), {}, {{"2026-01-14", "03:30:36.500"}});
    TempDatabaseTableModelMoxB empty(bare);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 0);
}

void TestMoxBTableModels::fullNamesAndPeriod_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QStringList>("columns"); // after id, date, time
    QTest::addColumn<QStringList>("ids_shown");

    // The lower bound equals the second row's time and the upper bound the third row's, so
    // inclusive bounds keep exactly rows 2 and 3.
    const qint64 from = utcMs(2026, 1, 14, 3, 30, 36, 600);
    const qint64 to = utcMs(2026, 1, 14, 3, 30, 37, 0);
    // Columns follow the order of the ids (2, then 1), and each header is the parameter name with
    // its device name in brackets.
    QTest::newRow("all rows") << QList<int>{2, 1} << qint64(0) << qint64(0)
                              << QStringList{"I (Rec \"1\")", "U (Rec \"1\")"} << QStringList{"1", "2", "3", "4"};
    // A start without an end does not limit the rows: all four are shown.
    QTest::newRow("start only") << QList<int>{1} << from << qint64(0) << QStringList{"U (Rec \"1\")"}
                                << QStringList{"1", "2", "3", "4"};
    QTest::newRow("period, ms bounds inclusive") << QList<int>{3} << from << to << QStringList{"U (it's)"}
                                                 << QStringList{"2", "3"};
    // The unknown id 99 is dropped, leaving only the column for id 3.
    QTest::newRow("unknown id skipped") << QList<int>{99, 3} << qint64(0) << qint64(0) << QStringList{"U (it's)"}
                                        << QStringList{"1", "2", "3", "4"};
    // When no given id is known, the model ends up with no columns and no rows.
    QTest::newRow("only unknown ids") << QList<int>{99} << qint64(0) << qint64(0) << QStringList()
                                      << QStringList();
    QTest::newRow("no ids") << QList<int>() << qint64(0) << qint64(0) << QStringList() << QStringList();
}

void TestMoxBTableModels::fullNamesAndPeriod()
{
    QFETCH(QList<int>, ids);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, ids_shown);

    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"U (Rec \"1\")", "I (Rec \"1\")", "U (it's)"},
                             {{"2026-01-14", "03:30:36.500", "1", "2", "3"},
                              {"2026-01-14", "03:30:36.600", "4", "5", "6"},
                              {"2026-01-14", "03:30:37", "7", "8", "9"},
                              {"2026-01-14", "03:30:37.001", "10", "11", "12"}});
    // Two parameters named U sit on different devices; the device name in brackets is what tells
    // their columns apart.
    QVERIFY(testdb::exec(db, {"CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)",
                              "CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, idDevices INTEGER)",
                              "INSERT INTO Devices VALUES (1, 'Rec \"1\"'), (2, 'it''s')",
                              "INSERT INTO Parameters VALUES (1, 'U', 'None', 1), (2, 'I', 'None', 1), "
                              "(3, 'U', 'None', 2)"})
                .isEmpty());
    TempDatabaseTableModelMoxB m(db, filter(ids, start, end));
    // An empty expected column list means the model must show nothing at all.
    if (columns.isEmpty()) {
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
        return;
    }
    QCOMPARE(headers(m), (QStringList{"id", "date", "time"} + columns));
    QStringList shown;
    // Collects the id column of each shown row to check which rows the period kept.
    for (int r = 0; r < m.rowCount(); ++r)
        shown << m.data(m.index(r, 0)).toString();
    QCOMPARE(shown, ids_shown);
}

void TestMoxBTableModels::groupingNewestFirst()
{
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A"},
                             {{"2026-01-14", "03:30:36.500", "10"},
                              {"2026-01-15", "00:00:00.000", "20"},
                              {"2026-01-14", "03:30:36.500", "30"},
                              {"2026-01-14", "23:59:59.999", "40"}});
    TempDatabaseTableModelMoxB m(db);
    QCOMPARE(m.rowCount(), 4);
    // The view reads the model on its own thread: the reload runs there too.
    QList<QThread *> resetThreads;
    // DirectConnection runs the lambda in the emitting thread, so it records which thread
    // performed each reset.
    connect(&m, &QAbstractItemModel::modelReset, this,
            [&resetThreads]() { resetThreads << QThread::currentThread(); }, Qt::DirectConnection);
    m.setGroupByDate(true);
    // A direct change reloads at once, in one reset.
    QCOMPARE(resetThreads.size(), 1);
    // Newest first; the two records of one time each on a row, in import
    // order.
    QStringList order;
    for (int r = 0; r < m.rowCount(); ++r)
        order << m.data(m.index(r, 1)).toString() + QLatin1Char(' ') + m.data(m.index(r, 2)).toString()
                     + QLatin1Char(' ') + m.data(m.index(r, 3)).toString();
    QCOMPARE(order, (QStringList{"2026-01-15 00:00:00.000 20", "2026-01-14 23:59:59.999 40",
                                 "2026-01-14 03:30:36.500 10", "2026-01-14 03:30:36.500 30"}));
    // Every reset ran on the thread the model lives on.
    for (QThread *t : qAsConst(resetThreads))
        QCOMPARE(t, m.thread());
    // After grouping, this model reports no export column names.
    QVERIFY(m.getColumnNames().isEmpty());
}

void TestMoxBTableModels::groupedFlagRule()
{
    // Each channel's cells follow the channel's own flag column, not the
    // column to their right.
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A - value", "A - max", "A - flag", "B - value", "B - flag"},
                             {{"2026-01-14", "03:30:36", "10", "2", "2", "20", "1"}});
    MyAbstractSqlModelMoxB base(db);
    TempDatabaseTableModelMoxB m(db);
    m.setGroupByDate(true);
    // Waits until grouping is done and A's value cell reads ---, since the reload may land after
    // setGroupByDate returns.
    QTRY_VERIFY_WITH_TIMEOUT(m.isGroupedByDate() && m.rowCount() == 1 && m.data(m.index(0, 3)).toString() == "---",
                             10000);
    // id date time A-value A-max A-flag B-value B-flag
    QCOMPARE(rowTexts(m, 0), (QStringList{"1", "2026-01-14", "03:30:36", "---", "---", "2", "20", "1"}));
    // B's flag 1 leaves B's value readable but greys it, while A's flag 2 replaced both A's value
    // and A's max with ---.
    QCOMPARE(m.data(m.index(0, 6), Qt::ForegroundRole).value<QColor>(), QColor(160, 160, 160));
    // Cells replaced by --- and flag cells carry no foreground colour.
    QVERIFY(!m.data(m.index(0, 3), Qt::ForegroundRole).isValid());
    QVERIFY(!m.data(m.index(0, 7), Qt::ForegroundRole).isValid());
}

void TestMoxBTableModels::firstFetchAndLoadAll()
{
    QVector<QStringList> rows;
    // 2500 rows, with seconds counting up from midnight; 2500 seconds stays within one day.
    for (int i = 0; i < 2500; ++i)
        rows.append({"2026-01-14", QTime(0, 0).addSecs(i).toString("HH:mm:ss"), QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A"}, rows);

    TempDatabaseTableModelMoxB temp(db);
    moxbcsvtable csv(db);
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&temp), static_cast<QAbstractItemModel *>(&csv)}) {
        // The first fetch reads at least 1000 rows but not all 2500, so there is more to fetch.
        QVERIFY(m->rowCount() >= 1000);
        QVERIFY(m->rowCount() < 2500);
        QVERIFY(m->canFetchMore(QModelIndex()));
        const int before = m->rowCount();
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        m->fetchMore(QModelIndex());
        QVERIFY(m->rowCount() > before);
        // One fetchMore inserts a single block whose first row (argument 1 of rowsInserted) is the
        // old row count.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), before);
    }
    // Load-all reads the rest at once; a later fetchMore then has nothing to add.
    temp.setLoadAllData(true);
    csv.setLoadAllData(true);
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&temp), static_cast<QAbstractItemModel *>(&csv)}) {
        QCOMPARE(m->rowCount(), 2500);
        QVERIFY(!m->canFetchMore(QModelIndex()));
        m->fetchMore(QModelIndex());
        QCOMPARE(m->rowCount(), 2500);
    }
    // Column 3 of the CSV model is A, so the last row, i = 2499, shows 2499.
    QCOMPARE(csv.data(csv.index(2499, 3)).toString(), QStringLiteral("2499"));
}

void TestMoxBTableModels::recordColumnHidden_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("shown");
    // A column titled record, matched case-insensitively after trimming blanks, is hidden; longer
    // titles stay shown.
    QTest::newRow("record") << "record" << false;
    QTest::newRow("Record") << "Record" << false;
    QTest::newRow("blanks around") << "  RECORD " << false;
    QTest::newRow("records") << "records" << true;
    QTest::newRow("record no") << "record no" << true;
}

void TestMoxBTableModels::recordColumnHidden()
{
    QFETCH(QString, title);
    QFETCH(bool, shown);
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {title, "A"}, {{"2026-01-14", "03:30:36", "1", "2"}});
    moxbcsvtable m(db);
    // Only column 3, the titled one, varies; its header keeps the title exactly as written, blanks
    // included.
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, true, true, shown, true}));
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), title);
}

void TestMoxBTableModels::orderFlips()
{
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A"},
                             {{"d", "t", "1"}, {"d", "t", "2"}, {"d", "t", "3"}});
    QSqlDatabase archive = wideDb(QStringLiteral("Data"), {"A"}, {{"d", "t", "1"}, {"d", "t", "2"}, {"d", "t", "3"}});
    moxbcsvtable csv(db);
    MoxBTableModel arch(archive);
    for (MyAbstractTableModel *m : {static_cast<MyAbstractTableModel *>(&csv), static_cast<MyAbstractTableModel *>(&arch)}) {
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("1"));
        // The argument does not matter: every toggle flips.
        m->setGroupByDate(true);
        // The three rows reverse, so the first shown row becomes id 3.
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("3"));
        m->setGroupByDate(true);
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("1"));
        m->setGroupByDate(false);
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("3"));
        QCOMPARE(m->getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    // No roles but the text.
    QVERIFY(!csv.data(csv.index(0, 3), Qt::ForegroundRole).isValid());
    // An invalid index yields no data.
    QVERIFY(!csv.data(QModelIndex()).isValid());
}

void TestMoxBTableModels::csvExportPages()
{
    QVector<QStringList> rows;
    for (int i = 1; i <= 7; ++i)
        rows.append({"2026-01-14", "03:30:36", QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"AI1: \"Flow\""}, rows);
    moxbcsvtable m(db);
    MyAbstractSqlModelMoxB::ParamInfo rec;
    // Before any page query there is no record to read.
    QVERIFY(!m.getNextExportRecord(rec));
    QCOMPARE(m.getDataExportRowCnt(), 7);

    // Offset 2 with count 3 gives the rows with A = 3, 4 and 5; each record carries one row with
    // all four column names.
    QVERIFY(m.execDataExportQuery(2, 3));
    QStringList got;
    while (m.getNextExportRecord(rec)) {
        QCOMPARE(rec.columnNames, (QStringList{"id", "date", "time", "AI1: \"Flow\""}));
        QCOMPARE(rec.rows.size(), 1);
        got << rec.rows.first().last();
    }
    QCOMPARE(got, (QStringList{"3", "4", "5"}));

    // The page follows the shown order.
    m.setGroupByDate(true);
    // After the flip to descending order, the first page starts with the last row, A = 7.
    QVERIFY(m.execDataExportQuery(0, 2));
    QVERIFY(m.getNextExportRecord(rec));
    QCOMPARE(rec.rows.first().last(), QStringLiteral("7"));

    // Past the end: the page runs and holds nothing; the record stays.
    QVERIFY(m.execDataExportQuery(50, 10));
    QVERIFY(!m.getNextExportRecord(rec));
    // The failed read leaves rec as it was.
    QCOMPARE(rec.rows.first().last(), QStringLiteral("7"));
}

void TestMoxBTableModels::archiveModel()
{
    // An empty Data table still yields headers and export names from the schema, with a total row
    // count of 0.
    QSqlDatabase db = wideDb(QStringLiteral("Data"), {"P1", "P2"}, {});
    MoxBTableModel empty(db);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(headers(empty), (QStringList{"id", "date", "time", "P1", "P2"}));
    QCOMPARE(empty.getTotalRowCount(), 0);
    QCOMPARE(empty.getColumnNames(), (QStringList{"id", "date", "time", "P1", "P2"}));

    QSqlDatabase full = wideDb(QStringLiteral("Data"), {"P1"}, {{"2026-01-14", "03:30:36.500", "2"}});
    MoxBTableModel m(full);
    QCOMPARE(m.getTotalRowCount(), 1);
    // Never grouped: the stored text, the flag rule never applies.
    QCOMPARE(rowTexts(m, 0), (QStringList{"1", "2026-01-14", "03:30:36.500", "2"}));
}

void TestMoxBTableModels::archiveExportPages()
{
    QVector<QStringList> rows;
    for (int i = 1; i <= 120; ++i)
        rows.append({"d", "t", QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("Data"), {"P1"}, rows);
    MoxBTableModel m(db);
    MyAbstractSqlModelMoxB::ParamInfo rec;
    QVERIFY(!m.getNextExportRecord(rec));
    QCOMPARE(m.getDataExportRowCnt(), 120);
    // Offset 50 with count 50 over 120 rows returns records 51 to 100, one row per record.
    QVERIFY(m.execDataExportQuery(50, 50));
    int n = 0;
    QString first, last;
    while (m.getNextExportRecord(rec)) {
        if (n++ == 0)
            first = rec.rows.first().last();
        last = rec.rows.first().last();
    }
    QCOMPARE(n, 50);
    QCOMPARE(first, QStringLiteral("51"));
    QCOMPARE(last, QStringLiteral("100"));
}

void TestMoxBTableModels::clones()
{
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A", "B"}, {{"d", "t", "1", "2"}, {"d", "t", "3", "4"}});
    moxbcsvtable csv(db);
    csv.setGroupByDate(true); // descending
    std::unique_ptr<MyAbstractTableModel> copy(csv.clone());
    QVERIFY(copy);
    // The copy of the CSV model is the plain wide model: every column, by id.
    QVERIFY(qobject_cast<TempDatabaseTableModelMoxB *>(copy.get()));
    QVERIFY(!qobject_cast<moxbcsvtable *>(copy.get()));
    // Five columns (id, date, time, A, B), and row 0 holds A = 1 even though the CSV model was
    // showing its rows in descending order.
    QCOMPARE(copy->columnCount(), 5);
    QCOMPARE(copy->data(copy->index(0, 3)).toString(), QStringLiteral("1"));

    QSqlDatabase archive = wideDb(QStringLiteral("Data"), {"P"}, {{"d", "t", "9"}});
    MoxBTableModel arch(archive);
    // The archive model clones to its own class, with the same row.
    std::unique_ptr<MyAbstractTableModel> archCopy(arch.clone());
    QVERIFY(qobject_cast<MoxBTableModel *>(archCopy.get()));
    QCOMPARE(archCopy->rowCount(), 1);
}

void TestMoxBTableModels::builtOnWorkerReadOnGui()
{
    // As a session gets it: built on a pool thread over that thread's own
    // connection, then moved to the GUI thread, where the view reads it.
    QVector<QStringList> rows;
    for (int i = 1; i <= 1500; ++i)
        rows.append({"2026-01-14", "03:30:36", QString::number(i)});
    QSqlDatabase db = wideDb(QStringLiteral("DataMoxB"), {"A"}, rows);
    // wideDb registered its connection last; the worker passes that name to Connections::database.
    const QString name = m_names.last();
    QThread *gui = QThread::currentThread();
    // The model is created with no parent so it can be moved; moveToThread must be called from the
    // object's current thread, hence inside the task.
    moxbcsvtable *model = QtConcurrent::run([name, gui]() {
                              auto *m = new moxbcsvtable(Connections::database(name), nullptr);
                              m->moveToThread(gui);
                              return m;
                          }).result();
    // The test owns the model from here, and unique_ptr deletes it on the GUI thread.
    std::unique_ptr<moxbcsvtable> owner(model);
    // Waits up to QTRY's default timeout for the first fetch to reach at least 1000 rows.
    QTRY_VERIFY(model->rowCount() >= 1000);
    QCOMPARE(model->data(model->index(0, 3)).toString(), QStringLiteral("1"));
    model->setLoadAllData(true);
    // Load-all brings in the remaining rows, up to row 1499, which holds A = 1500.
    QCOMPARE(model->rowCount(), 1500);
    QCOMPARE(model->data(model->index(1499, 3)).toString(), QStringLiteral("1500"));
}

QUORLOG_TEST_MAIN(TestMoxBTableModels)
#include "tst_moxbtablemodels.moc"
