// The main window under a real window manager, which the offscreen platform
// cannot show: on a virtual X display with jwm and a 28 pixel panel, the
// window's frame, as the X server has it, lies in the work area the window
// manager publishes, and showing the console keeps it there. Skipped where
// the X server, jwm or the X utilities are not installed.
//
// Run by CTest, the test starts the desktop (virtual_desktop.sh) and runs
// this same program on it with "--client LANGUAGE", which opens the main
// window as the program does and tells what it saw.
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/ScreenArea.h"
#include "support/ScreenFit.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// ---- the client: the main window on the display it is given

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Lets the window system's answers come in: Qt's events, then a round trip
// to the X server and what it answered.
void sync()
{
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

// Until the window is framed and fitted, its frame in the area; told by the
// window's own events.
bool waitFitted(QWidget *window)
{
    struct Watch : QObject
    {
        QWidget *window;
        QEventLoop loop;
        bool done() const
        {
            return window->property(screenArea::framedProperty).toBool()
                   && screenArea::available(window).contains(window->frameGeometry());
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::DynamicPropertyChange:
            case QEvent::Move:
            case QEvent::Resize:
                if (done())
                    loop.quit();
                break;
            default:
                break;
            }
            return false;
        }
    } watch;
    watch.window = window;
    if (watch.done())
        return true;
    window->installEventFilter(&watch);
    // Only against a window manager that never frames it.
    QTimer::singleShot(30000, &watch.loop, &QEventLoop::quit);
    watch.loop.exec();
    window->removeEventFilter(&watch);
    return watch.done();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int runClient(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorlog"));
    g_framework = new Framework();
    g_framework->setLanguage(QString::fromLatin1(argv[2]), false);
    g_framework->createMainWindow();
    MainWindow *window = g_framework->mainWindow.data();
    const bool fitted = waitFitted(window);
    sync();
    const QRect area = screenArea::available(window);
    say(QStringLiteral("window %1").arg(window->winId()));
    say(QStringLiteral("area %1").arg(rectText(area)));
    say(QStringLiteral("frame %1").arg(rectText(window->frameGeometry())));
    say(QStringLiteral("needs %1 %2").arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height()));
    if (auto *menu = window->findChild<QFrame *>(QStringLiteral("leftToolbarFrame")))
        say(QStringLiteral("menu %1 %2").arg(menu->minimumSizeHint().width()).arg(menu->minimumSizeHint().height()));
    QString why = fitted ? unreachable(window, area) : QStringLiteral("never framed and fitted");
    say(QStringLiteral("opened: %1").arg(why.isEmpty() ? QStringLiteral("ok") : why));
    const QSize first = window->size();
    QToolButton *console = window->findChild<QToolButton *>(QStringLiteral("consoleButton"));
    for (const char *step : {"console shown", "console hidden"}) {
        console->click();
        sync();
        why = unreachable(window, area);
        if (why.isEmpty() && window->size() != first)
            why = QStringLiteral("the window went from %1 x %2 to %3 x %4")
                      .arg(first.width())
                      .arg(first.height())
                      .arg(window->width())
                      .arg(window->height());
        say(QStringLiteral("%1: %2").arg(QLatin1String(step), why.isEmpty() ? QStringLiteral("ok") : why));
    }
    say(QStringLiteral("ready"));
    // The test reads the X server's view of the window meanwhile.
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    delete window;
    return 0;
}

// ---- the test

// A process that ends when its standard input closes: asked so at the end,
// and only ended by force when it does not.
struct Child
{
    QProcess process;
    ~Child()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!process.waitForFinished(20000)) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
    // The next line it prints, or an empty one when it ends first.
    QString line()
    {
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(60000))
                return process.canReadLine() ? QString::fromLocal8Bit(process.readLine()).trimmed() : QString();
        }
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }
};

