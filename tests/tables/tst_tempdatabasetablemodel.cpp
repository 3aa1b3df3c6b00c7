/*
 * Tests TempDatabaseTableModel against SQLite files that NarrowFixture writes into a temporary
 * directory. The model shows them as a flat table (time, device, name, value, unit, flag) or
 * grouped by date (a time column, then a value and a flag column per parameter), and it can be
 * filtered by parameter ids and by period. The tests cover headers, flag styling, paged export,
 * error messages sent through consoleMessage, the fetch cap and its pooled count, background fill,
 * cloning and construction on a worker thread. initTestCase writes the shared m_small and m_large
 * files, and tests that alter a schema or rows make their own with makeDb. QTest runs the slots in
 * declaration order, so capCountStopsAtTheEnd, which runs and quits the application's loop, comes
 * last.
 */
#include "common/Connections.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/SessionTestUtil.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <memory>
#include <optional>

using NarrowFixture::Step;
using NarrowFixture::T0;

namespace {

// Converts whatever the role yields with QVariant::toString, so an empty cell or an invalid index
// reads as an empty string.
QString text(const QAbstractItemModel &m, int row, int col, int role = Qt::DisplayRole)
{
    return m.data(m.index(row, col), role).toString();
}

// Scans column 3, the Value column of the flat layout, for an exact double match and returns the
// first matching row. It returns -1 when no row holds the value, and callers check this with
// QVERIFY(r >= 0) before using the row.
int rowWithValue(const QAbstractItemModel &m, double value)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 3)).toDouble() == value)
            return r;
    return -1;
}

// Builds the FiltersCfg the model constructor takes. Both bounds default to 0, which is what every
// test passes when it sets no period.
FiltersCfg filter(QList<int> ids, qint64 start = 0, qint64 end = 0)
{
    FiltersCfg f;
    f.selectedParamId = ids;
    f.startDateTime = start;
    f.endDateTime = end;
    return f;
}

// Reads every export page the way the import does.
QList<MyAbstractSqlModel::ExportRecord> readExport(MyAbstractSqlModel &m, uint pageSize)
{
    // Walks the export the way an importer would: each page is fetched with execDataExportQuery
    // and drained with getNextExportRecord before the offset moves on by pageSize.
    QList<MyAbstractSqlModel::ExportRecord> out;
    // The count may exceed the records returned. In exportPages an exact duplicate row is counted
    // (23) but dropped by the export (22), so the loop is bounded by the count rather than by the
    // records read.
    const uint count = uint(m.getDataExportRowCnt());
    for (uint offset = 0; offset < count; offset += pageSize) {
        // The last page is shortened to what remains. With 23 counted rows and pageSize 5, the
        // offsets are 0, 5, 10, 15 and 20, and the final call asks for 3. A failed query ends the
        // read with the records gathered so far.
        if (!m.execDataExportQuery(offset, qMin(pageSize, count - offset)))
            break;
        MyAbstractSqlModel::ExportRecord r;
        uint inPage = 0;
        while (m.getNextExportRecord(r)) {
            out << r;
            ++inPage;
        }
        // A page that yields more records than were asked for stops the walk, so no later page is
        // read on top of it.
        if (inPage > pageSize)
            break;
    }
    return out;
}

// Joins the four exported fields into one string, so records can be compared in order, sorted, or
// put in a set. dateTime goes through arg(qint64) without narrowing.
QString key(const MyAbstractSqlModel::ExportRecord &r)
{
    return QStringLiteral("%1|%2|%3|%4").arg(r.idParameters).arg(r.dateTime).arg(r.value).arg(r.flag);
}

} // namespace

// Each slot builds its own model, so nothing carries over between test functions except the
// database files and the connections opened on them.
class TestTempDatabaseTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parameterHeaders_data();
    void parameterHeaders();
    void flatColumns();
    void flagColumn_data();
    void flagColumn();
    void timeShownInWholeSeconds();
    void groupedRows();
    void quotedNamesGrouped_data();
    void quotedNamesGrouped();
    void filters_data();
    void filters();
    void viewSeesFlatAndGroupedCounts();
    void exportPages_data();
    void exportPages();
    void exportJumpRestartsInOrder();
    void missingParametersReportedOnce();
    void rejectedQueryReported();
    void groupedWithoutParametersRunsNoPivot();
    void parametersWithoutInstrumentColumn();
    void fetchCap_data();
    void fetchCap();
    void capCountStopsWithTheModel_data();
    void capCountStopsWithTheModel();
    void groupToggleFillsInBackground();
    void fewOfManyParameters_data();
    void fewOfManyParameters();
    void cloneStartsFlatAndLazy();
    void queryTimeLine();
    void builtOnWorkerReadOnGuiThread();
    // Last: the application's loop ends here, once for the process.
    void capCountStopsAtTheEnd();

private:
    QSqlDatabase makeDb(const QString &name);
    // Holds every database file the tests create. The directory must be valid before any file is
    // made, which initTestCase checks first.
    QTemporaryDir m_dir;
    // Written by NarrowFixture::writeSmall: 22 rows over four parameters of two devices, including
    // two U1 values at the same last millisecond.
    QSqlDatabase m_small;
    // Written with 3000 rows over 3 parameters, which the tests read as 1000 time stamps once
    // grouped. It is large enough to exceed a fetch limit of 600 or 1200 and the first screen of
    // 256 rows.
    QSqlDatabase m_large;
};

QSqlDatabase TestTempDatabaseTableModel::makeDb(const QString &name)
{
    // Each name yields its own file, name.sqlite, in m_dir. builtOnWorkerReadOnGuiThread later
    // reaches the small file through Connections::database under the same name.
    return testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
}

