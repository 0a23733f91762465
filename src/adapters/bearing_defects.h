// Bearing defect codes: a vibration adapter that publishes the bearing lines
// raises, from how far each line stands out of the envelope spectrum (its
// prominence), the code of its family when the plant has set the
// prominence at which a line counts as a finding.
#pragma once

#include <map>

#include "modules/vibro_common/records.h"
#include "modules/vibro_common/vibration_settings.h"

struct AdapterRun;

namespace adapters {

inline constexpr int kOuterRingDefect = 11;
inline constexpr int kInnerRingDefect = 12;
inline constexpr int kBallDefect = 13;
inline constexpr int kCageDefect = 14;

// The code of each line whose prominence reaches `threshold`, level 1, or
// twice it, level 2, unless the family reading set its family aside. A
// threshold of 0 (or one not above 1) or a NaN prominence gives none.
std::map<int, int> bearing_defects(const vibro_common::BearingResult& bearing, double threshold);

// The prominences "BEARING_OUTER_RING_PROMINENCE", "BEARING_INNER_RING_PROMINENCE",
// "FTF_PROMINENCE" and "BSF_PROMINENCE", and the codes of the setting
// "bearing_prominence" added to its defects (a code already there takes the
// new level).
void write_bearing_findings(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                            const vibro_common::BearingResult& bearing);

}  // namespace adapters
