// Least-squares cubic over centred and scaled abscissae, and its value.
#pragma once

#include "numeric/common.h"

namespace numeric::coder {

// Cubic fit of y over x: mu = {mean, standard deviation (divisor n - 1)} of
// x, x is overwritten by z = (x - mu[0]) / mu[1], and p (highest power
// first) solves the least squares over the columns z^3, z^2, z, 1 by pivoted
// QR, counting every non-zero diagonal entry of R into the rank: columns
// beyond the rank get 0 (fewer than four points). Equal abscissae (also a
// single point) or a NaN among them give NaN for mu[1], z and p.
void polyfit(array<double, 1>& x, const array<double, 1>& y, double p[4], double mu[2]);

// y = the cubic p at z = (x - mu[0]) / mu[1] by Horner's scheme, x being
// overwritten by z; y gets the size of x.
void polyval(const double p[4], array<double, 2>& x, const double mu[2], array<double, 2>& y);

}  // namespace numeric::coder
