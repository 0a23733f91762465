// Remaining-life distributions: the residual life of a Weibull life
// distribution given the time already survived, and the Bayesian
// log-linear degradation model (a normal belief in the intercept and rate
// of a logarithm that grows linearly in time, updated by weighted
// observations) with the distribution of the time it reaches a target,
// and the first of the two ends, the rise's and the life distribution's.
// Pure functions of their arguments: no state, no exceptions; what cannot
// be computed comes out as NaN.
#pragma once

#include "numeric/prognosis/first_end.h"
#include "numeric/prognosis/life_distribution.h"
#include "numeric/prognosis/log_linear_model.h"
