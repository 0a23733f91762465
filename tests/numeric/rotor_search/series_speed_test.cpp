// The speed a damaged bearing's own series implies where the search by the
// shaft's whole family names no shaft: records of 3 s at 10,240 Hz (line
// spacing 1/3 Hz), a velocity record of lines in white noise and an
// acceleration record of a bearing's impacts in white noise. The velocity
// record holds the series' fundamental with many harmonics, as a severe
// fault's comb shows there, so that the family search is torn between that
// fundamental and the shaft and ends unknown; then the series in the
// envelope names its family and its shaft, and a weak or unmarked series
// names nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/envelope_records.h"
#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_rules.h"
#include "numeric/rotor_search/series_speed.h"
#include "numeric/rotor_search/series_sums.h"

namespace {

using namespace numeric::coder;
using namespace rotor_search_test;
using bearing_test::Impacts;

// One pole pair, no range: the band 7-61 Hz.
ShaftSearch one_pole_pair(bool series) {
    ShaftSearch s{1.0, k6205, numeric::Mains::hz50, 0.0, 0.0};
    s.bearing_series = series;
    return s;
}

TEST(BearingSeriesSpeed, AStrongSeriesNamesItsFamilyAndShaftWhereTheFamilySearchCannot) {
    struct Case {
        const char* what;
        double shaft;
        BearingFamily family;
        std::vector<Line> lines;
        Impacts impacts;
    } cases[] = {
        // The outer race's ball pass with 20 harmonics in the velocity
        // spectrum, the shaft's own line faint there.
        {"an outer-race series", 15.0, BearingFamily::outer_race,
         family(kOuterRace * 15.0, 20, 0.3) + family(15.0, 1, 0.004), Impacts{kOuterRace * 15.0, 0.0}},
        // No shaft line at all; the same series read as the outer race's
        // would give a shaft of 15.1 Hz, which shows a line of its own:
        // the sidebands at the shaft decide.
        {"an inner-race series with its sidebands", 10.0, BearingFamily::inner_race,
         family(kInnerRace * 10.0, 12, 0.3) + family(kInnerRace * 10.0 / kOuterRace, 1, 0.01),
         Impacts{kInnerRace * 10.0, 10.0}},
        // Twice the ball spin with sidebands at the cage.
        {"a ball series with its cage sidebands", 12.0, BearingFamily::ball,
         family(kBall * 12.0, 12, 0.3) + family(12.0, 1, 0.004), Impacts{kBall * 12.0, kCage * 12.0, 1.5}},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const Record r = envelope_record(c.lines, {c.impacts}, seed);
            const ShaftFamily plain =
                search_shaft_family(r.velocity, kFs, one_pole_pair(false), r.envelope, r.frequencies);
            ASSERT_FALSE(plain.known) << c.what << ", seed " << seed << ": " << plain.frequency;
            const ShaftFamily f = search_shaft_family(r.velocity, kFs, one_pole_pair(true), r.envelope, r.frequencies);
            EXPECT_TRUE(f.known && f.from_series)
                << c.what << ", seed " << seed << ": " << f.score << " / " << f.runner_up;
            EXPECT_EQ(f.series_family, c.family) << c.what << ", seed " << seed;
            EXPECT_NEAR(f.frequency, c.shaft, 0.005 * c.shaft) << c.what << ", seed " << seed;
            EXPECT_GE(f.score, 10.0) << c.what;
            EXPECT_GE(f.score, 1.15 * f.runner_up) << c.what;
        }
    }
}

TEST(BearingSeriesSpeed, AShaftTheFamilySearchFindsKeepsItsBits) {
    // The shaft's own family: the series is not read, and the result is the
    // plain search's to the bit.
    const Record r = envelope_record(family(24.0, 5, 0.2), {Impacts{kOuterRace * 24.0, 0.0}}, 1);
    const ShaftFamily plain = search_shaft_family(r.velocity, kFs, one_pole_pair(false), r.envelope, r.frequencies);
    const ShaftFamily with = search_shaft_family(r.velocity, kFs, one_pole_pair(true), r.envelope, r.frequencies);
    ASSERT_TRUE(plain.known);
    EXPECT_FALSE(with.from_series);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(with.frequency), std::bit_cast<std::uint64_t>(plain.frequency));
    EXPECT_EQ(with.score, plain.score);
    EXPECT_EQ(with.runner_up, plain.runner_up);
    // Without the envelope there is no series to read.
    const ShaftFamily alone = search_shaft_family(r.velocity, kFs, one_pole_pair(true));
    EXPECT_FALSE(alone.from_series);
}

