#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/MyAbstractTableModel.h"

#include <QHeaderView>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>

namespace {

// The contract alone: its updateQuery records where and how often it runs.
class ProbeModel : public MyAbstractTableModel
{
public:
    using MyAbstractTableModel::MyAbstractTableModel;
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex &, int = Qt::DisplayRole) const override { return QVariant(); }
    QStringList getColumnNames() const override { return {}; }
    void updateQuery() override
    {
        ++reloads;
        reloadThread = QThread::currentThread();
    }
    void say(const QString &msg, int icon) { reportConsole(msg, icon); }
    bool groupFlag() const { return groupByDate; }

    int reloads = 0;
    QThread *reloadThread = nullptr;
};

// Rows taken from an inner model in batches, as the SQL bases take theirs
// from their query model: a reload empties it and takes the first rows
// inside the reset; the rows fetched later reach the views as insertions.
class BatchModel : public MyAbstractTableModel
{
public:
    BatchModel()
    {
        m_inner.setColumnCount(1);
        followInsertions(&m_inner);
        reload();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_inner.rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    QStringList getColumnNames() const override { return {QStringLiteral("n")}; }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && rowCount() < total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (canFetchMore(parent))
            take(batch);
    }
    void updateQuery() override
    {
        ResetScope reset(this);
        m_inner.removeRows(0, m_inner.rowCount());
        take(firstRows);
        // What a reload inside the reset fetches is told by the reset.
        if (fetchInside)
            take(batch);
        if (nested) {
            nested = false;
            reload();
        }
    }
    using MyAbstractTableModel::reload;

    int total = 100;
    int batch = 10;
    int firstRows = 10;
    bool fetchInside = false;
    bool nested = false;

private:
    void take(int rows)
    {
        rows = qMin(rows, total - rowCount());
        if (rows > 0)
            m_inner.insertRows(m_inner.rowCount(), rows);
    }

    QStandardItemModel m_inner;
};

// What a model tells its views, in order, as the first listener hears it:
// an insertion never inside an open reset, every insertion ended, and the
// rows a view would count from the signals alone.
struct Told
{
    explicit Told(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context, [this]() { ++open; });
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, [this, model]() {
            --open;
            ++resets;
            counted = model->rowCount();
        });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &m_context,
                         [this](const QModelIndex &, int, int) {
                             if (open != 0)
                                 faults << QStringLiteral("an insertion begun inside an open reset");
                             if (inserting)
                                 faults << QStringLiteral("an insertion begun inside another");
                             inserting = true;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             if (!inserting)
                                 faults << QStringLiteral("an insertion ended that was not begun");
                             inserting = false;
                             counted += last - first + 1;
                         });
    }
    int open = 0;
    int resets = 0;
    int counted = 0;
    bool inserting = false;
    QStringList faults;

private:
    QObject m_context; // the connections go with it
};

// What a view's handler does while the reset is told.
enum class WhileTold { Nothing, Fetch, Reload, ReloadAndFetch, FetchInsideReload };

QProgressDialog *findProgressWindow()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            return d;
    return nullptr;
}

} // namespace

class TestTableModelContract : public QObject
{
    Q_OBJECT

private slots:
    void flagText_data();
    void flagText();
    void defaults();
    void loadAllReloadsWhateverTheArgument();
    void groupByDateReloadsOnceAtOnce_data();
    void groupByDateReloadsOnceAtOnce();
    void groupingWithoutReadChangesAtOnce();
    void messagesBeforeConnectAreDelivered();
    void rowsTakenWhileAResetIsTold_data();
    void rowsTakenWhileAResetIsTold();
};

void TestTableModelContract::flagText_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("\u2714");
    QTest::newRow("1") << 1 << QStringLiteral("\u231B");
    QTest::newRow("2") << 2 << QStringLiteral("\u2716");
    QTest::newRow("3") << 3 << QStringLiteral("\u2714");
    QTest::newRow("-1") << -1 << QStringLiteral("\u2714");
    QTest::newRow("256") << 256 << QStringLiteral("\u2714");
}

void TestTableModelContract::flagText()
{
    QFETCH(int, flag);
    QFETCH(QString, text);
    ProbeModel m;
    QCOMPARE(m.getFlagText(flag), text);
    QVERIFY(m.isFlagValid(flag));
    QVERIFY(!m.isFlagOk(flag));
}

