#include "adapters/remaining_life_settings.h"

#include <cmath>

#include "adapters/module_settings.h"

namespace adapters {

namespace {

// A count of days: none (0) unless positive and finite.
double days(const DataParsing& parsing, const char* key) {
    const double value = module_setting(parsing, key);
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

}  // namespace

ForecastSettings forecast_settings(const DataParsing& parsing) {
    ForecastSettings s;
    s.method = module_setting(parsing, kRulMethodSetting);
    s.typical_days = days(parsing, kRulTypicalDaysSetting);
    s.service_days = days(parsing, kRulServiceDaysSetting);
    const double shaft = module_setting(parsing, kShaftSetting);
    const double lowest = module_setting(parsing, kShaftMinSetting);
    const double highest = module_setting(parsing, kShaftMaxSetting);
    s.speed_given = shaft > 0.0 || (lowest > 0.0 && lowest <= highest);
    return s;
}

}  // namespace adapters
