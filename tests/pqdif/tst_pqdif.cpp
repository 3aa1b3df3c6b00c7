/*
 * Qt Test cases for the PQDIF reader. Each case builds a file image with PqdifWriter, or loads a
 * stored one, and reads its headers through a flat-file persist controller. It then checks
 * records, observation wrappers, series values, resolved times, checksums, cancels and pipe reads.
 * Helpers in the anonymous namespaces build the shared fixtures (mainFixture, observationsFile,
 * recordsOutOfOrder, blankRecordsBrokenAtTheEnd) and turn reader results into plain vectors and
 * strings for QCOMPARE. An observation record must be wrapped with the data source before it, and
 * with monitor settings when they follow that data source, before its channels and series can be
 * read.
 */
#include "pqdif/PqdifFile.h"
#include "pqdif/PqdifPhysical.h"
#include "pqdif/PqdifWriter.h"
#include "support/PipeFeed.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace pqdif;

// Registers the writer options with Qt's meta-type system, so data-driven tests can carry them in
// a QTest column and QFETCH them.
Q_DECLARE_METATYPE(PqdifWriter::Options)

namespace {

const PqdifTimeStamp kStart = pqdifTime(2024, 1, 1, 43200.0); // 2024-01-01 12:00:00 UTC
// The same instant as kStart, in milliseconds since the Unix epoch; timeStampRule's "2024-01-01
// 12:00" row checks that the two agree, and most expected time lists are offsets from it.
const qint64 kStartMs = 1704110400000LL;

// Reads only the headers of an in-memory image. On failure the error is logged and the controller
// is still returned, so callers can ask it for GetLastError, damaged records or a record count of
// zero.
std::unique_ptr<CPQDIF_PC_FlatFile> readImage(const std::vector<uint8_t> &image)
{
    // The caller owns the controller; readsFromFile shows the same factory returning null for a
    // controller type it does not know.
    std::unique_ptr<CPQDIF_PC_FlatFile> pc(theFactory.NewPersistController(CPQDIF_Factory::PersistFlatFile));
    if (!pc->ReadHeadersFromMemory(image.data(), image.size()))
        qWarning("%s", pc->GetLastError().c_str());
    return pc;
}

// Describes a time-axis series: time value type, no characteristic, the given units and storage
// method. The defaults give seconds stored as plain values.
PqdifSeriesDefnDesc timeDefn(uint32_t units = ID_QU_SECONDS, uint32_t storage = ID_SERIES_METHOD_VALUES)
{
    PqdifSeriesDefnDesc s;
    s.valueType = ID_SERIES_VALUE_TYPE_TIME;
    s.units = units;
    s.characteristic = ID_QC_NONE;
    s.storage = storage;
    return s;
}

// A value series left at the description defaults (volts, RMS), with the given storage method;
// VALUES | SCALED makes the reader apply an instance's scale and offset.
PqdifSeriesDefnDesc valueDefn(uint32_t storage = ID_SERIES_METHOD_VALUES)
{
    PqdifSeriesDefnDesc s;
    s.storage = storage;
    return s;
}

// Container, data source "M1" with channel "U1" (series 0 time in seconds,
// series 1 scaled values) and one observation: series 0 REAL8 offsets, series 1
// values with scale 2 and offset 1.
std::vector<uint8_t> mainFixture(const PqdifWriter::Options &options)
{
    PqdifWriter w(options);
    w.addContainer();
    PqdifChannelDefnDesc ch;
    ch.name = "U1";
    ch.series = {timeDefn(), valueDefn(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED)};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    PqdifChannelInstDesc inst;
    // Series 1 stores raw values; with scale 2 and offset 1 a reader gets 21, -6, 1 and 2000001,
    // as observationReadsBack checks.
    inst.series = {PqdifSeriesInstDesc::real8({0.0, 0.5, 1.25, 86400.0}),
                   PqdifSeriesInstDesc::real8({10.0, -3.5, 0.0, 1e6}).scaled(2.0, 1.0)};
    // Serial 7 is read back as a UINT4 scalar in observationReadsBack.
    w.addRecord(*pqdifObservationRecord("Obs", kStart, {inst}, 7));
    return w.bytes();
}

// Converts each element to double. An element that refuses conversion becomes NaN, so the result
// keeps its length, and a null vector gives an empty result, so a missing series compares equal to
// an empty list.
std::vector<double> realValues(const CPQDIF_E_Vector *v)
{
    std::vector<double> out;
    for (long i = 0; v && i < v->GetCount(); ++i) {
        double d = 0;
        if (!v->GetValueAsReal(i, d))
            d = std::nan("");
        out.push_back(d);
    }
    return out;
}

// Absolute times of a series in milliseconds since the Unix epoch, from the wrapper's resolved
// time-stamp vector; false asks for time stamps, while true gives relative seconds elsewhere. An
// element that does not read as a time stamp becomes -2, kept apart from the -1 that
// timeStampToMSecs gives for no time; a null vector gives an empty list.
std::vector<qint64> resolvedMs(const CPQDIF_R_Observation *obs, long chan, long series)
{
    // The wrapper hands over a new vector, so it is owned and freed here.
    std::unique_ptr<CPQDIF_E_Vector> ts(obs->NewResolvedSeriesTimeStamp(chan, series, false));
    std::vector<qint64> out;
    for (long i = 0; ts && i < ts->GetCount(); ++i) {
        PqdifTimeStamp t;
        out.push_back(ts->GetValueTimeStamp(i, t) ? timeStampToMSecs(t) : -2);
    }
    return out;
}

// Keeps the controller next to the wrapper built from its records. obs is declared after pc, so it
// is destroyed first.
struct Bound
{
    std::unique_ptr<CPQDIF_PC_FlatFile> pc;
    std::unique_ptr<CPQDIF_R_Observation> obs;
};

// Reads an image and wraps its first observation with the data source and
// monitor settings that precede it.
Bound wrapFirstObservation(const std::vector<uint8_t> &image)
{
    Bound b;
    b.pc = readImage(image);
    const CPQDIFRecord *ds = nullptr;
    const CPQDIFRecord *ms = nullptr;
    // Walks records in chain order. Each data source starts over: monitor settings are paired with
    // the observation only when they come after the latest data source.
    for (long i = 0; i < b.pc->GetCountRecords(); ++i) {
        const CPQDIFRecord *r = b.pc->GetRecord(i);
        if (r->GetTag() == tagRecDataSource) {
            ds = r;
            // Settings seen before this data source do not belong to it.
            ms = nullptr;
        } else if (r->GetTag() == tagRecMonitorSettings) {
            ms = r;
        } else if (r->GetTag() == tagRecObservation) {
            // With monitor settings the three-record wrapper is used, which gives cycle-based axes
            // their nominal frequency; otherwise the two-record one. Only the first observation is
            // wrapped, and b.obs stays null when there is none or the factory refuses the records.
            b.obs.reset(ms ? theFactory.NewObservationWrapper2(r, ds, ms) : theFactory.NewObservationWrapper(r, ds));
            break;
        }
    }
    return b;
}

// Defaults: no compression, Adler-32 of stored bytes, scalars under 8 bytes embedded, own-entry
// link sizes, last next link 0.
PqdifWriter::Options plainOptions()
{
    return PqdifWriter::Options();
}

// Defaults plus record-level compression, which addContainer also records in the container's
// compression tags.
PqdifWriter::Options compressedOptions()
{
    PqdifWriter::Options o;
    o.compress = true;
    return o;
}

// A data source with one channel and observations of it, each a time series
// and a value series of the given length.
std::vector<uint8_t> observationsFile(const PqdifWriter::Options &options, int observations, int values)
{
    PqdifWriter w(options);
    w.addContainer();
    PqdifChannelDefnDesc ch;
    ch.name = "U1";
    ch.series = {timeDefn(), valueDefn()};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    // Both vectors are reused for every observation; each pass overwrites all their elements.
    std::vector<double> times(static_cast<size_t>(values)), v(static_cast<size_t>(values));
    for (int o = 0; o < observations; ++o) {
        for (int j = 0; j < values; ++j) {
            // Offsets 0, 0.25, 0.5, ... seconds, the same for every observation.
            times[size_t(j)] = j * 0.25;
            // A value that differs per observation and point and can be recomputed in a test: for
            // o = 1 and j = 1, (7919 + 1) % 1000 = 920, which gives 239.2.
            v[size_t(j)] = 230.0 + (int64_t(j) * 7919 + o) % 1000 * 0.01;
        }
        PqdifChannelInstDesc inst;
        inst.series = {PqdifSeriesInstDesc::real8(times), PqdifSeriesInstDesc::real8(v)};
        // Serials run from 1; the observation at record index o + 2 has serial o + 1.
        w.addRecord(*pqdifObservationRecord("Obs", kStart, {inst}, o + 1));
    }
    return w.bytes();
}

// A container and blank records after it, a long chain of small records
// whose last header links past the file's end: a walk that reaches it fails.
std::vector<uint8_t> blankRecordsBrokenAtTheEnd(int blanks)
{
    PqdifWriter w;
    w.addContainer();
    const PqdifNode blank(tagBlank);
    for (int i = 0; i < blanks; ++i)
        w.addRecord(blank);
    std::vector<uint8_t> image = w.bytes();
    // One byte beyond the image, so a walk that reads this link finds it points past the end.
    const int32_t pastTheEnd = int32_t(image.size()) + 1;
    // recordOffsets is filled by bytes(), so it is read only after that call. The four bytes at
    // header offset 40 are the next-record link that recordsOutOfOrder also rewrites.
    std::memcpy(image.data() + w.recordOffsets().back() + 40, &pastTheEnd, 4);
    return image;
}

// The header counts at which a walk of the chain looks at the cancel, up to
// and with last.
QList<int> walkLooksUpTo(int last)
{
    // With k = kHeadersPerCancelLook and last = 2k + 3, this gives 0, k, 2k.
    QList<int> looks;
    for (int headers = 0; headers <= last; headers += int(kHeadersPerCancelLook))
        looks << headers;
    return looks;
}

} // namespace

