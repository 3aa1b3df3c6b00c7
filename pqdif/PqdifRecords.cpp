/*
 * Gives typed access to the records of a PQDIF file: container, data source, monitor settings and
 * observation. Each record reads its element tree lazily from a stored record, or wraps a tree
 * that has already been read. An observation can be bound to the data source and settings trees.
 * Its channel list pairs each channel instance with the definition its index names, and pairs
 * series instance i with series definition i. Series values follow share links to the instance
 * that holds them, and INCREMENT axes are expanded once and cached per requested series. Time axes
 * are turned into absolute or relative times using the start time, scale and offset, and, for
 * cycles, the nominal frequency.
 */
#include "pqdif/PqdifRecords.h"

#include "pqdif/PqdifPhysical.h"
#include "pqdif/PqdifTags.h"

#include <cmath>
#include <cstring>

using namespace pqdif;

namespace {

// An INCREMENT axis may not expand beyond this many values (256 MiB of REAL8),
// nor beyond the size of its record body: it times the values of the other
// series, each of which takes at least a byte there. A few bytes of counts
// must not be able to ask for gigabytes and minutes.
constexpr double kMaxExpandedValues = double(1 << 25);
// Used as the frequency when the bound settings give none, or give one that is not finite and
// positive.
constexpr double kDefaultFrequency = 60.0;

// Gives null both for an unbound (null) record and for one without a root, so the callers that
// follow fall back to empty lists.
const CPQDIF_E_Collection *rootOf(const std::shared_ptr<const RecordData> &d)
{
    return d ? d->root.get() : nullptr;
}

// False when the collection is null, the tag is absent, or the scalar does not convert to a time
// stamp; ts may be untouched then.
bool scalarTime(const CPQDIF_E_Collection *c, const PqdifGuid &tag, PqdifTimeStamp &ts)
{
    const CPQDIF_E_Scalar *s = c ? c->FindScalar(tag) : nullptr;
    return s && s->GetValueTimeStamp(ts);
}

// Gives 0 when the collection or scalar is absent or the value does not convert, so a stored 0 and
// a missing value look the same to callers.
uint32_t scalarUInt(const CPQDIF_E_Collection *c, const PqdifGuid &tag)
{
    uint32_t v = 0;
    const CPQDIF_E_Scalar *s = c ? c->FindScalar(tag) : nullptr;
    if (!s || !s->GetValueAsUINT4(v))
        return 0;
    return v;
}

// A missing scalar leaves the default-constructed identifier, which the header calls the null
// identifier.
PqdifGuid scalarGuid(const CPQDIF_E_Collection *c, const PqdifGuid &tag)
{
    PqdifGuid g;
    const CPQDIF_E_Scalar *s = c ? c->FindScalar(tag) : nullptr;
    if (s)
        s->GetValueGUID(g);
    return g;
}

// Gives the one-channel definitions in stored order, so a channel instance's definition index is a
// position in this vector; gives an empty vector for a null root.
std::vector<const CPQDIF_E_Collection *> channelDefns(const CPQDIF_E_Collection *dsRoot)
{
    const CPQDIF_E_Collection *defns = dsRoot ? dsRoot->FindCollection(tagChannelDefns) : nullptr;
    return defns ? defns->FindCollections(tagOneChannelDefn) : std::vector<const CPQDIF_E_Collection *>();
}

// Same as channelDefns one level down; a null channel definition gives an empty vector, which
// makes out-of-range channels count zero series.
std::vector<const CPQDIF_E_Collection *> seriesDefns(const CPQDIF_E_Collection *channelDefn)
{
    const CPQDIF_E_Collection *defns = channelDefn ? channelDefn->FindCollection(tagSeriesDefns) : nullptr;
    return defns ? defns->FindCollections(tagOneSeriesDefn) : std::vector<const CPQDIF_E_Collection *>();
}

// defn must not be null, since FindString is called on it directly; callers check this first.
void channelDefnInfo(const CPQDIF_E_Collection *defn, std::string &name, uint32_t &phase, PqdifGuid &quantityType,
                     uint32_t &quantityMeasured)
{
    name = defn->FindString(tagChannelName);
    phase = scalarUInt(defn, tagPhaseID);
    quantityType = scalarGuid(defn, tagQuantityTypeID);
    quantityMeasured = scalarUInt(defn, tagQuantityMeasuredID);
}

void seriesDefnInfo(const CPQDIF_E_Collection *defn, uint32_t &units, PqdifGuid &valueType,
                    PqdifGuid &characteristic, uint32_t &storage)
{
    units = scalarUInt(defn, tagQuantityUnitsID);
    valueType = scalarGuid(defn, tagValueTypeID);
    characteristic = scalarGuid(defn, tagQuantityCharacteristicID);
    storage = scalarUInt(defn, tagStorageMethodID);
}

// Accepts only finite, non-negative whole numbers: 3.0 passes, while 2.5, -1, NaN and infinity
// fail, so counts can be cast to long safely.
bool integral(double v)
{
    return std::isfinite(v) && v >= 0 && std::floor(v) == v;
}

// [N, n1, r1, ... nN, rN]: n_k points r_k apart, run k starting where the
// points of the runs before it would have ended (sum of n_m * r_m).
std::unique_ptr<CPQDIF_E_Vector> expandIncrement(const CPQDIF_E_Vector *raw, double limit)
{
    // The vector must hold 1 + 2*N values; for example [2, 3, 0.5, 2, 1] has N = 2 and count 5, so
    // it passes.
    double runs = 0;
    if (!raw->GetValueAsReal(0, runs) || !integral(runs) || 1 + 2 * runs > raw->GetCount())
        return nullptr;
    // The first pass only sums the run lengths, so an oversize request fails before anything is
    // allocated. With the example above, the total is 3 + 2 = 5 values.
    double total = 0;
    for (long k = 0; k < static_cast<long>(runs); ++k) {
        double n = 0;
        if (!raw->GetValueAsReal(1 + 2 * k, n) || !integral(n))
            return nullptr;
        total += n;
        if (total > limit || total > kMaxExpandedValues)
            return nullptr;
    }
    // Eight bytes per value, because the result is stored as REAL8.
    std::vector<uint8_t> bytes(static_cast<size_t>(total) * 8);
    uint8_t *out = bytes.data();
    double start = 0;
    // For the example, run one writes 0, 0.5 and 1.0, and start moves to 1.5; run two writes 1.5
    // and 2.5.
    for (long k = 0; k < static_cast<long>(runs); ++k) {
        double n = 0, rate = 0;
        raw->GetValueAsReal(1 + 2 * k, n);
        if (!raw->GetValueAsReal(2 + 2 * k, rate))
            return nullptr;
        const long count = static_cast<long>(n);
        for (long j = 0; j < count; ++j) {
            const double x = start + j * rate;
            std::memcpy(out, &x, 8);
            out += 8;
        }
        start += n * rate;
    }
    // Tagged as series values, so the result can stand in place of the raw vector that
    // GetSeriesValues returns.
    return std::make_unique<CPQDIF_E_Vector>(tagSeriesValues, ID_PHYS_TYPE_REAL8, std::move(bytes));
}

} // namespace

