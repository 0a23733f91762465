// Numeric routines of the trend and remaining-life evaluation: group
// numbers and group medians, the centred cubic fit, time points in
// double-double milliseconds, one-dimensional interpolation and the local
// quadratic smoother with its automatic window. Every routine is a pure
// function of its arguments: no state, no exceptions; what cannot be
// computed comes out as NaN (or an empty result where stated).
#pragma once

#include "numeric/trend/datetime.h"
#include "numeric/trend/doubledouble.h"
#include "numeric/trend/grouping.h"
#include "numeric/trend/interp1.h"
#include "numeric/trend/polyfit.h"
#include "numeric/trend/smoothing.h"
