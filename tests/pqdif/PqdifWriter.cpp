/*
 * Builds PQDIF byte images for tests. A PqdifNode tree holds one record: collections own child
 * nodes, while scalars and vectors hold their raw bytes and physical type. The factory functions
 * turn descriptor structs into such trees, and PqdifWriter keeps deep copies along with one
 * checksum mode per record. bytes() turns each tree into a body, compresses every record after the
 * first when asked, and puts a 64-byte header with sizes, a next link and the checksum in front.
 * Record 0 is never compressed, which fits addContainer being called before any other record.
 */
#include "pqdif/PqdifWriter.h"

#include <QDate>
#include <QFile>

#include <zlib.h>

#include <cstring>

using namespace pqdif;

namespace {

// Writes v in host byte order at a fixed offset, so the buffer must already reach at + 4.
void putInt32(std::vector<uint8_t> &buf, size_t at, int32_t v)
{
    std::memcpy(buf.data() + at, &v, 4);
}

void appendBytes(std::vector<uint8_t> &buf, const void *p, size_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    buf.insert(buf.end(), b, b + n);
}

// Zero-fills to a multiple of 4, so whatever is appended next starts aligned.
void pad4(std::vector<uint8_t> &buf)
{
    while (buf.size() % 4)
        buf.push_back(0);
}

// Rounds up to a multiple of 4, so 7 gives 8 and 8 stays 8.
size_t padded4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

std::vector<uint8_t> toBytes(const void *p, size_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return std::vector<uint8_t>(b, b + n);
}

} // namespace

// Deep copy in which the children are cloned recursively, so the copy shares no nodes with this
// one.
std::unique_ptr<PqdifNode> PqdifNode::clone() const
{
    auto n = std::make_unique<PqdifNode>(tag);
    n->elementType = elementType;
    n->physicalType = physicalType;
    n->value = value;
    n->count = count;
    for (const auto &c : children)
        n->children.push_back(c->clone());
    return n;
}

// Copies physicalTypeSize(pt) bytes from bytes, so the caller must supply at least that many. It
// returns this node for chaining, not the new child.
PqdifNode &PqdifNode::scalar(const PqdifGuid &t, int pt, const void *bytes)
{
    auto n = std::make_unique<PqdifNode>(t);
    n->elementType = ID_ELEMENT_TYPE_SCALAR;
    n->physicalType = pt;
    n->value = toBytes(bytes, static_cast<size_t>(physicalTypeSize(pt)));
    children.push_back(std::move(n));
    return *this;
}

PqdifNode &PqdifNode::uint4(const PqdifGuid &t, uint32_t v)
{
    return scalar(t, ID_PHYS_TYPE_UNS_INTEGER4, &v);
}

PqdifNode &PqdifNode::real8(const PqdifGuid &t, double v)
{
    return scalar(t, ID_PHYS_TYPE_REAL8, &v);
}

PqdifNode &PqdifNode::guid(const PqdifGuid &t, const PqdifGuid &v)
{
    return scalar(t, ID_PHYS_TYPE_GUID, v.bytes);
}

PqdifNode &PqdifNode::timeStamp(const PqdifGuid &t, const PqdifTimeStamp &v)
{
    // A time stamp takes 12 bytes: the 4-byte day count followed by the 8-byte seconds.
    uint8_t raw[12];
    std::memcpy(raw, &v.day, 4);
    std::memcpy(raw + 4, &v.sec, 8);
    return scalar(t, ID_PHYS_TYPE_TIMESTAMPPQDIF, raw);
}

PqdifNode &PqdifNode::string(const PqdifGuid &t, const std::string &text)
{
    // Stored as a CHAR1 vector that includes the terminating NUL, so "U1" gets count 3.
    return vector(t, ID_PHYS_TYPE_CHAR1, text.c_str(), static_cast<long>(text.size() + 1));
}

