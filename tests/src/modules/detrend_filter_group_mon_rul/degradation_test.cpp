// The degradation forecast against closed forms: the trailing median and
// its times, the baseline of a known stretch, the onset of a step and of an
// exponential rise after a stated delay and none on a long noisy record,
// the exponential fit's crossing, the typical life before an onset, and the
// horizon.
#include "modules/detrend_filter_group_mon_rul/degradation_forecast.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "src/modules/detrend_filter_group_mon_rul/trend_series.h"

namespace {

namespace m = detrend_filter_group_mon_rul_ns;
using trend_test::column;
using trend_test::Noise;

constexpr double kStep = 600.0;
constexpr double kDay = 86400.0;
constexpr double kLongHorizon = 1000.0 * kDay;

// n samples every kStep seconds valued by f(k).
struct History {
    std::vector<double> values;
    std::vector<double> t;

    History(int n, const std::function<double(int)>& f) {
        for (int k = 0; k < n; ++k) {
            values.push_back(f(k));
            t.push_back(kStep * k);
        }
    }
    // The first `count` samples.
    m::RemainingLife forecast(int count, double alarm, double horizon = kLongHorizon, double typical = 0.0,
                              double age = 0.0) const {
        const std::vector<double> v(values.begin(), values.begin() + count);
        const std::vector<double> s(t.begin(), t.begin() + count);
        return m::degradation_forecast(column(v), column(s), alarm, horizon, typical, age);
    }
    int onset(int count) const {
        const std::vector<double> v(values.begin(), values.begin() + count);
        const std::vector<double> s(t.begin(), t.begin() + count);
        coder::array<double, 1> indicator;
        coder::array<double, 1> times;
        m::health_indicator(column(v), column(s), indicator, times);
        return m::onset_of(indicator, m::baseline_of(column(v)).threshold);
    }
};

TEST(HealthIndicator, SingleRecordsDoNotMoveItAndItsTimeIsTheWindowsMiddle) {
    // Four outliers among nine leave the median at the level.
    const std::vector<double> values = {1, 1, 9, 1, -7, 1, 30, 1, 1, 1, 1, 1, 1};
    std::vector<double> t;
    for (std::size_t k = 0; k < values.size(); ++k) t.push_back(10.0 * static_cast<double>(k));
    coder::array<double, 1> indicator;
    coder::array<double, 1> times;
    m::health_indicator(column(values), column(t), indicator, times);
    ASSERT_EQ(indicator.size(0), 13);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(indicator[k], 1.0) << k;
    // Windows of 1, 2, 3 ... 9 samples, then sliding.
    const double middles[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(times[k], middles[k]) << k;

    // A straight rise: the median of a window is its middle sample, so the
    // indicator lies on the line at its time.
    const History ramp(30, [](int k) { return 2.0 + 0.25 * k; });
    m::health_indicator(column(ramp.values), column(ramp.t), indicator, times);
    for (int k = 8; k < 30; ++k) EXPECT_DOUBLE_EQ(indicator[k], 2.0 + 0.25 * times[k] / kStep) << k;
}

TEST(HealthIndicator, BaselineOfTheFirstStretch) {
    // 10 - 1, 10 + 1 alternating: level 10, absolute deviation 1.
    const History alternating(70, [](int k) { return k >= 60 ? 100.0 : 10.0 + (k % 2 == 0 ? -1.0 : 1.0); });
    const m::Baseline b = m::baseline_of(column(alternating.values));
    EXPECT_EQ(b.level, 10.0);
    EXPECT_DOUBLE_EQ(b.spread, 1.4826);
    EXPECT_DOUBLE_EQ(b.threshold, 10.0 + 4.0 * 1.4826);
    // A value without noise still gets a spread: 1 % of its level.
    const History constant(60, [](int) { return -5.0; });
    EXPECT_DOUBLE_EQ(m::baseline_of(column(constant.values)).spread, 0.05);
    const History short_one(59, [](int) { return 1.0; });
    EXPECT_TRUE(std::isnan(m::baseline_of(column(short_one.values)).threshold));
}

TEST(Onset, NoneOnALongNoisyFlatRecordWithSpikes) {
    Noise noise(7, 0.1);
    // 10,000 samples, one in 25 a spike of 30 spreads.
    const History flat(10000, [&](int k) { return 3.0 + noise() + (k % 25 == 13 ? 3.0 : 0.0); });
    coder::array<double, 1> indicator;
    coder::array<double, 1> times;
    m::health_indicator(column(flat.values), column(flat.t), indicator, times);
    const double threshold = m::baseline_of(column(flat.values)).threshold;
    double highest = -1.0;
    for (int k = m::kBaselineSamples; k < indicator.size(0); ++k) highest = std::fmax(highest, indicator[k]);
    EXPECT_LT(highest, threshold);  // so no stretch above it, anywhere
    EXPECT_EQ(flat.onset(10000), -1);
    EXPECT_EQ(flat.forecast(10000, 5.0).basis, m::ForecastBasis::none);
}

TEST(Onset, AStepIsConfirmedEightSamplesAfterItAndEndsWhenTheValueReturns) {
    // Sample 100 steps from 1 to 1.5 (50 spreads of its noise); 140 back.
    Noise noise(3, 0.01);
    const History step(200, [&](int k) { return (k >= 100 && k < 140 ? 1.5 : 1.0) + noise(); });
    // The median of nine turns at the fifth sample after the step (104),
    // and five indicators in a row above the threshold confirm it at 108.
    for (int last = 95; last < 108; ++last) EXPECT_EQ(step.onset(last + 1), -1) << last;
    for (int last = 108; last < 148; ++last) EXPECT_EQ(step.onset(last + 1), 104) << last;
    // Back at 140: the indicator falls at 144, five at the level end it at 148.
    for (int last = 148; last < 200; ++last) EXPECT_EQ(step.onset(last + 1), -1) << last;
}

TEST(Onset, AnExponentialRiseIsConfirmedWithinEightSamplesOfPassingTheThreshold) {
    struct Case {
        unsigned seed;
        double tau;  // samples per e-fold
    };
    for (const Case c : {Case{1, 20.0}, Case{2, 40.0}, Case{5, 80.0}}) {
        Noise noise(c.seed, 0.01);
        const History rise(400, [&](int k) { return 1.0 + noise() + 0.01 * std::exp((k - 100) / c.tau); });
        const double threshold = m::baseline_of(column(rise.values)).threshold;
        int crossed = 0;  // the first sample whose noiseless value passes the threshold
        while (1.0 + 0.01 * std::exp((crossed - 100) / c.tau) <= threshold) ++crossed;
        int confirmed = crossed - 8;
        while (rise.onset(confirmed + 1) < 0) ++confirmed;
        EXPECT_GE(confirmed - crossed, -2) << c.tau;  // noise may lift it a little early
        EXPECT_LE(confirmed - crossed, 8) << c.tau;
    }
}

// The closed form: 1 + 0.02 exp((t - t0) / tau) reaches the alarm 3 at
// t0 + tau ln(100).
constexpr int kRiseStart = 150;
constexpr double kTau = 40.0 * kStep;
double crossing_time() { return kRiseStart * kStep + kTau * std::log(100.0); }
double exponential(int k) { return 1.0 + (k >= kRiseStart ? 0.02 * std::exp((k - kRiseStart) * kStep / kTau) : 0.0); }

TEST(DegradationFit, AnExactExponentialCrossesWhereItsClosedFormDoes) {
    const History rise(400, exponential);
    const int last_before_crossing = static_cast<int>(crossing_time() / kStep);
    int forecasts = 0;
    for (int last = 200; last <= last_before_crossing; ++last) {
        const m::RemainingLife life = rise.forecast(last + 1, 3.0);
        if (life.basis != m::ForecastBasis::degradation) continue;
        ++forecasts;
        const double truth = crossing_time() - last * kStep;
        EXPECT_NEAR(life.remaining, truth, 1e-6 * crossing_time()) << last;
        EXPECT_NEAR(life.at_remaining, 3.0, 1e-9) << last;
        EXPECT_LE(life.early, life.remaining);
        EXPECT_GE(life.late, life.remaining);
    }
    EXPECT_GT(forecasts, 50);
}

TEST(DegradationFit, ANoisyExponentialIsForecastWithinTenPercentOncePastTheEvidenceMinimum) {
    for (unsigned seed = 11; seed <= 20; ++seed) {
        Noise noise(seed, 0.01);
        const History rise(400, [&](int k) { return exponential(k) + noise(); });
        int first = -1;
        for (int last = 160; last < static_cast<int>(crossing_time() / kStep) - 10; ++last) {
            const m::RemainingLife life = rise.forecast(last + 1, 3.0);
            if (life.basis != m::ForecastBasis::degradation) {
                EXPECT_EQ(first, -1) << "a forecast once made stands: " << seed << " " << last;
                continue;
            }
            if (first < 0) first = last;
            const double truth = crossing_time() - last * kStep;
            EXPECT_LE(std::fabs(life.remaining - truth), 0.1 * truth) << seed << " " << last;
            EXPECT_LT(life.early, life.late) << seed << " " << last;
        }
        // The first forecast: once the rise is five times the onset margin,
        // well ahead of the crossing.
        EXPECT_GT(first, 0) << seed;
        EXPECT_LT(first * kStep, crossing_time() - 50 * kStep) << seed;
    }
}

TEST(DegradationFit, NoForecastFromAFallingOrTooShortRiseOrAnAlarmAtTheLevel) {
    // Up to 3 at sample 120, then down again, still above the threshold.
    const History peak(200, [](int k) {
        return k < 100 ? 1.0 : k < 120 ? 1.0 + 0.1 * (k - 99) : 3.0 - 0.01 * (k - 120);
    });
    EXPECT_EQ(peak.forecast(200, 5.0).basis, m::ForecastBasis::none);
    EXPECT_EQ(peak.forecast(200, 5.0, kLongHorizon, 30 * kDay).basis, m::ForecastBasis::typical_life);
    const History rise(400, exponential);
    EXPECT_EQ(rise.forecast(300, 1.0).basis, m::ForecastBasis::none);
    EXPECT_EQ(rise.forecast(300, std::nan("")).basis, m::ForecastBasis::none);
}

TEST(TypicalLife, BeforeAnOnsetTheTypicalLifeLessTheTimeInService) {
    // A healthy record of 30 days.
    const History healthy(30 * 144 + 1, [](int k) { return 2.0 + 0.01 * (k % 3); });
    const int n = static_cast<int>(healthy.values.size());
    struct Case {
        double typical_days;
        double age_days;  // in service at the first sample
        double horizon_days;
        m::ForecastBasis basis;
        double remaining_days;
    };
    const Case cases[] = {
        {100, 0, 1000, m::ForecastBasis::typical_life, 70},
        {100, 50, 1000, m::ForecastBasis::typical_life, 20},
        {100, 65, 1000, m::ForecastBasis::typical_life, 10},   // 5 days left: the floor of a tenth
        {100, 500, 1000, m::ForecastBasis::typical_life, 10},  // long past it
        {100, 50, 28, m::ForecastBasis::typical_life, 20},
        {100, 0, 28, m::ForecastBasis::none, 0},  // beyond the horizon
        {0, 0, 1000, m::ForecastBasis::none, 0},  // no typical life
    };
    for (const Case& c : cases) {
        const m::RemainingLife life =
            healthy.forecast(n, 5.0, c.horizon_days * kDay, c.typical_days * kDay, c.age_days * kDay);
        EXPECT_EQ(life.basis, c.basis) << c.typical_days << " " << c.age_days << " " << c.horizon_days;
        EXPECT_EQ(life.onset, -1);
        if (c.basis != m::ForecastBasis::none) {
            EXPECT_DOUBLE_EQ(life.remaining, c.remaining_days * kDay) << c.age_days;
            EXPECT_EQ(life.at_remaining, 5.0);
        }
    }
    // A record shorter than the baseline is healthy too.
    EXPECT_EQ(healthy.forecast(10, 5.0, kLongHorizon, 100 * kDay).basis, m::ForecastBasis::typical_life);
}

TEST(DegradationFit, TheHorizonBoundsTheForecastAndItsBand) {
    Noise noise(11, 0.01);
    const History rise(400, [&](int k) { return exponential(k) + noise(); });
    const int last = 280;
    const m::RemainingLife open = rise.forecast(last + 1, 3.0);
    ASSERT_EQ(open.basis, m::ForecastBasis::degradation);
    ASSERT_LT(open.remaining, open.late);
    EXPECT_EQ(rise.forecast(last + 1, 3.0, 0.5 * open.remaining).basis, m::ForecastBasis::none);
    const double horizon = 0.5 * (open.remaining + open.late);
    const m::RemainingLife bounded = rise.forecast(last + 1, 3.0, horizon);
    ASSERT_EQ(bounded.basis, m::ForecastBasis::degradation);
    EXPECT_EQ(bounded.remaining, open.remaining);
    EXPECT_EQ(bounded.late, horizon);
    EXPECT_LT(bounded.at_late, open.at_late);
}

TEST(DegradationForecast, NoSamplesOrUnequalLengthsGiveNone) {
    EXPECT_EQ(m::degradation_forecast(column({}), column({}), 3.0, kLongHorizon, kDay, 0.0).basis,
              m::ForecastBasis::none);
    EXPECT_EQ(m::degradation_forecast(column({1.0, 2.0}), column({0.0}), 3.0, kLongHorizon, kDay, 0.0).basis,
              m::ForecastBasis::none);
    // NaN values leave the value healthy: no onset can be judged.
    const History broken(100, [](int k) { return k % 7 == 0 ? std::nan("") : 1.0; });
    EXPECT_EQ(broken.forecast(100, 3.0).onset, -1);
}

}  // namespace
