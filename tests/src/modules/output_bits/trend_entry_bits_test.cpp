// Output bits of the trend and remaining-life entry over one table of
// series: rising under noise with and without a forecast, falling, two
// regimes, a series long enough for the parallel smoothing (2048 samples
// and more), and the degenerate ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"
#include "src/modules/detrend_filter_group_mon_rul/trend_series.h"
#include "src/modules/output_bits/entry_bits.h"
#include "src/modules/output_bits/noise.h"

namespace output_bits {
namespace {

using trend_test::Series;

constexpr double kDay = 86400.0;

struct trend_call {
    Series series;
    double horizon = 28 * kDay;
    double limits[3] = {1.0, 2.0, 4.4};
    std::uint32_t options = 1;  // bit 0: forecast
};

// value(seconds) of a line rising 0.5 a day from 2, under noise of 0.05.
Series noisy(int count, double frm, double per_day, std::uint64_t seed) {
    Series s;
    s.add(count, frm, [per_day](double t) { return 2.0 + per_day * t / kDay; });
    noise source(seed);
    s.values = source.added_to(s.values, 0.05);
    return s;
}

trend_call rising(int count) { return {noisy(count, 50.2, 0.5, 1)}; }

trend_call with_options(trend_call c, std::uint32_t options) {
    c.options = options;
    return c;
}
trend_call with_orange(trend_call c, double orange) {
    c.limits[2] = orange;
    return c;
}

// Older samples at 24.9 Hz, the newer ones at 50 Hz: only the current
// regime is fitted.
trend_call two_regimes() {
    Series s = noisy(100, 24.9, 0.0, 2);
    const Series newer = noisy(200, 50.0, 0.5, 3);
    for (std::size_t k = 0; k < newer.t.size(); ++k) {
        s.t.push_back(s.t.back() + 600.0);
        s.values.push_back(newer.values[k]);
        s.frm.push_back(newer.frm[k]);
    }
    return {s};
}

trend_call constant(int count) {
    return {Series().add(count, 50.0, [](double) { return 3.0; })};
}

trend_call nan_values() {
    trend_call c = rising(300);
    for (int k = 40; k < 45; ++k) c.series.values[static_cast<std::size_t>(k)] = NAN;
    c.series.values.back() = NAN;
    return c;
}

trend_call unequal_lengths() {
    trend_call c = rising(50);
    c.series.frm.pop_back();
    return c;
}

trend_call negative_horizon() {
    trend_call c = with_orange(rising(300), 3.1);
    c.horizon = -30 * kDay;
    return c;
}

struct trend_case {
    const char* name;
    trend_call (*make)();
};

const trend_case kCases[] = {
    {"rising_forecast", [] { return with_orange(rising(300), 3.1); }},
    {"rising_beyond_fit", [] { return rising(300); }},
    {"rising_no_forecast", [] { return with_options(with_orange(rising(300), 3.1), 0); }},
    {"rising_no_crossing", [] { return with_orange(rising(300), 100.0); }},
    {"rising_crossed_already", [] { return with_orange(rising(300), 2.5); }},
    {"falling", [] { return trend_call{noisy(300, 50.2, -0.5, 4)}; }},
    {"two_regimes", two_regimes},
    {"standstill", [] { return trend_call{noisy(300, 0.0, 0.5, 5)}; }},
    {"long_series", [] { return with_orange(rising(2100), 10.0); }},
    {"constant", [] { return constant(300); }},
    {"nan_values", nan_values},
    {"negative_horizon", negative_horizon},
    {"three_samples", [] { return rising(3); }},
    {"two_samples", [] { return rising(2); }},
    {"empty", [] { return rising(0); }},
    {"unequal_lengths", unequal_lengths},
    {"above_largest_series", [] { return rising(detrend_filter_group_mon_rul_ns::kMaxSamples + 1); }},
};

void record(const trend_call& c, case_bits& out) {
    using trend_test::column;
    coder::array<double, 2> trend;
    double monotone = 0.0;
    std::int32_t monotone_size[2] = {-1, -1};
    double rul_days = 0.0;
    detrend_filter_group_mon_rul_ns::struct0_T forecast;
    std::int32_t first_selected = -1;
    detrend_filter_group_mon_rul_ns::detrend_filter_group_mon_rul(
        column(c.series.values), column(c.series.frm), column(c.series.t), c.horizon, c.limits, c.options, trend,
        &monotone, monotone_size, &rul_days, &forecast, &first_selected);
    out.add_integer("trend_size", trend.size(1));
    out.add("trend", {trend.data(), static_cast<std::size_t>(trend.numel())});
    out.add_words("monotone_size", std::vector<std::uint32_t>{static_cast<std::uint32_t>(monotone_size[0]),
                                                              static_cast<std::uint32_t>(monotone_size[1])});
    out.add("monotone", monotone);
    out.add("rul_days", rul_days);
    out.add_integer("forecast_size", forecast.time.size(1));
    out.add("forecast.time", {forecast.time.data(), static_cast<std::size_t>(forecast.time.numel())});
    out.add("forecast.value", {forecast.value.data(), static_cast<std::size_t>(forecast.value.numel())});
    out.add_integer("first_selected", first_selected);
}

TEST(OutputBits, detrend_filter_group_mon_rul) {
    entry_bits bits("detrend_filter_group_mon_rul");
    for (const trend_case& c : kCases) {
        case_bits out = bits.in_case(c.name);
        record(c.make(), out);
    }
    bits.check();
}

}  // namespace
}  // namespace output_bits
