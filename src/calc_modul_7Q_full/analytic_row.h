// Analytic signal of a sample row, taken as a column.
#pragma once

#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// z (1 x n) = x + j H{x} of the n samples of x.
void analytic_row(const coder::array<double, 2>& x, coder::array<creal_T, 2>& z);

}  // namespace calc_modul_7Q_full_ns
