// Length of a 1 x n row as the routines of this directory take it: the size
// of dimension 2, or 0 when the array holds no elements (a 0 x n array), so
// that no routine reads an element that is not there.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

template <typename T>
std::int32_t row_length(const array<T, 2>& x) {
    return x.numel() == 0 ? 0 : x.size(1);
}

}  // namespace numeric::coder
