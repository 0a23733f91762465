// Power and frequency of one tone of a one-sided power spectral density:
// the lobe around a peak bin, down both slopes to where the spectrum rises
// again, integrated and located by its power-weighted centroid.
#include <cmath>

#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

// Copies positions first … last (from 1) of a column.
void segment(const double* values, std::int32_t first, std::int32_t last, array<double, 1>& out) {
    out.set_size(last - first + 1);
    for (std::int32_t k = first; k <= last; ++k) {
        out[k - first] = values[k - 1];
    }
}

// Measures the tone whose peak bin is t0 (from 1) on P and F of m bins.
tone_T measure_tone(const array<double, 2>& Pxx, const array<double, 1>& F, double rbw, std::int32_t t0) {
    const std::int32_t m = Pxx.numel();
    const double* P = Pxx.data();
    std::int32_t left = t0 - 1;
    std::int32_t right = t0 + 1;
    while (left > 0 && P[left - 1] <= P[left]) {
        --left;
    }
    while (right <= m && P[right - 2] >= P[right - 1]) {
        ++right;
    }
    ++left;
    --right;

    array<double, 1> lobe;
    segment(P, left, right, lobe);
    double weighted = 0.0;
    for (std::int32_t k = left; k <= right; ++k) {
        weighted += F[k - 1] * P[k - 1];
    }
    tone_T tone;
    tone.freq = weighted / combineVectorElements(lobe);

    if (right > left) {
        array<double, 1> lobe_freq;
        segment(F.data(), left, right, lobe_freq);
        tone.power = bandpower(lobe, lobe_freq);
    } else if (right > 1 && right < m) {
        tone.power = P[right - 1] * (F[right] - F[right - 2]) / 2.0;
    } else {
        array<double, 1> steps;
        diff(F, steps);
        tone.power = P[right - 1] * mean(steps);
    }
    // The lobe holds at least the peak bin's power over the resolution
    // bandwidth.
    if (P[t0 - 1] * rbw > tone.power) {
        tone.power = P[t0 - 1] * rbw;
        tone.freq = F[t0 - 1];
    }
    tone.peak_pos = t0;
    tone.left_pos = left;
    tone.right_pos = right;
    return tone;
}

}  // namespace

tone_T getToneFromPSD(const array<double, 2>& Pxx, const array<double, 1>& F, double rbw, double target) {
    const std::int32_t m = Pxx.numel();
    if (m == 0 || F.size(0) != m || !(F[0] <= target && target <= F[m - 1])) {
        return tone_T{};
    }
    // Nearest bin to the target, then the largest of it and its neighbours.
    array<double, 1> distance;
    distance.set_size(m);
    for (std::int32_t k = 0; k < m; ++k) {
        distance[k] = std::fabs(F[k] - target);
    }
    double extreme;
    std::int32_t nearest;
    internal::minimum(distance, &extreme, &nearest);
    const std::int32_t lo = nearest > 1 ? nearest - 1 : 1;
    const std::int32_t hi = nearest + 1 < m ? nearest + 1 : m;
    std::int32_t offset;
    internal::maximum(Pxx.data() + (lo - 1), hi - lo + 1, &extreme, &offset);
    return measure_tone(Pxx, F, rbw, lo - 1 + offset);
}

tone_T b_getToneFromPSD(const array<double, 2>& Pxx, const array<double, 1>& F, double rbw) {
    const std::int32_t m = Pxx.numel();
    if (m == 0 || F.size(0) != m) {
        return tone_T{};
    }
    double extreme;
    std::int32_t peak;
    internal::maximum(Pxx.data(), m, &extreme, &peak);
    return measure_tone(Pxx, F, rbw, peak);
}

}  // namespace numeric::coder