// Qt Test runs the private slots in declaration order; each _data slot supplies the rows for the
// slot of the same name.
class TestPqdif : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleReads();
    void observationReadsBack_data();
    void observationReadsBack();
    void compressedReadsIdentically();
    void readsFromFile();
    void readsFromAPipe_data();
    void readsFromAPipe();
    void cancelStopsAPipe();
    void dataSourceTextsInOrder();
    void timeStampSeries();
    void incrementStorage_data();
    void incrementStorage();
    void sharedSeries();
    void sharingLoopEndsWithoutValues();
    void cyclesUseNominalFrequency();
    void numericTimeAxes_data();
    void numericTimeAxes();
    void physicalTypesRoundTrip_data();
    void physicalTypesRoundTrip();
    void checksumVariants_data();
    void checksumVariants();
    void chainFollowsLinksNotOrder();
    void unknownRecordsAndTagsAreSkipped();
    void wrapperNeedsMatchingRecords();
    void timeStampRule_data();
    void timeStampRule();
    void unitNames();
    void adler32MatchesZlib();
    void cancelStopsTheRead_data();
    void cancelStopsTheRead();
    void cancelStopsTheHeaderWalk_data();
    void cancelStopsTheHeaderWalk();
    void recordsOutliveTheirReading();
};

void TestPqdif::workedExampleReads()
{
    // The byte-for-byte worked example of the public format notes, typed in, not
    // made by our writer: 100 V at 12:00:00.0 and -100 V at 12:00:00.5.
    QFile f(QStringLiteral(QUORLOG_TEST_DATA "/pqdif/worked_example.pqd"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const std::vector<uint8_t> image(raw.begin(), raw.end());
    // The stored file has three records and no monitor settings, so the two-record wrapper binds
    // its observation.
    Bound b = wrapFirstObservation(image);
    QCOMPARE(b.pc->GetCountRecords(), 3L);
    QVERIFY(b.pc->GetDamagedRecords().empty()); // Adler-32 checksums match
    QVERIFY(b.obs);
    QCOMPARE(b.obs->GetName(), std::string("Obs"));
    QCOMPARE(b.obs->GetCountChannels(), 1L);
    std::string name;
    uint32_t phase = 0, measured = 0;
    PqdifGuid qt;
    QVERIFY(b.obs->GetChannelInfo(0, name, phase, qt, measured));
    QCOMPARE(phase, 1u);
    QVERIFY(qt == ID_QT_WAVEFORM);
    QCOMPARE(realValues(b.obs->GetSeriesValues(0, 1)), (std::vector<double>{100.0, -100.0}));
    // Series 1 takes its times from the time series: the start plus offsets of 0 and 0.5 s.
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), (std::vector<qint64>{kStartMs, kStartMs + 500}));
    auto *container = dynamic_cast<CPQDIF_R_Container *>(b.pc->GetRecord(0));
    QVERIFY(container);
    QCOMPARE(container->GetFileName(), std::string("a.pqd"));
    uint32_t version[4] = {};
    QVERIFY(container->GetVersionInfo(version));
    QCOMPARE(version[1], 5u);
}

void TestPqdif::observationReadsBack_data()
{
    QTest::addColumn<PqdifWriter::Options>("options");
    QTest::newRow("plain") << plainOptions();
    QTest::newRow("record-compressed") << compressedOptions();
    PqdifWriter::Options o;
    // EmbedUpTo8 puts REAL8 scalars inside their entries, and WholeSubtree makes a nested
    // collection's link size span its whole sub-tree; the reader must accept both.
    o.embed = PqdifWriter::EmbedUpTo8;
    o.collectionLinkSize = PqdifWriter::WholeSubtree;
    QTest::newRow("embedded REAL8, sub-tree link sizes") << o;
    o = PqdifWriter::Options();
    // EmbedNone puts every scalar behind a link, and the last record's next link holds the file
    // size instead of 0.
    o.embed = PqdifWriter::EmbedNone;
    o.lastNextIsFileSize = true;
    QTest::newRow("nothing embedded, last link at file end") << o;
}

void TestPqdif::observationReadsBack()
{
    QFETCH(PqdifWriter::Options, options);
    // Every option set must give the same reading; only the stored bytes differ.
    Bound b = wrapFirstObservation(mainFixture(options));
    QCOMPARE(b.pc->GetCountRecords(), 3L);
    QVERIFY(b.pc->GetDamagedRecords().empty());
    // Read whole, yet a last link to the file's end may follow a cut.
    QCOMPARE(b.pc->MayEndEarly(), options.lastNextIsFileSize);
    // Record 2 is the observation; its compression follows the options.
    QCOMPARE(b.pc->GetRecord(2)->IsCompressed(), options.compress);
    QCOMPARE(b.pc->GetCompressionStyle(), options.compress ? uint32_t(ID_COMP_STYLE_RECORDLEVEL) : 0u);
    QVERIFY(b.obs);

    QCOMPARE(b.obs->GetCountChannels(), 1L);
    QCOMPARE(b.obs->GetCountSeries(0), 2L);
    std::string name;
    uint32_t phase = 0, measured = 0;
    PqdifGuid qt;
    QVERIFY(b.obs->GetChannelInfo(0, name, phase, qt, measured));
    QCOMPARE(name, std::string("U1"));
    long defn = -1;
    // The instance's definition index maps the channel to channel definition 0 of the data source.
    QVERIFY(b.obs->GetChannelDefnIdx(0, defn));
    QCOMPARE(defn, 0L);

    // Sentinel values show that the getter writes its outputs.
    uint32_t units = 99;
    PqdifGuid vt, qc;
    QVERIFY(b.obs->GetSeriesInfo(0, 0, units, vt, qc));
    QCOMPARE(units, uint32_t(ID_QU_SECONDS));
    QVERIFY(vt == ID_SERIES_VALUE_TYPE_TIME);
    QVERIFY(b.obs->GetSeriesInfo(0, 1, units, vt, qc));
    QCOMPARE(units, uint32_t(ID_QU_VOLTS));
    QVERIFY(qc == ID_QC_RMS);

    // Series 0: REAL8 offsets, no scaling.
    const CPQDIF_E_Vector *offsets = b.obs->GetSeriesValues(0, 0);
    QVERIFY(offsets);
    QCOMPARE(offsets->GetPhysicalType(), int(ID_PHYS_TYPE_REAL8));
    QCOMPARE(realValues(offsets), (std::vector<double>{0.0, 0.5, 1.25, 86400.0}));
    // Starting from non-default values shows that a false return for an unscaled series still sets
    // scale 1 and offset 0.
    double scale = 0, offset = 9;
    QVERIFY(!b.obs->GetSeriesScale(0, 0, scale, offset));
    QCOMPARE(scale, 1.0);
    QCOMPARE(offset, 0.0);

    // Series 1: raw values, scale 2 and offset 1 to apply.
    const CPQDIF_E_Vector *values = b.obs->GetSeriesValues(0, 1);
    QVERIFY(values);
    QVERIFY(b.obs->GetSeriesScale(0, 1, scale, offset));
    QCOMPARE(scale, 2.0);
    QCOMPARE(offset, 1.0);
    std::vector<double> scaled;
    // raw * scale + offset: 10*2+1 = 21, -3.5*2+1 = -6, 0*2+1 = 1, 1e6*2+1 = 2000001.
    for (double raw : realValues(values))
        scaled.push_back(raw * scale + offset);
    QCOMPARE(scaled, (std::vector<double>{21.0, -6.0, 1.0, 2000001.0}));

    // Absolute times: the start plus the offsets, for either series.
    const std::vector<qint64> expected{kStartMs, kStartMs + 500, kStartMs + 1250, kStartMs + 86400000};
    // Asking through the value series resolves via the channel's time series, and asking through
    // the time series itself gives the same list; the 86400 s offset lands 86400000 ms after the
    // start.
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), expected);
    QCOMPARE(resolvedMs(b.obs.get(), 0, 0), expected);
    std::unique_ptr<CPQDIF_E_Vector> rel(b.obs->NewResolvedSeriesTimeStamp(0, 1, true));
    QVERIFY(rel);
    QCOMPARE(realValues(rel.get()), (std::vector<double>{0.0, 0.5, 1.25, 86400.0}));

    PqdifTimeStamp start;
    QVERIFY(b.obs->GetStartTime(start));
    // 45292 is the day count that timeStampRule pairs with 2024-01-01.
    QCOMPARE(start.day, 45292u);
    // The serial sits in the observation's own collection; a tag that is not there, such as the
    // channel name, gives null.
    const CPQDIF_E_Scalar *serial = b.obs->GetObservationExtendedData(tagObservationSerial)->AsScalar();
    QVERIFY(serial);
    PqdifValue sv;
    QVERIFY(serial->GetValue(sv));
    QCOMPARE(sv.physicalType, int(ID_PHYS_TYPE_UNS_INTEGER4));
    QCOMPARE(sv.v.uint4, 7u);
    QVERIFY(!b.obs->GetObservationExtendedData(tagChannelName));

    // Out of range asks give nothing rather than garbage.
    QVERIFY(!b.obs->GetSeriesValues(0, 2));
    QVERIFY(!b.obs->GetSeriesValues(1, 0));
    QVERIFY(!b.obs->GetSeriesValues(-1, 0));
    QVERIFY(!b.obs->NewResolvedSeriesTimeStamp(0, 5, false));
    QVERIFY(!b.obs->GetChannelInfo(3, name, phase, qt, measured));
    double d = 0;
    // The vector holds four values, so indexes 4 and -1 are both out of range.
    QVERIFY(!values->GetValueREAL8(4, d));
    QVERIFY(!values->GetValueREAL8(-1, d));
}

void TestPqdif::compressedReadsIdentically()
{
    const std::vector<uint8_t> plain = mainFixture(plainOptions());
    const std::vector<uint8_t> packed = mainFixture(compressedOptions());
    // Compression must change the stored bytes, or the loop below would compare a file with
    // itself.
    QVERIFY(plain != packed);
    auto a = readImage(plain);
    auto b = readImage(packed);
    QCOMPARE(a->GetCountRecords(), b->GetCountRecords());
    // The container differs only in its compression tags.
    for (long i = 1; i < a->GetCountRecords(); ++i) {
        // data() gives the body after any inflating, so compressed and plain bodies compare
        // directly.
        const RecordData &ra = *a->GetRecord(i)->data();
        const RecordData &rb = *b->GetRecord(i)->data();
        QVERIFY(ra.header.type == rb.header.type);
        // Inflated bodies equal the plain ones byte for byte.
        QCOMPARE(std::vector<uint8_t>(rb.body, rb.body + rb.bodySize),
                 std::vector<uint8_t>(ra.body, ra.body + ra.bodySize));
    }
}