PqdifNode &PqdifNode::vector(const PqdifGuid &t, int pt, const void *values, long n)
{
    auto node = std::make_unique<PqdifNode>(t);
    node->elementType = ID_ELEMENT_TYPE_VECTOR;
    node->physicalType = pt;
    node->count = n;
    // Copies n values of physicalTypeSize(pt) bytes each from values.
    node->value = toBytes(values, static_cast<size_t>(n) * static_cast<size_t>(physicalTypeSize(pt)));
    children.push_back(std::move(node));
    return *this;
}

PqdifNode &PqdifNode::real8Vector(const PqdifGuid &t, const std::vector<double> &values)
{
    return vector(t, ID_PHYS_TYPE_REAL8, values.data(), static_cast<long>(values.size()));
}

// Unlike the other builders, returns the new child so that callers can fill it.
PqdifNode &PqdifNode::collection(const PqdifGuid &t)
{
    children.push_back(std::make_unique<PqdifNode>(t));
    return *children.back();
}

PqdifNode &PqdifNode::add(std::unique_ptr<PqdifNode> child)
{
    children.push_back(std::move(child));
    return *this;
}

// ---------------------------------------------------------------------------

PqdifSeriesInstDesc PqdifSeriesInstDesc::real8(const std::vector<double> &v)
{
    return raw(ID_PHYS_TYPE_REAL8, v.data(), static_cast<long>(v.size()));
}

PqdifSeriesInstDesc PqdifSeriesInstDesc::real4(const std::vector<float> &v)
{
    return raw(ID_PHYS_TYPE_REAL4, v.data(), static_cast<long>(v.size()));
}

// Packs each stamp as day then seconds, 12 bytes, the same as timeStamp. count is the number of
// stamps, not bytes.
PqdifSeriesInstDesc PqdifSeriesInstDesc::timeStamps(const std::vector<PqdifTimeStamp> &v)
{
    std::vector<uint8_t> bytes;
    for (const PqdifTimeStamp &ts : v) {
        appendBytes(bytes, &ts.day, 4);
        appendBytes(bytes, &ts.sec, 8);
    }
    return raw(ID_PHYS_TYPE_TIMESTAMPPQDIF, bytes.data(), static_cast<long>(v.size()));
}

PqdifSeriesInstDesc PqdifSeriesInstDesc::raw(int physicalType, const void *values, long count)
{
    PqdifSeriesInstDesc s;
    s.physicalType = physicalType;
    s.count = count;
    s.values = toBytes(values, static_cast<size_t>(count) * static_cast<size_t>(physicalTypeSize(physicalType)));
    return s;
}

// A series that carries no values element, only the indexes of the channel and series it shares.
PqdifSeriesInstDesc PqdifSeriesInstDesc::shared(int channel, int series)
{
    PqdifSeriesInstDesc s;
    s.hasValues = false;
    s.shareChannel = channel;
    s.shareSeries = series;
    return s;
}

// Scale and offset are kept as REAL8 bytes, and the method returns this descriptor so it can
// follow a factory call.
PqdifSeriesInstDesc &PqdifSeriesInstDesc::scaled(double s, double o)
{
    scalePhysicalType = ID_PHYS_TYPE_REAL8;
    scale = toBytes(&s, 8);
    offset = toBytes(&o, 8);
    return *this;
}

// ---------------------------------------------------------------------------

PqdifWriter::PqdifWriter() = default;

PqdifWriter::PqdifWriter(const Options &options)
    : m_options(options)
{
}

void PqdifWriter::addContainer()
{
    PqdifNode root(tagContainer);
    const uint32_t version[4] = {1, 5, 1, 5};
    root.vector(tagVersionInfo, ID_PHYS_TYPE_UNS_INTEGER4, version, 4);
    root.string(tagFileName, "fixture.pqd");
    root.timeStamp(tagCreation, pqdifTime(2024, 1, 1));
    // Style and algorithm follow the options, while bytes() compresses only the records after the
    // first.
    root.uint4(tagCompressionStyleID, m_options.compress ? ID_COMP_STYLE_RECORDLEVEL : ID_COMP_STYLE_NONE);
    root.uint4(tagCompressionAlgorithmID, m_options.compress ? ID_COMP_ALG_ZLIB : ID_COMP_ALG_NONE);
    addRecord(root);
}

