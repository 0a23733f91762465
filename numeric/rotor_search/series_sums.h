// The sums a shaft family is scored by: a family's harmonics weighted
// 1/sqrt(h) on a spectrum's evidence, its half orders, and the harmonic
// sums of a bearing series' fundamentals on a grid of constant ratio with
// the best of them within the rolling elements' slip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/fft/kernels.h"
#include "numeric/rotor_search/family_evidence.h"

namespace numeric::coder::internal {

inline constexpr std::int32_t kFamilyHarmonics = 30;
// The rolling elements slip: a bearing series lies within this fraction of
// its order times the shaft.
inline constexpr double kSlip = 0.005;

double harmonic_weight(std::int32_t h);

// The orders (h − part)·f[i], h = 1 ... lines, weighted as the harmonics
// (part 0: the harmonics h·f[i] themselves), of each of the `count`
// fundamentals f in sums[i]: the weighted evidence added in the order of h
// onto +0. Every sum by the same operations in the same order on every
// path, so with the same bits; on the wide path four fundamentals at a
// time.
void order_sums(const FamilyEvidence& e, const double* f, std::size_t count, std::int32_t lines, double part,
                double* sums, kernels::Path path = kernels::default_path());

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
