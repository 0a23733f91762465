// Series of the trend module tests: values, rotor frequencies and times
// built piece by piece, seeded normal noise, and the column the module
// takes.
#pragma once

#include <cmath>
#include <functional>
#include <random>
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

// Normal noise of a fixed seed (Box-Muller on the fully specified mt19937).
class Noise {
public:
    explicit Noise(unsigned seed, double sd) : engine_(seed), sd_(sd) {}
    double operator()() {
        const double u1 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
        const double u2 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
        return sd_ * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937 engine_;
    double sd_;
};

inline coder::array<double, 1> column(const std::vector<double>& v) {
    coder::array<double, 1> a;
    a.set_size(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<int>(i)] = v[i];
    return a;
}

}  // namespace trend_test
