/*
 * Finds the strongest point of a zoom DFT over a frequency grid and turns it into a measured line.
 * find_max_ampl_for_freq checks the band, runs cor_for, picks the maximum and flags whether it is
 * also the first peak that findpeaks lists. measure_line converts the chosen value into an
 * amplitude by one of two rules. measure_lines forms one analytic signal with hilbert and measures
 * every band on it through for_each_value. The wrappers either fix the step or take a single band
 * and return its amplitude.
 */
#include "numeric/line_finders/line_search.h"

#include <cmath>

#include "numeric/conditioning/sample_count.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/core/parallel_values.h"
#include "numeric/fft/fft.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/peaks.h"

namespace numeric::coder {
namespace {

// Returned whenever a guard stops the search, so a skipped band never reads as a line of amplitude
// 0.
constexpr creal_T kNaNValue{rtNaN, rtNaN};

// 0.0 when the highest local peak of the moduli lies at the 1-based
// position p, 1.0 when it lies elsewhere or the moduli have no local peak.
double peak_flag(const array<creal_T, 2>& S, std::int32_t p) {
    array<double, 2> moduli;
    moduli.set_size(1, S.size(1));
    for (std::int32_t i = 0; i < S.size(1); ++i) {
        moduli[i] = rt_hypotd_snf(S[i].re, S[i].im);
    }
    array<double, 2> pks;
    array<double, 2> locs;
    findpeaks(moduli, pks, locs);
    // Only the first location findpeaks reports is compared with p. Example: locs = [4, 9] with p
    // = 9 gives 1.0, although 9 is a peak.
    return locs.size(1) != 0 && locs[0] == static_cast<double>(p) ? 0.0 : 1.0;
}

}  // namespace

void find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double step, double f_hi, double N,
                            creal_T* value, double* frequency, double* flag, const TransformContext& context) {
    *value = kNaNValue;
    *flag = 1.0;
    // A reversed band or a non-positive step has no grid, so the frequency is NaN rather than an
    // edge.
    if (f_hi < f_lo || step <= 0.0) {
        *frequency = rtNaN;
        return;
    }
    // NaN edges fail every comparison above and arrive here, so *frequency is f_lo, which may
    // itself be NaN.
    if (!std::isfinite(f_lo) || !std::isfinite(step) || !std::isfinite(f_hi)) {
        *frequency = f_lo;
        return;
    }
    array<creal_T, 2> S;
    cor_for(Z, dt, f_lo, step, f_hi, N, S, context);
    // A grid of zero points leaves nothing to pick.
    if (S.size(1) == 0) {
        *frequency = rtNaN;
        return;
    }
    std::int32_t p;
    // p is 1-based. Example: f_lo = 49.6, step = 0.002 and p = 101 give 49.6 + 100 * 0.002 = 49.8
    // Hz.
    internal::maximum(S.data(), S.size(1), value, &p);
    *frequency = static_cast<double>(p - 1) * step + f_lo;
    *flag = peak_flag(S, p);
}

void find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double f_hi, double N, creal_T* value,
                            double* frequency) {
    double flag;
    // The flag is computed and dropped; context takes its default.
    find_max_ampl_for_freq(Z, dt, f_lo, 0.002, f_hi, N, value, frequency, &flag);
}

void b_find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double f_hi, double N, creal_T* value,
                              double* frequency, double* flag) {
    find_max_ampl_for_freq(Z, dt, f_lo, 0.015, f_hi, N, value, frequency, flag);
}

namespace internal {

double line_amplitude(const creal_T& value, double N, AmplitudeRule rule) {
    if (rule == AmplitudeRule::modulus_over_n) {
        return rt_hypotd_snf(value.re, value.im) / N;
    }
    double re = value.re / N;
    double im = value.im / N;
    // A part that is exactly 0 is reset to 0 after the division, so N = 0 leaves it 0 rather than
    // the NaN of 0/0. When both parts are 0, only im is reset.
    if (value.im == 0.0) {
        im = 0.0;
    } else if (value.re == 0.0) {
        re = 0.0;
    }
    return rt_hypotd_snf(re, im);
}

MeasuredLine measure_line(const array<creal_T, 2>& z, double dt, const LineBand& band, double N, AmplitudeRule rule,
                          const TransformContext& context) {
    creal_T value;
    MeasuredLine line;
    find_max_ampl_for_freq(z, dt, band.lo, band.step, band.hi, N, &value, &line.frequency, &line.flag, context);
    const double length = static_cast<double>(z.numel());
    // The divisor is capped at the record length: N = 5000 on a 4096-sample z divides by 4096.
    line.amplitude = line_amplitude(value, N > length ? length : N, rule);
    return line;
}

void measure_lines(const array<double, 2>& x, double dt, double N, const LineBand* bands, std::int32_t count,
                   AmplitudeRule rule, const TransformContext& context, MeasuredLine* lines) {
    array<creal_T, 2> z;
    // hilbert runs before the count check, so count <= 0 still forms z but writes no line.
    hilbert(x, z, context);
    if (count <= 0) return;
    // The bands of a finder hold grids of one size; each line is measured
    // whole by one thread.
    const double work = zoom_dft_work(internal::samples_used(N, z.numel()),
                                      zoom_dft_point_count(bands[0].lo, bands[0].step, bands[0].hi), context);
    // The work estimate comes from the first band only. Each call writes only lines[k], so calls
    // never share an output slot.
    internal::for_each_value(count, work,
                             [&](std::int32_t k) { lines[k] = measure_line(z, dt, bands[k], N, rule, context); });
}

double measure_line_over_f(const array<double, 2>& x, double* f, double dt, const LineBand& band, double N,
                           AmplitudeRule rule, const TransformContext& context, double* flag) {
    MeasuredLine line;
    // One band goes through the multi-band path, so the result equals what measure_lines gives for
    // that band.
    measure_lines(x, dt, N, &band, 1, rule, context, &line);
    *f = line.frequency;
    *flag = line.flag;
    return line.amplitude;
}

}  // namespace internal
}  // namespace numeric::coder
