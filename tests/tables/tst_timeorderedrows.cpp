// The walks of a share of the parameters merged in time order give the rows
// one statement ordered by dateTime and Data.id gives: the same rows, cell
// for cell, in the same order, whatever the time stamps hold (equal times,
// one parameter twice at a time, no value, a fraction, a text, bytes), under
// a period, with parameters that have no values or no record; and SQLite
// walks each parameter through its index without a sort of its own. The
// grouped rows read that way for a share of the parameters equal those of
// the one statement, cell for cell.
#include "support/DbTestUtil.h"
#include "support/TestMain.h"
#include "tables/GroupedRowReader.h"
#include "tables/NarrowFixture.h"
#include "tables/TimeOrderedRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QString Columns = QStringLiteral("SELECT Devices.name, Parameters.name, value, unit, flag, dateTime, Data.id");
const QString Joins = QStringLiteral(" FROM Parameters INNER JOIN Data ON Parameters.id = Data.idParameters "
                                     "LEFT JOIN Devices ON Parameters.idDevices = Devices.id");

QString cellText(const QVariant &v)
{
    return QStringLiteral("%1:%2").arg(QLatin1String(v.typeName() ? v.typeName() : "null"),
                                       v.userType() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                             : v.toString());
}

} // namespace

class TestTimeOrderedRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asOneOrderedStatement_data();
    void asOneOrderedStatement();
    void onlyWithTheParameterIndex();
    void groupedAsOneStatement_data();
    void groupedAsOneStatement();

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestTimeOrderedRows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = testdb::open(QStringLiteral("walks"), m_dir.filePath(QStringLiteral("walks.sqlite")), testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeInstruments(m_db, 3, 4, 500, &error), qPrintable(error));
    // Rows written out of time order, of one parameter twice at one time, and
    // time stamps of every kind SQLite orders: no value, fractions between
    // integers, texts and bytes; a parameter without a record (99) and one
    // without an instrument (13).
    const qint64 t = NarrowFixture::T0 + 100 * 1000;
    QStringList statements{
        QStringLiteral("PRAGMA foreign_keys = OFF"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (13, NULL, 'Loose', '')"),
        QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES "
                       "(1, 1.25, 0, %1), (1, 1.25, 0, %1), (2, NULL, 1, %1), (13, 7, 0, %1), "
                       "(99, 5, 0, %1), (1, 3, 0, NULL), (2, 4, 0, NULL), (1, 5, 0, %2), (2, 6, 2, %3), "
                       "(1, 7, 0, '2024-01-01'), (2, 8, 0, '2024-01-01'), (13, 9, 0, '1999'), "
                       "(1, 10, 0, x'0102'), (2, 11, 0, x'01'), (13, 12, 0, %4)")
            .arg(t)
            .arg(double(t) + 0.5, 0, 'f', 1)
            .arg(double(t) - 0.25, 0, 'f', 2)
            .arg(NarrowFixture::T0 - 5000)};
    QCOMPARE(testdb::exec(m_db, statements), QStringList());
}

void TestTimeOrderedRows::asOneOrderedStatement_data()
{
    QTest::addColumn<QList<int>>("parameters");
    QTest::addColumn<bool>("period");
    QTest::newRow("one instrument") << QList<int>{1, 2, 3, 4} << false;
    QTest::newRow("ids out of order, two instruments") << QList<int>{8, 2, 5} << false;
    QTest::newRow("with the odd rows") << QList<int>{1, 2, 13, 99} << false;
    QTest::newRow("in a period") << QList<int>{2, 1, 13, 99, 6} << true;
    QTest::newRow("no rows") << QList<int>{98, 99} << false;
    QTest::newRow("one parameter") << QList<int>{13} << false;
}

void TestTimeOrderedRows::asOneOrderedStatement()
{
    QFETCH(QList<int>, parameters);
    QFETCH(bool, period);
    const qint64 from = NarrowFixture::T0 + 50 * 1000;
    const qint64 to = NarrowFixture::T0 + 300 * 1000;

    QStringList ids;
    for (int id : parameters)
        ids << QString::number(id);
    QString text = Columns + Joins + QStringLiteral(" WHERE Data.idParameters IN (%1)").arg(ids.join(','));
    if (period)
        text += QStringLiteral(" AND dateTime >= %1 AND dateTime <= %2").arg(from).arg(to);
    QSqlQuery q(m_db);
    QVERIFY2(q.exec(text + QStringLiteral(" ORDER BY dateTime, Data.id")), qPrintable(q.lastError().text()));
    QStringList expected;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << cellText(q.value(c));
        expected << row.join('|');
    }

    TimeOrderedRows::Walk walk;
    walk.parameters = parameters;
    walk.text = Columns + Joins + QStringLiteral(" WHERE Data.idParameters = ?");
    if (period) {
        walk.text += QStringLiteral(" AND dateTime >= ? AND dateTime <= ?");
        walk.values << from << to;
    }
    walk.text += QStringLiteral(" ORDER BY dateTime, Data.id");
    QVERIFY(TimeOrderedRows::walksIndex(m_db, walk));

    TimeOrderedRows rows;
    QVERIFY2(rows.open(m_db, walk), qPrintable(rows.errorText()));
    QCOMPARE(rows.columns(), 5);
    QStringList merged;
    SqliteStatement::Step step;
    while ((step = rows.next()) == SqliteStatement::Row) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << cellText(rows.row().value(c));
        merged << row.join('|');
    }
    QCOMPARE(step, SqliteStatement::Done);
    QCOMPARE(merged.size(), expected.size());
    QCOMPARE(merged, expected);
    QVERIFY(!rows.sorted());
    QVERIFY(!expected.isEmpty() || parameters == (QList<int>{98, 99}));
}

