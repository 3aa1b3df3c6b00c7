// The grouped views of the recorders' wide tables: a cell is hidden ("---",
// flag 2) or greyed (flag 1) only by the flag column of its own channel,
// whatever its neighbours read; the CSV export's rows show the same texts.
// Records stored at one time share rows by channel: each channel's valid
// records fill rows 1, 2, …, a record not valid never beside a valid one;
// the table, Load all, the CSV export and a change of grouping read on a
// worker give the same rows, and the rows after a worker's first screen go
// on exactly where it stopped: after its last key, whatever the store gained
// meanwhile, a failure of their statement told once.
#include "tables/AllRowsRead.h"
#include "tables/MoxAtable.h"
#include "tables/MoxBTableModel.h"
#include "tables/TempDatabaseTableModelMoxA.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/WideGroupedRows.h"
#include "tables/moxbcsvtable.h"

#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "support/DbTestUtil.h"
#include "support/RecorderTableFixture.h"
#include "support/TestMain.h"

#include <QColor>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <functional>
#include <memory>

namespace {

enum class Kind { MoxBFile, MoxBDatabase, MoxAFile, MoxADatabase };

const QStringList kQuantities{"value", "valueRaw", "avg", "min", "max", "flag"};

// Two channels of six columns each. The first carries the flag under test,
// the second flag 0; the values read "1" and "2" so that each of them
// stands next to every other column somewhere.
QStringList moxbColumns()
{
    QStringList out;
    for (const char *channel : {"AI1: Analog input", "TOT3: Totalizer"})
        for (const QString &q : kQuantities)
            out << QStringLiteral("%1 - %2").arg(QLatin1String(channel), q);
    return out;
}

QStringList moxaColumns()
{
    QStringList out;
    for (int k = 1; k <= 6; ++k)
        out << QStringLiteral("block1_value%1_Ch%1_%2_t1").arg(k).arg(14498 + 2 * k);
    return out;
}

// Every row of a model as its display texts, "|" between the cells, after
// every row was fetched.
QStringList shownRows(MyAbstractTableModel &m)
{
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c)).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The rows of the CSV export, read in sections of two rows.
QStringList exportedRows(MyAbstractTableModel &m)
{
    QStringList out;
    if (!m.beginRowExport())
        return {QStringLiteral("export refused")};
    MyAbstractTableModel::ExportSection section;
    while (m.readRowExport(section, 2) && section.rows > 0) {
        for (int r = 0; r < section.rows; ++r) {
            QStringList row;
            for (int c = 0; c < section.columns; ++c)
                row << section.shownAt(r, c).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    m.endRowExport();
    return out;
}

// A read of the model's (Load all or a change of grouping) on a pool
// thread; the thread it ran on.
QThread *readOnPool(AllRowsRead &read)
{
    QAtomicInteger<char> cancel(0);
    QThread *ranOn = nullptr;
    const QFuture<void> done = QtConcurrent::run([&]() {
        const Connections::TaskScope scope;
        ranOn = QThread::currentThread();
        read.read(&cancel);
    });
    // Not waitForFinished: it may run a task not started yet on this thread.
    while (!done.isFinished())
        QThread::msleep(1);
    return ranOn;
}

} // namespace

class TestRecorderGroupedFlags : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void eachCellByItsOwnChannel_data();
    void eachCellByItsOwnChannel();
    void flagColumnsFound_data();
    void flagColumnsFound();
    void channelsShareRows_data();
    void channelsShareRows();
    void changeOnWorkerGoesOn_data();
    void changeOnWorkerGoesOn();
    void handedOverGoesOn_data();
    void handedOverGoesOn();
    void readGoesOnAfterAnyRow_data();
    void readGoesOnAfterAnyRow();
    void laterRowsMeetTheStore_data();
    void laterRowsMeetTheStore();

private:
    // A wide table of the records (date, time, then a cell per column) in a
    // file session's database or, with database, an application database's
    // instrument "Rec": the model over it.
    std::unique_ptr<MyAbstractTableModel> recorderModel(bool database, const QStringList &bare,
                                                        const QVector<QStringList> &records);
    QTemporaryDir m_dir;
    int m_serial = 0;
    QStringList m_names;
};

void TestRecorderGroupedFlags::cleanup()
{
    for (const QString &n : qAsConst(m_names))
        Connections::remove(n);
    m_names.clear();
}

