// The copy of the session's table that the CSV page exports: marked as an
// export copy, its change of grouping only prepares its statement instead of
// fetching a first screen on the window's thread. Its files must be the ones
// an unmarked copy writes (those are held against golden files elsewhere),
// and the window's thread must run no grouped statement for it.
#include "app/Framework.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "export/CSVExportPage.h"
#include "export/CsvConverter.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/StatementLog.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/ZelCFixture.h"
#include "tables/ZelCTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>


#include <memory>

namespace {

enum class Session { Small, Large, ByTimeFiltered, FewParameters, NoParameters, Analyser, AnalyserNoParameters };

constexpr qint64 kT0 = NarrowFixture::T0;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file of a folder with its bytes, in name order.
QList<QPair<QString, QByteArray>> folderFiles(const QString &folder)
{
    QList<QPair<QString, QByteArray>> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out.append({name, readAll(QDir(folder).filePath(name))});
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(CsvExportSettings)

class TestCsvExportCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void copyWritesWhatTheUnmarkedCopyWrites_data();
    void copyWritesWhatTheUnmarkedCopyWrites();
    void pageRunsNoGroupedStatementOnTheWindowThread_data();
    void pageRunsNoGroupedStatementOnTheWindowThread();
    void groupingPastTheColumnLimit_data();
    void groupingPastTheColumnLimit();

private:
    QSqlDatabase database(const QString &name);
    std::unique_ptr<MyAbstractTableModel> sessionModel(Session session);
    // Exports a copy of the session's model into its own folder; the files,
    // the records and the warnings and errors told.
    struct Export
    {
        bool ok = false;
        qint64 records = 0;
        QList<QPair<QString, QByteArray>> files;
        QList<QVariant> warnings;
        int copyRows = -1;
        int copyColumns = -1;
        QStringList copyNames;
        QList<bool> copyVisible;
    };
    Export exportCopy(const MyAbstractTableModel &session, const CsvExportSettings &settings, bool marked,
                      const QString &folder);

    QTemporaryDir m_dir;
    QStringList m_connections;
};

void TestCsvExportCopy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_framework = new Framework();
    g_framework->sessionInfo.isOpen = true;
    g_framework->sessionInfo.deviceType = INTERNAL_DB;

    QString e;
    QVERIFY2(NarrowFixture::writeSmall(database(QStringLiteral("small")), &e), qPrintable(e));
    // More rows than a first screen, flat and grouped.
    QVERIFY2(NarrowFixture::writeLarge(database(QStringLiteral("large")), 20 * 600, 20, &e), qPrintable(e));
    // Many parameters: two of them are read through the parameter index.
    QVERIFY2(NarrowFixture::writeLarge(database(QStringLiteral("many")), 200 * 40, 200, &e), qPrintable(e));
    QVERIFY2(NarrowFixture::createSchema(database(QStringLiteral("none")), &e), qPrintable(e));

    QSqlDatabase archive = database(QStringLiteral("archive"));
    QVERIFY2(ZelCFixture::createSchema(archive, &e), qPrintable(e));
    QVERIFY2(ZelCFixture::addParameter(archive, 1, QStringLiteral("U1"), QStringLiteral("V"), &e), qPrintable(e));
    QVERIFY2(ZelCFixture::addParameter(archive, 2, QStringLiteral("it's \"odd\""), QString(), &e), qPrintable(e));
    const int flags[] = {0, 1, 128, 256, 3};
    for (int k = 0; k < 300; ++k) {
        QVERIFY2(ZelCFixture::addValue(archive, 1, kT0 + k * 1000 + 250, 230 + k, flags[k % 5], &e), qPrintable(e));
        if (k % 7 != 3)
            QVERIFY2(ZelCFixture::addValue(archive, 2, kT0 + k * 1000 + 250, k * 0.25, 0, &e), qPrintable(e));
    }
    QVERIFY2(ZelCFixture::createSchema(database(QStringLiteral("archive_empty")), &e), qPrintable(e));
    // More parameters than SQLite gives a statement columns, were there two
    // columns a parameter.
    QVERIFY2(NarrowFixture::writeLarge(database(QStringLiteral("toowide")), 1001, 1001, &e), qPrintable(e));
}

void TestCsvExportCopy::cleanupTestCase()
{
    for (const QString &name : qAsConst(m_connections))
        Connections::remove(name);
}

