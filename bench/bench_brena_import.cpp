// The meter's record file converted into Data: 20,000 records of two channels
// (three values a pair), as an import of a day's file. The conversion reads a
// date and a time a record; it runs with TZ unset, as on a desktop (the zone
// from /etc/localtime), and with TZ set, each three times into a new scratch
// database, and the fastest of each is printed.
//
// QUORLOG_BENCH_BRENA_RECORDS sets another number of records,
// QUORLOG_BENCH_BRENA_ROUNDS another number of rounds (1 to count a round's
// system calls under strace).
#include "readers/BrenaConfigParser.h"
#include "readers/BrenaConfigWriter.h"
#include "support/DbTestUtil.h"
#include "tables/BrenaFileWriter.h"
#include "tables/BrenaTableModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRecords = 20000;
constexpr int kRounds = 3;

bool writeFiles(const QTemporaryDir &dir, int count, QString *records, QString *channels)
{
    QList<BrenaFileWriter::Record> list;
    list.reserve(count);
    const QDateTime start(QDate(2024, 3, 30), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(10 * (i / 2));
        list << BrenaFileWriter::sample(1 + i % 2, 0, at.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(),
                                        at.toString(QStringLiteral("HH:mm:ss")).toLatin1(), i);
    }
    *records = dir.filePath(QStringLiteral("meter.DBF"));
    *channels = dir.filePath(QStringLiteral("MBD_M_RS.XML"));
    return BrenaFileWriter::write(*records, BrenaFileWriter::file(list, 0))
        && BrenaFileWriter::write(*channels,
                                  BrenaConfigWriter::channelFile({BrenaConfigWriter::channel("U", {1, 1}),
                                                                  BrenaConfigWriter::channel("I", {2})}));
}

// One conversion into a new database; its time in ms, -1 when it failed.
qint64 convertOnce(const QTemporaryDir &dir, const QString &records, const QString &channels, int round,
                   qint64 *rows)
{
    const QString name = QStringLiteral("bench_brena_%1").arg(round);
    QSqlDatabase db = testdb::createSchemaDatabase(name, dir.filePath(name + QStringLiteral(".sqlite")));
    BrenaConfigParser parser;
    if (!parser.openFile({channels}) || !parser.parseConfiguration(db, -1))
        return -1;
    BrenaTableModel model(records);
    if (!model.loadFile())
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!parser.convertData(db, &model))
        return -1;
    const qint64 ms = timer.elapsed();
    QSqlQuery count(db);
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) && count.next())
        *rows = count.value(0).toLongLong();
    return ms;
}

void setZone(const char *zone)
{
    if (zone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    int count = qEnvironmentVariableIntValue("QUORLOG_BENCH_BRENA_RECORDS", &ok);
    if (!ok || count <= 0)
        count = kRecords;
    int rounds = qEnvironmentVariableIntValue("QUORLOG_BENCH_BRENA_ROUNDS", &ok);
    if (!ok || rounds <= 0)
        rounds = kRounds;
    QTemporaryDir dir;
    QString records;
    QString channels;
    if (!dir.isValid() || !writeFiles(dir, count, &records, &channels)) {
        std::fprintf(stderr, "cannot write the fixture\n");
        return 1;
    }
    qint64 best[2] = {-1, -1};
    qint64 rows = 0;
    int round = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int zone = 0; zone < 2; ++zone) {
            setZone(zone == 0 ? nullptr : "Europe/Warsaw");
            const qint64 ms = convertOnce(dir, records, channels, round++, &rows);
            if (ms < 0) {
                std::fprintf(stderr, "the conversion failed\n");
                return 1;
            }
            best[zone] = best[zone] < 0 ? ms : std::min(best[zone], ms);
        }
    }
    setZone(nullptr);
    std::printf("records: %d\n", count);
    std::printf("data_rows: %lld\n", static_cast<long long>(rows));
    std::printf("convert_tz_unset_ms: %lld\n", static_cast<long long>(best[0]));
    std::printf("convert_tz_set_ms: %lld\n", static_cast<long long>(best[1]));
    // TZ unset against TZ set: 1 when the zone's source costs nothing.
    std::printf("ratio: %.2f\n", double(best[0]) / double(std::max<qint64>(best[1], 1)));
    return 0;
}
