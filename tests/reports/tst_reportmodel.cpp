/*
 * Checks AbstractReportModel end to end against small SQLite databases built afresh for each case
 * in a temporary directory. Narrow tables hold one sample per row, keyed by parameter id and UTC
 * milliseconds; wide recorder tables hold one text column per parameter. A typical case builds a
 * database and constructs the model, either for a device type or for a filter of parameter ids. It
 * then sets grouping, interval and aggregation, appends list indexes, calls updateQuery, and
 * compares every cell, header and report time as text. RaportGenerator state is reset before each
 * case, and WatchedReport cases check the worker thread and what a cancelled run leaves behind.
 */
#include "reports/AbstractReportModel.h"

#include "common/Connections.h"
#include "reports/RaportGenerator.h"
#include "support/DbTestUtil.h"
#include "support/ModelTexts.h"
#include "support/ReportRunWatch.h"
#include "support/ReportSqlFixtures.h"
#include "support/TestMain.h"
#include "support/TimeTestUtil.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>

using namespace reportfixtures;
using testtime::utcMsecs;

using Rows = QList<QStringList>;
// Registers Rows with the meta-type system so that QTest::addColumn<Rows> and QFETCH can carry a
// whole expected report through the data tables.
Q_DECLARE_METATYPE(Rows)

namespace {

// Opens up the palette for the cases that put texts of their own into it.
class PaletteModel : public AbstractReportModel
{
public:
    using AbstractReportModel::AbstractReportModel;
    // Writes the inherited stringList directly, so the next buildColorTable works on exactly these
    // texts, including ones that are not colours.
    void setPalette(const QStringList &p) { stringList = p; }
};

// Reads every cell's display text, row by row and column by column, so that one QCOMPARE covers
// the whole report; a model with no rows gives an empty list.
Rows modelRows(const QAbstractItemModel &m)
{
    Rows rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c)).toString();
        rows << row;
    }
    return rows;
}

using modeltexts::headers;

// Returns the result of exec alone, so an id that matches no row still counts as success; callers
// that care wrap it in QVERIFY.
bool setUnit(QSqlDatabase db, int id, const QString &unit)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE Parameters SET unit = ? WHERE id = ?"));
    q.addBindValue(unit);
    q.addBindValue(id);
    return q.exec();
}

// 2024-03-31: the hour after 01:00 UTC does not exist in Warsaw's local time.
qint64 at(int h, int m, int s = 0)
{
    // Each part is zero-padded to two digits, so at(1, 12) gives the text with 01:12:00, which
    // utcMsecs turns into milliseconds since the epoch.
    return utcMsecs(QStringLiteral("2024-03-31 %1:%2:%3")
                        .arg(h, 2, 10, QLatin1Char('0'))
                        .arg(m, 2, 10, QLatin1Char('0'))
                        .arg(s, 2, 10, QLatin1Char('0')));
}

} // namespace

// Data-driven Qt test object; each private slot is one case, and the _data slots feed their
// namesakes row by row through QFETCH.
class TestReportModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void narrowWorkedExample_data();
    void narrowWorkedExample();
    void selectionOrderKeepsColumns();
    void emptyResult();
    void runsOffTheWindowThread();
    void cancelKeepsTheReport_data();
    void cancelKeepsTheReport();
    void applicationDatabasePeriod();
    void applicationDatabaseFlags_data();
    void applicationDatabaseFlags();
    void applicationDatabaseTwinNames();
    void wideRows_data();
    void wideRows();
    void intervalMinutes_data();
    void intervalMinutes();
    void displayNames_data();
    void displayNames();
    void appendOutOfRange();
    void palette_data();
    void palette();
    void cellRoles();
    void parseDateTime_data();
    void parseDateTime();
    void cellTexts_data();
    void cellTexts();
    void wideCellTexts_data();
    void wideCellTexts();
    void cellsHoldNumbers();

private:
    QSqlDatabase narrowDb();
    QSqlDatabase wideDb(const QString &table);
    AbstractReportModel *runNarrow(const QList<int> &listIndexes, int aggregation);
    // Static because it touches only the model passed in; it is shared by runNarrow and by the
    // cases that keep their own model.
    static void select(AbstractReportModel &model, const QList<int> &listIndexes, int aggregation);

    // Holds every database file of the run, so nothing outlives the test process; its validity is
    // checked once in initTestCase.
    QTemporaryDir m_dir;
    // Bumped by every fixture, so each database gets its own connection name and file and no case
    // reads another's rows.
    int m_serial = 0;
};

void TestReportModel::initTestCase()
{
    // A failure here in initTestCase stops every case, since none could open its database file.
    QVERIFY(m_dir.isValid());
}

void TestReportModel::init()
{
    // Runs before each case, so the generator state left by one run, such as a cancelled one,
    // cannot steer the next.
    RaportGenerator::resetState();
}

QSqlDatabase TestReportModel::narrowDb()
{
    const QString name = QStringLiteral("narrow%1").arg(++m_serial);
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    // An invalid database is handed back when the tables cannot be made, and the case then fails
    // on its first query or comparison.
    if (!createNarrowTables(db))
        return QSqlDatabase();
    insertDevice(db, 1, QStringLiteral("ZelB"), ZelB);
    // Inserted in id order 5, 6, 7, these become list indexes 0, 1 and 2, so runNarrow({0, 2})
    // selects ids 5 and 7.
    insertParameter(db, 5, 1, QStringLiteral("U1"));
    insertParameter(db, 6, 1, QStringLiteral("P6"));
    insertParameter(db, 7, 1, QStringLiteral("I1"));
    // Parameter 6 gets no unit, so its name is listed without brackets, as "P6".
    setUnit(db, 5, QStringLiteral("V"));
    setUnit(db, 7, QStringLiteral("A"));
    // Bucket 00:45 of parameter 5, then bucket 01:00 with a flag-2 sample
    // that the instrument's rule leaves out.
    insertSample(db, 5, 230.0, 0, at(0, 50));
    // With 15-minute buckets, samples at 00:50 and 00:55 fall in 00:45 to 00:59:59, while those at
    // 01:05, 01:10 and 01:12 fall in 01:00 to 01:14:59.
    insertSample(db, 5, 232.5, 0, at(0, 55));
    insertSample(db, 5, 229.0, 0, at(1, 5));
    insertSample(db, 5, 231.0, 0, at(1, 10));
    // Left out of every aggregate: the maximum of the 01:00 bucket is 231.00, not 999.00.
    insertSample(db, 5, 999.0, 2, at(1, 12));
    // Parameter 7 only in the first bucket; 6 is never selected.
    insertSample(db, 7, 10.0, 0, at(0, 46));
    insertSample(db, 7, 12.5, 0, at(0, 58));
    // Samples that are never selected must not leak into any column, and they add no row for their
    // buckets.
    insertSample(db, 6, 1.0, 0, at(0, 47));
    insertSample(db, 6, 7.0, 0, at(1, 7));
    return db;
}

