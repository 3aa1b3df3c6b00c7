// The grouped forms show stored values only: through the real table page
// ("Group by date", then Load all) and the real CSV export (grouped, its
// default), over sessions whose store holds several values of a parameter at
// one time (the repeated autumn hour of a local-time archive, a file holding
// one time twice, a complete file beside a damaged copy in both orders, three
// values beside one, analyser samples sharing a millisecond) and the usual
// one value, an analyser's two parameters of one name and unit (each
// column its own parameter's values), and parameters of one name in several
// units in the view of another program, which names a value's parameter by
// its name and unit alone (also where it spells a unit otherwise than the
// archive's Parameters table: a column for each pair it gives). At each
// time there are as many rows as
// the most valid values a parameter holds there, each cell one stored value
// with its own flag in import order; a parameter without a valid value shows
// its "no value" entry ("---") on the first row only. No sum, no "---" beside
// a value.
// The same holds for sessions the real readers make from files: opened, and
// imported into an application database and filtered.
#include "app/Framework.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/FiltersCfg.h"
#include "export/CSVExportPage.h"
#include "pqdif/PqdifSampleFile.h"
#include "pqdif/PqdifWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "tables/AllRowsRead.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ZelCTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <memory>

namespace {

// One stored value: parameter (1 = U2 [V], 2 = I1 [A], 3 = P [W]), time,
// value, flag (2: no value).
struct Stored
{
    int parameter;
    QDateTime time;
    double value;
    int flag;
};
using StoredList = QVector<Stored>;

// 2024-10-27 in Europe/Warsaw: 03:00 CEST turns to 02:00 CET, so a file kept
// in local time writes 02:00-02:45 twice (00:00-00:45 UTC, then 01:00-01:45).
QDateTime local(int h, int m, int repeat = 0)
{
    const QDateTime first = QDateTime(QDate(2024, 10, 27), QTime(h - 2, m), Qt::UTC).addSecs(repeat * 3600);
    // The reader's reading of the local stamp, as the zone gives it.
    Q_ASSERT(first.toLocalTime().time() == QTime(h, m));
    return first;
}

QDateTime utc(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2024, 5, 6), QTime(h, m, s, ms), Qt::UTC);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QPushButton *button(QWidget &page, const char *name)
{
    return page.findChild<QPushButton *>(QLatin1String(name));
}

// The grouped table as the view shows it: per row the time, then each shown
// value column's text.
QStringList shownRows(const QAbstractItemModel &m, const QList<bool> &visible)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            if (visible.value(c, true))
                row << m.index(r, c).data().toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// What the store holds, per "time|shown column": its valid values in import
// order, and whether it holds a not-valid entry.
struct StoredCells
{
    QMap<QString, QStringList> valid;
    QSet<QString> notValid;
};

// Every grouped cell is one stored value: each stored valid value appears
// once, in import order, and "---" only where no valid value is stored.
void checkCells(const QStringList &rows, const StoredCells &stored)
{
    QMap<QString, QStringList> seen;
    for (const QString &row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        for (int p = 1; p < cells.size(); ++p) {
            const QString key = cells.at(0) + QLatin1Char('|') + QString::number(p);
            if (cells.at(p) == QLatin1String("---")) {
                QVERIFY2(!stored.valid.contains(key), qPrintable(key));
                QVERIFY2(stored.notValid.contains(key), qPrintable(key));
            } else if (!cells.at(p).isEmpty()) {
                seen[key] << cells.at(p);
            }
        }
    }
    QCOMPARE(seen, stored.valid);
}

// The grouped CSV export's lines as the page's rows: '|' between the cells,
// the decimal point of the table.
QStringList csvRows(const QByteArray &csv)
{
    QStringList out;
    const QList<QByteArray> lines = csv.split('\n');
    for (int i = 1; i < lines.size(); ++i)
        out << QString::fromUtf8(lines.at(i)).remove(QLatin1Char('\r')).replace(QLatin1Char('\t'), QLatin1Char('|'))
                   .replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

// What a session made by a reader holds, keyed as the model shows it: the
// time as the time column writes it (format), the column as its place
// among the shown ones.
StoredCells storedCells(const MyAbstractTableModel &model, QSqlDatabase db, const QString &format)
{
    StoredCells out;
    const QList<bool> visible = model.getColumnsVisibilityList();
    QMap<QString, int> place; // header -> shown place
    for (int c = 0, shown = 0; c < model.columnCount(); ++c)
        if (visible.value(c, true))
            place.insert(model.headerData(c, Qt::Horizontal).toString(), shown++);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT p.name, p.unit, d.dateTime, d.value, d.flag FROM Data d "
                               "JOIN Parameters p ON p.id = d.idParameters ORDER BY d.id")))
        qWarning() << q.lastError().text();
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString unit = q.value(1).toString();
        int p = place.value(name, -1);
        for (auto it = place.cbegin(); p < 0 && it != place.cend(); ++it)
            if (it.key().startsWith(name + QLatin1Char(' ')) && it.key().contains(unit))
                p = it.value();
        if (p <= 0) {
            qWarning() << "no column for" << name << place.keys();
            continue;
        }
        const QString key = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), Qt::UTC).toString(format)
                            + QLatin1Char('|') + QString::number(p);
        if (model.isFlagValid(q.value(4).toInt()))
            out.valid[key] << QString::number(q.value(3).toDouble(), 'g', 15);
        else
            out.notValid.insert(key);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(StoredList)

class TestGroupedStoredValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void groupedRows_data();
    void groupedRows();
    void analyserSamplesSharingAMillisecond();
    void analyserParametersSharingANameAndUnit_data();
    void analyserParametersSharingANameAndUnit();
    void analyserViewOfAnotherProgram_data();
    void analyserViewOfAnotherProgram();
    void analyserViewGivingOtherUnits_data();
    void analyserViewGivingOtherUnits();
    void flatNoticeCountsGroupedRows();
    void firstScreenEndsAtATime_data();
    void firstScreenEndsAtATime();
    void flagColumnsShowStoredFlags_data();
    void flagColumnsShowStoredFlags();
    void autumnArchiveFromTheReader_data();
    void autumnArchiveFromTheReader();
    void analyserFileFromTheReader_data();
    void analyserFileFromTheReader();

private:
    QSqlDatabase meterSession(const QString &name, const StoredList &values);
    // The page grouped by date, then Load all: the rows it shows.
    QStringList viaPage(MyAbstractTableModel *model);
    // The grouped CSV export of the session's table.
    QByteArray viaExport(MyAbstractTableModel *model, const QString &name);
    // The session a real reader makes of the file, and its table.
    MyAbstractTableModel *sessionOf(const QString &path, avaibleDevices_t type, int sourceType, bool imported);

    QTemporaryDir m_dir;
};

