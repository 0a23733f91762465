// The weighted order sums a shaft family is scored by, on every path this
// processor runs: each sum the bits of the orders' evidence added one by
// one, for fundamentals whose orders fall below the first bin, between
// bins, past the last bin formed, and that are not finite, in counts that
// leave a remainder after the wide path's groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "numeric/rotor_search/series_sums.h"

namespace {

using numeric::coder::internal::FamilyEvidence;
using numeric::coder::internal::harmonic_weight;
using numeric::coder::internal::kSlip;
using numeric::coder::internal::order_sums;
using numeric::coder::internal::SeriesScore;
using numeric::coder::internal::SeriesSums;
namespace kernels = numeric::coder::internal::kernels;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A spectrum of 0.25-Hz bins: a floor that varies from bin to bin, a family
// at 7.3 Hz and a lone line at 61 Hz.
coder::array<double, 1> spectrum() {
    constexpr int kBins = 2000;
    coder::array<double, 1> a;
    a.set_size(kBins);
    for (int k = 0; k < kBins; ++k) a[k] = 1.0 + 0.5 * std::sin(0.7 * k) * std::cos(0.13 * k);
    for (int h = 1; h * 7.3 < 450.0; ++h) a[static_cast<int>(std::round(h * 7.3 / 0.25))] += 40.0 / h;
    a[244] += 300.0;
    return a;
}

TEST(FamilyOrderSums, TheBitsOfTheEvidenceAddedOrderByOrder) {
    const coder::array<double, 1> a = spectrum();
    // Evidence formed up to 300 Hz: the higher orders of the higher
    // fundamentals lie past the last bin.
    const FamilyEvidence e = FamilyEvidence(a, 0.25, 300.0).without_mains(50.0);
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> f = {0.0, 0.1, 0.25, 7.3, 7.31, -3.0, inf, -inf, std::nan(""), 1e300, 61.0, 30.5};
    for (int k = 0; k < 203; ++k) f.push_back(0.2 + 0.0731 * k);
    int evidenced = 0;
    for (const kernels::Path path : kernels::available_paths()) {
        for (const double part : {0.0, 0.5, 1.0 / 3.0, 2.0 / 3.0}) {
            for (const int lines : {1, 2, 30}) {
                for (const std::size_t count : {f.size(), f.size() - 3, std::size_t{5}}) {
                    std::vector<double> sums(count, -1.0);
                    order_sums(e, f.data(), count, lines, part, sums.data(), path);
                    for (std::size_t i = 0; i < count; ++i) {
                        double want = 0.0;
                        for (int h = 1; h <= lines; ++h) want = want + harmonic_weight(h) * e.at((h - part) * f[i]);
                        ASSERT_TRUE(same_bits(want, sums[i]))
                            << "path " << static_cast<int>(path) << " part " << part << " lines " << lines << " f "
                            << f[i] << ": " << sums[i] << " against " << want;
                        if (sums[i] > 0.0) ++evidenced;
                    }
                }
            }
        }
    }
    EXPECT_GT(evidenced, 0);
}

// The family at 7.3 Hz scores its harmonics' evidence: ln(prominence / 2)
// of each line within the evidence's reach, weighted 1/sqrt(h).
TEST(FamilyOrderSums, AFamilyScoresItsLinesEvidence) {
    coder::array<double, 1> a;
    a.set_size(400);
    for (int k = 0; k < 400; ++k) a[k] = 1.0;
    for (int h = 1; h <= 3; ++h) a[20 * h] = 20.0;  // lines at 5, 10 and 15 Hz: prominence 20
    const FamilyEvidence e(a, 0.25, 90.0);
    const double f = 5.0;
    for (const kernels::Path path : kernels::available_paths()) {
        double sum = 0.0;
        order_sums(e, &f, 1, 30, 0.0, &sum, path);
        const double want = std::log(10.0) * (1.0 + 1.0 / std::sqrt(2.0) + 1.0 / std::sqrt(3.0));
        EXPECT_NEAR(want, sum, 1e-12);
    }
}

// Each grid point's best within the slip is the first largest sum of the
// points within reach, as a search of the whole window finds it: on a
// spectrum whose lines give runs of equal sums.
TEST(FamilySeriesSums, TheFirstLargestSumWithinTheSlip) {
    const coder::array<double, 1> a = spectrum();
    const FamilyEvidence e = FamilyEvidence(a, 0.25, 450.0).without_mains(50.0);
    const double lowest = 3.0, highest = 40.0, ratio_step = 0.0004;
    for (const SeriesScore score : {SeriesScore::harmonics, SeriesScore::harmonics_less_parts}) {
        const SeriesSums series(e, lowest, highest, ratio_step, 30, score);
        const auto n = static_cast<std::size_t>(std::floor(std::log(highest / lowest) / ratio_step) + 1.0);
        std::vector<double> g(n), sums(n), half(n), third(n), two_thirds(n);
        for (std::size_t j = 0; j < n; ++j) g[j] = lowest * std::exp(static_cast<double>(j) * ratio_step);
        order_sums(e, g.data(), n, 30, 0.0, sums.data());
        if (score == SeriesScore::harmonics_less_parts) {
            order_sums(e, g.data(), n, 30, 0.5, half.data());
            order_sums(e, g.data(), n, 30, 1.0 / 3.0, third.data());
            order_sums(e, g.data(), n, 30, 2.0 / 3.0, two_thirds.data());
            for (std::size_t j = 0; j < n; ++j) sums[j] = sums[j] - half[j] - 0.5 * (third[j] + two_thirds[j]);
        }
        const auto reach = static_cast<std::size_t>(std::ceil(std::log(1.0 + kSlip) / ratio_step));
        std::size_t ties = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const auto first = sums.begin() + static_cast<std::ptrdiff_t>(j > reach ? j - reach : 0);
            const auto last = sums.begin() + static_cast<std::ptrdiff_t>(std::min(n - 1, j + reach)) + 1;
            const auto best = std::max_element(first, last);
            ties += static_cast<std::size_t>(std::count(first, last, *best) > 1);
            ASSERT_TRUE(same_bits(*best, series.near(g[j]))) << j;
            ASSERT_EQ(g[static_cast<std::size_t>(best - sums.begin())], series.fundamental_near(g[j])) << j;
        }
        EXPECT_GT(ties, 0u);
    }
}

}  // namespace