void TestTempDatabaseTableModel::initTestCase()
{
    // A failure in initTestCase makes QTest skip every other test function, since each one depends
    // on these files.
    QVERIFY(m_dir.isValid());
    QString error;
    m_small = makeDb(QStringLiteral("small"));
    QVERIFY2(NarrowFixture::writeSmall(m_small, &error), qPrintable(error));
    m_large = makeDb(QStringLiteral("large"));
    // The arguments 3000 and 3 match fetchCap's data comment: 3000 flat rows and 1000 grouped time
    // stamps.
    QVERIFY2(NarrowFixture::writeLarge(m_large, 3000, 3, &error), qPrintable(error));
}

void TestTempDatabaseTableModel::parameterHeaders_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("devices");
    // The device suffix is added only to a name that occurs twice among the selected parameters,
    // and only when ids are given. In "no ids" both U1 headers stay bare, and in "name once" the
    // single U1 has no suffix.
    const QString a = QStringLiteral("\n(Meter A)");
    const QString b = QStringLiteral("\n(Meter B)");
    QTest::newRow("no ids") << QList<int>() << QStringList{"U1 [V]", "I1 [A]", "U1 [V]", "it's"}
                            << QStringList{"", "", "", ""};
    QTest::newRow("all ids") << QList<int>{1, 2, 3, 4}
                             << QStringList{"U1 [V]" + a, "I1 [A]", "U1 [V]" + b, "it's"}
                             << QStringList{"Meter A", "Meter A", "Meter B", "Meter B"};
    // Headers follow parameter id order, not the order of the ids list: {3, 1} yields Meter A's U1
    // (id 1) before Meter B's (id 3).
    QTest::newRow("pair only") << QList<int>{3, 1} << QStringList{"U1 [V]" + a, "U1 [V]" + b}
                               << QStringList{"Meter A", "Meter B"};
    QTest::newRow("name once") << QList<int>{3, 2} << QStringList{"I1 [A]", "U1 [V]"}
                               << QStringList{"Meter A", "Meter B"};
}

void TestTempDatabaseTableModel::parameterHeaders()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, devices);
    Q_UNUSED(devices)
    TempDatabaseTableModel m(m_small, filter(ids));
    const auto params = m.getParametersList();
    QCOMPARE(params.size(), headers.size());
    // Every parameter the model lists has reserved set to 0, whatever the filter.
    for (const auto &p : params)
        QCOMPARE(p.reserved, 0);

    m.setGroupByDate(true);
    QCOMPARE(m.getColumnNames(), QStringList{"dateTime_s"} + headers);
    // One time column, then a value and a flag column per parameter. With all four parameters that
    // is 1 + 2 × 4 = 9 columns.
    QCOMPARE(m.columnCount(), 1 + 2 * headers.size());
    for (int i = 0; i < headers.size(); ++i) {
        QCOMPARE(m.headerData(1 + 2 * i, Qt::Horizontal).toString(), headers.at(i));
        // Flag titles use the bare stored name plus "_flag": no unit and no device suffix, unlike
        // the value titles.
        QCOMPARE(m.headerData(2 + 2 * i, Qt::Horizontal).toString(), params.at(i).name + "_flag");
    }
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
}

void TestTempDatabaseTableModel::flatColumns()
{
    TempDatabaseTableModel plain(m_small);
    // The flat layout always has six columns, and without a filter it holds every stored row.
    QCOMPARE(plain.columnCount(), 6);
    QCOMPARE(plain.rowCount(), NarrowFixture::SmallRowCount);
    const QStringList titles{"Time", "Device name", "Name", "Value", "Unit", "Flag"};
    QCOMPARE(plain.getColumnNames(), titles);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(plain.headerData(i, Qt::Horizontal).toString(), titles.at(i));
    // With no id filter the device column (1) is hidden. It becomes visible as soon as ids are
    // given, as the filtered model below shows.
    QCOMPARE(plain.getColumnsVisibilityList(), (QList<bool>{true, false, true, true, true, true}));
    // Rows in time order.
    for (int r = 1; r < plain.rowCount(); ++r)
        QVERIFY(text(plain, r - 1, 0) <= text(plain, r, 0));

    TempDatabaseTableModel filtered(m_small, filter({1, 2, 3, 4}));
    QCOMPARE(filtered.getColumnsVisibilityList(), (QList<bool>{true, true, true, true, true, true}));
    const int r = rowWithValue(filtered, 30);
    QVERIFY(r >= 0);
    // Value 30 belongs to Meter B's U1, so the device, name and unit come from joining Parameters
    // and Devices to the data row.
    QCOMPARE(text(filtered, r, 1), QStringLiteral("Meter B"));
    QCOMPARE(text(filtered, r, 2), QStringLiteral("U1"));
    QCOMPARE(text(filtered, r, 4), QStringLiteral("V"));
}

void TestTempDatabaseTableModel::flagColumn_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QVariant>("colour");
    // Flag 1 is the one state with no foreground colour; the other two carry the colours listed
    // here.
    QTest::newRow("0 valid") << 0 << QStringLiteral("\u2714") << QVariant(QColor(0x4E, 0xA7, 0x4E));
    QTest::newRow("1 not ready") << 1 << QStringLiteral("\u231B") << QVariant();
    QTest::newRow("2 invalid") << 2 << QStringLiteral("\u2716") << QVariant(QColor(0xD4, 0x2A, 0x2A));
}