void TestTableModelContract::defaults()
{
    ProbeModel m;
    QVERIFY(m.clone() == nullptr);
    QVERIFY(m.getShowFlagSymbols());
    QVERIFY(m.getColumnsVisibilityList().isEmpty());
    QCOMPARE(m.getDateTimeFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(m.reloads, 0);
}

void TestTableModelContract::loadAllReloadsWhateverTheArgument()
{
    ProbeModel m;
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.setLoadAllData(false);
    QCOMPARE(m.reloads, 1);
    m.setLoadAllData(true);
    QCOMPARE(m.reloads, 2);
    QCOMPARE(m.reloadThread, QThread::currentThread());
    // Views learn of every reload.
    QCOMPARE(resets.count(), 2);
}

void TestTableModelContract::groupByDateReloadsOnceAtOnce_data()
{
    QTest::addColumn<bool>("group");
    QTest::newRow("grouped") << true;
    QTest::newRow("flat") << false;
}

// A model left on the contract (a list held in memory) regroups at once, in
// one reset on the caller's thread, behind no window: there is no read to
// wait for and nothing left to run afterwards.
void TestTableModelContract::groupByDateReloadsOnceAtOnce()
{
    QFETCH(bool, group);
    auto *m = new ProbeModel;
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    m->setGroupByDate(group);
    QCOMPARE(m->reloads, 1);
    QCOMPARE(m->groupFlag(), group);
    QCOMPARE(m->reloadThread, QThread::currentThread());
    QCOMPARE(resets.count(), 1);
    QVERIFY(!findProgressWindow());
    // Nothing of it is left for the event loop: gone at once, the model
    // leaves nothing behind that would reload it.
    delete m;
    QTest::qWait(50);
    QVERIFY(!findProgressWindow());
}

// The page asks the contract for a read of the other grouping: a model left
// on it has none, and changes at once when told (endGrouping).
void TestTableModelContract::groupingWithoutReadChangesAtOnce()
{
    ProbeModel m;
    QVERIFY(!m.beginGrouping(true));
    AllRowsRead none{Connections::Binding(), RowsForm()};
    m.endGrouping(true, none);
    QCOMPARE(m.reloads, 1);
    QVERIFY(m.groupFlag());
}

void TestTableModelContract::messagesBeforeConnectAreDelivered()
{
    ProbeModel m;
    m.say(QStringLiteral("early"), 2);
    QSignalSpy spy(&m, &MyAbstractTableModel::consoleMessage);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("early"));
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
    m.say(QStringLiteral("late"), 0);
    QCOMPARE(spy.count(), 2);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 2);
}

void TestTableModelContract::rowsTakenWhileAResetIsTold_data()
{
    QTest::addColumn<int>("whileTold");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("resets");
    QTest::newRow("nothing") << int(WhileTold::Nothing) << false << 10 << 1;
    // A view at the old end of its scroll bar asks for more at once.
    QTest::newRow("a fetch") << int(WhileTold::Fetch) << false << 20 << 1;
    // A reset begun while one is told is a reset of its own.
    QTest::newRow("a reload") << int(WhileTold::Reload) << false << 30 << 2;
    QTest::newRow("a reload, then a fetch") << int(WhileTold::ReloadAndFetch) << false << 40 << 2;
    QTest::newRow("a reload that fetches inside") << int(WhileTold::FetchInsideReload) << false << 40 << 2;
    // Nested scopes share the outer reset.
    QTest::newRow("a reload inside the reload") << int(WhileTold::Nothing) << true << 10 << 1;
    QTest::newRow("a reload inside, then a fetch") << int(WhileTold::Fetch) << true << 20 << 1;
}

// Whatever the views do while they are told of a reset (fetch, reload, or
// both), the rows the model takes reach them: a view's count is the model's,
// no insertion is told inside an open reset, and none is left unended.
void TestTableModelContract::rowsTakenWhileAResetIsTold()
{
    QFETCH(int, whileTold);
    QFETCH(bool, nested);
    QFETCH(int, rows);
    QFETCH(int, resets);
    BatchModel model;
    Told told(&model);
    QTableView view;
    view.setModel(&model);
    QCOMPARE(view.verticalHeader()->count(), 10);

    bool once = true;
    QObject::connect(&model, &QAbstractItemModel::modelReset, &view, [&]() {
        if (!once)
            return;
        once = false;
        switch (WhileTold(whileTold)) {
        case WhileTold::Nothing:
            break;
        case WhileTold::Fetch:
            model.fetchMore(QModelIndex());
            break;
        case WhileTold::Reload:
        case WhileTold::ReloadAndFetch:
        case WhileTold::FetchInsideReload:
            model.firstRows = 30;
            model.fetchInside = WhileTold(whileTold) == WhileTold::FetchInsideReload;
            model.reload();
            if (WhileTold(whileTold) == WhileTold::ReloadAndFetch)
                model.fetchMore(QModelIndex());
            break;
        }
    });
    model.nested = nested;
    model.reload();

    QCOMPARE(told.faults, QStringList());
    QCOMPARE(told.open, 0);
    QVERIFY(!told.inserting);
    QCOMPARE(told.resets, resets);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(told.counted, rows);
    QCOMPARE(view.verticalHeader()->count(), rows);

    // The rows after them come as insertions, as before.
    model.fetchMore(QModelIndex());
    QCOMPARE(told.faults, QStringList());
    QCOMPARE(told.counted, rows + 10);
    QCOMPARE(view.verticalHeader()->count(), rows + 10);
}

QUORLOG_TEST_MAIN(TestTableModelContract)
#include "tst_tablemodelcontract.moc"
