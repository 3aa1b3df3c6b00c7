// An analyser archive whose view DataConnected another program made, of
// 2.4 million values (300,000 time stamps of 8 parameters, written parameter
// after parameter, no index on Data), opened through the main window: the
// open (its rows put in time order), then on the table page "Group by date"
// clicked until its first screen is shown, and Load all of the grouped
// table. Twice: a view that gives the Parameters table's units, then one
// that gives them in lower case (its grouped columns are the view's own).
// The second session runs after the first one's loaded rows were given up,
// which makes its Load all a little slower whatever it shows.
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "support/DbTestUtil.h"
#include "support/SessionTestUtil.h"
#include "support/WindowBench.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using windowbench::median;
using windowbench::print;

namespace {

constexpr int kTimes = 300000;
constexpr int kParameters = 8;
constexpr int kGroupRuns = 9;
constexpr int kLoadRuns = 3;
constexpr qint64 kT0 = 1700000000000;

bool writeArchive(const QString &path, QString *error)
{
    const QString name = QStringLiteral("bench_analyser_view");
    bool written = false;
    {
        QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
        const char *const parameters[kParameters][2] = {{"U12", "V"}, {"U23", "V"},  {"U31", "V"}, {"I1", "A"},
                                                        {"I2", "A"},  {"f", "Hz"}, {"P", "kW"},  {"THD U1", "%"}};
        written = ZelCFixture::createSchema(db, error) && ZelCFixture::useViewOfAnotherProgram(db, error);
        for (int p = 0; written && p < kParameters; ++p)
            written = ZelCFixture::addParameter(db, p + 1, QString::fromLatin1(parameters[p][0]),
                                                QString::fromLatin1(parameters[p][1]), error);
        if (written) {
            TransactionGuard transaction(db);
            SqliteStatement insert;
            written = transaction.isActive()
                      && insert.prepare(db, QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag, "
                                                           "observationId) VALUES (?, ?, ?, ?, 1)"));
            for (int p = 1; written && p <= kParameters; ++p) {
                for (int k = 0; written && k < kTimes; ++k) {
                    insert.bind(1, qint64(p));
                    insert.bind(2, kT0 + qint64(k) * 1000 + 250);
                    insert.bind(3, 10.0 * p + (k % 100) * 0.125);
                    insert.bind(4, qint64(k % 31 == p ? 1 : 0));
                    written = insert.step() == SqliteStatement::Done;
                }
            }
            insert.finalize();
            written = written && transaction.commit();
            if (!written && error && error->isEmpty())
                *error = insert.errorText();
        }
    }
    Connections::remove(name);
    return written;
}

bool setUnits(const QString &path, const QString &unit)
{
    const QString name = QStringLiteral("bench_analyser_view_units");
    bool made = false;
    {
        QSqlDatabase db = testdb::open(name, path, testdb::Sync::Scratch);
        QString error;
        made = ZelCFixture::useViewOfAnotherProgram(db, &error, unit);
        if (!made)
            std::fprintf(stderr, "the view cannot be made: %s\n", qPrintable(error));
    }
    Connections::remove(name);
    return made;
}

TableViewPage *page()
{
    return qobject_cast<TableViewPage *>(g_framework->mainWindow->cachedPages().value(MainWindow::TABLE_VIEW_PAGE));
}

QPushButton *pageButton(const char *name)
{
    TableViewPage *p = page();
    return p ? p->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// A click of the page's button until its table's reset has come and no busy
// cursor is left.
double clickUntilShown(QPushButton *button)
{
    return windowbench::through(windowbench::clickUntilReset(button, g_framework->tableModel, 1), nullptr, 100).ms;
}

bool run(const QString &name, const QString &path)
{
    if (g_framework->getSessionInfo().isOpen)
        g_framework->mainWindow->on_actionClosedata_triggered();
    settle();
    QElapsedTimer t;
    t.start();
    g_framework->openFile(path, ZelC, ZelC_DATA_FILE, {});
    settle();
    const double openMs = t.nsecsElapsed() / 1e6;
    if (!g_framework->getSessionInfo().isOpen || !g_framework->tableModel) {
        std::fprintf(stderr, "%s: the archive cannot be opened\n", qPrintable(name));
        return false;
    }
    print(name + QStringLiteral("_open_ms"), openMs);
    g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
    windowbench::idle(200);
    QPushButton *group = pageButton("groupButton");
    QPushButton *load = pageButton("loadAllData");
    MyAbstractTableModel *model = g_framework->tableModel;
    if (!group || !load || !model) {
        std::fprintf(stderr, "%s: no table page\n", qPrintable(name));
        return false;
    }

    std::vector<double> firstScreens;
    for (int i = 0; i < kGroupRuns; ++i) {
        firstScreens.push_back(clickUntilShown(group));
        if (i + 1 < kGroupRuns)
            clickUntilShown(group); // back to the flat table
    }
    print(name + QStringLiteral("_group_first_screen_ms"), median(firstScreens));
    print(name + QStringLiteral("_group_first_screen_columns"), model->columnCount());

    std::vector<double> loads;
    for (int i = 0; i < kLoadRuns; ++i)
        loads.push_back(windowbench::through([load]() { load->click(); }, nullptr, 100).ms);
    print(name + QStringLiteral("_grouped_load_all_ms"), median(loads));
    print(name + QStringLiteral("_grouped_load_all_rows"), model->rowCount());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    windowbench::Application bench(argc, argv);
    g_framework->mainWindow->resize(1280, 800);
    g_framework->mainWindow->show();
    // No dialog waits for an answer.
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(QStringLiteral("other.ZelCArch"));
    QElapsedTimer t;
    t.start();
    QString error;
    if (!writeArchive(path, &error)) {
        std::fprintf(stderr, "the archive cannot be written: %s\n", qPrintable(error));
        return 1;
    }
    print("write_2_4m_ms", t.elapsed());

    if (!run(QStringLiteral("same_units"), path))
        return 1;
    g_framework->closeOpenedFile();
    settle();
    if (!setUnits(path, QStringLiteral("lower(Parameters.unit)"))
        || !run(QStringLiteral("lower_case_units"), path))
        return 1;
    g_framework->closeOpenedFile();
    settle();
    return 0;
}
