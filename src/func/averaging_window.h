// The limits of the moving-median window, wherever a window is given (the
// command line, the instance settings, a median job).
#pragma once

#include <cstdint>

// Above 10000 gives 10000, 1 to 4 give 5, a negative value gives 100, 0
// (medians off) stays 0.
int32_t clamp_averaging_window(int64_t window);
