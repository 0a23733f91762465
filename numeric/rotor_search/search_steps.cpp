/*
 * Provides the steps that the band searches share. design_band_filter builds the least-squares
 * taps for a band. band_grid_values evaluates the filtered window on the band's 0.01 Hz grid.
 * strongest_line finds the largest grid value, and grid_frequency turns its 1-based index into Hz.
 * peak_flag checks that index against the highest peak of a real-valued curve over the same grid,
 * and peak_to_rms_level expresses a magnitude against the window's rms.
 */
#include "numeric/rotor_search/search_steps.h"

#include <cmath>

#include "numeric/conditioning/zoom_dft.h"
#include "numeric/filtering/filtering.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/sums.h"

namespace numeric::coder::internal {

// The normalized edges run 0, the band's edges, 1. With the decimated sampling, nyquist is fs /
// 16; for example, fs = 1024 gives 64, so the 43 Hz edge becomes 0.671875.
bool design_band_filter(const SearchBand& band, double nyquist, std::int32_t order, double* taps, int taps_size[2]) {
    const std::int32_t count = band.edge_count + 2;
    double edges[6];
    edges[0] = 0.0 / nyquist;
    for (std::int32_t k = 0; k < band.edge_count; ++k) {
        edges[k + 1] = band.edges[static_cast<std::size_t>(k)] / nyquist;
    }
    edges[count - 1] = nyquist / nyquist;
    // Four inner edges give six edges for a band-pass; two give four edges for a low-pass.
    const signed char* amplitudes = band.edge_count == 4 ? firls_band_pass : firls_low_pass;
    return firls(edges, count, amplitudes, order, taps, taps_size);
}

void band_grid_values(const SearchBand& band, const array<creal_T, 2>& y, double dt, double N,
                      const TransformContext& context, array<creal_T, 2>& S) {
    cor_for(y, dt, band.f0, kGridStep, band.last, N, S, context);
}

StrongestLine strongest_line(const SearchBand& band, const array<creal_T, 2>& S) {
    StrongestLine line{};
    maximum(S.data(), band.points, &line.value, &line.index);
    return line;
}

double grid_frequency(const SearchBand& band, std::int32_t index) {
    // Index 1 maps to f0; for example, index 201 on the 47 Hz band gives 49.0 Hz.
    return static_cast<double>(index - 1) * kGridStep + band.f0;
}

double peak_flag(const SearchBand& band, const std::vector<double>& curve, std::int32_t strongest) {
    const auto points = static_cast<std::size_t>(band.points);
    std::vector<double> heights(points);
    std::vector<double> locations(points);
    std::int32_t heights_size[2];
    std::int32_t locations_size[2];
    // The finder writes the sizes it found. The locations are 1-based grid indices, the same scale
    // as strongest.
    band.find_peaks(curve.data(), heights.data(), heights_size, locations.data(), locations_size);
    // A curve with no interior peak, such as one that rises monotonically, is flagged.
    if (locations_size[1] < 1) return 1.0;
    // Only the first location is compared, which the finder gives as the highest peak.
    return locations[0] == static_cast<double>(strongest) ? 0.0 : 1.0;
}

double peak_to_rms_level(double magnitude, const array<creal_T, 2>& y) {
    const std::int32_t n = y.numel();
    array<double, 2> power;
    power.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) power[k] = y[k].re * y[k].re + y[k].im * y[k].im;
    // The rms of complex samples is the square root of the mean of |y|² over all n samples.
    const double rms = std::sqrt(combineVectorElements(power) / static_cast<double>(n));
    // A magnitude equal to the rms gives 0 dB, and ten times the rms gives 20 dB.
    return 20.0 * std::log10(magnitude / rms);
}

}  // namespace numeric::coder::internal
