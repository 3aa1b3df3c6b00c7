#include "common/CancelWatch.h"
#include "common/Connections.h"
#include "common/GuiCall.h"
#include "common/PipeDevice.h"
#include "common/PipeInput.h"
#include "common/Prompts.h"
#include "common/QueryInterrupt.h"
#include "common/SqlOrder.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/UtcTime.h"
#include "common/WhenIdle.h"
#include "support/DbTestUtil.h"
#include "support/FileHold.h"
#include "support/OpenTransactions.h"
#include "support/PipeFeed.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unistd.h>

class TestCommon : public QObject
{
    Q_OBJECT

private slots:
    void quoteIdentifier_data();
    void quoteIdentifier();
    void quotedNamesWorkInSql();
    void utcWallClock_data();
    void utcWallClock();
    void connectionsPerThreadOnOneFile();
    void connectionsRemoveAndReRegister();
    void readOnlyConnectionLeavesFileAlone();
    void removeLeavesABusyThreadsQueryRunning();
    void removeClosesAnIdleThreadsConnection();
    void reRegisteredPathIsOpenedAfresh();
    void droppedFileGoesWithItsLastHolder_data();
    void droppedFileGoesWithItsLastHolder();
    void mustExistNeverCreates_data();
    void mustExistNeverCreates();
    void missingQuotedColumnIsAnError_data();
    void missingQuotedColumnIsAnError();
    void sameFileRefusesAnotherFile_data();
    void sameFileRefusesAnotherFile();
    void oneNameRefusesCommitsWhileLinked_data();
    void oneNameRefusesCommitsWhileLinked();
    void goneFileIsNeverOpenedAgain_data();
    void goneFileIsNeverOpenedAgain();
    void idleCallsWaitForTheOutermostLoop();
    void cancelWatchStopsLongStatements();
    void checkpointFollowsTheCommit();
    void closingAFileStopsItsReaders_data();
    void closingAFileStopsItsReaders();
    void cancelWatchAtOnceStopsWhatRuns_data();
    void cancelWatchAtOnceStopsWhatRuns();
    void cancelWatchStopsWhatStartsAfterTheCancel_data();
    void cancelWatchStopsWhatStartsAfterTheCancel();
    void cancelWatchLetsTheCleanUpRun_data();
    void cancelWatchLetsTheCleanUpRun();
    void cancelAsTheRollbackStarts_data();
    void cancelAsTheRollbackStarts();
    void cancelWatchStopsTheRunAfterASchemaChange_data();
    void cancelWatchStopsTheRunAfterASchemaChange();
    void cancelWithAReadLeftOpenLeavesTheRollbackWhole_data();
    void cancelWithAReadLeftOpenLeavesTheRollbackWhole();
    void cancelStopsACountBesideAReadLeftOpen();
    void rawStatementReportsTheDatabasesReason();
    void rawStatementReadsNumbersAsTheDriver_data();
    void rawStatementReadsNumbersAsTheDriver();
    void keysComparedAsSqliteComparesThem_data();
    void keysComparedAsSqliteComparesThem();
    void transactionRollsBackOnEarlyReturn();
    void transactionReportsFailedCommit();
    void queuedCallSkipsDeletedTarget();
    void scriptedPromptsDefaultToCancel();
    void pipeWaitsForItsWriter_data();
    void pipeWaitsForItsWriter();
    void pipeDeviceReadsAsItComes_data();
    void pipeDeviceReadsAsItComes();

private:
    QTemporaryDir m_dir;
};

void TestCommon::quoteIdentifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "U1" << "\"U1\"";
    QTest::newRow("quote") << "a\"b" << "\"a\"\"b\"";
    QTest::newRow("single") << "it's" << "\"it's\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("unit") << "P (kW) [M1]" << "\"P (kW) [M1]\"";
}

void TestCommon::quoteIdentifier()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(sql::quoteIdentifier(name), quoted);
}

void TestCommon::quotedNamesWorkInSql()
{
    const QStringList names{QStringLiteral("a\"b"), QStringLiteral("x'y"), QStringLiteral("T (°C), M1"),
                            QStringLiteral("100%")};
    Connections::registerFile(QStringLiteral("quote"), m_dir.filePath(QStringLiteral("quote.sqlite")));
    QSqlDatabase db = Connections::database(QStringLiteral("quote"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QStringList cols;
    for (const QString &n : names)
        cols << sql::quoteIdentifier(n) + QStringLiteral(" TEXT");
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE t (%1)").arg(cols.join(QStringLiteral(", ")))), qPrintable(sql::errorText(q)));
    QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(t)")));
    QStringList stored;
    while (q.next())
        stored << q.value(1).toString();
    QCOMPARE(stored, names);
    Connections::remove(QStringLiteral("quote"));
}

void TestCommon::utcWallClock_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<qint64>("msecs");
    QTest::newRow("gap hour in Warsaw") << "2016-03-27" << "02:30:00" << Q_INT64_C(1459045800000);
    QTest::newRow("repeated hour") << "2016-10-30" << "02:30:00" << Q_INT64_C(1477794600000);
    QTest::newRow("epoch") << "1970-01-01" << "00:00:00" << Q_INT64_C(0);
    QTest::newRow("above 2^31 s") << "2040-01-01" << "00:00:00" << Q_INT64_C(2208988800000);
}

void TestCommon::utcWallClock()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(qint64, msecs);
    qint64 got = -1;
    QVERIFY(utc::parseMsecs(date, QStringLiteral("yyyy-MM-dd"), time, QStringLiteral("HH:mm:ss"), &got));
    QCOMPARE(got, msecs);
    QCOMPARE(utc::fromMsecs(got).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), date + QLatin1Char(' ') + time);
    QVERIFY(!utc::parseMsecs(QStringLiteral("2016-02-30"), QStringLiteral("yyyy-MM-dd"), time,
                             QStringLiteral("HH:mm:ss"), &got));
    QVERIFY(!utc::parseMsecs(date, QStringLiteral("yyyy-MM-dd"), QStringLiteral("25:00:00"),
                             QStringLiteral("HH:mm:ss"), &got));
}

void TestCommon::connectionsPerThreadOnOneFile()
{
    const QString path = m_dir.filePath(QStringLiteral("two.sqlite"));
    Connections::registerFile(QStringLiteral("two"), path);
    QSqlDatabase main = Connections::database(QStringLiteral("two"));
    QVERIFY(main.isOpen());
    QSqlQuery q(main);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (x INTEGER)")));
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);

    // A reader on this thread keeps a read open while a worker writes.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO v VALUES (1), (2)")));
    QSqlQuery reader(main);
    reader.setForwardOnly(true);
    QVERIFY(reader.exec(QStringLiteral("SELECT x FROM v")));
    QVERIFY(reader.next());

    QString workerName;
    const bool ok = QtConcurrent::run([&workerName] {
        QSqlDatabase db = Connections::database(QStringLiteral("two"));
        workerName = db.connectionName();
        if (!db.isOpen())
            return false;
        TransactionGuard tx(db);
        QSqlQuery w(db);
        for (int i = 0; i < 100; ++i)
            if (!w.exec(QStringLiteral("INSERT INTO v VALUES (%1)").arg(i)))
                return false;
        return tx.commit();
    }).result();
    QVERIFY(ok);
    QVERIFY(workerName != main.connectionName());
    QVERIFY(workerName.startsWith(QStringLiteral("two@")));
    reader.finish();
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM v")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 102);
    Connections::remove(QStringLiteral("two"));
    QVERIFY(!Connections::contains(QStringLiteral("two")));
}

void TestCommon::connectionsRemoveAndReRegister()
{
    const QString a = m_dir.filePath(QStringLiteral("a.sqlite"));
    const QString b = m_dir.filePath(QStringLiteral("b.sqlite"));
    Connections::registerFile(QStringLiteral("re"), a);
    QCOMPARE(Connections::database(QStringLiteral("re")).databaseName(), a);
    Connections::registerFile(QStringLiteral("re"), b);
    QCOMPARE(Connections::filePath(QStringLiteral("re")), b);
    QCOMPARE(Connections::database(QStringLiteral("re")).databaseName(), b);
    Connections::remove(QStringLiteral("re"));
    QVERIFY(!Connections::database(QStringLiteral("re")).isValid());
}

