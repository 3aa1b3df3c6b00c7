// The one row engine of both table bases (TableRows), each job on each form:
// - a form shown gives the rows its statement gives (the grouped forms the
//   rows their source makes), read on as the view asks;
// - a first screen read on a worker ends at a change of the form's key,
//   never inside the rows of one key, and the rows after it follow that key:
//   every row comes once, however many share the key at the boundary;
// - a model built on a worker and moved to the window's thread (either
//   base) keeps the rows it read, runs nothing again there, and reads the
//   rest after its last key when scrolled (a plain statement's rest read
//   before it leaves);
// - a worker's read (a change of grouping, Load all) taken back shows the
//   rows a model shown that way on the window's thread shows;
// - the export reads the rows the table shows, cell for cell;
// - a failed read is told once, the rows shown staying;
// - the analyser view and the reading of its tables come from one
//   definition, the view's statement the one stored by earlier versions.
#include "support/DbTestUtil.h"
#include "support/ModelValues.h"
#include "support/RecorderTableFixture.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"

#include "common/Connections.h"
#include "common/SqliteStatement.h"
#include "database/AnalyserView.h"
#include "tables/AllRowsRead.h"
#include "tables/PackedResult.h"
#include "tables/TableRows.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/moxbsettingtable.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>

namespace {

using Rows = QVector<QByteArray>;

// A stored value as the suite compares them (its kind, then its value; a
// real to its last bit), readable where a comparison fails.
void appendCell(QByteArray &out, const QVariant &v)
{
    out += modelvalues::cellText(v).toUtf8() + '|';
}

// Every row of a model, fetched to its end, by its stored values.
Rows modelRows(QAbstractItemModel &m)
{
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    Rows out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QByteArray row;
        for (int c = 0; c < m.columnCount(); ++c)
            appendCell(row, m.index(r, c).data(Qt::EditRole));
        out << row;
    }
    return out;
}

// The rows of a statement as the driver gives them.
Rows statementRows(const QSqlDatabase &db, const QString &text)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(text))
        return {q.lastError().text().toUtf8()};
    Rows out;
    while (q.next()) {
        QByteArray row;
        for (int c = 0; c < q.record().count(); ++c)
            appendCell(row, q.value(c));
        out << row;
    }
    return out;
}

// The rows of a form's source read whole in one go.
Rows sourceRows(const QSqlDatabase &db, const RowsForm &form)
{
    QString error;
    const std::shared_ptr<PackedRowSource> source = form.open(db, true, &error);
    if (!source)
        return {error.toUtf8()};
    PackedRows packed = form.cellsFor(source->columns());
    while (source->appendRow(packed)) {
    }
    Rows out;
    for (qint64 r = 0; r < packed.rows(); ++r) {
        QByteArray row;
        for (int c = 0; c < packed.columns(); ++c)
            appendCell(row, packed.value(r, c));
        out << row;
    }
    return out;
}

// Runs work on a pool thread inside a task scope, this thread waiting.
void onPool(const std::function<void()> &work)
{
    const QFuture<void> done = QtConcurrent::run([work]() {
        const Connections::TaskScope scope;
        work();
    });
    // Not waitForFinished: it may run a task not started yet on this thread.
    while (!done.isFinished())
        QThread::msleep(1);
}

// Of the statements run, those that read rows (not the looks at the
// schema, nor the grouped rows' reader's look at its parameters).
QStringList rowReads(const QStringList &runs)
{
    QStringList reads;
    for (const QString &sql : runs)
        if (!sql.startsWith(QLatin1String("PRAGMA ")) && !sql.contains(QLatin1String("sqlite_master"))
            && !sql.startsWith(QLatin1String("EXPLAIN ")) && sql != QLatin1String("SELECT COUNT(*) FROM Parameters"))
            reads << sql;
    return reads;
}

QStringList readsOn(const ProcessStatementLog &log, QThread *thread)
{
    QStringList runs;
    for (const ProcessStatementLog::Run &run : log.runsOn(thread))
        runs << run.sql;
    return rowReads(runs);
}

bool readsAfterAKey(const QString &sql)
{
    return sql.contains(QLatin1String(" > ?")) || sql.contains(QLatin1String(" < ?"));
}

// The forms of the engine's own cases.
enum class Form {
    FlatByTimeAndId,
    FlatByTimeAlone, // ties: the rows of one time share the key
    Grouped,
    WideById,
    WideGrouped,
    Statement,
};

