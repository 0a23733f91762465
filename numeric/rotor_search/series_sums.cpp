#include "numeric/rotor_search/series_sums.h"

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

double harmonic_sum(const FamilyEvidence& e, double f, std::int32_t count) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= count; ++h) sum = sum + harmonic_weight(h) * e.at(static_cast<double>(h) * f);
    return sum;
}

double half_order_sum(const FamilyEvidence& e, double f) { return part_order_sum(e, f, 0.5); }

double part_order_sum(const FamilyEvidence& e, double f, double part) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= kFamilyHarmonics; ++h) {
        sum = sum + harmonic_weight(h) * e.at((static_cast<double>(h) - part) * f);
    }
    return sum;
}

SeriesSums::SeriesSums(const FamilyEvidence& e, double lowest, double highest, double ratio_step, std::int32_t lines,
                       SeriesScore score) {
    lowest_ = lowest;
    step_ = ratio_step;
    const double count = std::floor(std::log(highest / lowest) / ratio_step) + 1.0;
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> sums(n);
    std::vector<double> fundamentals(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double g = lowest * std::exp(static_cast<double>(j) * ratio_step);
        fundamentals[j] = g;
        sums[j] = harmonic_sum(e, g, lines);
        if (score == SeriesScore::harmonics_less_parts) {
            const double thirds = 0.5 * (part_order_sum(e, g, 1.0 / 3.0) + part_order_sum(e, g, 2.0 / 3.0));
            sums[j] = sums[j] - half_order_sum(e, g) - thirds;
        }
    }
    const auto reach = static_cast<std::size_t>(std::ceil(std::log(1.0 + kSlip) / ratio_step));
    largest_.assign(n, 0.0);
    at_.assign(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t from = j > reach ? j - reach : 0;
        const std::size_t to = std::min(n - 1, j + reach);
        const auto best = std::max_element(sums.begin() + static_cast<std::ptrdiff_t>(from),
                                           sums.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        largest_[j] = *best;
        at_[j] = fundamentals[static_cast<std::size_t>(best - sums.begin())];
    }
}

std::size_t SeriesSums::index(double g) const {
    const double j = std::round(std::log(g / lowest_) / step_);
    if (!(j >= 0.0)) return 0;
    const auto last = largest_.size() - 1;
    return j < static_cast<double>(last) ? static_cast<std::size_t>(j) : last;
}

}  // namespace numeric::coder::internal
