#include "numeric/rotor_search/series_sums.h"
#include "numeric/rotor_search/series_sums_wide.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace numeric::coder::internal {

namespace {

// 1/sqrt(h) for the harmonics a family is scored by, formed once: the sums
// read them for every line of every candidate.
constexpr std::int32_t kTabled = 2 * kFamilyHarmonics;

double weight_of(std::int32_t h) { return 1.0 / std::sqrt(static_cast<double>(h)); }

const std::array<double, kTabled + 1> kWeights = [] {
    std::array<double, kTabled + 1> w{};
    for (std::int32_t h = 1; h <= kTabled; ++h) w[static_cast<std::size_t>(h)] = weight_of(h);
    return w;
}();

}  // namespace

double harmonic_weight(std::int32_t h) {
    return h >= 1 && h <= kTabled ? kWeights[static_cast<std::size_t>(h)] : weight_of(h);
}

namespace {

double order_sum(const FamilyEvidence& e, double f, std::int32_t lines, double part) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= lines; ++h) {
        sum = sum + harmonic_weight(h) * e.at((static_cast<double>(h) - part) * f);
    }
    return sum;
}

}  // namespace

void order_sums(const FamilyEvidence& e, const double* f, std::size_t count, std::int32_t lines, double part,
                double* sums, kernels::Path path) {
    std::size_t done = 0;
    // The wide path gathers the evidence by bin: it needs a pair of bins and
    // a finite positive spacing (every bin an order then reads is 1 or more).
    const double df = e.spacing();
    if (path == kernels::Path::wide && lines >= 1 && e.bins() >= 2 && std::isfinite(df) && df > 0.0) {
        std::vector<double> beyond;
        const double* weights = kWeights.data();
        if (lines > kTabled) {
            beyond.resize(static_cast<std::size_t>(lines) + 1);
            for (std::int32_t h = 1; h <= lines; ++h) beyond[static_cast<std::size_t>(h)] = harmonic_weight(h);
            weights = beyond.data();
        }
        done = order_sums_wide(e.larger_of_pairs(), e.bins(), df, weights, f, count, lines, part, sums);
    }
    for (std::size_t i = done; i < count; ++i) sums[i] = order_sum(e, f[i], lines, part);
}

SeriesSums::SeriesSums(const FamilyEvidence& e, double lowest, double highest, double ratio_step, std::int32_t lines,
                       SeriesScore score) {
    lowest_ = lowest;
    step_ = ratio_step;
    const double count = std::floor(std::log(highest / lowest) / ratio_step) + 1.0;
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> sums(n);
    std::vector<double> fundamentals(n);
    for (std::size_t j = 0; j < n; ++j) fundamentals[j] = lowest * std::exp(static_cast<double>(j) * ratio_step);
    order_sums(e, fundamentals.data(), n, lines, 0.0, sums.data());
    if (score == SeriesScore::harmonics_less_parts) {
        // sum - half orders - (1/3 orders + 2/3 orders) / 2, a block of
        // fundamentals at a time.
        constexpr std::size_t kBlock = 512;
        double half[kBlock];
        double third[kBlock];
        double two_thirds[kBlock];
        for (std::size_t from = 0; from < n; from += kBlock) {
            const std::size_t m = std::min(kBlock, n - from);
            const double* g = fundamentals.data() + from;
            order_sums(e, g, m, kFamilyHarmonics, 0.5, half);
            order_sums(e, g, m, kFamilyHarmonics, 1.0 / 3.0, third);
            order_sums(e, g, m, kFamilyHarmonics, 2.0 / 3.0, two_thirds);
            for (std::size_t j = 0; j < m; ++j) {
                const double thirds = 0.5 * (third[j] + two_thirds[j]);
                sums[from + j] = sums[from + j] - half[j] - thirds;
            }
        }
    }
    const auto reach = static_cast<std::size_t>(std::ceil(std::log(1.0 + kSlip) / ratio_step));
    largest_.assign(n, 0.0);
    at_.assign(n, 0.0);
    // The first of the largest sums within reach of each j, as
    // std::max_element finds it, by a queue of the window's indices whose
    // sums never rise: an index leaves at the back for a later larger sum
    // (not an equal one, so that the first of equals stays ahead) and at
    // the front when the window passes it. The sums are finite.
    std::vector<std::size_t> queue(n);
    std::size_t head = 0;
    std::size_t tail = 0;
    std::size_t entered = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t from = j > reach ? j - reach : 0;
        const std::size_t to = std::min(n - 1, j + reach);
        for (; entered <= to; ++entered) {
            while (tail > head && sums[queue[tail - 1]] < sums[entered]) --tail;
            queue[tail++] = entered;
        }
        while (queue[head] < from) ++head;
        largest_[j] = sums[queue[head]];
        at_[j] = fundamentals[queue[head]];
    }
}

std::size_t SeriesSums::index(double g) const {
    const double j = std::round(std::log(g / lowest_) / step_);
    if (!(j >= 0.0)) return 0;
    const auto last = largest_.size() - 1;
    return j < static_cast<double>(last) ? static_cast<std::size_t>(j) : last;
}

}  // namespace numeric::coder::internal
