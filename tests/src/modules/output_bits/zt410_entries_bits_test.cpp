// Output bits of the two zt410 vibration entries (three axes and a magnet
// channel) over one table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/modules/output_bits/vibration_record.h"
#include "src/modules/output_bits/zoom_tolerance.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace output_bits {
namespace {

using vibro_test::zt410;
using vibro_test::zt410_call;

// Axis records of half a second and of four seconds at 2000 Hz, and one of
// half a second at 10,000 Hz (the IIS3DWB entry alone takes the rate),
// where the two acceleration bands above 500 Hz are evaluated too. The
// magnet record is the shortest the motor estimate takes (4096 samples at
// 500 Hz) beside the short ones and twice that beside the long one.
constexpr double kFv = 2000;
constexpr double kFvHigh = 10000;
constexpr int kShort = 1000;
constexpr int kLong = 8000;
constexpr int kMagnetShort = 4096;
constexpr int kMagnetLong = 8192;
constexpr double kRotor = 24.5;     // 2 % slip of a 50 Hz supply, two pole pairs
constexpr double kRotor60 = 29.4;   // the same on 60 Hz
constexpr double kRotor57 = 27.93;  // and at 57 Hz

using spoil = void (*)(zt410_call&);

struct zt410_case {
    const char* name;
    double fv;
    int n;
    double rotor_hz[3];
    double level;
    std::uint32_t config;
    spoil change = nullptr;
    bool model_3_only = false;  // a number only the IIS3DWB entry takes
    bool model_2_only = false;
    double supply_hz = 50;
    double magnet_hz = 50;  // the supply line on the magnet, Hz
};

void axis_nan_samples(zt410_call& c) {
    for (int k = 100; k < 140; ++k) c.rows[1][k] = NAN;
}
void magnet_nan_samples(zt410_call& c) {
    for (int k = 100; k < 110; ++k) c.magnet[k] = NAN;
}
void zero_magnet(zt410_call& c) {
    for (double& v : c.magnet) v = 0.0;
}
void lv_above_rows(zt410_call& c) { c.Lv += 1; }
void lm_below_row(zt410_call& c) { c.Lm -= 1; }
void ku_zero(zt410_call& c) { c.ku = 0; }
void divisor_nan(zt410_call& c) { c.divisors[2] = NAN; }
void fs_zero(zt410_call& c) { c.FS = 0; }
void fv_zero(zt410_call& c) { c.fv = 0; }
void fm_1000(zt410_call& c) { c.fm = 1000; }
void no_bearing(zt410_call& c) { c.geometry = {0, 0, 0, 0}; }
void contact_angle_nan(zt410_call& c) { c.geometry.phi = NAN; }
void no_pole_pairs(zt410_call& c) { c.P2 = 0; }
void prewhitened(zt410_call& c) { c.settings.bearing_method = 3; }

// The option bits as in the other vibration entries, and 0x2000: the two
// highest of the three axis estimates.
const zt410_case kCases[] = {
    {"mains_zoom", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0},
    {"mains_envelope", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0x4},
    {"converter_zoom", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0x100},
    {"oil_whirl", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0x10},
    {"statistics_only", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0x80000000},
    {"long_record", kFv, kLong, {kRotor, kRotor, kRotor}, 1, 0x4},
    {"high_rate", kFvHigh, 5000, {kRotor, kRotor, kRotor}, 1, 0x4, nullptr, true},
    {"below_level_gate", kFv, kShort, {kRotor, kRotor, kRotor}, 0.02, 0},
    {"axes_disagree", kFv, kShort, {24.9, 25.0, 22.5}, 1, 0},
    {"two_highest_axes", kFv, kShort, {24.9, 25.0, 22.5}, 1, 0x2000},
    {"axis_nan_samples", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, axis_nan_samples},
    {"magnet_nan_samples", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, magnet_nan_samples},
    {"zero_magnet", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, zero_magnet},
    {"lv_above_rows", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, lv_above_rows},
    {"lm_below_row", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, lm_below_row},
    {"ku_zero", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, ku_zero, false, true},
    {"divisor_nan", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, divisor_nan, false, true},
    {"fs_zero", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, fs_zero, true},
    {"fv_zero", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, fv_zero, true},
    {"fm_1000", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, fm_1000, true},
    {"no_bearing", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, no_bearing},
    {"contact_angle_nan", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0x4, contact_angle_nan},
    {"no_pole_pairs", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, no_pole_pairs},
    // 2 % slip of a 60 Hz supply, and of a converter at 57 Hz on 60 Hz mains.
    {"mains_zoom_60_hz", kFv, kShort, {kRotor60, kRotor60, kRotor60}, 1, 0, nullptr, false, false, 60, 60},
    {"converter_zoom_60_hz", kFv, kShort, {kRotor57, kRotor57, kRotor57}, 1, 0x100, nullptr, false, false, 60, 57},
    // The bearing-method setting: the prewhitened envelope.
    {"prewhitened_envelope", kFv, kShort, {kRotor, kRotor, kRotor}, 1, 0, prewhitened},
    {"high_rate_prewhitened", kFvHigh, 5000, {kRotor, kRotor, kRotor}, 1, 0, prewhitened, true},
};

// The outputs of every case, supply_hz 50 given as `supply_hz`, the zoom
// method as `zoom_method`.
void run_cases(zt410 model, double supply_hz, double zoom_method, entry_bits& bits) {
    const std::vector<double> short_magnet = vibro_test::motor_magnet(kMagnetShort);
    const std::vector<double> long_magnet = vibro_test::motor_magnet(kMagnetLong);

    for (const zt410_case& c : kCases) {
        if (c.model_3_only && model != zt410::model_3) continue;
        if (c.model_2_only && model != zt410::model_2) continue;
        std::vector<std::vector<double>> g;
        for (int k = 0; k < 3; ++k) {
            g.push_back(axis_record(c.fv, c.n, c.rotor_hz[k], c.level, static_cast<std::uint64_t>(k + 1)));
        }
        const std::vector<double> magnet = c.magnet_hz != 50
                                               ? vibro_test::motor_magnet(kMagnetShort, c.magnet_hz, c.rotor_hz[0])
                                               : (c.n == kLong ? long_magnet : short_magnet);
        zt410_call call = vibro_test::zt410_call_of(model, g, magnet, c.config);
        call.fv = c.fv;
        call.settings.supply_hz = c.supply_hz == 50 ? supply_hz : c.supply_hz;
        call.settings.zoom_method = zoom_method;
        if (c.change != nullptr) c.change(call);
        case_bits out = bits.in_case(c.name);
        record(vibro_test::run(model, call), out);
    }
}

// supply_hz 50 writes and checks the reference; 0, the entry's "no
// setting", in place of 50 must give the same bits.
void check_entry(zt410 model, const std::string& name, double supply_hz = 50) {
    entry_bits bits(name);
    run_cases(model, supply_hz, 0, bits);
    bits.check(supply_hz != 50);
}

// zoom_method 2, or 3 (the chirp-z grids and every transform by the
// mixed-radix transform): within the tolerance of zoom_tolerance.h.
void check_chirp_z_entry(zt410 model, const std::string& name, double zoom_method = 2) {
    entry_bits bits(name);
    run_cases(model, 50, zoom_method, bits);
    check_chirp_z(bits, name);
}

TEST(OutputBits, vibro_zt410_2_pd) { check_entry(zt410::model_2, "vibro_zt410_2_pd"); }
TEST(OutputBits, vibro_zt410_3_pd) { check_entry(zt410::model_3, "vibro_zt410_3_pd"); }

TEST(ChirpZWithinTolerance, vibro_zt410_2_pd) { check_chirp_z_entry(zt410::model_2, "vibro_zt410_2_pd"); }
TEST(ChirpZWithinTolerance, vibro_zt410_3_pd) { check_chirp_z_entry(zt410::model_3, "vibro_zt410_3_pd"); }
TEST(MixedRadixWithinTolerance, vibro_zt410_2_pd) { check_chirp_z_entry(zt410::model_2, "vibro_zt410_2_pd", 3); }
TEST(MixedRadixWithinTolerance, vibro_zt410_3_pd) { check_chirp_z_entry(zt410::model_3, "vibro_zt410_3_pd", 3); }

TEST(OutputBitsWithoutSupplySetting, vibro_zt410_2_pd) { check_entry(zt410::model_2, "vibro_zt410_2_pd", 0); }
TEST(OutputBitsWithoutSupplySetting, vibro_zt410_3_pd) { check_entry(zt410::model_3, "vibro_zt410_3_pd", 0); }

}  // namespace
}  // namespace output_bits
