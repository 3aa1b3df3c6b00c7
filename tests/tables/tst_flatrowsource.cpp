// The one reader of a narrow table's flat rows (FlatRowSource) and what the
// tables build on it:
// - rows shown once each (an analyser's listing) are exactly SQLite's
//   DISTINCT rows, in the listing's order, also when read a few at a time,
//   each read after the key of the last;
// - a source handed to another thread gives what is left of its last key and
//   tells the key the rest follows, so nothing is read twice or lost;
// - a measurement table built on a worker and handed to the window runs no
//   statement there until scrolled, then only the read after the key; a
//   table scrolled to its end holds its rows in the lean cells (a value in
//   9 bytes, a flag in 2, a text once per column) and the rows Load all
//   reads;
// - an analyser archive's rows put in time order on a worker read as the
//   view sorted by its time did, the user's file untouched, a cancelled or
//   released preparation leaving no scratch database behind; where the
//   archive's view is the program's own and Data has a time index, the
//   table reads the tables themselves in that order, without a sort.
#include "support/DbTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/ZelCFixture.h"

#include "common/Connections.h"
#include "common/SqliteStatement.h"
#include "database/AnalyserView.h"
#include "database/ArchiveManager.h"
#include "tables/AllRowsRead.h"
#include "tables/FlatRowSource.h"
#include "tables/GroupedRowReader.h"
#include "tables/OrderedArchiveRows.h"
#include "tables/PackedRows.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ZelCTableModel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.userType() == QMetaType::QByteArray)
        return QStringLiteral("b:") + QString::fromLatin1(v.toByteArray().toHex());
    return QStringLiteral("%1:%2").arg(QLatin1String(v.typeName()), v.userType() == QMetaType::Double
                                                                         ? QString::number(v.toDouble(), 'g', 17)
                                                                         : v.toString());
}