void TestPqdif::readsFromFile()
{
    QTemporaryDir dir;
    PqdifWriter w(compressedOptions());
    w.addContainer();
    w.addRecord(*pqdifDataSourceRecord("M1", {}));
    // A name with non-ASCII letters checks that QFile::encodeName's bytes reach the controller's
    // file open intact.
    const QString path = dir.filePath(QStringLiteral("zapis ąę.pqd"));
    QVERIFY(w.save(path));
    std::unique_ptr<CPQDIF_PC_FlatFile> pc(theFactory.NewPersistController(0));
    pc->SetFileName(QFile::encodeName(path).constData());
    QVERIFY2(pc->ReadHeaders(), pc->GetLastError().c_str());
    QCOMPARE(pc->GetCountRecords(), 2L);
    // Index 2 is one past the two records, and -1 is negative: both give null.
    QVERIFY(!pc->GetRecord(2));
    QVERIFY(!pc->GetRecord(-1));

    // A failed read on the same controller drops the records it read before and leaves an error
    // text.
    pc->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("missing.pqd"))).constData());
    QVERIFY(!pc->ReadHeaders());
    QVERIFY(!pc->GetLastError().empty());
    QCOMPARE(pc->GetCountRecords(), 0L);
    QVERIFY(!theFactory.NewPersistController(1));
}

namespace {

// The image of mainFixture with its records stored observation before data
// source and unreferenced bytes between them: the links go back and forth.
std::vector<uint8_t> recordsOutOfOrder()
{
    const std::vector<uint8_t> good = mainFixture(plainOptions());
    std::unique_ptr<CPQDIF_PC_FlatFile> pc = readImage(good);
    // File positions of the data source and observation headers in the plain image; the container
    // runs from 0 up to ds.
    const size_t ds = size_t(pc->GetRecord(1)->GetFilePosition());
    const size_t ob = size_t(pc->GetRecord(2)->GetFilePosition());
    // New layout: container, 13 junk bytes, observation, 5 junk bytes, data source.
    std::vector<uint8_t> image(good.begin(), good.begin() + ds);
    image.insert(image.end(), 13, 0xEE);
    const size_t obPos = image.size();
    image.insert(image.end(), good.begin() + ob, good.end());
    image.insert(image.end(), 5, 0xAB);
    const size_t dsPos = image.size();
    image.insert(image.end(), good.begin() + ds, good.begin() + ob);
    // Overwrites the four-byte next link at offset 40 of the header at headerPos.
    auto setNext = [&](size_t headerPos, size_t next) {
        const int32_t n = static_cast<int32_t>(next);
        std::memcpy(image.data() + headerPos + 40, &n, 4);
    };
    // Container to data source, which now sits at the end; data source back up to the observation;
    // the observation ends the chain with 0.
    setNext(0, dsPos);
    setNext(dsPos, obPos);
    setNext(obPos, 0);
    return image;
}

// The reading of a controller as the reader uses it: records, the early end
// and the values of each observation's series.
QStringList readingOf(const CPQDIF_PC_FlatFile &pc)
{
    // The first line gives the record count and whether the controller reports an early end. One
    // line follows per observation with a data source before it, giving each series' length and
    // last value, so comparing two lists shows two controllers read the same records and values.
    QStringList out{QStringLiteral("records %1%2").arg(pc.GetCountRecords()).arg(pc.MayEndEarly() ? ", may end early" : "")};
    const CPQDIFRecord *source = nullptr;
    for (long i = 0; i < pc.GetCountRecords(); ++i) {
        const CPQDIFRecord *r = pc.GetRecord(i);
        // Tracks the latest data source, so each observation is wrapped with the one before it.
        if (r->GetTag() == tagRecDataSource)
            source = r;
        if (r->GetTag() != tagRecObservation || !source)
            continue;
        std::unique_ptr<CPQDIF_R_Observation> obs(theFactory.NewObservationWrapper(r, source));
        QString values;
        for (long s = 0; obs && s < obs->GetCountSeries(0); ++s) {
            const std::vector<double> v = realValues(obs->GetSeriesValues(0, s));
            values += QStringLiteral(" %1 values, last %2").arg(v.size()).arg(v.empty() ? 0.0 : v.back());
        }
        out << values;
    }
    return out;
}

} // namespace

void TestPqdif::readsFromAPipe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: read
    // Turns a writer image into the QByteArray that the file write and the pipe feed take.
    const auto image = [](const std::vector<uint8_t> &v) {
        return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
    };
    PqdifWriter::Options atEnd;
    atEnd.lastNextIsFileSize = true;
    QTest::newRow("plain") << image(mainFixture(plainOptions())) << QString();
    QTest::newRow("compressed") << image(mainFixture(compressedOptions())) << QString();
    QTest::newRow("links back and forth") << image(recordsOutOfOrder()) << QString();
    QTest::newRow("last link at the file end") << image(mainFixture(atEnd)) << QString();
    // 19 MB: more than one block of the stream.
    QTest::newRow("one long plain body") << image(observationsFile(plainOptions(), 1, 1200000)) << QString();
    // Errors are matched by prefix, so the offset in the message does not need to be known.
    QTest::newRow("empty") << QByteArray() << "The file is empty.";
    const QByteArray whole = image(mainFixture(plainOptions()));
    // Dropping the last three bytes cuts the last record's body short.
    QTest::newRow("cut inside a record") << whole.left(whole.size() - 3)
                                         << "Record body size points past the end of the file (offset ";
}

// A pipe is read to its end and then as its bytes in a file are, whatever
// way its links go.
void TestPqdif::readsFromAPipe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.pqd"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    CPQDIF_PC_FlatFile fromFile;
    fromFile.SetFileName(QFile::encodeName(file).constData());
    const bool fileRead = fromFile.ReadHeaders();

    // The controller gets the feed's path as its file name, exactly as a file would be given.
    testdb::PipeFeed pipe(dir.filePath(QStringLiteral("pipe.pqd")), bytes);
    QVERIFY(pipe.isValid());
    CPQDIF_PC_FlatFile fromPipe;
    fromPipe.SetFileName(QFile::encodeName(pipe.path()).constData());
    const bool pipeRead = fromPipe.ReadHeaders();
    // Waits until the feed reports that every byte was written, so both reads are complete before
    // they are compared.
    QTRY_VERIFY(pipe.allWritten());

    QCOMPARE(pipeRead, error.isEmpty());
    // Both sources succeed or fail together; on failure they give the same text and keep no
    // records.
    QCOMPARE(fileRead, pipeRead);
    if (!error.isEmpty()) {
        QVERIFY2(QString::fromStdString(fromPipe.GetLastError()).startsWith(error), fromPipe.GetLastError().c_str());
        QCOMPARE(fromPipe.GetLastError(), fromFile.GetLastError());
        QCOMPARE(fromPipe.GetCountRecords(), 0L);
        return;
    }
    QVERIFY(fromPipe.GetCountRecords() > 1);
    QCOMPARE(readingOf(fromPipe), readingOf(fromFile));
}

// A cancel while a pipe is read ends the read; its writer, left with no
// reader, ends too.
void TestPqdif::cancelStopsAPipe()
{
    const std::vector<uint8_t> image = observationsFile(plainOptions(), 1, 1200000);
    QTemporaryDir dir;
    testdb::PipeFeed pipe(dir.filePath(QStringLiteral("pipe.pqd")),
                          QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size())));
    QVERIFY(pipe.isValid());
    CPQDIF_PC_FlatFile pc;
    pc.SetFileName(QFile::encodeName(pipe.path()).constData());
    int looks = 0;
    // The third look at the cancel answers yes, and the 19 MB body makes sure the read is far from
    // done by then.
    pc.SetCancelCheck([&looks]() { return ++looks >= 3; });
    QVERIFY(!pc.ReadHeaders());
    QVERIFY(pc.IsCancelled());
    QCOMPARE(looks, 3);
    QCOMPARE(pc.GetLastError(), std::string("The read was cancelled."));
    QCOMPARE(pc.GetCountRecords(), 0L);
    // The read stopped early, so the feed still holds bytes it could not write.
    QVERIFY(!pipe.allWritten());
}

void TestPqdif::dataSourceTextsInOrder()
{
    PqdifWriter w;
    w.addContainer();
    auto ds = pqdifDataSourceRecord("Licznik 1 ąę", {});
    // The name was added first, by the record helper, yet GetInfo returns it third, after serial
    // number and version.
    ds->guid(tagVendorID, PqdifGuid::fromString("01020304-0506-0708-090a-0b0c0d0e0f10"));
    ds->string(tagSerialNumberDS, "SN42");
    ds->string(tagVersionDS, "v2.1");
    ds->string(tagOwnerDS, "Owner");
    ds->string(tagLocationDS, "Hall B");
    ds->string(tagTimeZoneDS, "CET");
    w.addRecord(*ds);
    auto pc = readImage(w.bytes());
    auto *rec = dynamic_cast<CPQDIF_R_DataSource *>(pc->GetRecord(1));
    QVERIFY(rec);
    PqdifGuid type, vendor, equipment;
    std::string texts[6];
    QVERIFY(rec->GetInfo(type, vendor, equipment, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]));
    QVERIFY(type == ID_DS_TYPE_MEASURE);
    QCOMPARE(vendor.toString(), std::string("01020304-0506-0708-090a-0b0c0d0e0f10"));
    // No equipment tag was written, so its GUID reads as null.
    QVERIFY(equipment.isNull());
    // The name comes third, as UTF-8 bytes the way the file holds them.
    QCOMPARE(QString::fromUtf8(texts[2].c_str()), QStringLiteral("Licznik 1 ąę"));
    QCOMPARE(texts[0], std::string("SN42"));
    QCOMPARE(texts[1], std::string("v2.1"));
    QCOMPARE(texts[3], std::string("Owner"));
    QCOMPARE(texts[4], std::string("Hall B"));
    QCOMPARE(texts[5], std::string("CET"));
    PqdifTimeStamp eff;
    QVERIFY(rec->GetEffective(eff));
    // The effective time written by the helper falls on day 45292, the day count of 2024-01-01.
    QCOMPARE(eff.day, 45292u);
}