QSqlDatabase TestCsvExportCopy::database(const QString &name)
{
    if (!m_connections.contains(name))
        m_connections << name;
    return testdb::open(name, m_dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
}

std::unique_ptr<MyAbstractTableModel> TestCsvExportCopy::sessionModel(Session session)
{
    FiltersCfg filters;
    switch (session) {
    case Session::Small:
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("small")));
    case Session::Large:
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("large")));
    case Session::ByTimeFiltered:
        filters.selectedParamId = {7, 2, 19, 11, 3, 5, 13, 17};
        filters.startDateTime = kT0 + 50 * 1000;
        filters.endDateTime = kT0 + 450 * 1000;
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("large")), filters);
    case Session::FewParameters:
        filters.selectedParamId = {150, 3};
        filters.startDateTime = kT0 + 5 * 1000;
        filters.endDateTime = kT0 + 30 * 1000;
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("many")), filters);
    case Session::NoParameters:
        return std::make_unique<TempDatabaseTableModel>(database(QStringLiteral("none")));
    case Session::Analyser:
        return std::make_unique<ZelCTableModel>(database(QStringLiteral("archive")));
    case Session::AnalyserNoParameters:
        return std::make_unique<ZelCTableModel>(database(QStringLiteral("archive_empty")));
    }
    return nullptr;
}

TestCsvExportCopy::Export TestCsvExportCopy::exportCopy(const MyAbstractTableModel &session,
                                                       const CsvExportSettings &settings, bool marked,
                                                       const QString &folder)
{
    Export out;
    if (!QDir().mkpath(folder))
        return out;
    std::unique_ptr<MyAbstractTableModel> copy(session.clone());
    if (!copy)
        return out;
    if (marked)
        copy->markExportCopy();
    CsvConverter converter(QDir(folder).filePath(QStringLiteral("export.csv")), settings, copy.get());
    QSignalSpy console(&converter, &CsvConverter::consoleMessage);
    out.ok = converter.convert();
    out.records = converter.recordsWritten();
    out.files = folderFiles(folder);
    out.warnings = consolespy::texts(console, [](int icon) { return icon >= 2; });
    out.copyRows = copy->rowCount();
    out.copyColumns = copy->columnCount();
    out.copyNames = copy->getColumnNames();
    out.copyVisible = copy->getColumnsVisibilityList();
    return out;
}

void TestCsvExportCopy::copyWritesWhatTheUnmarkedCopyWrites_data()
{
    QTest::addColumn<Session>("session");
    QTest::addColumn<CsvExportSettings>("settings");

    CsvExportSettings grouped;
    grouped.groupByDate = true;
    grouped.columnSeparator = ';';
    grouped.decimalPoint = ',';
    CsvExportSettings custom = grouped;
    custom.incorrectValuesHandling = 2;
    custom.errorValueCustomString = QStringLiteral("ERR;x");
    custom.separateDateTimeColumns = true;
    custom.timeFormat = QStringLiteral("HH:mm:ss.zzz");
    custom.limitRecordsPerFile = true;
    custom.maxRecordsPerFile = 100;
    CsvExportSettings flat;
    flat.groupByDate = false;
    flat.decimalPlaces = 2;
    CsvExportSettings flatLimited = flat;
    flatLimited.limitRecordsPerFile = true;
    flatLimited.maxRecordsPerFile = 1000;

    const struct
    {
        const char *name;
        Session session;
    } sessions[] = {{"small", Session::Small},
                    {"large", Session::Large},
                    {"filtered, in time order", Session::ByTimeFiltered},
                    {"filtered, by parameter", Session::FewParameters},
                    {"no parameters", Session::NoParameters},
                    {"analyser", Session::Analyser},
                    {"analyser without parameters", Session::AnalyserNoParameters}};
    for (const auto &s : sessions) {
        QTest::addRow("%s, grouped", s.name) << s.session << grouped;
        QTest::addRow("%s, grouped, custom text, limit", s.name) << s.session << custom;
        QTest::addRow("%s, flat", s.name) << s.session << flat;
        QTest::addRow("%s, flat, limit", s.name) << s.session << flatLimited;
    }
}

