#include "func/averaging_window.h"

int32_t clamp_averaging_window(int64_t window) {
    if (window > 10000) return 10000;
    if (window < 0) return 100;
    if (window >= 1 && window <= 4) return 5;
    return static_cast<int32_t>(window);
}