void TestGroupedStoredValues::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();
    g_framework->createMainWindow();
}

void TestGroupedStoredValues::cleanup()
{
    g_framework->closeOpenedFile();
    settle();
    g_framework->tableModel = nullptr;
}

QSqlDatabase TestGroupedStoredValues::meterSession(const QString &name, const StoredList &values)
{
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QString error;
    if (!NarrowFixture::createSchema(db, &error))
        qWarning() << error;
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'ZelB 1', 2)"));
    q.exec(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U2', 'V'), "
                          "(2, 1, 'I1', 'A'), (3, 1, 'P', 'W')"));
    q.prepare(QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) VALUES (?, ?, ?, ?)"));
    for (const Stored &s : values) {
        q.addBindValue(s.parameter);
        q.addBindValue(s.time.toMSecsSinceEpoch());
        q.addBindValue(s.value);
        q.addBindValue(s.flag);
        if (!q.exec())
            qWarning() << q.lastError().text();
    }
    return db;
}

QStringList TestGroupedStoredValues::viaPage(MyAbstractTableModel *model)
{
    QPointer<MyAbstractTableModel> before = g_framework->tableModel;
    g_framework->tableModel = model;
    TableViewPage page;
    page.resize(900, 500);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return {QStringLiteral("<not shown>")};
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    button(page, "groupButton")->click();
    if (resets.isEmpty() && !resets.wait(20000))
        return {QStringLiteral("<not grouped>")};
    const QStringList firstScreen = shownRows(*model, model->getColumnsVisibilityList());
    button(page, "loadAllData")->click();
    QTest::qWait(20);
    const QStringList loaded = shownRows(*model, model->getColumnsVisibilityList());
    // Read on a worker and handed over, the rows are those read as the view
    // asked.
    if (loaded != firstScreen)
        return QStringList{QStringLiteral("<load all differs>")} + loaded;
    g_framework->tableModel = before;
    return loaded;
}

QByteArray TestGroupedStoredValues::viaExport(MyAbstractTableModel *model, const QString &name)
{
    QPointer<MyAbstractTableModel> before = g_framework->tableModel;
    g_framework->tableModel = model;
    ScriptedPrompts prompts;
    const QString out = m_dir.filePath(name + QStringLiteral(".csv"));
    {
        CSVExportPage page;
        prompts.fileAnswers.enqueue(out);
        button(page, "generateButton")->click();
    }
    g_framework->tableModel = before;
    return readAll(out);
}

