// The converter-fed search by the shaft's whole family, on velocity records
// (mm/s) of 3 s at 2560 Hz (line spacing 1/3 Hz) with white noise, each
// with one of the traps a plant's records hold: a bearing series stronger
// than the shaft, the mains, a shaft line between the spectrum's lines, no
// shaft at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/line_family.h"
#include "numeric/rotor_search/rotor_search.h"

namespace {

using namespace numeric::coder;
using rotor_search_test::family;
using rotor_search_test::Line;

constexpr double kFs = 2560.0;
constexpr int kN = 7680;
constexpr double kNoise = 0.05;  // mm/s per sample: lines of about 0.0011 mm/s per bin

// A 6205 bearing: 9 balls of 7.94 mm on a pitch of 39.04 mm, outer-race
// ball pass 3.585 times the shaft.
constexpr ShaftBearing k6205{7.94, 39.04, 0.0, 9.0};
constexpr double kOuterRaceOrder = 3.5848;

array<double, 2> velocity(const std::vector<Line>& lines, std::uint64_t seed = 7) {
    return rotor_search_test::line_record(lines, kFs, kN, kNoise, seed);
}

ShaftSearch search_of(double p, double min_hz = 0.0, double max_hz = 0.0) {
    return {p, k6205, numeric::Mains::hz50, min_hz, max_hz};
}

TEST(ShaftFamilySearch, FindsTheShaftAmongTheTraps) {
    struct Case {
        const char* what;
        double shaft;
        double p;
        std::vector<Line> lines;
    } cases[] = {
        // The outer-race series three times the shaft's lines, its own
        // fundamental within the band of one pole pair.
        {"a weak shaft under a strong outer-race series", 10.1, 1.0,
         family(10.1, 6, 0.02) + family(kOuterRaceOrder * 10.1, 4, 0.06)},
        // 50 Hz and its harmonics 30 times the shaft's lines.
        {"a weak shaft under the mains and their harmonics", 23.7, 1.0, family(23.7, 5, 0.01) + family(50.0, 4, 0.3)},
        // Half (12.4 Hz) and double (49.7 Hz) lie in the band of one pole
        // pair; the 2x line is the strongest, as with a misaligned shaft.
        {"a shaft whose 2x line is the strongest", 24.83, 1.0,
         std::vector<Line>{{24.83, 0.05}, {49.66, 0.4}, {74.49, 0.08}, {99.32, 0.1}, {124.15, 0.03}}},
        {"a shaft with falling harmonics, two pole pairs", 14.2, 2.0,
         std::vector<Line>{{14.2, 0.4}, {28.4, 0.2}, {42.6, 0.1}, {56.8, 0.05}}},
    };
    for (const Case& c : cases) {
        const ShaftFamily f = search_shaft_family(velocity(c.lines), kFs, search_of(c.p));
        EXPECT_TRUE(f.known) << c.what;
        EXPECT_NEAR(f.frequency, c.shaft, 0.005 * c.shaft) << c.what;
        EXPECT_GE(f.score, 1.15 * f.runner_up) << c.what;
    }
}

TEST(ShaftFamilySearch, RefinesTheShaftBetweenTheLinesFromItsHarmonics) {
    // 24.8372 Hz lies 0.51 line spacings from the nearest line of the 3 s
    // record; its tenth harmonic fixes it ten times finer than the first.
    for (const double shaft : {24.8372, 17.4163, 41.0551}) {
        const ShaftFamily f = search_shaft_family(velocity(family(shaft, 10, 0.05)), kFs, search_of(1.0));
        ASSERT_TRUE(f.known) << shaft;
        EXPECT_NEAR(f.frequency, shaft, 0.002 * shaft) << shaft;
    }
}

TEST(ShaftFamilySearch, NoShaftFamilyIsUnknown) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        double p;
    } cases[] = {
        {"white noise, one pole pair", {}, 1.0},
        {"white noise, two pole pairs", {}, 2.0},
        // Its 2x line alone would make a shaft of 25 Hz.
        {"the mains alone, two pole pairs", family(50.0, 1, 0.3), 2.0},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const ShaftFamily f = search_shaft_family(velocity(c.lines, seed), kFs, search_of(c.p));
            EXPECT_FALSE(f.known) << c.what << ", seed " << seed << ": " << f.frequency;
            EXPECT_EQ(f.frequency, 0.0) << c.what;
        }
    }
}