void TestPqdif::timeStampSeries()
{
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc ch;
    // The time series claims VALUES | SCALED and its instance gets scale 5 and offset 5; the
    // reader must still apply neither to time stamps.
    ch.series = {timeDefn(ID_QU_TIMESTAMP, ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED), valueDefn()};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    PqdifChannelInstDesc inst;
    const std::vector<PqdifTimeStamp> times{pqdifTime(2024, 3, 31, 0.0), pqdifTime(2024, 3, 31, 3600.25),
                                            pqdifTime(2024, 3, 31, 7199.9995)};
    inst.series = {PqdifSeriesInstDesc::timeStamps(times).scaled(5.0, 5.0), PqdifSeriesInstDesc::real8({1, 2, 3})};
    w.addRecord(*pqdifObservationRecord("TS", kStart, {inst}));
    Bound b = wrapFirstObservation(w.bytes());
    QVERIFY(b.obs);
    const CPQDIF_E_Vector *v = b.obs->GetSeriesValues(0, 0);
    QVERIFY(v);
    QCOMPARE(v->GetPhysicalType(), int(ID_PHYS_TYPE_TIMESTAMPPQDIF));
    PqdifValue value;
    QVERIFY(v->GetValue(1, value));
    QCOMPARE(value.timeStamp.sec, 3600.25);
    double d = 0;
    // Time stamps do not read as REAL8, either from the vector or as a decoded value.
    QVERIFY(!v->GetValueREAL8(0, d));
    QVERIFY(!value.toReal8(d));
    // Time stamps are never scaled, whatever the storage method says.
    double scale = 0, offset = 0;
    QVERIFY(!b.obs->GetSeriesScale(0, 0, scale, offset));
    QCOMPARE(scale, 1.0);
    QCOMPARE(offset, 0.0);
    // 2024-03-31 is the spring-forward day in Warsaw: UTC times stay as written.
    const qint64 day = 1711843200000LL;
    // 3600.25 s is 3600250 ms; 7199.9995 s is 7199999.5 ms, which rounds half up to 7200000.
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), (std::vector<qint64>{day, day + 3600250, day + 7200000}));
    std::unique_ptr<CPQDIF_E_Vector> rel(b.obs->NewResolvedSeriesTimeStamp(0, 1, true));
    QVERIFY(rel);
    QVERIFY(rel->GetValueREAL8(0, d));
    // Relative mode gives seconds from the observation start, here (day - kStartMs) / 1000.
    QCOMPARE(d, (day - kStartMs) / 1000.0);
}

void TestPqdif::incrementStorage_data()
{
    QTest::addColumn<int>("physicalType");
    QTest::addColumn<std::vector<double>>("raw");
    QTest::addColumn<std::vector<double>>("expected");
    // Raw values are a run count followed by count and increment pairs, as the expected axes show:
    // {1, 4, 0.25} is one run of 4 points 0.25 apart, giving 0, 0.25, 0.5, 0.75.
    QTest::newRow("single rate, REAL4 counts") << int(ID_PHYS_TYPE_REAL4) << std::vector<double>{1, 4, 0.25}
                                               << std::vector<double>{0, 0.25, 0.5, 0.75};
    // Two runs: 2 points 1 apart give 0 and 1, then 3 points 0.5 apart go on from 2, giving 2,
    // 2.5, 3.
    QTest::newRow("two rates") << int(ID_PHYS_TYPE_REAL8) << std::vector<double>{2, 2, 1, 3, 0.5}
                               << std::vector<double>{0, 1, 2, 2.5, 3};
    // One run of 3 points 2 apart, stored as INTEGER4: 0, 2, 4.
    QTest::newRow("integer vector") << int(ID_PHYS_TYPE_INTEGER4) << std::vector<double>{1, 3, 2}
                                    << std::vector<double>{0, 2, 4};
    // Zero runs give an empty axis, not a refused one.
    QTest::newRow("zero runs") << int(ID_PHYS_TYPE_REAL8) << std::vector<double>{0} << std::vector<double>{};
    // Expected {-1} marks an axis the reader must refuse. Here 3 runs are declared but only one
    // pair follows.
    QTest::newRow("runs missing") << int(ID_PHYS_TYPE_REAL8) << std::vector<double>{3, 2, 1}
                                  << std::vector<double>{-1};
    // A point count of 2.5 is not a whole number.
    QTest::newRow("fractional count") << int(ID_PHYS_TYPE_REAL8) << std::vector<double>{1, 2.5, 1}
                                      << std::vector<double>{-1};
    // A count of 4e9 points is refused.
    QTest::newRow("huge count") << int(ID_PHYS_TYPE_REAL8) << std::vector<double>{1, 4e9, 1}
                                << std::vector<double>{-1};
    // 100000 points would outgrow the record's body.
    QTest::newRow("more points than the record has bytes") << int(ID_PHYS_TYPE_REAL8)
                                                           << std::vector<double>{1, 100000, 0.001}
                                                           << std::vector<double>{-1};
}

void TestPqdif::incrementStorage()
{
    QFETCH(int, physicalType);
    QFETCH(std::vector<double>, raw);
    QFETCH(std::vector<double>, expected);
    // Packs the raw numbers into the physical type's layout; physicalTypeSize gives the bytes per
    // value.
    std::vector<uint8_t> bytes(raw.size() * static_cast<size_t>(physicalTypeSize(physicalType)));
    for (size_t i = 0; i < raw.size(); ++i) {
        if (physicalType == ID_PHYS_TYPE_REAL4) {
            const float f = static_cast<float>(raw[i]);
            std::memcpy(bytes.data() + 4 * i, &f, 4);
        } else if (physicalType == ID_PHYS_TYPE_INTEGER4) {
            const int32_t n = static_cast<int32_t>(raw[i]);
            std::memcpy(bytes.data() + 4 * i, &n, 4);
        } else {
            std::memcpy(bytes.data() + 8 * i, &raw[i], 8);
        }
    }
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc ch;
    // A waveform channel whose time series uses INCREMENT storage.
    ch.quantityType = ID_QT_WAVEFORM;
    ch.series = {timeDefn(ID_QU_SECONDS, ID_SERIES_METHOD_INCREMENT), valueDefn()};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    PqdifChannelInstDesc inst;
    inst.series = {PqdifSeriesInstDesc::raw(physicalType, bytes.data(), static_cast<long>(raw.size())),
                   PqdifSeriesInstDesc::real8({5, 6, 7, 8, 9})};
    w.addRecord(*pqdifObservationRecord("W", kStart, {inst}));
    Bound b = wrapFirstObservation(w.bytes());
    QVERIFY(b.obs);
    const CPQDIF_E_Vector *axis = b.obs->GetSeriesValues(0, 0);
    // Rows expecting {-1} want no axis, and therefore no resolved times for the value series.
    if (expected == std::vector<double>{-1}) {
        QVERIFY(!axis);
        QVERIFY(!b.obs->NewResolvedSeriesTimeStamp(0, 1, false));
        return;
    }
    QVERIFY(axis);
    QCOMPARE(axis->GetPhysicalType(), int(ID_PHYS_TYPE_REAL8));
    QCOMPARE(realValues(axis), expected);
    QCOMPARE(b.obs->GetSeriesValues(0, 0), axis); // decoded once, kept by the wrapper
    std::vector<qint64> ms;
    // Each axis point in seconds becomes whole milliseconds from the start.
    for (double x : expected)
        ms.push_back(kStartMs + llround(x * 1000));
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), ms);
}

void TestPqdif::sharedSeries()
{
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc a, c;
    a.name = "U1";
    a.series = {timeDefn(), valueDefn(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED)};
    c.name = "U2";
    c.series = {timeDefn(), valueDefn(ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED)};
    w.addRecord(*pqdifDataSourceRecord("M1", {a, c}));
    PqdifChannelInstDesc i0, i1, i2;
    // Channel 0 holds the data: times 0, 60 and 120 s, and values with scale 10.
    i0.series = {PqdifSeriesInstDesc::real8({0, 60, 120}), PqdifSeriesInstDesc::real8({1, 2, 3}).scaled(10, 0)};
    i1.defnIdx = 1;
    // Time shared with channel 0; values shared with channel 0 series 1 but own scaling.
    i1.series = {PqdifSeriesInstDesc::shared(0, 0), PqdifSeriesInstDesc::shared(0, 1).scaled(100, 1)};
    i2.defnIdx = 1;
    // A chain: channel 2 series 1 -> channel 1 series 1 -> channel 0 series 1, scaling from the end.
    i2.series = {PqdifSeriesInstDesc::shared(1, 0), PqdifSeriesInstDesc::shared(1, 1)};
    w.addRecord(*pqdifObservationRecord("S", kStart, {i0, i1, i2}));
    Bound b = wrapFirstObservation(w.bytes());
    QVERIFY(b.obs);
    QCOMPARE(b.obs->GetCountChannels(), 3L);
    // Shared series resolve to the very same vector object, so the pointers compare equal.
    QCOMPARE(b.obs->GetSeriesValues(1, 0), b.obs->GetSeriesValues(0, 0));
    QCOMPARE(b.obs->GetSeriesValues(2, 1), b.obs->GetSeriesValues(0, 1));
    double scale = 0, offset = 0;
    QVERIFY(b.obs->GetSeriesScale(1, 1, scale, offset));
    QCOMPARE(scale, 100.0);
    QCOMPARE(offset, 1.0);
    // Channel 2 has no scaling of its own, so it gets channel 0's 10 and 0, not the 100 and 1 of
    // channel 1 that it passes through.
    QVERIFY(b.obs->GetSeriesScale(2, 1, scale, offset));
    QCOMPARE(scale, 10.0);
    QCOMPARE(offset, 0.0);
    // Both sharing channels take their times through channel 0's time series.
    const std::vector<qint64> ms{kStartMs, kStartMs + 60000, kStartMs + 120000};
    QCOMPARE(resolvedMs(b.obs.get(), 1, 1), ms);
    QCOMPARE(resolvedMs(b.obs.get(), 2, 1), ms);
}

