// The plans each thread used last. A plan's tables and chirp filters depend
// on its length alone, so a kept plan gives the same values as a new one;
// keeping it saves their sines and cosines and the transform of the chirp.
#include <algorithm>

#include "numeric/fft/transform_plan.h"

namespace numeric::coder::internal {

namespace {

// At most this many plans per thread, holding at most this much memory
// together; a plan larger than that is made for its call only. The bound
// keeps the plan of the 16-fold padded spectrum of a 16,000-sample record
// (256,000 points, about 36 MB) beside the record's own: made again for
// every call it would cost more than the transform itself.
constexpr std::size_t kKeptPlans = 4;
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

// Most recently used first.
thread_local std::vector<std::shared_ptr<TransformPlan>> recent_plans;

// Keeps, most recent first, the plans that still fit the bounds: a plan too
// large for what is left is dropped, older ones that fit stay.
void trim_to_bounds() {
    std::size_t total = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < recent_plans.size(); ++i) {
        const std::size_t bytes = plan_bytes(*recent_plans[i]);
        if (kept == kKeptPlans || total + bytes > kKeptBytes) continue;
        total += bytes;
        if (kept != i) recent_plans[kept] = std::move(recent_plans[i]);
        ++kept;
    }
    recent_plans.resize(kept);
}

}  // namespace

std::shared_ptr<TransformPlan> cached_plan(int n, bool forward, bool inverse) {
    const auto found = std::find_if(recent_plans.begin(), recent_plans.end(),
                                    [n](const std::shared_ptr<TransformPlan>& p) { return p->length == n; });
    std::shared_ptr<TransformPlan> plan;
    if (found != recent_plans.end()) {
        plan = *found;
        recent_plans.erase(found);
    } else {
        plan = std::make_shared<TransformPlan>(make_plan(n, kernels::default_path()));
    }
    if (forward) prepare_forward(*plan);
    if (inverse) prepare_inverse(*plan);
    recent_plans.insert(recent_plans.begin(), plan);
    trim_to_bounds();
    return plan;
}

}  // namespace numeric::coder::internal