void TestGroupedStoredValues::groupedRows_data()
{
    QTest::addColumn<StoredList>("stored");
    QTest::addColumn<QStringList>("rows"); // time|U2|I1|P as the page shows them
    QTest::addColumn<QByteArray>("csv");

    // The first hour of the repeat holds the larger values: the rows keep the
    // import order, not the values' order.
    StoredList autumn;
    for (int repeat = 0; repeat < 2; ++repeat)
        for (int m : {0, 15}) {
            autumn << Stored{1, local(2, m, repeat), repeat ? 231.1 : 232.5, 0}
                   << Stored{2, local(2, m, repeat), repeat ? 6.5 : 6.75, 0};
        }
    QTest::newRow("autumn repeat") << autumn
                                   << QStringList{"2024-10-27 00:00:00|232.5|6.75|", "2024-10-27 00:15:00|232.5|6.75|",
                                                  "2024-10-27 01:00:00|231.1|6.5|", "2024-10-27 01:15:00|231.1|6.5|"}
                                   << QByteArray("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                                                 "2024-10-27 00:00:00\t232,5\t6,75\t\r\n"
                                                 "2024-10-27 00:15:00\t232,5\t6,75\t\r\n"
                                                 "2024-10-27 01:00:00\t231,1\t6,5\t\r\n"
                                                 "2024-10-27 01:15:00\t231,1\t6,5\t");

    // The repeated hour written at the same UTC time (the file's own clock
    // stamps): two rows at one time, the larger first as imported.
    QTest::newRow("one time twice") << StoredList{{1, utc(0, 10), 231.2, 0}, {2, utc(0, 10), 5.2, 0},
                                                 {1, utc(0, 10), 231.1, 0}, {2, utc(0, 10), 5.15445, 0},
                                                 {1, utc(0, 20), 231.3, 0}, {2, utc(0, 20), 5.3, 0}}
                                    << QStringList{"2024-05-06 00:10:00|231.2|5.2|", "2024-05-06 00:10:00|231.1|5.15445|",
                                                   "2024-05-06 00:20:00|231.3|5.3|"}
                                    << QByteArray("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                                                  "2024-05-06 00:10:00\t231,2\t5,2\t\r\n"
                                                  "2024-05-06 00:10:00\t231,1\t5,15445\t\r\n"
                                                  "2024-05-06 00:20:00\t231,3\t5,3\t");

    // A complete file beside a copy with a digit turned letter: the copy's U2
    // at 00:10 is "no value" (0, flag 2). Either order shows the stored value.
    const StoredList complete{{1, utc(0, 10), 231.2, 0}, {2, utc(0, 10), 5.2, 0}};
    const StoredList damaged{{1, utc(0, 10), 0, 2}, {2, utc(0, 10), 5.2, 0}};
    const QStringList oneRow{"2024-05-06 00:10:00|231.2|5.2|", "2024-05-06 00:10:00||5.2|"};
    const QByteArray oneRowCsv("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                               "2024-05-06 00:10:00\t231,2\t5,2\t\r\n"
                               "2024-05-06 00:10:00\t\t5,2\t");
    QTest::newRow("complete, then damaged") << complete + damaged << oneRow << oneRowCsv;
    QTest::newRow("damaged, then complete") << damaged + complete << oneRow << oneRowCsv;

    // Only "no value" at a time: one row with "---".
    QTest::newRow("no value alone") << StoredList{{1, utc(0, 10), 0, 2}, {1, utc(0, 10), 0, 2},
                                                 {2, utc(0, 10), 5.2, 0}}
                                    << QStringList{"2024-05-06 00:10:00|---|5.2|"}
                                    << QByteArray("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                                                  "2024-05-06 00:10:00\t---\t5,2\t");

    // Three values of U2 at one time beside one of P; flags kept per cell.
    QTest::newRow("three and one") << StoredList{{1, utc(1, 0), 230.5, 0}, {3, utc(1, 0), 1500, 1},
                                                {1, utc(1, 0), 229.5, 1}, {1, utc(1, 0), 231.5, 0},
                                                {1, utc(1, 1), 230, 0}}
                                   << QStringList{"2024-05-06 01:00:00|230.5||1500", "2024-05-06 01:00:00|229.5||",
                                                  "2024-05-06 01:00:00|231.5||", "2024-05-06 01:01:00|230||"}
                                   << QByteArray("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                                                 "2024-05-06 01:00:00\t230,5\t\t1500\r\n"
                                                 "2024-05-06 01:00:00\t229,5\t\t\r\n"
                                                 "2024-05-06 01:00:00\t231,5\t\t\r\n"
                                                 "2024-05-06 01:01:00\t230\t\t");

    // The usual case: one value per parameter and time, one row per time.
    QTest::newRow("one value each") << StoredList{{1, utc(2, 0), 230.25, 0}, {2, utc(2, 0), 4.5, 1},
                                                 {3, utc(2, 0), 0, 2}, {1, utc(2, 10), 231, 0}}
                                    << QStringList{"2024-05-06 02:00:00|230.25|4.5|---", "2024-05-06 02:10:00|231||"}
                                    << QByteArray("DateTime\tU2 [V]\tI1 [A]\tP [W]\r\n"
                                                  "2024-05-06 02:00:00\t230,25\t4,5\t---\r\n"
                                                  "2024-05-06 02:10:00\t231\t\t");
}

void TestGroupedStoredValues::groupedRows()
{
    QFETCH(StoredList, stored);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, csv);
    const QString name = QStringLiteral("meter_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
    QSqlDatabase db = meterSession(name, stored);
    QVERIFY(db.isOpen());

    TempDatabaseTableModel table(db);
    const QStringList shown = viaPage(&table);
    QCOMPARE(shown, rows);

    // Every stored valid value appears once, and no "---" stands in a time
    // where the parameter has a value.
    StoredCells cells;
    for (const Stored &s : stored) {
        const QString key = s.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('|')
                            + QString::number(s.parameter);
        if (s.flag != 2)
            cells.valid[key] << QString::number(s.value);
        else
            cells.notValid.insert(key);
    }
    checkCells(shown, cells);

    TempDatabaseTableModel session(db);
    QCOMPARE(viaExport(&session, name), csv);
}

void TestGroupedStoredValues::analyserSamplesSharingAMillisecond()
{
    // An analyser session (the DataConnected view of an opened archive or
    // PQDIF file): four samples of one waveform in one millisecond, one of
    // another, an invalid sample (flag 1) beside valid ones, a not-ready one
    // (128, valid). The next millisecond's samples come first in the file
    // and among the others, so the sort by time must keep the id order
    // within a millisecond (the view exposes no id to order by).
    QSqlDatabase db = testdb::open(QStringLiteral("archive"), m_dir.filePath(QStringLiteral("zelc.sqlite")),
                                   testdb::Sync::Scratch);
    QString error;
    QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
    QVERIFY(ZelCFixture::addParameter(db, 1, QStringLiteral("Waveform VAB"), QStringLiteral("V"), &error));
    QVERIFY(ZelCFixture::addParameter(db, 2, QStringLiteral("Waveform IA"), QStringLiteral("A"), &error));
    const qint64 t = utc(3, 0, 0, 125).toMSecsSinceEpoch();
    const struct
    {
        int parameter;
        qint64 time;
        double value;
        int flag;
    } samples[] = {{1, t + 1, 5, 1},      {1, t, -45001.5, 0}, {2, t, 12.5, 0},      {1, t, -45020.25, 0},
                   {2, t + 1, 13, 0},     {1, t, 99, 1},       {1, t, -44990, 128}, {1, t, -45100.75, 0}};
    for (const auto &s : samples)
        QVERIFY2(ZelCFixture::addValue(db, s.parameter, s.time, s.value, s.flag, &error), qPrintable(error));

    const QStringList expected{"2024-05-06 03:00:00.125|-45001.5|12.5", "2024-05-06 03:00:00.125|-45020.25|",
                               "2024-05-06 03:00:00.125|-44990|", "2024-05-06 03:00:00.125|-45100.75|",
                               "2024-05-06 03:00:00.126|---|13"};
    ZelCTableModel table(Connections::database(QStringLiteral("archive")));
    QCOMPARE(viaPage(&table), expected);

    ZelCTableModel session(Connections::database(QStringLiteral("archive")));
    const QByteArray csv = viaExport(&session, QStringLiteral("zelc"));
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines.at(1).contains("-45001,5\t12,5"), lines.at(1).constData());
    QVERIFY2(lines.at(2).contains("-45020,25\t"), lines.at(2).constData());
    QVERIFY2(lines.at(3).contains("-44990\t"), lines.at(3).constData());
    QVERIFY2(lines.at(4).contains("-45100,75\t"), lines.at(4).constData());
    QVERIFY2(lines.at(5).endsWith("\t13"), lines.at(5).constData());
}

void TestGroupedStoredValues::analyserParametersSharingANameAndUnit_data()
{
    // How the archive's rows are read: put in order when opened (no time
    // index), through the tables its view joins (an index led by the time),
    // or a model over the view itself.
    QTest::addColumn<QString>("way");
    QTest::newRow("opened, rows put in order") << QStringLiteral("ordered");
    QTest::newRow("opened, time index") << QStringLiteral("indexed");
    QTest::newRow("model of the view") << QStringLiteral("view");
}

