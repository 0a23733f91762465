// Time points as double-double counts of milliseconds since 1970-01-01
// 00:00:00 (re = hi, im = lo), durations as plain double milliseconds.
// Time points are made as the trend origin plus a duration, and only their
// differences enter a result.
#pragma once

#include "numeric/common.h"

namespace numeric::coder {

// The trend origin, 2017-01-01 00:00:00, and the step of the ten-minute grid.
inline constexpr double trend_time_origin_ms = 1483228800000.0;
inline constexpr double grid_step_ms = 600000.0;

// Durations in milliseconds: a column, a row, and the column of differences
// of time points.
using duration = array<double, 1>;
using b_duration = array<double, 2>;
using c_duration = array<double, 1>;

struct b_datetime;

// A column of time points.
struct datetime {
    array<creal_T, 1> data;

    // out_i = trend origin + d_i.
    static void b_plus(const duration& d, datetime& out);
    // The same on a row.
    static void b_plus(const b_duration& d, b_datetime& out);

    // Both sets of time points as double milliseconds from a common origin:
    // the mean of the samples (summed in double-double) rounded to a whole
    // millisecond, halves away from zero.
    static void dd2d(const array<creal_T, 1>& samples, const array<creal_T, 1>& queries, array<double, 1>& xs,
                     array<double, 1>& xq);

    // out (one entry per query) = the values, given at these time points,
    // linearly interpolated at the query time points; NaN outside the
    // samples (no extrapolation), everywhere when a sample time point is NaN
    // or there are fewer than two samples. Decreasing sample time points
    // are taken in reverse.
    void interp1(const array<double, 1>& values, const datetime& queries, array<double, 1>& out) const;
};

// A row of time points.
struct b_datetime {
    array<creal_T, 2> data;
};

// One time point.
struct c_datetime {
    creal_T data{0.0, 0.0};

    // The ten-minute grid this + i * 600000 ms for i = 0 .. q, q the span to
    // `last` over 600000 ms truncated toward zero: one NaN point for a NaN
    // span; empty when last precedes this, or when the point count is
    // infinite or beyond 2^31 - 1.
    void colon(c_datetime last, b_datetime& out) const;
};

// out_i = a_i - b in milliseconds, rounded to one double, for a column
// (N = 1) or a row (N = 2) of time points.
template <int N>
void time_difference(const array<creal_T, N>& a, creal_T b, array<double, N>& out);

}  // namespace numeric::coder