void TestCommon::readOnlyConnectionLeavesFileAlone()
{
    const QString path = m_dir.filePath(QStringLiteral("orig.sqlite"));
    {
        Connections::registerFile(QStringLiteral("orig_w"), path);
        QSqlQuery q(Connections::database(QStringLiteral("orig_w")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
        Connections::remove(QStringLiteral("orig_w"));
    }
    Connections::Options ro;
    ro.readOnly = true;
    Connections::registerFile(QStringLiteral("orig"), path, ro);
    QSqlDatabase db = Connections::database(QStringLiteral("orig"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    Connections::remove(QStringLiteral("orig"));
}

namespace {

void fillNumbers(const QString &name, int count)
{
    QSqlDatabase db = Connections::database(name);
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE n (x INTEGER)"));
    q.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                          "INSERT INTO n SELECT i FROM c").arg(count));
}

} // namespace

// A name removed while another thread is in the middle of reading through it:
// that thread's connection stays until its task ends, then goes.
void TestCommon::removeLeavesABusyThreadsQueryRunning()
{
    const QString path = m_dir.filePath(QStringLiteral("busy.sqlite"));
    Connections::registerFile(QStringLiteral("busy"), path);
    fillNumbers(QStringLiteral("busy"), 5000);
    Connections::closeForThisThread(QStringLiteral("busy"));

    QSemaphore halfway, removed;
    int rows = 0;
    QString conn;
    bool closedAfterTask = false;
    QThread *worker = QThread::create([&] {
        {
            Connections::TaskScope task;
            QSqlDatabase db = Connections::database(QStringLiteral("busy"));
            conn = db.connectionName();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT x FROM n"))) {
                while (rows < 2500 && q.next())
                    ++rows;
                halfway.release();
                removed.acquire();
                while (q.next())
                    ++rows;
            } else {
                halfway.release();
            }
        }
        closedAfterTask = !QSqlDatabase::contains(conn);
    });
    worker->start();
    halfway.acquire();
    Connections::remove(QStringLiteral("busy"));
    removed.release();
    QVERIFY(worker->wait(10000));
    delete worker;
    QCOMPARE(rows, 5000);
    QVERIFY(closedAfterTask);
    QVERIFY(!Connections::database(QStringLiteral("busy")).isValid());
}

// An idle thread's connection is closed by the remove itself: the last
// connection closing is what folds the WAL back into the file.
void TestCommon::removeClosesAnIdleThreadsConnection()
{
    const QString path = m_dir.filePath(QStringLiteral("idle.sqlite"));
    Connections::registerFile(QStringLiteral("idle"), path);
    QSemaphore opened, checked;
    QString conn;
    bool goneForOwner = false;
    QThread *worker = QThread::create([&] {
        fillNumbers(QStringLiteral("idle"), 10);
        conn = Connections::database(QStringLiteral("idle")).connectionName();
        opened.release();
        checked.acquire();
        goneForOwner = !QSqlDatabase::contains(conn);
    });
    worker->start();
    opened.acquire();
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    Connections::remove(QStringLiteral("idle"));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    checked.release();
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(goneForOwner);
}

// A scratch file made anew at the same path is a new registration: a thread
// that still held a connection of the old one must not read the old file.
void TestCommon::reRegisteredPathIsOpenedAfresh()
{
    const QString path = m_dir.filePath(QStringLiteral("again.sqlite"));
    Connections::registerFile(QStringLiteral("again"), path);
    QSemaphore first, replaced;
    bool oldSeen = false, newSeen = false;
    QThread *worker = QThread::create([&] {
        Connections::TaskScope task;
        fillNumbers(QStringLiteral("again"), 3);
        {
            QSqlQuery q(Connections::database(QStringLiteral("again")));
            oldSeen = q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next() && q.value(0).toInt() == 3;
        }
        first.release();
        replaced.acquire();
        QSqlQuery q(Connections::database(QStringLiteral("again")));
        newSeen = q.exec(QStringLiteral("SELECT COUNT(*) FROM fresh")) && q.next() && q.value(0).toInt() == 0;
    });
    worker->start();
    first.acquire();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    Connections::registerFile(QStringLiteral("again"), path);
    {
        QSqlQuery q(Connections::database(QStringLiteral("again")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE fresh (y)")));
    }
    replaced.release();
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(oldSeen);
    QVERIFY(newSeen);
    Connections::remove(QStringLiteral("again"));
}

namespace {

QStringList filesAt(const QString &path)
{
    QStringList there;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(path + suffix))
            there << QFileInfo(path + suffix).fileName();
    return there;
}

} // namespace

// A registration that owns its file (a session's scratch database): the file
// and SQLite's files beside it go once the name has ended and the last
// holder has let go, whichever that is: the remove itself, a Binding, or a
// worker thread whose task closes the last connection. A file that another
// registration has since made at the path stays.
void TestCommon::droppedFileGoesWithItsLastHolder_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("nothing") << QStringLiteral("none");
    QTest::newRow("a Binding") << QStringLiteral("binding");
    QTest::newRow("a busy worker thread") << QStringLiteral("worker");
    QTest::newRow("a new file at the path, another name") << QStringLiteral("other name");
    QTest::newRow("a new file at the path, the same name") << QStringLiteral("same name");
}

void TestCommon::droppedFileGoesWithItsLastHolder()
{
    QFETCH(QString, holder);
    const QString name = QStringLiteral("dropped");
    const QString path = m_dir.filePath(QStringLiteral("dropped.sqlite"));
    Connections::Options options;
    options.scratch = true;
    options.dropFile = true;
    Connections::registerFile(name, path, options);
    fillNumbers(name, 100);
    QCOMPARE(filesAt(path).size(), 3);

    Connections::Binding binding;
    if (holder != QLatin1String("none") && holder != QLatin1String("worker"))
        binding = Connections::Binding::of(name);
    QSemaphore reading, removed;
    int rows = 0;
    QThread *worker = nullptr;
    if (holder == QLatin1String("worker")) {
        worker = QThread::create([&] {
            Connections::TaskScope task;
            QSqlQuery q(Connections::database(name));
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT x FROM n")) && q.next())
                ++rows;
            reading.release();
            removed.acquire();
            while (q.next())
                ++rows;
        });
        worker->start();
        reading.acquire();
    }

    Connections::remove(name);
    if (holder == QLatin1String("none")) {
        QCOMPARE(filesAt(path), QStringList());
        return;
    }
    QVERIFY(QFile::exists(path));
    const QString other = holder == QLatin1String("same name") ? name : QStringLiteral("newcomer");
    const bool replaced = holder.endsWith(QLatin1String(" name"));
    if (replaced) {
        // The path taken over while the old registration is still held, as
        // the next open of a file does with its temporary database.
        for (const QString &file : filesAt(path))
            QVERIFY(QFile::remove(m_dir.filePath(file)));
        Connections::registerFile(other, path, options);
        fillNumbers(other, 5);
        Connections::closeForThisThread(other);
    }
    if (worker) {
        QVERIFY(QFile::exists(path)); // the worker still reads it
        removed.release();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(rows, 100);
    }
    binding = Connections::Binding();
    if (!replaced) {
        QCOMPARE(filesAt(path), QStringList());
        return;
    }
    QVERIFY(QFile::exists(path));
    {
        QSqlQuery q(Connections::database(other));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
        QCOMPARE(q.value(0).toInt(), 5);
    }
    // The newcomer's own end takes it.
    Connections::remove(other);
    QCOMPARE(filesAt(path), QStringList());
}

void TestCommon::mustExistNeverCreates_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("app.qdb");
    QTest::newRow("URI characters") << QStringLiteral("a #1 ?x=%20&y 50%.qdb");
}