// ---------------------------------------------------------------------------

CPQDIFRecord::CPQDIFRecord(std::shared_ptr<const RecordData> data)
    : m_data(std::move(data))
{
}

// A controller record: m_data stays null until data() or dataForOneUse() reads the body.
CPQDIFRecord::CPQDIFRecord(std::shared_ptr<const StoredRecord> stored)
    : m_stored(std::move(stored))
{
}

CPQDIFRecord::~CPQDIFRecord() = default;

const RecordHeader &CPQDIFRecord::header() const
{
    // Exactly one of the two pointers is set by construction; the stored record's header wins when
    // both are present.
    return m_stored ? m_stored->header : m_data->header;
}

const std::shared_ptr<const RecordData> &CPQDIFRecord::data() const
{
    // Reads once and caches in the mutable member, so this const method changes state and is not
    // meant for concurrent callers.
    if (!m_data)
        m_data = readRecord(*m_stored);
    return m_data;
}

std::shared_ptr<const RecordData> CPQDIFRecord::dataForOneUse() const
{
    // A record that has not been read yet is read again on each call here, and the result is not
    // kept.
    return m_data ? m_data : readRecord(*m_stored);
}

const PqdifGuid &CPQDIFRecord::GetTag() const
{
    return header().type;
}

const CPQDIF_E_Collection *CPQDIFRecord::GetMainCollection() const
{
    // Triggers the lazy read, so even a header-only question such as a name lookup loads the whole
    // body.
    return data()->root.get();
}

