#include "numeric/rotor_search/search_bands.h"

#include "numeric/stats/peaks.h"

namespace numeric::coder::internal {
namespace {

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

}  // namespace

std::int32_t pole_pair_row(double p) {
    if (p == 1.0) return 0;
    if (p == 2.0) return 1;
    if (p == 3.0) return 2;
    if (p == 4.0) return 3;
    return -1;
}

const SearchBand* mains_band(double p) {
    const std::int32_t row = pole_pair_row(p);
    return row < 0 ? nullptr : &kMainsBands[static_cast<std::size_t>(row)];
}

const SearchBand* converter_band(double p) {
    const std::int32_t row = pole_pair_row(p);
    return row < 0 ? nullptr : &kConverterBands[static_cast<std::size_t>(row)];
}

}  // namespace numeric::coder::internal