void TestCommon::mustExistNeverCreates()
{
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    Connections::Options options;
    options.mustExist = true;
    Connections::registerFile(QStringLiteral("exist"), path, options);
    QVERIFY(!Connections::database(QStringLiteral("exist")).isOpen());
    QVERIFY(!QFile::exists(path));

    Connections::registerFile(QStringLiteral("made"), path);
    fillNumbers(QStringLiteral("made"), 4);
    Connections::remove(QStringLiteral("made"));

    Connections::registerFile(QStringLiteral("exist"), path, options);
    QSqlDatabase db = Connections::database(QStringLiteral("exist"));
    QVERIFY(db.isOpen());
    QCOMPARE(Connections::pathOf(db), path);
    QCOMPARE(Connections::logicalName(db), QStringLiteral("exist"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (5)")));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 5);
    q.finish();
    Connections::remove(QStringLiteral("exist"));
    QVERIFY(QFile::remove(path));
}

void TestCommon::missingQuotedColumnIsAnError_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable") << false;
    QTest::newRow("read-only archive") << true;
}

// A double-quoted name that is no column must fail rather than read as text;
// a schema written with such a literal (an instrument's own file) still opens.
void TestCommon::missingQuotedColumnIsAnError()
{
    QFETCH(bool, readOnly);
    const QString path = m_dir.filePath(QStringLiteral("dqs_%1.sqlite").arg(readOnly));
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dqs_raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (a TEXT DEFAULT \"dflt\", b INTEGER)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO t (b) VALUES (7)")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dqs_raw"));

    Connections::Options options;
    options.readOnly = readOnly;
    Connections::registerFile(QStringLiteral("dqs"), path, options);
    QSqlDatabase db = Connections::database(QStringLiteral("dqs"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(!q.exec(QStringLiteral("SELECT \"missing\" FROM t")));
    QVERIFY(q.lastError().text().contains(QStringLiteral("no such column")));
    QVERIFY(!q.exec(QStringLiteral("SELECT b FROM t WHERE a = \"dflt\"")));
    QVERIFY2(q.exec(QStringLiteral("SELECT \"a\", b FROM t WHERE a = 'dflt'")), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 7);
    q.finish();
    Connections::remove(QStringLiteral("dqs"));
}

void TestCommon::sameFileRefusesAnotherFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("unchanged") << "unchanged";
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("replaced") << "replaced";
    QTest::newRow("renamed away") << "renamed";
}

// A file deleted or replaced under an open connection takes no write: not
// through the connection already open (its rows would go into the deleted
// file), not through a new one (that would create the file or open the other).
void TestCommon::sameFileRefusesAnotherFile()
{
    QFETCH(QString, change);
    const QString path = m_dir.filePath(QStringLiteral("same_%1.qdb").arg(change));
    const QString other = m_dir.filePath(QStringLiteral("other_%1.qdb").arg(change));
    for (const QString &file : {path, other}) {
        Connections::registerFile(QStringLiteral("made"), file);
        fillNumbers(QStringLiteral("made"), 3);
        Connections::remove(QStringLiteral("made"));
    }
    Connections::Options options;
    options.mustExist = true;
    options.sameFile = true;
    Connections::registerFile(QStringLiteral("same"), path, options);
    QSqlDatabase db = Connections::database(QStringLiteral("same"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (10)")));

    if (change == QLatin1String("deleted"))
        QVERIFY(QFile::remove(path));
    else if (change == QLatin1String("replaced"))
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    else if (change == QLatin1String("renamed"))
        QVERIFY(QFile::rename(path, path + QStringLiteral(".old")));
    const bool same = change == QLatin1String("unchanged");
    QCOMPARE(Connections::isSameFile(QStringLiteral("same")), same);

    // The open connection: a write and a transaction's commit.
    QCOMPARE(q.exec(QStringLiteral("INSERT INTO n VALUES (11)")), same);
    QVERIFY(db.transaction());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (12)")));
    // A refused commit leaves nothing written and no transaction open.
    QCOMPARE(db.commit(), same);
    QVERIFY(!db.rollback());
    // Another thread's new connection.
    bool opened = false;
    QThread *thread = QThread::create([&opened] {
        Connections::TaskScope scope;
        opened = Connections::database(QStringLiteral("same")).isOpen();
    });
    thread->start();
    QVERIFY(thread->wait(10000));
    delete thread;
    QCOMPARE(opened, same);
    // A name registered alike later (a call's connection of its own) holds
    // to the file the first name was registered for.
    QVERIFY(Connections::registerAlike(QStringLiteral("alike"), QStringLiteral("same")));
    QCOMPARE(Connections::database(QStringLiteral("alike")).isOpen(), same);
    QCOMPARE(Connections::isSameFile(QStringLiteral("alike")), same);
    Connections::remove(QStringLiteral("alike"));
    QVERIFY(!Connections::registerAlike(QStringLiteral("alike"), QStringLiteral("nothing")));
    QVERIFY(!Connections::contains(QStringLiteral("alike")));
    q = QSqlQuery();
    db = QSqlDatabase(); // nothing holds the connection that the removal closes
    Connections::remove(QStringLiteral("same"));

    // Nothing was made at the path, and the files hold only the writes made
    // while the path named the registered file: the log of the old file,
    // left beside the path, is not read into the file there now.
    const bool renamed = change == QLatin1String("renamed");
    if (change == QLatin1String("deleted") || renamed)
        QVERIFY(!QFile::exists(path));
    if (change != QLatin1String("deleted")) {
        Connections::registerFile(QStringLiteral("check"), renamed ? path + QStringLiteral(".old") : path);
        QSqlQuery c(Connections::database(QStringLiteral("check")));
        QVERIFY(c.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && c.next());
        QCOMPARE(c.value(0).toInt(), same ? 6 : renamed ? 4 : 3);
        c.finish();
        Connections::remove(QStringLiteral("check"));
    }
}

void TestCommon::oneNameRefusesCommitsWhileLinked_data()
{
    QTest::addColumn<bool>("oneName");
    QTest::newRow("one name") << true;
    QTest::newRow("any names") << false;
}

// Under oneName a commit through the open connection is refused while the
// file has a second name (a hard link), and goes through again once it is
// gone; reads go on. Without it, a second name changes nothing.
void TestCommon::oneNameRefusesCommitsWhileLinked()
{
    QFETCH(bool, oneName);
    const QString path = m_dir.filePath(QStringLiteral("named_%1.qdb").arg(oneName));
    const QString second = path + QStringLiteral(".second");
    Connections::registerFile(QStringLiteral("made"), path);
    fillNumbers(QStringLiteral("made"), 3);
    Connections::remove(QStringLiteral("made"));
    Connections::Options options;
    options.mustExist = true;
    options.sameFile = true;
    options.oneName = oneName;
    Connections::registerFile(QStringLiteral("named"), path, options);
    QSqlDatabase db = Connections::database(QStringLiteral("named"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (10)")));
    QVERIFY(Connections::hasOneName(QStringLiteral("named")));

    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    QCOMPARE(Connections::hasOneName(QStringLiteral("named")), !oneName);
    QVERIFY(Connections::isSameFile(QStringLiteral("named")));
    QCOMPARE(q.exec(QStringLiteral("INSERT INTO n VALUES (11)")), !oneName);
    QVERIFY(db.transaction());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (12)")));
    QCOMPARE(db.commit(), !oneName);
    QVERIFY(!db.rollback()); // a refused commit leaves no transaction open
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
    QCOMPARE(q.value(0).toInt(), oneName ? 4 : 6);
    q.finish();

    QVERIFY(QFile::remove(second));
    QVERIFY(Connections::hasOneName(QStringLiteral("named")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO n VALUES (13)")));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
    QCOMPARE(q.value(0).toInt(), oneName ? 5 : 7);
    q = QSqlQuery();
    db = QSqlDatabase();
    Connections::remove(QStringLiteral("named"));
}

void TestCommon::goneFileIsNeverOpenedAgain_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("ended name, deleted") << false << false;
    QTest::newRow("ended name, replaced") << false << true;
    QTest::newRow("same file, deleted") << true << false;
    QTest::newRow("same file, replaced") << true << true;
}

// A registration whose file went (its name ended and a Binding holds it, or
// a sameFile name): a thread that had no connection yet gets none, on every
// call, on nothing: not an empty name (SQLite's private temporary database),
// not the file now at the path, not a file it would create. Once its last
// connection has closed, nothing stays beside a path that names no file.
void TestCommon::goneFileIsNeverOpenedAgain()
{
    QFETCH(bool, sameFile);
    QFETCH(bool, replaced);
    const QString path = m_dir.filePath(QStringLiteral("gone_%1_%2.qdb").arg(sameFile).arg(replaced));
    const QString other = m_dir.filePath(QStringLiteral("gone_other_%1_%2.qdb").arg(sameFile).arg(replaced));
    for (const QString &file : {path, other}) {
        Connections::registerFile(QStringLiteral("made"), file);
        fillNumbers(QStringLiteral("made"), file == path ? 3 : 7);
        Connections::remove(QStringLiteral("made"));
    }
    Connections::Options options;
    options.mustExist = sameFile;
    options.sameFile = sameFile;
    Connections::registerFile(QStringLiteral("gone"), path, options);
    Connections::Binding binding = Connections::Binding::of(QStringLiteral("gone"));
    {
        QSqlQuery q(binding.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }
    if (!sameFile)
        Connections::remove(QStringLiteral("gone"));
    QVERIFY(QFile::remove(path));
    if (replaced)
        QVERIFY(QFile::rename(other, path));
    QCOMPARE(binding.fileChanged(), sameFile);

    struct Call
    {
        bool open = true;
        QString file;
        int rows = -1;
    };
    QList<Call> calls;
    QThread *thread = QThread::create([&binding, &calls] {
        Connections::TaskScope scope;
        for (int i = 0; i < 3; ++i) {
            QSqlDatabase db = binding.database();
            Call call;
            call.open = db.isOpen();
            call.file = db.databaseName();
            if (call.open) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next())
                    call.rows = q.value(0).toInt();
            }
            calls << call;
        }
    });
    thread->start();
    QVERIFY(thread->wait(10000));
    delete thread;
    QCOMPARE(calls.size(), 3);
    for (const Call &call : qAsConst(calls))
        QVERIFY2(!call.open, qPrintable(QStringLiteral("open on '%1', %2 rows").arg(call.file).arg(call.rows)));
    QCOMPARE(QFile::exists(path), replaced);

    // The thread that read before the file went still reads it.
    {
        QSqlDatabase db = binding.database();
        QVERIFY(db.isOpen());
        QVERIFY(Connections::hasMoved(db));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }
    binding.reset();
    if (sameFile)
        Connections::remove(QStringLiteral("gone"));
    if (replaced) {
        Connections::registerFile(QStringLiteral("check"), path);
        QSqlQuery q(Connections::database(QStringLiteral("check")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM n")) && q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        q.finish();
        Connections::remove(QStringLiteral("check"));
    } else {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(path + QLatin1String(suffix)), suffix);
    }
}

// As in the application, whose outermost loop is QApplication::exec: a call
// posted (here from a worker) waits while a nested loop runs, since whoever
// started that loop is below it, and runs once the outermost loop is about
// to wait. A call whose context is gone by then is dropped.
void TestCommon::idleCallsWaitForTheOutermostLoop()
{
    whenIdle::setOutermostLevel(1);
    QStringList order;
    QEventLoop outer;
    auto *gone = new QObject;
    QTimer::singleShot(0, [&] {
        QThread *worker = QThread::create([&] {
            whenIdle::post(gone, [&] { order << QStringLiteral("gone"); });
            whenIdle::post(&outer, [&] {
                order << QStringLiteral("idle");
                outer.quit();
            });
        });
        worker->start();
        worker->wait();
        delete worker;
        delete gone;
        QEventLoop nested;
        QTimer::singleShot(200, &nested, &QEventLoop::quit);
        nested.exec();
        order << QStringLiteral("nested loop ended");
    });
    QTimer::singleShot(20000, &outer, &QEventLoop::quit);
    outer.exec();
    whenIdle::setOutermostLevel(0);
    QCOMPARE(order, (QStringList{QStringLiteral("nested loop ended"), QStringLiteral("idle")}));
}

// A statement that would run for hours stops once the flag is set, and no
// other statement runs while the flag stays.
void TestCommon::cancelWatchStopsLongStatements()
{
    Connections::registerFile(QStringLiteral("watch"), m_dir.filePath(QStringLiteral("watch.sqlite")));
    QSqlDatabase db = Connections::database(QStringLiteral("watch"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x INTEGER)")));
    QAtomicInteger<char> flag(0);
    {
        const CancelWatch watch(db, &flag);
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                      "SELECT COUNT(*) FROM n")));
        q.finish();
        QThread *setter = QThread::create([&flag] {
            QThread::msleep(50);
            flag.storeRelease(1);
        });
        setter->start();
        QVERIFY(db.transaction());
        QVERIFY(!q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                       "INSERT INTO t SELECT i FROM n WHERE i > 1000000000000")));
        QVERIFY2(q.lastError().text().contains(QStringLiteral("interrupted")), qPrintable(q.lastError().text()));
        QVERIFY(setter->wait(10000));
        delete setter;
        // SQLite took the interrupted write's transaction back already.
        db.rollback();
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        QVERIFY2(q.lastError().text().contains(QStringLiteral("interrupted")), qPrintable(q.lastError().text()));
        flag.storeRelease(0);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    }
    // Without the watch the flag stops nothing.
    QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                  "SELECT COUNT(*) FROM n")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 100000);
    q.finish();
    Connections::remove(QStringLiteral("watch"));
}

// A commit under a deferred checkpoint leaves its pages in the log; the
// checkpoint after it moves them into the file unless the flag is set, and
// the automatic one is back after the commit. A cancel during the copying
// loses nothing committed, and the connection serves on.
void TestCommon::checkpointFollowsTheCommit()
{
    const QString path = m_dir.filePath(QStringLiteral("checkpoint.sqlite"));
    Connections::registerFile(QStringLiteral("checkpoint"), path);
    QSqlDatabase db = Connections::database(QStringLiteral("checkpoint"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x INTEGER, y TEXT)")));
    auto fill = [&](int rows) {
        return db.transaction()
               && q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO t SELECT i, hex(randomblob(64)) FROM n")
                             .arg(rows))
               && db.commit();
    };
    auto rows = [&]() {
        const int n = q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next() ? q.value(0).toInt() : -1;
        q.finish(); // a read left open would hold the checkpoint back
        return n;
    };
    auto fileSize = [&]() { return QFileInfo(path).size(); };
    constexpr qint64 kMegabyte = 1 << 20;
    const qint64 empty = fileSize();

    QAtomicInteger<char> flag(1);
    {
        const DeferredCheckpoint deferred(db);
        QVERIFY(fill(40000)); // some 6 MB: past the automatic checkpoint's 1000 pages
    }
    QCOMPARE(fileSize(), empty);
    checkpointUnlessCancelled(db, &flag);
    QCOMPARE(fileSize(), empty);
    QCOMPARE(rows(), 40000);
    flag.storeRelease(0);
    checkpointUnlessCancelled(db, &flag);
    const qint64 moved = fileSize();
    QVERIFY(moved > empty + 4 * kMegabyte);
    QVERIFY(fill(40000));
    QVERIFY(fileSize() > moved + 4 * kMegabyte);

    // A cancel while a larger log is copied.
    {
        const DeferredCheckpoint deferred(db);
        QVERIFY(fill(200000));
    }
    QThread *setter = QThread::create([&flag] {
        QThread::msleep(1);
        flag.storeRelease(1);
    });
    setter->start();
    checkpointUnlessCancelled(db, &flag);
    QVERIFY(setter->wait(10000));
    delete setter;
    QCOMPARE(rows(), 280000);
    QVERIFY(fill(10));
    QCOMPARE(rows(), 280010);
    flag.storeRelease(0);
    checkpointUnlessCancelled(db, &flag);
    QVERIFY(fileSize() > moved + 30 * kMegabyte);
    q = QSqlQuery();
    db = QSqlDatabase();
    Connections::remove(QStringLiteral("checkpoint"));
}

void TestCommon::closingAFileStopsItsReaders_data()
{
    QTest::addColumn<QString>("closed"); // how the closed file is named
    QTest::addColumn<bool>("stopped");
    QTest::newRow("the same path") << "same" << true;
    QTest::newRow("a link to it") << "link" << true;
    QTest::newRow("a path with dots") << "dots" << true;
    QTest::newRow("the file deleted") << "deleted" << true;
    QTest::newRow("another file") << "other" << false;
    QTest::newRow("no file") << "" << false;
}

// Closing a file stops what reads it: a statement running on another
// thread, and one that has not started yet; readers of other files, and
// interrupts made for no file, run on.
void TestCommon::closingAFileStopsItsReaders()
{
    QFETCH(QString, closed);
    QFETCH(bool, stopped);
    const QString tag = QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
    const QString path = m_dir.filePath(QStringLiteral("readers_%1.sqlite").arg(tag));
    const QString other = m_dir.filePath(QStringLiteral("others_%1.sqlite").arg(tag));
    const QString name = QStringLiteral("readers");
    Connections::registerFile(name, path);
    fillNumbers(name, 1);
    QueryInterrupt unrelated(m_dir.filePath(QStringLiteral("unrelated_%1.sqlite").arg(tag)));
    QueryInterrupt unnamed;
    QueryInterrupt notStarted(path);
    const auto running = std::make_shared<QueryInterrupt>(path);
    QSemaphore started;
    QFuture<QString> reader = QtConcurrent::run([name, running, &started]() {
        Connections::TaskScope scope;
        QSqlDatabase db = Connections::database(name);
        running->attach(db);
        started.release();
        QSqlQuery q(db);
        // Runs for hours unless stopped.
        const bool ok = q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                              "SELECT COUNT(*) FROM n WHERE i < 0"));
        running->release();
        return ok ? QStringLiteral("ran") : q.lastError().text();
    });
    QVERIFY(started.tryAcquire(1, 10000));

    QString closedPath;
    if (closed == QLatin1String("same")) {
        closedPath = path;
    } else if (closed == QLatin1String("link")) {
        closedPath = m_dir.filePath(QStringLiteral("link_%1.sqlite").arg(tag));
        QVERIFY(QFile::link(path, closedPath));
    } else if (closed == QLatin1String("dots")) {
        closedPath = m_dir.path() + QStringLiteral("/./sub/../") + QFileInfo(path).fileName();
    } else if (closed == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
        closedPath = path;
    } else if (closed == QLatin1String("other")) {
        closedPath = other;
    }
    QueryInterrupt::interruptReadersOf(closedPath);
    QCOMPARE(notStarted.isInterrupted(), stopped);
    QCOMPARE(running->isInterrupted(), stopped);
    QVERIFY(!unrelated.isInterrupted());
    QVERIFY(!unnamed.isInterrupted());
    if (stopped) {
        QVERIFY(reader.isFinished() || QTest::qWaitFor([&reader]() { return reader.isFinished(); }, 10000));
        QVERIFY2(reader.result().contains(QStringLiteral("interrupted")), qPrintable(reader.result()));
    } else {
        QTest::qWait(50);
        QVERIFY(!reader.isFinished());
        running->interrupt();
        QVERIFY(QTest::qWaitFor([&reader]() { return reader.isFinished(); }, 10000));
    }
    Connections::remove(name);
}

