// A large local-time ZelB archive (more than one chart section of one
// parameter, the autumn hour twice, one time written twice) read back through
// the grouped table scrolled to its end, the grouped CSV export and every
// chart section: each stored value once, each cell one stored value. An
// import into the application database while its table is shown: no row
// twice and none missing.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartViewPage.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/FiltersCfg.h"
#include "export/CSVExportPage.h"
#include "readers/ZelBArchiveWriter.h"
#include "support/ConsoleSpyUtil.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/TablePageSessions.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// The archive spans more minutes than one chart section holds (50,000 distinct times, per the data
// rows' comment), and with one line written twice it stores 2 * (52,000 + 1) = 104,002 rows in
// Data, the count checked after opening.
constexpr int kLines = 52000;

// Wall-clock lines a minute apart in Warsaw from 2024-10-01, with line
// `twice` written a second time with other values. U2 unique, I1 repeating.
QByteArray archive(int first, int lines, int twice, double offset)
{
    // Minutes are added to an instant in the Warsaw zone and printed as local wall-clock text, so
    // when the archive crosses the autumn change, an hour of date and time strings repeats for
    // distinct instants. A negative `first` starts the archive before the start day.
    const QTimeZone warsaw("Europe/Warsaw");
    const QDateTime start(QDate(2024, 10, 1), QTime(0, 0), warsaw);
    QByteArray bytes = zelb::header();
    for (int i = first; i < first + lines; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 60).toTimeZone(warsaw);
        const QByteArray date = at.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        const QByteArray time = at.toString(QStringLiteral("HH:mm:ss")).toLatin1();
        // Only line `twice` is written a second time, with k = 1 shifting both values. For
        // example, i = 30000 gives U2 400 and 400.005, and I1 5 (30000 % 7) and 6, so the stored
        // values at that time differ.
        for (int k = 0; k < (i == twice ? 2 : 1); ++k)
            bytes += zelb::line(date, time, i + 1,
                                {zelb::Group{"7502", "U2", zelb::formatValue(100.0 + offset + i * 0.01 + k * 0.005)},
                                 zelb::Group{"7510", "I1", zelb::formatValue(i % 7 + k)}});
    }
    return bytes;
}