int64_t CPQDIFRecord::GetFilePosition() const
{
    return header().position;
}

int32_t CPQDIFRecord::GetStoredBodySize() const
{
    return header().bodySize;
}

uint32_t CPQDIFRecord::GetChecksum() const
{
    return header().checksum;
}

bool CPQDIFRecord::IsCompressed() const
{
    // As with header(), the stored record's flags take precedence over those of the read data.
    return m_stored ? m_stored->compressed : m_data->compressed;
}

bool CPQDIFRecord::IsDamaged() const
{
    return m_stored ? m_stored->damaged : m_data->damaged;
}

// ---------------------------------------------------------------------------

bool CPQDIF_R_Container::GetVersionInfo(uint32_t version[4]) const
{
    // At least four entries are needed; any extra entries are ignored.
    const CPQDIF_E_Vector *v = GetMainCollection()->FindVector(tagVersionInfo);
    if (!v || v->GetCount() < 4)
        return false;
    for (long i = 0; i < 4; ++i) {
        double d = 0;
        // Values are truncated toward zero, so 3.7 becomes 3. Entries before a failing one have
        // already been written to version.
        if (!v->GetValueAsReal(i, d) || d < 0)
            return false;
        version[i] = static_cast<uint32_t>(d);
    }
    return true;
}

std::string CPQDIF_R_Container::GetFileName() const
{
    return GetMainCollection()->FindString(tagFileName);
}

bool CPQDIF_R_Container::GetCreation(PqdifTimeStamp &ts) const
{
    return scalarTime(GetMainCollection(), tagCreation, ts);
}

uint32_t CPQDIF_R_Container::GetCompressionStyle() const
{
    return scalarUInt(GetMainCollection(), tagCompressionStyleID);
}

uint32_t CPQDIF_R_Container::GetCompressionAlgorithm() const
{
    return scalarUInt(GetMainCollection(), tagCompressionAlgorithmID);
}

// ---------------------------------------------------------------------------

bool CPQDIF_R_DataSource::GetInfo(PqdifGuid &dataSourceType, PqdifGuid &vendor, PqdifGuid &equipment,
                                  std::string &serialNumber, std::string &version, std::string &name,
                                  std::string &owner, std::string &location, std::string &timeZone) const
{
    // Always returns true; absent items come back as null identifiers or empty strings rather than
    // as failure.
    const CPQDIF_E_Collection *c = GetMainCollection();
    dataSourceType = scalarGuid(c, tagDataSourceTypeID);
    vendor = scalarGuid(c, tagVendorID);
    equipment = scalarGuid(c, tagEquipmentID);
    serialNumber = c->FindString(tagSerialNumberDS);
    version = c->FindString(tagVersionDS);
    name = c->FindString(tagNameDS);
    owner = c->FindString(tagOwnerDS);
    location = c->FindString(tagLocationDS);
    timeZone = c->FindString(tagTimeZoneDS);
    return true;
}

