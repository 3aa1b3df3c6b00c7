/*
 * Drives the table page as its user does, against fixture files written once by make into the
 * temporary folder. open and openFile start a session through the framework or the main window,
 * and accept runs the data-filter page for the application-database kinds. page, view, click and
 * the scroll helpers then act on the table page that results. Nearly every step calls settle
 * before its checks, so pending events are handled first. close ends the session and the pool's
 * threads. A failed QVERIFY returns from the helper it is in, and the running test is marked
 * failed.
 */
#include "tables/TablePageSessions.h"

#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "pqdif/ZelDXExample.h"
#include "tables/NarrowFixture.h"
#include "tables/ZelCFixture.h"

#include "acquisition/DataFilterPage.h"
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "tables/ui/TableViewPage.h"
#include "ui_DataFilterPage.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace tablepage {

namespace {

MainWindow *window()
{
    return g_framework->mainWindow.data();
}

} // namespace

bool groups(Kind kind)
{
    return kind != Kind::Brena;
}

void Sessions::make()
{
    // Created before any open can prompt, and deleted in the destructor.
    m_prompts = new ScriptedPrompts();
    const QDir temp(QDir::tempPath());
    QString error;

    narrow = temp.filePath(QStringLiteral("meter.qdb"));
    // Files left by an earlier run are removed before a fresh database is written.
    testdb::removeDatabaseFiles(narrow);
    {
        // The handle lives only inside this block, so it is gone before its connection is removed
        // by name below.
        QSqlDatabase db = testdb::open(QStringLiteral("tablepage_narrow"), narrow, testdb::Sync::Scratch);
        QVERIFY2(NarrowFixture::writeInstruments(db, 1, kNarrowParameters, kNarrowTimes, &error), qPrintable(error));
    }
    Connections::remove(QStringLiteral("tablepage_narrow"));

    recorder = temp.filePath(QStringLiteral("recorder.qdb"));
    {
        QSqlDatabase db = testdb::createSchemaDatabase(QStringLiteral("tablepage_recorder"), recorder);
        QVERIFY(recchart::writeFilteredTable(db, kRecorderRows, kRecorderColumns));
    }
    Connections::remove(QStringLiteral("tablepage_recorder"));

    analyser = temp.filePath(QStringLiteral("analyser.ZelCArch"));
    testdb::removeDatabaseFiles(analyser);
    {
        QSqlDatabase db = testdb::open(QStringLiteral("tablepage_analyser"), analyser, testdb::Sync::Scratch);
        QVERIFY2(ZelCFixture::writeLarge(db, kAnalyserTimes, &error), qPrintable(error));
    }
    Connections::remove(QStringLiteral("tablepage_analyser"));

    pqdif = writeTemp(QStringLiteral("ZelDX_2024_03.ZelDXArch.pqd"), zeldxexample::bytes());
    QVERIFY(!pqdif.isEmpty());

    moxb = temp.filePath(QStringLiteral("2026-01-14.MoxBArch.sqlite3"));
    QVERIFY(recchart::writeArchiveFile(moxb, kRecorderRows, kRecorderColumns));

    QList<BrenaFileWriter::Record> records;
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    // One record a second from start, with channels cycling 1 to 4 and i passed as sample's last
    // argument. The last record is kept for tests that look at the table's end.
    for (int i = 0; i < kBrenaRecords; ++i) {
        const QDateTime at = start.addSecs(i);
        records << BrenaFileWriter::sample(i % 4 + 1, 0, at.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(),
                                           at.toString(QStringLiteral("HH:mm:ss")).toLatin1(), i);
    }
    lastRecord = records.last();
    brena = temp.filePath(QStringLiteral("meter.DBF"));
    QVERIFY(BrenaFileWriter::write(brena, BrenaFileWriter::file(records, 0)));
}

Sessions::~Sessions()
{
    delete m_prompts;
}

void Sessions::close()
{
    // Closes only while a session is open, so calling close twice is harmless.
    if (g_framework->getSessionInfo().isOpen)
        window()->on_actionClosedata_triggered();
    settle();
    endPoolThreads();
}

TableViewPage *Sessions::page()
{
    // Changing the page on every call builds it the first time. settle lets that finish before the
    // cached page is looked up.
    window()->changePage(MainWindow::TABLE_VIEW_PAGE);
    settle();
    return cachedPage<TableViewPage>(MainWindow::TABLE_VIEW_PAGE);
}

QTableView *Sessions::view()
{
    TableViewPage *p = page();
    // Null when no page could be had.
    return p ? p->findChild<QTableView *>(QStringLiteral("tableView")) : nullptr;
}

