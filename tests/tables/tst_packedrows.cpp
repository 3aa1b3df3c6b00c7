// Rows held packed read back as the driver gives them: each cell's type,
// null and value in a value column and in a flag column, texts of any length
// across the store's blocks, and a statement that fails part way stops where
// the driver's own result stops, with its error. A table model over them
// walks them as over the driver's, a plain statement's source (the rows of
// a recorder's logs and settings tables) read on as it asks. What they hold
// is counted by the holder:
// a value in 9 bytes, a flag in 2, a text repeated down a column once; rows
// given up on the window's thread are freed on a worker.
#include "common/SqliteStatement.h"
#include "support/DbTestUtil.h"
#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/PackedResult.h"
#include "tables/RowsForm.h"

#include <QDate>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>
#include <cstring>
#include <limits>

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

// Whether two values are the same cell: type, null, and value (a double by
// its bits, so -0.0 and NaN too; a text by its characters).
bool sameCell(const QVariant &a, const QVariant &b)
{
    if (a.userType() != b.userType() || a.isNull() != b.isNull() || a.isValid() != b.isValid())
        return false;
    if (a.userType() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    }
    if (a.userType() == QMetaType::QString)
        return a.toString().isNull() == b.toString().isNull() && a.toString() == b.toString();
    return a == b;
}

QString describe(const QVariant &v)
{
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(v.typeName() ? v.typeName() : "invalid"))
        .arg(v.isNull())
        .arg(v.toString());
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
    void cellsRoundTrip_data();
    void cellsRoundTrip();
    void statementCellsRoundTrip();
    void bytesPerCell();
    void givenUpOnTheWindowsThreadFreedOnAWorker();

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
    QTest::addColumn<int>("rowsFirst"); // packed before the model shows them (the first at least, as a table does)
    QTest::newRow("every kind of value, read on") << QStringLiteral("SELECT * FROM t ORDER BY id") << 1;
    QTest::newRow("every kind of value, packed first") << QStringLiteral("SELECT * FROM t ORDER BY id") << -1;
    QTest::newRow("part packed first") << QStringLiteral("SELECT * FROM t ORDER BY id DESC") << 300;
    QTest::newRow("no rows") << QStringLiteral("SELECT * FROM t WHERE id < 0") << 1;
    // abs() of the least integer fails at that row.
    QTest::newRow("fails part way")
        << QStringLiteral("SELECT id, CASE WHEN id = 700 THEN abs(-9223372036854775807 - 1) ELSE a END FROM t ORDER BY id")
        << 1;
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

    QString error;
    const std::shared_ptr<PackedRowSource> source = RowsForm::statement(text).open(m_db, true, &error);
    QVERIFY2(source, qPrintable(error));
    PackedRows first(source->columns());
    for (int r = 0; (rowsFirst < 0 || r < rowsFirst) && source->appendRow(first); ++r) {
    }
    QSqlQueryModel packed;
    packed.setQuery(packedQuery(text, source->record(), std::move(first), source));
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
    QString error;
    const std::shared_ptr<PackedRowSource> source = RowsForm::statement(text).open(m_db, true, &error);
    QVERIFY2(source, qPrintable(error));
    QSqlQueryModel m;
    m.setQuery(packedQuery(text, source->record(), PackedRows(source->columns()), source));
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

    AllRowsRead read(Connections::Binding(m_db), RowsForm::statement(text));
    const AllRowsRead::Outcome outcome = read.read(nullptr);
    if (driver.query().lastError().isValid()) {
        QCOMPARE(outcome, AllRowsRead::Outcome::Failed);
        QCOMPARE(read.error().databaseText(), driver.query().lastError().databaseText());
        return;
    }
    QCOMPARE(outcome, AllRowsRead::Outcome::Read);
    QSqlQueryModel loaded;
    loaded.setQuery(read.takeRows());
    QCOMPARE(loaded.record(), driver.record());
    QCOMPARE(cells(loaded), expected);
}