bool CPQDIF_R_DataSource::GetEffective(PqdifTimeStamp &ts) const
{
    return scalarTime(GetMainCollection(), tagEffective, ts);
}

long CPQDIF_R_DataSource::GetCountChannelDefns() const
{
    return static_cast<long>(channelDefns(GetMainCollection()).size());
}

const CPQDIF_E_Collection *CPQDIF_R_DataSource::GetOneChannelDefn(long idxChannelDefn) const
{
    // Uses the n-th matching collection directly, without building the whole list as
    // GetCountChannelDefns does; a negative index gives null.
    const CPQDIF_E_Collection *defns = GetMainCollection()->FindCollection(tagChannelDefns);
    return (defns && idxChannelDefn >= 0) ? defns->FindCollection(tagOneChannelDefn, idxChannelDefn) : nullptr;
}

bool CPQDIF_R_DataSource::GetChannelDefnInfo(long idxChannelDefn, std::string &name, uint32_t &phase,
                                             PqdifGuid &quantityType, uint32_t &quantityMeasured) const
{
    const CPQDIF_E_Collection *defn = GetOneChannelDefn(idxChannelDefn);
    if (!defn)
        return false;
    channelDefnInfo(defn, name, phase, quantityType, quantityMeasured);
    return true;
}

long CPQDIF_R_DataSource::GetCountSeriesDefns(long idxChannelDefn) const
{
    // An invalid channel index gives a null definition and therefore a count of 0, not an error.
    return static_cast<long>(seriesDefns(GetOneChannelDefn(idxChannelDefn)).size());
}

const CPQDIF_E_Collection *CPQDIF_R_DataSource::GetOneSeriesDefn(long idxChannelDefn, long idxSeriesDefn) const
{
    const CPQDIF_E_Collection *channelDefn = GetOneChannelDefn(idxChannelDefn);
    const CPQDIF_E_Collection *defns = channelDefn ? channelDefn->FindCollection(tagSeriesDefns) : nullptr;
    return (defns && idxSeriesDefn >= 0) ? defns->FindCollection(tagOneSeriesDefn, idxSeriesDefn) : nullptr;
}

bool CPQDIF_R_DataSource::GetSeriesDefnInfo(long idxChannelDefn, long idxSeriesDefn, uint32_t &units,
                                            PqdifGuid &valueType, PqdifGuid &characteristic,
                                            uint32_t &storageMethod) const
{
    const CPQDIF_E_Collection *defn = GetOneSeriesDefn(idxChannelDefn, idxSeriesDefn);
    if (!defn)
        return false;
    seriesDefnInfo(defn, units, valueType, characteristic, storageMethod);
    return true;
}

// ---------------------------------------------------------------------------

bool CPQDIF_R_MonitorSettings::GetEffective(PqdifTimeStamp &ts) const
{
    return scalarTime(GetMainCollection(), tagEffective, ts);
}

bool CPQDIF_R_MonitorSettings::GetNominalFrequency(double &hz) const
{
    const CPQDIF_E_Scalar *s = GetMainCollection()->FindScalar(tagNominalFrequency);
    return s && s->GetValueAsReal(hz);
}

long CPQDIF_R_MonitorSettings::GetCountChannelSettings() const
{
    // Counts matching tags in the array; a missing array counts as 0.
    const CPQDIF_E_Collection *arr = GetMainCollection()->FindCollection(tagChannelSettingsArray);
    return arr ? arr->CountTag(tagOneChannelSetting) : 0;
}

const CPQDIF_E_Collection *CPQDIF_R_MonitorSettings::GetOneChannelSetting(long idx) const
{
    const CPQDIF_E_Collection *arr = GetMainCollection()->FindCollection(tagChannelSettingsArray);
    return (arr && idx >= 0) ? arr->FindCollection(tagOneChannelSetting, idx) : nullptr;
}

