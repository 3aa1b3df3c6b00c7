#include "support/DbTestUtil.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/moxbcsvtable.h"

#include <QSqlQuery>
#include <QTime>

#include <limits>

#include <memory>
#include <QTemporaryDir>

// The row stream that exports read: every row of the table past the fetch
// cap of the screen, cell for cell what the view shows, plus each cell's own
// stored value.
class TestTableRowExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streamsPastTheFetchCap_data();
    void streamsPastTheFetchCap();
    void tableWithoutStatement();
    void flatShareAsTheTable_data();
    void flatShareAsTheTable();
    void wideTableStreamsWithoutLoading_data();
    void wideTableStreamsWithoutLoading();
    void groupedRowsAreTheGroupedStatements_data();
    void groupedRowsAreTheGroupedStatements();

private:
    // A DataMoxB of `rows` rows: two parameters of instrument "X", flag-like
    // texts in the second so the grouped flag rule has work to do.
    static bool writeWide(QSqlDatabase db, int rows);
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestTableRowExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = testdb::open(QStringLiteral("temp_Data_con"), m_dir.filePath(QStringLiteral("rows.sqlite")),
                        testdb::Sync::Scratch);
    QString e;
    QVERIFY2(NarrowFixture::writeLarge(m_db, 3000, 3, &e), qPrintable(e));
}

void TestTableRowExport::streamsPastTheFetchCap_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<int>("rows");
    QTest::newRow("flat") << false << 3000;
    QTest::newRow("grouped") << true << 1000;
}

void TestTableRowExport::streamsPastTheFetchCap()
{
    QFETCH(bool, grouped);
    QFETCH(int, rows);
    TempDatabaseTableModel m(m_db);
    m.setFetchLimit(500);
    m.setGroupByDate(grouped);
    m.setLoadAllData(true);
    const int screen = m.rowCount();
    QVERIFY(screen >= 500 && screen < rows);

    QVERIFY(m.beginRowExport());
    MyAbstractTableModel::ExportSection section;
    int seen = 0;
    int invalidFlags = 0;
    while (m.readRowExport(section, 70) && section.rows > 0) {
        QVERIFY(section.rows <= 70);
        QCOMPARE(section.columns, m.columnCount());
        for (int r = 0; r < section.rows; ++r, ++seen) {
            for (int c = 0; c < section.columns; ++c) {
                if (seen < m.rowCount()) {
                    const QModelIndex i = m.index(seen, c);
                    QCOMPARE(section.shownAt(r, c), m.data(i, Qt::DisplayRole));
                    QCOMPARE(section.storedAt(r, c), m.data(i, Qt::EditRole));
                }
            }
            const int flagColumn = grouped ? 2 : 5;
            if (section.storedAt(r, flagColumn).toInt() == 2)
                ++invalidFlags;
        }
    }
    m.endRowExport();
    QCOMPARE(seen, rows);
    // Every 97th value is flagged invalid by the fixture.
    QVERIFY(invalidFlags > 0);
    // The screen's rows stay capped.
    QCOMPARE(m.rowCount(), screen);
}

void TestTableRowExport::tableWithoutStatement()
{
    QSqlDatabase db = testdb::open(QStringLiteral("empty_con"), m_dir.filePath(QStringLiteral("empty.sqlite")),
                                   testdb::Sync::Scratch);
    QVERIFY(NarrowFixture::createSchema(db));
    TempDatabaseTableModel m(db);
    m.setGroupByDate(true); // no parameters: nothing to group
    QVERIFY(m.beginRowExport());
    QCOMPARE(m.rowExportCount(), 0);
    MyAbstractTableModel::ExportSection section;
    QVERIFY(m.readRowExport(section, 10));
    QCOMPARE(section.rows, 0);
    m.endRowExport();
}

void TestTableRowExport::flatShareAsTheTable_data()
{
    QTest::addColumn<QList<int>>("parameters");
    QTest::addColumn<bool>("period");
    QTest::newRow("one instrument of five") << QList<int>{4, 5, 6} << false;
    QTest::newRow("in a period, a parameter without a record") << QList<int>{6, 99, 4, 7} << true;
    QTest::newRow("most of the parameters") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << false;
}