void TestRecorderGroupedFlags::eachCellByItsOwnChannel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("twoFirst"); // the values start with "2" (else "1")
    const QList<QPair<Kind, const char *>> kinds{{Kind::MoxBFile, "MoxB file"},
                                                 {Kind::MoxBDatabase, "MoxB database"},
                                                 {Kind::MoxAFile, "MoxA file"},
                                                 {Kind::MoxADatabase, "MoxA database"}};
    for (const auto &kind : kinds)
        for (int flag : {0, 1, 2})
            for (bool twoFirst : {true, false})
                QTest::addRow("%s, flag %d, values from %s", kind.second, flag, twoFirst ? "2" : "1")
                    << int(kind.first) << flag << twoFirst;
}

void TestRecorderGroupedFlags::eachCellByItsOwnChannel()
{
    QFETCH(int, kind);
    QFETCH(int, flag);
    QFETCH(bool, twoFirst);
    const Kind k = Kind(kind);
    const bool moxb = k == Kind::MoxBFile || k == Kind::MoxBDatabase;
    const bool database = k == Kind::MoxBDatabase || k == Kind::MoxADatabase;
    const QString table = moxb ? QStringLiteral("DataMoxB") : QStringLiteral("DataMoxA");
    const QStringList bare = moxb ? moxbColumns() : moxaColumns();

    // The row: the values alternate "2", "1", …; each flag column holds its
    // channel's flag (MoxA has none: its last value reads the flag code).
    QStringList cells;
    for (int i = 0; i < bare.size(); ++i)
        cells << ((i % 2 == 0) == twoFirst ? QStringLiteral("2") : QStringLiteral("1"));
    if (moxb) {
        cells[5] = QString::number(flag);
        cells[11] = QStringLiteral("0");
    } else {
        cells.last() = QString::number(flag);
    }

    const QString name = QStringLiteral("grouped_%1").arg(++m_serial);
    m_names << name;
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QStringList columns = bare;
    FiltersCfg filters;
    if (database) {
        for (QString &c : columns)
            c += QStringLiteral(" (Hall - max (B))"); // an instrument name that looks like a quantity
        QStringList statements{QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)"),
                               QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, idDevices INTEGER, "
                                              "name TEXT, unit TEXT)"),
                               QStringLiteral("INSERT INTO Devices VALUES (1, 'Hall - max (B)')")};
        for (int i = 0; i < bare.size(); ++i) {
            statements << QStringLiteral("INSERT INTO Parameters VALUES (%1, 1, '%2', 'None')").arg(i + 1).arg(bare.at(i));
            filters.selectedParamId << i + 1;
        }
        QCOMPARE(testdb::exec(db, statements), QStringList());
    }
    // Two records at one time (each shown, in import order) and one at
    // another.
    rectable::writeTexts(db, table, columns,
                         {QStringList{"2026-03-29", "02:30:00"} + cells, QStringList{"2026-03-29", "02:30:00"} + cells,
                          QStringList{"2026-03-28", "23:59:59"} + cells});

    std::unique_ptr<MyAbstractTableModel> model;
    if (k == Kind::MoxBFile)
        model.reset(new TempDatabaseTableModelMoxB(db));
    else if (k == Kind::MoxBDatabase)
        model.reset(new TempDatabaseTableModelMoxB(db, filters));
    else if (k == Kind::MoxAFile)
        model.reset(new TempDatabaseTableModelMoxA(db));
    else
        model.reset(new TempDatabaseTableModelMoxA(db, filters));
    QCOMPARE(model->rowCount(), 3);
    model->setGroupByDate(true);
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, 10000);
    QCOMPARE(model->columnCount(), 3 + bare.size());

    const QColor grey(160, 160, 160);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(model->data(model->index(r, 1)).toString(), r < 2 ? QStringLiteral("2026-03-29")
                                                                  : QStringLiteral("2026-03-28"));
        QCOMPARE(model->data(model->index(r, 2)).toString(), r < 2 ? QStringLiteral("02:30:00")
                                                                  : QStringLiteral("23:59:59"));
        for (int c = 0; c < 3; ++c)
            QVERIFY(!model->data(model->index(r, c), Qt::ForegroundRole).isValid());
        for (int i = 0; i < bare.size(); ++i) {
            const QModelIndex at = model->index(r, 3 + i);
            // Only the first MoxB channel's values follow its flag. A channel
            // with no valid record at a time shows its first record once.
            const bool ruled = moxb && i < 6;
            const bool second = r == 1;
            QString expected = ruled && flag == 2 && i < 5 ? QStringLiteral("---") : cells.at(i);
            if (ruled && flag == 2 && second)
                expected = QString();
            QVERIFY2(model->data(at).toString() == expected,
                     qPrintable(QStringLiteral("row %1, %2: %3").arg(r).arg(bare.at(i), model->data(at).toString())));
            const QVariant fg = model->data(at, Qt::ForegroundRole);
            if (ruled && i < 5 && flag == 1)
                QCOMPARE(fg.value<QColor>(), grey);
            else
                QVERIFY2(!fg.isValid(), qPrintable(bare.at(i)));
        }
    }

    // The CSV export reads the rows the view shows.
    QVERIFY(model->beginRowExport());
    MyAbstractTableModel::ExportSection section;
    QVERIFY(model->readRowExport(section, 10));
    QCOMPARE(section.rows, 3);
    for (int r = 0; r < section.rows; ++r)
        for (int c = 0; c < section.columns; ++c)
            QCOMPARE(section.shownAt(r, c).toString(), model->data(model->index(r, c)).toString());
    model->endRowExport();
}