// What an X utility prints, on that display.
QString x11(const QString &display, const QString &program, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QList<int> numbersAfter(const QString &text, const QString &label)
{
    QList<int> numbers;
    const int at = text.indexOf(label);
    if (at < 0)
        return numbers;
    const QString rest = text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0);
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(rest);
    while (it.hasNext())
        numbers << it.next().captured(0).toInt();
    return numbers;
}

} // namespace

class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void frameInTheWorkArea_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("panelAt");
        QTest::addColumn<QString>("code");
        QTest::newRow("1366 x 768, panel at the top, English") << QSize(1366, 768) << "top" << "en";
        QTest::newRow("1280 x 720, panel at the top, Polish") << QSize(1280, 720) << "top" << "pl";
        QTest::newRow("1280 x 720, panel at the bottom, English") << QSize(1280, 720) << "bottom" << "en";
    }

    void frameInTheWorkArea()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, panelAt);
        QFETCH(QString, code);
        for (const char *tool : {"Xvfb", "jwm", "xprop", "xwininfo", "bash"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        const QString script = QDir::cleanPath(QStringLiteral(QUORLOG_TEST_DATA "/../app/virtual_desktop.sh"));
        QVERIFY(QFile::exists(script));

        Child desktop;
        desktop.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desktop.process.start(QStringLiteral("bash"), {script, QString::number(screen.width()),
                                                       QString::number(screen.height()), panelAt, QStringLiteral("28")});
        const QString ready = desktop.line();
        QVERIFY2(ready.startsWith(QLatin1String("display :")), qPrintable(ready));
        const QString display = ready.mid(8);

        Child client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        client.process.setProcessEnvironment(env);
        client.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), code});
        QMap<QString, QString> told;
        // "what: how it went", or "what value".
        for (QString line = client.line(); !line.isEmpty() && line != QLatin1String("ready"); line = client.line()) {
            const int colon = line.indexOf(QLatin1String(": "));
            if (colon >= 0)
                told.insert(line.left(colon), line.mid(colon + 2));
            else
                told.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
        }
        qInfo() << told;
        for (const char *step : {"window", "opened", "console hidden"})
            QVERIFY2(told.contains(QLatin1String(step)), "the client ended early");

        // The X server's view, with the window still open.
        const QString window = told.value(QStringLiteral("window"));
        const QList<int> area = numbersAfter(x11(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}), QStringLiteral("="));
        const QList<int> extents = numbersAfter(
            x11(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}),
            QStringLiteral("="));
        const QString info = x11(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const QList<int> x = numbersAfter(info, QStringLiteral("Absolute upper-left X:"));
        const QList<int> y = numbersAfter(info, QStringLiteral("Absolute upper-left Y:"));
        const QList<int> width = numbersAfter(info, QStringLiteral("Width:"));
        const QList<int> height = numbersAfter(info, QStringLiteral("Height:"));
        QVERIFY2(area.size() >= 4 && extents.size() == 4 && !x.isEmpty() && !y.isEmpty() && !width.isEmpty()
                     && !height.isEmpty(),
                 qPrintable(info));
        // _NET_FRAME_EXTENTS: left, right, top, bottom.
        QVERIFY2(extents.at(2) > 0, "the window manager framed nothing");
        const QRect workArea(area.at(0), area.at(1), area.at(2), area.at(3));
        const QRect frame(x.first() - extents.at(0), y.first() - extents.at(2),
                          width.first() + extents.at(0) + extents.at(1), height.first() + extents.at(2) + extents.at(3));
        QVERIFY2(workArea.contains(frame), qPrintable(QStringLiteral("frame %1 outside the work area %2")
                                                          .arg(rectText(frame), rectText(workArea))));
        QCOMPARE(told.value(QStringLiteral("area")), rectText(workArea));
        for (const char *step : {"opened", "console shown", "console hidden"})
            QVERIFY2(told.value(QLatin1String(step)) == QLatin1String("ok"),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step), told.value(QLatin1String(step)))));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--client") == 0)
        return runClient(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorlog"));
    TestWindowFrame tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_windowframe.moc"
