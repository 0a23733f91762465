// Forward and inverse transforms on a prepared plan.
#include "numeric/fft/transform_plan.h"

#include <algorithm>

#include "numeric/fft/fft.h"

namespace numeric::coder::internal {

namespace {

template <typename T, int N>
std::size_t bytes_of(const coder::array<T, N>& a) {
    return static_cast<std::size_t>(a.numel()) * sizeof(T);
}

std::size_t bytes_of(const ChirpFilter& f) {
    return bytes_of(f.chirp) + f.spectrum.size() * sizeof(creal_T) + bytes_of(f.cos2) + bytes_of(f.sin2);
}

// Work memory of the convolutions, or on the radix-2 path room for the copy
// an inverse transform in place reads.
void reserve_work(TransformPlan& plan) {
    const std::size_t entries =
        plan.radix2 ? static_cast<std::size_t>(plan.length) : chirp_work_entries(plan.convLength);
    if (plan.work.size() < entries) plan.work.resize(entries);
}

}  // namespace

TransformPlan make_plan(int n) {
    TransformPlan plan;
    plan.length = n;
    plan.radix2 = is_radix2_length(n);
    get_algo_sizes(n, plan.radix2, &plan.convLength, &plan.tableLength);
    generate_twiddle_tables(plan.tableLength, plan.radix2, plan.cosTable, plan.sinTable, plan.sinTableInv);
    return plan;
}

void prepare_forward(TransformPlan& plan) {
    if (plan.forwardReady) return;
    if (!plan.radix2) {
        plan.forwardFilter = forward_chirp_filter(plan.length, plan.convLength, plan.cosTable, plan.sinTable);
        reserve_work(plan);
    }
    plan.forwardReady = true;
}

void prepare_inverse(TransformPlan& plan) {
    if (plan.inverseReady) return;
    if (plan.radix2) {
        // The radix-2 inverse runs on positive sines: the forward table with
        // its signs flipped (entry 0 is never read).
        plan.positiveSin = plan.sinTable;
        for (double& s : plan.positiveSin) s = -s;
        plan.positiveSin[0] = 0.0;
        reserve_work(plan);
    } else {
        // The Bluestein inverse runs on exactly the forward tables.
        plan.inverseFilter = inverse_chirp_filter(plan.length, plan.convLength, plan.cosTable, plan.sinTable);
        reserve_work(plan);
    }
    plan.inverseReady = true;
}

std::size_t plan_bytes(const TransformPlan& plan) {
    return sizeof(TransformPlan) + bytes_of(plan.cosTable) + bytes_of(plan.sinTable) + bytes_of(plan.sinTableInv) +
           bytes_of(plan.forwardFilter) + bytes_of(plan.inverseFilter) + bytes_of(plan.positiveSin) +
           plan.work.size() * sizeof(creal_T);
}

void forward_real(const coder::array<double, 1>& x, TransformPlan& plan, coder::array<creal_T, 1>& y) {
    if (plan.radix2) {
        r2br_r2dit_trig(x, plan.length, plan.cosTable, plan.sinTable, y);
        return;
    }
    prepare_forward(plan);
    bluestein_forward(x, plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv,
                      plan.forwardFilter, plan.work.data(), y);
}

void inverse_complex(const coder::array<creal_T, 1>& x, TransformPlan& plan, coder::array<creal_T, 1>& y) {
    prepare_inverse(plan);
    if (plan.radix2 && &x == &y && x.numel() <= plan.length) {
        // In place: the radix-2 transform gathers its input out of order, so
        // it reads a copy, kept in the plan's work memory.
        std::copy(x.begin(), x.end(), plan.work.begin());
        b_r2br_r2dit_trig(coder::array<creal_T, 1>(plan.work.data(), x.numel()), plan.length, plan.cosTable,
                          plan.positiveSin, y);
        return;
    }
    if (plan.radix2) {
        b_r2br_r2dit_trig(x, plan.length, plan.cosTable, plan.positiveSin, y);
        return;
    }
    bluestein_inverse(x, plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv,
                      plan.inverseFilter, plan.work.data(), y);
}

}  // namespace numeric::coder::internal
