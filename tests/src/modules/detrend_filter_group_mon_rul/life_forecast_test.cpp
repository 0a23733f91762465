// The life forecast (rul_method 3) on seeded synthetic histories: a value
// flat at 1 for 100 samples, then rising as 0.02 exp((k - 100) / 40) above
// it with normal noise, which reaches the alarm 3 at sample 100 + 40 ln 100.
// The forecast nears the true crossing as the rise goes on, its 10-90 %
// band holds the truth about as often as it says, and the 20 % quantile is
// early more often than late. A flat history past the typical life keeps a
// positive forecast, the Weibull residual life, growing with the spread.
// A rise that has levelled off is forecast by the residual life of a unit
// of its age that shows no rise.
#include "modules/detrend_filter_group_mon_rul/life_forecast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "src/modules/detrend_filter_group_mon_rul/trend_series.h"

namespace {

namespace m = detrend_filter_group_mon_rul_ns;
using trend_test::column;
using trend_test::Noise;

constexpr double kStep = 600.0;
constexpr double kDay = 86400.0;
constexpr double kHorizon = 1000.0 * kDay;
constexpr double kAlarm = 3.0;
const double kCrossing = 100.0 + 40.0 * std::log(100.0);  // in samples
constexpr int kSeeds = 200;

double rising(int k) { return k <= 100 ? 1.0 : 1.0 + 0.02 * std::exp((k - 100) / 40.0); }

// The forecast of the first `count` samples of the seeded history.
m::LifeForecast forecast_of(unsigned seed, int count, const m::LifeSettings& settings) {
    Noise noise(seed, 0.01);
    std::vector<double> values, t;
    for (int k = 0; k < count; ++k) {
        values.push_back(rising(k) + noise());
        t.push_back(kStep * k);
    }
    return m::life_forecast(column(values), column(t), kAlarm, kHorizon, settings);
}

// The typical life is that of the synthetic rise.
m::LifeSettings rise_settings() {
    m::LifeSettings s;
    s.typical_life = kCrossing * kStep;
    return s;
}

struct Judged {
    double median_error = 0.0;  // of |forecast - truth| / truth
    double covered = 0.0;       // share of bands holding the truth
    double early = 0.0;         // share of forecasts before the truth
    int fitted = 0;             // forecasts the samples made
};

Judged judge(int count) {
    const double truth = (kCrossing - (count - 1)) * kStep;
    std::vector<double> errors;
    Judged j;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const m::LifeForecast f = forecast_of(seed, count, rise_settings());
        EXPECT_NE(f.part, m::LifePart::none) << seed;
        errors.push_back(std::fabs(f.remaining - truth) / truth);
        j.covered += f.early <= truth && truth <= f.late ? 1.0 : 0.0;
        j.early += f.remaining < truth ? 1.0 : 0.0;
        j.fitted += f.part == m::LifePart::fit ? 1 : 0;
        EXPECT_LE(f.early, f.remaining);
        EXPECT_LE(f.remaining, f.late);
    }
    std::nth_element(errors.begin(), errors.begin() + kSeeds / 2, errors.end());
    j.median_error = errors[kSeeds / 2];
    j.covered /= kSeeds;
    j.early /= kSeeds;
    return j;
}

TEST(LifeForecast, ConvergesToTheCrossingWithABandThatHoldsItAtItsRate) {
    // 50 samples after the onset, 100 and 170 (14 before the crossing).
    const Judged at150 = judge(150);
    const Judged at200 = judge(200);
    const Judged at270 = judge(270);
    EXPECT_LT(at200.median_error, at150.median_error);
    EXPECT_LT(at270.median_error, 0.05);
    EXPECT_EQ(at200.fitted, kSeeds);
    EXPECT_EQ(at270.fitted, kSeeds);
    for (const Judged& j : {at150, at200, at270}) {
        // 80 % stated (86 to 97 % found: the overlap of the indicators'
        // windows is counted in full, which holds on the flat and less on
        // a steep rise, so the band errs wide); 200 histories leave a
        // binomial spread of 3 %.
        EXPECT_GE(j.covered, 0.75);
        EXPECT_LE(j.covered, 0.99);
        // The 20 % quantile: early far more often than late.
        EXPECT_GT(j.early, 0.7);
    }
}

TEST(LifeForecast, MovesFromThePriorToTheFitAsTheRiseGoesOn) {
    // Just after the onset the life distribution speaks; as the rise goes
    // on the samples take over, the share of their evidence growing.
    double last_evidence = -1.0;
    std::vector<m::LifePart> parts;
    for (int count = 100; count <= 270; count += 10) {
        const m::LifeForecast f = forecast_of(5, count, rise_settings());
        ASSERT_NE(f.part, m::LifePart::none) << count;
        EXPECT_GE(f.evidence, last_evidence) << count;
        last_evidence = f.evidence;
        if (parts.empty() || parts.back() != f.part) parts.push_back(f.part);
    }
    EXPECT_EQ(parts.front(), m::LifePart::prior);
    EXPECT_EQ(parts.back(), m::LifePart::fit);
    EXPECT_NE(std::find(parts.begin(), parts.end(), m::LifePart::blend), parts.end());
}

