// Steps shared by the rotor-speed searches: the band filter design, the
// grid values of a filtered window and the line measures taken from them.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/common.h"
#include "numeric/rotor_search/search_bands.h"

namespace numeric::coder::internal {

// Least-squares filter of `order` for the band's edges at the Nyquist
// frequency `nyquist` (Hz): the edges 0, e..., nyquist, each divided by
// nyquist, handed to firls (band-pass for four inner edges, low-pass for
// two). taps holds order + 1 values. False when the design refuses.
bool design_band_filter(const SearchBand& band, double nyquist, std::int32_t order, double* taps, int taps_size[2]);

// S (1 x band.points) = the zoom-DFT values of the first N samples of y on
// the band's grid at the sample interval dt, computed as `context` chooses.
void band_grid_values(const SearchBand& band, const array<creal_T, 2>& y, double dt, double N,
                      const TransformContext& context, array<creal_T, 2>& S);

// The strongest grid value in the complex order, with its 1-based index.
struct StrongestLine {
    creal_T value;
    std::int32_t index;
};
StrongestLine strongest_line(const SearchBand& band, const array<creal_T, 2>& S);

// The grid frequency of a 1-based grid index: (index - 1) * 0.01 + f0.
double grid_frequency(const SearchBand& band, std::int32_t index);

// 0.0 when the highest peak of the grid curve (band.points values) lies at
// the 1-based grid index `strongest`, else 1.0 (also when the curve has no
// interior peak).
double peak_flag(const SearchBand& band, const std::vector<double>& curve, std::int32_t strongest);

// 20 log10(magnitude / rms of y), the rms over all samples of y.
double peak_to_rms_level(double magnitude, const array<creal_T, 2>& y);

}  // namespace numeric::coder::internal
