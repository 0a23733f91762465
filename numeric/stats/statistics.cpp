/*
 * Computes the descriptive statistics of a signal row from a few shared helpers. The helpers are a
 * NaN-skipping mean that also counts the samples it used, the deviations of every sample from that
 * mean, and a root mean square built on the blocked sum. skewness and kurtosis raise the
 * deviations to powers and pass them back through the NaN-skipping mean. A NaN sample therefore
 * becomes a NaN deviation and drops out of each moment. b_std and peak2rms work on the mean or the
 * magnitudes of every sample, so a NaN there reaches the result.
 */
#include "numeric/stats/statistics.h"

#include <cmath>
#include <vector>

#include "numeric/stats/blocked_sum.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/row_length.h"

namespace numeric::coder {
namespace {

// Adds the non-NaN values left to right and divides by how many there were; for {1, NaN, 3} the
// total is 4, the count 2 and the mean 2. The count is set to 0 before the empty check, so it is
// defined on every path.
void mean_of_non_nan(const double* x, std::int32_t n, double* mean, std::int32_t* count) {
    *count = 0;
    if (n == 0) {
        *mean = rtNaN;
        return;
    }
    double total = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        if (!std::isnan(x[k])) {
            total += x[k];
            ++*count;
        }
    }
    *mean = *count == 0 ? rtNaN : total / static_cast<double>(*count);
}

// Vector form used by the moment computations; the count is dropped.
double mean_of_non_nan(const std::vector<double>& x) {
    double mean;
    std::int32_t count;
    mean_of_non_nan(x.data(), static_cast<std::int32_t>(x.size()), &mean, &count);
    return mean;
}

// Deviations of the samples from their NaN-omitting mean.
std::vector<double> deviations(const array<double, 2>& x) {
    const std::int32_t n = row_length(x);
    double mean;
    std::int32_t count;
    mean_of_non_nan(x.data(), n, &mean, &count);
    std::vector<double> d(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        // A NaN sample gives a NaN deviation, and so does every sample when all are NaN and the
        // mean is NaN; the later NaN-skipping means leave these out.
        d[k] = x[k] - mean;
    }
    return d;
}

// sqrt(blocked sum of x_k * x_k / n) over the first n samples.
double root_mean_square(const double* x, std::int32_t n) {
    // The empty case skips the blocked sum and yields 0 / 0, which is NaN.
    const double sum_of_squares = n == 0 ? 0.0 : blocked_sum(n, [x](std::int32_t k) { return x[k] * x[k]; });
    return std::sqrt(sum_of_squares / static_cast<double>(n));
}

}  // namespace

void nan_sum_or_mean(const array<double, 2>& x, double* mean, std::int32_t* count) {
    mean_of_non_nan(x.data(), row_length(x), mean, count);
}

double nanmean(const array<double, 2>& x) {
    double mean;
    std::int32_t count;
    nan_sum_or_mean(x, &mean, &count);
    return mean;
}

double b_std(const array<double, 2>& x) {
    const std::int32_t n = row_length(x);
    if (n == 0) {
        return rtNaN;
    }
    if (n == 1) {
        return std::isfinite(x[0]) ? 0.0 : rtNaN;
    }
    const double* v = x.data();
    const double mean = blocked_sum(n, [v](std::int32_t k) { return v[k]; }) / static_cast<double>(n);
    // The running sum of squares is kept as s * scale^2, with scale the largest deviation so far,
    // which keeps the squares in range; a larger d rescales the old sum by (scale / d)^2. For
    // deviations 2 then 1: s becomes 1 with scale 2, then 1 + 0.25 = 1.25, and sqrt(1.25) * 2 =
    // sqrt(5).
    double scale = 3.312168642111238e-170;
    double s = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        const double d = std::abs(x[k] - mean);
        if (d > scale) {
            const double t = scale / d;
            s = 1.0 + s * t * t;
            scale = d;
        } else {
            const double t = d / scale;
            s = t * t + s;
        }
    }
    // n is at least 2 here, so the divisor n - 1 is never zero.
    return std::sqrt(s) * scale / std::sqrt(static_cast<double>(n) - 1.0);
}

double skewness(const array<double, 2>& x) {
    if (row_length(x) == 0) {
        return rtNaN;
    }
    const std::vector<double> d = deviations(x);
    std::vector<double> q(d.size());
    for (std::size_t k = 0; k < d.size(); ++k) {
        q[k] = d[k] * d[k];
    }
    // Biased second moment over the non-NaN deviations.
    const double s2 = mean_of_non_nan(q);
    for (std::size_t k = 0; k < d.size(); ++k) {
        // q now holds the cubes, each d times its square, reusing the buffer.
        q[k] = d[k] * q[k];
    }
    const double m3 = mean_of_non_nan(q);
    return m3 / rt_powd_snf(s2, 1.5);
}

double kurtosis(const array<double, 2>& x) {
    std::vector<double> d = deviations(x);
    for (double& v : d) {
        v = v * v;
    }
    // No empty check here: an empty row gives NaN means and so a NaN result.
    const double s2 = mean_of_non_nan(d);
    for (double& v : d) {
        v = v * v;
    }
    const double m4 = mean_of_non_nan(d);
    return m4 / (s2 * s2);
}

double peak2peak(const array<double, 2>& x) {
    if (row_length(x) == 0) {
        return rtNaN;
    }
    const double lo = internal::minimum(x);
    const double hi = internal::maximum(x);
    return hi - lo;
}

double peak2rms(const array<double, 2>& x) {
    const std::int32_t n = row_length(x);
    if (n == 0) {
        return rtNaN;
    }
    array<double, 2> magnitudes;
    // The magnitudes go into a 1 x n row so the same maximum routine applies.
    magnitudes.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        magnitudes[k] = std::abs(x[k]);
    }
    // A NaN sample enters the root mean square directly, so the quotient follows it.
    return internal::maximum(magnitudes) / root_mean_square(x.data(), n);
}

// Counts every element of x through numel.
double root_mean_square(const array<double, 2>& x) { return root_mean_square(x.data(), x.numel()); }

}  // namespace numeric::coder
