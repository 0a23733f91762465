/*
 * Forms single zoom-DFT values from a record prefix and the cosine and sine rows of one frequency,
 * broadcasting length-1 operands. Lengths are reconciled first, any clash gives NaN + NaN j, and
 * the products then go through rotated_sum.
 */
#include "numeric/conditioning/rotated_sum.h"
#include "numeric/conditioning/zoom_dft.h"

namespace numeric::coder {
namespace {

// An operand of length 1 stands for every position; otherwise the lengths
// must agree. Returns the common length, or -1 when two lengths clash.
std::int32_t broadcast_length(std::int32_t a, std::int32_t b) {
    // For example, (1, 5), (5, 1) and (5, 5) all give 5, while (4, 5) gives -1.
    if (a == 1) return b;
    if (b == 1 || a == b) return a;
    return -1;
}

template <typename Sample>
creal_T expanded_value(const array<Sample, 2>& x, std::int32_t last, const array<double, 2>& c,
                       const array<double, 2>& s) {
    // last = -1 means no record samples: against c and s of length 1 that gives 0 products and 0 +
    // 0j, and against longer rows it is a clash.
    const std::int32_t x_length = last + 1;
    const std::int32_t cs_length = broadcast_length(c.numel(), s.numel());
    const std::int32_t length = cs_length < 0 ? -1 : broadcast_length(x_length, cs_length);
    if (last < -1 || x_length > x.numel() || length < 0) {
        return {rtNaN, rtNaN};
    }
    const Sample* xs = x.data();
    const double* cs = c.data();
    const double* ss = s.data();
    const bool x_single = x_length == 1;
    const bool c_single = c.numel() == 1;
    const bool s_single = s.numel() == 1;
    // Each accessor reads index 0 for a single operand, so broadcasting copies nothing.
    return internal::rotated_sum(
        length, [=](std::int32_t p) { return xs[x_single ? 0 : p]; },
        [=](std::int32_t p) { return cs[c_single ? 0 : p]; }, [=](std::int32_t p) { return ss[s_single ? 0 : p]; });
}

}  // namespace

creal_T zoom_dft_value(const array<creal_T, 2>& x, std::int32_t last, const array<double, 2>& c,
                       const array<double, 2>& s) {
    return expanded_value(x, last, c, s);
}

creal_T zoom_dft_value(const array<double, 2>& x, std::int32_t last, const array<double, 2>& c,
                       const array<double, 2>& s) {
    return expanded_value(x, last, c, s);
}

}  // namespace numeric::coder