void TestPqdif::sharingLoopEndsWithoutValues()
{
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc a;
    a.series = {timeDefn(), valueDefn()};
    // Both channels use one definition with a time and a value series.
    w.addRecord(*pqdifDataSourceRecord("M1", {a, a}));
    PqdifChannelInstDesc i0, i1;
    i0.series = {PqdifSeriesInstDesc::shared(1, 0), PqdifSeriesInstDesc::shared(0, 1)};
    i1.defnIdx = 1;
    i1.series = {PqdifSeriesInstDesc::shared(0, 0), PqdifSeriesInstDesc::shared(7, 0)};
    w.addRecord(*pqdifObservationRecord("L", kStart, {i0, i1}));
    Bound b = wrapFirstObservation(w.bytes());
    QVERIFY(b.obs);
    QVERIFY(!b.obs->GetSeriesValues(0, 0)); // 0/0 -> 1/0 -> 0/0
    QVERIFY(!b.obs->GetSeriesValues(0, 1)); // shares itself
    QVERIFY(!b.obs->GetSeriesValues(1, 1)); // channel 7 does not exist
    // Series 0 of channel 0 is the looping time axis, so series 1 gets no resolved times.
    QVERIFY(!b.obs->NewResolvedSeriesTimeStamp(0, 1, false));
    double scale = 0, offset = 0;
    // A series that shares itself has no scale either.
    QVERIFY(!b.obs->GetSeriesScale(0, 1, scale, offset));
}

void TestPqdif::cyclesUseNominalFrequency()
{
    // Runs once with monitor settings before the observation and once without, so both wrapper
    // kinds are used.
    for (const bool withSettings : {true, false}) {
        PqdifWriter w;
        w.addContainer();
        PqdifChannelDefnDesc a;
        a.series = {timeDefn(ID_QU_CYCLES), valueDefn()};
        w.addRecord(*pqdifDataSourceRecord("M1", {a}));
        if (withSettings)
            w.addRecord(*pqdifMonitorSettingsRecord(pqdifTime(2024, 1, 1), 50.0));
        PqdifChannelInstDesc i0;
        i0.series = {PqdifSeriesInstDesc::real8({0, 10, 150}), PqdifSeriesInstDesc::real8({1, 2, 3})};
        w.addRecord(*pqdifObservationRecord("C", kStart, {i0}));
        Bound b = wrapFirstObservation(w.bytes());
        QVERIFY(b.obs);
        // 50 Hz from the monitor settings; without them the customary 60 Hz.
        const std::vector<qint64> ms = withSettings
            ? std::vector<qint64>{kStartMs, kStartMs + 200, kStartMs + 3000}
            : std::vector<qint64>{kStartMs, kStartMs + 167, kStartMs + 2500};
        // Cycle offsets 0, 10, 150. At 50 Hz: 10/50 s = 200 ms and 150/50 s = 3000 ms. At 60 Hz:
        // 10/60 s = 166.7 ms, rounded to 167, and 150/60 s = 2500 ms.
        QCOMPARE(resolvedMs(b.obs.get(), 0, 1), ms);
    }
}

void TestPqdif::numericTimeAxes_data()
{
    // Time axes that are not REAL8: other numeric types, scaled when the
    // storage method says so (here milliseconds stored as integers).
    QTest::addColumn<int>("physicalType");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<std::vector<qint64>>("expected");
    // -2, 0 and 1.5 s as REAL4, with no scaling.
    QTest::newRow("REAL4 seconds") << int(ID_PHYS_TYPE_REAL4) << false
                                   << std::vector<qint64>{kStartMs - 2000, kStartMs, kStartMs + 1500};
    // Stored -2, 0, 2 times 0.001 give -2 ms, 0 and +2 ms from the start.
    QTest::newRow("INTEGER4 milliseconds, scale 0.001") << int(ID_PHYS_TYPE_INTEGER4) << true
                                                        << std::vector<qint64>{kStartMs - 2, kStartMs, kStartMs + 2};
    QTest::newRow("INTEGER2 seconds") << int(ID_PHYS_TYPE_INTEGER2) << false
                                      << std::vector<qint64>{kStartMs - 2000, kStartMs, kStartMs + 2000};
}

void TestPqdif::numericTimeAxes()
{
    QFETCH(int, physicalType);
    QFETCH(bool, scaled);
    QFETCH(std::vector<qint64>, expected);
    std::vector<uint8_t> raw;
    // Three values, -2, 0, then 1.5 for REAL4 or 2 for the integers, in native byte order.
    if (physicalType == ID_PHYS_TYPE_REAL4) {
        for (float f : {-2.0f, 0.0f, 1.5f})
            raw.insert(raw.end(), reinterpret_cast<uint8_t *>(&f), reinterpret_cast<uint8_t *>(&f) + 4);
    } else if (physicalType == ID_PHYS_TYPE_INTEGER4) {
        for (int32_t n : {-2, 0, 2})
            raw.insert(raw.end(), reinterpret_cast<uint8_t *>(&n), reinterpret_cast<uint8_t *>(&n) + 4);
    } else {
        for (int16_t n : {int16_t(-2), int16_t(0), int16_t(2)})
            raw.insert(raw.end(), reinterpret_cast<uint8_t *>(&n), reinterpret_cast<uint8_t *>(&n) + 2);
    }
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc ch;
    ch.series = {timeDefn(ID_QU_SECONDS, scaled ? ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED
                                                : ID_SERIES_METHOD_VALUES),
                 valueDefn()};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    PqdifChannelInstDesc inst;
    PqdifSeriesInstDesc axis = PqdifSeriesInstDesc::raw(physicalType, raw.data(), 3);
    // Scale 0.001 turns the stored milliseconds into seconds.
    if (scaled)
        axis.scaled(0.001, 0.0);
    inst.series = {axis, PqdifSeriesInstDesc::real8({1, 2, 3})};
    w.addRecord(*pqdifObservationRecord("N", kStart, {inst}));
    Bound b = wrapFirstObservation(w.bytes());
    QVERIFY(b.obs);
    // The axis keeps its stored type; only the resolved times are converted.
    QCOMPARE(b.obs->GetSeriesValues(0, 0)->GetPhysicalType(), physicalType);
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), expected);
}

void TestPqdif::physicalTypesRoundTrip_data()
{
    QTest::addColumn<int>("physicalType");
    QTest::addColumn<int>("embed");
    const int types[] = {ID_PHYS_TYPE_BOOLEAN1, ID_PHYS_TYPE_BOOLEAN2, ID_PHYS_TYPE_BOOLEAN4,
                         ID_PHYS_TYPE_CHAR1, ID_PHYS_TYPE_CHAR2, ID_PHYS_TYPE_INTEGER1,
                         ID_PHYS_TYPE_INTEGER2, ID_PHYS_TYPE_INTEGER4, ID_PHYS_TYPE_UNS_INTEGER1,
                         ID_PHYS_TYPE_UNS_INTEGER2, ID_PHYS_TYPE_UNS_INTEGER4, ID_PHYS_TYPE_REAL4,
                         ID_PHYS_TYPE_REAL8, ID_PHYS_TYPE_COMPLEX8, ID_PHYS_TYPE_COMPLEX16,
                         ID_PHYS_TYPE_TIMESTAMPPQDIF, ID_PHYS_TYPE_GUID};
    // Each type is tried under every embedding policy, so both embedded and linked scalars are
    // read.
    for (int t : types) {
        QTest::addRow("type %d, small scalars embedded", t) << t << int(PqdifWriter::EmbedBelow8);
        QTest::addRow("type %d, 8-byte scalars embedded", t) << t << int(PqdifWriter::EmbedUpTo8);
        QTest::addRow("type %d, nothing embedded", t) << t << int(PqdifWriter::EmbedNone);
    }
}

