// The plans each thread used last. A plan's tables and chirp filters depend
// on its length alone, so a kept plan gives the same values as a new one;
// keeping it saves their sines and cosines and the transform of the chirp.
#include "numeric/fft/recent_items.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder::internal {

namespace {

// At most this many plans per thread, holding at most this much memory
// together; a plan larger than that is made for its call only. The bound
// keeps the plan of the 16-fold padded spectrum of a record (36 MB for
// 16,000 samples, 50 MB for 131,072) beside the record's own and those of
// its chirp-z grids (twice the record's length): made again for every call
// it would cost more than the transform itself.
constexpr std::size_t kKeptPlans = 6;
constexpr std::size_t kKeptBytes = std::size_t{96} << 20;

thread_local RecentItems<TransformPlan> recent_plans(kKeptPlans, kKeptBytes);

}  // namespace

std::shared_ptr<TransformPlan> cached_plan(int n, bool forward, bool inverse) {
    std::shared_ptr<TransformPlan> plan = recent_plans.take([n](const TransformPlan& p) { return p.length == n; });
    if (plan == nullptr) plan = std::make_shared<TransformPlan>(make_plan(n, kernels::default_path()));
    if (forward) prepare_forward(*plan);
    if (inverse) prepare_inverse(*plan);
    recent_plans.keep(plan, plan_bytes);
    return plan;
}

}  // namespace numeric::coder::internal
