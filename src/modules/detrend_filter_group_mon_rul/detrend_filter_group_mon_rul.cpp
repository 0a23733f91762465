/*
 * Entry of the trend module: every output first gets its NaN default, then select_regime picks the
 * samples of one regime, their times become seconds since the first selected sample, and their
 * monotonicity is measured. Then the cubic is either fitted plainly over those times or, with the
 * forecast bit set, recent_key above kStandstillKey and a regime rising steadily enough, taken
 * from forecast_crossing's grid fit. The chosen cubic fills the trend only at the selected
 * positions.
 */
#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"

#include <atomic>
#include <cmath>

#include "modules/detrend_filter_group_mon_rul/forecast.h"
#include "modules/detrend_filter_group_mon_rul/regime.h"
#include "numeric/numeric.h"

namespace detrend_filter_group_mon_rul_ns {
namespace {

namespace nc = numeric::coder;

// The entry initialises on first use; atomic, so concurrent reads and writes of the flag itself
// are well defined.
std::atomic<bool> isInitialized_detrend_filter_group_mon_rul{false};

// A forecast is attempted only for a regime rising at least this steadily.
constexpr double kLeastRisingMonotone = 0.3;
constexpr std::int32_t kFewestSamples = 3;

// Returning 0 and NaN unchanged means a flat step adds nothing to the sum and a NaN change makes
// the mean NaN.
double sign(double x) {
    if (x > 0.0) return 1.0;
    if (x < 0.0) return -1.0;
    return x;  // 0 or NaN
}

// Mean sign of the successive changes of y, smoothed by a six-sample moving
// mean and then by the local quadratic smoother over the times s.
double monotonicity(const coder::array<double, 1>& y, const coder::array<double, 1>& s) {
    const std::int32_t c = y.size(0);
    coder::array<double, 2> row;
    row.set_size(1, c);
    for (std::int32_t j = 0; j < c; ++j) row[j] = y[j];
    coder::array<double, 2> moving;
    nc::vmovfun(row, c, moving);
    coder::array<double, 1> mean_column;
    mean_column.set_size(c);
    for (std::int32_t j = 0; j < c; ++j) mean_column[j] = moving[j];
    coder::array<double, 2> smooth;
    nc::smoothdata(mean_column, s, smooth);
    coder::array<double, 2> changes;
    nc::diff(smooth, changes);
    for (double& d : changes) d = sign(d);
    double total = 0.0;
    std::int32_t total_size[2] = {0, 0};
    nc::sum(changes, &total, total_size);
    // Dividing by the c - 1 changes keeps the result in [-1, 1]: 1 for a smooth that only rises, 0
    // for as many falls as rises.
    return total / static_cast<double>(c - 1);
}

// The cubic p, mu evaluated at the times s.
void evaluate(const double p[4], const double mu[2], const coder::array<double, 1>& s,
              coder::array<double, 2>& fitted) {
    coder::array<double, 2> at;
    at.set_size(1, s.size(0));
    for (std::int32_t j = 0; j < s.size(0); ++j) at[j] = s[j];
    nc::polyval(p, at, mu, fitted);
}

}  // namespace

void detrend_filter_group_mon_rul_initialize() { isInitialized_detrend_filter_group_mon_rul = true; }

void detrend_filter_group_mon_rul_terminate() { isInitialized_detrend_filter_group_mon_rul = false; }

void detrend_filter_group_mon_rul(const coder::array<double, 1>& values, const coder::array<double, 1>& frm,
                                  const coder::array<double, 1>& t, double horizon, const double limits[3],
                                  std::uint32_t options, coder::array<double, 2>& trend, double* monotone,
                                  std::int32_t monotone_size[2], double* rul_days, struct0_T* forecast,
                                  std::int32_t* first_selected) {
    if (!isInitialized_detrend_filter_group_mon_rul) detrend_filter_group_mon_rul_initialize();
    const std::int32_t n = values.size(0);
    *rul_days = rtNaN;
    forecast->time.set_size(1, 1);
    forecast->time[0] = rtNaN;
    forecast->value.set_size(1, 1);
    forecast->value[0] = rtNaN;
    *monotone = rtNaN;
    monotone_size[0] = 1;
    monotone_size[1] = 1;
    *first_selected = 0;
    trend.set_size(1, n);
    for (double& v : trend) v = rtNaN;
    // The outputs already hold their defaults, so these early returns leave a NaN trend, monotone
    // and days.
    if (n < kFewestSamples || n > kMaxSamples || frm.size(0) != n || t.size(0) != n) return;

    coder::array<std::int32_t, 1> selected;
    double recent_key = rtNaN;
    select_regime(values, frm, selected, &recent_key);
    const std::int32_t c = selected.size(0);
    if (c == 0) return;
    *first_selected = selected[0];

    coder::array<double, 1> y;
    nc::duration since_oldest;
    y.set_size(c);
    since_oldest.set_size(c);
    for (std::int32_t j = 0; j < c; ++j) {
        // selected holds 1-based sample positions, hence the - 1.
        y[j] = values[selected[j] - 1];
        // Seconds become milliseconds for the datetime arithmetic and are turned back into seconds
        // after the difference.
        since_oldest[j] = t[selected[j] - 1] * 1000.0;
    }
    nc::datetime points;
    nc::datetime::b_plus(since_oldest, points);
    coder::array<double, 1> s;
    // s counts from the first selected sample, not from the oldest sample of the series.
    nc::time_difference(points.data, points.data[0], s);
    for (double& v : s) v = v / 1000.0;

    *monotone = monotonicity(y, s);

    double p[4];
    double mu[2];
    // Without the forecast bit, or with recent_key at or below kStandstillKey, a plain cubic over
    // s; a regime not rising steadily enough returns here with an all-NaN trend but keeps its
    // monotone.
    if ((options & 1U) == 0 || recent_key <= kStandstillKey) {
        coder::array<double, 1> scaled(s);
        nc::polyfit(scaled, y, p, mu);
    } else if (*monotone >= kLeastRisingMonotone) {
        // p and mu come back NaN for an empty grid, which makes the fitted trend NaN as well.
        forecast_crossing(points, y, s[c - 1], horizon, limits[2], p, mu, rul_days, forecast);
    } else {
        return;
    }
    coder::array<double, 2> fitted;
    evaluate(p, mu, s, fitted);
    // fitted follows the selected order, so each value goes back to its sample's position in the
    // full series.
    for (std::int32_t j = 0; j < c; ++j) trend[selected[j] - 1] = fitted[j];
}

}  // namespace detrend_filter_group_mon_rul_ns
