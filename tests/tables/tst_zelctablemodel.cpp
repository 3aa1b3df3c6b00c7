/*
 * Exercises the archive table model and the event-log model of the tables module against SQLite
 * files built by the fixture in a temporary directory. initTestCase fills one shared archive
 * database that most tests only read. Each test builds a fresh model over it, or over its own
 * database, and checks headers, cell text, roles and resets. Tests cover the flat form (one row
 * per stored value), the grouped form from setGroupByDate (one row per timestamp, a value column
 * and a flag column per parameter), paged export, clones, and models built on a pool thread.
 */
#include "common/Connections.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/ModelTexts.h"
#include "support/TestMain.h"
#include "tables/ZelCEventTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ZelCTableModel.h"

#include <QColor>
#include <QDateTime>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <memory>

namespace {

constexpr qint64 T0 = 1700000000000; // 2023-11-14 22:13:20 UTC
const QString Ok = QStringLiteral("\u2714");
const QString NotReady = QStringLiteral("\u231B");
const QString Bad = QStringLiteral("\u2716");
const QString Quoted = QStringLiteral("it's \"odd\"");

// Reads one cell as text through the model's public data() API, so the checks see what a view
// would.
QString text(const QAbstractItemModel &m, int row, int col, int role = Qt::DisplayRole)
{
    return m.data(m.index(row, col), role).toString();
}

using modeltexts::headers;

} // namespace

// Test slots run in declaration order after initTestCase, and none of them writes to m_archive.
class TestZelCTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void flagRules_data();
    void flagRules();
    void flatForm();
    void flatFlagColumn();
    void pivotHeadersAndValues();
    void quotedNamesPivot();
    void anotherProgramsViewSharedNameAndUnit();
    void anotherProgramsViewColumnOrder();
    void pivotWithoutParameters();
    void switchingResetsViews();
    void loadAllFetchesEverything();
    void cloneAndFormat();
    void exportKeepsAnalyserFlags();
    void builtOnWorkerReadOnGuiThread();

    void eventsDistinctRowsAndDates();
    void eventsEmptyAndBrokenTables();

private:
    // Opens a connection under the given name to a file of the same name inside m_dir; the worker
    // test later looks up two of these names through Connections::database.
    QSqlDatabase makeDb(const QString &name);
    // Holds every database file of the run, so each test's data stays isolated on disk.
    QTemporaryDir m_dir;
    // Shared fixture of two parameters with five samples each, ten stored values in all.
    QSqlDatabase m_archive;
};

QSqlDatabase TestZelCTableModel::makeDb(const QString &name)
{
    return testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")));
}

void TestZelCTableModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_archive = makeDb(QStringLiteral("archive"));
    QString e;
    QVERIFY2(ZelCFixture::createSchema(m_archive, &e), qPrintable(e));
    QVERIFY2(ZelCFixture::addParameter(m_archive, 1, QStringLiteral("U1"), QStringLiteral("V"), &e), qPrintable(e));
    // The second parameter has no unit and a name holding both quote kinds, to test binding in the
    // grouped query.
    QVERIFY2(ZelCFixture::addParameter(m_archive, 2, Quoted, QString(), &e), qPrintable(e));
    // Time k: U1 = 230 + k with flags 0, 1, 128, 256, 3; the odd name = k.
    const int flags[] = {0, 1, 128, 256, 3};
    for (int k = 0; k < 5; ++k) {
        // Each sample sits 250 ms past a whole second, so the timestamp text must keep
        // milliseconds to tell rows apart.
        QVERIFY2(ZelCFixture::addValue(m_archive, 1, T0 + k * 1000 + 250, 230 + k, flags[k], &e), qPrintable(e));
        QVERIFY2(ZelCFixture::addValue(m_archive, 2, T0 + k * 1000 + 250, k, 0, &e), qPrintable(e));
    }
}