void TestPackedRows::cellsRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fitsFlag"); // held in a flag's own 2 bytes

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("flag 0") << QVariant(qlonglong(0)) << true;
    QTest::newRow("flag 2") << QVariant(qlonglong(2)) << true;
    QTest::newRow("least small integer") << QVariant(qlonglong(-128)) << true;
    QTest::newRow("largest small integer") << QVariant(qlonglong(127)) << true;
    QTest::newRow("past the small integers") << QVariant(qlonglong(128)) << false;
    QTest::newRow("below the small integers") << QVariant(qlonglong(-129)) << false;
    QTest::newRow("largest integer") << QVariant(std::numeric_limits<qlonglong>::max()) << false;
    QTest::newRow("least integer") << QVariant(std::numeric_limits<qlonglong>::min()) << false;
    QTest::newRow("int") << QVariant(int(-7)) << false;
    QTest::newRow("double") << QVariant(230.125) << false;
    QTest::newRow("-0.0") << QVariant(-0.0) << false;
    QTest::newRow("NaN") << QVariant(nan) << false;
    QTest::newRow("inf") << QVariant(inf) << false;
    QTest::newRow("-inf") << QVariant(-inf) << false;
    QTest::newRow("a flag of 1.0") << QVariant(1.0) << false;
    QTest::newRow("null text") << QVariant(QVariant::String) << true;
    QTest::newRow("null integer") << QVariant(QVariant::LongLong) << true;
    QTest::newRow("null double") << QVariant(QVariant::Double) << true;
    QTest::newRow("null int") << QVariant(QVariant::Int) << true;
    QTest::newRow("null bytes") << QVariant(QVariant::ByteArray) << true;
    QTest::newRow("null date") << QVariant(QVariant::Date) << true;
    QTest::newRow("no value") << QVariant() << true;
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << true;
    QTest::newRow("recorder's TEXT flag") << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("recorder's TEXT flag of two") << QVariant(QStringLiteral("12")) << false;
    QTest::newRow("one Latin-1 letter") << QVariant(QStringLiteral("\u00e9")) << true;
    QTest::newRow("one letter past Latin-1") << QVariant(QStringLiteral("\u0142")) << false;
    QTest::newRow("eight letters") << QVariant(QStringLiteral("230.1250")) << false;
    QTest::newRow("nine letters") << QVariant(QStringLiteral("230.12500")) << false;
    QTest::newRow("a time") << QVariant(QStringLiteral("2024-03-31 02:30:00")) << false;
    QTest::newRow("non-ASCII") << QVariant(QStringLiteral("za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105")) << false;
    QTest::newRow("Latin-1 past ASCII") << QVariant(QStringLiteral("\u00b0C \u00b5s")) << false;
    QTest::newRow("past a text block") << QVariant(QString(700000, QChar(0x142))) << false;
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x10", 3)) << false;
    QTest::newRow("empty bytes") << QVariant(QByteArray("")) << false;
    QTest::newRow("a date") << QVariant(QDate(2024, 3, 31)) << false;
}

