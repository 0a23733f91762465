#include <cmath>
#include <cstdint>

#include "numeric/conditioning/conditioning.h"
#include "numeric/stats/sums.h"

namespace numeric::coder {
namespace {

enum class AllZero { mean_zero, mean_nan };

bool dropped(double v) { return v == 0.0; }

// Dropped samples among x(0) ... x(length - 1).
std::int32_t zero_count(const array<double, 2>& x, std::int32_t length) {
    std::int32_t z = 0;
    for (std::int32_t k = 0; k < length; ++k) z += dropped(x[k]) ? 1 : 0;
    return z;
}

// Windows of `width` dropped samples starting at s = 1 ... n - width: one
// for every end e >= width whose run of dropped samples reaches back width.
std::int32_t zero_windows(const array<double, 2>& x, std::int32_t width) {
    const std::int32_t n = x.numel();
    std::int32_t run = 0;
    std::int32_t windows = 0;
    for (std::int32_t e = 0; e < n; ++e) {
        run = dropped(x[e]) ? run + 1 : 0;
        if (e >= width && run >= width) ++windows;
    }
    return windows;
}

// Mean of the samples that were not dropped; the blocked sum of the whole
// row, in which the dropped samples add nothing.
double mean_of_kept(const array<double, 2>& x, std::int32_t zeros, AllZero all_zero) {
    const std::int32_t n = x.numel();
    if (all_zero == AllZero::mean_zero && zeros == n) {
        return 0.0;
    }
    return combineVectorElements(x) / static_cast<double>(n - zeros);
}

void fill_dropped(array<double, 2>& x, std::int32_t length, double m) {
    for (std::int32_t k = 0; k < length; ++k) {
        if (dropped(x[k])) x[k] = m;
    }
}

void subtract(array<double, 2>& x, double m) {
    for (double& v : x) v = v - m;
}

// Fill, then the mean removed from x itself.
void repair_and_center(array<double, 2>& x, std::int32_t zeros, AllZero all_zero) {
    const double m = mean_of_kept(x, zeros, all_zero);
    fill_dropped(x, x.numel(), m);
    subtract(x, m);
}

template <typename Scale>
void scaled_copy(const array<double, 2>& x, array<double, 2>& y, Scale scale) {
    const std::int32_t n = x.numel();
    y.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) y[k] = scale(x[k]);
}

}  // namespace

void v_data_LIS344(array<double, 2>& x, double ku, double g_del, array<double, 2>& y, double* zeros,
                   double* zero_windows_out) {
    const std::int32_t z = zero_count(x, x.numel());
    *zeros = z;
    *zero_windows_out = zero_windows(x, 32);
    repair_and_center(x, z, AllZero::mean_zero);
    scaled_copy(x, y, [ku, g_del](double v) { return (((1.1 * v) / ku) * 1.0681766510009765) / g_del; });
}

void v_data_IIS3DWBTR(array<double, 2>& x, double FS, array<double, 2>& y) {
    for (double& v : x) v = (v * FS) / 32768.0;
    const std::int32_t z = zero_count(x, x.numel());
    const double m = mean_of_kept(x, z, AllZero::mean_nan);
    fill_dropped(x, x.numel(), m);
    scaled_copy(x, y, [m](double v) { return v - m; });
}

double ads131_millivolts(double count, double offset) {
    return count > 8388607.0 ? (1200.0 * (count - offset)) / 8388608.0 : (1200.0 * count) / 8388608.0;
}

namespace {

// ADS131 counts to millivolts, then the checks and the repair on the
// millivolts.
void ads131_counts(array<double, 2>& x, double offset, double g_del, array<double, 2>& y, double* zeros,
                   double* zero_windows_out) {
    for (double& c : x) c = ads131_millivolts(c, offset);
    *zero_windows_out = zero_windows(x, 8);
    const std::int32_t z = zero_count(x, x.numel());
    *zeros = z;
    repair_and_center(x, z, AllZero::mean_nan);
    scaled_copy(x, y, [g_del](double v) { return v / g_del; });
}

}  // namespace

void v_data_ads131_v2(array<double, 2>& x, double g_del, array<double, 2>& y, double* zeros, double* zero_windows_out) {
    ads131_counts(x, 16777216.0, g_del, y, zeros, zero_windows_out);
}

void v_data_ads131_single(array<double, 2>& x, double g_del, array<double, 2>& y, double* zeros,
                          double* zero_windows_out) {
    ads131_counts(x, 16777215.0, g_del, y, zeros, zero_windows_out);
}

void v_data_kw_87x_x(array<double, 2>& x, array<double, 2>& y, double* zeros, double* zero_windows_out) {
    *zero_windows_out = zero_windows(x, 8);
    const std::int32_t z = zero_count(x, x.numel());
    *zeros = z;
    repair_and_center(x, z, AllZero::mean_zero);
    scaled_copy(x, y, [](double v) { return v / 1000000.0; });
}

void dell_null_data(array<double, 2>& x, double N, array<double, 2>& y) {
    const std::int32_t n = x.numel();
    // Never beyond the record: the count and the divisor both stop at n.
    const double count = N > static_cast<double>(n) ? static_cast<double>(n) : N;
    const std::int32_t repaired = count >= 1.0 ? static_cast<std::int32_t>(count) : 0;
    const std::int32_t z = zero_count(x, repaired);
    const double m = combineVectorElements(x) / (count - static_cast<double>(z));
    fill_dropped(x, repaired, m);
    scaled_copy(x, y, [m](double v) { return v - m; });
}

}  // namespace numeric::coder