void TestGroupedStoredValues::analyserParametersSharingANameAndUnit()
{
    // Two "U12 [V]" parameters (1 and 2) beside I1 (3), written parameter
    // after parameter as an analyser writes them: at one time the same value
    // with flags 0 and 128 (both valid), values apart, the same value not
    // valid (1) in one, and a second value of parameter 2. A value fills its
    // own parameter's column only, once.
    QFETCH(QString, way);
    const QString path = m_dir.filePath(QStringLiteral("u12%1.ZelCArch").arg(way));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("u12"), path, testdb::Sync::Scratch);
        QString error;
        QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
        QVERIFY(ZelCFixture::addParameter(db, 1, QStringLiteral("U12"), QStringLiteral("V"), &error));
        QVERIFY(ZelCFixture::addParameter(db, 2, QStringLiteral("U12"), QStringLiteral("V"), &error));
        QVERIFY(ZelCFixture::addParameter(db, 3, QStringLiteral("I1"), QStringLiteral("A"), &error));
        const qint64 t = utc(9, 19, 56, 250).toMSecsSinceEpoch();
        const struct
        {
            int parameter;
            qint64 time;
            double value;
            int flag;
        } values[] = {{1, t, 239.75, 0},     {1, t + 1000, 230, 0},    {1, t + 2000, 234.75, 1},
                      {1, t + 3000, 230, 0}, {2, t, 239.75, 128},      {2, t + 1000, 231, 0},
                      {2, t + 2000, 234.75, 0}, {2, t + 3000, 231, 0}, {2, t + 3000, 232, 128},
                      {3, t, 5, 0},          {3, t + 1000, 5.5, 0},    {3, t + 2000, 6, 0},
                      {3, t + 3000, 6.5, 0}};
        for (const auto &v : values)
            QVERIFY2(ZelCFixture::addValue(db, v.parameter, v.time, v.value, v.flag, &error), qPrintable(error));
        if (way == QLatin1String("indexed"))
            QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE INDEX Data_time ON Data (dateTime)")}), QStringList());
    }
    std::unique_ptr<ZelCTableModel> own;
    MyAbstractTableModel *model = nullptr;
    if (way == QLatin1String("view")) {
        own.reset(new ZelCTableModel(Connections::database(QStringLiteral("u12"))));
        model = own.get();
    } else {
        Connections::remove(QStringLiteral("u12"));
        model = sessionOf(path, ZelC, ZelC_DATA_FILE, false);
    }
    QVERIFY(model);

    const QStringList shown = viaPage(model);
    // Every cell, the flags too.
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        cells << row.join(QLatin1Char('|'));
    }
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("U12 [V]"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("U12 [V]"));
    QCOMPARE(cells, (QStringList{"2024-05-06 09:19:56.250|239.75|0|239.75|128|5|0",
                                 "2024-05-06 09:19:57.250|230|0|231|0|5.5|0",
                                 "2024-05-06 09:19:58.250|---|1|234.75|0|6|0",
                                 "2024-05-06 09:19:59.250|230|0|231|0|6.5|0",
                                 "2024-05-06 09:19:59.250|||232|128||"}));
    QCOMPARE(shown.size(), cells.size());
    // The export's rows hold the same values (its times in whole seconds).
    const QStringList exported = csvRows(viaExport(model, QStringLiteral("u12%1").arg(way)));
    QCOMPARE(exported.size(), shown.size());
    for (int r = 0; r < shown.size(); ++r)
        QCOMPARE(exported.at(r).section(QLatin1Char('|'), 1), shown.at(r).section(QLatin1Char('|'), 1));
}

void TestGroupedStoredValues::analyserViewOfAnotherProgram_data()
{
    // Another program's view tells no parameter id: opened, its rows are put
    // in order with or without a time index; a model of the view itself
    // reads them sorted.
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("timeIndex");
    QTest::newRow("opened, no time index") << true << false;
    QTest::newRow("opened, time index") << true << true;
    QTest::newRow("model of the view, no time index") << false << false;
    QTest::newRow("model of the view, time index") << false << true;
}

void TestGroupedStoredValues::analyserViewOfAnotherProgram()
{
    // An archive whose view DataConnected another program made names a
    // value's parameter by its name and unit alone: U12 in V, in kV and with
    // an empty unit, "U12 [V]" without one (under the same header as U12 in
    // V) and I1 [A]. Written parameter after parameter; I1 not valid now and
    // then, a second U12 [kV] value at some times. Each value once, under its
    // own parameter: in the table grouped, after Load all, in the cap's
    // count of the grouped rows and in the grouped CSV export.
    QFETCH(bool, opened);
    QFETCH(bool, timeIndex);
    const QString name = QStringLiteral("other%1%2").arg(opened).arg(timeIndex);
    const QString path = m_dir.filePath(name + QStringLiteral(".ZelCArch"));
    const int times = 600;
    const qint64 t0 = utc(9, 0, 0, 250).toMSecsSinceEpoch();
    const struct
    {
        const char *name;
        QString unit;
    } parameters[] = {{"U12", QStringLiteral("V")},
                      {"U12", QStringLiteral("kV")},
                      {"I1", QStringLiteral("A")},
                      {"U12 [V]", QString()},
                      {"U12", QStringLiteral("")}};
    const int count = int(sizeof(parameters) / sizeof(parameters[0]));
    const auto value = [](int p, int k) { return (p + 1) * 1000 + k / 4.0; };
    const auto invalid = [](int p, int k) { return p == 2 && k % 50 == 7; };
    const auto second = [](int p, int k) { return p == 1 && k % 100 == 3; };
    {
        QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
        QString error;
        QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
        QVERIFY2(ZelCFixture::useViewOfAnotherProgram(db, &error), qPrintable(error));
        if (timeIndex)
            QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE INDEX Data_time ON Data (dateTime)")}), QStringList());
        QVERIFY(db.transaction());
        for (int p = 0; p < count; ++p) {
            QVERIFY2(ZelCFixture::addParameter(db, p + 1, QString::fromLatin1(parameters[p].name), parameters[p].unit,
                                               &error),
                     qPrintable(error));
            for (int k = 0; k < times; ++k) {
                const qint64 t = t0 + k * 1000;
                QVERIFY2(ZelCFixture::addValue(db, p + 1, t, value(p, k), invalid(p, k) ? 1 : 0, &error),
                         qPrintable(error));
                if (second(p, k))
                    QVERIFY2(ZelCFixture::addValue(db, p + 1, t, value(p, k) + 0.125, 0, &error), qPrintable(error));
            }
        }
        QVERIFY(db.commit());
        // One unit stored as NULL, one as an empty text.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT sum(unit IS NULL), sum(unit = '') FROM Parameters")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
    }
    std::unique_ptr<ZelCTableModel> own;
    MyAbstractTableModel *model = nullptr;
    if (opened) {
        Connections::remove(name);
        model = sessionOf(path, ZelC, ZelC_DATA_FILE, false);
    } else {
        own.reset(new ZelCTableModel(Connections::database(name)));
        model = own.get();
    }
    QVERIFY(model);
    // The session's closing after the test must not reach a model of its
    // own, however the test ends.
    const auto forget = qScopeGuard([&own]() {
        if (own && g_framework->tableModel == own.get())
            g_framework->tableModel = nullptr;
    });
    auto *table = qobject_cast<MyAbstractSqlModel *>(model);
    QVERIFY(table);

    // The rows the store makes: time, then each parameter's value.
    QStringList expected;
    for (int k = 0; k < times; ++k) {
        QStringList row{QDateTime::fromMSecsSinceEpoch(t0 + k * 1000, Qt::UTC)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))};
        for (int p = 0; p < count; ++p)
            row << (invalid(p, k) ? QStringLiteral("---") : QVariant(value(p, k)).toString());
        expected << row.join(QLatin1Char('|'));
        if (second(1, k))
            expected << row.at(0) + QLatin1Char('|') + QLatin1Char('|') + QVariant(value(1, k) + 0.125).toString()
                            + QStringLiteral("|||");
    }
    const int values = count * times + times / 100;

    // The flat table at a low cap: its notice counts the grouped rows.
    table->setFetchLimit(300);
    QSignalSpy console(table, SIGNAL(consoleMessage(QString, int)));
    while (table->canFetchMore(QModelIndex()))
        table->fetchMore(QModelIndex());
    consolespy::waitForIcon(table, console, 2);
    QCOMPARE(consolespy::withIcon(console, 2),
             QList<QVariant>{QStringLiteral("The table shows the first %1 of %2 rows. Grouped by date it has %3 rows, "
                                            "cut off at the same limit; the CSV export reaches all of them.")
                                 .arg(table->rowCount())
                                 .arg(values)
                                 .arg(expected.size())});
    table->setFetchLimit(MyAbstractSqlModel::MaxFetchedRows);

    g_framework->tableModel = model;
    {
        TableViewPage page;
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView *view = page.findChild<QTableView *>();
        QVERIFY(view);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        button(page, "groupButton")->click();
        QVERIFY(!resets.isEmpty() || resets.wait(20000));
        const QList<bool> visible = model->getColumnsVisibilityList();
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            if (visible.value(c, true))
                headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Time", "U12 [V]", "U12 [kV]", "I1 [A]", "U12 [V]", "U12"}));
        const QStringList firstScreen = shownRows(*model, visible);
        QVERIFY(!firstScreen.isEmpty() && firstScreen.size() < expected.size());
        QCOMPARE(firstScreen, expected.mid(0, firstScreen.size()));
        button(page, "loadAllData")->click();
        QTest::qWait(20);
        QCOMPARE(shownRows(*model, model->getColumnsVisibilityList()), expected);
        QCOMPARE(view->verticalHeader()->count(), model->rowCount());
    }

    // The export's rows hold the same values (its times in whole seconds).
    const QStringList exported = csvRows(viaExport(model, name));
    QCOMPARE(exported.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(exported.at(r).section(QLatin1Char('|'), 1), expected.at(r).section(QLatin1Char('|'), 1));
}

