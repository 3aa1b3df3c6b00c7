// The transfer object without a file server: local file:// transfers and a
// port that accepts connections and never answers.
#include "acquisition/QtCUrl.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QUrl();
    return QUrl::fromLocalFile(path);
}

} // namespace

class TestQtCUrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultsFillOnlyMissingEntries();
    void wholeBodyIsReturned_data();
    void wholeBodyIsReturned();
    void unsupportedAndListValuesDoNotStopTheTransfer();
    void consecutiveTransfersDoNotMix();
    void staleAbortIsClearedAtStart();
    void missingLocalFileReportsCodeAndText();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void noHandleAfterCleanup();

private:
    QTemporaryDir m_dir;
};

void TestQtCUrl::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestQtCUrl::defaultsFillOnlyMissingEntries()
{
    QtCUrl curl;
    QtCUrl::Options options;
    // exec fills its defaults into this same map, which is why the map is larger afterwards.
    options.insert(CURLOPT_URL, writeFile(m_dir, "d.txt", "abc"));
    options.insert(CURLOPT_TIMEOUT, 5);
    QCOMPARE(curl.exec(options), QByteArray("abc"));
    QCOMPARE(int(curl.lastCode), 0);

    // The two given entries plus six defaults: connect time-out, fail on error, error buffer,
    // write data, header data and write function.
    QCOMPARE(options.size(), 8);
    // A given entry is kept as it was; a default only fills a key that is absent.
    QCOMPARE(options.value(CURLOPT_TIMEOUT).toInt(), 5);
    QCOMPARE(options.value(CURLOPT_CONNECTTIMEOUT).toInt(), 30);
    QCOMPARE(options.value(CURLOPT_FAILONERROR).toBool(), true);
    QCOMPARE(options.value(CURLOPT_ERRORBUFFER).value<char *>(), curl.errorBuffer);
    QVERIFY(options.value(CURLOPT_WRITEDATA).value<std::string *>() != nullptr);
    QVERIFY(options.value(CURLOPT_HEADERDATA).value<std::string *>() != nullptr);
    QVERIFY(options.value(CURLOPT_WRITEFUNCTION).value<QtCUrl::WriterPtr>() == &QtCUrl::writer);
    // transferDone is 1 once exec has returned.
    QCOMPARE(QtCUrl::transferDone.load(), 1);
}

void TestQtCUrl::wholeBodyIsReturned_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("Windows-1251") << QByteArray("Windows-1251");
    // An unknown codec and no codec must both still give the raw body.
    QTest::newRow("unknown codec") << QByteArray("No-Such-Codec");
    QTest::newRow("no codec") << QByteArray();
}

void TestQtCUrl::wholeBodyIsReturned()
{
    // A download must never end at its first zero byte, whatever the codec.
    QFETCH(QByteArray, codec);
    QtCUrl curl;
    if (!codec.isNull())
        curl.setTextCodec(codec.constData());
    // The explicit length of 5 keeps the zero byte and the "cd" after it.
    const QByteArray body("ab\0cd", 5);
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, writeFile(m_dir, "zero.bin", body));
    QCOMPARE(curl.exec(options), body);
}

void TestQtCUrl::unsupportedAndListValuesDoNotStopTheTransfer()
{
    QtCUrl curl;
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, writeFile(m_dir, "u.txt", "ok"));
    options.insert(CURLOPT_LOW_SPEED_TIME, 2.5);             // a double: skipped
    options.insert(CURLOPT_HTTPHEADER, QStringList());       // an empty list: applied
    options.insert(CURLOPT_MAXFILESIZE, quint64(1) << 33);   // low 32 bits: 0, no limit
    const int listsBefore = curl.optionListCount();
    QCOMPARE(curl.exec(options), QByteArray("ok"));
    QCOMPARE(int(curl.lastCode), 0);
    // The empty QStringList still builds one option list, which optionListCount counts.
    QCOMPARE(curl.optionListCount(), listsBefore + 1);
}

void TestQtCUrl::consecutiveTransfersDoNotMix()
{
    QtCUrl curl;
    QtCUrl::Options first;
    first.insert(CURLOPT_URL, writeFile(m_dir, "first.txt", "first"));
    QCOMPARE(curl.exec(first), QByteArray("first"));
    QtCUrl::Options second;
    second.insert(CURLOPT_URL, writeFile(m_dir, "second.txt", "second"));
    // The second result holds only "second", so nothing from the first transfer is left in the
    // buffer.
    QCOMPARE(curl.exec(second), QByteArray("second"));
}

