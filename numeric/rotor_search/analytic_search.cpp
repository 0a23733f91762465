#include "numeric/rotor_search/analytic_search.h"

#include <cmath>
#include <cstdint>

#include "numeric/filtering/filtering.h"
#include "numeric/line_finders/line_search.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_steps.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder::internal {
namespace {

// Filter orders of p = 1 ... 4 and the fixed tables of their 2000 Hz designs.
constexpr std::int32_t kOrders[4] = {500, 500, 300, 300};
const double* const kTables2000[4] = {
    fir_tables::search_rotor_frequency_fixed_1.data(),
    fir_tables::search_rotor_frequency_fixed_2.data(),
    fir_tables::filter_complex.data(),
    fir_tables::b_filter_complex.data(),
};

// x filtered causally from a zero state, start-up included. False when no
// filter can be designed for fs.
bool band_filtered(const array<creal_T, 2>& x, double fs, std::int32_t row, const SearchBand& band, AnalyticTaps source,
                   Mains mains, array<creal_T, 2>& y) {
    const std::int32_t order = kOrders[row];
    int taps_size[2] = {1, order + 1};
    if (source == AnalyticTaps::fixed_2000) {
        filter(fir_tables::mains_taps(kTables2000[row], mains), taps_size, x, y);
        return true;
    }
    if (!std::isfinite(fs) || !(fs / 2.0 > band.highest_edge())) return false;
    double taps[fir_tables::long_taps];
    if (!design_band_filter(band, fs / 2.0, order, taps, taps_size)) return false;
    filter(taps, taps_size, x, y);
    return true;
}

}  // namespace

AnalyticLine search_analytic(const array<creal_T, 2>& x, double fs, double N, double p, AnalyticTaps taps, Mains mains,
                             const TransformContext& context) {
    const std::int32_t row = pole_pair_row(p);
    if (row < 0) return {0.0, 0.0, 0.0, false};
    const SearchBand band = *mains_band(p, mains);
    array<creal_T, 2> y;
    if (!band_filtered(x, fs, row, band, taps, mains, y)) return {0.0, 0.0, rtNaN, false};

    // A count beyond the record counts as the record, in the sums and in
    // the divisor.
    const double n = static_cast<double>(y.numel());
    const double divisor = N > n ? n : N;
    array<creal_T, 2> S;
    band_grid_values(band, y, 1.0 / fs, divisor, context, S);
    const StrongestLine line = strongest_line(band, S);
    const double magnitude = rt_hypotd_snf(line.value.re, line.value.im);
    return {grid_frequency(band, line.index),
            line_amplitude(line.value, divisor, AmplitudeRule::parts_over_n_then_modulus),
            peak_to_rms_level(magnitude, y), true};
}

}  // namespace numeric::coder::internal

namespace numeric::coder {
namespace {

void write(const internal::AnalyticLine& line, double* frequency, double* amplitude, double* level) {
    *frequency = line.frequency;
    *amplitude = line.amplitude;
    *level = line.level;
}

}  // namespace

void search_rotor_frequency_fixed_analytic(const array<creal_T, 2>& x, double fs, double N, double p, double* frequency,
                                           double* amplitude, double* level, Mains mains,
                                           const TransformContext& context) {
    write(internal::search_analytic(x, fs, N, p, internal::AnalyticTaps::designed, mains, context), frequency,
          amplitude, level);
}

void search_rotor_frequency_fixed_analytic(const array<creal_T, 2>& x, double N, double p, double* frequency,
                                           double* amplitude, double* level, Mains mains,
                                           const TransformContext& context) {
    write(internal::search_analytic(x, 2000.0, N, p, internal::AnalyticTaps::fixed_2000, mains, context), frequency,
          amplitude, level);
}

}  // namespace numeric::coder
