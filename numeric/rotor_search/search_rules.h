// The rules a converter-fed shaft search decides by, shared by the search by
// the shaft's whole family and by the speed a bearing's series implies where
// that search finds no shaft: the range of candidate shafts, how finely it
// is searched and the confidence rule. Not part of the library's interface.
#pragma once

#include <cstddef>
#include <vector>

#include "numeric/rotor_search/rotor_search.h"

namespace numeric::coder::internal {

// The confidence rule: the winner's score reaches kConvincingScore and
// exceeds every candidate beyond kRunnerUpDistance of it by the factor
// kMargin. On white noise the best score stays below 2 and the winner's
// lead below about 1.25.
inline constexpr double kConvincingScore = 5.0;
inline constexpr double kMargin = 1.15;
inline constexpr double kRunnerUpDistance = 0.02;
// The candidates lie 1/kFamilyHarmonics of a line spacing apart, so that
// the highest harmonic moves by less than a line spacing from one to the
// next; a range (or a grid of series fundamentals) that would need more
// points than this is searched more coarsely.
inline constexpr double kMostCandidates = 1048576.0;

struct ShaftRange {
    double low;
    double high;
};

// The plant's range where it gives one, else the band of p; none (low 0)
// when neither gives an edge. A speed the plant knows narrows it to that
// speed's tolerance, within the plant's own edges but not the band's. At
// most fs / 4: a shaft is read from its harmonics.
ShaftRange shaft_range(const ShaftSearch& s, double fs);

// The candidate step on a spectrum of line spacing df over the range r.
double candidate_step(double df, const ShaftRange& r);

// The confidence rule over candidates and their scores (as many, at least
// one): the winner is the first highest score; it is convincing when its
// score reaches `least` and kMargin times the runner-up, the best score of
// a candidate more than kRunnerUpDistance away from it (0 when there is
// none).
struct Decision {
    std::size_t best;
    double score;
    double runner_up;
    bool convincing;
};
Decision decide(const std::vector<double>& candidates, const std::vector<double>& scores, double least);

}  // namespace numeric::coder::internal