void TestGroupedStoredValues::analyserViewGivingOtherUnits_data()
{
    // The parameters (name and unit as the Parameters table lists them), the
    // view's unit as an expression of Parameters.unit, and the grouped
    // headers as the view gives them, in the Parameters table's order.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("viewUnit");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("way");

    const struct
    {
        const char *tag;
        QStringList names;
        QStringList units;
        const char *viewUnit;
        QStringList headers;
    } archives[] = {
        {"trailing blank", {"U12", "U12"}, {"V", "kV"},
         "CASE Parameters.unit WHEN 'kV' THEN 'kV ' ELSE Parameters.unit END", {"U12 [V]", "U12 [kV ]"}},
        {"other units", {"U12", "U12", "I1", "f"}, {"V", "kV", "A", "Hz"},
         "CASE Parameters.unit WHEN 'kV' THEN 'KV' WHEN 'V' THEN ' V' WHEN 'A' THEN 'mA' ELSE Parameters.unit END",
         {"U12 [ V]", "U12 [KV]", "I1 [mA]", "f [Hz]"}},
        {"lower case", {"U12", "U12", "I1", "THD", "P"}, {"V", "kV", "A", QString(), "kW"},
         "lower(Parameters.unit)", {"U12 [v]", "U12 [kv]", "I1 [a]", "THD", "P [kw]"}},
    };
    // Opened, the rows are put in order with or without a time index; a
    // model of the view itself reads them sorted.
    for (const auto &a : archives)
        for (const char *way : {"opened", "opened, time index", "model of the view"})
            QTest::addRow("%s, %s", a.tag, way) << a.names << a.units << QString::fromLatin1(a.viewUnit)
                                                 << a.headers << QString::fromLatin1(way);
}

