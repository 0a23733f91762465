// The mains-fed and converter-fed searches: one engine over the band table
// of each drive mode.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "numeric/fft/fft.h"
#include "numeric/filtering/filtering.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_steps.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {
namespace {

constexpr std::int32_t kOrder = 300;
constexpr std::int32_t kTaps = kOrder + 1;
// The window starts one sample before the 150-sample delay of the filter.
constexpr std::int32_t kWindowOffset = 149;
constexpr std::int32_t kDecimation = 8;

struct SearchResult {
    double frequency;
    double amplitude;
    double level;
    double peak_flag;
};

// No search ran, or none could: flag 1.0 marks the result as no line.
constexpr SearchResult kUnsupported{0.0, 0.0, 0.0, 1.0};
constexpr SearchResult kNoFilter{0.0, 0.0, rtNaN, 1.0};

// Samples 150 ... n + 149 of the filtered, padded record.
array<creal_T, 2> filtered_window(const array<creal_T, 2>& decimated, const double* taps) {
    const std::int32_t n = decimated.numel();
    array<creal_T, 2> padded;
    padded.set_size(1, n + kTaps - 1);
    for (std::int32_t k = 0; k < n; ++k) padded[k] = decimated[k];
    for (std::int32_t k = n; k < padded.numel(); ++k) padded[k] = {0.0, 0.0};
    array<creal_T, 2> filtered;
    filter(taps, padded, filtered);
    array<creal_T, 2> window;
    window.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) window[k] = filtered[k + kWindowOffset];
    return window;
}

// |S| of every grid point.
std::vector<double> moduli(const internal::SearchBand& band, const array<creal_T, 2>& S) {
    std::vector<double> magnitudes(static_cast<std::size_t>(band.points));
    for (std::size_t i = 0; i < magnitudes.size(); ++i) magnitudes[i] = rt_hypotd_snf(S[i].re, S[i].im);
    return magnitudes;
}

SearchResult run_search(const internal::SearchBand* band, const array<double, 2>& x, double fs,
                        const TransformContext& context) {
    if (band == nullptr) return kUnsupported;
    // Below this rate the band's last edge lies beyond the decimated
    // record's Nyquist frequency and no filter exists.
    if (!std::isfinite(fs) || !(fs > 2.0 * kDecimation * band->highest_edge())) return kNoFilter;

    array<creal_T, 2> z;
    hilbert(x, z, context);
    const double fs8 = signal_ndec(z, fs);
    double taps[kTaps];
    int taps_size[2];
    if (!internal::design_band_filter(*band, fs8 / 2.0, kOrder, taps, taps_size)) return kNoFilter;
    const array<creal_T, 2> y = filtered_window(z, taps);
    const std::int32_t n = y.numel();

    array<creal_T, 2> S;
    internal::band_grid_values(*band, y, 1.0 / fs8, static_cast<double>(n), context, S);
    const internal::StrongestLine line = internal::strongest_line(*band, S);
    const double magnitude = rt_hypotd_snf(line.value.re, line.value.im);
    return {internal::grid_frequency(*band, line.index), magnitude / static_cast<double>(n),
            internal::peak_to_rms_level(magnitude, y), internal::peak_flag(*band, moduli(*band, S), line.index)};
}

void write(const SearchResult& r, double* frequency, double* amplitude, double* level, double* flag) {
    *frequency = r.frequency;
    *amplitude = r.amplitude;
    *level = r.level;
    *flag = r.peak_flag;
}

}  // namespace

void search_rotor_frequency_fixed(const array<double, 2>& x, double fs, double p, double* frequency, double* amplitude,
                                  double* level, double* peak_flag, Mains mains, const TransformContext& context) {
    const std::optional<internal::SearchBand> band = internal::mains_band(p, mains);
    write(run_search(band ? &*band : nullptr, x, fs, context), frequency, amplitude, level, peak_flag);
}

void search_rotor_frequency_control(const array<double, 2>& x, double fs, double p, double* frequency,
                                    double* amplitude, double* level, double* peak_flag,
                                    const TransformContext& context) {
    write(run_search(internal::converter_band(p), x, fs, context), frequency, amplitude, level, peak_flag);
}

}  // namespace numeric::coder