void TestZelCTableModel::flagRules_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("valid");
    // Rows pin down the flag rules: only 1 and 256 are invalid, only exactly 128 is not ready, so
    // 129, 2 and -1 still show Ok as valid.
    QTest::newRow("0") << 0 << Ok << true;
    QTest::newRow("1 invalid") << 1 << Bad << false;
    QTest::newRow("2 valid here") << 2 << Ok << true;
    QTest::newRow("128 not ready") << 128 << NotReady << true;
    QTest::newRow("256 invalid") << 256 << Bad << false;
    QTest::newRow("129") << 129 << Ok << true;
    QTest::newRow("-1") << -1 << Ok << true;
}

void TestZelCTableModel::flagRules()
{
    QFETCH(int, flag);
    QFETCH(QString, symbol);
    QFETCH(bool, valid);
    ZelCTableModel m(m_archive);
    QCOMPARE(m.getFlagText(flag), symbol);
    QCOMPARE(m.isFlagValid(flag), valid);
    QCOMPARE(m.flagNotReady(flag), flag == 128);
    // Each row expects isFlagOk to be false, whatever the flag's validity.
    QVERIFY(!m.isFlagOk(flag));
}

void TestZelCTableModel::flatForm()
{
    ZelCTableModel m(m_archive);
    // Ten rows, one per stored value: 2 parameters × 5 times.
    QCOMPARE(m.rowCount(), 10);
    QCOMPARE(m.columnCount(), 6);
    QCOMPARE(headers(m), (QStringList{"Time", "Device name", "Name", "Value", "Unit", "Flag"}));
    QCOMPARE(m.getColumnNames(), headers(m));
    // The device column is hidden by default; every other flat column is shown.
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, false, true, true, true, true}));

    // Times keep their milliseconds; the device column is empty.
    QStringList times;
    for (int r = 0; r < m.rowCount(); ++r) {
        times << text(m, r, 0);
        QCOMPARE(text(m, r, 1), QString());
    }
    // Checks the first and last sample's text, showing the format keeps the 250 ms part.
    QVERIFY(times.contains(QStringLiteral("2023-11-14 22:13:20.250")));
    QVERIFY(times.contains(QStringLiteral("2023-11-14 22:13:24.250")));
}

void TestZelCTableModel::flatFlagColumn()
{
    ZelCTableModel m(m_archive);
    QMap<double, int> rowOfValue;
    // Values are matched back to rows by value, since the test relies on no row order.
    for (int r = 0; r < m.rowCount(); ++r)
        if (text(m, r, 2) == QLatin1String("U1"))
            rowOfValue.insert(m.index(r, 3).data().toDouble(), r);
    QCOMPARE(rowOfValue.size(), 5);
    // Flags 0, 1, 128, 256 and 3 map to these symbols; flag 3 counts as Ok even though it includes
    // the bit of flag 1.
    const QString expected[] = {Ok, Bad, NotReady, Bad, Ok};
    for (int k = 0; k < 5; ++k) {
        const QModelIndex cell = m.index(rowOfValue.value(230 + k), 5);
        QCOMPARE(cell.data().toString(), expected[k]);
        // Ok and Bad cells carry a foreground colour, while a not-ready cell has no ForegroundRole
        // value at all.
        const QVariant colour = cell.data(Qt::ForegroundRole);
        if (expected[k] == Ok)
            QCOMPARE(colour.value<QColor>(), QColor(0x4E, 0xA7, 0x4E));
        else if (expected[k] == Bad)
            QCOMPARE(colour.value<QColor>(), QColor(0xD4, 0x2A, 0x2A));
        else
            QCOMPARE(colour, QVariant());
    }
}