void TestGroupedStoredValues::analyserViewGivingOtherUnits()
{
    // Another program's view that spells a unit otherwise than the
    // Parameters table (a trailing blank, another letter case, another unit
    // altogether). Each valid value the view holds, as its flat table shows
    // it, appears once in the grouped table under the header of the name
    // and unit the view gives it: in the first screen, after Load all, in
    // the flat cap's count of the grouped rows and in the grouped CSV
    // export. Values written parameter after parameter; now and then one
    // not valid (1), not ready (128, valid) or a second value at a time.
    QFETCH(QStringList, names);
    QFETCH(QStringList, units);
    QFETCH(QString, viewUnit);
    QFETCH(QStringList, headers);
    QFETCH(QString, way);
    const bool opened = way.startsWith(QLatin1String("opened"));
    const QString name = QStringLiteral("units%1").arg(QTest::currentDataTag()).remove(QRegularExpression("\\W"));
    const QString path = m_dir.filePath(name + QStringLiteral(".ZelCArch"));
    const int times = 300;
    const qint64 t0 = utc(11, 0, 0, 500).toMSecsSinceEpoch();
    const auto value = [](int p, int k) { return (p + 1) * 1000 + k / 4.0; };
    const auto flag = [](int p, int k) { return (k + p) % 23 == 5 ? 1 : (k + p) % 17 == 2 ? 128 : 0; };
    const auto second = [](int p, int k) { return k % 60 == 3 + p; };
    int stored = 0;
    {
        QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
        QString error;
        QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
        QVERIFY2(ZelCFixture::useViewOfAnotherProgram(db, &error, viewUnit), qPrintable(error));
        if (way.endsWith(QLatin1String("time index")))
            QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE INDEX Data_time ON Data (dateTime)")}), QStringList());
        QVERIFY(db.transaction());
        for (int p = 0; p < names.size(); ++p) {
            QVERIFY2(ZelCFixture::addParameter(db, p + 1, names.at(p), units.at(p), &error), qPrintable(error));
            for (int k = 0; k < times; ++k) {
                const qint64 t = t0 + k * 1000;
                QVERIFY2(ZelCFixture::addValue(db, p + 1, t, value(p, k), flag(p, k), &error), qPrintable(error));
                stored += flag(p, k) != 1;
                if (second(p, k)) {
                    QVERIFY2(ZelCFixture::addValue(db, p + 1, t, value(p, k) + 0.125, 0, &error), qPrintable(error));
                    ++stored;
                }
            }
        }
        QVERIFY(db.commit());
        // The view spells at least one unit otherwise than the table.
        QVERIFY(testdb::column(db, QStringLiteral("SELECT count(*) FROM Parameters WHERE %1 IS NOT unit").arg(viewUnit))
                    .value(0)
                    .toInt()
                > 0);
    }
    std::unique_ptr<ZelCTableModel> own;
    MyAbstractTableModel *model = nullptr;
    if (opened) {
        Connections::remove(name);
        model = sessionOf(path, ZelC, ZelC_DATA_FILE, false);
    } else {
        own.reset(new ZelCTableModel(Connections::database(name)));
        model = own.get();
    }
    QVERIFY(model);
    const auto forget = qScopeGuard([&own]() {
        if (own && g_framework->tableModel == own.get())
            g_framework->tableModel = nullptr;
    });
    auto *table = qobject_cast<MyAbstractSqlModel *>(model);
    QVERIFY(table);

    // The valid values of the flat table (a copy of the model, all its rows
    // loaded), per time and the header of the name and unit its row gives;
    // and where it holds only values not valid.
    StoredCells flat;
    int flatValues = 0;
    {
        std::unique_ptr<MyAbstractTableModel> copy(model->clone());
        QVERIFY(copy);
        copy->setLoadAllData(true);
        QVERIFY(copy->rowCount() > times * names.size());
        for (int r = 0; r < copy->rowCount(); ++r) {
            const auto cell = [&copy, r](int c) { return copy->index(r, c).data(Qt::EditRole); };
            const QString unit = cell(4).toString();
            const QString key = cell(0).toString() + QLatin1Char('|') + cell(2).toString()
                                + (unit.isEmpty() ? QString() : QStringLiteral(" [") + unit + QLatin1Char(']'));
            if (model->isFlagValid(cell(5).toInt())) {
                flat.valid[key] << cell(3).toString();
                ++flatValues;
            } else {
                flat.notValid.insert(key);
            }
        }
        for (const QString &key : flat.valid.keys())
            flat.notValid.remove(key);
    }
    QCOMPARE(flatValues, stored);
    // The grouped rows' cells in the same form: each value once, "---" only
    // where no valid value is there.
    const auto cellsOf = [](const QStringList &rows, const QStringList &columns) {
        StoredCells cells;
        for (const QString &row : rows) {
            const QStringList fields = row.split(QLatin1Char('|'));
            for (int c = 1; c < fields.size(); ++c) {
                const QString key = fields.at(0) + QLatin1Char('|') + columns.value(c - 1);
                if (fields.at(c) == QLatin1String("---"))
                    cells.notValid.insert(key);
                else if (!fields.at(c).isEmpty())
                    cells.valid[key] << fields.at(c);
            }
        }
        return cells;
    };

    // The flat table at a low cap (past its first screen): its notice
    // counts the grouped rows.
    table->setFetchLimit(300);
    QSignalSpy console(table, SIGNAL(consoleMessage(QString, int)));
    while (table->canFetchMore(QModelIndex()))
        table->fetchMore(QModelIndex());
    consolespy::waitForIcon(table, console, 2);
    const QList<QVariant> notice = consolespy::withIcon(console, 2);
    const int shownAtCap = table->rowCount();
    table->setFetchLimit(MyAbstractSqlModel::MaxFetchedRows);

    g_framework->tableModel = model;
    QStringList grouped;
    {
        TableViewPage page;
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView *view = page.findChild<QTableView *>();
        QVERIFY(view);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        button(page, "groupButton")->click();
        QVERIFY(!resets.isEmpty() || resets.wait(20000));
        const QList<bool> visible = model->getColumnsVisibilityList();
        QStringList shownHeaders;
        for (int c = 0; c < model->columnCount(); ++c)
            if (visible.value(c, true))
                shownHeaders << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownHeaders, QStringList{QStringLiteral("Time")} + headers);
        const QStringList firstScreen = shownRows(*model, visible);
        QVERIFY(!firstScreen.isEmpty() && firstScreen.size() < times);
        button(page, "loadAllData")->click();
        QTest::qWait(20);
        grouped = shownRows(*model, model->getColumnsVisibilityList());
        QCOMPARE(view->verticalHeader()->count(), model->rowCount());
        QCOMPARE(grouped.mid(0, firstScreen.size()), firstScreen);
    }
    // As lines "time|header: values", so that a difference names its cell.
    const auto lines = [](const StoredCells &cells) {
        QStringList out;
        for (auto it = cells.valid.cbegin(); it != cells.valid.cend(); ++it)
            out << it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char(' '));
        QStringList notValid = cells.notValid.values();
        std::sort(notValid.begin(), notValid.end());
        for (const QString &key : qAsConst(notValid))
            out << key + QStringLiteral(": ---");
        return out;
    };
    QCOMPARE(lines(cellsOf(grouped, headers)), lines(flat));
    QCOMPARE(notice,
             QList<QVariant>{QStringLiteral("The table shows the first %1 of %2 rows. Grouped by date it has %3 "
                                            "rows, cut off at the same limit; the CSV export reaches all of them.")
                                 .arg(shownAtCap)
                                 .arg(names.size() * times + times / 60 * names.size())
                                 .arg(grouped.size())});

    // The export: its header as the view gives the texts, its rows those of
    // the table (its times in whole seconds).
    const QByteArray csv = viaExport(model, name);
    const QStringList header = QString::fromUtf8(csv.left(csv.indexOf('\n'))).remove(QLatin1Char('\r'))
                                   .split(QLatin1Char('\t'));
    QCOMPARE(header.mid(header.size() - headers.size()), headers);
    const QStringList exported = csvRows(csv);
    QCOMPARE(exported.size(), grouped.size());
    for (int r = 0; r < grouped.size(); ++r)
        QCOMPARE(exported.at(r).section(QLatin1Char('|'), 1), grouped.at(r).section(QLatin1Char('|'), 1));
}

