// Writes a seed corpus for fuzz_pqdif: small sound files that reach every
// storage method, sharing, time units and both compression settings, with
// each way of filling the checksum (with 0, a changed body is still read).
#include "pqdif/PqdifWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace pqdif;

// Definition of a time axis series with the given units and storage method and no quality
// characteristic.
static PqdifSeriesDefnDesc timeDefn(uint32_t units, uint32_t storage)
{
    PqdifSeriesDefnDesc s;
    s.valueType = ID_SERIES_VALUE_TYPE_TIME;
    s.units = units;
    s.characteristic = ID_QC_NONE;
    s.storage = storage;
    return s;
}

// count goes up only for files that save reports as written, so failed writes do not show in the
// printed total.
static void write(const QDir &dir, const QString &name, const PqdifWriter &w, int &count)
{
    if (w.save(dir.filePath(name)))
        ++count;
}

int main(int argc, char **argv)
{
    // Without a target folder the program prints its usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder, and any missing parents, when it does not exist yet.
    dir.mkpath(QStringLiteral("."));
    int count = 0;
    // 43200 seconds into the day puts every seed's start at 12:00 on 2024-01-01.
    const PqdifTimeStamp start = pqdifTime(2024, 1, 1, 43200.0);

    const struct
    {
        PqdifWriter::ChecksumMode mode;
        const char *name;
    } checksums[] = {{PqdifWriter::Adler32OfStored, ""}, {PqdifWriter::Zero, "_0"}, {PqdifWriter::Crc32OfUnpacked, "_crc"}};
    // variant / 2 picks the checksum mode and odd variants compress. For example, variant 3 writes
    // zero checksums with compression and names its files with the suffix "_0_z.pqd".
    for (int variant = 0; variant < 6; ++variant) {
        const auto &checksum = checksums[variant / 2];
        const bool compress = variant % 2 == 1;
        const QString suffix =
            QString::fromLatin1(checksum.name) + (compress ? QStringLiteral("_z.pqd") : QStringLiteral(".pqd"));
        PqdifWriter::Options o;
        o.compress = compress;
        o.checksum = checksum.mode;

        // Values with scale and offset; time in seconds.
        {
            PqdifWriter w(o);
            w.addContainer();
            PqdifChannelDefnDesc ch;
            ch.name = "U1";
            PqdifSeriesDefnDesc v;
            // The value series is stored scaled, and the instance below stores 1, 2, 3 with scale
            // 2 and offset 1.
            v.storage = ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED;
            v.greekPrefix = 7;
            ch.series = {timeDefn(ID_QU_SECONDS, ID_SERIES_METHOD_VALUES), v};
            w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
            PqdifChannelInstDesc i;
            i.series = {PqdifSeriesInstDesc::real8({0, 0.5, 1}),
                        PqdifSeriesInstDesc::real8({1, 2, 3}).scaled(2, 1)};
            // Serial 3 gives the reader an observation serial element to find.
            w.addRecord(*pqdifObservationRecord("Obs", start, {i}, 3));
            write(dir, QStringLiteral("scaled") + suffix, w, count);
        }
        // Increment axis in cycles, monitor settings, shared time series.
        {
            PqdifWriter w(o);
            w.addContainer();
            PqdifChannelDefnDesc ch;
            ch.quantityType = ID_QT_WAVEFORM;
            ch.series = {timeDefn(ID_QU_CYCLES, ID_SERIES_METHOD_INCREMENT), PqdifSeriesDefnDesc()};
            // Two identical channel definitions, so the second instance can refer to definition 1.
            w.addRecord(*pqdifDataSourceRecord("W", {ch, ch}));
            // Sits between the data source and the observation, so the observation resolves
            // against both records.
            w.addRecord(*pqdifMonitorSettingsRecord(start, 50.0));
            PqdifChannelInstDesc a, b;
            a.series = {PqdifSeriesInstDesc::real4({2, 2, 1, 3, 0.5f}), PqdifSeriesInstDesc::real4({1, 2, 3, 4, 5})};
            b.defnIdx = 1;
            // Channel b stores no values and points its two series at series 0 and 1 of channel 0.
            b.series = {PqdifSeriesInstDesc::shared(0, 0), PqdifSeriesInstDesc::shared(0, 1)};
            w.addRecord(*pqdifObservationRecord("Wave", start, {a, b}));
            write(dir, QStringLiteral("increment") + suffix, w, count);
        }
        // Time stamp axis, CHAR2 text, several data sources.
        {
            PqdifWriter w(o);
            w.addContainer();
            PqdifChannelDefnDesc ch;
            ch.series = {timeDefn(ID_QU_TIMESTAMP, ID_SERIES_METHOD_VALUES), PqdifSeriesDefnDesc()};
            auto ds = pqdifDataSourceRecord("A", {ch});
            const char16_t text[] = u"Zaz\u00f3\u0142\u0107";
            // A CHAR2 location vector is attached to data source A after the record is built.
            ds->vector(tagLocationDS, ID_PHYS_TYPE_CHAR2, text, 8);
            w.addRecord(*ds);
            PqdifChannelInstDesc i;
            i.series = {PqdifSeriesInstDesc::timeStamps({start, pqdifTime(2024, 1, 1, 43260.0)}),
                        PqdifSeriesInstDesc::real8({230.0, 231.5})};
            w.addRecord(*pqdifObservationRecord("T", start, {i}));
            // A second data source B precedes T2, so T2 resolves against B while T resolves
            // against A.
            w.addRecord(*pqdifDataSourceRecord("B", {ch}));
            w.addRecord(*pqdifObservationRecord("T2", start, {i}));
            write(dir, QStringLiteral("timestamps") + suffix, w, count);
        }
    }
    // The worked example is copied next to the generated seeds, and the result of the copy is not
    // checked.
    QFile::copy(QStringLiteral(QUORLOG_TEST_DATA "/pqdif/worked_example.pqd"), dir.filePath(QStringLiteral("worked_example.pqd")));
    // Eighteen files are attempted, three per variant, and the printed total adds one for the
    // copied example.
    std::printf("seeds: %d\n", count + 1);
    return 0;
}
