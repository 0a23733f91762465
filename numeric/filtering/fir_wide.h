// The tap-by-tap FIR sums on 256-bit vectors; not part of the library's
// interface.
#pragma once

#include <cstdint>

namespace numeric::coder::internal {

// acc[j] = x[j] b[0] + x[j - step] b[1] + ... + x[j - step (nb - 1)] b[nb - 1],
// added in that order onto +0, for first <= j < count, every x read within
// the caller's row: each output by the additions and multiplications of
// the scalar loop in the same order, so with the same bits. step 2 filters
// the real and the imaginary parts of complex samples laid out in pairs; a
// negative step reads the samples upward from x[j]. Only on a processor
// with AVX2 (kernels::default_path() wide).
void tap_sums_wide(const double* b, std::int32_t nb, const double* x, std::int64_t first, std::int64_t count,
                   std::int32_t step, double* acc);

}  // namespace numeric::coder::internal
