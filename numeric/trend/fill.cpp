// Filling of missing (NaN) samples by PCHIP through the present ones; the
// filled values never serve as knots.
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/trend/interp1.h"
#include "numeric/trend/smoothing.h"

namespace numeric::coder {
namespace {

// Column of the positions 1 .. n.
std::vector<double> positions(std::int32_t n) {
    std::vector<double> t(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = static_cast<double>(i + 1);
    return t;
}

// 1 marks a NaN sample; the flags are taken before any filling, so filled values never count as
// present.
std::vector<unsigned char> missing_flags(const double* x, std::int32_t n) {
    std::vector<unsigned char> missing(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) missing[static_cast<std::size_t>(i)] = std::isnan(x[i]) ? 1 : 0;
    return missing;
}

// Y (n x 1) = x filled over the abscissae t.
void fill_into(const array<double, 1>& x, const double* t, array<double, 2>& Y) {
    const std::int32_t n = x.size(0);
    Y.set_size(n, 1);
    for (std::int32_t i = 0; i < n; ++i) Y[i] = x[i];
    const std::vector<unsigned char> missing = missing_flags(Y.data(), n);
    fillArrayColumn(Y.data(), missing.data(), n, t);
}

}  // namespace

void fillArrayColumn(double* x, const unsigned char* missing, std::int32_t n, const double* t) {
    array<double, 1> knots;
    array<double, 1> knot_values;
    array<double, 1> queries;
    // Present samples go to knots with their values and missing ones to queries, each in input
    // order, so the k-th filled value belongs to the k-th missing sample.
    for (std::int32_t i = 0; i < n; ++i) {
        array<double, 1>& abscissae = missing[i] ? queries : knots;
        abscissae.set_size(abscissae.size(0) + 1);
        abscissae[abscissae.size(0) - 1] = t[i];
        if (!missing[i]) {
            knot_values.set_size(knot_values.size(0) + 1);
            knot_values[knot_values.size(0) - 1] = x[i];
        }
    }
    // Fewer than two present samples, or none missing, leaves x untouched, NaNs included.
    if (knots.size(0) < 2 || queries.size(0) == 0) return;
    array<double, 1> filled;
    interp1(knots, knot_values, queries, filled);
    std::int32_t next = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // next walks the filled values in the order the queries were collected.
        if (missing[i]) x[i] = filled[next++];
    }
}

void fillArray(const array<double, 1>& x, const array<double, 1>& t, array<double, 2>& y) {
    // When t is shorter than x, not every sample has an abscissa, so x is copied out unfilled.
    if (t.size(0) < x.size(0)) {
        y.set_size(x.size(0), 1);
        for (std::int32_t i = 0; i < x.size(0); ++i) y[i] = x[i];
        return;
    }
    fill_into(x, t.data(), y);
}

void fillArray(const array<double, 2>& X, array<double, 2>& Y) {
    const std::int32_t rows = X.size(0);
    // Y starts as a copy of X, and each column is then filled in place over positions 1 .. rows,
    // apart from the others.
    Y = X;
    const std::vector<double> t = positions(rows);
    for (std::int32_t c = 0; c < X.size(1); ++c) {
        double* column = Y.data() + static_cast<std::int64_t>(c) * rows;
        const std::vector<unsigned char> missing = missing_flags(column, rows);
        fillArrayColumn(column, missing.data(), rows, t.data());
    }
}

// Without abscissae the samples are placed at 1 .. n; the position vector lives until fill_into
// returns.
void fillArray(const array<double, 1>& x, array<double, 2>& Y) { fill_into(x, positions(x.size(0)).data(), Y); }

}  // namespace numeric::coder
