// The weighted order sums of a shaft family on 256-bit vectors; not part of
// the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace numeric::coder::internal {

// sums[i] = weights[1] at((1 - part) f[i]) + ... + weights[lines] at((lines
// - part) f[i]), added in that order onto +0, where at(x) is 0 unless x > df
// and k = floor(x / df) has k + 1 below `bins`, else larger[k] (the larger
// evidence of bins k and k + 1): FamilyEvidence::at with the same
// operations, so with the same bits. Fills a whole number of groups of
// fundamentals from the first and returns how many; the caller sums the
// rest. Only on a processor with AVX2 (kernels::default_path() wide), with
// bins >= 2 and df finite and above 0.
std::size_t order_sums_wide(const double* larger, std::size_t bins, double df, const double* weights, const double* f,
                            std::size_t count, std::int32_t lines, double part, double* sums);

}  // namespace numeric::coder::internal
