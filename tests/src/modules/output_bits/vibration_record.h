// The vibration record of the output-bit cases (rotor, harmonic and
// bearing lines of known size under seeded noise) and the output fields
// every vibration entry shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/vibro_common/records.h"
#include "src/modules/output_bits/entry_bits.h"
#include "src/modules/output_bits/noise.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/table_values.h"
#include "src/modules/vibro_common/vibration_signals.h"
#include "src/modules/vibro_common/zt410_entries.h"
#include "support/bearing_impacts.h"

namespace output_bits {

// n samples at fs of an axis with its rotor line f of 0.1 g, the 2x and 3x
// lines of 5 and 2 mm/s, the outer-ring line of the tests' default
// geometry (n 8, d 10, D 50, phi 0: 3.2 f) of 0.05 g, a 600 Hz carrier
// modulated at 3.2 f, and Gaussian noise of 0.005 g from the seed; all
// times level.
inline std::vector<double> axis_record(double fs, int n, double f, double level, std::uint64_t seed) {
    using vibro_test::acceleration_for;
    const double bpfo = 3.2 * f;
    const auto a = vibro_test::acceleration(fs, n,
                                            {{f, 0.1 * level},
                                             {2 * f, level * acceleration_for(5, 2 * f, fs)},
                                             {3 * f, level * acceleration_for(2, 3 * f, fs)},
                                             {bpfo, 0.05 * level}},
                                            {{600, 0.05 * level, 0.5, bpfo}});
    return noise(seed).added_to(a, 0.005 * level);
}

// n samples at fs of an axis whose shaft f shows one line of 0.1 mm/s beside
// an outer-race fault of a 6205 bearing (ball pass 3.5848 f): impacts of
// 0.5 g ringing a 3 kHz resonance, and the ball pass with 20 harmonics of
// 0.3 mm/s in the velocity spectrum, so that the search by the shaft's
// family is torn between the shaft and the ball pass; noise of 0.01 g from
// the seed; all times level.
inline std::vector<double> series_record(double fs, int n, double f, double level, std::uint64_t seed) {
    using vibro_test::acceleration_for;
    constexpr double kOuterRace = 3.5848;
    std::vector<vibro_test::tone> lines{{f, level * acceleration_for(0.1, f, fs)}};
    for (int h = 1; h <= 20; ++h)
        lines.push_back({h * kOuterRace * f, level * acceleration_for(0.3, h * kOuterRace * f, fs)});
    std::vector<double> a = bearing_test::impact_record({kOuterRace * f, 0.0, 0.5 * level}, fs, n, 0.01 * level, seed);
    const std::vector<double> comb = vibro_test::acceleration(fs, n, lines);
    for (std::size_t k = 0; k < a.size(); ++k) a[k] += comb[k];
    return a;
}

inline const char* const kAxisNames[] = {"X", "Y", "Z"};

// The table's statistics (by table_values) as one field per axis and
// sub-table.
inline void add_table(const std::vector<double>& statistics, int axes, case_bits& out) {
    for (int k = 0; k < axes; ++k) {
        const std::string axis = kAxisNames[k];
        const double* t = statistics.data() + k * vibro_test::kTableValuesPerAxis;
        out.add("table." + axis + ".acc", {t, 9});
        out.add("table." + axis + ".vel", {t + 9, 10});
        out.add("table." + axis + ".dsp", {t + 19, 5});
    }
}

// The families the family reading set aside are recorded where it set any
// aside (outside that reading none are).
inline void add_bearing(const vibro_common::BearingResult& b, case_bits& out) {
    out.add("bearing", std::vector<double>{b.outer_ring, b.inner_ring, b.ftf, b.bsf, b.oil_whirl});
    out.add("bearing_prominence",
            std::vector<double>{b.outer_ring_prominence, b.inner_ring_prominence, b.ftf_prominence, b.bsf_prominence});
    if (b.dismissed != 0) out.add_word("bearing_dismissed", b.dismissed);
}

// The rotor lines of one axis (0 X, 1 Y, 2 Z).
inline void add_lines(int axis, const vibro_common::RotorLines& l, case_bits& out) {
    out.add(std::string("AFRM_") + kAxisNames[axis], std::vector<double>{l.first, l.second, l.third});
}

// Every output of a zt430 or kw870 entry of `axes` axes.
inline void record(const vibro_test::axis_outcome& o, int axes, case_bits& out) {
    add_table(o.statistics, axes, out);
    add_bearing(o.bearing, out);
    out.add("FRM", o.frm);
    for (int k = 0; k < axes; ++k) add_lines(k, o.lines[static_cast<std::size_t>(k)], out);
    out.add("IMBALANCE", o.imbalance);
    out.add_words("defect_status", o.defects);
    out.add_word("module_fault", o.fault);
    out.add_word("module_status_bits", o.bits);
}

// Every output of a zt410 entry.
inline void record(const vibro_test::zt410_outcome& o, case_bits& out) {
    add_table(o.statistics, 3, out);
    add_bearing(o.bearing, out);
    out.add("motor", std::vector<double>{o.FREAL, o.Amp_Freal, o.FRM, o.SAD, o.SPEED});
    for (int k = 0; k < 3; ++k) add_lines(k, o.lines[k], out);
    out.add("IMBALANCE", std::vector<double>{o.imbalance.X, o.imbalance.Y, o.imbalance.Z});
    out.add("side_lines_1", {o.side1, 4});
    out.add("side_lines_2", {o.side2, 4});
    out.add_word("module_fault", o.fault);
    out.add_word("module_status_bits", o.bits);
}

}  // namespace output_bits
