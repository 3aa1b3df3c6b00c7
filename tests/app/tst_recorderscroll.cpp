// A recorder's data archive of a quarter of a million records opened as the
// user opens it, shown on the table page, its order flipped by the group
// button or not, and scrolled to its end; a recorder's filtered session the
// same, by id and grouped. From the open to the first screen the window's
// thread runs no statement of the table's (the recorder report reads its
// parameters' names there, by design), and the archive's rows are counted
// by the open task, a copy for the CSV export counting nothing again; while
// the table scrolls only one statement runs there, going on after the last
// key read on the worker, with no sort of its own. The rows are those of the
// model's listing, scrolled to the end and after Load all; the archive stays
// as it was, byte for byte. For every recorder file, once the session is
// closed no descriptor of the process is left on its database: the
// connections the models opened on either thread went with them.
#include "support/BigSessions.h"
#include "support/FileTestUtil.h"
#include "support/ModelValues.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Prompts.h"
#include "common/SqliteStatement.h"
#include "tables/MoxBTableModel.h"
#include "tables/TempDatabaseTableModelMoxB.h"
#include "tables/ui/TableViewPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>

namespace {

constexpr int kRecords = 250000;
constexpr int kColumns = 6;
constexpr int kFilteredRows = 20000;

// Descriptors of this process on the database at path, its log and shared
// memory files included (also once deleted).
QStringList descriptorsOn(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (!file.isEmpty() && target.startsWith(file))
            found << target;
    }
    return found;
}

// The rows whose texts a test compares besides every row's values: the
// first, the last of the first screen (read on the worker) and the next (read
// on the window's thread), the last.
QVector<int> sampleRows(int firstScreen, int rows)
{
    QVector<int> out;
    for (int row : {0, firstScreen - 1, firstScreen, rows - 1})
        if (row >= 0 && row < rows && !out.contains(row))
            out << row;
    return out;
}

