// Peaks, ordering and statistics: every public routine of the subsystem.
#pragma once

#include "numeric/common.h"
#include "numeric/stats/colon.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/find_diff.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/peaks.h"
#include "numeric/stats/sorting.h"
#include "numeric/stats/statistics.h"
#include "numeric/stats/sums.h"