// Every kind of cell comes back as it went in, in a value column and in a
// flag column, between neighbours of other kinds, and through a copy of
// the cell into other rows (as the recorder's grouped rows copy them).
void TestPackedRows::cellsRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(bool, fitsFlag);
    using Slot = PackedRows::Slot;
    PackedRows rows(PackedRows::Layout{Slot::Value, Slot::Flag, Slot::Value, Slot::Flag});
    const QVariant neighbour(QStringLiteral("neighbour text"));
    for (int r = 0; r < 3; ++r) {
        rows.append(r == 1 ? value : neighbour);
        rows.append(r == 1 ? value : QVariant(qlonglong(300 + r)));
        rows.append(value);
        rows.append(value);
    }
    QCOMPARE(rows.rows(), qint64(3));
    for (int c = 0; c < 4; ++c)
        QVERIFY2(sameCell(rows.value(1, c), value), qPrintable(describe(rows.value(1, c)) + " in column " + QString::number(c)));
    QVERIFY(sameCell(rows.value(0, 1), QVariant(qlonglong(300))));
    QVERIFY(sameCell(rows.value(2, 1), QVariant(qlonglong(302))));
    QVERIFY(sameCell(rows.value(2, 0), neighbour));
    // Aside: row 0's and row 2's flag of 300 and 302, and the value's three
    // flag cells when they do not fit.
    QCOMPARE(rows.footprint().asideCells, 2 + (fitsFlag ? 0 : 4));

    PackedRows copy(PackedRows::Layout{Slot::Flag, Slot::Value});
    copy.appendFrom(rows, 1, 0);
    copy.appendFrom(rows, 1, 1);
    copy.appendFrom(rows, 2, 1);
    copy.appendFrom(rows, 1, 3);
    QVERIFY(sameCell(copy.value(0, 0), value));
    QVERIFY(sameCell(copy.value(0, 1), value));
    QVERIFY(sameCell(copy.value(1, 0), QVariant(qlonglong(302))));
    QVERIFY(sameCell(copy.value(1, 1), value));
    copy.dropLastRow();
    QCOMPARE(copy.rows(), qint64(1));
    QCOMPARE(copy.footprint().asideCells, fitsFlag ? 0 : 1);
    QVERIFY(sameCell(copy.value(0, 0), value));
}

// Cells taken straight from SQLite's statement are the driver's values, in
// value and in flag columns.
void TestPackedRows::statementCellsRoundTrip()
{
    const QString text = QStringLiteral(
        "SELECT 0, 127, -128, 128, -129, 9223372036854775807, -0.0, 9e999, -9e999, 0.1, NULL, '', '0', 'a', "
        "'\u00e9', '\u0142', '12345678', '123456789', 'za\u017c\u00f3\u0142\u0107', "
        "printf('%.*c', 600000, 'w'), x'00ff', CAST(x'c328' AS TEXT)");
    SqliteStatement s;
    QVERIFY(s.prepare(m_db, text));
    QCOMPARE(s.step(), SqliteStatement::Row);
    const int columns = s.columnCount();
    PackedRows asValues(columns);
    PackedRows asFlags(PackedRows::Layout(columns, PackedRows::Slot::Flag));
    PackedRows byCell(PackedRows::Layout(columns, PackedRows::Slot::Flag));
    for (int r = 0; r < 2; ++r) {
        asValues.appendRow(s);
        asFlags.appendRow(s);
        for (int c = 0; c < columns; ++c)
            byCell.append(s, c);
    }
    for (int c = 0; c < columns; ++c) {
        const QVariant driver = s.value(c);
        for (const PackedRows *rows : {&asValues, &asFlags, &byCell})
            for (int r = 0; r < 2; ++r)
                QVERIFY2(sameCell(rows->value(r, c), driver),
                         qPrintable(QStringLiteral("column %1: %2, the driver: %3")
                                        .arg(c)
                                        .arg(describe(rows->value(r, c)), describe(driver))));
    }
    s.finalize();
}

