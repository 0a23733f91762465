// Pauses between tries against the database: a series that starts short
// and doubles with every failure in a row up to a longest pause, for the
// reconnects of the storage and the repeats of a packet by the loops.
//
// Test aid: CALC_SERVICE_PAUSE_SCALE=<factor> (a number above 0, 1 when
// unset) shortens every real sleep of the service's pauses, and every span
// of real time it waits for, by that factor. The pauses keep their nominal
// lengths everywhere else: in the log lines and on the clocks that count
// them.
#pragma once

#include <chrono>
#include <string>

namespace storage {

struct Pauses {
    std::chrono::milliseconds first{1000};     // after the first failure
    std::chrono::milliseconds longest{30000};  // where the doubling stops
    double scale = 1.0;                        // of every real sleep

    // The nominal pause after `failures` failures in a row (1 or more).
    std::chrono::milliseconds after(int failures) const;
    // Sleeps for a nominal pause times the scale.
    void sleep(std::chrono::milliseconds nominal) const;
    // A nominal span of real time times the scale.
    std::chrono::duration<double, std::milli> real(std::chrono::milliseconds nominal) const {
        return std::chrono::duration<double, std::milli>(nominal.count() * scale);
    }
};

// The scale of CALC_SERVICE_PAUSE_SCALE; 1 when the variable is unset. A
// text that is not a number above 0 raises std::invalid_argument.
double pause_scale_from_environment();
// Reads such a text.
double read_pause_scale(const std::string& text);

// A pause for a log line: whole seconds as "2 s", others as "0.25 s".
std::string pause_text(std::chrono::milliseconds pause);

}  // namespace storage
