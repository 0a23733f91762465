/*
 * Implements the frame helpers declared in frame.h: the velocity unit conversion, the root sum of
 * squares, the checks of the caller's numbers, the all-NaN records and output table, and the
 * rotor-line status bits. None of them keeps state, so an entry can call them in any order.
 */
#include "modules/vibro_common/frame.h"

#include <cmath>
#include <limits>

namespace vibro_common {
namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// The output is resized to a single row of v's element count, whatever v's shape.
void to_mm(const array<double, 2>& v, array<double, 2>& out) {
    out.set_size(1, v.numel());
    for (std::int32_t k = 0; k < v.numel(); ++k) out[k] = to_mm(v[k]);
}

double root_sum_square(const double* values, int count) {
    // A single value comes back unsquared, so its sign is kept. The count must be at least 1,
    // since values[0] is always read.
    if (count == 1) return values[0];
    double sum = values[0] * values[0];
    for (int k = 1; k < count; ++k) sum += values[k] * values[k];
    return std::sqrt(sum);
}

bool is_sample_count(double N, const array<double, 2>& row) {
    // N = 1024 with a row of 1000 samples fails, and so does 1024.5. NaN and infinity are rejected
    // before any comparison.
    return std::isfinite(N) && N >= 1.0 && N == std::trunc(N) && N == static_cast<double>(row.numel());
}

bool is_rate(double f) { return std::isfinite(f) && f > 0.0; }

// A negative divisor passes; only 0 and non-finite values fail.
bool is_divisor(double g) { return std::isfinite(g) && g != 0.0; }

bool is_usable(const BearingGeometry& g) {
    const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    // Only phi may be 0 or negative. A record of zeros fails on d.
    return positive(g.d) && positive(g.D) && positive(g.n) && std::isfinite(g.phi);
}

void set_nan(BearingResult& r) { r = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}; }

void set_nan(RotorLines& r) { r = {kNaN, kNaN, kNaN}; }

template <int A>
void nan_table(unsigned char velocity_unit_byte, numeric::coder::d_table_axes<A>& t) {
    using namespace numeric::coder;
    // Each sub-table size gets one NaN array, and every axis reuses it.
    double acc[acc_rows];
    double vel[vel_rows];
    double dsp[dsp_rows];
    for (double& v : acc) v = kNaN;
    for (double& v : vel) v = kNaN;
    for (double& v : dsp) v = kNaN;
    table accTables[A];
    b_table velTables[A];
    c_table dspTables[A];
    for (int k = 0; k < A; ++k) {
        table_table(acc, accTables[k]);
        // Only the velocity sub-table takes the unit byte.
        b_table_table(vel, velocity_unit_byte, velTables[k]);
        c_table_table(dsp, dspTables[k]);
    }
    d_table_table(accTables, velTables, dspTables, t);
}

template void nan_table<1>(unsigned char, numeric::coder::d_table_axes<1>&);
template void nan_table<2>(unsigned char, numeric::coder::d_table_axes<2>&);
template void nan_table<3>(unsigned char, numeric::coder::d_table_axes<3>&);

std::uint32_t rotor_line_bits(int axis, const double flags[3]) {
    std::uint32_t bits = 0;
    for (int h = 0; h < 3; ++h) {
        // Axis 1, flag 2 shifts by 5 and sets 0x10000. Axis 2, flag 2 sets 0x80000, which stays
        // below kBelowRunningLevel.
        if (flags[h] != 0.0) bits |= 0x800u << (3 * axis + h);
    }
    return bits;
}

}  // namespace vibro_common