void TestGroupedStoredValues::flatNoticeCountsGroupedRows()
{
    // The cap notices count the grouped rows by the same rule: 600 times,
    // the first 200 holding two values of U2: 1400 values, 800 grouped rows.
    StoredList stored;
    for (int i = 0; i < 600; ++i) {
        const QDateTime t = utc(4, 0).addSecs(i);
        stored << Stored{1, t, double(i), 0} << Stored{2, t, 1.5, 0};
        if (i < 200)
            stored << Stored{1, t, i + 0.5, 0};
    }
    QSqlDatabase db = meterSession(QStringLiteral("notice"), stored);
    const auto notices = [](const QSignalSpy &console) {
        QStringList out;
        for (const QList<QVariant> &args : console)
            if (args.at(1).toInt() == 2)
                out << args.at(0).toString();
        return out;
    };
    TempDatabaseTableModel table(db);
    table.setFetchLimit(300);
    QSignalSpy console(&table, SIGNAL(consoleMessage(QString, int)));
    while (table.canFetchMore(QModelIndex()))
        table.fetchMore(QModelIndex());
    // Told once its counts on the pool end.
    consolespy::waitForIcon(&table, console, 2);
    QCOMPARE(notices(console), QStringList{QStringLiteral("The table shows the first %1 of 1400 rows. Grouped by "
                                                          "date it has 800 rows, cut off at the same limit; the CSV "
                                                          "export reaches all of them.")
                                               .arg(table.rowCount())});
    console.clear();
    table.setGroupByDate(true);
    while (table.canFetchMore(QModelIndex()))
        table.fetchMore(QModelIndex());
    QVERIFY(table.rowCount() < 800);
    consolespy::waitForIcon(&table, console, 2);
    QCOMPARE(notices(console), QStringList{QStringLiteral("The table grouped by date shows the first %1 of 800 "
                                                          "rows. The CSV export reaches all of them.")
                                               .arg(table.rowCount())});
}

void TestGroupedStoredValues::firstScreenEndsAtATime_data()
{
    QTest::addColumn<bool>("analyser");
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("firstRead"); // rows the worker's first read holds
    // Three values of U2 at each time: the 256th row is the first of a
    // time's three, and the read takes the other two too. The flat rows of
    // the meter go on after (time, Data.id): 256 exactly. The analyser's
    // view has no Data.id: its flat rows end at a time too.
    QTest::newRow("meter, grouped") << false << true << 258;
    QTest::newRow("meter, flat") << false << false << 256;
    QTest::newRow("analyser, grouped") << true << true << 258;
    QTest::newRow("analyser, flat") << true << false << 258;
}

// A change of grouping reads the first screen on a worker; the view's later
// rows go on after its last key. Every stored value comes once, in the order
// a model built in that form shows them.
void TestGroupedStoredValues::firstScreenEndsAtATime()
{
    QFETCH(bool, analyser);
    QFETCH(bool, group);
    QFETCH(int, firstRead);
    const QString name = QStringLiteral("three_%1_%2").arg(analyser).arg(group);
    const int times = 200;
    std::unique_ptr<MyAbstractSqlModel> changed;
    std::unique_ptr<MyAbstractSqlModel> fresh;
    QSqlDatabase db;
    if (analyser) {
        db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QString error;
        QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
        QVERIFY(ZelCFixture::addParameter(db, 1, QStringLiteral("U2"), QStringLiteral("V"), &error));
        for (int i = 0; i < times; ++i)
            for (int k = 0; k < 3; ++k)
                QVERIFY(ZelCFixture::addValue(db, 1, utc(5, 0).toMSecsSinceEpoch() + i * 10, i + k / 4.0, 0, &error));
        changed.reset(new ZelCTableModel(db));
        fresh.reset(new ZelCTableModel(db));
    } else {
        StoredList stored;
        for (int i = 0; i < times; ++i)
            for (int k = 0; k < 3; ++k)
                stored << Stored{1, utc(5, 0).addSecs(i), i + k / 4.0, 0};
        db = meterSession(name, stored);
        changed.reset(new TempDatabaseTableModel(db));
        fresh.reset(new TempDatabaseTableModel(db));
    }
    if (!group) {
        changed->setGroupByDate(true);
        fresh->setGroupByDate(true);
    }
    fresh->setGroupByDate(group);

    std::shared_ptr<AllRowsRead> read = changed->beginGrouping(group);
    QVERIFY(read);
    QAtomicInteger<char> cancel(0);
    const QFuture<void> done = QtConcurrent::run([&]() {
        const Connections::TaskScope scope;
        read->read(&cancel);
    });
    while (!done.isFinished())
        QThread::msleep(1);
    QCOMPARE(read->outcome(), AllRowsRead::Outcome::Read);
    QCOMPARE(read->rows(), qint64(firstRead));
    QVERIFY(read->more());
    changed->endGrouping(group, *read);
    QCOMPARE(changed->rowCount(), 256);

    const auto all = [](MyAbstractSqlModel &m) {
        while (m.canFetchMore(QModelIndex()))
            m.fetchMore(QModelIndex());
        return shownRows(m, QList<bool>());
    };
    const QStringList expected = all(*fresh);
    QCOMPARE(expected.size(), 3 * times);
    QCOMPARE(all(*changed), expected);
}

void TestGroupedStoredValues::flagColumnsShowStoredFlags_data()
{
    // U2's flag, and I1's value right after U2's hidden flag column: a
    // value that reads as a flag (2, or 1) must not change U2's flag cell.
    QTest::addColumn<bool>("analyser");
    QTest::addColumn<int>("flag");
    QTest::addColumn<double>("next");
    for (bool analyser : {false, true}) {
        const char *kind = analyser ? "analyser" : "meter";
        for (int flag : {0, 1, 2, 128, 256})
            for (double next : {2.25, 1.0, 5.5})
                QTest::addRow("%s, flag %d beside %g", kind, flag, next) << analyser << flag << next;
    }
}

// The hidden flag column of each parameter in the grouped table (and its
// export) shows the parameter's flag as stored; the value column beside
// it reads that flag.
void TestGroupedStoredValues::flagColumnsShowStoredFlags()
{
    QFETCH(bool, analyser);
    QFETCH(int, flag);
    QFETCH(double, next);
    const QString name = QStringLiteral("flags_%1").arg(QString::fromLatin1(QTest::currentDataTag()).remove(QRegExp(QStringLiteral("[^a-z0-9]"))));
    std::unique_ptr<MyAbstractSqlModel> table;
    if (analyser) {
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QString error;
        QVERIFY2(ZelCFixture::createSchema(db, &error), qPrintable(error));
        QVERIFY(ZelCFixture::addParameter(db, 1, QStringLiteral("U2"), QStringLiteral("V"), &error));
        QVERIFY(ZelCFixture::addParameter(db, 2, QStringLiteral("I1"), QStringLiteral("A"), &error));
        const qint64 t = utc(6, 0).toMSecsSinceEpoch();
        QVERIFY(ZelCFixture::addValue(db, 1, t, 230.5, flag, &error));
        QVERIFY(ZelCFixture::addValue(db, 2, t, next, 0, &error));
        table.reset(new ZelCTableModel(db));
    } else {
        table.reset(new TempDatabaseTableModel(meterSession(name, {{1, utc(6, 0), 230.5, flag}, {2, utc(6, 0), next, 0}})));
    }
    table->setGroupByDate(true);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), analyser ? 5 : 7);
    const bool valid = table->isFlagValid(flag);
    // U2's value by its own flag; its flag column as stored, uncoloured.
    QCOMPARE(table->index(0, 1).data().toString(), valid ? QStringLiteral("230.5") : QStringLiteral("---"));
    QCOMPARE(table->index(0, 2).data().toString(), QString::number(flag));
    QVERIFY(!table->index(0, 2).data(Qt::ForegroundRole).isValid());
    QCOMPARE(table->index(0, 3).data().toString(), QString::number(next));
    QCOMPARE(table->index(0, 4).data().toString(), QStringLiteral("0"));
    QVERIFY(!table->index(0, 4).data(Qt::ForegroundRole).isValid());

    QVERIFY(table->beginRowExport());
    MyAbstractTableModel::ExportSection section;
    QVERIFY(table->readRowExport(section, 10));
    QCOMPARE(section.rows, 1);
    for (int c = 1; c < section.columns; ++c)
        QCOMPARE(section.shownAt(0, c).toString(), table->index(0, c).data().toString());
    table->endRowExport();
}

