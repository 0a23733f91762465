#include "numeric/vibration_parameters/axis_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "numeric/fft/fft.h"
#include "numeric/fft/transform_pieces.h"
#include "numeric/stats/math_helpers.h"

namespace {

using namespace numeric::coder;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds a 1 × n row by calling `f` with each index and the context pointer.
array<double, 2> row_of(int n, double (*f)(int, void*), void* ctx) {
    array<double, 2> r;
    r.set_size(1, n);
    for (int k = 0; k < n; ++k) r[k] = f(k, ctx);
    return r;
}

struct Tone {
    double amplitude, frequency, fs;
};
// `ctx` must point at a `Tone`.
double sine_at(int k, void* ctx) {
    const Tone& t = *static_cast<Tone*>(ctx);
    return t.amplitude * std::sin(2.0 * kPi * t.frequency * k / t.fs);
}
// `t` lives on this frame, which is enough because `row_of` uses the pointer only during the call.
array<double, 2> sine(int n, double amplitude, double frequency, double fs) {
    Tone t{amplitude, frequency, fs};
    return row_of(n, sine_at, &t);
}
array<double, 2> constant(int n, double c) {
    array<double, 2> r;
    r.set_size(1, n);
    for (double& v : r) v = c;
    return r;
}

// Each statistics call fills one table per quantity: acceleration, velocity and displacement.
struct Tables {
    table acc;
    b_table vel;
    c_table dsp;
};

// The velocity in g·s whose conversion to mm/s gives `mm_per_s`.
array<double, 2> velocity_of(const array<double, 2>& mm_per_s) {
    // Dividing by 9800 means 0.001 g·s maps to 9.8 mm/s, as `ConstantVelocityAndZeroDisplacement`
    // checks.
    array<double, 2> v = mm_per_s;
    for (double& x : v) x = x / 9800.0;
    return v;
}

// --- axis spectrum -----------------------------------------------------------

// Direct DFT of x zero-padded to nfft points, amplitude 2|X|/N, at line k.
double direct_line(const array<double, 2>& x, int nfft, double N, int k) {
    // Sums are taken in long double. j·k is reduced modulo `nfft` so the phase stays within one
    // turn and keeps its precision at high lines.
    long double re = 0, im = 0;
    for (int j = 0; j < x.numel(); ++j) {
        const long double phase =
            -2.0L * 3.141592653589793238462643383279L * ((static_cast<long long>(j) * k) % nfft) / nfft;
        re += x[j] * std::cos(phase);
        im += x[j] * std::sin(phase);
    }
    // The amplitude is scaled as 2|X|/N.
    return static_cast<double>(2.0L * std::sqrt(re * re + im * im) / N);
}

TEST(AxisSpectrum, AgreesWithDirectDftOnRadix2AndBluesteinLengths) {
    // 1024 gives a power-of-two transform length of 16384. 1000 gives 16000, which is not a power
    // of two.
    for (int L : {1024, 1000}) {
        array<double, 2> x = sine(L, 1.0, 37.0, 1000.0);
        // A quadratic-phase cosine and a constant offset spread the energy over many lines.
        for (int k = 0; k < L; ++k) x[k] += 0.25 * std::cos(0.013 * k * k) + 0.1;
        // `convert_to_FFT` can change the length of its input (see `RecordBroughtToN`), so the
        // reference uses this copy.
        const array<double, 2> original = x;
        array<double, 2> A;
        convert_to_FFT(x, L, A);
        ASSERT_EQ(A.numel(), 8 * L + 1) << L;
        // The first lines, then a sample of the rest up to the Nyquist line.
        for (int k = 0; k < A.numel(); k += k < 40 ? 1 : 37) {
            ASSERT_NEAR(A[k], direct_line(original, 16 * L, L, k), 1e-11) << L << " line " << k;
        }
        EXPECT_NEAR(A[8 * L], direct_line(original, 16 * L, L, 8 * L), 1e-11);
    }
}

TEST(AxisSpectrum, ConstantAndWholePeriodSine) {
    array<double, 2> c = constant(64, 0.75);
    array<double, 2> A;
    convert_to_FFT(c, 64, A);
    EXPECT_NEAR(A[0], 1.5, 1e-14);  // the 0 Hz line is doubled too
    EXPECT_NEAR(A[16], 0.0, 1e-14);
    const int m = 5;
    array<double, 2> s = sine(128, 0.3, m, 128.0);
    convert_to_FFT(s, 128, A);
    EXPECT_NEAR(A[16 * m], 0.3, 1e-14);
}

TEST(AxisSpectrum, RecordBroughtToN) {
    array<double, 2> one = constant(1, 2.0);
    array<double, 2> A;
    convert_to_FFT(one, 8, A);
    // The one-sample record is extended to N = 8 samples. The transform then has 16·8 points,
    // giving 65 lines.
    EXPECT_EQ(one.numel(), 8);
    EXPECT_EQ(A.numel(), 65);
    EXPECT_NEAR(A[0], 2.0 * 16.0 / 8.0, 1e-14);  // eight samples of 2, scaled by 2/8

    array<double, 2> longer = constant(100, 1.0);
    convert_to_FFT(longer, 60, A);
    // A longer record is cut to N = 60, giving 8·60 + 1 = 481 lines.
    EXPECT_EQ(longer.numel(), 60);
    EXPECT_EQ(A.numel(), 481);

    array<double, 2> fractional = constant(1000, 1.0);
    convert_to_FFT(fractional, 1000.4, A);
    EXPECT_EQ(fractional.numel(), 1000);
    // A fractional N leaves all 1000 samples, but the amplitude is divided by 1000.4 rather than
    // 1000.
    EXPECT_DOUBLE_EQ(A[0], 2.0 * 1000.0 / 1000.4);
}

TEST(AxisSpectrum, UnusableInputsGiveNaNLines) {
    struct Case {
        int length;
        double N;
        int lines;
    } cases[] = {{0, 0.0, 9},   {0, 4.0, 9},    {10, kNaN, 81}, {10, kInf, 81},
                 {10, 0.4, 81}, {10, -3.0, 81}, {10, 20.0, 81}};
    // Cases that give all-NaN lines: an empty record, a NaN or infinite N, N below 1, a negative
    // N, and N = 20 for 10 samples. The line count is 8·length + 1, and 9 for an empty record.
    for (const Case& c : cases) {
        array<double, 2> x = constant(c.length, 1.0);
        array<double, 2> A;
        convert_to_FFT(x, c.N, A);
        ASSERT_EQ(A.numel(), c.lines) << c.length << " " << c.N;
        for (double v : A) EXPECT_TRUE(std::isnan(v));
    }
}

// --- per-axis statistics -------------------------------------------------------

TEST(AxisStatistics, SineAt1000HzGivesMomentsAndAccelerationBands) {
    // 1000 Hz sampled at 10240 Hz is exactly 200 cycles in 2048 samples.
    const array<double, 2> a = sine(2048, 1.0, 1000.0, 10240.0);
    const array<double, 2> zero = constant(2048, 0.0);
    Tables t;
    paramData_v(a, zero, zero, 2048, 10240.0, t.acc, t.vel, t.dsp);
    const double* acc = t.acc.data.values;
    const double rms = std::sqrt(0.5);
    // A unit sine has RMS √0.5, peak-to-RMS √2, kurtosis 1.5, and mean and skewness 0. Entries 6,
    // 5, 3, 0 and 2 match these values.
    EXPECT_NEAR(acc[6], rms, 1e-12);
    // Entry 7 holds nearly the whole RMS and entry 8 under 1 % of it.
    EXPECT_NEAR(acc[7] / rms, 1.0, 0.001);
    EXPECT_LT(acc[8] / rms, 0.01);
    EXPECT_NEAR(acc[5], std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(acc[3], 1.5, 1e-9);
    EXPECT_NEAR(acc[2], 0.0, 1e-9);
    EXPECT_NEAR(acc[0], 0.0, 1e-12);

    Tables own;
    // `paramData_v_zt410_3` agrees on the band entry and on the peak ratio.
    paramData_v_zt410_3(a, zero, zero, 2048, 10240.0, own.acc, own.vel, own.dsp);
    EXPECT_NEAR(own.acc.data.values[7] / rms, 1.0, 0.001);
    EXPECT_NEAR(own.acc.data.values[5], std::sqrt(2.0), 1e-9);
}

TEST(AxisStatistics, AccelerationBandsFollowTheSamplingRate) {
    struct Case {
        double fs;
        bool band2, band3;
    } cases[] = {{5000.0, true, false}, {4999.0, false, false}, {10000.0, true, true}, {kNaN, false, false}};
    const array<double, 2> a = sine(2048, 1.0, 1000.0, 10240.0);
    const array<double, 2> zero = constant(2048, 0.0);
    for (const Case& c : cases) {
        Tables t, own;
        paramData_v(a, zero, zero, 2048, c.fs, t.acc, t.vel, t.dsp);
        paramData_v_zt410_3(a, zero, zero, 2048, c.fs, own.acc, own.vel, own.dsp);
        for (const Tables* x : {&t, &own}) {
            EXPECT_EQ(!std::isnan(x->acc.data.values[7]), c.band2) << c.fs;
            EXPECT_EQ(!std::isnan(x->acc.data.values[8]), c.band3) << c.fs;
        }
    }
}

TEST(AxisStatistics, ConstantVelocityAndZeroDisplacement) {
    // Two samples keep the blocked mean exact, so the deviations are exactly 0.
    const array<double, 2> zero = constant(2, 0.0);
    Tables t;
    paramData_v(zero, constant(2, 0.001), zero, 2, 2000.0, t.acc, t.vel, t.dsp);
    const double* vel = t.vel.data.values;
    // A constant velocity of 0.001 gives 9.8 mm/s for mean and RMS, deviation 0 and peak-to-RMS 1.
    // Entries 2 and 3 come out NaN.
    EXPECT_NEAR(vel[0], 9.8, 1e-12);
    EXPECT_EQ(vel[1], 0.0);
    EXPECT_TRUE(std::isnan(vel[2]));
    EXPECT_TRUE(std::isnan(vel[3]));
    EXPECT_EQ(vel[4], 0.0);
    EXPECT_NEAR(vel[5], 1.0, 1e-12);
    EXPECT_NEAR(vel[6], 9.8, 1e-12);
    // The all-zero displacement gives 0 where the velocity gives 0, and NaN in entries 2 and 3.
    const double* dsp = t.dsp.values;
    EXPECT_EQ(dsp[0], 0.0);
    EXPECT_EQ(dsp[1], 0.0);
    EXPECT_TRUE(std::isnan(dsp[2]));
    EXPECT_TRUE(std::isnan(dsp[3]));
    EXPECT_EQ(dsp[4], 0.0);
    EXPECT_TRUE(std::isnan(t.acc.data.values[5]));  // all-zero acceleration

    Tables longer;
    const array<double, 2> zeros = constant(1000, 0.0);
    // With 1000 samples the mean and deviation are only close to their exact values, so tolerances
    // replace exact equality.
    paramData_v(zeros, constant(1000, 0.001), zeros, 1000, 2000.0, longer.acc, longer.vel, longer.dsp);
    EXPECT_NEAR(longer.vel.data.values[0], 9.8, 1e-12);
    EXPECT_NEAR(longer.vel.data.values[1], 0.0, 1e-12);
    EXPECT_NEAR(longer.vel.data.values[5], 1.0, 1e-12);
}

TEST(AxisStatistics, NaNSampleSpoilsMomentsButNotNaNSkippingOnes) {
    array<double, 2> a = sine(2048, 1.0, 1000.0, 10240.0);
    a[100] = kNaN;
    const array<double, 2> zero = constant(2048, 0.0);
    Tables t;
    paramData_v(a, zero, zero, 2048, 10240.0, t.acc, t.vel, t.dsp);
    const double* acc = t.acc.data.values;
    for (int k : {0, 1, 5, 6, 7, 8}) EXPECT_TRUE(std::isnan(acc[k])) << k;
    for (int k : {2, 3, 4}) EXPECT_FALSE(std::isnan(acc[k])) << k;
}

TEST(AxisStatistics, VelocityBandsClippedToTheSpectrum) {
    // At 1000 Hz the 990 Hz edge lies beyond the Nyquist line: the band keeps
    // the lines it has and counts no mirrored line.
    const array<double, 2> v = velocity_of(sine(1000, 1.0, 100.0, 1000.0));
    const array<double, 2> zero = constant(1000, 0.0);
    Tables t, own;
    paramData_v(zero, v, zero, 1000, 1000.0, t.acc, t.vel, t.dsp);
    paramData_v_zt410_3(zero, v, zero, 1000, 1000.0, own.acc, own.vel, own.dsp);
    // A unit 100 Hz velocity tone has RMS √0.5 mm/s, and band entry 7 is expected to carry it in
    // both forms.
    EXPECT_NEAR(t.vel.data.values[7], std::sqrt(0.5), 0.002);
    EXPECT_NEAR(own.vel.data.values[7], std::sqrt(0.5), 0.002);
    Tables bad;
    paramData_v(zero, v, zero, 1000, -1.0, bad.acc, bad.vel, bad.dsp);
    for (int k : {7, 8, 9}) EXPECT_TRUE(std::isnan(bad.vel.data.values[k]));
}

TEST(AxisStatistics, Lis344VelocityBandsAt2000Hz) {
    const array<double, 2> v = velocity_of(sine(2000, 1.0, 100.0, 2000.0));
    const array<double, 2> a = sine(2000, 0.5, 100.0, 2000.0);
    const array<double, 2> zero = constant(2000, 0.0);
    Tables t;
    // `paramData_v_LIS344` takes no sampling rate. The tones here are generated at 2000 Hz.
    paramData_v_LIS344(a, v, zero, 2000, t.acc, t.vel, t.dsp);
    const double* vel = t.vel.data.values;
    EXPECT_NEAR(vel[6], std::sqrt(0.5), 1e-9);
    // Velocity bands 7 and 9 each carry the 100 Hz tone's full RMS, band 8 less than 5 %.
    // Acceleration bands 7 and 8 stay NaN in this form.
    EXPECT_NEAR(vel[7] / vel[6], 1.0, 0.002);
    EXPECT_NEAR(vel[9] / vel[6], 1.0, 0.002);
    EXPECT_LT(vel[8] / vel[6], 0.05);
    EXPECT_TRUE(std::isnan(t.acc.data.values[7]));
    EXPECT_TRUE(std::isnan(t.acc.data.values[8]));
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(std::isnan(t.acc.data.values[k])) << k;
    EXPECT_EQ(static_cast<unsigned char>(t.vel.data.unitTexts[7]), velocity_unit_cp1251);

    Tables shortRecord;
    const array<double, 2> v20 = velocity_of(sine(20, 1.0, 100.0, 2000.0));
    paramData_v_LIS344(sine(20, 0.5, 100.0, 2000.0), v20, constant(20, 0.0), 20, shortRecord.acc, shortRecord.vel,
                       shortRecord.dsp);
    // Even 20 samples give finite values in every one of the `vel_rows` velocity entries.
    for (int k = 0; k < vel_rows; ++k) EXPECT_TRUE(std::isfinite(shortRecord.vel.data.values[k])) << k;
}

TEST(AxisStatistics, EmptyRecordGivesNaNEverywhere) {
    const array<double, 2> empty;
    Tables t;
    paramData_v(empty, empty, empty, 0, 10000.0, t.acc, t.vel, t.dsp);
    for (double v : t.acc.data.values) EXPECT_TRUE(std::isnan(v));
    for (double v : t.vel.data.values) EXPECT_TRUE(std::isnan(v));
    for (double v : t.dsp.values) EXPECT_TRUE(std::isnan(v));
}

TEST(AxisStatistics, UnitBytesOfTheForms) {
    const array<double, 2> r = sine(64, 1.0, 100.0, 2000.0);
    Tables t, own;
    paramData_v(r, r, r, 64, 2000.0, t.acc, t.vel, t.dsp);
    paramData_v_zt410_3(r, r, r, 64, 2000.0, own.acc, own.vel, own.dsp);
    // Byte 7 of the velocity unit text differs between the forms: `velocity_unit_cp1251` for
    // `paramData_v`, `velocity_unit_ascii` for `paramData_v_zt410_3`.
    EXPECT_EQ(static_cast<unsigned char>(t.vel.data.unitTexts[7]), velocity_unit_cp1251);
    EXPECT_EQ(static_cast<unsigned char>(own.vel.data.unitTexts[7]), velocity_unit_ascii);
}

}  // namespace

namespace {

// The spectrum assembled from the transform pieces, as a caller that plans
// its own transform does it.
std::vector<double> spectrum_from_pieces(const array<double, 2>& x, int nfft, double N) {
    namespace in = numeric::coder::internal;
    // The pieces take a column, so the row is copied into one element by element.
    array<double, 1> column;
    column.set_size(x.numel());
    for (int k = 0; k < x.numel(); ++k) column[k] = x[k];
    // `radix2` selects the path. `get_algo_sizes` then fixes the convolution and twiddle table
    // lengths used below.
    const unsigned char radix2 = in::is_radix2_length(nfft);
    int convLength = 0, tableLength = 0;
    in::get_algo_sizes(nfft, radix2, &convLength, &tableLength);
    array<double, 2> c, s, si;
    in::generate_twiddle_tables(tableLength, radix2, c, s, si);
    array<creal_T, 1> X;
    if (radix2) {
        X.set_size(nfft);
        // The radix-2 path receives a zeroed output of `nfft` entries. The Bluestein call is
        // handed `X` unsized and fills it.
        for (creal_T& v : X) v = {0.0, 0.0};
        in::doHalfLengthRadix2(column, X, nfft, c, s);
    } else {
        in::dobluesteinfft(column, convLength, nfft, c, s, si, X);
    }
    std::vector<double> A;
    for (int k = 0; k <= nfft / 2; ++k) A.push_back(2.0 * numeric::rt_hypotd_snf(X[k].re, X[k].im) / N);
    return A;
}

TEST(AxisSpectrum, SameBitsAsTheTransformPieces) {
    for (int L : {64, 100, 250}) {
        array<double, 2> x = sine(L, 1.0, 37.0, 1000.0);
        for (int k = 0; k < L; ++k) x[k] += 0.25 * std::cos(0.013 * k * k);
        // 64 gives a radix-2 length of 1024. 100 and 250 give 1600 and 4000, which are not powers
        // of two.
        const std::vector<double> expected = spectrum_from_pieces(x, 16 * L, L);
        array<double, 2> A;
        convert_to_FFT(x, L, A);
        ASSERT_EQ(A.numel(), static_cast<int>(expected.size()));
        // `ASSERT_EQ` demands identical doubles, not merely close ones.
        for (int k = 0; k < A.numel(); ++k)
            ASSERT_EQ(A[k], expected[static_cast<std::size_t>(k)]) << L << " line " << k;
    }
}

}  // namespace