// The models of both bases in the cases through a model.
enum class Model {
    NarrowFlat,
    NarrowGrouped,
    WideById,
    WideGrouped,
    Statement, // a recorder's settings table
};

} // namespace

Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(Model)

class TestTableRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void showsAForm_data();
    void showsAForm();
    void goesOnAfterAKey_data();
    void goesOnAfterAKey();
    void handsOverBetweenThreads_data();
    void handsOverBetweenThreads();
    void takesAWorkersRead_data();
    void takesAWorkersRead();
    void exportsTheRowsShown_data();
    void exportsTheRowsShown();
    void failureToldOnce_data();
    void failureToldOnce();
    void analyserViewFromOneDefinition();

private:
    RowsForm form(Form kind) const;
    QSqlDatabase database(Form kind) const;
    MyAbstractTableModel *model(Model kind) const;
    QString nameOf(Model kind) const;
    void addForms();
    void addModels();

    QTemporaryDir m_dir;
};

void TestTableRows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The narrow tables: three parameters, times a second apart holding one
    // to five values each, a parameter now and then twice at a time.
    QSqlDatabase narrow = testdb::open(QStringLiteral("narrow"), m_dir.filePath(QStringLiteral("narrow.sqlite")),
                                       testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::createSchema(narrow, &error), qPrintable(error));
    QStringList statements{QStringLiteral("BEGIN"),
                           QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter', 2)"),
                           QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U1', "
                                          "'V'), (2, 1, 'I1', 'A'), (3, 1, 'P', NULL)")};
    for (int t = 0; t < 600; ++t) {
        const int values = 1 + (t * 7) % 5;
        for (int v = 0; v < values; ++v)
            statements << QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) VALUES (%1, %2, %3, %4)")
                              .arg(1 + (t + v) % 3)
                              .arg(NarrowFixture::T0 + t * 1000)
                              .arg(v % 2 ? QString::number(t + v * 0.25) : QString::number(t * 10 + v))
                              .arg((t + v) % 4 == 3 ? 2 : 0);
    }
    statements << QStringLiteral("COMMIT");
    QCOMPARE(testdb::exec(narrow, statements), QStringList());

    // The wide tables: a recorder's records, two or three at many times.
    QSqlDatabase wide = testdb::open(QStringLiteral("wide"), m_dir.filePath(QStringLiteral("wide.sqlite")),
                                     testdb::Sync::Scratch);
    QVector<QStringList> records;
    for (int t = 0; t < 1500; ++t) {
        const QString time = QStringLiteral("10:%1:%2.000").arg(t / 60, 2, 10, QLatin1Char('0')).arg(t % 60, 2, 10,
                                                                                                       QLatin1Char('0'));
        for (int k = 0; k <= t % 3; ++k)
            records << QStringList{QStringLiteral("2024-03-01"), time, QString::number(t + k * 0.5),
                                   QString::number((t + k) % 4 == 1 ? 2 : 0), QString::number(k)};
    }
    rectable::writeTexts(wide, QStringLiteral("DataMoxB"), {"A - value", "A - flag", "record"}, records);
    QCOMPARE(testdb::count(wide, QStringLiteral("DataMoxB")), qint64(records.size()));

    // A recorder's settings table: a plain statement's rows.
    QSqlDatabase settings = testdb::open(QStringLiteral("settings"), m_dir.filePath(QStringLiteral("settings.sqlite")),
                                         testdb::Sync::Scratch);
    QStringList settingRows{QStringLiteral("BEGIN"), QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY, dateTime TEXT, name TEXT, "
                                           "value, flag INTEGER)")};
    for (int i = 1; i <= 700; ++i)
        settingRows << QStringLiteral("INSERT INTO Data VALUES (%1, '2024-03-01 10:00:%2', 'S%3', %4, 0)")
                           .arg(i)
                           .arg(i % 60)
                           .arg(i % 4)
                           .arg(i % 5 ? QString::number(i * 1.5) : QStringLiteral("'x'"));
    settingRows << QStringLiteral("COMMIT");
    QCOMPARE(testdb::exec(settings, settingRows), QStringList());
}