// ---------------------------------------------------------------------------

CPQDIF_R_Observation::CPQDIF_R_Observation(std::shared_ptr<const RecordData> observation,
                                           std::shared_ptr<const RecordData> dataSource,
                                           std::shared_ptr<const RecordData> settings)
    : CPQDIFRecord(std::move(observation))
    , m_dataSource(std::move(dataSource))
    , m_settings(std::move(settings))
{
}

// No data source or settings are bound, so channels get no definitions, storage methods default,
// and cycle units use the default frequency.
CPQDIF_R_Observation::CPQDIF_R_Observation(std::shared_ptr<const StoredRecord> stored)
    : CPQDIFRecord(std::move(stored))
{
}

CPQDIF_R_Observation::~CPQDIF_R_Observation() = default;

const std::vector<CPQDIF_R_Observation::Channel> &CPQDIF_R_Observation::channels() const
{
    if (m_channelsBuilt)
        return m_channels;
    // Marked as built before the loop, so an observation without channel instances caches an empty
    // list and is not scanned again.
    m_channelsBuilt = true;
    const std::vector<const CPQDIF_E_Collection *> defns = channelDefns(rootOf(m_dataSource));
    const CPQDIF_E_Collection *instances = GetMainCollection()->FindCollection(tagChannelInstances);
    if (!instances)
        return m_channels;
    // The channel order follows the instances, not the definitions; each instance pointer stays
    // valid while the record's data is held.
    for (const CPQDIF_E_Collection *inst : instances->FindCollections(tagOneChannelInst)) {
        Channel ch;
        ch.instance = inst;
        const CPQDIF_E_Scalar *idx = inst->FindScalar(tagChannelDefnIdx);
        uint32_t v = 0;
        // An index that is present but outside the definitions, for example 5 with 3 definitions,
        // keeps hasDefnIdx set but leaves defn null and seriesDefns empty.
        if (idx && idx->GetValueAsUINT4(v)) {
            ch.hasDefnIdx = true;
            ch.defnIdx = static_cast<long>(v);
            if (ch.defnIdx < static_cast<long>(defns.size())) {
                ch.defn = defns[static_cast<size_t>(ch.defnIdx)];
                ch.seriesDefns = seriesDefns(ch.defn);
            }
        }
        // A channel with no series-instance collection keeps an empty series list, so its series
        // count is 0.
        if (const CPQDIF_E_Collection *series = inst->FindCollection(tagSeriesInstances))
            ch.series = series->FindCollections(tagOneSeriesInstance);
        m_channels.push_back(std::move(ch));
    }
    return m_channels;
}

const CPQDIF_R_Observation::Channel *CPQDIF_R_Observation::channel(long idx) const
{
    const std::vector<Channel> &all = channels();
    // Negative or past-the-end indices give null, which every public channel query turns into
    // false, 0 or null.
    if (idx < 0 || idx >= static_cast<long>(all.size()))
        return nullptr;
    return &all[static_cast<size_t>(idx)];
}

std::string CPQDIF_R_Observation::GetName() const
{
    return GetMainCollection()->FindString(tagObservationName);
}

bool CPQDIF_R_Observation::GetStartTime(PqdifTimeStamp &ts) const
{
    return scalarTime(GetMainCollection(), tagTimeStart, ts);
}

const CPQDIF_Element *CPQDIF_R_Observation::GetObservationExtendedData(const PqdifGuid &tag) const
{
    return GetMainCollection()->FindElement(tag);
}

long CPQDIF_R_Observation::GetCountChannels() const
{
    return static_cast<long>(channels().size());
}

bool CPQDIF_R_Observation::GetChannelInfo(long idxChannel, std::string &name, uint32_t &phase,
                                          PqdifGuid &quantityType, uint32_t &quantityMeasured) const
{
    const Channel *ch = channel(idxChannel);
    // Fails when the channel has no resolved definition, including every channel of an unbound
    // observation.
    if (!ch || !ch->defn)
        return false;
    channelDefnInfo(ch->defn, name, phase, quantityType, quantityMeasured);
    return true;
}

