// The bands of the rotor-speed searches, one row per supported number of
// pole pairs: the 0.01 Hz grid and the edges of the filter that passes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "numeric/core/mains.h"

namespace numeric::coder::internal {

using PeakFinder = void (*)(const double*, double*, std::int32_t[2], double*, std::int32_t[2]);

struct SearchBand {
    double f0;            // first grid frequency, Hz
    double last;          // last grid frequency, Hz
    std::int32_t points;  // grid points from f0 to last by 0.01 Hz
    // Filter edges in Hz between 0 and the Nyquist frequency: four for a
    // band-pass (amplitudes 0, 0, 1, 1, 0, 0), two for a low-pass (1, 1, 0, 0).
    std::array<double, 4> edges;
    std::int32_t edge_count;
    PeakFinder find_peaks;  // the fixed-length finder for `points` values

    double highest_edge() const { return edges[static_cast<std::size_t>(edge_count) - 1]; }
};

// Grid step of every search, Hz.
inline constexpr double kGridStep = 0.01;

// The row for p, or none unless p is exactly 1, 2, 3 or 4. The mains bands
// serve the mains-fed search and the three-axis modules' search; on 60 Hz
// mains every grid edge and filter edge of a row is scaled by 60/50, the
// 0.01 Hz step kept, so the grids hold 481, 481, 361 and 481 points, each
// with the finder of its length. The converter bands do not depend on the
// mains.
std::optional<SearchBand> mains_band(double p, Mains mains);
const SearchBand* converter_band(double p);

// Row index 0 ... 3 for p exactly 1 ... 4, else -1.
std::int32_t pole_pair_row(double p);

}  // namespace numeric::coder::internal