void TestReportModel::select(AbstractReportModel &model, const QList<int> &listIndexes, int aggregation)
{
    // Grouping 0 with setIntervalMinutes(15) gives fixed-minute buckets; the last argument of
    // setReportOptions carries the same interval.
    model.setGroupingType(0);
    model.setIntervalMinutes(15);
    model.setAggregationType(aggregation);
    model.setReportOptions(true, false, false, false, 15);
    // The selection is cleared first so that a second select on the same model replaces the
    // columns instead of adding to them.
    model.clearSelectedParams();
    const QStringList names = model.getParametersFullName();
    // Hands the list's own texts back as the page does before a run; only the application
    // database's list takes them.
    for (int i = 0; i < names.size(); ++i)
        model.setParamFullName(i, names.at(i));
    // Columns follow the order of listIndexes, not the order of ids.
    for (int i : listIndexes)
        model.appendReportParam(i);
}

AbstractReportModel *TestReportModel::runNarrow(const QList<int> &listIndexes, int aggregation)
{
    QSqlDatabase db = narrowDb();
    // Created without a parent, so the caller owns the model; every caller holds it in a
    // QScopedPointer.
    auto *model = new AbstractReportModel(db, ZelB, nullptr);
    select(*model, listIndexes, aggregation);
    // The checks right after it read rows at once, so the run has finished by the time updateQuery
    // returns.
    model->updateQuery(0);
    return model;
}

void TestReportModel::narrowWorkedExample_data()
{
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Rows>("rows");

    const QString b1s = QStringLiteral("2024-03-31 00:45:00"), b1e = QStringLiteral("2024-03-31 00:59:59");
    const QString b2s = QStringLiteral("2024-03-31 01:00:00"), b2e = QStringLiteral("2024-03-31 01:14:59");
    auto cell = [](const char *v, const char *time) {
        // Builds a two-line cell, for example "230.00" then "(… 00:50:00)", which is the value
        // followed by the time of the sample that gave it.
        return QString::fromLatin1(v) + QStringLiteral("\n(2024-03-31 ") + QLatin1String(time) + QLatin1Char(')');
    };
    // Aggregation 0, the minimum: min(230, 232.5) = 230 at 00:50 and min(10, 12.5) = 10 at 00:46.
    // In the second bucket U1 gives 229 at 01:05 and I1, having no sample, gives "---".
    QTest::newRow("min") << 0 << " MIN"
                         << Rows{{b1s, b1e, cell("230.00", "00:50:00"), cell("10.00", "00:46:00")},
                                 {b2s, b2e, cell("229.00", "01:05:00"), "---"}};
    // Aggregation 2, the maximum: 232.5 at 00:55 and 12.5 at 00:58. In the second bucket the
    // maximum is 231 at 01:10, because the flag-2 sample of 999 is not counted.
    QTest::newRow("max") << 2 << " MAX"
                         << Rows{{b1s, b1e, cell("232.50", "00:55:00"), cell("12.50", "00:58:00")},
                                 {b2s, b2e, cell("231.00", "01:10:00"), "---"}};
    // Last minus first sample of each bucket.
    QTest::newRow("inc") << 3 << " INC" << Rows{{b1s, b1e, "2.50", "2.50"}, {b2s, b2e, "2.00", "---"}};
}

void TestReportModel::narrowWorkedExample()
{
    QFETCH(int, aggregation);
    QFETCH(QString, suffix);
    QFETCH(Rows, rows);

    QScopedPointer<AbstractReportModel> model(runNarrow({0, 2}, aggregation));
    // List indexes 0 and 2 map to ids 5 and 7, in that order.
    QCOMPARE(model->getSelectedParamsId(), (QList<int>{5, 7}));
    QCOMPARE(modelRows(*model), rows);
    // Each value column's header is the full name, a newline, then the suffix, which starts with a
    // space.
    QCOMPARE(headers(*model), (QStringList{QStringLiteral("Start date"), QStringLiteral("End date"),
                                           QStringLiteral("U1 [V]\n") + suffix, QStringLiteral("I1 [A]\n") + suffix}));
    // The report runs from the first bucket's start to the last bucket's end, here two 15-minute
    // buckets.
    QCOMPARE(model->getReportStartTime(), QStringLiteral("2024-03-31 00:45:00"));
    QCOMPARE(model->getReportEndTime(), QStringLiteral("2024-03-31 01:14:59"));
    // The vertical header numbers rows from 1.
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
}

void TestReportModel::selectionOrderKeepsColumns()
{
    // Ticked as I1 then U1: each value stays under its own header, no extra column.
    for (int aggregation : {1, 3}) {
        // Aggregation 1 gives the mean: (10 + 12.5) / 2 = 11.25 for I1 and (230 + 232.5) / 2 =
        // 231.25 for U1.
        QScopedPointer<AbstractReportModel> model(runNarrow({2, 0}, aggregation));
        QCOMPARE(model->getSelectedParamsId(), (QList<int>{7, 5}));
        // Two time columns plus two value columns; selecting in reverse order must not add a
        // column.
        QCOMPARE(model->columnCount(), 4);
        QVERIFY(headers(*model).at(2).startsWith(QStringLiteral("I1 [A]\n")));
        QVERIFY(headers(*model).at(3).startsWith(QStringLiteral("U1 [V]\n")));
        const Rows rows = modelRows(*model);
        QCOMPARE(rows.size(), 2);
        if (aggregation == 1) {
            QVERIFY2(rows.at(0).at(2).startsWith(QStringLiteral("11.25\n(")), qPrintable(rows.at(0).at(2)));
            QVERIFY2(rows.at(0).at(3).startsWith(QStringLiteral("231.25\n(")), qPrintable(rows.at(0).at(3)));
            QCOMPARE(rows.at(1).at(2), QStringLiteral("---"));
            // (229 + 231) / 2 = 230.00; the flag-2 sample of 999 is not in the mean.
            QVERIFY(rows.at(1).at(3).startsWith(QStringLiteral("230.00\n(")));
        } else {
            QCOMPARE(rows.at(0).mid(2), (QStringList{"2.50", "2.50"}));
            QCOMPARE(rows.at(1).mid(2), (QStringList{"---", "2.00"}));
        }
    }
}

