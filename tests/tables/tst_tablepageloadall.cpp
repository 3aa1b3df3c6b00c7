// The table page over the models of the sessions users meet most: a
// recorder's filtered selection of the application database (one wide row
// per time point, a column per channel) and a meter's (one narrow row per
// value), flat and grouped by date. The columns of a new page are as wide as
// the toolkit's own sizing makes them.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "support/DbTestUtil.h"
#include "support/MoxBCsvWriter.h"
#include "support/RecorderTableFixture.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/ui/TableViewPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kRecorderRows = 3000;
constexpr int kMeterParameters = 4;
constexpr int kMeterValues = 12000;
const QString kInstrument = QStringLiteral("Rec A");
const QDateTime kStart(QDate(2024, 3, 30), QTime(22, 0), Qt::UTC);

QPushButton *button(TableViewPage &page, const char *name)
{
    return page.findChild<QPushButton *>(QLatin1String(name));
}

QTableView *view(TableViewPage &page)
{
    return page.findChild<QTableView *>(QStringLiteral("tableView"));
}

QList<int> widths(const QTableView *v)
{
    QList<int> out;
    for (int c = 0; c < v->horizontalHeader()->count(); ++c)
        out << v->horizontalHeader()->sectionSize(c);
    return out;
}

} // namespace

class TestTablePageLoadAll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstBuildWidths_data();
    void firstBuildWidths();

private:
    enum Kind { Recorder, Meter };
    std::unique_ptr<MyAbstractTableModel> makeModel(Kind kind);
    void addRows();
    // Groups the page by date and waits for the model's reload.
    bool group(TableViewPage &page);

    QTemporaryDir m_dir;
    QSqlDatabase m_recorder;
    QSqlDatabase m_meter;
    FiltersCfg m_recorderFilter;
    FiltersCfg m_meterFilter;
    std::unique_ptr<MyAbstractTableModel> m_model;
};

void TestTablePageLoadAll::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();

    // The recorder: 60 channels of one instrument (values, their minima and
    // maxima, flags), a row every half second, every other row empty as the
    // recorder writes its analog and totalizer rows. Cells of odd widths sit
    // among the first rows and past them.
    m_recorder = testdb::createSchemaDatabase(QStringLiteral("rec"), m_dir.filePath(QStringLiteral("rec.qdb")));
    const QStringList titles = moxbcsv::channelTitles();
    QStringList statements{QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, '%1', %2)")
                               .arg(kInstrument)
                               .arg(int(MoxB))};
    QStringList columns;
    for (int i = 0; i < titles.size(); ++i) {
        statements << QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (%1, 1, '%2', '')")
                          .arg(i + 1)
                          .arg(titles.at(i));
        columns << QStringLiteral("%1 (%2)").arg(titles.at(i), kInstrument);
        m_recorderFilter.selectedParamId << i + 1;
    }
    QCOMPARE(testdb::exec(m_recorder, statements), QStringList());
    QVector<rectable::Row> rows;
    for (int n = 1; n <= kRecorderRows; ++n) {
        const QDateTime t = kStart.addMSecs(qint64(n - 1) * 500);
        rectable::Row row{n, t.date().toString(Qt::ISODate), t.time().toString(QStringLiteral("HH:mm:ss.zzz")), {}};
        for (int c = 0; c < titles.size(); ++c) {
            const bool flag = titles.at(c).endsWith(QLatin1String("flag"));
            QVariant cell;
            if ((n % 2 == 1) == (c < 36))
                cell = flag ? QString::number(n % 7 == 0 ? 2 : n % 5 == 0 ? 1 : 0)
                            : QString::number(280.0 + c + (n % 97) * 0.013, 'f', 3);
            if (n == 700 && c == 4)
                cell = QStringLiteral("AVAWAY To Ty 1111 WWWW wide among the first rows");
            if (n == 2500 && c == 7)
                cell = QStringLiteral("a long text far past the first thousand rows, wider than any header");
            row.cells << cell;
        }
        rows << row;
    }
    QVERIFY(rectable::write(m_recorder, QStringLiteral("DataMoxB"), columns, rows));
    m_recorderFilter.startDateTime = kStart.toMSecsSinceEpoch();
    m_recorderFilter.endDateTime = kStart.addMSecs(qint64(kRecorderRows) * 500).toMSecsSinceEpoch();

    // The meter: a few parameters in the narrow table.
    m_meter = testdb::open(QStringLiteral("meter"), m_dir.filePath(QStringLiteral("meter.qdb")), testdb::Sync::Scratch);
    QString error;
    QVERIFY2(NarrowFixture::writeLarge(m_meter, kMeterValues, kMeterParameters, &error), qPrintable(error));
    QSqlQuery q(m_meter);
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM Parameters ORDER BY id")));
    while (q.next())
        m_meterFilter.selectedParamId << q.value(0).toInt();
    QVERIFY(q.exec(QStringLiteral("SELECT MIN(dateTime), MAX(dateTime) FROM Data")) && q.next());
    m_meterFilter.startDateTime = q.value(0).toLongLong();
    m_meterFilter.endDateTime = q.value(1).toLongLong();
}

