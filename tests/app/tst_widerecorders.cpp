// Recorder tables at the widest width the program admits (1,997 value
// columns: 2,000 with the id, the date and the time) and at one past 1,000,
// as the user meets them: a MoxA export, a MoxB CSV file and a MoxB archive
// opened alone, and a MoxA and a MoxB recorder's file imported into an
// application database and filtered over all their parameters on the
// data-filter page. What each view and export gives of the stored values
// is what the table stores: the table's last row and last column (flat,
// grouped and loaded whole, scrolled to through the view), the chart's last
// parameter, every aggregation of the report over every parameter, and the
// CSV export's file. A MoxB CSV file of more columns than a table holds is
// refused with the reason when it is opened and when it is imported.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkOperations.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartLegendElement.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/SqlUtil.h"
#include "export/CSVExportPage.h"
#include "export/CsvConverter.h"
#include "reports/AbstractReportModel.h"
#include "reports/ReportViewPage.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/ContentsTableView.h"
#include "tables/ui/TableViewPage.h"
#include "ui_DataFilterPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace {

enum class Kind { MoxAFile, MoxBCsvFile, MoxBArchive, MoxAFiltered, MoxBFiltered };

const QString kDataCon = QStringLiteral("Data_con");
// Rows of every fixture, a second apart: the width is the point.
constexpr int kRows = 3;

QString tableOf(Kind kind)
{
    switch (kind) {
    case Kind::MoxAFile:
    case Kind::MoxAFiltered:
        return QStringLiteral("DataMoxA");
    case Kind::MoxBArchive:
        return QStringLiteral("Data");
    case Kind::MoxBCsvFile:
    case Kind::MoxBFiltered:
        break;
    }
    return QStringLiteral("DataMoxB");
}

template <class T>
T *child(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The stored table as a plain statement reads it, in id order: its column
// names and each row's cells.
struct Stored
{
    QStringList columns;
    QVector<QVariantList> rows;

    int column(const QString &name) const { return columns.indexOf(name); }
    QVariantList columnValues(int c) const
    {
        QVariantList values;
        for (const QVariantList &row : rows)
            values << row.at(c);
        return values;
    }
};

Stored stored(const QString &table)
{
    Stored s;
    QSqlQuery q(Connections::database(kDataCon));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(sql::quoteIdentifier(table))))
        return s;
    for (int c = 0; c < q.record().count(); ++c)
        s.columns << q.record().fieldName(c);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < s.columns.size(); ++c)
            row << q.value(c);
        s.rows << row;
    }
    return s;
}

// A stored cell's number; none for NULL, a blank or a text that is none.
std::optional<double> number(const QVariant &cell)
{
    bool ok = false;
    const double v = cell.toString().trimmed().toDouble(&ok);
    return !cell.isNull() && ok ? std::optional<double>(v) : std::nullopt;
}

QString reportCell(const std::optional<double> &v)
{
    return v ? QString::number(*v, 'f', 2) : QStringLiteral("---");
}

// A stored cell as the CSV export writes it with ';' and a decimal comma:
// nothing for NULL or a blank, a number's text with a comma.
QByteArray csvCell(const QVariant &cell)
{
    const QString text = cell.toString();
    if (cell.isNull() || text.trimmed().isEmpty())
        return QByteArray();
    bool numeric = false;
    const double v = text.toDouble(&numeric);
    if (numeric && v == 0)
        return "0";
    QByteArray bytes = text.toUtf8();
    if (numeric)
        bytes.replace('.', ',');
    return CsvConverter::quoteField(bytes, ';');
}

} // namespace

class TestWideRecorders : public QObject
{
    Q_OBJECT

