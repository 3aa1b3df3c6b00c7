// OPEN DATABASE on a database made to the schema alone (tables, none of the
// program's indexes): the open builds the indexes on its task, behind its
// progress window, while the window's thread keeps serving; Cancel there ends
// the open and leaves the file as it was; once built, an open builds nothing.
// Each build of an index on the values is held half-way through its read of
// the table (testdb::FileHold) until the window's thread has turned with the
// progress window naming it, and a Cancel has reached its button: what the
// test sees happens while the build surely runs, on any machine.
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "app/Framework.h"
#include "app/ConsoleWidget.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "ui_DataFilterPage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <memory>
#include <unistd.h>

namespace {

// A table several times the connection's page cache: each build reads its
// middle page from the file.
constexpr int kValues = 400000;
constexpr int kParameters = 10;

const QString kAllIndexes[] = {QStringLiteral("idx_Data_dateTime"), QStringLiteral("idx_Data_idParameters_dateTime"),
                               QStringLiteral("idx_Parameters_idDevices_name")};

QStringList indexNames(const QString &path)
{
    QStringList names;
    for (const QString &line : testdb::contentDigest(path))
        if (line.startsWith(QLatin1String("index|")))
            names << line.section(QLatin1Char('|'), 1, 1);
    return names;
}

QString utcText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// An older database whose Data table lacks the column its indexes are on.
bool makeUnindexableDatabase(const QString &path)
{
    if (!testdb::makeSchemaOnlyDatabase(path, 1000, kParameters))
        return false;
    const QString name = QStringLiteral("fixture");
    QSqlDatabase db = testdb::open(name, path);
    const bool dropped = testdb::exec(db, {QStringLiteral("ALTER TABLE Data DROP COLUMN dateTime")}).isEmpty();
    db = QSqlDatabase();
    Connections::remove(name);
    return dropped;
}

// The phases of the open's window while the two indexes of the values are
// built.
QStringList builds()
{
    return {QStringLiteral("Building the database indexes (2 of 3)..."),
            QStringLiteral("Building the database indexes (3 of 3)...")};
}

QString preparingLine(const QString &path)
{
    return QStringLiteral("Preparing the database %1: building the indexes it lacks. This is done once and may take "
                          "a while for a large database.")
        .arg(path);
}

// The byte range of the page in the middle of a database file: one of the
// table's pages in a file that is mostly one table. Read from the file's
// header, without opening it as a database (that would change its journal).
QPair<qint64, qint64> middlePage(const QString &path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(100) : QByteArray();
    if (header.size() < 100)
        return {0, 0};
    // Big-endian at byte 16; 1 stands for 65536.
    const int raw = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    const qint64 pageSize = raw == 1 ? 65536 : raw;
    const qint64 middle = file.size() / pageSize / 2 * pageSize;
    return {middle, middle + pageSize};
}

// What the window showed during one open, and what a 10 ms timer on its
// thread saw.
struct Watched
{
    bool windowAllAlong = true; // a progress window in view at every tick while the task ran, until a cancel
    QStringList labels;         // the texts the progress window showed, in order, as they were set
    QStringList heldLabels;     // what it showed at the turns the build was held, one per hold
    bool cancelReceived = false; // the Cancel button got the click while the build was held
};

} // namespace

