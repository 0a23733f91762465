// How far the bearing lines stand out of the envelope spectrum, on records
// of a 6205 bearing (9 balls of 7.94 mm on a 39.04 mm pitch) at 29.95 Hz,
// 12 kHz: BPFO 107.36, BPFI 162.18, FTF 11.93 Hz, a ball defect at twice the
// ball-spin frequency, 141.17 Hz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/vibration_parameters/bearing_lines.h"
#include "src/modules/output_bits/noise.h"

namespace {

using namespace numeric::coder;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 12000.0;
constexpr int kN = 32768;
constexpr double kShaft = 29.95;
constexpr double kBall = 7.94, kPitch = 39.04, kBalls = 9;

const BearingFrequencies kLines = bearing_defect_frequencies(kBall, kPitch, 0.0, kBalls, kShaft);

struct Prominences {
    double bpfo, bpfi, ftf, bsf;
};

Prominences prominences_of(const std::vector<double>& g, std::string_view method) {
    array<double, 2> x;
    x.set_size(1, static_cast<int>(g.size()));
    for (std::size_t k = 0; k < g.size(); ++k) x[static_cast<int>(k)] = g[k];
    const BearingLines b = vibro_rms_bpfio(x, kFs, kN, kShaft, method, kBall, kPitch, 0.0, kBalls);
    return {b.bpfoProminence, b.bpfiProminence, b.ftfProminence, b.bsfProminence};
}

// White noise of sigma g.
std::vector<double> white(double sigma, std::uint64_t seed) {
    return output_bits::noise(seed).added_to(std::vector<double>(kN, 0.0), sigma);
}

// The shaft line and its 2x and 3x lines, 0.1 g each.
void add_shaft(std::vector<double>& g) {
    for (int k = 0; k < kN; ++k) {
        for (int h = 1; h <= 3; ++h) g[k] += 0.1 * std::cos(2.0 * kPi * h * kShaft * k / kFs + h);
    }
}

TEST(BearingProminence, ModulatedResonanceStandsOutForItsFamilyOnly) {
    // A resonance of 1 g at 5/16 of the rate, 20 % modulated at the
    // family's frequency, with 0.5 g of noise and the shaft's lines.
    struct Case {
        const char* family;
        double modulation;  // Hz
    } cases[] = {
        {"outer ring", kLines.bpfo}, {"inner ring", kLines.bpfi}, {"cage", kLines.ftf}, {"ball", 2.0 * kLines.bsf}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<double> g = white(0.5, 11 + i);
        add_shaft(g);
        for (int k = 0; k < kN; ++k) {
            const double t = k / kFs;
            g[k] += (1.0 + 0.2 * std::cos(2.0 * kPi * c.modulation * t)) * std::cos(2.0 * kPi * (5.0 * kFs / 16.0) * t);
        }
        // The envelope and the zoom-DFT methods judge on the same envelope.
        for (std::string_view method : {kEnvelopeMethod, kCorrelationMethod}) {
            const Prominences p = prominences_of(g, method);
            const double values[] = {p.bpfo, p.bpfi, p.ftf, p.bsf};
            for (std::size_t f = 0; f < 4; ++f) {
                if (f == i) {
                    EXPECT_GE(values[f], 10.0) << c.family << " " << method;
                } else {
                    EXPECT_LT(values[f], 3.0) << c.family << " " << method << " family " << f;
                }
            }
        }
    }
}

// On white noise the window line is the largest of ten lines of the same
// spread, about twice their median; a few windows in a hundred reach 3,
// none comes near 5.
TEST(BearingProminence, WhiteNoiseStandsOutNowhere) {
    std::vector<double> all;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const std::vector<double> g = white(0.3, seed);
        for (std::string_view method : {kEnvelopeMethod, kPrewhitenedMethod}) {
            const Prominences p = prominences_of(g, method);
            for (const double v : {p.bpfo, p.bpfi, p.ftf, p.bsf}) {
                EXPECT_LT(v, 5.0) << seed << " " << method;
                all.push_back(v);
            }
        }
    }
    std::sort(all.begin(), all.end());
    EXPECT_LT(all[all.size() / 2], 2.5);
    EXPECT_LE(std::count_if(all.begin(), all.end(), [](double v) { return v >= 3.0; }), 8) << "of " << all.size();
}

// An outer-race fault: an impact every 1/BPFO s, the period slipping by
// 1 % at random as rolling elements do, rings down at 3750 Hz, 1 g at
// first, under the shaft's harmonics up to 190x (5.7 kHz), 0.9 g each in
// random phases, and 0.03 g of noise.
std::vector<double> impacts_under_harmonics(std::uint64_t seed) {
    std::vector<double> g = white(0.03, 100 + seed);
    output_bits::noise random(200 + seed);
    const double period = 1.0 / kLines.bpfo;
    for (double impact = 0.0; impact < kN / kFs; impact += period * (1.0 + 0.01 * random.gaussian())) {
        for (int k = static_cast<int>(std::ceil(impact * kFs)); k < kN && k / kFs < impact + period; ++k) {
            const double since = k / kFs - impact;
            g[k] += std::exp(-400.0 * since) * std::sin(2.0 * kPi * 3750.0 * since);
        }
    }
    for (int h = 1; h <= 190; ++h) {
        const double phase = 2.0 * kPi * random.uniform();
        for (int k = 0; k < kN; ++k) g[k] += 0.9 * std::cos(2.0 * kPi * h * kShaft * k / kFs + phase);
    }
    return g;
}

// The harmonics fill the plain envelope's band and their beats hide the
// impacts' period; the prewhitened record gives each harmonic no more
// weight than a noise bin and the impacts' period stands out, on each of
// eight such records.
TEST(BearingProminence, PrewhiteningFindsImpactsUnderShaftHarmonics) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const std::vector<double> g = impacts_under_harmonics(seed);
        const Prominences plain = prominences_of(g, kEnvelopeMethod);
        const Prominences whitened = prominences_of(g, kPrewhitenedMethod);
        EXPECT_LT(plain.bpfo, 3.5) << seed;
        EXPECT_GE(whitened.bpfo, 5.0) << seed;
        for (const double v : {whitened.bpfi, whitened.ftf, whitened.bsf}) EXPECT_LT(v, 5.0) << seed;
    }
}

}  // namespace
