// The zt430 and kw870 entries on records whose every line is known: rotor
// frequency, rotor lines by the closed form of the trapezoid integration,
// bearing and oil-whirl lines, defect codes and status words.
#include <gtest/gtest.h>

#include <cmath>

#include "src/modules/output_bits/noise.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "support/bearing_impacts.h"

namespace vibro_test {
namespace {

constexpr double kFd = 4096;
constexpr int kN = 8192;

// X: 25 Hz of 0.1 g, Y and Z 0.15 g; on each axis 2x of 5 mm/s, 3x of
// 2 mm/s and the outer-ring line (n 8, d 10, D 50, phi 0: 80 Hz) of 0.05 g.
std::vector<std::vector<double>> rotor_packet() {
    const double rotor[3] = {0.1, 0.15, 0.15};
    std::vector<std::vector<double>> g;
    for (double r : rotor) {
        g.push_back(acceleration(
            kFd, kN, {{25, r}, {50, acceleration_for(5, 50, kFd)}, {75, acceleration_for(2, 75, kFd)}, {80, 0.05}}));
    }
    return g;
}

// Oil whirl at 11 Hz of 1, 1 and 3 mm/s beside a 25 Hz line of 0.02 g. (A
// strong 1x line 14 Hz away tilts the 0.01 Hz band of a 2 s record through
// its side lobes and through the trend fits of the integration: with the
// lines of rotor_packet() the band maximum comes out 2-3 % high.)
std::vector<std::vector<double>> oil_packet() {
    const double whirl[3] = {1, 1, 3};
    std::vector<std::vector<double>> g;
    for (double w : whirl) g.push_back(acceleration(kFd, kN, {{25, 0.02}, {11, acceleration_for(w, 11, kFd)}}));
    return g;
}

class AxisEntries : public ::testing::TestWithParam<entry> {};

TEST_P(AxisEntries, MeasuresRotorLinesBearingLineAndDefects) {
    const entry e = GetParam();
    const axis_outcome o = run(e, call_of(e, rotor_packet(), kFd));
    const int axes = axes_of(e);
    EXPECT_NEAR(o.frm, 25.0, 1e-9);
    for (int k = 0; k < axes; ++k) {
        const double expected = velocity_of(k == 0 ? 0.1 : 0.15, 25, kFd);
        EXPECT_NEAR(o.lines[k].first, expected, 0.005 * expected) << k;
        EXPECT_NEAR(o.lines[k].second, 5, 0.025) << k;
        EXPECT_NEAR(o.lines[k].third, 2, 0.01) << k;
        EXPECT_EQ(o.imbalance[k], o.lines[k].first) << k;
    }
    const double outer = std::sqrt(double(axes)) * kN * 0.05;
    EXPECT_NEAR(o.bearing.outer_ring, outer, 0.01 * outer);
    EXPECT_TRUE(std::isnan(o.bearing.oil_whirl));
    if (axes == 1) {
        EXPECT_EQ(o.defects[0], 3u);
        EXPECT_EQ(o.defects[10], 2u);
        EXPECT_EQ(o.defects[1], 0u);
    } else {
        EXPECT_EQ(o.defects[0], 1u);
        EXPECT_EQ(o.defects[1], 3u);
        EXPECT_EQ(o.defects[10], 1u);
        EXPECT_EQ(o.defects[11], 2u);
        EXPECT_EQ(o.defects[2], 0u);
    }
    EXPECT_EQ(o.bits, 0u);
    EXPECT_EQ(o.fault, 0u);
}

TEST_P(AxisEntries, OilWhirlReplacesTheBearingLines) {
    const entry e = GetParam();
    const axis_outcome o = run(e, call_of(e, oil_packet(), kFd, 0x10));
    EXPECT_NEAR(o.frm, 25.0, 1e-9);
    // X and Y only: Z's 3 mm/s takes no part.
    const double expected = axes_of(e) == 1 ? 1.0 : std::sqrt(2.0);
    EXPECT_NEAR(o.bearing.oil_whirl, expected, 0.01 * expected);
    EXPECT_TRUE(std::isnan(o.bearing.outer_ring));
    EXPECT_TRUE(std::isnan(o.bearing.inner_ring));
    EXPECT_TRUE(std::isnan(o.bearing.ftf));
    EXPECT_TRUE(std::isnan(o.bearing.bsf));
}

// The statistics-only bit wins over every other bit.
TEST_P(AxisEntries, StatisticsOnlyFillsTheTableAlone) {
    const entry e = GetParam();
    for (std::uint32_t config : {0x80000000u, 0x80000010u}) {
        const axis_outcome o = run(e, call_of(e, rotor_packet(), kFd, config));
        for (double v : o.velocity_band) EXPECT_GT(v, 1.0);
        EXPECT_TRUE(std::isnan(o.frm));
        for (double v :
             {o.bearing.outer_ring, o.bearing.inner_ring, o.bearing.ftf, o.bearing.bsf, o.bearing.oil_whirl}) {
            EXPECT_TRUE(std::isnan(v));
        }
        for (const auto& l : o.lines) EXPECT_TRUE(std::isnan(l.first) && std::isnan(l.second) && std::isnan(l.third));
        for (double v : o.imbalance) EXPECT_TRUE(std::isnan(v));
        for (std::uint32_t w : o.defects) EXPECT_EQ(w, 0u);
        EXPECT_EQ(o.bits, 0u);
    }
}

// Inputs that cannot be evaluated: the statistics-only outputs, the table's
// statistics NaN, and nothing read past a row.
TEST_P(AxisEntries, RejectsUnusableInputs) {
    const entry e = GetParam();
    const auto g = rotor_packet();
    struct Case {
        const char* what;
        double N;
        double fd;
        double scale;
    };
    const Case cases[] = {
        {"N above the rows", kN + 1, kFd, 0},
        {"N below the rows", kN - 1, kFd, 0},
        {"N not whole", kN - 0.5, kFd, 0},
        {"N NaN", NAN, kFd, 0},
        {"fd 0", kN, 0, 0},
        {"fd negative", kN, -kFd, 0},
        {"fd infinite", kN, INFINITY, 0},
        {"sensitivity NaN", kN, kFd, NAN},
    };
    for (const Case& c : cases) {
        axis_call call = call_of(e, g, c.fd);
        call.N = c.N;
        call.scale = c.scale;
        const bool kw = e == entry::kw870_4 || e == entry::kw870_2;
        if (std::isnan(c.scale) && kw) continue;  // the kw870 entries take no sensitivity
        const axis_outcome o = run(e, call);
        for (double v : o.statistics) EXPECT_TRUE(std::isnan(v)) << c.what;
        EXPECT_TRUE(std::isnan(o.frm)) << c.what;
        EXPECT_TRUE(std::isnan(o.bearing.outer_ring)) << c.what;
        EXPECT_EQ(o.bits, 0u) << c.what;
        EXPECT_EQ(o.fault, 0u) << c.what;
        for (std::uint32_t w : o.defects) EXPECT_EQ(w, 0u) << c.what;
    }
}

// Pole pairs the search does not serve: every axis gives 0 and agrees;
// the lines are measured around 0 Hz but no rotor code fires there.
TEST_P(AxisEntries, UnservedPolePairsMeasureAroundZero) {
    const entry e = GetParam();
    axis_call call = call_of(e, rotor_packet(), kFd);
    call.p = 0;
    const axis_outcome o = run(e, call);
    EXPECT_EQ(o.frm, 0.0);
    EXPECT_FALSE(std::isnan(o.lines[0].first));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(o.defects[i] == 0u || o.defects[i] == 5u) << o.defects[i];
    }
}

// A geometry of zeros (no bearing found) leaves the bearing lines NaN.
TEST_P(AxisEntries, ZeroGeometryMeasuresNoBearing) {
    const entry e = GetParam();
    axis_call call = call_of(e, rotor_packet(), kFd);
    call.geometry = {0, 0, 0, 0};
    const axis_outcome o = run(e, call);
    EXPECT_NEAR(o.frm, 25.0, 1e-9);
    EXPECT_TRUE(std::isnan(o.bearing.outer_ring));
    EXPECT_TRUE(std::isnan(o.bearing.inner_ring));
    EXPECT_TRUE(std::isnan(o.bearing.ftf));
    EXPECT_TRUE(std::isnan(o.bearing.bsf));
}

// The bearing-method setting chooses over bit 0x4: 1 gives the zoom DFT's
// bits and 2 the envelope's whatever the bit; any other value leaves the
// bit's choice; 3, the prewhitened envelope, is neither. The prominences
// come from the plain envelope for 1 and 2 alike.
TEST_P(AxisEntries, BearingMethodSettingChoosesOverTheOptionWord) {
    const entry e = GetParam();
    const auto bearing_of = [&](std::uint32_t config, double setting) {
        axis_call call = call_of(e, rotor_packet(), kFd, config);
        call.settings.bearing_method = setting;
        return run(e, call).bearing;
    };
    const vibro_common::BearingResult zoom = bearing_of(0, 0), envelope = bearing_of(0x4, 0);
    struct Case {
        std::uint32_t config;
        double setting;
        const vibro_common::BearingResult& same_as;
    } cases[] = {{0x4, 1, zoom}, {0, 2, envelope}, {0x4, 7, envelope}, {0, -1, zoom}, {0x4, 2.5, envelope}};
    for (const Case& c : cases) {
        const vibro_common::BearingResult b = bearing_of(c.config, c.setting);
        const double got[] = {
            b.outer_ring,     b.inner_ring,    b.ftf, b.bsf, b.outer_ring_prominence, b.inner_ring_prominence,
            b.ftf_prominence, b.bsf_prominence};
        const double want[] = {c.same_as.outer_ring,
                               c.same_as.inner_ring,
                               c.same_as.ftf,
                               c.same_as.bsf,
                               c.same_as.outer_ring_prominence,
                               c.same_as.inner_ring_prominence,
                               c.same_as.ftf_prominence,
                               c.same_as.bsf_prominence};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << c.config << " " << c.setting << " value " << i;
    }
    const vibro_common::BearingResult prewhitened = bearing_of(0, 3);
    EXPECT_NE(prewhitened.outer_ring, zoom.outer_ring);
    EXPECT_NE(prewhitened.outer_ring, envelope.outer_ring);
    EXPECT_EQ(zoom.outer_ring_prominence, envelope.outer_ring_prominence);
}

// A converter-fed drive of two pole pairs whose shaft line at 25 Hz is weak
// (0.3 mm/s with its 2x and 3x lines) beside a lone 6 Hz line of 10 mm/s:
// the strongest-line search takes the lone line; the search by the shaft's
// family (rotor_search 1) never takes it: on this 2 s record a shaft of
// 6.25 Hz would explain the lone line and the family as its 4x, 8x and 12x
// lines nearly as well, so the band of two pole pairs may leave the shaft
// unknown, and a plant's range of 20-30 Hz finds it. A mains-fed drive
// ignores the settings.
TEST_P(AxisEntries, FamilyRotorSearchOfAConverterFedDrive) {
    const entry e = GetParam();
    std::vector<std::vector<double>> g;
    for (int k = 0; k < axes_of(e); ++k) {
        g.push_back(output_bits::noise(static_cast<std::uint64_t>(k + 1))
                        .added_to(acceleration(kFd, kN,
                                               {{25, acceleration_for(0.3, 25, kFd)},
                                                {50, acceleration_for(0.3, 50, kFd)},
                                                {75, acceleration_for(0.3, 75, kFd)},
                                                {6, acceleration_for(10, 6, kFd)}}),
                                  0.002));
    }
    const auto frm_of = [&](std::uint32_t config, double rotor_search, double min_hz = 0.0, double max_hz = 0.0) {
        axis_call call = call_of(e, g, kFd, config);
        call.settings.level_gate = 0.1;  // a quiet machine: 0.4 mm/s in the 10-990 Hz band
        call.settings.rotor_search = rotor_search;
        call.settings.shaft_min_hz = min_hz;
        call.settings.shaft_max_hz = max_hz;
        return run(e, call).frm;
    };
    EXPECT_NEAR(frm_of(0x100, 0), 6.0, 0.05);
    const double family = frm_of(0x100, 1);
    EXPECT_TRUE(family == 0.0 || std::abs(family - 25.0) <= 0.005 * 25.0) << family;
    EXPECT_NEAR(frm_of(0x100, 1, 20.0, 30.0), 25.0, 0.005 * 25.0);
    EXPECT_EQ(frm_of(0, 1), frm_of(0, 0));
    EXPECT_EQ(frm_of(0, 1, 20.0, 30.0), frm_of(0, 0));
}

// A converter-fed drive whose record holds no shaft family (noise alone,
// above a low gate): the family search declares the rotor frequency
// unknown, and nothing is measured at it, as below the running level.
TEST_P(AxisEntries, UnknownRotorFrequencyMeasuresNothing) {
    const entry e = GetParam();
    std::vector<std::vector<double>> g;
    for (int k = 0; k < axes_of(e); ++k) {
        g.push_back(
            output_bits::noise(static_cast<std::uint64_t>(k + 11)).added_to(std::vector<double>(kN, 0.0), 0.05));
    }
    // With the prewhitened envelope as well, its noise shows no bearing
    // series to name a speed either.
    for (const double bearing_method : {0.0, 3.0}) {
        axis_call call = call_of(e, g, kFd, 0x100);
        call.settings.level_gate = 1e-6;
        call.settings.rotor_search = 1;
        call.settings.bearing_method = bearing_method;
        call.geometry = {7.94, 39.04, 0, 9};
        const axis_outcome o = run(e, call);
        EXPECT_EQ(o.frm, 0.0) << bearing_method;
        EXPECT_EQ(o.bits & 0x200000u, 0x200000u) << bearing_method;
        EXPECT_EQ(o.bits & (0x400000u | 0x100000u | 0x100u), 0u) << bearing_method;
        for (const double v :
             {o.bearing.outer_ring, o.bearing.inner_ring, o.bearing.ftf, o.bearing.bsf, o.bearing.outer_ring_prominence,
              o.bearing.inner_ring_prominence, o.bearing.ftf_prominence, o.bearing.bsf_prominence}) {
            EXPECT_TRUE(std::isnan(v)) << bearing_method;
        }
        for (const vibro_common::RotorLines& l : o.lines) EXPECT_TRUE(std::isnan(l.first) && std::isnan(l.third));
        for (const std::uint32_t d : o.defects) EXPECT_EQ(d, 0u);
        // The statistics stay.
        EXPECT_GT(o.velocity_band[0], 0.0);
    }
}

// A converter-fed drive of one pole pair whose shaft at 15 Hz shows one line
// of 0.1 mm/s, beside an outer-race fault (6205 bearing, ball pass 3.5848
// times the shaft): its impacts ring a 3 kHz resonance, and in the velocity
// spectrum the ball pass stands with 20 harmonics of 0.3 mm/s, so that the
// search by the shaft's family is torn between the shaft and the ball pass. With the prewhitened
// envelope the series names the shaft (status bit 0x400000), and only the
// bearing lines are read at it; without it the shaft stays unknown. The
// axes' speeds agree as found ones must: an axis whose series gives
// another speed leaves the packet without one.
TEST_P(AxisEntries, ABearingSeriesNamesTheSpeedWhereTheShaftIsFaint) {
    constexpr double kRate = 10240;
    constexpr int kSamples = 30720;
    constexpr double kOuterRace = 3.5848;
    const entry e = GetParam();
    const auto axis = [&](double shaft, std::uint64_t seed) {
        std::vector<tone> lines{{shaft, acceleration_for(0.1, shaft, kRate)}};
        for (int h = 1; h <= 20; ++h) {
            const double f = h * kOuterRace * shaft;
            lines.push_back({f, acceleration_for(0.3, f, kRate)});
        }
        std::vector<double> g = bearing_test::impact_record({kOuterRace * shaft, 0.0}, kRate, kSamples, 0.01, seed);
        const std::vector<double> comb = acceleration(kRate, kSamples, lines);
        for (std::size_t k = 0; k < g.size(); ++k) g[k] += comb[k];
        return g;
    };
    const auto outcome = [&](double last_shaft, double bearing_method) {
        std::vector<std::vector<double>> g;
        for (int k = 0; k < axes_of(e); ++k) {
            g.push_back(axis(k == 2 ? last_shaft : 15.0, static_cast<std::uint64_t>(k + 1)));
        }
        axis_call call = call_of(e, g, kRate, 0x100);
        call.p = 1;
        call.geometry = {7.94, 39.04, 0, 9};
        call.settings.level_gate = 0.1;
        call.settings.rotor_search = 1;
        call.settings.bearing_method = bearing_method;
        return run(e, call);
    };
    const axis_outcome o = outcome(15.0, 3);
    EXPECT_NEAR(o.frm, 15.0, 0.005 * 15.0);
    EXPECT_EQ(o.bits & (0x400000u | 0x200000u | 0x100u), 0x400000u);
    EXPECT_GE(o.bearing.outer_ring_prominence, 10.0);
    EXPECT_EQ(o.bearing.dismissed & 0x1u, 0u);
    for (std::size_t k = 0; k < o.lines.size(); ++k) {
        EXPECT_TRUE(std::isnan(o.lines[k].first) && std::isnan(o.imbalance[k])) << k;
    }
    for (const std::uint32_t d : o.defects) EXPECT_EQ(d, 0u);

    const axis_outcome without = outcome(15.0, 2);
    EXPECT_EQ(without.frm, 0.0);
    EXPECT_EQ(without.bits & (0x400000u | 0x200000u), 0x200000u);
    if (axes_of(e) == 3) {
        const axis_outcome apart = outcome(19.0, 3);
        EXPECT_EQ(apart.frm, 0.0);
        EXPECT_EQ(apart.bits & (0x400000u | 0x200000u | 0x100u), 0x100u);
        EXPECT_TRUE(std::isnan(apart.bearing.outer_ring_prominence));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, AxisEntries,
                         ::testing::Values(entry::zt430_4, entry::zt430_3, entry::zt430_2, entry::kw870_4,
                                           entry::zt430_2_single, entry::kw870_2),
                         [](const ::testing::TestParamInfo<entry>& info) { return name_of(info.param); });

// Eight raw counts of 16,777,215 from sample 2 on X: 0 mV to the single-axis
// conversion (offset 16,777,215), a zero run; -1200/8388608 mV to the
// multi-axis one (offset 16,777,216), no run.
TEST(AxisEntriesConversion, TopCountIsZeroOnlyInTheSingleAxisEntry) {
    const struct {
        entry e;
        std::uint32_t sensor_bits;
    } cases[] = {{entry::zt430_2_single, 0x1u}, {entry::zt430_4, 0u}};
    for (const auto& k : cases) {
        axis_call c = call_of(k.e, rotor_packet(), kFd);
        for (int i = 1; i <= 8; ++i) c.raw[0][i] = 16777215.0;
        const axis_outcome o = run(k.e, c);
        EXPECT_EQ(o.bits & 0x7u, k.sensor_bits) << name_of(k.e);
        EXPECT_EQ(o.fault, k.sensor_bits != 0 ? 1u : 0u) << name_of(k.e);
    }
}

}  // namespace
}  // namespace vibro_test
