// Every path the radix-2 stages can take on this processor gives the bits of
// the baseline path, on every algorithm: the half-length radix-2 forward
// transform, the radix-2 inverse, the full-length and the half-length
// Bluestein forward transforms and the Bluestein inverse, through the
// forward, inverse and analytic-signal routines of a plan made for the path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/fft/transform_plan.h"

namespace {

namespace internal = numeric::coder::internal;
using internal::kernels::Path;
using stats_test::values_of;

// Outputs of one length on one path: the forward transform of `samples`
// values (cut or zero-extended), the inverse of a complex signal and the
// analytic signal.
std::vector<std::vector<creal_T>> outputs(int n, int samples, Path path, const std::vector<double>& signal) {
    std::vector<creal_T> complex(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) complex[i] = {signal[i % samples], -0.5 * signal[(3 * i) % samples]};

    const internal::TransformPlan plan = internal::make_plan(n, path, internal::kForward | internal::kInverse);
    coder::array<creal_T, 1> forward;
    coder::array<creal_T, 1> inverse;
    coder::array<creal_T, 1> analytic;
    internal::forward_real(fft_test::column(signal), plan, forward);
    internal::inverse_complex(fft_test::complex_column(complex), plan, inverse);
    if (samples == n) internal::analytic_signal(fft_test::column(signal), plan, analytic);
    return {values_of(forward), values_of(inverse), values_of(analytic)};
}

std::vector<std::vector<creal_T>> outputs(int n, int samples, Path path) {
    return outputs(n, samples, path, fft_test::test_signal(samples));
}

// Equal bits, or a NaN on both sides whatever its sign.
bool same_bits_or_both_nan(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

TEST(FftPaths, BaselineIsAlwaysAvailable) {
    const std::vector<Path> paths = internal::kernels::available_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), Path::baseline);
}

TEST(FftPaths, EveryPathGivesTheBitsOfTheBaseline) {
    struct Length {
        int n;
        int samples;
        const char* algorithm;
    };
    const Length lengths[] = {
        {1, 1, "radix-2, one point"},
        {2, 2, "radix-2, two points"},
        {8, 8, "half-length radix-2 on 4 points (the shortest wide stages)"},
        {16, 16, "half-length radix-2 on 8 points"},
        {64, 64, "half-length radix-2, an even number of double stages"},
        {2048, 2048, "half-length radix-2, an odd number of double stages"},
        {1024, 1000, "radix-2 on fewer samples"},
        {7, 7, "full-length Bluestein"},
        {1001, 1001, "full-length Bluestein, longer"},
        {999, 1000, "full-length Bluestein, samples cut"},
        {6, 6, "half-length Bluestein"},
        {2000, 2000, "half-length Bluestein, longer"},
        {300, 299, "half-length Bluestein, an unpaired last sample"},
    };
    for (const Length& length : lengths) {
        const auto baseline = outputs(length.n, length.samples, Path::baseline);
        for (Path path : internal::kernels::available_paths()) {
            const auto other = outputs(length.n, length.samples, path);
            const char* routines[] = {"forward", "inverse", "analytic signal"};
            for (int r = 0; r < 3; ++r) {
                EXPECT_TRUE(fft_test::same_bits(other[r], baseline[r]))
                    << length.algorithm << " (N = " << length.n << "), " << routines[r] << ", path "
                    << static_cast<int>(path);
            }
        }
    }
}

// A NaN or an infinite sample spreads alike on every path: the same values,
// with NaNs at the same places (their sign is not fixed by the operation
// order, see the kernels).
TEST(FftPaths, NonFiniteSamplesSpreadAlikeOnEveryPath) {
    for (const int n : {8, 64, 2048, 7, 300}) {
        for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            std::vector<double> signal = fft_test::test_signal(n);
            signal[static_cast<std::size_t>(n / 3)] = bad;
            const auto baseline = outputs(n, n, Path::baseline, signal);
            for (Path path : internal::kernels::available_paths()) {
                const auto other = outputs(n, n, path, signal);
                for (int r = 0; r < 3; ++r) {
                    ASSERT_EQ(other[r].size(), baseline[r].size());
                    for (std::size_t k = 0; k < baseline[r].size(); ++k) {
                        EXPECT_TRUE(same_bits_or_both_nan(other[r][k].re, baseline[r][k].re) &&
                                    same_bits_or_both_nan(other[r][k].im, baseline[r][k].im))
                            << "N = " << n << ", sample " << bad << ", routine " << r << ", value " << k << ", path "
                            << static_cast<int>(path);
                    }
                }
            }
        }
    }
}
