// Phase shift between two periodic signals from the phases of their
// strongest spectral lines.
#pragma once

#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// Phase (rad) of y's strongest line minus that of x's, each found in the
// Hann-windowed transform of its mean-removed row among bins 0 ... n/2
// (the positive frequencies: the line is found once, with the sign of its
// phase). Not wrapped: the result lies between -2 pi and 2 pi. An empty row
// gives NaN.
double phdiffmeasure(const coder::array<double, 2>& x, const coder::array<double, 2>& y);

// Phase of the strongest line of one row, as above.
double strongest_line_phase(const coder::array<double, 2>& x);

}  // namespace calc_modul_7Q_full_ns
