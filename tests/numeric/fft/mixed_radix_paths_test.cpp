// The mixed-radix butterflies and the real-input recombination on 256-bit
// vectors give the bits of the 128-bit ones, on a processor with AVX2: every
// radix the stages take directly, at stride 1 (butterflies side by side,
// an odd last one) and at even and odd strides (an odd last value), and the
// recombination of short and long halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/mixed_radix_stages.h"

namespace {

namespace internal = numeric::coder::internal;
using internal::kernels::Path;

bool wide_available() {
    const std::vector<Path> paths = internal::kernels::available_paths();
    return std::find(paths.begin(), paths.end(), Path::wide) != paths.end();
}

// n complex values of no particular pattern, every entry different.
std::vector<creal_T> values(int n, double phase) {
    std::vector<creal_T> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = {std::sin(0.731 * i + phase) + 0.1, std::cos(1.37 * i * i + phase) - 0.2};
    return v;
}

}  // namespace

TEST(MixedRadixPaths, WideStagesGiveTheBitsOfTheBaseline) {
    if (!wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    struct Case {
        int radix;
        int m;
        int s;
    };
    const Case cases[] = {
        {2, 8, 1},  {2, 7, 4},  {2, 3, 5},  {3, 6, 1},   {3, 5, 2},  {3, 4, 9}, {4, 16, 1}, {4, 9, 1},  {4, 4, 16},
        {4, 2, 3},  {5, 10, 1}, {5, 25, 1}, {5, 3, 8},   {5, 5, 25}, {7, 4, 1}, {7, 3, 6},  {13, 5, 1}, {13, 2, 9},
        {31, 2, 1}, {31, 1, 4}, {4, 1, 1},  {5, 1, 125}, {8, 8, 1},  {8, 5, 1}, {8, 4, 8},  {8, 3, 3},  {8, 1, 64},
    };
    for (const Case& c : cases) {
        const int n = c.radix * c.m * c.s;
        const std::vector<creal_T> in = values(n, 0.3);
        const std::vector<creal_T> twiddles = values(c.m * (c.radix - 1), 1.1);
        std::vector<double> cosines(static_cast<std::size_t>(c.radix));
        std::vector<double> sines(static_cast<std::size_t>(c.radix));
        for (int k = 0; k < c.radix; ++k) {
            cosines[k] = std::cos(6.283185307179586 * k / c.radix);
            sines[k] = std::sin(6.283185307179586 * k / c.radix);
        }
        const internal::Stage stage{c.radix, c.m, c.s, twiddles.data(), cosines.data(), sines.data()};
        std::vector<creal_T> baseline(static_cast<std::size_t>(n));
        std::vector<creal_T> wide(static_cast<std::size_t>(n));
        internal::run_stage(stage, in.data(), baseline.data(), 0, c.m, 0, c.s);
        internal::run_stage_wide(stage, in.data(), wide.data());
        EXPECT_TRUE(fft_test::same_bits(wide, baseline)) << "radix " << c.radix << ", m " << c.m << ", s " << c.s;
    }
}

TEST(MixedRadixPaths, WideRecombinationGivesTheBitsOfTheBaseline) {
    if (!wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 64, 125, 1000, 1001}) {
        const std::vector<creal_T> z = values(h, 0.7);
        const std::vector<creal_T> factors = values(h + 1, 2.9);
        std::vector<creal_T> baseline(static_cast<std::size_t>(2 * h));
        std::vector<creal_T> wide(static_cast<std::size_t>(2 * h));
        internal::recombine_real(z.data(), factors.data(), h, baseline.data());
        internal::recombine_real_wide(z.data(), factors.data(), h, wide.data());
        EXPECT_TRUE(fft_test::same_bits(wide, baseline)) << "h = " << h;
    }
}

TEST(MixedRadixPaths, FusedLastStageGivesTheBitsOfTheStageAndTheRecombination) {
    if (!wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    for (const int radix : {2, 3, 4, 5, 7, 8, 13}) {
        for (const int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 25, 31}) {
            const int h = radix * s;
            const std::vector<creal_T> in = values(h, 0.9);
            const std::vector<creal_T> twiddles = values(radix - 1, 1.9);
            const std::vector<creal_T> factors = values(h + 1, 2.3);
            std::vector<double> cosines(static_cast<std::size_t>(radix));
            std::vector<double> sines(static_cast<std::size_t>(radix));
            for (int k = 0; k < radix; ++k) {
                cosines[k] = std::cos(6.283185307179586 * k / radix);
                sines[k] = std::sin(6.283185307179586 * k / radix);
            }
            const internal::Stage stage{radix, 1, s, twiddles.data(), cosines.data(), sines.data()};
            std::vector<creal_T> z(static_cast<std::size_t>(h));
            std::vector<creal_T> baseline(static_cast<std::size_t>(2 * h));
            internal::run_stage(stage, in.data(), z.data(), 0, 1, 0, s);
            internal::recombine_real(z.data(), factors.data(), h, baseline.data());
            std::vector<creal_T> fused(static_cast<std::size_t>(2 * h));
            internal::last_stage_recombined_wide(stage, in.data(), factors.data(), h, fused.data());
            EXPECT_TRUE(fft_test::same_bits(fused, baseline)) << "radix " << radix << ", s " << s;
        }
    }
}