void TestZelCTableModel::pivotHeadersAndValues()
{
    ZelCTableModel m(m_archive);
    m.setGroupByDate(true);
    // Five rows, one per distinct timestamp, across both parameters.
    QCOMPARE(m.rowCount(), 5);
    QCOMPARE(headers(m), (QStringList{"Time", "U1 [V]", "U1_flag", Quoted, Quoted + "_flag"}));
    // Column names list only the time and value columns (three names for five columns), and the
    // visibility list hides each flag column.
    QCOMPARE(m.getColumnNames(), (QStringList{"dateTime", "U1 [V]", Quoted}));
    QCOMPARE(m.getColumnsVisibilityList(), (QList<bool>{true, true, false, true, false}));

    QMap<QString, int> rowOfTime;
    for (int r = 0; r < m.rowCount(); ++r)
        rowOfTime.insert(text(m, r, 0), r);
    // Looks up a row by its time text; -1 marks a missing timestamp so the check below fails
    // clearly.
    auto row = [&](int k) { return rowOfTime.value(QStringLiteral("2023-11-14 22:13:2%1.250").arg(k), -1); };
    for (int k = 0; k < 5; ++k)
        QVERIFY(row(k) >= 0);
    // Invalid flags (1, 256) hide the value; not-ready (128) shows it.
    QCOMPARE(m.index(row(0), 1).data().toDouble(), 230.0);
    QCOMPARE(text(m, row(1), 1), QStringLiteral("---"));
    QCOMPARE(m.index(row(2), 1).data().toDouble(), 232.0);
    QCOMPARE(text(m, row(3), 1), QStringLiteral("---"));
    QCOMPARE(m.index(row(4), 1).data().toDouble(), 234.0);
    // The flag column keeps the raw number even where the value cell shows the dashes.
    QCOMPARE(m.index(row(3), 2).data().toInt(), 256);
}

void TestZelCTableModel::quotedNamesPivot()
{
    // Single and double quotes in a name: bound, not pasted.
    ZelCTableModel m(m_archive);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    m.setGroupByDate(true);
    // Expects no console message with icon 3 while the grouped query is built over the quoted
    // name.
    QVERIFY(consolespy::withIcon(console, 3).isEmpty());
    const int col = headers(m).indexOf(Quoted);
    QVERIFY(col > 0);
    double sum = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        sum += m.index(r, col).data().toDouble();
    // Summing 0 through 4 shows every sample of the quoted parameter reached its column.
    QCOMPARE(sum, 0.0 + 1 + 2 + 3 + 4);
}

void TestZelCTableModel::anotherProgramsViewSharedNameAndUnit()
{
    // Another program's view names a value's parameter by its name and unit
    // alone. Where two parameters share both (a missing unit reads as an
    // empty one, as their headers show it), they share one column, each of
    // their values once in it, as the README tells; a unit that differs
    // keeps two apart, whatever brackets their names hold, though their
    // headers read alike.
    QSqlDatabase db = makeDb(QStringLiteral("otherView"));
    QString e;
    QVERIFY2(ZelCFixture::createSchema(db, &e), qPrintable(e));
    QVERIFY2(ZelCFixture::useViewOfAnotherProgram(db, &e), qPrintable(e));
    const QStringList names{"U12", "U12", "THD", "THD", "U1 [2", "U1", "THD"};
    const QStringList units{"V", "V", QString(), "", "V]", "2 [V]", "%"};
    for (int p = 0; p < names.size(); ++p) {
        QVERIFY2(ZelCFixture::addParameter(db, p + 1, names.at(p), units.at(p), &e), qPrintable(e));
        QVERIFY2(ZelCFixture::addValue(db, p + 1, T0, p + 1, 0, &e), qPrintable(e));
    }
    // Confirms the fixture stored one THD unit as NULL and one as an empty string, so the merge
    // below is really tested.
    QCOMPARE(testdb::column(db, QStringLiteral("SELECT quote(unit) FROM Parameters WHERE name = 'THD' ORDER BY id")),
             (QStringList{"NULL", "''", "'%'"}));

    ZelCTableModel m(db);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    m.setGroupByDate(true);
    QVERIFY(consolespy::notPlain(console).isEmpty());
    QCOMPARE(m.getColumnNames(),
             (QStringList{"dateTime", "U12 [V]", "THD", "U1 [2 [V]]", "U1 [2 [V]]", "THD [%]"}));
    QStringList rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        // Steps by two to skip each value column's flag column.
        for (int c = 1; c < m.columnCount(); c += 2)
            row << text(m, r, c);
        rows << row.join(QLatin1Char('|'));
    }
    // Shared columns stack their values over two rows of one timestamp: the first row gets ids 1,
    // 3, 5, 6, 7 and the second gets ids 2 and 4, with the rest empty.
    QCOMPARE(rows, (QStringList{"1|3|5|6|7", "2|4|||"}));
}

