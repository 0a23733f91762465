/*
 * Keeps the polling loop's clocks in milliseconds. count_pass adds the stored pass duration to
 * each running clock with saturating sums and steps the averaging counter. take_timer fires a
 * timer and zeroes it once the timer exceeds its interval.
 */
#include "service/loop_clocks.h"

#include "func/saturated.h"

namespace {

constexpr int32_t kSettingsPeriod = 60000;
constexpr int32_t kPassClockPeriod = 600000;

// Widens to 64 bits before adding, so the sum saturates rather than wrapping.
int32_t saturating_add(int32_t a, int32_t b) { return saturated32(static_cast<int64_t>(a) + b); }

// The test is strictly greater: with interval 1000, a timer at 1000 gives false, and one at 1001
// gives true and restarts at 0.
bool take_timer(int32_t& timer, int32_t interval) {
    if (timer <= interval) return false;
    timer = 0;
    return true;
}

}  // namespace

LoopClocks::LoopClocks(int32_t supervision_interval, int32_t recalculation_interval)
    : supervision_timer_(supervision_interval), recalculation_timer_(recalculation_interval) {}

// settings_clock_ starts at 60001, so this is true in the very first pass.
bool LoopClocks::settings_due() const { return settings_clock_ > kSettingsPeriod; }

void LoopClocks::count_pass(int32_t supervision_interval, int32_t recalculation_interval, int32_t averaging_period) {
    if (recalculation_interval != 0) recalculation_timer_ = saturating_add(recalculation_timer_, pass_duration_);
    if (supervision_interval != 0) supervision_timer_ = saturating_add(supervision_timer_, pass_duration_);
    pass_clock_ = saturating_add(pass_clock_, pass_duration_);
    settings_clock_ = saturating_add(settings_clock_, pass_duration_);
    // With period 3 and the counter at 0, successive passes give 1, 2, 3, 0, so the counter cycles
    // through period + 1 values.
    if (averaging_period == 0 || averaging_counter_ == averaging_period)
        averaging_counter_ = 0;
    else
        averaging_counter_ = saturating_add(averaging_counter_, 1);
}

void LoopClocks::wrap_pass_clock() {
    if (pass_clock_ > kPassClockPeriod) pass_clock_ = 0;
}

bool LoopClocks::take_supervision(int32_t interval) { return take_timer(supervision_timer_, interval); }

bool LoopClocks::take_recalculation(int32_t interval) { return take_timer(recalculation_timer_, interval); }
