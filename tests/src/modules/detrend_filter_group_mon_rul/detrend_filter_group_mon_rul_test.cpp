// The trend module against closed forms: ramps whose trend, monotonicity
// and threshold crossing are known exactly, regime choice by speed key, the
// forecast record around the crossing, and the guards.
#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "modules/detrend_filter_group_mon_rul/forecast.h"
#include "modules/detrend_filter_group_mon_rul/regime.h"
#include "src/modules/detrend_filter_group_mon_rul/trend_series.h"

namespace {

using detrend_filter_group_mon_rul_ns::detrend_filter_group_mon_rul;
using detrend_filter_group_mon_rul_ns::struct0_T;
using trend_test::column;
using trend_test::kStep;
using trend_test::Series;

constexpr double kDay = 86400.0;
constexpr double kHorizon = 28 * kDay;

// The test's line: 2 at the first ramp sample, rising 0.5 a day.
double rising(double seconds) { return 2.0 + 0.5 * seconds / kDay; }
double falling(double seconds) { return 4.0 - 0.5 * seconds / kDay; }

struct Output {
    std::vector<double> trend;
    double monotone = 0.0;
    int size[2] = {0, 0};
    double rul_days = 0.0;
    std::vector<double> times;
    std::vector<double> forecast_values;
    int forecast_columns = -1;
    int first_selected = -1;
};

Output run(const Series& s, double orange, unsigned options, double horizon = kHorizon) {
    const double limits[3] = {1.0, 2.0, orange};
    coder::array<double, 2> trend;
    struct0_T forecast;
    Output out;
    detrend_filter_group_mon_rul(column(s.values), column(s.frm), column(s.t), horizon, limits, options, trend,
                                 &out.monotone, out.size, &out.rul_days, &forecast, &out.first_selected);
    EXPECT_EQ(trend.size(0), 1);
    out.trend.assign(trend.data(), trend.data() + trend.numel());
    EXPECT_EQ(forecast.time.size(0), 1);
    EXPECT_EQ(forecast.time.size(1), forecast.value.size(1));
    out.forecast_columns = forecast.time.size(1);
    out.times.assign(forecast.time.data(), forecast.time.data() + forecast.time.numel());
    out.forecast_values.assign(forecast.value.data(), forecast.value.data() + forecast.value.numel());
    return out;
}

void expect_no_forecast(const Output& out) {
    EXPECT_TRUE(std::isnan(out.rul_days));
    ASSERT_EQ(out.forecast_columns, 1);
    EXPECT_TRUE(std::isnan(out.times[0]));
    EXPECT_TRUE(std::isnan(out.forecast_values[0]));
}

void expect_defaults(const Output& out, std::size_t n) {
    EXPECT_EQ(out.trend.size(), n);
    for (const double v : out.trend) EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(std::isnan(out.monotone));
    EXPECT_EQ(out.size[0], 1);
    EXPECT_EQ(out.size[1], 1);
    EXPECT_EQ(out.first_selected, 0);
    expect_no_forecast(out);
}

// Trend of samples from..n-1 equal to `line` of their seconds since
// sample `from`; NaN before.
void expect_trend(const Output& out, const Series& s, std::size_t from, const std::function<double(double)>& line) {
    ASSERT_EQ(out.trend.size(), s.values.size());
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        if (i < from)
            EXPECT_TRUE(std::isnan(out.trend[i])) << i;
        else
            EXPECT_NEAR(out.trend[i], line(s.t[i] - s.t[from]), 1e-9) << i;
    }
}

// Forecast points every 600 s from `first` to `last` seconds, on the line.
void expect_forecast(const Output& out, double first, double last, const std::function<double(double)>& line) {
    const int count = static_cast<int>((last - first) / kStep) + 1;
    ASSERT_EQ(out.forecast_columns, count);
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(out.times[k], first + k * kStep) << k;
        EXPECT_NEAR(out.forecast_values[k], line(out.times[k]), 1e-9) << k;
    }
}

// Two days of the rising line every ten minutes: the threshold 4.4 is
// reached 4.8 days after the first sample, 2.8 days after the last. The
// nearest forecast point is 414,600 s (120 s early).
Series two_day_ramp(double frm = 50.2) { return Series().add(289, frm, rising); }