QSqlDatabase TestTableRows::database(Form kind) const
{
    switch (kind) {
    case Form::WideById:
    case Form::WideGrouped:
        return Connections::database(QStringLiteral("wide"));
    case Form::Statement:
        return Connections::database(QStringLiteral("settings"));
    default:
        return Connections::database(QStringLiteral("narrow"));
    }
}

RowsForm TestTableRows::form(Form kind) const
{
    NarrowListing flat;
    flat.columns = QStringLiteral("dateTime, Parameters.name, value, unit, flag");
    flat.from = QStringLiteral("FROM Data JOIN Parameters ON Parameters.id = Data.idParameters");
    WideListing wide;
    wide.select = QStringLiteral("SELECT * FROM DataMoxB");
    wide.headers = QStringList{"id", "date", "time", "A - value", "A - flag", "record"};
    switch (kind) {
    case Form::FlatByTimeAndId:
        flat.order = QStringList{QStringLiteral("dateTime"), QStringLiteral("Data.id")};
        return RowsForm::flat(flat);
    case Form::FlatByTimeAlone:
        flat.order = QStringList{QStringLiteral("dateTime")};
        flat.ties = QStringList{QStringLiteral("Data.id")};
        return RowsForm::flat(flat);
    case Form::Grouped: {
        NarrowListing values;
        values.columns = QStringLiteral("dateTime, idParameters, value, flag");
        values.from = QStringLiteral("FROM Data");
        values.order = QStringList{QStringLiteral("dateTime"), QStringLiteral("Data.id")};
        return RowsForm::grouped(values, {"dateTime_s", "U1", "U1_flag", "I1", "I1_flag", "P", "P_flag"},
                                 {1, 2, 3}, [](int flag) { return flag != 2; }, GroupedRowReader::Stamp::Seconds);
    }
    case Form::WideById:
        return RowsForm::wide(wide, &MyAbstractSqlModelMoxB::storedFlagValid);
    case Form::WideGrouped:
        wide.order = WideListing::Order::TimeGrouped;
        return RowsForm::wide(wide, &MyAbstractSqlModelMoxB::storedFlagValid);
    case Form::Statement:
        return RowsForm::statement(QStringLiteral("SELECT * FROM Data ORDER BY id"));
    }
    return RowsForm();
}

void TestTableRows::addForms()
{
    QTest::addColumn<Form>("kind");
    QTest::newRow("narrow flat, by time and id") << Form::FlatByTimeAndId;
    QTest::newRow("narrow flat, by time alone") << Form::FlatByTimeAlone;
    QTest::newRow("narrow grouped") << Form::Grouped;
    QTest::newRow("wide, by id") << Form::WideById;
    QTest::newRow("wide, grouped") << Form::WideGrouped;
    QTest::newRow("plain statement") << Form::Statement;
}

QString TestTableRows::nameOf(Model kind) const
{
    switch (kind) {
    case Model::NarrowFlat:
    case Model::NarrowGrouped:
        return QStringLiteral("narrow");
    case Model::WideById:
    case Model::WideGrouped:
        return QStringLiteral("wide");
    case Model::Statement:
        return QStringLiteral("settings");
    }
    return QString();
}

MyAbstractTableModel *TestTableRows::model(Model kind) const
{
    const QSqlDatabase db = Connections::database(nameOf(kind));
    MyAbstractTableModel *m = nullptr;
    switch (kind) {
    case Model::NarrowFlat:
    case Model::NarrowGrouped:
        m = new TempDatabaseTableModel(db);
        break;
    case Model::WideById:
    case Model::WideGrouped:
        m = new TempDatabaseTableModelMoxB(db);
        break;
    case Model::Statement:
        m = new moxbsettingtable(db);
        break;
    }
    if (kind == Model::NarrowGrouped || kind == Model::WideGrouped)
        m->setGroupByDate(true);
    return m;
}

void TestTableRows::addModels()
{
    QTest::addColumn<Model>("kind");
    QTest::newRow("narrow base, flat") << Model::NarrowFlat;
    QTest::newRow("narrow base, grouped") << Model::NarrowGrouped;
    QTest::newRow("wide base, by id") << Model::WideById;
    QTest::newRow("wide base, grouped") << Model::WideGrouped;
    QTest::newRow("wide base, plain statement") << Model::Statement;
}

void TestTableRows::showsAForm_data()
{
    addForms();
}

