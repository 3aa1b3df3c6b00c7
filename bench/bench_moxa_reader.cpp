// The MoxA reader on an export of 240,000 lines (about 31 MB) against the MoxB
// CSV reader on a MoxB data file of the same size, each read into the table
// of a fresh scratch database. Each read runs in a child process of this
// benchmark (a process's peak memory only grows) with the environment the
// figure is for: TZ unset, as on a desktop, and TZ=Europe/Warsaw; the child
// prints the TZ it saw, so a figure is never put under the wrong one.
//
// Figures are the medians of three reads. The peak memory is the child's
// VmHWM after the read less its VmRSS before it, per MB of file. The last
// line, ratio, is the MoxA reader's MB/s divided by the MoxB CSV reader's,
// both with TZ unset: larger is better, 1 is as fast.
//
// QUORLOG_BENCH_MOXA_LINES sets another number of MoxA lines.
#include "common/Connections.h"
#include "database/DatabaseStructure.h"
#include "readers/MoxAparser.h"
#include "readers/moxbcsvparser.h"
#include "support/MoxACsvWriter.h"
#include "support/MoxBCsvWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLines = 240000;
constexpr int kRounds = 3;
const QByteArray kZone = "Europe/Warsaw";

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

template <class Reader>
bool parse(Reader &reader, const QString &csv, QSqlDatabase db, int *count)
{
    return reader.openFile(csv) && reader.parseFile(db, count, 0);
}

// The child: one read of csv by the reader of kind ("moxa", "moxb") into a new
// database at dbPath; prints "<ms> <rows> <peak kB> <kB at the start> <TZ>".
int readOnce(const QByteArray &kind, const QString &csv, const QString &dbPath)
{
    QFile::remove(dbPath);
    Connections::Options options;
    options.scratch = true; // as the archive manager's temporary databases
    const QString name = QStringLiteral("bench_moxa");
    Connections::registerFile(name, dbPath, options);
    const bool moxa = kind == "moxa";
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
        MoxAparser moxaReader(nullptr, &cancel);
        moxbcsvparser moxbReader(nullptr, &cancel);
        int count = 0;
        before = statusKb("VmRSS");
        QElapsedTimer t;
        t.start();
        if (!(moxa ? parse(moxaReader, csv, db, &count) : parse(moxbReader, csv, db, &count))) {
            std::fprintf(stderr, "reader failed\n");
            return 1;
        }
        ms = t.elapsed();
        QSqlQuery q(db);
        q.exec(moxa ? QStringLiteral("SELECT COUNT(*) FROM DataMoxA") : QStringLiteral("SELECT COUNT(*) FROM DataMoxB"));
        rows = q.next() ? q.value(0).toInt() : -1;
    }
    const qint64 peak = statusKb("VmHWM");
    Connections::remove(name);
    const char *tz = std::getenv("TZ");
    std::printf("%lld %d %lld %lld %s\n", static_cast<long long>(ms), rows, static_cast<long long>(peak),
                static_cast<long long>(before), tz ? tz : "-");
    return 0;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2.0;
}

struct Figures
{
    double ms = 0;
    double peakAboveStartMb = 0;
    int rows = -1;
};

