// The CSV export's files, byte for byte, for small sessions of every kind the
// export reads in a way of its own (a meter's file, a filtered application
// database read in time order or through the parameter index, the recorders'
// wide tables, a recorder's CSV file) under a table of settings. The files in
// tests/data/csvexport were written by the export as it stood before it moved
// off the window's thread; any change to what it writes shows here.
//
// QUORLOG_WRITE_CSV_GOLDEN=1 writes them anew from the export as it is.
#include "app/Framework.h"
#include "common/Connections.h"
#include "export/CsvConverter.h"
#include "readers/moxbcsvparser.h"
#include "support/DbTestUtil.h"
#include "support/MoxBCsvWriter.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxA.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/moxbcsvtable.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

// Golden files live in the csvexport folder of the test data; when writing anew, initTestCase
// creates the folder first.
const QString kGoldenDir = QStringLiteral(QUORLOG_TEST_DATA "/csvexport");

// One value per way a session holds its table; sessionModel turns each into a model over one of
// the databases initTestCase wrote.
enum class Session { MeterFile, MeterFiltered, MeterFewParameters, MoxBFiltered, MoxAFiltered, MoxBFile };

// 2024-03-31 00:00:00 UTC: the minutes after it cross the hour that
// Europe/Warsaw skips.
constexpr qint64 kMeterStart = Q_INT64_C(1711843200000);
// One sample time a minute, k from 0 to 119.
constexpr int kMeterTimes = 120;
// 130 recorder rows, so a limit of 100 records per file splits them over more than one file.
constexpr int kRecorderRows = 130;

// Returns "<missing>" when a file cannot be opened, so a missing golden file fails the byte
// comparison visibly.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs a prepared query; on failure it puts the error text and the query into error for QVERIFY2
// to print.
bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text() + QStringLiteral(" in ") + q.lastQuery();
    return false;
}

// Two meters, five parameters (a name used by both, one holding the column
// separator and a quote, one outside Latin-1), optionally `extra` parameters
// without values. Values of every kind the table holds: fractions whose texts
// round at a tie, large and tiny numbers, no value, a text, an integer;
// flags valid, not ready and invalid; the same parameter twice and three
// times at one time, two times within one second, a time before 1970 and one
// in 2100.
bool writeMeterDatabase(QSqlDatabase db, int extra, QString *error)
{
    if (!NarrowFixture::createSchema(db, error))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter A', 4), (2, 'Meter B', 4)"))) {
        *error = q.lastError().text();
        return false;
    }
    // One prepared insert serves every parameter: each exec consumes the four bound values, so the
    // next row binds afresh.
    q.prepare(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (?, ?, ?, ?)"));
    const struct
    {
        int id;
        int device;
        QString name;
        QString unit;
    } params[] = {{1, 1, QStringLiteral("U1"), QStringLiteral("V")},
                  {2, 1, QStringLiteral("I1"), QStringLiteral("A")},
                  {3, 2, QStringLiteral("U1"), QStringLiteral("V")},
                  {4, 2, QStringLiteral("P;\"tot\""), QStringLiteral("kW")},
                  {5, 2, QStringLiteral("cos \u03C6"), QString()}};
    for (const auto &p : params) {
        q.addBindValue(p.id);
        q.addBindValue(p.device);
        q.addBindValue(p.name);
        q.addBindValue(p.unit);
        if (!exec(q, error))
            return false;
    }
    // Extra parameters take ids from 100, all on meter B, with no data rows; meter_many gets 200
    // of them, so the chosen parameters are a small share.
    for (int i = 0; i < extra; ++i) {
        q.addBindValue(100 + i);
        q.addBindValue(2);
        q.addBindValue(QStringLiteral("X%1").arg(i));
        q.addBindValue(QStringLiteral("V"));
        if (!exec(q, error))
            return false;
    }

    q.prepare(QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) VALUES (?, ?, ?, ?)"));
    // Binds one data row and runs it; a failure sets error and returns false, so the && chain
    // below stops at the first failed insert.
    auto add = [&](int p, const QVariant &value, int flag, qint64 time) {
        q.addBindValue(p);
        q.addBindValue(value);
        q.addBindValue(flag);
        q.addBindValue(time);
        return exec(q, error);
    };
    for (int k = 0; k < kMeterTimes; ++k) {
        const qint64 t = kMeterStart + qint64(k) * 60000;
        for (int p = 1; p <= 5; ++p) {
            // For p from 2 to 5, k*p divides by 13 only when k does, since 13 is prime and above
            // 5: at k = 0, 13, 26 and so on to 117 only parameter 1 has a value.
            if (p != 1 && (k * p) % 13 == 0)
                continue; // no value of p at t
            // Invalid when (k+p)%7 is 3, else not ready when (k+p)%11 is 5: k = 2, p = 1 gives 3
            // and flag 2; k = 4, p = 1 gives 5 under both moduli, so flag 1.
            const int flag = (k + p) % 7 == 3 ? 2 : (k + p) % 11 == 5 ? 1 : 0;
            QVariant value;
            switch (p) {
            case 1:
                // Multiples of an eighth: k = 1 gives (37 - 1000) / 8 = -120.375, whose third
                // decimal 5 is a tie when rounded to two places.
                value = double((k * 37) % 2001 - 1000) / 8.0;
                break;
            case 2:
                // Tenths, most of which have no exact binary value.
                value = k * 0.1;
                break;
            case 3:
                // 1e20 at k = 50 and 100 and 1.5e-7 at k = 1, 51 and 101; k = 0 never reaches here
                // because the skip rule drops it.
                value = k % 50 == 0 ? 1e20 : k % 50 == 1 ? 1.5e-7 : 1e7 + k * 1234.5678;
                break;
            case 4:
                // A null double where k % 20 is 7, giving a sample with no value.
                value = k % 20 == 7 ? QVariant(QVariant::Double) : QVariant(-k * 2.5);
                break;
            default:
                // A text where k % 9 is 4, otherwise the integer k.
                value = k % 9 == 4 ? QVariant(QStringLiteral("n/a")) : QVariant(k);
                break;
            }
            if (!add(p, value, flag, t))
                return false;
        }
    }
    // The time of k = 17.
    const qint64 at = kMeterStart + 17 * 60000;
    // Parameter 1 already has a sample at k = 17, parameter 2 one at k = 18 and parameter 3 one at
    // k = 19, so these add second and third samples there; 7.75 lands 999 ms after the k = 5 time.
    return add(1, 2.25, 0, at)                                        // twice at one time
           && add(2, 0.1, 0, at + 60000) && add(2, 0.2, 1, at + 60000) // three times
           && add(3, 4.5, 2, at + 120000)                              // an invalid second sample
           && add(1, 7.75, 0, kMeterStart + 5 * 60000 + 999)           // the same second as another time
           && add(2, 3.5, 0, -1500) && add(1, -0.0, 0, 0)              // before and at 1970
           && add(4, 1.0, 0, Q_INT64_C(4102444800123));                // 2100-01-01
}

