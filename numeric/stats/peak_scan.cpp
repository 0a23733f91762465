/*
 * Scans a signal once for finite peaks, +Inf samples and inflection points, then filters the
 * finite peaks by their two neighbours. The scan collapses equal neighbouring samples into runs
 * and tracks whether the last change was a rise or a fall. A peak is recorded when a fall follows
 * a rise, at the start of the plateau. The array overload sizes each output to n, the most any
 * list can hold, and trims to the counts.
 */
#include <cmath>

#include "numeric/stats/peaks.h"

namespace numeric::coder {
namespace {

enum class Direction { none, rising, falling };

}  // namespace

void getAllPeaksCodegen(const double* y, std::int32_t n, std::int32_t* iPk, std::int32_t* iPk_size, std::int32_t* iInf,
                        std::int32_t* iInf_size, std::int32_t* iInflect, std::int32_t* iInflect_size) {
    std::int32_t n_peaks = 0;
    std::int32_t n_infinite = 0;
    std::int32_t n_inflections = 0;
    Direction direction = Direction::none;
    // The current run of equal samples: its first position (0 before the
    // first finite sample), value and infiniteness. NaN samples read as +Inf.
    std::int32_t run_start = 0;
    double run_value = rtInf;
    bool run_infinite = true;
    for (std::int32_t k = 1; k <= n; ++k) {
        double v = y[k - 1];
        bool infinite = false;
        if (std::isnan(v)) {
            v = rtInf;
            infinite = true;
        } else if (v == rtInf) {
            infinite = true;
            iInf[n_infinite++] = k;
        }
        // Equal samples only extend the run. A +Inf sample has already been recorded above, so
        // each +Inf is listed, even inside a run of them.
        if (v == run_value) {
            continue;
        }
        const Direction previous = direction;
        // An infinite sample or run on either side resets the direction, so no finite peak spans
        // an infinity. For example, y = {1, 3, 3, 2}: 1 starts a run, and 3 rises (inflection 1).
        // 2 falls after a rise (inflection 2, peak 2), and the end adds inflection 4.
        if (infinite || run_infinite) {
            direction = Direction::none;
            if (run_start > 0) iInflect[n_inflections++] = run_start;
        } else if (v < run_value) {
            direction = Direction::falling;
            if (previous != Direction::falling) iInflect[n_inflections++] = run_start;
            if (previous == Direction::rising) iPk[n_peaks++] = run_start;
        } else {
            direction = Direction::rising;
            if (previous != Direction::rising) iInflect[n_inflections++] = run_start;
        }
        run_start = k;
        run_value = v;
        run_infinite = infinite;
    }
    if (n >= 1 && !run_infinite) {
        iInflect[n_inflections++] = n;
    }
    *iPk_size = n_peaks;
    *iInf_size = n_infinite;
    *iInflect_size = n_inflections;
}

void getAllPeaksCodegen(const array<double, 1>& y, array<std::int32_t, 1>& iPk, array<std::int32_t, 1>& iInf,
                        array<std::int32_t, 1>& iInflect) {
    const std::int32_t n = y.size(0);
    iPk.set_size(n);
    iInf.set_size(n);
    iInflect.set_size(n);
    std::int32_t n_peaks;
    std::int32_t n_infinite;
    std::int32_t n_inflections;
    getAllPeaksCodegen(y.data(), n, iPk.data(), &n_peaks, iInf.data(), &n_infinite, iInflect.data(), &n_inflections);
    iPk.set_size(n_peaks);
    iInf.set_size(n_infinite);
    iInflect.set_size(n_inflections);
}

void removeSmallPeaks(const double* y, const std::int32_t* iFinite, std::int32_t n, std::int32_t* iPk,
                      std::int32_t* iPk_size) {
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t p = iFinite[k];
        const double value = y[p - 1];
        // y[p - 2] and y[p] are the neighbours in 0-based indexing. At the start of a plateau the
        // right neighbour is equal, so the difference is 0 and the peak is kept.
        if (value > rtMinusInf && value - std::fmax(y[p - 2], y[p]) >= 0.0) {
            iPk[kept++] = p;
        }
    }
    *iPk_size = kept;
}

}  // namespace numeric::coder
