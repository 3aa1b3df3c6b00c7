// A Cancel clicked while the window's thread is busy, as the work reaches a
// step that nothing stops (an open's views handed over, an import's last
// commit): the click is either heard (the work ends cancelled and says so)
// or refused as by a disabled button (the work ends whole, its window never
// said it was cancelling) - never taken and then dropped. The window's
// thread is held by a blocking call of a given length, the work at the
// phases before and after its Cancel lock (the window's phase hook), and the
// click is posted as the window system posts a user's; the busy thread takes
// it as its call ends, before any call the work queued to it meanwhile (the
// lock's among them). Nothing here bounds a time: the order of events
// decides.
#include "support/ConsoleSpyUtil.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"
#include "support/MoxBSettingsWriter.h"
#include "support/OpenTransactions.h"
#include "support/PhaseHolds.h"
#include "support/RecorderChartFixture.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/ProgressDialog.h"
#include "common/Prompts.h"
#include "pqdif/PqdifBenchFile.h"
#include "readers/BrenaConfigWriter.h"
#include "readers/ZelBArchiveWriter.h"
#include "tables/BrenaFileWriter.h"
#include "tables/ZelCFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

const QString kDataCon = QStringLiteral("Data_con");
const QString kReport = QStringLiteral("Preparing the report");
const QString kViews = QStringLiteral("Opening the views");
const QString kWriting = QStringLiteral("Writing into the database");
const QString kStoring = QStringLiteral("Storing the file in the database");
const QString kCancelling = QStringLiteral("Cancelling");

// Where the click lands against the work's Cancel lock.
enum class Landing {
    BeforeLock, // while the work is held before the lock
    AsLocked,   // posted as the work goes on to the lock, landing when the thread turns
    AfterLock,  // posted once the lock was taken
};

// The progress window whose handle the object is, or null.
QProgressDialog *progressWindowOf(QObject *handle)
{
    if (!handle || handle->isWidgetType())
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == handle)
            return qobject_cast<QProgressDialog *>(top);
    return nullptr;
}

// What became of the click on the progress window's Cancel: whether it
// landed (the window got its press, then its release, from the window
// system), whether an enabled Cancel got the press (a lock shown as the
// click comes may grow the window, and the press then finds the window's
// edge), and what the window showed. Landed is told by the window, not by
// its widgets: the toolkit hands a release only to the widget that took
// the press, and drops it when that hand-over was reset meanwhile (a window
// blocked, a widget gone), which says nothing of what the window did with
// the click. What the widgets got is in the account, for a failure's
// message.
class ClickSeen : public QObject
{
public:
    explicit ClickSeen(std::function<void()> landed)
        : m_landed(std::move(landed))
        , m_states(g_framework->mainWindow.data(), [this](QProgressDialog *window) { note(window); })
    {
        qApp->installEventFilter(this);
    }
    ~ClickSeen() override { qApp->removeEventFilter(this); }