void TestTempDatabaseTableModel::flagColumn()
{
    QFETCH(int, flag);
    QFETCH(QString, symbol);
    QFETCH(QVariant, colour);
    TempDatabaseTableModel m(m_small);
    const int r = rowWithValue(m, 10 + flag); // U1 of Meter A at step k carries flag k
    QVERIFY(r >= 0);
    const QModelIndex i = m.index(r, 5);
    // Column 5 is Flag: its display is a symbol, not the stored number.
    QCOMPARE(m.data(i).toString(), symbol);
    const QFont font = m.data(i, Qt::FontRole).value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSize(), 12);
    // 75 is QFont::Bold in Qt 5's weight scale.
    QCOMPARE(font.weight(), 75);
    QVERIFY(!font.italic());
    QCOMPARE(m.data(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    const QVariant fg = m.data(i, Qt::ForegroundRole);
    if (colour.isValid())
        QCOMPARE(fg.value<QColor>(), colour.value<QColor>());
    else
        QVERIFY(!fg.isValid());
    // Other columns keep their own look.
    QVERIFY(!m.data(m.index(r, 3), Qt::FontRole).isValid());
}

void TestTempDatabaseTableModel::timeShownInWholeSeconds()
{
    TempDatabaseTableModel m(m_small);
    QCOMPARE(text(m, 0, 0), QStringLiteral("2023-11-14 22:13:20"));
    const int r = rowWithValue(m, 2); // written at 22:18:20.999 UTC
    QVERIFY(r >= 0);
    // The 999 milliseconds are dropped, not rounded up to the next second.
    QCOMPARE(text(m, r, 0), QStringLiteral("2023-11-14 22:18:20"));
}

void TestTempDatabaseTableModel::groupedRows()
{
    TempDatabaseTableModel m(m_small);
    m.setGroupByDate(true);
    // The last time holds two values of U1: a row each.
    QCOMPARE(m.rowCount(), NarrowFixture::SmallTimeCount + 1);
    // 1 + 2 × 4 parameters = 9 columns.
    QCOMPARE(m.columnCount(), 9);
    // Flag columns (the even indices after 0) are hidden, as is column 3. The time column and the
    // other value columns are shown.
    QCOMPARE(m.getColumnsVisibilityList(),
             (QList<bool>{true, true, false, true, false, true, false, true, false}));
    // Row k holds step k; U1 of Meter A is column 1 with value 10 + k, flag k % 3.
    QCOMPARE(text(m, 0, 0), QStringLiteral("2023-11-14 22:13:20"));
    QCOMPARE(m.data(m.index(0, 1)).toDouble(), 10.0);
    QVERIFY(!m.data(m.index(0, 1), Qt::ForegroundRole).isValid());
    QCOMPARE(m.data(m.index(1, 1)).toDouble(), 11.0);
    // A value whose flag is 1 is drawn in grey, while flag 0 (row 0) has no foreground colour.
    QCOMPARE(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0xA0, 0xA0, 0xA0));
    // A value whose flag is 2 is replaced by "---" rather than shown.
    QCOMPARE(text(m, 2, 1), QStringLiteral("---"));
    QCOMPARE(text(m, 2, 7), QStringLiteral("---")); // "it's" of Meter B, quoted safely
    QCOMPARE(m.data(m.index(3, 7)).toDouble(), 43.0);
    // The two U1 values of one millisecond stand on two rows of that time,
    // as stored and in import order, never summed; the other parameters have
    // nothing then.
    for (int r : {5, 6}) {
        QCOMPARE(text(m, r, 0), QStringLiteral("2023-11-14 22:18:20"));
        // Rows 5 and 6 hold values 1 and 2 (r − 4), each with flag 0.
        QCOMPARE(m.data(m.index(r, 1)).toDouble(), double(r - 4));
        QCOMPARE(m.data(m.index(r, 2)).toInt(), 0);
        QVERIFY(m.data(m.index(r, 3)).isNull());
    }
    // Time column and flags untouched by the rules.
    QCOMPARE(text(m, 2, 0), QStringLiteral("2023-11-14 22:15:20"));
    QCOMPARE(m.data(m.index(2, 2)).toInt(), 2);

    m.setGroupByDate(false);
    QCOMPARE(m.columnCount(), 6);
    QCOMPARE(m.getColumnNames().size(), 6);
    QCOMPARE(m.getColumnsVisibilityList().size(), 6);
    m.setGroupByDate(true);
    QCOMPARE(m.getColumnsVisibilityList().size(), 9);
    // The names list has one entry per parameter plus dateTime_s (1 + 4 = 5), while visibility has
    // one entry per column (9).
    QCOMPARE(m.getColumnNames().size(), 5);
}

void TestTempDatabaseTableModel::quotedNamesGrouped_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("headers");
    // An empty unit adds no brackets, so the second title is the bare name. Without ids no device
    // suffix is added.
    QTest::newRow("no ids") << QList<int>() << QStringList{"it's \"odd\" [\"]", "\"", "it's \"odd\""};
    QTest::newRow("ids") << QList<int>{1, 2, 3}
                         << QStringList{"it's \"odd\" [\"]\n(Meter \"A\")", "\"", "it's \"odd\"\n(Meter 'B')"};
}

