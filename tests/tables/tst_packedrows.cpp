// Rows held packed read back as the driver gives them: each cell's type,
// null and value, texts of any length across the store's blocks, and a
// statement that fails part way stops where the driver's own result stops,
// with its error. A table model over them walks them as over the driver's.
#include "support/DbTestUtil.h"
#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/PackedResult.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Every cell of a model with its type and whether it is null.
QStringList cells(QSqlQueryModel &m)
{
    while (m.canFetchMore())
        m.fetchMore();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        for (int c = 0; c < m.columnCount(); ++c) {
            const QVariant v = m.data(m.index(r, c), Qt::EditRole);
            out << QStringLiteral("%1,%2:%3/%4/%5")
                       .arg(r)
                       .arg(c)
                       .arg(QLatin1String(v.typeName() ? v.typeName() : "invalid"))
                       .arg(v.isNull())
                       .arg(v.userType() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString());
        }
    }
    return out;
}

} // namespace

class TestPackedRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asTheDriverGives_data();
    void asTheDriverGives();
    void readOnAsTheModelAsks();
    void loadAllAsTheDriverGives_data();
    void loadAllAsTheDriverGives();

private:
    QSqlQuery statement(const QString &text, bool forwardOnly);

    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestPackedRows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = testdb::open(QStringLiteral("packed"), m_dir.filePath(QStringLiteral("packed.sqlite")), testdb::Sync::Scratch);
    QVERIFY(m_db.isOpen());
    // 70,000 rows: past a block of cells; texts long enough to fill several
    // blocks of text, and each kind of value SQLite holds.
    QStringList statements{
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b, c REAL)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
                       "INSERT INTO t SELECT i, "
                       "CASE WHEN i % 9 = 0 THEN NULL WHEN i % 9 = 1 THEN '' WHEN i % 20000 = 5 "
                       "THEN printf('%.*c', 400000 + i, 'w') ELSE printf('%d.%03d zł', i, i % 1000) END, "
                       "CASE i % 5 WHEN 0 THEN i * 1000000000 WHEN 1 THEN x'00ff10' WHEN 2 THEN -0.5 * i "
                       "WHEN 3 THEN NULL ELSE 'tekst' END, "
                       "CASE WHEN i % 7 = 0 THEN NULL ELSE i / 8.0 END FROM n")};
    QCOMPARE(testdb::exec(m_db, statements), QStringList());
}

QSqlQuery TestPackedRows::statement(const QString &text, bool forwardOnly)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(forwardOnly);
    if (!q.exec(text))
        qWarning() << q.lastError().text();
    return q;
}

void TestPackedRows::asTheDriverGives_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rowsFirst"); // packed before the model shows them
    QTest::newRow("every kind of value, read on") << QStringLiteral("SELECT * FROM t ORDER BY id") << 0;
    QTest::newRow("every kind of value, packed first") << QStringLiteral("SELECT * FROM t ORDER BY id") << -1;
    QTest::newRow("part packed first") << QStringLiteral("SELECT * FROM t ORDER BY id DESC") << 300;
    QTest::newRow("no rows") << QStringLiteral("SELECT * FROM t WHERE id < 0") << 0;
    // abs() of the least integer fails at that row.
    QTest::newRow("fails part way")
        << QStringLiteral("SELECT id, CASE WHEN id = 700 THEN abs(-9223372036854775807 - 1) ELSE a END FROM t ORDER BY id")
        << 0;
}

// The driver's own cached result and the packed rows of the same statement,
// shown by a table model: the same cells, the same end, the same error.
void TestPackedRows::asTheDriverGives()
{
    QFETCH(QString, text);
    QFETCH(int, rowsFirst);
    QSqlQueryModel driver;
    driver.setQuery(statement(text, false));
    const QStringList expected = cells(driver);

    QSqlQuery source = statement(text, true);
    const QSqlRecord record = source.record();
    PackedRows first(record.count());
    for (int r = 0; (rowsFirst < 0 || r < rowsFirst) && source.next(); ++r)
        first.appendRow(source);
    QSqlQueryModel packed;
    packed.setQuery(packedQuery(m_db.driver(), text, record, std::move(first), std::move(source)));
    QCOMPARE(packed.query().lastQuery(), text);
    QCOMPARE(packed.record(), driver.record());
    const QStringList shown = cells(packed);
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown, expected);
    QCOMPARE(packed.query().lastError().isValid(), driver.query().lastError().isValid());
    QCOMPARE(packed.query().lastError().databaseText(), driver.query().lastError().databaseText());
    if (text.contains(QLatin1String("abs(")))
        QCOMPARE(packed.rowCount(), 699);
}

// The statement is read on only as far as the model asks, batch by batch as
// the driver's own result: a row that fails further on is not reached yet.
void TestPackedRows::readOnAsTheModelAsks()
{
    const QString text =
        QStringLiteral("SELECT id, CASE WHEN id = 700 THEN abs(-9223372036854775807 - 1) ELSE a END FROM t ORDER BY id");
    QSqlQueryModel driver;
    driver.setQuery(statement(text, false));
    QSqlQuery source = statement(text, true);
    const QSqlRecord record = source.record();
    QSqlQueryModel m;
    m.setQuery(packedQuery(m_db.driver(), text, record, PackedRows(record.count()), std::move(source)));
    QCOMPARE(m.rowCount(), driver.rowCount());
    QVERIFY(m.rowCount() < 699);
    QVERIFY(!m.query().lastError().isValid());
    while (driver.canFetchMore()) {
        QVERIFY(m.canFetchMore());
        driver.fetchMore();
        m.fetchMore();
        QCOMPARE(m.rowCount(), driver.rowCount());
    }
    QVERIFY(!m.canFetchMore());
    QCOMPARE(m.rowCount(), 699);
    QVERIFY(m.query().lastError().isValid());
    QCOMPARE(m.data(m.index(698, 0)).toLongLong(), 699);
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("2.002 zł"));
}

void TestPackedRows::loadAllAsTheDriverGives_data()
{
    asTheDriverGives_data();
}

// Load all reads the rows through SQLite's own statements: the model shows
// the cells, the columns and their types, and the failure the driver's own
// result would give.
void TestPackedRows::loadAllAsTheDriverGives()
{
    QFETCH(QString, text);
    QSqlQueryModel driver;
    driver.setQuery(statement(text, false));
    const QStringList expected = cells(driver);

    AllRowsRead read(Connections::Binding(m_db), text, {});
    const AllRowsRead::Outcome outcome = read.read(nullptr);
    if (driver.query().lastError().isValid()) {
        QCOMPARE(outcome, AllRowsRead::Outcome::Failed);
        QCOMPARE(read.error().databaseText(), driver.query().lastError().databaseText());
        return;
    }
    QCOMPARE(outcome, AllRowsRead::Outcome::Read);
    QSqlQueryModel loaded;
    loaded.setQuery(read.takeRows(m_db));
    QCOMPARE(loaded.record(), driver.record());
    QCOMPARE(cells(loaded), expected);
}

QUORLOG_TEST_MAIN(TestPackedRows)
#include "tst_packedrows.moc"
