// A chart section is a range of times, and it holds every entry of those
// times: a parameter with two or three values at each time, a value not valid
// beside valid ones, and a value stored twice. Stepping through the page's
// sections with Next to the end and back with Previous draws every valid
// stored value exactly once, through the page over a narrow session and over
// a recorder's filtered session (rows sharing a time), and through the main
// window over an opened analyser archive.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "charts/AbstractChartModel.h"
#include "charts/AbstractChartModelMoxB.h"
#include "charts/ui/ChartViewPage.h"
#include "charts/ui/QChartViewer.h"
#include "common/Connections.h"
#include "database/DatabaseStructure.h"
#include "support/DbTestUtil.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ZelCTableModel.h"
#include "ui_ChartViewPage.h"

#include <QDir>
#include <QHash>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr qint64 T0 = 1700000000000; // 2023-11-14 22:13:20 UTC
constexpr int Times = 60000;         // two sections of the page's 50,000
constexpr int NotValid = ZelCTableModel::FlagInvalid;

// The analysers' flag rule, for the model over a plain file.
class AnalyserFlags : public MyAbstractTableModel
{
public:
    QStringList getColumnNames() const override { return {}; }
    bool isFlagValid(int flag) const override { return flag != ZelCTableModel::FlagInvalid && flag != ZelCTableModel::FlagInvalidOther; }
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
};

// An analyser archive: U1 (id 1) holds two values at each of the 60,000
// seconds, I1 (id 2) three, one of them not ready (flag 128, valid); every
// seventh second I1 has a value not valid beside them, and every 1000th
// second U1 stores its first value twice. Stored out of time order (the
// second half first), as entries of one time need not be neighbours.
bool writeArchive(QSqlDatabase db, QString *error)
{
    if (!ZelCFixture::createSchema(db, error) || !ZelCFixture::addParameter(db, 1, QStringLiteral("U1"), QStringLiteral("V"), error)
        || !ZelCFixture::addParameter(db, 2, QStringLiteral("I1"), QStringLiteral("A"), error))
        return false;
    const QString seconds = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k + 1 < %1) ")
                                .arg(Times);
    const QString time = QStringLiteral("%1 + k * 1000").arg(T0);
    const QString insert = QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag, observationId) ");
    const QStringList failures = testdb::exec(
        db, {QStringLiteral("CREATE INDEX idx_Data_idParameters_dateTime ON Data(idParameters, dateTime)"),
             insert + seconds + QStringLiteral("SELECT 1, ") + time
                 + QStringLiteral(", k + 0.25, 0, 1 FROM n ORDER BY k < 30000, k"),
             insert + seconds + QStringLiteral("SELECT 1, ") + time + QStringLiteral(", k + 0.75, 0, 1 FROM n"),
             insert + seconds + QStringLiteral("SELECT 1, ") + time
                 + QStringLiteral(", k + 0.25, 0, 1 FROM n WHERE k % 1000 = 0"),
             insert + seconds + QStringLiteral("SELECT 2, ") + time + QStringLiteral(", -k - 0.5, 0, 1 FROM n"),
             insert + seconds + QStringLiteral("SELECT 2, ") + time + QStringLiteral(", -k - 0.125, 128, 1 FROM n"),
             insert + seconds + QStringLiteral("SELECT 2, ") + time + QStringLiteral(", 7e6 + k, 0, 1 FROM n"),
             insert + seconds + QStringLiteral("SELECT 2, ") + time + QStringLiteral(", -1, %1, 1 FROM n WHERE k % 7 = 0")
                                                                              .arg(NotValid)});
    *error = failures.join(QLatin1Char(' '));
    return failures.isEmpty();
}

using Point = QPair<double, double>; // chart time, value
using Points = QHash<Point, int>;    // how often each was drawn

// Every valid stored value of each parameter once: what the chart must draw.
QVector<Points> stored(QSqlDatabase db)
{
    QVector<Points> out(2);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DISTINCT idParameters, dateTime, value FROM Data WHERE flag NOT IN (%1, %2)")
                    .arg(ZelCTableModel::FlagInvalid)
                    .arg(ZelCTableModel::FlagInvalidOther)))
        return {};
    while (q.next())
        out[q.value(0).toInt() - 1][Point(AbstractChartModel::toChartTime(q.value(1).toLongLong()), q.value(2).toDouble())] = 1;
    return out;
}