QStringList packedRows(const PackedRows &rows)
{
    QStringList out;
    for (qint64 r = 0; r < rows.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columns(); ++c)
            cells << cellText(rows.value(r, c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList statementRows(const QSqlDatabase &db, const QString &text)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(text))
        return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << cellText(q.value(c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList modelRows(const QAbstractItemModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << cellText(model.index(r, c).data(Qt::EditRole));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void scrollToEnd(QAbstractItemModel &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
}

// What a reader of the grouped rows makes of a statement's values.
QStringList groupedRows(const QSqlDatabase &db, const QString &text, const QVariantList &keys,
                        GroupedRowReader::Stamp stamp)
{
    GroupedRowReader reader;
    if (!reader.open(db, text, {}, keys, [](int flag) { return flag != 1 && flag != 256; }, stamp))
        return {reader.errorText()};
    QStringList out;
    QVector<QVariant> cells;
    while (reader.next(cells)) {
        QStringList texts;
        for (const QVariant &cell : qAsConst(cells))
            texts << cellText(cell);
        out << texts.join(QLatin1Char('|'));
        cells.clear();
    }
    return out;
}

// The listing of table T's rows (time t, then their position), each once.
NarrowListing uniqueListing()
{
    NarrowListing listing;
    listing.columns = QStringLiteral("t, a, b");
    listing.from = QStringLiteral("FROM T");
    listing.order = QStringList{QStringLiteral("t")};
    listing.ties = QStringList{QStringLiteral("seq")};
    listing.uniqueRows = true;
    return listing;
}

// Reads a source to its end (or its stop) into packed rows.
QStringList readAll(PackedRowSource &source, int columns)
{
    PackedRows rows(columns);
    while (source.appendRow(rows)) {
    }
    return packedRows(rows);
}

using Row = QVariantList; // t, a, b

} // namespace

Q_DECLARE_METATYPE(QList<QVariantList>)

class TestFlatRowSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void uniqueRowsAreDistinctRows_data();
    void uniqueRowsAreDistinctRows();
    void handedOverAtAKey_data();
    void handedOverAtAKey();
    void measurementTableHandedToTheWindow();
    void scrolledToItsEndHoldsLeanCellsAndTheLoadAllRows();
    void archiveRowsPutInTimeOrder_data();
    void archiveRowsPutInTimeOrder();
    void orderingCancelledOrReleasedLeavesNothing();

private:
    QSqlDatabase fillT(const QList<Row> &rows);

    QTemporaryDir m_dir;
    int m_made = 0;
};

void TestFlatRowSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QSqlDatabase TestFlatRowSource::fillT(const QList<Row> &rows)
{
    const QString name = QStringLiteral("t%1").arg(++m_made);
    QSqlDatabase db = testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
    SqliteStatement create;
    create.prepare(db, QStringLiteral("CREATE TABLE T (seq INTEGER PRIMARY KEY, t, a, b)"));
    create.step();
    create.finalize();
    SqliteStatement insert;
    insert.prepare(db, QStringLiteral("INSERT INTO T (t, a, b) VALUES (?, ?, ?)"));
    for (const Row &row : rows) {
        for (int i = 0; i < 3; ++i)
            insert.bind(i + 1, row.value(i));
        insert.step();
    }
    return db;
}

void TestFlatRowSource::uniqueRowsAreDistinctRows_data()
{
    QTest::addColumn<QList<Row>>("rows");
    const QVariant none(QVariant::String);
    QTest::newRow("an integer and a double of one value") << QList<Row>{{1, qlonglong(5), "x"}, {1, 5.0, "x"}};
    QTest::newRow("no values alike") << QList<Row>{{1, none, none}, {1, none, none}, {1, none, "x"}};
    QTest::newRow("a text and its number differ") << QList<Row>{{1, "5", "x"}, {1, qlonglong(5), "x"}};
    QTest::newRow("bytes and their text differ")
        << QList<Row>{{1, QByteArray("A"), "x"}, {1, "A", "x"}, {1, QByteArray("A"), "x"}};
    QTest::newRow("letter case differs") << QList<Row>{{1, "a", "x"}, {1, "A", "x"}};
    QTest::newRow("one row at two times") << QList<Row>{{1, 5.5, "x"}, {2, 5.5, "x"}};
    QTest::newRow("again after other rows of its time")
        << QList<Row>{{2, 1.5, "x"}, {1, 7.25, "y"}, {2, 2.5, "x"}, {2, 1.5, "x"}, {1, 7.25, "y"}};
    QTest::newRow("minus zero is zero") << QList<Row>{{1, -0.0, "x"}, {1, qlonglong(0), "x"}};
    QList<Row> many;
    // Times of several rows each, some of them alike, written out of order:
    // read a few rows at a time, ending at a change of the time.
    for (int k = 0; k < 300; ++k)
        many << Row{(k * 7) % 23, double(k % 4), k % 3 == 0 ? "p" : "q"};
    QTest::newRow("many, a few at a time") << many;
}

void TestFlatRowSource::uniqueRowsAreDistinctRows()
{
    QFETCH(QList<Row>, rows);
    const QSqlDatabase db = fillT(rows);
    const QStringList distinct = statementRows(db, QStringLiteral("SELECT DISTINCT t, a, b FROM T ORDER BY t"));

    FlatRowSource whole(uniqueListing(), {});
    QVERIFY2(whole.open(db, true), qPrintable(whole.errorText()));
    QCOMPARE(readAll(whole, 3), distinct);
    QVERIFY(whole.errorText().isEmpty());

    // A few rows at a time (4 at least), each read after the key the last one gave.
    QStringList parts;
    QVariantList key;
    for (int round = 0; round < 1000; ++round) {
        FlatRowSource part(uniqueListing().after(key), {});
        QVERIFY2(part.open(db, false), qPrintable(part.errorText()));
        part.stopAfter(4);
        parts += readAll(part, 3);
        if (!part.stoppedEarly())
            break;
        QVERIFY(part.lastKey() != key);
        key = part.lastKey();
    }
    QCOMPARE(parts, distinct);
}

void TestFlatRowSource::handedOverAtAKey_data()
{
    QTest::addColumn<int>("given");    // rows given before the hand-over
    QTest::addColumn<int>("finished"); // rows of the last key given with it
    QTest::addColumn<bool>("timeKey"); // the key is the time alone
    // Times 0..9, five rows each (one of them alike another, shown once).
    QTest::newRow("at a time's first row") << 5 << 3 << true;
    QTest::newRow("inside a time") << 7 << 1 << true;
    QTest::newRow("at a time's end") << 4 << 0 << true;
    QTest::newRow("nothing given") << 0 << 0 << true;
    QTest::newRow("every row given") << 40 << 0 << true;
    QTest::newRow("time and position as key") << 7 << 0 << false;
}

void TestFlatRowSource::handedOverAtAKey()
{
    QFETCH(int, given);
    QFETCH(int, finished);
    QFETCH(bool, timeKey);
    QList<Row> rows;
    for (int t = 0; t < 10; ++t)
        for (int i = 0; i < 5; ++i)
            rows << Row{t, double(i % 4), "x"}; // the fifth row is the first again
    const QSqlDatabase db = fillT(rows);
    NarrowListing listing = uniqueListing();
    if (!timeKey) {
        listing.uniqueRows = false;
        listing.order << QStringLiteral("seq");
        listing.ties.clear();
    }
    FlatRowSource whole(listing, {});
    QVERIFY(whole.open(db, false));
    const QStringList all = readAll(whole, 3);

    FlatRowSource source(listing, {});
    QVERIFY(source.open(db, false));
    PackedRows shown(3);
    for (int i = 0; i < given && source.appendRow(shown); ++i) {
    }
    QVariantList key;
    const PackedRowSource::HandOver handed = source.handOver(shown, &key);
    QCOMPARE(shown.rows(), qint64(qMin(given, int(all.size())) + finished));
    QVERIFY(!source.appendRow(shown)); // its statements went
    if (given >= all.size()) {
        QCOMPARE(int(handed), int(PackedRowSource::HandOver::Ended));
        QCOMPARE(packedRows(shown), all);
        return;
    }
    QCOMPARE(int(handed), int(PackedRowSource::HandOver::AfterKey));
    QCOMPARE(key.isEmpty(), given == 0);
    FlatRowSource rest(listing.after(key), {});
    QVERIFY(rest.open(db, false));
    while (rest.appendRow(shown)) {
    }
    QCOMPARE(packedRows(shown), all);

    // A later source not opened yet tells the key it was made after.
    DeferredRowSource deferred([](QString *) { return nullptr; }, nullptr, {qlonglong(3)});
    PackedRows none(3);
    QVariantList deferredKey;
    QCOMPARE(int(deferred.handOver(none, &deferredKey)), int(PackedRowSource::HandOver::AfterKey));
    QCOMPARE(deferredKey, (QVariantList{qlonglong(3)}));
}

// As a session's worker does: built on a pool thread over that thread's
// connection, handed to the window's thread, the pool's threads ended.
void TestFlatRowSource::measurementTableHandedToTheWindow()
{
    QSqlDatabase db = testdb::open(QStringLiteral("measured"), m_dir.filePath(QStringLiteral("measured.sqlite")),
                                   testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeInstruments(db, 2, 5, 300, &error), qPrintable(error));
    const QString file = m_dir.filePath(QStringLiteral("measured.sqlite"));
    // This thread's connection is opened anew, under the log.
    db = QSqlDatabase();
    Connections::closeForThisThread(QStringLiteral("measured"));
    QThread *gui = QThread::currentThread();
    ProcessStatementLog log;
    QFuture<TempDatabaseTableModel *> made = QtConcurrent::run([gui]() {
        auto *m = new TempDatabaseTableModel(Connections::database(QStringLiteral("measured")));
        m->moveToThread(gui);
        return m;
    });
    made.waitForFinished();
    std::unique_ptr<TempDatabaseTableModel> m(made.result());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The worker's first screen stays, nothing read again.
    const int first = m->rowCount();
    QVERIFY(first >= 256 && m->canFetchMore(QModelIndex()));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Flag"));
    QVERIFY(log.runsOn(gui).isEmpty());

    scrollToEnd(*m);
    QCOMPARE(m->rowCount(), 2 * 5 * 300);
    QStringList reads;
    for (const ProcessStatementLog::Run &run : log.runsOn(gui))
        if (!run.sql.startsWith(QLatin1String("PRAGMA ")))
            reads << run.sql;
    QCOMPARE(reads.size(), 1);
    QVERIFY2(reads.at(0).contains(QLatin1String("dateTime > ?")), qPrintable(reads.at(0)));
    QVERIFY2(!ProcessStatementLog::sortsInPlan(file, reads.at(0)), qPrintable(reads.at(0)));

    // In the listing's order, each value once.
    const QStringList expected = statementRows(
        Connections::database(QStringLiteral("measured")), QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch'), Devices.name, "
                           "Parameters.name, value, unit, flag FROM Data JOIN Parameters ON Parameters.id = "
                           "Data.idParameters LEFT JOIN Devices ON Parameters.idDevices = Devices.id "
                           "ORDER BY dateTime, Data.id"));
    QCOMPARE(modelRows(*m), expected);
}

void TestFlatRowSource::scrolledToItsEndHoldsLeanCellsAndTheLoadAllRows()
{
    QSqlDatabase db = testdb::open(QStringLiteral("lean"), m_dir.filePath(QStringLiteral("lean.sqlite")),
                                   testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeInstruments(db, 2, 10, 1500, &error), qPrintable(error));
    constexpr qint64 Rows = 2 * 10 * 1500;
    QThreadPool::globalInstance()->waitForDone();
    PackedRows::freeingPool()->waitForDone();
    const PackedRows::Footprint before = PackedRows::heldInProcess();

    TempDatabaseTableModel m(db);
    scrollToEnd(m);
    QCOMPARE(qint64(m.rowCount()), Rows);
    const PackedRows::Footprint held = PackedRows::heldInProcess();
    QCOMPARE(held.rows - before.rows, Rows);
    // Five value cells and a flag a row; the times, names and units held
    // once per column where they repeat.
    QCOMPARE(held.cellBytes - before.cellBytes, Rows * (5 * 9 + 2));
    QCOMPARE(held.asideCells - before.asideCells, qint64(0));
    QCOMPARE(held.otherValues - before.otherValues, qint64(0));
    qint64 shownText = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c : {0, 1, 2, 4})
            shownText += m.index(r, c).data(Qt::EditRole).toString().size();
    QVERIFY2((held.textBytes - before.textBytes) * 10 < shownText,
             qPrintable(QStringLiteral("%1 of %2").arg(held.textBytes - before.textBytes).arg(shownText)));
    const QStringList scrolled = modelRows(m);

    // Load all, as the table page reads it on a worker.
    std::shared_ptr<AllRowsRead> read = m.beginLoadAll();
    QVERIFY(read);
    QtConcurrent::run([read]() {
        Connections::TaskScope scope;
        read->read(nullptr);
    }).waitForFinished();
    QCOMPARE(read->outcome(), AllRowsRead::Outcome::Read);
    m.endLoadAll(*read);
    read.reset();
    QCOMPARE(modelRows(m), scrolled);
    PackedRows::freeingPool()->waitForDone();
    const PackedRows::Footprint loaded = PackedRows::heldInProcess();
    QCOMPARE(loaded.rows - before.rows, Rows);
    QCOMPARE(loaded.cellBytes - before.cellBytes, held.cellBytes - before.cellBytes);
}

void TestFlatRowSource::archiveRowsPutInTimeOrder_data()
{
    QTest::addColumn<bool>("timeIndex");
    QTest::newRow("no index: put in order") << false;
    QTest::newRow("the program's view and a time index") << true;
}

void TestFlatRowSource::archiveRowsPutInTimeOrder()
{
    QFETCH(bool, timeIndex);
    const QString file = m_dir.filePath(QStringLiteral("archive%1.sqlite").arg(timeIndex));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("archiveWrite"), file);
        QString error;
        QVERIFY2(ZelCFixture::writeLarge(db, 700, &error), qPrintable(error));
        // Times before 1970, with no milliseconds, and none at all.
        QVERIFY(ZelCFixture::addValue(db, 4, -1500, 1.5, 0, &error));
        QVERIFY(ZelCFixture::addValue(db, 4, ZelCFixture::LargeT0 + 2000, 7.5, 128, &error));
        QVERIFY(testdb::exec(db, {QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) "
                                                 "VALUES (5, NULL, 2.5, 0)")})
                    .isEmpty());
        if (timeIndex)
            QVERIFY(testdb::exec(db, {QStringLiteral("CREATE INDEX Data_time ON Data (dateTime)")}).isEmpty());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
    }
    Connections::remove(QStringLiteral("archiveWrite"));
    const QByteArray before = filetest::sha256(file);
    Connections::Options readOnly;
    readOnly.readOnly = true;
    const QString name = QStringLiteral("archive%1").arg(timeIndex);
    Connections::registerFile(name, file, readOnly);
    const QSqlDatabase db = Connections::database(name);
    QCOMPARE(ZelCTableModel::readsInTimeOrder(db), timeIndex);

    std::shared_ptr<const OrderedArchiveRows> ordered;
    if (!timeIndex) {
        QString error;
        QAtomicInteger<char> cancel(0);
        ordered = OrderedArchiveRows::prepare(Connections::Binding::of(name), &cancel, nullptr, &error);
        QVERIFY2(ordered, qPrintable(error));
        QVERIFY(ordered->hasParameterIds());
    }
    ZelCTableModel m(db, ordered);
    const QStringList flat = statementRows(
        db, QStringLiteral("SELECT DISTINCT dateTime, '' AS deviceName, name, value, unit, flag FROM DataConnected "
                           "ORDER BY dateTime"));
    QVERIFY(flat.size() > 5000);
    scrollToEnd(m);
    QCOMPARE(modelRows(m), flat);

    // The view's rows, each value's parameter by its id: the two "U12 [V]"
    // parameters each fill their own column.
    QVariantList keys;
    for (const QString &parameter : testdb::column(db, QStringLiteral("SELECT id FROM Parameters ORDER BY id")))
        keys << parameter.toLongLong();
    const QStringList grouped =
        groupedRows(db,
                    QStringLiteral("SELECT %1, Data.idParameters, Data.value, Data.flag FROM %2 ORDER BY dateTime")
                        .arg(analyserview::select({QStringLiteral("dateTime")}), analyserview::tables()),
                    keys, GroupedRowReader::Stamp::AsStored);
    m.setGroupByDate(true);
    scrollToEnd(m);
    QCOMPARE(modelRows(m), grouped);

    // Both forms read on after a time without a sort of their own.
    const QString rowsFile = ordered ? ordered->binding().path() : file;
    const NarrowListing listings[] = {ordered ? OrderedArchiveRows::flatListing() : NarrowListing(),
                                      ordered ? OrderedArchiveRows::groupedListing() : NarrowListing()};
    for (const NarrowListing &listing : listings) {
        if (!listing.isValid())
            continue;
        const QString after = listing.after({QStringLiteral("2023-11-14 22:13:30.250")}).keyedText();
        QVERIFY2(!ProcessStatementLog::sortsInPlan(rowsFile, after), qPrintable(after));
    }
    if (timeIndex) {
        const QString after = QStringLiteral("SELECT Data.dateTime, Data.idParameters, Data.value, Data.flag, "
                                             "Data.dateTime FROM Data LEFT JOIN Parameters ON Data.idParameters = "
                                             "Parameters.id LEFT JOIN Devices ON Parameters.idDevices = Devices.id "
                                             "WHERE (Data.dateTime >= ? AND (Data.dateTime > ?)) ORDER BY "
                                             "Data.dateTime, Data.id");
        QVERIFY2(!ProcessStatementLog::sortsInPlan(file, after), qPrintable(after));
    }
    QCOMPARE(filetest::sha256(file), before);
}

