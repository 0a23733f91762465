#include "numeric/rotor_search/series_speed.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/bearing_votes.h"
#include "numeric/rotor_search/series_sums.h"

namespace numeric::coder::internal {
namespace {

// A series names a speed without a line of the shaft's own beside it: it
// must carry the evidence the family search asks of a convincing shaft with
// its whole family, twice over.
constexpr double kSeriesScore = 2.0 * kConvincingScore;
// The sidebands read to tell whose series it is: those of its first two
// lines, where the modulation shows most.
constexpr std::int32_t kSidebandLines = 2;

// Whether a sideband `spacing` away from one of the first lines of the
// series of fundamental g stands out.
bool sidebands_stand(const FamilyEvidence& e, double g, double spacing) {
    const double least = std::log(kStandsOut / 2.0);
    for (std::int32_t h = 1; h <= kSidebandLines; ++h) {
        const double line = static_cast<double>(h) * g;
        if (e.at(line - spacing) >= least || e.at(line + spacing) >= least) return true;
    }
    return false;
}

// The spacing of series s's sidebands when g is its fundamental: the rate
// of its modulation at the shaft g implies.
double sideband_spacing(const BearingSeries& s, double g) { return s.sideband_order * (g / s.order); }

// Whether series g shows the sidebands of a family that has them.
bool shows_modulation(const FamilyEvidence& e, const std::vector<BearingSeries>& series, double g) {
    for (const BearingSeries& s : series) {
        if (s.sideband_order > 0.0 && sidebands_stand(e, g, sideband_spacing(s, g))) return true;
    }
    return false;
}

// The reading of series b at candidate f: its vote; for a series without
// sidebands of its own nothing where it shows another family's.
double reading(const FamilyEvidence& e, const BearingVotes& votes, const std::vector<BearingSeries>& series,
               std::size_t b, double f) {
    const double vote = votes.series_at(b, f);
    if (series[b].sideband_order > 0.0) return vote;
    return shows_modulation(e, series, votes.fundamental_at(b, f)) ? 0.0 : vote;
}

}  // namespace

ShaftFamily series_speed(const FamilyEvidence& envelope, const FamilyEvidence& spectrum, const ShaftRange& range,
                         const ShaftBearing& bearing) {
    ShaftFamily none{0.0, 0.0, 0.0, false};
    const std::vector<BearingSeries> series = bearing_series(bearing, SeriesPlace::envelope);
    if (series.empty()) return none;
    const double step = candidate_step(envelope.spacing(), range);
    const BearingVotes votes(envelope, series, range.low, range.high, step, kMostCandidates,
                             SeriesScore::harmonics_less_parts);

    // Each candidate's best reading over the series, the first of equals.
    const auto count = static_cast<std::size_t>(std::floor((range.high - range.low) / step)) + 1;
    std::vector<double> candidates(count);
    std::vector<double> scores(count, 0.0);
    std::vector<std::size_t> read_as(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        candidates[i] = static_cast<double>(i) * step + range.low;
        for (std::size_t b = 0; b < series.size(); ++b) {
            const double r = reading(envelope, votes, series, b, candidates[i]);
            if (b == 0 || r > scores[i]) {
                scores[i] = r;
                read_as[i] = b;
            }
        }
    }
    const Decision d = decide(candidates, scores, kSeriesScore);
    if (!d.convincing) return none;
    const BearingSeries& winner = series[read_as[d.best]];
    const double g = votes.fundamental_at(read_as[d.best], candidates[d.best]);
    // Refined from the series' lines in the velocity spectrum where they
    // stand out there, as a found shaft is: the envelope decides whose
    // series it is, the spectrum, computed alike whatever the transform,
    // fixes its frequency.
    const double shaft = refined_fundamental(spectrum, g, kFamilyHarmonics) / winner.order;
    // Its family's own mark: the rate of its modulation, or, for a series
    // whose impacts are not modulated, the shaft's own line showing.
    const bool marked = winner.sideband_order > 0.0 ? sidebands_stand(envelope, g, sideband_spacing(winner, g))
                                                    : spectrum.at(shaft) >= std::log(kPatternShows / 2.0);
    if (!marked) return none;
    ShaftFamily found{shaft, d.score, d.runner_up, true};
    found.from_series = true;
    found.series_family = winner.family;
    return found;
}

}  // namespace numeric::coder::internal
