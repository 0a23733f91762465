// The bearing's families read together on an envelope spectrum built line
// by line: a floor of Rayleigh-distributed amplitudes (the envelope of
// noise), and lines standing a given number of times the floor's median.
// A 6205 bearing on a 10 Hz shaft: outer-race ball pass 35.85 Hz, inner-race
// 54.15 Hz, cage 3.98 Hz, ball spin 23.57 Hz (twice it 47.13 Hz); the
// spectrum's lines 0.2 Hz apart, so that each window spans 1 Hz either side.
#include "numeric/vibration_parameters/bearing_families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "src/modules/output_bits/noise.h"

namespace {

using namespace numeric::coder;

constexpr double kDf = 0.2;
constexpr int kBins = 5001;  // 0 ... 1000 Hz
constexpr double kShaft = 10.0;
constexpr double kD = 7.94, kPitch = 39.04, kBalls = 9.0;
constexpr double kOuter = 35.848, kInner = 54.152, kCage = 3.983, kTwiceSpin = 47.135;

struct Line {
    double frequency;
    double stands;  // times the floor's median
};

struct Spectrum {
    array<double, 1> es;
    array<double, 1> f;
};

// The floor's median is sqrt(2 ln 2) for Rayleigh amplitudes of scale 1.
Spectrum envelope(const std::vector<Line>& lines, std::uint64_t seed = 1) {
    const double median = std::sqrt(2.0 * std::log(2.0));
    output_bits::noise n(seed);
    Spectrum s;
    s.es.set_size(kBins);
    s.f.set_size(kBins);
    for (int k = 0; k < kBins; ++k) {
        const double re = n.gaussian();
        const double im = n.gaussian();
        s.es[k] = std::hypot(re, im);
        s.f[k] = k * kDf;
    }
    for (const Line& l : lines) s.es[static_cast<int>(std::lround(l.frequency / kDf))] = l.stands * median;
    return s;
}

std::uint32_t dismissed(const Spectrum& s, double fr = kShaft) {
    const BearingLines lines = prewhitened_bearing_lines(s.es, s.f, fr, kD, kPitch, 0.0, kBalls);
    return dismissed_families(s.es, s.f, fr, kD, kPitch, 0.0, kBalls, lines);
}

constexpr std::uint32_t kOuterBit = 0x1, kInnerBit = 0x2, kBallBit = 0x4, kCageBit = 0x8;

TEST(BearingFamilies, OneBitPerFamily) {
    EXPECT_EQ(family_bit(BearingFamily::outer_race), kOuterBit);
    EXPECT_EQ(family_bit(BearingFamily::inner_race), kInnerBit);
    EXPECT_EQ(family_bit(BearingFamily::ball), kBallBit);
    EXPECT_EQ(family_bit(BearingFamily::cage), kCageBit);
}

TEST(BearingFamilies, EachLineIsReadAsTheFamilyWhosePatternItBelongsTo) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::uint32_t set_aside;  // of the outer race, the inner race, the ball
        double shaft = kShaft;
    } cases[] = {
        {"a cage line alone: the modulation of another family", {{kCage, 20}}, 0},
        {"two lone race lines stand as they are", {{kOuter, 12}, {kInner, 15}}, 0},
        // The inner race's line with its sidebands at the shaft, and its
        // lowest sidebands, 4.15 Hz (in the cage's window) and 24.15 Hz (in
        // the ball spin's window, standing more than the line at twice it).
        {"the ball's and the cage's lines are the inner race's sidebands",
         {{kInner, 40},
          {kInner - kShaft, 8},
          {kInner + kShaft, 8},
          {kInner - 5 * kShaft, 10},
          {kInner - 3 * kShaft, 15}},
         kOuterBit | kBallBit},
        // The outer race's ball pass with its second harmonic against the
        // inner race's line alone: the series wins (an outer-race fault in
        // the load zone, where the inner race's line can stand beside it).
        {"a lone line loses to a family whose pattern shows",
         {{kOuter, 12}, {2 * kOuter, 8}, {kInner, 15}},
         kInnerBit | kBallBit},
        // Twice the ball spin with a cage sideband: the ball's pattern, which
        // wins over a lone outer-race line.
        {"the ball with its cage sideband",
         {{kTwiceSpin, 20}, {kTwiceSpin - kCage, 8}, {kOuter, 12}},
         kOuterBit | kInnerBit},
        // The same ball line whose only cage sideband beside its second line
        // (98.25 Hz) lies on the stronger inner race's second line less the
        // shaft (98.30 Hz): that sideband is the inner race's, and the ball
        // is a lone line beside the inner race.
        {"a ball sideband a stronger race explains is the race's",
         {{kInner, 40}, {kInner - kShaft, 8}, {2 * kInner - kShaft, 8}, {kTwiceSpin, 8}},
         kOuterBit | kBallBit},
        // On a 5 Hz shaft the inner race's line (27.08 Hz) with its shaft
        // sidebands: the one two shafts below its first line, read a line
        // spacing above where the pattern puts it (17.2 Hz against 17.0),
        // lies in the outer race's window (17.92 Hz), and the one four
        // shafts below its second line (34.15 Hz) on the second harmonic of
        // that outer-race line. The outer race's line and harmonic show as
        // its pattern would, yet the line is the stronger inner race's: the
        // outer race is set aside, not read as a second fault.
        {"an outer-race pattern made of a stronger inner race's sidebands",
         {{kInner / 2, 40},
          {kInner / 2 - 5.0, 8},
          {kInner / 2 + 5.0, 8},
          {kInner / 2 - 2 * 5.0 + 0.1, 12},
          {kInner - 4 * 5.0, 8}},
         kOuterBit | kBallBit,
         5.0},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            EXPECT_EQ(dismissed(envelope(c.lines, seed), c.shaft), c.set_aside | kCageBit)
                << c.what << ", seed " << seed;
        }
    }
}

TEST(BearingFamilies, WhatCannotBeReadSetsOnlyTheCageAside) {
    const Spectrum s = envelope({{kOuter, 12}, {kInner, 15}});
    const BearingLines lines = prewhitened_bearing_lines(s.es, s.f, kShaft, kD, kPitch, 0.0, kBalls);
    for (const double fr : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(dismissed_families(s.es, s.f, fr, kD, kPitch, 0.0, kBalls, lines), kCageBit) << fr;
    }
    array<double, 1> one;
    one.set_size(1);
    one[0] = 1.0;
    EXPECT_EQ(dismissed_families(one, one, kShaft, kD, kPitch, 0.0, kBalls, lines), kCageBit);
    // A geometry that gives no defect frequency reads no line of any family.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(dismissed_families(s.es, s.f, kShaft, nan, kPitch, 0.0, kBalls, lines), kCageBit);
}

}  // namespace
