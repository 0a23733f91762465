#include "numeric/vibration_parameters/spectrum_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace numeric::coder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 31 lines at 0, 1, …, 30 Hz.
struct Spectrum {
    array<double, 1> a, F;
    explicit Spectrum(double value = 1.0) {
        a.set_size(31);
        F.set_size(31);
        for (int k = 0; k < 31; ++k) {
            F[k] = k;
            a[k] = value;
        }
    }
};

TEST(SpectrumLines, WindowHoldsTheLinesStrictlyInside) {
    Spectrum s;
    s.a[12] = 7.0;
    struct Case {
        double f, w;
        double amplitude, frequency;             // p·df + lo, p the line's place in the window
    } cases[] = {{10.0, 5.0, 7.0, 7.0 + 5.0},    // lines 6 … 14, the 7th
                 {10.5, 5.0, 7.0, 7.0 + 5.5},    // lines 6 … 15
                 {16.5, 5.0, 7.0, 1.0 + 11.5},   // lines 12 … 21: the first
                 {17.0, 5.0, 1.0, 1.0 + 12.0},   // lines 13 … 21: all equal, the first
                 {12.0, 1.0, 7.0, 1.0 + 11.0},   // line 12 alone
                 {11.5, 1.0, 7.0, 2.0 + 10.5}};  // lines 11 and 12
    for (const Case& c : cases) {
        const SpectrumLine line = window_line(s.a, s.F, c.f, c.w);
        EXPECT_EQ(line.amplitude, c.amplitude) << c.f << " " << c.w;
        EXPECT_EQ(line.frequency, c.frequency) << c.f << " " << c.w;
    }
    s.a[11] = kNaN;
    EXPECT_EQ(window_line(s.a, s.F, 11.5, 1.0).amplitude, 7.0);  // NaN passed over
    for (const double f : {40.0, -10.0, kNaN, std::numeric_limits<double>::infinity()}) {
        const SpectrumLine none = window_line(s.a, s.F, f, 5.0);
        EXPECT_TRUE(std::isnan(none.amplitude) && std::isnan(none.frequency)) << f;
    }
}

TEST(SpectrumLines, ProminenceOverTheMedianOfTheNeighbourhood) {
    // Around 10 Hz within 10 Hz: lines 0 … 20, of which 6 … 14 are the
    // window; the rest hold 1 … 6 and 16 … 21, median (6 + 16) / 2 = 11.
    Spectrum s;
    for (int k = 0; k <= 5; ++k) s.a[k] = k + 1;
    for (int k = 15; k <= 20; ++k) s.a[k] = k + 1;
    s.a[12] = 33.0;
    EXPECT_EQ(line_prominence(s.a, s.F, 10.0, 5.0, 10.0), 3.0);
    // Near 0 Hz the neighbourhood is cut at the first line: around 2 Hz the
    // window holds 0 … 6 and the neighbourhood 7 … 12, all 1.
    Spectrum flat;
    flat.a[3] = 4.0;
    EXPECT_EQ(line_prominence(flat.a, flat.F, 2.0, 5.0, 10.0), 4.0);
}

TEST(SpectrumLines, ProminenceThatCannotBeJudged) {
    Spectrum nan_around;
    nan_around.a[20] = kNaN;
    Spectrum zeros(0.0);
    zeros.a[10] = 1.0;
    Spectrum s;
    EXPECT_TRUE(std::isnan(line_prominence(nan_around.a, nan_around.F, 10.0, 5.0, 10.0)));  // a NaN around
    EXPECT_TRUE(std::isnan(line_prominence(zeros.a, zeros.F, 10.0, 5.0, 10.0)));            // median 0
    EXPECT_TRUE(std::isnan(line_prominence(s.a, s.F, 45.0, 5.0, 10.0)));                    // no window
    EXPECT_TRUE(std::isnan(line_prominence(s.a, s.F, 10.0, 5.0, 2.0)));                     // nothing but the window
    EXPECT_TRUE(std::isnan(line_prominence(s.a, s.F, kNaN, 5.0, 10.0)));
}

}  // namespace