bool CPQDIF_R_Observation::GetChannelDefnIdx(long idxChannel, long &idxChannelDefn) const
{
    const Channel *ch = channel(idxChannel);
    // Without a bound data source the raw stored index is reported as is; once bound, it must name
    // an existing definition.
    if (!ch || !ch->hasDefnIdx || (m_dataSource && !ch->defn))
        return false;
    idxChannelDefn = ch->defnIdx;
    return true;
}

long CPQDIF_R_Observation::GetCountSeries(long idxChannel) const
{
    const Channel *ch = channel(idxChannel);
    return ch ? static_cast<long>(ch->series.size()) : 0;
}

const CPQDIF_E_Collection *CPQDIF_R_Observation::GetSeriesDefn(long idxChannel, long idxSeries) const
{
    const Channel *ch = channel(idxChannel);
    // Bounded by the number of definitions, not of instances, so an instance past the last
    // definition has no definition.
    if (!ch || idxSeries < 0 || idxSeries >= static_cast<long>(ch->seriesDefns.size()))
        return nullptr;
    return ch->seriesDefns[static_cast<size_t>(idxSeries)];
}

const CPQDIF_E_Collection *CPQDIF_R_Observation::GetSeriesInstance(long idxChannel, long idxSeries) const
{
    const Channel *ch = channel(idxChannel);
    if (!ch || idxSeries < 0 || idxSeries >= static_cast<long>(ch->series.size()))
        return nullptr;
    return ch->series[static_cast<size_t>(idxSeries)];
}

bool CPQDIF_R_Observation::GetSeriesInfo(long idxChannel, long idxSeries, uint32_t &units, PqdifGuid &valueType,
                                         PqdifGuid &characteristic) const
{
    const CPQDIF_E_Collection *defn = GetSeriesDefn(idxChannel, idxSeries);
    if (!defn)
        return false;
    uint32_t storage = 0;
    seriesDefnInfo(defn, units, valueType, characteristic, storage);
    return true;
}

uint32_t CPQDIF_R_Observation::storageMethod(long idxChannel, long idxSeries) const
{
    const CPQDIF_E_Collection *defn = GetSeriesDefn(idxChannel, idxSeries);
    // Without a definition the series is treated as plain values; a definition lacking the storage
    // scalar yields 0 instead.
    return defn ? scalarUInt(defn, tagStorageMethodID) : uint32_t(ID_SERIES_METHOD_VALUES);
}

bool CPQDIF_R_Observation::resolveShare(long &idxChannel, long &idxSeries) const
{
    // Every hop visits a different series or the chain is a loop; the number of
    // series bounds the walk.
    size_t guard = 1;
    // The guard is 1 plus the total series count, which is enough for any chain that does not
    // loop.
    for (const Channel &ch : channels())
        guard += ch.series.size();
    for (; guard > 0; --guard) {
        const CPQDIF_E_Collection *inst = GetSeriesInstance(idxChannel, idxSeries);
        if (!inst)
            return false;
        // A series that holds its own values ends the walk. For example, (0,1) sharing (0,0) ends
        // on the second pass with idxChannel 0 and idxSeries 0.
        if (inst->FindVector(tagSeriesValues))
            return true;
        const CPQDIF_E_Scalar *c = inst->FindScalar(tagSeriesShareChannelIdx);
        const CPQDIF_E_Scalar *s = inst->FindScalar(tagSeriesShareSeriesIdx);
        uint32_t vc = 0, vs = 0;
        // Both share indices must be present and convertible, otherwise the series simply has no
        // values.
        if (!c || !s || !c->GetValueAsUINT4(vc) || !s->GetValueAsUINT4(vs))
            return false;
        idxChannel = static_cast<long>(vc);
        idxSeries = static_cast<long>(vs);
    }
    return false;
}