// kRounds reads in children whose TZ is zone, or unset for an empty zone.
bool measure(const QByteArray &kind, const QString &csv, const QString &dbPath, const QByteArray &zone, Figures *out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (zone.isEmpty())
        env.remove(QStringLiteral("TZ"));
    else
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    QVector<double> ms, above;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--read"), QString::fromLatin1(kind), csv, dbPath});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a read failed\n");
            return false;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 5)
            return false;
        if (f.at(4) != (zone.isEmpty() ? QByteArray("-") : zone)) {
            std::fprintf(stderr, "the child saw TZ=%s\n", f.at(4).constData());
            return false;
        }
        ms << f.at(0).toDouble();
        out->rows = f.at(1).toInt();
        above << (f.at(2).toDouble() - f.at(3).toDouble()) / 1024.0;
    }
    out->ms = median(ms);
    out->peakAboveStartMb = median(above);
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// A MoxB data file of at least bytes bytes; its record count goes to records.
QByteArray moxbOfSize(qint64 bytes, int *records)
{
    const QDateTime start(QDate(2026, 1, 14), QTime(3, 30, 36, 500), Qt::UTC);
    QByteArray out = moxbcsv::header();
    out.reserve(int(bytes) + 1024);
    int n = 0;
    while (out.size() < bytes)
        out += moxbcsv::record(++n, start);
    *records = n;
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(QByteArray(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    bool ok = false;
    int lines = qEnvironmentVariableIntValue("QUORLOG_BENCH_MOXA_LINES", &ok);
    if (!ok || lines < 1)
        lines = kLines;
    QTemporaryDir dir;
    const QString moxaCsv = dir.filePath(QStringLiteral("10171443.CSV"));
    const QString moxbCsv = dir.filePath(QStringLiteral("2026-01-14_03_30_53.MoxBArch.csv"));
    const QString dbPath = dir.filePath(QStringLiteral("read.sqlite"));
    if (!writeFile(moxaCsv, moxacsv::file(lines))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(moxaCsv));
        return 1;
    }
    const qint64 bytes = QFile(moxaCsv).size();
    int records = 0;
    if (!writeFile(moxbCsv, moxbOfSize(bytes, &records))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(moxbCsv));
        return 1;
    }
    const qint64 moxbBytes = QFile(moxbCsv).size();

    Figures unset, set, moxb, moxbSet;
    if (!measure("moxa", moxaCsv, dbPath, QByteArray(), &unset) || !measure("moxa", moxaCsv, dbPath, kZone, &set)
        || !measure("moxb", moxbCsv, dbPath, QByteArray(), &moxb) || !measure("moxb", moxbCsv, dbPath, kZone, &moxbSet))
        return 1;

    const double mb = double(bytes) / (1024.0 * 1024.0);
    const double moxbMb = double(moxbBytes) / (1024.0 * 1024.0);
    const auto rate = [](double megabytes, const Figures &f) { return f.ms > 0 ? megabytes / (f.ms / 1000.0) : 0.0; };
    std::printf("moxa file MB: %.1f\n", mb);
    std::printf("moxa lines: %d\n", lines);
    std::printf("moxa rows: %d\n", unset.rows);
    std::printf("moxa ms TZ unset: %.0f\n", unset.ms);
    std::printf("moxa ms TZ %s: %.0f\n", kZone.constData(), set.ms);
    std::printf("moxa TZ unset over TZ set: %.2f\n", set.ms > 0 ? unset.ms / set.ms : 0.0);
    std::printf("moxa MB/s TZ unset: %.1f\n", rate(mb, unset));
    std::printf("moxa MB/s TZ %s: %.1f\n", kZone.constData(), rate(mb, set));
    std::printf("moxa peak memory above start MB: %.1f\n", unset.peakAboveStartMb);
    std::printf("moxa peak memory above start MB per MB of file: %.2f\n", unset.peakAboveStartMb / mb);
    std::printf("moxb csv file MB: %.1f\n", moxbMb);
    std::printf("moxb csv rows: %d\n", moxb.rows);
    std::printf("moxb csv ms TZ unset: %.0f\n", moxb.ms);
    std::printf("moxb csv ms TZ %s: %.0f\n", kZone.constData(), moxbSet.ms);
    std::printf("moxb csv MB/s TZ unset: %.1f\n", rate(moxbMb, moxb));
    std::printf("moxb csv MB/s TZ %s: %.1f\n", kZone.constData(), rate(moxbMb, moxbSet));
    std::printf("moxb csv peak memory above start MB per MB of file: %.2f\n", moxb.peakAboveStartMb / moxbMb);
    // MoxA MB/s over MoxB CSV MB/s, TZ unset.
    const double baseline = rate(moxbMb, moxb);
    std::printf("ratio: %.2f\n", baseline > 0 ? rate(mb, unset) / baseline : 0.0);
    return unset.rows == lines && set.rows == lines && moxb.rows == records && moxbSet.rows == records ? 0 : 1;
}