// A recorder's wide table in an application database, as an import leaves
// it: text cells of every kind the recorder writes, a day change, a date and
// a time that do not read.
bool writeRecorderDatabase(QSqlDatabase db, const QString &table, bool millis, QString *error)
{
    const QStringList setup{
        QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT, type INTEGER)"),
        QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, unit TEXT, idDevices INTEGER)"),
        QStringLiteral("INSERT INTO Devices VALUES (1, 'Rec A', 17)"),
        QStringLiteral("INSERT INTO Parameters VALUES (1, 'AI1 - value', 'None', 1), (2, 'AI1 - flag', 'None', 1), "
                       "(3, 'TOT3 - value', 'None', 1), (4, 'Temp \"in\"', 'None', 1)"),
        QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, time TEXT, %2)")
            .arg(table, QStringLiteral("\"AI1 - value (Rec A)\" TEXT, \"AI1 - flag (Rec A)\" TEXT, "
                                       "\"TOT3 - value (Rec A)\" TEXT, \"Temp \"\"in\"\" (Rec A)\" TEXT"))};
    // testdb::exec returns the statements that failed; any failure aborts with all of them joined.
    const QStringList failed = testdb::exec(db, setup);
    if (!failed.isEmpty()) {
        *error = failed.join(QLatin1Char('\n'));
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (date, time, \"AI1 - value (Rec A)\", \"AI1 - flag (Rec A)\", "
                             "\"TOT3 - value (Rec A)\", \"Temp \"\"in\"\" (Rec A)\") VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(table));
    // Fifteen texts, picked by row index modulo 15, so each recurs across the rows.
    const QStringList texts{QStringLiteral("230.5"), QStringLiteral("1.25"), QString(),         QStringLiteral(" "),
                            QStringLiteral("NA"),    QStringLiteral("na"),   QStringLiteral("0"), QStringLiteral("0.000"),
                            QStringLiteral("-0"),    QStringLiteral("abc"),  QStringLiteral("1e3"),
                            QStringLiteral("12.50"), QStringLiteral("-3.75"), QStringLiteral("1,5"),
                            QStringLiteral("\u00e4\u03c6")};
    const QDateTime start(QDate(2026, 1, 14), QTime(23, 58, 30), Qt::UTC);
    for (int r = 0; r < kRecorderRows; ++r) {
        // Half-second steps for the millisecond table, whole seconds otherwise; with whole
        // seconds, row 90 falls exactly on midnight.
        const QDateTime t = start.addMSecs(qint64(r) * (millis ? 500 : 1000));
        QString date = t.date().toString(QStringLiteral("yyyy-MM-dd"));
        QString time = t.time().toString(millis ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
        if (r == 40)
            date = QStringLiteral("2026-13-45");
        if (r == 41)
            time = QStringLiteral("25:61:00");
        // Row 42 gets the other time form: whole seconds in the millisecond table, milliseconds in
        // the seconds table.
        if (r == 42)
            time = millis ? QStringLiteral("23:59:00") : QStringLiteral("23:59:00.250");
        q.addBindValue(date);
        q.addBindValue(time);
        q.addBindValue(texts.at(r % texts.size()));
        // Flag text 2 when r % 3 is 0, else 1 when r % 5 is 0, else 0: r = 15 gives 2 and r = 10
        // gives 1.
        q.addBindValue(QString::number(r % 3 == 0 ? 2 : r % 5 == 0 ? 1 : 0));
        // A null string every fourth row from r = 1; otherwise r * 12.345 to three places, so r =
        // 2 gives 24.690.
        q.addBindValue(r % 4 == 1 ? QVariant(QVariant::String) : QVariant(QString::number(r * 12.345, 'f', 3)));
        // (r * 7) % 15 walks the texts in another order: r = 1 takes 0.000 and r = 4 takes 1,5.
        q.addBindValue(texts.at((r * 7) % texts.size()));
        if (!exec(q, error))
            return false;
    }
    return true;
}

// One golden row: the session kind, a base name used for both the test row and the written files,
// and the settings the converter gets.
struct Case
{
    Session session;
    QString name;
    CsvExportSettings settings;
};

CsvExportSettings choices(bool grouped, char separator, char decimal, int places, int joining, const QString &date,
                          const QString &time)
{
    CsvExportSettings s;
    s.groupByDate = grouped;
    s.columnSeparator = separator;
    s.decimalPoint = decimal;
    s.decimalPlaces = qint16(places);
    // joining: 0 a blank, 1 'T', 2 two columns (as the page's list)
    if (joining == 2)
        s.separateDateTimeColumns = true;
    else
        s.dateTimeSeparator = joining == 1 ? 'T' : ' ';
    s.dateFormat = date;
    s.timeFormat = time;
    return s;
}

// Takes the settings by value and returns a changed copy, so calls nest inside one another as in
// cases.
CsvExportSettings limited(CsvExportSettings s, int records)
{
    s.limitRecordsPerFile = true;
    s.maxRecordsPerFile = records;
    return s;
}

CsvExportSettings handling(CsvExportSettings s, int how, const QString &custom = QString())
{
    s.incorrectValuesHandling = how;
    s.errorValueCustomString = custom;
    return s;
}

// Five setting sets for each of the three meter sessions and three for each of the three recorder
// sessions: 24 rows.
QVector<Case> cases()
{
    const QVector<QPair<Session, QString>> meters{{Session::MeterFile, QStringLiteral("meter-file")},
                                                  {Session::MeterFiltered, QStringLiteral("meter-filtered")},
                                                  {Session::MeterFewParameters, QStringLiteral("meter-few")}};
    const QVector<QPair<Session, QString>> recorders{{Session::MoxBFiltered, QStringLiteral("moxb-filtered")},
                                                     {Session::MoxAFiltered, QStringLiteral("moxa-filtered")},
                                                     {Session::MoxBFile, QStringLiteral("moxb-file")}};
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QVector<Case> out;
    for (const auto &m : meters) {
        out.append({m.first, m.second + QStringLiteral("-grouped-tab"),
                    choices(true, '\t', ',', 0, 0, iso, QStringLiteral("HH:mm:ss"))});
        // Custom string handling with a text that holds the semicolon separator and quotes, plus a
        // 100 record limit.
        out.append({m.first, m.second + QStringLiteral("-grouped-custom-limit"),
                    limited(handling(choices(true, ';', '.', 3, 2, QStringLiteral("dd.MM.yyyy"),
                                             QStringLiteral("h:m:s ap")),
                                     2, QStringLiteral("ERR;\"x\"")),
                            100)});
        out.append({m.first, m.second + QStringLiteral("-grouped-empty"),
                    handling(choices(true, ',', '.', 1, 1, QStringLiteral("MM/dd/yy"), QStringLiteral("HH:mm:ss.zzz")),
                             1)});
        out.append({m.first, m.second + QStringLiteral("-flat-limit"),
                    limited(choices(false, ';', ',', 2, 2, QStringLiteral("dd-MM-yy"), QStringLiteral("HH:mm:ss")),
                            400)});
        out.append({m.first, m.second + QStringLiteral("-flat-tab"),
                    choices(false, '\t', '.', 0, 1, QStringLiteral("yyyy.MM.dd"), QStringLiteral("HH:mm:ss.zzz"))});
    }
    for (const auto &r : recorders) {
        out.append({r.first, r.second + QStringLiteral("-tab"),
                    choices(false, '\t', ',', 0, 1, QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"))});
        // A 100 record limit against the 130 recorder rows.
        out.append({r.first, r.second + QStringLiteral("-limit"),
                    limited(choices(false, ';', '.', 2, 2, iso, QStringLiteral("HH:mm:ss.zzz")), 100)});
        out.append({r.first, r.second + QStringLiteral("-grouped"),
                    choices(true, ',', '.', 5, 0, QStringLiteral("MM/dd/yyyy"), QStringLiteral("h:m:s ap"))});
    }
    return out;
}

} // namespace

// Registers both types so QTest::addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(CsvExportSettings)

class TestCsvGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void files_data();
    void files();

private:
    // The session's own table model, as the session holds it.
    std::unique_ptr<MyAbstractTableModel> sessionModel(Session session);
    QSqlDatabase database(const QString &name);

    // Holds the scratch databases, the recorder input file and each row's written folder.
    QTemporaryDir m_dir;
    // Every connection name database() opened, so cleanupTestCase can remove them all.
    QStringList m_connections;
    bool m_write = false;
};

void TestCsvGolden::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();
    // Any value other than 1 compares against the golden files instead of writing them.
    m_write = qEnvironmentVariableIntValue("QUORLOG_WRITE_CSV_GOLDEN") == 1;
    if (m_write)
        QVERIFY(QDir().mkpath(kGoldenDir));

    QString error;
    // The same writer fills two databases: one with the five parameters only, one with 200 extra
    // parameters without values.
    QVERIFY2(writeMeterDatabase(database(QStringLiteral("meter")), 0, &error), qPrintable(error));
    QVERIFY2(writeMeterDatabase(database(QStringLiteral("meter_many")), 200, &error), qPrintable(error));
    QVERIFY2(writeRecorderDatabase(database(QStringLiteral("moxb")), QStringLiteral("DataMoxB"), true, &error),
             qPrintable(error));
    QVERIFY2(writeRecorderDatabase(database(QStringLiteral("moxa")), QStringLiteral("DataMoxA"), false, &error),
             qPrintable(error));
    // A recorder CSV file of 130 rows is written and parsed into its own database for the MoxBFile
    // session.
    const QString input = testdb::writeFile(m_dir.filePath(QStringLiteral("moxb-in.csv")),
                                            moxbcsv::file(kRecorderRows));
    // The cancel flag stays 0, so the parser reads the whole file.
    QAtomicInteger<char> cancel(0);
    moxbcsvparser reader(nullptr, &cancel);
    QVERIFY(reader.openFile(input));
    int count = 0;
    QVERIFY(reader.parseFile(database(QStringLiteral("moxb_file")), &count, 2));
}

void TestCsvGolden::cleanupTestCase()
{
    // Removes every connection database() opened during the run.
    for (const QString &name : qAsConst(m_connections))
        Connections::remove(name);
}

// Records the name once and opens the scratch file named after it, so repeated calls for one name
// reach the same database.
QSqlDatabase TestCsvGolden::database(const QString &name)
{
    if (!m_connections.contains(name))
        m_connections << name;
    return testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
}

std::unique_ptr<MyAbstractTableModel> TestCsvGolden::sessionModel(Session session)
{
    // Resets the session and sets its device type before building the model, so each model is
    // built with the device type its session would have set.
    g_framework->sessionInfo = Framework::SessionInfo();
    g_framework->sessionInfo.isOpen = true;
    FiltersCfg filters;
    switch (session) {
    case Session::MeterFile:
        g_framework->sessionInfo.deviceType = ZelB;
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("meter")));
    case Session::MeterFiltered:
        // Read in time order: most of the parameters chosen.
        g_framework->sessionInfo.deviceType = INTERNAL_DB;
        // Four of the five parameters, not in id order, over k = 10 to k = 100.
        filters.selectedParamId = {4, 1, 3, 5};
        filters.startDateTime = kMeterStart + 10 * 60000;
        filters.endDateTime = kMeterStart + 100 * 60000;
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("meter")), filters);
    case Session::MeterFewParameters:
        // Read through the parameter index: a small share of many parameters.
        g_framework->sessionInfo.deviceType = INTERNAL_DB;
        filters.selectedParamId = {2, 1};
        // Starts before 1970 so the -1500 and 0 samples fall inside, and ends at k = 60.
        filters.startDateTime = -100000;
        filters.endDateTime = kMeterStart + 60 * 60000;
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("meter_many")), filters);
    case Session::MoxBFiltered:
        g_framework->sessionInfo.deviceType = MoxB_FILTERED;
        filters.selectedParamId = {3, 1, 4, 2};
        return std::make_unique<TempDatabaseTableModelMoxB>(database(QStringLiteral("moxb")), filters);
    case Session::MoxAFiltered:
        g_framework->sessionInfo.deviceType = MoxA_FILTERED;
        filters.selectedParamId = {1, 2, 3, 4};
        // The bounds fall on the times of rows 10 and 110 of the whole-second table, taking in
        // rows 40 to 42 with their unreadable date and times.
        filters.startDateTime = QDateTime(QDate(2026, 1, 14), QTime(23, 58, 40), Qt::UTC).toMSecsSinceEpoch();
        filters.endDateTime = QDateTime(QDate(2026, 1, 15), QTime(0, 0, 20), Qt::UTC).toMSecsSinceEpoch();
        return std::make_unique<TempDatabaseTableModelMoxA>(database(QStringLiteral("moxa")), filters);
    case Session::MoxBFile:
        g_framework->sessionInfo.deviceType = MoxB;
        return std::make_unique<moxbcsvtable>(database(QStringLiteral("moxb_file")));
    }
    // Reached only for a value outside the enum; files() verifies the model is not null.
    return nullptr;
}