const CPQDIF_E_Vector *CPQDIF_R_Observation::GetSeriesValues(long idxChannel, long idxSeries) const
{
    long c = idxChannel, s = idxSeries;
    if (!resolveShare(c, s))
        return nullptr;
    // resolveShare succeeded, so both the instance and its values vector exist here.
    const CPQDIF_E_Vector *raw = GetSeriesInstance(c, s)->FindVector(tagSeriesValues);
    // A shared series is decoded with its own definition's storage method.
    if (!(storageMethod(idxChannel, idxSeries) & ID_SERIES_METHOD_INCREMENT))
        return raw;
    // Cached under the requested pair, not the target pair, so two series that share one axis each
    // keep their own expansion.
    const auto key = std::make_pair(idxChannel, idxSeries);
    auto it = m_expanded.find(key);
    if (it == m_expanded.end())
        it = m_expanded.emplace(key, expandIncrement(raw, static_cast<double>(data()->bodySize))).first;
    return it->second.get();
}

bool CPQDIF_R_Observation::GetSeriesScale(long idxChannel, long idxSeries, double &scale, double &offset) const
{
    // Set before any check, so a false return still leaves identity values that callers may apply
    // unchanged.
    scale = 1.0;
    offset = 0.0;
    const CPQDIF_E_Collection *own = GetSeriesInstance(idxChannel, idxSeries);
    if (!own || !(storageMethod(idxChannel, idxSeries) & ID_SERIES_METHOD_SCALED))
        return false;
    long c = idxChannel, s = idxSeries;
    if (!resolveShare(c, s))
        return false;
    const CPQDIF_E_Collection *target = GetSeriesInstance(c, s);
    // Time-stamp values are never scaled.
    if (target->FindVector(tagSeriesValues)->GetPhysicalType() == ID_PHYS_TYPE_TIMESTAMPPQDIF)
        return false;
    // A sharing series without scale and offset of its own takes the target's.
    const bool ownScaling = own->FindScalar(tagSeriesScale) || own->FindScalar(tagSeriesOffset);
    // If the sharing series has only one of the two values, the other keeps its default of 1 or 0
    // rather than being taken from the target.
    const CPQDIF_E_Collection *from = ownScaling ? own : target;
    bool any = false;
    if (const CPQDIF_E_Scalar *sc = from->FindScalar(tagSeriesScale))
        any |= sc->GetValueAsReal(scale);
    if (const CPQDIF_E_Scalar *of = from->FindScalar(tagSeriesOffset))
        any |= of->GetValueAsReal(offset);
    // True when at least one stored value was read, even if the other one is missing.
    return any;
}

double CPQDIF_R_Observation::nominalFrequency() const
{
    double hz = 0;
    // Reads the bound settings tree directly, not through a CPQDIF_R_MonitorSettings.
    const CPQDIF_E_Scalar *s = m_settings ? m_settings->root->FindScalar(tagNominalFrequency) : nullptr;
    if (s && s->GetValueAsReal(hz) && std::isfinite(hz) && hz > 0)
        return hz;
    return kDefaultFrequency;
}

