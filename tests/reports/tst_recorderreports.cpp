/*
 * Checks the recorder report models against a report computed in plain C++ by expectedReport. Each
 * test writes the twelve samples from samples(), turned into table rows by rowsOf(), into its own
 * scratch SQLite file. It then builds a model on that database, selects parameters the way
 * selectAll does, sets grouping, interval and aggregation, calls updateQuery and compares rows,
 * headers and console signals. Display names with units come from a settings file that
 * loadSettings registers as Data_con_1. init removes that connection and resets the generator's
 * state before every test, so a test sees bare column names unless it loads settings itself.
 */
#include "common/Connections.h"
#include "reports/RaportGenerator.h"
#include "reports/RecorderReportModel.h"
#include "support/DbTestUtil.h"
#include "support/RecorderTableFixture.h"
#include "support/ReportRunWatch.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A channel, a name with brackets of its own and a name with a quote.
const QStringList kColumns = {QStringLiteral("AI1 - Flow"), QStringLiteral("Temp [in] (x)"),
                              QStringLiteral("Say \"hi\"")};
// The names the model is expected to offer once loadSettings has given units to the first two
// columns; the third has no unit and stays bare.
const QStringList kDisplay = {QStringLiteral("AI1 - Flow [m3/h]"), QStringLiteral("Temp [in] (x) [°C]"),
                              QStringLiteral("Say \"hi\"")};

// One recorder sample: the row id, its time in seconds and one optional value per column of
// kColumns, where an empty optional marks a missing cell.
struct Sample
{
    // Odd ids get a milliseconds part in rowsOf, so the id decides the form of the time text.
    qint64 id;
    qint64 sec; // seconds since 1970 of the wall-clock text
    QVector<std::optional<double>> values;
};

// Twelve samples seven minutes apart from 01:58:30 on the day the local
// zone skips 02:00-03:00, ids from 41 with a gap, every other one with
// milliseconds; some cells NULL or empty.
QVector<Sample> samples()
{
    QVector<Sample> out;
    // Built in UTC and written back in UTC by rowsOf and text, so the wall-clock texts do not
    // depend on the machine's zone.
    const qint64 start = QDateTime(QDate(2026, 3, 29), QTime(1, 58, 30), Qt::UTC).toSecsSinceEpoch();
    for (int k = 0; k < 12; ++k) {
        Sample s;
        // k from 0 to 5 gives ids 41 to 46 and k from 6 to 11 gives 56 to 61, leaving 47 to 55
        // unused.
        s.id = k < 6 ? 41 + k : 50 + k;
        s.sec = start + k * 7 * 60;
        s.values.resize(3);
        // Column 0 is missing only at k = 4; a k divisible by 3 adds 0.25, so k = 3 gives 4.75.
        if (k != 4)
            s.values[0] = 1.5 * k + (k % 3 == 0 ? 0.25 : 0.0);
        // Column 1 exists only for odd k: -5.5, -1.5, 2.5, 6.5, 10.5 and 14.5.
        if (k % 2)
            s.values[1] = 2.0 * k - 7.5;
        // Column 2 is never missing and falls as 100, 99, 96 down to -21 at k = 11.
        s.values[2] = 100.0 - k * k;
        out.append(s);
    }
    return out;
}

QVector<rectable::Row> rowsOf(const QVector<Sample> &in)
{
    QVector<rectable::Row> rows;
    for (const Sample &s : in) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(s.sec, Qt::UTC);
        rectable::Row r{s.id, t.toString(QStringLiteral("yyyy-MM-dd")), t.toString(QStringLiteral("HH:mm:ss")), {}};
        // The odd ids are 41, 43, 45, 57, 59 and 61, so k = 0, 2, 4, 7, 9 and 11 carry .250 after
        // the seconds.
        if (s.id % 2)
            r.time += QStringLiteral(".250");
        // A missing value is written as an empty string in column 0 and as a string variant
        // holding no value in the other columns; expectedReport treats both as no value.
        for (int c = 0; c < s.values.size(); ++c) {
            if (s.values[c])
                r.cells << QString::number(*s.values[c]);
            else
                r.cells << (c == 0 ? QVariant(QString()) : QVariant(QVariant::String));
        }
        rows.append(r);
    }
    return rows;
}