void PqdifWriter::addRecord(const PqdifNode &root)
{
    // A deep copy, so the caller's tree may change or go away afterwards. The checksum mode is
    // taken from the options as they stand now.
    m_records.push_back(root.clone());
    m_checksums.push_back(m_options.checksum);
}

void PqdifWriter::setChecksum(size_t record, ChecksumMode mode)
{
    // at() throws std::out_of_range for an index past the records added so far.
    m_checksums.at(record) = mode;
}

// A collection is a 4-byte count, then one 28-byte entry per child, then the children's bodies in
// order. Each entry has the tag at 0, element type at 16, physical type at 17, embed flag at 18,
// link at 20 and size at 24. Links are offsets from the first byte of the record body.
void PqdifWriter::writeCollection(const PqdifNode &node, std::vector<uint8_t> &buf) const
{
    const size_t start = buf.size();
    const int32_t count = static_cast<int32_t>(node.children.size());
    appendBytes(buf, &count, 4);
    // All entries are reserved before any child body is appended, so they stay contiguous. They
    // are addressed by index e because later appends can reallocate buf.
    buf.resize(buf.size() + 28 * node.children.size(), 0);
    for (size_t i = 0; i < node.children.size(); ++i) {
        const PqdifNode &c = *node.children[i];
        const size_t e = start + 4 + 28 * i;
        std::memcpy(buf.data() + e, c.tag.bytes, 16);
        buf[e + 16] = static_cast<uint8_t>(c.elementType);
        buf[e + 17] = static_cast<uint8_t>(c.physicalType);
        if (c.elementType == ID_ELEMENT_TYPE_COLLECTION) {
            const size_t link = buf.size();
            writeCollection(c, buf);
            // With OwnEntries the size counts only the child's count and entries; otherwise it
            // covers everything the child wrote, nested bodies included. A child holding two
            // out-of-line REAL8 scalars gives 60 or 76.
            const size_t size = m_options.collectionLinkSize == OwnEntries ? 4 + 28 * c.children.size()
                                                                           : buf.size() - link;
            putInt32(buf, e + 20, static_cast<int32_t>(link));
            putInt32(buf, e + 24, static_cast<int32_t>(size));
        } else if (c.elementType == ID_ELEMENT_TYPE_SCALAR) {
            const size_t size = c.value.size();
            // Under either of these settings a 4-byte UINT4 is embedded. An 8-byte REAL8 is
            // embedded only under EmbedUpTo8, and GUIDs (16 bytes) and time stamps (12 bytes)
            // never are.
            const bool embed = (m_options.embed == EmbedBelow8 && size < 8)
                               || (m_options.embed == EmbedUpTo8 && size <= 8);
            if (embed) {
                buf[e + 18] = 1;
                // An embedded value occupies the link and size fields, up to 8 bytes.
                std::memcpy(buf.data() + e + 20, c.value.data(), size);
            } else {
                const size_t link = buf.size();
                appendBytes(buf, c.value.data(), size);
                pad4(buf);
                putInt32(buf, e + 20, static_cast<int32_t>(link));
                // The size field holds the padded length, so a 2-byte INTEGER2 scalar written out
                // of line reports 4.
                putInt32(buf, e + 24, static_cast<int32_t>(padded4(size)));
            }
        } else {
            const size_t link = buf.size();
            const int32_t n = static_cast<int32_t>(c.count);
            appendBytes(buf, &n, 4);
            appendBytes(buf, c.value.data(), c.value.size());
            pad4(buf);
            putInt32(buf, e + 20, static_cast<int32_t>(link));
            // A vector body is a 4-byte count followed by the values, padded. The CHAR1 string
            // "U1" gives 4 + 3 = 7, stored as 8.
            putInt32(buf, e + 24, static_cast<int32_t>(padded4(4 + c.value.size())));
        }
    }
}

std::vector<uint8_t> PqdifWriter::body(const PqdifNode &root) const
{
    std::vector<uint8_t> buf;
    // Starting from an empty buffer makes every link relative to the body's first byte.
    writeCollection(root, buf);
    return buf;
}