void TestTempDatabaseTableModel::quotedNamesGrouped()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, headers);
    // Quotes of both kinds in names, units and instrument names: the grouped
    // statement must run and every title must read as stored.
    QSqlDatabase db = makeDb(QStringLiteral("quoted_%1").arg(ids.size()));
    QString error;
    QVERIFY2(NarrowFixture::createSchema(db, &error), qPrintable(error));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (?, ?, 2)")));
    const QStringList devices{"Meter \"A\"", "Meter 'B'"};
    for (int i = 0; i < 2; ++i) {
        q.addBindValue(i + 1);
        q.addBindValue(devices.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (?, ?, ?, ?)")));
    const QStringList names{"it's \"odd\"", "\"", "it's \"odd\""};
    const QStringList units{"\"", "", ""};
    for (int i = 0; i < 3; ++i) {
        q.addBindValue(i + 1);
        // Parameter 1 belongs to device 1 and the other two to device 2, so the two same-named
        // parameters differ only by device.
        q.addBindValue(i == 0 ? 1 : 2);
        q.addBindValue(names.at(i));
        q.addBindValue(units.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (?, ?, 0, ?)")));
    for (int i = 0; i < 3; ++i) {
        q.addBindValue(i + 1);
        q.addBindValue(1.5 + i);
        // All three values share one time stamp, so grouping yields a single row.
        q.addBindValue(T0);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    TempDatabaseTableModel m(db, filter(ids));
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    m.setGroupByDate(true);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 7);
    QCOMPARE(m.getColumnNames(), QStringList{"dateTime_s"} + headers);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m.headerData(1 + 2 * i, Qt::Horizontal).toString(), headers.at(i));
        QCOMPARE(m.headerData(2 + 2 * i, Qt::Horizontal).toString(), names.at(i) + "_flag");
        // Each value lands in its parameter's column at 1 + 2i, so the pivot keeps the three
        // parameters apart despite the quotes in their names.
        QCOMPARE(m.data(m.index(0, 1 + 2 * i)).toDouble(), 1.5 + i);
    }
    // Gives consoleMessage emissions that were queued during grouping time to arrive before the
    // spy is checked.
    QTest::qWait(20);
    QVERIFY(consolespy::notPlain(console).isEmpty());

    // A view attached to the model reads the same titles.
    QTableView view;
    view.setModel(&m);
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), headers.at(0));
}

void TestTempDatabaseTableModel::filters_data()
{
    QTest::addColumn<FiltersCfg>("f");
    QTest::addColumn<int>("flatRows");
    QTest::addColumn<int>("groupedRows"); // the two U1 values of the last time on two rows
    // "none" gives 22 flat rows and 7 grouped rows: six time stamps plus one more row for the
    // second U1 value at the last time.
    QTest::newRow("none") << filter({}) << 22 << 7;
    QTest::newRow("ids") << filter({2}) << 5 << 5;
    QTest::newRow("period") << filter({}, T0 + Step, T0 + 3 * Step) << 12 << 3;
    QTest::newRow("ids and period") << filter({1, 4}, T0 + Step, T0 + 5 * Step + 999) << 10 << 6;
    QTest::newRow("start only") << filter({1}, T0 + 3 * Step, 0) << 7 << 7;
    QTest::newRow("end only") << filter({}, 0, T0) << 22 << 7;
    // Start equal to end at the last millisecond keeps both U1 rows written then, so both bounds
    // are inclusive. Both are U1, so grouping still gives two rows.
    QTest::newRow("period, no ids, edges") << filter({}, T0 + 5 * Step + 999, T0 + 5 * Step + 999) << 2 << 2;
}

void TestTempDatabaseTableModel::filters()
{
    QFETCH(FiltersCfg, f);
    QFETCH(int, flatRows);
    QFETCH(int, groupedRows);
    TempDatabaseTableModel m(m_small, f);
    QCOMPARE(m.rowCount(), flatRows);
    for (int r = 0; r < m.rowCount(); ++r) {
        // With an id filter the device column is filled on every row.
        if (f.hasParameters())
            QVERIFY(!text(m, r, 1).isEmpty());
    }
    m.setGroupByDate(true);
    QCOMPARE(m.rowCount(), groupedRows);
    // The grouped width follows the parameter list the filter selected, at two columns per
    // parameter plus time.
    QCOMPARE(m.columnCount(), 1 + 2 * m.getParametersList().size());
}

void TestTempDatabaseTableModel::viewSeesFlatAndGroupedCounts()
{
    TempDatabaseTableModel m(m_small, filter({1, 2, 3, 4}));
    QTableView view;
    view.setModel(&m);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.horizontalHeader()->count(), 6);
    QCOMPARE(view.verticalHeader()->count(), 22);
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);

    m.setGroupByDate(true);
    // Each change of grouping resets the model exactly once, which is how the attached view picks
    // up the new columns and rows.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(view.horizontalHeader()->count(), 9);
    QCOMPARE(view.verticalHeader()->count(), 7); // two values of U1 at the last time
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("U1 [V]\n(Meter A)"));
    QCOMPARE(view.model()->data(view.model()->index(2, 1)).toString(), QStringLiteral("---"));

    m.setGroupByDate(false);
    QCOMPARE(view.horizontalHeader()->count(), 6);
    QCOMPARE(view.verticalHeader()->count(), 22);
    QCOMPARE(view.model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Flag"));
    m.setLoadAllData(true);
    // Three resets in all: grouping on, grouping off, and load all.
    QCOMPARE(resets.count(), 3);
    // All 22 rows were already loaded, so load all leaves the count as it was.
    QCOMPARE(view.verticalHeader()->count(), 22);
}

void TestTempDatabaseTableModel::exportPages_data()
{
    QTest::addColumn<uint>("pageSize");
    // Page sizes 5 and 7 do not divide 22 or 23, so the last page is a short one. 50000 reads
    // everything in a single page.
    QTest::newRow("5") << 5u;
    QTest::newRow("7") << 7u;
    QTest::newRow("50000") << 50000u;
}

