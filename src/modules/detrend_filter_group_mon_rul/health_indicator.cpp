/*
 * Computes a trailing median of each value over the last kIndicatorWindow samples together with
 * the window's middle time, a baseline from the median and median absolute deviation of the first
 * kBaselineSamples values, and the onset as a run of indicators above that baseline's threshold.
 * Every median is taken on a copy of the values, the fixed window array or a vector, never on the
 * input array.
 */
#include "modules/detrend_filter_group_mon_rul/health_indicator.h"

#include <array>
#include <cmath>
#include <vector>

#include "numeric/numeric.h"

namespace detrend_filter_group_mon_rul_ns {
namespace {

// The spread of normal noise is 1.4826 median absolute deviations.
constexpr double kNormalSpread = 1.4826;
// The smallest spread, as a share of the level: a value stored with little
// resolution has no spread of its own.
constexpr double kLeastRelativeSpread = 0.01;

double median_of(double* v, std::int32_t m) { return numeric::coder::internal::median_in_place(v, m); }

}  // namespace

void health_indicator(const coder::array<double, 1>& values, const coder::array<double, 1>& t,
                      coder::array<double, 1>& indicator, coder::array<double, 1>& times) {
    // Unequal lengths are cut to the shorter, so indexing t never runs past its end.
    const std::int32_t n = values.size(0) < t.size(0) ? values.size(0) : t.size(0);
    indicator.set_size(n);
    times.set_size(n);
    std::array<double, kIndicatorWindow> window{};
    for (std::int32_t k = 0; k < n; ++k) {
        // E.g. k = 3 gives first 0 and m = 4; k = 20 gives first 12 and m = 9.
        const std::int32_t first = k + 1 > kIndicatorWindow ? k + 1 - kIndicatorWindow : 0;
        const std::int32_t m = k - first + 1;
        for (std::int32_t j = 0; j < m; ++j) window[static_cast<std::size_t>(j)] = values[first + j];
        indicator[k] = median_of(window.data(), m);
        // With m = 4 the time is the mean of t[1] and t[2]; with m = 9 it is t[first + 4].
        times[k] = m % 2 == 1 ? t[first + (m - 1) / 2] : 0.5 * (t[first + m / 2 - 1] + t[first + m / 2]);
    }
}

Baseline baseline_of(const coder::array<double, 1>& values) {
    Baseline b;
    // Fewer than kBaselineSamples values keep every field NaN.
    if (values.size(0) < kBaselineSamples) return b;
    std::vector<double> stretch(values.data(), values.data() + kBaselineSamples);
    b.level = median_of(stretch.data(), kBaselineSamples);
    for (std::int32_t j = 0; j < kBaselineSamples; ++j)
        stretch[static_cast<std::size_t>(j)] = std::fabs(values[j] - b.level);
    const double deviation = median_of(stretch.data(), kBaselineSamples);
    // The floor: level 10 with deviation 0 gives spread 0.1 and threshold 10.4.
    b.spread = std::fmax(kNormalSpread * deviation, kLeastRelativeSpread * std::fabs(b.level));
    // fmax ignores a NaN argument, so the NaN is put back here.
    if (std::isnan(deviation)) b.spread = rtNaN;
    b.threshold = b.level + kOnsetSpreads * b.spread;
    return b;
}

std::int32_t onset_of(const coder::array<double, 1>& indicator, double threshold) {
    std::int32_t onset = -1;
    std::int32_t above = 0;
    std::int32_t below = 0;
    // Counting starts past the baseline stretch, so the samples that set the threshold cannot
    // start an onset.
    for (std::int32_t k = kBaselineSamples; k < indicator.size(0); ++k) {
        // A NaN threshold compares false, so every indicator counts as below it and no onset is
        // found.
        if (indicator[k] > threshold) {
            ++above;
            below = 0;
        } else {
            ++below;
            above = 0;
        }
        // E.g. the fifth indicator in a row above at k = 64 gives onset 60.
        if (onset < 0 && above >= kOnsetSamples) onset = k - kOnsetSamples + 1;
        // Five in a row at or below clear the onset, so only a stretch still running at the newest
        // indicator is returned; a later stretch may set a new one.
        if (onset >= 0 && below >= kOnsetSamples) onset = -1;
    }
    return onset;
}

}  // namespace detrend_filter_group_mon_rul_ns
