#include "modules/vibro_common/axis_lines.h"

#include <cmath>

#include "modules/vibro_common/frame.h"
#include "numeric/line_finders/line_finders.h"
#include "numeric/stats/extrema.h"
#include "numeric/vibration_parameters/bearing_families.h"

namespace vibro_common {
namespace {
constexpr int kMaxAxes = 3;
}

RotorLines rotor_lines_of(const array<double, 2>& vel, double f, double dt, double N,
                          const numeric::TransformContext& context, double flags[3]) {
    double a[3];
    double frequencies[3];
    numeric::coder::find_rotor_freq_all(vel, f, dt, N, &a[0], &a[1], &a[2], &frequencies[0], &frequencies[1],
                                        &frequencies[2], &flags[0], &flags[1], &flags[2], context);
    return {to_mm(a[0]), to_mm(a[1]), to_mm(a[2])};
}

double oil_whirl(const AxisSignals* axes, const double* f, int axis_count, double dt, double N,
                 const numeric::TransformContext& context) {
    const int count = axis_count < 2 ? axis_count : 2;
    double amplitudes[2];
    for (int k = 0; k < count; ++k) {
        double whirl = f[k];
        double a = 0.0;
        double flag = 0.0;
        numeric::coder::find_oil_whirl_instability_freq(axes[k].vel, &whirl, dt, N, &a, &flag, context);
        amplitudes[k] = to_mm(a);
    }
    return root_sum_square(amplitudes, count);
}

void combine_bearing_lines(const numeric::coder::BearingLines* lines, int count, BearingResult& r) {
    double outer[kMaxAxes];
    double inner[kMaxAxes];
    double ftf[kMaxAxes];
    double bsf[kMaxAxes];
    double prominence[4][kMaxAxes];
    for (int k = 0; k < count; ++k) {
        outer[k] = lines[k].bpfoAmplitude;
        inner[k] = lines[k].bpfiAmplitude;
        ftf[k] = lines[k].ftfAmplitude;
        bsf[k] = lines[k].bsfAmplitude;
        prominence[0][k] = lines[k].bpfoProminence;
        prominence[1][k] = lines[k].bpfiProminence;
        prominence[2][k] = lines[k].ftfProminence;
        prominence[3][k] = lines[k].bsfProminence;
    }
    r.outer_ring = root_sum_square(outer, count);
    r.inner_ring = root_sum_square(inner, count);
    r.ftf = root_sum_square(ftf, count);
    r.bsf = root_sum_square(bsf, count);
    r.outer_ring_prominence = numeric::coder::internal::maximum(prominence[0], count);
    r.inner_ring_prominence = numeric::coder::internal::maximum(prominence[1], count);
    r.ftf_prominence = numeric::coder::internal::maximum(prominence[2], count);
    r.bsf_prominence = numeric::coder::internal::maximum(prominence[3], count);
}

std::uint32_t combine_dismissed(const numeric::coder::BearingLines* lines, const std::uint32_t* dismissed, int count) {
    using numeric::coder::BearingFamily;
    using numeric::coder::BearingLines;
    constexpr struct {
        BearingFamily family;
        double BearingLines::*prominence;
    } kFamilies[] = {{BearingFamily::outer_race, &BearingLines::bpfoProminence},
                     {BearingFamily::inner_race, &BearingLines::bpfiProminence},
                     {BearingFamily::ball, &BearingLines::bsfProminence},
                     {BearingFamily::cage, &BearingLines::ftfProminence}};
    std::uint32_t combined = 0;
    for (const auto& family : kFamilies) {
        double prominence[kMaxAxes];
        for (int k = 0; k < count; ++k) prominence[k] = lines[k].*family.prominence;
        double kept = 0.0;
        std::int32_t axis = 0;
        numeric::coder::internal::maximum(prominence, count, &kept, &axis);
        if (!std::isnan(kept)) combined |= dismissed[axis - 1] & numeric::coder::family_bit(family.family);
    }
    return combined;
}

}  // namespace vibro_common
