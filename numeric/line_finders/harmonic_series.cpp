/*
 * Measures the rotor harmonic series and the two supply lines of a waveform. Each finder builds
 * its list of bands, internal::measure_lines fills one MeasuredLine per band in that order, and
 * measure_series copies amplitude, frequency and flag into element k of the three outputs. The
 * only state is local to a call.
 */
#include "numeric/line_finders/line_finders.h"

namespace numeric::coder {

using internal::AmplitudeRule;
using internal::LineBand;
using internal::MeasuredLine;

namespace {

// Count sets both the band array and the local result array, so each of the three outputs must
// hold Count entries.
template <std::int32_t Count>
void measure_series(const array<double, 2>& x, double dt, double N, const LineBand (&bands)[Count], AmplitudeRule rule,
                    const TransformContext& context, double* amplitudes, double* frequencies, double* flags) {
    MeasuredLine lines[Count];
    internal::measure_lines(x, dt, N, bands, Count, rule, context, lines);
    for (std::int32_t k = 0; k < Count; ++k) {
        amplitudes[k] = lines[k].amplitude;
        frequencies[k] = lines[k].frequency;
        flags[k] = lines[k].flag;
    }
}

}  // namespace

void find_rotor_freq_all_10(const array<double, 2>& x, double f, double dt, double N, double amplitudes[10],
                            double frequencies[10], double flags[10], const TransformContext& context) {
    LineBand bands[10];
    // Band h - 1 is harmonic h, which makes element h - 1 of every output belong to harmonic h.
    for (std::int32_t h = 1; h <= 10; ++h) {
        bands[h - 1] = internal::harmonic_band(h, f);
    }
    measure_series(x, dt, N, bands, AmplitudeRule::parts_over_n_then_modulus, context, amplitudes, frequencies, flags);
}

void find_Freal_freq_all(const array<double, 2>& x, double dt, double N, double amplitudes[2], double frequencies[2],
                         double flags[2], Mains mains, const TransformContext& context) {
    const LineBand bands[2] = {internal::supply_line_band(1, mains), internal::supply_line_band(2, mains)};
    measure_series(x, dt, N, bands, AmplitudeRule::modulus_over_n, context, amplitudes, frequencies, flags);
}

}  // namespace numeric::coder