void TestZelCTableModel::anotherProgramsViewColumnOrder()
{
    // Another program's view that spells names and units its own way: its
    // grouped columns keep the Parameters table's order where a pair names a
    // parameter (as listed, else but for blanks and letter case, else by
    // its name alone), the pair as listed first at one place; pairs that
    // name none come last, by name. Each value in its own pair's column; a
    // copy (the export's) has the same columns.
    QSqlDatabase db = makeDb(QStringLiteral("otherOrder"));
    QString e;
    QVERIFY2(ZelCFixture::createSchema(db, &e), qPrintable(e));
    // The view overrides the unit of ids 2, 4, 6 and the name of ids 3, 5, so the pairs it reports
    // differ from the Parameters table.
    QVERIFY2(ZelCFixture::useViewOfAnotherProgram(
                 db, &e,
                 QStringLiteral("CASE Parameters.id WHEN 2 THEN 'v' WHEN 4 THEN 'k VAr' WHEN 6 THEN 'mV' "
                                "ELSE Parameters.unit END"),
                 QStringLiteral("CASE Parameters.id WHEN 3 THEN 'Z9' WHEN 5 THEN 'I_1' ELSE Parameters.name END")),
             qPrintable(e));
    const QStringList names{"P", "U12", "I1", "Q", "Ab", "U12", "U12"};
    const QStringList units{"kW", "V", "A", "kvar", "x", "kV", "V"};
    for (int p = 0; p < names.size(); ++p) {
        QVERIFY2(ZelCFixture::addParameter(db, p + 1, names.at(p), units.at(p), &e), qPrintable(e));
        QVERIFY2(ZelCFixture::addValue(db, p + 1, T0, p + 1, 0, &e), qPrintable(e));
    }

    ZelCTableModel m(db);
    m.setGroupByDate(true);
    const QStringList columns{"dateTime", "P [kW]", "U12 [V]", "U12 [v]", "U12 [mV]", "Q [k VAr]", "I_1 [x]", "Z9 [A]"};
    QCOMPARE(m.getColumnNames(), columns);
    QCOMPARE(m.rowCount(), 1);
    QStringList values;
    for (int c = 1; c < m.columnCount(); c += 2)
        values << text(m, 0, c);
    // Value 7 (stored U12/V, exact match) comes right after P, then ids 2 and 6 by case-folded and
    // name-only match, then Q, and finally the two unmatched names sorted, giving 1,7,2,6,4,5,3.
    QCOMPARE(values, (QStringList{"1", "7", "2", "6", "4", "5", "3"}));

    std::unique_ptr<MyAbstractTableModel> copy(m.clone());
    QVERIFY(copy);
    copy->setGroupByDate(true);
    // The clone starts ungrouped, so grouping is set again before comparing its column names.
    QCOMPARE(copy->getColumnNames(), columns);
}

void TestZelCTableModel::pivotWithoutParameters()
{
    QSqlDatabase db = makeDb(QStringLiteral("noparams"));
    QVERIFY(ZelCFixture::createSchema(db));
    ZelCTableModel m(db);
    QCOMPARE(m.rowCount(), 0);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    m.setGroupByDate(true);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
    QVERIFY(m.getColumnsVisibilityList().isEmpty());
    // Grouping with no parameters yields an empty model and exactly one message with icon 2, but
    // none with icon 3.
    QCOMPARE(consolespy::withIcon(console, 2).size(), 1);
    QVERIFY(consolespy::withIcon(console, 3).isEmpty());
}

void TestZelCTableModel::switchingResetsViews()
{
    ZelCTableModel m(m_archive);
    QTableView view;
    view.setModel(&m);
    // Counting resets shows that each switch notifies attached views with one modelReset, not a
    // run of row signals.
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.setGroupByDate(true);
    QCOMPARE(resets.size(), 1);
    // The view's headers follow the new form: five grouped columns and five timestamp rows.
    QCOMPARE(view.horizontalHeader()->count(), 5);
    QCOMPARE(view.verticalHeader()->count(), 5);
    m.setGroupByDate(false);
    QCOMPARE(resets.size(), 2);
    QCOMPARE(view.horizontalHeader()->count(), 6);
    QCOMPARE(view.verticalHeader()->count(), 10);
    QVERIFY(m.getColumnNames().contains(QStringLiteral("Flag")));
    // A direct re-query resets too.
    m.updateQuery();
    QCOMPARE(resets.size(), 3);
}

