// SIGTERM and SIGHUP through the real window, in the program's own event
// loop (program::run, as main runs it): the signal reaches the process while
// a task runs behind its progress window, the task ends as after its Cancel
// (its files discarded, an import's open section rolled back, the outcome on
// the console) and only then does the loop end, with the exit code of File >
// Exit. A modal box open at that moment closes as if dismissed. Nothing
// here bounds a time: when the loop has returned, the outcome is told and
// the data are as a Cancel leaves them.
#include "support/LongWorkOperations.h"
#include "support/LongWorkProbe.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/ProgramLife.h"
#include "common/ProgramEnd.h"
#include "common/Prompts.h"
#include "common/WhenIdle.h"

#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <memory>
#include <unistd.h>

using longwork::Operations;

namespace {

// Sends the process a signal once the progress window over the main window
// shows a phase (and at least a value in it), as the desktop would at any
// moment: at the change itself, so a short phase is not missed.
class SignalAtMoment
{
public:
    SignalAtMoment(int signal, const QString &phase, int value)
        : m_signal(signal)
        , m_phase(phase)
        , m_value(value)
    {
    }

    void start()
    {
        m_states = std::make_unique<longwork::WindowStates>(g_framework->mainWindow.data(),
                                                            [this](QProgressDialog *window) {
                                                                if (sent() || longwork::phaseOf(window) != m_phase
                                                                    || window->value() < m_value)
                                                                    return;
                                                                m_sentIn = m_phase;
                                                                ::kill(::getpid(), m_signal);
                                                            });
    }
    bool sent() const { return !m_sentIn.isEmpty(); }

private:
    std::unique_ptr<longwork::WindowStates> m_states;
    int m_signal;
    QString m_phase;
    int m_value;
    QString m_sentIn;
};

// Runs work at the start of the program's event loop; the loop's exit code.
int runProgramWith(const std::function<void()> &work)
{
    // The program's loop is the outermost one here, as in main.
    whenIdle::setOutermostLevel(1);
    QTimer::singleShot(0, qApp, work);
    const int code = program::run();
    whenIdle::setOutermostLevel(0);
    return code;
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    QTemporaryDir dir;
    Operations *operations = nullptr;

private slots:
    void initTestCase()
    {
        // The program's own start: the handlers, Framework and its window.
        program::start();
        QVERIFY(QTest::qWaitForWindowExposed(g_framework->mainWindow.data()));
        prompts = new ScriptedPrompts();
        QVERIFY(dir.isValid());
        operations = new Operations(dir.path(), 1);
    }

    void cleanupTestCase()
    {
        g_framework->closeOpenedFile();
        settle();
        delete operations;
        delete prompts;
    }

    void duringTask_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("signal");
        // Before anything can have been kept: it must end as a cancel.
        QTest::addColumn<bool>("mustCancel");
        // Where the Cancel is locked (a commit nothing stops): the task
        // must end whole, cancelled only after it.
        QTest::addColumn<bool>("mustComplete");

        const QString reading = Operations::reading();
        const QString writing = Operations::writing();
        const QString rows = QStringLiteral("Writing the rows");
        QTest::newRow("text import, reading, SIGTERM") << "text import" << reading << 40 << SIGTERM << true << false;
        // Sections already written stay; the console says how many.
        QTest::newRow("text import, writing, SIGHUP") << "text import" << writing << 40 << SIGHUP << false << false;
        // One transaction: the open section goes back.
        QTest::newRow("MoxB CSV import, merging, SIGTERM")
            << "MoxB CSV import" << Operations::merging() << 35 << SIGTERM << true << false;
        QTest::newRow("CSV export (recorder), SIGTERM") << "CSV export (recorder)" << rows << 0 << SIGTERM << true << false;
        QTest::newRow("CSV export (measurement), SIGHUP")
            << "CSV export (measurement)" << rows << 0 << SIGHUP << true << false;
        QTest::newRow("report PDF (measurement), SIGTERM")
            << "report PDF (measurement)" << QStringLiteral("Writing the pages") << 0 << SIGTERM << true << false;
        QTest::newRow("recorder chart section, SIGTERM")
            << "recorder chart section" << Operations::chartLoading() << 0 << SIGTERM << true << false;
        // The window shows no value while the file is being stored.
        QTest::newRow("PQDIF import, storing, SIGTERM")
            << "PQDIF import" << QStringLiteral("Storing the file in the database") << -1 << SIGTERM << false << true;
    }

    void duringTask()
    {
        QFETCH(QString, operation);
        QFETCH(QString, phase);
        QFETCH(int, value);
        QFETCH(int, signal);
        QFETCH(bool, mustCancel);
        QFETCH(bool, mustComplete);
        const longwork::Operation *op = operations->find(operation);
        QVERIFY(op);
        QVERIFY2(op->prepare(), qPrintable(operation));
        endPoolThreads();
        const int messagesBefore = prompts->messageTexts().size();

        SignalAtMoment sender(signal, phase, value);
        const int code = runProgramWith([&]() {
            sender.start();
            op->run();
        });
        program::finish();
        QCOMPARE(code, 0);
        QVERIFY2(sender.sent(), "the phase never came");
        QVERIFY(!programend::requested());

        const longwork::Outcome outcome = op->check();
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        if (mustCancel)
            QVERIFY2(outcome.cancelled, "the task was not cancelled");
        if (mustComplete)
            QVERIFY2(!outcome.cancelled, "the task was cancelled where its Cancel was locked");
        QVERIFY(!longwork::progressWindow(g_framework->mainWindow.data()));
        QVERIFY2(prompts->messageTexts().size() == messagesBefore,
                 qPrintable(prompts->messageTexts().mid(messagesBefore).join(QStringLiteral(" | "))));
        settle();
        endPoolThreads();
    }

    // A message box waits for the user, who logged out: it closes as if
    // dismissed, and the code that showed it goes on before the loop ends.
    void whileMessageBoxOpen()
    {
        Prompts::install(nullptr);
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&watch]() {
            if (QApplication::activeModalWidget()) {
                watch.stop();
                ::kill(::getpid(), SIGTERM);
            }
        });
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        bool returned = false;
        const int code = runProgramWith([&]() {
            watch.start();
            answer = Prompts::instance().message(g_framework->mainWindow.data(), QMessageBox::Question, QString(),
                                                 QStringLiteral("Go on?"), QMessageBox::Yes | QMessageBox::No);
            returned = true;
        });
        Prompts::install(prompts);
        QCOMPARE(code, 0);
        QVERIFY(returned);
        QCOMPARE(answer, QMessageBox::NoButton);
        settle();
    }

    // Idle, the loop ends at once; a second signal adds nothing, and the
    // next run of the loop runs as usual (File > Exit ends it).
    void whileIdle()
    {
        const int code = runProgramWith([]() {
            ::kill(::getpid(), SIGHUP);
            ::kill(::getpid(), SIGTERM);
        });
        QCOMPARE(code, 0);
        bool ranAgain = false;
        QCOMPARE(runProgramWith([&ranAgain]() {
                     ranAgain = true;
                     QTimer::singleShot(0, g_framework->mainWindow.data(), SLOT(on_actionExit_triggered()));
                 }),
                 0);
        QVERIFY(ranAgain);
    }
};

QUORLOG_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