void TestReportModel::emptyResult()
{
    QSqlDatabase db = narrowDb();
    AbstractReportModel model(db, ZelB, nullptr);
    QSignalSpy console(&model, &AbstractReportModel::consoleMessage);
    QSignalSpy dialog(&model, &AbstractReportModel::dialogMessage);
    // Grouping 1 buckets by hour, so the sample hours 00 and 01 give two rows; no select is made
    // here, so the interval stays at the model's own default.
    model.setGroupingType(1);
    model.setAggregationType(2);
    // Appended without setParamFullName, which a run does not need.
    model.appendReportParam(0);
    model.updateQuery(0);
    QCOMPARE(model.rowCount(), 2);
    const QStringList before = headers(model);
    // A successful run sends exactly one console message, the timing line.
    QCOMPARE(console.count(), 1);
    QVERIFY(console.at(0).at(0).toString().startsWith(QStringLiteral("Report created in: ")));
    console.clear();

    // Parameter 5 selected alone, then its samples gone: nothing to report.
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM Data"));
    model.updateQuery(0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.getReportStartTime(), QStringLiteral("---"));
    QCOMPARE(model.getReportEndTime(), QStringLiteral("---"));
    // The header texts of the last good run stay readable through getHeaders even though
    // columnCount is now 0.
    QCOMPARE(model.getHeaders(), before);
    // The failure only: no "Report created" after it.
    QCOMPARE(console.count(), 1);
    QVERIFY(console.at(0).at(0).toString().startsWith(QStringLiteral("Error during loading records! ")));
    // The console message's second argument is its level; the failure uses 3, the same level the
    // dialog gets below.
    QCOMPARE(console.at(0).at(1).toInt(), 3);
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(dialog.at(0).at(0).toString(), QStringLiteral("Error during loading records!"));
    QCOMPARE(dialog.at(0).at(1).toString(), QStringLiteral("Error"));
    QCOMPARE(dialog.at(0).at(2).toInt(), 3);
}

// The rows are read on a worker while the window's thread serves the window
// (a call handed to it runs meanwhile) and its views still read the report
// shown before; the new rows arrive in one step at the end.
void TestReportModel::runsOffTheWindowThread()
{
    // The wrapper records the reading thread, the window's state while reading, and how many rows
    // the views saw meanwhile.
    WatchedReport<AbstractReportModel> model(narrowDb(), ZelB, nullptr);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    select(model, {0, 2}, 2);
    model.updateQuery(0);
    // The rows were read on a thread other than the test's own, which serves the window.
    QVERIFY(model.rowsThread);
    QVERIFY(model.rowsThread != QThread::currentThread());
    QVERIFY(model.windowTurned);
    QCOMPARE(model.windowTextMeanwhile, QStringLiteral("Creating report..."));
    // Nothing had been shown before the first run, so the views saw no rows while it read.
    QCOMPARE(model.rowsShownMeanwhile, 0);
    QCOMPARE(model.rowCount(), 2);
    // One reset per finished run: the new rows replace the old ones in a single step.
    QCOMPARE(resets.count(), 1);

    select(model, {0}, 0);
    model.updateQuery(0);
    // During the second run the views still saw the first report's two rows.
    QCOMPARE(model.rowsShownMeanwhile, 2);
    // One selected parameter gives the two time columns plus one value column.
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(resets.count(), 2);
    QVERIFY(!model.lastRunCancelled());
}

// A Cancel while the rows are read: the report shown before stays, rows,
// headers and all, and the console says so and nothing else.
void TestReportModel::cancelKeepsTheReport_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("aggregationBefore");
    // Rows: a report of ids 5 and 7 by maximum is shown before the cancelled run, or nothing has
    // been shown yet.
    QTest::newRow("a report shown") << QList<int>{0, 2} << 2;
    QTest::newRow("none shown yet") << QList<int>{} << 0;
}

void TestReportModel::cancelKeepsTheReport()
{
    QFETCH(QList<int>, before);
    QFETCH(int, aggregationBefore);
    WatchedReport<AbstractReportModel> model(narrowDb(), ZelB, nullptr);
    if (!before.isEmpty()) {
        select(model, before, aggregationBefore);
        model.updateQuery(0);
    }
    const Rows rows = modelRows(model);
    const QStringList titles = model.getHeaders();
    const QList<int> shownIds = model.getSelectedParamsId();
    // Guards the fixture: a shown report has rows and an empty start has none.
    QCOMPARE(rows.isEmpty(), before.isEmpty());

    QSignalSpy console(&model, &AbstractReportModel::consoleMessage);
    QSignalSpy dialog(&model, &AbstractReportModel::dialogMessage);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // A selection of all three parameters by increment, which would give five columns had it
    // finished.
    select(model, {0, 1, 2}, 3);
    // The wrapper presses Cancel while the rows are being read.
    model.cancelWhileReading = true;
    model.updateQuery(0);
    QVERIFY(model.windowTurned);
    QVERIFY(model.lastRunCancelled());
    QCOMPARE(modelRows(model), rows);
    QCOMPARE(model.getHeaders(), titles);
    // No reset means the views never saw a half-built or empty report.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(dialog.count(), 0);
    QCOMPARE(console.count(), 1);
    QCOMPARE(console.at(0).at(0).toString(), QStringLiteral("Creating the report was cancelled; the report shown stays."));
    // Level 2, unlike the level 3 of a failed load, and no dialog is raised.
    QCOMPARE(console.at(0).at(1).toInt(), 2);
    // The progress window is closed again after the cancel.
    QVERIFY(!reportwatch::shownProgressWindow());
    // The selection is the report shown's again: its colours and its export.
    QCOMPARE(model.getSelectedParamsId(), shownIds);

    // Generate again without Cancel (the page selects before each run): the new report.
    model.cancelWhileReading = false;
    select(model, {0, 1, 2}, 3);
    model.updateQuery(0);
    QVERIFY(!model.lastRunCancelled());
    // 2 time columns plus 3 value columns, this time including P6.
    QCOMPARE(model.columnCount(), 5);
    QVERIFY(model.getHeaders().at(2).endsWith(QStringLiteral(" INC")));
}