// `findChild` returns null when no button carries that object name, and callers call `click()` on
// the result directly.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// The table as rows of "time|cell|cell..." of the shown columns.
QStringList shownRows(const QAbstractItemModel &m, const QList<bool> &visible)
{
    // Columns past the end of the visibility list count as shown. The same rule in `headers` keeps
    // each cell's position in line with its header.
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

// "time|header" -> values, sorted, from rows shown under headers.
QMap<QString, QStringList> cellsOf(const QStringList &rows, const QStringList &headers)
{
    // Position 0 is the time and forms the key's first part. Empty and "---" cells carry no stored
    // value and are skipped. Cells beyond the header count are dropped.
    QMap<QString, QStringList> out;
    for (const QString &row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        for (int p = 1; p < cells.size() && p < headers.size(); ++p)
            if (!cells.at(p).isEmpty() && cells.at(p) != QLatin1String("---"))
                out[cells.at(0) + QLatin1Char('|') + headers.at(p)] << cells.at(p);
    }
    // Sorting each list lets two maps compare equal whatever order the values came in. A list
    // holds more than one value where a time repeats under one header.
    for (QStringList &l : out)
        l.sort();
    return out;
}

// The same from the store: the header that starts with the parameter's name.
QMap<QString, QStringList> storedOf(QSqlDatabase db, const QStringList &headers)
{
    // When exec fails, the map stays empty; the caller's total check then fails instead of passing
    // on two empty maps.
    QMap<QString, QStringList> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT p.name, d.dateTime, d.value FROM Data d JOIN Parameters p ON p.id = d.idParameters"));
    while (q.next()) {
        // The last header equal to the name, or starting with the name and a space, wins. A
        // parameter matching no header gets an empty header, so its key never meets a shown cell.
        QString header;
        for (const QString &h : headers)
            if (h == q.value(0).toString() || h.startsWith(q.value(0).toString() + QLatin1Char(' ')))
                header = h;
        // Times are keyed as UTC text from epoch milliseconds, so shown cells match only when the
        // page prints times in this same form.
        out[QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QLatin1Char('|') + header]
            << QString::number(q.value(2).toDouble(), 'g', 15);
    }
    for (QStringList &l : out)
        l.sort();
    return out;
}

int total(const QMap<QString, QStringList> &m)
{
    int n = 0;
    for (const QStringList &l : m)
        n += l.size();
    return n;
}

// The first difference of two cell maps, for the failure message.
QString firstDifference(const QMap<QString, QStringList> &a, const QMap<QString, QStringList> &b)
{
    // Keys from both maps, sorted and deduplicated, are compared in order, and at most eight
    // differing keys are listed to keep the message short.
    QStringList keys = a.keys() + b.keys();
    keys.sort();
    keys.removeDuplicates();
    QStringList out;
    for (const QString &k : keys)
        if (a.value(k) != b.value(k) && out.size() < 8)
            out << k + QStringLiteral(": shown ") + a.value(k).join(QLatin1Char(',')) + QStringLiteral(" stored ")
                       + b.value(k).join(QLatin1Char(','));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// `sessions` and `dir` live across all test rows. `init` closes the session before each row, so
// every row opens its own data.
class TestViewsOnce : public QObject
{
    Q_OBJECT

    tablepage::Sessions sessions;
    QTemporaryDir dir;

    QStringList headers(const QAbstractItemModel &m, const QList<bool> &visible)
    {
        QStringList out;
        for (int c = 0; c < m.columnCount(); ++c)
            if (visible.value(c, true))
                out << m.headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // The session's table grouped, scrolled to its end: its cells.
    QMap<QString, QStringList> groupedTable(QStringList *hdr)
    {
        // Grouping is switched on before scrolling to the end. The model is read afterwards, so
        // the compared cells are what the grouped view reached at its last row.
        sessions.page();
        sessions.click("groupButton");
        sessions.scrollToEnd();
        MyAbstractTableModel *model = g_framework->tableModel;
        const QList<bool> visible = model->getColumnsVisibilityList();
        *hdr = headers(*model, visible);
        return cellsOf(shownRows(*model, visible), *hdr);
    }

    QMap<QString, QStringList> groupedExport(const QString &name, const QStringList &hdr)
    {
        // The queued file answer stands in for the save dialog. The page sits in an inner scope,
        // so it is destroyed before the written file is read.
        ScriptedPrompts prompts;
        const QString out = dir.filePath(name + QStringLiteral(".csv"));
        {
            CSVExportPage page;
            prompts.fileAnswers.enqueue(out);
            button(&page, "generateButton")->click();
            settle();
        }
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The first line, the CSV's own header, is skipped, and cells are placed under the table's
        // headers instead. Tabs become '|' and decimal commas become points, turning each line
        // into the "time|cell..." form `cellsOf` reads.
        QStringList rows;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 1; i < lines.size(); ++i)
            rows << QString::fromUtf8(lines.at(i)).remove(QLatin1Char('\r')).replace(QLatin1Char('\t'), QLatin1Char('|'))
                        .replace(QLatin1Char(','), QLatin1Char('.'));
        return cellsOf(rows, hdr);
    }

    // The chart page shown, its Next clicked until it goes grey: every
    // section's points, "time|name" -> values.
    QMap<QString, QStringList> chartSections(int *sections)
    {
        // Points from every section accumulate under one key per time and name, so a point
        // repeated across two sections shows up as a doubled value.
        QMap<QString, QStringList> out;
        *sections = 0;
        MainWindow *window = g_framework->mainWindow.data();
        window->changePage(MainWindow::CHART_VIEW_PAGE);
        settle();
        auto *page = cachedPage<ChartViewPage>(MainWindow::CHART_VIEW_PAGE);
        AbstractChartModel *chart = g_framework->chartModel;
        if (!page || !chart)
            return out;
        QPushButton *next = page->findChild<QPushButton *>(QStringLiteral("nextButton"));
        // The walk stops when Next is missing or disabled, or after more than 50 sections, which
        // bounds the loop if Next never turns grey.
        for (;;) {
            ++*sections;
            for (int i = 0; i < chart->timeSeries.size(); ++i) {
                const QVector<double> &t = *chart->timeSeries.at(i);
                const QVector<double> &v = *chart->valueSeries.at(i);
                for (int j = 0; j < t.size(); ++j) {
                    // Chart times are seconds counted from year 1. Subtracting the 62,135,596,800
                    // seconds that lie before the Unix epoch and rounding to milliseconds gives
                    // epoch time. For example, t = 62135596801.5 gives 1500 ms.
                    const qint64 ms = qint64(std::llround((t.at(j) - 62135596800.0) * 1000.0));
                    out[QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        + QLatin1Char('|') + chart->paramNamesList.value(i)]
                        << QString::number(v.at(j), 'g', 15);
                }
            }
            if (!next || !next->isEnabled() || *sections > 50)
                break;
            next->click();
            settle();
        }
        for (QStringList &l : out)
            l.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The global framework and its main window must exist before `sessions.make()` and before
        // any row opens or imports a file.
        g_framework = new Framework();
        g_framework->createMainWindow();
        sessions.make();
    }
    void cleanupTestCase()
    {
        sessions.close();
    }
    void init() { sessions.close(); }

    void everyValueOnce_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::addColumn<int>("first"); // the archive's first line, minutes after 2024-10-01 00:00
        QTest::addColumn<int>("twice"); // the line written twice
        // 50,000 distinct times a section: line 50,059 of the first archive
        // is the first section's last time; the repeated hour's 02:30 is it
        // in the second (line 37,590 less -12,409).
        const struct { int first, twice; const char *name; } rows[] = {
            {0, 30000, "a time twice within a section"},
            {0, 50059, "a time twice at a section's end"},
            {0, 50060, "a time twice at a section's start"},
            {-12409, 30000, "the repeated hour across a section's end"},
            {-12379, 30000, "the repeated hour's last minute ends a section"},
        };
        // Each of the five cases runs once through a file opened directly and once imported into a
        // new application database, making ten rows.
        for (const bool imported : {false, true})
            for (const auto &r : rows)
                QTest::addRow("%s, %s", imported ? "imported" : "opened", r.name) << imported << r.first << r.twice;
    }
    void everyValueOnce()
    {
        QFETCH(bool, imported);
        QFETCH(int, first);
        QFETCH(int, twice);
        // The file name carries all three row values, so every row writes its own archive into the
        // temporary directory.
        const QString path = writeTemp(QStringLiteral("big%1_%2_%3.csv").arg(imported).arg(first).arg(twice),
                                       archive(first, kLines, twice, 0));
        QVERIFY(!path.isEmpty());
        // Imported data is shown by applying empty filters to the internal database, which brings
        // its table into the session the later checks read.
        if (imported) {
            const int id = openNewDatabase(dir.filePath(QStringLiteral("big%1_%2.qdb").arg(first).arg(twice)), ZelB, QStringLiteral("Site"));
            QVERIFY(id > 0);
            QVERIFY(g_framework->importData(path, QStringLiteral("1/1"), ZelB, id, QStringLiteral("data")));
            settle();
            g_framework->applyFilters(FiltersCfg(), INTERNAL_DB);
            settle();
        } else {
            g_framework->openFile(path, ZelB, 0, {});
            settle();
        }
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QSqlDatabase db = g_framework->dataDatabase.database();
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && q.next());
            // Two parameters per line, plus the two values of the repeated line.
            QCOMPARE(q.value(0).toInt(), 2 * (kLines + 1));
        }
        QStringList hdr;
        // `storedOf` is given the table's own headers, so stored keys name columns exactly as the
        // grouped table does.
        const QMap<QString, QStringList> table = groupedTable(&hdr);
        const QMap<QString, QStringList> stored = storedOf(db, hdr);
        QCOMPARE(total(stored), 2 * (kLines + 1));
        QVERIFY2(table == stored, qPrintable(firstDifference(table, stored)));
        const QMap<QString, QStringList> csv = groupedExport(QStringLiteral("big%1_%2_%3").arg(imported).arg(first).arg(twice), hdr);
        QVERIFY2(csv == stored, qPrintable(firstDifference(csv, stored)));

        // The chart: by parameter name.
        QStringList names;
        for (const QString &h : hdr)
            names << h.section(QLatin1Char(' '), 0, 0);
        int sections = 0;
        const QMap<QString, QStringList> chart = chartSections(&sections);
        QMap<QString, QStringList> storedByName;
        // Headers are cut to the text before their first space, giving "time|name" keys comparable
        // with the chart's parameter names.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            storedByName[it.key().section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
                         + it.key().section(QLatin1Char('|'), 1).section(QLatin1Char(' '), 0, 0)] = it.value();
        QMap<QString, QStringList> chartByName;
        // The chart map is appended into rather than assigned, because two chart names that cut to
        // one name must pool their points. The lists are re-sorted afterwards.
        for (auto it = chart.cbegin(); it != chart.cend(); ++it)
            chartByName[it.key().section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
                        + it.key().section(QLatin1Char('|'), 1).section(QLatin1Char(' '), 0, 0)] += it.value();
        for (QStringList &l : chartByName)
            l.sort();
        qInfo() << "chart sections" << sections;
        // The archive holds more distinct times than one section, so fewer than two sections means
        // part of the data was never reached.
        QVERIFY(sections >= 2);
        QVERIFY2(chartByName == storedByName, qPrintable(firstDifference(chartByName, storedByName)));
    }

    // The application database's table shown (flat or grouped), the bar
    // half way; a second file imported meanwhile; scrolled to the end.
    void importWhileShown_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("flat") << false;
        QTest::newRow("grouped") << true;
    }
    void importWhileShown()
    {
        QFETCH(bool, grouped);
        const QString first = writeTemp(QStringLiteral("first%1.csv").arg(grouped), archive(0, 6000, 2000, 0));
        // Overlaps the first's last 1000 times with other values, and goes on.
        const QString second = writeTemp(QStringLiteral("second%1.csv").arg(grouped), archive(5000, 3000, 6500, 0.003));
        const int id = openNewDatabase(dir.filePath(QStringLiteral("meanwhile%1.qdb").arg(grouped)), ZelB,
                                       QStringLiteral("Site"));
        QVERIFY(id > 0);
        QVERIFY(g_framework->importData(first, QStringLiteral("1/1"), ZelB, id, QStringLiteral("data")));
        settle();
        g_framework->applyFilters(FiltersCfg(), INTERNAL_DB);
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QSqlDatabase db = g_framework->dataDatabase.database();
        QTableView *view = sessions.view();
        QVERIFY(view);
        if (grouped)
            sessions.click("groupButton");
        QScrollBar *bar = view->verticalScrollBar();
        // The bar is left half way down, so the second import lands while part of the table has
        // already been fetched.
        bar->setValue(bar->maximum() / 2);
        settle();
        MyAbstractTableModel *model = g_framework->tableModel;
        const QList<bool> visible = model->getColumnsVisibilityList();
        // Flat rows are "time|name|value|unit|flag": keyed by the name alone.
        const QStringList hdr = grouped ? headers(*model, visible) : QStringList{QString(), QStringLiteral("U2"), QStringLiteral("I1")};
        // Values stored before the second import are the ones that must all still be shown
        // afterwards.
        const QMap<QString, QStringList> before = storedOf(db, hdr);

        QVERIFY(g_framework->importData(second, QStringLiteral("1/1"), ZelB, id, QStringLiteral("data")));
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        // The import must update the shown model in place rather than replace it; otherwise the
        // rows read below would not come from the view that was on screen.
        QCOMPARE(g_framework->tableModel, model);
        sessions.scrollToEnd();
        const QStringList rows = shownRows(*model, model->getColumnsVisibilityList());
        QMap<QString, QStringList> shown;
        if (grouped) {
            shown = cellsOf(rows, hdr);
        } else {
            for (const QString &row : rows) {
                const QStringList c = row.split(QLatin1Char('|'));
                shown[c.value(0) + QLatin1Char('|') + c.value(1)] << c.value(2);
            }
            for (QStringList &l : shown)
                l.sort();
        }
        const QMap<QString, QStringList> after = storedOf(g_framework->dataDatabase.database(), hdr);
        qInfo() << "rows" << rows.size() << "cells" << total(shown) << "before" << total(before) << "after" << total(after);
        // Every cell one stored value: none twice.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            QStringList left = after.value(it.key());
            for (const QString &v : it.value())
                QVERIFY2(left.removeOne(v), qPrintable(it.key() + QStringLiteral(" shows ") + it.value().join(',')
                                                        + QStringLiteral(", stored ") + after.value(it.key()).join(',')
                                                        + QStringLiteral(" rows: ") + rows.filter(it.key().section('|', 0, 0)).join(';')));
        }
        // None of what was stored before missing.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QStringList left = shown.value(it.key());
            for (const QString &v : it.value())
                QVERIFY2(left.removeOne(v), qPrintable(it.key() + QStringLiteral(" lacks ") + v));
        }
        // No time row repeated with the same cells.
        QStringList sortedRows = rows;
        sortedRows.sort();
        for (int i = 1; i < sortedRows.size(); ++i)
            QVERIFY2(sortedRows.at(i) != sortedRows.at(i - 1), qPrintable(sortedRows.at(i)));
    }
};

QUORLOG_TEST_MAIN(TestViewsOnce)
#include "tst_viewsonce.moc"
