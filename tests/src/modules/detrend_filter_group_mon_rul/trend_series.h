// Series of the trend module tests: values, rotor frequencies and times
// built piece by piece, and the column the module takes.
#pragma once

#include <functional>
#include <vector>

#include "numeric/core/coder_array.h"

namespace trend_test {

constexpr double kStep = 600.0;  // seconds between samples unless a piece says otherwise

struct Series {
    std::vector<double> values;
    std::vector<double> frm;
    std::vector<double> t;

    // count samples every `step` seconds after the last one (or from 0) at
    // this FRM, valued by `line` of the seconds since the first of them.
    Series& add(int count, double frm_value, const std::function<double(double)>& line, double step = kStep) {
        const double start = t.empty() ? 0.0 : t.back() + step;
        for (int k = 0; k < count; ++k) {
            const double seconds = static_cast<double>(k) * step;
            t.push_back(start + seconds);
            values.push_back(line(seconds));
            frm.push_back(frm_value);
        }
        return *this;
    }
};

inline coder::array<double, 1> column(const std::vector<double>& v) {
    coder::array<double, 1> a;
    a.set_size(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<int>(i)] = v[i];
    return a;
}

}  // namespace trend_test
