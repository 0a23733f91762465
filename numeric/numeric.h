// The shared numeric library: every public routine is declared through this
// header, one header per subsystem. Generic array routines live in
// numeric::coder.
#pragma once

#include "numeric/common.h"
#include "numeric/conditioning/conditioning.h"
#include "numeric/fft/fft.h"
#include "numeric/filtering/filtering.h"
#include "numeric/line_finders/line_finders.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/prognosis/prognosis.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"
#include "numeric/trend/trend.h"
#include "numeric/vibration_parameters/vibration_parameters.h"
