// The three-axis modules' search, also telling whether it ran: the
// three-axis search shifts only the frequencies of a search that ran.
#pragma once

#include "numeric/common.h"

namespace numeric::coder::internal {

// Where the taps of the three-axis modules' search come from.
enum class AnalyticTaps : unsigned char {
    designed,    // designed at the rate given
    fixed_2000,  // the fixed tables of the 2000 Hz designs, or their twins (fs must be 2000)
};

struct AnalyticLine {
    double frequency;
    double amplitude;
    double level;
    bool ran;  // false: p unsupported or no filter for fs
};

AnalyticLine search_analytic(const array<creal_T, 2>& x, double fs, double N, double p, AnalyticTaps taps, Mains mains,
                             const TransformContext& context);

}  // namespace numeric::coder::internal
