// The library's summation order: blocks of 1024 elements, each summed left
// to right starting from its own first element, the block sums added to the
// first block's sum in block order. The order fixes every rounding, so no
// reordering, pairwise or vectorised partial sums are allowed here.
#pragma once

#include <cstdint>

#include "numeric/core/creal.h"

namespace numeric::coder {

inline constexpr std::int32_t kSumBlock = 1024;

// Sum of element(0) ... element(n - 1); n >= 1.
template <typename Element>
double blocked_sum(std::int32_t n, Element element) {
    const std::int32_t first_length = n <= kSumBlock ? n : kSumBlock;
    double total = element(0);
    for (std::int32_t k = 1; k < first_length; ++k) {
        total += element(k);
    }
    if (n > kSumBlock) {
        std::int32_t blocks = n / kSumBlock;
        std::int32_t last_length = n - kSumBlock * blocks;
        if (last_length == 0) {
            last_length = kSumBlock;
        } else {
            ++blocks;
        }
        for (std::int32_t b = 1; b < blocks; ++b) {
            const std::int32_t offset = b * kSumBlock;
            const std::int32_t length = b == blocks - 1 ? last_length : kSumBlock;
            double block_sum = element(offset);
            for (std::int32_t k = 1; k < length; ++k) {
                block_sum += element(offset + k);
            }
            total += block_sum;
        }
    }
    return total;
}

// Both parts of term(0) ... term(n - 1), each summed in the order of
// blocked_sum, every term formed once; n >= 1. The two parts are summed
// apart, so each comes out as blocked_sum of that part alone.
template <typename Term>
creal_T blocked_sum_parts(std::int32_t n, Term term) {
    const std::int32_t first_length = n <= kSumBlock ? n : kSumBlock;
    const creal_T first = term(0);
    double re = first.re;
    double im = first.im;
    for (std::int32_t k = 1; k < first_length; ++k) {
        const creal_T v = term(k);
        re += v.re;
        im += v.im;
    }
    for (std::int32_t offset = kSumBlock; offset < n; offset += kSumBlock) {
        const std::int32_t end = n - offset > kSumBlock ? offset + kSumBlock : n;
        const creal_T start = term(offset);
        double block_re = start.re;
        double block_im = start.im;
        for (std::int32_t k = offset + 1; k < end; ++k) {
            const creal_T v = term(k);
            block_re += v.re;
            block_im += v.im;
        }
        re += block_re;
        im += block_im;
    }
    return {re, im};
}

}  // namespace numeric::coder
