#include "numeric/rotor_search/bearing_votes.h"

#include <algorithm>
#include <cmath>

#include "numeric/vibration_parameters/bearing_lines.h"

namespace numeric::coder::internal {
namespace {

// The sidebands of a series' first lines: a damaged inner race passes
// through the load zone once per turn, a damaged ball once per turn of the
// cage, and the lines of its series are modulated at that rate.
constexpr std::int32_t kSidebandLines = 5;

double sideband_sum(const FamilyEvidence& e, double g, double spacing) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= kSidebandLines; ++h) {
        const double line = static_cast<double>(h) * g;
        sum = sum + harmonic_weight(h) * (e.at(line - spacing) + e.at(line + spacing));
    }
    return sum;
}

}  // namespace

std::vector<BearingSeries> bearing_series(const ShaftBearing& b, SeriesPlace where) {
    constexpr std::int32_t kCageLines = 2;
    const BearingFrequencies o = bearing_defect_frequencies(b.d, b.D, b.phi, b.n, 1.0);
    const BearingSeries all[] = {{o.bpfo, kFamilyHarmonics, 0.0, BearingFamily::outer_race},
                                 {o.bpfi, kFamilyHarmonics, 1.0, BearingFamily::inner_race},
                                 {2.0 * o.bsf, kFamilyHarmonics, o.ftf, BearingFamily::ball},
                                 {where == SeriesPlace::spectrum ? o.ftf : 0.0, kCageLines, 0.0, BearingFamily::cage}};
    std::vector<BearingSeries> usable;
    for (const BearingSeries& s : all) {
        if (!(std::isfinite(s.order) && s.order > 0.0 && std::isfinite(s.sideband_order))) continue;
        const bool counted = std::any_of(usable.begin(), usable.end(), [&](const BearingSeries& u) {
            return std::abs(s.order - u.order) <= kSlip * u.order;
        });
        if (!counted) usable.push_back(s);
    }
    return usable;
}

BearingVotes::BearingVotes(const FamilyEvidence& e, const std::vector<BearingSeries>& series, double low, double high,
                           double step, double most, SeriesScore score)
    : e_(e), series_(series) {
    for (const BearingSeries& b : series_) {
        const double lowest = low * b.order * (1.0 - kSlip);
        const double highest = high * b.order * (1.0 + kSlip);
        const double ratio_step = std::max(step / high, std::log(highest / lowest) / most);
        sums_.emplace_back(e, lowest, highest, ratio_step, b.lines, score);
    }
}

double BearingVotes::series_at(std::size_t b, double f) const {
    const double g = series_[b].order * f;
    double series = std::max(sums_[b].near(g), 0.0);
    if (series_[b].sideband_order > 0.0) {
        const double sidebands = sideband_sum(e_, sums_[b].fundamental_near(g), series_[b].sideband_order * f);
        series = std::min(series, sidebands) + sidebands;
    }
    return series;
}

double BearingVotes::at(double f) const {
    double sum = 0.0;
    for (std::size_t b = 0; b < series_.size(); ++b) sum = sum + series_at(b, f);
    return sum;
}

}  // namespace numeric::coder::internal
