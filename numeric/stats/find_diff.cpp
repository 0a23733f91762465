/*
 * Finds the 1-based positions of nonzero flag bytes and forms first differences of real and
 * complex columns. The three diff overloads size the output to n - 1, or empty, and pass the
 * subtraction to one shared loop. That loop reads x[0] before any check, so each overload calls it
 * only when there are at least two samples.
 */
#include "numeric/stats/find_diff.h"

namespace numeric::coder {
namespace {

template <typename T, typename Subtract>
void differences(const T* x, std::int32_t n, T* y, Subtract subtract) {
    T previous = x[0];
    for (std::int32_t m = 1; m < n; ++m) {
        y[m - 1] = subtract(x[m], previous);
        previous = x[m];
    }
}

double minus(double u, double v) { return u - v; }

}  // namespace

void eml_find(const unsigned char* x, std::int32_t n, std::int32_t* i_data, std::int32_t* i_size) {
    std::int32_t count = 0;
    for (std::int32_t p = 1; p <= n; ++p) {
        if (x[p - 1] != 0) {
            i_data[count++] = p;
        }
    }
    *i_size = count;
}

void eml_find_row(const unsigned char* x, std::int32_t n, std::int32_t* i_data, std::int32_t i_size[2]) {
    i_size[0] = 1;
    eml_find(x, n, i_data, &i_size[1]);
}

void diff(const array<double, 1>& x, array<double, 1>& y) {
    const std::int32_t n = x.size(0);
    y.set_size(n <= 1 ? 0 : n - 1);
    if (n > 1) differences(x.data(), n, y.data(), minus);
}

void diff(const array<double, 2>& x, array<double, 2>& y) {
    // A matrix with zero columns counts as having no samples. A 5 x 0 input therefore gives a 0 x
    // 1 result, and no data is read.
    const std::int32_t n = x.size(1) == 0 ? 0 : x.size(0);
    y.set_size(n <= 1 ? 0 : n - 1, 1);
    if (n > 1) differences(x.data(), n, y.data(), minus);
}

void diff(const array<creal_T, 1>& x, array<creal_T, 1>& y) {
    const std::int32_t n = x.size(0);
    y.set_size(n <= 1 ? 0 : n - 1);
    if (n > 1) {
        differences(x.data(), n, y.data(), [](const creal_T& u, const creal_T& v) {
            return creal_T{u.re - v.re, u.im - v.im};
        });
    }
}

}  // namespace numeric::coder