void TestZelCTableModel::loadAllFetchesEverything()
{
    QSqlDatabase db = makeDb(QStringLiteral("many"));
    QVERIFY(ZelCFixture::createSchema(db));
    QVERIFY(ZelCFixture::addParameter(db, 1, QStringLiteral("P"), QStringLiteral("W")));
    // One transaction holds all 1500 inserts, so they are written in a single commit.
    db.transaction();
    for (int k = 0; k < 1500; ++k)
        QVERIFY(ZelCFixture::addValue(db, 1, T0 + k * 1000, k, 0));
    QVERIFY(db.commit());

    ZelCTableModel m(db);
    // Before loading everything, the model holds only a first batch and reports more to fetch.
    QVERIFY(m.rowCount() < 1500);
    QVERIFY(m.canFetchMore(QModelIndex()));
    m.setLoadAllData(true);
    QCOMPARE(m.rowCount(), 1500);
    m.setGroupByDate(true);
    // The grouped form keeps the full load, with one row per timestamp here.
    QCOMPARE(m.rowCount(), 1500);
}

void TestZelCTableModel::cloneAndFormat()
{
    ZelCTableModel m(m_archive);
    QCOMPARE(m.getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    m.setGroupByDate(true);
    // The clone comes back as the flat form with no parent, although the source was grouped, and
    // the caller owns it.
    std::unique_ptr<MyAbstractTableModel> copy(m.clone());
    QVERIFY(copy);
    QVERIFY(qobject_cast<ZelCTableModel *>(copy.get()));
    QCOMPARE(copy->parent(), nullptr);
    QCOMPARE(copy->columnCount(), 6);
    QCOMPARE(copy->rowCount(), 10);
}

void TestZelCTableModel::exportKeepsAnalyserFlags()
{
    ZelCTableModel m(m_archive);
    // All ten stored values are counted for export, independent of display grouping.
    QCOMPARE(m.getDataExportRowCnt(), 10);
    QList<int> u1Flags;
    int records = 0;
    // Pages at offsets 0, 4, 8 of sizes 4, 4, 2 cover all ten records exactly once.
    for (uint offset = 0; offset < 10; offset += 4) {
        QVERIFY(m.execDataExportQuery(offset, qMin(4u, 10 - offset)));
        MyAbstractSqlModel::ExportRecord r;
        while (m.getNextExportRecord(r)) {
            ++records;
            if (r.idParameters == 1)
                u1Flags << r.flag;
            QVERIFY(r.dateTime >= T0 && r.dateTime < T0 + 5000);
        }
    }
    QCOMPARE(records, 10);
    std::sort(u1Flags.begin(), u1Flags.end());
    // Export gives the raw stored flags, including the invalid ones that the grouped form hides.
    QCOMPARE(u1Flags, (QList<int>{0, 1, 3, 128, 256}));
}

void TestZelCTableModel::eventsDistinctRowsAndDates()
{
    QSqlDatabase db = makeDb(QStringLiteral("events"));
    QVERIFY(ZelCFixture::createSchema(db));
    const qint64 gap = 1711846800000; // 2024-03-31 01:00:00 UTC, 03:00 in Warsaw
    QVERIFY(ZelCFixture::addEvent(db, T0, QStringLiteral("Power on")));
    QVERIFY(ZelCFixture::addEvent(db, T0, QStringLiteral("Power on")));
    QVERIFY(ZelCFixture::addEvent(db, T0 + 60000, QStringLiteral("Power on")));
    QVERIFY(ZelCFixture::addEvent(db, gap, QStringLiteral("Dip L1")));
    // Five inserts, two of them identical, plus one at timestamp zero.
    QVERIFY(ZelCFixture::addEvent(db, 0, QStringLiteral("Clock reset")));

    ZelCEventTableModel m(db, 2);
    // The identical pair collapses to one row: 4 rows, and "Power on" keeps two distinct times.
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.columnCount(), 2);
    QCOMPARE(m.getColumnNames(), (QStringList{"Date", "Entry"}));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Entry"));
    QCOMPARE(m.headerData(2, Qt::Horizontal), QVariant());
    // Vertical headers are one-based row numbers; column 2 is out of range and gives no header.
    QCOMPARE(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());

    QMap<QString, QStringList> byText;
    for (int r = 0; r < m.rowCount(); ++r)
        byText[text(m, r, 1)] << text(m, r, 0);
    QCOMPARE(byText.value(QStringLiteral("Power on")).size(), 2);
    // Local time of the user, in the toolkit's text form.
    QCOMPARE(byText.value(QStringLiteral("Dip L1")),
             QStringList{QDateTime::fromMSecsSinceEpoch(gap, Qt::LocalTime).toString(Qt::TextDate)});
    QVERIFY(byText.value(QStringLiteral("Dip L1")).at(0).contains(QStringLiteral("03:00:00")));
    // Expects timestamp zero to read as 01:00 local time, so this check holds only in a time zone
    // one hour ahead of UTC at the epoch.
    QCOMPARE(byText.value(QStringLiteral("Clock reset")),
             QStringList{QDateTime(QDate(1970, 1, 1), QTime(1, 0), Qt::LocalTime).toString(Qt::TextDate)});

    QCOMPARE(m.data(m.index(0, 1), Qt::EditRole), QVariant());
    // Row 4 is past the last of the 4 rows, so the model answers with an empty value, as for the
    // invalid index and EditRole.
    QCOMPARE(m.data(m.index(4, 0)), QVariant());
    QCOMPARE(m.data(QModelIndex()), QVariant());

    // Contract defaults.
    QCOMPARE(m.clone(), nullptr);
    QVERIFY(m.isFlagValid(2));
    QCOMPARE(m.getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m.setLoadAllData(true);
    // Loading everything changes nothing here since all rows are already present.
    QCOMPARE(m.rowCount(), 4);
}

void TestZelCTableModel::eventsEmptyAndBrokenTables()
{
    QSqlDatabase db = makeDb(QStringLiteral("noevents"));
    QVERIFY(ZelCFixture::createSchema(db));
    ZelCEventTableModel empty(db, 4);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 2);
    QCOMPARE(empty.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));

    QSqlDatabase bare = makeDb(QStringLiteral("bare"));
    // A database without the schema still gives two columns and no rows instead of failing to
    // build.
    ZelCEventTableModel broken(bare, 3);
    QCOMPARE(broken.rowCount(), 0);
    QCOMPARE(broken.columnCount(), 2);
}

