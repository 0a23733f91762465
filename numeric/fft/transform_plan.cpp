// Forward and inverse transforms on a prepared plan.
#include "numeric/fft/transform_plan.h"

#include <algorithm>
#include <memory>

#include "numeric/fft/fft.h"
#include "numeric/fft/transform_pieces.h"

namespace numeric::coder::internal {

namespace {

template <typename T, int N>
std::size_t bytes_of(const coder::array<T, N>& a) {
    return static_cast<std::size_t>(a.numel()) * sizeof(T);
}

template <typename T>
std::size_t bytes_of(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

std::size_t bytes_of(const ChirpFilter& f) {
    return bytes_of(f.chirp) + bytes_of(f.spectrum) + bytes_of(f.cos2) + bytes_of(f.sin2) + bytes_of(f.forwardStages) +
           bytes_of(f.inverseStages);
}

// The work memory of the thread's transforms (transform_work).
struct WorkMemory {
    std::unique_ptr<creal_T[]> entries;
    std::size_t count = 0;
};
thread_local WorkMemory kept_work;

// Work memory of the convolutions, or on the radix-2 path room for the copy
// an inverse transform in place reads.
creal_T* work_memory(const TransformPlan& plan, bool forward) {
    return transform_work(plan.radix2 ? static_cast<std::size_t>(plan.length)
                                      : chirp_work_entries(plan.length, plan.convLength, forward));
}

// The twiddles of the radix-2 forward stages (the half-length transform)
// and of the radix-2 inverse (positive sines).
kernels::Twiddles forward_half(const TransformPlan& plan, const double* laidOut) {
    return {plan.cosTable.data(), plan.sinTable.data(), 2, plan.path, laidOut};
}

kernels::Twiddles inverse_full(const TransformPlan& plan, const double* laidOut) {
    return {plan.cosTable.data(), plan.positiveSin.data(), 1, plan.path, laidOut};
}

void prepare_forward(TransformPlan& plan) {
    if (plan.radix2) {
        plan.forwardStages = kernels::lay_out_wide(plan.length / 2, forward_half(plan, nullptr));
    } else {
        plan.forwardFilter =
            forward_chirp_filter(plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.path);
        lay_out_convolution(plan.forwardFilter, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv);
    }
}

void prepare_inverse(TransformPlan& plan) {
    if (plan.radix2) {
        // The radix-2 inverse runs on positive sines: the forward table with
        // its signs flipped (entry 0 is never read).
        plan.positiveSin = plan.sinTable;
        for (double& s : plan.positiveSin) s = -s;
        plan.positiveSin[0] = 0.0;
        plan.inverseStages = kernels::lay_out_wide(plan.length, inverse_full(plan, nullptr));
    } else {
        // The Bluestein inverse runs on exactly the forward tables.
        plan.inverseFilter =
            inverse_chirp_filter(plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.path);
        lay_out_convolution(plan.inverseFilter, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv);
    }
}

}  // namespace

TransformPlan make_plan(int n, kernels::Path path, unsigned directions) {
    TransformPlan plan;
    plan.length = n;
    // A path this processor lacks falls back to the baseline.
    const std::vector<kernels::Path> available = kernels::available_paths();
    plan.path = std::find(available.begin(), available.end(), path) != available.end() ? path : kernels::Path::baseline;
    plan.radix2 = is_radix2_length(n);
    get_algo_sizes(n, plan.radix2, &plan.convLength, &plan.tableLength);
    generate_twiddle_tables(plan.tableLength, plan.radix2, plan.cosTable, plan.sinTable, plan.sinTableInv);
    if ((directions & kForward) != 0) prepare_forward(plan);
    if ((directions & kInverse) != 0) prepare_inverse(plan);
    plan.directions = directions;
    return plan;
}

std::size_t plan_bytes(const TransformPlan& plan) {
    return sizeof(TransformPlan) + bytes_of(plan.cosTable) + bytes_of(plan.sinTable) + bytes_of(plan.sinTableInv) +
           bytes_of(plan.forwardFilter) + bytes_of(plan.inverseFilter) + bytes_of(plan.positiveSin) +
           bytes_of(plan.forwardStages) + bytes_of(plan.inverseStages);
}

creal_T* transform_work(std::size_t entries) {
    if (kept_work.count < entries) {
        kept_work.entries.reset();
        kept_work.entries = std::make_unique_for_overwrite<creal_T[]>(entries);
        kept_work.count = entries;
    }
    return kept_work.entries.get();
}

std::shared_ptr<const TransformPlan> cached_plan(int n, unsigned directions) {
    const PlanKey key{PlanKey::Kind::transform, n, 0, 0.0, directions};
    return shared_plan_of<TransformPlan>(key, [n](unsigned all) {
        auto plan = std::make_shared<const TransformPlan>(make_plan(n, kernels::default_path(), all));
        return MadePlan{plan, plan_bytes(*plan)};
    });
}

void forward_real(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y) {
    if (plan.radix2) {
        radix2_forward(x, plan.length, forward_half(plan, kernels::laid_out(plan.forwardStages)), y);
        return;
    }
    bluestein_forward(x, plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv,
                      plan.forwardFilter, work_memory(plan, true), y);
}

void inverse_complex(const coder::array<creal_T, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y) {
    if (!plan.radix2) {
        bluestein_inverse(x, plan.length, plan.convLength, plan.cosTable, plan.sinTable, plan.sinTableInv,
                          plan.inverseFilter, work_memory(plan, false), y);
        return;
    }
    const kernels::Twiddles w = inverse_full(plan, kernels::laid_out(plan.inverseStages));
    if (&x == &y) {
        // In place: the radix-2 transform gathers its input out of order, so
        // it reads a copy of the values it uses, made in the work memory.
        const int used = std::min(x.numel(), plan.length);
        creal_T* copy = work_memory(plan, false);
        std::copy(x.begin(), x.begin() + used, copy);
        radix2_complex(coder::array<creal_T, 1>(copy, used), plan.length, w, y);
    } else {
        radix2_complex(x, plan.length, w, y);
    }
    kernels::scale_by_reciprocal(y.data(), y.numel());
}

}  // namespace numeric::coder::internal