// A bare count is one step of SQLite's machine: no progress handler sees it.
// A watch that stops at once is interrupted by the cancel of its own flag;
// a polled watch, or another flag's cancel, lets the count run to its end.
// The rollback after it runs all the same.
void TestCommon::cancelWatchAtOnceStopsWhatRuns_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("ownFlag");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("at once") << true << true << true;
    QTest::newRow("polled") << false << true << false;
    QTest::newRow("another flag") << true << false << false;
}

void TestCommon::cancelWatchAtOnceStopsWhatRuns()
{
    QFETCH(bool, atOnce);
    QFETCH(bool, ownFlag);
    QFETCH(bool, stopped);
    const QString path = m_dir.filePath(QStringLiteral("count.qdb"));
    constexpr int kRows = 20000;
    if (!QFile::exists(path))
        QVERIFY(testdb::makeLongCountDatabase(path, kRows));
    Connections::registerFile(QStringLiteral("count"), path);
    // The count waits at its first page of the table until the cancel has
    // been made: it surely runs then.
    testdb::FileHold hold(path, testdb::FileHold::Reads, testdb::rootPageOffset(path, QStringLiteral("DataMoxB")),
                          testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time")));
    hold.arm();
    QAtomicInteger<char> flag(0);
    QAtomicInteger<char> other(0);
    QAtomicInteger<char> *cancelled = ownFlag ? &flag : &other;
    struct Counted
    {
        bool counted = false;
        int value = -1;
        QString error;
        bool after = false;
    };
    // How far the count got: started, connection asked for, statement run.
    QAtomicInt stage(0);
    QFuture<Counted> count = QtConcurrent::run([&flag, &stage, atOnce]() {
        stage.storeRelease(1);
        Connections::TaskScope scope;
        Counted out;
        QSqlDatabase db = Connections::database(QStringLiteral("count"));
        stage.storeRelease(2);
        const CancelWatch watch(db, &flag, atOnce ? CancelWatch::Stop::AtOnce : CancelWatch::Stop::Polled);
        QSqlQuery q(db);
        stage.storeRelease(3);
        const bool begun = db.transaction();
        out.counted = q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB")) && q.next();
        out.value = out.counted ? q.value(0).toInt() : -1;
        out.error = q.lastError().text();
        q.finish();
        // What follows the cancel (a rollback, a clean-up) still runs.
        out.after = begun && db.rollback();
        return out;
    });
    // Whatever fails below, the count ends before the flags it reads go.
    struct EndsFirst
    {
        testdb::FileHold &hold;
        QFuture<Counted> &count;
        ~EndsFirst()
        {
            hold.release();
            count.waitForFinished();
        }
    } endsFirst{hold, count};
    // Once seen to wait for longer than a minute (in a whole suite's second
    // pass on a loaded machine): the message says how far the count had got.
    const bool held = QTest::qWaitFor([&]() { return hold.held() >= 1 || count.isFinished(); }, 60000);
    QVERIFY2(held && !count.isFinished(),
             qPrintable(QStringLiteral("not held: stage %1, %2, pool %3 of %4 threads active")
                            .arg(stage.loadAcquire())
                            .arg(!count.isFinished()      ? QStringLiteral("still running")
                                 : count.result().counted ? QStringLiteral("counted %1").arg(count.result().value)
                                                          : QStringLiteral("failed: ") + count.result().error)
                            .arg(QThreadPool::globalInstance()->activeThreadCount())
                            .arg(QThreadPool::globalInstance()->maxThreadCount())));
    cancelled->storeRelease(1);
    CancelWatch::cancel(cancelled);
    hold.release();
    const Counted result = count.result();
    QVERIFY(!hold.overstayed());
    QCOMPARE(!result.counted, stopped);
    if (result.counted)
        QCOMPARE(result.value, kRows);
    else
        QVERIFY2(result.error.contains(QStringLiteral("interrupted")), qPrintable(result.error));
    QVERIFY(result.after);
    Connections::remove(QStringLiteral("count"));
}

// SQLite forgets an interrupt as a statement starts on an idle connection: a
// cancel made before the watch, or between two statements, would be lost
// and a bare count run to its end. Each statement is looked at as it
// starts: the count ends interrupted, as does any other statement while the
// flag stays set, but the clean-up (a rollback, dropping a scratch table, a
// detach, a setting put back) runs whole; once the flag is back the
// connection counts again.
void TestCommon::cancelWatchStopsWhatStartsAfterTheCancel_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("beforeTheWatch");
    QTest::newRow("at once, set between statements") << true << false;
    QTest::newRow("at once, set before the watch") << true << true;
    QTest::newRow("polled, set between statements") << false << false;
    QTest::newRow("polled, set before the watch") << false << true;
}

