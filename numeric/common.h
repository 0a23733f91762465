// Types every numeric routine works with.
#pragma once

#include "numeric/core/coder_array.h"
#include "numeric/core/creal.h"
#include "numeric/core/mains.h"
#include "numeric/core/rt_nonfinite.h"
#include "numeric/core/transform_context.h"

namespace numeric {
// 2 pi as the nearest double: every angular frequency is 2 pi times Hz,
// multiplied first.
inline constexpr double kTwoPi = 6.283185307179586;
}  // namespace numeric

namespace numeric::coder {
// Inside numeric::coder the name coder::array means the container.
using ::coder::array;
}  // namespace numeric::coder
