// The first of two ends, the line's and the life distribution's: against
// each end alone where the other cannot come first, the earlier of the two
// where the line is certain, and the probability written out with the
// normal and exponential survival functions where neither is; a weight
// of the life's hazard between the line alone and the whole life.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"

namespace {

using numeric::prognosis::ended_probability;
using numeric::prognosis::ended_quantile;
using numeric::prognosis::LifeAtAge;
using numeric::prognosis::LineBelief;
using numeric::prognosis::reaching_quantile;
using numeric::prognosis::weibull_residual_quantile;

constexpr double kLimit = 1.0e6;

// A line known exactly: 0.1 x, reaching the target 2 at x = 20.
const LineBelief kCertain{0.0, 0.1, 0.0, 0.0, 0.0};
// A line that never reaches the target.
const LineBelief kNever{0.0, 0.0, 0.0, 0.0, 0.0};

TEST(FirstEnd, OfACertainLineIsTheEarlierOfTheCrossingAndTheLifeQuantile) {
    struct Case {
        double now;
        LifeAtAge life;
    };
    // The life's 20 % quantile lies after the crossing (a long life), near
    // it and before it (a unit far past its mean).
    for (const Case& c :
         {Case{5.0, {100.0, 1000.0, 1.5}}, Case{15.0, {300.0, 400.0, 2.0}}, Case{0.0, {900.0, 300.0, 2.5}}}) {
        const double life_quantile = weibull_residual_quantile(0.2, c.life.age, c.life.scale, c.life.shape);
        const double expected = std::fmin(20.0 - c.now, life_quantile);
        EXPECT_NEAR(ended_quantile(kCertain, 2.0, c.now, c.life, 0.2, kLimit), expected, 1e-9 * (1.0 + expected))
            << c.now << " " << c.life.age;
    }
}

TEST(FirstEnd, OfALineThatNeverReachesIsTheResidualLife) {
    const LifeAtAge life{250.0, 400.0, 1.8};
    for (const double p : {0.1, 0.2, 0.5, 0.9}) {
        const double expected = weibull_residual_quantile(p, life.age, life.scale, life.shape);
        EXPECT_NEAR(ended_quantile(kNever, 2.0, 0.0, life, p, kLimit), expected, 1e-9 * expected) << p;
    }
}

TEST(FirstEnd, InvertsTheProbabilityOfEitherEnd) {
    // A normal belief and an exponential life (shape 1, scale 50): the
    // probability of no end by r is P(line below 2 at 3 + r) e^(-r / 50).
    const LineBelief belief{0.0, 0.1, 0.04, -0.001, 0.0004};
    const LifeAtAge life{70.0, 50.0, 1.0};
    for (const double p : {0.1, 0.2, 0.5, 0.9}) {
        const double r = ended_quantile(belief, 2.0, 3.0, life, p, kLimit);
        const double x = 3.0 + r;
        const double sd = std::sqrt(0.04 - 2.0 * 0.001 * x + 0.0004 * x * x);
        const double below = 0.5 * std::erfc((0.1 * x - 2.0) / sd / std::sqrt(2.0));
        EXPECT_NEAR(1.0 - below * std::exp(-r / 50.0), p, 1e-12) << p;
        EXPECT_NEAR(ended_probability(belief, 2.0, 3.0, life, r), p, 1e-12) << p;
        // Earlier than either end alone.
        EXPECT_LT(r, weibull_residual_quantile(p, life.age, life.scale, life.shape)) << p;
    }
}

TEST(FirstEnd, WeighsTheLifeDistributionsHazard) {
    const LineBelief belief{0.0, 0.1, 0.04, -0.001, 0.0004};
    // Weight 0: the line alone.
    for (const double p : {0.1, 0.2, 0.9})
        EXPECT_NEAR(ended_quantile(belief, 2.0, 3.0, {70.0, 50.0, 1.5, 0.0}, p, kLimit),
                    reaching_quantile(belief, 2.0, p, 3.0, 3.0 + kLimit) - 3.0, 1e-9)
            << p;
    // A line that never ends it and half the hazard: S(r)^0.5 = 1 - p, the
    // life's own quantile of 1 - (1 - p)^2.
    const LifeAtAge half{250.0, 400.0, 1.8, 0.5};
    for (const double p : {0.1, 0.2, 0.5}) {
        const double expected =
            weibull_residual_quantile(1.0 - (1.0 - p) * (1.0 - p), half.age, half.scale, half.shape);
        EXPECT_NEAR(ended_quantile(kNever, 2.0, 0.0, half, p, kLimit), expected, 1e-9 * expected) << p;
    }
}

TEST(FirstEnd, NaNWhereItCannotBeComputed) {
    const LifeAtAge life{10.0, 100.0, 1.5};
    EXPECT_TRUE(std::isnan(ended_quantile(kCertain, 2.0, 0.0, life, 1.0, kLimit)));
    EXPECT_TRUE(std::isnan(ended_quantile(kCertain, 2.0, 0.0, life, 0.5, -1.0)));
    EXPECT_TRUE(std::isnan(ended_quantile(kCertain, 2.0, 0.0, {10.0, 0.0, 1.5}, 0.5, kLimit)));
    EXPECT_TRUE(std::isnan(ended_quantile(LineBelief{}, 2.0, 0.0, life, 0.5, kLimit)));
    EXPECT_TRUE(std::isnan(ended_probability(kCertain, 2.0, 0.0, life, -1.0)));
    EXPECT_TRUE(std::isnan(ended_probability(kCertain, 2.0, 0.0, {10.0, 100.0, 1.5, 1.5}, 1.0)));
    EXPECT_TRUE(std::isnan(ended_probability(kCertain, 2.0, 0.0, {10.0, 100.0, 1.5, -0.1}, 1.0)));
    // A life distribution outside its domain is no life at weight 0 either.
    EXPECT_TRUE(std::isnan(ended_probability(kCertain, 2.0, 0.0, {10.0, 0.0, 1.5, 0.0}, 1.0)));
    // Not ended by a limit short of both ends.
    EXPECT_TRUE(std::isnan(ended_quantile(kNever, 2.0, 0.0, life, 0.9, 1.0)));
    // Ended already: the line is past the target now.
    EXPECT_EQ(ended_quantile(kCertain, 2.0, 25.0, life, 0.2, kLimit), 0.0);
}

}  // namespace
