// Long work through the real window, as its user meets it: each row starts
// one operation from the main window and clicks, with events posted as the
// window system posts a user's, at one moment of one of its phases. All the
// time the task runs its progress window is in view and the window's thread
// turns; a Cancel ends the task promptly; a click on the main window does
// nothing; and what the user is told at the end agrees with what was stored.
// Nothing here bounds a time: the suite runs on loaded and slow machines. That
// the window's thread served the user while the work ran shows in the order
// of events (the click reached the Cancel before the launcher returned, and
// the operation ended cancelled); the times are the benchmark's.
//
// A row is an operation of longwork::Operations (how it starts and how its
// outcome is checked) and a moment: the phase line of the progress window,
// the progress value and the time in that phase at which to click.
//
// Each import is also cancelled as it begins and as each of its phases
// begins, held at the first statement there until the click has come: no
// statement that the Cancel can stop runs to its end after it.
#include "support/LongWorkOperations.h"
#include "support/LongWorkProbe.h"
#include "support/OpenTransactions.h"
#include "support/SessionTestUtil.h"
#include "support/StatementHold.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"

#include <QTemporaryDir>
#include <QToolButton>

using longwork::Moment;
using longwork::Operations;
Q_DECLARE_METATYPE(Moment::Target)

class TestLongWork : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QTemporaryDir dir;
    Operations *operations = nullptr;

    QWidget *mainWindowButton() { return g_framework->mainWindow->findChild<QToolButton *>("openDatabaseButton"); }

    // Every operation's rows, or where QUORLOG_TEST_SHARE is "k/n" (ctest
    // runs n shares of them side by side) those of every n-th operation met,
    // from the k-th: all of them in one process took minutes.
    static bool inShare(const QString &operation)
    {
        static QStringList met;
        static const QStringList share = QString::fromLocal8Bit(qgetenv("QUORLOG_TEST_SHARE")).split(QLatin1Char('/'));
        const int shares = share.value(1).toInt();
        if (shares < 1)
            return true;
        if (!met.contains(operation))
            met << operation;
        return met.indexOf(operation) % shares == share.value(0).toInt();
    }

    static void row(const QString &operation, const QString &phase, int value, int afterMs,
                    Moment::Target target = Moment::Cancel, bool mustCancel = false)
    {
        if (!inShare(operation))
            return;
        const QString what = target == Moment::Cancel ? QStringLiteral("Cancel") : QStringLiteral("main window");
        const QString name = QStringLiteral("%1: %2 in %3 at %4, +%5 ms")
                                 .arg(operation, what, phase.isEmpty() ? QStringLiteral("any phase") : phase)
                                 .arg(value)
                                 .arg(afterMs);
        QTest::newRow(qPrintable(name)) << operation << phase << value << afterMs << target << mustCancel;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ProcessStatementLog::startBeforeConnections());
        opentransactions::watch();
        g_framework = new Framework();
        g_framework->createMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(g_framework->mainWindow.data()));
        prompts = new ScriptedPrompts();
        QVERIFY(dir.isValid());
        operations = new Operations(dir.path(), 1);
        QVERIFY(mainWindowButton());
    }

    void cleanupTestCase()
    {
        g_framework->closeOpenedFile();
        settle();
        delete operations;
        delete prompts;
    }

    void longWork_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<Moment::Target>("target");
        // A Cancel before anything can have been committed must end in a cancel.
        QTest::addColumn<bool>("mustCancel");

        const QString reading = Operations::reading();
        const QString writing = Operations::writing();
        const QString merging = Operations::merging();
        const auto mainWindow = Moment::MainWindow;
        const auto cancel = Moment::Cancel;

        // Each operation once whole, with a click on the main window while
        // it writes: it stays in view in every phase and the click is lost.
        row(QStringLiteral("text import"), writing, 30, 0, mainWindow);
        row(QStringLiteral("text import"), reading, 10, 0, cancel, true);
        row(QStringLiteral("text import"), reading, 70, 0, cancel, true);
        row(QStringLiteral("text import"), writing, 0, 0);
        row(QStringLiteral("text import"), writing, 40, 0);
        row(QStringLiteral("text import"), writing, 85, 0);

        row(QStringLiteral("PQDIF import"), reading, 0, 0, mainWindow);
        // Early: the header read.
        row(QStringLiteral("PQDIF import"), reading, 0, 100, cancel, true);
        row(QStringLiteral("PQDIF import"), reading, 30, 0, cancel, true);
        row(QStringLiteral("PQDIF import"), reading, 80, 0, cancel, true);
        // Late in the read, next to the view and the commit: before the
        // commit's lock nothing is kept; from the lock on (the view's short
        // phase may not show at all) the Cancel is refused and all is kept.
        row(QStringLiteral("PQDIF import"), reading, 95, 0);

        row(QStringLiteral("PQDIF open"), reading, 0, 0, mainWindow);
        row(QStringLiteral("PQDIF open"), reading, 0, 100, cancel, true);
        row(QStringLiteral("PQDIF open"), reading, 50, 0, cancel, true);
        row(QStringLiteral("PQDIF open"), writing, 0, 0);

        row(QStringLiteral("MoxB CSV import"), merging, 0, 0, mainWindow);
        row(QStringLiteral("MoxB CSV import"), reading, 20, 0, cancel, true);
        row(QStringLiteral("MoxB CSV import"), reading, 80, 0, cancel, true);
        row(QStringLiteral("MoxB CSV import"), merging, 0, 0, cancel, true);
        row(QStringLiteral("MoxB CSV import"), merging, 35, 0, cancel, true);
        row(QStringLiteral("MoxB CSV import"), merging, 80, 0);

        row(QStringLiteral("MoxA CSV import"), merging, 0, 0, mainWindow);
        // Early: the time points are gathered before any is written.
        row(QStringLiteral("MoxA CSV import"), reading, 0, 100, cancel, true);
        row(QStringLiteral("MoxA CSV import"), reading, 50, 0, cancel, true);
        row(QStringLiteral("MoxA CSV import"), merging, 0, 0, cancel, true);
        row(QStringLiteral("MoxA CSV import"), merging, 80, 0);

        // The first open of an older database: Cancel in either index that
        // sorts the values leaves none of the build.
        const QString index2 = Operations::indexPhase(2);
        const QString index3 = Operations::indexPhase(3);
        row(QStringLiteral("index build"), index2, 0, 0, mainWindow);
        row(QStringLiteral("index build"), index2, 0, 0, cancel, true);
        row(QStringLiteral("index build"), index2, 0, 150, cancel, true);
        row(QStringLiteral("index build"), index3, 0, 50, cancel, true);

        // No Cancel button by design: in view, served, the main window deaf.
        row(QStringLiteral("Accept"), QString(), 0, 0, mainWindow);
        const QString chartLoading = Operations::chartLoading();
        row(QStringLiteral("recorder chart section"), chartLoading, 0, 0, mainWindow);
        row(QStringLiteral("recorder chart section"), chartLoading, 0, 0, cancel, true);

        // The chart page's first build (counts, then the first section) and
        // its next section, on a recorder session and a measurement session:
        // a Cancel empties the page, or keeps the section shown.
        const QString counting = QStringLiteral("Counting the values of each parameter");
        for (const QString &session : {QStringLiteral("recorder"), QStringLiteral("measurement")}) {
            const QString page = QStringLiteral("chart page (%1)").arg(session);
            const QString section = QStringLiteral("chart section (%1)").arg(session);
            row(page, chartLoading, 0, 0, mainWindow);
            row(page, counting, 0, 0, cancel, true);
            row(page, counting, 0, 60, cancel, true);
            row(page, chartLoading, 0, 0, cancel, true);
            row(page, chartLoading, 30, 0, cancel);
            row(section, chartLoading, 0, 0, mainWindow);
            row(section, chartLoading, 0, 0, cancel, true);
            // Early enough in a section's load (some 100 ms on a quiet machine).
            row(section, chartLoading, 0, 50, cancel);
            row(section, chartLoading, 60, 0, cancel);
        }

        // The rows the other operations bring along.
        for (const longwork::Operation &op : operations->all())
            for (const longwork::TestRow &r : op.rows)
                row(op.name, r.moment.phase, r.moment.value, r.moment.afterMs, r.moment.target, r.mustCancel);
    }

    void longWork()
    {
        QFETCH(QString, operation);
        QFETCH(QString, phase);
        QFETCH(int, value);
        QFETCH(int, afterMs);
        QFETCH(Moment::Target, target);
        QFETCH(bool, mustCancel);
        const longwork::Operation *op = operations->find(operation);
        QVERIFY(op);
        QVERIFY2(op->prepare(), qPrintable(operation));
        endPoolThreads();
        // Questions of the preparation (a recorder's settings offer) aside.
        const int messagesBefore = prompts->messageTexts().size();

        longwork::Probe probe(g_framework->mainWindow.data(), mainWindowButton());
        probe.clickAt({phase, value, afterMs, target});
        probe.start();
        op->run();
        probe.stop();
        settle();

        const QString seen = QStringLiteral("phases seen: ") + probe.phases().join(QStringLiteral(" / "));
        // A click that came once the work had locked its Cancel to its end
        // (its last commit, an open's views handed over) was refused, as by
        // a disabled button, and its moment never came again.
        const bool refused = target == Moment::Cancel && !probe.clicked() && probe.refusedClicks() > 0;
        QVERIFY2(probe.clicked() || refused, qPrintable(QStringLiteral("the moment never came; ") + seen));
        QVERIFY2(probe.alwaysInView(),
                 qPrintable(QStringLiteral("no progress window %1 (%2 of %3 turns)")
                                .arg(probe.firstTurnWithoutWindow())
                                .arg(probe.turnsWithoutWindow())
                                .arg(probe.turns())));
        QCOMPARE(probe.targetPresses(), 0);

        const longwork::Outcome outcome = op->check();
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        if (refused) {
            // Not taken, so never dropped: the work ended whole.
            QVERIFY2(!mustCancel, "a Cancel before anything can have been kept was refused");
            QVERIFY(!probe.cancelPressedWhileRunning());
            QVERIFY(!outcome.cancelled);
        } else if (target == Moment::Cancel) {
            // The press reached the Cancel while the work ran, and a Cancel
            // before anything was kept ended it as one.
            QVERIFY2(probe.cancelPressedWhileRunning(),
                     qPrintable(QStringLiteral("the Cancel got the click only after the work (clicked in %1 at %2 ms "
                                               "of %3; largest gap %4 ms at %5; %6)")
                                    .arg(probe.clickedPhase())
                                    .arg(probe.clickedAtMs())
                                    .arg(probe.elapsedMs())
                                    .arg(probe.largestGapMs())
                                    .arg(probe.largestGapAt(), seen)));
            if (mustCancel)
                QVERIFY2(outcome.cancelled, qPrintable(QStringLiteral("Cancel in %1 ended %2 ms later, not as a cancel")
                                                           .arg(probe.clickedPhase())
                                                           .arg(probe.latencyMs())));
        } else {
            // Untouched, the operation goes through every phase to its end.
            QVERIFY(!outcome.cancelled);
            for (const QString &expected : op->phases)
                QVERIFY2(probe.phases().contains(expected), qPrintable(expected + QStringLiteral("; ") + seen));
        }
        QVERIFY2(prompts->messageTexts().size() == messagesBefore,
                 qPrintable(prompts->messageTexts().mid(messagesBefore).join(QStringLiteral(" | "))));
        endPoolThreads();
    }

    // Each import cancelled at its first statement, and at the first one of
    // each phase (past the phase's own look at the flag): the statements it
    // starts after the click end interrupted, bar the clean-up (a rollback,
    // a scratch table dropped), and nothing of the file is stored.
    void cancelAsAPhaseBegins_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("phase"); // empty: as the import begins
        for (const QString &name :
             {QStringLiteral("text import"), QStringLiteral("PQDIF import"), QStringLiteral("analyser import"),
              QStringLiteral("Brena import"), QStringLiteral("MoxB archive import"), QStringLiteral("MoxB CSV import"),
              QStringLiteral("MoxA CSV import")}) {
            const longwork::Operation *op = operations->find(name);
            QVERIFY(op);
            if (!inShare(name))
                continue;
            // The last commit's phase takes no Cancel (its button is disabled
            // before it begins): tst_busywindowcancel shows the click refused.
            for (const QString &phase : QStringList{QString()} + op->phases)
                if (phase != QLatin1String("Storing the file in the database"))
                    QTest::newRow(qPrintable(name + QStringLiteral(": ")
                                             + (phase.isEmpty() ? QStringLiteral("its start") : phase)))
                        << name << phase;
        }
    }
    void cancelAsAPhaseBegins()
    {
        QFETCH(QString, operation);
        QFETCH(QString, phase);
        const longwork::Operation *op = operations->find(operation);
        QVERIFY(op);
        QVERIFY2(op->prepare(), qPrintable(operation));
        endPoolThreads();
        const int messagesBefore = prompts->messageTexts().size();

        StatementHold hold(phase);
        longwork::Probe probe(g_framework->mainWindow.data());
        probe.clickAt({phase, 0, 0, Moment::Cancel});
        probe.clickWhen([&hold]() { return hold.reached(); });
        connect(&probe, &longwork::Probe::cancelPressed, &probe, [&hold]() { hold.release(); });
        probe.start();
        op->run();
        probe.stop();
        hold.release();
        settle();
        QVERIFY(!hold.overstayed());

        const QString seen = QStringLiteral("phases seen: ") + probe.phases().join(QStringLiteral(" / "));
        QVERIFY2(probe.clicked(),
                 qPrintable(seen + QStringLiteral("; ran: ") + hold.ranSincePhase().join(QStringLiteral(" | "))));
        QVERIFY(probe.cancelPressedWhileRunning());
        QVERIFY2(hold.notStopped().isEmpty(),
                 qPrintable(QStringLiteral("ran after the Cancel: ") + hold.notStopped().join(QStringLiteral(" | "))));
        const longwork::Outcome outcome = op->check();
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QVERIFY(outcome.cancelled);
        QVERIFY2(prompts->messageTexts().size() == messagesBefore,
                 qPrintable(prompts->messageTexts().mid(messagesBefore).join(QStringLiteral(" | "))));
        // Its clean-up ran whole: no connection, the pool's that ran the
        // import among them, is left inside a transaction, and the next
        // writer of the application database begins at once.
        const QStringList held = opentransactions::held();
        QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("inside a transaction: ") + held.join(QStringLiteral(" | "))));
        const QString appDatabase = Connections::filePath(QStringLiteral("Data_con"));
        QVERIFY(!appDatabase.isEmpty());
        const QString refused = opentransactions::writeRefused(appDatabase);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        endPoolThreads();
    }
};

QUORLOG_TEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