void TestCommon::cancelWatchStopsWhatStartsAfterTheCancel()
{
    QFETCH(bool, atOnce);
    QFETCH(bool, beforeTheWatch);
    const QString path = m_dir.filePath(QStringLiteral("count.qdb"));
    constexpr int kRows = 20000;
    if (!QFile::exists(path))
        QVERIFY(testdb::makeLongCountDatabase(path, kRows));
    const QString name = QStringLiteral("startcheck");
    Connections::registerFile(name, path);
    QSqlDatabase db = Connections::database(name);
    QSqlQuery q(db);
    // What the clean-up takes back: a scratch table, an attached database,
    // a row written in a transaction.
    QVERIFY(q.exec(QStringLiteral("CREATE TEMP TABLE scratch (x)")));
    QVERIFY(q.exec(QStringLiteral("CREATE TEMP TABLE kept (x)")));
    QVERIFY(q.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS side")));
    QVERIFY(db.transaction());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO kept VALUES (1)")));

    QAtomicInteger<char> flag(0);
    const auto cancel = [&flag]() {
        flag.storeRelease(1);
        CancelWatch::cancel(&flag);
    };
    const auto interrupted = [&q](const QString &statement) {
        const bool ran = q.exec(statement);
        q.finish();
        return !ran && q.lastError().text().contains(QStringLiteral("interrupted"));
    };
    {
        if (beforeTheWatch)
            cancel();
        const CancelWatch watch(db, &flag, atOnce ? CancelWatch::Stop::AtOnce : CancelWatch::Stop::Polled);
        if (!beforeTheWatch) {
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next());
            q.finish();
            // The connection is idle when the cancel comes.
            cancel();
        }
        QVERIFY(interrupted(QStringLiteral("SELECT COUNT(*) FROM DataMoxB")));
        QVERIFY(interrupted(QStringLiteral("SELECT 1")));
        QVERIFY(db.rollback());
        // (An interrupted write would have taken the transaction back too.)
        QVERIFY(interrupted(QStringLiteral("INSERT INTO kept VALUES (2)")));
        QVERIFY(interrupted(QStringLiteral("BEGIN")));
        QVERIFY2(q.exec(QStringLiteral("/* scratch */ DROP TABLE temp.scratch")), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("DETACH DATABASE side")), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("PRAGMA cache_size = 500")), qPrintable(q.lastError().text()));
        flag.storeRelease(0);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB")) && q.next());
        QCOMPARE(q.value(0).toInt(), kRows);
        q.finish();
    }
    QCOMPARE(testdb::column(db, QStringLiteral("SELECT COUNT(*) FROM kept")), QStringList{"0"});
    QCOMPARE(testdb::column(db, QStringLiteral("SELECT name FROM temp.sqlite_master")), QStringList{"kept"});
    QCOMPARE(testdb::column(db, QStringLiteral("SELECT name FROM pragma_database_list")),
             (QStringList{"main", "temp"}));
    QCOMPARE(testdb::column(db, QStringLiteral("PRAGMA cache_size")), QStringList{"500"});
    q = QSqlQuery();
    db = QSqlDatabase();
    Connections::remove(name);
}

// What a watch lets run after a cancel is told from the statement's text as
// SQLite reads it: blanks and comments before the first word are no part of
// it, a word that only starts like one of the clean-up's is another, and a
// PRAGMA lets run only when it sets a value.
void TestCommon::cancelWatchLetsTheCleanUpRun_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<bool>("letsRun");
    const QList<QPair<const char *, bool>> cases{
        {"ROLLBACK", true},
        {"rollback to savepoint s1", true},
        {"  \t\r\n ROLLBACK;", true},
        {"-- the clean-up\n ROLLBACK", true},
        {"/* */ROLLBACK", true},
        {"/* a */ -- b\n/* c\n */\tDROP TABLE temp.scratch", true},
        {"DROP INDEX IF EXISTS idx", true},
        {"detach database side", true},
        {"PRAGMA cache_size = 500", true},
        {"pragma main.synchronous=OFF", true},
        {"PRAGMA/* x */foreign_keys = ON", true},
        {"PRAGMA \"main\".journal_mode -- the old mode\n = WAL", true},
        {"PRAGMA cache_size", false},
        {"PRAGMA wal_checkpoint(PASSIVE)", false},
        {"PRAGMA table_info('a=b')", false},
        {"PRAGMA \"odd=name\"", false},
        {"PRAGMA cache_size -- = 500", false},
        {"PRAGMA cache_size /* = 500 */", false},
        {"PRAGMA quick_check; SELECT 1 = 1", false},
        {"PRAGMAS = 1", false},
        {"ROLLBACKS", false},
        {"DROPPED_ROWS", false},
        {"DETACH_x", false},
        {"-- ROLLBACK\nSELECT 1", false},
        {"/* ROLLBACK */ SELECT 1", false},
        {"/* ROLLBACK", false},
        {"-- ROLLBACK", false},
        {"SELECT 1 -- ROLLBACK", false},
        {"COMMIT", false},
        {"END", false},
        {"BEGIN IMMEDIATE", false},
        {"INSERT INTO kept VALUES (2)", false},
        {"SELECT COUNT(*) FROM DataMoxB", false},
        {"", false},
        {"   ", false},
    };
    for (const auto &c : cases) {
        QString name = QString::fromLatin1(c.first);
        name.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
        name.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        QTest::newRow(qPrintable(name.isEmpty() ? QStringLiteral("(nothing)") : QLatin1Char('[') + name + QLatin1Char(']')))
            << QByteArray(c.first) << c.second;
    }
    QTest::newRow("(null)") << QByteArray() << false;
}

void TestCommon::cancelWatchLetsTheCleanUpRun()
{
    QFETCH(QByteArray, sql);
    QFETCH(bool, letsRun);
    QCOMPARE(CancelWatch::letsRun(sql.isNull() ? nullptr : sql.constData()), letsRun);
}

namespace {

// Holds the worker's ROLLBACK as it starts (SQLite has begun it, the watch
// has not looked at it yet) until the test lets it go.
QSemaphore g_written;
QSemaphore g_rollbackStarted;
QSemaphore g_rollbackGo;
QAtomicPointer<QThread> g_rollbackThread;

void holdRollback(sqlite3_stmt *statement, bool watched)
{
    const char *sql = sqlite3_sql(statement);
    if (!watched || QThread::currentThread() != g_rollbackThread.loadAcquire() || !sql
        || qstrnicmp(sql, "ROLLBACK", 8) != 0)
        return;
    g_rollbackThread.storeRelease(nullptr);
    g_rollbackStarted.release();
    g_rollbackGo.tryAcquire(1, 60000);
}

} // namespace

// The cancel's owner sets the flag and then interrupts what its watches
// run; the worker may see the flag in between and begin its rollback. The
// interrupt that comes as the rollback starts leaves it whole: the
// transaction ends, and nothing is left holding the file. A statement that
// fires a trigger starts the trigger's program within it: still one
// statement, ended once.
void TestCommon::cancelAsTheRollbackStarts_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("insert") << QString();
    QTest::newRow("insert firing a trigger")
        << QStringLiteral("CREATE TRIGGER IF NOT EXISTS copied AFTER INSERT ON t BEGIN "
                          "INSERT INTO u VALUES (new.x); END");
}

void TestCommon::cancelAsTheRollbackStarts()
{
    QFETCH(QString, trigger);
    const QString name = trigger.isEmpty() ? QStringLiteral("rollback") : QStringLiteral("rollback-trigger");
    const QString path = m_dir.filePath(name + QStringLiteral(".qdb"));
    Connections::registerFile(name, path);
    QAtomicInteger<char> flag(0);
    struct Result
    {
        bool rolledBack = false;
        QString error;
        bool inTransaction = true;
    };
    CancelWatch::setStatementObserver(&holdRollback);
    QFuture<Result> work = QtConcurrent::run([&]() {
        Connections::TaskScope scope;
        Result out;
        {
            QSqlDatabase db = Connections::database(name);
            const CancelWatch watch(db, &flag, CancelWatch::Stop::AtOnce);
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x)"));
            q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS u (x)"));
            if (!trigger.isEmpty())
                q.exec(trigger);
            if (db.transaction() && q.exec(QStringLiteral("INSERT INTO t VALUES (1)"))) {
                q.finish();
                g_written.release();
                // The flag is seen: the work gives up.
                while (flag.loadAcquire() != 1)
                    QThread::msleep(1);
                g_rollbackThread.storeRelease(QThread::currentThread());
                out.rolledBack = db.rollback();
                out.error = db.lastError().text();
            }
            out.inTransaction = !sqlite3_get_autocommit(Connections::handle(db));
        }
        Connections::closeForThisThread(name);
        return out;
    });
    const bool written = g_written.tryAcquire(1, 60000);
    flag.storeRelease(1);
    const bool started = written && g_rollbackStarted.tryAcquire(1, 60000);
    CancelWatch::cancel(&flag);
    g_rollbackGo.release();
    const Result result = work.result();
    CancelWatch::setStatementObserver(nullptr);
    Connections::remove(name);
    QVERIFY(written);
    QVERIFY(started);
    QVERIFY2(!result.inTransaction, qPrintable(result.error));
    QVERIFY2(result.rolledBack, qPrintable(result.error));
}

namespace {

// The SQLite statement a query holds, or null.
sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

// A statement prepared before another connection changed the schema fails
// its first run at the schema's check; within the same step SQLite prepares
// it again and runs it once more, telling that run's end but not its start.
// The second run is stopped like any other: a cancel made before the
// statement stops it as it begins, one made while it counts (one step of
// SQLite's machine) interrupts it there, also beside a read left open
// (outside a transaction), which is running too while SQLite reads the
// schema anew. It ends interrupted, never with its count.
void TestCommon::cancelWatchStopsTheRunAfterASchemaChange_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("whileCounting");
    QTest::addColumn<bool>("besideARead");
    QTest::newRow("at once, cancelled before the statement") << true << false << false;
    QTest::newRow("polled, cancelled before the statement") << false << false << false;
    QTest::newRow("at once, cancelled while it counts") << true << true << false;
    QTest::newRow("at once, cancelled while it counts beside a read") << true << true << true;
}