class TestOpeningIndexes : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QString path;

    MainWindow *window() { return g_framework->mainWindow.data(); }
    DataFilterPage *page()
    {
        return qobject_cast<DataFilterPage *>(window()->cachedPages().value(MainWindow::DATA_FILTER_PAGE));
    }
    void closeSession()
    {
        window()->on_actionClosedata_triggered();
        endPoolThreads();
    }

    // OPEN DATABASE as the user clicks it, the file chosen in the dialog.
    // holdBuilds: each read of the table's middle page by the open's task
    // waits until the timer has seen it; cancelAt > 0: then, when the window
    // names that index, Cancel is clicked (a posted window-system click) and
    // the build goes on once the button has got it.
    Watched openThroughWindow(bool holdBuilds = false, int cancelAt = 0)
    {
        Watched w;
        prompts->fileAnswers.enqueue(path);
        const QString cancelLabel = QStringLiteral("Building the database indexes (%1 of ").arg(cancelAt);
        bool cancelled = false;
        std::unique_ptr<testdb::FileHold> hold;
        if (holdBuilds) {
            const QPair<qint64, qint64> middle = middlePage(path);
            hold = std::make_unique<testdb::FileHold>(path, testdb::FileHold::Reads, middle.first, middle.second);
            hold->arm();
        }
        QMetaObject::Connection clicked;
        // The open task's last line; the page it opens may follow.
        QAtomicInt taskEnded(0);
        const QMetaObject::Connection lines = connect(
            g_framework, &Framework::consoleMessage, g_framework,
            [&taskEnded](const QString &text, int) {
                if (text.startsWith(QLatin1String("Session opened in: ")) || text == QLatin1String("Session closed"))
                    taskEnded.storeRelease(1);
            },
            Qt::DirectConnection);
        // The texts as they are set: a short phase shows between two ticks.
        const longwork::WindowStates states(window(), [&w](QProgressDialog *shown) {
            const QString phase = longwork::phaseOf(shown);
            if (w.labels.value(w.labels.size() - 1) != phase)
                w.labels << phase;
        });
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, [&]() {
            // What the task posted to its window before it was held is shown
            // first: a tick may come before those queued calls.
            if (hold && hold->held() > 0 && !cancelled)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QProgressDialog *shown = longwork::progressWindow(window());
            if (!shown) {
                w.windowAllAlong = w.windowAllAlong && (cancelled || taskEnded.loadAcquire());
                if (hold && hold->held() > 0 && !cancelled) {
                    w.heldLabels << QStringLiteral("no window");
                    hold->letGo();
                }
                return;
            }
            const QString phase = longwork::phaseOf(shown);
            if (!hold || hold->held() == 0 || cancelled)
                return;
            w.heldLabels << phase;
            QPushButton *cancel = shown->findChild<QPushButton *>();
            if (cancelAt > 0 && phase.startsWith(cancelLabel) && longwork::postClick(cancel)) {
                // The build goes on once the button has the click.
                cancelled = true;
                clicked = connect(cancel, &QPushButton::clicked, [&w, &hold]() {
                    w.cancelReceived = hold->held() > 0;
                    hold->release();
                });
                return;
            }
            hold->letGo();
        });
        user.start();
        window()->findChild<QToolButton *>(QStringLiteral("openDatabaseButton"))->click();
        user.stop();
        disconnect(lines);
        disconnect(clicked);
        if (hold) {
            hold->release();
            if (hold->overstayed())
                w.heldLabels << QStringLiteral("a build was held for too long");
        }
        settle();
        return w;
    }

