// libFuzzer target for the PQDIF record and element parser, followed by the
// logical layer over whatever the parser accepts. An input whose changed
// bodies no longer fit their checksums is read a second time with every
// checksum 0, so that those bodies reach the parser all the same.
#include "pqdif/PqdifFile.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// The checksum fields along the chain set to 0, as far as the links go.
std::vector<uint8_t> withoutChecksums(const uint8_t *data, size_t size)
{
    // Walks the chain of 64-byte record headers in a copy of the input and zeroes the 4-byte
    // checksum field at offset 44 of each header it reaches.
    std::vector<uint8_t> out(data, data + size);
    // Holds the header offsets already handled, so a link that points back to an earlier header
    // ends the walk instead of looping forever.
    std::set<int32_t> visited;
    int32_t pos = 0;
    // Each step needs a full 64-byte header at pos, and a negative link ends the walk. With
    // headers at 0 and 100 and size 300, bytes 44..47 and 144..147 become 0, and the walk ends
    // when the link at 140 reads 0.
    while (pos >= 0 && size_t(pos) + 64 <= size && visited.insert(pos).second) {
        std::memset(out.data() + pos + 44, 0, 4);
        // The next header's offset is the 32-bit value at byte 40 of the current header, counted
        // from the start of the data.
        std::memcpy(&pos, out.data() + pos + 40, 4);
        if (pos == 0)
            break;
    }
    return out;
}

// Walks the records in order and keeps the latest undamaged data source and monitor settings
// records. Observations are read only through a wrapper built from those two, so each one resolves
// against the records before it.
void exercise(const CPQDIF_PC_FlatFile &pc)
{
    // Stays null until a usable data source is seen, and observations met before that are skipped.
    const CPQDIFRecord *ds = nullptr;
    // Optional to the wrapper, and cleared whenever a new data source starts or any damaged record
    // is met.
    const CPQDIFRecord *ms = nullptr;
    for (long i = 0; i < pc.GetCountRecords(); ++i) {
        const CPQDIFRecord *r = pc.GetRecord(i);
        if (r->IsDamaged()) {
            // As the reader does: nothing rests on a damaged record.
            r->GetMainCollection()->GetCount();
            // A damaged data source also drops the earlier one, so the observations after it are
            // skipped until another data source arrives.
            if (r->GetTag() == pqdif::tagRecDataSource)
                ds = nullptr;
            ms = nullptr;
            continue;
        }
        if (r->GetTag() == pqdif::tagRecDataSource) {
            ds = r;
            ms = nullptr;
            PqdifGuid a, b, c;
            std::string s[6];
            // The cast relies on the tag check above.
            const auto *d = static_cast<const CPQDIF_R_DataSource *>(r);
            d->GetInfo(a, b, c, s[0], s[1], s[2], s[3], s[4], s[5]);
            for (long k = 0; k < d->GetCountChannelDefns(); ++k) {
                uint32_t u = 0, st = 0;
                PqdifGuid vt, qc;
                for (long j = 0; j < d->GetCountSeriesDefns(k); ++j)
                    d->GetSeriesDefnInfo(k, j, u, vt, qc, st);
            }
        } else if (r->GetTag() == pqdif::tagRecMonitorSettings) {
            ms = r;
        } else if (r->GetTag() == pqdif::tagRecObservation && ds) {
            // The wrapper is owned here and freed at the end of the iteration, and a null result
            // just skips the observation.
            std::unique_ptr<CPQDIF_R_Observation> obs(theFactory.NewObservationWrapper2(r, ds, ms));
            if (!obs)
                continue;
            if (const CPQDIF_Element *e = obs->GetObservationExtendedData(pqdif::tagObservationSerial)) {
                PqdifValue v;
                if (const CPQDIF_E_Scalar *s = e->AsScalar())
                    s->GetValue(v);
            }
            // Channel info, definition index, series info, scale, values and time stamps are read
            // and the results thrown away, since only the reading itself is exercised.
            for (long c = 0; c < obs->GetCountChannels(); ++c) {
                std::string name;
                uint32_t phase = 0, measured = 0, units = 0;
                PqdifGuid qt, vt, qc;
                long defn = -1;
                obs->GetChannelInfo(c, name, phase, qt, measured);
                obs->GetChannelDefnIdx(c, defn);
                for (long s = 0; s < obs->GetCountSeries(c); ++s) {
                    obs->GetSeriesInfo(c, s, units, vt, qc);
                    double scale = 0, offset = 0, d = 0;
                    obs->GetSeriesScale(c, s, scale, offset);
                    if (const CPQDIF_E_Vector *v = obs->GetSeriesValues(c, s)) {
                        PqdifValue pv;
                        for (long j = 0; j < v->GetCount(); ++j) {
                            v->GetValueAsReal(j, d);
                            v->GetValue(j, pv);
                        }
                        v->GetString();
                    }
                    // Time stamps are resolved both as absolute and as relative values, and each
                    // resolved vector is owned here and may be null.
                    for (const bool relative : {false, true}) {
                        std::unique_ptr<CPQDIF_E_Vector> ts(obs->NewResolvedSeriesTimeStamp(c, s, relative));
                        PqdifTimeStamp t;
                        for (long j = 0; ts && j < ts->GetCount(); ++j)
                            if (ts->GetValueTimeStamp(j, t))
                                pqdif::timeStampToMSecs(t);
                    }
                }
            }
        }
    }
}

} // namespace

// Returns 0 on every path, as libFuzzer expects, so a crash or sanitizer report is the only
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CPQDIF_PC_FlatFile pc;
    if (pc.ReadHeadersFromMemory(data, size))
        exercise(pc);
    // The second pass runs only when the first read left damaged records.
    if (pc.GetDamagedRecords().empty())
        return 0;
    // A fresh reader reads the copy with zeroed checksums, so nothing from the first reader's
    // state carries over.
    const std::vector<uint8_t> unchecked = withoutChecksums(data, size);
    CPQDIF_PC_FlatFile again;
    if (again.ReadHeadersFromMemory(unchecked.data(), unchecked.size()))
        exercise(again);
    return 0;
}