void TestRecorderGroupedFlags::flagColumnsFound_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QVector<int>>("flagColumns");
    QTest::newRow("date and time have none")
        << QStringList{"id", "date", "time", "A - value", "A - flag"} << QVector<int>{-1, -1, -1, 4, -1};
    QTest::newRow("all six, two channels")
        << QStringList{"A - value", "A - valueRaw", "A - avg", "A - min", "A - max", "A - flag", "B - value",
                       "B - flag"}
        << QVector<int>{5, 5, 5, 5, 5, -1, 7, -1};
    QTest::newRow("no flag column of its channel")
        << QStringList{"A - value", "B - flag", "A - max"} << QVector<int>{-1, -1, -1};
    QTest::newRow("instrument marks must agree")
        << QStringList{"A - value (X)", "A - flag (Y)", "A - flag (X)", "A - value"}
        << QVector<int>{2, -1, -1, -1};
    QTest::newRow("a dash in the channel's name")
        << QStringList{"T - 1 - min (I - max (J))", "T - 1 - flag (I - max (J))"} << QVector<int>{1, -1};
    QTest::newRow("other words are no quantity")
        << QStringList{"A - values", "A - flags", "A - flag"} << QVector<int>{-1, -1, -1};
    QTest::newRow("MoxA") << QStringList{"block1_value1_Ch1_14500_t1", "block1_value2_Ch2_14502_t1"}
                          << QVector<int>{-1, -1};
}

void TestRecorderGroupedFlags::flagColumnsFound()
{
    QFETCH(QStringList, headers);
    QFETCH(QVector<int>, flagColumns);
    QCOMPARE(MyAbstractSqlModelMoxB::channelFlagColumns(headers), flagColumns);
}

std::unique_ptr<MyAbstractTableModel> TestRecorderGroupedFlags::recorderModel(bool database, const QStringList &bare,
                                                                          const QVector<QStringList> &records)
{
    const QString name = QStringLiteral("grouped_%1").arg(++m_serial);
    m_names << name;
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QStringList columns = bare;
    FiltersCfg filters;
    if (database) {
        for (QString &c : columns)
            c += QStringLiteral(" (Rec)");
        QStringList statements{QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)"),
                               QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, idDevices INTEGER, "
                                              "name TEXT, unit TEXT)"),
                               QStringLiteral("INSERT INTO Devices VALUES (1, 'Rec')")};
        for (int i = 0; i < bare.size(); ++i) {
            statements << QStringLiteral("INSERT INTO Parameters VALUES (%1, 1, '%2', '')").arg(i + 1).arg(bare.at(i));
            filters.selectedParamId << i + 1;
        }
        if (!testdb::exec(db, statements).isEmpty())
            return nullptr;
    }
    rectable::writeTexts(db, QStringLiteral("DataMoxB"), columns, records);
    if (database) {
        // As the import leaves it: the date and time index.
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE INDEX idx_DataMoxB_date_time ON DataMoxB(date, time)"));
        return std::make_unique<TempDatabaseTableModelMoxB>(db, filters);
    }
    return std::make_unique<TempDatabaseTableModelMoxB>(db);
}

