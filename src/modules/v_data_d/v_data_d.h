// Pressure of one 24-bit converter count of the pressure sensor module.
#pragma once

namespace v_data_d_ns {

// The count c is 0 .. 16,777,215; the upper half of the range stands for
// negative voltages. NaN gives NaN.
double v_data_d(double c);

}  // namespace v_data_d_ns