// A share of the parameters is exported through one walk per parameter: the
// rows are the table's own, cell for cell (what it shows and what it
// stores), in its order.
void TestTableRowExport::flatShareAsTheTable()
{
    QFETCH(QList<int>, parameters);
    QFETCH(bool, period);
    static QSqlDatabase db;
    if (!db.isValid()) {
        db = testdb::open(QStringLiteral("share_con"), m_dir.filePath(QStringLiteral("share.sqlite")),
                          testdb::Sync::Scratch);
        QString e;
        QVERIFY2(NarrowFixture::writeInstruments(db, 5, 3, 400, &e), qPrintable(e));
        // Values of one parameter twice at a time, one without a value, a
        // parameter without a record, one without an instrument.
        const qint64 t = NarrowFixture::T0 + 30 * 1000;
        QCOMPARE(testdb::exec(db, {QStringLiteral("PRAGMA foreign_keys = OFF"),
                                   QStringLiteral("UPDATE Parameters SET idDevices = NULL, name = 'Loose', unit = NULL "
                                                  "WHERE id = 7"),
                                   QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES "
                                                  "(4, 1.5, 0, %1), (4, 1.5, 1, %1), (5, NULL, 0, %1), "
                                                  "(99, 3, 0, %1), (7, 2, 2, %1), (6, 9, 0, %2)")
                                       .arg(t)
                                       .arg(NarrowFixture::T0 - 1000)}),
                 QStringList());
    }
    FiltersCfg filters;
    filters.selectedParamId = parameters;
    if (period) {
        filters.startDateTime = NarrowFixture::T0 + 20 * 1000;
        filters.endDateTime = NarrowFixture::T0 + 200 * 1000;
    }
    TempDatabaseTableModel m(db, filters);
    m.setLoadAllData(true);
    QVERIFY(!m.canFetchMore(QModelIndex()));
    QVERIFY(m.rowCount() > 100);

    QVERIFY(m.beginRowExport());
    MyAbstractTableModel::ExportSection section;
    int seen = 0;
    while (m.readRowExport(section, 33) && section.rows > 0) {
        QCOMPARE(section.columns, m.columnCount());
        for (int r = 0; r < section.rows; ++r, ++seen) {
            QVERIFY(seen < m.rowCount());
            for (int c = 0; c < section.columns; ++c) {
                const QModelIndex i = m.index(seen, c);
                QCOMPARE(section.shownAt(r, c), m.data(i, Qt::DisplayRole));
                QCOMPARE(section.storedAt(r, c), m.data(i, Qt::EditRole));
                QCOMPARE(section.storedAt(r, c).userType(), m.data(i, Qt::EditRole).userType());
            }
        }
    }
    m.endRowExport();
    QCOMPARE(seen, m.rowCount());
}

bool TestTableRowExport::writeWide(QSqlDatabase db, int rows)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE DataMoxB (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, time TEXT, "
                               "\"U - value (X)\" TEXT, \"U - flag (X)\" TEXT)")))
        return false;
    if (!db.transaction() || !q.prepare(QStringLiteral("INSERT INTO DataMoxB (date, time, \"U - value (X)\", \"U - flag (X)\") "
                                                       "VALUES (?, ?, ?, ?)")))
        return false;
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("2026-03-%1").arg(1 + i / 1000, 2, 10, QLatin1Char('0')));
        q.addBindValue(QTime(0, 0).addSecs(i % 1000).toString(QStringLiteral("HH:mm:ss.zzz")));
        q.addBindValue(QString::number(230.0 + i * 0.01, 'f', 2));
        q.addBindValue(QString::number(i % 3));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

void TestTableRowExport::wideTableStreamsWithoutLoading_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("CSV file, by id") << false << false;
    QTest::newRow("CSV file, flipped") << false << true;
    QTest::newRow("filtered, grouped") << true << true;
}

// A recorder's wide table reaches the export row by row from its own
// statement, in the view's order and as the view shows it, while the model
// keeps only the rows on screen.
void TestTableRowExport::wideTableStreamsWithoutLoading()
{
    QFETCH(bool, filtered);
    QFETCH(bool, grouped);
    const int rows = 2500;
    QSqlDatabase db = testdb::open(QStringLiteral("wide_con"), m_dir.filePath(QStringLiteral("wide.sqlite")),
                                   testdb::Sync::Scratch);
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS DataMoxB"));
        q.exec(QStringLiteral("DROP TABLE IF EXISTS Devices"));
        q.exec(QStringLiteral("DROP TABLE IF EXISTS Parameters"));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, idDevices INTEGER, "
                                      "name TEXT, unit TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Devices VALUES (1, 'X')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Parameters VALUES (1, 1, 'U - value', 'V'), (2, 1, 'U - flag', '')")));
    }
    QVERIFY(writeWide(db, rows));

    std::unique_ptr<TempDatabaseTableModelMoxB> m;
    if (filtered) {
        FiltersCfg f;
        f.selectedParamId = {1, 2};
        m.reset(new TempDatabaseTableModelMoxB(db, f));
    } else {
        m.reset(new moxbcsvtable(db));
    }
    m->updateQuery();
    if (grouped)
        m->setGroupByDate(true);
    QTRY_VERIFY(m->rowCount() > 0);
    const int screen = m->rowCount();
    QVERIFY(screen < rows);

    QVERIFY(m->beginRowExport());
    MyAbstractTableModel::ExportSection section;
    int seen = 0;
    int dashes = 0;
    while (m->readRowExport(section, 700) && section.rows > 0) {
        QCOMPARE(section.columns, m->columnCount());
        for (int r = 0; r < section.rows; ++r, ++seen) {
            for (int c = 0; c < section.columns; ++c) {
                if (section.shownAt(r, c).toString() == QLatin1String("---"))
                    ++dashes;
                if (seen < m->rowCount())
                    QCOMPARE(section.shownAt(r, c), m->data(m->index(seen, c), Qt::DisplayRole));
            }
        }
    }
    m->endRowExport();
    QCOMPARE(seen, rows);
    QCOMPARE(m->rowCount(), screen);
    // Only the grouped flag rule hides values (those of their channel's flag 2).
    QCOMPARE(dashes > 0, filtered && grouped);
}