// The reading itself on a record's evidence, as the family search forms it
// (the envelope's without the mains), over the band of one pole pair.
ShaftFamily series_of(const Record& r) {
    const ShaftSearch s = one_pole_pair(true);
    const internal::ShaftRange range = internal::shaft_range(s, kFs);
    const double top = internal::kFamilyHarmonics * kInnerRace * (1.0 + internal::kSlip) * range.high;
    array<double, 1> v;
    v.set_size(r.velocity.numel());
    for (int k = 0; k < v.size(0); ++k) v[k] = r.velocity[k];
    array<double, 1> a;
    array<double, 1> f;
    one_sided_amplitude_spectrum(v, kFs, a, f);
    const internal::FamilyEvidence spectrum(a, f[1] - f[0], top);
    const internal::FamilyEvidence envelope =
        internal::FamilyEvidence(r.envelope, r.frequencies[1] - r.frequencies[0], top).without_mains(50.0);
    return internal::series_speed(envelope, spectrum, range, s.bearing);
}

TEST(BearingSeriesSpeed, AWeakOrUnmarkedSeriesNamesNothing) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<Impacts> trains;
    } cases[] = {
        {"white noise", family(15.0, 1, 0.01), {}},
        // Impacts a tenth as strong: the series stands, but not far.
        {"a weak series", family(15.0, 1, 0.01), {Impacts{kOuterRace * 15.0, 0.0, 0.05}}},
        // Impacts once a turn of a 30 Hz shaft (a rub): read as an outer
        // race they imply 8.37 Hz, where no shaft shows a line.
        {"impacts at a shaft's own rate", family(30.0, 5, 0.3), {Impacts{30.0, 0.0}}},
        // Impacts at the mains frequency, its lines left out; a line at the
        // shaft the outer race would give it.
        {"impacts at the mains frequency", family(50.0 / kOuterRace, 1, 0.01), {Impacts{50.0, 0.0}}},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const ShaftFamily f = series_of(envelope_record(c.lines, c.trains, seed));
            EXPECT_FALSE(f.known) << c.what << ", seed " << seed << ": " << f.frequency << " " << f.score << " / "
                                  << f.runner_up;
            EXPECT_EQ(f.frequency, 0.0) << c.what;
        }
    }
    // The outer race's series as strong as in the first case of the last
    // test, with the shaft's line: named.
    const ShaftFamily named = series_of(envelope_record(family(15.0, 1, 0.01), {Impacts{kOuterRace * 15.0, 0.0}}, 1));
    EXPECT_TRUE(named.known);
    EXPECT_NEAR(named.frequency, 15.0, 0.075);
}

// A series alone on spectra built bin by bin, lines 0.25 Hz apart over a
// floor of 1: in the envelope the outer race's first six lines on a 15 Hz
// shaft, each standing `stands` times the floor, and in the velocity
// spectrum the shaft's own line standing 10 times (the outer race's mark).
// Searched over shafts of 10-20 Hz, where no candidate reads a half or a
// third of the series.
ShaftFamily lone_outer_race_series(double stands) {
    constexpr double kSpacing = 0.25;
    constexpr int kBins = 4001;
    constexpr double kShaft = 15.0;
    array<double, 1> envelope;
    array<double, 1> velocity;
    envelope.set_size(kBins);
    velocity.set_size(kBins);
    for (int k = 0; k < kBins; ++k) envelope[k] = velocity[k] = 1.0;
    for (int h = 1; h <= 6; ++h) envelope[static_cast<int>(std::lround(h * kOuterRace * kShaft / kSpacing))] = stands;
    velocity[static_cast<int>(std::lround(kShaft / kSpacing))] = 10.0;
    const double top = kBins * kSpacing;
    return internal::series_speed(internal::FamilyEvidence(envelope, kSpacing, top),
                                  internal::FamilyEvidence(velocity, kSpacing, top), internal::ShaftRange{10.0, 20.0},
                                  k6205);
}

TEST(BearingSeriesSpeed, ASeriesNamesASpeedOnlyWithTwiceAConvincingScore) {
    // Each line's evidence is ln(stands / 2), the series' score that times
    // the sum of 1/sqrt(h) over its six lines (3.6399), while a rival reads
    // one line at most (the inner race's at 16.8 Hz, whose first line's
    // upper shaft sideband falls on the series' second line): lines
    // standing 10 times score 5.858, a convincing shaft's score but not
    // twice it, and name nothing; lines standing 50 times score 11.717 and
    // name the shaft.
    const double lines =
        1.0 + 1.0 / std::sqrt(2.0) + 1.0 / std::sqrt(3.0) + 0.5 + 1.0 / std::sqrt(5.0) + 1.0 / std::sqrt(6.0);
    const ShaftFamily weak = lone_outer_race_series(10.0);
    EXPECT_GE(std::log(5.0) * lines, internal::kConvincingScore);
    EXPECT_FALSE(weak.known) << weak.frequency << " " << weak.score << " / " << weak.runner_up;
    const ShaftFamily strong = lone_outer_race_series(50.0);
    ASSERT_TRUE(strong.known && strong.from_series);
    EXPECT_EQ(strong.series_family, BearingFamily::outer_race);
    EXPECT_NEAR(strong.frequency, 15.0, 0.05);
    EXPECT_NEAR(strong.score, std::log(25.0) * lines, 1e-9);
}

}  // namespace
