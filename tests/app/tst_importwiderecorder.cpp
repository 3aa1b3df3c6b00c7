// Recorder files as wide as the shared table admits, imported through
// Framework::importData as the device dialogs call it: every statement of
// the merge at a width where one statement per column list stops working and
// at the widest (a re-import, an overlapping export, a time held twice), and
// the shared table's column limit told in the program's words, in English and
// Polish, before anything is stored.
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>

#include <sqlite3.h>

namespace {

const QString kDataCon = QStringLiteral("Data_con");
const QDateTime kTen(QDate(2026, 2, 3), QTime(10, 0, 0), Qt::UTC);

// The whole wide table as text, for before/after comparisons: its columns'
// names, then a line per row.
QStringList dump(QSqlDatabase db, const QString &table)
{
    const QStringList columns = testdb::columns(db, table);
    QStringList out{columns.join(QLatin1Char('|'))};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)))
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString number(int column) { return QString::number(column) + QStringLiteral(".5"); }

// What the import tells of the rows it wrote (its time left out).
QString written(const QString &table, int rows, int rewritten, int parameters)
{
    return QStringLiteral("Imported into %1: %2 rows in the table, %3 of them written, %4 new parameters, in: ")
        .arg(table)
        .arg(rows)
        .arg(rewritten)
        .arg(parameters);
}
const QString kDiffering = QStringLiteral("Values of the file not written, as the table already holds other values "
                                          "at their date and time: %1");
const QString kRepeated = QStringLiteral("Values of the file not written, as a later row of the file holds another "
                                         "value at the same date and time: %1");

} // namespace