void TestTempDatabaseTableModel::exportPages()
{
    QFETCH(uint, pageSize);
    const QString name = QStringLiteral("export%1").arg(pageSize);
    QSqlDatabase db = makeDb(name);
    QString error;
    QVERIFY2(NarrowFixture::writeSmall(db, &error), qPrintable(error));
    QSqlQuery q(db);
    // An exact copy of a record: DISTINCT drops it.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Data SELECT NULL, idParameters, value, flag, dateTime, NULL "
                                  "FROM Data WHERE idParameters = 1 AND value = 1")));
    TempDatabaseTableModel m(db);
    // The duplicate is counted, giving 22 + 1 rows.
    QCOMPARE(m.getDataExportRowCnt(), NarrowFixture::SmallRowCount + 1);

    const auto records = readExport(m, pageSize);
    QStringList got;
    for (const auto &r : records)
        got << key(r);
    QStringList expected;
    QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT idParameters, dateTime, value, flag FROM Data")));
    while (q.next()) {
        MyAbstractSqlModel::ExportRecord r;
        r.idParameters = q.value(0).toInt();
        r.dateTime = q.value(1).toLongLong();
        r.value = q.value(2).toDouble();
        r.flag = q.value(3).toInt();
        expected << key(r);
    }
    QCOMPARE(got.size(), NarrowFixture::SmallRowCount);
    // No record appears on two pages, so pages neither overlap nor repeat the duplicate.
    QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), got.size());
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    // 64-bit times come through whole.
    bool found = false;
    for (const auto &r : records)
        found = found || (r.dateTime == T0 + 5 * Step + 999 && r.value == 2.0);
    QVERIFY(found);
}

void TestTempDatabaseTableModel::exportJumpRestartsInOrder()
{
    TempDatabaseTableModel m(m_small);
    // A single page gives the reference order that later jumps must reproduce.
    const auto all = readExport(m, 50000);
    QCOMPARE(all.size(), NarrowFixture::SmallRowCount);
    // Jumping to offset 10 must return records 10 to 14 of the full read, so the export order is
    // the same on every query.
    QVERIFY(m.execDataExportQuery(10, 5));
    MyAbstractSqlModel::ExportRecord r;
    for (int i = 10; i < 15; ++i) {
        QVERIFY(m.getNextExportRecord(r));
        QCOMPARE(key(r), key(all.at(i)));
    }
    // The cursor yields exactly the 5 records asked for and then reports the end.
    QVERIFY(!m.getNextExportRecord(r));
    // Going back restarts the cursor.
    QVERIFY(m.execDataExportQuery(0, 2));
    QVERIFY(m.getNextExportRecord(r));
    QCOMPARE(key(r), key(all.at(0)));
}

void TestTempDatabaseTableModel::missingParametersReportedOnce()
{
    QSqlDatabase db = makeDb(QStringLiteral("noparams"));
    QSqlQuery q(db);
    // Only Data exists. The flat view, which needs Parameters, has nothing to show, yet the table
    // is there.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Data (id integer PRIMARY KEY, idParameters INTEGER, value DOUBLE, "
                                  "flag SMALLINT, dateTime INT8, observationId INT8)")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Data VALUES (NULL, 1, 5, 0, 1700000000000, NULL)")));
    TempDatabaseTableModel m(db);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    QTest::qWait(20);
    QCOMPARE(m.rowCount(), 0);
    m.setGroupByDate(true);
    // Toggling grouping on and back off reads Parameters again, but the error is still reported
    // only once.
    m.setGroupByDate(false);
    QTest::qWait(20);
    const auto errors = consolespy::notPlain(console);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().toString().contains(QStringLiteral("Parameters")));
    // The export count still sees the one Data row, without Parameters.
    QCOMPARE(m.getDataExportRowCnt(), 1);
}

void TestTempDatabaseTableModel::rejectedQueryReported()
{
    QSqlDatabase db = makeDb(QStringLiteral("nodata"));
    QString error;
    QVERIFY2(NarrowFixture::writeSmall(db, &error), qPrintable(error));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE Data")));
    TempDatabaseTableModel m(db);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    // The error may arrive after construction returns, so the spy is polled until it arrives.
    QTRY_COMPARE(consolespy::notPlain(console).size(), 1);
    QCOMPARE(console.first().at(1).toInt(), 3);
    QCOMPARE(m.rowCount(), 0);
    m.setGroupByDate(true);
    QCOMPARE(m.rowCount(), 0);
    // With Data gone, the export query fails and the cursor yields nothing, without crashing.
    QVERIFY(!m.execDataExportQuery(0, 10));
    MyAbstractSqlModel::ExportRecord r;
    QVERIFY(!m.getNextExportRecord(r));
}

void TestTempDatabaseTableModel::groupedWithoutParametersRunsNoPivot()
{
    QSqlDatabase db = makeDb(QStringLiteral("empty"));
    QString error;
    QVERIFY2(NarrowFixture::createSchema(db, &error), qPrintable(error));
    TempDatabaseTableModel m(db);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    m.setGroupByDate(true);
    QTest::qWait(20);
    QVERIFY(consolespy::notPlain(console).isEmpty());
    // With no parameters, grouping gives no columns, no rows and no visibility entries, and
    // reports no error.
    QCOMPARE(m.columnCount(), 0);
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(m.getColumnsVisibilityList().isEmpty());
    m.setGroupByDate(false);
    // Flat again, the six fixed columns return.
    QCOMPARE(m.columnCount(), 6);
    QVERIFY(consolespy::notPlain(console).isEmpty());
}

