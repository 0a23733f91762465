// Mixing a real record with a complex exponential and band-passing the two
// products with a fixed FIR table: the common stage of the demodulators and
// of the band shift.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/common.h"

namespace numeric::coder::internal {

// A fixed-table filter of real rows (zero initial state, output as long as
// the input), with its table for the mains.
using RealRowFilter = void (*)(const array<double, 2>&, array<double, 2>&, Mains);

// The mixing rows c_k = cos(t_k * w) and s_k = sign * sin(t_k * w), and the
// band signal z_k = F(x c)_{249+k} + j F(x s)_{249+k}, where F filters the
// product rows padded with 500 zeros. The window starts one sample before
// the 250-sample delay of the long tables on purpose: the one-sample offset
// is part of every result built on it.
struct MixedBand {
    std::vector<double> c;
    std::vector<double> s;
    array<creal_T, 2> z;
};

// n samples of x and t, angular frequency w (rad/s); F is filter on `mains`.
void mix_and_band_pass(const array<double, 2>& x, const array<double, 2>& t, std::int32_t n, double w, double sign,
                       RealRowFilter filter, Mains mains, MixedBand& band);

// Samples a mixing stage uses: N counted against both x and t.
std::int32_t mixing_samples(const array<double, 2>& x, const array<double, 2>& t, double N);

}  // namespace numeric::coder::internal