void TestRecorderGroupedFlags::channelsShareRows_data()
{
    // Two channels: A (value, avg, flag) and B (value, flag). Each record:
    // time, A's value and flag, B's value and flag (A's avg is its value
    // and a half).
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("expected"); // id|date|time|A value|A avg|A flag|B value|B flag
    QTest::newRow("A valid in one record of two, B in the other")
        << QStringList{"10:00:00 11 2 21 0", "10:00:00 12 0 22 2"}
        << QStringList{"1|2026-05-04|10:00:00|12|12.5|0|21|0"};
    QTest::newRow("three records: as many rows as the most valid")
        << QStringList{"10:00:00 11 0 21 0", "10:00:00 12 2 22 0", "10:00:00 13 0 23 0"}
        << QStringList{"1|2026-05-04|10:00:00|11|11.5|0|21|0", "2|2026-05-04|10:00:00|13|13.5|0|22|0",
                       "3|2026-05-04|10:00:00||||23|0"};
    QTest::newRow("no valid record of A: its first, once")
        << QStringList{"10:00:00 11 2 21 0", "10:00:00 12 2 22 2"}
        << QStringList{"1|2026-05-04|10:00:00|---|---|2|21|0"};
    QTest::newRow("one record per time, as stored")
        << QStringList{"09:59:59 11 2 21 0", "10:00:00 12 0 22 0"}
        << QStringList{"2|2026-05-04|10:00:00|12|12.5|0|22|0", "1|2026-05-04|09:59:59|---|---|2|21|0"};
    QTest::newRow("a flag that is no number reads valid")
        << QStringList{"10:00:00 11 x 21 0", "10:00:00 12 0 22 0"}
        << QStringList{"1|2026-05-04|10:00:00|11|11.5|x|21|0", "2|2026-05-04|10:00:00|12|12.5|0|22|0"};
}

void TestRecorderGroupedFlags::channelsShareRows()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, expected);
    const QStringList bare{"A - value", "A - avg", "A - flag", "B - value", "B - flag"};
    QVector<QStringList> rows;
    for (const QString &record : qAsConst(records)) {
        const QStringList f = record.split(QLatin1Char(' '));
        rows << QStringList{"2026-05-04", f.at(0), f.at(1), QString::number(f.at(1).toDouble() + 0.5), f.at(2),
                            f.at(3), f.at(4)};
    }
    for (bool database : {false, true}) {
        const QString where = database ? QStringLiteral("application database") : QStringLiteral("file session");
        const auto check = [&](const QStringList &got, const char *way) {
            QVERIFY2(got == expected, qPrintable(QStringLiteral("%1, %2: %3").arg(where, QLatin1String(way),
                                                                                  got.join(QStringLiteral(" / ")))));
        };
        // The table grouped at once, and its CSV export.
        std::unique_ptr<MyAbstractTableModel> table = recorderModel(database, bare, rows);
        QVERIFY(table);
        table->setGroupByDate(true);
        check(shownRows(*table), "table");
        check(exportedRows(*table), "export");

        // Load all of the grouped table, read on the pool.
        std::unique_ptr<MyAbstractTableModel> loaded = recorderModel(database, bare, rows);
        loaded->setGroupByDate(true);
        std::shared_ptr<AllRowsRead> all = loaded->beginLoadAll();
        QVERIFY(all);
        QVERIFY(readOnPool(*all) != QThread::currentThread());
        loaded->endLoadAll(*all);
        check(shownRows(*loaded), "load all");

        // The change of grouping read on the pool, Load all in force or not.
        for (bool loadAll : {false, true}) {
            std::unique_ptr<MyAbstractTableModel> changed = recorderModel(database, bare, rows);
            if (loadAll)
                changed->setLoadAllData(true);
            std::shared_ptr<AllRowsRead> read = changed->beginGrouping(true);
            QVERIFY(read);
            QVERIFY(readOnPool(*read) != QThread::currentThread());
            changed->endGrouping(true, *read);
            check(shownRows(*changed), loadAll ? "grouped on a worker after Load all" : "grouped on a worker");
            check(exportedRows(*changed), "export after the change");
        }
    }
}

void TestRecorderGroupedFlags::changeOnWorkerGoesOn_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("group");
    for (const char *model : {"file session", "application database"}) {
        QTest::addRow("%s, grouped", model) << QString::fromLatin1(model) << true;
        QTest::addRow("%s, ungrouped", model) << QString::fromLatin1(model) << false;
    }
    // The tables of opened files turn upside down.
    for (const char *model : {"DataMoxB", "DataMoxA", "Data"})
        QTest::addRow("%s file, order flipped", model) << QString::fromLatin1(model) << true;
}