// The texts the model shows in the rows, each row's cells joined.
QStringList shownTexts(const MyAbstractTableModel *model, const QVector<int> &rows)
{
    QStringList out;
    for (int r : rows) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->data(model->index(r, c)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString described(const QVector<ProcessStatementLog::Run> &runs)
{
    QStringList lines;
    for (const ProcessStatementLog::Run &run : runs)
        lines << run.file + QStringLiteral(": ") + run.sql;
    return lines.join(QStringLiteral(" | "));
}

// The opening of a connection (the registry's settings), no read.
bool opensConnection(const QString &sql)
{
    return sql.startsWith(QLatin1String("PRAGMA foreign_keys"));
}

// What the window's thread ran besides the recorder report's look at the
// archive's columns (once) and the opening of the connection it looks
// through: the report reads its names there by design, with the units of the
// settings database, which no pool thread may hold open.
QVector<ProcessStatementLog::Run> besidesReportNames(const QVector<ProcessStatementLog::Run> &runs)
{
    QVector<ProcessStatementLog::Run> rest;
    bool names = false;
    for (const ProcessStatementLog::Run &run : runs) {
        if (opensConnection(run.sql))
            continue;
        if (!names && run.sql == QLatin1String("PRAGMA table_info(\"Data\")")) {
            names = true;
            continue;
        }
        rest << run;
    }
    return rest;
}

TableViewPage *tablePage()
{
    g_framework->mainWindow->changePage(MainWindow::TABLE_VIEW_PAGE);
    settle();
    return cachedPage<TableViewPage>(MainWindow::TABLE_VIEW_PAGE);
}

// Compares every row the model holds with the listing read straight from
// the file, in order: the values held, kind and value of each cell, and of
// the rows given the texts shown too (making every cell's text took most of
// the test's time); empty when equal, else the first difference.
QString compareWithListing(const MyAbstractTableModel *model, const QString &path, bool descending,
                           const QVector<int> &textRows)
{
    const QString name = QStringLiteral("listing_reader");
    QString difference;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        SqliteStatement listing;
        if (!db.open()
            || !listing.prepare(db, QStringLiteral("SELECT * FROM Data ORDER BY id %1")
                                        .arg(descending ? QStringLiteral("DESC") : QStringLiteral("ASC")))) {
            difference = QStringLiteral("the listing cannot be read");
        }
        int row = 0;
        while (difference.isEmpty() && listing.step() == SqliteStatement::Row) {
            if (row >= model->rowCount()) {
                difference = QStringLiteral("the model ends at row %1").arg(row);
                break;
            }
            const bool text = textRows.contains(row);
            for (int c = 0; c < listing.columnCount() && difference.isEmpty(); ++c) {
                const QVariant want = listing.value(c);
                const QModelIndex index = model->index(row, c);
                const QVariant got = model->data(index, Qt::EditRole);
                if (!modelvalues::sameCell(got, want))
                    difference = QStringLiteral("row %1 column %2: %3, the listing %4")
                                     .arg(row)
                                     .arg(c)
                                     .arg(modelvalues::cellText(got), modelvalues::cellText(want));
                else if (text && model->data(index).toString() != want.toString())
                    difference = QStringLiteral("row %1 column %2 shows %3, the listing %4")
                                     .arg(row)
                                     .arg(c)
                                     .arg(model->data(index).toString(), want.toString());
            }
            ++row;
        }
        if (difference.isEmpty() && row != model->rowCount())
            difference = QStringLiteral("the model holds %1 rows, the listing %2").arg(model->rowCount()).arg(row);
        listing.finalize();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return difference;
}

} // namespace

class TestRecorderScroll : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString m_archive;

    void closeSession()
    {
        if (g_framework->getSessionInfo().isOpen)
            QMetaObject::invokeMethod(g_framework->mainWindow.data(), "on_actionClosedata_triggered");
        settle();
        endPoolThreads();
    }

    // Load all reads on a worker; the window's thread takes its rows as read.
    template <typename Model>
    void loadAllOnAWorker(QWidget *page, const Model *model, ProcessStatementLog &log)
    {
        auto *loadAll = page->findChild<QPushButton *>(QStringLiteral("loadAllData"));
        QVERIFY(loadAll);
        log.clear();
        loadAll->click();
        settle();
        QVERIFY(model->isLoadingAllData());
        QThread *window = qApp->thread();
        QVERIFY2(log.runsOn(window).isEmpty(), qPrintable(described(log.runsOn(window))));
    }

    // Scrolls the view to its end, as the user drags the bar down: each time
    // it reaches the last row it asks for more. What the window's thread runs
    // meanwhile is the opening of its connection to file, if any, and one
    // statement that goes on after a key (its text holds keyPiece), read on
    // as far as the view asks, with no sort of its own in its plan.
    void scrollToEnd(QTableView *view, MyAbstractTableModel *model, ProcessStatementLog &log, const QString &file,
                     const QString &keyPiece)
    {
        QThread *window = qApp->thread();
        int seen = 0;
        int opened = 0;
        QStringList continuations;
        int scrolls = 0;
        while (model->canFetchMore(QModelIndex())) {
            const int rows = model->rowCount();
            view->scrollToBottom();
            QCoreApplication::processEvents();
            QVERIFY2(model->rowCount() > rows, "a scroll to the end brought no rows");
            ++scrolls;
            const QVector<ProcessStatementLog::Run> runs = log.runsOn(window);
            for (int i = seen; i < runs.size(); ++i) {
                const ProcessStatementLog::Run &run = runs.at(i);
                QCOMPARE(QFileInfo(run.file).canonicalFilePath(), file);
                if (opensConnection(run.sql)) {
                    ++opened;
                    continue;
                }
                QVERIFY2(run.sql.contains(keyPiece), qPrintable(run.sql));
                QVERIFY2(!ProcessStatementLog::sortsInPlan(run.file, run.sql),
                         qPrintable(ProcessStatementLog::queryPlan(run.file, run.sql)));
                continuations << run.sql;
            }
            seen = runs.size();
        }
        QVERIFY(scrolls > 20);
        QCOMPARE(continuations.size(), 1);
        QVERIFY(opened <= 1);
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
        // Written as the recorder leaves it: a rollback journal, no log.
        m_archive = QDir(QDir::tempPath()).filePath(QStringLiteral("2026-01-14.MoxBArch.sqlite3"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("archive_writer"));
            db.setDatabaseName(m_archive);
            QVERIFY(db.open());
            QVERIFY(recchart::writeTable(db, recchart::Kind::MoxBArchive, kRecords, kColumns));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("archive_writer"));
    }

    void cleanupTestCase()
    {
        closeSession();
        delete prompts;
    }

    void init()
    {
        closeSession();
        prompts->calls.clear();
        prompts->messageAnswers.clear();
        // The offer of a settings file after a data archive.
        prompts->messageAnswers << QMessageBox::No;
    }

    void openedAndScrolled_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::newRow("in id order") << false;
        QTest::newRow("flipped by the group button") << true;
    }

    void openedAndScrolled()
    {
        QFETCH(bool, flipped);
        const QByteArray before = filetest::sha256(m_archive);
        QThread *window = qApp->thread();
        const QString file = QFileInfo(m_archive).canonicalFilePath();

        std::unique_ptr<ProcessStatementLog> log(new ProcessStatementLog);
        g_framework->openFile(m_archive, MoxB, MoxB_DATA_FILE_Sqlite3, {});
        settle();
        auto *model = qobject_cast<MoxBTableModel *>(g_framework->tableModel);
        QVERIFY(model);
        QCOMPARE(model->thread(), window);
        TableViewPage *page = tablePage();
        QVERIFY(page);
        auto *view = page->findChild<QTableView *>(QStringLiteral("tableView"));
        QVERIFY(view);
        QCOMPARE(view->model(), static_cast<QAbstractItemModel *>(model));
        QVERIFY(model->rowCount() > 0 && model->rowCount() < kRecords);
        QVERIFY2(besidesReportNames(log->runsOn(window)).isEmpty(), qPrintable(described(log->runsOn(window))));
        // The count ran inside the open task.
        QCOMPARE(model->getTotalRowCount(), kRecords);
        bool counted = false;
        for (const ProcessStatementLog::Run &run : log->runs())
            counted = counted || (run.sql.startsWith(QLatin1String("SELECT COUNT(*)")) && run.thread != window);
        QVERIFY(counted);
        // The CSV export's copy, made on the window's thread, takes the
        // count rather than count again there.
        log->clear();
        {
            std::unique_ptr<MyAbstractTableModel> copy(g_framework->cloneTableModel());
            auto *archiveCopy = qobject_cast<MoxBTableModel *>(copy.get());
            QVERIFY(archiveCopy);
            QCOMPARE(archiveCopy->getTotalRowCount(), kRecords);
            QVERIFY(archiveCopy->rowCount() > 0);
        }
        for (const ProcessStatementLog::Run &run : log->runsOn(window))
            QVERIFY2(!run.sql.contains(QLatin1String("COUNT(")), qPrintable(run.sql));
        log->clear();

        if (flipped) {
            auto *group = page->findChild<QPushButton *>(QStringLiteral("groupButton"));
            QVERIFY(group);
            group->click();
            settle();
            QVERIFY(model->isDescending());
            QCOMPARE(model->data(model->index(0, 0)).toLongLong(), qint64(kRecords));
            // Read on the worker and taken as read.
            QVERIFY2(besidesReportNames(log->runsOn(window)).isEmpty(),
                     qPrintable(described(log->runsOn(window))));
        }

        log->clear();
        const int firstScreen = model->rowCount();
        scrollToEnd(view, model, *log, file, flipped ? QStringLiteral("WHERE id < ?") : QStringLiteral("WHERE id > ?"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model->rowCount(), kRecords);
        const QVector<int> sample = sampleRows(firstScreen, kRecords);

        // Load all reads the same rows on a worker; the window's thread
        // takes them as read.
        const QString scrolled = compareWithListing(model, m_archive, flipped, sample);
        loadAllOnAWorker(page, model, *log);
        if (QTest::currentTestFailed())
            return;
        log.reset();
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled));
        const QString loaded = compareWithListing(model, m_archive, flipped, sample);
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));

        closeSession();
        QCOMPARE(filetest::sha256(m_archive), before);
        for (const char *sidecar : {"-wal", "-shm", "-journal"})
            QVERIFY(!QFile::exists(m_archive + QLatin1String(sidecar)));
    }

    void filteredSessionScrolled_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("by id") << false;
        QTest::newRow("grouped by date and time") << true;
    }

    // A recorder's filtered session, as Accept on the data-filter page makes
    // it: its models built on the task's worker and handed over the same way.
    void filteredSessionScrolled()
    {
        QFETCH(bool, grouped);
        bigsession::Sessions sessions(QDir::tempPath());
        QVERIFY(sessions.open(bigsession::Kind::Recorder, kFilteredRows));
        const QString database = sessions.file();
        FiltersCfg filters;
        filters.startDateTime = sessions.firstTime();
        filters.endDateTime = sessions.lastTime();
        for (int id = 1; id <= bigsession::parameterCount(bigsession::Kind::Recorder); ++id)
            filters.selectedParamId << id;
        closeSession();

        QThread *window = qApp->thread();
        std::unique_ptr<ProcessStatementLog> log(new ProcessStatementLog);
        g_framework->openFile(database, INTERNAL_DB, 0, {});
        settle();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        log->clear();
        g_framework->applyFilters(filters, MoxB);
        settle();
        auto *model = qobject_cast<TempDatabaseTableModelMoxB *>(g_framework->tableModel);
        QVERIFY(model);
        QCOMPARE(model->columnCount(), 3 + filters.selectedParamId.size());
        TableViewPage *page = tablePage();
        QVERIFY(page);
        auto *view = page->findChild<QTableView *>(QStringLiteral("tableView"));
        QVERIFY(view);
        QVERIFY(model->rowCount() > 0 && model->rowCount() < kFilteredRows);
        QVERIFY2(log->runsOn(window).isEmpty(), qPrintable(described(log->runsOn(window))));
        if (grouped) {
            auto *group = page->findChild<QPushButton *>(QStringLiteral("groupButton"));
            QVERIFY(group);
            group->click();
            settle();
            QVERIFY(model->isGroupedByDate());
            QVERIFY2(log->runsOn(window).isEmpty(), qPrintable(described(log->runsOn(window))));
        }

        const int firstScreen = model->rowCount();
        scrollToEnd(view, model, *log, QFileInfo(database).canonicalFilePath(),
                    grouped ? QStringLiteral("date < ?") : QStringLiteral("id > ?"));
        if (QTest::currentTestFailed())
            return;
        // One record a time: as many rows grouped as not.
        QCOMPARE(model->rowCount(), kFilteredRows);
        // Every row by its values, a sample by its texts.
        const QByteArray scrolled = modelvalues::digest(*model);
        const QVector<int> sample = sampleRows(firstScreen, kFilteredRows);
        const QStringList scrolledTexts = shownTexts(model, sample);

        loadAllOnAWorker(page, model, *log);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model->rowCount(), kFilteredRows);
        QCOMPARE(modelvalues::digest(*model), scrolled);
        QCOMPARE(shownTexts(model, sample), scrolledTexts);
    }

    void logOpened_data()
    {
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("table");
        QTest::newRow("alarm log") << int(MoxB_ALARM_FILE_Sqlite3) << QStringLiteral("AlarmLog");
        QTest::newRow("audit log") << int(MoxB_AUDIT_FILE_Sqlite3) << QStringLiteral("AuditLog");
    }

    // A recorder's log is read whole by the open task and handed over as
    // read: the window's thread runs nothing of it.
    void logOpened()
    {
        QFETCH(int, sourceType);
        QFETCH(QString, table);
        const QString path = QDir(QDir::tempPath()).filePath(table + QStringLiteral(".sqlite3"));
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("log_writer"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, dateTime TEXT, what TEXT)").arg(table)));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (dateTime, what) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                          "SELECT i + 1 FROM n WHERE i + 1 < 3000) SELECT datetime(1768361436 + i, "
                                          "'unixepoch'), 'entry ' || i FROM n")
                               .arg(table)));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("log_writer"));
        QThread *window = qApp->thread();

        std::unique_ptr<ProcessStatementLog> log(new ProcessStatementLog);
        g_framework->openFile(path, MoxB, sourceType, {});
        settle();
        MyAbstractTableModel *model = g_framework->tableModel;
        QVERIFY(model);
        QCOMPARE(model->thread(), window);
        TableViewPage *page = tablePage();
        QVERIFY(page);
        QCOMPARE(model->rowCount(), 3000);
        QVERIFY(!model->canFetchMore(QModelIndex()));
        QCOMPARE(model->data(model->index(2999, 2)).toString(), QStringLiteral("entry 2999"));
        QVERIFY2(log->runsOn(window).isEmpty(), qPrintable(described(log->runsOn(window))));
    }

    void connectionsGoWithTheModels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("MoxB archive") << int(recchart::Kind::MoxBArchive);
        QTest::newRow("MoxB CSV") << int(recchart::Kind::MoxBCsv);
        QTest::newRow("MoxA CSV") << int(recchart::Kind::MoxA);
    }

    // The connections a session's models read through, on the open task's
    // worker and on the window's thread (opened there to go on after the
    // rows the worker read), are closed when the session and its models go,
    // the one a view's statement was still reading from too.
    void connectionsGoWithTheModels()
    {
        QFETCH(int, kind);
        endPoolThreads();
        QVERIFY(recchart::openSession(recchart::Kind(kind), 3000, 8));
        const QString database = g_framework->dataDatabase.path();
        QVERIFY(!database.isEmpty());
        MyAbstractTableModel *model = g_framework->tableModel;
        QVERIFY(model);
        TableViewPage *page = tablePage();
        QVERIFY(page);
        auto *view = page->findChild<QTableView *>(QStringLiteral("tableView"));
        QVERIFY(view);
        // Past the rows the worker read: the window's thread reads on, and
        // its statement stays open at the session's end.
        const int shown = model->rowCount();
        while (model->rowCount() < shown + 600 && model->canFetchMore(QModelIndex())) {
            view->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QVERIFY(model->rowCount() >= shown + 600);
        QVERIFY(model->canFetchMore(QModelIndex()));
        QVERIFY(!descriptorsOn(database).isEmpty());

        closeSession();
        QCOMPARE(descriptorsOn(database), QStringList());
    }
};

QUORLOG_TEST_MAIN(TestRecorderScroll)
#include "tst_recorderscroll.moc"