// The holder's own count: a value cell in 9 bytes and a flag cell in 2 (the
// grouped rows of 20 parameters), a text repeated down its column held once.
void TestPackedRows::bytesPerCell()
{
    constexpr int Parameters = 20;
    constexpr int Rows = 5000;
    PackedRows::Layout layout{PackedRows::Slot::Value};
    for (int p = 0; p < Parameters; ++p)
        layout << PackedRows::Slot::Value << PackedRows::Slot::Flag;
    PackedRows grouped(layout);
    for (int r = 0; r < Rows; ++r) {
        grouped.append(QStringLiteral("2024-01-01 %1:%2:00")
                           .arg(r / 60 % 24, 2, 10, QLatin1Char('0'))
                           .arg(r % 60, 2, 10, QLatin1Char('0')));
        for (int p = 0; p < Parameters; ++p) {
            grouped.append(p % 5 == 0 ? QVariant(QVariant::String) : QVariant(230.0 + r * 0.01 + p));
            grouped.append(p % 5 == 0 ? QVariant(QVariant::String) : QVariant(qlonglong(r % 4)));
        }
    }
    const PackedRows::Footprint f = grouped.footprint();
    QCOMPARE(f.rows, qint64(Rows));
    QCOMPARE(f.cells, qint64(Rows) * (1 + 2 * Parameters));
    QCOMPARE(f.cellBytes, qint64(Rows) * (9 + Parameters * (9 + 2)));
    QCOMPARE(f.asideCells, qint64(0));
    QCOMPARE(f.otherValues, qint64(0));
    // Each row's time, one byte a character.
    QCOMPARE(f.textBytes, qint64(Rows) * 19);
    QVERIFY(f.reservedBytes >= f.cellBytes + f.textBytes);

    // The flat rows: texts, a value and a flag. A time stands on the rows of
    // its parameters, the instrument's and the parameters' names on every
    // row: each is held far fewer times than it is shown.
    PackedRows::Layout flatLayout(6, PackedRows::Slot::Value);
    flatLayout[5] = PackedRows::Slot::Flag;
    PackedRows flat(flatLayout);
    qint64 shownText = 0;
    for (int r = 0; r < Rows; ++r) {
        const QStringList texts{QStringLiteral("2024-01-01 %1:%2:00")
                                    .arg(r / Parameters / 60 % 24, 2, 10, QLatin1Char('0'))
                                    .arg(r / Parameters % 60, 2, 10, QLatin1Char('0')),
                                QStringLiteral("Instrument in the hall"),
                                QStringLiteral("Parameter number %1").arg(r % Parameters)};
        for (const QString &text : texts) {
            flat.append(text);
            shownText += text.size();
        }
        flat.append(230.5);
        flat.append(QStringLiteral("kvarh"));
        flat.append(qlonglong(r % 3));
    }
    const PackedRows::Footprint g = flat.footprint();
    QCOMPARE(g.cellBytes, qint64(Rows) * (5 * 9 + 2));
    QCOMPARE(g.asideCells, qint64(0));
    QVERIFY2(g.textBytes * 10 < shownText, qPrintable(QStringLiteral("%1 of %2").arg(g.textBytes).arg(shownText)));
}

// Rows let go on the window's thread are freed by the pool: the window's
// thread gives them away and goes on.
void TestPackedRows::givenUpOnTheWindowsThreadFreedOnAWorker()
{
    QThreadPool *pool = PackedRows::freeingPool();
    pool->waitForDone();
    const PackedRows::Footprint before = PackedRows::heldInProcess();
    QSemaphore hold;
    QSemaphore held;
    pool->start([&hold, &held]() {
        held.release();
        hold.acquire();
    });
    held.acquire(); // the freeing thread is busy until released
    {
        PackedRows rows(4);
        for (int r = 0; r < 100000; ++r)
            for (int c = 0; c < 4; ++c)
                rows.append(QVariant(r * 1.5 + c));
        QCOMPARE(PackedRows::heldInProcess().rows, before.rows + 100000);
    }
    // Given up, not freed yet: the worker that frees them waits.
    QCOMPARE(PackedRows::heldInProcess().rows, before.rows + 100000);
    hold.release();
    pool->waitForDone();
    QCOMPARE(PackedRows::heldInProcess().rows, before.rows);
    QCOMPARE(PackedRows::heldInProcess().reservedBytes, before.reservedBytes);

    // Small rows go at once.
    {
        PackedRows small(2);
        small.append(QVariant(1.0));
        small.append(QVariant(2.0));
    }
    QCOMPARE(PackedRows::heldInProcess().reservedBytes, before.reservedBytes);
}

QUORLOG_TEST_MAIN(TestPackedRows)
#include "tst_packedrows.moc"