void TestCsvGolden::files_data()
{
    QTest::addColumn<Session>("session");
    QTest::addColumn<QString>("name");
    QTest::addColumn<CsvExportSettings>("settings");
    // Each case name becomes the data row's name.
    for (const Case &c : cases())
        QTest::newRow(qPrintable(c.name)) << c.session << c.name << c.settings;
}

void TestCsvGolden::files()
{
    QFETCH(Session, session);
    QFETCH(QString, name);
    QFETCH(CsvExportSettings, settings);

    // Each row writes into its own folder, so the listing holds only this export's files.
    const QString folder = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<MyAbstractTableModel> shown = sessionModel(session);
    QVERIFY(shown);
    // As the page does it: a copy of the session's model for this export.
    std::unique_ptr<MyAbstractTableModel> copy(shown->clone());
    QVERIFY(copy);
    {
        // Scoped so the converter is gone before the folder is listed.
        CsvConverter converter(QDir(folder).filePath(name + QStringLiteral(".csv")), settings, copy.get());
        QVERIFY(converter.convert());
    }
    // Hidden files are listed too, sorted by name to match the golden listing.
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY(!written.isEmpty());

    // Writing mode replaces each golden file with the one written and skips the comparison.
    if (m_write) {
        for (const QString &file : written) {
            QFile::remove(QDir(kGoldenDir).filePath(file));
            QVERIFY(QFile::copy(QDir(folder).filePath(file), QDir(kGoldenDir).filePath(file)));
        }
        return;
    }
    // Expected files are the row's base file and any numbered parts matching name_*.csv, sorted
    // the same way; an extra or missing part fails here before any bytes are compared.
    QStringList expected = QDir(kGoldenDir).entryList({name + QStringLiteral(".csv"), name + QStringLiteral("_*.csv")},
                                                      QDir::Files, QDir::Name);
    QCOMPARE(written, expected);
    for (const QString &file : written) {
        const QByteArray ours = readAll(QDir(folder).filePath(file));
        const QByteArray golden = readAll(QDir(kGoldenDir).filePath(file));
        if (ours == golden)
            continue;
        // On a difference, both files are split on newlines and the first unequal line is
        // reported; value() yields empty bytes where one file has fewer lines.
        const QList<QByteArray> a = ours.split('\n');
        const QList<QByteArray> b = golden.split('\n');
        int line = 0;
        while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
            ++line;
        QFAIL(qPrintable(QStringLiteral("%1 differs at line %2:\n  written: %3\n  golden:  %4")
                             .arg(file)
                             .arg(line + 1)
                             .arg(QString::fromUtf8(a.value(line)), QString::fromUtf8(b.value(line)))));
    }
}

QUORLOG_TEST_MAIN(TestCsvGolden)
#include "tst_csvgolden.moc"