void TestTableRows::showsAForm()
{
    QFETCH(Form, kind);
    const QSqlDatabase db = database(kind);
    const RowsForm shown = form(kind);
    QObject owner;
    QStringList told;
    TableRows rows(&owner, Connections::Binding(db), [&told](const QSqlError &e) { told << e.text(); });
    QSqlQueryModel m;
    const auto connection = [&db]() { return db; };
    QVERIFY(rows.show(&m, shown, connection));
    QCOMPARE(rows.form().kind(), shown.kind());
    QCOMPARE(m.query().lastQuery(), shown.text());
    // The first batch only, then the rest as the view asks.
    QVERIFY(m.rowCount() > 0 && m.canFetchMore());
    const Rows got = modelRows(m);
    const bool grouped = kind == Form::Grouped || kind == Form::WideGrouped;
    const Rows expected = grouped ? sourceRows(db, shown) : statementRows(db, shown.text());
    QVERIFY(expected.size() > 256);
    QCOMPARE(got, expected);
    QCOMPARE(told, QStringList());

    // A statement refused is told once and leaves the table empty.
    NarrowListing bad;
    bad.columns = QStringLiteral("x");
    bad.from = QStringLiteral("FROM NoSuchTable");
    QVERIFY(!rows.show(&m, RowsForm::flat(bad), connection));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QLatin1String("NoSuchTable")), qPrintable(told.first()));
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!rows.form().isValid());
}

void TestTableRows::goesOnAfterAKey_data()
{
    QTest::addColumn<Form>("kind");
    QTest::addColumn<int>("firstRows");
    const QPair<const char *, Form> keyed[] = {{"narrow flat, by time and id", Form::FlatByTimeAndId},
                                              {"narrow flat, by time alone", Form::FlatByTimeAlone},
                                              {"narrow grouped", Form::Grouped},
                                              {"wide, by id", Form::WideById},
                                              {"wide, grouped", Form::WideGrouped}};
    for (const auto &form : keyed)
        for (int first : {1, 2, 3, 5, 8, 40})
            QTest::addRow("%s, %d first", form.first, first) << form.second << first;
}

void TestTableRows::goesOnAfterAKey()
{
    QFETCH(Form, kind);
    QFETCH(int, firstRows);
    const QSqlDatabase db = database(kind);
    const RowsForm shown = form(kind);
    const Rows whole = sourceRows(db, shown);
    QObject owner;
    TableRows rows(&owner, Connections::Binding(db), [](const QSqlError &e) { QFAIL(qPrintable(e.text())); });

    const std::shared_ptr<AllRowsRead> read = rows.read(shown, {-1, firstRows});
    QThread *ranOn = nullptr;
    onPool([&]() {
        ranOn = QThread::currentThread();
        read->read(nullptr);
    });
    QVERIFY(ranOn != QThread::currentThread());
    QCOMPARE(read->outcome(), AllRowsRead::Outcome::Read);
    QVERIFY(read->rows() >= firstRows);
    QVERIFY(read->more());
    QVERIFY(!read->lastKey().isEmpty());

    QSqlQueryModel m;
    StatementLog log(db);
    QVERIFY(log.attached());
    rows.take(&m, *read);
    // The first screen ends with the whole of its last key's rows: the rest
    // after that key gives every row once, read here as the view asks.
    const Rows got = modelRows(m);
    QCOMPARE(got.size(), whole.size());
    QCOMPARE(got, whole);
    const QStringList reads = rowReads(log.started());
    QCOMPARE(reads.size(), 1);
    QVERIFY2(readsAfterAKey(reads.first()), qPrintable(reads.first()));
}

void TestTableRows::handsOverBetweenThreads_data()
{
    addModels();
}

