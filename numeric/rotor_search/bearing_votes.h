// The shaft speeds a bearing's defect series imply. A damaged bearing
// strikes at fixed orders of its shaft: its series counts for the shaft it
// belongs to, in the velocity spectrum and, where the shaft's own lines are
// faint, in the prewhitened envelope spectrum, where the repeated impacts
// of a damaged race stand out.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/series_sums.h"

namespace numeric::coder::internal {

// A bearing series: its order of the shaft, how many of its lines count,
// and the spacing of the sidebands about its lines in orders of the shaft
// (0: none).
struct BearingSeries {
    double order;
    std::int32_t lines;
    double sideband_order;
};

class BearingVotes {
public:
    // The series on the evidence e for the candidate shafts low ... high,
    // their fundamentals on a grid as fine as `step` at high, of at most
    // `most` points.
    BearingVotes(const FamilyEvidence& e, const std::vector<BearingSeries>& series, double low, double high,
                 double step, double most, SeriesScore score);

    // The evidence of the series at the candidate shaft f: each series'
    // best within the slip of its order, and for a series with sidebands
    // their evidence about the lines of that best, the series itself
    // counting no more than its sidebands (a series without them is
    // another series, at another speed).
    double at(double f) const;

private:
    const FamilyEvidence& e_;
    std::vector<BearingSeries> series_;
    std::vector<SeriesSums> sums_;
};

}  // namespace numeric::coder::internal