void TestQtCUrl::staleAbortIsClearedAtStart()
{
    QtCUrl curl;
    // A leftover abort request, as from a cancel after an earlier transfer had ended.
    QtCUrl::abortTransfer = 1;
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, writeFile(m_dir, "s.txt", "runs"));
    QCOMPARE(curl.exec(options), QByteArray("runs"));
    QCOMPARE(int(curl.lastCode), 0);
    // exec clears the flag at the start, and it stays 0 after the run.
    QCOMPARE(QtCUrl::abortTransfer.load(), 0);
}

void TestQtCUrl::missingLocalFileReportsCodeAndText()
{
    QtCUrl curl;
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, QUrl::fromLocalFile(m_dir.filePath("missing.txt")));
    QVERIFY(curl.exec(options).isEmpty());
    QCOMPARE(int(curl.lastCode), int(CURLE_FILE_COULDNT_READ_FILE));
    // The error buffer names the file that could not be read.
    QVERIFY(QByteArray(curl.errorBuffer).contains("missing.txt"));

    // The next successful transfer leaves no stale message behind.
    options.insert(CURLOPT_URL, writeFile(m_dir, "present.txt", "x"));
    curl.exec(options);
    QCOMPARE(int(curl.lastCode), 0);
    // The successful run leaves the error buffer empty.
    QCOMPARE(QByteArray(curl.errorBuffer), QByteArray());
}

void TestQtCUrl::silentServerTimesOut_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("connect phase") << int(CURLOPT_CONNECTTIMEOUT) << QVariant(1);
    QTest::newRow("whole transfer") << int(CURLOPT_TIMEOUT) << QVariant(1);
    // The low 32 bits are 1, so under the rule shown for CURLOPT_MAXFILESIZE this is a 1 s
    // time-out; read as the full 64-bit value, it would not end before the 30 s bound.
    QTest::newRow("whole transfer, 64-bit value") << int(CURLOPT_TIMEOUT) << QVariant((quint64(1) << 32) + 1);
}

void TestQtCUrl::silentServerTimesOut()
{
    QFETCH(int, option);
    QFETCH(QVariant, value);
    // The kernel completes the connection; the server never greets.
    QTcpServer silent;
    // A port chosen by the system, so no fixed port and no FTP server is needed.
    QVERIFY(silent.listen(QHostAddress::LocalHost));

    QtCUrl curl;
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, QUrl(QStringLiteral("ftp://127.0.0.1:%1/").arg(silent.serverPort())));
    options.insert(option, value);
    // Which time-out ended the wait shows only in when it ended: the option's
    // second, or the 30 s default connect time-out had the option been lost.
    // The bound is that default, not a speed.
    QElapsedTimer clock;
    clock.start();
    curl.exec(options);
    QCOMPARE(int(curl.lastCode), int(CURLE_OPERATION_TIMEDOUT));
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(qstrlen(curl.errorBuffer) > 0);
    // A timed-out transfer also ends with transferDone at 1 and its progress counters at 0.
    QCOMPARE(QtCUrl::transferDone.load(), 1);
    QCOMPARE(QtCUrl::dlNow.load(), 0.0);
    QCOMPARE(QtCUrl::dlTotal.load(), 0.0);
}

void TestQtCUrl::noHandleAfterCleanup()
{
    QtCUrl curl;
    // After cleanup the object holds no handle, so exec cannot run.
    curl.cleanup();
    QVERIFY(!curl.hasHandle());
    QtCUrl::Options options;
    options.insert(CURLOPT_URL, writeFile(m_dir, "n.txt", "never"));
    QVERIFY(curl.exec(options).isEmpty());
    // Without a handle, exec fails with CURLE_FAILED_INIT, writes a message to the error buffer
    // and returns nothing.
    QCOMPARE(int(curl.lastCode), int(CURLE_FAILED_INIT));
    QVERIFY(qstrlen(curl.errorBuffer) > 0);
    // The defaults are still filled in, giving the same 8 entries as a run that has a handle.
    QCOMPARE(options.size(), 8);
}

QUORLOG_TEST_MAIN(TestQtCUrl)
#include "tst_qtcurl.moc"