    bool pressed() const { return m_pressed; }
    bool enabledAtPress() const { return m_enabledAtPress; }
    bool landed() const { return m_released; }
    bool sawCancelling() const { return m_cancelling; }
    // The lock's phase shown with the Cancel disabled.
    bool sawLocked(const QString &phase) const { return m_locked.contains(phase); }
    // The click's events and the window's states, in order.
    QString account() const { return m_account.join(QStringLiteral(" / ")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A click soon after another at the same spot comes as a double
        // click. The window's handle sees it first, then its widgets (after
        // the window's own look at its Cancel lock); a disabled button
        // passes it on to the window.
        const auto type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!press && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const QString what = press ? QStringLiteral("press") : QStringLiteral("release");
        if (QProgressDialog *window = progressWindowOf(watched)) {
            m_account << QStringLiteral("%1 at the window (%2)").arg(what, longwork::phaseOf(window));
            if (press) {
                m_windowPressed = true;
            } else if (m_windowPressed && !m_released) {
                m_released = true;
                // Once the window and its widgets have taken the release:
                // the work goes on only after the click had its effect.
                QTimer::singleShot(0, this, [this]() { m_landed(); });
            }
            return QObject::eventFilter(watched, event);
        }
        auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        if (!widget || !qobject_cast<QProgressDialog *>(widget->window()))
            return QObject::eventFilter(watched, event);
        auto *button = qobject_cast<QPushButton *>(widget);
        m_account << QStringLiteral("%1 on its %2%3")
                         .arg(what, QString::fromLatin1(widget->metaObject()->className()),
                              button && !button->isEnabled() ? QStringLiteral(" (disabled)") : QString());
        if (press && !m_pressed) {
            m_pressed = true;
            m_enabledAtPress = button && button->isEnabled();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void note(QProgressDialog *window)
    {
        const QString phase = longwork::phaseOf(window);
        const QPushButton *cancel = window->findChild<QPushButton *>();
        const bool enabled = cancel && cancel->isEnabled();
        const QString state = QStringLiteral("%1, Cancel %2").arg(phase, enabled ? QStringLiteral("enabled")
                                                                                  : QStringLiteral("disabled"));
        if (m_account.isEmpty() || m_account.last() != state)
            m_account << state;
        if (phase == kCancelling)
            m_cancelling = true;
        else if (cancel && !enabled && !m_locked.contains(phase))
            m_locked << phase;
    }

    std::function<void()> m_landed;
    bool m_windowPressed = false;
    bool m_pressed = false;
    bool m_enabledAtPress = false;
    bool m_released = false;
    bool m_cancelling = false;
    QStringList m_locked;
    QStringList m_account;
    longwork::WindowStates m_states;
};

QPushButton *cancelButton()
{
    QProgressDialog *window = longwork::progressWindow(g_framework->mainWindow.data());
    return window ? window->findChild<QPushButton *>() : nullptr;
}

// The window's thread held for ms; click is called (once) as soon as
// ready() holds meanwhile. At its end the thread takes the input that came
// meanwhile, before the calls queued to it.
void busy(int ms, const std::function<bool()> &ready = {}, const std::function<void()> &click = {})
{
    bool clicked = false;
    QElapsedTimer held;
    held.start();
    do {
        if (!clicked && ready && ready()) {
            click();
            clicked = true;
        }
        QThread::msleep(2);
    } while (held.elapsed() < ms);
    longwork::takeUserInput();
}

// The user's part of a row: the work held at before and then at locked
// (the phase its Cancel lock shows); once it is at before, the window's
// thread is held for busyMs and the Cancel clicked where landing says. Held
// before the lock, the work goes on once the click has landed; otherwise at
// once. At the lock it goes on once the click is posted: from then on it
// reads no flag of its own before the click lands.
class User : public QObject
{
public:
    User(const QString &before, const QString &locked, int busyMs, Landing landing)
        : m_holds({before, locked})
        , m_before(before)
        , m_locked(locked)
        , m_busyMs(busyMs)
        , m_landing(landing)
        , m_seen([this]() { m_holds.release(m_before); })
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &User::turn);
        m_timer.start();
    }

    const ClickSeen &seen() const { return m_seen; }
    bool posted() const { return m_posted; }
    bool overstayed() const { return m_holds.overstayed(); }
    void stop()
    {
        m_timer.stop();
        m_holds.release(m_before);
        m_holds.release(m_locked);
    }

private:
    void post()
    {
        if (!m_posted)
            m_posted = longwork::postClick(m_cancel);
        if (m_posted && m_holds.reached(m_locked))
            m_holds.release(m_locked);
    }

    void turn()
    {
        if (m_busyDone) {
            // The lock was taken after the window's thread turned again.
            if (m_landing == Landing::AfterLock && m_holds.reached(m_locked))
                post();
            else if (m_posted && m_holds.reached(m_locked))
                m_holds.release(m_locked);
            return;
        }
        if (!m_holds.reached(m_before))
            return;
        m_cancel = cancelButton();
        if (!m_cancel || !m_cancel->isEnabled())
            return;
        m_busyDone = true;
        switch (m_landing) {
        case Landing::BeforeLock:
            post();
            busy(m_busyMs);
            break;
        case Landing::AsLocked:
            post();
            m_holds.release(m_before);
            busy(m_busyMs, [this]() { return m_holds.reached(m_locked); }, [this]() { post(); });
            break;
        case Landing::AfterLock:
            m_holds.release(m_before);
            busy(m_busyMs, [this]() { return m_holds.reached(m_locked); }, [this]() { post(); });
            break;
        }
    }

    PhaseHolds m_holds;
    QString m_before;
    QString m_locked;
    int m_busyMs;
    Landing m_landing;
    ClickSeen m_seen;
    QTimer m_timer;
    QPointer<QPushButton> m_cancel;
    bool m_busyDone = false;
    bool m_posted = false;
};

} // namespace