// Same format as the report's start and end cells, so expected and read rows compare as strings.
QString text(qint64 sec)
{
    return QDateTime::fromSecsSinceEpoch(sec, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString cell(const std::optional<double> &v)
{
    // Two decimals, as the report shows values; --- stands for an interval with no valid value.
    return v ? QString::number(*v, 'f', 2) : QStringLiteral("---");
}

// The report as the recorder reports define it, computed here without SQL:
// intervals counted from the earliest sample (its minute for aggregates,
// its second for increments); increments are last minus first valid value
// by time, the interval labelled by its first sample's minute.
QVector<QVector<QString>> expectedReport(const QVector<Sample> &in, int aggregation, int minutes)
{
    // aggregation takes the same codes as setAggregationType: 0 minimum, 1 average, 2 maximum, 3
    // increment; minutes is the interval length.
    const qint64 span = minutes * 60;
    QVector<QVector<QString>> rows;
    // Increments: with 15 minutes the origin is 01:58:30, and the samples at 0, 420 and 840 s fall
    // in bucket 0. The row therefore runs from 01:58:00 to 02:12:59, and column 0 gives 3.00 -
    // 0.25 = 2.75.
    if (aggregation == 3) {
        qint64 origin = in.first().sec;
        for (const Sample &s : in)
            origin = qMin(origin, s.sec);
        // QMap keeps the buckets in index order and holds only intervals that have samples, so an
        // empty interval yields no row.
        QMap<qint64, QVector<Sample>> buckets;
        for (const Sample &s : in)
            buckets[(s.sec - origin) / span].append(s);
        for (const QVector<Sample> &slot : buckets) {
            const qint64 label = slot.first().sec / 60 * 60;
            QVector<QString> row{text(label), text(label + span - 1)};
            for (int c = 0; c < 3; ++c) {
                std::optional<double> first, last;
                // Samples stay in input order, which is time order, so first and last are the
                // earliest and latest valid values; one valid value gives 0.00 and none gives ---.
                for (const Sample &s : slot) {
                    if (!s.values[c])
                        continue;
                    if (!first)
                        first = s.values[c];
                    last = s.values[c];
                }
                row << (first ? cell(*last - *first) : cell(std::nullopt));
            }
            rows.append(row);
        }
        return rows;
    }
    // Aggregates count from the earliest sample's whole minute, 01:58:00 here, not from its
    // second.
    qint64 origin = in.first().sec / 60 * 60;
    for (const Sample &s : in)
        origin = qMin(origin, s.sec / 60 * 60);
    QMap<qint64, QVector<Sample>> buckets;
    for (const Sample &s : in)
        buckets[(s.sec / 60 * 60 - origin) / span].append(s);
    for (auto it = buckets.constBegin(); it != buckets.constEnd(); ++it) {
        const qint64 from = origin + it.key() * span;
        QVector<QString> row{text(from), text(from + span - 1)};
        for (int c = 0; c < 3; ++c) {
            std::optional<double> result;
            int count = 0;
            double sum = 0;
            for (const Sample &s : *it) {
                if (!s.values[c])
                    continue;
                const double v = *s.values[c];
                ++count;
                sum += v;
                // For the average, result only marks that a value was seen; the mean replaces it
                // below.
                if (!result)
                    result = v;
                else if (aggregation == 0)
                    result = qMin(*result, v);
                else if (aggregation == 2)
                    result = qMax(*result, v);
            }
            // count stays 0 when every cell is missing, which leaves result empty and the cell
            // ---.
            if (aggregation == 1 && count)
                result = sum / count;
            row << cell(result);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

// Each test gets fresh database files in m_dir; m_serial numbers every file and connection name,
// settings files included, so no two calls share one.
class TestRecorderReports : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_serial = 0;

    // Returns an invalid QSqlDatabase when writing the DataMoxA table fails.
    QSqlDatabase moxaDatabase(const QVector<rectable::Row> &rows)
    {
        const QString name = QStringLiteral("moxa_report_%1").arg(++m_serial);
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        if (!rectable::write(db, QStringLiteral("DataMoxA"), kColumns, rows))
            return QSqlDatabase();
        return db;
    }

    void loadSettings(rectable::Language language)
    {
        const QString path = m_dir.filePath(QStringLiteral("settings_%1.sqlite3").arg(++m_serial));
        // Gives units to AI1 and Temp [in] (x), which kDisplay expects to see appended in
        // brackets.
        QVERIFY(rectable::writeSettings(path, language,
                                        {{{QStringLiteral("AI1"), QStringLiteral("m3/h")},
                                          {QStringLiteral("Temp [in] (x)"), QStringLiteral("°C")}},
                                         {},
                                         {},
                                         {}}));
        // Registered read-only under Data_con_1, the connection that init removes again.
        Connections::Options readOnly;
        readOnly.readOnly = true;
        Connections::registerFile(QStringLiteral("Data_con_1"), path, readOnly);
    }

    // What the report page does on Generate.
    static void selectAll(AbstractReportModel &model)
    {
        // Starts from an empty selection, then ticks every offered parameter in order, naming each
        // by its offered full name.
        model.clearSelectedParams();
        const QStringList names = model.getParametersFullName();
        for (int i = 0; i < names.size(); ++i) {
            model.setParamFullName(i, names.at(i));
            model.appendReportParam(i);
        }
    }

private slots:
    void init()
    {
        // Drops any settings left by the previous test and resets the generator, so each test
        // starts with bare names and fresh state.
        Connections::remove(QStringLiteral("Data_con_1"));
        RaportGenerator::resetState();
    }

    void reportOfMoxA_data()
    {
        // Grouping 0 uses the interval in minutes and grouping 1 is hourly with 60 minutes; both
        // are checked for each aggregation.
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("aggregation");
        const char *const names[] = {"min", "avg", "max", "inc"};
        for (int a = 0; a < 4; ++a) {
            QTest::newRow(qPrintable(QStringLiteral("%1 every 15 minutes").arg(QLatin1String(names[a]))))
                << 0 << 15 << a;
            QTest::newRow(qPrintable(QStringLiteral("%1 hourly").arg(QLatin1String(names[a])))) << 1 << 60 << a;
        }
        // Samples are seven minutes apart, so each interval holds exactly one sample and the
        // average equals it.
        QTest::newRow("avg every 7 minutes") << 0 << 7 << 1;
        // Each one-minute increment interval holds one sample, giving 0.00 where the column has a
        // value and --- where it has none.
        QTest::newRow("inc every minute") << 0 << 1 << 3;
    }

    void reportOfMoxA()
    {
        QFETCH(int, grouping);
        QFETCH(int, minutes);
        QFETCH(int, aggregation);
        loadSettings(rectable::Language::Polish);
        QSqlDatabase db = moxaDatabase(rowsOf(samples()));
        MoxAreport model(db, MoxA, nullptr);
        QCOMPARE(model.getParametersFullName(), kDisplay);
        QCOMPARE(model.getDeviceName(), QStringLiteral("MoxA"));

        selectAll(model);
        model.setGroupingType(grouping);
        model.setIntervalMinutes(minutes);
        model.setAggregationType(aggregation);
        // The first two flags follow the grouping: interval in minutes or hourly.
        model.setReportOptions(grouping == 0, grouping == 1, false, false, minutes);
        // The spy is made before updateQuery, so only this run's messages are counted.
        QSignalSpy console(&model, SIGNAL(consoleMessage(QString, int)));
        model.updateQuery(0);

        const QVector<QVector<QString>> expected = expectedReport(samples(), aggregation, minutes);
        QCOMPARE(model.getReportRows(), expected);
        QCOMPARE(model.rowCount(), expected.size());
        static const char *const words[] = {" MIN", " AVG", " MAX", " INC"};
        // The headers are start and end time, then each display name followed by the aggregation's
        // word, for example AI1 - Flow [m3/h] AVG.
        QStringList headers{QStringLiteral("Start Time"), QStringLiteral("End Time")};
        for (const QString &name : kDisplay)
            headers << name + QLatin1String(words[aggregation]);
        QCOMPARE(model.getHeaders(), headers);
        QCOMPARE(model.getReportStartTime(), expected.first().first());
        // A successful run sends exactly one console message, at level 1.
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().at(1).toInt(), 1);
    }

    // The three members over their own tables: the same rows, and the
    // headers of an increment report bare for the archive only.
    void familyMembers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("aggregation");
        QTest::addColumn<bool>("incrementWord");
        for (int a : {2, 3}) {
            const QString what = a == 3 ? QStringLiteral("inc") : QStringLiteral("max");
            QTest::newRow(qPrintable(QStringLiteral("MoxB archive ") + what)) << "Data" << a << false;
            QTest::newRow(qPrintable(QStringLiteral("MoxB CSV ") + what)) << "DataMoxB" << a << true;
            QTest::newRow(qPrintable(QStringLiteral("MoxA CSV ") + what)) << "DataMoxA" << a << true;
        }
    }

    void familyMembers()
    {
        QFETCH(QString, table);
        QFETCH(int, aggregation);
        QFETCH(bool, incrementWord);
        const QString name = QStringLiteral("family_%1").arg(++m_serial);
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QVERIFY(rectable::write(db, table, kColumns, rowsOf(samples())));
        std::unique_ptr<AbstractReportModel> model;
        if (table == QLatin1String("Data"))
            model.reset(new moxbreportmodel(db, MoxB, nullptr));
        else if (table == QLatin1String("DataMoxB"))
            model.reset(new moxbcsvreport(db, MoxB, nullptr));
        else
            model.reset(new MoxAreport(db, MoxA, nullptr));
        // No settings are loaded here, so every member offers the bare table column names.
        QCOMPARE(model->getParametersFullName(), kColumns);
        selectAll(*model);
        model->setGroupingType(0);
        model->setIntervalMinutes(20);
        model->setAggregationType(aggregation);
        model->setReportOptions(true, false, false, false, 20);
        model->updateQuery(0);
        QCOMPARE(model->getReportRows(), expectedReport(samples(), aggregation, 20));
        // Maximum headers always end in MAX; increment headers end in INC for the two CSV tables
        // and stay bare for the archive table.
        const QString word = aggregation == 2 ? QStringLiteral(" MAX") : incrementWord ? QStringLiteral(" INC") : QString();
        QCOMPARE(model->getHeaders().mid(2), (QStringList{kColumns.at(0) + word, kColumns.at(1) + word,
                                                          kColumns.at(2) + word}));
    }

    void namesWithAndWithoutSettings_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("English settings") << int(rectable::Language::English) << kDisplay;
        QTest::newRow("Polish settings") << int(rectable::Language::Polish) << kDisplay;
        // -1 skips loadSettings, leaving the names as the table's columns.
        QTest::newRow("no settings") << -1 << kColumns;
    }

    void namesWithAndWithoutSettings()
    {
        QFETCH(int, language);
        QFETCH(QStringList, names);
        if (language >= 0)
            loadSettings(rectable::Language(language));
        QSqlDatabase db = moxaDatabase(rowsOf(samples()));
        MoxAreport model(db, MoxA, nullptr);
        QCOMPARE(model.getParametersFullName(), names);
        // columnOf maps each offered name, with or without units, back to its table column.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(model.columnOf(names.at(i)), kColumns.at(i));

        // A report of the middle column alone reads that column, brackets and all.
        model.appendReportParam(1);
        // Grouping 2 is expected to give one row over all samples; the maximum of column 1 is 14.5
        // at k = 11, shown as 14.50 in cell 2 after the start and end cells.
        model.setGroupingType(2);
        model.setAggregationType(2);
        model.updateQuery(0);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.getReportRows().first().at(2), QStringLiteral("14.50"));
    }

    void selection()
    {
        QSqlDatabase db = moxaDatabase(rowsOf(samples()));
        MoxAreport model(db, MoxA, nullptr);
        const int n = model.getParametersFullName().size();
        // Indexes n and -1 are outside the offered list and leave the selection empty.
        model.appendReportParam(n);
        model.appendReportParam(-1);
        QVERIFY(model.getSelectedParamsNames().isEmpty());
        model.appendReportParam(2);
        model.appendReportParam(0);
        // The selection keeps the order of the calls, not the column order.
        QCOMPARE(model.getSelectedParamsId(), (QList<int>{2, 0}));
        QCOMPARE(model.getSelectedParamsNames(), (QStringList{kColumns.at(2), kColumns.at(0)}));

        const QStringList before = model.getParametersFullName();
        // A name that is not offered changes nothing.
        model.setParamFullName(0, QStringLiteral("not offered"));
        QCOMPARE(model.getParametersFullName(), before);

        // An interval of 0 minutes and one of 61 minutes are both expected to read back as 30.
        for (int minutes : {0, 61}) {
            model.setIntervalMinutes(minutes);
            QCOMPARE(model.getIntervalMinutes(), 30);
        }
    }

    void emptyAndFailingReports()
    {
        QSqlDatabase db = moxaDatabase(rowsOf(samples()));
        MoxAreport model(db, MoxA, nullptr);
        selectAll(model);
        // A first run with rows, so the checks below show an emptied table clearing a report that
        // had content.
        model.setGroupingType(1);
        model.updateQuery(0);
        QVERIFY(model.rowCount() > 0);

        QSignalSpy console(&model, SIGNAL(consoleMessage(QString, int)));
        QSqlQuery q(db);
        // An emptied table gives no rows, a start time of --- and one error at level 3.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM DataMoxA")));
        model.updateQuery(0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.getReportStartTime(), QStringLiteral("---"));
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().at(0).toString(), QStringLiteral("Error: No records found!"));
        QCOMPARE(console.first().at(1).toInt(), 3);

        console.clear();
        // Dropping the table makes the query itself fail, which gives a different level 3 message.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE DataMoxA")));
        model.updateQuery(0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().at(0).toString(), QStringLiteral("Error: SQL Query Failed!"));
        QCOMPARE(console.first().at(1).toInt(), 3);
    }

    // Read on a worker; a Cancel while the rows are read keeps the report shown.
    void cancelKeepsTheReport_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("MoxB archive") << "Data";
        QTest::newRow("MoxA CSV") << "DataMoxA";
    }

    void cancelKeepsTheReport()
    {
        QFETCH(QString, table);
        const QString name = QStringLiteral("cancel_%1").arg(++m_serial);
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QVERIFY(rectable::write(db, table, kColumns, rowsOf(samples())));
        // Owns the model as an AbstractReportModel; the same object is reached as a ReportWatch
        // for the fields the test reads and sets.
        std::unique_ptr<AbstractReportModel> owner;
        if (table == QLatin1String("Data"))
            owner.reset(new WatchedReport<moxbreportmodel>(db, MoxB, nullptr));
        else
            owner.reset(new WatchedReport<MoxAreport>(db, MoxA, nullptr));
        AbstractReportModel &model = *owner;
        ReportWatch &watch = *dynamic_cast<ReportWatch *>(owner.get());

        selectAll(model);
        model.setGroupingType(0);
        model.setIntervalMinutes(20);
        model.setAggregationType(2);
        model.setReportOptions(true, false, false, false, 20);
        model.updateQuery(0);
        // The rows were read on a thread other than the test's, and none were shown while they
        // were read on this first run.
        QVERIFY(watch.rowsThread && watch.rowsThread != QThread::currentThread());
        QVERIFY(watch.windowTurned);
        QCOMPARE(watch.rowsShownMeanwhile, 0);
        const QVector<QVector<QString>> rows = model.getReportRows();
        const QStringList headers = model.getHeaders();
        QCOMPARE(rows, expectedReport(samples(), 2, 20));

        QSignalSpy console(&model, SIGNAL(consoleMessage(QString, int)));
        // A second run, for increments, cancelled while its rows are read.
        model.setAggregationType(3);
        watch.cancelWhileReading = true;
        model.updateQuery(0);
        QVERIFY(model.lastRunCancelled());
        // While cancelled, the previous report stays: the same rows and headers, and one console
        // message saying so.
        QCOMPARE(watch.rowsShownMeanwhile, rows.size());
        QCOMPARE(model.getReportRows(), rows);
        QCOMPARE(model.getHeaders(), headers);
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().at(0).toString(),
                 QStringLiteral("Creating the report was cancelled; the report shown stays."));

        // Without the cancel, the same settings yield the increment report.
        watch.cancelWhileReading = false;
        model.updateQuery(0);
        QVERIFY(!model.lastRunCancelled());
        QCOMPARE(model.getReportRows(), expectedReport(samples(), 3, 20));
    }

    void otherTypeBuildsNoRows()
    {
        QSqlDatabase db = moxaDatabase(rowsOf(samples()));
        MoxAreport model(db, MoxA, nullptr);
        selectAll(model);
        // Report type 1 builds no rows here; type 0, used elsewhere, builds the basic report.
        model.updateQuery(1);
        QCOMPARE(model.rowCount(), 0);
    }

    void convertDate_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Texts inside the hour the local zone skips or repeats come back unchanged.
        QTest::newRow("hour the local zone skips") << "2026-03-29 02:30:00" << "2026-03-29 02:30:00";
        QTest::newRow("hour the local zone repeats") << "2026-10-25 02:30:00" << "2026-10-25 02:30:00";
        QTest::newRow("winter") << "2026-01-14 23:59:59" << "2026-01-14 23:59:59";
        // A date without a time, or a day that does not exist, gives an empty string.
        QTest::newRow("no time") << "2026-01-14" << "";
        QTest::newRow("no such day") << "2026-02-30 10:00:00" << "";
    }

    void convertDate()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The table is written with no rows; convertDate is checked on texts alone.
        QSqlDatabase db = moxaDatabase({});
        MoxAreport model(db, MoxA, nullptr);
        QCOMPARE(model.convertDate(in), out);
    }
};

QUORLOG_TEST_MAIN(TestRecorderReports)
#include "tst_recorderreports.moc"