// As a session's worker does: the model built on a pool thread over that
// thread's connection, a few more rows fetched there, moved to the window's
// thread, the pool's threads ended.
void TestTableRows::handsOverBetweenThreads()
{
    QFETCH(Model, kind);
    std::unique_ptr<MyAbstractTableModel> reference(model(kind));
    const Rows expected = modelRows(*reference);
    reference.reset();
    QVERIFY(expected.size() > 600);

    // This thread's connection is opened anew, under the log.
    Connections::closeForThisThread(nameOf(kind));
    QThread *gui = QThread::currentThread();
    ProcessStatementLog log;
    MyAbstractTableModel *made = nullptr;
    int rowsMade = 0;
    onPool([&]() {
        made = model(kind);
        if (made->canFetchMore(QModelIndex()))
            made->fetchMore(QModelIndex());
        rowsMade = made->rowCount();
        made->moveToThread(gui);
    });
    std::unique_ptr<MyAbstractTableModel> m(made);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Nothing read again here: the rows the worker read stay (a plain
    // statement's all of them, read before it left).
    QVERIFY(readsOn(log, gui).isEmpty());
    if (kind == Model::Statement) {
        QCOMPARE(m->rowCount(), expected.size());
        QVERIFY(!m->canFetchMore(QModelIndex()));
    } else {
        QVERIFY(m->rowCount() >= rowsMade && m->canFetchMore(QModelIndex()));
    }

    const Rows got = modelRows(*m);
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
    const QStringList reads = readsOn(log, gui);
    QCOMPARE(reads.size(), kind == Model::Statement ? 0 : 1);
    for (const QString &sql : reads)
        QVERIFY2(readsAfterAKey(sql), qPrintable(sql));
}

void TestTableRows::takesAWorkersRead_data()
{
    QTest::addColumn<Model>("kind");
    QTest::addColumn<bool>("loadAll"); // Load all rather than a change of grouping
    QTest::newRow("narrow base, grouped") << Model::NarrowGrouped << false;
    QTest::newRow("narrow base, flat again") << Model::NarrowFlat << false;
    QTest::newRow("narrow base, Load all") << Model::NarrowFlat << true;
    QTest::newRow("wide base, grouped") << Model::WideGrouped << false;
    QTest::newRow("wide base, by id again") << Model::WideById << false;
    QTest::newRow("wide base, Load all") << Model::WideGrouped << true;
    QTest::newRow("wide base, plain statement, Load all") << Model::Statement << true;
}

void TestTableRows::takesAWorkersRead()
{
    QFETCH(Model, kind);
    QFETCH(bool, loadAll);
    const bool group = kind == Model::NarrowGrouped || kind == Model::WideGrouped;
    std::unique_ptr<MyAbstractTableModel> reference(model(kind));
    const Rows expected = modelRows(*reference);
    reference.reset();

    // The model shown the other way (or as it is, for Load all).
    const Model other = loadAll ? kind
                        : kind == Model::NarrowGrouped ? Model::NarrowFlat
                        : kind == Model::NarrowFlat    ? Model::NarrowGrouped
                        : kind == Model::WideGrouped   ? Model::WideById
                                                       : Model::WideGrouped;
    std::unique_ptr<MyAbstractTableModel> m(model(other));
    const std::shared_ptr<AllRowsRead> read = loadAll ? m->beginLoadAll() : m->beginGrouping(group);
    QVERIFY(read);
    QThread *ranOn = nullptr;
    onPool([&]() {
        ranOn = QThread::currentThread();
        read->read(nullptr);
    });
    QVERIFY(ranOn != QThread::currentThread());
    QCOMPARE(read->outcome(), AllRowsRead::Outcome::Read);
    StatementLog log(Connections::database(nameOf(other)));
    QVERIFY(log.attached());
    if (loadAll)
        m->endLoadAll(*read);
    else
        m->endGrouping(group, *read);
    const Rows got = modelRows(*m);
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
    // Only the rows after the worker's last key were read here, if any.
    const QStringList reads = rowReads(log.started());
    QVERIFY(reads.size() <= 1);
    for (const QString &sql : reads)
        QVERIFY2(readsAfterAKey(sql), qPrintable(sql));
}

void TestTableRows::exportsTheRowsShown_data()
{
    addModels();
}

void TestTableRows::exportsTheRowsShown()
{
    QFETCH(Model, kind);
    std::unique_ptr<MyAbstractTableModel> m(model(kind));
    QVERIFY(m->beginRowExport());
    Rows stored;
    QVector<QVariant> shown;
    MyAbstractTableModel::ExportSection section;
    while (m->readRowExport(section, 7) && section.rows > 0) {
        QVERIFY(section.rows <= 7);
        for (int r = 0; r < section.rows; ++r) {
            QByteArray row;
            for (int c = 0; c < section.columns; ++c) {
                appendCell(row, section.storedAt(r, c));
                shown << section.shownAt(r, c);
            }
            stored << row;
        }
    }
    m->endRowExport();
    QCOMPARE(stored, modelRows(*m));
    QCOMPARE(shown.size(), m->rowCount() * m->columnCount());
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            QCOMPARE(shown.at(r * m->columnCount() + c).toString(), m->index(r, c).data().toString());
}

void TestTableRows::failureToldOnce_data()
{
    QTest::addColumn<Model>("kind");
    QTest::addColumn<bool>("later"); // the rows after the worker's, rather than the worker's read
    for (Model kind : {Model::NarrowGrouped, Model::WideGrouped})
        for (bool later : {false, true})
            QTest::addRow("%s base, %s", kind == Model::NarrowGrouped ? "narrow" : "wide",
                          later ? "the rows after its key" : "a worker's read")
                << kind << later;
}

// The table its rows come from goes away (renamed, and back after): the
// failure is told once, however often the view asks, and the rows shown stay.
void TestTableRows::failureToldOnce()
{
    QFETCH(Model, kind);
    QFETCH(bool, later);
    const QString table = kind == Model::NarrowGrouped ? QStringLiteral("Data") : QStringLiteral("DataMoxB");
    QSqlDatabase db = Connections::database(nameOf(kind));
    std::unique_ptr<MyAbstractTableModel> m(model(kind == Model::NarrowGrouped ? Model::NarrowFlat : Model::WideById));
    QSignalSpy console(m.get(), SIGNAL(consoleMessage(QString, int)));
    const int shownBefore = m->rowCount();
    const std::shared_ptr<AllRowsRead> read = m->beginGrouping(true);
    QVERIFY(read);
    const QString away = QStringLiteral("ALTER TABLE %1 RENAME TO Away").arg(table);
    const QString back = QStringLiteral("ALTER TABLE Away RENAME TO %1").arg(table);
    if (!later)
        QCOMPARE(testdb::exec(db, {away}), QStringList());
    onPool([&]() { read->read(nullptr); });
    m->endGrouping(true, *read);
    if (later) {
        QCOMPARE(read->outcome(), AllRowsRead::Outcome::Read);
        QCOMPARE(testdb::exec(db, {away}), QStringList());
    } else {
        QCOMPARE(read->outcome(), AllRowsRead::Outcome::Failed);
    }
    // The rows shown stay: the flat ones after a failed read.
    if (!later)
        QCOMPARE(m->rowCount(), shownBefore);
    for (int i = 0; i < 5; ++i)
        if (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
    QCOMPARE(testdb::exec(db, {back}), QStringList());
    for (int i = 0; i < 5; ++i)
        if (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());

    QStringList errors;
    for (const QList<QVariant> &args : qAsConst(console))
        if (args.at(1).toInt() == 3)
            errors << args.at(0).toString();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("no such table")), qPrintable(errors.first()));
    // After a failed rest, the worker's first screen stays, and nothing more.
    if (later) {
        QCOMPARE(qint64(m->rowCount()), read->rows());
        QVERIFY(!m->canFetchMore(QModelIndex()));
    }
}

