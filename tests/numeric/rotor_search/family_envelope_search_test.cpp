// The converter-fed family search given the envelope spectrum of the
// prewhitened acceleration: records of 3 s at 10,240 Hz (line spacing 1/3
// Hz), a velocity record of lines in white noise and an acceleration record
// of a damaged bearing's impacts (each a 3 kHz resonance ringing down) in
// white noise, one trap each where the shaft's own lines are faint: a
// strong outer-race series, an inner-race series whose sidebands give the
// shaft, a series that fits two bearing families at two speeds, and a
// healthy machine's structural lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/envelope_records.h"
#include "numeric/rotor_search/rotor_search.h"

namespace {

using namespace numeric::coder;
using namespace rotor_search_test;
using bearing_test::Impacts;

ShaftSearch one_pole_pair() { return {1.0, k6205, numeric::Mains::hz50, 0.0, 0.0}; }

TEST(ShaftFamilyEnvelopeSearch, TheBearingsSignatureGivesAFaintShaft) {
    struct Case {
        const char* what;
        double shaft;
        std::vector<Line> lines;
        Impacts impacts;
    } cases[] = {
        // The outer-race ball pass and its harmonics stand far above the
        // shaft's one faint line in the velocity spectrum, as on a fault
        // simulator's outer-race records.
        {"a faint shaft under a strong outer-race series", 14.3,
         family(14.3, 1, 0.004) + family(kOuterRace * 14.3, 4, 0.08), Impacts{kOuterRace * 14.3, 0.0}},
        // No shaft line at all in the velocity spectrum: the inner-race
        // series' sidebands are the shaft.
        {"an inner-race series whose sidebands give the shaft", 23.1, {}, Impacts{kInnerRace * 23.1, 23.1}},
        // A series at 150 Hz is the inner-race series of 27.70 Hz and the
        // outer-race series of 41.84 Hz: the sidebands at 27.70 Hz decide.
        {"a series of two families at two speeds, its sidebands deciding", 150.0 / kInnerRace,
         family(150.0 / kInnerRace, 1, 0.004), Impacts{150.0, 150.0 / kInnerRace}},
        // The same series without sidebands beside a shaft family of 41.84
        // Hz: the shaft family decides.
        {"a series of two families at two speeds, the shaft family deciding", 150.0 / kOuterRace,
         family(150.0 / kOuterRace, 3, 0.006), Impacts{150.0, 0.0}},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u}) {
            const Record r = envelope_record(c.lines, {c.impacts}, seed);
            const ShaftFamily f = search_shaft_family(r.velocity, kFs, one_pole_pair(), r.envelope, r.frequencies);
            EXPECT_TRUE(f.known) << c.what << ", seed " << seed << ": " << f.score << " / " << f.runner_up;
            EXPECT_NEAR(f.frequency, c.shaft, 0.005 * c.shaft) << c.what << ", seed " << seed;
            // The velocity spectrum alone names no shaft: the envelope is
            // what finds it.
            const ShaftFamily alone = search_shaft_family(r.velocity, kFs, one_pole_pair());
            EXPECT_FALSE(alone.known && std::abs(alone.frequency - c.shaft) <= 0.005 * c.shaft)
                << c.what << ", seed " << seed << ": " << alone.frequency;
        }
    }
}

TEST(ShaftFamilyEnvelopeSearch, AHealthyMachinesStructuralLinesStayUnknown) {
    // Two structural resonances standing some 25 times their neighbourhood
    // (13.1 and 21.7 Hz), the mains and their second harmonic, two pole
    // pairs: no shaft family, and an envelope of noise, which votes for no
    // speed either.
    const std::vector<Line> structural = family(13.1, 1, 0.01) + family(21.7, 1, 0.01) + family(50.0, 2, 0.3);
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const Record r = envelope_record(structural, {Impacts{0.0, 0.0}}, seed);
        const ShaftFamily f = search_shaft_family(r.velocity, kFs, {2.0, k6205, numeric::Mains::hz50, 0.0, 0.0},
                                                  r.envelope, r.frequencies);
        EXPECT_FALSE(f.known) << "seed " << seed << ": " << f.frequency;
        EXPECT_EQ(f.frequency, 0.0) << seed;
    }
}

TEST(ShaftFamilyEnvelopeSearch, AnEnvelopeThatCannotBeReadIsLeftOut) {
    // A shaft family of its own: found the same with an envelope of fewer
    // than two lines, or one whose frequencies do not fit it.
    const Record r = envelope_record(family(24.0, 5, 0.2), {Impacts{0.0, 0.0}}, 1);
    const ShaftFamily alone = search_shaft_family(r.velocity, kFs, one_pole_pair());
    ASSERT_TRUE(alone.known);
    array<double, 1> one;
    one.set_size(1);
    one[0] = 1.0;
    array<double, 1> flat = r.frequencies;
    for (int k = 0; k < flat.size(0); ++k) flat[k] = 0.0;
    struct Case {
        const char* what;
        const array<double, 1>& es;
        const array<double, 1>& ef;
    } cases[] = {{"one line", one, one},
                 {"frequencies of another length", r.envelope, one},
                 {"frequencies not rising", r.envelope, flat}};
    for (const Case& c : cases) {
        const ShaftFamily f = search_shaft_family(r.velocity, kFs, one_pole_pair(), c.es, c.ef);
        EXPECT_EQ(f.frequency, alone.frequency) << c.what;
        EXPECT_EQ(f.score, alone.score) << c.what;
    }
}

}  // namespace
