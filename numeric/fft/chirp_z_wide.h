// The products of the chirp-z grids on 256-bit vectors; not part of the
// library's interface.
#pragma once

#include <cstdint>

#include "numeric/core/creal.h"

namespace numeric::coder::internal {

// The complex product of chirp_z.cpp, {a.re b.re - a.im b.im, a.re b.im +
// a.im b.re}, and the product of a real a, {a b.re, a b.im}, two complex
// values to a vector, each lane by the scalar product's operations in its
// order: the same bits. Each routine fills a whole number of pairs from the
// first and returns how many values it formed; the caller forms the last
// one of an odd count. Only on a processor with AVX2
// (kernels::default_path() wide).

// row[k] = x[k] ((coarse fine[k]) chirp[k]), k < count.
std::int32_t weigh_block_wide(const creal_T* x, std::int32_t count, creal_T coarse, const creal_T* fine,
                              const creal_T* chirp, creal_T* row);
std::int32_t weigh_block_wide(const double* x, std::int32_t count, creal_T coarse, const creal_T* fine,
                              const creal_T* chirp, creal_T* row);

// row[p] = conj(row[p] q[p]), p < count.
std::int32_t conjugate_products_wide(creal_T* row, const creal_T* q, std::int32_t count);

// out[i] = conj(row[i]) chirp[i], i < count.
std::int32_t conjugate_weighted_wide(const creal_T* row, const creal_T* chirp, std::int32_t count, creal_T* out);

}  // namespace numeric::coder::internal
