/*
 * Tests the static SQL builder RaportGenerator by running the statements it produces against
 * throwaway SQLite databases. Each test sets the builder's shared static state (grouping,
 * aggregation, parameter, flag and column filters), calls one of the generateQuery entry points,
 * runs the statement and compares the rows it returns. init resets that state before every test
 * function, so each test sees only what it sets itself. The narrow tests use the per-sample Data
 * table from the fixtures, filtered by idParameters and flag. The wide tests use DataMoxA/DataMoxB
 * tables with one text column per measurement; each test gets its own database file in one
 * temporary directory.
 */
#include "reports/RaportGenerator.h"

#include "app/AvailableDevices.h"
#include "common/Connections.h"
#include "support/DbTestUtil.h"
#include "support/ReportSqlFixtures.h"
#include "support/TestMain.h"
#include "support/TimeTestUtil.h"

#include <QRandomGenerator>
#include <sqlite3.h>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace reportfixtures;

using Rows = QList<QStringList>;
// Registers the row-list type with Qt's meta-type system so that QTest::addColumn<Rows> and QFETCH
// can carry expected results in data tables.
Q_DECLARE_METATYPE(Rows)

namespace {

using testtime::utcMsecs;

// Builds one row in the order insertWideRows expects it: date, time, then one value per column in
// the order of the column list given there. For example, wide(d, "10:00:00", {"1"}) gives {d,
// "10:00:00", "1"}.
QVariantList wide(const QString &date, const QString &time, const QVariantList &values)
{
    QVariantList row{date, time};
    row += values;
    return row;
}

// Keeps the listed columns of every row.
Rows pick(const Rows &rows, const QList<int> &columns)
{
    Rows out;
    for (const QStringList &r : rows) {
        QStringList o;
        // QStringList::value returns an empty string for an index past the row's end, so a short
        // row gives blanks instead of asserting, and the following QCOMPARE reports the
        // difference.
        for (int c : columns)
            o << r.value(c);
        out << o;
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test function, in declaration order. A slot ending in _data
// fills the table of rows that its same-named slot is then run with, once per row.
class TestRaportGenerator : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so static RaportGenerator state never carries
    // over from one test to the next.
    void init();

    // These tests check the setters, the clause and list texts, and the unsupported kinds, without
    // running any SQL.
    void stateSetters();
    void parameterClauseText_data();
    void parameterClauseText();
    void columnListText_data();
    void columnListText();
    void unsupportedKinds();

    // These tests cover the narrow Data table, with one row per sample filtered by parameter id
    // and flag rule.
    void narrowBuckets_data();
    void narrowBuckets();
    void narrowAggregates_data();
    void narrowAggregates();
    void narrowEmptySelectionSelectsNothing();
    void flagRuleOfApplicationDatabase_data();
    void flagRuleOfApplicationDatabase();
    void flagRuleOfOpenedArchive_data();
    void flagRuleOfOpenedArchive();
    void narrowRange_data();
    void narrowRange();
    void narrowIncrement_data();
    void narrowIncrement();

    // These tests cover the wide DataMoxA/DataMoxB tables, with one text column per measurement
    // and date/time columns.
    void wideValidValues();
    void wideAggregateIntervals_data();
    void wideAggregateIntervals();
    void wideIncrementPairsWithEqualLabels();
    void wideIncrementFirstAndLastInTime();
    void wideIncrementMatchesCorrelatedForm_data();
    void wideIncrementMatchesCorrelatedForm();
    void wideRange_data();
    void wideRange();
    void wideColumnGroups_data();
    void wideColumnGroups();
    void builderReadsItsOwnTable_data();
    void builderReadsItsOwnTable();
    void awkwardColumnNames_data();
    void awkwardColumnNames();

private:
    // Returns a new, empty database in its own file, so tests never share rows.
    QSqlDatabase freshDatabase();
    // Returns a fresh database that already holds the narrow fixture schema.
    QSqlDatabase narrowDatabase();
    // Runs a statement and returns all rows as strings, recording a test failure if it does not
    // run. When columns is non-null, it also receives the result column names.
    Rows run(QSqlDatabase db, const QString &statement, QStringList *columns = nullptr);

    // Holds every database file of the run; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Counts the databases opened so far, so that each connection name and file is unique across
    // the whole run; it is never reset.
    int m_dbCount = 0;
};

void TestRaportGenerator::init()
{
    // Without this reset, filters or column names from an earlier test would change the statements
    // built by a later one.
    RaportGenerator::resetState();
}

QSqlDatabase TestRaportGenerator::freshDatabase()
{
    // The counter is incremented first, so the third call gives the name "report_3" and the file
    // "report_3.sqlite" in m_dir. The same name is passed to testdb::open as well.
    const QString name = QStringLiteral("report_%1").arg(++m_dbCount);
    return testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")));
}

QSqlDatabase TestRaportGenerator::narrowDatabase()
{
    QSqlDatabase db = freshDatabase();
    // qFatal stops the whole run, because without the narrow schema every later narrow test would
    // fail for the same reason.
    if (!createNarrowTables(db))
        qFatal("narrow tables");
    return db;
}

Rows TestRaportGenerator::run(QSqlDatabase db, const QString &statement, QStringList *columns)
{
    Rows rows;
    QString error;
    // runRows reports failure with a message. qFail records it at this file and line, but the
    // caller keeps running with whatever rows were filled, so its own comparisons usually fail as
    // well.
    if (!runRows(db, statement, &rows, &error, columns))
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return rows;
}

// ---------------------------------------------------------------- state

void TestRaportGenerator::stateSetters()
{
    // Arguments are grouping code, minutes, aggregation code and week-start code. Grouping 0 takes
    // its interval straight from the minutes argument (15), and aggregation 0 is "min".
    RaportGenerator::setGroupingType(0, 15, 0, 4);
    QCOMPARE(RaportGenerator::intervalMinutes(), 15);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("min"));
    QVERIFY(!RaportGenerator::isWeekly());

    // Grouping codes 1 to 3 ignore the minutes argument and give 60, 1440 (24×60) and 10080
    // (7×1440). Aggregation codes 1 to 3 give "avg", "max" and "inc".
    RaportGenerator::setGroupingType(1, 15, 1, 4);
    QCOMPARE(RaportGenerator::intervalMinutes(), 60);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("avg"));
    RaportGenerator::setGroupingType(2, 15, 2, 4);
    QCOMPARE(RaportGenerator::intervalMinutes(), 1440);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("max"));
    RaportGenerator::setGroupingType(3, 15, 3, 4);
    QCOMPARE(RaportGenerator::intervalMinutes(), 10080);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("inc"));
    // Only grouping 3 turns on the weekly flag, and only then is the week-start code checked;
    // aggregation 3 is the one that reports as an increment.
    QVERIFY(RaportGenerator::isWeekly());
    QCOMPARE(RaportGenerator::weekStartCode(), qint16(4));
    QVERIFY(RaportGenerator::isIncrement());

    // Codes outside the tables keep what was there; the weekly flag is cleared.
    RaportGenerator::setGroupingType(7, 15, 9, 4);
    QCOMPARE(RaportGenerator::intervalMinutes(), 10080);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("inc"));
    QVERIFY(!RaportGenerator::isWeekly());
    // An out-of-range code passed through BasicSetType also leaves the aggregation name unchanged.
    RaportGenerator::BasicSetType(-1);
    QCOMPARE(RaportGenerator::aggregationName(), QStringLiteral("inc"));

    // resetState sets the interval back to 0 and clears the aggregation name and the column names,
    // which is the starting point init gives every test.
    RaportGenerator::resetState();
    QCOMPARE(RaportGenerator::intervalMinutes(), 0);
    QVERIFY(RaportGenerator::aggregationName().isEmpty());
    QVERIFY(RaportGenerator::columnNames().isEmpty());
}

