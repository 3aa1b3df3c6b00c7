// GnuPG's agents live no longer than the program that started them: ended
// with the program by SIGTERM and SIGHUP as by File > Exit, and at the next
// start when the program was killed; never those of a copy still running.
//
// The copies of the program are child processes: this executable run as the
// program (the program's own start, run and end, with the signature page
// importing a key through a throwaway gpg folder), and the real `quorlog`.
// Their notes, settings and temporary folders lie in folders of the test.
#include "support/GpgTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "app/ProgramLife.h"
#include "common/ProcessMark.h"
#include "signature/GpgAgents.h"
#include "signature/digitalSignPage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <memory>
#include <unistd.h>

using gpgtest::agentPid;

namespace {

const char ChildGpgFolder[] = "QUORLOG_AGENT_CHILD_GPG";
const char ChildKey[] = "QUORLOG_AGENT_CHILD_KEY";
// A copy that only ends agents: "end <gpg> <folder>" notes the folder and
// ends its agents as the program's end does; "start" ends what the notes
// file holds of ended copies, as the program's start does.
const char ChildEnds[] = "QUORLOG_AGENT_CHILD_ENDS";
// The theme the child stores right before it says it is ready.
constexpr int ChildTheme = 3;

// This executable as the program: its start, a key imported on the signature
// page (GnuPG starts its agent), a setting changed, then its loop and end.
int childMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlog"));
    program::start();
    MainWindow *window = g_framework->mainWindow.data();
    window->changePage(MainWindow::DIGITAL_SIGN_PAGE);
    auto *page = window->findChild<digitalSignPage *>();
    if (!page)
        return 2;
    page->setGpgFolder(qEnvironmentVariable(ChildGpgFolder));
    page->importPublicKey(qEnvironmentVariable(ChildKey));
    window->saveThemeIndex(ChildTheme);
    const QString result = page->findChild<QLabel *>(QStringLiteral("resultLabel"))->text();
    printf("ready %s\n", qPrintable(result));
    fflush(stdout);
    const int code = program::run();
    program::finish();
    return code;
}

int endingChildMain(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorlog"));
    const QStringList what = qEnvironmentVariable(ChildEnds).split(QLatin1Char('\n'));
    if (what.value(0) == QLatin1String("end")) {
        gpgagents::note(what.value(1), what.value(2));
        gpgagents::endOwn();
    } else {
        gpgagents::endLeftOver();
    }
    return 0;
}

bool processRuns(const QByteArray &pid)
{
    return !pid.isEmpty() && QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid));
}

QByteArray markOf(qint64 pid, const QByteArray &startTime = QByteArray())
{
    QByteArray mark = processmark::of(pid);
    if (!startTime.isEmpty()) {
        QList<QByteArray> fields = mark.split(' ');
        fields[1] = startTime;
        mark = fields.join(' ');
    }
    return mark;
}

QByteArray noteLine(const QByteArray &mark, const QString &home)
{
    return mark + '\t' + QUrl::toPercentEncoding(home) + '\t' + QUrl::toPercentEncoding(QStringLiteral("/usr/bin/gpg"))
           + '\n';
}

// The key folders the notes file names, by the process number of each note.
QStringList notedFolders(const QString &notesPath, qint64 pid)
{
    QStringList homes;
    QFile file(notesPath);
    if (!file.open(QIODevice::ReadOnly))
        return homes;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields.at(0).split(' ').value(0).toLongLong() == pid)
            homes << QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1)));
    }
    return homes;
}

bool startAgent(const QString &home)
{
    QDir().mkpath(home);
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return gpgtest::runTool(QStringLiteral("gpg-connect-agent"), {QStringLiteral("--homedir"), home,
                                                                  QStringLiteral("/bye")})
               == 0
           && !agentPid(home).isEmpty();
}

} // namespace

