#include "v_data_d/v_data_d.h"

namespace v_data_d_ns {

double v_data_d(double c) {
    // The sensor's own offset for the upper half is 16,777,215, not 2^24:
    // the largest count reads as exactly 0 mV.
    const double millivolts = c > 8388607.0 ? 1200.0 * (c - 16777215.0) / 8388608.0 : 1200.0 * c / 8388608.0;
    const double volts = 3.97 * millivolts / 1000.0;
    return (volts - 0.5) / 0.4;
}

}  // namespace v_data_d_ns
