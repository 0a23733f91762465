// Ordering of complex values for running maxima: by magnitude, then phase
// angle, then the parts; a value with a NaN part ranks below every number.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder::internal {

// True when x and y are equal within half the spacing of doubles at y, or
// are infinities of the same sign. The tolerance comes from y alone.
bool iseq(double x, double y);

// True exactly when b ranks strictly above a (a is the current extreme, b
// the candidate): false whenever b has a NaN part, true when only a has one.
bool relop(const creal_T& a, const creal_T& b);

// Highest-ranking of the n values x and its 1-based position; the first of
// equal values wins. The rotor-speed search calls it with its fixed spectrum
// lengths 5401, 2601, 1601, 1101, 401 and 301. n <= 0 reads nothing and
// gives NaN + NaN i at position 0.
void maximum(const creal_T* x, std::int32_t n, creal_T* ex, std::int32_t* idx);

}  // namespace numeric::coder::internal
