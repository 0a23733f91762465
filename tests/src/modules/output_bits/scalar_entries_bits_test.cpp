// Output bits of the running median and of the pressure conversion over
// fixed tables of inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "modules/median_filter/median_filter.h"
#include "modules/v_data_d/v_data_d.h"
#include "src/modules/output_bits/entry_bits.h"
#include "src/modules/output_bits/noise.h"

namespace output_bits {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<double> noisy_row(int n, std::uint64_t seed) {
    return noise(seed).added_to(std::vector<double>(static_cast<std::size_t>(n), 3.0), 1.0);
}

std::vector<double> with(std::vector<double> x, std::size_t at, double v) {
    x[at] = v;
    return x;
}

TEST(OutputBits, median_filter) {
    struct median_case {
        const char* name;
        std::vector<double> x;
    };
    const median_case cases[] = {
        {"noisy", noisy_row(60, 1)},
        {"long_row", noisy_row(600, 2)},
        {"one_sample", noisy_row(1, 3)},
        {"nine_samples", noisy_row(9, 4)},
        {"ten_samples", noisy_row(10, 5)},
        {"eleven_samples", noisy_row(11, 6)},
        {"empty", {}},
        {"constant", std::vector<double>(25, -2.5)},
        {"nan_sample", with(noisy_row(40, 7), 12, NAN)},
        {"infinities", with(with(noisy_row(30, 8), 3, kInf), 17, -kInf)},
        {"signed_zeros_and_extremes",
         {0.0, -0.0, 1e308, -1e308, 0.0, -0.0, 1e308, 1e308, -1e308, 5e-324, -5e-324, 0.0}},
    };
    entry_bits bits("median_filter");
    for (const median_case& c : cases) {
        coder::array<double, 2> x;
        x.set_size(1, static_cast<int>(c.x.size()));
        for (int k = 0; k < x.numel(); ++k) x[k] = c.x[static_cast<std::size_t>(k)];
        coder::array<double, 2> y;
        median_filter(x, y);
        bits.in_case(c.name).add_integer("y_rows", y.size(0)).add("y", {y.data(), static_cast<std::size_t>(y.numel())});
    }
    bits.check();
}

TEST(OutputBits, v_data_d) {
    // Counts across the 24-bit range (the upper half negative), outside it,
    // not whole and not finite, then seeded counts over the whole range.
    std::vector<double> random_counts;
    noise source(9);
    for (int k = 0; k < 64; ++k) random_counts.push_back(static_cast<double>(source.next() >> 40));
    struct pressure_case {
        const char* name;
        std::vector<double> counts;
    };
    const pressure_case cases[] = {
        {"range", {0, 1, 1000, 2097152, 4194303, 8388607, 8388608, 8388609, 12582912, 16777214, 16777215}},
        {"outside_range", {-1, -8388608, 16777216, 33554432, 1e300, -1e300}},
        {"not_whole", {0.5, 8388607.5, 16777214.25}},
        {"not_finite", {NAN, kInf, -kInf}},
        {"random", random_counts},
    };
    entry_bits bits("v_data_d");
    for (const pressure_case& c : cases) {
        std::vector<double> pressure;
        for (double count : c.counts) pressure.push_back(v_data_d_ns::v_data_d(count));
        bits.in_case(c.name).add("pressure", pressure);
    }
    bits.check();
}

}  // namespace
}  // namespace output_bits