// Each id becomes "idParameters=N", joined with " or " and wrapped in parentheses with a trailing
// space. An empty list gives an empty clause, not "()".
void TestRaportGenerator::parameterClauseText_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("clause");
    QTest::newRow("two") << QList<int>{5, 7} << QStringLiteral("(idParameters=5 or idParameters=7) ");
    QTest::newRow("one") << QList<int>{12} << QStringLiteral("(idParameters=12) ");
    QTest::newRow("empty") << QList<int>{} << QString();
}

void TestRaportGenerator::parameterClauseText()
{
    QFETCH(QList<int>, ids);
    QFETCH(QString, clause);
    // Setting {1, 2, 3} first checks that a second call replaces the selection instead of adding
    // to it; the "empty" row must end up with no clause.
    RaportGenerator::parameterFilter({1, 2, 3});
    RaportGenerator::parameterFilter(ids);
    QCOMPARE(RaportGenerator::parameterClause(), clause);
}

void TestRaportGenerator::columnListText_data()
{
    // stripBrackets drops everything from the first '[' on and trims what is left, so "A [x] B
    // [y]" keeps only "A". columnList puts each name in double quotes, doubles any quote inside it
    // and joins the names with ", ". For example, a"b, c [V] becomes "a""b, c".
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("list");
    QTest::newRow("unit and bare") << QStringList{QStringLiteral("P1 [kW]"), QStringLiteral("U1")}
                                   << QStringList{QStringLiteral("P1"), QStringLiteral("U1")}
                                   << QStringLiteral("\"P1\", \"U1\"");
    QTest::newRow("greedy brackets") << QStringList{QStringLiteral("A [x] B [y]")} << QStringList{QStringLiteral("A")}
                                     << QStringLiteral("\"A\"");
    QTest::newRow("trimmed") << QStringList{QStringLiteral("  T (dev-2)  [°C] ")}
                             << QStringList{QStringLiteral("T (dev-2)")} << QStringLiteral("\"T (dev-2)\"");
    QTest::newRow("quote and comma") << QStringList{QStringLiteral("a\"b, c [V]")}
                                     << QStringList{QStringLiteral("a\"b, c")} << QStringLiteral("\"a\"\"b, c\"");
    QTest::newRow("empty") << QStringList{} << QStringList{} << QString();
}

void TestRaportGenerator::columnListText()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, columns);
    QFETCH(QString, list);
    // Setting an "old" list first checks that each call replaces the previous column names,
    // including with an empty list.
    RaportGenerator::stripBrackets({QStringLiteral("old")});
    RaportGenerator::stripBrackets(names);
    QCOMPARE(RaportGenerator::columnNames(), columns);
    QCOMPARE(RaportGenerator::columnList(), list);
}

void TestRaportGenerator::unsupportedKinds()
{
    // generateQuery gives an empty statement for each of these kinds; the other tests build narrow
    // statements only with kinds 0 and 5.
    for (int kind : {1, 2, 3, 4, 6, -1}) {
        const QString s = RaportGenerator::generateQuery(kind, 0, 0);
        QVERIFY(s.isEmpty());
    }
    // The wide builders likewise return a null string for the kinds they do not handle, while MoxA
    // kind 0 does build a statement.
    QVERIFY(RaportGenerator::generateQueryMoxB(4, 0, 0).isNull());
    QVERIFY(RaportGenerator::generateQueryMoxA(3, 0, 0).isNull());
    QVERIFY(RaportGenerator::generateQueryMoxBCsv(3).isNull());
    QVERIFY(!RaportGenerator::generateQueryMoxA(0, 0, 0).isNull());

    // The CSV entry point leaves the stored range alone; the others store theirs.
    RaportGenerator::generateQueryMoxB(3, 11, 22);
    RaportGenerator::generateQueryMoxBCsv(0);
    QCOMPARE(RaportGenerator::rangeStart(), qint64(11));
    QCOMPARE(RaportGenerator::rangeEnd(), qint64(22));
    // Kinds 9 and 7, which are not among those checked above, still store the range passed to
    // them.
    RaportGenerator::generateQueryMoxA(9, 33, 44);
    QCOMPARE(RaportGenerator::rangeStart(), qint64(33));
    RaportGenerator::generateQuery(7, 55, 66);
    QCOMPARE(RaportGenerator::rangeEnd(), qint64(66));
}

// ---------------------------------------------------------------- narrow

void TestRaportGenerator::narrowBuckets_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<Rows>("buckets"); // Start, End, minimum

    QTest::newRow("15 minutes")
        << 0 << 15
        << QStringList{"2026-03-29 00:00:00.000", "2026-03-29 00:14:59.999", "2026-03-29 00:15:00.000",
                       "2026-03-29 00:44:59.000", "2026-03-29 00:45:00.000"}
        << Rows{{"2026-03-29 00:00:00", "2026-03-29 00:14:59", "1"},
                {"2026-03-29 00:15:00", "2026-03-29 00:29:59", "3"},
                {"2026-03-29 00:30:00", "2026-03-29 00:44:59", "4"},
                {"2026-03-29 00:45:00", "2026-03-29 00:59:59", "5"}};
    // 01:00 to 02:00 UTC that day is the hour skipped by local clocks.
    QTest::newRow("hour over the local gap")
        << 1 << 30
        << QStringList{"2026-03-29 00:59:59.999", "2026-03-29 01:00:00.000", "2026-03-29 01:30:00.000",
                       "2026-03-29 02:00:00.000"}
        << Rows{{"2026-03-29 00:00:00", "2026-03-29 00:59:59", "1"},
                {"2026-03-29 01:00:00", "2026-03-29 01:59:59", "2"},
                {"2026-03-29 02:00:00", "2026-03-29 02:59:59", "4"}};
    // Days are cut at UTC midnight: 22:59:59 and 23:59:59 share a bucket with minimum 1, and the
    // following midnight starts a new one with 3.
    QTest::newRow("UTC day")
        << 2 << 30 << QStringList{"2026-03-28 22:59:59.000", "2026-03-28 23:59:59.000", "2026-03-29 00:00:00.000"}
        << Rows{{"2026-03-28 00:00:00", "2026-03-28 23:59:59", "1"},
                {"2026-03-29 00:00:00", "2026-03-29 23:59:59", "3"}};
    // Weekly buckets span seven days: each End is six days after its Start at 23:59:59, so a
    // sample at the next midnight opens the second bucket.
    QTest::newRow("week from Thursday")
        << 3 << 30 << QStringList{"2026-01-01 00:00:00.000", "2026-01-07 23:59:59.000", "2026-01-08 00:00:00.000"}
        << Rows{{"2026-01-01 00:00:00", "2026-01-07 23:59:59", "1"},
                {"2026-01-08 00:00:00", "2026-01-14 23:59:59", "3"}};
}

void TestRaportGenerator::narrowBuckets()
{
    QFETCH(int, grouping);
    QFETCH(int, minutes);
    QFETCH(QStringList, samples);
    QFETCH(Rows, buckets);

    QSqlDatabase db = narrowDatabase();
    // Parameter 1 is created with 0 as its device; the flag-rule test below uses 0 for a parameter
    // that belongs to no device.
    QVERIFY(insertParameter(db, 1, 0, QStringLiteral("P")));
    for (int i = 0; i < samples.size(); ++i)
        QVERIFY(insertSample(db, 1, i + 1, 0, utcMsecs(samples.at(i))));

    RaportGenerator::flagFilter(QStringLiteral("ZelB"));
    RaportGenerator::parameterFilter({1});
    RaportGenerator::setGroupingType(qint16(grouping), qint16(minutes), 0, 4);
    // Kind 0 ignores the range arguments (see narrowRange), so all samples are read.
    const Rows rows = run(db, RaportGenerator::generateQuery(0, 0, 0));
    QCOMPARE(pick(rows, {0, 1, 3}), buckets);
}

