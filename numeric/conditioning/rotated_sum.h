// The products of a zoom-DFT value, x_k * (c_k - j * s_k), and their
// blocked sum. The operation order of each product fixes its rounding.
#pragma once

#include <cstdint>

#include "numeric/common.h"
#include "numeric/stats/blocked_sum.h"

namespace numeric::coder::internal {

inline creal_T rotated(const creal_T& x, double c, double s) { return {x.re * c + x.im * s, x.im * c - x.re * s}; }

inline creal_T rotated(double x, double c, double s) { return {x * c, -(x * s)}; }

// Sum over k = 0 ... n - 1 of the products product(k), each formed once,
// real and imaginary parts summed apart in blocks of 1024; 0 + 0j when n
// is 0.
template <typename Product>
creal_T rotated_sum(std::int32_t n, Product product) {
    if (n <= 0) {
        return {0.0, 0.0};
    }
    return blocked_sum_parts(n, product);
}

// One block of such a sum: rotated(x[k], c[k], s[k]) over k = 0 ... n - 1
// (1 <= n <= 1024) from the first product on, the parts apart, as
// blocked_sum adds the elements of one block.
template <typename Sample>
creal_T rotated_block_sum(const Sample* x, const double* c, const double* s, std::int32_t n) {
    const creal_T first = rotated(x[0], c[0], s[0]);
    double re = first.re;
    double im = first.im;
    for (std::int32_t k = 1; k < n; ++k) {
        const creal_T v = rotated(x[k], c[k], s[k]);
        re += v.re;
        im += v.im;
    }
    return {re, im};
}

// Sum over k = 0 ... n - 1 of rotated(x(k), c(k), s(k)) as above.
template <typename Sample, typename Cosine, typename Sine>
creal_T rotated_sum(std::int32_t n, Sample x, Cosine c, Sine s) {
    return rotated_sum(n, [&](std::int32_t k) { return rotated(x(k), c(k), s(k)); });
}

}  // namespace numeric::coder::internal
