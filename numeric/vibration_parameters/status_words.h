// Status words of the zt410 modules: diagnostic flags packed into the
// sensor-fault indicator and the status bit word. A flag is set when it is
// not equal to 0 (NaN is set, -0.0 is not).
#pragma once

#include <array>
#include <cstdint>

namespace numeric::coder {

// zt410_2: flags 1-3 (zero-window counts of the three axes) go to bits 0-2
// and set the fault, flags 4-15 to bits 8-19.
void status_vector_fun_all(const std::array<double, 15>& flags, std::uint32_t* fault, std::uint32_t* bits);
// zt410_3: flags 1-12 to bits 8-19; the fault is always 0.
void status_vector_fun_all(const std::array<double, 12>& flags, std::uint32_t* fault, std::uint32_t* bits);

}  // namespace numeric::coder
