/*
 * Maps a pole-pair count to its search band and scales the mains bands for the supply.
 * pole_pair_row turns p into a table row. mains_band copies that row, rescales it on 60 Hz mains
 * and recounts its grid. converter_band points straight into a fixed table that does not depend on
 * the mains.
 */
#include "numeric/rotor_search/search_bands.h"

#include "numeric/conditioning/zoom_dft.h"
#include "numeric/stats/peaks.h"

namespace numeric::coder::internal {
namespace {

// Grid points are (last - f0) / 0.01 + 1; for example, 47 to 51 Hz is 400 steps plus 1, which
// gives 401. Each band-pass edge set puts a 4 Hz transition on both sides of the grid.
constexpr std::array<SearchBand, 4> kMainsBands{{
    {47.0, 51.0, 401, {43.0, 47.0, 51.0, 55.0}, 4, e_findpeaks},
    {22.0, 26.0, 401, {18.0, 22.0, 26.0, 30.0}, 4, e_findpeaks},
    {14.0, 17.0, 301, {10.0, 14.0, 17.0, 21.0}, 4, f_findpeaks},
    {9.0, 13.0, 401, {5.0, 9.0, 13.0, 17.0}, 4, e_findpeaks},
}};

// Four pole pairs keep the low-pass of three (21/25 Hz) though their grid
// ends at 16 Hz.
constexpr std::array<SearchBand, 4> kConverterBands{{
    {7.0, 61.0, 5401, {3.0, 7.0, 61.0, 65.0}, 4, findpeaks},
    {5.0, 31.0, 2601, {31.0, 35.0, 0.0, 0.0}, 2, b_findpeaks},
    {5.0, 21.0, 1601, {21.0, 25.0, 0.0, 0.0}, 2, c_findpeaks},
    {5.0, 16.0, 1101, {21.0, 25.0, 0.0, 0.0}, 2, d_findpeaks},
}};

// The fixed-length finder of a grid of `points` values (those of the mains
// bands on either supply).
PeakFinder finder_of_length(std::int32_t points) {
    // Each finder handles only one length, so a rescaled grid needs the finder that matches its
    // new point count.
    switch (points) {
        case 401: return e_findpeaks;
        case 301: return f_findpeaks;
        case 481: return g_findpeaks;
        // The only other 60 Hz count is 361: 14 and 17 Hz scale to 16.8 and 20.4, a 3.6 Hz span.
        default: return h_findpeaks;  // 361
    }
}

SearchBand on_mains(const SearchBand& at_50_hz, Mains mains) {
    if (mains == Mains::hz50) return at_50_hz;
    SearchBand band = at_50_hz;
    band.f0 = supply_scaled(at_50_hz.f0, mains);
    band.last = supply_scaled(at_50_hz.last, mains);
    for (double& edge : band.edges) edge = supply_scaled(edge, mains);
    // The count is taken again because scaling widens the span; for example, 47 to 51 Hz becomes
    // 56.4 to 61.2 Hz, which gives 481 points at the same step.
    band.points = zoom_dft_point_count(band.f0, kGridStep, band.last);
    band.find_peaks = finder_of_length(band.points);
    return band;
}

}  // namespace

// Exact comparison: a p such as 2.5 or 2.0000001 gets -1.
std::int32_t pole_pair_row(double p) {
    if (p == 1.0) return 0;
    if (p == 2.0) return 1;
    if (p == 3.0) return 2;
    if (p == 4.0) return 3;
    return -1;
}

std::optional<SearchBand> mains_band(double p, Mains mains) {
    const std::int32_t row = pole_pair_row(p);
    if (row < 0) return std::nullopt;
    return on_mains(kMainsBands[static_cast<std::size_t>(row)], mains);
}

// The pointer refers to static storage, so it never dangles; it is nullptr for unsupported p.
const SearchBand* converter_band(double p) {
    const std::int32_t row = pole_pair_row(p);
    return row < 0 ? nullptr : &kConverterBands[static_cast<std::size_t>(row)];
}

}  // namespace numeric::coder::internal