// 2,600 records of the columns A (value, avg, flag) and B (value, flag), two
// at every other second, A not valid in every third, B in every fifth.
static QVector<QStringList> twoRecordsAtMostTimes()
{
    QVector<QStringList> rows;
    for (int n = 0; n < 2600; ++n) {
        const int second = n * 2 / 3; // two records share every other second
        const QString time = QTime(0, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss"));
        rows << QStringList{"2026-05-04", time, QString::number(n), QString::number(n + 0.5),
                            n % 3 == 1 ? "2" : "0", QString::number(1000 + n), n % 5 == 0 ? "2" : "0"};
    }
    return rows;
}

// Past the first screen: the worker reads the first rows (to the end of a
// time), the view's later rows go on from there. Two records at most times,
// A valid in one of them, so that rows of one time meet at the first
// screen's end; every row as a fresh model of the new form shows it.
void TestRecorderGroupedFlags::changeOnWorkerGoesOn()
{
    QFETCH(QString, model);
    QFETCH(bool, group);
    const QStringList bare{"A - value", "A - avg", "A - flag", "B - value", "B - flag"};
    const QVector<QStringList> rows = twoRecordsAtMostTimes();
    const auto make = [&]() -> std::unique_ptr<MyAbstractTableModel> {
        if (model == QLatin1String("file session") || model == QLatin1String("application database"))
            return recorderModel(model != QLatin1String("file session"), bare, rows);
        const QString name = QStringLiteral("file_%1").arg(++m_serial);
        m_names << name;
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        rectable::writeTexts(db, model, QStringList{QStringLiteral("record")} + bare, [&]() {
            QVector<QStringList> withRecord;
            for (int i = 0; i < rows.size(); ++i)
                withRecord << QStringList{rows.at(i).at(0), rows.at(i).at(1), QString::number(i)} + rows.at(i).mid(2);
            return withRecord;
        }());
        if (model == QLatin1String("DataMoxB"))
            return std::make_unique<moxbcsvtable>(db);
        if (model == QLatin1String("Data"))
            return std::make_unique<MoxBTableModel>(db);
        return std::make_unique<MoxAtable>(db);
    };

    std::unique_ptr<MyAbstractTableModel> fresh = make();
    std::unique_ptr<MyAbstractTableModel> changed = make();
    if (!group) {
        // Grouped first, then back to the flat rows.
        fresh->setGroupByDate(true);
        changed->setGroupByDate(true);
    }
    fresh->setGroupByDate(group);
    std::shared_ptr<AllRowsRead> read = changed->beginGrouping(group);
    QVERIFY(read);
    QVERIFY(readOnPool(*read) != QThread::currentThread());
    QSignalSpy resets(changed.get(), &QAbstractItemModel::modelReset);
    changed->endGrouping(group, *read);
    QCOMPARE(resets.count(), 1);
    // The first screen at once, not every row.
    QVERIFY(changed->rowCount() >= MyAbstractSqlModelMoxB::FirstFetchRows);
    QVERIFY(changed->canFetchMore(QModelIndex()));
    QCOMPARE(changed->columnCount(), fresh->columnCount());
    const QStringList expected = shownRows(*fresh);
    QVERIFY(expected.size() > MyAbstractSqlModelMoxB::FirstFetchRows + 100);
    const QStringList got = shownRows(*changed);
    QCOMPARE(got.size(), expected.size());
    for (int r = 0; r < got.size(); ++r)
        QVERIFY2(got.at(r) == expected.at(r), qPrintable(QStringLiteral("row %1: %2, not %3").arg(r).arg(got.at(r), expected.at(r))));
    QCOMPARE(changed->getColumnsVisibilityList(), fresh->getColumnsVisibilityList());
    QCOMPARE(exportedRows(*changed), exportedRows(*fresh));
    if (model == QLatin1String("file session") && group) {
        // The rows after the first screen come in order through the date and
        // time index the worker gave the file's temporary table, not from a
        // sort of the whole table on the window's thread.
        QSqlQuery q(Connections::database(m_names.last()));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                      "AND name = 'idx_DataMoxB_date_time'"))
                && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
}

