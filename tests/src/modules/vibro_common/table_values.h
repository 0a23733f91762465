// Every statistic of a vibration output table: axis by axis, the nine
// acceleration, ten velocity and five displacement rows.
#pragma once

#include <vector>

#include "numeric/vibration_parameters/output_table.h"

namespace vibro_test {

constexpr int kTableValuesPerAxis = 9 + 10 + 5;

template <int A>
std::vector<double> table_values(const numeric::coder::d_table_axes<A>& t) {
    std::vector<double> v;
    const auto& c = t.data;
    for (int k = 0; k < A; ++k) {
        v.insert(v.end(), c.accTables[k].data.values, c.accTables[k].data.values + 9);
        v.insert(v.end(), c.velTables[k].data.values, c.velTables[k].data.values + 10);
        v.insert(v.end(), c.dspTables[k].values, c.dspTables[k].values + 5);
    }
    return v;
}

}  // namespace vibro_test
