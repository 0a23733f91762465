// The module settings of the remaining-life forecast, read with each result
// an adapter hands over and carried in the packet record to the trend job.
#pragma once

#include "types/forecast_settings.h"

class DataParsing;

namespace adapters {

// The forecast's settings as the table of module settings reads them
// (module_settings.h), without log lines: a result is appended many times a
// packet, and the trend job logs the method it cannot use. The drive's
// speed counts as given for a constant shaft speed ("shaft_hz"), or for a
// shaft-speed range ("shaft_min_hz", "shaft_max_hz") whose lower end is not
// above the upper one.
ForecastSettings forecast_settings(const DataParsing& parsing);

}  // namespace adapters
