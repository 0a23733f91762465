/*
 * Resamples the selected samples on a regular time grid, fits a cubic to it, evaluates that cubic
 * on forecast_grid's times from the grid's start to the horizon past its end, and looks for the
 * point nearest the limit where the trend passes upward through it. forecast_grid builds the range
 * a, a + d, ... up to b: NaN, empty, single-point and whole-number cases are handled directly, the
 * rest goes to eml_float_colon. A crossing sets the days and a slice of forecast points after the
 * last sample.
 */
#include "modules/detrend_filter_group_mon_rul/forecast.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace detrend_filter_group_mon_rul_ns {
namespace {

namespace nc = numeric::coder;

// Forecast points kept past the crossing.
constexpr std::int32_t kPointsPastCrossing = 10;

bool whole(double x) { return std::floor(x) == x; }

void one_nan(coder::array<double, 2>& row) {
    row.set_size(1, 1);
    row[0] = rtNaN;
}

// Grid of the selected samples: values interpolated at every ten minutes
// from the first sample, with the grid times in seconds.
void ten_minute_grid(const nc::datetime& points, const coder::array<double, 1>& y, coder::array<double, 1>& times,
                     coder::array<double, 1>& values) {
    const std::int32_t c = points.data.size(0);
    nc::c_datetime first;
    first.data = points.data[0];
    nc::c_datetime last;
    last.data = points.data[c - 1];
    nc::b_datetime grid;
    first.colon(last, grid);
    nc::datetime queries;
    queries.data.set_size(grid.data.size(1));
    for (std::int32_t k = 0; k < grid.data.size(1); ++k) queries.data[k] = grid.data[k];
    points.interp1(y, queries, values);
    times.set_size(queries.data.size(0));
    // An empty grid has no first time to measure from, so times stays empty.
    if (times.size(0) == 0) return;
    nc::time_difference(queries.data, queries.data[0], times);
    // The differences are in milliseconds; seconds from the first grid point follow.
    for (double& g : times) g = g / 1000.0;
}

// 1-based position of the point of F nearest the threshold when the trend
// rises through it there; 0 for none.
std::int32_t upward_crossing(const coder::array<double, 2>& yf, double limit) {
    const std::int32_t count = yf.size(1);
    if (count == 0) return 0;
    coder::array<double, 2> distance;
    distance.set_size(1, count);
    for (std::int32_t i = 0; i < count; ++i) distance[i] = std::fabs(yf[i] - limit);
    double nearest = 0.0;
    std::int32_t at = 0;
    nc::internal::minimum(distance, &nearest, &at);
    // The nearest point needs a neighbour on each side; at the first or last position there is
    // none.
    if (at <= 1 || at >= count) return 0;
    // Previous point below and next above: e.g. yf = 4, 4.9, 6 with limit 5 gives at = 2, and 4 <
    // 5 < 6 returns 2; a trend touching the limit and falling back returns 0.
    return yf[at - 2] - limit < 0.0 && yf[at] - limit > 0.0 ? at : 0;
}

}  // namespace

void forecast_grid(double a, double d, double b, coder::array<double, 2>& F) {
    // NaN in any bound or step gives one NaN point.
    if (std::isnan(a) || std::isnan(d) || std::isnan(b)) {
        one_nan(F);
    } else if (d == 0.0 || (a < b && d < 0.0) || (a > b && d > 0.0)) {
        F.set_size(1, 0);
    } else if ((std::isinf(a) || std::isinf(b)) && (std::isinf(d) || a == b)) {
        one_nan(F);
    } else if (std::isinf(d)) {
        F.set_size(1, 1);
        F[0] = a;
    } else if (whole(a) && whole(d)) {
        // E.g. a = 0, d = 600, b = 2000 gives q = 3 and the points 0, 600, 1200, 1800.
        const double q = std::trunc((b - a) / d);
        // Negated so that a NaN or infinite q also gives an empty range.
        if (!(q < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
            F.set_size(1, 0);
            return;
        }
        const std::int32_t count = static_cast<std::int32_t>(q) + 1;
        F.set_size(1, count);
        for (std::int32_t i = 0; i < count; ++i) F[i] = a + static_cast<double>(i) * d;
    } else {
        nc::eml_float_colon(a, d, b, F);
    }
}

void forecast_crossing(const nc::datetime& points, const coder::array<double, 1>& y, double last_time, double horizon,
                       double limit, double p[4], double mu[2], double* rul_days, struct0_T* forecast) {
    coder::array<double, 1> g;
    coder::array<double, 1> yg;
    ten_minute_grid(points, y, g, yg);
    // m is the last grid index, -1 for an empty grid.
    const std::int32_t m = g.size(0) - 1;
    if (m < 0) {
        for (int k = 0; k < 4; ++k) p[k] = rtNaN;
        mu[0] = mu[1] = rtNaN;
        return;
    }
    coder::array<double, 1> scaled(g);
    nc::polyfit(scaled, yg, p, mu);
    // A single grid point has no spacing to step the forecast by.
    if (m < 1) return;

    coder::array<double, 2> F;
    // The step is the grid's last spacing and the range starts at the grid's first time, so F
    // covers the fitted span and then the horizon beyond it.
    forecast_grid(g[0], g[m] - g[m - 1], g[m] + horizon, F);
    coder::array<double, 2> at(F);
    coder::array<double, 2> yf;
    nc::polyval(p, at, mu, yf);
    const std::int32_t crossing = upward_crossing(yf, limit);
    if (crossing == 0) return;

    *rul_days = (F[crossing - 1] - last_time) / 3600.0 / 24.0;
    const std::int32_t count = F.size(1);
    std::int32_t first = 0;
    while (first < count && !(F[first] - last_time > 0.0)) ++first;
    const std::int32_t end = crossing + kPointsPastCrossing < count ? crossing + kPointsPastCrossing : count;
    // Keeps from first through ten points past the crossing, capped at the end of F: e.g. crossing
    // 5, count 30 and first 3 keep indices 3 to 14, 12 points.
    const std::int32_t kept = first < count && first + 1 <= crossing + kPointsPastCrossing ? end - first : 0;
    forecast->time.set_size(1, kept);
    forecast->value.set_size(1, kept);
    for (std::int32_t i = 0; i < kept; ++i) {
        forecast->time[i] = F[first + i];
        forecast->value[i] = yf[first + i];
    }
}

}  // namespace detrend_filter_group_mon_rul_ns