// Without the (idParameters, dateTime) index each walk would read the whole
// table or sort: the merge is then not offered.
void TestTimeOrderedRows::onlyWithTheParameterIndex()
{
    QSqlDatabase db = testdb::open(QStringLiteral("walks_plain"), m_dir.filePath(QStringLiteral("plain.sqlite")),
                                   testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeInstruments(db, 2, 2, 10, &error), qPrintable(error));
    TimeOrderedRows::Walk walk;
    walk.parameters = {1, 2};
    walk.text = Columns + Joins + QStringLiteral(" WHERE Data.idParameters = ? ORDER BY dateTime, Data.id");
    QVERIFY(TimeOrderedRows::walksIndex(db, walk));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP INDEX idx_Data_idParameters_dateTime")));
    QVERIFY(!TimeOrderedRows::walksIndex(db, walk));
    // An ordering the index does not give.
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX idx_Data_idParameters_dateTime ON Data(idParameters, dateTime)")));
    walk.text = Columns + Joins + QStringLiteral(" WHERE Data.idParameters = ? ORDER BY value, Data.id");
    QVERIFY(!TimeOrderedRows::walksIndex(db, walk));
}

void TestTimeOrderedRows::groupedAsOneStatement_data()
{
    QTest::addColumn<QList<int>>("parameters");
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<bool>("period");
    QTest::addColumn<bool>("merged");
    // Parameter 1 holds two values at one time, 2 a no value there, 13 has
    // no instrument, 99 no record and 98 no value at all; the time stamps
    // include no value, fractions, texts and bytes.
    QTest::newRow("one instrument, time walk") << QList<int>{1, 2, 3, 4} << true << false << true;
    QTest::newRow("one instrument, parameter index") << QList<int>{1, 2, 3, 4} << false << false << true;
    QTest::newRow("out of order, one twice") << QList<int>{8, 2, 5, 2} << true << false << true;
    QTest::newRow("with the odd rows") << QList<int>{1, 2, 13, 99} << true << false << true;
    QTest::newRow("in a period") << QList<int>{2, 1, 13, 99, 6} << true << true << true;
    QTest::newRow("in a period, parameter index") << QList<int>{2, 1, 13, 99, 6} << false << true << true;
    QTest::newRow("no values") << QList<int>{98, 99} << true << false << true;
    QTest::newRow("one parameter") << QList<int>{13} << false << false << true;
    // More than half of the parameters: the one statement reads them.
    QTest::newRow("most parameters") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << true << true << false;
}

void TestTimeOrderedRows::groupedAsOneStatement()
{
    QFETCH(QList<int>, parameters);
    QFETCH(bool, byTime);
    QFETCH(bool, period);
    QFETCH(bool, merged);

    // The table's grouped statement.
    QStringList marks;
    QVariantList values;
    QVariantList keys;
    for (int id : parameters) {
        marks << QStringLiteral("?");
        values << id;
        keys << id;
    }
    QString text = QStringLiteral("SELECT dateTime, idParameters, value, flag FROM Data WHERE %1 IN (%2)")
                       .arg(byTime ? QStringLiteral("+idParameters") : QStringLiteral("idParameters"),
                            marks.join(QLatin1Char(',')));
    if (period) {
        text += QStringLiteral(" AND dateTime >= ? AND dateTime <= ?");
        values << NarrowFixture::T0 + 50 * 1000 << NarrowFixture::T0 + 300 * 1000;
    }
    text += QStringLiteral(" ORDER BY dateTime, Data.id");
    const GroupedRowReader::FlagRule valid = [](int flag) { return flag != 2; };

    QList<QStringList> read;
    for (const bool walks : {false, true}) {
        GroupedRowReader reader;
        reader.setMergedWalks(walks);
        QVERIFY2(reader.open(m_db, text, values, keys, valid), qPrintable(reader.errorText()));
        QCOMPARE(reader.mergedWalks(), walks && merged);
        QStringList rows;
        QVector<QVariant> cells;
        while (reader.next(cells)) {
            QStringList row;
            for (const QVariant &cell : qAsConst(cells))
                row << cellText(cell);
            rows << row.join('|');
            cells.clear();
        }
        QVERIFY2(!reader.failed(), qPrintable(reader.errorText()));
        read << rows;
    }
    QCOMPARE(read.at(1).size(), read.at(0).size());
    QCOMPARE(read.at(1), read.at(0));
    QVERIFY(!read.at(0).isEmpty() || parameters == (QList<int>{98, 99}));
}

QUORLOG_TEST_MAIN(TestTimeOrderedRows)
#include "tst_timeorderedrows.moc"
