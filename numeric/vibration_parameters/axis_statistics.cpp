#include "numeric/vibration_parameters/axis_statistics.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/statistics.h"
#include "numeric/stats/sums.h"

namespace numeric::coder {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An amplitude spectrum with the last line a band may reach (counted from
// 1): the Nyquist line nfft/2 + 1, also in the full spectra, whose upper
// half mirrors the lower one.
struct Spectrum {
    array<double, 2> lines;
    int lastLine = 0;
};

// Brings x to N samples as the spectra need it; false when it cannot (the
// record is empty, N not usable, 1 < L < N) or the padded transform would
// exceed the engine's longest.
bool bring_to_length(array<double, 2>& x, double N, int padding) {
    const std::int64_t L = x.numel();
    if (L == 0 || !(N >= 0.5 && N < 2147483647.5)) return false;
    const std::int64_t n = static_cast<std::int64_t>(std::round(N));
    std::int64_t length = L;
    if (n != L && n != 1) {
        if (L == 1) {
            length = n;
        } else if (L > n) {
            length = n;
        } else {
            return false;
        }
    }
    if (length * padding > kMaxTransformLength) return false;
    if (length != L) {
        const double first = x[0];
        array<double, 2> resized;
        resized.set_size(1, static_cast<int>(length));
        for (std::int64_t k = 0; k < length; ++k)
            resized[static_cast<int>(k)] = L == 1 ? first : x[static_cast<int>(k)];
        x = resized;
    }
    return true;
}

// Amplitude spectrum 2·|X|/N of x zero-padded `padding`-fold, one-sided
// (nfft/2 + 1 lines) or full (nfft lines). x is brought to N samples in
// place.
Spectrum padded_spectrum(array<double, 2>& x, double N, int padding, bool oneSided,
                         const TransformContext& context = {}) {
    Spectrum s;
    const std::int64_t L = x.numel();
    if (!bring_to_length(x, N, padding)) {
        // A record too long for any spectrum keeps a single NaN line.
        const std::int64_t nfft = padding * (L > 1 ? L : 1);
        const std::int64_t lines = oneSided ? nfft / 2 + 1 : nfft;
        const std::int64_t count = lines <= kMaxTransformLength ? lines : 1;
        s.lines.set_size(1, static_cast<int>(count));
        for (double& v : s.lines) v = kNaN;
        s.lastLine = static_cast<int>(count);
        return s;
    }
    const int nfft = padding * x.numel();
    array<double, 1> column(x.data(), x.numel());
    // The transform's memory stays with the thread for its next spectra
    // (32 MB for 131,072 samples), so that a packet's longest transforms
    // neither allocate nor clear it anew.
    thread_local array<creal_T, 1> X;
    fft(column, static_cast<double>(nfft), X, context);
    const int count = oneSided ? nfft / 2 + 1 : nfft;
    s.lines.set_size(1, count);
    internal::kernels::magnitudes(X.data(), count, s.lines.data());
    for (int k = 0; k < count; ++k) s.lines[k] = 2.0 * s.lines[k] / N;
    s.lastLine = nfft / 2 + 1;
    return s;
}

double band(const Spectrum& s, double fs, double f_lo, double f_hi, double D) {
    return band_rms(s.lines, 2.0 * static_cast<double>(s.lastLine), s.lastLine, fs, f_lo, f_hi, D);
}

// The record times 9.8, then 1000: g·s to mm/s, g·s² to mm.
array<double, 2> to_millimetres(const array<double, 2>& x) {
    array<double, 2> y;
    y.set_size(1, x.numel());
    for (int k = 0; k < x.numel(); ++k) y[k] = x[k] * 9.8 * 1000.0;
    return y;
}

double mean_of(const array<double, 2>& x) { return combineVectorElements(x) / static_cast<double>(x.numel()); }

// Largest magnitude over the given RMS.
double peak_over(const array<double, 2>& x, double rms) {
    array<double, 2> magnitudes;
    magnitudes.set_size(1, x.numel());
    for (int k = 0; k < x.numel(); ++k) magnitudes[k] = std::abs(x[k]);
    return internal::maximum(magnitudes) / rms;
}

enum class Variant { zt430_kw870, zt410_3, lis344 };

void axis_statistics(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N,
                     double fs, Variant variant, table& acc, b_table& vel, c_table& dsp,
                     const TransformContext& context) {
    double accValues[acc_rows];
    accValues[6] = root_mean_square(a);
    accValues[7] = kNaN;
    accValues[8] = kNaN;
    // The two bands above 500 Hz are read only where the Nyquist frequency
    // reaches their upper edges; below 2500 Hz the spectrum is not formed.
    const double F = std::floor(fs / 2.0);
    if (variant != Variant::lis344 && F >= 2500.0) {
        array<double, 2> copy = a;
        // The zt410_3 spectrum is padded 4-fold and keeps every line, so its
        // band divisor is 8 where the 16-fold one-sided spectrum has 32.
        const bool own = variant == Variant::zt410_3;
        const Spectrum spectrum = padded_spectrum(copy, N, own ? 4 : 16, !own, context);
        const double divisor = own ? 8.0 : 32.0;
        accValues[7] = band(spectrum, fs, 500.0, 2500.0, divisor);
        if (F >= 5000.0) accValues[8] = band(spectrum, fs, 2500.0, 5000.0, divisor);
    }
    accValues[0] = mean_of(a);
    accValues[1] = b_std(a);
    accValues[2] = skewness(a);
    accValues[3] = kurtosis(a);
    accValues[4] = peak2peak(a);
    accValues[5] = variant == Variant::zt430_kw870 ? peak2rms(a) : peak_over(a, accValues[6]);
    table_table(accValues, acc);

    const array<double, 2> vs = to_millimetres(v);
    array<double, 2> copy = vs;
    const Spectrum spectrum = padded_spectrum(copy, N, 16, variant == Variant::zt430_kw870, context);
    double velValues[vel_rows];
    velValues[0] = mean_of(vs);
    velValues[1] = b_std(vs);
    velValues[2] = skewness(vs);
    velValues[3] = kurtosis(vs);
    velValues[4] = peak2peak(vs);
    velValues[6] = root_mean_square(vs);
    velValues[5] = peak_over(vs, velValues[6]);
    velValues[7] = band(spectrum, fs, 10.0, 990.0, 32.0);
    velValues[8] = band(spectrum, fs, 2.0, 65.0, 32.0);
    velValues[9] = band(spectrum, fs, 65.0, 300.0, 32.0);
    b_table_table(velValues, variant == Variant::zt410_3 ? velocity_unit_ascii : velocity_unit_cp1251, vel);

    const array<double, 2> ds = to_millimetres(d);
    const double dspValues[dsp_rows] = {mean_of(ds), b_std(ds), skewness(ds), kurtosis(ds), peak2peak(ds)};
    c_table_table(dspValues, dsp);
}

}  // namespace

void convert_to_FFT(array<double, 2>& x, double N, array<double, 2>& A) { A = padded_spectrum(x, N, 16, true).lines; }

double band_rms(const array<double, 2>& A, double M, int lastLine, double fs, double f_lo, double f_hi, double D) {
    if (!(std::isfinite(fs) && fs > 0.0)) return kNaN;
    const double lo = std::round(M * f_lo / fs);
    const double hi = std::round(M * f_hi / fs);
    const double last = static_cast<double>(lastLine < A.numel() ? lastLine : A.numel());
    const double first = lo > 1.0 ? lo : 1.0;
    const double end = hi < last ? hi : last;
    if (!(first <= end)) return kNaN;
    const int k_lo = static_cast<int>(first);
    const int k_hi = static_cast<int>(end);
    array<double, 2> squares;
    squares.set_size(1, k_hi - k_lo + 1);
    for (int k = k_lo; k <= k_hi; ++k) squares[k - k_lo] = A[k - 1] * A[k - 1];
    return std::sqrt(combineVectorElements(squares) / D);
}

void paramData_v(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N, double fs,
                 table& acc, b_table& vel, c_table& dsp, const TransformContext& context) {
    axis_statistics(a, v, d, N, fs, Variant::zt430_kw870, acc, vel, dsp, context);
}

void paramData_v_zt410_3(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N,
                         double fs, table& acc, b_table& vel, c_table& dsp, const TransformContext& context) {
    axis_statistics(a, v, d, N, fs, Variant::zt410_3, acc, vel, dsp, context);
}

void paramData_v_LIS344(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N,
                        table& acc, b_table& vel, c_table& dsp, const TransformContext& context) {
    axis_statistics(a, v, d, N, 2000.0, Variant::lis344, acc, vel, dsp, context);
}

}  // namespace numeric::coder