void TestZelCTableModel::builtOnWorkerReadOnGuiThread()
{
    // As the open-file worker does: built on a pool thread over that thread's
    // connection, then handed to the GUI thread.
    QThread *gui = QThread::currentThread();
    QSqlDatabase events = makeDb(QStringLiteral("workerEvents"));
    QVERIFY(ZelCFixture::createSchema(events));
    QVERIFY(ZelCFixture::addEvent(events, T0, QStringLiteral("Alarm 1 on")));
    // The models are created with the pool thread's own connections and moved to the GUI thread
    // before being returned, so signals and data calls run there.
    auto future = QtConcurrent::run([gui]() {
        auto *table = new ZelCTableModel(Connections::database(QStringLiteral("archive")));
        table->moveToThread(gui);
        auto *log = new ZelCEventTableModel(Connections::database(QStringLiteral("workerEvents")), 4);
        log->moveToThread(gui);
        return qMakePair(table, log);
    });
    future.waitForFinished();
    // The GUI thread takes ownership of both raw pointers; result() returns the same pair each
    // time.
    std::unique_ptr<ZelCTableModel> table(future.result().first);
    std::unique_ptr<ZelCEventTableModel> log(future.result().second);
    QCOMPARE(table->thread(), gui);
    // Polls with the event loop running instead of reading the count once.
    QTRY_COMPARE(table->rowCount(), 10);
    QCOMPARE(table->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Flag"));
    table->setGroupByDate(true);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(headers(*table).at(3), Quoted);
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE(text(*log, 0, 1), QStringLiteral("Alarm 1 on"));
}

QUORLOG_TEST_MAIN(TestZelCTableModel)
#include "tst_zelctablemodel.moc"