void TestTempDatabaseTableModel::parametersWithoutInstrumentColumn()
{
    // A reader's temporary database may lack Parameters.idDevices and Devices.
    QSqlDatabase db = makeDb(QStringLiteral("bare"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name VARCHAR(80), unit VARCHAR(10))")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Data (id integer PRIMARY KEY, idParameters INTEGER, value DOUBLE, "
                                  "flag SMALLINT, dateTime INT8, observationId INT8)")));
    // Neither parameter has a device, so no device column or suffix can be derived.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Parameters VALUES (1, 'T', '\u00B0C'), (2, 'RH', '%')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Data VALUES (NULL, 1, 21.5, 0, 1700000000000, NULL), "
                                  "(NULL, 2, 40, 2, 1700000000000, NULL), (NULL, 1, 22, 1, 1700000060000, NULL)")));
    TempDatabaseTableModel m(db);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(text(m, 0, 2), QStringLiteral("T"));
    // The device column stays empty instead of failing the join.
    QVERIFY(text(m, 0, 1).isEmpty());
    m.setGroupByDate(true);
    // Three rows at two time stamps give two grouped rows.
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("T [\u00B0C]"));
    // Column 3 is RH's value at the first time stamp. Its flag is 2, so it shows "---".
    QCOMPARE(text(m, 0, 3), QStringLiteral("---"));
    QTest::qWait(20);
    QVERIFY(consolespy::notPlain(console).isEmpty());
}

void TestTempDatabaseTableModel::fetchCap_data()
{
    // 3000 rows flat, 1000 time stamps grouped.
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("flatNotice"); // %1 the rows shown
    QTest::addColumn<QString>("groupedNotice"); // empty: grouping shows every row
    // 1200 exceeds the 1000 grouped rows, so only the flat view is cut off. At 600 both views are
    // cut off.
    QTest::newRow("grouping fits") << 1200
                                   << QStringLiteral("The table shows the first %1 of 3000 rows. Grouping by date or "
                                                     "the CSV export reaches all of them.")
                                   << QString();
    QTest::newRow("grouping cut off too")
        << 600
        << QStringLiteral("The table shows the first %1 of 3000 rows. Grouped by date it has 1000 rows, cut off at "
                          "the same limit; the CSV export reaches all of them.")
        << QStringLiteral("The table grouped by date shows the first %1 of 1000 rows. The CSV export reaches all of "
                          "them.");
}

void TestTempDatabaseTableModel::fetchCap()
{
    QFETCH(int, limit);
    QFETCH(QString, flatNotice);
    QFETCH(QString, groupedNotice);
    TempDatabaseTableModel m(m_large);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    QVERIFY(m.rowCount() > 0);
    // The first screen is smaller than either limit, so the cap is reached only through fetchMore.
    QVERIFY(m.rowCount() < 600);
    m.setFetchLimit(limit);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    int guard = 0;
    // The guard stops the loop at 99 calls, in case canFetchMore never turns false.
    while (m.canFetchMore(QModelIndex()) && ++guard < 100)
        m.fetchMore(QModelIndex());
    const int capped = m.rowCount();
    // Rows arrive in chunks, so the count may overshoot the limit by less than 256. With a limit
    // of 600 it lies between 600 and 855.
    QVERIFY(capped >= limit);
    QVERIFY(capped < limit + 256);
    QVERIFY(!inserted.isEmpty());
    // Once capped, further fetchMore calls add nothing.
    m.fetchMore(QModelIndex());
    QCOMPARE(m.rowCount(), capped);
    // The user learns once that rows are out of reach, how many, and whether
    // grouping by date would reach them: when the counts on the pool end.
    consolespy::waitForIcon(&m, console, 2);
    // The notice is filled with the rows actually shown (capped), not with the limit.
    QCOMPARE(consolespy::withIcon(console, 2), QList<QVariant>{flatNotice.arg(capped)});

    m.setLoadAllData(true);
    // Load all stays within the same cap.
    QVERIFY(m.rowCount() >= limit);
    QVERIFY(m.rowCount() < limit + 256);
    endPoolThreads();
    QCOMPARE(consolespy::withIcon(console, 2).size(), 1); // once per view
    m.setGroupByDate(true);
    QTRY_VERIFY(!m.isFillingInBackground());
    if (groupedNotice.isEmpty()) {
        // At 1200 the grouped view holds all 1000 time stamps and gives no new notice.
        QCOMPARE(m.rowCount(), 1000);
        endPoolThreads();
        QCOMPARE(consolespy::withIcon(console, 2).size(), 1);
    } else {
        // The grouped view is cut off too, and says so.
        QVERIFY(m.rowCount() >= limit);
        QVERIFY(m.rowCount() < limit + 256);
        consolespy::waitForIcon(&m, console, 2, 2);
        QCOMPARE(consolespy::withIcon(console, 2),
                 (QList<QVariant>{flatNotice.arg(capped), groupedNotice.arg(m.rowCount())}));
    }
    const int notices = consolespy::withIcon(console, 2).size();
    // Toggling away and back shows the grouped view again, but it is not counted as a new view for
    // the notice.
    m.setGroupByDate(false);
    m.setGroupByDate(true);
    QTRY_VERIFY(!m.isFillingInBackground());
    endPoolThreads();
    QCOMPARE(consolespy::withIcon(console, 2).size(), notices); // once per view

    m.setFetchLimit(0); // back to the product cap
    // 0 restores MaxFetchedRows rather than removing the cap.
    QCOMPARE(m.fetchLimit(), int(MyAbstractSqlModel::MaxFetchedRows));
    m.setLoadAllData(true);
    // Under the product cap, load all reaches every grouped row at once and starts no background
    // fill.
    QCOMPARE(m.rowCount(), 1000); // every time stamp
    QVERIFY(!m.isFillingInBackground());
    endPoolThreads();
    QCOMPARE(consolespy::withIcon(console, 2).size(), notices);
}

void TestTempDatabaseTableModel::capCountStopsWithTheModel_data()
{
    QTest::addColumn<bool>("counted"); // the count ended before the model went
    QTest::newRow("gone before the count starts") << false;
    QTest::newRow("gone before its notice") << true;
}

