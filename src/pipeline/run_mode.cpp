#include "pipeline/run_mode.h"

#include <utility>

bool StatusSlots::take(int32_t aggregate_id, int32_t pass_clock) {
    const auto slot = taken_.find(aggregate_id);
    const bool takes = slot == taken_.end() || static_cast<int64_t>(pass_clock) - slot->second > kSlotMs ||
                       pass_clock < slot->second;
    if (takes) taken_[aggregate_id] = pass_clock;
    return takes;
}

PacketRunMode PacketRunMode::main_loop(bool reprocessing, int32_t median_window, SourceSelection owns_source,
                                       int32_t pass_clock, std::optional<MessageBus> message_bus) {
    PacketRunMode mode;
    mode.reprocessing_ = reprocessing;
    mode.median_window_ = median_window;
    mode.describes_packets_ = true;
    mode.owns_source_ = std::move(owns_source);
    mode.pass_clock_ = pass_clock;
    mode.message_bus_ = std::move(message_bus);
    return mode;
}

PacketRunMode PacketRunMode::worker(int32_t median_window) {
    PacketRunMode mode;
    mode.reprocessing_ = true;
    mode.median_window_ = median_window;
    mode.medians_after_every_result_ = true;
    return mode;
}