void TestReportModel::applicationDatabasePeriod()
{
    // A filtered session: the filter's ids in its order, the filter's period.
    FiltersCfg filters;
    // The filter's order, 7 then 5, becomes the list's order: I1 first, then U1.
    filters.selectedParamId = {7, 5};
    filters.startDateTime = at(0, 45);
    // The period ends at 00:59:59, so the 01:00 bucket and its samples fall outside it.
    filters.endDateTime = at(0, 59, 59);
    AbstractReportModel model(narrowDb(), filters, INTERNAL_DB, nullptr);
    QCOMPARE(model.getParametersFullName(), (QStringList{"I1 [A]", "U1 [V]"}));
    model.setGroupingType(0);
    model.setIntervalMinutes(15);
    model.setAggregationType(2);
    model.appendReportParam(0);
    model.appendReportParam(1);
    model.updateQuery(0);
    // Only the 00:45 bucket is reported, by maximum: 12.50 for I1 and 232.50 for U1.
    QCOMPARE(modelRows(model),
             (Rows{{"2024-03-31 00:45:00", "2024-03-31 00:59:59", "12.50\n(2024-03-31 00:58:00)",
                    "232.50\n(2024-03-31 00:55:00)"}}));
    // A model built for the application database names its device INTERNAL_DB whatever the
    // instrument.
    QCOMPARE(model.getDeviceName(), QStringLiteral("INTERNAL_DB"));
}

void TestReportModel::applicationDatabaseFlags_data()
{
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QString>("cell");
    // Flag-1 samples count: 231 at 01:10 is the maximum, and 999 with flag 2 is left out.
    QTest::newRow("max") << 2 << "231.00\n(2024-03-31 01:10:00)";
    // The minimum is 228 at 01:20, a flag-1 sample, below the flag-0 230.
    QTest::newRow("min") << 0 << "228.00\n(2024-03-31 01:20:00)";
}

// The import stored every instrument's flags with one meaning (2 invalid, 1
// not ready): an analyser's hour of 230 (flag 0), 231 and 228 (flag 1) and
// 999 (flag 2) reports as its table and chart show it, whatever the
// instrument is called.
void TestReportModel::applicationDatabaseFlags()
{
    QFETCH(int, aggregation);
    QFETCH(QString, cell);
    QSqlDatabase db = narrowDb();
    QVERIFY(testdb::exec(db, {QStringLiteral("DELETE FROM Data"),
                              QStringLiteral("UPDATE Devices SET name = 'ZelC', type = %1").arg(int(ZelC))})
                .isEmpty());
    QVERIFY(insertSample(db, 5, 230.0, 0, at(1, 5)));
    QVERIFY(insertSample(db, 5, 231.0, 1, at(1, 10)));
    QVERIFY(insertSample(db, 5, 999.0, 2, at(1, 12)));
    QVERIFY(insertSample(db, 5, 228.0, 1, at(1, 20)));
    FiltersCfg filters;
    filters.selectedParamId = {5};
    AbstractReportModel model(db, filters, INTERNAL_DB, nullptr);
    // Hour grouping, so all four samples fall in the single row from 01:00 to 01:59:59.
    model.setGroupingType(1);
    model.setAggregationType(aggregation);
    model.appendReportParam(0);
    model.updateQuery(0);
    QCOMPARE(modelRows(model), (Rows{{"2024-03-31 01:00:00", "2024-03-31 01:59:59", cell}}));
}

// Parameters of the same name from two instruments: the list and the column
// headers name the instrument, as the table and the chart do; a name that
// occurs once stays as it is.
void TestReportModel::applicationDatabaseTwinNames()
{
    QSqlDatabase db = narrowDb();
    QVERIFY(insertDevice(db, 2, QStringLiteral("Feeder B"), ZelD));
    QVERIFY(insertParameter(db, 8, 2, QStringLiteral("U1")));
    QVERIFY(setUnit(db, 8, QStringLiteral("V")));
    // The second device's U1 has one sample at 00:50, so it falls in the same hour row as the
    // others.
    QVERIFY(insertSample(db, 8, 240.0, 0, at(0, 50)));
    FiltersCfg filters;
    filters.selectedParamId = {8, 7, 5};
    AbstractReportModel model(db, filters, INTERNAL_DB, nullptr);
    // Both U1 entries gain their device's name in parentheses before the unit, while I1, occurring
    // once, stays as it is.
    const QStringList names{"U1 (Feeder B) [V]", "I1 [A]", "U1 (ZelB) [V]"};
    QCOMPARE(model.getParametersFullName(), names);
    // The page hands the list's texts back before a run.
    model.setGroupingType(1);
    model.setAggregationType(2);
    for (int i = 0; i < names.size(); ++i) {
        model.setParamFullName(i, names.at(i));
        model.appendReportParam(i);
    }
    model.updateQuery(0);
    QCOMPARE(headers(model), (QStringList{"Start date", "End date", "U1 (Feeder B) [V]\n MAX", "I1 [A]\n MAX",
                                          "U1 (ZelB) [V]\n MAX"}));
    // value(0) gives an empty list when there is no row, so a missing row fails the comparison
    // instead of reading out of range.
    QCOMPARE(modelRows(model).value(0).mid(2),
             (QStringList{"240.00\n(2024-03-31 00:50:00)", "12.50\n(2024-03-31 00:58:00)",
                          "232.50\n(2024-03-31 00:55:00)"}));
}

QSqlDatabase TestReportModel::wideDb(const QString &table)
{
    const QString name = QStringLiteral("wide%1").arg(++m_serial);
    // The same narrow tables are made first: the parameter names and units still come from them,
    // while the values come from the wide table.
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".qdb")), testdb::Sync::Scratch);
    if (!createNarrowTables(db))
        return QSqlDatabase();
    // The device type follows the table, so each wide table is read under its own instrument.
    insertDevice(db, 1, QStringLiteral("M1"), table == QLatin1String("DataMoxB") ? MoxB : MoxA);
    insertParameter(db, 11, 1, QStringLiteral("P1"));
    // Brackets in a parameter's own name are part of its column's name.
    insertParameter(db, 12, 1, QStringLiteral("P2 [L1]"));
    setUnit(db, 11, QStringLiteral("kW"));
    // Each wide column is named the parameter's name followed by its device in parentheses.
    const QStringList columns{QStringLiteral("P1 (M1)"), QStringLiteral("P2 [L1] (M1)")};
    createWideTable(db, table, columns);
    insertWideRows(db, table, columns,
                   {{"2025-01-01", "00:00:10", "1", "5"},
                    {"2025-01-01", "00:00:40", "3", " "},
                    {"2025-01-01", "00:01:20", "4", "6"},
                    {"2025-01-01", "00:01:50", "10", "9"}});
    return db;
}