void TestTablePageLoadAll::cleanup()
{
    g_framework->tableModel = nullptr;
    m_model.reset();
}

std::unique_ptr<MyAbstractTableModel> TestTablePageLoadAll::makeModel(Kind kind)
{
    std::unique_ptr<MyAbstractTableModel> m;
    if (kind == Recorder)
        m.reset(new TempDatabaseTableModelMoxB(m_recorder, m_recorderFilter));
    else
        m.reset(new TempDatabaseTableModel(m_meter, m_meterFilter));
    return m;
}

bool TestTablePageLoadAll::group(TableViewPage &page)
{
    QSignalSpy resets(view(page)->model(), &QAbstractItemModel::modelReset);
    button(page, "groupButton")->click();
    // The recorder's models reload behind their own window after it.
    const bool reloaded = resets.count() > 0 || resets.wait(20000);
    // What the reload left for later (its window, its watcher) goes now.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return reloaded;
}

void TestTablePageLoadAll::firstBuildWidths_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QList<int>>("expected");
    // As the page sized them before its sizing was made faster: the widest of
    // the first rows loaded and the header (with the form's sort indicator
    // while the page is built); grouping sizes the columns again at once,
    // the recorder's from the rows shown until its reload.
    const QList<int> channels{344, 384, 327, 328, 332, 328};
    QList<int> recorder{51, 106, 122};
    for (int i = 0; i < 6; ++i)
        recorder << (i == 0 ? QList<int>{344, 384, 327, 328, 470, 328} : channels);
    for (int i = 0; i < 4; ++i)
        recorder << QList<int>{322, 362, 304, 305, 310, 306};
    QList<int> recorderGrouped = recorder.mid(0, 3);
    for (int c = 3; c < recorder.size(); ++c)
        recorderGrouped << (recorder.at(c) == 470 ? 470 : recorder.at(c) - 14);
    QTest::newRow("recorder") << int(Recorder) << false << recorder;
    QTest::newRow("recorder, grouped") << int(Recorder) << true << recorderGrouped;
    QTest::newRow("meter") << int(Meter) << false << QList<int>{188, 167, 99, 98, 84, 86};
    QTest::newRow("meter, grouped") << int(Meter) << true << QList<int>{188, 76, 0, 76, 0, 76, 0, 76, 0};
}

// A new page sizes its columns to what they show, the headers included; so
// does grouping.
void TestTablePageLoadAll::firstBuildWidths()
{
    QFETCH(int, kind);
    QFETCH(bool, grouped);
    QFETCH(QList<int>, expected);
    m_model = makeModel(Kind(kind));
    g_framework->tableModel = m_model.get();
    g_framework->sessionInfo.views = Framework::SessionInfo::ViewTable;
    MainWindow window;
    window.show();
    window.changePage(MainWindow::TABLE_VIEW_PAGE);
    auto *page = qobject_cast<TableViewPage *>(window.cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
    QVERIFY(page);
    if (grouped)
        QVERIFY(group(*page));
    QCOMPARE(widths(view(*page)), expected);
}

QUORLOG_TEST_MAIN(TestTablePageLoadAll)
#include "tst_tablepageloadall.moc"
