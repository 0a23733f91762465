#include "modules/calc_modul_7Q_full/bearing_bands.h"

#include <cmath>

#include <gtest/gtest.h>

#include "electrical_signals.h"

namespace {

using namespace electrical_test;
using namespace calc_modul_7Q_full_ns;

const std::int32_t kZoom[2] = {1, 19};
const std::int32_t kEnvelope[2] = {1, 20};

struct Bands {
    double bpfo, bpfi, ftf, bsf;
};

Bands measure(const coder::array<double, 2>& x, bool envelope) {
    Bands b{};
    b_mcsa_bpfio(x, x.numel(), envelope ? "mode_bpf_envspectrum" : "mode_bpf_filter_cor", envelope ? kEnvelope : kZoom,
                 50, 10, 8, 0, &b.bpfo, &b.bpfi, &b.ftf, &b.bsf);
    return b;
}

TEST(ElectricalBearingBands, DefectFrequencies) {
    const DefectFrequencies f = defect_frequencies(50, 10, 8, 0);
    EXPECT_DOUBLE_EQ(f.bpfi, 120.0);
    EXPECT_DOUBLE_EQ(f.bpfo, 80.0);
    EXPECT_DOUBLE_EQ(f.ftf, 10.0);
    EXPECT_DOUBLE_EQ(f.bsf, 60.0);  // the ball spin: (D/(2d))·(1 − (d/D)²)·25 Hz
}

TEST(ElectricalBearingBands, BallBandIsTheStrongerOfSpinAndTwiceIt) {
    // Tones of 1 A at the spin (60 Hz) and 2 A at twice it; then the spin
    // alone.
    const std::int32_t n = 20000;
    EXPECT_NEAR(measure(tones(n, 10000.0, {{1.0, 60.0, 0.4}, {2.0, 120.0, 0.1}}), false).bsf, 2.0 * n, 1e-3 * n);
    EXPECT_NEAR(measure(tones(n, 10000.0, {{1.0, 60.0, 0.4}}), false).bsf, 1.0 * n, 1e-3 * n);
}

TEST(ElectricalBearingBands, ZoomAmplitudeIsAmperesTimesSamples) {
    // 161 whole periods of 80.5 Hz (a grid point of the 80 Hz band) in 2 s.
    const std::int32_t n = 20000;
    const Bands b = measure(tones(n, 10000.0, {{2.0, 80.5, 0.4}}), false);
    EXPECT_NEAR(b.bpfo, 2.0 * n, 1e-6 * n);
    EXPECT_LT(b.bpfi, 0.01 * n);
}

TEST(ElectricalBearingBands, EnvelopeOfAModulatedCarrier) {
    // 2 A at 3125 Hz, 30 % modulated at 80 Hz: envelope line 0.6 A at 80 Hz.
    const Bands b = measure(tones(10000, 10000.0, {{2.0, 3125.0, 0.0}, {0.3, 3045.0, 0.0}, {0.3, 3205.0, 0.0}}), true);
    EXPECT_NEAR(b.bpfo, 0.60, 0.01);
    EXPECT_LT(b.bpfi, 0.01);
    EXPECT_LT(b.ftf, 0.01);
    EXPECT_LT(b.bsf, 0.01);
}

TEST(ElectricalBearingBands, EnvelopeBandsHoldThePointsStrictlyInside) {
    coder::array<double, 1> es, F;
    es.set_size(30);
    F.set_size(30);
    for (std::int32_t k = 0; k < 30; ++k) {
        F[k] = k;
        es[k] = 100.0 - k;  // the lowest point of a band is its largest
    }
    EXPECT_EQ(envelope_band_amplitude(es, F, 10.0), 100.0 - 6.0);  // 6 ... 14: 9 points
    EXPECT_EQ(envelope_band_amplitude(es, F, 10.5), 100.0 - 6.0);  // 6 ... 15: 10 points
    es[6] = rtNaN;
    EXPECT_EQ(envelope_band_amplitude(es, F, 10.0), 100.0 - 7.0);   // NaN skipped
    EXPECT_TRUE(std::isnan(envelope_band_amplitude(es, F, 40.0)));  // no point in the band
    EXPECT_TRUE(std::isnan(envelope_band_amplitude(es, F, rtNaN)));
    F.set_size(1);
    es.set_size(1);
    EXPECT_TRUE(std::isnan(envelope_band_amplitude(es, F, 0.0)));
}

TEST(ElectricalBearingBands, AllZeroCurrentAndDegenerateGeometry) {
    const coder::array<double, 2> zero = tones(1000, 10000.0, {});
    const Bands z = measure(zero, false);
    EXPECT_EQ(z.bpfo, 0.0);
    EXPECT_EQ(z.bsf, 0.0);
    double o, i, c, b;
    b_mcsa_bpfio(tones(1000, 10000.0, {{1.0, 80.0, 0.0}}), 1000, "mode_bpf_filter_cor", kZoom, 0, 0, 8, 0, &o, &i, &c,
                 &b);
    EXPECT_EQ(o, 0.0);  // NaN defect frequencies: one zero grid value
}

}  // namespace