void TestReportModel::wideRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<Rows>("rows");

    // Wide headers keep the name, unit and suffix on one line and call the time columns Start Time
    // and End Time.
    const QStringList maxHeads{"Start Time", "End Time", "P1 (M1) [kW] MAX", "P2 [L1] (M1) MAX"};
    // Maximum by minute: max(1, 3) = 3 and the lone 5, then max(4, 10) = 10 and max(6, 9) = 9.
    const Rows maxRows{{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "3.00", "5.00"},
                       {"2025-01-01 00:01:00", "2025-01-01 00:01:59", "10.00", "9.00"}};
    const QStringList incHeads{"Start Time", "End Time", "P1 (M1) [kW]", "P2 [L1] (M1)"};
    // Last valid minus first valid value of each interval.
    const Rows incRows{{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "2.00", "0.00"},
                       {"2025-01-01 00:01:00", "2025-01-01 00:01:59", "6.00", "3.00"}};
    // The filtered device types read the wide tables, and both recorder kinds must give the same
    // report.
    QTest::newRow("MoxB max") << "DataMoxB" << int(MoxB_FILTERED) << 2 << maxHeads << maxRows;
    QTest::newRow("MoxB inc") << "DataMoxB" << int(MoxB_FILTERED) << 3 << incHeads << incRows;
    QTest::newRow("MoxA max") << "DataMoxA" << int(MoxA_FILTERED) << 2 << maxHeads << maxRows;
    QTest::newRow("MoxA inc") << "DataMoxA" << int(MoxA_FILTERED) << 3 << incHeads << incRows;
}

void TestReportModel::wideRows()
{
    QFETCH(QString, table);
    QFETCH(int, type);
    QFETCH(int, aggregation);
    QFETCH(QStringList, heads);
    QFETCH(Rows, rows);

    FiltersCfg filters;
    filters.selectedParamId = {11, 12};
    // The int from the data table is cast back to the device enumeration for the filter
    // constructor.
    AbstractReportModel model(wideDb(table), filters, avaibleDevices_t(type), nullptr);
    model.setGroupingType(0);
    model.setIntervalMinutes(1);
    model.setAggregationType(aggregation);
    // The last argument matches setIntervalMinutes(1), the same pairing select uses with 15.
    model.setReportOptions(true, false, false, false, 1);
    model.appendReportParam(0);
    model.appendReportParam(1);
    model.updateQuery(0);
    QCOMPARE(modelRows(model), rows);
    QCOMPARE(headers(model), heads);
}

void TestReportModel::intervalMinutes_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    // Intervals from 1 to 60 are kept as given; anything outside that range, zero and negatives
    // included, is stored as 30.
    QTest::newRow("0") << 0 << 30;
    QTest::newRow("61") << 61 << 30;
    QTest::newRow("-5") << -5 << 30;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("60") << 60 << 60;
    QTest::newRow("15") << 15 << 15;
}

void TestReportModel::intervalMinutes()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    AbstractReportModel model(narrowDb(), ZelB, nullptr);
    model.setIntervalMinutes(given);
    QCOMPARE(model.getIntervalMinutes(), stored);
}

void TestReportModel::displayNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("ids"); // appendReportParam of every index
    QTest::addColumn<QString>("deviceName");

    // A device type with an empty filter lists every parameter in the database, both devices', in
    // id order, with units in brackets where set.
    QTest::newRow("ZelD") << int(ZelD) << QList<int>{} << QStringList{"U1 [V]", "P6", "I1 [A]", "P1 [kW]", "P2"}
                          << QList<int>{5, 6, 7, 11, 12} << "ZelD";
    // 99 has no name: it is left out and the ids stay with their names.
    QTest::newRow("application database") << int(INTERNAL_DB) << QList<int>{7, 99, 5}
                                          << QStringList{"I1 [A]", "U1 [V]"} << QList<int>{7, 5} << "INTERNAL_DB";
    // The filtered MoxB list puts the device in parentheses before the unit, and its device name
    // is empty.
    QTest::newRow("filtered MoxB") << int(MoxB_FILTERED) << QList<int>{12, 99, 11}
                                   << QStringList{"P2 (M1)", "P1 (M1) [kW]"} << QList<int>{12, 11} << "";
    // The two-argument constructor, with no device type, lists every parameter as the typed one
    // does.
    QTest::newRow("no type") << int(DEVICE_UNDEFINED) << QList<int>{} << QStringList{"U1 [V]", "P6", "I1 [A]", "P1 [kW]", "P2"}
                             << QList<int>{5, 6, 7, 11, 12} << "Abstract Device";
}

void TestReportModel::displayNames()
{
    QFETCH(int, type);
    QFETCH(QList<int>, filter);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, ids);
    QFETCH(QString, deviceName);

    QSqlDatabase db = narrowDb();
    insertDevice(db, 2, QStringLiteral("M1"), MoxB);
    insertParameter(db, 11, 2, QStringLiteral("P1"));
    insertParameter(db, 12, 2, QStringLiteral("P2"));
    setUnit(db, 11, QStringLiteral("kW"));

    FiltersCfg filters;
    filters.selectedParamId = filter;
    QScopedPointer<AbstractReportModel> model(
        type == DEVICE_UNDEFINED ? new AbstractReportModel(db, nullptr)
                                 : new AbstractReportModel(db, filters, avaibleDevices_t(type), nullptr));
    QCOMPARE(model->getParametersFullName(), names);
    for (int i = 0; i < names.size(); ++i)
        model->appendReportParam(i);
    // Appending every index selects every listed id, in list order.
    QCOMPARE(model->getSelectedParamsId(), ids);
    QCOMPARE(model->getSelectedParamsNames(), names);
    QCOMPARE(model->getDeviceName(), deviceName);

    // Only the application database's list takes names from the page.
    model->setParamFullName(0, QStringLiteral("renamed"));
    // Only the INTERNAL_DB model changes its list; the others keep the database's names.
    QCOMPARE(model->getParametersFullName().at(0) == QLatin1String("renamed"), type == INTERNAL_DB);
    // init rebuilds the list from the database, undoing any name handed in from the page.
    model->init();
    QCOMPARE(model->getParametersFullName(), names);
}

