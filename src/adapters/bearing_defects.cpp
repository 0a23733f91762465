#include "adapters/bearing_defects.h"

#include "adapters/adapter_frame.h"
#include "numeric/vibration_parameters/bearing_families.h"

namespace adapters {

std::map<int, int> bearing_defects(const vibro_common::BearingResult& bearing, double threshold) {
    std::map<int, int> defects;
    if (!(threshold > 1.0)) return defects;
    using numeric::coder::BearingFamily;
    const struct {
        int code;
        double prominence;
        BearingFamily family;
    } lines[] = {{kOuterRingDefect, bearing.outer_ring_prominence, BearingFamily::outer_race},
                 {kInnerRingDefect, bearing.inner_ring_prominence, BearingFamily::inner_race},
                 {kBallDefect, bearing.bsf_prominence, BearingFamily::ball},
                 {kCageDefect, bearing.ftf_prominence, BearingFamily::cage}};
    for (const auto& line : lines) {
        if ((bearing.dismissed & numeric::coder::family_bit(line.family)) != 0) continue;
        if (line.prominence >= 2.0 * threshold) {
            defects[line.code] = 2;
        } else if (line.prominence >= threshold) {
            defects[line.code] = 1;
        }
    }
    return defects;
}

void write_bearing_findings(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                            const vibro_common::BearingResult& bearing) {
    set_value(run, "BEARING_OUTER_RING_PROMINENCE", static_cast<float>(bearing.outer_ring_prominence));
    set_value(run, "BEARING_INNER_RING_PROMINENCE", static_cast<float>(bearing.inner_ring_prominence));
    set_value(run, "FTF_PROMINENCE", static_cast<float>(bearing.ftf_prominence));
    set_value(run, "BSF_PROMINENCE", static_cast<float>(bearing.bsf_prominence));
    for (const auto& [code, level] : bearing_defects(bearing, settings.bearing_prominence)) {
        run.out.defects[code] = level;
    }
}

}  // namespace adapters