void TestRaportGenerator::narrowAggregates_data()
{
    QTest::addColumn<int>("aggregation");
    // Date is the time of the sample that gave the minimum or maximum. For the average no single
    // sample does, so "*" marks a cell that is not compared.
    QTest::addColumn<Rows>("expected"); // Start, idParameters, value, Date

    // Parameter 1 in the 10:00 hour has the values 5.5, -2.5 and 12. Its minimum is -2.5 at 10:20,
    // its maximum is 12 at 10:40, and its average is (5.5 - 2.5 + 12) / 3 = 5. Parameter 3 is
    // never selected, so its value of 100 appears in no row.
    QTest::newRow("min") << 0
                         << Rows{{"2026-01-05 10:00:00", "1", "-2.5", "2026-01-05 10:20:00"},
                                 {"2026-01-05 10:00:00", "2", "7", "2026-01-05 10:05:00"},
                                 {"2026-01-05 11:00:00", "1", "4", "2026-01-05 11:00:00"}};
    QTest::newRow("max") << 2
                         << Rows{{"2026-01-05 10:00:00", "1", "12", "2026-01-05 10:40:00"},
                                 {"2026-01-05 10:00:00", "2", "7", "2026-01-05 10:05:00"},
                                 {"2026-01-05 11:00:00", "1", "4", "2026-01-05 11:00:00"}};
    QTest::newRow("avg") << 1
                         << Rows{{"2026-01-05 10:00:00", "1", "5", "*"},
                                 {"2026-01-05 10:00:00", "2", "7", "2026-01-05 10:05:00"},
                                 {"2026-01-05 11:00:00", "1", "4", "2026-01-05 11:00:00"}};
}

void TestRaportGenerator::narrowAggregates()
{
    QFETCH(int, aggregation);
    QFETCH(Rows, expected);

    QSqlDatabase db = narrowDatabase();
    QVERIFY(insertParameter(db, 1, 0, QStringLiteral("P")));
    QVERIFY(insertParameter(db, 2, 0, QStringLiteral("Q")));
    QVERIFY(insertParameter(db, 3, 0, QStringLiteral("unselected")));
    QVERIFY(insertSample(db, 1, 5.5, 0, utcMsecs("2026-01-05 10:00:00")));
    QVERIFY(insertSample(db, 1, -2.5, 0, utcMsecs("2026-01-05 10:20:00")));
    QVERIFY(insertSample(db, 1, 12, 0, utcMsecs("2026-01-05 10:40:00")));
    QVERIFY(insertSample(db, 2, 7, 0, utcMsecs("2026-01-05 10:05:00")));
    QVERIFY(insertSample(db, 3, 100, 0, utcMsecs("2026-01-05 10:05:00")));
    QVERIFY(insertSample(db, 1, 4, 0, utcMsecs("2026-01-05 11:00:00")));

    RaportGenerator::flagFilter(QString());
    // The ids are given as {2, 1}, yet the expected rows run by Start and then by idParameters, so
    // the order of the selection does not decide the order of the output.
    RaportGenerator::parameterFilter({2, 1});
    RaportGenerator::setGroupingType(1, 30, qint16(aggregation), 4);
    Rows rows = pick(run(db, RaportGenerator::generateQuery(0, 0, 0)), {0, 2, 3, 4});
    // Masks the Date column wherever the expected row holds "*". The loop stops at the shorter
    // list, so a result of the wrong length still reaches QCOMPARE, which reports it.
    for (int i = 0; i < expected.size() && i < rows.size(); ++i)
        if (expected.at(i).at(3) == QLatin1String("*"))
            rows[i][3] = QStringLiteral("*");
    QCOMPARE(rows, expected);
}

void TestRaportGenerator::narrowEmptySelectionSelectsNothing()
{
    QSqlDatabase db = narrowDatabase();
    QVERIFY(insertParameter(db, 1, 0, QStringLiteral("P")));
    QVERIFY(insertSample(db, 1, 1, 0, utcMsecs("2026-01-05 10:00:00")));
    RaportGenerator::flagFilter(QString());
    RaportGenerator::parameterFilter({1});
    RaportGenerator::setGroupingType(1, 30, 0, 4);
    // With one parameter selected, one sample in one hour gives exactly one row; this baseline
    // shows the data is readable.
    QCOMPARE(run(db, RaportGenerator::generateQuery(0, 0, 0)).size(), 1);

    // A later report without parameters must not reuse the earlier selection.
    RaportGenerator::parameterFilter({});
    // Both an aggregate (min) and the increment must still give a statement that executes, yet
    // returns no row when nothing is selected.
    for (int aggregation : {0, 3}) {
        RaportGenerator::setGroupingType(1, 30, qint16(aggregation), 4);
        QSqlQuery q(db);
        QVERIFY(q.exec(RaportGenerator::generateQuery(0, 0, 0)));
        QVERIFY(!q.next());
    }
}

void TestRaportGenerator::flagRuleOfApplicationDatabase_data()
{
    // Each expected row holds the parameter id and the flag (also the value) of one sample that is
    // kept.
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<Rows>("kept"); // idParameters, flag of the samples kept

    // An application database: parameters 1 to 4 belong to ZelD, ZelC, ZelDX
    // and WexB instruments, 5 to none. Its import gave every instrument's
    // flags one meaning, so whatever the first instrument is called, flag 2
    // goes and every other flag stays, as in the session's table and chart.
    Rows kept;
    // Builds the 15 expected rows, three per parameter (flags 0, 1 and 256), in the numeric order
    // the sort below gives the result.
    for (int p = 1; p <= 5; ++p)
        kept << QStringList{QString::number(p), "0"} << QStringList{QString::number(p), "1"}
             << QStringList{QString::number(p), "256"};
    // Every name, including a lower-case one and a name given by the user, must give the same kept
    // set in an application database.
    QTest::newRow("first row ZelD") << QStringLiteral("ZelD") << kept;
    QTest::newRow("first row ZelC") << QStringLiteral("ZelC") << kept;
    QTest::newRow("first row ZelDX") << QStringLiteral("ZelDX") << kept;
    QTest::newRow("first row WexB") << QStringLiteral("WexB") << kept;
    QTest::newRow("lower case name") << QStringLiteral("zeld") << kept;
    QTest::newRow("user's name") << QStringLiteral("Substation 1") << kept;
}