    WindowSession session;
    QTemporaryDir dir;
    int serial = 0;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        return testdb::writeFile(dir.filePath(QStringLiteral("%1-%2").arg(++serial).arg(name)), bytes);
    }

    // Every parameter of the database's instruments ticked on the data-filter
    // page, the period it offers (the whole archive), and Accept.
    static void acceptAll()
    {
        g_framework->mainWindow->changePage(MainWindow::DATA_FILTER_PAGE);
        settle();
        auto *filter = cachedPage<DataFilterPage>(MainWindow::DATA_FILTER_PAGE);
        QVERIFY(filter);
        QStandardItemModel *tree = filter->model();
        for (int device = 0; device < tree->rowCount(); ++device) {
            const QModelIndex parameters = tree->index(1, 0, tree->index(device, 0));
            for (int p = 0; p < tree->rowCount(parameters); ++p)
                tree->setData(tree->index(p, 0, parameters), Qt::Checked, Qt::CheckStateRole);
        }
        QVERIFY(filter->form()->acceptButton->isEnabled());
        filter->form()->acceptButton->click();
        settle();
    }

    // The kind's session of `channels` value columns, opened as its user
    // opens it.
    void open(Kind kind, int channels)
    {
        QString path;
        switch (kind) {
        case Kind::MoxAFile:
        case Kind::MoxAFiltered:
            path = writeFile(QStringLiteral("moxa.csv"), moxacsv::wideFile(channels, kRows));
            break;
        case Kind::MoxBCsvFile:
        case Kind::MoxBFiltered:
            path = writeFile(QStringLiteral("moxb.csv"), moxbcsv::wideFile(channels, kRows));
            break;
        case Kind::MoxBArchive:
            path = dir.filePath(QStringLiteral("%1-archive.sqlite3").arg(++serial));
            QVERIFY(recchart::writeArchiveFile(path, kRows, channels));
            break;
        }
        QVERIFY(!path.isEmpty());
        switch (kind) {
        case Kind::MoxAFile:
            g_framework->openFile(path, MoxA, SINGLE_KIND_FILE, {});
            break;
        case Kind::MoxBCsvFile:
            g_framework->openFile(path, MoxB, MoxB_DATA_FILE_CSV, {});
            break;
        case Kind::MoxBArchive:
            g_framework->openFile(path, MoxB, MoxB_DATA_FILE_Sqlite3, {});
            break;
        case Kind::MoxAFiltered:
        case Kind::MoxBFiltered: {
            const avaibleDevices_t type = kind == Kind::MoxAFiltered ? MoxA : MoxB;
            const QString qdb = dir.filePath(QStringLiteral("%1-recorder.qdb").arg(++serial));
            const int id = openNewDatabase(qdb, type, QStringLiteral("Rec"));
            QVERIFY(id >= 0);
            QVERIFY(g_framework->importData(path, QStringLiteral("1/1"), type, id, QStringLiteral("data")));
            settle();
            g_framework->mainWindow->on_actionClosedata_triggered();
            settle();
            g_framework->openFile(qdb, INTERNAL_DB, 0, {});
            settle();
            acceptAll();
            QCOMPARE(int(g_framework->getSessionInfo().deviceType),
                     int(kind == Kind::MoxAFiltered ? MoxA_FILTERED : MoxB_FILTERED));
            break;
        }
        }
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(g_framework->tableModel && g_framework->chartModel && g_framework->reportModel);
        QCOMPARE(stored(tableOf(kind)).columns.size(), 3 + channels);
    }

    static void addSessions()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("channels");
        const QList<QPair<Kind, const char *>> kinds{{Kind::MoxAFile, "MoxA file"},
                                                     {Kind::MoxBCsvFile, "MoxB CSV file"},
                                                     {Kind::MoxBArchive, "MoxB archive"},
                                                     {Kind::MoxAFiltered, "MoxA in a database"},
                                                     {Kind::MoxBFiltered, "MoxB in a database"}};
        for (int channels : {1002, 1997})
            for (const auto &k : kinds)
                QTest::addRow("%s, %d columns", k.second, channels) << int(k.first) << channels;
    }