void TestReportModel::appendOutOfRange()
{
    AbstractReportModel model(narrowDb(), ZelB, nullptr);
    // Index −1 and the index one past the end are both ignored without selecting anything.
    model.appendReportParam(-1);
    model.appendReportParam(model.getParametersFullName().size());
    QVERIFY(model.getSelectedParamsId().isEmpty());
    QVERIFY(model.getSelectedParamsNames().isEmpty());
    model.appendReportParam(1);
    // Clearing empties the selection but leaves the parameter list of three names in place.
    model.clearSelectedParams();
    QVERIFY(model.getSelectedParamsId().isEmpty());
    QCOMPARE(model.getParametersFullName().size(), 3);
}

void TestReportModel::palette_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Brightness 50 leaves the first and last colours of the set as they are.
    QTest::newRow("50 unchanged") << 50 << "#CC2400" << "#152061";
    QTest::newRow("0 black") << 0 << "#000000" << "#000000";
    QTest::newRow("100 white") << 100 << "#FFFFFF" << "#FFFFFF";
    // The expected colours halve each channel and drop the fraction: 0xCC = 204 becomes 102 =
    // 0x66, and 0x61 = 97 becomes 48 = 0x30.
    QTest::newRow("25 darker") << 25 << "#661200" << "#0A1030";
    // The expected colours go halfway toward white, dropping the fraction: 204 + (255 − 204) / 2 =
    // 229.5 gives 229 = 0xE5, and 0 gives 127 = 0x7F.
    QTest::newRow("75 lighter") << 75 << "#E5917F" << "#8A8FB0";
}

void TestReportModel::palette()
{
    QFETCH(int, brightness);
    QFETCH(QString, first);
    QFETCH(QString, last);
    PaletteModel model(narrowDb(), ZelB, nullptr);
    // Without a themed application the light set at brightness 50.
    QCOMPARE(model.getPalette(), AbstractReportModel::lightPalette);
    // Both the light and the dark set hold 24 colours.
    QCOMPARE(model.getPalette().size(), 24);
    QCOMPARE(AbstractReportModel::darkPalette.size(), 24);
    model.buildColorTable(brightness);
    QCOMPARE(model.getPalette().first(), first);
    QCOMPARE(model.getPalette().last(), last);

    model.setPalette({QStringLiteral("not a colour"), QStringLiteral("#00ff00")});
    model.buildColorTable(brightness);
    // A text that is not a colour is kept unchanged instead of being darkened or dropped.
    QCOMPARE(model.getPalette().first(), QStringLiteral("not a colour"));

    // A factor above 1 gives the second colour and no further: 10 + 10 × 2 would be 30, yet the
    // red channel is 20.
    QCOMPARE(AbstractReportModel::blendColor(QColor(10, 20, 30, 255), QColor(20, 40, 60, 255), 2.0),
             QColor(20, 40, 60, 255));
    // Halfway with fractions dropped: 10 + (21 − 10) × 0.5 = 15.5 gives 15, and likewise 30 and
    // 45.
    QCOMPARE(AbstractReportModel::blendColor(QColor(10, 20, 30, 255), QColor(21, 41, 61, 255), 0.5),
             QColor(15, 30, 45, 255));
}

void TestReportModel::cellRoles()
{
    QScopedPointer<AbstractReportModel> model(runNarrow({0, 2}, 2));
    const QStringList palette = model->getPalette();
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), 0x84);
    // The end-date column has no foreground colour; only value columns are coloured.
    QVERIFY(!model->data(model->index(0, 1), Qt::ForegroundRole).isValid());
    // Value columns take palette colours in selection order: column 2 takes the first and column 3
    // the second, whatever the row.
    QCOMPARE(model->data(model->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(palette.at(0)));
    QCOMPARE(model->data(model->index(1, 3), Qt::ForegroundRole).value<QColor>(), QColor(palette.at(1)));
    // Row 2 and column 4 lie just past a 2 × 4 report and give an invalid value, as does a header
    // past the last column.
    QVERIFY(!model->data(model->index(2, 0)).isValid());
    QVERIFY(!model->data(model->index(0, 4)).isValid());
    QVERIFY(!model->headerData(4, Qt::Horizontal).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // A theme change rebuilds the names and the palette, keeping the rows.
    model->init();
    QCOMPARE(model->rowCount(), 2);
}

void TestReportModel::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    // A valid "yyyy-MM-dd HH:mm:ss" text comes back unchanged; any other text comes back empty.
    QTest::newRow("plain") << "2024-01-05 10:20:30" << "2024-01-05 10:20:30";
    // A wall-clock time that has no local counterpart on this day is still accepted, so the text
    // is not read in the local zone.
    QTest::newRow("local gap hour") << "2024-03-31 02:30:00" << "2024-03-31 02:30:00";
    QTest::newRow("bad day") << "2024-02-30 10:00:00" << "";
    QTest::newRow("bad time") << "2024-02-01 24:00:00" << "";
    QTest::newRow("leap day") << "2024-02-29 23:59:59" << "2024-02-29 23:59:59";
    QTest::newRow("no leap day in 1900") << "1900-02-29 10:00:00" << "";
    QTest::newRow("year 0") << "0000-01-01 10:00:00" << "";
    QTest::newRow("second 60") << "2024-02-01 10:00:60" << "";
    // Every field must be plain ASCII digits: a sign, an Arabic-Indic digit, a "T" separator or an
    // empty text all fail.
    QTest::newRow("a sign for a digit") << "2024-+2-01 10:00:00" << "";
    QTest::newRow("not an ASCII digit") << QStringLiteral("2024-02-01 1\u0660:00:00") << "";
    QTest::newRow("other shape") << "2024-02-01T10:00:00" << "";
    QTest::newRow("empty") << "" << "";
}

void TestReportModel::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    AbstractReportModel model(narrowDb(), ZelB, nullptr);
    QCOMPARE(model.parseDateTime(text), parsed);
}

