// The strongest value of a zoom DFT over a narrow band.
#pragma once

#include <cstdint>

#include "numeric/common.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/stats/stats.h"

namespace calc_modul_7Q_full_ns {

// Strongest value (complex ordering, first of equals) of the zoom DFT of z
// over lo ... hi by step, N samples of interval dt, computed as `context` chooses.
inline creal_T strongest_zoom_value(const coder::array<creal_T, 2>& z, double dt, double lo, double step, double hi,
                                    double N, const numeric::TransformContext& context) {
    coder::array<creal_T, 2> S;
    numeric::coder::cor_for(z, dt, lo, step, hi, N, S, context);
    creal_T strongest;
    std::int32_t index = 0;
    numeric::coder::internal::maximum(S.data(), S.numel(), &strongest, &index);
    return strongest;
}

}  // namespace calc_modul_7Q_full_ns
