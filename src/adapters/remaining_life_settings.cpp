#include "adapters/remaining_life_settings.h"

#include <cmath>

#include "adapters/module_settings.h"

namespace adapters {

namespace {

// A positive quantity (days, a shape): none (0) unless positive and finite.
double positive(const DataParsing& parsing, const char* key) {
    const double value = module_setting(parsing, key);
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

// A quantile strictly between 0 and 1; otherwise none (0).
double quantile(const DataParsing& parsing, const char* key) {
    const double value = module_setting(parsing, key);
    return value > 0.0 && value < 1.0 ? value : 0.0;
}

}  // namespace

ForecastSettings forecast_settings(const DataParsing& parsing) {
    ForecastSettings s;
    s.method = module_setting(parsing, kRulMethodSetting);
    s.typical_days = positive(parsing, kRulTypicalDaysSetting);
    s.service_days = positive(parsing, kRulServiceDaysSetting);
    s.life_shape = positive(parsing, kRulWeibullShapeSetting);
    s.life_quantile = quantile(parsing, kRulQuantileSetting);
    const double shaft = module_setting(parsing, kShaftSetting);
    const double lowest = module_setting(parsing, kShaftMinSetting);
    const double highest = module_setting(parsing, kShaftMaxSetting);
    s.speed_given = shaft > 0.0 || (lowest > 0.0 && lowest <= highest);
    return s;
}

}  // namespace adapters
