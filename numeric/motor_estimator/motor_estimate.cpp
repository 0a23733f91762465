// The estimator's entry: coarse supply-line scan on a 0.1 Hz grid, the
// weak-line flag, the fine stage, speed and torque.
#include <cmath>

#include "numeric/conditioning/zoom_dft.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/motor_estimator/record_rms.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/peaks.h"
#include "numeric/stats/statistics.h"

namespace numeric::coder {
namespace {

constexpr double kCoarseStep = 0.1;
// Passed to cor_for as dt.
constexpr double kSampleStep = 0.002;
// 30/pi: rpm * pi/30 is the angular speed in rad/s, so P * 30/pi / rpm is P divided by the angular
// speed.
constexpr double kThirtyOverPi = 9.549296585513721;

}  // namespace

namespace internal {

CoarseScan coarse_supply_scan(const array<double, 2>& x, double N, std::uint32_t option_word, Mains mains,
                              const TransformContext& context) {
    const bool control = (option_word & kFrequencyControlBit) != 0U;
    // With the frequency-control bit the scan spans 10 to 60 Hz unscaled; otherwise it spans the
    // band around the nominal supply, scaled for the mains.
    const double f_start = control ? 10.0 : supply_scaled(49.6, mains);
    const double f_end = control ? 60.0 : supply_scaled(50.4, mains);
    array<creal_T, 2> scan;
    cor_for(x, kSampleStep, f_start, kCoarseStep, f_end, N, scan, context);
    creal_T best;
    std::int32_t position;
    maximum(scan.data(), scan.size(1), &best, &position);

    array<double, 2> heights;
    heights.set_size(1, scan.size(1));
    for (std::int32_t i = 0; i < scan.size(1); ++i) heights[i] = rt_hypotd_snf(scan[i].re, scan[i].im);
    array<double, 2> peaks;
    array<double, 2> locations;
    findpeaks(heights, peaks, locations);

    CoarseScan result;
    // Example: position 5 gives 4 * 0.1 + 49.6 = 50.0 Hz on 50 Hz mains.
    result.f0 = static_cast<double>(position - 1) * kCoarseStep + f_start;
    // A missing peak counts as 0, which makes L1 -inf here; a zero A2 makes L2 +inf in
    // cal_param_ad_par.
    result.A1 = peaks.size(1) >= 1 ? peaks[0] : 0.0;
    result.A2 = peaks.size(1) >= 2 ? peaks[1] : 0.0;
    result.L1 = 20.0 * std::log10(result.A1 / record_rms(x));
    return result;
}

double weak_line_flag(std::uint32_t option_word, double L1, double pp, double L2) {
    // With this bit set, only L1 decides: below 35 dB the line is flagged weak.
    if ((option_word & kFilterAmp2Bit) != 0U) {
        return L1 < 35.0 ? 1.0 : 0.0;
    }
    // The negated test also flags a NaN peak-to-peak.
    if (!(pp > 500.0)) {
        return 1.0;
    }
    // A NaN L2 fails "> 3" and counts as weak when L1 is below 55.
    if (L1 < 55.0 && !(L2 > 3.0)) {
        return 1.0;
    }
    return 0.0;
}

}  // namespace internal

void cal_param_ad_par(const array<double, 2>& x, double P, double p, double N, std::uint32_t option_word,
                      LowSupplyRule low_supply, double* Freal, double* Amp_Freal, double* Frm, double* slip,
                      double* rpm, double* torque, double* weak_line, Mains mains, const TransformContext& context) {
    const internal::CoarseScan coarse = internal::coarse_supply_scan(x, N, option_word, mains, context);
    const double L2 = 20.0 * std::log10(coarse.A1 / coarse.A2);
    *weak_line = internal::weak_line_flag(option_word, coarse.L1, peak2peak(x), L2);
    cal_param_ad(x, coarse.f0, p, N, low_supply, Freal, Amp_Freal, Frm, slip, mains, context);
    // cal_param_ad reports no rejection to this caller, so the p check is repeated here. It also
    // overrides the weak-line flag computed above.
    if (!(p > 0.0 && std::isfinite(p))) {
        // The fine stage has rejected the line; the speed would divide by p.
        *weak_line = 1.0;
        *rpm = 0.0;
        *torque = 0.0;
        return;
    }
    *rpm = (1.0 - *slip) * *Freal / p * 60.0;
    *torque = *rpm == 0.0 ? 0.0 : P * kThirtyOverPi / *rpm;
}

}  // namespace numeric::coder
