// Slip side-line levels relative to the supply line.
#include <cmath>

#include "numeric/conditioning/zoom_dft.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {
namespace {

constexpr double kGrid = 0.005;
// A first line found closer than this above the supply line is taken for
// the supply line's own skirt.
constexpr double kMinimumDistance = 0.4;

struct Line {
    double magnitude;
    std::int32_t position;  // 1-based, within its band
};

// Strongest value of the 0.005 Hz zoom DFT over centre +- half_width.
Line strongest_line(const array<double, 2>& x, double dt, double centre, double half_width, double N,
                    const TransformContext& context) {
    array<creal_T, 2> band;
    cor_for_5mHz(x, dt, centre - half_width, centre + half_width, N, band, context);
    creal_T best;
    Line line;
    internal::maximum(band.data(), band.size(1), &best, &line.position);
    line.magnitude = rt_hypotd_snf(best.re, best.im);
    return line;
}

double level(const Line& line, const Line& supply) { return 20.0 * std::log10(line.magnitude / supply.magnitude); }

void set_measured(double pair[4], double first, double second) {
    pair[0] = first;
    pair[1] = second;
    pair[2] = 0.0;
    pair[3] = 0.0;
}

void set_unmeasured(double pair[4]) {
    pair[0] = 0.0;
    pair[1] = 0.0;
    pair[2] = 1.0;
    pair[3] = 1.0;
}

}  // namespace

void cal_param_ad_error(const array<double, 2>& x, double dt, double N, double poles, double Freal, double slip,
                        double pair1[4], double pair2[4], const TransformContext& context) {
    // Bands of non-finite edges would come back as zeros that read as
    // measured levels.
    const bool usable = std::isfinite(Freal) && std::isfinite(slip) && std::isfinite(poles) && std::isfinite(N) &&
                        std::isfinite(dt) && poles > 0.0 && dt > 0.0;
    if (!usable || Freal == 0.0) {
        set_unmeasured(pair1);
        set_unmeasured(pair2);
        return;
    }
    const Line supply = strongest_line(x, dt, Freal, 0.25, N, context);

    const double d1 = (5.0 - 4.0 * slip) * Freal / 2.0;
    const double d2 = (5.0 - 6.0 * slip) * Freal / 2.0;
    const Line first = strongest_line(x, dt, d1, 0.1, N, context);
    const Line second = strongest_line(x, dt, d2, 0.1, N, context);
    const double distance = (static_cast<double>(first.position - 1) * kGrid + (d1 - 0.1)) - Freal;
    if (distance < kMinimumDistance) {
        set_unmeasured(pair1);
    } else {
        set_measured(pair1, level(first, supply), level(second, supply));
    }

    const double g3 = std::abs((3.0 + (1.0 - slip) / poles) * Freal);
    const double g4 = std::abs(((1.0 - slip) / poles - 3.0) * Freal);
    set_measured(pair2, level(strongest_line(x, dt, g3, 0.25, N, context), supply),
                 level(strongest_line(x, dt, g4, 0.25, N, context), supply));
}

}  // namespace numeric::coder