class TestImportWideRecorder : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QTemporaryDir dir;
    int serial = 0;
    int hall = -1;
    int yard = -1;

    QSqlDatabase appDb() { return Connections::database(kDataCon); }
    // SQLite's columns of a table on the session's connection.
    int columnLimit() { return sqlite3_limit(Connections::handle(appDb()), SQLITE_LIMIT_COLUMN, -1); }
    // Value columns of the widest table the program admits: the table's id,
    // date and time take three of SQLite's columns.
    int widest() { return columnLimit() - 3; }
    // A new application database as the session, with Hall and Yard of the type.
    bool openDatabase(avaibleDevices_t type)
    {
        if (!openNewDatabase(dir.filePath(QStringLiteral("wide%1.qdb").arg(++serial)), type, &hall, &yard))
            return false;
        prompts->calls.clear();
        return true;
    }
    bool import(const QString &path, avaibleDevices_t type, int id) { return importDataFile(path, type, id); }
    // The prompts shown and the console's last lines, for a failure's message.
    QString outcome()
    {
        const QStringList lines = windowConsoleLines();
        return (prompts->messageTexts() + lines.mid(qMax(0, lines.size() - 4))).join(QLatin1Char('\n'));
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        return testdb::writeFile(dir.filePath(QString::number(++serial) + name), bytes);
    }
    // An export of blocks at one time, value column c holding number(c).
    QByteArray moxaAt(const QDateTime &time, int columns)
    {
        return moxacsv::blocksAt(time, columns, [](int c) { return number(c).toLatin1(); });
    }
    QStringList parameters() { return testdb::column(appDb(), QStringLiteral("SELECT * FROM Parameters ORDER BY id")); }

    void widths_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("1,002 columns") << 1002;
        QTest::newRow("widest") << 0; // the table's limit, asked of the connection
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
    }
    void cleanupTestCase()
    {
        g_framework->closeOpenedFile();
        delete prompts;
    }
    void init()
    {
        g_framework->closeOpenedFile();
        settle();
    }

    // A MoxA export imported again, at a time the table holds: nothing is
    // written and the rows stay as they were.
    void moxaReimport_data() { widths_data(); }
    void moxaReimport()
    {
        QFETCH(int, columns);
        QVERIFY(openDatabase(MoxA));
        if (columns == 0)
            columns = widest();
        consolespy::Lines console(g_framework);
        const QString path = file(QStringLiteral("wide.CSV"), moxacsv::header() + moxaAt(kTen, columns));
        QVERIFY2(import(path, MoxA, hall), qPrintable(outcome()));
        QVERIFY(console.take().filter(written("DataMoxA", 1, 1, columns)).size() == 1);
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxA"));
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.first().count(QLatin1Char('|')) + 1, 3 + columns);

        QVERIFY2(import(path, MoxA, hall), qPrintable(outcome()));
        const QStringList lines = console.take();
        QVERIFY2(lines.filter(written("DataMoxA", 1, 0, 0)).size() == 1, qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QStringLiteral("not written")).isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("The whole file was imported: ") + path);
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxA")), before);
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // An export that holds a stored time and a new one: the new row is
    // added, the stored values stay, and the file's values that differ from
    // them are counted, over every column.
    void moxaOverlap_data() { widths_data(); }
    void moxaOverlap()
    {
        QFETCH(int, columns);
        QVERIFY(openDatabase(MoxA));
        if (columns == 0)
            columns = widest();
        consolespy::Lines console(g_framework);
        const QString first = file(QStringLiteral("first.CSV"), moxacsv::header() + moxaAt(kTen, columns));
        QVERIFY2(import(first, MoxA, hall), qPrintable(outcome()));
        const QStringList stored = dump(appDb(), QStringLiteral("DataMoxA"));

        // At the stored time every even column differs.
        const QByteArray changed = moxacsv::blocksAt(kTen, columns, [](int c) {
            return (c % 2 == 0 ? QString::number(c) + QStringLiteral(".25") : number(c)).toLatin1();
        });
        const QString path =
            file(QStringLiteral("overlap.CSV"), moxacsv::header() + changed + moxaAt(kTen.addSecs(1), columns));
        console.take();
        QVERIFY2(import(path, MoxA, hall), qPrintable(outcome()));
        const QStringList lines = console.take();
        QVERIFY2(lines.filter(written("DataMoxA", 2, 1, 0)).size() == 1, qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(kDiffering.arg((columns + 1) / 2)), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QStringLiteral("later row")).isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("The file was imported, but not whole: ") + path);

        const QStringList after = dump(appDb(), QStringLiteral("DataMoxA"));
        QCOMPARE(after.mid(0, 2), stored);
        QCOMPARE(after.size(), 3);
        // The new row holds the same values one second later.
        QString next = stored.at(1);
        next.replace(QStringLiteral("1|2026-02-03|10:00:00|"), QStringLiteral("2|2026-02-03|10:00:01|"));
        QCOMPARE(after.at(2), next);
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // A MoxB file imported twice, then one that holds a stored time twice:
    // the values the later row replaced and those the stored row kept are
    // counted apart, over every column.
    void moxbReimportAndRepeats_data() { widths_data(); }
    void moxbReimportAndRepeats()
    {
        QFETCH(int, columns);
        QVERIFY(openDatabase(MoxB));
        if (columns == 0)
            columns = widest();
        consolespy::Lines console(g_framework);
        const QString path =
            file(QStringLiteral("wide.csv"), moxbcsv::wideFile(columns, {kTen, kTen.addMSecs(500)}, [](int n, int c) {
                     return (number(c) + QString::number(n)).toLatin1();
                 }));
        QVERIFY2(import(path, MoxB, hall), qPrintable(outcome()));
        QVERIFY(console.take().filter(written("DataMoxB", 2, 2, columns)).size() == 1);
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxB"));
        QCOMPARE(before.size(), 3);

        QVERIFY2(import(path, MoxB, hall), qPrintable(outcome()));
        QStringList lines = console.take();
        QVERIFY2(lines.filter(written("DataMoxB", 2, 0, 0)).size() == 1, qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QStringLiteral("not written")).isEmpty());
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxB")), before);

        // 10:00:00 twice: first with values of its own in every column, then
        // with the stored ones in the even columns and others in the odd.
        const QString twice =
            file(QStringLiteral("twice.csv"), moxbcsv::wideFile(columns, {kTen, kTen}, [](int n, int c) {
                     if (n == 1)
                         return QByteArray("7");
                     return (c % 2 == 0 ? number(c) + QStringLiteral("1") : QStringLiteral("8")).toLatin1();
                 }));
        QVERIFY2(import(twice, MoxB, hall), qPrintable(outcome()));
        lines = console.take();
        QVERIFY2(lines.filter(written("DataMoxB", 2, 0, 0)).size() == 1, qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(kRepeated.arg(columns)), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(kDiffering.arg(columns / 2)), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("The file was imported, but not whole: ") + twice);
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxB")), before);
        QVERIFY(prompts->messageTexts().isEmpty());
    }

    // Two MoxA recorders share DataMoxA: the second's export fits beside the
    // first's up to the table's limit and is refused past it, in the
    // program's words (Polish too), with nothing of it stored.
    void sharedTableLimit_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("polish");
        QTest::addColumn<QString>("told");
        const QString english = QStringLiteral("The table DataMoxA, which all recorders of this kind in the database "
                                               "share, would need 2001 columns for this file, more than the 2000 a "
                                               "table can hold. Nothing was imported.");
        const QString polish = QStringLiteral("Tabela DataMoxA, wspólna dla wszystkich rejestratorów tego rodzaju w "
                                              "bazie danych, potrzebowałaby dla tego pliku 2001 kolumn, więcej niż "
                                              "2000, które może mieć tabela. Niczego nie zaimportowano.");
        QTest::newRow("at the limit") << 995 << false << QString();
        QTest::newRow("one past") << 996 << false << english;
        QTest::newRow("one past, Polish") << 996 << true << polish;
    }
    void sharedTableLimit()
    {
        QFETCH(int, first);
        QFETCH(bool, polish);
        QFETCH(QString, told);
        QVERIFY(openDatabase(MoxA));
        QCOMPARE(columnLimit(), 2000);
        const QString path = file(QStringLiteral("hall.CSV"), moxacsv::header() + moxaAt(kTen, first));
        QVERIFY2(import(path, MoxA, hall), qPrintable(outcome()));
        const QStringList before = dump(appDb(), QStringLiteral("DataMoxA"));
        const QStringList parametersBefore = parameters();

        QTranslator translator;
        if (polish) {
            QVERIFY(translator.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        consolespy::Lines console(g_framework);
        const int shown = windowConsoleLines().size();
        const bool imported =
            import(file(QStringLiteral("yard.CSV"), moxacsv::header() + moxaAt(kTen.addSecs(1), 1002)), MoxA, yard);
        QCoreApplication::removeTranslator(&translator);
        const QStringList lines = console.take() + windowConsoleLines().mid(shown);
        if (told.isEmpty()) {
            QVERIFY2(imported, qPrintable(lines.join('\n')));
            QCOMPARE(testdb::columns(appDb(), QStringLiteral("DataMoxA")).size(), 2000);
            QCOMPARE(testdb::count(appDb(), QStringLiteral("DataMoxA")), qint64(2));
            QVERIFY(prompts->messageTexts().isEmpty());
            return;
        }
        QVERIFY(!imported);
        QCOMPARE(prompts->messageTexts(), QStringList{told});
        QVERIFY2(lines.contains(told), qPrintable(lines.join('\n')));
        for (const QString &sqlite : {QStringLiteral("Unable to execute"), QStringLiteral("too many columns"),
                                      QStringLiteral("sqlite"), QStringLiteral("An error occurred")})
            QVERIFY2(lines.filter(sqlite, Qt::CaseInsensitive).isEmpty(), qPrintable(lines.join('\n')));
        QCOMPARE(dump(appDb(), QStringLiteral("DataMoxA")), before);
        QCOMPARE(parameters(), parametersBefore);
    }

    // A first import into a new table is held to the same limit: a MoxB
    // archive whose table has no id of its own, and a MoxB file as wide,
    // which its reader refuses before it makes its own table.
    void firstImportTooWide_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("told");
        QTest::newRow("archive") << true
                                 << QStringLiteral("The table DataMoxB, which all recorders of this kind in the "
                                                   "database share, would need 2001 columns for this file, more than "
                                                   "the 2000 a table can hold. Nothing was imported.");
        QTest::newRow("csv file") << false
                                  << QStringLiteral("The file needs 2001 columns, more than the 2000 a table can "
                                                    "hold: its header names too many channels.");
    }
    void firstImportTooWide()
    {
        QFETCH(bool, archive);
        QFETCH(QString, told);
        QVERIFY(openDatabase(MoxB));
        const int columns = widest() + 1;
        QString path;
        if (archive) {
            path = dir.filePath(QStringLiteral("logger%1.SQLITE3").arg(++serial));
            QStringList definitions{QStringLiteral("date TEXT"), QStringLiteral("time TEXT")};
            for (int c = 1; c <= columns; ++c)
                definitions << QStringLiteral("V%1 REAL").arg(c);
            {
                QSqlDatabase db = testdb::open(QStringLiteral("archive"), path);
                QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE TABLE Data (%1)").arg(definitions.join(", ")),
                                           "INSERT INTO Data (date, time, V1) VALUES ('2026-02-03', "
                                           "'10:00:00.000', 1)"}),
                         QStringList());
            }
            Connections::remove(QStringLiteral("archive"));
        } else {
            path = file(QStringLiteral("wide.csv"),
                        moxbcsv::wideFile(columns, {kTen}, [](int, int c) { return number(c).toLatin1(); }));
        }
        const QStringList parametersBefore = parameters();
        consolespy::Lines console(g_framework);
        const int shown = windowConsoleLines().size();
        QVERIFY(!import(path, MoxB, hall));
        const QStringList lines = console.take() + windowConsoleLines().mid(shown);
        QCOMPARE(prompts->messageTexts(), QStringList{told});
        QVERIFY2(lines.contains(told), qPrintable(lines.join('\n')));
        QVERIFY2(lines.filter(QStringLiteral("Unable to execute")).isEmpty(), qPrintable(lines.join('\n')));
        QVERIFY(!testdb::tables(appDb()).contains(QStringLiteral("DataMoxB")));
        QCOMPARE(parameters(), parametersBefore);
    }

    // Every new text has its Polish translation in the context it is asked in.
    void textsInPolish()
    {
        QTranslator polish;
        QVERIFY(polish.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
        QCOMPARE(polish.translate("moxbcsvparser", "The file needs %1 columns, more than the %2 a table can hold: its "
                                                   "header names too many channels."),
                 QStringLiteral("Plik wymaga %1 kolumn, więcej niż %2, które może mieć tabela: jego nagłówek "
                                "wymienia zbyt wiele kanałów."));
    }
};

QUORLOG_TEST_MAIN(TestImportWideRecorder)
#include "tst_importwiderecorder.moc"