void TestRecorderGroupedFlags::handedOverGoesOn_data()
{
    changeOnWorkerGoesOn_data();
}

// A model built on a worker, its grouping changed there, then handed to
// this thread (as a session's models are): the rows the worker read stay,
// nothing is read again, and the later rows go on after them as the view
// asks, every row as a model built here shows it.
void TestRecorderGroupedFlags::handedOverGoesOn()
{
    QFETCH(QString, model);
    QFETCH(bool, group);
    const QStringList bare{"A - value", "A - avg", "A - flag", "B - value", "B - flag"};
    const QVector<QStringList> rows = twoRecordsAtMostTimes();
    std::unique_ptr<MyAbstractTableModel> fresh;
    std::function<MyAbstractTableModel *(const QSqlDatabase &)> build;
    if (model == QLatin1String("file session") || model == QLatin1String("application database")) {
        fresh = recorderModel(model != QLatin1String("file session"), bare, rows);
        MyAbstractTableModel *original = fresh.get();
        build = [original](const QSqlDatabase &) { return original->clone(); };
    } else {
        const QString name = QStringLiteral("file_%1").arg(++m_serial);
        m_names << name;
        QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QVector<QStringList> withRecord;
        for (int i = 0; i < rows.size(); ++i)
            withRecord << QStringList{rows.at(i).at(0), rows.at(i).at(1), QString::number(i)} + rows.at(i).mid(2);
        rectable::writeTexts(db, model, QStringList{QStringLiteral("record")} + bare, withRecord);
        build = [model](const QSqlDatabase &here) -> MyAbstractTableModel * {
            if (model == QLatin1String("DataMoxB"))
                return new moxbcsvtable(here);
            if (model == QLatin1String("Data"))
                return new MoxBTableModel(here);
            return new MoxAtable(here);
        };
        fresh.reset(build(db));
    }
    QVERIFY(fresh);
    fresh->setGroupByDate(group);
    const QString name = m_names.last();
    QThread *here = QThread::currentThread();
    QThread *builtOn = nullptr;
    const QFuture<MyAbstractTableModel *> built = QtConcurrent::run([&]() {
        const Connections::TaskScope scope;
        builtOn = QThread::currentThread();
        MyAbstractTableModel *m = build(Connections::database(name));
        m->setGroupByDate(group);
        m->moveToThread(here);
        return m;
    });
    // Not waitForFinished: it may run a task not started yet on this thread.
    while (!built.isFinished())
        QThread::msleep(1);
    std::unique_ptr<MyAbstractTableModel> handed(built.result());
    QVERIFY(builtOn != here);
    QCOMPARE(handed->thread(), here);
    // The first screen as the worker read it, at once.
    QVERIFY(handed->rowCount() >= MyAbstractSqlModelMoxB::FirstFetchRows);
    QVERIFY(handed->canFetchMore(QModelIndex()));
    const QStringList expected = shownRows(*fresh);
    const QStringList got = shownRows(*handed);
    QCOMPARE(got.size(), expected.size());
    for (int r = 0; r < got.size(); ++r)
        QVERIFY2(got.at(r) == expected.at(r), qPrintable(QStringLiteral("row %1: %2, not %3").arg(r).arg(got.at(r), expected.at(r))));
    QCOMPARE(handed->getColumnsVisibilityList(), fresh->getColumnsVisibilityList());
}

void TestRecorderGroupedFlags::readGoesOnAfterAnyRow_data()
{
    // Records: "date time A-value A-flag"; "-" for a missing date or time.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("records");
    const QStringList times{"2026-05-04 10:00:00 1 0", "2026-05-04 10:00:01 2 0", "2026-05-04 10:00:01 3 2",
                            "2026-05-04 10:00:01 4 0", "2026-05-03 23:59:59 5 0", "2026-05-04 10:00:00 6 2"};
    QStringList missing = times;
    missing << "- 10:00:00 7 0"
            << "2026-05-04 - 8 0"
            << "- - 9 0"
            << "- - 10 2"
            << "2026-05-04 - 11 0";
    QTest::newRow("grouped") << int(WideListing::Order::TimeGrouped) << times;
    QTest::newRow("grouped, missing dates and times") << int(WideListing::Order::TimeGrouped) << missing;
    QTest::newRow("by id") << int(WideListing::Order::IdAscending) << missing;
    QTest::newRow("by id, newest first") << int(WideListing::Order::IdDescending) << missing;
}