// Each kind of cell of a narrow report written as the report has always
// written it: a value with two decimals and the time of its sample as the
// statement wrote it, in UTC whatever the local zone (TZ=Europe/Warsaw: its
// missing and its repeated hour), an increment alone, "---" for no value.
void TestReportModel::cellTexts_data()
{
    QTest::addColumn<QString>("first");      // the first sample's time, UTC
    // The values are inserted one minute apart, starting at the first time, all with flag 0.
    QTest::addColumn<QVariantList>("values"); // samples a minute apart
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QStringList>("row");    // start, end, the value's cell

    const auto row = [](const char *start, const char *end, const char *cell) {
        return QStringList{QLatin1String(start), QLatin1String(end), QString::fromLatin1(cell)};
    };
    // The minimum of −1234.5 and 7 is −1234.5, in the bucket from 01:30 to 01:44:59.
    QTest::newRow("negative, in Warsaw's missing hour")
        << "2024-03-31 01:30:00" << QVariantList{-1234.5, 7.0} << 0
        << row("2024-03-31 01:30:00", "2024-03-31 01:44:59", "-1234.50\n(2024-03-31 01:30:00)");
    QTest::newRow("Warsaw's repeated hour, once")
        << "2024-10-27 00:31:00" << QVariantList{5.0} << 2
        << row("2024-10-27 00:30:00", "2024-10-27 00:44:59", "5.00\n(2024-10-27 00:31:00)");
    QTest::newRow("Warsaw's repeated hour, again")
        << "2024-10-27 01:31:00" << QVariantList{5.0} << 2
        << row("2024-10-27 01:30:00", "2024-10-27 01:44:59", "5.00\n(2024-10-27 01:31:00)");
    // 16777217.25 needs a double's precision; with a float's the .25 and the last digit would be
    // lost.
    QTest::newRow("a double's digits")
        << "2025-01-01 00:00:00" << QVariantList{16777217.25} << 2
        << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "16777217.25\n(2025-01-01 00:00:00)");
    // Very large values are written out in full with two decimals, without an exponent.
    QTest::newRow("large") << "2025-01-01 00:00:00" << QVariantList{1e20} << 2
                           << row("2025-01-01 00:00:00", "2025-01-01 00:14:59",
                                  "100000000000000000000.00\n(2025-01-01 00:00:00)");
    QTest::newRow("small") << "2025-01-01 00:00:00" << QVariantList{1e-300} << 2
                           << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "0.00\n(2025-01-01 00:00:00)");
    // −0.004 rounds to zero at two decimals but keeps its minus sign.
    QTest::newRow("small negative") << "2025-01-01 00:00:00" << QVariantList{-0.004} << 2
                                    << row("2025-01-01 00:00:00", "2025-01-01 00:14:59",
                                           "-0.00\n(2025-01-01 00:00:00)");
    QTest::newRow("half a hundredth") << "2025-01-01 00:00:00" << QVariantList{0.125} << 2
                                      << row("2025-01-01 00:00:00", "2025-01-01 00:14:59",
                                             "0.13\n(2025-01-01 00:00:00)");
    QTest::newRow("infinite") << "2025-01-01 00:00:00" << QVariantList{qInf()} << 2
                              << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "inf\n(2025-01-01 00:00:00)");
    QTest::newRow("no value") << "2025-01-01 00:00:00" << QVariantList{QVariant()} << 2
                              << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "---");
    // SQLite keeps NaN as NULL.
    QTest::newRow("not a number") << "2025-01-01 00:00:00" << QVariantList{qQNaN()} << 0
                                  << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "---");
    // The statement's buckets count toward zero: this one starts at 1970.
    QTest::newRow("before 1970") << "1969-12-31 23:59:00" << QVariantList{1.5} << 2
                                 << row("1970-01-01 00:00:00", "1970-01-01 00:14:59",
                                        "1.50\n(1969-12-31 23:59:00)");
    // Samples at 23:58:59 and 23:59:59 share the 23:45 bucket; the minimum −3.25 comes from the
    // second one.
    QTest::newRow("leap day") << "2024-02-29 23:58:59" << QVariantList{-2.5, -3.25} << 0
                              << row("2024-02-29 23:45:00", "2024-02-29 23:59:59", "-3.25\n(2024-02-29 23:59:59)");
    QTest::newRow("increment down") << "2025-01-01 00:00:00" << QVariantList{10.0, 2.5} << 3
                                    << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "-7.50");
    // 1e15 + 0.25 is held exactly in a double, so the difference comes out as exactly 0.25.
    QTest::newRow("increment of a large pair") << "2025-01-01 00:00:00" << QVariantList{1e15, 1e15 + 0.25} << 3
                                               << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "0.25");
    QTest::newRow("increment without its last value")
        << "2025-01-01 00:00:00" << QVariantList{5.0, QVariant()} << 3
        << row("2025-01-01 00:00:00", "2025-01-01 00:14:59", "---");
}

void TestReportModel::cellTexts()
{
    QFETCH(QString, first);
    QFETCH(QVariantList, values);
    QFETCH(int, aggregation);
    QFETCH(QStringList, row);

    const QString name = QStringLiteral("cells%1").arg(++m_serial);
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QVERIFY(createNarrowTables(db));
    QVERIFY(insertDevice(db, 1, QStringLiteral("ZelB"), ZelB));
    QVERIFY(insertParameter(db, 1, 1, QStringLiteral("P1")));
    for (int k = 0; k < values.size(); ++k)
        QVERIFY(insertSample(db, 1, values.at(k), 0, utcMsecs(first) + k * 60000));
    AbstractReportModel model(db, ZelB, nullptr);
    select(model, {0}, aggregation);
    model.updateQuery(0);
    QCOMPARE(modelRows(model), Rows{row});
    QCOMPARE(model.getReportStartTime(), row.at(0));
    QCOMPARE(model.getReportEndTime(), row.at(1));
    // Numbers and times, no text kept for any of them.
    QCOMPARE(model.getReportCells().textCount(), 0);
}

