// Output bits of the six zt430 and kw870 vibration entries over one table
// of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/modules/output_bits/vibration_record.h"
#include "src/modules/output_bits/zoom_tolerance.h"
#include "src/modules/vibro_common/axis_entries.h"

namespace output_bits {
namespace {

using vibro_test::axis_call;
using vibro_test::entry;

// Short records of half a second at 2048 Hz; the long record of 8192
// samples at 10,240 Hz, where the two acceleration bands above 500 Hz are
// evaluated too.
constexpr double kFd = 2048;
constexpr int kShort = 1024;
constexpr double kFdLong = 10240;
constexpr int kLong = 8192;

// What a case changes in the call after the record is made.
using spoil = void (*)(axis_call&);

struct axis_case {
    const char* name;
    double fd;
    int n;
    double rotor_hz[3];  // rotor line of each axis
    double level;        // scale of every line and of the noise
    std::uint32_t config;
    spoil change = nullptr;
    bool needs_sensitivity = false;  // skipped by the entries that take none
    bool needs_axes = false;         // skipped by the single-axis entries
    double supply_hz = 50;
    // The record of each axis from its rate, samples, rotor line, level and seed.
    std::vector<double> (*record)(double, int, double, double, std::uint64_t) = axis_record;
};

void nan_samples(axis_call& c) {
    for (int k = 100; k < 110; ++k) c.raw[0][k] = NAN;
}
// 40 samples that convert to exactly 0 g on the last axis.
void zero_run(axis_call& c) {
    for (int k = 200; k < 240; ++k) c.raw.back()[k] = 0.0;
}
void fd_zero(axis_call& c) { c.fd = 0; }
void sensitivity_nan(axis_call& c) { c.scale = NAN; }
void n_above_rows(axis_call& c) { c.N += 1; }
void n_not_whole(axis_call& c) { c.N -= 0.5; }
void no_bearing(axis_call& c) { c.geometry = {0, 0, 0, 0}; }
void contact_angle_nan(axis_call& c) { c.geometry.phi = NAN; }
void no_pole_pairs(axis_call& c) { c.p = 0; }
void prewhitened(axis_call& c) { c.settings.bearing_method = 3; }
void zoom_by_setting(axis_call& c) { c.settings.bearing_method = 1; }
void family_search(axis_call& c) { c.settings.rotor_search = 1; }
void family_reading(axis_call& c) {
    c.settings.rotor_search = 1;
    c.settings.bearing_method = 3;
}
// The family reading of a 6205 bearing on a shaft of one pole pair.
void family_reading_6205(axis_call& c) {
    family_reading(c);
    c.p = 1;
    c.geometry = {7.94, 39.04, 0, 9};
}

// Mains-fed (0x100 clear) and converter-fed (0x100), the zoom-DFT (0x4
// clear) and the envelope (0x4) bearing method, oil whirl (0x10) and
// statistics only (0x80000000); then the rejected inputs.
const axis_case kCases[] = {
    {"mains_zoom", kFd, kShort, {25, 25, 25}, 1, 0},
    {"mains_envelope", kFd, kShort, {25, 25, 25}, 1, 0x4},
    {"converter_zoom", kFd, kShort, {17.5, 17.5, 17.5}, 1, 0x100},
    {"converter_envelope", kFd, kShort, {17.5, 17.5, 17.5}, 1, 0x104},
    {"oil_whirl", kFd, kShort, {25, 25, 25}, 1, 0x10},
    {"statistics_only", kFd, kShort, {25, 25, 25}, 1, 0x80000000},
    {"long_record", kFdLong, kLong, {25, 25, 25}, 1, 0x4},
    {"below_level_gate", kFd, kShort, {25, 25, 25}, 0.02, 0},
    {"axes_disagree", kFd, kShort, {25, 25, 22.5}, 1, 0, nullptr, false, true},
    {"nan_samples", kFd, kShort, {25, 25, 25}, 1, 0, nan_samples},
    {"zero_run", kFd, kShort, {25, 25, 25}, 1, 0, zero_run},
    {"fd_zero", kFd, kShort, {25, 25, 25}, 1, 0, fd_zero},
    {"sensitivity_nan", kFd, kShort, {25, 25, 25}, 1, 0, sensitivity_nan, true},
    {"n_above_rows", kFd, kShort, {25, 25, 25}, 1, 0, n_above_rows},
    {"n_not_whole", kFd, kShort, {25, 25, 25}, 1, 0, n_not_whole},
    {"no_bearing", kFd, kShort, {25, 25, 25}, 1, 0, no_bearing},
    {"contact_angle_nan", kFd, kShort, {25, 25, 25}, 1, 0x4, contact_angle_nan},
    {"no_pole_pairs", kFd, kShort, {25, 25, 25}, 1, 0, no_pole_pairs},
    // A four-pole motor on 60 Hz mains at 1,790 rpm.
    {"mains_zoom_60_hz", kFd, kShort, {29.83, 29.83, 29.83}, 1, 0, nullptr, false, false, 60},
    {"mains_envelope_60_hz", kFd, kShort, {29.83, 29.83, 29.83}, 1, 0x4, nullptr, false, false, 60},
    // The settings: the prewhitened envelope, the zoom DFT in place of the
    // option word's envelope, the converter-fed search by the shaft's
    // family: on half a second no convincing shaft (unknown), on 3 s the
    // shaft.
    {"prewhitened_envelope", kFd, kShort, {25, 25, 25}, 1, 0, prewhitened},
    {"long_record_prewhitened", kFdLong, kLong, {25, 25, 25}, 1, 0, prewhitened},
    {"zoom_by_setting", kFd, kShort, {25, 25, 25}, 1, 0x4, zoom_by_setting},
    {"converter_family", kFd, kShort, {17.5, 17.5, 17.5}, 1, 0x100, family_search},
    {"converter_family_3_s", kFd, 3 * 2048, {17.5, 17.5, 17.5}, 1, 0x100, family_search},
    // The family search with the prewhitened envelope: the bearing codes
    // follow the families (the cage's line set aside) at the shaft the
    // family search finds; and where the shaft is faint beside a severe
    // outer-race fault, the speed the fault's series implies, at which the
    // bearing lines alone are read.
    {"converter_family_reading_3_s", kFd, 3 * 2048, {17.5, 17.5, 17.5}, 1, 0x100, family_reading},
    {"converter_bearing_series",
     kFdLong,
     3 * 10240,
     {15, 15, 15},
     1,
     0x100,
     family_reading_6205,
     false,
     false,
     50,
     series_record},
};

// The outputs of every case, supply_hz 50 given as `supply_hz`, the zoom
// method as `zoom_method`.
void run_cases(entry e, double supply_hz, double zoom_method, entry_bits& bits) {
    const int axes = vibro_test::axes_of(e);
    for (const axis_case& c : kCases) {
        if (c.needs_sensitivity && (e == entry::kw870_4 || e == entry::kw870_2)) continue;
        if (c.needs_axes && axes == 1) continue;
        std::vector<std::vector<double>> g;
        for (int k = 0; k < axes; ++k) {
            g.push_back(c.record(c.fd, c.n, c.rotor_hz[k], c.level, static_cast<std::uint64_t>(k + 1)));
        }
        axis_call call = vibro_test::call_of(e, g, c.fd, c.config);
        call.settings.supply_hz = c.supply_hz == 50 ? supply_hz : c.supply_hz;
        call.settings.zoom_method = zoom_method;
        if (c.change != nullptr) c.change(call);
        case_bits out = bits.in_case(c.name);
        record(vibro_test::run(e, call), axes, out);
    }
}

// supply_hz 50 writes and checks the reference; 0, the entry's "no
// setting", in place of 50 must give the same bits.
void check_entry(entry e, const std::string& name, double supply_hz = 50) {
    entry_bits bits(name);
    run_cases(e, supply_hz, 0, bits);
    bits.check(supply_hz != 50);
}

// zoom_method 2, or 3 (the chirp-z grids and every transform by the
// mixed-radix transform): within the tolerance of zoom_tolerance.h.
void check_chirp_z_entry(entry e, const std::string& name, double zoom_method = 2) {
    entry_bits bits(name);
    run_cases(e, 50, zoom_method, bits);
    check_chirp_z(bits, name);
}

TEST(OutputBits, vibro_zt430_4_pd) { check_entry(entry::zt430_4, "vibro_zt430_4_pd"); }
TEST(OutputBits, vibro_zt430_3_pd) { check_entry(entry::zt430_3, "vibro_zt430_3_pd"); }
TEST(OutputBits, vibro_zt430_2_pd) { check_entry(entry::zt430_2, "vibro_zt430_2_pd"); }
TEST(OutputBits, vibro_zt430_2_single_pd) { check_entry(entry::zt430_2_single, "vibro_zt430_2_single_pd"); }
TEST(OutputBits, vibro_kw870_4_pd) { check_entry(entry::kw870_4, "vibro_kw870_4_pd"); }
TEST(OutputBits, vibro_kw870_2_pd) { check_entry(entry::kw870_2, "vibro_kw870_2_pd"); }

TEST(ChirpZWithinTolerance, vibro_zt430_4_pd) { check_chirp_z_entry(entry::zt430_4, "vibro_zt430_4_pd"); }
TEST(ChirpZWithinTolerance, vibro_zt430_3_pd) { check_chirp_z_entry(entry::zt430_3, "vibro_zt430_3_pd"); }
TEST(ChirpZWithinTolerance, vibro_zt430_2_pd) { check_chirp_z_entry(entry::zt430_2, "vibro_zt430_2_pd"); }
TEST(ChirpZWithinTolerance, vibro_zt430_2_single_pd) {
    check_chirp_z_entry(entry::zt430_2_single, "vibro_zt430_2_single_pd");
}
TEST(ChirpZWithinTolerance, vibro_kw870_4_pd) { check_chirp_z_entry(entry::kw870_4, "vibro_kw870_4_pd"); }
TEST(ChirpZWithinTolerance, vibro_kw870_2_pd) { check_chirp_z_entry(entry::kw870_2, "vibro_kw870_2_pd"); }

TEST(MixedRadixWithinTolerance, vibro_zt430_4_pd) { check_chirp_z_entry(entry::zt430_4, "vibro_zt430_4_pd", 3); }
TEST(MixedRadixWithinTolerance, vibro_zt430_3_pd) { check_chirp_z_entry(entry::zt430_3, "vibro_zt430_3_pd", 3); }
TEST(MixedRadixWithinTolerance, vibro_zt430_2_pd) { check_chirp_z_entry(entry::zt430_2, "vibro_zt430_2_pd", 3); }
TEST(MixedRadixWithinTolerance, vibro_zt430_2_single_pd) {
    check_chirp_z_entry(entry::zt430_2_single, "vibro_zt430_2_single_pd", 3);
}
TEST(MixedRadixWithinTolerance, vibro_kw870_4_pd) { check_chirp_z_entry(entry::kw870_4, "vibro_kw870_4_pd", 3); }
TEST(MixedRadixWithinTolerance, vibro_kw870_2_pd) { check_chirp_z_entry(entry::kw870_2, "vibro_kw870_2_pd", 3); }

TEST(OutputBitsWithoutSupplySetting, AxisEntries) {
    check_entry(entry::zt430_4, "vibro_zt430_4_pd", 0);
    check_entry(entry::zt430_3, "vibro_zt430_3_pd", 0);
    check_entry(entry::zt430_2, "vibro_zt430_2_pd", 0);
    check_entry(entry::zt430_2_single, "vibro_zt430_2_single_pd", 0);
    check_entry(entry::kw870_4, "vibro_kw870_4_pd", 0);
    check_entry(entry::kw870_2, "vibro_kw870_2_pd", 0);
}

}  // namespace
}  // namespace output_bits
