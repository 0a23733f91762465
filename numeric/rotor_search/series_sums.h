// The sums a shaft family is scored by: a family's harmonics weighted
// 1/sqrt(h) on a spectrum's evidence, its half orders, and the harmonic
// sums of a bearing series' fundamentals on a grid of constant ratio with
// the best of them within the rolling elements' slip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/family_evidence.h"

namespace numeric::coder::internal {

inline constexpr std::int32_t kFamilyHarmonics = 30;
// The rolling elements slip: a bearing series lies within this fraction of
// its order times the shaft.
inline constexpr double kSlip = 0.005;

double harmonic_weight(std::int32_t h);

// The lines h·f, h = 1 ... count.
double harmonic_sum(const FamilyEvidence& e, double f, std::int32_t count = kFamilyHarmonics);

// The half orders (h − 1/2)·f, h = 1 ... kFamilyHarmonics.
double half_order_sum(const FamilyEvidence& e, double f);

// The orders (h − part)·f, h = 1 ... kFamilyHarmonics, weighted as its
// harmonics.
double part_order_sum(const FamilyEvidence& e, double f, double part);

// What a series' fundamental g is scored by.
enum class SeriesScore {
    harmonics,  // its harmonic sum
    // less the lines a series of half or a third of its fundamental would
    // explain and it does not: its half orders, and the mean of its third
    // and two-third orders
    harmonics_less_parts,
};

// The sums of the series fundamentals g from lowest to highest on a grid
// of constant ratio (steps of ratio_step in log g), and for each the
// largest within ±kSlip of it with the fundamental it was found at.
class SeriesSums {
public:
    SeriesSums(const FamilyEvidence& e, double lowest, double highest, double ratio_step, std::int32_t lines,
               SeriesScore score);

    // The largest sum of a series within ±kSlip of g (g within the grid),
    // and the fundamental it has.
    double near(double g) const { return largest_[index(g)]; }
    double fundamental_near(double g) const { return at_[index(g)]; }

private:
    std::size_t index(double g) const;

    double lowest_;
    double step_;
    std::vector<double> largest_;
    std::vector<double> at_;
};

}  // namespace numeric::coder::internal