// How a file becomes the session: opened (a temporary database of its own),
// or imported into a new application database and filtered.
static void sessionWays()
{
    QTest::addColumn<bool>("imported");
    QTest::newRow("opened") << false;
    QTest::newRow("imported and filtered") << true;
}

MyAbstractTableModel *TestGroupedStoredValues::sessionOf(const QString &path, avaibleDevices_t type, int sourceType,
                                                         bool imported)
{
    if (!imported) {
        g_framework->openFile(path, type, sourceType, {});
    } else {
        const int id = openNewDatabase(m_dir.filePath(QFileInfo(path).baseName() + QStringLiteral(".qdb")), type,
                                       QStringLiteral("Site"));
        if (id < 0 || !g_framework->importData(path, QStringLiteral("1/1"), type, id, QStringLiteral("data")))
            return nullptr;
        settle();
        g_framework->applyFilters(FiltersCfg(), INTERNAL_DB);
    }
    settle();
    return g_framework->getSessionInfo().isOpen ? g_framework->tableModel : nullptr;
}

void TestGroupedStoredValues::autumnArchiveFromTheReader_data()
{
    sessionWays();
}

void TestGroupedStoredValues::autumnArchiveFromTheReader()
{
    // A ZelB archive kept in local time across the autumn change: 02:00-02:45
    // written twice, the first hour holding the larger values, so that the
    // order stored is not the order of the values.
    QFETCH(bool, imported);
    QByteArray bytes = zelb::header();
    int index = 0;
    const auto add = [&](const char *time, double u2, double i1) {
        bytes += zelb::line("2024-10-27", time, ++index,
                            {zelb::Group{"7502", "U2", zelb::formatValue(u2)},
                             zelb::Group{"7510", "I1", zelb::formatValue(i1)}});
    };
    add("01:45:00", 230.0, 6.0);
    for (const double step : {1.25, 0.0})
        for (const char *time : {"02:00:00", "02:15:00", "02:30:00", "02:45:00"})
            add(time, 231.0 + step, 6.5 + step / 5);
    add("03:00:00", 230.5, 6.25);
    const QString path = writeTemp(QStringLiteral("autumn%1.csv").arg(imported), bytes);
    QVERIFY(!path.isEmpty());

    MyAbstractTableModel *model = sessionOf(path, ZelB, 0, imported);
    QVERIFY(model);
    // The columns are the parameters once grouped.
    const QStringList shown = viaPage(model);
    const StoredCells stored =
        storedCells(*model, g_framework->dataDatabase.database(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    int values = 0;
    for (const QStringList &v : stored.valid)
        values += v.size();
    QCOMPARE(values, 20);
    QVERIFY(stored.notValid.isEmpty());

    checkCells(shown, stored);
    // The repeated hour as rows, not as sums; the larger values first.
    QCOMPARE(shown, (QStringList{"2024-10-27 01:45:00|230|6", "2024-10-27 02:00:00|232.25|6.75",
                                 "2024-10-27 02:00:00|231|6.5", "2024-10-27 02:15:00|232.25|6.75",
                                 "2024-10-27 02:15:00|231|6.5", "2024-10-27 02:30:00|232.25|6.75",
                                 "2024-10-27 02:30:00|231|6.5", "2024-10-27 02:45:00|232.25|6.75",
                                 "2024-10-27 02:45:00|231|6.5", "2024-10-27 03:00:00|230.5|6.25"}));

    QCOMPARE(csvRows(viaExport(model, QStringLiteral("autumn%1").arg(imported))), shown);
}

void TestGroupedStoredValues::analyserFileFromTheReader_data()
{
    sessionWays();
}

void TestGroupedStoredValues::analyserFileFromTheReader()
{
    // A PQDIF recording whose first three samples share a millisecond.
    QFETCH(bool, imported);
    const std::vector<double> seconds{0.0, 0.0002, 0.0004, 0.001, 0.0015, 0.003};
    const std::vector<double> values{-45001.5, -45020.25, -44990.0, -45100.75, -45000.5, -45010.0};
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("samples%1.pqd").arg(imported));
    QVERIFY(pqdiffixture::writeSamples(path, "M1", pqdifTime(2024, 5, 6, 3 * 3600.0), seconds, values));

    MyAbstractTableModel *model = sessionOf(path, ZelDX, ZelC_DATA_FILE, imported);
    QVERIFY(model);
    // The columns are the parameters once grouped.
    const QStringList shown = viaPage(model);
    const StoredCells stored =
        storedCells(*model, g_framework->dataDatabase.database(),
                    imported ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    int stores = 0;
    for (const QStringList &v : stored.valid)
        stores += v.size();
    QCOMPARE(stores, 6);

    checkCells(shown, stored);
    QCOMPARE(shown.size(), 6);
    for (const QString &row : shown)
        QVERIFY2(row.split(QLatin1Char('|')).value(1).toDouble() > -46000, qPrintable(row));

    // The export writes whole seconds: the rows of one second follow in
    // time, each sample once.
    const QStringList exported = csvRows(viaExport(model, QStringLiteral("samples%1").arg(imported)));
    QCOMPARE(exported.size(), 6);
    checkCells(exported, storedCells(*model, g_framework->dataDatabase.database(),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QUORLOG_TEST_MAIN(TestGroupedStoredValues)
#include "tst_groupedstoredvalues.moc"
