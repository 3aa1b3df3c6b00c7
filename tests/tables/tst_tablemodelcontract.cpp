#include "support/TestMain.h"
#include "tables/AllRowsRead.h"
#include "tables/MyAbstractTableModel.h"

#include <QProgressDialog>
#include <QSignalSpy>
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

QUORLOG_TEST_MAIN(TestTableModelContract)
#include "tst_tablemodelcontract.moc"