// A read stopped after any number of rows goes on, from the key it gave,
// with exactly the rows a read to the end gives after them: a time's rows
// are never cut, missing dates and times included.
void TestRecorderGroupedFlags::readGoesOnAfterAnyRow()
{
    QFETCH(int, order);
    QFETCH(QStringList, records);
    const QString name = QStringLiteral("goes_on_%1").arg(++m_serial);
    m_names << name;
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    QVector<QStringList> rows;
    for (const QString &record : qAsConst(records)) {
        QStringList f = record.split(QLatin1Char(' '));
        if (f.size() == 3) // the date or the time missing
            f.insert(f.at(0) == QLatin1String("-") ? 1 : 0, QStringLiteral("-"));
        for (QString &cell : f)
            if (cell == QLatin1String("-"))
                cell = QString(); // NULL
        rows << f;
    }
    rectable::writeTexts(db, QStringLiteral("DataMoxB"), {"A - value", "A - flag"}, rows);

    WideListing listing;
    listing.headers = QStringList{"id", "date", "time", "A - value", "A - flag"};
    listing.select = QStringLiteral("SELECT * FROM DataMoxB");
    listing.order = WideListing::Order(order);
    const auto texts = [](const PackedRows &packed) {
        QStringList out;
        for (qint64 r = 0; r < packed.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < packed.columns(); ++c)
                cells << (packed.value(r, c).isNull() ? QStringLiteral("null") : packed.value(r, c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const auto readAll = [&](const WideListing &l, qint64 stopAfter, QVariantList *key, bool *stopped) {
        WideRowSource source(l, &MyAbstractSqlModelMoxB::storedFlagValid);
        PackedRows packed(listing.headers.size());
        if (!source.open(db))
            return QStringList{source.errorText()};
        source.stopAfter(stopAfter);
        while (source.appendRow(packed)) {
        }
        *key = source.lastKey();
        *stopped = source.stoppedEarly();
        return texts(packed);
    };
    QVariantList key;
    bool stopped = false;
    const QStringList whole = readAll(listing, -1, &key, &stopped);
    QVERIFY(!stopped);
    QVERIFY2(whole.size() >= (listing.isGrouped() ? 4 : records.size()), qPrintable(whole.join(QStringLiteral(" / "))));
    for (int first = 1; first < whole.size(); ++first) {
        QStringList got = readAll(listing, first, &key, &stopped);
        QVERIFY2(got.size() >= first, qPrintable(QString::number(first)));
        if (got.size() < whole.size()) {
            QVERIFY(stopped);
            bool more = false;
            got += readAll(listing.after(key), -1, &key, &more);
        }
        QVERIFY2(got == whole, qPrintable(QStringLiteral("after %1: %2").arg(first).arg(got.join(QStringLiteral(" / ")))));
    }
    // The same when the reading thread lets go after any row (its model
    // moves to another thread): the rest of the time being given comes from
    // the source, the rows after it from its key, the whole listing when it
    // gave none.
    for (int first = 0; first <= whole.size(); ++first) {
        WideRowSource source(listing, &MyAbstractSqlModelMoxB::storedFlagValid);
        PackedRows packed(listing.headers.size());
        QVERIFY(source.open(db));
        for (int i = 0; i < first && source.appendRow(packed); ++i) {
        }
        QVariantList handed;
        const bool more = source.handOver(packed, &handed) == PackedRowSource::HandOver::AfterKey;
        // At the very end it may not know yet that nothing follows.
        QVERIFY(more || first >= whole.size() - 1);
        QStringList got = texts(packed);
        QVERIFY(got.size() >= first);
        if (more) {
            QCOMPARE(handed.isEmpty(), first == 0);
            bool stoppedAgain = false;
            got += readAll(first == 0 ? listing : listing.after(handed), -1, &key, &stoppedAgain);
        }
        QVERIFY2(got == whole,
                 qPrintable(QStringLiteral("let go after %1: %2").arg(first).arg(got.join(QStringLiteral(" / ")))));
    }
}

void TestRecorderGroupedFlags::laterRowsMeetTheStore_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("fails"); // the later rows' statement fails, or records come meanwhile
    for (bool database : {false, true})
        for (bool group : {true, false})
            for (bool fails : {false, true})
                QTest::addRow("%s, %s, %s", database ? "application database" : "file session",
                              group ? "grouped" : "ungrouped", fails ? "their statement fails" : "records added")
                    << database << group << fails;
}

// A change of grouping read on a worker, handed over; then, before the view
// asks for the rows after the first screen, another connection adds records
// at the first times shown (their ids the newest), or the table goes away.
// Added records at times shown come with the next reload, those later in the
// order when scrolled to, none twice; a statement that fails is told once,
// as a failed read is, and the first screen stays.
void TestRecorderGroupedFlags::laterRowsMeetTheStore()
{
    QFETCH(bool, database);
    QFETCH(bool, group);
    QFETCH(bool, fails);
    const QStringList bare{"A - value", "A - avg", "A - flag", "B - value", "B - flag"};
    const QVector<QStringList> rows = twoRecordsAtMostTimes();
    std::unique_ptr<MyAbstractTableModel> changed = recorderModel(database, bare, rows);
    QVERIFY(changed);
    QSqlDatabase db = Connections::database(m_names.last());
    FiltersCfg filters;
    for (int i = 0; i < bare.size(); ++i)
        filters.selectedParamId << i + 1;
    const auto fresh = [&]() {
        std::unique_ptr<MyAbstractTableModel> m(database ? new TempDatabaseTableModelMoxB(db, filters)
                                                         : new TempDatabaseTableModelMoxB(db));
        m->setGroupByDate(group);
        return shownRows(*m);
    };
    if (!group)
        changed->setGroupByDate(true);
    const QStringList before = fresh();
    std::shared_ptr<AllRowsRead> read = changed->beginGrouping(group);
    QVERIFY(read);
    QVERIFY(readOnPool(*read) != QThread::currentThread());
    changed->endGrouping(group, *read);
    const int firstScreen = changed->rowCount();
    QVERIFY(firstScreen >= MyAbstractSqlModelMoxB::FirstFetchRows && firstScreen < before.size());
    QSignalSpy console(changed.get(), SIGNAL(consoleMessage(QString, int)));
    QSignalSpy dialog(changed.get(), SIGNAL(dialogMessage(QString, QString, int)));

    if (fails) {
        QCOMPARE(testdb::exec(db, {QStringLiteral("ALTER TABLE DataMoxB RENAME TO DataAway")}), QStringList());
        for (int i = 0; i < 20 && changed->canFetchMore(QModelIndex()); ++i)
            changed->fetchMore(QModelIndex());
        QCOMPARE(testdb::exec(db, {QStringLiteral("ALTER TABLE DataAway RENAME TO DataMoxB")}), QStringList());
        // The rows the worker read stay; none after them.
        QCOMPARE(qint64(changed->rowCount()), read->rows());
        QVERIFY(!changed->canFetchMore(QModelIndex()));
        QStringList errors;
        for (const QList<QVariant> &args : console)
            if (args.at(1).toInt() == 3)
                errors << args.at(0).toString();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QLatin1String("The data cannot be read: ")), qPrintable(errors.first()));
        QCOMPARE(dialog.count(), 1);
        return;
    }

    // Ten records at the first times shown: the newest of the grouped rows,
    // the first by id of the others.
    QStringList columns;
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(DataMoxB)")));
    while (q.next())
        columns << sql::quoteIdentifier(q.value(1).toString());
    q.finish();
    QStringList copied = columns.mid(1);
    copied[2] = QStringLiteral("'90' || ") + copied.at(2); // the first value, told apart
    QCOMPARE(testdb::exec(db, {QStringLiteral("INSERT INTO DataMoxB (%1) SELECT %2 FROM DataMoxB ORDER BY %3 LIMIT 10")
                                   .arg(columns.mid(1).join(QStringLiteral(", ")), copied.join(QStringLiteral(", ")),
                                        group ? QStringLiteral("date DESC, time DESC, id")
                                              : QStringLiteral("id"))}),
             QStringList());
    const QStringList after = fresh();
    if (!group)
        QCOMPARE(after.size(), before.size() + 10);
    QVERIFY(after != before);
    // Grouped, they stand at times shown: not shown until the next reload.
    // By id they come after every row: shown when scrolled to.
    QCOMPARE(shownRows(*changed), group ? before : after);
    QCOMPARE(console.count(), 0);
    changed->setGroupByDate(!group);
    changed->setGroupByDate(group);
    QCOMPARE(shownRows(*changed), after);
}

QUORLOG_TEST_MAIN(TestRecorderGroupedFlags)
#include "tst_recordergroupedflags.moc"
