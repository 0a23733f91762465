#include "numeric/vibration_parameters/bearing_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    const bearing_frequencies straight = bearing_defect_frequencies(10, 50, 0.0, 8, 25.0);
    EXPECT_EQ(straight.bpfi, 120.0);
    EXPECT_EQ(straight.bpfo, 80.0);
    EXPECT_EQ(straight.ftf, 10.0);
    EXPECT_EQ(straight.bsf, 100.0);
    const bearing_frequencies angled = bearing_defect_frequencies(10, 50, 0.2617993877991494, 8, 25.0);
    EXPECT_EQ(angled.bpfi, 119.31851652578136);
    EXPECT_EQ(angled.bpfo, 80.68148347421862);
    EXPECT_EQ(angled.ftf, 10.085185434277328);
    EXPECT_EQ(angled.bsf, 101.67468245269451);
}

TEST(BearingLines, EnvelopeFindsTheOuterRingModulation) {
    // BPFO = 3.2·fr: 62.5 Hz at fr = 19.53125 Hz.
    const array<double, 2> x = modulated(16384, 16000.0, 5000.0, 0.3, 62.5);
    const bearing_lines b = vibro_rms_bpfio(x, 16000.0, 16384, 19.53125, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    EXPECT_NEAR(b.bpfoAmplitude, 0.2997, 0.0005);
    EXPECT_LT(b.bpfiAmplitude, 0.0004);
    EXPECT_LT(b.ftfAmplitude, 0.0004);
    EXPECT_LT(b.bsfAmplitude, 0.0004);

    const array<double, 2> longer = modulated(40000, 16000.0, 5000.0, 0.3, 62.4);
    const bearing_lines c = vibro_rms_bpfio(longer, 16000.0, 40000, 19.5, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    EXPECT_NEAR(c.bpfoAmplitude, 0.2998, 0.0005);
}

TEST(BearingLines, EnvelopeWindowOnAndBetweenLines) {
    // df = 1 Hz; the strongest envelope line at 80 Hz.
    const array<double, 2> x = modulated(16000, 16000.0, 5000.0, 0.3, 80.0);
    struct Case {
        double fr, frequency;
    } cases[] = {{25.0, 80.0}, {80.5 / 3.2, 80.5}};
    for (const Case& c : cases) {
        const bearing_lines b = vibro_rms_bpfio(x, 16000.0, 16000, c.fr, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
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
    const bearing_lines b = vibro_rms_bpfio(x, fs, n, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
    EXPECT_NEAR(b.bpfoFrequency, 80.0, 1e-9);  // grid point 101 of 201
    EXPECT_NEAR(b.bpfoAmplitude / (n * a), 1.0, 0.01);
    EXPECT_LT(b.bpfiAmplitude, 0.01 * n * a);
}

TEST(BearingLines, MethodTextDecides) {
    const array<double, 2> x = modulated(1024, 16000.0, 5000.0, 0.3, 80.0);
    for (std::string_view method : {std::string_view("mode_bpf_envspectrum").substr(0, 19), std::string_view(""),
                                    std::string_view("mode_bpf_filter_co")}) {
        const bearing_lines b = vibro_rms_bpfio(x, 16000.0, 1024, 25.0, method, 10, 50, 0.0, 8);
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
        for (std::string_view method : {"mode_bpf_envspectrum", "mode_bpf_filter_cor"}) {
            const bearing_lines b = vibro_rms_bpfio(*c.record, c.fs, c.N, c.fr, method, c.d, c.D, 0.0, 8);
            EXPECT_TRUE(std::isnan(b.bpfoAmplitude) && std::isnan(b.bpfoFrequency)) << c.what << " " << method;
            EXPECT_TRUE(std::isnan(b.bsfAmplitude) && std::isnan(b.bsfFrequency)) << c.what << " " << method;
        }
    }
    for (double N : {0.0, 0.5, kNaN}) {
        const bearing_lines b = vibro_rms_bpfio(x, 16000.0, N, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
        EXPECT_TRUE(std::isnan(b.bpfoAmplitude)) << N;
    }
    const bearing_lines badRate = vibro_rms_bpfio(x, 0.0, 2048, 25.0, "mode_bpf_filter_cor", 10, 50, 0.0, 8);
    EXPECT_TRUE(std::isnan(badRate.ftfAmplitude));
}

TEST(BearingLines, LiteFormAt2000Hz) {
    const array<double, 2> x = modulated(4000, 2000.0, 625.0, 0.5, 78.4);
    const bearing_lines b = vibro_rms_bpfio_lite(x, 10, 50, 0.0, 8, 78.4 / 3.2);
    EXPECT_NEAR(b.bpfoFrequency, 78.4, 0.5);
    EXPECT_GT(b.bpfoAmplitude, 0.4);
    const bearing_lines z = vibro_rms_bpfio_lite(x, 10, 50, 0.0, 8, 0.0);
    EXPECT_EQ(z.bpfoAmplitude, 0.0);
    EXPECT_EQ(z.bsfFrequency, 0.0);
}

TEST(BearingLines, RotorAtZeroMeasuredAroundZeroHertz) {
    const array<double, 2> x = modulated(16000, 16000.0, 5000.0, 0.3, 80.0);
    const bearing_lines b = vibro_rms_bpfio(x, 16000.0, 16000, 0.0, "mode_bpf_envspectrum", 10, 50, 0.0, 8);
    // Window lines 0 … 4 Hz; the frequency is (p − 5)·df.
    EXPECT_FALSE(std::isnan(b.bpfoAmplitude));
    EXPECT_GE(b.bpfoFrequency, -4.0);
    EXPECT_LE(b.bpfoFrequency, 0.0);
}

}  // namespace