void TestRaportGenerator::flagRuleOfApplicationDatabase()
{
    QFETCH(QString, deviceName);
    QFETCH(Rows, kept);

    QSqlDatabase db = narrowDatabase();
    // Arguments are id, name and instrument type; the rule must follow the type stored here and
    // not the name.
    QVERIFY(insertDevice(db, 1, QStringLiteral("Substation 1"), ZelD));
    QVERIFY(insertDevice(db, 2, QStringLiteral("Feeder"), ZelC));
    QVERIFY(insertDevice(db, 3, QStringLiteral("Quality"), ZelDX));
    QVERIFY(insertDevice(db, 4, QStringLiteral("Boiler"), WexB));
    for (int p = 1; p <= 5; ++p)
        QVERIFY(insertParameter(db, p, p <= 4 ? p : 0, QStringLiteral("P%1").arg(p)));
    // Each flag in an hour of its own, the value telling the flag.
    const QList<int> flags{0, 1, 2, 256};
    // The value equals the flag, and sample i sits i hours later. Each sample therefore fills an
    // hourly bucket of its own, so the max aggregate returns it unchanged and column 3 reads back
    // its flag.
    for (int p = 1; p <= 5; ++p)
        for (int i = 0; i < flags.size(); ++i)
            QVERIFY(insertSample(db, p, flags.at(i), flags.at(i), utcMsecs("2026-02-02 00:00:00") + i * 3600000LL));

    RaportGenerator::flagFilter(deviceName);
    RaportGenerator::parameterFilter({1, 2, 3, 4, 5});
    RaportGenerator::setGroupingType(1, 30, 2, 4);
    // Kind 5 with a zero start and end applies no range (see narrowRange); pick keeps idParameters
    // and the value.
    Rows rows = pick(run(db, RaportGenerator::generateQuery(5, 0, 0)), {2, 3});
    // Sorts numerically by parameter and then by value, because the statement orders its rows by
    // time first.
    std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        return a.at(0).toInt() != b.at(0).toInt() ? a.at(0).toInt() < b.at(0).toInt() : a.at(1).toInt() < b.at(1).toInt();
    });
    QCOMPARE(rows, kept);

    // The increment keeps the same samples.
    RaportGenerator::setGroupingType(1, 30, 3, 4);
    Rows inc = pick(run(db, RaportGenerator::generateQuery(5, 0, 0)), {2, 3});
    // Each one-sample bucket gives a start row and an end row, so the increment has exactly twice
    // as many rows.
    QCOMPARE(inc.size(), kept.size() * 2);
}

void TestRaportGenerator::flagRuleOfOpenedArchive_data()
{
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QStringList>("kept"); // flags of the samples kept

    // Read by name: ZelD, ZelC and ZelDX keep flags 0 and 2, while WexB and an unknown lower-case
    // name keep 0, 1 and 256.
    QTest::newRow("ZelD") << QStringLiteral("ZelD") << QStringList{"0", "2"};
    QTest::newRow("ZelC") << QStringLiteral("ZelC") << QStringList{"0", "2"};
    QTest::newRow("ZelDX") << QStringLiteral("ZelDX") << QStringList{"0", "2"};
    QTest::newRow("WexB") << QStringLiteral("WexB") << QStringList{"0", "1", "256"};
    QTest::newRow("lower case name") << QStringLiteral("zeld") << QStringList{"0", "1", "256"};
}

// An instrument's own archive has no instrument type to go by (its Devices
// holds id and name, its Parameters may lack idDevices): the named rule holds.
void TestRaportGenerator::flagRuleOfOpenedArchive()
{
    QFETCH(QString, deviceName);
    QFETCH(QStringList, kept);

    QSqlDatabase db = freshDatabase();
    // Builds the archive's own schema instead of the fixture one: Devices has no type column and
    // Parameters has no idDevices. testdb::exec returns the list of errors, which must be empty.
    QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)"),
                               QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT)"),
                               QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY AUTOINCREMENT, idParameters "
                                              "INTEGER, dateTime INTEGER, value REAL, flag INTEGER, observationId INTEGER)"),
                               QStringLiteral("INSERT INTO Devices (id, name) VALUES (1, 'Analyser')"),
                               QStringLiteral("INSERT INTO Parameters (id, name, unit) VALUES (1, 'U1', 'V')")}),
             QStringList());
    const QList<int> flags{0, 1, 2, 256};
    for (int i = 0; i < flags.size(); ++i)
        QVERIFY(insertSample(db, 1, flags.at(i), flags.at(i), utcMsecs("2026-02-02 00:00:00") + i * 3600000LL));

    RaportGenerator::flagFilter(deviceName);
    RaportGenerator::parameterFilter({1});
    RaportGenerator::setGroupingType(1, 30, 2, 4);
    QStringList values;
    // Each remaining sample is alone in its hour, so column 3 of the max result is its flag.
    for (const QStringList &r : run(db, RaportGenerator::generateQuery(0, 0, 0)))
        values << r.at(3);
    QCOMPARE(values, kept);

    RaportGenerator::setGroupingType(1, 30, 3, 4);
    QStringList pairs;
    for (const QStringList &r : run(db, RaportGenerator::generateQuery(0, 0, 0)))
        pairs << r.at(3);
    // The increment repeats each kept flag twice, once as start and once as end of its one-sample
    // bucket.
    QStringList expected;
    for (const QString &k : kept)
        expected << k << k;
    QCOMPARE(pairs, expected);
}

void TestRaportGenerator::narrowRange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QStringList>("values"); // one per result row

    // Samples sit on each hour from 09:00 to 13:00, with the values 0 to 4.
    const QString first = QStringLiteral("2026-01-05 10:00:00.000");
    const QString last = QStringLiteral("2026-01-05 12:00:00.000");
    // Both bounds are inclusive: 10:00 and 12:00 give 1 and 3 along with 2. One millisecond inward
    // at each end leaves only 11:00 (value 2).
    QTest::newRow("inclusive") << 5 << first << last << 0 << QStringList{"1", "2", "3"};
    QTest::newRow("inside") << 5 << "2026-01-05 10:00:00.001" << "2026-01-05 11:59:59.999" << 0 << QStringList{"2"};
    // A zero start or end drops the whole range, not just that side: all five values come back,
    // even though the end is 10:30.
    QTest::newRow("start 0") << 5 << QString() << "2026-01-05 10:30:00.000" << 0 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("end 0") << 5 << first << QString() << 0 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("kind 0 ignores it") << 0 << first << first << 0 << QStringList{"0", "1", "2", "3", "4"};
    // A range that falls between two samples gives no rows at all, not an empty bucket.
    QTest::newRow("no sample") << 5 << "2026-01-05 10:00:00.001" << "2026-01-05 10:59:59.000" << 0 << QStringList{};
    // Each hour holds one sample, so its increment pair repeats the value.
    QTest::newRow("increment inclusive") << 5 << first << last << 3 << QStringList{"1", "1", "2", "2", "3", "3"};
}

void TestRaportGenerator::narrowRange()
{
    QFETCH(int, kind);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, aggregation);
    QFETCH(QStringList, values);

    QSqlDatabase db = narrowDatabase();
    QVERIFY(insertParameter(db, 1, 0, QStringLiteral("P")));
    const QStringList times{"2026-01-05 09:00:00.000", "2026-01-05 10:00:00.000", "2026-01-05 11:00:00.000",
                            "2026-01-05 12:00:00.000", "2026-01-05 13:00:00.000"};
    for (int i = 0; i < times.size(); ++i)
        QVERIFY(insertSample(db, 1, i, 0, utcMsecs(times.at(i))));

    RaportGenerator::flagFilter(QString());
    RaportGenerator::parameterFilter({1});
    RaportGenerator::setGroupingType(1, 30, qint16(aggregation), 4);
    // An empty string in the data row stands for a bound of 0, which is passed unchanged.
    const QString statement = RaportGenerator::generateQuery(kind, start.isEmpty() ? 0 : utcMsecs(start),
                                                             end.isEmpty() ? 0 : utcMsecs(end));
    QSqlQuery q(db);
    QVERIFY(q.exec(statement));
    QStringList got;
    while (q.next())
        got << q.value(3).toString();
    QCOMPARE(got, values);
}