private slots:
    void initTestCase()
    {
        g_framework = new Framework();
        g_framework->createMainWindow();
        prompts = new ScriptedPrompts();
        path = QDir(QDir::tempPath()).filePath(QStringLiteral("older.qdb"));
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
        window()->consoleWidget()->findChild<QTextEdit *>()->clear();
    }

    // The build runs behind the open's progress window, which names it; the
    // console says what is prepared; the window's thread serves its timer
    // all along; afterwards the indexes are there and the page shows the
    // period. Opened again, nothing is built and nothing said about it.
    void openBuildsIndexesOnce()
    {
        QVERIFY(testdb::makeSchemaOnlyDatabase(path, kValues, kParameters));
        const QStringList before = testdb::contentDigest(path);
        QCOMPARE(indexNames(path), QStringList());

        const Watched first = openThroughWindow(true);
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY2(first.windowAllAlong, qPrintable(first.labels.join(QLatin1String(" / "))));
        // The index of the few parameters reads no value; each of the two of
        // the values was held half-way while the window's thread turned with
        // the window naming it.
        QVERIFY2(first.heldLabels == builds(), qPrintable(first.heldLabels.join(QLatin1String(" / "))));
        QStringList lines = windowConsoleLines();
        QVERIFY2(lines.contains(preparingLine(path)), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.filter(QStringLiteral("Session opened in: ")).size() == 1,
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);

        QVERIFY(page());
        QCOMPARE(page()->form()->firstDateValueLabel->text(), utcText(testdb::kSchemaOnlyFirst));
        QCOMPARE(page()->form()->lastDateValueLabel->text(),
                 utcText(testdb::kSchemaOnlyFirst + qint64(kValues / kParameters - 1) * 1000));
        closeSession();
        QStringList names = indexNames(path);
        names.sort();
        QCOMPARE(names, QStringList(std::begin(kAllIndexes), std::end(kAllIndexes)));
        // Besides the indexes, nothing changed.
        const QStringList after = testdb::contentDigest(path);
        QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^(?!index\\|)"))), before);

        window()->consoleWidget()->findChild<QTextEdit *>()->clear();
        const Watched second = openThroughWindow();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        lines = windowConsoleLines().replaceInStrings(path, QStringLiteral("<file>"));
        QVERIFY2(lines.filter(QStringLiteral("index")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(second.labels.filter(QStringLiteral("index")).isEmpty(),
                 qPrintable(second.labels.join(QLatin1String(" / "))));
        QCOMPARE(page()->form()->firstDateValueLabel->text(), utcText(testdb::kSchemaOnlyFirst));
    }

    // Cancel while an index of the values is being built: the open ends, no
    // session, and the file holds what it held (no index, not even the ones
    // finished before). The cancel is told in one line. The next open builds
    // them.
    void cancelLeavesFileAsItWas()
    {
        QVERIFY(testdb::makeSchemaOnlyDatabase(path, kValues, kParameters));
        const QStringList before = testdb::contentDigest(path);

        const Watched cancelled = openThroughWindow(true, 2);
        QVERIFY2(cancelled.heldLabels == builds().mid(0, 1), qPrintable(cancelled.heldLabels.join(QLatin1String(" / "))));
        QVERIFY(cancelled.cancelReceived);
        QVERIFY(cancelled.windowAllAlong);
        QVERIFY(!g_framework->getSessionInfo().isOpen);
        QVERIFY(!page());
        const QStringList lines = windowConsoleLines();
        // Told once: the open's own word on a cancel does not follow it. The
        // file's name is no word of a line (the test's folder may hold
        // "cancel").
        QStringList cancelLines;
        for (const QString &line : lines)
            if (QString(line).remove(path).contains(QLatin1String("cancel"), Qt::CaseInsensitive))
                cancelLines << line;
        QCOMPARE(cancelLines, QStringList{QStringLiteral("Opening the database was canceled while its indexes were "
                                                         "being built; the file %1 is left as it was.")
                                              .arg(path)});
        QVERIFY(lines.filter(QStringLiteral("Session opened in: ")).isEmpty());
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        endPoolThreads();
        QCOMPARE(testdb::contentDigest(path), before);

        const Watched again = openThroughWindow(true);
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY2(again.heldLabels == builds(), qPrintable(again.heldLabels.join(QLatin1String(" / "))));
        QCOMPARE(indexNames(path).size(), 3);
    }

    // An index that cannot be built (its column is missing) does not stop
    // the open: the console says why, nothing of the build stays, and the
    // schema upgrade then adds the column.
    void failedBuildStillOpens()
    {
        QVERIFY(makeUnindexableDatabase(path));
        openThroughWindow();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        const QStringList lines = windowConsoleLines();
        const QStringList failed =
            lines.filter(QStringLiteral("The indexes of the database %1 could not be built: ").arg(path));
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().contains(QStringLiteral("dateTime")), qPrintable(failed.first()));
        QVERIFY(failed.first().endsWith(QStringLiteral(". It opens without them; look-ups in it may be slow.")));
        QVERIFY(lines.contains(QStringLiteral("The Quorlog database has been updated.")));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        closeSession();
        QCOMPARE(indexNames(path), QStringList());
    }

    // A database with a second name (a hard link) is opened to be read: the
    // session shows its period, but neither the indexes it lacks nor the
    // column an upgrade would add are written, and one console line says
    // why; the file is as it was. With one name again, the next open builds
    // and upgrades as any other.
    void secondNameOpensWithoutWriting()
    {
        QVERIFY(makeUnindexableDatabase(path));
        const QStringList before = testdb::contentDigest(path);
        const QString second = path + QStringLiteral(".second name.qdb");
        QFile::remove(second);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);

        openThroughWindow();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        QVERIFY(page());
        page()->updateDeviceTree(); // the period asked again
        settle();
        const QString skipped = QStringLiteral("The database %1 has more than one name (hard links): nothing is "
                                               "written into it while it has, and the indexes and columns that "
                                               "opening adds are left out.")
                                    .arg(path);
        QStringList lines = windowConsoleLines();
        QCOMPARE(lines.filter(QStringLiteral("more than one name")), QStringList{skipped});
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("Preparing|built|updated"))).isEmpty(),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(prompts->count(QStringLiteral("message")), 0);
        closeSession();
        QCOMPARE(testdb::contentDigest(path), before);

        QVERIFY(QFile::remove(second));
        window()->consoleWidget()->findChild<QTextEdit *>()->clear();
        openThroughWindow();
        QVERIFY(g_framework->getSessionInfo().isOpen);
        lines = windowConsoleLines();
        QVERIFY(lines.filter(QStringLiteral("more than one name")).isEmpty());
        QVERIFY2(lines.contains(QStringLiteral("The Quorlog database has been updated.")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        closeSession();
        QVERIFY(testdb::contentDigest(path) != before);
    }

    // A Polish user reads the build's texts in Polish.
    void polishTexts()
    {
        QVERIFY(makeUnindexableDatabase(path));
        QTranslator polish;
        QVERIFY(polish.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
        QCoreApplication::installTranslator(&polish);
        openThroughWindow();
        const QString label = QCoreApplication::translate("Framework", "Building the database indexes (%1 of %2)...");
        const QString cancelled = QCoreApplication::translate(
            "Framework",
            "Opening the database was canceled while its indexes were being built; the file %1 is left as it was.");
        const QString skipped = QCoreApplication::translate(
            "ArchiveManager", "The database %1 has more than one name (hard links): nothing is written into it while "
                              "it has, and the indexes and columns that opening adds are left out.");
        const QString refused = QCoreApplication::translate(
            "ArchiveManager", "The database %1 has more than one name (hard links): copies of the program using "
                              "different names cannot be kept apart. Keep one name and try again.");
        QCoreApplication::removeTranslator(&polish);

        const QStringList lines = windowConsoleLines();
        QVERIFY2(lines.contains(QStringLiteral("Przygotowanie bazy danych %1: budowa brakujących indeksów. Odbywa "
                                               "się to jednorazowo i przy dużej bazie może potrwać.")
                                    .arg(path)),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.filter(QStringLiteral("Nie udało się zbudować indeksów bazy danych %1: ").arg(path)).size(),
                 1);
        QCOMPARE(label, QStringLiteral("Budowa indeksów bazy danych (%1 z %2)..."));
        QCOMPARE(skipped, QStringLiteral("Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): dopóki tak "
                                         "jest, nic nie jest do niej zapisywane, a indeksy i kolumny dodawane przy "
                                         "otwieraniu zostają pominięte."));
        QCOMPARE(refused, QStringLiteral("Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): kopii "
                                         "programu używających różnych nazw nie da się od siebie oddzielić. Zostaw "
                                         "jedną nazwę i spróbuj ponownie."));
        QCOMPARE(cancelled, QStringLiteral("Otwieranie bazy danych anulowano podczas budowy jej indeksów; plik %1 "
                                           "pozostał bez zmian."));
    }
};

QUORLOG_TEST_MAIN(TestOpeningIndexes)
#include "tst_openingindexes.moc"