TEST(TrendModule, RisingRampForecastsTheCrossing) {
    const Series s = two_day_ramp();
    const Output out = run(s, 4.4, 1);
    EXPECT_EQ(out.monotone, 1.0);
    EXPECT_EQ(out.size[0], 1);
    EXPECT_EQ(out.size[1], 1);
    EXPECT_EQ(out.first_selected, 1);
    expect_trend(out, s, 0, rising);
    EXPECT_NEAR(out.rul_days, 2.8, kStep / kDay);
    EXPECT_DOUBLE_EQ(out.rul_days, (414600.0 - 172800.0) / kDay);
    expect_forecast(out, 173400.0, 420600.0, rising);
}

TEST(TrendModule, FallingRampHasNoTrendWithForecastAndThePlainFitWithout) {
    const Series s = Series().add(289, 50.2, falling);
    const Output asked = run(s, 4.4, 1);
    EXPECT_EQ(asked.monotone, -1.0);
    for (const double v : asked.trend) EXPECT_TRUE(std::isnan(v));
    expect_no_forecast(asked);

    const Output plain = run(s, 4.4, 0);
    EXPECT_EQ(plain.monotone, -1.0);
    expect_trend(plain, s, 0, falling);
    expect_no_forecast(plain);
}

TEST(TrendModule, OnlyTheCurrentRegimeIsFitted) {
    const Series s = Series().add(144, 24.9, [](double) { return 7.0; }).add(289, 50.0, rising);
    const Output out = run(s, 4.4, 1);
    EXPECT_EQ(out.first_selected, 145);
    EXPECT_EQ(out.monotone, 1.0);
    expect_trend(out, s, 144, rising);
    EXPECT_DOUBLE_EQ(out.rul_days, (414600.0 - 172800.0) / kDay);
    expect_forecast(out, 173400.0, 420600.0, rising);
}

TEST(TrendModule, SpeedKeysRoundToEvenHalvesAwayFromZero) {
    using detrend_filter_group_mon_rul_ns::speed_key;
    const double cases[][2] = {{25.0, 26.0}, {24.9, 24.0}, {25.1, 26.0}, {50.2, 50.0},   {49.7, 50.0},
                               {50.9, 50.0}, {5.2, 6.0},   {4.9, 4.0},   {-25.0, -26.0}, {1.0, 2.0}};
    for (const auto& c : cases) EXPECT_EQ(speed_key(c[0]), c[1]) << c[0];
    EXPECT_TRUE(std::isnan(speed_key(std::nan(""))));
}

TEST(TrendModule, RegimeChoice) {
    const auto flat = [](double) { return 1.0; };
    const auto high = [](double) { return 9.0; };
    const auto low = [](double) { return 3.0; };
    struct Case {
        const char* what;
        Series series;
        int first_selected;  // 0: nothing
    };
    const Case cases[] = {
        {"last three 50.2, 49.7, 50.9",
         Series().add(5, 40.0, flat).add(1, 50.2, flat).add(1, 49.7, flat).add(1, 50.9, flat), 6},
        {"last three 50, 50, 54", Series().add(6, 50.0, flat).add(1, 54.0, flat), 0},
        {"last three 5.2", Series().add(4, 5.2, rising), 1},
        {"last three 4.9, one group", Series().add(6, 4.9, rising), 0},
        {"NaN among the last three", Series().add(5, 50.0, flat).add(1, std::nan(""), flat).add(1, 50.0, flat), 0},
        {"key 0 with larger median: highest key", Series().add(6, 50.0, low).add(5, 0.0, high), 1},
        {"key 50 with larger median: gmax", Series().add(6, 50.0, high).add(5, 0.0, low), 1},
    };
    for (const auto& c : cases) {
        const Output out = run(c.series, 4.4, 1);
        EXPECT_EQ(out.first_selected, c.first_selected) << c.what;
        if (c.first_selected == 0) expect_defaults(out, c.series.values.size());
    }
}

TEST(TrendModule, StandstillRegimeGetsThePlainFitWithoutForecast) {
    // m3 = 0: the regime of key 50 is fitted, and however steadily it
    // rises, no forecast is made.
    const Series s = Series().add(12, 50.0, rising).add(3, 0.0, [](double) { return 0.5; });
    const Output out = run(s, 2.001, 1);
    EXPECT_EQ(out.first_selected, 1);
    EXPECT_EQ(out.monotone, 1.0);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(out.trend[i], rising(s.t[i]), 1e-9) << i;
    for (std::size_t i = 12; i < 15; ++i) EXPECT_TRUE(std::isnan(out.trend[i])) << i;
    expect_no_forecast(out);
}