void TestRaportGenerator::narrowIncrement_data()
{
    // Each sample row holds id, parameter, value and time. The id is given explicitly so that id
    // order and time order can differ.
    QTest::addColumn<QList<QVariantList>>("samples"); // id, idParameters, value, time
    QTest::addColumn<Rows>("expected");               // Start, End, idParameters, value

    const QString h = QStringLiteral("2026-01-05 10:");
    // The pair holds the first and last sample in time within the bucket, not the minimum and
    // maximum. In the falling row 20, 25, 15 gives 20 and 15, and in the counter-reset row 9990
    // and 3 come back as they are, with no difference computed.
    QTest::newRow("rising") << QList<QVariantList>{{1, 1, 10.0, h + "10:00"}, {2, 1, 11.0, h + "20:00"},
                                                   {3, 1, 12.5, h + "50:00"}}
                            << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "10"},
                                    {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "12.5"}};
    QTest::newRow("falling") << QList<QVariantList>{{1, 1, 20.0, h + "00:00"}, {2, 1, 25.0, h + "10:00"},
                                                    {3, 1, 15.0, h + "59:59"}}
                             << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "20"},
                                     {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "15"}};
    QTest::newRow("counter reset") << QList<QVariantList>{{1, 1, 9990.0, h + "00:00"}, {2, 1, 3.0, h + "30:00"}}
                                   << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "9990"},
                                           {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "3"}};
    // An older archive imported after a newer one: ids do not follow time.
    QTest::newRow("ids out of time order")
        << QList<QVariantList>{{1, 1, 30.0, h + "40:00"}, {2, 1, 40.0, h + "50:00"}, {3, 1, 10.0, h + "00:00"},
                               {4, 1, 20.0, h + "20:00"}}
        << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "10"},
                {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "40"}};
    // When times are equal, the lower id is first and the higher id is last. At 10:00, id 4 (value
    // 1) comes before id 5, and at 10:30, id 7 (value 8) comes after id 6.
    QTest::newRow("equal times, id decides")
        << QList<QVariantList>{{5, 1, 3.0, h + "00:00"}, {4, 1, 1.0, h + "00:00"}, {7, 1, 8.0, h + "30:00"},
                               {6, 1, 9.0, h + "30:00"}}
        << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "1"},
                {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "8"}};
    QTest::newRow("single sample") << QList<QVariantList>{{1, 1, 7.0, h + "15:00"}}
                                   << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "7"},
                                           {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "7"}};
    // Pairs are formed per parameter and per hour. Rows are ordered by Start, then idParameters,
    // then the start row before the end row; parameter 1's 11:05 sample alone forms its own pair.
    QTest::newRow("parameters and hours")
        << QList<QVariantList>{{1, 2, 1.0, h + "00:00"}, {2, 1, 5.0, h + "00:00"}, {3, 2, 2.0, h + "30:00"},
                               {4, 1, 6.0, "2026-01-05 11:05:00"}, {5, 1, 4.0, h + "59:00"}}
        << Rows{{"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "5"},
                {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "1", "4"},
                {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "2", "1"},
                {"2026-01-05 10:00:00", "2026-01-05 10:59:59", "2", "2"},
                {"2026-01-05 11:00:00", "2026-01-05 11:59:59", "1", "6"},
                {"2026-01-05 11:00:00", "2026-01-05 11:59:59", "1", "6"}};
}

void TestRaportGenerator::narrowIncrement()
{
    QFETCH(QList<QVariantList>, samples);
    QFETCH(Rows, expected);

    QSqlDatabase db = narrowDatabase();
    QVERIFY(insertParameter(db, 1, 0, QStringLiteral("P")));
    QVERIFY(insertParameter(db, 2, 0, QStringLiteral("Q")));
    for (const QVariantList &s : samples)
        QVERIFY(insertSample(db, s.at(1).toInt(), s.at(2), 0, utcMsecs(s.at(3).toString()), s.at(0).toLongLong()));
    // A flagged sample never takes part in a pair.
    QVERIFY(insertSample(db, 1, 1000.0, 2, utcMsecs("2026-01-05 10:59:59.999"), 99));

    // WexB drops flag 2, so the 10:59:59.999 sample with id 99 and value 1000, which would
    // otherwise end parameter 1's 10:00 pair, is left out.
    RaportGenerator::flagFilter(QStringLiteral("WexB"));
    RaportGenerator::parameterFilter({1, 2});
    RaportGenerator::setGroupingType(1, 30, 3, 4);
    QStringList columns;
    const Rows rows = run(db, RaportGenerator::generateQuery(0, 0, 0), &columns);
    // The narrow increment names its value column ResultValue.
    QCOMPARE(columns, (QStringList{"Start", "End", "idParameters", "ResultValue"}));
    QCOMPARE(rows, expected);
}

// ---------------------------------------------------------------- wide

void TestRaportGenerator::wideValidValues()
{
    QSqlDatabase db = freshDatabase();
    const QStringList cols{QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("E")};
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxA"), cols));
    const QString d = QStringLiteral("2026-01-14");
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxA"), cols,
                           {wide(d, "10:00:00", {" ", "", " "}), wide(d, "10:00:10", {"8", " ", QVariant()}),
                            wide(d, "10:00:20", {"12", "abc", ""}), wide(d, "10:00:30", {"", "  ", " "}),
                            wide(d, "10:00:40", {"  ", "0.5E+01", QVariant()}),
                            wide(d, "10:00:50", {"n/a", " ", " "})}));

    RaportGenerator::stripBrackets({QStringLiteral("U [V]"), QStringLiteral("I [A]"), QStringLiteral("E")});
    // Numbers compare as numbers ("8" below "12"); blanks and other texts are missing.
    const QList<QPair<int, QStringList>> aggregates{
        {0, {"8", "5", "NULL"}}, {1, {"10", "5", "NULL"}}, {2, {"12", "5", "NULL"}}};
    for (const auto &a : aggregates) {
        RaportGenerator::setGroupingType(0, 1, qint16(a.first), 4);
        const Rows rows = run(db, RaportGenerator::generateQueryMoxA(0, 0, 0));
        QCOMPARE(rows.size(), 1);
        // mid(2) skips Start and End.
        QCOMPARE(rows.at(0).mid(2), a.second);
    }

    // Increment: '' and ' ' are skipped, two blanks and other texts count.
    RaportGenerator::setGroupingType(0, 1, 3, 4);
    QStringList columns;
    const Rows rows = run(db, RaportGenerator::generateQueryMoxA(0, 0, 0), &columns);
    QCOMPARE(columns, (QStringList{"TimeValue", "BoundaryType", "U", "I", "E"}));
    QCOMPARE(rows, (Rows{{"2026-01-14 10:00:00", "end", "n/a", "0.5E+01", "NULL"},
                         {"2026-01-14 10:00:00", "start", "8", "abc", "NULL"}}));
}

void TestRaportGenerator::wideAggregateIntervals_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("times");
    // X holds i+1 for sample i, so the maximum is the position of the last sample in each
    // interval.
    QTest::addColumn<Rows>("expected"); // Start, End, max

    // Intervals are five minutes from 10:00, the first sample's minute. 10:00:30 and 10:01:10.250
    // give 2, 10:07:45 gives 3 in 10:05, and 10:21 gives 4 in 10:20. The empty intervals in
    // between give no rows.
    QTest::newRow("5 minutes after a gap")
        << 0 << 5 << QStringList{"10:00:30", "10:01:10.250", "10:07:45", "10:21:00"}
        << Rows{{"2026-01-14 10:00:00", "2026-01-14 10:04:59", "2"},
                {"2026-01-14 10:05:00", "2026-01-14 10:09:59", "3"},
                {"2026-01-14 10:20:00", "2026-01-14 10:24:59", "4"}};
    // A daily interval starts at the first sample's minute (13:27:00), not at midnight, and ends
    // at 13:26:59 the next day.
    QTest::newRow("daily from 13:27:40") << 2 << 30 << QStringList{"13:27:40", "23:59:59.999"}
                                         << Rows{{"2026-01-14 13:27:00", "2026-01-15 13:26:59", "2"}};
    // The origin is the first sample's minute, 10:15:00, not 10:15:59: 11:15:00 opens the second
    // hour, while 11:14:59 stays in the first.
    QTest::newRow("hourly from the first minute") << 1 << 30 << QStringList{"10:15:59", "11:14:59", "11:15:00"}
                                                  << Rows{{"2026-01-14 10:15:00", "2026-01-14 11:14:59", "2"},
                                                          {"2026-01-14 11:15:00", "2026-01-14 12:14:59", "3"}};
}