std::vector<uint8_t> PqdifWriter::bytes() const
{
    std::vector<uint8_t> file;
    // The header offsets are recorded afresh on every call.
    m_offsets.clear();
    for (size_t r = 0; r < m_records.size(); ++r) {
        const PqdifNode &root = *m_records[r];
        const std::vector<uint8_t> plain = body(root);
        std::vector<uint8_t> stored = plain;
        // Record 0 stays uncompressed even with compress set. Every other record is
        // zlib-compressed and trimmed to the compressed length.
        if (m_options.compress && r > 0) {
            uLongf size = compressBound(static_cast<uLong>(plain.size()));
            stored.resize(size);
            compress2(stored.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
            stored.resize(size);
        }
        uint32_t checksum = 0;
        // Adler-32 covers the stored bytes, which are compressed when compression is on, while
        // CRC-32 covers the uncompressed body. Wrong writes a fixed constant whatever the body
        // holds.
        switch (m_checksums[r]) {
        case Adler32OfStored:
            checksum = static_cast<uint32_t>(adler32(adler32(0, Z_NULL, 0), stored.data(), static_cast<uInt>(stored.size())));
            break;
        case Zero:
            break;
        case Crc32OfUnpacked:
            checksum = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), plain.data(), static_cast<uInt>(plain.size())));
            break;
        case Wrong:
            checksum = 0x12345678u;
            break;
        }
        const size_t pos = file.size();
        m_offsets.push_back(pos);
        // Next links are absolute file offsets. With bodies of 100 and 40 bytes, record 1 starts
        // at 164, and the last link is 0, or 268 with lastNextIsFileSize.
        const size_t end = pos + 64 + stored.size();
        const bool last = r + 1 == m_records.size();
        const int32_t next = last ? (m_options.lastNextIsFileSize ? static_cast<int32_t>(end) : 0)
                                  : static_cast<int32_t>(end);
        file.resize(pos + 64, 0);
        std::memcpy(file.data() + pos, signature.bytes, 16);
        std::memcpy(file.data() + pos + 16, root.tag.bytes, 16);
        // Header layout: signature at 0, record tag at 16, header size 64 at 32, stored body size
        // at 36, next link at 40 and checksum at 44.
        putInt32(file, pos + 32, 64);
        putInt32(file, pos + 36, static_cast<int32_t>(stored.size()));
        putInt32(file, pos + 40, next);
        std::memcpy(file.data() + pos + 44, &checksum, 4);
        appendBytes(file, stored.data(), stored.size());
    }
    return file;
}

bool PqdifWriter::save(const QString &path) const
{
    const std::vector<uint8_t> image = bytes();
    QFile f(path);
    // Truncate replaces any earlier file at path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 n = f.write(reinterpret_cast<const char *>(image.data()), static_cast<qint64>(image.size()));
    // True only when every byte was written and the flush succeeded.
    return n == static_cast<qint64>(image.size()) && f.flush();
}

// ---------------------------------------------------------------------------

PqdifTimeStamp pqdifTime(int year, int month, int day, double secondsOfDay)
{
    PqdifTimeStamp ts;
    // Counts days since 1899-12-30, so 2024-01-01 is day 45292, and keeps the seconds of the day
    // as given.
    ts.day = static_cast<uint32_t>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
    ts.sec = secondsOfDay;
    return ts;
}

