/*
 * Holds the rules that the family search and the bearing-series search both apply: shaft_range
 * fixes the candidate range, candidate_step sets the spacing from the spectrum's line spacing, and
 * decide picks a winner from the scores and judges whether it is convincing.
 */
#include "numeric/rotor_search/search_rules.h"

#include <algorithm>
#include <cmath>

#include "numeric/rotor_search/search_bands.h"
#include "numeric/rotor_search/series_sums.h"

namespace numeric::coder::internal {

ShaftRange shaft_range(const ShaftSearch& s, double fs) {
    const SearchBand* band = converter_band(s.p);
    const bool has_min = std::isfinite(s.min_hz) && s.min_hz > 0.0;
    const bool has_max = std::isfinite(s.max_hz) && s.max_hz > 0.0;
    const bool has_speed = std::isfinite(s.speed_hz) && s.speed_hz > 0.0;
    ShaftRange r{0.0, 0.0};
    // A known speed sets the range directly; for example, 25 Hz gives 24.5 to 25.5 Hz. Only the
    // plant's own edges can narrow it further.
    if (has_speed) {
        r.low = s.speed_hz * (1.0 - kKnownSpeedTolerance);
        r.high = s.speed_hz * (1.0 + kKnownSpeedTolerance);
        if (has_min) r.low = std::max(r.low, s.min_hz);
        if (has_max) r.high = std::min(r.high, s.max_hz);
    } else {
        // Each edge is chosen separately. With neither the plant nor the band giving an edge, it
        // stays 0.
        if (has_min) {
            r.low = s.min_hz;
        } else if (band != nullptr) {
            r.low = band->f0;
        }
        if (has_max) {
            r.high = s.max_hz;
        } else if (band != nullptr) {
            r.high = band->last;
        }
    }
    // The fs / 4 cap applies in every case; for example, fs = 80 Hz caps high at 20 Hz. This can
    // leave high at or below low.
    r.high = std::min(r.high, fs / 4.0);
    return r;
}

double candidate_step(double df, const ShaftRange& r) {
    // The coarser term wins only when the range would otherwise need more than kMostCandidates
    // points.
    return std::max(df / kFamilyHarmonics, (r.high - r.low) / kMostCandidates);
}

// scores must be non-empty and the same length as candidates. max_element returns the first of
// equal maxima.
Decision decide(const std::vector<double>& candidates, const std::vector<double>& scores, double least) {
    const auto best = static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    const double winner = candidates[best];
    Decision d{best, scores[best], 0.0, false};
    bool any_other = false;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // Candidates within 2 % of the winner are skipped, the winner included.
        if (std::abs(candidates[i] - winner) <= kRunnerUpDistance * winner) continue;
        // any_other lets a negative score still become the runner-up. With no other candidate,
        // runner_up stays 0.
        if (!any_other || scores[i] > d.runner_up) d.runner_up = scores[i];
        any_other = true;
    }
    // For example, a score of 6 against a runner-up of 5 passes, because 6 is at least 5.75 and,
    // with least = 5, also reaches least.
    d.convincing = d.score >= least && d.score >= kMargin * d.runner_up;
    return d;
}

}  // namespace numeric::coder::internal
