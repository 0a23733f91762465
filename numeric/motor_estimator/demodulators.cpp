// The three dual-frequency demodulators: two mixed bands, each turned back
// by its own mixing rows, summed.
#include <cstddef>

#include "numeric/conditioning/rotated_sum.h"
#include "numeric/filtering/filtering.h"
#include "numeric/motor_estimator/mixing.h"
#include "numeric/motor_estimator/motor_estimator.h"

namespace numeric::coder {
namespace {

// 2 pi * 20 Hz, the fixed first branch of the p3 and p4 demodulators; on
// 60 Hz mains 2 pi * 24 Hz.
double first_branch(Mains mains) {
    return mains == Mains::hz50 ? 125.66370614359172 : kTwoPi * supply_scaled(20.0, mains);
}

// sign +1: sum images, each band turned back by c - j s; sign -1: difference
// images, turned back by c + j s.
void demodulate(const array<double, 2>& x, const array<double, 2>& t, double N, double w1,
                internal::RealRowFilter filter1, double w2, internal::RealRowFilter filter2, double sign, Mains mains,
                array<creal_T, 2>& y) {
    const std::int32_t n = internal::mixing_samples(x, t, N);
    internal::MixedBand first;
    internal::MixedBand second;
    internal::mix_and_band_pass(x, t, n, w1, sign, filter1, mains, first);
    internal::mix_and_band_pass(x, t, n, w2, sign, filter2, mains, second);
    y.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const creal_T a = internal::rotated(first.z[k], first.c[i], first.s[i]);
        const creal_T b = internal::rotated(second.z[k], second.c[i], second.s[i]);
        y[k] = {a.re + b.re, a.im + b.im};
    }
}

}  // namespace

void cor_re_im_dual_p1_pp(const array<double, 2>& x, const array<double, 2>& t, double f1, double f2, double N,
                          array<creal_T, 2>& y, Mains mains) {
    demodulate(x, t, N, kTwoPi * f1, b_filter, kTwoPi * f2, c_filter, 1.0, mains, y);
}

void cor_re_im_dual_p3_pp(const array<double, 2>& x, const array<double, 2>& t, double f, double N,
                          array<creal_T, 2>& y, Mains mains) {
    demodulate(x, t, N, first_branch(mains), d_filter, kTwoPi * f, e_filter, -1.0, mains, y);
}

void cor_re_im_dual_p4_pp(const array<double, 2>& x, const array<double, 2>& t, double f, double N,
                          array<creal_T, 2>& y, Mains mains) {
    demodulate(x, t, N, first_branch(mains), f_filter, kTwoPi * f, g_filter, -1.0, mains, y);
}

}  // namespace numeric::coder