void TestFlatRowSource::orderingCancelledOrReleasedLeavesNothing()
{
    const QString file = m_dir.filePath(QStringLiteral("small.sqlite"));
    {
        QSqlDatabase db = testdb::open(QStringLiteral("smallWrite"), file);
        QString error;
        QVERIFY2(ZelCFixture::writeLarge(db, 50, &error), qPrintable(error));
    }
    Connections::remove(QStringLiteral("smallWrite"));
    Connections::Options readOnly;
    readOnly.readOnly = true;
    Connections::registerFile(QStringLiteral("small"), file, readOnly);
    const QString scratch = ArchiveManager::scratchFolder();
    QVERIFY(!scratch.isEmpty());
    const QStringList before = QDir(scratch).entryList(QDir::Files);

    QString error;
    QAtomicInteger<char> cancel(1);
    QVERIFY(!OrderedArchiveRows::prepare(Connections::Binding::of(QStringLiteral("small")), &cancel, nullptr, &error));
    QCOMPARE(QDir(scratch).entryList(QDir::Files), before);

    cancel.storeRelease(0);
    std::shared_ptr<const OrderedArchiveRows> ordered =
        OrderedArchiveRows::prepare(Connections::Binding::of(QStringLiteral("small")), &cancel, nullptr, &error);
    QVERIFY2(ordered, qPrintable(error));
    const QString path = ordered->binding().path();
    QVERIFY(QFile::exists(path));
    {
        // A copy of the table (the CSV export's) reads the same rows.
        ZelCTableModel m(Connections::database(QStringLiteral("small")), ordered);
        std::unique_ptr<MyAbstractTableModel> copy(m.clone());
        scrollToEnd(m);
        scrollToEnd(*copy);
        QCOMPARE(modelRows(*copy), modelRows(m));
        ordered.reset();
        QVERIFY(QFile::exists(path));
    }
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(scratch).entryList(QDir::Files), before);
}

QUORLOG_TEST_MAIN(TestFlatRowSource)
#include "tst_flatrowsource.moc"