TEST(TrendModule, OneSelectedSampleHasNoMonotoneNorTrend) {
    const Series s = Series().add(1, 50.0, [](double) { return 1.0; }).add(3, 0.0, [](double) { return 9.0; });
    const Output out = run(s, 4.4, 1);
    EXPECT_EQ(out.first_selected, 1);
    EXPECT_TRUE(std::isnan(out.monotone));
    for (const double v : out.trend) EXPECT_TRUE(std::isnan(v));
}

TEST(TrendModule, CrossingsAtTheEdgesOfTheForecastGrid) {
    const Series s = two_day_ramp();
    // Below the whole grid (nearest: its first point) and above it (its last).
    expect_no_forecast(run(s, 1.0, 1));
    expect_no_forecast(run(s, 100.0, 1));
    // Exactly at a grid point: 4.5 at 432,000 s, three days after the last sample.
    const Output on_point = run(s, 4.5, 1);
    EXPECT_DOUBLE_EQ(on_point.rul_days, 3.0);
    expect_forecast(on_point, 173400.0, 438000.0, rising);
    // 12 points before the first point after the last sample: 166,200 s.
    const Output early = run(s, rising(166200.0), 1);
    EXPECT_DOUBLE_EQ(early.rul_days, (166200.0 - 172800.0) / kDay);
    EXPECT_LT(early.rul_days, 0.0);
    EXPECT_EQ(early.forecast_columns, 0);
    // 10 points before: the record starts right after the last sample.
    const Output ten = run(s, rising(167400.0), 1);
    expect_forecast(ten, 173400.0, 173400.0, rising);
    // Three points before the end of a 5-day horizon: the record ends there.
    const Output late = run(s, rising(603000.0), 1, 5 * kDay);
    expect_forecast(late, 173400.0, 604800.0, rising);
}

TEST(TrendModule, GuardsGiveTheDefaults) {
    for (const int n : {0, 1, 2, 10001}) {
        const Series s = Series().add(n, 50.0, rising);
        expect_defaults(run(s, 4.4, 1), static_cast<std::size_t>(n));
    }
    Series unequal = Series().add(10, 50.0, rising);
    unequal.frm.pop_back();
    expect_defaults(run(unequal, 4.4, 1), 10);
    Series short_times = Series().add(10, 50.0, rising);
    short_times.t.pop_back();
    expect_defaults(run(short_times, 4.4, 1), 10);
}

TEST(TrendModule, LargestSeriesIsTaken) {
    const Series s = Series().add(10000, 50.0, rising);
    const Output out = run(s, 100.0, 0);
    EXPECT_EQ(out.first_selected, 1);
    EXPECT_NEAR(out.trend.back(), rising(s.t.back()), 1e-9);
}

TEST(TrendModule, SpanUnderTenMinutesGivesNoForecast) {
    const Series s = Series().add(
        6, 50.0, [](double t) { return 2.0 + t; }, 60.0);
    const Output out = run(s, 100.0, 1);
    EXPECT_EQ(out.first_selected, 1);
    EXPECT_EQ(out.monotone, 1.0);
    for (const double v : out.trend) EXPECT_TRUE(std::isnan(v));
    expect_no_forecast(out);
}

TEST(TrendModule, NegativeHorizonGivesNoCrossing) {
    const Series s = two_day_ramp();
    const Output out = run(s, 2.5, 1, -30 * kDay);
    expect_trend(out, s, 0, rising);
    expect_no_forecast(out);
}

TEST(TrendModule, ForecastGridRules) {
    using detrend_filter_group_mon_rul_ns::forecast_grid;
    const double inf = INFINITY;
    const double nan = std::nan("");
    struct Case {
        double a, d, b;
        std::vector<double> points;  // NaN entries compared as NaN
    };
    const Case cases[] = {
        {nan, 600, 1200, {nan}},
        {0, 0, 1200, {}},
        {0, -600, 1200, {}},
        {1200, 600, 0, {}},
        {-inf, inf, 0, {nan}},
        {0, inf, 1200, {0}},
        {0, 600, 1500, {0, 600, 1200}},
        {0.5, 0.25, 1.0, {0.5, 0.75, 1.0}},
        {1200, -600, 0, {1200, 600, 0}},
        {0, 1, 4294967296.0, {}},
    };
    for (const auto& c : cases) {
        coder::array<double, 2> F;
        forecast_grid(c.a, c.d, c.b, F);
        ASSERT_EQ(F.size(1), static_cast<int>(c.points.size())) << c.a << " " << c.d << " " << c.b;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            if (std::isnan(c.points[i]))
                EXPECT_TRUE(std::isnan(F[static_cast<int>(i)]));
            else
                EXPECT_EQ(F[static_cast<int>(i)], c.points[i]);
        }
    }
}

}  // namespace
