// Chart images written to files as every export is: under a hidden name
// beside the chosen one, put in place whole, the mode of the file replaced
// kept, and what a killed save leaves removed by the next one.
#include "support/TestMain.h"

#include "chartlib/XYChart.h"
#include "common/StagedFiles.h"
#include "support/FileTestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace chartlib;

using filetest::entries;
using filetest::modeOf;
using filetest::readAll;
using filetest::Umask;
using filetest::writeFile;

namespace {

std::unique_ptr<XYChart> smallChart()
{
    auto c = std::make_unique<XYChart>(320, 200, 0xFFFFFF, Chart::Transparent, 0);
    c->setPlotArea(40, 20, 260, 150, 0xFFFFFF, -1, Chart::Transparent, Chart::Transparent, Chart::Transparent);
    c->addLineLayer({1, 5, 2, 4}, 0xFE5621)->setXData({0, 1, 2, 3});
    return c;
}

QString s_killStep;

void killAtStep(StagedFiles::Step step)
{
    static const char *const names[] = {"synced", "linked", "renamed", "committed"};
    if (s_killStep == QLatin1String(names[int(step)]))
        ::kill(::getpid(), SIGKILL);
}

} // namespace

class TestChartImageFile : public QObject
{
    Q_OBJECT

    filetest::FreshFolders m_folders;

    QString freshFolder() { return m_folders.next(); }

private slots:
    void modeKept_data()
    {
        QTest::addColumn<int>("earlierMode"); // 0: no earlier image
        QTest::addColumn<int>("mask");
        QTest::newRow("a new image takes the umask's mode") << 0 << 027;
        QTest::newRow("a read-only image") << 0444 << 022;
        QTest::newRow("set-group-id and odd bits") << 02751 << 077;
    }

    // A replaced image keeps the mode it had, as it was (root may replace a
    // read-only one; another user may not, and the image then stays).
    void modeKept()
    {
        QFETCH(int, earlierMode);
        QFETCH(int, mask);
        const Umask masked{mode_t(mask)};
        const QString folder = freshFolder();
        const QString name = folder + QStringLiteral("/chart.png");
        if (earlierMode) {
            QVERIFY(writeFile(name, "earlier image"));
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(earlierMode)), 0);
        }
        const bool mayWrite = !earlierMode || ::access(QFile::encodeName(name).constData(), W_OK) == 0;
        auto chart = smallChart();
        StagedFiles::WholeFile how;
        QCOMPARE(chart->makeChart(name, &how), mayWrite);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("chart.png")});
        if (!mayWrite) {
            QCOMPARE(readAll(name), QByteArray("earlier image"));
            QVERIFY(!how.error.isEmpty());
            return;
        }
        QCOMPARE(readAll(name), chart->makeChart(Chart::PNG));
        QCOMPARE(QString::number(modeOf(name), 8), QString::number(earlierMode ? earlierMode : 0666 & ~mask, 8));
        QVERIFY(!how.inPlace);
        QVERIFY(!how.unsynced);
    }

    void killedSave_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("earlier");
        QTest::newRow("written, nothing placed") << "synced" << true;
        QTest::newRow("placed, the folder not synced") << "renamed" << true;
        QTest::newRow("placed and synced") << "committed" << true;
        QTest::newRow("a new name: written, nothing placed") << "synced" << false;
        QTest::newRow("a new name: placed") << "renamed" << false;
    }

    // A save killed at each step (in a child process, this executable run
    // for killedSaveChild) leaves the earlier image or the whole new one and
    // no other name; the next save leaves nothing beside the image.
    void killedSave()
    {
        QFETCH(QString, step);
        QFETCH(bool, earlier);
        const QString folder = freshFolder();
        const QString name = folder + QStringLiteral("/chart.png");
        if (earlier) {
            QVERIFY(writeFile(name, "earlier image"));
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0640), 0);
        }
        const QByteArray image = smallChart()->makeChart(Chart::PNG);
        QVERIFY(!image.isEmpty());

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORLOG_KILL_STEP"), step);
        env.insert(QStringLiteral("QUORLOG_KILL_NAME"), name);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedSaveChild")});
        QVERIFY(child.waitForFinished(-1));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray left = readAll(name);
        if (step == QLatin1String("synced"))
            QCOMPARE(left, earlier ? QByteArray("earlier image") : QByteArray("<missing>"));
        else
            QCOMPARE(left, image);
        // Nothing visible but the chosen name: at most a hidden temporary.
        for (const QString &entry : entries(folder))
            QVERIFY2(entry == QLatin1String("chart.png")
                         || (entry.startsWith(QLatin1String(".chart.png.")) && entry.endsWith(QLatin1String(".part"))),
                     qPrintable(entry));

        auto chart = smallChart();
        StagedFiles::WholeFile how;
        QVERIFY(chart->makeChart(name, &how));
        QVERIFY(how.keptBackups.isEmpty());
        QCOMPARE(entries(folder), QStringList{QStringLiteral("chart.png")});
        QCOMPARE(readAll(name), image);
        if (earlier)
            QCOMPARE(QString::number(modeOf(name), 8), QStringLiteral("640"));
    }

    void killedSaveChild()
    {
        s_killStep = qEnvironmentVariable("QUORLOG_KILL_STEP");
        if (s_killStep.isEmpty())
            QSKIP("run by killedSave as its child process");
        StagedFiles::setStepHook(killAtStep);
        smallChart()->makeChart(qEnvironmentVariable("QUORLOG_KILL_NAME"));
        QFAIL("the save ran to its end");
    }
};

QUORLOG_TEST_MAIN(TestChartImageFile)
#include "tst_chartimagefile.moc"