void TestCommon::cancelWatchStopsTheRunAfterASchemaChange()
{
    QFETCH(bool, atOnce);
    QFETCH(bool, whileCounting);
    QFETCH(bool, besideARead);
    const QString path = m_dir.filePath(QStringLiteral("rerun.qdb"));
    if (!QFile::exists(path))
        QVERIFY(testdb::makeLongCountDatabase(path, 20000));
    const QString name = QStringLiteral("rerun");
    Connections::registerFile(name, path);
    // Made before the count's connection opens, armed once it is prepared.
    testdb::FileHold hold(path, testdb::FileHold::Reads, testdb::rootPageOffset(path, QStringLiteral("DataMoxB")),
                          testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time")));
    QAtomicInteger<char> flag(0);
    QSemaphore prepared;
    QSemaphore go;
    struct Counted
    {
        bool counted = false;
        int value = -1;
        QString error;
        int prepares = 0; // those after the first
    };
    QFuture<Counted> count = QtConcurrent::run([&]() {
        Connections::TaskScope scope;
        Counted out;
        {
            QSqlDatabase db = Connections::database(name);
            const CancelWatch watch(db, &flag, atOnce ? CancelWatch::Stop::AtOnce : CancelWatch::Stop::Polled);
            QSqlQuery q(db);
            // A read of a temporary table: the count's own reads the file
            // as it is now.
            QSqlQuery read(db);
            const bool ready = read.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS kept (x)"))
                               && read.exec(QStringLiteral("INSERT INTO kept VALUES (1), (2)"))
                               && q.prepare(QStringLiteral("SELECT COUNT(*) FROM DataMoxB"));
            prepared.release();
            if (ready && go.tryAcquire(1, 60000)) {
                if (besideARead && !(read.exec(QStringLiteral("SELECT x FROM temp.kept")) && read.next())) {
                    out.error = QStringLiteral("not read: ") + read.lastError().text();
                } else {
                    out.counted = q.exec() && q.next();
                    out.value = out.counted ? q.value(0).toInt() : -1;
                    out.error = q.lastError().text();
                    if (sqlite3_stmt *statement = statementOf(q))
                        out.prepares = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
                }
            }
        }
        Connections::closeForThisThread(name);
        return out;
    });
    struct EndsFirst
    {
        testdb::FileHold &hold;
        QSemaphore &go;
        QFuture<Counted> &count;
        ~EndsFirst()
        {
            hold.release();
            go.release();
            count.waitForFinished();
        }
    } endsFirst{hold, go, count};
    QVERIFY(prepared.tryAcquire(1, 60000));
    {
        // Another connection (the window's thread's own) changes the schema.
        static int changes = 0;
        QSqlQuery change(Connections::database(name));
        QVERIFY2(change.exec(QStringLiteral("CREATE TABLE changed%1 (x)").arg(++changes)),
                 qPrintable(change.lastError().text()));
    }
    const auto cancel = [&flag]() {
        flag.storeRelease(1);
        CancelWatch::cancel(&flag);
    };
    if (whileCounting) {
        hold.arm();
        go.release();
        QVERIFY(hold.waitHeld(1));
        cancel();
        hold.release();
    } else {
        cancel();
        go.release();
    }
    const Counted result = count.result();
    Connections::remove(name);
    QVERIFY(!hold.overstayed());
    // It counts in its second run only (one cancelled before may stop while
    // SQLite prepares it anew).
    if (whileCounting)
        QCOMPARE(result.prepares, 1);
    QVERIFY2(!result.counted, qPrintable(QStringLiteral("counted %1 rows").arg(result.value)));
    QVERIFY2(result.error.contains(QStringLiteral("interrupted")), qPrintable(result.error));
}

// A read stepped and left open counts as running for SQLite, and an
// interrupt made then stays with the connection until that read ends: it
// stops what starts meanwhile, the ROLLBACK of the clean-up too, whose
// transaction then stays open and keeps every other writer out of the file.
// A cancel made while such a read is open, between statements or while a
// count runs beside it, leaves the rollback whole, whether the read began
// under the watch or before it.
void TestCommon::cancelWithAReadLeftOpenLeavesTheRollbackWhole_data()
{
    QTest::addColumn<bool>("whileCounting");
    QTest::addColumn<bool>("readBeforeTheWatch");
    QTest::newRow("between statements") << false << false;
    QTest::newRow("while a count runs") << true << false;
    QTest::newRow("while a count runs, the read begun before the watch") << true << true;
}

void TestCommon::cancelWithAReadLeftOpenLeavesTheRollbackWhole()
{
    QFETCH(bool, whileCounting);
    QFETCH(bool, readBeforeTheWatch);
    const QString path = m_dir.filePath(QStringLiteral("leftopen.qdb"));
    if (!QFile::exists(path))
        QVERIFY(testdb::makeLongCountDatabase(path, 20000));
    const QString name = QStringLiteral("leftopen");
    Connections::registerFile(name, path);
    {
        // Rows to read, on pages after the count's.
        QSqlQuery setUp(Connections::database(name));
        QVERIFY(setUp.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kept (x)")));
        QVERIFY(setUp.exec(QStringLiteral("DELETE FROM kept")));
        QVERIFY(setUp.exec(QStringLiteral("INSERT INTO kept VALUES (1), (2)")));
    }
    testdb::FileHold hold(path, testdb::FileHold::Reads, testdb::rootPageOffset(path, QStringLiteral("DataMoxB")),
                          testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time")));
    if (whileCounting)
        hold.arm();
    QAtomicInteger<char> flag(0);
    QSemaphore ready;
    QSemaphore cancelled;
    QSemaphore rolledBack;
    QSemaphore lookedAt;
    struct Result
    {
        bool begun = false;
        bool rolledBack = false;
        QString error;
        bool inTransaction = true;
    };
    QFuture<Result> work = QtConcurrent::run([&]() {
        Connections::TaskScope scope;
        Result out;
        {
            QSqlDatabase db = Connections::database(name);
            std::unique_ptr<CancelWatch> watch;
            const auto watchIt = [&]() { watch = std::make_unique<CancelWatch>(db, &flag, CancelWatch::Stop::AtOnce); };
            if (!readBeforeTheWatch)
                watchIt();
            QSqlQuery write(db);
            QSqlQuery read(db);
            out.begun = db.transaction() && write.exec(QStringLiteral("INSERT INTO kept VALUES (3)"))
                        && read.exec(QStringLiteral("SELECT x FROM kept")) && read.next();
            if (readBeforeTheWatch)
                watchIt();
            ready.release();
            if (whileCounting) {
                // Held at its first page of the table until the cancel was made.
                QSqlQuery count(db);
                count.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB"));
            } else {
                cancelled.tryAcquire(1, 60000);
            }
            // The work gives up with its read still open.
            out.rolledBack = db.rollback();
            out.error = db.lastError().text();
            out.inTransaction = !sqlite3_get_autocommit(Connections::handle(db));
            // Other writers are asked while the connection is still open.
            rolledBack.release();
            lookedAt.tryAcquire(1, 60000);
            read.finish();
        }
        Connections::closeForThisThread(name);
        return out;
    });
    struct EndsFirst
    {
        testdb::FileHold &hold;
        QSemaphore &cancelled;
        QSemaphore &lookedAt;
        QFuture<Result> &work;
        ~EndsFirst()
        {
            hold.release();
            cancelled.release();
            lookedAt.release();
            work.waitForFinished();
        }
    } endsFirst{hold, cancelled, lookedAt, work};
    QVERIFY(ready.tryAcquire(1, 60000));
    if (whileCounting)
        QVERIFY(hold.waitHeld(1));
    flag.storeRelease(1);
    CancelWatch::cancel(&flag);
    hold.release();
    cancelled.release();
    QVERIFY(rolledBack.tryAcquire(1, 60000));
    const QString refused = opentransactions::writeRefused(path);
    lookedAt.release();
    const Result result = work.result();
    Connections::remove(name);
    QVERIFY(!hold.overstayed());
    QVERIFY(result.begun);
    QVERIFY2(result.rolledBack, qPrintable(result.error));
    QVERIFY(!result.inTransaction);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
}

// Outside a transaction an interrupt that SQLite keeps while a read stays
// open can leave no transaction open: a count beside a read left open stops
// at the cancel all the same. Once the read has ended the clean-up runs,
// and with the flag back so does the count.
void TestCommon::cancelStopsACountBesideAReadLeftOpen()
{
    const QString path = m_dir.filePath(QStringLiteral("besideopen.qdb"));
    constexpr int kRows = 20000;
    QVERIFY(testdb::makeLongCountDatabase(path, kRows));
    const QString name = QStringLiteral("besideopen");
    Connections::registerFile(name, path);
    {
        QSqlQuery setUp(Connections::database(name));
        QVERIFY(setUp.exec(QStringLiteral("CREATE TABLE kept (x)")));
        QVERIFY(setUp.exec(QStringLiteral("INSERT INTO kept VALUES (1), (2)")));
    }
    testdb::FileHold hold(path, testdb::FileHold::Reads, testdb::rootPageOffset(path, QStringLiteral("DataMoxB")),
                          testdb::rootPageOffset(path, QStringLiteral("idx_DataMoxB_date_time")));
    hold.arm();
    QAtomicInteger<char> flag(0);
    struct Result
    {
        bool read = false;
        bool counted = true;
        QString error;
        bool cleanedUp = false;
        int countedAfter = -1;
    };
    QFuture<Result> work = QtConcurrent::run([&]() {
        Connections::TaskScope scope;
        Result out;
        {
            QSqlDatabase db = Connections::database(name);
            const CancelWatch watch(db, &flag, CancelWatch::Stop::AtOnce);
            QSqlQuery q(db);
            QSqlQuery read(db);
            out.read = q.exec(QStringLiteral("CREATE TEMP TABLE scratch (x)"))
                       && read.exec(QStringLiteral("SELECT x FROM kept")) && read.next();
            if (out.read) {
                out.counted = q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB")) && q.next();
                out.error = q.lastError().text();
                q.finish();
                read.finish();
                out.cleanedUp = q.exec(QStringLiteral("DROP TABLE temp.scratch"));
                flag.storeRelease(0);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxB")) && q.next())
                    out.countedAfter = q.value(0).toInt();
            }
        }
        Connections::closeForThisThread(name);
        return out;
    });
    struct EndsFirst
    {
        testdb::FileHold &hold;
        QFuture<Result> &work;
        ~EndsFirst()
        {
            hold.release();
            work.waitForFinished();
        }
    } endsFirst{hold, work};
    QVERIFY(hold.waitHeld(1));
    flag.storeRelease(1);
    CancelWatch::cancel(&flag);
    hold.release();
    const Result result = work.result();
    Connections::remove(name);
    QVERIFY(!hold.overstayed());
    QVERIFY(result.read);
    QVERIFY(!result.counted);
    QVERIFY2(result.error.contains(QStringLiteral("interrupted")), qPrintable(result.error));
    QVERIFY(result.cleanedUp);
    QCOMPARE(result.countedAfter, kRows);
}

void TestCommon::rawStatementReportsTheDatabasesReason()
{
    Connections::registerFile(QStringLiteral("raw"), m_dir.filePath(QStringLiteral("raw.sqlite")));
    QSqlDatabase db = Connections::database(QStringLiteral("raw"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x INTEGER, y REAL)")));
    // A database that may not grow: the insert that needs a new page fails
    // with SQLite's own words, which tell a full disk.
    QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    const int pages = q.value(0).toInt();
    QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    q.finish();
    SqliteStatement insert;
    QVERIFY(insert.prepare(db, QStringLiteral("INSERT INTO t VALUES (?1, ?2)")));
    SqliteStatement::Step step = SqliteStatement::Done;
    for (int i = 0; i < 100000 && step == SqliteStatement::Done; ++i) {
        insert.bind(1, qint64(i));
        insert.bind(2, i * 0.5);
        step = insert.step();
    }
    QCOMPARE(int(step), int(SqliteStatement::Error));
    QVERIFY(sql::isDiskFull(insert.errorText()));
    QVERIFY(!sql::isDiskFull(QStringLiteral("no such table: x")));
    insert.finalize();
    SqliteStatement read;
    QVERIFY(!read.prepare(db, QStringLiteral("SELECT missing FROM t")));
    QVERIFY2(read.errorText().contains(QStringLiteral("no such column")), qPrintable(read.errorText()));
    Connections::remove(QStringLiteral("raw"));
}

// Keys of a read that goes on after the last one are told apart as the
// statement after that key tells them: SQLite's own verdict on the two
// values bound is the reference, one pair a row.
void TestCommon::keysComparedAsSqliteComparesThem_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    const qint64 ms = Q_INT64_C(1700000300000);
    const qint64 big = Q_INT64_C(9007199254740993); // 2^53 + 1: no double holds it
    QTest::newRow("1 ms apart, both REAL") << QVariant(double(ms)) << QVariant(double(ms + 1));
    QTest::newRow("0.4 ms after an INTEGER") << QVariant(ms) << QVariant(double(ms) + 0.4);
    QTest::newRow("0.4 ms before an INTEGER") << QVariant(ms) << QVariant(double(ms) - 0.4);
    QTest::newRow("INTEGER and the same REAL") << QVariant(ms) << QVariant(double(ms));
    QTest::newRow("1000 and 1000.0") << QVariant(qlonglong(1000)) << QVariant(1000.0);
    QTest::newRow("1000 and 1000.0004") << QVariant(qlonglong(1000)) << QVariant(1000.0004);
    QTest::newRow("2^53 + 1 and the double 2^53") << QVariant(big) << QVariant(double(big - 1));
    QTest::newRow("2^53 + 1 and the double 2^53 + 2") << QVariant(big) << QVariant(double(big + 1));
    QTest::newRow("negative, fraction") << QVariant(qlonglong(-5)) << QVariant(-5.5);
    QTest::newRow("negative, fraction above") << QVariant(qlonglong(-5)) << QVariant(-4.5);
    QTest::newRow("zero and minus zero") << QVariant(qlonglong(0)) << QVariant(-0.0);
    QTest::newRow("largest INTEGER and 2^63") << QVariant(std::numeric_limits<qint64>::max())
                                              << QVariant(9223372036854775808.0);
    QTest::newRow("smallest INTEGER and -2^63") << QVariant(std::numeric_limits<qint64>::min())
                                                << QVariant(-9223372036854775808.0);
    QTest::newRow("beyond the INTEGERs") << QVariant(std::numeric_limits<qint64>::min()) << QVariant(-1e19);
    QTest::newRow("text of a number") << QVariant(QStringLiteral("1000")) << QVariant(qlonglong(1000));
    QTest::newRow("texts") << QVariant(QStringLiteral("2023-11-14 22:13:30.250"))
                           << QVariant(QStringLiteral("2023-11-14 22:13:30.250"));
    QTest::newRow("texts apart") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("A"));
    QTest::newRow("no value and zero") << QVariant(QVariant::String) << QVariant(qlonglong(0));
    QTest::newRow("no value twice") << QVariant(QVariant::String) << QVariant(QVariant::String);
    QTest::newRow("bytes and their text") << QVariant(QByteArray("ab")) << QVariant(QStringLiteral("ab"));
}

void TestCommon::keysComparedAsSqliteComparesThem()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    Connections::registerFile(QStringLiteral("order"), m_dir.filePath(QStringLiteral("order.sqlite")));
    {
        const QSqlDatabase db = Connections::database(QStringLiteral("order"));
        SqliteStatement s;
        QVERIFY(s.prepare(db, QStringLiteral("SELECT ?1 IS ?2, ?1 < ?2")));
        s.bind(1, a);
        s.bind(2, b);
        QCOMPARE(s.step(), SqliteStatement::Row);
        const bool same = s.int64(0) != 0;
        const bool before = s.int64(1) != 0;
        s.reset();
        QCOMPARE(sqlorder::same(a, b), same);
        QCOMPARE(sqlorder::same(QVariantList{a, 1}, QVariantList{b, 1}), same);
        QCOMPARE(sqlorder::same(b, a), same);
        // Numbers are ordered too, both ways.
        sqlorder::Number x, y;
        const auto number = [](const QVariant &v, sqlorder::Number *n) {
            if (v.userType() == QMetaType::Double)
                *n = sqlorder::Number::of(v.toDouble());
            else if (v.userType() == QMetaType::LongLong)
                *n = sqlorder::Number::of(qint64(v.toLongLong()));
            else
                return false;
            return true;
        };
        if (number(a, &x) && number(b, &y)) {
            QCOMPARE(sqlorder::compare(x, y), same ? 0 : before ? -1 : 1);
            QCOMPARE(sqlorder::compare(y, x), same ? 0 : before ? 1 : -1);
        }
    }
    Connections::remove(QStringLiteral("order"));
}

void TestCommon::rawStatementReadsNumbersAsTheDriver_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::newRow("decimal") << QVariant(QStringLiteral("230.25"));
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" \t-12.5e-1\n"));
    QTest::newRow("sign and exponent") << QVariant(QStringLiteral("+1E3"));
    QTest::newRow("bare point") << QVariant(QStringLiteral(".5"));
    QTest::newRow("point last") << QVariant(QStringLiteral("5."));
    QTest::newRow("group separator") << QVariant(QStringLiteral("1,000"));
    QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,5"));
    QTest::newRow("inner blank") << QVariant(QStringLiteral("1 000"));
    QTest::newRow("hexadecimal") << QVariant(QStringLiteral("0x10"));
    QTest::newRow("word") << QVariant(QStringLiteral("blank"));
    QTest::newRow("nan") << QVariant(QStringLiteral("nan"));
    QTest::newRow("inf") << QVariant(QStringLiteral("-inf"));
    QTest::newRow("too large") << QVariant(QStringLiteral("1e400"));
    QTest::newRow("too small") << QVariant(QStringLiteral("1e-400"));
    QTest::newRow("empty") << QVariant(QLatin1String(""));
    QTest::newRow("blank") << QVariant(QStringLiteral(" "));
    QTest::newRow("NUL inside") << QVariant(QString(QStringLiteral("7") + QChar(0) + QStringLiteral("1")));
    QTest::newRow("64 characters") << QVariant(QStringLiteral("0.") + QString(61, QLatin1Char('0')) + QStringLiteral("1"));
    QTest::newRow("65 characters") << QVariant(QStringLiteral("0.") + QString(62, QLatin1Char('0')) + QStringLiteral("1"));
    QTest::newRow("Arabic-Indic digits") << QVariant(QString::fromUtf8("\u0661\u0662"));
    QTest::newRow("no-break space after") << QVariant(QString::fromUtf8("12\u00a0"));
    QTest::newRow("leading and trailing zeros") << QVariant(QStringLiteral("007.50"));
    QTest::newRow("zeros") << QVariant(QStringLiteral("00"));
    QTest::newRow("minus zero") << QVariant(QStringLiteral("-0"));
    QTest::newRow("15 digits") << QVariant(QStringLiteral("-12345678901234.5"));
    QTest::newRow("16 digits") << QVariant(QStringLiteral("1234567890123.456"));
    QTest::newRow("tenth") << QVariant(QStringLiteral("0.1"));
    QTest::newRow("15 decimals") << QVariant(QStringLiteral("-0.000000000000003"));
    QTest::newRow("two points") << QVariant(QStringLiteral("1.2.3"));
    QTest::newRow("minus alone") << QVariant(QStringLiteral("-"));
    QTest::newRow("real") << QVariant(-0.125);
    QTest::newRow("integer") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("NULL") << QVariant();
    QTest::newRow("blob") << QVariant(QByteArray("42.5"));
}