Q_DECLARE_METATYPE(Landing)

class TestBusyWindowCancel : public QObject
{
    Q_OBJECT

    WindowSession session;
    QTemporaryDir dir;
    int serial = 0;

    QString path(const QString &name) { return dir.filePath(name); }
    QSqlDatabase appDb() { return Connections::database(kDataCon); }

    static void busyTable()
    {
        QTest::addColumn<int>("busyMs");
        QTest::addColumn<Landing>("landing");
        const QList<QPair<const char *, Landing>> landings{{"before the lock", Landing::BeforeLock},
                                                          {"as the lock is taken", Landing::AsLocked},
                                                          {"after the lock", Landing::AfterLock}};
        for (const int ms : {0, 500, 900, 1100, 1500, 2500})
            for (const auto &landing : landings)
                QTest::newRow(qPrintable(QStringLiteral("window busy %1 ms, click %2").arg(ms).arg(landing.first)))
                    << ms << landing.second;
    }

    // Heard or refused, never taken and dropped; which one where the order
    // of events decides it.
    static void checkClick(const User &user, Landing landing, bool heard)
    {
        const QByteArray account = user.seen().account().toUtf8();
        QVERIFY(user.posted());
        QVERIFY2(user.seen().landed(), account.constData());
        QVERIFY(!user.overstayed());
        // Taken is shown (the window says it is cancelling) and heard;
        // refused is by no enabled Cancel, and the work ends whole.
        if (!heard)
            QVERIFY2(!user.seen().sawCancelling(), "the Cancel was taken and then dropped");
        QVERIFY2(user.seen().sawCancelling() == heard, "heard, but the window never took the Cancel");
        QVERIFY2(user.seen().enabledAtPress() == heard,
                 qPrintable((heard ? QStringLiteral("heard, but no enabled Cancel got the click: ")
                                   : QStringLiteral("an enabled Cancel got the click and dropped it: "))
                            + user.seen().account()));
        if (landing == Landing::BeforeLock)
            QVERIFY2(heard, "a click before the lock was not heard");
        if (landing == Landing::AfterLock)
            QVERIFY2(!heard, "a click after the lock was taken");
    }

    // An application database with one instrument of the type as the
    // session; its id.
    int newDatabase(avaibleDevices_t type, const QStringList &config = {})
    {
        const int id = openNewDatabase(path(QStringLiteral("app%1.qdb").arg(++serial)), type,
                                       QStringLiteral("Instrument"), QString(), config);
        session.console->take();
        return id;
    }

    bool import(const QString &file, avaibleDevices_t type, int device, const QString &kind = QString())
    {
        const bool stored = g_framework->importData(file, QStringLiteral("1/1"), type, device, kind);
        settle();
        return stored;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Before the first connection of the process.
        opentransactions::watch();
        session.start();
    }

    void cleanupTestCase()
    {
        ProgressDialog::setPhaseHook({});
        session.end();
        settle();
    }

    void init()
    {
        if (g_framework->getSessionInfo().isOpen)
            g_framework->mainWindow->on_actionClosedata_triggered();
        session.reset();
        endPoolThreads();
    }

    // An archive's open: held as its report is prepared (its last step
    // that looks at the Cancel), then where its views are handed over with
    // the Cancel locked to the task's end.
    void openWhileTheWindowIsBusy_data() { busyTable(); }
    void openWhileTheWindowIsBusy()
    {
        QFETCH(int, busyMs);
        QFETCH(Landing, landing);
        const QString file = path(QStringLiteral("zelb.csv"));
        if (!QFile::exists(file))
            QVERIFY(zelb::writeArchive(file, 40, 4, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC)));

