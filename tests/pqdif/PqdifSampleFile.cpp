/*
 * Writes a minimal PQDIF fixture. voltageChannel describes channel "U1" with a time series in
 * seconds and a default value series. writeSamples puts the given seconds and values into one
 * observation under that channel and saves the container, data source and observation in that
 * order.
 */
#include "pqdif/PqdifSampleFile.h"

#include "pqdif/PqdifWriter.h"

namespace pqdiffixture {

PqdifChannelDefnDesc voltageChannel()
{
    PqdifSeriesDefnDesc time;
    time.valueType = pqdif::ID_SERIES_VALUE_TYPE_TIME;
    time.units = pqdif::ID_QU_SECONDS;
    time.characteristic = pqdif::ID_QC_NONE;
    PqdifChannelDefnDesc channel;
    channel.name = "U1";
    channel.series = {time, PqdifSeriesDefnDesc()};
    return channel;
}

bool writeSamples(const QString &path, const std::string &source, const PqdifTimeStamp &start,
                  const std::vector<double> &seconds, const std::vector<double> &values)
{
    const PqdifChannelDefnDesc channel = voltageChannel();
    PqdifChannelInstDesc samples;
    samples.series = {PqdifSeriesInstDesc::real8(seconds), PqdifSeriesInstDesc::real8(values)};

    PqdifWriter writer;
    writer.addContainer();
    writer.addRecord(*pqdifDataSourceRecord(source, {channel}));
    // The observation gets serial 1, and the result of save is returned unchanged.
    writer.addRecord(*pqdifObservationRecord("Recording", start, {samples}, 1));
    return writer.save(path);
}

} // namespace pqdiffixture
