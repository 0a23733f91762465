// The clocks of the polling loop, all in milliseconds of counted pass time.
// Each pass adds the duration of the pass before it (measured, or the idle
// pause) to every clock; sums saturate instead of overflowing.
#pragma once

#include <cstdint>

class LoopClocks {
public:
    // Both action timers start full, so each action first runs in the pass
    // after the first pass of at least 1 ms.
    LoopClocks(int32_t supervision_interval, int32_t recalculation_interval);

    // True once more than a minute of pass time has been counted since the
    // last refresh, and in the first pass.
    bool settings_due() const;
    // Restarts the settings clock after a refresh.
    void settings_refreshed() { settings_clock_ = 0; }
    // Counts the last pass duration: a timer whose interval is 0 stands
    // still. Moves the averaging counter through 1..period, 0.
    void count_pass(int32_t supervision_interval, int32_t recalculation_interval, int32_t averaging_period);
    // Sets the pass clock back to 0 once it is above ten minutes.
    void wrap_pass_clock();
    // True when the timer has passed its interval; restarts the timer.
    bool take_supervision(int32_t interval);
    bool take_recalculation(int32_t interval);

    void set_pass_duration(int32_t milliseconds) { pass_duration_ = milliseconds; }
    int32_t pass_clock() const { return pass_clock_; }
    // Moving medians are due in a pass whose counter is 0.
    int32_t averaging_counter() const { return averaging_counter_; }

private:
    int32_t pass_duration_ = 0;
    int32_t pass_clock_ = 0;
    int32_t settings_clock_ = 60001;
    int32_t supervision_timer_;
    int32_t recalculation_timer_;
    int32_t averaging_counter_ = 0;
};