namespace {

// A cell as text that tells every value and type apart (QVariant's own
// comparison of doubles is fuzzy).
QString exactly(const QVariant &v)
{
    const QString value = v.userType() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString();
    return QStringLiteral("%1 %2%3").arg(QLatin1String(v.typeName()), value, v.isNull() ? QStringLiteral(" (null)") : QString());
}

} // namespace

void TestTableRowExport::groupedRowsAreTheGroupedStatements_data()
{
    QTest::addColumn<QList<int>>("parameters");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::newRow("every parameter, every time") << QList<int>() << qint64(0) << qint64(0);
    QTest::newRow("chosen, in time order, a period") << QList<int>{5, 1, 2, 3, 4} << qint64(-100000)
                                                     << qint64(4102444800000);
    QTest::newRow("few of many, through the parameter index") << QList<int>{2, 5} << qint64(0) << qint64(0);
}

// The grouped export reads the values once and groups them itself: each row
// and cell (value and type) must be what the grouped statement gives, for
// values of every kind SQLite may hold.
void TestTableRowExport::groupedRowsAreTheGroupedStatements()
{
    QFETCH(QList<int>, parameters);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QSqlDatabase db = testdb::open(QStringLiteral("kinds_con"), m_dir.filePath(QStringLiteral("kinds.sqlite")),
                                   testdb::Sync::Scratch);
    if (!testdb::tables(db).contains(QStringLiteral("Data"))) {
        QVERIFY(NarrowFixture::createSchema(db));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'M', 4)")));
        // Many parameters without values: a choice of two is a small share.
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                      "INSERT INTO Parameters (id, idDevices, name, unit) SELECT i, 1, 'P' || i, 'V' "
                                      "FROM n")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (?, ?, ?, ?)")));
        const double inf = std::numeric_limits<double>::infinity();
        const QVariant null;
        const QVector<QVariantList> rows{
            // parameter, value, flag, time
            {1, 1.5, 0, qint64(1700000000000)},
            {2, 0.1, 0, qint64(1700000000000)},
            {2, 0.2, 1, qint64(1700000000000)},
            {2, 0.3, 2, qint64(1700000000000)}, // three at once: SQLite's order of adding
            {3, 1e16, 0, qint64(1700000000500)},
            {3, 1.0, 0, qint64(1700000000500)},
            {3, -1e16, 0, qint64(1700000000500)},
            {4, QStringLiteral("abc"), 0, qint64(1700000000999)}, // a text where a number should be
            {4, QStringLiteral("12x"), QStringLiteral("x"), qint64(1700000001000)},
            {5, inf, 0, qint64(1700000001000)},
            {5, -0.0, 0, qint64(1700000002000)},
            {1, null, 2, qint64(1700000002000)},  // a flag without a value
            {2, 7.25, null, qint64(1700000002000)}, // a value without a flag
            {1, null, null, qint64(1700000003000)},
            {1, 2.5, 0, qint64(-1500)},            // before 1970
            {2, 3.5, 0, qint64(-86400001)},
            {1, 4.5, 0, qint64(0)},
            {5, 5.5, 0, qint64(4102444800123)},    // 2100
            {5, 6.5, 0, qint64(253402300800000)},  // past 9999: SQLite writes no text
            {1, 8.5, 0, 1700000004000.5},          // a time that is no integer
            {2, 9.5, 0, qint64(1700000004000)},
            {2, 1.0, 0, QStringLiteral("later")},   // a time that is a text
            {3, 2.0, 0, null},                      // and none
            {3, 1, 0, qint64(1700000005000)},       // an integer
            {4, 2, 3, qint64(1700000005000)},
        };
        for (const QVariantList &row : rows) {
            for (const QVariant &v : row)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    }

    FiltersCfg filters;
    filters.selectedParamId = parameters;
    filters.startDateTime = from;
    filters.endDateTime = to;
    TempDatabaseTableModel m(db, filters);
    m.setGroupByDate(true);
    m.setLoadAllData(true);
    QVERIFY(m.rowCount() > 3);

    QVERIFY(m.beginRowExport());
    MyAbstractTableModel::ExportSection section;
    int seen = 0;
    while (m.readRowExport(section, 3) && section.rows > 0) {
        QCOMPARE(section.columns, m.columnCount());
        for (int r = 0; r < section.rows; ++r, ++seen) {
            QVERIFY(seen < m.rowCount());
            for (int c = 0; c < section.columns; ++c) {
                const QModelIndex i = m.index(seen, c);
                QCOMPARE(exactly(section.storedAt(r, c)), exactly(m.data(i, Qt::EditRole)));
                QCOMPARE(exactly(section.shownAt(r, c)), exactly(m.data(i, Qt::DisplayRole)));
            }
        }
    }
    m.endRowExport();
    QCOMPARE(seen, m.rowCount());
}

QUORLOG_TEST_MAIN(TestTableRowExport)
#include "tst_tablerowexport.moc"
