// The shaft speeds a bearing's defect series imply. A damaged bearing
// strikes at fixed orders of its shaft: its series counts for the shaft it
// belongs to, in the velocity spectrum and, where the shaft's own lines are
// faint, in the prewhitened envelope spectrum, where the repeated impacts
// of a damaged race stand out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/series_sums.h"
#include "numeric/vibration_parameters/bearing_families.h"

namespace numeric::coder::internal {

// A bearing series: its order of the shaft, how many of its lines count,
// the spacing of the sidebands about its lines in orders of the shaft (0:
// none), and the family it belongs to.
struct BearingSeries {
    double order;
    std::int32_t lines;
    double sideband_order;
    BearingFamily family;
};

// Where a series is read: the velocity spectrum, or the envelope spectrum
// of the prewhitened record.
enum class SeriesPlace { spectrum, envelope };

// The series of the bearing's defect orders: the outer-race ball pass
// alone, the inner-race ball pass with sidebands at the shaft and twice the
// ball spin (a damaged ball strikes both races) with sidebands at the cage,
// each with its harmonics; in the velocity spectrum the cage with its first
// two lines only (its harmonics would reach the shaft's own lines, and a
// candidate 2.5 times the shaft would take the shaft's family for its cage
// series). None for a geometry that gives no finite positive orders. An
// order within the slip of one before it is the same series and counts
// once.
std::vector<BearingSeries> bearing_series(const ShaftBearing& b, SeriesPlace where);

class BearingVotes {
public:
    // The series on the evidence e for the candidate shafts low ... high,
    // their fundamentals on a grid as fine as `step` at high, of at most
    // `most` points.
    BearingVotes(const FamilyEvidence& e, const std::vector<BearingSeries>& series, double low, double high,
                 double step, double most, SeriesScore score);

    // The evidence of the series at the candidate shaft f: the sum of
    // series_at over the series.
    double at(double f) const;

    // The evidence of series b at the candidate shaft f: its best within
    // the slip of its order and, for a series with sidebands, their
    // evidence about the lines of that best, the series itself counting no
    // more than its sidebands (a series without them is another series, at
    // another speed).
    double series_at(std::size_t b, double f) const;
    // The fundamental that best lies at.
    double fundamental_at(std::size_t b, double f) const { return sums_[b].fundamental_near(series_[b].order * f); }

    std::size_t size() const { return series_.size(); }
    const BearingSeries& series(std::size_t b) const { return series_[b]; }

private:
    const FamilyEvidence& e_;
    std::vector<BearingSeries> series_;
    std::vector<SeriesSums> sums_;
};

}  // namespace numeric::coder::internal
