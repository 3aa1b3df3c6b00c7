#pragma once
// The view DataConnected as the program makes it over an analyser's tables
// (a PQDIF file read into a temporary database): one row per stored value
// with its time as text (UTC, milliseconds), in the form of the analysers'
// own archives. A model that finds this very view may read the tables it
// joins instead (in the stored time's order, through an index).
namespace analyserview {

inline constexpr const char Statement[] =
    "CREATE VIEW DataConnected AS SELECT strftime('%Y-%m-%d %H:%M:%f', Data.dateTime / 1000.0, 'unixepoch') AS "
    "dateTime, Devices.name AS deviceName, Parameters.name AS name, Data.value AS value, Parameters.unit AS unit, "
    "Data.flag AS flag, Data.observationId AS observationId FROM Data LEFT JOIN Parameters ON Data.idParameters = "
    "Parameters.id LEFT JOIN Devices ON Parameters.idDevices = Devices.id";

} // namespace analyserview
