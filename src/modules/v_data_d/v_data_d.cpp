#include "modules/v_data_d/v_data_d.h"

#include "numeric/conditioning/conditioning.h"

namespace v_data_d_ns {

double v_data_d(double c) {
    // The converter reads like the single-channel ADS131 input: the upper
    // half's offset is 16,777,215, not 2^24, so the largest count is 0 mV.
    const double millivolts = numeric::coder::ads131_millivolts(c, 16777215.0);
    const double volts = 3.97 * millivolts / 1000.0;
    return (volts - 0.5) / 0.4;
}

}  // namespace v_data_d_ns