// The model goes while its notice's count is on the pool: a count that has
// not started never reads the file, one that ended tells nobody.
void TestTempDatabaseTableModel::capCountStopsWithTheModel()
{
    QFETCH(bool, counted);
    ProcessStatementLog log;
    // Allocated on the heap so it can be deleted while its count is still pending on the pool.
    auto *m = new TempDatabaseTableModel(m_large);
    m->setFetchLimit(600);
    QSignalSpy console(m, &MyAbstractTableModel::consoleMessage);
    endPoolThreads();
    // Not counted: the pool's only thread held, the count waits behind it.
    std::optional<HeldPool> held;
    if (!counted)
        held.emplace();
    // Only statements from fetching onwards are checked, so the construction's own queries are
    // left out.
    log.clear();
    // Fetching past the cap queues the notice's count on the pool, as in fetchCap.
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    QVERIFY(m->rowCount() >= 600);
    if (counted)
        QThreadPool::globalInstance()->waitForDone(); // its notice posted, not delivered
    // Deleted before the posted notice can be delivered, or before the held pool lets the count
    // start.
    delete m;
    if (held)
        held->release();
    else
        endPoolThreads();

    // The spy outlives the model, and it received no notice in either case.
    QVERIFY(consolespy::withIcon(console, 2).isEmpty());
    // What ran on the pool: the count's connection and its statements.
    QStringList pooled;
    for (const ProcessStatementLog::Run &run : log.runs())
        if (run.thread != qApp->thread())
            pooled << run.sql;
    // With the count finished, the count statement ran once on a pool thread. With the count still
    // queued, nothing ran on the pool.
    QCOMPARE(pooled.filter(QStringLiteral("SELECT COUNT(*) FROM Parameters CROSS JOIN Data")).size(), counted ? 1 : 0);
    if (!counted)
        QCOMPARE(pooled, QStringList());
}

// The program's loop ends while the notice's count waits for the pool: the
// end does not wait for it (the session stays open then), it never reads the
// file, and nothing is told.
void TestTempDatabaseTableModel::capCountStopsAtTheEnd()
{
    ProcessStatementLog log;
    TempDatabaseTableModel m(m_large);
    m.setFetchLimit(600);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    endPoolThreads();
    // Holds the pool's thread, so the count queued by fetching cannot start.
    HeldPool held;
    log.clear();
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    QVERIFY(m.rowCount() >= 600);
    // Quits the loop from inside it. exec must still return 0 without waiting for the queued
    // count.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(qApp->exec(), 0);
    held.release();

    QVERIFY(consolespy::withIcon(console, 2).isEmpty());
    // Every statement ran on the GUI thread, so the queued count never reached the file.
    for (const ProcessStatementLog::Run &run : log.runs())
        QVERIFY2(run.thread == qApp->thread(), qPrintable(run.sql));
}

// With load-all in force, a change of grouping returns with the first screen
// and fetches the other rows between events, under a busy cursor.
void TestTempDatabaseTableModel::groupToggleFillsInBackground()
{
    TempDatabaseTableModel m(m_large);
    m.setLoadAllData(true);
    // Flat load all brings all 3000 rows at once, without a fill.
    QCOMPARE(m.rowCount(), 3000);
    QTableView view;
    view.setModel(&m);

    m.setGroupByDate(true);
    // Grouping returns with a first screen of at least 256 rows, but fewer than the 1000 time
    // stamps. The rest arrive through the fill while events are processed.
    QVERIFY(m.rowCount() >= 256);
    QVERIFY(m.rowCount() < 1000);
    QVERIFY(m.isFillingInBackground());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The fill runs between events, so QTRY's event processing is what lets it finish.
    QTRY_COMPARE(m.rowCount(), 1000);
    QTRY_VERIFY(!m.isFillingInBackground());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(view.model()->rowCount(), 1000);

    // Toggled back before the fill ends: the older fill stops, the new one
    // reaches every row of its own statement.
    m.setGroupByDate(false);
    // Flat again under load all, the 3000 rows also arrive through a fill, so fewer than that are
    // present on return.
    QVERIFY(m.rowCount() < 3000);
    m.setGroupByDate(true);
    m.setGroupByDate(false);
    QTRY_COMPARE(m.rowCount(), 3000);
    QTRY_VERIFY(!m.isFillingInBackground());
    QVERIFY(!QApplication::overrideCursor());
    // The last flat row has a time, so the fill reached the end of the flat statement.
    QCOMPARE(text(m, 2999, 0).isEmpty(), false);

    // A model dropped while it fills leaves no busy cursor behind.
    {
        TempDatabaseTableModel other(m_large);
        other.setLoadAllData(true);
        other.setGroupByDate(true);
        QVERIFY(other.isFillingInBackground());
    }
    // The model was destroyed in the block above while still filling, and its busy cursor went
    // with it.
    QVERIFY(!QApplication::overrideCursor());
    // Lets any events left behind by the destroyed model run while the test still holds the
    // result.
    QTest::qWait(20);
}

void TestTempDatabaseTableModel::fewOfManyParameters_data()
{
    // One of 130 parameters is read through the parameter index, three of
    // them in time order: the same rows either way.
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("period");
    QTest::newRow("one") << QList<int>{5} << false;
    QTest::newRow("one, period") << QList<int>{5} << true;
    QTest::newRow("three") << QList<int>{5, 6, 7} << false;
    QTest::newRow("three, period") << QList<int>{5, 6, 7} << true;
}