        User user(kReport, kViews, busyMs, landing);
        session.prompts->messageAnswers.enqueue(QMessageBox::No);
        g_framework->openFile(file, ZelB, 0, {});
        user.stop();
        settle();
        session.prompts->messageAnswers.clear();

        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        const bool heard = lines.contains(
            QStringLiteral("Opening of the file %1 was cancelled.").arg(QDir::toNativeSeparators(file)));
        checkClick(user, landing, heard);
        const Framework::SessionInfo s = g_framework->getSessionInfo();
        QCOMPARE(int(g_framework->cancelFlag.loadAcquire()), heard ? 1 : 0);
        if (heard) {
            QVERIFY2(!s.isOpen, qPrintable(told));
            QVERIFY(!g_framework->tableModel);
            return;
        }
        QVERIFY2(s.isOpen && s.fileName == file, qPrintable(told));
        QVERIFY(g_framework->tableModel && g_framework->chartModel && g_framework->reportModel);
        QVERIFY(user.seen().sawLocked(kViews));
    }

    // A text archive's import: held as it writes (the reader at its end),
    // then at the merge's last commit with the Cancel locked to the end.
    void importWhileTheWindowIsBusy_data() { busyTable(); }
    void importWhileTheWindowIsBusy()
    {
        QFETCH(int, busyMs);
        QFETCH(Landing, landing);
        const QString file = path(QStringLiteral("import.csv"));
        if (!QFile::exists(file))
            QVERIFY(zelb::writeArchive(file, 40, 4, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC)));
        const int device = newDatabase(ZelB);
        QVERIFY(device > 0);

        User user(kWriting, kStoring, busyMs, landing);
        const bool stored = g_framework->importData(file, QStringLiteral("1/1"), ZelB, device, QString());
        user.stop();
        settle();

        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        const QString name = QDir::toNativeSeparators(file);
        const bool heard = lines.contains(QStringLiteral("Data import was canceled."));
        checkClick(user, landing, heard);
        const qint64 values = testdb::count(appDb(), QStringLiteral("Data"));
        if (heard) {
            QVERIFY(!stored);
            QCOMPARE(lines.last(), QStringLiteral("Nothing of the file %1 was stored.").arg(name));
            QCOMPARE(values, qint64(0));
            // Taken back whole: nothing holds the database.
            const QStringList held = opentransactions::held();
            QVERIFY2(held.isEmpty(), qPrintable(held.join(QStringLiteral(" | "))));
            const QString refused = opentransactions::writeRefused(Connections::filePath(kDataCon));
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            return;
        }
        QVERIFY2(stored, qPrintable(told));
        QCOMPARE(lines.last(), QStringLiteral("The whole file was imported: %1").arg(name));
        QCOMPARE(values, qint64(40 * 4));
        QVERIFY(user.seen().sawLocked(kStoring));
    }

    // Each import's last commit, the window's thread busy from the start of
    // the import until a moment past the lock, when the click is posted: the
    // click lands before the window has turned to show the lock, and is
    // refused all the same; the file is imported whole and said so.
    void lastCommitOfEachImport_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"text archive", "analyser archive", "PQDIF file", "Brena record file",
                                 "MoxB archive", "MoxB CSV", "MoxA CSV", "MoxB settings", "MoxB settings CSV",
                                 "MoxB units"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void lastCommitOfEachImport()
    {
        QFETCH(QString, kind);
        avaibleDevices_t type = ZelB;
        QString importKind;
        QStringList config;
        QString file;
        const QString stem = path(QStringLiteral("last%1").arg(++serial));
        if (kind == QLatin1String("text archive")) {
            file = stem + QStringLiteral(".csv");
            QVERIFY(zelb::writeArchive(file, 40, 4, QDateTime(QDate(2024, 3, 1), QTime(), Qt::UTC)));
        } else if (kind == QLatin1String("analyser archive")) {
            type = ZelC;
            file = stem + QStringLiteral(".ZelCArch");
            bool written = false;
            {
                QSqlDatabase db = testdb::open(QStringLiteral("last-analyser"), file, testdb::Sync::Scratch);
                written = ZelCFixture::writeLarge(db, 50)
                          && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            }
            Connections::remove(QStringLiteral("last-analyser"));
            QVERIFY(written);
        } else if (kind == QLatin1String("PQDIF file")) {
            type = ZelDX;
            file = stem + QStringLiteral(".pqd");
            QVERIFY(pqdifbench::writeFile(file, true, 3));
        } else if (kind == QLatin1String("Brena record file")) {
            type = Brena;
            file = stem + QStringLiteral(".DBF");
            QList<BrenaFileWriter::Record> records;
            for (int i = 0; i < 4; ++i)
                records << BrenaFileWriter::sample(1, 0, "2024-05-01",
                                                   QByteArray("10:0") + QByteArray::number(i) + ":00", i);
            QVERIFY(BrenaFileWriter::write(file, BrenaFileWriter::file(records, 0)));
            config << testdb::writeFile(path(QStringLiteral("MBD_M_RS.XML")),
                                        BrenaConfigWriter::channelFile(
                                            {BrenaConfigWriter::channel(QStringLiteral("U"), {1, 1})}));
        } else if (kind == QLatin1String("MoxB archive")) {
            type = MoxB;
            importKind = QStringLiteral("data");
            file = stem + QStringLiteral(".MoxBArch.sqlite3");
            QVERIFY(recchart::writeArchiveFile(file, 300, 8));
        } else if (kind == QLatin1String("MoxB CSV")) {
            type = MoxB;
            importKind = QStringLiteral("data");
            file = testdb::writeFile(stem + QStringLiteral(".MoxBArch.csv"), moxbcsv::file(30));
        } else if (kind == QLatin1String("MoxA CSV")) {
            type = MoxA;
            file = testdb::writeFile(stem + QStringLiteral(".CSV"), moxacsv::file(30));
        } else {
            type = MoxB;
            importKind = QStringLiteral("MoxBSettings");
            const auto sections = moxbsettings::sections(moxbsettings::Language::English, {QStringLiteral("U1 [V]")});
            if (kind == QLatin1String("MoxB settings CSV"))
                file = testdb::writeFile(stem + QStringLiteral(".csv"), moxbsettings::csv(sections));
            else if (moxbsettings::writeSqlite(stem + QStringLiteral(".sqlite3"), sections))
                file = stem + QStringLiteral(".sqlite3");
        }
        QVERIFY(!file.isEmpty());
        const int device = newDatabase(type, config);
        QVERIFY(device > 0);
        if (kind == QLatin1String("MoxB units")) {
            // The units alone come from settings stored by an earlier import.
            QVERIFY(import(file, type, device, importKind));
            file = testdb::writeFile(stem + QStringLiteral(".txt"), "any");
            session.console->take();
        }

        // The window's thread busy from the import's start until the lock
        // was taken (the work waits a moment for the window, then goes on
        // to the lock's phase hook), and a while longer after the click; the
        // work goes on to its end meanwhile.
        PhaseHolds holds({kStoring});
        bool clicked = false;
        ClickSeen seen([]() {});
        QTimer::singleShot(0, this, [&]() {
            QPushButton *cancel = cancelButton();
            if (!cancel)
                return;
            QElapsedTimer waited;
            waited.start();
            while (!holds.reached(kStoring) && waited.elapsed() < 60000)
                QThread::msleep(2);
            clicked = longwork::postClick(cancel);
            holds.release(kStoring);
            busy(500);
        });
        const bool stored = g_framework->importData(file, QStringLiteral("1/1"), type, device, importKind);
        holds.release(kStoring);
        settle();

        const QStringList lines = session.console->take();
        const QString told = lines.join(QStringLiteral(" | "));
        QVERIFY(clicked);
        QVERIFY(holds.reached(kStoring));
        QVERIFY(!holds.overstayed());
        QVERIFY2(seen.landed(), qPrintable(told + QStringLiteral("; ") + seen.account()));
        QVERIFY(!seen.enabledAtPress());
        QVERIFY(!seen.sawCancelling());
        QVERIFY(seen.sawLocked(kStoring));
        QCOMPARE(int(g_framework->cancelFlag.loadAcquire()), 0);
        QVERIFY2(stored, qPrintable(told));
        QVERIFY2(!lines.contains(QStringLiteral("Data import was canceled.")), qPrintable(told));
        QVERIFY2(lines.last().startsWith(QStringLiteral("The whole file was imported: ")), qPrintable(told));
        QVERIFY2(session.prompts->messageTexts().isEmpty(), qPrintable(session.prompts->messageTexts().join('|')));
    }
};

QUORLOG_TEST_MAIN(TestBusyWindowCancel)
#include "tst_busywindowcancel.moc"