void TestRaportGenerator::wideAggregateIntervals()
{
    QFETCH(int, grouping);
    QFETCH(int, minutes);
    QFETCH(QStringList, times);
    QFETCH(Rows, expected);

    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxB"), {QStringLiteral("X")}));
    QList<QVariantList> rows;
    for (int i = 0; i < times.size(); ++i)
        rows << wide(QStringLiteral("2026-01-14"), times.at(i), {QString::number(i + 1)});
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxB"), {QStringLiteral("X")}, rows));

    RaportGenerator::stripBrackets({QStringLiteral("X")});
    RaportGenerator::setGroupingType(qint16(grouping), qint16(minutes), 2, 4);
    QStringList columns;
    // The CSV entry point names its columns Start, End and then each selected column.
    QCOMPARE(run(db, RaportGenerator::generateQueryMoxBCsv(0), &columns), expected);
    QCOMPARE(columns, (QStringList{"Start", "End", "X"}));
}

void TestRaportGenerator::wideIncrementPairsWithEqualLabels()
{
    // Origin 10:00:30, one-minute intervals: intervals 1 and 2 both start
    // their samples within 10:02.
    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxA"), {QStringLiteral("A")}));
    const QString d = QStringLiteral("2026-01-14");
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxA"), {QStringLiteral("A")},
                           {wide(d, "10:00:30", {"1"}), wide(d, "10:02:10", {"2"}), wide(d, "10:02:20", {"3"}),
                            wide(d, "10:02:40", {"10"}), wide(d, "10:03:00", {"14"})}));
    RaportGenerator::stripBrackets({QStringLiteral("A")});
    RaportGenerator::setGroupingType(0, 1, 3, 4);
    // Interval 0 holds only 10:00:30 (value 1), which gives 1 for both start and end. Interval 1
    // (10:01:30 to 10:02:30) holds 10:02:10 and 10:02:20, which give 2 and 3. Interval 2 holds
    // 10:02:40 and 10:03:00, which give 10 and 14. Intervals 1 and 2 are both labelled with the
    // minute of their first sample, 10:02, yet their pairs stay apart and in interval order.
    QCOMPARE(run(db, RaportGenerator::generateQueryMoxA(0, 0, 0)),
             (Rows{{"2026-01-14 10:00:00", "end", "1"},
                   {"2026-01-14 10:00:00", "start", "1"},
                   {"2026-01-14 10:02:00", "end", "3"},
                   {"2026-01-14 10:02:00", "start", "2"},
                   {"2026-01-14 10:02:00", "end", "14"},
                   {"2026-01-14 10:02:00", "start", "10"}}));
}

void TestRaportGenerator::wideIncrementFirstAndLastInTime()
{
    // Rows merged into the application database out of time order.
    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxB"), {QStringLiteral("E")}));
    const QString d = QStringLiteral("2026-01-14");
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxB"), {QStringLiteral("E")},
                           {wide(d, "10:00:40", {"30"}), wide(d, "10:00:50", {"40"}), wide(d, "10:00:00", {"10"}),
                            wide(d, "10:00:20", {"20"}), wide(d, "10:00:20", {"25"})}));
    RaportGenerator::stripBrackets({QStringLiteral("E")});
    RaportGenerator::setGroupingType(0, 1, 3, 4);
    // The start value is the one at the earliest time (10:00:00, value 10) and the end value the
    // one at the latest (10:00:50, value 40), although their row ids are in a different order.
    QCOMPARE(run(db, RaportGenerator::generateQueryMoxB(3, 0, 0)),
             (Rows{{"2026-01-14 10:00:00", "end", "40"}, {"2026-01-14 10:00:00", "start", "10"}}));
}

void TestRaportGenerator::wideIncrementMatchesCorrelatedForm_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("1 minute") << 1;
    QTest::newRow("5 minutes") << 5;
    QTest::newRow("hour") << 60;
}