// The raw reading of a cell's number is the QVariant's: the charts read
// their points this way instead of through the driver.
void TestCommon::rawStatementReadsNumbersAsTheDriver()
{
    QFETCH(QVariant, cell);
    Connections::registerFile(QStringLiteral("numbers"), m_dir.filePath(QStringLiteral("numbers.sqlite")));
    {
        QSqlDatabase db = Connections::database(QStringLiteral("numbers"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS t")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (c)")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?)")));
        q.addBindValue(cell);
        QVERIFY(q.exec());
        SqliteStatement read;
        QVERIFY(read.prepare(db, QStringLiteral("SELECT c FROM t")));
        QCOMPARE(int(read.step()), int(SqliteStatement::Row));
        bool driverOk = false;
        const double driver = read.value(0).toDouble(&driverOk);
        bool rawOk = !driverOk;
        const double raw = read.number(0, &rawOk);
        QCOMPARE(rawOk, driverOk);
        QVERIFY2(raw == driver || (std::isnan(raw) && std::isnan(driver)),
                 qPrintable(QStringLiteral("%1 against %2").arg(raw).arg(driver)));
        if (read.type(0) == SqliteStatement::Text)
            QCOMPARE(QString::fromUtf8(read.utf8(0).data(), int(read.utf8(0).size())), cell.toString());
    }
    Connections::remove(QStringLiteral("numbers"));
}

