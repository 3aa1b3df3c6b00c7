// The chart page's loads off the window's thread: the row counts and the
// first section as one task, each next or previous section as another, both
// behind a window with Cancel. What they give stays what the models gave
// before (tests/data/chartload/golden.txt was written by the models as they
// were, from the same fixtures); a Cancel keeps the section on screen, or
// leaves a first build empty, and says so.
#include "app/Framework.h"
#include "charts/AbstractChartModelMoxB.h"
#include "charts/ui/ChartLegendElement.h"
#include "charts/ui/ChartViewPage.h"
#include "charts/ui/QChartViewer.h"
#include "common/Connections.h"
#include "database/DatabaseStructure.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/TestMain.h"
#include "tables/MyAbstractTableModel.h"
#include "ui_ChartViewPage.h"

#include <QAbstractButton>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

const QDateTime kStart(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC);
constexpr int kRecorderRows = 260;
constexpr int kMeterTimes = 230;
constexpr uint kSection = 50;

QString text(double v)
{
    return QString::number(v, 'g', 17);
}

// The recorder rows: times half a second apart with repeated times (the
// same value again, or another), cells empty in each of the tables' ways,
// words, a row without a readable time, and a run of rows stored out of
// time order.
bool writeRecorder(QSqlDatabase db, QString *error)
{
    *error = testdb::exec(db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Rec A', 17)"),
                               QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES "
                                              "(10, 1, 'U1', 'V'), (11, 1, 'I1', 'A'), (12, 1, 'P1', 'kW')")})
                 .join(QLatin1Char(' '));
    if (!error->isEmpty())
        return false;
    QStringList columns{QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("U1 (Rec A)"),
                        QStringLiteral("I1 (Rec A)"), QStringLiteral("P1 (Rec A)")};
    g_databaseStructure->ensureDataMoxBTable(db, columns);
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO DataMoxB (id, date, time, \"U1 (Rec A)\", \"I1 (Rec A)\", "
                                  "\"P1 (Rec A)\") VALUES (?, ?, ?, ?, ?, ?)"))) {
        *error = q.lastError().text();
        return false;
    }
    qint64 ms = 0;
    for (int i = 0; i < kRecorderRows; ++i) {
        // Rows 100..149 get their ids backwards.
        const int id = i >= 100 && i < 150 ? 1000 + (249 - i) : 1000 + i;
        if (i % 17 != 0)
            ms += 500;
        const QDateTime t = kStart.addMSecs(ms);
        const QString time = t.time().msec() == 0 && i % 2 == 0 ? t.time().toString(QStringLiteral("HH:mm:ss"))
                                                                 : t.time().toString(QStringLiteral("HH:mm:ss.zzz"));
        QVariant u = QString::number(i * 0.5);
        if (i % 17 == 0)
            u = QString::number((i - (i % 34 == 0 ? 1 : 0)) * 0.5); // again, or another value
        if (i % 7 == 0)
            u = QVariant(QVariant::String);
        else if (i % 11 == 0)
            u = QString();
        else if (i % 19 == 0)
            u = QStringLiteral(" ");
        else if (i % 23 == 0)
            u = QStringLiteral("n/a");
        const QVariant current = i >= 40 && i < 60 ? QVariant(QVariant::String) : QVariant(QString::number(-i));
        const QVariant power = i % 3 == 0 ? QVariant(QStringLiteral("0")) : QVariant(QVariant::String);
        const QString date = i == 77 ? QStringLiteral("bad") : t.date().toString(Qt::ISODate);
        for (const QVariant &v : {QVariant(id), QVariant(date), QVariant(time), u, current, power})
            q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// A meter's values in Data: three parameters a minute, one of them every
// other minute, with a flag the table model may reject.
bool writeMeter(QSqlDatabase db, QString *error)
{
    *error = testdb::exec(db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter', 5)"),
                               QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES "
                                              "(1, 1, 'U', 'V'), (2, 1, 'I', 'A'), (3, 1, 'F', 'Hz')")})
                 .join(QLatin1Char(' '));
    if (!error->isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kMeterTimes; ++i) {
        const qint64 ms = kStart.toMSecsSinceEpoch() + qint64(i) * 60000;
        for (int p = 1; p <= 3; ++p) {
            if (p == 3 && i % 2)
                continue;
            q.addBindValue(p);
            q.addBindValue(ms);
            q.addBindValue(i % 13 == 0 && p == 2 ? QVariant(QVariant::Double) : QVariant(p * 100.0 + i * 0.25));
            q.addBindValue(i % 5);
            if (!q.exec()) {
                *error = q.lastError().text();
                return false;
            }
        }
    }
    return true;
}