void TestPqdif::physicalTypesRoundTrip()
{
    QFETCH(int, physicalType);
    QFETCH(int, embed);
    const int size = physicalTypeSize(physicalType);
    QVERIFY(size > 0);
    // Three values with every byte different and the sign bits set somewhere.
    std::vector<uint8_t> values(static_cast<size_t>(size) * 3);
    // 37 is odd, so 37 * i modulo 256 never repeats over the at most 48 bytes written.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(0x81 + 37 * i);
    // Time stamps need real values; the third is the no-time day, which must read back as -1 ms.
    if (physicalType == ID_PHYS_TYPE_TIMESTAMPPQDIF) {
        const PqdifTimeStamp ts[3] = {pqdifTime(2024, 1, 1, 1.5), pqdifTime(1999, 12, 31, 86399.999),
                                      {kNoTimeDay, 0.0}};
        for (int i = 0; i < 3; ++i) {
            std::memcpy(values.data() + 12 * i, &ts[i].day, 4);
            std::memcpy(values.data() + 12 * i + 4, &ts[i].sec, 8);
        }
    }
    const PqdifGuid scalarTag = PqdifGuid::fromString("11111111-2222-3333-4444-555555555555");
    const PqdifGuid vectorTag = PqdifGuid::fromString("11111111-2222-3333-4444-666666666666");
    PqdifWriter::Options o;
    o.embed = PqdifWriter::EmbedPolicy(embed);
    PqdifWriter w(o);
    w.addContainer();
    PqdifNode root(tagRecDataSource);
    // The scalar takes value 1's bytes, so its checks reuse values[size, 2 * size).
    root.scalar(scalarTag, physicalType, values.data() + size);
    root.vector(vectorTag, physicalType, values.data(), 3);
    root.vector(tagChannelName, physicalType, values.data(), 0); // empty vectors are legal
    w.addRecord(root);
    const std::vector<uint8_t> image = w.bytes();
    // The policy's rule: EmbedBelow8 embeds sizes under 8, EmbedUpTo8 embeds up to 8, and
    // EmbedNone embeds nothing.
    const bool embedded = (embed == PqdifWriter::EmbedBelow8 && size < 8)
                          || (embed == PqdifWriter::EmbedUpTo8 && size <= 8);
    // The byte checked must be 1 when the scalar should sit inside its entry and 0 when it should
    // be behind a link.
    QCOMPARE(image[w.recordOffsets()[1] + 64 + 4 + 18], uint8_t(embedded ? 1 : 0));

    auto pc = readImage(image);
    QCOMPARE(pc->GetCountRecords(), 2L);
    const CPQDIF_E_Collection *c = pc->GetRecord(1)->GetMainCollection();
    const CPQDIF_E_Scalar *s = c->FindScalar(scalarTag);
    const CPQDIF_E_Vector *v = c->FindVector(vectorTag);
    QVERIFY(s && v);
    QCOMPARE(s->GetPhysicalType(), physicalType);
    QCOMPARE(v->GetPhysicalType(), physicalType);
    QCOMPARE(v->GetCount(), 3L);
    QCOMPARE(c->FindVector(tagChannelName)->GetCount(), 0L);
    // Raw data is the stored bytes, unchanged by decoding.
    QCOMPARE(std::vector<uint8_t>(v->GetRawData(), v->GetRawData() + 3 * size), values);

    // Every value decodes to exactly the bytes written.
    auto encode = [&](const PqdifValue &pv) {
        std::vector<uint8_t> out(static_cast<size_t>(size));
        if (physicalType == ID_PHYS_TYPE_TIMESTAMPPQDIF) {
            std::memcpy(out.data(), &pv.timeStamp.day, 4);
            std::memcpy(out.data() + 4, &pv.timeStamp.sec, 8);
        } else if (physicalType == ID_PHYS_TYPE_GUID) {
            std::memcpy(out.data(), pv.guid.bytes, 16);
        } else {
            std::memcpy(out.data(), &pv.v, out.size());
        }
        return out;
    };
    PqdifValue pv;
    QVERIFY(s->GetValue(pv));
    QCOMPARE(pv.physicalType, physicalType);
    QCOMPARE(encode(pv), std::vector<uint8_t>(values.begin() + size, values.begin() + 2 * size));
    for (long i = 0; i < 3; ++i) {
        QVERIFY(v->GetValue(i, pv));
        QCOMPARE(encode(pv), std::vector<uint8_t>(values.begin() + i * size, values.begin() + (i + 1) * size));
    }
    // Index 3 is one past the three values.
    QVERIFY(!v->GetValue(3, pv));

    // Numeric types read as doubles; the others refuse.
    double d = 0;
    QCOMPARE(v->GetValueAsReal(0, d), isNumericType(physicalType));
    QCOMPARE(s->GetValueAsReal(d), isNumericType(physicalType));
    QCOMPARE(v->GetValue(1, d), isNumericType(physicalType));
    QCOMPARE(s->GetValue(d), isNumericType(physicalType));
    QVERIFY(!v->GetValue(3, d));
    // UINT4 must read as the unsigned value of the same four bytes, never as a signed one.
    if (physicalType == ID_PHYS_TYPE_UNS_INTEGER4) {
        uint32_t expected;
        std::memcpy(&expected, values.data() + 4, 4);
        QVERIFY(v->GetValue(1, d));
        QCOMPARE(d, double(expected));
        QVERIFY(s->GetValue(d)); // the scalar holds the same bytes as value 1
        QCOMPARE(d, double(expected));
    }
    // INTEGER2 must read as the signed value of its two bytes.
    if (physicalType == ID_PHYS_TYPE_INTEGER2) {
        int16_t expected;
        std::memcpy(&expected, values.data(), 2);
        QVERIFY(v->GetValueAsReal(0, d));
        QCOMPARE(d, double(expected));
    }
    // Only REAL8 answers GetValueREAL8; no other type is converted.
    QCOMPARE(v->GetValueREAL8(0, d), physicalType == ID_PHYS_TYPE_REAL8);
    QCOMPARE(s->GetValueREAL8(d), physicalType == ID_PHYS_TYPE_REAL8);
    PqdifTimeStamp ts;
    QCOMPARE(v->GetValueTimeStamp(2, ts), physicalType == ID_PHYS_TYPE_TIMESTAMPPQDIF);
    if (physicalType == ID_PHYS_TYPE_TIMESTAMPPQDIF)
        QCOMPARE(timeStampToMSecs(ts), qint64(-1));
    PqdifGuid g;
    QCOMPARE(s->GetValueGUID(g), physicalType == ID_PHYS_TYPE_GUID);
    if (physicalType == ID_PHYS_TYPE_CHAR2) {
        QVERIFY(!v->GetString().empty());
    }
}

void TestPqdif::checksumVariants_data()
{
    // Every record written one way, or one record's checksum fitting no way.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("wrongRecord"); // -1: none
    for (const bool compress : {false, true}) {
        const char *how = compress ? "compressed" : "plain";
        QTest::addRow("Adler-32 of stored bytes, %s", how) << int(PqdifWriter::Adler32OfStored) << compress << -1;
        QTest::addRow("zero, %s", how) << int(PqdifWriter::Zero) << compress << -1;
        QTest::addRow("CRC-32 of unpacked body, %s", how) << int(PqdifWriter::Crc32OfUnpacked) << compress << -1;
        // Wrong overrides one record's checksum: 0 is the container, 1 the data source, 2 the
        // observation. The base mode differs per row, so each mode is seen next to a damaged
        // record.
        QTest::addRow("wrong container, %s", how) << int(PqdifWriter::Adler32OfStored) << compress << 0;
        QTest::addRow("wrong data source, %s", how) << int(PqdifWriter::Crc32OfUnpacked) << compress << 1;
        QTest::addRow("wrong observation, %s", how) << int(PqdifWriter::Zero) << compress << 2;
    }
}

void TestPqdif::checksumVariants()
{
    QFETCH(int, mode);
    QFETCH(bool, compress);
    QFETCH(int, wrongRecord);
    PqdifWriter::Options o;
    o.checksum = PqdifWriter::ChecksumMode(mode);
    o.compress = compress;
    PqdifWriter w(o);
    w.addContainer();
    PqdifChannelDefnDesc ch;
    ch.name = "U1";
    ch.series = {timeDefn(), valueDefn()};
    w.addRecord(*pqdifDataSourceRecord("M1", {ch}));
    PqdifChannelInstDesc inst;
    inst.series = {PqdifSeriesInstDesc::real8({0.0, 0.5}), PqdifSeriesInstDesc::real8({10.0, -3.5})};
    w.addRecord(*pqdifObservationRecord("Obs", kStart, {inst}, 7));
    if (wrongRecord >= 0)
        w.setChecksum(size_t(wrongRecord), PqdifWriter::Wrong);
    const std::vector<uint8_t> image = w.bytes();
    Bound b = wrapFirstObservation(image);

    std::vector<size_t> damaged;
    for (const DamagedRecord &d : b.pc->GetDamagedRecords()) {
        damaged.push_back(d.index);
        // Each damaged record is reported with its index in the chain and the file position of its
        // header.
        QCOMPARE(size_t(d.position), w.recordOffsets()[d.index]);
    }
    QCOMPARE(damaged, wrongRecord >= 0 ? std::vector<size_t>{size_t(wrongRecord)} : std::vector<size_t>());
    if (wrongRecord == 0) {
        // The container says how the other bodies are stored: nothing is read.
        QCOMPARE(b.pc->GetCountRecords(), 0L);
        QVERIFY(b.pc->GetLastError().find("container record is damaged") != std::string::npos);
        return;
    }
    // Any other bad record leaves all three records in the chain, so indexes do not shift.
    QCOMPARE(b.pc->GetCountRecords(), 3L);
    for (long i = 0; i < 3; ++i) {
        const CPQDIFRecord *r = b.pc->GetRecord(i);
        // Only the record with the bad checksum is flagged.
        QCOMPARE(r->IsDamaged(), i == wrongRecord);
        // Nothing of a damaged body is read.
        QCOMPARE(r->GetMainCollection()->GetCount() == 0, i == wrongRecord);
        QVERIFY(r->GetTag() == (i == 0 ? tagContainer : i == 1 ? tagRecDataSource : tagRecObservation));
    }
    // No observation is bound to a damaged record, nor is a damaged one bound.
    QCOMPARE(bool(b.obs), wrongRecord < 0);
    if (b.obs)
        QCOMPARE(realValues(b.obs->GetSeriesValues(0, 1)), (std::vector<double>{10.0, -3.5}));
}

void TestPqdif::chainFollowsLinksNotOrder()
{
    // Records stored out of order with unreferenced bytes between them: the
    // chain is container -> data source -> observation by links only.
    Bound ref = wrapFirstObservation(mainFixture(plainOptions()));
    // The observation follows the container and 13 bytes of junk.
    const size_t obPos = size_t(ref.pc->GetRecord(1)->GetFilePosition()) + 13;
    Bound b = wrapFirstObservation(recordsOutOfOrder());
    QCOMPARE(b.pc->GetCountRecords(), 3L);
    QVERIFY(b.pc->GetRecord(1)->GetTag() == tagRecDataSource);
    // The data source now sits at the file's end, yet index 2 is the observation near the start:
    // the order comes from the links.
    QCOMPARE(b.pc->GetRecord(2)->GetFilePosition(), int64_t(obPos));
    QVERIFY(b.obs);
    // The same times as the in-order file.
    QCOMPARE(resolvedMs(b.obs.get(), 0, 1), resolvedMs(ref.obs.get(), 0, 1));
}

void TestPqdif::unknownRecordsAndTagsAreSkipped()
{
    const PqdifGuid unknownRecord = PqdifGuid::fromString("deadbeef-0000-1111-2222-333344445555");
    const PqdifGuid unknownTag = PqdifGuid::fromString("deadbeef-0000-1111-2222-666677778888");
    PqdifWriter w;
    w.addContainer();
    PqdifNode blank(tagBlank);
    // A blank record may carry elements and is still kept as blank.
    blank.uint4(tagBlank, 0);
    w.addRecord(blank);
    auto ds = pqdifDataSourceRecord("M1", {});
    // A nested collection under an unknown tag inside a known record; the data source must still
    // be recognised.
    ds->collection(unknownTag).real8(unknownTag, 1.0).uint4(tagBlank, 0);
    w.addRecord(*ds);
    PqdifNode other(unknownRecord);
    other.string(unknownTag, "x");
    w.addRecord(other);
    auto pc = readImage(w.bytes());
    QCOMPARE(pc->GetCountRecords(), 4L);
    QVERIFY(pc->GetRecord(1)->GetTag() == tagBlank);
    QVERIFY(pc->GetRecord(3)->GetTag() == unknownRecord);
    // An unknown record type gets the plain record type, not a specialised one, yet its elements
    // stay readable.
    QVERIFY(!dynamic_cast<CPQDIF_R_Observation *>(pc->GetRecord(3)));
    QVERIFY(dynamic_cast<CPQDIF_R_DataSource *>(pc->GetRecord(2)));
    QCOMPARE(pc->GetRecord(3)->GetMainCollection()->FindString(unknownTag), std::string("x"));
}