// On rows in time order the one-pass increment gives what the plain form with
// a correlated MIN(id) / MAX(id) per column and interval gives (that form is
// quadratic, so only a small table).
void TestRaportGenerator::wideIncrementMatchesCorrelatedForm()
{
    QFETCH(int, minutes);

    const QStringList cols{QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")};
    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxA"), cols));
    // The seed depends only on the interval, so each data row always gets the same table.
    QRandomGenerator random(quint32(minutes) * 7919u);
    // The values that are not numbers are one blank, an empty string, two blanks, a text and a
    // null string; only the first two count as missing.
    const QVariantList pool{QStringLiteral(" "), QStringLiteral(""), QStringLiteral("  "), QStringLiteral("abc"),
                            QVariant(QVariant::String)};
    QDateTime t(QDate(2026, 1, 14), QTime(10, 0, 0), Qt::UTC);
    QList<QVariantList> rows;
    for (int i = 0; i < 400; ++i) {
        QVariantList values;
        for (int c = 0; c < cols.size(); ++c)
            values << (random.bounded(3) == 0 ? pool.at(random.bounded(pool.size()))
                                              : QVariant(QString::number(random.bounded(1000) / 10.0)));
        rows << wide(t.toString(QStringLiteral("yyyy-MM-dd")), t.toString(QStringLiteral("HH:mm:ss.zzz")), values);
        // Steps of 0.5 to 90 seconds, with an extra hour about once in 40 rows, so some intervals
        // stay empty. Rows are inserted in time order, so id order equals time order, which the
        // MIN(id)/MAX(id) form relies on.
        t = t.addMSecs(random.bounded(500, 90000) + (random.bounded(40) == 0 ? 3600000 : 0));
    }
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxA"), cols, rows));

    QStringList cleaned, firstIds, lastIds, firstOut, lastOut, firstJoins, lastJoins;
    for (const QString &c : cols) {
        // Turns '' and ' ' into NULL and keeps two blanks, the same skip rule wideValidValues
        // checks.
        cleaned << QStringLiteral("NULLIF(NULLIF(%1, ''), ' ') AS %1").arg(c);
        // For each interval and column, the smallest id with a non-null value is the first value
        // and the largest id is the last.
        firstIds << QStringLiteral("(SELECT MIN(t2.id) FROM Rounded t2 WHERE t2.grp = t1.grp AND t2.%1 IS NOT NULL) AS f_%1").arg(c);
        lastIds << QStringLiteral("(SELECT MAX(t2.id) FROM Rounded t2 WHERE t2.grp = t1.grp AND t2.%1 IS NOT NULL) AS l_%1").arg(c);
        firstOut << QStringLiteral("vf_%1.%1 AS %1").arg(c);
        lastOut << QStringLiteral("vl_%1.%1 AS %1").arg(c);
        firstJoins << QStringLiteral("LEFT JOIN Rounded vf_%1 ON f.f_%1 = vf_%1.id").arg(c);
        lastJoins << QStringLiteral("LEFT JOIN Rounded vl_%1 ON l.l_%1 = vl_%1.id").arg(c);
    }
    // grp is the whole number of intervals since the earliest sample. With 5 minutes and an origin
    // at 10:00:00, a row at 10:12:00 gives 720 / 300 = 2.4, which the cast truncates to 2. Each
    // interval is labelled with its first row's time cut to the minute, matching the builder's
    // labels.
    const QString reference =
        QStringLiteral(
            "WITH Rounded AS (SELECT id, datetime(date || ' ' || time) AS original, "
            "CAST((strftime('%s', datetime(date || ' ' || time)) - strftime('%s', (SELECT MIN(datetime(date || ' ' || time)) "
            "FROM DataMoxA))) / (MINUTES * 60) AS INT) AS grp, CLEANED FROM DataMoxA), "
            "Firsts AS (SELECT t1.grp, MIN(t1.original) AS startTime, FIRSTIDS FROM Rounded t1 GROUP BY t1.grp), "
            "Lasts AS (SELECT t1.grp, MIN(t1.original) AS startTime, LASTIDS FROM Rounded t1 GROUP BY t1.grp) "
            "SELECT strftime('%Y-%m-%d %H:%M:00', f.startTime) AS TimeValue, 'start' AS BoundaryType, FIRSTOUT "
            "FROM Firsts f FIRSTJOINS UNION ALL "
            "SELECT strftime('%Y-%m-%d %H:%M:00', l.startTime) AS TimeValue, 'end' AS BoundaryType, LASTOUT "
            "FROM Lasts l LASTJOINS ORDER BY TimeValue, BoundaryType")
            .replace(QStringLiteral("MINUTES"), QString::number(minutes))
            .replace(QStringLiteral("CLEANED"), cleaned.join(QStringLiteral(", ")))
            .replace(QStringLiteral("FIRSTIDS"), firstIds.join(QStringLiteral(", ")))
            .replace(QStringLiteral("LASTIDS"), lastIds.join(QStringLiteral(", ")))
            .replace(QStringLiteral("FIRSTOUT"), firstOut.join(QStringLiteral(", ")))
            .replace(QStringLiteral("LASTOUT"), lastOut.join(QStringLiteral(", ")))
            .replace(QStringLiteral("FIRSTJOINS"), firstJoins.join(QLatin1Char(' ')))
            .replace(QStringLiteral("LASTJOINS"), lastJoins.join(QLatin1Char(' ')));
    const Rows expected = run(db, reference);
    // More than ten rows ensures that several intervals, including those after the hour gaps, are
    // compared.
    QVERIFY(expected.size() > 10);

    RaportGenerator::stripBrackets(cols);
    RaportGenerator::setGroupingType(0, qint16(minutes), 3, 4);
    const Rows got = run(db, RaportGenerator::generateQueryMoxA(0, 0, 0));
    // Pairs with equal time labels may sort apart in the plain form; compare
    // as pairs in time order.
    QCOMPARE(got.size(), expected.size());
    // Keys join the label and the boundary type, so rows whose labels are equal fall under one key
    // and are compared as sorted lists.
    QMultiMap<QString, QStringList> a, b;
    for (const QStringList &r : got)
        a.insert(r.at(0) + r.at(1), r);
    for (const QStringList &r : expected)
        b.insert(r.at(0) + r.at(1), r);
    // keys() lists a key once for each value, so this comparison also checks how many rows each
    // label and type has.
    QCOMPARE(a.keys(), b.keys());
    for (const QString &k : a.uniqueKeys()) {
        QList<QStringList> x = a.values(k), y = b.values(k);
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        QCOMPARE(x, y);
    }
}

void TestRaportGenerator::wideRange_data()
{
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<Rows>("expected");

    // Samples are at 10:00:00.000 (1), 10:00:00.500 (2), 10:00:59 (3) and 10:01:00 (4). Bounds
    // compare to the millisecond: a start of .500 leaves out sample 1 but keeps sample 2.
    QTest::newRow("inclusive with milliseconds")
        << 0 << "2026-01-14 10:00:00.500" << "2026-01-14 10:00:59.000"
        << Rows{{"2026-01-14 10:00:00", "2026-01-14 10:00:59", "2"}};
    // A zero start drops the range entirely, so the 10:01 interval with 4 appears, even though the
    // end is 10:00:00.500.
    QTest::newRow("start 0") << 0 << QString() << "2026-01-14 10:00:00.500"
                             << Rows{{"2026-01-14 10:00:00", "2026-01-14 10:00:59", "1"},
                                     {"2026-01-14 10:01:00", "2026-01-14 10:01:59", "4"}};
    QTest::newRow("no sample") << 0 << "2026-01-14 11:00:00.000" << "2026-01-14 12:00:00.000" << Rows{};
    // The first sample inside the range, 10:00:59, sets the origin at its minute, 10:00. 10:01:00
    // therefore opens a second interval instead of joining the first.
    QTest::newRow("origin inside the range")
        << 2 << "2026-01-14 10:00:59.000" << "2026-01-14 10:01:00.000"
        << Rows{{"2026-01-14 10:00:00", "2026-01-14 10:00:59", "3"},
                {"2026-01-14 10:01:00", "2026-01-14 10:01:59", "4"}};
    // Both bounds are inclusive here as well: the pair runs from 2 at .500 to 3 at 10:00:59.
    QTest::newRow("increment") << 3 << "2026-01-14 10:00:00.500" << "2026-01-14 10:00:59.000"
                               << Rows{{"2026-01-14 10:00:00", "end", "3"}, {"2026-01-14 10:00:00", "start", "2"}};
}

void TestRaportGenerator::wideRange()
{
    QFETCH(int, aggregation);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(Rows, expected);

    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxB"), {QStringLiteral("X")}));
    const QString d = QStringLiteral("2026-01-14");
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxB"), {QStringLiteral("X")},
                           {wide(d, "10:00:00.000", {"1"}), wide(d, "10:00:00.500", {"2"}),
                            wide(d, "10:00:59", {"3"}), wide(d, "10:01:00", {"4"})}));
    RaportGenerator::stripBrackets({QStringLiteral("X")});
    RaportGenerator::setGroupingType(0, 1, qint16(aggregation), 4);
    // Kind 3 is the MoxB entry point that applies the range.
    const QString statement = RaportGenerator::generateQueryMoxB(3, start.isEmpty() ? 0 : utcMsecs(start),
                                                                 end.isEmpty() ? 0 : utcMsecs(end));
    QCOMPARE(run(db, statement), expected);
}

void TestRaportGenerator::wideColumnGroups_data()
{
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<int>("groups"); // at a limit of 60 result columns
    // An aggregate's statement names 58 columns, an increment's 29.
    QTest::newRow("min") << 0 << 3;
    QTest::newRow("avg") << 1 << 3;
    QTest::newRow("max") << 2 << 3;
    // With 120 columns, groups of 58 give 58 + 58 + 4 (3 groups), and groups of 29 give 4 × 29 + 4
    // (5 groups).
    QTest::newRow("inc") << 3 << 5;
}

