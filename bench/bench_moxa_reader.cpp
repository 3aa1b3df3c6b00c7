// The MoxA reader on an export of 240,000 lines (about 31 MB): how long it
// takes to read the file into DataMoxA of a scratch database, and the most
// memory the process held meanwhile. Each read runs in a fresh process of
// this benchmark (a process's peak memory only grows), five times; the
// figures are the medians, the spread on a line of its own.
//
// QUORLOG_BENCH_MOXA_LINES sets another number of lines.
#include "common/Connections.h"
#include "database/DatabaseStructure.h"
#include "readers/MoxAparser.h"
#include "support/MoxACsvWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kLines = 240000;
constexpr int kRounds = 5;

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: one read of csv into a new database at dbPath; prints
// "<ms> <rows> <peak kB> <peak kB before the read>".
int readOnce(const QString &csv, const QString &dbPath)
{
    QFile::remove(dbPath);
    Connections::Options options;
    options.scratch = true; // as the archive manager's temporary databases
    const QString name = QStringLiteral("bench_moxa");
    Connections::registerFile(name, dbPath, options);
    int rows = -1;
    qint64 ms = -1;
    qint64 before = -1;
    {
        QSqlDatabase db = Connections::database(name);
        if (!db.isOpen() || !DatabaseStructure().initStructure(db)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dbPath));
            return 1;
        }
        QAtomicInteger<char> cancel(0);
        MoxAparser reader(nullptr, &cancel);
        int count = 0;
        before = statusKb("VmHWM");
        QElapsedTimer t;
        t.start();
        if (!reader.openFile(csv) || !reader.parseFile(db, &count, 0)) {
            std::fprintf(stderr, "reader failed\n");
            return 1;
        }
        ms = t.elapsed();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM DataMoxA"));
        rows = q.next() ? q.value(0).toInt() : -1;
    }
    const qint64 peak = statusKb("VmHWM");
    Connections::remove(name);
    std::printf("%lld %d %lld %lld\n", static_cast<long long>(ms), rows, static_cast<long long>(peak),
                static_cast<long long>(before));
    return 0;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2.0;
}

QString spread(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? QString() : QStringLiteral("%1-%2").arg(v.first(), 0, 'f', 0).arg(v.last(), 0, 'f', 0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    bool ok = false;
    int lines = qEnvironmentVariableIntValue("QUORLOG_BENCH_MOXA_LINES", &ok);
    if (!ok || lines < 1)
        lines = kLines;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("10171443.CSV"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly) || f.write(moxacsv::file(lines)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
            return 1;
        }
    }
    const qint64 bytes = QFile(csv).size();

    QVector<double> ms, peak, readerPeak;
    int rows = -1;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--read"), csv, dir.filePath(QStringLiteral("read.sqlite"))});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a read failed\n");
            return 1;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 4)
            return 1;
        ms << f.at(0).toDouble();
        rows = f.at(1).toInt();
        peak << f.at(2).toDouble() / 1024.0;
        readerPeak << (f.at(2).toDouble() - f.at(3).toDouble()) / 1024.0;
    }
    std::printf("file MB: %.1f\n", double(bytes) / (1024.0 * 1024.0));
    std::printf("lines: %d\n", lines);
    std::printf("rows: %d\n", rows);
    std::printf("moxa reader ms: %.0f\n", median(ms));
    std::printf("moxa reader MB/s: %.1f\n", double(bytes) / (1024.0 * 1024.0) / (median(ms) / 1000.0));
    std::printf("moxa reader peak memory MB: %.0f\n", median(peak));
    std::printf("moxa reader peak memory above its start MB: %.0f\n", median(readerPeak));
    std::printf("spread of %d runs: ms %s, peak MB %s\n", kRounds, qPrintable(spread(ms)), qPrintable(spread(peak)));
    return rows == lines ? 0 : 1;
}
