#include "pipeline/run_mode.h"

bool StatusSlots::take(int32_t aggregate_id, int32_t pass_clock) {
    const auto slot = taken_.find(aggregate_id);
    const bool takes = slot == taken_.end() || static_cast<int64_t>(pass_clock) - slot->second > kSlotMs ||
                       pass_clock < slot->second;
    if (takes) taken_[aggregate_id] = pass_clock;
    return takes;
}