void TestTableRows::analyserViewFromOneDefinition()
{
    // As every earlier version stored it: a file's view is known by it.
    QCOMPARE(analyserview::statement(),
             QStringLiteral("CREATE VIEW DataConnected AS SELECT strftime('%Y-%m-%d %H:%M:%f', Data.dateTime / "
                            "1000.0, 'unixepoch') AS dateTime, Devices.name AS deviceName, Parameters.name AS name, "
                            "Data.value AS value, Parameters.unit AS unit, Data.flag AS flag, Data.observationId AS "
                            "observationId FROM Data LEFT JOIN Parameters ON Data.idParameters = Parameters.id LEFT "
                            "JOIN Devices ON Parameters.idDevices = Devices.id"));
    // The view's columns read over its tables are the view's.
    QSqlDatabase db = Connections::database(QStringLiteral("narrow"));
    QCOMPARE(testdb::exec(db, {analyserview::statement()}), QStringList());
    const QStringList names{"dateTime", "deviceName", "name", "value", "unit", "flag", "observationId"};
    QCOMPARE(statementRows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY Data.dateTime, Data.id")
                                   .arg(analyserview::select(names), analyserview::tables())),
             statementRows(db, QStringLiteral("SELECT * FROM DataConnected")));
    QCOMPARE(testdb::exec(db, {QStringLiteral("DROP VIEW DataConnected")}), QStringList());
}

QUORLOG_TEST_MAIN(TestTableRows)
#include "tst_tablerows.moc"
