// The module settings of the remaining-life forecast, read with each result
// an adapter hands over and carried in the packet record to the trend job.
#pragma once

#include "types/forecast_settings.h"

class DataParsing;

namespace adapters {

// 1 or none: the cubic forecast of the trend module; 2: the degradation
// forecast; 3: the life forecast.
inline constexpr const char* kRulMethodSetting = "rul_method";
// The typical life of the equipment, days (from the plant's own history or
// the maker's rating).
inline constexpr const char* kRulTypicalDaysSetting = "rul_typical_days";
// Days the equipment had been in service at its value's first stored
// sample (none: it went into service then).
inline constexpr const char* kRulServiceDaysSetting = "rul_service_days";
// The life forecast's spread of the equipment's lives: the shape of their
// Weibull distribution (none: that of rolling bearings).
inline constexpr const char* kRulWeibullShapeSetting = "rul_weibull_shape";
// The life forecast's quantile of the remaining life (none: 0.2).
inline constexpr const char* kRulQuantileSetting = "rul_quantile";
// The drive's speed: its constant shaft speed (kShaftSetting) or its
// shaft-speed range (kShaftMinSetting, kShaftMaxSetting), settings of
// module_settings.h.

// The settings as module settings of the whole packet (module_setting): a
// typical life or service time that is negative or not finite reads as
// none, as does a shape not positive and finite or a quantile outside
// (0, 1); the speed counts as given for a positive shaft speed, or for a
// range with a positive lower end not above the upper one.
ForecastSettings forecast_settings(const DataParsing& parsing);

}  // namespace adapters