class TestGpgAgents : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString key; // a public key to import
    QStringList homes; // every key folder that may hold an agent
    QProcess running;  // a process that runs all along
    QByteArray runningMark;
    QByteArray endedMark;

    QString path(const QString &name) const { return dir.filePath(name); }
    QString childNotes() const { return path(QStringLiteral("data/Quorlog/gpg-agents")); }

    QString gpgFolder(const QString &name)
    {
        const QString root = path(name);
        if (!gpgtest::makeGpgFolder(root))
            return QString();
        homes << root + QStringLiteral("/keys");
        return root;
    }

    // A child copy of the program: this executable as the program with a gpg
    // folder, or the real program without.
    std::unique_ptr<QProcess> startCopy(const QString &name, const QString &gpgRoot)
    {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config-") + name));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp-") + name));
        QDir().mkpath(path(QStringLiteral("tmp-") + name));
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (gpgRoot.isEmpty()) {
            copy->setProcessEnvironment(env);
            copy->setWorkingDirectory(QStringLiteral(QUORLOG_BIN_DIR));
            copy->start(QStringLiteral(QUORLOG_BIN_DIR "/quorlog"), QStringList());
            return copy->waitForStarted(30000) ? std::move(copy) : nullptr;
        }
        env.insert(QString::fromLatin1(ChildGpgFolder), gpgRoot);
        env.insert(QString::fromLatin1(ChildKey), key);
        copy->setProcessEnvironment(env);
        copy->start(QCoreApplication::applicationFilePath(), QStringList());
        if (!copy->waitForStarted(30000))
            return nullptr;
        while (!copy->canReadLine())
            if (!copy->waitForReadyRead(60000))
                return nullptr;
        const QByteArray line = copy->readLine().trimmed();
        if (line != "ready The public key was successfully imported.") {
            qWarning() << "the copy said" << line;
            return nullptr;
        }
        return copy;
    }

    // Ends a copy with a signal; true when it then ended on its own, with 0.
    static bool endWith(QProcess *copy, int signal)
    {
        ::kill(pid_t(copy->processId()), signal);
        return copy->waitForFinished(120000) && copy->exitStatus() == QProcess::NormalExit && copy->exitCode() == 0;
    }

    // The temporary folders of the program under a copy's temporary folder.
    QStringList scratchFolders(const QString &name) const
    {
        return QDir(path(QStringLiteral("tmp-") + name))
            .entryList({QStringLiteral("quorlog-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
        const QString signer = path(QStringLiteral("signer"));
        homes << signer;
        QVERIFY(QDir().mkpath(signer));
        QFile::setPermissions(signer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        key = path(QStringLiteral("signer.asc"));
        const QStringList batch{QStringLiteral("--homedir"), signer, QStringLiteral("--batch"),
                                QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                QStringLiteral("--passphrase"), QString("")};
        QCOMPARE(gpgtest::runTool(QStringLiteral("gpg"),
                                  batch + QStringList{QStringLiteral("--quick-gen-key"), QStringLiteral("Signer <s@example.org>"),
                                                      QStringLiteral("ed25519"), QStringLiteral("sign"),
                                                      QStringLiteral("never")}),
                 0);
        QCOMPARE(gpgtest::runTool(QStringLiteral("gpg"), batch + QStringList{QStringLiteral("--armor"),
                                                                             QStringLiteral("--output"), key,
                                                                             QStringLiteral("--export"),
                                                                             QStringLiteral("s@example.org")}),
                 0);

        running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("3600")});
        QVERIFY(running.waitForStarted(10000));
        runningMark = markOf(running.processId());
        QProcess ended;
        ended.start(QStringLiteral("/bin/sleep"), {QStringLiteral("3600")});
        QVERIFY(ended.waitForStarted(10000));
        endedMark = markOf(ended.processId());
        ended.kill();
        QVERIFY(ended.waitForFinished(10000));
        QVERIFY(!runningMark.isEmpty() && !endedMark.isEmpty());
    }

    void cleanupTestCase()
    {
        for (const QString &home : qAsConst(homes))
            gpgtest::endAgents(home);
        running.kill();
        running.waitForFinished(10000);
    }

    // The program ended by the signal of a logout or a service stop ends as
    // by File > Exit: exit code 0, its setting stored, its temporary folder
    // gone, and the agent of its key folder ended with its note.
    void endSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void endSignal()
    {
        QFETCH(int, signal);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString root = gpgFolder(QStringLiteral("gpg-") + name);
        QVERIFY(!root.isEmpty());
        const QString home = root + QStringLiteral("/keys");
        const std::unique_ptr<QProcess> copy = startCopy(name, root);
        QVERIFY(copy);
        const QByteArray agent = agentPid(home);
        QVERIFY2(processRuns(agent), "the import started no agent");
        QCOMPARE(notedFolders(childNotes(), copy->processId()), QStringList{home});
        QCOMPARE(scratchFolders(name).size(), 1);

        const qint64 pid = copy->processId();
        QVERIFY(endWith(copy.get(), signal));
        QCOMPARE(agentPid(home), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(agent), 30000);
        QCOMPARE(notedFolders(childNotes(), pid), QStringList());
        QCOMPARE(scratchFolders(name), QStringList());
        const QSettings settings(path(QStringLiteral("config-%1/Quorlog/cfg.ini").arg(name)), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("ThemeStyle/savedTheme")).toInt(), ChildTheme);
    }

    // A copy killed leaves its agent; the next start (the real program) ends
    // it, and leaves the agent of a copy still running, also where a killed
    // copy used the same key folder. That copy ends it when it ends.
    void killedCopysAgentEndedAtNextStart()
    {
        const QString shared = gpgFolder(QStringLiteral("gpg-shared"));
        const QString alone = gpgFolder(QStringLiteral("gpg-alone"));
        QVERIFY(!shared.isEmpty() && !alone.isEmpty());
        const QString sharedHome = shared + QStringLiteral("/keys");
        const QString aloneHome = alone + QStringLiteral("/keys");

        const std::unique_ptr<QProcess> keeper = startCopy(QStringLiteral("keeper"), shared);
        QVERIFY(keeper);
        const QByteArray sharedAgent = agentPid(sharedHome);
        QVERIFY(processRuns(sharedAgent));
        // Both run before either is killed: a start ends what an ended copy left.
        std::unique_ptr<QProcess> killed[] = {startCopy(QStringLiteral("killed1"), alone),
                                              startCopy(QStringLiteral("killed2"), shared)};
        for (const std::unique_ptr<QProcess> &copy : killed) {
            QVERIFY(copy);
            const qint64 pid = copy->processId();
            copy->kill();
            QVERIFY(copy->waitForFinished(30000));
            QCOMPARE(notedFolders(childNotes(), pid).size(), 1);
        }
        const QByteArray aloneAgent = agentPid(aloneHome);
        QVERIFY2(processRuns(aloneAgent), "a kill ended the agent");
        QCOMPARE(agentPid(sharedHome), sharedAgent);

        const std::unique_ptr<QProcess> next = startCopy(QStringLiteral("next"), QString());
        QVERIFY(next);
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(aloneAgent), 60000);
        QCOMPARE(agentPid(aloneHome), QByteArray());
        QCOMPARE(agentPid(sharedHome), sharedAgent);
        // Only the running copy's note is left.
        QFile notes(childNotes());
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll().count('\n'), 1);
        QCOMPARE(notedFolders(childNotes(), keeper->processId()), QStringList{sharedHome});

        // The real program ends on the signal too, and leaves what is not its own.
        QVERIFY(endWith(next.get(), SIGTERM));
        QCOMPARE(agentPid(sharedHome), sharedAgent);
        QVERIFY(endWith(keeper.get(), SIGTERM));
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(sharedAgent), 30000);
        QVERIFY(!QFile::exists(childNotes()));
    }

    // The notes a start finds: an agent is ended only where every copy that
    // noted its folder has ended. A mark that cannot be read is never taken
    // for an ended copy's.
    void leftNotes_data()
    {
        QTest::addColumn<QStringList>("notes"); // "<copy>:<folder>"
        QTest::addColumn<QList<int>>("alive");  // folders whose agent still runs
        QTest::addColumn<int>("kept");          // lines left in the file

        QTest::newRow("copy ended") << QStringList{"ended:0"} << QList<int>{} << 0;
        QTest::newRow("number now another process's") << QStringList{"reused:0"} << QList<int>{} << 0;
        QTest::newRow("copy running") << QStringList{"running:0"} << QList<int>{0} << 1;
        QTest::newRow("ended and running copies, one folder")
            << QStringList{"ended:0", "running:0"} << QList<int>{0} << 1;
        QTest::newRow("ended copies, and a running one elsewhere")
            << QStringList{"ended:0", "reused:1", "ended:1", "running:2"} << QList<int>{2} << 1;
        // Left in the file as it was: nothing in it was ended.
        QTest::newRow("unreadable mark") << QStringList{"garbled:0"} << QList<int>{0} << 1;
        // A rewrite drops it, and still ends nothing of it.
        QTest::newRow("unreadable mark and an ended copy")
            << QStringList{"garbled:0", "ended:1"} << QList<int>{0} << 0;
    }

    void leftNotes()
    {
        QFETCH(QStringList, notes);
        QFETCH(QList<int>, alive);
        QFETCH(int, kept);
        // Short: the agent's sockets lie in the key folder.
        static int serial = 0;
        const QString base = path(QStringLiteral("l%1").arg(serial++));
        QStringList folders;
        QByteArray file;
        for (const QString &note : qAsConst(notes)) {
            const int folder = note.section(':', 1).toInt();
            while (folders.size() <= folder) {
                folders << base + QStringLiteral("/k%1").arg(folders.size());
                homes << folders.last();
                QVERIFY(startAgent(folders.last()));
            }
            const QString copy = note.section(':', 0, 0);
            const QByteArray mark = copy == QLatin1String("running") ? runningMark
                                    : copy == QLatin1String("ended") ? endedMark
                                    : copy == QLatin1String("reused") ? markOf(::getpid(), "1")
                                                                      : QByteArray("12 x y");
            file += noteLine(mark, folders.at(folder));
        }
        QVector<QByteArray> agents;
        for (const QString &folder : qAsConst(folders))
            agents << agentPid(folder);
        QDir().mkpath(QFileInfo(gpgagents::notesPath()).absolutePath());
        QFile notesFile(gpgagents::notesPath());
        QVERIFY(notesFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(notesFile.write(file), file.size());
        notesFile.close();

        gpgagents::endLeftOver();
        for (int folder = 0; folder < folders.size(); ++folder) {
            if (alive.contains(folder)) {
                QCOMPARE(agentPid(folders.at(folder)), agents.at(folder));
            } else {
                QCOMPARE(agentPid(folders.at(folder)), QByteArray());
                QTRY_VERIFY_WITH_TIMEOUT(!processRuns(agents.at(folder)), 30000);
            }
        }
        QFile left(gpgagents::notesPath());
        const int lines = left.open(QIODevice::ReadOnly) ? int(left.readAll().count('\n')) : 0;
        QCOMPARE(lines, kept);
        if (kept == 0)
            QVERIFY(!QFile::exists(gpgagents::notesPath()));
        QFile::remove(gpgagents::notesPath());
    }

    // The program's end ends the agents of the folders it noted, except one
    // that a running copy noted too, and takes only its own notes out.
    void endOwnLeavesSharedAgent()
    {
        const QString mine = path(QStringLiteral("own/k0"));
        const QString shared = path(QStringLiteral("own/k1"));
        for (const QString &home : {mine, shared}) {
            homes << home;
            QVERIFY(startAgent(home));
            gpgagents::note(QStringLiteral("/usr/bin/gpg"), home);
        }
        const QByteArray sharedAgent = agentPid(shared);
        const QByteArray mineAgent = agentPid(mine);
        {
            QFile notes(gpgagents::notesPath());
            QVERIFY(notes.open(QIODevice::Append));
            notes.write(noteLine(runningMark, shared));
        }
        QCOMPARE(notedFolders(gpgagents::notesPath(), QCoreApplication::applicationPid()), (QStringList{mine, shared}));

        gpgagents::endOwn();
        QCOMPARE(agentPid(mine), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(mineAgent), 30000);
        QCOMPARE(agentPid(shared), sharedAgent);
        QCOMPARE(notedFolders(gpgagents::notesPath(), QCoreApplication::applicationPid()), QStringList());
        QCOMPARE(notedFolders(gpgagents::notesPath(), running.processId()), QStringList{shared});
        QFile::remove(gpgagents::notesPath());
    }

    // Another copy ends agents (at its end, or its start ending what a
    // killed copy left) through a gpgconf that never returns, as with a
    // stopped agent: this copy's note, taken before gpg runs on the window's
    // thread, is written and returns meanwhile, and the other copy then
    // takes out only the notes it ended.
    void noteWhileAnotherCopyEndsAgents_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("the other copy's end") << true;
        QTest::newRow("the other copy's start") << false;
    }

    void noteWhileAnotherCopyEndsAgents()
    {
        QFETCH(bool, atEnd);
        QFile::remove(gpgagents::notesPath());
        const QString base = path(QStringLiteral("stuck-%1").arg(atEnd));
        const QString stuckGpg = base + QStringLiteral("/bin/gpg");
        const QString stuckHome = base + QStringLiteral("/keys");
        const QString inside = base + QStringLiteral("/inside");
        QVERIFY(QDir().mkpath(base + QStringLiteral("/bin")) && QDir().mkpath(stuckHome));
        {
            // Beside the gpg of the note is where the program takes gpgconf from.
            QFile gpgconf(base + QStringLiteral("/bin/gpgconf"));
            QVERIFY(gpgconf.open(QIODevice::WriteOnly));
            gpgconf.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.part' && mv '%1.part' '%1'\nexec sleep 3600\n")
                              .arg(inside)
                              .toUtf8());
            gpgconf.close();
            QVERIFY(gpgconf.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            QFile gpg(stuckGpg);
            QVERIFY(gpg.open(QIODevice::WriteOnly));
        }
        if (!atEnd) {
            // What a killed copy left.
            QDir().mkpath(QFileInfo(gpgagents::notesPath()).absolutePath());
            QFile notes(gpgagents::notesPath());
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write(endedMark + '\t' + QUrl::toPercentEncoding(stuckHome) + '\t' + QUrl::toPercentEncoding(stuckGpg)
                        + '\n');
        }

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildEnds), atEnd ? QStringLiteral("end\n%1\n%2").arg(stuckGpg, stuckHome)
                                                         : QStringLiteral("start"));
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(other.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(inside) || other.state() == QProcess::NotRunning, 120000);
        QFile pidFile(inside);
        QVERIFY2(pidFile.open(QIODevice::ReadOnly), "the other copy never ran gpgconf");
        const QByteArray stuck = pidFile.readAll().trimmed();
        QVERIFY(processRuns(stuck));

        const QString mine = path(QStringLiteral("stuck-%1-mine").arg(atEnd));
        QVERIFY(QDir().mkpath(mine));
        homes << mine;
        gpgagents::note(QStringLiteral("/usr/bin/gpg"), mine);
        // Returned, noted, and the other copy still inside gpgconf.
        QVERIFY(processRuns(stuck));
        QCOMPARE(other.state(), QProcess::Running);
        QCOMPARE(notedFolders(gpgagents::notesPath(), QCoreApplication::applicationPid()), QStringList{mine});

        ::kill(pid_t(stuck.toLongLong()), SIGKILL);
        QVERIFY(other.waitForFinished(120000));
        QCOMPARE(other.exitCode(), 0);
        QFile notes(gpgagents::notesPath());
        QVERIFY(notes.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = notes.readAll().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(processmark::own() + '\t'), lines.at(0).constData());
        notes.close();
        gpgagents::endOwn();
        QVERIFY(!QFile::exists(gpgagents::notesPath()));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildGpgFolder))
        return childMain(argc, argv);
    if (qEnvironmentVariableIsSet(ChildEnds))
        return endingChildMain(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorlog"));
    quorlogTestPoolExpiry();
    whenIdle::setOutermostLevel(0);
    TestGpgAgents tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_gpgagents.moc"