TEST(ShaftFamilySearch, TheMainsMakeAShaftOnlyWhenNothingElseDoes) {
    // A converter running its machine at the mains frequency: the mains'
    // lines are all there is, with the 1x line on the mains.
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        const ShaftFamily f = search_shaft_family(velocity(family(50.0, 3, 0.3), seed), kFs, search_of(1.0));
        EXPECT_TRUE(f.known) << seed;
        EXPECT_NEAR(f.frequency, 50.0, 0.1) << seed;
    }
}

TEST(ShaftFamilySearch, KeepsToThePlantsRange) {
    // A strong family at 24 Hz and a weaker one at 41 Hz: the band of one
    // pole pair takes the strong one, a range of 30-50 Hz the other.
    const array<double, 2> v = velocity(family(24.0, 5, 0.2) + family(41.0, 4, 0.05));
    EXPECT_NEAR(search_shaft_family(v, kFs, search_of(1.0)).frequency, 24.0, 0.12);
    EXPECT_NEAR(search_shaft_family(v, kFs, search_of(1.0, 30.0, 50.0)).frequency, 41.0, 0.2);
    // One edge given: the band's other edge.
    EXPECT_NEAR(search_shaft_family(v, kFs, search_of(1.0, 30.0, 0.0)).frequency, 41.0, 0.2);
    // A range beyond a quarter of the rate is cut there.
    EXPECT_NEAR(search_shaft_family(v, kFs, search_of(1.0, 20.0, 1e9)).frequency, 24.0, 0.12);
    // A range needs no pole pairs of a band; an empty one finds nothing.
    EXPECT_NEAR(search_shaft_family(v, kFs, search_of(5.0, 30.0, 50.0)).frequency, 41.0, 0.2);
    EXPECT_FALSE(search_shaft_family(v, kFs, search_of(1.0, 50.0, 30.0)).known);
}

TEST(ShaftFamilySearch, KeepsNearAKnownSpeed) {
    // The strong family at 24 Hz and the weaker one at 41 Hz: a speed the
    // plant knows takes the family within 2 % of it, whatever the band of
    // p; with the plant's range too, only what lies in both.
    const array<double, 2> v = velocity(family(24.0, 5, 0.2) + family(41.0, 4, 0.05));
    const auto at_speed = [&](double p, double speed, double min_hz = 0.0, double max_hz = 0.0) {
        ShaftSearch s = search_of(p, min_hz, max_hz);
        s.speed_hz = speed;
        return search_shaft_family(v, kFs, s);
    };
    EXPECT_NEAR(at_speed(1.0, 40.5).frequency, 41.0, 0.2);
    EXPECT_NEAR(at_speed(2.0, 40.5).frequency, 41.0, 0.2);
    EXPECT_NEAR(at_speed(2.0, 24.3).frequency, 24.0, 0.12);
    EXPECT_NEAR(at_speed(1.0, 40.5, 40.0, 50.0).frequency, 41.0, 0.2);
    // 40 Hz lies 2.5 % below the family: outside the tolerance.
    EXPECT_FALSE(at_speed(1.0, 40.0).known);
    EXPECT_FALSE(at_speed(1.0, 33.0).known);
    EXPECT_FALSE(at_speed(1.0, 40.5, 20.0, 30.0).known);
    // No speed: 0, negative or not finite.
    for (const double none : {0.0, -41.0, std::nan(""), HUGE_VAL}) {
        EXPECT_NEAR(at_speed(1.0, none).frequency, 24.0, 0.12) << none;
    }
}

TEST(ShaftFamilySearch, WhatCannotBeSearchedIsUnknown) {
    const array<double, 2> v = velocity(family(24.0, 5, 0.2));
    ASSERT_TRUE(search_shaft_family(v, kFs, search_of(2.0)).known);
    array<double, 2> one;
    one.set_size(1, 1);
    one[0] = 1.0;
    array<double, 2> with_nan = v;
    with_nan[100] = std::nan("");
    struct Case {
        const char* what;
        const array<double, 2>& x;
        double fs;
        double p;
    } cases[] = {
        {"p outside 1 ... 4 without a range", v, kFs, 1.5},  {"a rate of 0", v, 0.0, 2.0},
        {"a rate that is not finite", v, std::nan(""), 2.0}, {"one sample", one, kFs, 2.0},
        {"a sample that is not finite", with_nan, kFs, 2.0},
    };
    for (const Case& c : cases) {
        const ShaftFamily f = search_shaft_family(c.x, c.fs, search_of(c.p));
        EXPECT_FALSE(f.known) << c.what;
        EXPECT_EQ(f.frequency, 0.0) << c.what;
    }
}

}  // namespace
