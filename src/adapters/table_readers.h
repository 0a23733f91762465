// Readers of the vibration modules' output tables: every statistic of every
// axis becomes a named value such as "ACC_MEAN_X" or, from a one-axis table,
// "VEL_RMS_CF_4". Names already in the map are overwritten.
#pragma once

#include <map>
#include <string>

#include "numeric/vibration_parameters/output_table.h"

namespace adapters {

// The named values of one top table of `axes` axes; with_axis adds "_" and
// the axis letter to each name.
void write_table_names(int axes, const char (*quantity)[3], const char* axis, const numeric::coder::table* acc,
                       const numeric::coder::b_table* vel, const numeric::coder::c_table* dsp, bool with_axis,
                       std::map<std::string, float>& values);

template <int A>
void write_table_names(const numeric::coder::d_table_axes<A>& t, bool with_axis, std::map<std::string, float>& values) {
    write_table_names(A, t.data.quantity, t.data.axis, t.data.accTables, t.data.velTables, t.data.dspTables, with_axis,
                      values);
}

}  // namespace adapters