CPQDIF_E_Vector *CPQDIF_R_Observation::NewResolvedSeriesTimeStamp(long idxChannel, long idxSeries,
                                                                  bool relativeSeconds) const
{
    const Channel *ch = channel(idxChannel);
    // idxSeries is only range-checked; the result has one entry per value of the channel's time
    // axis, whatever series is asked for.
    if (!ch || idxSeries < 0 || idxSeries >= static_cast<long>(ch->series.size()))
        return nullptr;
    // The time axis is found by value type, not by position.
    long timeIdx = -1;
    // The first series definition whose value type is TIME is used; later ones are ignored.
    for (size_t i = 0; i < ch->seriesDefns.size(); ++i) {
        if (scalarGuid(ch->seriesDefns[i], tagValueTypeID) == ID_SERIES_VALUE_TYPE_TIME) {
            timeIdx = static_cast<long>(i);
            break;
        }
    }
    if (timeIdx < 0)
        return nullptr;
    // Goes through GetSeriesValues, so a shared or INCREMENT-stored axis arrives resolved and
    // expanded.
    const CPQDIF_E_Vector *axis = GetSeriesValues(idxChannel, timeIdx);
    if (!axis)
        return nullptr;

    PqdifTimeStamp start;
    // A start time carrying the no-time day counts as absent.
    const bool hasStart = GetStartTime(start) && start.day != kNoTimeDay;
    const long n = axis->GetCount();
    // Relative output uses 8 bytes per entry (REAL8); absolute output uses 12 bytes per entry: a
    // 4-byte day followed by 8 bytes of seconds.
    std::vector<uint8_t> out(static_cast<size_t>(n) * (relativeSeconds ? 8 : 12));

    auto put = [&](long j, bool ok, const PqdifTimeStamp &ts, double rel) {
        if (relativeSeconds) {
            // Entries that cannot be resolved become NaN in relative output, and the no-time day
            // with 0 seconds in absolute output.
            const double v = ok ? rel : std::nan("");
            std::memcpy(out.data() + j * 8, &v, 8);
        } else {
            const uint32_t day = ok ? ts.day : kNoTimeDay;
            const double sec = ok ? ts.sec : 0.0;
            std::memcpy(out.data() + j * 12, &day, 4);
            std::memcpy(out.data() + j * 12 + 4, &sec, 8);
        }
    };

    if (axis->GetPhysicalType() == ID_PHYS_TYPE_TIMESTAMPPQDIF) {
        // Absolute stamps can be copied without a start time, but relative seconds need one to
        // subtract.
        if (relativeSeconds && !hasStart)
            return nullptr;
        const double startUnix = hasStart ? timeStampToUnixSeconds(start) : 0.0;
        for (long j = 0; j < n; ++j) {
            PqdifTimeStamp ts;
            const bool ok = axis->GetValueTimeStamp(j, ts) && ts.day != kNoTimeDay;
            put(j, ok, ts, ok ? timeStampToUnixSeconds(ts) - startUnix : 0.0);
        }
    } else {
        // A numeric axis is an offset from the start time, so it needs one.
        if (!hasStart || !pqdif::isNumericType(axis->GetPhysicalType()))
            return nullptr;
        double scale = 1, offset = 0;
        // Leaves scale 1 and offset 0 when the axis is not stored scaled.
        GetSeriesScale(idxChannel, timeIdx, scale, offset);
        const uint32_t units = scalarUInt(ch->seriesDefns[static_cast<size_t>(timeIdx)], tagQuantityUnitsID);
        // Cycles are converted through the frequency: 3 cycles at 60 Hz with scale 1 and offset 0
        // gives 3 / 60 = 0.05 s after the start.
        const double perUnit = units == ID_QU_CYCLES ? 1.0 / nominalFrequency() : 1.0;
        for (long j = 0; j < n; ++j) {
            double v = 0;
            const bool ok = axis->GetValueAsReal(j, v) && std::isfinite(v);
            const double seconds = (v * scale + offset) * perUnit;
            // A value that fails to read, or that gives non-finite seconds, is written as
            // unresolved, whatever time stamp is passed in.
            put(j, ok && std::isfinite(seconds), ok ? addSeconds(start, seconds) : start, seconds);
        }
    }
    // Allocated with new and handed to the caller, who owns and deletes it; nothing is cached
    // here.
    return new CPQDIF_E_Vector(tagSeriesValues,
                               relativeSeconds ? ID_PHYS_TYPE_REAL8 : ID_PHYS_TYPE_TIMESTAMPPQDIF, std::move(out));
}
