// Vectors of four doubles (256 bits) for the kernels built for processors
// that report AVX2: the attribute that builds a function for them, the
// vector types, and loads and stores that need no alignment, of doubles and
// of complex values (two to a vector). Only files whose WIDE functions are
// called on such a processor alone include this.
#pragma once

#include <cstdint>

#include "numeric/core/creal.h"

#define WIDE __attribute__((target("avx2")))

namespace numeric::coder::internal::wide {

using Quad = double __attribute__((vector_size(32)));
using QuadStore = double __attribute__((vector_size(32), aligned(8)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));

WIDE inline Quad load(const double* p) { return *reinterpret_cast<const QuadStore*>(p); }
WIDE inline void store(double* p, Quad v) { *reinterpret_cast<QuadStore*>(p) = v; }
WIDE inline Quad load(const creal_T* p) { return *reinterpret_cast<const QuadStore*>(p); }
WIDE inline void store(creal_T* p, Quad v) { *reinterpret_cast<QuadStore*>(p) = v; }

}  // namespace numeric::coder::internal::wide
