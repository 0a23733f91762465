// The bands the finders measure, each computed from the rotor frequency f
// exactly as written here (a lower edge below 0 Hz is kept), so that the
// grid points and their last bits stay fixed.
#pragma once

#include <cstdint>

#include "numeric/core/mains.h"
#include "numeric/line_finders/line_search.h"

namespace numeric::coder::internal {

// Rotor line h = 1, 2, 3: f -+ 0.2 by 0.002, (f + f) -+ 0.5 by 0.005,
// f * 3.0 -+ 1.5 by 0.015 Hz.
LineBand rotor_line_band(std::int32_t h, double f);

// The zt410 refinement of the rotor line: f -+ 0.1 by 0.001 Hz.
LineBand zt410_rotor_line_band(double f);

// Harmonic h = 1 ... 10 of the series: h * f -+ w by w / 100, with w 0.2 Hz
// for h = 1, 0.4 Hz for h = 2 and 0.6 Hz above.
LineBand harmonic_band(std::int32_t h, double f);

// Supply line 1 (49.8 to 50.2 Hz by 0.002) or 2 (99.6 to 100.4 Hz by 0.004);
// on 60 Hz mains the edges scaled by 60/50, the steps kept (59.76 to 60.24
// and 119.52 to 120.48 Hz).
LineBand supply_line_band(std::int32_t line, Mains mains);

// Oil whirl: 0.4 * f to f * 0.48 by 0.01 Hz (empty for a negative f).
LineBand oil_whirl_band(double f);

}  // namespace numeric::coder::internal
