// The magnitudes of a spectrum's values, on whatever path this processor
// takes, give the bits of rt_hypotd_snf value by value: ordinary values of
// every ratio, equal parts, zeros of either sign, infinities, NaNs,
// subnormal and huge parts, and counts that leave a remainder after the
// groups of four.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "numeric/fft/kernels.h"
#include "numeric/stats/math_helpers.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(SpectrumMagnitudes, TheBitsOfTheScalarHypotenuse) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double special[] = {0.0,    -0.0, 1.0,  -1.0, 3.0,  4.0, 1e-310, -1e-310, 1e300,
                              -1e300, inf,  -inf, nan,  -nan, 0.5, 2.5e-8, 7.0,     -7.0};
    std::vector<creal_T> values;
    for (double re : special) {
        for (double im : special) values.push_back({re, im});
    }
    for (int k = 0; k < 1000; ++k)
        values.push_back({std::sin(0.37 * k) * std::exp(0.05 * (k % 40)), std::cos(1.3 * k)});
    for (std::size_t n : {values.size(), values.size() - 1, values.size() - 2, values.size() - 3, std::size_t{3}}) {
        std::vector<double> out(n);
        numeric::coder::internal::kernels::magnitudes(values.data(), static_cast<std::int32_t>(n), out.data());
        for (std::size_t k = 0; k < n; ++k) {
            const double want = numeric::rt_hypotd_snf(values[k].re, values[k].im);
            EXPECT_TRUE(same_bits(out[k], want) || (std::isnan(out[k]) && std::isnan(want)))
                << values[k].re << " + " << values[k].im << "i: " << out[k] << " against " << want;
        }
    }
}
