// Types every numeric routine works with.
#pragma once

#include "src/res/coder_array.h"
#include "src/res/creal.h"
#include "src/res/rt_nonfinite.h"

namespace numeric::coder {
// Inside numeric::coder the name coder::array means the container.
using ::coder::array;
}  // namespace numeric::coder