TEST(LifeForecast, AFlatHistoryPastTheMeanKeepsThePositiveResidualLifeOfItsSurvivors) {
    // 100 flat samples of a machine 40 days in service at the first, of a
    // typical life of 30 days.
    std::vector<double> values(100, 1.0), t;
    for (int k = 0; k < 100; ++k) t.push_back(kStep * k);
    const double in_service = 40.0 * kDay + 99.0 * kStep;
    double previous = 0.0;
    for (const double shape : {3.0, 1.5, 1.1}) {
        m::LifeSettings s;
        s.typical_life = 30.0 * kDay;
        s.age = 40.0 * kDay;
        s.shape = shape;
        const m::LifeForecast f = m::life_forecast(column(values), column(t), kAlarm, kHorizon, s);
        ASSERT_EQ(f.part, m::LifePart::prior);
        // The 20 % quantile of the residual life: S(A + r) / S(A) = 0.8.
        const double scale = s.typical_life / std::tgamma(1.0 + 1.0 / shape);
        const double expected =
            scale * std::pow(std::pow(in_service / scale, shape) - std::log(0.8), 1.0 / shape) - in_service;
        EXPECT_NEAR(f.remaining, expected, 1e-6 * expected) << shape;
        EXPECT_GT(f.remaining, previous) << shape;  // a wider spread, a longer residual life
        previous = f.remaining;
        EXPECT_LT(f.early, f.remaining);
        EXPECT_GT(f.late, f.remaining);
        // The stored values: the indicator now, the alarm, a rise through it.
        EXPECT_EQ(f.at_early, 1.0);
        EXPECT_EQ(f.at_remaining, kAlarm);
        EXPECT_EQ(f.at_late, 5.0);
    }
}

TEST(LifeForecast, ARiseThatLevelsOffIsForecastByTheLifeOfAUnitWithoutOne) {
    // Flat at 1 for 100 samples, a rise to 1.4 over the next 60, then flat
    // there for 200: the line fitted since the onset rises slowly, misses
    // its samples, and alone would reach the alarm 3 late.
    Noise noise(3, 0.01);
    std::vector<double> values, t;
    for (int k = 0; k < 360; ++k) {
        const double rise = k <= 100 ? 0.0 : 0.02 * std::exp((std::min(k, 160) - 100) / 20.0);
        values.push_back(1.0 + rise + noise());
        t.push_back(kStep * k);
    }
    const m::LifeForecast alone = m::life_forecast(column(values), column(t), kAlarm, kHorizon, {});
    ASSERT_EQ(alone.part, m::LifePart::fit);
    m::LifeSettings s;
    s.typical_life = 300.0 * kStep;
    const m::LifeForecast f = m::life_forecast(column(values), column(t), kAlarm, kHorizon, s);
    ASSERT_NE(f.part, m::LifePart::none);
    // The p-quantile of the residual life of a unit 359 samples old that
    // shows no rise: S(A + r) / S(A) = 1 - p.
    const double scale = s.typical_life / std::tgamma(1.0 + 1.0 / s.shape);
    const double age = 359.0 * kStep;
    const auto healthy = [&](double p) {
        return scale * std::pow(std::pow(age / scale, s.shape) - std::log(1.0 - p), 1.0 / s.shape) - age;
    };
    // Near the 20 % quantile of the life of a unit without a rise (its
    // hazard weighed by what the line leaves unexplained), far before the
    // line alone.
    EXPECT_GT(f.remaining, healthy(0.1));
    EXPECT_LT(f.remaining, healthy(0.3));
    EXPECT_LT(f.remaining, 0.1 * alone.remaining);
    EXPECT_LE(f.early, f.remaining);
    EXPECT_LE(f.remaining, f.late);
    EXPECT_LE(f.late, alone.late);
    // The rate is the samples', but the life distribution ended the life.
    EXPECT_GT(f.evidence, 0.9);
    EXPECT_LT(f.rise_share, 0.5);
    EXPECT_NE(f.part, m::LifePart::fit);
    EXPECT_EQ(alone.rise_share, 1.0);
}

TEST(LifeForecast, NothingBeforeTheRiseWithoutATypicalLifeAndNothingBeyondTheHorizon) {
    std::vector<double> values(100, 1.0), t;
    for (int k = 0; k < 100; ++k) t.push_back(kStep * k);
    EXPECT_EQ(m::life_forecast(column(values), column(t), kAlarm, kHorizon, {}).part, m::LifePart::none);
    m::LifeSettings s;
    s.typical_life = 400.0 * kDay;
    EXPECT_EQ(m::life_forecast(column(values), column(t), kAlarm, 28.0 * kDay, s).part, m::LifePart::none);
    // After the onset the samples alone forecast without a typical life.
    const m::LifeForecast f = forecast_of(9, 260, {});
    EXPECT_EQ(f.part, m::LifePart::fit);
    EXPECT_EQ(f.evidence, 1.0);
    // An empty history.
    EXPECT_EQ(m::life_forecast(column({}), column({}), kAlarm, kHorizon, s).part, m::LifePart::none);
}

}  // namespace