// A selection wider than one statement takes, under a connection's limit of
// result columns lowered to 60: the statements of its column groups each
// run, give the intervals of the one statement the usual limit takes, in
// its order, and their values side by side are its values.
void TestRaportGenerator::wideColumnGroups()
{
    QFETCH(int, aggregation);
    QFETCH(int, groups);

    QStringList columns;
    // 120 columns are more than one statement can name under a limit of 60.
    for (int c = 1; c <= 120; ++c)
        columns << QStringLiteral("C%1").arg(c);
    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxA"), columns));
    QRandomGenerator random(quint32(aggregation) + 17u);
    QDateTime t(QDate(2026, 1, 14), QTime(10, 0, 30), Qt::UTC);
    QList<QVariantList> rows;
    for (int i = 0; i < 40; ++i) {
        QVariantList values;
        for (int c = 0; c < columns.size(); ++c)
            values << (random.bounded(5) == 0 ? QVariant(QStringLiteral(" "))
                                              : QVariant(QString::number(random.bounded(10000) / 100.0)));
        rows << wide(t.toString(QStringLiteral("yyyy-MM-dd")), t.toString(QStringLiteral("HH:mm:ss")), values);
        t = t.addSecs(random.bounded(20, 200));
    }
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxA"), columns, rows));

    RaportGenerator::columnFilter(columns);
    RaportGenerator::setGroupingType(0, 5, qint16(aggregation), 4);
    // At a limit of 2000, all 120 columns fit in one group, so the whole table is built and read
    // as one statement first.
    QCOMPARE(RaportGenerator::wideColumnGroups(columns, 2000).size(), 1);
    const Rows whole = run(db, RaportGenerator::generateQueryMoxA(0, 0, 0));
    QVERIFY(whole.size() > 4);

    sqlite3 *handle = Connections::handle(db);
    QVERIFY(handle);
    // Lowers the column limit for this one connection only, through the handle Connections::handle
    // returns.
    sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, 60);
    const QList<QStringList> split = RaportGenerator::wideColumnGroups(columns, 60);
    QCOMPARE(split.size(), groups);
    QStringList named;
    // Starts from the Start and End columns of the whole result and appends each group's values to
    // them, in order.
    Rows joined = pick(whole, {0, 1});
    for (const QStringList &group : split) {
        named += group;
        RaportGenerator::columnFilter(group);
        const Rows part = run(db, RaportGenerator::generateQueryMoxA(0, 0, 0));
        QCOMPARE(part.size(), whole.size());
        for (int r = 0; r < part.size(); ++r) {
            // Every group must give the same interval labels in the same order as the whole
            // statement, or the values could not be placed side by side.
            QCOMPARE(part.at(r).mid(0, 2), whole.at(r).mid(0, 2));
            joined[r] += part.at(r).mid(2);
        }
    }
    // One statement over all of them is what the limit refuses.
    RaportGenerator::columnFilter(columns);
    QString error;
    Rows refused;
    // Under the lowered limit, the statement over all 120 columns must fail, which shows that
    // grouping was needed.
    QVERIFY(!runRows(db, RaportGenerator::generateQueryMoxA(0, 0, 0), &refused, &error));
    // Restores the limit before the comparisons, which return from the test early on failure.
    sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, 2000);
    QCOMPARE(named, columns);
    QCOMPARE(joined, whole);
}

void TestRaportGenerator::builderReadsItsOwnTable_data()
{
    QTest::addColumn<QString>("builder");
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QString>("value");

    // Table i holds the value i+1 on a day that tells it apart. The archive form of MoxB reads
    // Data (1), the CSV and range forms of MoxB read DataMoxB (2), and both MoxA forms read
    // DataMoxA (3).
    const QList<QPair<QString, QString>> builders{{"MoxB archive", "1"},
                                                  {"MoxB CSV", "2"},
                                                  {"MoxB range", "2"},
                                                  {"MoxA", "3"},
                                                  {"MoxA range", "3"}};
    for (const auto &b : builders) {
        QTest::addRow("%s max", qPrintable(b.first)) << b.first << 2 << b.second;
        QTest::addRow("%s inc", qPrintable(b.first)) << b.first << 3 << b.second;
    }
}

void TestRaportGenerator::builderReadsItsOwnTable()
{
    QFETCH(QString, builder);
    QFETCH(int, aggregation);
    QFETCH(QString, value);

    // The three wide tables side by side, each with its own value and time.
    QSqlDatabase db = freshDatabase();
    const QStringList tables{QStringLiteral("Data"), QStringLiteral("DataMoxB"), QStringLiteral("DataMoxA")};
    for (int i = 0; i < tables.size(); ++i) {
        QVERIFY(createWideTable(db, tables.at(i), {QStringLiteral("V")}));
        QVERIFY(insertWideRows(db, tables.at(i), {QStringLiteral("V")},
                               {wide(QStringLiteral("2026-01-1%1").arg(i + 1), "08:00:00", {QString::number(i + 1)})}));
    }
    RaportGenerator::stripBrackets({QStringLiteral("V")});
    // Hourly max or increment over a single row gives one row, or one start row and one end row.
    RaportGenerator::setGroupingType(1, 30, qint16(aggregation), 4);
    const qint64 from = utcMsecs("2026-01-01 00:00:00");
    const qint64 to = utcMsecs("2026-02-01 00:00:00");
    QString statement;
    if (builder == QLatin1String("MoxB archive"))
        statement = RaportGenerator::generateQueryMoxB(0, from, to);
    else if (builder == QLatin1String("MoxB CSV"))
        statement = RaportGenerator::generateQueryMoxBCsv(0);
    else if (builder == QLatin1String("MoxB range"))
        statement = RaportGenerator::generateQueryMoxB(3, from, to);
    else if (builder == QLatin1String("MoxA"))
        statement = RaportGenerator::generateQueryMoxA(0, from, to);
    else
        statement = RaportGenerator::generateQueryMoxA(4, from, to);

    const Rows rows = run(db, statement);
    QCOMPARE(rows.size(), aggregation == 3 ? 2 : 1);
    // The expected day is built from the value, so a row from the wrong table fails on both its
    // time and its value.
    const QString day = QStringLiteral("2026-01-1%1 08:00:00").arg(value);
    for (const QStringList &r : rows) {
        QCOMPARE(r.at(0), day);
        QCOMPARE(r.at(2), value);
    }
}

void TestRaportGenerator::awkwardColumnNames_data()
{
    QTest::addColumn<int>("aggregation");
    QTest::newRow("min") << 0;
    QTest::newRow("avg") << 1;
    QTest::newRow("inc") << 3;
}

void TestRaportGenerator::awkwardColumnNames()
{
    QFETCH(int, aggregation);

    // These names hold a slash, a percent sign, a %1 placeholder, a double quote, an apostrophe, a
    // comma and parentheses, plus two names that differ only in punctuation against underscores.
    // Each must stay a separate, correctly read column.
    const QStringList columns{QStringLiteral("P/1 (dev-2)"), QStringLiteral("100% load"), QStringLiteral("T (°C) %1"),
                              QStringLiteral("a\"b"),        QStringLiteral("it's"),      QStringLiteral("L1, L2"),
                              QStringLiteral("U1 (A.B)"),    QStringLiteral("U1_A_B_")};
    QStringList selected;
    for (const QString &c : columns)
        selected << c + QStringLiteral(" [u]");

    QSqlDatabase db = freshDatabase();
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxA"), columns));
    QVariantList first, second;
    for (int i = 0; i < columns.size(); ++i) {
        first << QString::number(i + 1);
        // The first row holds n in column n, and the second holds 10n thirty seconds later, in the
        // same minute.
        second << QString::number(10 * (i + 1));
    }
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxA"), columns,
                           {wide("2026-01-14", "10:00:00", first), wide("2026-01-14", "10:00:30", second)}));

    RaportGenerator::stripBrackets(selected);
    RaportGenerator::setGroupingType(0, 1, qint16(aggregation), 4);
    QStringList names;
    // MoxA kind 4 applies the range, which covers the whole day of both rows.
    const Rows rows = run(db, RaportGenerator::generateQueryMoxA(4, utcMsecs("2026-01-14 00:00:00"), utcMsecs("2026-01-15 00:00:00")),
                          &names);
    // Qt's SQLite driver drops double quotes from result column names.
    QStringList expectedNames = columns;
    expectedNames.replaceInStrings(QStringLiteral("\""), QString());
    QCOMPARE(names.mid(2), expectedNames);
    for (int i = 0; i < columns.size(); ++i) {
        const int n = i + 1;
        // For column 2, min gives 2 and the average gives (2 + 20) / 2 = 11, that is 5.5 × n. The
        // increment's first row is the end (20) and its second row is the start (2).
        if (aggregation == 0) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).at(2 + i), QString::number(n));
        } else if (aggregation == 1) {
            QCOMPARE(rows.at(0).at(2 + i), QString::number(5.5 * n));
        } else {
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows.at(0).at(2 + i), QString::number(10 * n));
            QCOMPARE(rows.at(1).at(2 + i), QString::number(n));
        }
    }
}

QUORLOG_TEST_MAIN(TestRaportGenerator)
#include "tst_raportgenerator.moc"