void TestTempDatabaseTableModel::fewOfManyParameters()
{
    QFETCH(QList<int>, ids);
    QFETCH(bool, period);
    // Static, so the 130-parameter file is written once and shared by the four data rows.
    static QSqlDatabase db;
    if (!db.isValid()) {
        db = makeDb(QStringLiteral("many"));
        QString error;
        // 1300 rows over 130 parameters give the 10 time stamps the checks below use.
        QVERIFY2(NarrowFixture::writeLarge(db, 130 * 10, 130, &error), qPrintable(error));
    }
    // Time stamps are T0 + k s, k = 0..9; the period keeps k = 2..6.
    const FiltersCfg f = period ? filter(ids, T0 + 2000, T0 + 6000) : filter(ids);
    const int times = period ? 5 : 10;
    TempDatabaseTableModel m(db, f);
    // For example, "three, period" gives 5 × 3 = 15 rows.
    QCOMPARE(m.rowCount(), times * ids.size());
    for (int r = 0; r < m.rowCount(); ++r) {
        // Parameter names are "P" followed by the id, as the "P5 [V]" header shows, so dropping
        // the first character yields the id.
        QVERIFY(ids.contains(text(m, r, 2).mid(1).toInt()));
        if (r > 0)
            QVERIFY(text(m, r - 1, 0) <= text(m, r, 0));
    }
    // With the period, the first row is time stamp k = 2, two seconds after the unfiltered first
    // row.
    QCOMPARE(text(m, 0, 0), period ? QStringLiteral("2023-11-14 22:13:22") : QStringLiteral("2023-11-14 22:13:20"));
    m.setGroupByDate(true);
    QCOMPARE(m.rowCount(), times);
    QCOMPARE(m.columnCount(), 1 + 2 * ids.size());
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("P5 [V]"));
}

void TestTempDatabaseTableModel::cloneStartsFlatAndLazy()
{
    const FiltersCfg f = filter({1, 2}, T0, T0 + 10000000);
    TempDatabaseTableModel m(m_large, f);
    m.setGroupByDate(true);
    m.setLoadAllData(true);
    QVERIFY(m.rowCount() > 256);
    // clone() is called on a model that is grouped and fully loaded.
    std::unique_ptr<MyAbstractTableModel> copy(m.clone());
    QVERIFY(copy);
    // The clone has no parent, so the unique_ptr alone owns it.
    QVERIFY(copy->parent() == nullptr);
    QCOMPARE(copy->getColumnNames().size(), 6);
    QCOMPARE(copy->columnCount(), 6);
    // The clone starts flat with at most 256 rows and more to fetch, whatever the source's
    // grouping and load all setting.
    QVERIFY(copy->rowCount() <= 256);
    QVERIFY(copy->canFetchMore(QModelIndex()));
    // Same filter: only the two parameters, with their instrument shown.
    QCOMPARE(copy->getColumnsVisibilityList().at(1), true);
    copy->setLoadAllData(true);
    // Two parameters over 1000 time stamps inside the period give 2000 rows.
    QCOMPARE(copy->rowCount(), 2 * 1000);
    auto *sqlCopy = qobject_cast<MyAbstractSqlModel *>(copy.get());
    QVERIFY(sqlCopy);
    // The clone keeps the source's filter: two parameters.
    QCOMPARE(sqlCopy->getParametersList().size(), 2);
}

void TestTempDatabaseTableModel::queryTimeLine()
{
    TempDatabaseTableModel m(m_small);
    QSignalSpy console(&m, &MyAbstractTableModel::consoleMessage);
    QTRY_COMPARE(console.count(), 1); // the constructor's line, kept for the listener
    m.setLoadAllData(true);
    // Load all sends one more timing line.
    QCOMPARE(console.count(), 2);
    const QString line = console.last().at(0).toString();
    QVERIFY2(line.startsWith(QStringLiteral("Table data query time: ")) && line.endsWith(QStringLiteral(" ms")),
             qPrintable(line));
    // The timing line's second argument is 0.
    QCOMPARE(console.last().at(1).toInt(), 0);
}

void TestTempDatabaseTableModel::builtOnWorkerReadOnGuiThread()
{
    QThread *gui = QThread::currentThread();
    // As the session worker does: built on a pool thread over that thread's
    // connection, then handed to the GUI thread.
    QFuture<TempDatabaseTableModel *> future = QtConcurrent::run([gui]() {
        // The connection is looked up by name on the pool thread, as the session worker does.
        auto *m = new TempDatabaseTableModel(Connections::database(QStringLiteral("small")));
        // moveToThread must be called from the thread the object lives in, so the hand-over
        // happens before the lambda returns.
        m->moveToThread(gui);
        return m;
    });
    future.waitForFinished();
    // The GUI thread takes ownership of the model built on the worker.
    std::unique_ptr<TempDatabaseTableModel> m(future.result());
    QCOMPARE(m->thread(), gui);
    // The rows the worker read stay: nothing is read again here.
    QCOMPARE(m->rowCount(), NarrowFixture::SmallRowCount);
    QVERIFY(!m->canFetchMore(QModelIndex()));
    QCOMPARE(text(*m, 0, 0), QStringLiteral("2023-11-14 22:13:20"));
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Flag"));
    QCOMPARE(m->data(m->index(0, 5)).toString(), QStringLiteral("\u2714"));
    m->setGroupByDate(true);
    QCOMPARE(m->rowCount(), NarrowFixture::SmallTimeCount + 1);
    // A page size of 8 over 22 rows gives pages at offsets 0, 8 and 16, the last one holding 6
    // rows.
    const auto records = readExport(*m, 8);
    QCOMPARE(records.size(), NarrowFixture::SmallRowCount);
}

QUORLOG_TEST_MAIN(TestTempDatabaseTableModel)
#include "tst_tempdatabasetablemodel.moc"