// What the page reads of a model after a load, as lines.
QStringList state(const AbstractChartModel &m)
{
    QStringList out;
    out << QStringLiteral("start %1 first %2 last %3 loaded %4")
               .arg(m.sectionStartRow)
               .arg(m.sectionFirstTime)
               .arg(m.sectionLastTime)
               .arg(m.loadedRecordsCnt);
    for (int i = 0; i < m.timeSeries.size(); ++i) {
        QStringList points;
        for (int k = 0; k < m.timeSeries.at(i)->size(); ++k)
            points << text(m.timeSeries.at(i)->at(k)) + QLatin1Char('=') + text(m.valueSeries.at(i)->at(k));
        out << QStringLiteral("series %1 (%2): ").arg(i).arg(points.size()) + points.join(QLatin1Char(' '));
    }
    return out;
}

QStringList counts(const AbstractChartModel &m)
{
    QStringList n;
    for (int c : m.paramRowCntList)
        n << QString::number(c);
    return {QStringLiteral("counts %1 total %2 sections on %3").arg(n.join(QLatin1Char(','))).arg(m.totalRowCnt).arg(m.maxParamRowCnt)};
}

// The window of a load in view: its Cancel clicked as the user clicks it.
class CancelClicker : public QObject
{
public:
    // Once ready() says so (always when not given).
    explicit CancelClicker(std::function<bool()> ready = nullptr)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, ready]() {
            if (m_clicked || (ready && !ready()))
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<QProgressDialog *>(w);
                QPushButton *cancel = window && window->isVisible() ? window->findChild<QPushButton *>() : nullptr;
                if (cancel && cancel->isEnabled() && longwork::postClick(cancel)) {
                    m_clicked = true;
                    return;
                }
            }
        });
        m_timer.start(5);
    }
    bool clicked() const { return m_clicked; }

private:
    QTimer m_timer;
    bool m_clicked = false;
};

bool windowLeft()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
            return true;
    return false;
}

// A table model whose flag rule holds the load's worker until the load is
// cancelled: the Cancel then comes while the section is being read. Notes
// the thread it was asked on.
class HoldingFlags : public MyAbstractTableModel
{
public:
    explicit HoldingFlags(const AbstractChartModel *chart)
        : chart(chart)
    {
    }
    QStringList getColumnNames() const override { return {}; }
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    bool isFlagValid(int) const override
    {
        askedOn = QThread::currentThread();
        if (hold) {
            holding.storeRelease(1);
            QElapsedTimer waited;
            waited.start();
            while (chart->abortFlag.loadAcquire() == 0 && waited.elapsed() < 20000)
                QThread::msleep(2);
        }
        return true;
    }

    const AbstractChartModel *chart;
    bool hold = false;
    mutable QThread *askedOn = nullptr;
    // The worker waits in it now.
    mutable QAtomicInt holding{0};
};

// A recorder model whose section loads, once held, empty the series and wait
// for the Cancel.
class HeldSections : public AbstractChartModelMoxB
{
public:
    using AbstractChartModelMoxB::AbstractChartModelMoxB;
    void loadDataWorker(uint rowIndex, uint rowLen, ProgressDialog *dialog) override
    {
        if (!hold) {
            AbstractChartModelMoxB::loadDataWorker(rowIndex, rowLen, dialog);
            return;
        }
        resetSeries();
        sectionStartRow = rowIndex;
        QElapsedTimer waited;
        waited.start();
        while (!aborted() && waited.elapsed() < 20000)
            QThread::msleep(2);
    }
    bool hold = false;
};

} // namespace

class TestChartPageLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QSqlDatabase recorder;
    QSqlDatabase meter;

    FiltersCfg recorderPeriod() const
    {
        FiltersCfg f;
        f.selectedParamId = {10, 11, 12};
        f.startDateTime = kStart.toMSecsSinceEpoch() + 1000;
        f.endDateTime = kStart.toMSecsSinceEpoch() + 115000;
        return f;
    }

    FiltersCfg meterPeriod() const
    {
        FiltersCfg f;
        f.selectedParamId = {1, 2, 3};
        f.startDateTime = kStart.toMSecsSinceEpoch() + 2 * 60000;
        f.endDateTime = kStart.toMSecsSinceEpoch() + 220 * 60000;
        return f;
    }

    // The models of the golden file, by its names.
    std::unique_ptr<AbstractChartModel> model(const QString &name)
    {
        std::unique_ptr<AbstractChartModel> m;
        if (name == QLatin1String("recorder"))
            m.reset(new AbstractChartModelMoxB(recorder, recorderPeriod(), nullptr));
        else if (name == QLatin1String("recorder, no period"))
            m.reset(new AbstractChartModelMoxB(recorder, FiltersCfg{0, 0, {10, 12}}, nullptr));
        else
            m.reset(new AbstractChartModel(meter, meterPeriod(), nullptr));
        m->setFlagModel(nullptr);
        return m;
    }

    // The counts and the sections of the page's paging, forward and back.
    QStringList run(AbstractChartModel &m)
    {
        QStringList out;
        if (!m.loadNamesDB())
            return {QStringLiteral("no names")};
        out << QStringLiteral("counted %1").arg(m.getDataExportRowCnt()) << counts(m);
        for (uint start : {0u, 50u, 100u, 150u, 200u, 250u, 50u}) {
            out << QStringLiteral("section %1 loaded %2").arg(start).arg(m.loadData(start, kSection));
            out << state(m);
        }
        return out;
    }

    static QStringList golden()
    {
        QFile f(QStringLiteral(QUORLOG_TEST_DATA "/chartload/golden.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList block(const QStringList &lines, const QString &name)
    {
        const int from = lines.indexOf(QStringLiteral("model ") + name);
        if (from < 0)
            return {};
        int to = from + 1;
        while (to < lines.size() && !lines.at(to).startsWith(QLatin1String("model ")))
            ++to;
        return lines.mid(from + 1, to - from - 1);
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        QVERIFY(dir.isValid());
        QString error;
        recorder = testdb::createSchemaDatabase(QStringLiteral("recorder"), dir.filePath(QStringLiteral("rec.qdb")));
        QVERIFY2(writeRecorder(recorder, &error), qPrintable(error));
        meter = testdb::createSchemaDatabase(QStringLiteral("meter"), dir.filePath(QStringLiteral("meter.qdb")));
        QVERIFY2(writeMeter(meter, &error), qPrintable(error));

        // QUORLOG_CHART_GOLDEN=<file> writes what the models give now.
        const QString out = qEnvironmentVariable("QUORLOG_CHART_GOLDEN");
        if (!out.isEmpty()) {
            QStringList lines;
            for (const char *name : {"recorder", "recorder, no period", "meter"}) {
                lines << QStringLiteral("model ") + QLatin1String(name);
                auto m = model(QLatin1String(name));
                lines << run(*m);
            }
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        }
    }

    void cleanup()
    {
        g_framework->chartModel = nullptr;
        QTRY_VERIFY(!windowLeft());
    }

    void sameAsBefore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("recorder") << QStringLiteral("recorder");
        QTest::newRow("recorder, no period") << QStringLiteral("recorder, no period");
        QTest::newRow("meter") << QStringLiteral("meter");
    }

    // Counts, section bounds and every point, section after section.
    void sameAsBefore()
    {
        QFETCH(QString, name);
        const QStringList expected = block(golden(), name);
        QVERIFY(expected.size() > 10);
        auto m = model(name);
        const QStringList now = run(*m);
        QCOMPARE(now.size(), expected.size());
        for (int i = 0; i < now.size(); ++i)
            QCOMPARE(now.at(i), expected.at(i));
    }

    // The page's first load counts and reads the first section in one task:
    // the same numbers and points.
    void firstSectionSameAsBefore_data() { sameAsBefore_data(); }
    void firstSectionSameAsBefore()
    {
        QFETCH(QString, name);
        const QStringList expected = block(golden(), name);
        QVERIFY(expected.size() > 10);
        auto m = model(name);
        QVERIFY(m->loadNamesDB());
        QCOMPARE(m->loadFirstSection(kSection, QStringLiteral("Loading")), AbstractChartModel::LoadOutcome::Loaded);
        QStringList now = QStringList{QStringLiteral("counted 1")} + counts(*m)
                          + QStringList{QStringLiteral("section 0 loaded 1")} + state(*m);
        QCOMPARE(now, expected.mid(0, now.size()));
    }

    // The counts of the recorder session in one statement are those of one
    // statement per parameter and one for the rows the sections page through.
    void countsInOnePass()
    {
        auto m = model(QStringLiteral("recorder"));
        QVERIFY(m->loadNamesDB());
        QVERIFY(m->getDataExportRowCnt());
        const QString t = static_cast<AbstractChartModelMoxB *>(m.get())->getTimeExprStr();
        const QString period = QStringLiteral(" BETWEEN %1 AND %2").arg(recorderPeriod().startDateTime).arg(recorderPeriod().endDateTime);
        QList<int> perParameter;
        for (const char *column : {"U1 (Rec A)", "I1 (Rec A)", "P1 (Rec A)"})
            perParameter << testdb::column(recorder, QStringLiteral("SELECT COUNT(*) FROM DataMoxB WHERE ") + t + period
                                                         + QStringLiteral(" AND \"") + column + QStringLiteral("\" IS NOT NULL"))
                                .value(0)
                                .toInt();
        QCOMPARE(m->paramRowCntList, perParameter);
        QCOMPARE(m->totalRowCnt, uint(perParameter[0] + perParameter[1] + perParameter[2]));
        const uint rows = testdb::column(recorder, QStringLiteral("SELECT COUNT(*) FROM DataMoxB WHERE ") + t
                                                       + QStringLiteral(" IS NOT NULL AND ") + t + period
                                                       + QStringLiteral(" AND (\"U1 (Rec A)\" IS NOT NULL OR \"I1 (Rec A)\" IS "
                                                                        "NOT NULL OR \"P1 (Rec A)\" IS NOT NULL)"))
                              .value(0)
                              .toUInt();
        QCOMPARE(m->maxParamRowCnt, rows);
        QVERIFY(rows > 2 * kSection);
    }

    // Cancel while a section is read: loadData fails as cancelled, the model
    // holds the section it held, the console says so; the reading ran on the
    // pool.
    void sectionCancelKeepsTheSection_data() { sameAsBefore_data(); }
    void sectionCancelKeepsTheSection()
    {
        QFETCH(QString, name);
        auto m = model(name);
        HoldingFlags flags(m.get());
        m->setFlagModel(&flags);
        QVERIFY(m->loadNamesDB());
        QVERIFY(m->getDataExportRowCnt());
        QVERIFY(m->loadData(50, kSection));
        const QStringList shown = state(*m);
        QVERIFY(flags.askedOn && flags.askedOn != QThread::currentThread());

        QSignalSpy console(m.get(), SIGNAL(consoleMessage(QString, int)));
        flags.hold = true;
        CancelClicker clicker([&flags]() { return flags.holding.loadAcquire() == 1; });
        QVERIFY(!m->loadData(100, kSection));
        QVERIFY(clicker.clicked());
        QCOMPARE(m->lastLoadOutcome(), AbstractChartModel::LoadOutcome::Cancelled);
        QCOMPARE(state(*m), shown);
        QCOMPARE(console.size(), 1);
        QCOMPARE(console.at(0).at(0).toString(),
                 QStringLiteral("Loading of the chart section was cancelled; the section shown stays."));

        // The next load goes where the cancelled one meant to.
        flags.hold = false;
        QVERIFY(m->loadData(100, kSection));
        QCOMPARE(m->sectionStartRow, 100u);
    }

    // On the page: the number, the buttons and the chart of the section shown
    // stay; no window is left.
    void pageSectionCancel()
    {
        std::unique_ptr<HeldSections> m(new HeldSections(recorder, recorderPeriod(), nullptr));
        m->setFlagModel(nullptr);
        // Sections of the page's length over rows counted as many.
        QVERIFY(m->loadNamesDB());
        QVERIFY(m->getDataExportRowCnt());
        m->maxParamRowCnt = 3 * AbstractChartModel::SectionRows;
        ChartViewPage page(nullptr, m.get());
        page.resize(1074, 562);
        page.show();
        QCoreApplication::processEvents();
        QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("1/3"));
        const QStringList shown = state(*m);
        void *chart = page.chartViewer()->getChart();
        QVERIFY(chart);

        m->hold = true;
        QSignalSpy console(m.get(), SIGNAL(consoleMessage(QString, int)));
        CancelClicker clicker;
        page.on_nextButton_clicked();
        QVERIFY(clicker.clicked());
        QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("1/3"));
        QCOMPARE(page.getCurrentSection(), 1);
        QVERIFY(!page.form()->previousButton->isEnabled());
        QVERIFY(page.form()->nextButton->isEnabled());
        QCOMPARE(page.loadedModel(), static_cast<AbstractChartModel *>(m.get()));
        QCOMPARE(m->sectionStartRow, 0u);
        QCOMPARE(state(*m), shown);
        // Redrawn from the section kept.
        page.resize(900, 500);
        QCoreApplication::processEvents();
        QVERIFY(page.chartViewer()->getChart());
        QCOMPARE(console.size(), 1);
        QTRY_VERIFY(!windowLeft());
    }

    // A cancelled first build: an empty page, counts left to the next page,
    // and the console says so.
    void firstBuildCancel()
    {
        std::unique_ptr<AbstractChartModel> m(new AbstractChartModelMoxB(recorder, recorderPeriod(), nullptr));
        HoldingFlags flags(m.get());
        flags.hold = true;
        m->setFlagModel(&flags);
        QSignalSpy console(m.get(), SIGNAL(consoleMessage(QString, int)));
        // While the first section is read, after the counts.
        CancelClicker clicker([&flags]() { return flags.holding.loadAcquire() == 1; });
        std::unique_ptr<ChartViewPage> page(new ChartViewPage(nullptr, m.get()));
        QVERIFY(clicker.clicked());
        QVERIFY(flags.askedOn && flags.askedOn != QThread::currentThread());
        QCOMPARE(m->lastLoadOutcome(), AbstractChartModel::LoadOutcome::Cancelled);
        QVERIFY(!page->loadedModel());
        QVERIFY(page->legendElements().isEmpty());
        QVERIFY(!page->chartViewer()->getChart());
        QVERIFY(!page->form()->previousButton->isEnabled());
        QVERIFY(!page->form()->nextButton->isEnabled());
        QCOMPARE(page->form()->maxIndicChannList->count(), 0);
        QVERIFY(m->timeSeries.isEmpty());
        QVERIFY(m->paramRowCntList.isEmpty());
        QCOMPARE(console.size(), 1);
        QCOMPARE(console.at(0).at(0).toString(), QStringLiteral("Loading of the chart was cancelled."));
        QTRY_VERIFY(!windowLeft());

        // A new page counts and loads.
        flags.hold = false;
        page.reset(new ChartViewPage(nullptr, m.get()));
        QCOMPARE(page->loadedModel(), m.get());
        QCOMPARE(page->legendElements().size(), 3);
        QVERIFY(!m->paramRowCntList.isEmpty());
    }
};

QUORLOG_TEST_MAIN(TestChartPageLoad)
#include "tst_chartpageload.moc"
