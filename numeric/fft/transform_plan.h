// The plan of one transform length, shared by the entry points of this
// folder; not part of the library's interface.
#pragma once

#include "numeric/common.h"

namespace numeric::coder::internal {

// Radix-2 flag, sizes and forward tables of an n-point transform, made in the
// order every transform follows: flag, get_algo_sizes, generate_twiddle_tables.
struct TransformPlan {
    int length = 0;
    unsigned char radix2 = 0;
    int convLength = 0;
    int tableLength = 0;
    coder::array<double, 2> cosTable;
    coder::array<double, 2> sinTable;
    coder::array<double, 2> sinTableInv;
};

// 1 <= n <= kMaxTransformLength.
TransformPlan make_plan(int n);

// Forward transform of x (not empty) cut or zero-extended to plan.length.
void forward_real(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y);

// Inverse transform of x cut or zero-extended to plan.length, scaled by
// 1/length: on the radix-2 path a multiplication by the reciprocal, on the
// Bluestein path a division.
void inverse_complex(const coder::array<creal_T, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y);

}  // namespace numeric::coder::internal
