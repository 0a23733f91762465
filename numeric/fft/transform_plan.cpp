// Forward and inverse transforms on a prepared plan.
#include "numeric/fft/transform_plan.h"

#include "numeric/fft/fft.h"

namespace numeric::coder::internal {

TransformPlan make_plan(int n) {
    TransformPlan plan;
    plan.length = n;
    plan.radix2 = is_radix2_length(n);
    get_algo_sizes(n, plan.radix2, &plan.convLength, &plan.tableLength);
    generate_twiddle_tables(plan.tableLength, plan.radix2, plan.cosTable, plan.sinTable, plan.sinTableInv);
    return plan;
}

void forward_real(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y) {
    if (plan.radix2) {
        r2br_r2dit_trig(x, plan.length, plan.cosTable, plan.sinTable, y);
    } else {
        dobluesteinfft(x, plan.convLength, plan.length, plan.cosTable, plan.sinTable, plan.sinTableInv, y);
    }
}

void inverse_complex(const coder::array<creal_T, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y) {
    if (!plan.radix2) {
        // The Bluestein inverse runs on exactly the forward tables.
        dobluesteinfft(x, plan.convLength, plan.length, plan.cosTable, plan.sinTable, plan.sinTableInv, y);
        return;
    }
    // The radix-2 inverse runs on positive sines: the forward table with its
    // signs flipped (entry 0 is never read).
    coder::array<double, 2> positiveSin = plan.sinTable;
    for (double& s : positiveSin) s = -s;
    positiveSin[0] = 0.0;
    b_r2br_r2dit_trig(x, plan.length, plan.cosTable, positiveSin, y);
}

}  // namespace numeric::coder::internal
