#include "modules/median_filter/median_filter.h"

#include "modules/median_filter/SortedBuffer.h"

namespace {

// Samples before the current one that a full window holds.
constexpr int kEarlier = 9;

}  // namespace

void median_filter(const coder::array<double, 2>& x, coder::array<double, 2>& y) {
    const int n = x.size(1);
    const int earlier = n <= kEarlier - 1 ? n : kEarlier;
    y.set_size(1, n);
    if (n == 0) return;

    coder::internal::SortedBuffer window(earlier + 1);
    window.insert(x[0]);
    y[0] = window.median();
    const int filled = n < kEarlier + 1 ? n : kEarlier + 1;
    for (int k = 1; k < filled; ++k) {
        window.insert(x[k]);
        y[k] = window.median();
    }
    for (int k = kEarlier + 1; k < n; ++k) {
        window.replace(x[k - kEarlier - 1], x[k]);
        y[k] = window.median();
    }
}