void TestPqdif::wrapperNeedsMatchingRecords()
{
    PqdifWriter w;
    w.addContainer();
    PqdifChannelDefnDesc a;
    a.name = "U1";
    a.series = {timeDefn(), valueDefn()};
    PqdifSeriesDefnDesc hinted = valueDefn();
    // Hint scalars only on the third series definition.
    hinted.greekPrefix = 7;
    hinted.preferredUnits = 2;
    a.series.push_back(hinted);
    w.addRecord(*pqdifDataSourceRecord("M1", {a}));
    w.addRecord(*pqdifMonitorSettingsRecord(pqdifTime(2024, 1, 1), 50.0));
    PqdifChannelInstDesc i0, bad;
    i0.series = {PqdifSeriesInstDesc::real8({0}), PqdifSeriesInstDesc::real8({1}), PqdifSeriesInstDesc::real8({2})};
    bad.defnIdx = 4; // no such definition
    bad.series = {PqdifSeriesInstDesc::real8({0})};
    w.addRecord(*pqdifObservationRecord("O", kStart, {i0, bad}));
    auto pc = readImage(w.bytes());
    const CPQDIFRecord *ds = pc->GetRecord(1);
    const CPQDIFRecord *ms = pc->GetRecord(2);
    const CPQDIFRecord *ob = pc->GetRecord(3);
    // Wrappers refuse a null observation, a data source given as the observation, monitor settings
    // given as the data source, and a data source given as the monitor settings.
    QVERIFY(!theFactory.NewObservationWrapper(nullptr, ds));
    QVERIFY(!theFactory.NewObservationWrapper(ds, ds));
    QVERIFY(!theFactory.NewObservationWrapper(ob, ms));
    QVERIFY(!theFactory.NewObservationWrapper2(ob, ds, ds));
    std::unique_ptr<CPQDIF_R_Observation> obs(theFactory.NewObservationWrapper2(ob, ds, ms));
    QVERIFY(obs);

    // Series definitions and their scalars, through the data source.
    auto *dsr = dynamic_cast<const CPQDIF_R_DataSource *>(ds);
    QCOMPARE(dsr->GetCountChannelDefns(), 1L);
    QCOMPARE(dsr->GetCountSeriesDefns(0), 3L);
    uint32_t units = 0, storage = 0;
    PqdifGuid vt, qc;
    QVERIFY(dsr->GetSeriesDefnInfo(0, 0, units, vt, qc, storage));
    QCOMPARE(units, uint32_t(ID_QU_SECONDS));
    QCOMPARE(storage, uint32_t(ID_SERIES_METHOD_VALUES));
    // Series 3 and channel 1 are past the one channel and its three series.
    QVERIFY(!dsr->GetSeriesDefnInfo(0, 3, units, vt, qc, storage));
    QVERIFY(!dsr->GetSeriesDefnInfo(1, 0, units, vt, qc, storage));
    const CPQDIF_E_Collection *defn = dsr->GetOneSeriesDefn(0, 2);
    QVERIFY(defn);
    uint32_t prefix = 0, display = 0;
    QVERIFY(defn->FindScalar(tagHintGreekPrefixID)->GetValueUINT4(prefix));
    QVERIFY(defn->FindScalar(tagHintPreferredUnitsID)->GetValueUINT4(display));
    QCOMPARE(prefix, 7u);
    QCOMPARE(display, 2u);
    // Series 1 was written without hints, so the scalar is absent.
    QVERIFY(!dsr->GetOneSeriesDefn(0, 1)->FindScalar(tagHintGreekPrefixID));
    auto *msr = dynamic_cast<const CPQDIF_R_MonitorSettings *>(ms);
    double hz = 0;
    QVERIFY(msr->GetNominalFrequency(hz));
    QCOMPARE(hz, 50.0);

    // A channel whose definition index points nowhere has no definition, no
    // series information and no time axis, but its values are still there.
    long idx = 0;
    QVERIFY(obs->GetChannelDefnIdx(0, idx));
    QVERIFY(!obs->GetChannelDefnIdx(1, idx));
    std::string name;
    uint32_t phase = 0, measured = 0;
    QVERIFY(!obs->GetChannelInfo(1, name, phase, vt, measured));
    QVERIFY(!obs->GetSeriesInfo(1, 0, units, vt, qc));
    // The values come from the instance itself and need no definition.
    QVERIFY(obs->GetSeriesValues(1, 0));
    QVERIFY(!obs->NewResolvedSeriesTimeStamp(1, 0, false));
}

void TestPqdif::timeStampRule_data()
{
    QTest::addColumn<uint>("day");
    QTest::addColumn<double>("sec");
    QTest::addColumn<qint64>("ms");
    // The row named no time: the seconds are ignored and -1 comes back.
    QTest::newRow("no time") << 4294967295u << 12.0 << qint64(-1);
    // Day 25569 is the Unix epoch, so day 0 lies 25569 days before 1970.
    QTest::newRow("unix epoch") << 25569u << 0.0 << qint64(0);
    QTest::newRow("2024-01-01 12:00") << 45292u << 43200.0 << kStartMs;
    // Negative seconds count as midnight: 1704067200000 is 43200000 ms before kStartMs.
    QTest::newRow("negative seconds count as 0") << 45292u << -5.0 << qint64(1704067200000LL);
    // 0.0005 s is 0.5 ms, which rounds half up to 1; 0.00049 s is 0.49 ms, which rounds to 0.
    QTest::newRow("half a millisecond rounds up") << 25569u << 0.0005 << qint64(1);
    QTest::newRow("below half rounds down") << 25569u << 0.00049 << qint64(0);
    QTest::newRow("before 1970") << 25568u << 0.0 << qint64(-86400000LL);
    // One day before the epoch plus 43200.25 s: -86400000 + 43200250 = -43199750.
    QTest::newRow("before 1970, within the day") << 25568u << 43200.25 << qint64(-43199750LL);
}

void TestPqdif::timeStampRule()
{
    QFETCH(uint, day);
    QFETCH(double, sec);
    QFETCH(qint64, ms);
    PqdifTimeStamp ts;
    ts.day = day;
    ts.sec = sec;
    QCOMPARE(timeStampToMSecs(ts), ms);
    // addSeconds carries across days: 86000 + 800.5 = 86800.5 s, which is one 86400 s day on, so
    // day 45293 at 400.5 s.
    const PqdifTimeStamp moved = addSeconds(pqdifTime(2024, 1, 1, 86000.0), 800.5);
    QCOMPARE(moved.day, 45293u);
    QCOMPARE(moved.sec, 400.5);
    // 10 - 20 = -10 s borrows a day: day 45291 at 86390 s.
    const PqdifTimeStamp back = addSeconds(pqdifTime(2024, 1, 1, 10.0), -20.0);
    QCOMPARE(back.day, 45291u);
    QCOMPARE(back.sec, 86390.0);
}

void TestPqdif::unitNames()
{
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, ID_QU_VOLTS)), QStringLiteral("Volts"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 7)), QStringLiteral("Amps"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 15)), QStringLiteral("Hertz"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 19)), QStringLiteral("Percent"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 23)), QStringLiteral("Watthours"));
    // Units without a common English word go by their symbol: per unit must read
    // as "pu" so that no multiplier prefix is put in front of it.
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 20)), QStringLiteral("pu"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 11)), QStringLiteral("Ohm"));
    QCOMPARE(QString::fromLatin1(theInfo.GetNameOfID(tagQuantityUnitsID, 39)), QStringLiteral("A/V"));
    // Codes 0, 4, 5 and 40 have no name, and a unit code asked under the phase tag gives null.
    QVERIFY(!theInfo.GetNameOfID(tagQuantityUnitsID, 0));
    QVERIFY(!theInfo.GetNameOfID(tagQuantityUnitsID, 4));
    QVERIFY(!theInfo.GetNameOfID(tagQuantityUnitsID, 5));
    QVERIFY(!theInfo.GetNameOfID(tagQuantityUnitsID, 40));
    QVERIFY(!theInfo.GetNameOfID(tagPhaseID, 1));
    // Every assigned code has a name that fits a stored unit whole.
    for (uint32_t code = 1; code <= 39; ++code) {
        if (code == 4 || code == 5)
            continue;
        const char *name = theInfo.GetNameOfID(tagQuantityUnitsID, code);
        QVERIFY2(name && *name, qPrintable(QString::number(code)));
        QVERIFY2(std::strlen(name) <= 10, name);
    }
    QCOMPARE(tagQuantityUnitsID.toString(), std::string("b48d859b-f5f5-11cf-9d89-0080c72e70a3"));
    // Identifiers written in registry form, braces and upper case, are the same tags.
    QVERIFY(PqdifGuid::fromString("{B48D859B-F5F5-11CF-9D89-0080C72E70A3}") == tagQuantityUnitsID);
    QVERIFY(PqdifGuid::fromString("{8973861A-F1C3-11CF-9D89-0080C72E70A3}") == tagRecObservation);
    QVERIFY(PqdifGuid::fromString("{3D786F90-F76E-11CF-9D89-0080C72E70A3}") == tagObservationSerial);
}