void TestCsvExportCopy::copyWritesWhatTheUnmarkedCopyWrites()
{
    QFETCH(Session, session);
    QFETCH(CsvExportSettings, settings);
    std::unique_ptr<MyAbstractTableModel> shown = sessionModel(session);
    QVERIFY(shown);
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    const Export plain = exportCopy(*shown, settings, false, folder + QStringLiteral("/plain"));
    const Export marked = exportCopy(*shown, settings, true, folder + QStringLiteral("/marked"));

    QCOMPARE(marked.ok, plain.ok);
    QVERIFY(marked.ok);
    QCOMPARE(marked.records, plain.records);
    QVERIFY(!marked.files.isEmpty());
    QCOMPARE(marked.files, plain.files);
    QCOMPARE(marked.warnings, plain.warnings);
    // What the export reads of the copy besides its rows is the same.
    QCOMPARE(marked.copyColumns, plain.copyColumns);
    QCOMPARE(marked.copyNames, plain.copyNames);
    QCOMPARE(marked.copyVisible, plain.copyVisible);
    // Only the marked copy went without a screen of rows.
    QCOMPARE(marked.copyRows, 0);
    if (marked.records > 0)
        QVERIFY(plain.copyRows > 0);
}

void TestCsvExportCopy::pageRunsNoGroupedStatementOnTheWindowThread_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::newRow("grouped") << true;
    QTest::newRow("flat") << false;
}

void TestCsvExportCopy::pageRunsNoGroupedStatementOnTheWindowThread()
{
    QFETCH(bool, grouped);
    ScriptedPrompts prompts;
    QSqlDatabase db = database(QStringLiteral("large"));
    TempDatabaseTableModel session(db);
    g_framework->tableModel = &session;
    const QString out = m_dir.filePath(grouped ? QStringLiteral("page-grouped.csv") : QStringLiteral("page-flat.csv"));
    {
        // The window's thread's own connection to the session's file, the one
        // its models read through.
        StatementLog log(db);
        QVERIFY(log.attached());
        CSVExportPage page;
        page.findChild<QCheckBox *>(QStringLiteral("groupByDateCheckbox"))->setChecked(grouped);
        prompts.fileAnswers.enqueue(out);
        page.findChild<QPushButton *>(QStringLiteral("generateButton"))->click();

        // The copy showed its flat first screen once, as it was made (its
        // columns asked of the statement without rows, LIMIT 0, and its rows
        // read once); its grouped statement never ran here, nor the flat one
        // a second time.
        QCOMPARE(log.runs(QStringLiteral("GROUP BY")), 0);
        const QStringList flat = log.started().filter(QStringLiteral("ORDER BY dateTime ASC, Data.id ASC"));
        QCOMPARE(flat.size() - flat.filter(QRegularExpression(QStringLiteral(" LIMIT 0$"))).size(), 1);
    }
    g_framework->tableModel = nullptr;
    // The rows were read all the same, on the export's own thread.
    const int lines = readAll(out).count('\n') + 1;
    QCOMPARE(lines, 1 + (grouped ? 600 : 20 * 600));
}

// More parameters than SQLite gives one statement columns (the grouped
// statement had two a parameter and was refused, leaving the table empty):
// the grouped rows are read from the values and the export writes them all.
void TestCsvExportCopy::groupingPastTheColumnLimit_data()
{
    QTest::addColumn<bool>("marked");
    QTest::newRow("the page's copy") << true;
    QTest::newRow("an unmarked copy") << false;
}

void TestCsvExportCopy::groupingPastTheColumnLimit()
{
    QFETCH(bool, marked);
    TempDatabaseTableModel session(database(QStringLiteral("toowide")));
    QVERIFY(session.rowCount() > 0);
    CsvExportSettings grouped;
    grouped.groupByDate = true;
    const QString folder = m_dir.filePath(QStringLiteral("toowide_%1").arg(marked));
    const Export out = exportCopy(session, grouped, marked, folder);
    QVERIFY(out.ok);
    QCOMPARE(out.records, 1);
    QCOMPARE(out.files.size(), 1);
    const QList<QByteArray> lines = out.files.at(0).second.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).count('\t'), 1001);
    QCOMPARE(lines.at(1).count('\t'), 1001);
}

QUORLOG_TEST_MAIN(TestCsvExportCopy)
#include "tst_csvexportcopy.moc"