std::unique_ptr<PqdifNode> pqdifDataSourceRecord(const std::string &name,
                                                 const std::vector<PqdifChannelDefnDesc> &channels)
{
    auto root = std::make_unique<PqdifNode>(tagRecDataSource);
    // Data source type, name and effective time come first, then one collection per channel
    // definition, each holding its series definitions.
    root->guid(tagDataSourceTypeID, ID_DS_TYPE_MEASURE);
    root->string(tagNameDS, name);
    root->timeStamp(tagEffective, pqdifTime(2024, 1, 1));
    PqdifNode &defns = root->collection(tagChannelDefns);
    for (const PqdifChannelDefnDesc &ch : channels) {
        PqdifNode &c = defns.collection(tagOneChannelDefn);
        // An empty name leaves out the channel name element.
        if (!ch.name.empty())
            c.string(tagChannelName, ch.name);
        c.uint4(tagPhaseID, ch.phase);
        c.uint4(tagQuantityMeasuredID, ch.quantityMeasured);
        c.guid(tagQuantityTypeID, ch.quantityType);
        PqdifNode &series = c.collection(tagSeriesDefns);
        for (const PqdifSeriesDefnDesc &s : ch.series) {
            PqdifNode &d = series.collection(tagOneSeriesDefn);
            d.guid(tagValueTypeID, s.valueType);
            d.uint4(tagQuantityUnitsID, s.units);
            d.guid(tagQuantityCharacteristicID, s.characteristic);
            d.uint4(tagStorageMethodID, s.storage);
            // A negative greekPrefix or preferredUnits leaves that hint out.
            if (s.greekPrefix >= 0)
                d.uint4(tagHintGreekPrefixID, static_cast<uint32_t>(s.greekPrefix));
            if (s.preferredUnits >= 0)
                d.uint4(tagHintPreferredUnitsID, static_cast<uint32_t>(s.preferredUnits));
        }
    }
    return root;
}

std::unique_ptr<PqdifNode> pqdifMonitorSettingsRecord(const PqdifTimeStamp &effective, double nominalFrequency)
{
    auto root = std::make_unique<PqdifNode>(tagRecMonitorSettings);
    root->timeStamp(tagEffective, effective);
    root->timeStamp(PqdifGuid::fromString("3d786f85-f76e-11cf-9d89-0080c72e70a3"), effective); // installed
    root->real8(tagNominalFrequency, nominalFrequency);
    // The channel settings array is left empty.
    root->collection(tagChannelSettingsArray);
    return root;
}

std::unique_ptr<PqdifNode> pqdifObservationRecord(const std::string &name, const PqdifTimeStamp &start,
                                                  const std::vector<PqdifChannelInstDesc> &channels,
                                                  long long serial)
{
    auto root = std::make_unique<PqdifNode>(tagRecObservation);
    root->string(tagObservationName, name);
    // Creation and start times are both set to the given start.
    root->timeStamp(tagTimeCreate, start);
    root->timeStamp(tagTimeStart, start);
    root->uint4(tagTriggerMethodID, 0);
    // A negative serial leaves out the serial element, and any other value is cast to UINT4.
    if (serial >= 0)
        root->uint4(tagObservationSerial, static_cast<uint32_t>(serial));
    PqdifNode &insts = root->collection(tagChannelInstances);
    for (const PqdifChannelInstDesc &ch : channels) {
        PqdifNode &c = insts.collection(tagOneChannelInst);
        c.uint4(tagChannelDefnIdx, ch.defnIdx);
        // The group ID is written as INTEGER2, and only when groupId is 0 or above.
        if (ch.groupId >= 0) {
            const int16_t group = static_cast<int16_t>(ch.groupId);
            c.scalar(tagChannelGroupID, ID_PHYS_TYPE_INTEGER2, &group);
        }
        PqdifNode &series = c.collection(tagSeriesInstances);
        for (const PqdifSeriesInstDesc &s : ch.series) {
            PqdifNode &si = series.collection(tagOneSeriesInstance);
            // Scale and offset are written only when set, and both use scalePhysicalType.
            if (!s.scale.empty())
                si.scalar(tagSeriesScale, s.scalePhysicalType, s.scale.data());
            if (!s.offset.empty())
                si.scalar(tagSeriesOffset, s.scalePhysicalType, s.offset.data());
            // Share indexes are written only for shared series. A shared() descriptor also has
            // hasValues false, so no values element follows.
            if (s.shareChannel >= 0) {
                si.uint4(tagSeriesShareChannelIdx, static_cast<uint32_t>(s.shareChannel));
                si.uint4(tagSeriesShareSeriesIdx, static_cast<uint32_t>(s.shareSeries));
            }
            if (s.hasValues)
                si.vector(tagSeriesValues, s.physicalType, s.values.data(), s.count);
        }
    }
    return root;
}
