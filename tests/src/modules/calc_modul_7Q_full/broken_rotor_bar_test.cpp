// Broken-rotor-bar sideband test of 500 Hz current records: the Clarke
// current holds the supply line, the slip sidebands at f +- (1 - s) f / p
// and a pair at (1 +- 2s) f of a tenth of the line.
#include <cmath>
#include <complex>

#include <gtest/gtest.h>

#include "electrical_signals.h"
#include "modules/calc_modul_7Q_full/current_evaluation.h"

namespace {

using namespace electrical_test;
using namespace calc_modul_7Q_full_ns;

// At 500 Hz, the 5000-sample records used below span 10 s.
constexpr double kFs = 500.0;
constexpr double kSlip = 0.03;
constexpr double kLine = 100.0;

std::vector<Tone> motor_tones(double p) {
    const double f = 50.0;
    const double rotor = (1.0 - kSlip) * f / p;
    return {{kLine, f, 0.2},
            {0.05 * kLine, f - rotor, 0.0},
            {0.05 * kLine, f + rotor, 0.0},
            {0.1 * kLine, (1.0 - 2.0 * kSlip) * f, 0.5},
            {0.1 * kLine, (1.0 + 2.0 * kSlip) * f, -0.5}};
}

// Modulus of the strongest point of the zoom DFT of the exponentials
// A e^(j(2 pi f t + phase)), t = (k - 1) / fs, within 0.2 Hz of fc, by
// geometric sums.
double strongest_geometric(const std::vector<Tone>& parts, std::int32_t n, double fc) {
    // The 201 points from fc − 0.2 to fc + 0.2 Hz step by 0.002 Hz, the same step later passed to
    // sideband_levels.
    const double dt = 1.0 / kFs;
    double best = 0.0;
    for (int g = 0; g <= 200; ++g) {
        const double f = (fc - 0.2) + 0.002 * g;
        std::complex<double> S = 0.0;
        for (const auto& p : parts) {
            const double theta = 2.0 * kPi * (p.frequency - f) * dt;
            const std::complex<double> q = std::polar(1.0, theta);
            const std::complex<double> sum =
                std::abs(theta) < 1e-15 ? std::complex<double>(n) : q * (1.0 - std::pow(q, n)) / (1.0 - q);
            // The factor e^(−j2πf·dt) shifts the sum's first term back to t = 0.
            S += p.amplitude * std::polar(1.0, p.phase - 2.0 * kPi * p.frequency * dt) * sum;
        }
        best = std::max(best, std::abs(S));
    }
    return best;
}

// Phase currents whose Clarke current is x: a = x, b = c = -x/2.
ModuleCall current_record(const coder::array<double, 2>& x, double p) {
    // The voltage rows get a plain 50 Hz tone. Kind 8 and the pole-pair count p2 make the module
    // evaluate the current rows.
    ModuleCall call;
    const std::int32_t n = x.numel();
    call.rows[3] = x;
    call.rows[4].set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) call.rows[4][i] = -x[i] / 2.0;
    call.rows[5] = call.rows[4];
    for (int k = 0; k < 3; ++k) call.rows[k] = tones(n, kFs, {{300.0, 50.0, 0.0}});
    call.kind = 8;
    call.motor.p2 = p;
    return call;
}

