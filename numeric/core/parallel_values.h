// Independent values of one routine spread over the cores: value(i) for
// i = 0 ... count - 1, each formed whole by one thread in its own fixed
// order, so that no result depends on the thread count or on which thread
// formed it.
#pragma once

#include <omp.h>

#include <cstdint>

namespace numeric::coder::internal {

// Below this much work (in units of one cos/sin pair, about 20 ns) a call
// outside a parallel region stays on its own thread: starting a team costs
// more than it saves.
inline constexpr double kParallelWork = 262144.0;

// About this much work per task inside a parallel region: enough to make
// the task's cost vanish, little enough that a thread the machine lends to
// other work holds up no more than a fraction of a millisecond.
inline constexpr double kTaskWork = 32768.0;

// Called inside a parallel region (the team of a vibration packet, see
// src/modules/vibro_common), the values become tasks of that team, so that
// every thread of it, whichever stage it is in, can take them; the call
// returns when they are all done. Outside one, `count` values of
// `work_per_value` units each run on a team of their own, one value at a
// time handed out, when there are at least kParallelWork units, else on
// the calling thread.
template <typename Value>
void for_each_value(std::int32_t count, double work_per_value, Value value) {
    if (count <= 0) return;
    if (omp_in_parallel()) {
        const double per_task = kTaskWork / (work_per_value > 1.0 ? work_per_value : 1.0);
        const std::int32_t grain = per_task > 1.0 ? static_cast<std::int32_t>(per_task) : 1;
#pragma omp taskloop grainsize(grain) shared(value)
        for (std::int32_t i = 0; i < count; ++i) value(i);
        return;
    }
    const bool parallel = count > 1 && static_cast<double>(count) * work_per_value >= kParallelWork;
#pragma omp parallel for schedule(dynamic) if (parallel)
    for (std::int32_t i = 0; i < count; ++i) value(i);
}

}  // namespace numeric::coder::internal