void Sessions::accept(const QDateTime &start, const QDateTime &end)
{
    window()->changePage(MainWindow::DATA_FILTER_PAGE);
    settle();
    auto *filter = cachedPage<DataFilterPage>(MainWindow::DATA_FILTER_PAGE);
    QVERIFY(filter);
    QStandardItemModel *tree = filter->model();
    // Row 1 under each device node holds its parameters, and every one of them is ticked.
    for (int device = 0; device < tree->rowCount(); ++device) {
        const QModelIndex parameters = tree->index(1, 0, tree->index(device, 0));
        for (int p = 0; p < tree->rowCount(parameters); ++p)
            tree->setData(tree->index(p, 0, parameters), Qt::Checked, Qt::CheckStateRole);
    }
    Ui::DataFilterPage *ui = filter->form();
    // The end is set under the same test, so a valid start needs a valid end with it.
    if (start.isValid()) {
        ui->dateStart->setDate(start.date());
        ui->timeStart->setTime(start.time());
        ui->dateEnd->setDate(end.date());
        ui->timeEnd->setTime(end.time());
    }
    // The period the session holds, as the page reads its editors (whole
    // seconds, UTC).
    const auto at = [](const QDateEdit *date, const QTimeEdit *time) {
        const QTime t = time->time();
        return QDateTime(date->date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC).toMSecsSinceEpoch();
    };
    // Read back from the editors, so from and to hold what the page shows whether or not a period
    // was given. For example, a time of 10:00:00.750 counts as 10:00:00.
    from = at(ui->dateStart, ui->timeStart);
    to = at(ui->dateEnd, ui->timeEnd);
    QVERIFY(ui->acceptButton->isEnabled());
    ui->acceptButton->click();
    settle();
    QVERIFY(g_framework->getSessionInfo().isOpen && g_framework->tableModel);
}

void Sessions::open(Kind kind, avaibleDevices_t example)
{
    switch (kind) {
    case Kind::Narrow:
    case Kind::Recorder:
        // Both database kinds open as INTERNAL_DB, and the session's type then tells them apart: a
        // recorder's filtered table reports MoxB_FILTERED.
        g_framework->openFile(kind == Kind::Narrow ? narrow : recorder, INTERNAL_DB, 0, {});
        settle();
        accept();
        QCOMPARE(int(g_framework->getSessionInfo().deviceType), kind == Kind::Narrow ? int(INTERNAL_DB)
                                                                                      : int(MoxB_FILTERED));
        break;
    case Kind::Analyser:
        // The file kinds return here, because openFile has already settled and checked the
        // session.
        openFile(analyser, ZelC, ZelC_DATA_FILE);
        return;
    case Kind::Pqdif:
        openFile(pqdif, ZelDX, ZelC_DATA_FILE);
        return;
    case Kind::MoxBFile:
        openFile(moxb, MoxB, MoxB_DATA_FILE_Sqlite3);
        return;
    case Kind::Brena:
        openFile(brena, Brena, 0);
        return;
    case Kind::Example:
        window()->loadExample(example);
        break;
    }
    settle();
    QVERIFY(g_framework->getSessionInfo().isOpen && g_framework->tableModel);
}

void Sessions::openFile(const QString &path, avaibleDevices_t device, int sourceType)
{
    // The answer is queued before the open, since the prompt comes while the file is opening.
    if (device == MoxB && sourceType == MoxB_DATA_FILE_Sqlite3)
        m_prompts->messageAnswers << QMessageBox::No; // the offer of a settings file
    g_framework->openFile(path, device, sourceType, {});
    settle();
    QVERIFY(g_framework->getSessionInfo().isOpen && g_framework->tableModel);
}

void Sessions::click(const char *name)
{
    TableViewPage *p = page();
    QVERIFY(p);
    auto *button = p->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY(button && button->isEnabled());
    button->click();
    // Waits up to 120 s until no progress window shows and no override cursor is set.
    QTRY_VERIFY_WITH_TIMEOUT(!longwork::progressWindow(window()) && !QApplication::overrideCursor(), 120000);
    settle();
}

void Sessions::barToEnd()
{
    // As the user leaves it: dragged down until that brings no more rows.
    scrollToEnd();
    // Fails when the table has nothing to scroll, or when the bar stopped short of its maximum.
    QScrollBar *bar = view()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void Sessions::scrollToEnd()
{
    QTableView *v = view();
    QVERIFY(v);
    QScrollBar *bar = v->verticalScrollBar();
    // Ends only after three drags in a row leave both the view's row count and the model's
    // unchanged. Any growth resets the count to zero.
    for (int still = 0; still < 3;) {
        const int shown = v->verticalHeader()->count();
        const int held = v->model()->rowCount();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        settle();
        still = shown == v->verticalHeader()->count() && held == v->model()->rowCount() ? still + 1 : 0;
    }
}

} // namespace tablepage