// A recorder's rows in an application database: three rows at each of the
// 60,000 half seconds, U1 in two of them and I1 in all three; every seventh
// time I1's third cell reads "n/a" (no value), every 1000th U1 repeats its
// first value in its second row. Empty cells as the recorders leave them:
// NULL, empty text, a blank.
bool writeRecorder(QSqlDatabase db, QString *error)
{
    *error = testdb::exec(db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Rec', 17)"),
                               QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES "
                                              "(1, 1, 'U1', 'V'), (2, 1, 'I1', 'A')")})
                 .join(QLatin1Char(' '));
    if (!error->isEmpty())
        return false;
    QStringList columns{QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("U1 (Rec)"),
                        QStringLiteral("I1 (Rec)")};
    g_databaseStructure->ensureDataMoxBTable(db, columns);
    const QString ms = QStringLiteral("(%1 + k * 500)").arg(T0);
    const QString when = QStringLiteral("date(%1 / 1000, 'unixepoch'), strftime('%H:%M:%f', %1 / 1000.0, 'unixepoch')")
                             .arg(ms);
    const QString rows = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k + 1 < %1), "
                                        "r(j) AS (VALUES (0), (1), (2)) ")
                             .arg(Times);
    const QString u1 = QStringLiteral("CASE j WHEN 0 THEN CAST(k + 0.25 AS TEXT) "
                                      "WHEN 1 THEN CASE WHEN k % 1000 = 0 THEN CAST(k + 0.25 AS TEXT) ELSE CAST(k + 0.75 AS TEXT) END "
                                      "ELSE CASE k % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE ' ' END END");
    const QString i1 = QStringLiteral("CASE j WHEN 0 THEN CAST(-k - 0.5 AS TEXT) WHEN 1 THEN CAST(-k - 0.125 AS TEXT) "
                                      "ELSE CASE WHEN k % 7 = 0 THEN 'n/a' ELSE CAST(7e6 + k AS TEXT) END END");
    *error = testdb::exec(db, {QStringLiteral("INSERT INTO DataMoxB (date, time, \"U1 (Rec)\", \"I1 (Rec)\") ") + rows
                               + QStringLiteral("SELECT ") + when + QStringLiteral(", ") + u1 + QStringLiteral(", ") + i1
                               + QStringLiteral(" FROM n, r ORDER BY k, j")})
                 .join(QLatin1Char(' '));
    return error->isEmpty();
}

// Every value of it: what the chart must draw.
QVector<Points> storedRecorder()
{
    QVector<Points> out(2);
    for (int k = 0; k < Times; ++k) {
        const double t = AbstractChartModel::toChartTime(T0 + k * 500);
        out[0][Point(t, k + 0.25)] = 1;
        if (k % 1000 != 0)
            out[0][Point(t, k + 0.75)] = 1;
        out[1][Point(t, -k - 0.5)] = 1;
        out[1][Point(t, -k - 0.125)] = 1;
        if (k % 7 != 0)
            out[1][Point(t, 7e6 + k)] = 1;
    }
    return out;
}

// The valid points the page draws now, added to `drawn`; the times of the
// section, for the check that no two sections share one.
QSet<double> addDrawn(const ChartViewPage &page, QVector<Points> *drawn)
{
    QSet<double> times;
    const QVector<ChartDrawing::Series> &series = page.drawing().series;
    for (int i = 0; i < series.size() && i < drawn->size(); ++i) {
        for (int k = 0; k < series[i].times.size(); ++k) {
            times.insert(series[i].times[k]);
            if (series[i].values[k] != AbstractChartModel::NoValue)
                ++(*drawn)[i][Point(series[i].times[k], series[i].values[k])];
        }
    }
    return times;
}

} // namespace

class TestChartSectionEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString archivePath;
    QVector<Points> expected;

    // Next to the last section, then Previous back to the first: every valid
    // stored value drawn once on the way forward, sections sharing no time,
    // and the way back draws what the way forward drew.
    void walk(ChartViewPage &page, const QVector<Points> &expected, int sectionCount = 2)
    {
        QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("1/%1").arg(sectionCount));
        QVector<Points> forward(2);
        QVector<QVector<Points>> sections;
        QSet<double> seenTimes;
        for (int section = 1;; ++section) {
            QVector<Points> one(2);
            const QSet<double> times = addDrawn(page, &one);
            QVERIFY2(!seenTimes.intersects(times), qPrintable(QStringLiteral("section %1 repeats a time").arg(section)));
            seenTimes.unite(times);
            for (int i = 0; i < 2; ++i)
                for (auto it = one[i].constBegin(); it != one[i].constEnd(); ++it)
                    forward[i][it.key()] += it.value();
            sections << one;
            if (!page.form()->nextButton->isEnabled())
                break;
            page.form()->nextButton->click();
            QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("%1/%2").arg(section + 1).arg(sectionCount));
        }
        QCOMPARE(sections.size(), sectionCount);
        QCOMPARE(seenTimes.size(), Times);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(forward[i].size(), expected[i].size());
            // Each exactly once: no value lost, none drawn twice.
            QCOMPARE(forward[i], expected[i]);
        }

        for (int section = sections.size() - 1; section >= 1; --section) {
            QVERIFY(page.form()->previousButton->isEnabled());
            page.form()->previousButton->click();
            QCOMPARE(page.form()->sectionsLabel->text(), QStringLiteral("%1/%2").arg(section).arg(sectionCount));
            QVector<Points> back(2);
            addDrawn(page, &back);
            QCOMPARE(back, sections[section - 1]);
        }
        QVERIFY(!page.form()->previousButton->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        g_framework = new Framework();
        g_framework->createMainWindow();
        archivePath = dir.filePath(QStringLiteral("entries.ZelCArch"));
        {
            QSqlDatabase db = testdb::open(QStringLiteral("writer"), archivePath, testdb::Sync::Scratch);
            QString error;
            QVERIFY2(writeArchive(db, &error), qPrintable(error));
            expected = stored(db);
        }
        Connections::remove(QStringLiteral("writer"));
        QCOMPARE(expected.size(), 2);
        QCOMPARE(expected[0].size(), 2 * Times);
        QCOMPARE(expected[1].size(), 3 * Times);
    }

    void cleanupTestCase()
    {
        g_framework->closeOpenedFile();
        settle();
    }

    // The section's model over the file, as a narrow session has it.
    void narrowSession()
    {
        const QSqlDatabase db = testdb::open(QStringLiteral("narrow"), archivePath);
        AnalyserFlags flags;
        std::unique_ptr<AbstractChartModel> model(new AbstractChartModel(db, nullptr));
        model->setFlagModel(&flags);
        {
            ChartViewPage page(nullptr, model.get());
            page.resize(1074, 562);
            page.show();
            QTRY_VERIFY(page.chartViewer()->getChart());
            walk(page, expected);
            // One entry per time of the union: the page's count of sections.
            QCOMPARE(model->maxParamRowCnt, uint(Times));
        }
        model.reset();
        Connections::remove(QStringLiteral("narrow"));
    }

    // The archive opened as the user opens it, its chart through the window;
    // the analyser table model's flag rule decides what is valid.
    void openedArchive()
    {
        g_framework->openFile(archivePath, ZelC, ZelC_DATA_FILE, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(qobject_cast<ZelCTableModel *>(g_framework->tableModel));
        g_framework->mainWindow->changePage(MainWindow::CHART_VIEW_PAGE);
        auto *page = qobject_cast<ChartViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::CHART_VIEW_PAGE));
        QVERIFY(page);
        QCOMPARE(page->loadedModel(), g_framework->chartModel);
        QTRY_VERIFY(page->chartViewer()->getChart());
        walk(*page, expected);
    }

    // The recorder's rows of one time are never split between sections (the
    // sections page through rows: 180,000 of them, four sections).
    void recorderSession()
    {
        QSqlDatabase db = testdb::createSchemaDatabase(QStringLiteral("recorder"), dir.filePath(QStringLiteral("rec.qdb")));
        QString error;
        QVERIFY2(writeRecorder(db, &error), qPrintable(error));
        {
            AbstractChartModelMoxB model(db, FiltersCfg{0, 0, {1, 2}}, nullptr);
            model.setFlagModel(nullptr);
            ChartViewPage page(nullptr, &model);
            page.resize(1074, 562);
            page.show();
            QTRY_VERIFY(page.chartViewer()->getChart());
            walk(page, storedRecorder(), 4);
            QCOMPARE(model.maxParamRowCnt, uint(3 * Times));
        }
        Connections::remove(QStringLiteral("recorder"));
    }
};

QUORLOG_TEST_MAIN(TestChartSectionEntries)
#include "tst_chartsectionentries.moc"