void TestCommon::transactionRollsBackOnEarlyReturn()
{
    Connections::registerFile(QStringLiteral("tx"), m_dir.filePath(QStringLiteral("tx.sqlite")));
    QSqlDatabase db = Connections::database(QStringLiteral("tx"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x INTEGER)")));
    auto work = [&db](bool bail) {
        TransactionGuard tx(db);
        QSqlQuery w(db);
        w.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        if (bail)
            return false;
        return tx.commit();
    };
    QVERIFY(!work(true));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(work(false));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    Connections::remove(QStringLiteral("tx"));
}

void TestCommon::transactionReportsFailedCommit()
{
    Connections::registerFile(QStringLiteral("fk"), m_dir.filePath(QStringLiteral("fk.sqlite")));
    QSqlDatabase db = Connections::database(QStringLiteral("fk"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE c (pid INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)")));
    {
        TransactionGuard tx(db);
        QVERIFY(tx.isActive());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO c VALUES (42)")));
        QVERIFY(!tx.commit());
        QVERIFY(tx.errorText().contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive));
    }
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM c")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The connection is usable again after the failed commit.
    TransactionGuard tx2(db);
    QVERIFY(tx2.isActive());
    Connections::remove(QStringLiteral("fk"));
}

void TestCommon::queuedCallSkipsDeletedTarget()
{
    auto *target = new QObject;
    target->setObjectName(QStringLiteral("before"));
    QPointer<QObject> p(target);
    QtConcurrent::run([p] {
        for (int i = 0; i < 50; ++i)
            callQueued(p, [i](QObject *o) { o->setObjectName(QString::number(i)); });
    }).waitForFinished();
    QCoreApplication::processEvents();
    QCOMPARE(target->objectName(), QStringLiteral("49"));

    QtConcurrent::run([p] {
        for (int i = 0; i < 50; ++i)
            callQueued(p, [](QObject *o) { o->setObjectName(QStringLiteral("after")); });
    }).waitForFinished();
    delete target; // gone before the queued calls run
    QCoreApplication::processEvents();
    QVERIFY(p.isNull());
}

void TestCommon::scriptedPromptsDefaultToCancel()
{
    ScriptedPrompts prompts;
    QCOMPARE(&Prompts::instance(), static_cast<Prompts *>(&prompts));
    QVERIFY(Prompts::instance().getOpenFileName(nullptr, QStringLiteral("Open"), QString(), QString()).isEmpty());
    QCOMPARE(Prompts::instance().message(nullptr, QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                                         QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    QDialog d;
    QCOMPARE(Prompts::instance().exec(&d), int(QDialog::Rejected));
    prompts.messageAnswers << QMessageBox::Yes;
    QCOMPARE(Prompts::instance().message(nullptr, QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                                         QMessageBox::Yes | QMessageBox::No),
             QMessageBox::Yes);
    QCOMPARE(prompts.count(QStringLiteral("message")), 2);
}

namespace {

// When a test's cancel check says yes.
enum class CancelAt {
    Never,
    NoWriterYet, // the FIFO open for reading and no writer come
    Paused,      // the writer in its pause
};

QByteArray pipeBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += QByteArray::number(i) + '\n';
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(CancelAt)

// A FIFO opened before its writer has none: it is waited for (the cancel
// asked all the while), never taken for the end; a writer that pauses is
// waited for too; the end is a writer that came and closed, after no byte or
// part of them. A cancel ends a wait whether or not a writer came, and no
// byte of the writer is read past it.
void TestCommon::pipeWaitsForItsWriter_data()
{
    QTest::addColumn<int>("startAfterMs");
    QTest::addColumn<qint64>("pauseAfter");
    QTest::addColumn<qint64>("closeAfter");
    QTest::addColumn<CancelAt>("cancelAt");
    QTest::addColumn<int>("status"); // PipeInput::Status of the last read
    QTest::addColumn<qint64>("read");

    const qint64 all = pipeBytes().size();
    const int end = int(PipeInput::Status::End);
    const int cancelled = int(PipeInput::Status::Cancelled);
    QTest::newRow("a writer at once") << 0 << qint64(-1) << qint64(-1) << CancelAt::Never << end << all;
    QTest::newRow("a writer 2 s after the open") << 2000 << qint64(-1) << qint64(-1) << CancelAt::Never << end << all;
    QTest::newRow("a writer that pauses") << 0 << qint64(5000) << qint64(-1) << CancelAt::Never << end << all;
    QTest::newRow("a writer that closes early") << 0 << qint64(-1) << qint64(5000) << CancelAt::Never << end
                                                << qint64(5000);
    QTest::newRow("a writer that closes before its first byte")
        << 200 << qint64(-1) << qint64(0) << CancelAt::Never << end << qint64(0);
    QTest::newRow("no writer, cancelled") << 60000 << qint64(-1) << qint64(-1) << CancelAt::NoWriterYet << cancelled
                                          << qint64(0);
    QTest::newRow("a paused writer, cancelled")
        << 0 << qint64(5000) << qint64(-1) << CancelAt::Paused << cancelled << qint64(5000);
}

void TestCommon::pipeWaitsForItsWriter()
{
    QFETCH(int, startAfterMs);
    QFETCH(qint64, pauseAfter);
    QFETCH(qint64, closeAfter);
    QFETCH(CancelAt, cancelAt);
    QFETCH(int, status);
    QFETCH(qint64, read);
    const QByteArray bytes = pipeBytes();
    testdb::PipeFeed::Plan plan;
    plan.startAfterMs = startAfterMs;
    plan.pauseAfter = pauseAfter;
    // Long enough to be waited through here; a cancel comes within it.
    plan.pauseMs = cancelAt == CancelAt::Paused ? 60000 : 300;
    plan.closeAfter = closeAfter;
    testdb::PipeFeed feed(m_dir.filePath(QStringLiteral("waits.pipe")), bytes, plan);
    QVERIFY(feed.isValid());

    PipeInput input;
    QVERIFY(input.open(QFile::encodeName(feed.path()).constData()));
    QVERIFY(input.isStream());
    // The looks while no writer had come, and while one paused.
    int looksWithoutWriter = 0;
    int looksInPause = 0;
    qint64 writtenAtCancel = -1;
    const PipeInput::CancelCheck check = [&]() {
        if (!feed.writerCame())
            ++looksWithoutWriter;
        if (feed.paused())
            ++looksInPause;
        const bool yes = (cancelAt == CancelAt::NoWriterYet && looksWithoutWriter >= 3 && feed.readerOpen())
                         || (cancelAt == CancelAt::Paused && looksInPause >= 3);
        if (yes)
            writtenAtCancel = feed.written();
        return yes;
    };
    QByteArray got;
    PipeInput::Status last = PipeInput::Status::Bytes;
    char buffer[4096];
    for (;;) {
        size_t n = 0;
        last = input.read(buffer, sizeof buffer, &n, check);
        if (last != PipeInput::Status::Bytes)
            break;
        got.append(buffer, int(n));
    }
    QCOMPARE(int(last), status);
    QCOMPARE(qint64(got.size()), read);
    QVERIFY(got == bytes.left(got.size()));
    if (startAfterMs > 0)
        QVERIFY2(looksWithoutWriter >= 3, "the read did not wait for the writer");
    if (pauseAfter >= 0)
        QVERIFY2(looksInPause >= 3, "the read did not wait through the pause");
    if (cancelAt == CancelAt::NoWriterYet)
        QVERIFY(!feed.writerCame());
    if (cancelAt == CancelAt::Paused) {
        // Ended in the pause: nothing written after the cancel.
        QVERIFY(feed.paused());
        QCOMPARE(feed.written(), writtenAtCancel);
    }
    // The end came from the writer's close (told right after it).
    if (last == PipeInput::Status::End)
        QTRY_VERIFY(feed.ended());
}

// The device the line readers and the record models read a pipe through:
// whole as the writer writes it, 2 s late or with a pause; a cancel's read
// fails as cancelled (never as the end); a regular file stays a QFile.
void TestCommon::pipeDeviceReadsAsItComes_data()
{
    QTest::addColumn<int>("startAfterMs");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("a writer 2 s late") << 2000 << false;
    QTest::newRow("no writer, cancelled") << 60000 << true;
}

void TestCommon::pipeDeviceReadsAsItComes()
{
    QFETCH(int, startAfterMs);
    QFETCH(bool, cancel);
    const QByteArray bytes = pipeBytes();
    testdb::PipeFeed::Plan plan;
    plan.startAfterMs = startAfterMs;
    plan.pauseAfter = 100;
    plan.pauseMs = 200;
    testdb::PipeFeed feed(m_dir.filePath(QStringLiteral("device.pipe")), bytes, plan);
    QVERIFY(feed.isValid());
    QAtomicInteger<char> flag(0);
    const std::unique_ptr<QIODevice> device = openToRead(feed.path(), &flag);
    QVERIFY(device);
    QVERIFY(qobject_cast<PipeDevice *>(device.get()));
    QVERIFY(device->isSequential());
    if (cancel) {
        QTRY_VERIFY(feed.readerOpen());
        flag.storeRelease(1);
        char c = 0;
        QCOMPARE(device->read(&c, 1), qint64(-1));
        QVERIFY(readWasCancelled(*device));
        QVERIFY(device->atEnd());
        QVERIFY(!feed.writerCame());
        return;
    }
    QVERIFY(!device->atEnd()); // no writer yet is no end
    QCOMPARE(device->readAll(), bytes);
    QVERIFY(device->atEnd());
    QVERIFY(!readWasCancelled(*device));

    const QString file = m_dir.filePath(QStringLiteral("device.txt"));
    QCOMPARE(testdb::writeFile(file, bytes), file);
    const std::unique_ptr<QIODevice> regular = openToRead(file, &flag);
    QVERIFY(qobject_cast<QFile *>(regular.get()));
    QCOMPARE(regular->readAll(), bytes);
    QString error;
    QVERIFY(!openToRead(m_dir.filePath(QStringLiteral("none.txt")), &flag, &error));
    QVERIFY(!error.isEmpty());
}

QUORLOG_TEST_MAIN(TestCommon)
#include "tst_common.moc"
