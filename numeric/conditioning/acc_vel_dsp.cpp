#include <cstdint>

#include "numeric/conditioning/conditioning.h"
#include "numeric/filtering/filtering.h"
#include "numeric/spectral/spectral.h"

namespace numeric::coder {
namespace {

// Line removed, then the rectangular window applied (it leaves the values
// as they are), then written out as a row.
void detrended_stage(array<double, 1>& stage, const array<double, 1>& window, internal::RankRule rank_rule,
                     array<double, 2>& out) {
    detrend(stage, rank_rule);
    const std::int32_t n = stage.size(0);
    for (std::int32_t k = 0; k < n; ++k) stage[k] = stage[k] * window[k];
    out.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) out[k] = stage[k];
}

void integrate_twice(const array<double, 2>& x, double fs, internal::RankRule rank_rule, array<double, 2>& acc,
                     array<double, 2>& vel, array<double, 2>& dsp) {
    const std::int32_t n = x.numel();
    array<double, 1> window;
    tukeywin(static_cast<double>(n), window);

    array<double, 1> a;
    a.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) a[k] = x[k];
    array<double, 2> t;
    t.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) t[k] = static_cast<double>(k) / fs;

    array<double, 1> v;
    array<double, 1> d;
    // x may be one of the outputs: everything is read before acc is written.
    detrended_stage(a, window, rank_rule, acc);
    cumtrapz(t, a, v);
    detrended_stage(v, window, rank_rule, vel);
    cumtrapz(t, v, d);
    detrended_stage(d, window, rank_rule, dsp);
}

}  // namespace

void ACC_VEL_DSP(const array<double, 2>& x, double fs, array<double, 2>& acc, array<double, 2>& vel,
                 array<double, 2>& dsp) {
    integrate_twice(x, fs, internal::RankRule::size_scaled, acc, vel, dsp);
}

void ACC_VEL_DSP(const array<double, 2>& x, array<double, 2>& acc, array<double, 2>& vel, array<double, 2>& dsp) {
    integrate_twice(x, 2000.0, internal::RankRule::capped_size_scaled, acc, vel, dsp);
}

}  // namespace numeric::coder
