#include "numeric/vibration_parameters/bearing_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/spectral/spectral.h"
#include "numeric/vibration_parameters/spectrum_lines.h"

namespace {

using namespace numeric::coder;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A carrier of 1 g at fc Hz whose amplitude is modulated by m at fm Hz:
// its envelope carries a line of amplitude m at fm.
array<double, 2> modulated(int n, double fs, double fc, double m, double fm) {
    array<double, 2> x;
    x.set_size(1, n);
    for (int k = 0; k < n; ++k) {
        const double t = k / fs;
        x[k] = (1.0 + m * std::cos(2.0 * kPi * fm * t)) * std::cos(2.0 * kPi * fc * t);
    }
    return x;
}

TEST(BearingFrequencies, GeometryOfTheWorkedBearing) {
    // The ball-spin frequency (D/(2d))·(1 − (d/D)²·cos²φ)·fr: 62.5·(1 − 0.04)
    // Hz straight, and with cos²(π/12) = (2 + √3)/4 angled.
    const BearingFrequencies straight = bearing_defect_frequencies(10, 50, 0.0, 8, 25.0);
    EXPECT_EQ(straight.bpfi, 120.0);
    EXPECT_EQ(straight.bpfo, 80.0);
    EXPECT_EQ(straight.ftf, 10.0);
    EXPECT_NEAR(straight.bsf, 60.0, 1e-12);
    const BearingFrequencies angled = bearing_defect_frequencies(10, 50, 0.2617993877991494, 8, 25.0);
    EXPECT_EQ(angled.bpfi, 119.31851652578136);
    EXPECT_EQ(angled.bpfo, 80.68148347421862);
    EXPECT_EQ(angled.ftf, 10.085185434277328);
    EXPECT_NEAR(angled.bsf, 62.5 * (1.0 - 0.04 * (2.0 + std::sqrt(3.0)) / 4.0), 1e-12);
}

TEST(BearingFrequencies, OrdersOfTheDeepGrooveBearing6205) {
    // 9 balls of 7.94 mm on a pitch of 39.04 mm, contact angle 0: the orders
    // of the shaft frequency in the bearing's data sheet.
    const double fr = 29.95;
    const BearingFrequencies f = bearing_defect_frequencies(7.94, 39.04, 0.0, 9, fr);
    EXPECT_NEAR(f.bpfo / fr, 3.5848, 5e-5);
    EXPECT_NEAR(f.bpfi / fr, 5.4152, 5e-5);
    EXPECT_NEAR(f.ftf / fr, 0.3983, 5e-5);
    EXPECT_NEAR(f.bsf / fr, 2.3567, 5e-5);
}

TEST(BearingLines, EnvelopeFindsTheOuterRingModulation) {
    // BPFO = 3.2·fr: 62.5 Hz at fr = 19.53125 Hz.
    const array<double, 2> x = modulated(16384, 16000.0, 5000.0, 0.3, 62.5);
    const BearingLines b = vibro_rms_bpfio(x, 16000.0, 16384, 19.53125, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    EXPECT_NEAR(b.bpfoAmplitude, 0.2997, 0.0005);
    EXPECT_LT(b.bpfiAmplitude, 0.0004);
    EXPECT_LT(b.ftfAmplitude, 0.0004);
    EXPECT_LT(b.bsfAmplitude, 0.0004);

    const array<double, 2> longer = modulated(40000, 16000.0, 5000.0, 0.3, 62.4);
    const BearingLines c = vibro_rms_bpfio(longer, 16000.0, 40000, 19.5, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    EXPECT_NEAR(c.bpfoAmplitude, 0.2998, 0.0005);
}

TEST(BearingLines, EnvelopeWindowOnAndBetweenLines) {
    // df = 1 Hz; the strongest envelope line at 80 Hz.
    const array<double, 2> x = modulated(16000, 16000.0, 5000.0, 0.3, 80.0);
    struct Case {
        double fr, frequency;
    } cases[] = {{25.0, 80.0}, {80.5 / 3.2, 80.5}};
    for (const Case& c : cases) {
        const BearingLines b = vibro_rms_bpfio(x, 16000.0, 16000, c.fr, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
        EXPECT_NEAR(b.bpfoFrequency, c.frequency, 1e-9) << c.fr;
        EXPECT_NEAR(b.bpfoAmplitude, 0.3, 0.001) << c.fr;
    }
}

TEST(BearingLines, FilterCorrelationAtTheDefectFrequency) {
    const int n = 4000;
    const double fs = 4000.0, a = 0.2;
    array<double, 2> x;
    x.set_size(1, n);
    for (int k = 0; k < n; ++k) x[k] = a * std::cos(2.0 * kPi * 80.0 * (k + 1) / fs);
    const BearingLines b = vibro_rms_bpfio(x, fs, n, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
    EXPECT_NEAR(b.bpfoFrequency, 80.0, 1e-9);  // grid point 101 of 201
    EXPECT_NEAR(b.bpfoAmplitude / (n * a), 1.0, 0.01);
    EXPECT_LT(b.bpfiAmplitude, 0.01 * n * a);
}

TEST(BearingLines, MethodTextDecides) {
    const array<double, 2> x = modulated(1024, 16000.0, 5000.0, 0.3, 80.0);
    for (std::string_view method : {std::string_view("mode_bpf_envspectrum").substr(0, 19), std::string_view(""),
                                    std::string_view("mode_bpf_filter_co")}) {
        const BearingLines b = vibro_rms_bpfio(x, 16000.0, 1024, 25.0, method, 10, 50, 0.0, 8);
        for (double v : {b.bpfoAmplitude, b.bpfiAmplitude, b.bpfoFrequency, b.bpfiFrequency, b.ftfAmplitude,
                         b.ftfFrequency, b.bsfAmplitude, b.bsfFrequency}) {
            EXPECT_EQ(v, 0.0) << method;
        }
    }
}

TEST(BearingLines, UnmeasurableDefectsAreNaN) {
    const array<double, 2> x = modulated(2048, 16000.0, 5000.0, 0.3, 80.0);
    array<double, 2> one;
    one.set_size(1, 1);
    one[0] = 1.0;
    struct Case {
        const char* what;
        const array<double, 2>* record;
        double fr, d, D, N, fs;
    } cases[] = {{"fr NaN", &x, kNaN, 10, 50, 2048, 16000.0},
                 {"fr infinite", &x, std::numeric_limits<double>::infinity(), 10, 50, 2048, 16000.0},
                 {"zero bearing", &x, 25.0, 0, 0, 2048, 16000.0},
                 {"one sample", &one, 25.0, 10, 50, 1, 16000.0}};
    for (const Case& c : cases) {
        for (std::string_view method : {"mode_bpf_envspectrum", "mode_bpf_prewhitened", "mode_bpf_filter_cor"}) {
            const BearingLines b = vibro_rms_bpfio(*c.record, c.fs, c.N, c.fr, method, c.d, c.D, 0.0, 8);
            EXPECT_TRUE(std::isnan(b.bpfoAmplitude) && std::isnan(b.bpfoFrequency)) << c.what << " " << method;
            EXPECT_TRUE(std::isnan(b.bsfAmplitude) && std::isnan(b.bsfFrequency)) << c.what << " " << method;
        }
    }
    for (double N : {0.0, 0.5, kNaN}) {
        const BearingLines b = vibro_rms_bpfio(x, 16000.0, N, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
        EXPECT_TRUE(std::isnan(b.bpfoAmplitude)) << N;
    }
    const BearingLines badRate = vibro_rms_bpfio(x, 0.0, 2048, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
    EXPECT_TRUE(std::isnan(badRate.ftfAmplitude));
}

TEST(BearingLines, LiteFormAt2000Hz) {
    const array<double, 2> x = modulated(4000, 2000.0, 625.0, 0.5, 78.4);
    const BearingLines b = vibro_rms_bpfio_lite(x, 10, 50, 0.0, 8, 78.4 / 3.2);
    EXPECT_NEAR(b.bpfoFrequency, 78.4, 0.5);
    EXPECT_GT(b.bpfoAmplitude, 0.4);
    const BearingLines z = vibro_rms_bpfio_lite(x, 10, 50, 0.0, 8, 0.0);
    EXPECT_EQ(z.bpfoAmplitude, 0.0);
    EXPECT_EQ(z.bsfFrequency, 0.0);
}

// The geometry d 10, D 50, 8 balls at fr 25 Hz puts the ball-spin
// frequency at 60 Hz and a ball defect at 120 Hz; the ball value is the
// stronger line of the two, with its frequency.
TEST(BearingLines, BallLineAtTheSpinFrequencyOrAtTwiceIt) {
    struct Case {
        const char* what;
        double spin_depth, twice_depth;  // modulation at 60 and at 120 Hz
        double amplitude, frequency;
    } cases[] = {{"twice the spin only", 0.0, 0.3, 0.3, 120.0},
                 {"the spin only", 0.3, 0.0, 0.3, 60.0},
                 {"twice stronger", 0.1, 0.2, 0.2, 120.0},
                 {"spin stronger", 0.2, 0.1, 0.2, 60.0}};
    const int n = 16000;
    const double fs = 16000.0;
    for (const Case& c : cases) {
        array<double, 2> x;
        x.set_size(1, n);
        for (int k = 0; k < n; ++k) {
            const double t = k / fs;
            x[k] = (1.0 + c.spin_depth * std::cos(2.0 * kPi * 60.0 * t) +
                    c.twice_depth * std::cos(2.0 * kPi * 120.0 * t)) *
                   std::cos(2.0 * kPi * 5000.0 * t);
        }
        const BearingLines e = vibro_rms_bpfio(x, fs, n, 25.0, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
        EXPECT_NEAR(e.bsfAmplitude, c.amplitude, 0.002) << c.what;
        EXPECT_NEAR(e.bsfFrequency, c.frequency, 1e-9) << c.what;

        // The zoom DFT reads the record's own lines: the cosines at 60 and
        // 120 Hz of those amplitudes, N times theirs.
        array<double, 2> y;
        y.set_size(1, 4000);
        for (int k = 0; k < 4000; ++k) {
            const double t = (k + 1) / 4000.0;
            y[k] = c.spin_depth * std::cos(2.0 * kPi * 60.0 * t) + c.twice_depth * std::cos(2.0 * kPi * 120.0 * t);
        }
        const BearingLines z = vibro_rms_bpfio(y, 4000.0, 4000, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
        EXPECT_NEAR(z.bsfAmplitude / 4000.0, c.amplitude, 0.01 * c.amplitude) << c.what;
        EXPECT_NEAR(z.bsfFrequency, c.frequency, 1e-9) << c.what;
    }
}

TEST(BearingLines, BallLineWithoutOneOrBothWindows) {
    // fr 300 Hz: the spin at 720 Hz lies in the spectrum of a 2000 Hz
    // record, twice it (1440 Hz) beyond its top; the spin's window line is
    // kept.
    const array<double, 2> x = modulated(2000, 2000.0, 625.0, 0.3, 80.0);
    const BearingLines b = vibro_rms_bpfio(x, 2000.0, 2000, 300.0, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    array<double, 1> es, F, envelope, t;
    envspectrum(x, 2000.0, es, F, envelope, t);
    const double f = bearing_defect_frequencies(10, 50, 0.0, 8, 300.0).bsf;
    const SpectrumLine spin = window_line(es, F, f, 5.0);
    EXPECT_EQ(b.bsfAmplitude, spin.amplitude);
    EXPECT_EQ(b.bsfFrequency, spin.frequency);
    EXPECT_EQ(b.bsfProminence, line_prominence(es, F, f, 5.0, 10.0));
    // Both beyond the top: NaN, as a rotor frequency that is not a number.
    for (const double fr : {600.0, kNaN}) {
        const BearingLines none = vibro_rms_bpfio(x, 2000.0, 2000, fr, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
        EXPECT_TRUE(std::isnan(none.bsfAmplitude)) << fr;
        EXPECT_TRUE(std::isnan(none.bsfFrequency)) << fr;
        EXPECT_TRUE(std::isnan(none.bsfProminence)) << fr;
    }
    EXPECT_TRUE(std::isnan(larger_present(kNaN, kNaN)));
    EXPECT_EQ(larger_present(kNaN, 2.0), 2.0);
    EXPECT_EQ(larger_present(2.0, kNaN), 2.0);
    EXPECT_EQ(larger_present(1.0, 2.0), 2.0);
}

TEST(BearingLines, RotorAtZeroMeasuredAroundZeroHertz) {
    const array<double, 2> x = modulated(16000, 16000.0, 5000.0, 0.3, 80.0);
    const BearingLines b = vibro_rms_bpfio(x, 16000.0, 16000, 0.0, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    // Window lines 0 … 4 Hz; the frequency is (p − 5)·df.
    EXPECT_FALSE(std::isnan(b.bpfoAmplitude));
    EXPECT_GE(b.bpfoFrequency, -4.0);
    EXPECT_LE(b.bpfoFrequency, 0.0);
}

}  // namespace

namespace {

// The prewhitened method's lines read on the envelope spectrum formed once
// (as the entries form it for the family search) are those the method
// reads on the record, to the bit; an envelope of fewer than two lines
// measures nothing.
TEST(BearingLines, PrewhitenedLinesOnAnEnvelopeFormedOnce) {
    array<double, 2> x = modulated(16384, 16000.0, 5000.0, 0.3, 62.5);
    for (int k = 0; k < x.numel(); ++k) x[k] += 0.2 * std::sin(0.37 * k * k);
    array<double, 1> es, f;
    prewhitened_envspectrum(x, 16000.0, es, f);
    for (const double fr : {19.53125, 23.7}) {
        const BearingLines a = vibro_rms_bpfio(x, 16000.0, 16384, fr, kPrewhitenedMethod, 10, 50, 0.0, 8);
        const BearingLines b = prewhitened_bearing_lines(es, f, fr, 10, 50, 0.0, 8);
        const double* va = &a.bpfoAmplitude;
        const double* vb = &b.bpfoAmplitude;
        for (int v = 0; v < 12; ++v) {
            EXPECT_EQ(std::isnan(va[v]), std::isnan(vb[v])) << fr << ", value " << v;
            if (!std::isnan(va[v])) {
                EXPECT_EQ(va[v], vb[v]) << fr << ", value " << v;
            }
        }
    }
    array<double, 1> one;
    one.set_size(1);
    one[0] = 1.0;
    const BearingLines none = prewhitened_bearing_lines(one, one, 19.53125, 10, 50, 0.0, 8);
    EXPECT_TRUE(std::isnan(none.bpfoAmplitude));
    EXPECT_TRUE(std::isnan(none.bsfProminence));
}

}  // namespace