private slots:
    void initTestCase() { session.start(); }
    void cleanupTestCase() { session.end(); }
    void init() { session.reset(); }

    void table_data() { addSessions(); }
    // The last column of every row and the cells of the last row as the
    // view shows them, flat, grouped (newest first) and loaded whole, the
    // view scrolled to the end through its scroll bars before each change.
    void table()
    {
        QFETCH(int, kind);
        QFETCH(int, channels);
        open(Kind(kind), channels);
        if (QTest::currentTestFailed())
            return;
        const Stored s = stored(tableOf(Kind(kind)));
        g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
        settle();
        auto *page = cachedPage<TableViewPage>(MainWindow::TABLE_VIEW_PAGE);
        auto *view = child<ContentsTableView>(page, "tableView");
        QVERIFY(view);
        MyAbstractTableModel *model = g_framework->tableModel;
        QCOMPARE(view->model(), model);

        const auto check = [&](bool grouped) {
            QCOMPARE(model->rowCount(), s.rows.size());
            QCOMPARE(view->verticalHeader()->count(), model->rowCount());
            QCOMPARE(model->columnCount(), s.columns.size());
            // The columns fitted to their new contents first: the fit goes on
            // over later turns of the event loop.
            QTRY_VERIFY(!view->isFitting());
            settle();
            // Dragged from the start to the end: a bar left at its end by a
            // change of form would not move.
            for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
                bar->setValue(0);
                bar->setValue(bar->maximum());
            }
            settle();
            const int last = model->columnCount() - 1;
            // The last cell is in view.
            const int x = view->columnViewportPosition(last);
            const int y = view->rowViewportPosition(model->rowCount() - 1);
            QVERIFY(x >= 0 && x < view->viewport()->width());
            QVERIFY(y >= 0 && y < view->viewport()->height());
            const QString name = model->headerData(last, Qt::Horizontal).toString();
            QCOMPARE(name, s.columns.last());
            QVariantList shown;
            for (int r = 0; r < model->rowCount(); ++r)
                shown << model->data(model->index(r, last));
            QVariantList want = s.columnValues(s.column(name));
            if (grouped)
                std::reverse(want.begin(), want.end());
            QCOMPARE(shown.size(), want.size());
            for (int r = 0; r < shown.size(); ++r)
                QCOMPARE(shown.at(r).toString(), want.at(r).toString());
            // The last row, every cell by its column's name.
            const int row = model->rowCount() - 1;
            const QVariantList &storedRow = grouped ? s.rows.first() : s.rows.last();
            for (int c = 0; c < model->columnCount(); ++c) {
                const int at = s.column(model->headerData(c, Qt::Horizontal).toString());
                QVERIFY(at >= 0);
                QCOMPARE(model->data(model->index(row, c)).toString(), storedRow.at(at).toString());
            }
        };
        check(false);
        if (QTest::currentTestFailed())
            return;
        child<QPushButton>(page, "groupButton")->click();
        settle();
        check(true);
        if (QTest::currentTestFailed())
            return;
        child<QPushButton>(page, "groupButton")->click();
        settle();
        child<QPushButton>(page, "loadAllData")->click();
        settle();
        check(false);
    }

    void chart_data() { addSessions(); }
    // The chart offers every parameter in its legend; the last one, switched
    // on there, has a point at each row with its stored value.
    void chart()
    {
        QFETCH(int, kind);
        QFETCH(int, channels);
        open(Kind(kind), channels);
        if (QTest::currentTestFailed())
            return;
        const Stored s = stored(tableOf(Kind(kind)));
        ChartViewPage *page = recchart::chartPage();
        settle();
        QVERIFY(page);
        AbstractChartModel *chart = page->loadedModel();
        QVERIFY(chart);
        QCOMPARE(chart->paramCnt, channels);
        const QList<ChartLegendElement *> legend = page->legendElements();
        QCOMPARE(legend.size(), channels);
        QVERIFY(!chart->paramVisibilityList.last());
        QTest::mouseClick(legend.last(), Qt::LeftButton);
        settle();
        QVERIFY(chart->paramVisibilityList.last());

        const QVariantList want = s.columnValues(3 + channels - 1);
        QCOMPARE(chart->valueSeries.size(), channels);
        const QVector<double> &values = *chart->valueSeries.last();
        QCOMPARE(chart->timeSeries.last()->size(), values.size());
        QVector<double> expected;
        // The archive's empty cells are points of no value.
        for (const QVariant &cell : want)
            expected << number(cell).value_or(AbstractChartModel::NoValue);
        QCOMPARE(values, expected);
    }

    void report_data() { addSessions(); }
    // Every aggregation of a daily report over every parameter (the report
    // page asks for twenty at most; its model takes any selection): each
    // cell is that of the stored column. Then the page's own Generate over
    // the last twenty parameters, ticked on it.
    void report()
    {
        QFETCH(int, kind);
        QFETCH(int, channels);
        open(Kind(kind), channels);
        if (QTest::currentTestFailed())
            return;
        const Stored s = stored(tableOf(Kind(kind)));
        g_framework->mainWindow->changePage(MainWindow::REPORT_VIEW_PAGE);
        settle();
        AbstractReportModel *report = g_framework->reportModel;
        const QStringList names = report->getParametersFullName();
        QCOMPARE(names.size(), channels);

        // The report's values of stored columns first .. first + count - 1.
        const auto expected = [&s](int aggregation, int first, int count) {
            QVector<QString> row;
            for (int c = first; c < first + count; ++c) {
                std::optional<double> result, firstValue, lastValue;
                double sum = 0;
                int n = 0;
                for (const QVariantList &r : s.rows) {
                    const std::optional<double> v = number(r.at(3 + c));
                    if (!v)
                        continue;
                    ++n;
                    sum += *v;
                    if (!firstValue)
                        firstValue = v;
                    lastValue = v;
                    result = !result ? *v : aggregation == 0 ? qMin(*result, *v) : qMax(*result, *v);
                }
                if (aggregation == 1 && n)
                    result = sum / n;
                if (aggregation == 3 && firstValue)
                    result = *lastValue - *firstValue;
                row << reportCell(result);
            }
            return row;
        };

        for (int aggregation = 0; aggregation < 4; ++aggregation) {
            report->clearSelectedParams();
            for (int i = 0; i < names.size(); ++i)
                report->appendReportParam(i);
            report->setGroupingType(2);
            report->setAggregationType(aggregation);
            report->setReportOptions(false, false, true, false, 30);
            report->updateQuery(0);
            const QVector<QVector<QString>> rows = report->getReportRows();
            QVERIFY2(rows.size() == 1,
                     qPrintable(QStringLiteral("aggregation %1: %2 rows").arg(aggregation).arg(rows.size())));
            QCOMPARE(rows.first().mid(2), expected(aggregation, 0, channels));
            QVERIFY(report->getHeaders().last().startsWith(s.columns.last()));
        }

        auto *page = cachedPage<ReportViewPage>(MainWindow::REPORT_VIEW_PAGE);
        auto *list = child<QListWidget>(page, "basicReportParametersSelectionList");
        QVERIFY(list);
        QCOMPARE(list->count(), channels);
        constexpr int ticked = ReportViewPage::MaxReportParameters;
        QVERIFY(longwork::setReportChoices(0, "basicReportIntervalDaily", 30, "basicReportTypeInc"));
        for (int i = channels - ticked; i < channels; ++i)
            list->item(i)->setCheckState(Qt::Checked);
        child<QPushButton>(page, "generateBasicReportButton")->click();
        settle();
        const QVector<QVector<QString>> rows = report->getReportRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().mid(2), expected(3, channels - ticked, ticked));
    }

    void csvExport_data() { addSessions(); }
    // The export page's file, flat and with its group box ticked: a line a
    // stored row, its id first and every value in the table's order.
    void csvExport()
    {
        QFETCH(int, kind);
        QFETCH(int, channels);
        open(Kind(kind), channels);
        if (QTest::currentTestFailed())
            return;
        const Stored s = stored(tableOf(Kind(kind)));
        g_framework->mainWindow->changePage(MainWindow::CSV_EXPORT_PAGE);
        settle();
        auto *page = cachedPage<CSVExportPage>(MainWindow::CSV_EXPORT_PAGE);
        QVERIFY(longwork::setCsvChoices(true, 1000));
        for (bool grouped : {false, true}) {
            child<QCheckBox>(page, "groupByDateCheckbox")->setChecked(grouped);
            const QString target = dir.filePath(QStringLiteral("%1-export.csv").arg(++serial));
            session.prompts->fileAnswers.enqueue(target);
            child<QPushButton>(page, "generateButton")->click();
            settle();
            QFile file(target);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(target));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QCOMPARE(lines.size(), 1 + s.rows.size());
            const QList<QByteArray> header = lines.first().trimmed().split(';');
            QCOMPARE(header.size(), s.columns.size() - 1);
            QCOMPARE(header.last(), CsvConverter::quoteField(s.columns.last().toUtf8(), ';'));
            for (int r = 0; r < s.rows.size(); ++r) {
                const QList<QByteArray> fields = lines.at(1 + r).trimmed().split(';');
                QCOMPARE(fields.size(), s.columns.size() - 1);
                QCOMPARE(fields.first(), s.rows.at(r).first().toString().toUtf8());
                for (int c = 3; c < s.columns.size(); ++c)
                    QCOMPARE(fields.at(c - 1), csvCell(s.rows.at(r).at(c)));
            }
        }
    }

    void fileWiderThanATable_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("opened") << false;
        QTest::newRow("imported") << true;
    }
    // A MoxB CSV file of 1,998 channels: no session and nothing stored, and
    // the user is told why in the program's words.
    void fileWiderThanATable()
    {
        QFETCH(bool, import);
        const QString path = writeFile(QStringLiteral("wider.csv"), moxbcsv::wideFile(1998, kRows));
        int seen = 0;
        newConsoleLines(&seen);
        if (import) {
            const QString qdb = dir.filePath(QStringLiteral("%1-wider.qdb").arg(++serial));
            const int id = openNewDatabase(qdb, MoxB, QStringLiteral("Rec"));
            QVERIFY(id >= 0);
            newConsoleLines(&seen);
            QVERIFY(!g_framework->importData(path, QStringLiteral("1/1"), MoxB, id, QStringLiteral("data")));
            settle();
            QVERIFY(!sql::hasTable(Connections::database(kDataCon), QStringLiteral("DataMoxB")));
        } else {
            g_framework->openFile(path, MoxB, MoxB_DATA_FILE_CSV, {});
            settle();
            QVERIFY(!g_framework->getSessionInfo().isOpen);
        }
        const QString why = QStringLiteral("The file needs 2001 columns, more than the 2000 a table can hold: its "
                                           "header names too many channels.");
        QVERIFY2(newConsoleLines(&seen).contains(why), qPrintable(windowConsoleLines().join(QLatin1Char('\n'))));
        QVERIFY(std::any_of(session.prompts->calls.cbegin(), session.prompts->calls.cend(),
                            [&why](const ScriptedPrompts::Call &call) { return call.text == why; }));
    }
};

QUORLOG_TEST_MAIN(TestWideRecorders)
#include "tst_widerecorders.moc"
