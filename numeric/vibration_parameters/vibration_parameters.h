// Vibration parameters: the module output table of per-axis statistics.
#pragma once

#include "numeric/vibration_parameters/output_table.h"