// The same for a wide recorder table, whose values are texts and whose
// times are the recorder's clock: a text that SQLite reads whole as a number
// is that number (beyond a double's range, infinite), any other is no value.
void TestReportModel::wideCellTexts_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("values"); // of P1, one sample each a second apart
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<QStringList>("row");

    // The recorder's clock is taken as written, so 02:30 is shown even where local time skips that
    // hour; −7.125 is written as −7.13.
    QTest::newRow("Warsaw's missing hour") << "2024-03-31" << "02:30:00" << QStringList{"-7.125"} << 2
                                           << QStringList{"2024-03-31 02:30:00", "2024-03-31 02:30:59", "-7.13"};
    // The text "1e6" is read whole as a number, giving 1000000.00 for the minute starting 02:30.
    QTest::newRow("Warsaw's repeated hour") << "2024-10-27" << "02:30:10" << QStringList{"1e6"} << 0
                                            << QStringList{"2024-10-27 02:30:00", "2024-10-27 02:30:59",
                                                           "1000000.00"};
    QTest::newRow("blanks around") << "2025-01-01" << "00:00:00" << QStringList{" 3.5 "} << 2
                                   << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "3.50"};
    QTest::newRow("not a number") << "2025-01-01" << "00:00:00" << QStringList{"nan"} << 2
                                  << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "---"};
    // SQLite does not read "-inf" as a number, so it is no value, unlike "-1e400" below, which
    // overflows to −inf.
    QTest::newRow("infinity spelt out") << "2025-01-01" << "00:00:00" << QStringList{"-inf"} << 2
                                        << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "---"};
    QTest::newRow("beyond a double") << "2025-01-01" << "00:00:00" << QStringList{"-1e400"} << 2
                                     << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "-inf"};
    QTest::newRow("a word") << "2025-01-01" << "00:00:00" << QStringList{"over"} << 2
                            << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "---"};
    QTest::newRow("small negative") << "2025-01-01" << "00:00:00" << QStringList{"-0.004"} << 0
                                    << QStringList{"2025-01-01 00:00:00", "2025-01-01 00:00:59", "-0.00"};
    // Last minus first; the end follows from the start by the interval.
    QTest::newRow("increment") << "2024-03-31" << "02:59:30" << QStringList{"10", "2.5"} << 3
                               << QStringList{"2024-03-31 02:59:00", "2024-03-31 02:59:59", "-7.50"};
}

void TestReportModel::wideCellTexts()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QStringList, values);
    QFETCH(int, aggregation);
    QFETCH(QStringList, row);

    const QString name = QStringLiteral("widecells%1").arg(++m_serial);
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".qdb")), testdb::Sync::Scratch);
    QVERIFY(createNarrowTables(db));
    QVERIFY(insertDevice(db, 1, QStringLiteral("M1"), MoxB));
    QVERIFY(insertParameter(db, 11, 1, QStringLiteral("P1")));
    const QStringList columns{QStringLiteral("P1 (M1)")};
    QVERIFY(createWideTable(db, QStringLiteral("DataMoxB"), columns));
    QList<QVariantList> rows;
    // Within this method this local QTime hides the file's at() helper.
    const QTime at = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    for (int k = 0; k < values.size(); ++k)
        rows << QVariantList{date, at.addSecs(k).toString(QStringLiteral("HH:mm:ss")), values.at(k)};
    QVERIFY(insertWideRows(db, QStringLiteral("DataMoxB"), columns, rows));

    FiltersCfg filters;
    filters.selectedParamId = {11};
    AbstractReportModel model(db, filters, MoxB_FILTERED, nullptr);
    model.setGroupingType(0);
    model.setIntervalMinutes(1);
    model.setAggregationType(aggregation);
    model.setReportOptions(true, false, false, false, 1);
    model.appendReportParam(0);
    model.updateQuery(0);
    QCOMPARE(modelRows(model), Rows{row});
    QCOMPARE(model.getReportCells().textCount(), 0);
}

// A long report holds its cells as numbers: a few bytes a cell, whatever
// the texts shown (the two-line cells here take 30 characters each).
void TestReportModel::cellsHoldNumbers()
{
    const QString name = QStringLiteral("long%1").arg(++m_serial);
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QVERIFY(createNarrowTables(db));
    QVERIFY(insertDevice(db, 1, QStringLiteral("ZelB"), ZelB));
    // 6000 minute rows for 3 parameters give 18000 samples in all.
    constexpr int minutes = 6000, parameters = 3;
    for (int p = 1; p <= parameters; ++p)
        QVERIFY(insertParameter(db, p, 1, QStringLiteral("P%1").arg(p)));
    {
        QSqlQuery q(db);
        // The recursive query counts i from 0 to 17999. Sample i goes to parameter i % 3 + 1 with
        // value i × 0.25 − 1000, at minute i / 3 after 00:00.
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                      "INSERT INTO Data (idParameters, value, flag, dateTime) "
                                      "SELECT i % %2 + 1, i * 0.25 - 1000, 0, %3 + (i / %2) * 60000 FROM n")
                           .arg(minutes * parameters)
                           .arg(parameters)
                           .arg(at(0, 0))));
    }
    AbstractReportModel model(db, ZelB, nullptr);
    model.setGroupingType(0);
    model.setIntervalMinutes(1);
    model.setAggregationType(2);
    model.setReportOptions(true, false, false, false, 1);
    for (int p = 0; p < parameters; ++p)
        model.appendReportParam(p);
    model.updateQuery(0);
    QCOMPARE(model.rowCount(), minutes);
    QCOMPARE(model.columnCount(), 2 + parameters);
    // The last sample, i = 17999, belongs to parameter 3, the value column at index 4. Its value
    // is 17999 × 0.25 − 1000 = 3499.75, and it lies 5999 minutes after 00:00, which is 4 days, 3
    // hours and 59 minutes later.
    QCOMPARE(model.data(model.index(minutes - 1, 4)).toString(), QStringLiteral("3499.75\n(2024-04-04 03:59:00)"));
    const ReportCells &cells = model.getReportCells();
    QCOMPARE(cells.textCount(), 0);
    // A double, a time and a kind: 17 bytes, 24 at most with what a row
    // block holds beyond the last row. The texts shown would take 60 bytes
    // and a string's own 24 each.
    const qint64 cellCount = qint64(minutes) * (2 + parameters);
    // 6000 rows times 5 columns makes 30000 cells, so the limit is 720000 bytes.
    QVERIFY2(cells.heldBytes() <= cellCount * 24, qPrintable(QString::number(cells.heldBytes())));
}

QUORLOG_TEST_MAIN(TestReportModel)
#include "tst_reportmodel.moc"