void TestPqdif::adler32MatchesZlib()
{
    // Our block-wise Adler-32 against zlib's, over lengths and alignments that
    // hit every path (tails, block edges, all-0xFF worst case for the sums).
    std::vector<uint8_t> data(40000);
    // A linear congruential generator; the top byte of each state is one data byte, so the data
    // are the same on every run.
    uint32_t x = 12345;
    for (uint8_t &b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    std::vector<uint8_t> ones(20000, 0xFF);
    for (const std::vector<uint8_t> *buf : {&data, &ones}) {
        // Lengths around 16, and around 5552 and its double 11104, cross the block edges the
        // comment above names; starts 1 and 3 give unaligned pointers.
        for (size_t len : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(5551), size_t(5552),
                           size_t(5553), size_t(11104), size_t(19999)}) {
            for (size_t start : {size_t(0), size_t(1), size_t(3)}) {
                if (start + len > buf->size())
                    continue;
                const uint8_t *p = buf->data() + start;
                // zlib's adler32, seeded with its own start value for no data.
                const uint32_t expected = static_cast<uint32_t>(::adler32(::adler32(0, nullptr, 0), p, uInt(len)));
                QCOMPARE(pqdif::adler32(p, len), expected);
                // Long bodies are summed in pieces: the second goes on from the first.
                const size_t cut = len / 3;
                // The third argument carries the checksum so far, so summing in two pieces must
                // equal summing in one.
                QCOMPARE(pqdif::adler32(p + cut, len - cut, pqdif::adler32(p, cut)), expected);
                // crc32 with a seed of 0 is zlib's start value.
                const uint32_t crc = static_cast<uint32_t>(::crc32(0, p, uInt(len)));
                QCOMPARE(pqdif::crc32(p + cut, len - cut, pqdif::crc32(p, cut)), crc);
            }
        }
    }
}

void TestPqdif::cancelStopsTheRead_data()
{
    QTest::addColumn<bool>("compress");
    QTest::addColumn<bool>("fromDisk");
    QTest::addColumn<int>("observations");
    QTest::addColumn<int>("values");
    // Looks at the cancel that a whole read must take at the least.
    QTest::addColumn<int>("minimumLooks");
    // Between records: one look before each.
    QTest::newRow("records, plain") << false << false << 40 << 50 << 42;
    QTest::newRow("records, compressed, from the disk") << true << true << 40 << 50 << 42;
    // 2 x 9.6 MB in one body: its inflating in steps of 4 MB.
    QTest::newRow("one long compressed body") << true << false << 1 << 1200000 << 3 + 4;
    // 19 MB read from the disk and summed in pieces of 16 MB.
    QTest::newRow("one long plain body, from the disk") << false << true << 1 << 1200000 << 3 + 2;
}

// The read looks at the cancel between records and every few megabytes of a
// long one; a cancel at any look ends it with nothing read and says so, and
// the same controller reads the whole file afterwards.
void TestPqdif::cancelStopsTheRead()
{
    QFETCH(bool, compress);
    QFETCH(bool, fromDisk);
    QFETCH(int, observations);
    QFETCH(int, values);
    QFETCH(int, minimumLooks);
    const std::vector<uint8_t> image =
        observationsFile(compress ? compressedOptions() : plainOptions(), observations, values);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pqd"));
    if (fromDisk) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(reinterpret_cast<const char *>(image.data()), qint64(image.size())), qint64(image.size()));
    }
    CPQDIF_PC_FlatFile pc;
    pc.SetFileName(QFile::encodeName(path).constData());
    // Reads with the same controller, either from the written file or from the image in memory, as
    // the row says.
    auto read = [&]() { return fromDisk ? pc.ReadHeaders() : pc.ReadHeadersFromMemory(image.data(), image.size()); };

    int looks = 0;
    // A check that never cancels but counts its calls, to learn how many looks a whole read takes.
    pc.SetCancelCheck([&looks]() {
        ++looks;
        return false;
    });
    QVERIFY2(read(), pc.GetLastError().c_str());
    QVERIFY(!pc.IsCancelled());
    QCOMPARE(pc.GetCountRecords(), long(observations + 2));
    QVERIFY2(looks >= minimumLooks, qPrintable(QString::number(looks)));

    // Cancels at the first look, a middle one and the last; even a cancel at the last look must
    // leave nothing kept.
    for (const int at : {1, looks / 2, looks}) {
        int n = 0;
        pc.SetCancelCheck([&n, at]() { return ++n >= at; });
        QVERIFY(!read());
        QVERIFY(pc.IsCancelled());
        QCOMPARE(n, at); // nothing more after the cancel
        QCOMPARE(pc.GetLastError(), std::string("The read was cancelled."));
        QCOMPARE(pc.GetCountRecords(), 0L);
        QVERIFY(!pc.GetRecord(0));
    }

    pc.SetCancelCheck([]() { return false; });
    QVERIFY2(read(), pc.GetLastError().c_str());
    QVERIFY(!pc.IsCancelled());
    QCOMPARE(pc.GetCountRecords(), long(observations + 2));
    std::unique_ptr<CPQDIF_R_Observation> last(
        theFactory.NewObservationWrapper(pc.GetRecord(observations + 1), pc.GetRecord(1)));
    QVERIFY(last);
    const CPQDIF_E_Vector *v = last->GetSeriesValues(0, 1);
    QVERIFY(v);
    QCOMPARE(v->GetCount(), long(values));
    double d = 0;
    QVERIFY(v->GetValueREAL8(values - 1, d));
    // observationsFile's formula with j = values - 1 and o = observations - 1.
    QCOMPARE(d, 230.0 + (int64_t(values - 1) * 7919 + observations - 1) % 1000 * 0.01);
}

// A record's body is inflated and its tree built when it is asked for them;
// what is handed out stays valid for as long as its holder keeps it, also
// after the controller is gone, and a record read for one wrapper is the
// same as one the controller keeps.
void TestPqdif::cancelStopsTheHeaderWalk_data()
{
    QTest::addColumn<int>("stopAt"); // headers read when the cancel is set, -1 none
    // stop is true before the walk starts, so its first look cancels.
    QTest::newRow("set before the walk") << 0;
    // The cancel is set when the hook reports 2k headers read, with k = kHeadersPerCancelLook.
    QTest::newRow("set part-way") << int(2 * kHeadersPerCancelLook);
    QTest::newRow("none") << -1;
}

// The chain's headers are all walked before the first body is read. The walk
// hears a cancel before its first header and every so many after it: set
// there, the cancel stops it with that many headers read, short of the
// broken link at the chain's end, and nothing is kept or told damaged.
// Without it the walk looks all the way to the break, and fails there.
void TestPqdif::cancelStopsTheHeaderWalk()
{
    QFETCH(int, stopAt);
    // 5k records: the container and 5k - 1 blanks, with the broken link in the last header.
    const int records = 5 * int(kHeadersPerCancelLook);
    const std::vector<uint8_t> image = blankRecordsBrokenAtTheEnd(records - 1);
    // The cancel check reads stop at each look; the hook can set it first at that same look, as
    // the expected look lists show.
    bool stop = stopAt == 0;
    QList<int> looks;
    setHeaderWalkHook([&](size_t headersRead) {
        looks << int(headersRead);
        if (int(headersRead) == stopAt)
            stop = true;
    });
    // Clears the hook on every exit, including a failed QVERIFY that returns early, since the hook
    // refers to this function's locals.
    struct HookOff
    {
        ~HookOff() { setHeaderWalkHook({}); }
    } hookOff;
    CPQDIF_PC_FlatFile pc;
    pc.SetCancelCheck([&stop]() { return stop; });

    QVERIFY(!pc.ReadHeadersFromMemory(image.data(), image.size()));
    QCOMPARE(pc.GetCountRecords(), 0L);
    QVERIFY(pc.GetDamagedRecords().empty());
    if (stopAt < 0) {
        QVERIFY(!pc.IsCancelled());
        QVERIFY2(QByteArray(pc.GetLastError().c_str()).startsWith("Next-record offset points past the end"),
                 pc.GetLastError().c_str());
        // Looks at 0, k, 2k, 3k and 4k; the walk fails at the broken last link before a look at
        // 5k.
        QCOMPARE(looks, walkLooksUpTo(records - 1));
        return;
    }
    QVERIFY(pc.IsCancelled());
    QCOMPARE(pc.GetLastError(), std::string(kReadCancelled));
    // Looks end at the one that cancelled: 0 for the first row, and 0, k, 2k for the second.
    QCOMPARE(looks, walkLooksUpTo(stopAt));
}

void TestPqdif::recordsOutliveTheirReading()
{
    // Runs for plain and compressed bodies, so records are read both with and without inflating.
    for (const PqdifWriter::Options &options : {plainOptions(), compressedOptions()}) {
        const std::vector<uint8_t> image = observationsFile(options, 3, 4);
        auto pc = readImage(image);
        QCOMPARE(pc->GetCountRecords(), 5L);
        std::unique_ptr<CPQDIF_R_Observation> first(theFactory.NewObservationWrapper(pc->GetRecord(2), pc->GetRecord(1)));
        // Kept by the controller, then wrapped.
        const auto kept = pc->GetRecord(3)->data();
        QCOMPARE(pc->GetRecord(3)->dataForOneUse(), kept);
        std::unique_ptr<CPQDIF_R_Observation> second(theFactory.NewObservationWrapper(pc->GetRecord(3), pc->GetRecord(1)));
        // Read for the wrapper alone: the same bytes as kept ones.
        const auto once = pc->GetRecord(4)->dataForOneUse();
        // Record 4 has not been kept, so each dataForOneUse call reads a new one.
        QVERIFY(once != pc->GetRecord(4)->dataForOneUse());
        const auto &third = pc->GetRecord(4)->data();
        QCOMPARE(std::vector<uint8_t>(once->body, once->body + once->bodySize),
                 std::vector<uint8_t>(third->body, third->body + third->bodySize));
        // The controller is destroyed; the wrappers and the data they took must still be usable.
        pc.reset();

        for (const CPQDIF_R_Observation *obs : {first.get(), second.get()}) {
            QCOMPARE(obs->GetCountChannels(), 1L);
            QCOMPARE(realValues(obs->GetSeriesValues(0, 0)), (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
            QCOMPARE(resolvedMs(obs, 0, 1), (std::vector<qint64>{kStartMs, kStartMs + 250, kStartMs + 500, kStartMs + 750}));
        }
        // Record 3 is observation o = 1: (j * 7919 + 1) % 1000 gives 1, 920, 839, 758, that is
        // 230.01, 239.2, 238.39, 237.58.
        QCOMPARE(realValues(second->GetSeriesValues(0, 1)),
                 (std::vector<double>{230.0 + 1 * 0.01, 230.0 + 7920 % 1000 * 0.01, 230.0 + 15839 % 1000 * 0.01,
                                      230.0 + 23758 % 1000 * 0.01}));
    }
}

// Runs TestPqdif through the project's test main; the moc include supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QUORLOG_TEST_MAIN(TestPqdif)
#include "tst_pqdif.moc"