TEST(ElectricalBrokenRotorBar, EstimateAndLevelsForOnePolePair) {
    const std::int32_t n = 5000;
    const std::vector<Tone> parts = motor_tones(1.0);
    const coder::array<double, 2> x = tones(n, kFs, parts);
    const SupplyEstimate e = supply_estimate(x, 1.0, 5500.0);
    EXPECT_NEAR(e.f_s, 50.0, 0.002);
    EXPECT_NEAR(e.s, kSlip, 0.0001);

    double lower, upper;
    sideband_levels(x, e.f_s, e.s, 0.002, &lower, &upper);
    const double S0 = strongest_geometric(parts, n, e.f_s);
    // Each level is 10·log10 of the line peak over the sideband peak. Amplitudes of 100 and 10
    // give 10 dB, as checked next.
    EXPECT_NEAR(lower, 10.0 * std::log10(S0 / strongest_geometric(parts, n, e.f_s * (1.0 - 2.0 * e.s))), 0.01);
    EXPECT_NEAR(upper, 10.0 * std::log10(S0 / strongest_geometric(parts, n, e.f_s * (1.0 + 2.0 * e.s))), 0.01);
    EXPECT_NEAR(lower, 10.0, 0.5);

    const ModuleRun r = current_record(x, 1.0).run();
    EXPECT_EQ(r.status20[0], 4u);
    EXPECT_EQ(r.status20[10], 2u);
    // I_A is the RMS of the Clarke current. Relative squares 1 + 2·0.05² + 2·0.1² = 1.025 give
    // sqrt(10000·1.025/2) ≈ 71.59 A.
    EXPECT_NEAR(r.currents.I_A, std::sqrt(kLine * kLine * (1.0 + 2 * 0.0025 + 2 * 0.01) / 2.0), 1e-6);
}

TEST(ElectricalBrokenRotorBar, TwoPolePairs) {
    const coder::array<double, 2> x = tones(5000, kFs, motor_tones(2.0));
    const SupplyEstimate e = supply_estimate(x, 2.0, 5500.0);
    EXPECT_NEAR(e.f_s, 50.0, 0.002);
    // The slip tolerance is wider for two pole pairs.
    EXPECT_NEAR(e.s, kSlip, 0.0025);
    const ModuleRun r = current_record(x, 2.0).run();
    EXPECT_EQ(r.status20[0], 4u);
    EXPECT_EQ(r.status20[10], 2u);
}

TEST(ElectricalBrokenRotorBar, LevelRule) {
    const creal_T line{1.0, 0.0};
    const auto level = [&](double lower, double upper) {
        return broken_rotor_bar_level(sideband_level(line, {lower, 0.0}), sideband_level(line, {0.0, upper}));
    };
    // With a unit line, a sideband of 1e-3 gives 10·log10(1000) = 30 dB.
    EXPECT_EQ(sideband_level(line, {1e-3, 0.0}), 30.0);
    // By these cases, the lower of the two levels decides: 20 dB gives 2, 30 and 40 dB give 1, and
    // 46 dB gives 0.
    EXPECT_EQ(level(1e-3, 1e-3), 1u);
    EXPECT_EQ(level(1e-2, 1e-2), 2u);
    EXPECT_EQ(level(std::pow(10.0, -4.6), std::pow(10.0, -4.6)), 0u);
    EXPECT_EQ(level(1e-2, 1e-6), 2u);  // one weak side suffices
    EXPECT_EQ(level(1e-6, 1e-4), 1u);
    // A zero line with a zero sideband gives NaN, and a zero sideband alone gives an infinite
    // level. Neither may count as a finding.
    EXPECT_EQ(broken_rotor_bar_level(sideband_level({0, 0}, {0, 0}), 50.0), 0u);  // NaN counts not
    EXPECT_EQ(broken_rotor_bar_level(sideband_level(line, {0, 0}), 50.0), 0u);    // infinite level
}

TEST(ElectricalBrokenRotorBar, NoFindingWithoutAnEstimate) {
    struct Case {
        std::int32_t n;
        double p;
        double scale;
    };
    // The three cases are a 4000-sample record, zero pole pairs and an all-zero current. Each must
    // leave both status entries at 0.
    const Case cases[] = {{4000, 1.0, 1.0}, {5000, 0.0, 1.0}, {5000, 1.0, 0.0}};
    for (const auto& c : cases) {
        coder::array<double, 2> x = tones(c.n, kFs, motor_tones(1.0));
        for (std::int32_t i = 0; i < x.numel(); ++i) x[i] *= c.scale;
        const ModuleRun r = current_record(x, c.p).run();
        EXPECT_EQ(r.status20[0], 0u) << c.n << " " << c.p;
        EXPECT_EQ(r.status20[10], 0u);
    }
}

}  // namespace
