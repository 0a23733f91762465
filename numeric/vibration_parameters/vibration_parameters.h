// Vibration parameters: the module output table, the per-axis statistics
// with their band values, the bearing lines with the spectrum lines and
// prominences they read, the bearing's families read together, the defect
// rules and the status words of the zt410 modules.
#pragma once

#include "numeric/vibration_parameters/axis_statistics.h"
#include "numeric/vibration_parameters/bearing_families.h"
#include "numeric/vibration_parameters/bearing_lines.h"
#include "numeric/vibration_parameters/defect_rules.h"
#include "numeric/vibration_parameters/output_table.h"
#include "numeric/vibration_parameters/spectrum_lines.h"
#include "numeric/vibration_parameters/status_words.h"
